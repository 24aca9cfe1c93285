#!/bin/sh
# Run by CTest after the tests that lock folders (support/unwritable_folder.h):
# unlocks whatever a killed test left locked under the given folders and the
# Wine prefix's user folders, or that folder could never be deleted again.
for root in "$@" ${WINEPREFIX:+"$WINEPREFIX/drive_c/users"}; do
  [ -d "$root" ] || continue
  find "$root" -type d -exec chattr -i {} + 2>/dev/null
  find "$root" -type d ! -perm -u+w -exec chmod u+w {} + 2>/dev/null
done
exit 0

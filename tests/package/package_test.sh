#!/usr/bin/env bash
# The release's packages as a user meets them, under Wine in a prefix of this
# test's own:
#   - two packings of one commit (the suite's exe and a clean build's) give
#     byte-identical zips;
#   - the msi installs per machine (the exe, the Start-menu shortcut, one
#     uninstall entry with publisher, version and icon) and writes no user data;
#   - the installed program starts and closes cleanly and, its folder locked,
#     keeps its data in the user's folder;
#   - a higher version's msi upgrades in place; uninstalling removes the
#     program and leaves the user's data;
#   - the zip, unpacked into a fresh folder, runs and keeps its data beside itself.
# package_test.sh SOURCE_DIR MINGW_TREE WINDOW_SHOT_EXE WORK_DIR
set -euo pipefail
source_dir=$1 tree=$2 shot_exe=$3 work=$4

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok ($SECONDS s): $what"; else fail "$what"; fi
}
die() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)

# --- packing -----------------------------------------------------------------
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")
[[ $version =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)$ ]] || die "no project version in $tree"
higher="${BASH_REMATCH[1]}.${BASH_REMATCH[2]}.$((BASH_REMATCH[3] + 1))"
pack() { python3 "$source_dir/scripts/lib/package.py" --build "$1" --out "$2" "${@:3}" >/dev/null; }

pack "$tree" "$work/suite" || die "packing the suite's exe failed"
zip_name="Quorvel-$version-x64.zip" msi_name="Quorvel-$version-x64.msi"

# A clean build of the same sources, configured as scripts/package does. Beside
# the suite's tree, at its depth: the compiler cache then knows its objects.
clean="$(dirname "$tree")/$(basename "$tree")-package-test"
rm -rf "$clean"
# In the locale the suite's trees were built in, as the cache keys on it.
build_env=(env)
if [ -n "${QUORVEL_BUILD_LOCALE+set}" ]; then
  read -r -a locale_vars <<<"$QUORVEL_BUILD_LOCALE"
  build_env+=(-u LANG -u LC_ALL "${locale_vars[@]}")
fi
(cd "$source_dir" && "${build_env[@]}" cmake --preset mingw -B "$clean" -DQUORVEL_TESTS=OFF >/dev/null &&
  "${build_env[@]}" cmake --build "$clean" --target Quorvel >"$clean/build.log" 2>&1) || die "the clean build failed"
pack "$clean" "$work/clean" --no-msi || die "packing the clean build failed"
check "two packings of one commit give the same zip" cmp -s "$work/suite/$zip_name" "$work/clean/$zip_name"

# The next version for the upgrade: the same tree with a higher version.
("${build_env[@]}" cmake -S "$source_dir" -B "$clean" -DQUORVEL_VERSION="$higher" >/dev/null &&
  "${build_env[@]}" cmake --build "$clean" --target Quorvel >>"$clean/build.log" 2>&1) || die "building $higher failed"
pack "$clean" "$work/next" || die "packing $higher failed"
next_msi="$work/next/Quorvel-$higher-x64.msi"
check "the higher version's exe differs" bash -c "! cmp -s '$tree/src/app/Quorvel.exe' '$clean/src/app/Quorvel.exe'"
check "SHA256SUMS names and matches both packages" \
  bash -c "cd '$work/suite' && [ \$(wc -l <SHA256SUMS) -eq 2 ] && sha256sum --quiet -c SHA256SUMS"

# The zip's own form: ASCII names, texts in UTF-8 with a byte-order mark and CR LF.
check "the zip holds the exe, the guide and the licences, in form" python3 - "$work/suite/$zip_name" <<'PY'
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
names = z.namelist()
ok = names == ["Quorvel.exe", "Quorvel-guide-ru.txt", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt"]
for name in names:
    ok &= name.isascii()
    if name.endswith(".txt"):
        data = z.read(name)
        ok &= data.startswith(b"\xef\xbb\xbf") and b"\n" in data
        ok &= data.count(b"\n") == data.count(b"\r\n") and data.count(b"\r") == data.count(b"\r\n")
        data.decode("utf-8")
notices = z.read("THIRD-PARTY-NOTICES.txt").decode("utf-8")
ok &= "winpthreads" in notices and "Permission is hereby granted" in notices
ok &= "Quorvel" in z.read("Quorvel-guide-ru.txt").decode("utf-8-sig")
sys.exit(0 if ok else 1)
PY

# libcurl's notice comes from beside the libcurl the exe is linked with (the
# one scripts/setup builds into its cache). The program's zip carries that
# very text; a link step naming a libcurl whose folder has none fails the packing.
linked=$(grep -m1 -o '[^ ]*/lib/libcurl\.a' "$tree/build.ninja") || die "the program links no libcurl"
curl_dir=${linked%/lib/libcurl.a}
check "the program's zip carries the linked libcurl's own notice" python3 - "$work/suite/$zip_name" "$curl_dir/COPYING" <<'PY'
import sys, zipfile
notices = zipfile.ZipFile(sys.argv[1]).read("THIRD-PARTY-NOTICES.txt").decode("utf-8-sig").replace("\r\n", "\n")
with open(sys.argv[2], encoding="utf-8", errors="replace") as f:
    notice = f.read().strip()
sys.exit(0 if notice and notice in notices else 1)
PY
fake="$work/tree-linking-a-bare-libcurl" bare="$work/libcurl-without-notice"
mkdir -p "$fake/src/app" "$bare/lib"
grep '^CMAKE_PROJECT_VERSION:' "$tree/CMakeCache.txt" >"$fake/CMakeCache.txt"
cp "$tree/src/app/Quorvel.exe" "$fake/src/app/"
printf 'build src/app/Quorvel.exe: CXX_EXECUTABLE_LINKER__Quorvel_Release main.obj | %s/lib/libcurl.a\n  LINK_LIBRARIES = %s/lib/libcurl.a -lws2_32\n' \
  "$bare" "$bare" >"$fake/build.ninja"
check "libcurl linked without its notice fails the packing" \
  bash -c "! python3 '$source_dir/scripts/lib/package.py' --build '$fake' --out '$work/bare-out' --no-msi 2>/dev/null"

# --- Wine --------------------------------------------------------------------
source "$source_dir/scripts/lib/wine.sh"
# winemenubuilder would put the shortcut on the Linux desktop.
export QUORVEL_MORE_DLLOVERRIDES=";winemenubuilder.exe=d"
export QUORVEL_KEEP_DISPLAY=1
locked=""
finish() {
  [ -z "$locked" ] || chattr -i "$locked" 2>/dev/null || true
  wine_session_stop
}
trap finish EXIT
wine_session_start "$work/prefix"
drive_c="$WINEPREFIX/drive_c"
mkdir -p "$drive_c/tools"
cp "$shot_exe" "$drive_c/tools/window-shot.exe"
program_dir="$drive_c/Program Files/Quorvel"
# The program asks The Bat! for its accounts at start: an account list and the
# registry values that lead to it (the client itself is never started here).
wine_register_client 'C:\client' thebat64.exe Storage
# Windows puts a per-machine shortcut into the common Start menu; Wine's msi
# into the installing user's. Either is the Start menu.
shortcut_in() { find "$drive_c/ProgramData" "$drive_c/users" -path '*/Start Menu/Programs/Quorvel.lnk' 2>/dev/null; }
local_data() { find "$drive_c/users" -path '*/AppData/Local/Quorvel/*' -name Quorvel.ini 2>/dev/null; }

# Uninstall entries named Quorvel, as "key<TAB>value name<TAB>value" lines.
arp_entries() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null </dev/null |
    tr -d '\r' | awk '
      /^HKEY_/ { key = $0; next }
      NF >= 3 { name = $1; $1 = ""; $2 = ""; sub(/^ +/, ""); value[key, name] = $0; keys[key] = 1 }
      END { for (k in keys) if (value[k, "DisplayName"] == "Quorvel")
              for (n in value) { split(n, p, SUBSEP); if (p[1] == k) print k "\t" p[2] "\t" value[n] } }'
}
arp_value() { arp_entries | awk -F'\t' -v n="$1" '$2 == n { print $3 }'; }
arp_count() { arp_entries | cut -f1 | sort -u | grep -c . || true; }

# Starts a program folder's Quorvel.exe, waits for its window, closes it and
# expects exit code 0 with no error box on the way.
run_and_close() {
  local exe=$1 pid rc
  wine "$exe" >/dev/null 2>&1 </dev/null &
  pid=$!
  if ! wine 'C:\tools\window-shot.exe' wait 60 >/dev/null 2>&1 </dev/null; then
    wine 'C:\tools\window-shot.exe' close >/dev/null 2>&1 </dev/null || true
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 1
  fi
  wine 'C:\tools\window-shot.exe' close >/dev/null 2>&1 </dev/null
  rc=0
  wait "$pid" || rc=$?
  [ "$rc" -eq 0 ]
}

msiexec() { wine msiexec "$@" /qn >/dev/null 2>&1 </dev/null; }

check "msiexec /i installs" msiexec /i "$(winepath -w "$work/suite/$msi_name" 2>/dev/null)"
check "the exe is installed in Program Files\\Quorvel" cmp -s "$program_dir/Quorvel.exe" "$tree/src/app/Quorvel.exe"
check "the guide and the licences lie beside it" \
  test -s "$program_dir/Quorvel-guide-ru.txt" -a -s "$program_dir/LICENSE.txt" -a -s "$program_dir/THIRD-PARTY-NOTICES.txt"
shortcut=$(shortcut_in | head -n 1)
check "the Start menu has the shortcut" test -n "$shortcut" -a -s "$shortcut"
# A .lnk keeps its target's path as 8-bit and as UTF-16 text.
check "the shortcut points at the installed exe" \
  bash -c "tr -d '\0' <\"\$1\" | grep -aqi 'Program Files.Quorvel.Quorvel.exe'" _ "$shortcut"
check "one uninstall entry" test "$(arp_count)" -eq 1
check "the entry's publisher is Quorvel" test "$(arp_value Publisher)" = Quorvel
check "the entry's version is $version" test "$(arp_value DisplayVersion)" = "$version"
check "the entry's icon is the installed exe's" test "$(arp_value DisplayIcon)" = 'C:\Program Files\Quorvel\Quorvel.exe,0'
# The product icon Windows Installer keeps for the entry.
product_icon=$(wine reg query 'HKLM\Software\Classes\Installer\Products' /s 2>/dev/null </dev/null | tr -d '\r' |
  sed -n 's/^ *ProductIcon *REG_SZ *//p' | head -n 1)
check "the product icon is kept" test -s "$(winepath -u "${product_icon:-none}" 2>/dev/null)"
check "installing wrote no user data" test -z "$(local_data)"
arp_entries | sed 's/^/  entry: /'

# The installed program, its folder locked as a standard user's would be.
chattr +i "$program_dir" && locked=$program_dir
check "the installed program starts and closes cleanly" run_and_close 'C:\Program Files\Quorvel\Quorvel.exe'
check "its settings are in the user's folder" test -n "$(local_data)"
check "nothing was written beside it" test ! -e "$program_dir/Quorvel.ini"
chattr -i "$program_dir" && locked=""
user_ini=$(local_data | head -n 1)

check "the higher version's msi installs" msiexec /i "$(winepath -w "$next_msi" 2>/dev/null)"
check "after the upgrade one uninstall entry" test "$(arp_count)" -eq 1
check "the entry's version is $higher" test "$(arp_value DisplayVersion)" = "$higher"
check "the new exe is in place" cmp -s "$program_dir/Quorvel.exe" "$clean/src/app/Quorvel.exe"
check "the shortcut is still there" test -n "$(shortcut_in)"
not() { ! "$@"; }
check "the older msi over the newer is refused" not msiexec /i "$(winepath -w "$work/suite/$msi_name" 2>/dev/null)"
check "and the newer stays" cmp -s "$program_dir/Quorvel.exe" "$clean/src/app/Quorvel.exe"

check "msiexec /x uninstalls" msiexec /x "$(winepath -w "$next_msi" 2>/dev/null)"
check "the exe is gone" test ! -e "$program_dir/Quorvel.exe"
check "the shortcut is gone" test -z "$(shortcut_in)"
check "no uninstall entry is left" test "$(arp_count)" -eq 0
check "the user's settings stay" test -n "$user_ini" -a -f "$user_ini"

# The portable zip in a fresh folder.
portable="$drive_c/Portable Quorvel"
rm -rf "$portable" && mkdir -p "$portable"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$work/suite/$zip_name" "$portable"
before=$(local_data | sort)
check "the unpacked program starts and closes cleanly" run_and_close 'C:\Portable Quorvel\Quorvel.exe'
check "it keeps its settings beside itself" test -s "$portable/Quorvel.ini"
check "and nothing in the user's folder" test "$(local_data | sort)" = "$before"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all package checks passed"

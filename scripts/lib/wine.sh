# Shared by scripts/test, scripts/run and scripts/bench: a Wine prefix of our
# own with a Russian locale, a private X display, and a warm wineserver.
# Source it; call wine_session_start PREFIX [DPI]; wine_session_stop at the end.

wine_env() {
  export WINEPREFIX="$1"
  export WINEDEBUG=-all
  export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
  # Other Wine builds stop to offer the Mono and Gecko installers.
  # QUORVEL_MORE_DLLOVERRIDES adds to these (";name=d" switches a program off).
  export WINEDLLOVERRIDES="mscoree,mshtml=${QUORVEL_MORE_DLLOVERRIDES:-}"
  export WINEARCH=win64
}

# Starts Xvfb on a free display; sets DISPLAY and QUORVEL_XVFB_PID.
xvfb_start() {
  local fd_file
  fd_file=$(mktemp)
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$fd_file" >/dev/null 2>&1 </dev/null &
  QUORVEL_XVFB_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$fd_file" ] && break
    sleep 0.05
  done
  export DISPLAY=":$(tr -d '[:space:]' <"$fd_file")"
  rm -f "$fd_file"
}

# Runs a Wine command with output detached: Wine's helper processes inherit
# the pipes of whatever started them first, and would hold CTest's open.
wine_quiet() { "$@" >/dev/null 2>&1 </dev/null; }

wine_set_dpi() {
  wine_quiet wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f
}

wine_session_start() {
  wine_env "$1"
  local dpi="${2:-96}"
  mkdir -p "$WINEPREFIX"
  [ -n "${DISPLAY:-}" ] && [ -z "${QUORVEL_KEEP_DISPLAY:-}" ] && unset DISPLAY
  [ -n "${DISPLAY:-}" ] || xvfb_start
  wine_quiet wineserver -p
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wine_quiet wine wineboot -i
  fi
  # Without a window manager every show or hide stalls about 2 s unless unmanaged.
  wine_quiet wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
  wine_set_dpi "$dpi"
  # A crashing program ends at once: Wine's crash debugger would hold the
  # test runner's pipe open until its time-out.
  wine_quiet wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f || true
  # Debian's Wine does not look in its own fonts folder (fonts-wine).
  if [ -d /usr/share/wine/fonts ]; then
    cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  # Windows' serif face, as a metric-compatible free one.
  wine_quiet wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /d 'Liberation Serif' /f
  wine_quiet wine cmd /c exit
}

# wine_register_client WIN_DIR EXE ACCOUNTS...: registers WIN_DIR\EXE (WIN_DIR a folder
# on C:, made if missing) as The Bat! for the prefix's user, with an AccOrder.CFG of the
# accounts in that order. After wine_session_start.
wine_register_client() {
  local win_dir=$1 exe=$2
  shift 2
  local rel=${win_dir#[Cc]:\\}
  local dir="$WINEPREFIX/drive_c/${rel//\\//}" reg_dir=${win_dir//\\/\\\\}
  mkdir -p "$dir"
  # A .reg file keeps the trailing backslash intact.
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\RIT\\The Bat!]\n"Working Directory"="%s\\\\"\n"EXE path"="%s\\\\%s"\n' \
    "$reg_dir" "$reg_dir" "$exe" >"$WINEPREFIX/drive_c/the-bat.reg"
  wine_quiet wine regedit /S 'C:\the-bat.reg'
  # Each line starts with two characters that are not part of the name. ANSI (cp1251),
  # as on a Russian Windows.
  local i=0 name
  for name in "$@"; do
    i=$((i + 1))
    printf '%d %s\r\n' "$i" "$name"
  done | iconv -f UTF-8 -t CP1251 >"$dir/AccOrder.CFG"
}

wine_session_stop() {
  wine_quiet wineserver -k || true
  if [ -n "${QUORVEL_XVFB_PID:-}" ]; then
    kill "$QUORVEL_XVFB_PID" 2>/dev/null || true
    wait "$QUORVEL_XVFB_PID" 2>/dev/null || true
  fi
}

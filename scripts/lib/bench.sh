# Shared by scripts/bench and scripts/bench-controls: the MinGW build of the programs
# measured, and a Wine prefix of their own with the stand-in registered as The Bat!.
# Source it from the project's root; it sets root, tree and bench.
source scripts/lib/wine.sh
root=$(pwd)
tree="$root/build/bench-mingw"

# bench_build TARGET...: builds them; never measure a program left from an earlier build.
bench_build() {
  [ -f "$tree/CMakeCache.txt" ] || cmake --preset mingw -B "$tree" >/dev/null
  if ! cmake --build "$tree" -j2 --target "$@" >"$tree/bench-build.log" 2>&1; then
    tail -n 30 "$tree/bench-build.log" >&2
    echo "bench: the build failed; nothing measured" >&2
    exit 1
  fi
}

# bench_session: starts the Wine session (stop it with wine_session_stop) and lays out
# C:\bench: app\Quorvel.exe, client\ with the stand-in and its one account, tools\ with
# the harness and the baselines, and an empty folder.
bench_session() {
  wine_session_start "$root/build/bench-wine"
  bench="$WINEPREFIX/drive_c/bench"
  mkdir -p "$bench/app" "$bench/client" "$bench/tools" "$bench/empty"
  cp "$tree/src/app/Quorvel.exe" "$bench/app/"
  local program
  for program in tools/mail-standin/mail-standin.exe bench/bench_harness.exe bench/bench_baseline.exe \
    bench/bench_baseline_styled.exe bench/bench_bare.exe bench/bench_controls.exe bench/bench_drop.exe; do
    [ -f "$tree/$program" ] || continue
    case $program in
      tools/*) cp "$tree/$program" "$bench/client/" ;;
      *) cp "$tree/$program" "$bench/tools/" ;;
    esac
  done
  rm -f "$bench/app/Quorvel.ini" "$bench/tools/Quorvel.ini" "$bench/empty/"*

  # The stand-in is registered as The Bat! in every run, with one account.
  cat >"$bench/the-bat.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\RIT\The Bat!]
"Working Directory"="C:\\bench\\client\\"
"EXE path"="C:\\bench\\client\\mail-standin.exe"
REG
  wine_quiet wine regedit /S 'C:\bench\the-bat.reg'
  printf '1 Storage\r\n' >"$bench/client/AccOrder.CFG"
}

# bench_controls_table FILE: the table of Quorvel's window as it is now, walked from the
# live window, written to FILE (a path under C:\bench).
bench_controls_table() {
  local file=$1
  rm -f "$file" "$bench/tools/Quorvel.ini"
  (cd "$bench/empty" && wine 'C:\bench\tools\bench_controls.exe' "C:\\bench\\${file#"$bench/"}" \
    </dev/null >/dev/null 2>&1) && [ -s "$file" ]
}

# Shared by scripts/bench and scripts/bench-controls: the MinGW build of the programs
# measured, and a Wine prefix of their own with the stand-in registered as The Bat!.
# Source it from the project's root; it sets root, tree and bench.
source scripts/lib/wine.sh
source scripts/lib/smtp.sh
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
    bench/bench_baseline_styled.exe bench/bench_bare.exe bench/bench_controls.exe bench/bench_drop.exe \
    bench/bench_smtp_baseline.exe; do
    [ -f "$tree/$program" ] || continue
    case $program in
      tools/*) cp "$tree/$program" "$bench/client/" ;;
      *) cp "$tree/$program" "$bench/tools/" ;;
    esac
  done
  rm -f "$bench/app/Quorvel.ini" "$bench/tools/Quorvel.ini" "$bench/empty/"*

  # The stand-in is registered as The Bat! in every run, with one account.
  wine_register_client 'C:\bench\client' mail-standin.exe Storage
}

# bench_controls_table FILE: the table of Quorvel's window as it is now, walked from the
# live window, written to FILE (a path under C:\bench).
bench_controls_table() {
  local file=$1
  rm -f "$file" "$bench/tools/Quorvel.ini"
  (cd "$bench/empty" && wine 'C:\bench\tools\bench_controls.exe' "C:\\bench\\${file#"$bench/"}" \
    </dev/null >/dev/null 2>&1) && [ -s "$file" ]
}

# bench_smtp_start: the tests' mail server (smtp_server_start) in C:\bench\smtp, its
# messages in C:\bench\smtp\messages; sets smtp_port (the plain listener: no TLS, no
# login) and smtp_pid. Its size limit is raised past the largest message measured (a 64 MB
# file is about 87 MB in base64). It ends with this shell, or by bench_smtp_stop.
bench_smtp_start() {
  if ! QUORVEL_SMTP_LIFETIME=3600 QUORVEL_SMTP_SIZE_LIMIT=$((256 * 1024 * 1024)) \
    smtp_server_start "$bench/smtp" bench@test.quorvel unused; then
    echo "bench: the SMTP server did not start: $(cat "$bench/smtp/server.log")" >&2
    return 1
  fi
}
bench_smtp_stop() {
  [ -z "${smtp_pid:-}" ] || kill "$smtp_pid" 2>/dev/null || true
  smtp_pid=
}

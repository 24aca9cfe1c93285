# Shared by scripts/run and scripts/bench: the tests' mail server (tests/smtp/smtp_server.py)
# on this machine. Source it; its lifetime and size limit come from QUORVEL_SMTP_LIFETIME
# and QUORVEL_SMTP_SIZE_LIMIT when set.
smtp_server_script="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tests/smtp/smtp_server.py"

# smtp_server_start DIR USER PASSWORD: starts it afresh in DIR (its messages in
# DIR/messages, its output in DIR/server.log); sets smtp_pid, and smtp_port to its plain
# listener (no TLS, no login). Fails when that port never shows. It ends with this shell.
smtp_server_start() {
  local dir=$1
  rm -rf "$dir"
  mkdir -p "$dir"
  # Debian's python3, where aiosmtpd is installed.
  /usr/bin/python3 "$smtp_server_script" "$dir" "$2" "$3" >"$dir/server.log" 2>&1 </dev/null &
  smtp_pid=$!
  local _
  for _ in $(seq 400); do [ -f "$dir/ports" ] && break; sleep 0.05; done
  smtp_port=$(awk '$1 == "plain" { print $2 }' "$dir/ports" 2>/dev/null || true)
  [ -n "$smtp_port" ]
}

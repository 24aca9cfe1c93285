# Shared by scripts/run and scripts/screenshot: the world Quorvel is shown in.
# Source it after wine_session_start; call demo_world STANDIN_EXE. It leaves
# the stand-in mail client registered as The Bat! with two accounts, sample
# files in C:\Demo and the program folder C:\Quorvel, and sets demo_drive_c
# and demo_client_dir.

demo_world() {
  local standin_exe="$1"
  demo_drive_c="$WINEPREFIX/drive_c"
  demo_client_dir="$demo_drive_c/Program Files/Mail Standin"
  mkdir -p "$demo_client_dir" "$demo_drive_c/Quorvel" "$demo_drive_c/Demo"
  cp "$standin_exe" "$demo_client_dir/mail-standin.exe"

  # The Bat!'s registry values and its account list, in The Bat!'s order.
  wine_register_client 'C:\Program Files\Mail Standin' mail-standin.exe Storage Архив

  # Sample files to attach.
  [ -f "$demo_drive_c/Demo/report.zip" ] || head -c 48213 /dev/urandom >"$demo_drive_c/Demo/report.zip"
  printf 'Итоги мая\r\n' >"$demo_drive_c/Demo/Отчёт за май.txt"
  [ -f "$demo_drive_c/Demo/photo.jpg" ] || head -c 5000 /dev/urandom >"$demo_drive_c/Demo/photo.jpg"
}

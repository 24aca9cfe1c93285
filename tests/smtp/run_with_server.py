#!/usr/bin/python3
"""Runs a test program with the test mail server beside it, then stops it.

  run_with_server.py OUTPUT -- COMMAND...

The server's folder goes to the program as QUORVEL_SMTP_DIR (a Windows path
under Wine's Z: drive) with the login in QUORVEL_SMTP_USER and
QUORVEL_SMTP_PASSWORD. The program's output goes to the file OUTPUT (never a
pipe: Wine's helper processes would hold it open) and is printed after.
"""
import os
import secrets
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    output = sys.argv[1]
    command = sys.argv[sys.argv.index("--") + 1:]
    for stale in (output, output + ".secret"):
        if os.path.exists(stale):
            os.remove(stale)
    folder = tempfile.mkdtemp(prefix="quorvel-smtp-")
    user = "sender@test.quorvel"
    password = "pw-" + secrets.token_hex(8)
    server = None
    status = 1
    try:
        with open(os.path.join(folder, "server.log"), "wb") as log:
            server = subprocess.Popen([sys.executable, os.path.join(HERE, "smtp_server.py"), folder, user, password],
                                      stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        ports = os.path.join(folder, "ports")
        for _ in range(600):
            if os.path.exists(ports) or server.poll() is not None:
                break
            time.sleep(0.05)
        if not os.path.exists(ports):
            print("the test mail server did not start")
            return 1
        env = dict(os.environ, QUORVEL_SMTP_DIR="Z:" + folder.replace("/", "\\"),
                   QUORVEL_SMTP_USER=user, QUORVEL_SMTP_PASSWORD=password)
        with open(output, "wb") as out:
            status = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT).returncode
        with open(output, "ab") as out:
            # What the server wrote goes with the output, for the check that no password is in either.
            out.write(b"\n--- test mail server ---\n")
            with open(os.path.join(folder, "server.log"), "rb") as f:
                out.write(f.read())
            with open(os.path.join(folder, "events"), "rb") if os.path.exists(os.path.join(folder, "events")) \
                    else open(os.devnull, "rb") as f:
                out.write(f.read())
        with open(output, "rb") as f:
            sys.stdout.buffer.write(f.read())
        # The check after reads the password from here (not from any log).
        with open(output + ".secret", "w") as f:
            f.write(user + "\n" + password + "\n")
    finally:
        if server is not None and server.poll() is None:
            server.terminate()
            try:
                server.wait(10)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
        shutil.rmtree(folder, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Reads the messages that the SMTP runs of the end-to-end tests left with
the test mail server, with Python's email, and looks for the password.

  check_smtp_run.py CASES OUTPUT

Each case folder with smtp_expected.tsv names the stored copies (file, the
attachment's name, the To addresses, the attached file). OUTPUT is the test
program's output; run_with_server.py left the login and password in
OUTPUT.secret. The password must be in no file of any case (settings,
journal, messages) and not in the output, neither plain nor base64.
"""
import email
import email.policy
import hashlib
import pathlib
import sys
from email.utils import getaddresses

# The forms AUTH sends the password in, as the SMTP client's tests look for them;
# imported without leaving a __pycache__ in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "smtp"))
from no_password_in_output import leaks


def check_message(case, row):
    stored, name, to, source = row
    message = email.message_from_bytes((case / stored).read_bytes(), policy=email.policy.default)
    problems = []
    if str(message["Subject"]) != name:
        problems.append("subject %r, not %r" % (str(message["Subject"]), name))
    wanted = [a.strip() for a in to.split(",")]
    got = [address for _, address in getaddresses([str(message["To"])])]
    if got != wanted:
        problems.append("To %r, not %r" % (got, wanted))
    for header in ("From", "Date", "Message-ID", "MIME-Version"):
        if message[header] is None:
            problems.append("no " + header)
    if message.get_content_type() != "multipart/mixed":
        problems.append("type " + message.get_content_type())
    parts = list(message.iter_attachments())
    bodies = [p for p in message.iter_parts() if p.get_content_disposition() != "attachment"]
    if len(parts) != 1 or bodies:
        problems.append("%d attachments and %d other parts" % (len(parts), len(bodies)))
    else:
        part = parts[0]
        if part.get_filename() != name:
            problems.append("attachment named %r" % part.get_filename())
        data = part.get_payload(decode=True)
        expected = (case / source).read_bytes()
        if hashlib.sha256(data).digest() != hashlib.sha256(expected).digest():
            problems.append("attachment of %d bytes differs from the file's %d" % (len(data), len(expected)))
    return problems


def main():
    cases = pathlib.Path(sys.argv[1])
    output = sys.argv[2]
    user, password = pathlib.Path(output + ".secret").read_text().split("\n")[:2]
    failures = 0
    messages = 0
    for case in sorted(p for p in cases.iterdir() if p.is_dir()):
        expected = case / "smtp_expected.tsv"
        for line in expected.read_text(encoding="utf-8").splitlines() if expected.exists() else []:
            messages += 1
            for problem in check_message(case, line.split("\t")):
                print("%s: %s: %s" % (case.name, line.split("\t")[0], problem))
                failures += 1
        for path in case.rglob("*"):
            if path.is_file() and path.suffix in (".ini", ".log", ".eml", ".tsv", ".1"):
                for what in leaks(path.read_bytes(), user, password):
                    print("%s: %s found" % (path, what))
                    failures += 1
    for what in leaks(pathlib.Path(output).read_bytes(), user, password):
        print("test output: %s found" % what)
        failures += 1
    if messages == 0:
        print("no messages to check: the SMTP runs did not run")
        return 1
    print("checked %d messages: %s" % (messages, "%d problems" % failures if failures else "all as sent"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

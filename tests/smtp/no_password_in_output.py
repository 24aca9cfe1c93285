#!/usr/bin/python3
"""Fails when the password shows in the SMTP tests' output in any form AUTH sends it.

  no_password_in_output.py OUTPUT   (run_with_server.py left OUTPUT.secret beside it)
"""
import base64
import sys


def forms(user, password):
    return {
        "the password": password.encode(),
        "base64 of \\0login\\0password (PLAIN)": base64.b64encode(b"\0" + user.encode() + b"\0" + password.encode()),
        "base64 of the password (LOGIN)": base64.b64encode(password.encode()),
    }


def leaks(text, user, password):
    return [name for name, form in forms(user, password).items() if form in text]


def main():
    output = sys.argv[1]
    with open(output + ".secret") as f:
        user, password = f.read().split("\n")[:2]
    with open(output, "rb") as f:
        text = f.read()
    # The check itself must see each form when it is there.
    for name, form in forms(user, password).items():
        assert leaks(b"x" + form + b"y", user, password), name
    if b"[outcome]" not in text:
        print("no outcomes in the output: the SMTP tests did not run")
        return 1
    found = leaks(text, user, password)
    for name in found:
        print("found in the output:", name)
    print("checked %d bytes of output: %s" % (len(text), "leaked" if found else "no password"))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Puts the demo's mailbox on the local test server into Quorvel.ini's SMTP section.

  demo_smtp.py QUORVEL_INI PORT

The port changes with each start of the server; whether the mailbox is the
chosen one ("Chosen") stays as the user left it. The file keeps its form:
the ANSI code page (cp1251 here), or UTF-16 LE with its byte-order mark.
"""
import re
import sys


def main():
    path, port = sys.argv[1:3]
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        data = b""
    wide = data.startswith(b"\xff\xfe")
    text = data.decode("utf-16" if wide else "cp1251")
    old = re.search(r"(?ms)^\[SMTP\][^\n]*\n.*?(?=^\[|\Z)", text)
    chosen = re.search(r"(?m)^Chosen=(\S*)", old.group(0)) if old else None
    section = ("[SMTP]\r\nServer=127.0.0.1\r\nPort=%s\r\nSecurity=none\r\nLogin=\r\nFrom=demo@test.quorvel\r\n"
               "Name=Quorvel demo\r\nCAFile=\r\nChosen=%s\r\n" % (port, chosen.group(1) if chosen else "0"))
    if old:
        text = text[:old.start()] + section + text[old.end():]
    else:
        text += ("\r\n" if text and not text.endswith("\n") else "") + section
    with open(path, "wb") as f:
        f.write(text.encode("utf-16") if wide else text.encode("cp1251"))


if __name__ == "__main__":
    main()

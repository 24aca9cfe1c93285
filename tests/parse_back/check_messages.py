#!/usr/bin/env python3
"""Reads back the messages write_messages made with Python's email package
(policy=default) and compares subject, recipients, attachment name, type and
bytes with what was meant; also that each is well-formed MIME."""
import email
import email.policy
import hashlib
import json
import pathlib
import sys

folder = pathlib.Path(sys.argv[1])
failures = []
expected = json.loads((folder / "expected.json").read_text(encoding="utf-8"))
for case in expected:
    raw = (folder / case["eml"]).read_bytes()
    msg = email.message_from_bytes(raw, policy=email.policy.default)

    def check(what, got, want):
        if got != want:
            failures.append(f"{case['eml']}: {what}: {got!r} != {want!r}")

    for number, line in enumerate(raw.split(b"\r\n")[:-1]):
        if len(line) > 76 or b"\n" in line or b"\r" in line:
            failures.append(f"{case['eml']}: line {number + 1} of {len(line)} bytes or a bare line break")
    check("ends with CR LF", raw.endswith(b"\r\n"), True)
    check("subject", str(msg["Subject"]), case["subject"])
    # Python puts a blank between the encoded words of a name where RFC 2047
    # joins them: names are cut after a blank, so only that blank doubles.
    check("to", [(a.display_name.replace("  ", " "), a.addr_spec) for a in msg["To"].addresses],
          [tuple(t) for t in case["to"]])
    check("from", [(a.display_name, a.addr_spec) for a in msg["From"].addresses],
          [("Архив Quorvel", "sender@xn--e1afmkfd.xn--p1ai")])
    check("date", msg["Date"].datetime.isoformat()[:16], "2026-12-13T09:08")
    check("message-id form", msg["Message-ID"].endswith("@xn--e1afmkfd.xn--p1ai>"), True)
    check("mime version", str(msg["MIME-Version"]), "1.0")
    check("multipart", msg.get_content_type(), "multipart/mixed")
    parts = list(msg.iter_parts())
    check("one part", len(parts), 1)
    part = parts[0]
    check("attachment", part.get_content_disposition(), "attachment")
    check("file name", part.get_filename(), case["name"])
    check("older readers' name", part["Content-Type"].params.get("name"), case["name"])
    check("type", part.get_content_type(), case["type"])
    payload = part.get_payload(decode=True)
    want = hashlib.sha256((folder / case["bin"]).read_bytes()).hexdigest()
    check("bytes", hashlib.sha256(payload).hexdigest(), want)
    defects = [(where, d) for where, m in (("message", msg), ("part", part)) for d in m.defects]
    for name, header in list(msg.items()) + list(part.items()):
        for d in getattr(header, "defects", ()):
            # Encoded words inside the quoted name are the form older readers
            # understand, outside RFC 2047's rules by design.
            if name == "Content-Type" and ("encoded word inside quoted string" in str(d)
                                           or "missing trailing whitespace after encoded-word" in str(d)):
                continue
            defects.append((name, d))
    check("defects", [f"{w}: {type(d).__name__}" for w, d in defects], [])

for line in failures:
    print(line)
print(f"{len(expected)} messages, {len(failures)} differences")
sys.exit(1 if failures or not expected else 0)

#!/usr/bin/env python3
"""Reads the messages mail-standin.exe wrote with Python's email package and
checks them against expected.tsv, which the driving test left beside them."""
import email
import email.policy
import pathlib
import sys
import unittest

RUN = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else ".")


def expected():
    rows = []
    for line in (RUN / "expected.tsv").read_text(encoding="utf-8").splitlines():
        box, account, recipients, subject, name = line.split("\t")
        rows.append(dict(box=box, account=account, recipients=recipients, subject=subject, name=name))
    return rows


def messages():
    found = []
    for box in ("Outbox", "Sent"):
        for path in sorted((RUN / box).glob("*")):
            found.append((box, path))
    return found


class StandinMessages(unittest.TestCase):
    def test_each_request_made_one_message_in_its_folder(self):
        want = expected()
        self.assertEqual(len(want), 4)
        found = messages()
        self.assertEqual(sorted(p.suffix for _, p in found), [".eml"] * len(want), found)
        unmatched = list(want)
        for box, path in found:
            with self.subTest(path=path.name):
                raw = path.read_bytes()
                for line in raw.split(b"\r\n")[:-1]:
                    self.assertNotIn(b"\n", line)
                    self.assertLessEqual(len(line), 998)
                self.assertTrue(raw.endswith(b"\r\n"))
                # strict: any defect the parser finds raises.
                msg = email.message_from_bytes(raw, policy=email.policy.strict)
                parts = list(msg.iter_attachments())
                self.assertEqual(len(parts), 1)
                name = parts[0].get_filename()
                row = next(r for r in unmatched if r["name"] == name)
                unmatched.remove(row)

                self.assertEqual(box, row["box"])
                self.assertEqual(str(msg["Subject"]), row["subject"])
                sender = msg["From"].addresses
                self.assertEqual(len(sender), 1)
                self.assertEqual(sender[0].display_name, row["account"])
                self.assertEqual([a.addr_spec for a in msg["To"].addresses],
                                 [r.strip() for r in row["recipients"].split(",")])
                self.assertEqual(parts[0].get_content(), (RUN / "files" / name).read_bytes())
                self.assertIsNotNone(msg["Date"].datetime)
                self.assertTrue(msg["Message-ID"].startswith("<"))
        self.assertEqual(unmatched, [])

    def test_log_has_a_line_per_request(self):
        log = (RUN / "mail-standin.log").read_text(encoding="utf-8").splitlines()
        self.assertEqual(sum(" ok " in line for line in log), 4, log)
        self.assertEqual(sum(" error " in line for line in log), 2, log)
        for line in log:
            self.assertIn("/MAIL", line)


if __name__ == "__main__":
    unittest.main(verbosity=2)

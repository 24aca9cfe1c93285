#!/usr/bin/env python3
"""Reads the messages that Quorvel.exe had the stand-in write, one case folder
at a time, with Python's email package, and checks them against the
expected.tsv that the driver left in the case folder, and against the
journal Quorvel.log that the program wrote beside its settings."""
import email
import email.policy
import pathlib
import sys
import unittest

CASES = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "cases")


def expected(case):
    path = case / "expected.tsv"
    if not path.exists():
        return []
    rows = []
    for line in path.read_text(encoding="utf-8").splitlines():
        box, account, recipients, subject, name, source = line.split("\t")
        rows.append(dict(box=box, account=account, recipients=recipients, subject=subject, name=name,
                         source=case / source))
    return rows


def journal_messages(case):
    """The journal's message lines as (file name, size, subject, made or sent)."""
    # Beside Quorvel.ini: the program's folder, or a copy the driver took of
    # the user's data folder for a program whose folder can't be written.
    path = next((p for p in (case / "Program" / "Quorvel.log", case / "Quorvel.log") if p.exists()), None)
    if path is None:
        return None
    found = []
    for line in path.read_bytes().decode("utf-8-sig").split("\r\n"):
        fields = line.split("\t")
        if len(fields) > 1 and fields[1] == "message":
            stamp, _, full, size, subject, how = fields[:6]  # a server's reply may follow
            found.append((full.rsplit("\\", 1)[-1], int(size), subject, how))
    return found


def messages(case):
    found = []
    for box in ("Outbox", "Sent"):
        found += [(box, path) for path in sorted((case / "The Bat" / box).glob("*"))]
    return found


class QuorvelMessages(unittest.TestCase):
    def test_cases_made_exactly_the_expected_messages(self):
        cases = sorted(p for p in CASES.iterdir() if p.is_dir())
        self.assertTrue(any(expected(case) for case in cases), "no case expects messages")
        for case in cases:
            with self.subTest(case=case.name):
                self.check_case(case)

    def check_case(self, case):
        want = expected(case)
        found = messages(case)
        self.assertEqual(sorted(p.suffix for _, p in found), [".eml"] * len(want), found)
        unmatched = list(want)
        journal = journal_messages(case)
        if want:
            self.assertIsNotNone(journal, f"{case.name}: no Quorvel.log")
            # One line per message made, naming the file attached (before shortening).
            self.assertEqual(len(journal), len(found), journal)
        for box, path in found:
            raw = path.read_bytes()
            # strict: any defect the parser finds raises.
            msg = email.message_from_bytes(raw, policy=email.policy.strict)
            parts = list(msg.iter_attachments())
            self.assertEqual(len(parts), 1, path)
            name = parts[0].get_filename()
            row = next((r for r in unmatched if r["name"] == name), None)
            self.assertIsNotNone(row, f"{path}: unexpected attachment {name!r}")
            unmatched.remove(row)
            self.assertEqual(box, row["box"], path)
            self.assertEqual(str(msg["Subject"]), row["subject"], path)
            self.assertEqual(msg["From"].addresses[0].display_name, row["account"], path)
            self.assertEqual([a.addr_spec for a in msg["To"].addresses],
                             [r.strip() for r in row["recipients"].split(",")], path)
            self.assertEqual(parts[0].get_content(), row["source"].read_bytes(), path)
            if want:
                line = (row["source"].name, len(row["source"].read_bytes()), str(msg["Subject"]),
                        "sent" if box == "Sent" else "made")
                self.assertIn(line, journal, f"{path}: its journal line")
                journal.remove(line)
        self.assertEqual(unmatched, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)

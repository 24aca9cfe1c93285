#!/usr/bin/env python3
"""Turns the harness's lines (label key=value ...) into medians, ratios and the
targets' verdicts; prints them, and with --write FILE replaces the record between
the markers of FILE (BENCHMARKS.md)."""
import argparse
import re
import statistics
import sys

BEGIN = "<!-- bench record: begin -->"
END = "<!-- bench record: end -->"
MB = 1024 * 1024


def load(path):
    samples = {}
    for line in open(path, encoding="utf-8"):
        parts = line.split()
        if not parts:
            continue
        values = dict(p.split("=", 1) for p in parts[1:])
        samples.setdefault(parts[0], []).append({k: float(v) for k, v in values.items()})
    return samples


class Record:
    def __init__(self, samples):
        self.samples = samples
        self.lines = []
        self.verdicts = []

    def median(self, label, key):
        runs = self.samples.get(label, [])
        return statistics.median(r[key] for r in runs) if runs else None

    def count(self, label):
        return len(self.samples.get(label, []))

    def out(self, text=""):
        self.lines.append(text)

    def target(self, name, value, limit, unit=""):
        if value is None:
            self.verdicts.append(f"| {name} | not measured | {limit:g}{unit} | missed |")
            return
        held = value <= limit
        self.verdicts.append(f"| {name} | {value:.2f}{unit} | at most {limit:g}{unit} | {'holds' if held else 'MISSED'} |")


def ms(seconds):
    return "–" if seconds is None else f"{seconds * 1000:.0f} ms"


def ratio(a, b):
    return None if a is None or b is None or b <= 0 else a / b


def total(a, b):
    return None if a is None or b is None else a + b


def fmt_ratio(r):
    return "–" if r is None else f"{r:.2f}"


def build(samples, header):
    rec = Record(samples)
    m = rec.median
    rec.out(header)
    rec.out()

    # Start-up.
    qs, bs = m("start.quorvel.empty", "shown"), m("start.baseline.empty", "shown")
    qg, bg = m("start.quorvel.empty", "gone"), m("start.baseline.empty", "gone")
    xs, xg = m("start.bare.empty", "shown"), m("start.bare.empty", "gone")
    qt, bt, xt = total(qs, qg), total(bs, bg), total(xs, xg)
    rec.out(f"### 1. Start-up (empty folder, {rec.count('start.quorvel.empty')} runs each)")
    rec.out()
    rec.out("| | Quorvel | bare window | ratio | minimal window | ratio |")
    rec.out("|---|---|---|---|---|---|")
    for name, q, x, b in (("start to shown, painted, idle", qs, xs, bs), ("WM_CLOSE to process gone", qg, xg, bg),
                          ("whole", qt, xt, bt)):
        rec.out(f"| {name} | {ms(q)} | {ms(x)} | {fmt_ratio(ratio(q, x))} | {ms(b)} | {fmt_ratio(ratio(q, b))} |")
    ss_, sg = m("start.styled.empty", "shown"), m("start.styled.empty", "gone")
    if ss_ is not None:
        rec.out()
        rec.out(f"The minimal window with Quorvel's manifest (common controls 6, visual style) "
                f"takes {ms(ss_)} to shown and {ms(sg)} to gone: Quorvel is "
                f"{fmt_ratio(ratio(qs, ss_))} times it to shown and {fmt_ratio(ratio(qt, total(ss_, sg)))} times it whole.")
    rec.out()
    rec.target("start-up, start to shown, against the bare window", ratio(qs, xs), 1.15, "×")
    rec.target("close, WM_CLOSE to gone, against the bare window", ratio(qg, xg), 1.15, "×")

    # The file list.
    rec.out("### 2. The file list (start to the window shown with the folder listed)")
    rec.out()
    rec.out("The list's own cost is the time with the folder less the time with an empty folder; "
            "the baseline enumerates the folder and sorts the names (CompareStringW, user locale, "
            "NORM_IGNORECASE) before showing its window.")
    rec.out()
    rec.out("| files | Quorvel | baseline | ratio | Quorvel's list | baseline's list | ratio of the lists |")
    rec.out("|---|---|---|---|---|---|---|")
    list_ratio = None
    for n in (1000, 10000, 100000):
        q, b = m(f"list.quorvel.{n}", "shown"), m(f"list.baseline.{n}", "shown")
        ql = None if q is None or qs is None else q - qs
        bl = None if b is None or bs is None else b - bs
        r = ratio(ql, bl) if bl is not None and bl > 0.005 else None
        if n == 100000:
            list_ratio = r
            whole_ratio = ratio(q, b)
        rec.out(f"| {n:,} | {ms(q)} | {ms(b)} | {fmt_ratio(ratio(q, b))} | {ms(ql)} | {ms(bl)} | {fmt_ratio(r)} |")
    sl = m("sortedlb.10000", "shown")
    if sl is not None:
        rec.out()
        rec.out(f"For comparison, a sorted list box filled one LB_ADDSTRING at a time while shown, 10,000 files "
                f"({rec.count('sortedlb.10000')} runs): {ms(sl)} to shown and idle, "
                f"{fmt_ratio(ratio(sl, m('list.quorvel.10000', 'shown')))} times Quorvel's.")
    rec.out()
    rec.target("file list, 100,000 files, the list's own cost", list_ratio, 1.3, "×")
    rec.target("file list, 100,000 files, start to shown", whole_ratio, 1.3, "×")

    # Memory.
    rec.out("### 3. Memory at idle")
    rec.out()
    rec.out("Private bytes are the committed private memory summed over the process's regions "
            "(VirtualQueryEx): Wine reports PrivateUsage of another process as 0. The peak working set "
            "is Wine's figure, the Linux process's peak resident size, shared Wine libraries included.")
    rec.out()
    rec.out("| | private bytes | peak working set |")
    rec.out("|---|---|---|")
    rows = [("minimal window", "start.baseline.empty"), ("bare window", "start.bare.empty"),
            ("Quorvel, empty folder", "start.quorvel.empty"),
            ("Quorvel, 100,000 files listed", "list.quorvel.100000"),
            ("baseline, 100,000 names sorted", "list.baseline.100000")]
    for name, label in rows:
        p, w = m(label, "committed"), m(label, "peak_ws")
        rec.out(f"| {name} | {'–' if p is None else f'{p / MB:.1f} MB'} | {'–' if w is None else f'{w / MB:.1f} MB'} |")
    rec.out()
    for key, what, full_limit in (("committed", "private bytes", 8), ("peak_ws", "peak working set", 16)):
        base, empty, full = m("start.baseline.empty", key), m("start.quorvel.empty", key), m(
            "list.quorvel.100000", key)
        rec.target(f"memory, {what}, empty, above the minimal window",
                   None if base is None or empty is None else (empty - base) / MB, 4, " MB")
        rec.target(f"memory, {what}, 100,000 files, above empty",
                   None if empty is None or full is None else (full - empty) / MB, full_limit, " MB")

    # The sending run.
    qr, br = m("run.quorvel", "run"), m("run.starts", "run")
    n = 50
    rec.out(f"### 4. Sending run, period 0, {n} files ({rec.count('run.quorvel')} runs each)")
    rec.out()
    rec.out("| Quorvel's run | bare starts of the stand-in | ratio | overhead per message |")
    rec.out("|---|---|---|---|")
    per = None if qr is None or br is None else (qr - br) / n
    rec.out(f"| {ms(qr)} | {ms(br)} | {fmt_ratio(ratio(qr, br))} | {'–' if per is None else f'{per * 1000:.1f} ms'} |")
    cpu = m("run.quorvel", "cpu")
    if cpu is not None:
        rec.out()
        rec.out(f"Quorvel's own CPU time during the run (GetProcessTimes, user and kernel): {ms(cpu)}, "
                f"{cpu * 1000 / n:.1f} ms a message; it does not depend on the machine's load as the "
                f"wall-clock figures do.")
    rec.out()
    rec.target("sending run", ratio(qr, br), 1.1, "×")

    # A drop from Explorer.
    qd, bd = m("drop.quorvel", "drop"), m("drop.query", "drop")
    files = m("drop.quorvel", "files")
    rec.out(f"### 5. A drop of {0 if files is None else files:,.0f} files onto the window showing a folder of "
            f"twice as many ({rec.count('drop.quorvel')} runs each)")
    rec.out()
    rec.out("| Quorvel's drop (WM_DROPFILES handled) | DragQueryFileW alone | ratio |")
    rec.out("|---|---|---|")
    rec.out(f"| {ms(qd)} | {ms(bd)} | {fmt_ratio(ratio(qd, bd))} |")
    rec.out()
    rec.target("drop, 10,000 files onto 20,000, against DragQueryFileW alone", ratio(qd, bd), 1.2, "×")

    # The SMTP route.
    qm, bm, sm = m("smtp.quorvel", "run"), m("smtp.baseline", "run"), m("smtp.select", "run")
    n, kb = 50, 256
    rec.out(f"### 6. Sending run through SMTP, period 0, {n} files of {kb} kB "
            f"({rec.count('smtp.quorvel')} runs each)")
    rec.out()
    rec.out("Two loops with the same libcurl and the same messages: one calls curl_easy_perform, the other "
            "waits as the route does (libcurl's multi interface and select). Stalls are the gaps between "
            "consecutive stored messages (the server's file times) of half a second or more; the steady time "
            "is the other gaps summed, 49 of them without a stall.")
    rec.out()
    rec.out("| | Quorvel | curl_easy_perform loop | ratio | loop waiting with select | ratio |")
    rec.out("|---|---|---|---|---|---|")

    def row(name, key, show):
        q, b, s2 = (m(label, key) for label in ("smtp.quorvel", "smtp.baseline", "smtp.select"))
        rec.out(f"| {name} | {show(q)} | {show(b)} | {fmt_ratio(ratio(q, b))} | {show(s2)} | "
                f"{fmt_ratio(ratio(q, s2))} |")

    row("whole run", "run", ms)
    row("steady time", "steady", ms)
    row("CPU time, the run", "cpu", ms)
    count = lambda v: "–" if v is None else f"{v:g}"
    rec.out(f"| stalls a run (median) | {count(m('smtp.quorvel', 'stalls'))} | "
            f"{count(m('smtp.baseline', 'stalls'))} | | {count(m('smtp.select', 'stalls'))} | |")
    # Each message: the file in base64 lines of 76 characters and CR LF, plus headers.
    mb = n * (kb * 1024 + 2) // 3 * 4 * 78 / 76 / MB
    if qm is not None:
        rec.out()
        rec.out(f"Throughput, Quorvel: {mb / qm:.1f} MB/s.")
    rec.out()
    rec.out("| one file through SMTP | run | peak working set when idle before | after the run | grown |"
            " window's answer while idle: median, slowest | during the upload: median, slowest (answers) |")
    rec.out("|---|---|---|---|---|---|---|")
    peaks = {}

    def answer(label, name):
        med, top, n = m(label, f"{name}_median"), m(label, f"{name}_max"), m(label, f"{name}_count")
        if med is None or top is None:
            return "–"
        return f"{med:.1f} ms, {top:.1f} ms" + ("" if n is None or name.startswith("idle") else f" ({n:g})")

    for size in ("16m", "64m"):
        label = f"smtp.quorvel.{size}"
        r, idle, peak = m(label, "run"), m(label, "idle_ws"), m(label, "peak_ws")
        peaks[size] = (idle, peak)
        grown = None if idle is None or peak is None else (peak - idle) / MB
        rec.out(f"| {size[:-1]} MB | {ms(r)} | {'–' if idle is None else f'{idle / MB:.1f} MB'} | "
                f"{'–' if peak is None else f'{peak / MB:.1f} MB'} | {'–' if grown is None else f'{grown:.1f} MB'} | "
                f"{answer(label, 'idle_answer')} | {answer(label, 'answer')} |")
    rec.out()
    rec.target("SMTP run, 50 files of 256 kB, against a plain curl_easy_perform loop", ratio(qm, bm), 1.1, "×")
    rec.target("SMTP run, the same, against the loop waiting with select", ratio(qm, sm), 1.1, "×")
    p16, p64 = peaks["16m"][1], peaks["64m"][1]
    rec.target("SMTP, peak working set, 64 MB file against 16 MB",
               None if p16 is None or p64 is None else (p64 - p16) / MB, 4, " MB")
    for size in ("16m", "64m"):
        idle, peak = peaks[size]
        rec.target(f"SMTP, peak working set, {size[:-1]} MB file, above the idle window",
                   None if idle is None or peak is None else (peak - idle) / MB, 16, " MB")

    rec.out("### Targets")
    rec.out()
    rec.out("| figure | measured | target | |")
    rec.out("|---|---|---|---|")
    rec.lines.extend(rec.verdicts)
    return "\n".join(rec.lines) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("results")
    parser.add_argument("--header", default="")
    parser.add_argument("--write")
    args = parser.parse_args()
    text = build(load(args.results), args.header)
    sys.stdout.write(text)
    if args.write:
        doc = open(args.write, encoding="utf-8").read()
        pattern = re.compile(re.escape(BEGIN) + ".*?" + re.escape(END), re.S)
        if not pattern.search(doc):
            sys.exit(f"report: no record markers in {args.write}")
        doc = pattern.sub(lambda _: BEGIN + "\n" + text + END, doc)
        open(args.write, "w", encoding="utf-8").write(doc)


main()

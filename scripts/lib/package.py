#!/usr/bin/env python3
"""Packs a built Quorvel.exe into the release's files: the portable zip, the msi
and SHA256SUMS. scripts/package calls it after a clean build; the package test
calls it on the exe the test suite has already built.

    package.py --build TREE --out DIR [--no-msi]

TREE is the MinGW build tree (its CMakeCache gives the version, its link line
tells whether libcurl is linked in). Two runs on the same exe give the same zip:
fixed time stamps, a fixed order, fixed attributes.
"""
import argparse
import glob
import hashlib
import os
import re
import subprocess
import sys
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Where Debian's MinGW-w64 packages state the runtime's copyright; winpthreads
# is linked in statically (std::thread and the posix compilers' runtime).
MINGW_COPYRIGHT = "/usr/share/doc/mingw-w64-common/copyright"


def fail(message):
    print("package: " + message, file=sys.stderr)
    sys.exit(1)


def windows_text(text):
    """UTF-8 with a byte-order mark and CR LF line ends: what Notepad on any
    Windows opens right."""
    lines = text.replace("\r\n", "\n").split("\n")
    return b"\xef\xbb\xbf" + "\r\n".join(lines).encode("utf-8")


def cache_value(tree, name):
    with open(os.path.join(tree, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^%s:[A-Z]+=(.*)$" % re.escape(name), line.rstrip("\n"))
            if m:
                return m.group(1)
    return None


def guide_text():
    """The guide as plain text: the Markdown reads as it is, less its pictures."""
    with open(os.path.join(ROOT, "docs", "ru", "guide.md"), encoding="utf-8") as f:
        lines = [line for line in f.read().split("\n") if not line.lstrip().startswith("![")]
    text = "\n".join(lines)
    return re.sub(r"\n{3,}", "\n\n", text)


def winpthreads_notice():
    """The stanzas of winpthreads (its tests are not shipped) and the licence
    texts they name, from Debian's copyright file of mingw-w64."""
    if not os.path.isfile(MINGW_COPYRIGHT):
        fail("no " + MINGW_COPYRIGHT + " (Debian's mingw-w64-common)")
    with open(MINGW_COPYRIGHT, encoding="utf-8") as f:
        stanzas = re.split(r"\n\s*\n", f.read())
    files = [s for s in stanzas
             if re.match(r"Files:\s*mingw-w64-libraries/winpthreads/", s) and "tests_pthread" not in s]
    if not files:
        fail("winpthreads is not named in " + MINGW_COPYRIGHT)
    licences = []
    for s in files:
        m = re.search(r"^License:\s*(\S+)\s*$", s, re.M)
        if m and m.group(1) not in licences:
            licences.append(m.group(1))
    texts = [s for s in stanzas if re.match(r"License:\s*(\S+)\s*\n", s)
             and re.match(r"License:\s*(\S+)", s).group(1) in licences]
    body = "\n\n".join(files + texts)
    # Debian's format indents the texts and marks empty lines with " .".
    body = "\n".join("" if line.strip() == "." else line[1:] if line.startswith(" ") else line
                     for line in body.split("\n"))
    return body


def linked_curl(tree, exe):
    """The folder of the libcurl the exe is linked with (scripts/setup builds it
    into ~/.cache/quorvel/curl-<version>-mingw, its COPYING at the root), or None
    when the exe has no libcurl in it."""
    step = ""
    ninja = os.path.join(tree, "build.ninja")
    if os.path.isfile(ninja):
        with open(ninja, encoding="utf-8", errors="replace") as f:
            text = f.read()
        # The link step of Quorvel.exe, up to the next build statement.
        m = re.search(r"^build src/app/Quorvel\.exe:.*?(?=^build |\Z)", text, re.M | re.S)
        step = m.group(0) if m else ""
    lib = re.search(r"(\S*?)/lib(?:64)?/libcurl\.a", step)
    if lib:
        return os.path.abspath(os.path.join(tree, lib.group(1)))
    # Linked some other way: libcurl's version text is in the exe all the same.
    with open(exe, "rb") as f:
        inside = b"libcurl/" in f.read()
    if inside or re.search(r"(^|\s)-lcurl(\s|$)", step):
        cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
        found = sorted(glob.glob(os.path.join(cache, "quorvel", "curl-*-mingw")))
        return found[-1] if found else os.path.join(cache, "quorvel", "curl-(not built)-mingw")
    return None


def notices(tree, exe):
    parts = ["Quorvel.exe contains the following software, linked in statically.",
             "",
             "=" * 72,
             "winpthreads, the POSIX threads of the MinGW-w64 runtime",
             "(from Debian's mingw-w64-common, " + MINGW_COPYRIGHT + ")",
             "=" * 72,
             "",
             winpthreads_notice()]
    curl = linked_curl(tree, exe)
    if curl is not None:
        copying = os.path.join(curl, "COPYING")
        if not os.path.isfile(copying):
            fail("Quorvel.exe links libcurl but its notice is missing: " + copying)
        with open(copying, encoding="utf-8") as f:
            parts += ["", "=" * 72, "libcurl", "=" * 72, "", f.read().strip()]
    return "\n".join(parts) + "\n"


def stage(tree, exe, folder):
    """The shipped files, ASCII names, in the order they are zipped."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
        licence = f.read()
    files = [
        ("Quorvel.exe", open(exe, "rb").read()),
        ("Quorvel-guide-ru.txt", windows_text(guide_text())),
        ("LICENSE.txt", windows_text(licence)),
        ("THIRD-PARTY-NOTICES.txt", windows_text(notices(tree, exe))),
    ]
    for name, data in files:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return files


def source_time():
    """The zip's time stamp: SOURCE_DATE_EPOCH, else the commit's time."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        try:
            epoch = subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%ct"], capture_output=True,
                                   text=True, check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            epoch = ""
    t = time.gmtime(int(epoch)) if epoch else time.gmtime(1767225600)  # 2026-01-01
    return (max(t.tm_year, 1980), t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec & ~1)


def write_zip(path, files):
    when = source_time()
    with zipfile.ZipFile(path, "w") as z:
        for name, data in files:
            info = zipfile.ZipInfo(name, date_time=when)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0  # MS-DOS: no Unix modes or owners
            info.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE
            z.writestr(info, data, compresslevel=9)


def write_msi(path, version, folder):
    # wixl finds the files by names relative to the folder it runs in.
    with open(os.path.join(ROOT, "src", "app", "quorvel.ico"), "rb") as f, \
            open(os.path.join(folder, "Quorvel.ico"), "wb") as g:
        g.write(f.read())
    command = ["wixl", "-a", "x64", "-D", "Version=" + version, "-o", path,
               os.path.join(ROOT, "packaging", "quorvel.wxs")]
    result = subprocess.run(command, capture_output=True, text=True, cwd=folder)
    if result.returncode != 0 or not os.path.isfile(path):
        fail("wixl failed:\n" + result.stdout + result.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the MinGW build tree")
    parser.add_argument("--out", required=True, help="where the packages go")
    parser.add_argument("--no-msi", action="store_true")
    args = parser.parse_args()

    tree = os.path.abspath(args.build)
    exe = os.path.join(tree, "src", "app", "Quorvel.exe")
    if not os.path.isfile(exe):
        fail("no " + exe)
    version = cache_value(tree, "CMAKE_PROJECT_VERSION")
    if not version or not re.fullmatch(r"\d+\.\d+\.\d+", version):
        fail("no version x.y.z in " + tree)

    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    folder = os.path.join(tree, "package-stage")
    files = stage(tree, exe, folder)
    base = "Quorvel-%s-x64" % version
    made = [base + ".zip"]
    write_zip(os.path.join(out, base + ".zip"), files)
    if not args.no_msi:
        write_msi(os.path.join(out, base + ".msi"), version, folder)
        made.append(base + ".msi")
    with open(os.path.join(out, "SHA256SUMS"), "w", encoding="ascii", newline="\n") as f:
        for name in made:
            with open(os.path.join(out, name), "rb") as p:
                f.write("%s  %s\n" % (hashlib.sha256(p.read()).hexdigest(), name))
    for name in made + ["SHA256SUMS"]:
        print(os.path.join(out, name))


if __name__ == "__main__":
    main()

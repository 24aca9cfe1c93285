#!/usr/bin/env python3
"""Fills a folder with COUNT files named as a user's folder might be: Latin and
Cyrillic words in mixed case, numbers, several extensions. The same names every
time (fixed seed); SIZE bytes each (0 by default). Skips the work when the folder
already holds exactly that many files."""
import os
import random
import sys

LATIN = ["report", "Photo", "ARCHIVE", "backup", "Notes", "scan", "Invoice", "draft", "MUSIC", "video"]
CYRILLIC = ["отчёт", "Фото", "АРХИВ", "копия", "Заметки", "скан", "Счёт", "черновик", "Музыка", "видео",
            "Ёлка", "ЮГ", "щука", "Яблоко"]
EXTENSIONS = [".txt", ".ZIP", ".jpg", ".Doc", ".pdf", ".7z", ".tar.gz", ".Mp3", ""]


def names(count):
    rng = random.Random(20261213)
    seen = set()
    while len(seen) < count:
        words = [rng.choice(rng.choice([LATIN, CYRILLIC])) for _ in range(rng.randint(1, 3))]
        words = [w.upper() if rng.random() < 0.1 else w.lower() if rng.random() < 0.3 else w for w in words]
        name = rng.choice([" ", "_", "-"]).join(words) + f" {rng.randint(0, 999999)}" + rng.choice(EXTENSIONS)
        key = name.lower()
        if key not in seen:  # Windows names ignore case
            seen.add(key)
            yield name


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    os.makedirs(folder, exist_ok=True)
    if len(os.listdir(folder)) == count:
        return
    for entry in os.listdir(folder):
        os.remove(os.path.join(folder, entry))
    rng = random.Random(size)
    for name in names(count):
        with open(os.path.join(folder, name), "wb") as f:
            if size:
                f.write(rng.randbytes(size))


main()

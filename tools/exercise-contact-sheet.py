#!/usr/bin/env python3
"""Writes one PNG that shows both frames of 30 built-in exercises side by side, a few from every
muscle group, so that anyone can judge whether the pictures show the movement.

    python3 tools/exercise-contact-sheet.py --output sheet.png [--image-dir resources/images] [NAME ...]

Without names, the sheet takes exercises of every muscle group in turn, each of another movement
pattern where the group has one.
"""

import argparse
import base64
import csv
import subprocess
import sys
from html import escape
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
COLUMNS = 3
SHEET_SIZE = 30
FRAME = 140
LABEL = 16
GAP = 12


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", type=Path, required=True)
    parser.add_argument("--image-dir", type=Path, default=ROOT / "resources" / "images")
    parser.add_argument("--table", type=Path, default=ROOT / "tools" / "exercise-movements.csv")
    parser.add_argument("names", nargs="*", help="picture names to show instead of the chosen 30")
    return parser.parse_args()


def picture_groups():
    """Picture name -> the muscle group of the first exercise list row that shows it."""
    groups = {}
    for path in sorted((ROOT / "resources").glob("*.csv")):
        with path.open(encoding="utf-8", newline="") as file:
            for row in csv.DictReader(file, delimiter=";"):
                groups.setdefault(row["image"], row["musclegroup"])
    return groups


def chosen_pictures(table):
    """SHEET_SIZE pictures: one of every muscle group in turn, each of a movement pattern not yet shown."""
    groups = picture_groups()
    by_group = {}
    with table.open(encoding="utf-8", newline="") as file:
        for row in csv.DictReader(file, delimiter=";"):
            by_group.setdefault(groups.get(row["picture"], ""), []).append((row["picture"], row["pattern"]))
    queues = [pictures for _, pictures in sorted(by_group.items())]
    chosen, patterns = [], set()
    while len(chosen) < SHEET_SIZE and any(queues):
        for queue in queues:
            fresh = next((entry for entry in queue if entry[1] not in patterns), queue[0] if queue else None)
            if fresh and len(chosen) < SHEET_SIZE:
                queue.remove(fresh)
                chosen.append(fresh[0])
                patterns.add(fresh[1])
    return chosen


def embedded(path):
    return "data:image/png;base64," + base64.b64encode(path.read_bytes()).decode("ascii")


def sheet_svg(names, image_dir):
    cell_width = 2 * FRAME + GAP
    cell_height = FRAME + LABEL + GAP
    rows = (len(names) + COLUMNS - 1) // COLUMNS
    width = COLUMNS * cell_width + GAP
    height = rows * cell_height + GAP
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{width}" height="{height}">', f'<rect width="{width}" height="{height}" fill="#FFFFFF"/>']
    for index, name in enumerate(names):
        x = GAP + (index % COLUMNS) * cell_width
        y = GAP + (index // COLUMNS) * cell_height
        for frame in (1, 2):
            path = image_dir / f"{name}-{frame}@2x.png"
            if not path.exists():
                sys.exit(f"{path} is missing: build the pictures first")
            parts.append(f'<image x="{x + (frame - 1) * FRAME}" y="{y}" width="{FRAME}" height="{FRAME}" '
                         f'xlink:href="{embedded(path)}"/>')
        parts.append(f'<text x="{x}" y="{y + FRAME + LABEL - 4}" font-family="Liberation Sans, sans-serif" '
                     f'font-size="12" fill="#333333">{escape(name)}</text>')
    parts.append("</svg>")
    return "\n".join(parts)


def main():
    arguments = parse_arguments()
    names = arguments.names or chosen_pictures(arguments.table)
    svg = sheet_svg(names, arguments.image_dir)
    subprocess.run(["rsvg-convert", "--output", str(arguments.output)], input=svg.encode("utf-8"), check=True)
    print(f"{arguments.output}: {len(names)} exercises")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Fails when a source folder includes a header of a folder on a floor above its own.

Floors, bottom up; folders on one floor may include each other. tests/ and bench/ may include
anything. Usage: check-include-floors.py [SOURCE_DIR]
"""
import pathlib
import re
import sys

FLOORS = [
    ["platform"],
    ["core"],
    ["body"],
    ["generator"],
    ["catalog"],
    ["settings"],
    ["exercises", "logging", "workouts"],
    ["app"],
    ["host"],
]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^/"]+)/')


def floor_of(folder):
    for number, folders in enumerate(FLOORS):
        if folder in folders:
            return number
    return None


def wrong_includes(root):
    for number, folders in enumerate(FLOORS):
        for folder in folders:
            for path in sorted((root / folder).rglob("*")):
                if path.suffix not in (".h", ".cpp"):
                    continue
                for line_number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = floor_of(match.group(1))
                    if target is not None and target > number:
                        yield f"{path.relative_to(root)}:{line_number}: {line.strip()}"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    wrong = list(wrong_includes(root))
    for entry in wrong:
        print(f"includes a folder above its own: {entry}")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Builds the read-only generator database from its SQL script.

The database is written under a temporary name and moved into place, so that a failed script
never leaves a half-built file behind.
"""
import argparse
import os
import sqlite3
from pathlib import Path


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--script", required=True, help="the SQL script")
    parser.add_argument("--output", required=True, help="the database file to write")
    arguments = parser.parse_args()
    output = Path(arguments.output)
    temporary = output.with_name(output.name + ".tmp")
    temporary.unlink(missing_ok=True)
    connection = sqlite3.connect(temporary)
    try:
        connection.executescript(Path(arguments.script).read_text(encoding="utf-8"))
        connection.commit()
    finally:
        connection.close()
    os.replace(temporary, output)


if __name__ == "__main__":
    main()

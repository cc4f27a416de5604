#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: small level and picture files built from the byte
layout (little-endian single reals for the header, 16-bit integers for the cells, a 16-byte title).
Run from anywhere; it replaces the files in fuzz/corpus/<target>/."""

import pathlib
import struct

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"


def header(width, height):
    return struct.pack("<ff", width, height)


def cells(codes):
    return b"".join(struct.pack("<h", code) for code in codes)


def level_seeds():
    editor_cells = [(x * 49 + y) % 8 for x in range(49) for y in range(49)]
    editor_cells[3 * 49 + 47] = 2
    return {
        "empty": b"",
        "zero_header": header(0.0, 0.0),
        "column_0_by_5": header(0.0, 5.0) + cells([1, 2, 4, 4, 3, 7]) + b"SLOUPEC         ",
        "small_level": header(2.0, 2.0) + cells([1, 1, 1, 2, 4, 1, 1, 3, 1]) + b"MALA            ",
        "editor_level": header(48.0, 48.0) + cells(editor_cells) + b"UROVEN EDITORU  ",
        "cut_after_cells": header(1.0, 1.0) + cells([2, 4, 4, 5]),
        "fraction": header(2.5, 1.5) + cells([1, 2, 3, 4, 5, 6]) + b"ZLOMEK          ",
        "negative": header(-1.0, 3.0) + b"BEZ BUNEK       ",
        "too_wide": header(51.0, 0.0) + cells([1] * 52),
        "nan": struct.pack("<I", 0x7FC00000) + header(0.0, 1.0)[4:] + b"NAN             ",
    }


def picture_seeds():
    ten = [(x + y) % 16 for x in range(10) for y in range(10)]
    figure = [(x * y) % 16 for x in range(25) for y in range(25)]
    return {
        "empty": b"",
        "smallest": header(1.0, 1.0) + cells([4, 0, 0, 15]),
        "ten_by_ten": header(9.0, 9.0) + cells(ten),
        "figure_25": header(24.0, 24.0) + cells(figure),
        "with_tail": header(1.0, 0.0) + cells([2, 3]) + cells([9] * 20),
        "short": header(4.0, 4.0) + cells([1, 2, 3]),
        "fraction": header(2.5, 0.0) + cells([7, 7, 7, 7]),
        "negative": header(4.0, -3.0) + cells([1] * 4),
        "editor_too_big": header(49.0, 1.0) + cells([5] * 100),
        "infinite": struct.pack("<I", 0x7F800000) + header(0.0, 1.0)[4:],
    }


def write(target, seeds):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    write("level_file", level_seeds())
    write("picture_file", picture_seeds())

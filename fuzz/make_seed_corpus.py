#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: small level and picture files built from the byte
layout (little-endian single reals for the header, 16-bit integers for the cells, a 16-byte title).
Run from anywhere; it replaces the files in fuzz/corpus/<target>/."""

import pathlib
import base64
import struct
import zlib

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


def sealed(body, how="end"):
    """A recording: its lines, then the end line with the CRC-32 of everything before it."""
    return body + b"end " + how.encode() + b" %08x\n" % zlib.crc32(body)


def recording_seeds():
    header = b"KVAPLIN-RECORDING 1\nprogram kvaplin 1.0\noptions --level 4\nfile uroven1.ur 4826 1a2b3c4d\ninputs\n"
    game = (b"w 512 0\nk 0 %0D\nw 1000 1\nc 3 3600012\ne 0 40 2460\nk 62 %00M\ne 0 7 420\n"
            b"c 61 +6\ne 0\nc 60 -12\nk 0 r\nb 30\n")
    return {
        "empty": b"",
        "no_inputs": sealed(header),
        "game": sealed(header + game, "break"),
        "closed": sealed(header + b"e 0 3 12\nk 4 %25\n", "closed"),
        "truncated": sealed(header + game)[:-9],
        "foreign": b"\x89PNG\r\n\x1a\n",
    }


def code(tag, files, stated=None):
    """A share code as docs/share-codes.md lays it out: the tag, then base64url (no padding) of the
    stated size, the files deflated (raw) and the CRC-32 of both."""
    packed = b"".join(bytes([len(name)]) + name + struct.pack("<I", len(data)) + data for name, data in files)
    squeezer = zlib.compressobj(9, zlib.DEFLATED, -15)
    body = struct.pack("<I", len(packed) if stated is None else stated) + squeezer.compress(packed) + squeezer.flush()
    body += struct.pack("<I", zlib.crc32(body))
    return tag + base64.urlsafe_b64encode(body).rstrip(b"=")


def share_code_seeds():
    editor_cells = [1 if x in (0, 48) or y in (0, 48) else 0 for x in range(49) for y in range(49)]
    editor_cells[1 * 49 + 47] = 2
    editor_cells[5 * 49 + 47] = 4
    editor_cells[9 * 49 + 47] = 3
    level = header(48.0, 48.0) + cells(editor_cells) + b"SDILENA UROVEN  "
    picture = header(9.0, 9.0) + cells([(x + y) % 16 for x in range(10) for y in range(10)])
    recording = sealed(b"KVAPLIN-RECORDING 1\nprogram kvaplin 1.0\noptions --level 13 --no-sound\n"
                       b"file uroven13.ur 4826 %08x\ninputs\nw 512 0\nk 0 %%0D\ne 0 3 120\n" % zlib.crc32(level))
    return {
        "level": code(b"kvl1.", [(b"uroven13.ur", level)]),
        "level_and_picture": code(b"kvl1.", [(b"uroven13.ur", level), (b"zed.obr", picture)]),
        "run": code(b"kvr1.", [(b"run.rec", recording), (b"uroven13.ur", level)]),
        "stated_too_small": code(b"kvl1.", [(b"uroven13.ur", level)], stated=100),
        "later_version": b"kvl2.AAAA",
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
    write("recording", recording_seeds())
    write("share_code", share_code_seeds())

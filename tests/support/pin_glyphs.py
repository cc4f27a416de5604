#!/usr/bin/env python3
"""Writes pinned_glyphs.h: the expected 8 x 16 bitmaps of a handful of code page 437 bytes, read
straight from Debian's font files by a route of its own (Python's gzip and struct, Python's cp437
codec for the byte's character), and the characters of the bytes 0x80 to 0xFF from that codec, so
that the tests can hold the console's generated font and code page table against them.

Usage: python3 pin_glyphs.py [console font .psf.gz] [unifont .hex] > pinned_glyphs.h
"""
import codecs
import gzip
import struct
import sys

CONSOLE_FONT = "/usr/share/consolefonts/FullGreek-VGA16.psf.gz"
UNIFONT = "/usr/share/unifont/unifont.hex"

# The characters that Python's cp437 codec leaves as control codes: the PC's graphic symbols.
GRAPHIC_SYMBOLS = {0x01: 0x263A, 0x7F: 0x2302}

# Every printable ASCII byte (all the programs' texts), and a few of the others: accented letters,
# shading and block characters, a box-drawing line, a Greek letter and two graphic symbols.
PINNED = list(range(0x21, 0x7F)) + [0x01, 0x7F, 0x81, 0x82, 0x8A, 0xA0, 0xB0, 0xB1, 0xB2, 0xC4, 0xC5,
                                    0xDB, 0xDC, 0xE1, 0xE3, 0xF9, 0xFA]


def psf1_glyphs(path):
    data = gzip.open(path).read()
    magic, mode, height = struct.unpack_from("<HBB", data, 0)
    if magic != 0x0436 or height != 16:
        raise SystemExit(f"{path}: not an 8 x 16 PSF1 font")
    count = 512 if mode & 1 else 256
    bitmaps = [data[4 + index * 16:4 + (index + 1) * 16] for index in range(count)]
    by_code_point = {}
    table = data[4 + count * 16:]
    index, offset, in_sequence = 0, 0, False
    while index < count and offset + 1 < len(table):
        (value,) = struct.unpack_from("<H", table, offset)
        offset += 2
        if value == 0xFFFF:
            index, in_sequence = index + 1, False
        elif value == 0xFFFE:
            in_sequence = True
        elif not in_sequence:
            by_code_point.setdefault(value, bitmaps[index])
    return by_code_point


def unifont_glyph(path, code_point):
    wanted = f"{code_point:04X}:"
    with open(path, encoding="ascii") as lines:
        for line in lines:
            if line.startswith(wanted):
                digits = line.strip().split(":")[1]
                if len(digits) != 32:
                    raise SystemExit(f"U+{code_point:04X} is wide in Unifont")
                return bytes.fromhex(digits)
    raise SystemExit(f"U+{code_point:04X} is in neither font")


def main():
    console_font = sys.argv[1] if len(sys.argv) > 1 else CONSOLE_FONT
    unifont = sys.argv[2] if len(sys.argv) > 2 else UNIFONT
    glyphs = psf1_glyphs(console_font)
    print("#pragma once")
    print("// Written by pin_glyphs.py from " + console_font.split("/")[-1] + " and " + unifont.split("/")[-1] + ".")
    print("// Each row: the byte, its character, and its 16 pixel rows (bit 7 is the left pixel).")
    print()
    print("#include <array>")
    print("#include <cstdint>")
    print()
    print("namespace test_support {")
    print()
    print("struct PinnedGlyph {")
    print("    std::uint8_t byte;")
    print("    char32_t code_point;")
    print("    std::array<std::uint8_t, 16> rows;")
    print("};")
    print()
    print(f"inline constexpr std::array<PinnedGlyph, {len(PINNED)}> pinned_glyphs{{{{")
    for byte in PINNED:
        code_point = GRAPHIC_SYMBOLS.get(byte, ord(codecs.decode(bytes([byte]), "cp437")))
        bitmap = glyphs.get(code_point) or unifont_glyph(unifont, code_point)
        rows = ", ".join(f"0x{row:02X}" for row in bitmap)
        print(f"    {{0x{byte:02X}, 0x{code_point:04X}, {{{rows}}}}},")
    print("}};")
    print()
    print("// The character of each byte from 0x80 to 0xFF.")
    print("inline constexpr std::array<char32_t, 128> cp437_upper_half{")
    upper = [f"0x{ord(codecs.decode(bytes([byte]), 'cp437')):04X}" for byte in range(0x80, 0x100)]
    for start in range(0, 128, 8):
        print("    " + ", ".join(upper[start:start + 8]) + ",")
    print("};")
    print()
    print("}  // namespace test_support")


main()

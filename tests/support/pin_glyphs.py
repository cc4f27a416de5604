#!/usr/bin/env python3
"""Writes pinned_glyphs.h: the expected 8 x 16 bitmaps of a handful of code page 437 bytes, read
straight from Debian's console font by a route of its own (Python's gzip and struct, Python's cp437
codec for the byte's character), and the characters of the bytes 0x80 to 0xFF from that codec, so
that the tests can hold the console's generated font and code page table against them. The
characters that the console font lacks, which the project draws itself, are pinned by the rows
written out by hand below, apart from the drawing the build reads.

Usage: python3 pin_glyphs.py [console font .psf.gz] > pinned_glyphs.h
"""
import codecs
import gzip
import struct
import sys

CONSOLE_FONT = "/usr/share/consolefonts/FullGreek-VGA16.psf.gz"

# The glyphs the project draws itself, row by row from the top (bit 7 is the left pixel).
DRAWN = {
    0x25BA: [0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFE, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x00, 0x00, 0x00, 0x00],
    0x25C4: [0x00, 0x02, 0x06, 0x0E, 0x1E, 0x3E, 0xFE, 0x3E, 0x1E, 0x0E, 0x06, 0x02, 0x00, 0x00, 0x00, 0x00],
    0x00E5: [0x00, 0x38, 0x6C, 0x38, 0x00, 0x78, 0x0C, 0x7C, 0xCC, 0xCC, 0xCC, 0x76, 0x00, 0x00, 0x00, 0x00],
    0x00EC: [0x00, 0x00, 0x60, 0x30, 0x00, 0x38, 0x18, 0x18, 0x18, 0x18, 0x18, 0x3C, 0x00, 0x00, 0x00, 0x00],
    0x00C5: [0x38, 0x6C, 0x38, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00],
    0x00F2: [0x00, 0x00, 0x60, 0x30, 0x00, 0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x7C, 0x00, 0x00, 0x00, 0x00],
}

# The characters that Python's cp437 codec leaves as control codes: code page 437's graphic symbols.
GRAPHIC_SYMBOLS = {0x01: 0x263A, 0x7F: 0x2302}

# Every printable ASCII byte (all the programs' texts), and a few of the others: accented letters,
# shading and block characters, a box-drawing line, a Greek letter, two graphic symbols, and every
# byte whose glyph the project draws itself.
PINNED = list(range(0x21, 0x7F)) + [0x01, 0x7F, 0x81, 0x82, 0x8A, 0xA0, 0xB0, 0xB1, 0xB2, 0xC4, 0xC5,
                                    0xDB, 0xDC, 0xE1, 0xE3, 0xF9, 0xFA,
                                    0x10, 0x11, 0x86, 0x8D, 0x8F, 0x95]
GRAPHIC_SYMBOLS.update({0x10: 0x25BA, 0x11: 0x25C4})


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


def drawn_glyph(code_point):
    if code_point not in DRAWN:
        raise SystemExit(f"U+{code_point:04X} is neither in the console font nor drawn here")
    return bytes(DRAWN[code_point])


def main():
    console_font = sys.argv[1] if len(sys.argv) > 1 else CONSOLE_FONT
    glyphs = psf1_glyphs(console_font)
    print("#pragma once")
    print("// Written by pin_glyphs.py from " + console_font.split("/")[-1] + " and the glyphs drawn by hand in it.")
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
        bitmap = glyphs.get(code_point) or drawn_glyph(code_point)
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

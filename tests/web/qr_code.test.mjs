// The QR Code encoder of the share links (web/qr_code.js), in node: its parts against the worked
// examples and tables published for QR Code, and whole symbols of every version read back by an
// independent decoder (zbarimg).
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {decodeQrCode, greymap, loadQrEncoder} from './qr_decode.mjs';

const qr = await loadQrEncoder();
const bytesOf = (text) => new TextEncoder().encode(text);

test('Reed-Solomon codewords of the published version 1-M examples', () => {
  const examples = [
    // "HELLO WORLD" in alphanumeric mode.
    {data: [32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17],
     ec: [196, 35, 39, 119, 235, 215, 231, 226, 93, 23]},
    // "01234567" in numeric mode.
    {data: [16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17],
     ec: [165, 36, 212, 193, 237, 54, 199, 135, 44, 85]},
  ];
  for (const {data, ec} of examples) assert.deepEqual(Array.from(qr.reedSolomon(data, 10)), ec);
});

test('format information of every level and mask, as published', () => {
  const table = {
    L: ['111011111000100', '111001011110011', '111110110101010', '111100010011101',
        '110011000101111', '110001100011000', '110110001000001', '110100101110110'],
    M: ['101010000010010', '101000100100101', '101111001111100', '101101101001011',
        '100010111111001', '100000011001110', '100111110010111', '100101010100000'],
    Q: ['011010101011111', '011000001101000', '011111100110001', '011101000000110',
        '010010010110100', '010000110000011', '010111011011010', '010101111101101'],
    H: ['001011010001001', '001001110111110', '001110011100111', '001100111010000',
        '000011101100010', '000001001010101', '000110100001100', '000100000111011'],
  };
  for (const [level, strings] of Object.entries(table)) {
    strings.forEach((bits, mask) => assert.equal(qr.formatBits(level, mask).toString(2).padStart(15, '0'), bits,
                                                 `level ${level}, mask ${mask}`));
  }
});

test('version information of versions 7 to 40, as published', () => {
  const table = [
    '000111110010010100', '001000010110111100', '001001101010011001', '001010010011010011',
    '001011101111110110', '001100011101100010', '001101100001000111', '001110011000001101',
    '001111100100101000', '010000101101111000', '010001010001011101', '010010101000010111',
    '010011010100110010', '010100100110100110', '010101011010000011', '010110100011001001',
    '010111011111101100', '011000111011000100', '011001000111100001', '011010111110101011',
    '011011000010001110', '011100110000011010', '011101001100111111', '011110110101110101',
    '011111001001010000', '100000100111010101', '100001011011110000', '100010100010111010',
    '100011011110011111', '100100101100001011', '100101010000101110', '100110101001100100',
    '100111010101000001', '101000110001101001',
  ];
  table.forEach((bits, i) => assert.equal(qr.versionBits(7 + i).toString(2).padStart(18, '0'), bits, `version ${7 + i}`));
});

test('alignment pattern centres, as published', () => {
  const table = {
    1: [], 2: [6, 18], 6: [6, 34], 7: [6, 22, 38], 14: [6, 26, 46, 66], 16: [6, 26, 50, 74],
    22: [6, 26, 50, 74, 98], 32: [6, 34, 60, 86, 112, 138], 36: [6, 24, 50, 76, 102, 128, 154],
    39: [6, 26, 54, 82, 110, 138, 166], 40: [6, 30, 58, 86, 114, 142, 170],
  };
  for (const [version, centres] of Object.entries(table)) {
    assert.deepEqual(Array.from(qr.alignmentPositions(Number(version))), centres, `version ${version}`);
  }
});

test('the bytes a symbol holds at levels L and M, version by version, as published', () => {
  const capacity = {
    L: [17, 32, 53, 78, 106, 134, 154, 192, 230, 271, 321, 367, 425, 458, 520, 586, 644, 718, 792, 858,
        929, 1003, 1091, 1171, 1273, 1367, 1465, 1528, 1628, 1732, 1840, 1952, 2068, 2188, 2303, 2431,
        2563, 2699, 2809, 2953],
    M: [14, 26, 42, 62, 84, 106, 122, 152, 180, 213, 251, 287, 331, 362, 412, 450, 504, 560, 624, 666,
        711, 779, 857, 911, 997, 1059, 1125, 1190, 1264, 1370, 1452, 1538, 1628, 1722, 1809, 1911, 1989,
        2099, 2213, 2331],
  };
  for (const [level, bytes] of Object.entries(capacity)) {
    bytes.forEach((most, i) => {
      assert.equal(qr.encode('x'.repeat(most), {level, mask: 0}).version, i + 1, `${most} bytes at ${level}`);
      if (i < 39) assert.equal(qr.encode('x'.repeat(most + 1), {level, mask: 0}).version, i + 2, `${most + 1} bytes at ${level}`);
    });
  }
  // Without a level: M while it holds the text, then L, then a refusal.
  const code = (length) => qr.encode('x'.repeat(length), {mask: 0});
  assert.deepEqual([code(2331).version, code(2331).level], [40, 'M']);
  assert.deepEqual([code(2332).version, code(2332).level], [36, 'L']);
  assert.throws(() => code(2954), /at most 2953 bytes/);
});

test('blocks of the published versions 5-M, 13-M and 40-M', () => {
  const cases = [
    {version: 5, total: 134, blocks: 2, ecPerBlock: 24, shortBlocks: 2, shortData: 43},
    {version: 13, total: 532, blocks: 9, ecPerBlock: 22, shortBlocks: 8, shortData: 37},
    {version: 40, total: 3706, blocks: 49, ecPerBlock: 28, shortBlocks: 18, shortData: 47},
  ];
  for (const {version, ...expected} of cases) {
    const layout = qr.blockLayout(version, 'M');
    assert.deepEqual({total: layout.total, blocks: layout.blocks, ecPerBlock: layout.ecPerBlock,
                      shortBlocks: layout.shortBlocks, shortData: layout.shortData}, expected, `version ${version}`);
  }
});

test('byte mode data codewords: mode, count, bytes, terminator, pad bytes', () => {
  const hex = (codewords) => Array.from(codewords, (byte) => byte.toString(16).padStart(2, '0')).join(' ');
  // 0100 00000001 01100001 0000, then 0xEC and 0x11 in turn.
  assert.equal(hex(qr.dataCodewords(bytesOf('a'), 1, 'M')),
               '40 16 10 ec 11 ec 11 ec 11 ec 11 ec 11 ec 11 ec');
  // 14 bytes fill version 1-M but for the four bits of the terminator.
  assert.equal(hex(qr.dataCodewords(bytesOf('ABCDEFGHIJKLMN'), 1, 'M')),
               '40 e4 14 24 34 44 54 64 74 84 94 a4 b4 c4 d4 e0');
  // From version 10 on, the count has 16 bits: 0100 0000000011010101 01111000 ...
  assert.equal(hex(qr.dataCodewords(bytesOf('x'.repeat(213)), 10, 'M').slice(0, 4)), '40 0d 57 87');
});

test('the penalty rules on small symbols worked by hand', () => {
  const size = 21;
  const symbol = (dark) => Uint8Array.from({length: size * size}, (_, i) => (dark(Math.floor(i / size), i % size) ? 1 : 0));
  // All light: 42 lines with a run of 21 (19 each), 400 blocks of one colour (3 each), 50% from half
  // dark (100).
  assert.equal(qr.penalty(symbol(() => false), size), 42 * 19 + 400 * 3 + 100);
  // A checkerboard: nothing.
  assert.equal(qr.penalty(symbol((row, column) => (row + column) % 2 === 0), size), 0);
  // One finder-like row 1011101 at columns 4 to 10 of row 10, light around it: row 10 has one run
  // of 10 (8); the 20 other rows 19 each; 16 light columns 19 each, 5 columns split in runs of 10
  // and 10 (16 each); 384 blocks of one colour; 4 light modules before and after (80); 5 dark of
  // 441 is 9 whole steps of 5% from half (90).
  const finderLike = new Set([4, 6, 7, 8, 10]);
  assert.equal(qr.penalty(symbol((row, column) => row === 10 && finderLike.has(column)), size),
               8 + 20 * 19 + 16 * 19 + 5 * 16 + 384 * 3 + 80 + 90);
});

test('a version 7 symbol has its function patterns where they belong', () => {
  const code = qr.encode('x'.repeat(110), {level: 'M'});
  assert.equal(code.version, 7);
  const size = code.size;
  assert.equal(size, 45);
  const module = ([row, column]) => (code.dark(row, column) ? '1' : '0');
  // The finders' centre rows, through ring, gap, core, gap, ring and the separator.
  for (const [row, column] of [[3, 0], [3, size - 8], [size - 4, 0]]) {
    assert.equal(Array.from({length: 8}, (_, i) => module([row, column + i])).join(''),
                 column === 0 ? '10111010' : '01011101');
  }
  for (let i = 8; i < size - 8; i++) {
    assert.equal(module([6, i]), i % 2 === 0 ? '1' : '0', `timing row, column ${i}`);
    assert.equal(module([i, 6]), i % 2 === 0 ? '1' : '0', `timing column, row ${i}`);
  }
  assert.equal(module([size - 8, 8]), '1', 'the dark module');
  // The alignment pattern at (22, 22): a dark centre in a light ring in a dark ring.
  assert.equal([20, 21, 22, 23, 24].map((column) => module([22, column])).join(''), '10101');
  // The format information, most significant bit first, in both of its places.
  const first = [[8, 0], [8, 1], [8, 2], [8, 3], [8, 4], [8, 5], [8, 7], [8, 8], [7, 8],
                 [5, 8], [4, 8], [3, 8], [2, 8], [1, 8], [0, 8]];
  const second = [6, 5, 4, 3, 2, 1, 0].map((i) => [size - 7 + i, 8])
    .concat([7, 6, 5, 4, 3, 2, 1, 0].map((i) => [8, size - 1 - i]));
  const format = qr.formatBits('M', code.mask).toString(2).padStart(15, '0');
  assert.equal(first.map(module).join(''), format);
  assert.equal(second.map(module).join(''), format);
  // The version information, most significant bit first: bit i at row i / 3, column size - 11 +
  // i % 3 above the top right finder, and transposed left of the bottom left one.
  const above = [];
  const left = [];
  for (let i = 17; i >= 0; i--) {
    above.push([Math.floor(i / 3), size - 11 + (i % 3)]);
    left.push([size - 11 + (i % 3), Math.floor(i / 3)]);
  }
  assert.equal(above.map(module).join(''), '000111110010010100');
  assert.equal(left.map(module).join(''), '000111110010010100');
});

test('zbarimg reads back the fullest symbol of every version at levels M and L', () => {
  for (const level of ['M', 'L']) {
    for (let version = 1; version <= 40; version++) {
      const layout = qr.blockLayout(version, level);
      const most = Math.floor((8 * layout.dataTotal - 4 - (version < 10 ? 8 : 16)) / 8);
      // Every printable ASCII character, in an order that repeats only after 95 characters.
      const text = Array.from({length: most}, (_, i) => String.fromCharCode(32 + ((i * 38 + version) % 95))).join('');
      const code = qr.encode(text, {level});
      assert.equal(code.version, version);
      assert.equal(decodeQrCode(greymap(code), 'pgm'), text, `version ${version}-${level}, mask ${code.mask}`);
    }
  }
});

test('zbarimg reads back every mask, and a run link of 2,200 bytes', () => {
  const link = 'http://127.0.0.1:8000/kvaplin.html#watch=kvr1.' +
    Array.from({length: 2154}, (_, i) => 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_'[(i * 29 + 7) % 64]).join('');
  assert.equal(link.length, 2200);
  for (let mask = 0; mask < 8; mask++) {
    const code = qr.encode(link.slice(0, 300), {mask});
    assert.equal(decodeQrCode(greymap(code), 'pgm'), link.slice(0, 300), `mask ${mask}`);
  }
  const code = qr.encode(link);
  assert.deepEqual([code.version, code.level], [39, 'M']);
  assert.equal(decodeQrCode(greymap(code, 2), 'pgm'), link);
});

// A QR Code encoder for the share links: the text as UTF-8 in byte mode, error correction level M
// (L when M cannot hold it), the smallest version from 1 to 40 that holds it, Reed-Solomon error
// correction over GF(256) in interleaved blocks, the function patterns, and the one of the eight
// masks with the lowest penalty. A module of its own, which the pages load when a share panel
// first shows a link.
//   encode(text)  {version, level, mask, size, dark(row, column)}; throws when even level L of
//                 version 40 cannot hold the text
//   draw(canvas, code, moduleSize)
//                 draws it with a quiet zone of 4 modules, each module a square of moduleSize
//                 canvas pixels
// What the encoder is built of is exported too, for the tests: reedSolomon, formatBits,
// versionBits, alignmentPositions, dataCodewords, codewords, penalty, blockLayout, and encode's
// options {level, mask}.

const quietZone = 4;
const levels = {
  // The two bits that name the level in the format information, and per version (index 1 to 40)
  // the error correction codewords of one block and the number of blocks.
  L: {bits: 1,
      perBlock: [0, 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
                 28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30],
      blocks: [0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8, 8, 9, 9, 10, 12, 12,
               12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25]},
  M: {bits: 0,
      perBlock: [0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
                 26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28],
      blocks: [0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16, 17, 17, 18, 20,
               21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49]},
  // Only their format bits: the encoder itself uses M and L.
  Q: {bits: 3},
  H: {bits: 2},
};

// GF(256) with the field polynomial x^8 + x^4 + x^3 + x^2 + 1: powers of 2 and their logarithms.
const exponent = new Uint8Array(510);
const logarithm = new Uint8Array(256);
for (let i = 0, value = 1; i < 255; i++) {
  exponent[i] = exponent[i + 255] = value;
  logarithm[value] = i;
  value <<= 1;
  if (value & 0x100) value ^= 0x11d;
}
const multiply = (a, b) => (a === 0 || b === 0 ? 0 : exponent[logarithm[a] + logarithm[b]]);

// The generator polynomial (x - 2^0)(x - 2^1)...(x - 2^(degree-1)), its coefficients from the
// highest power down, without the leading 1.
function generator(degree) {
  let polynomial = [1];
  for (let i = 0; i < degree; i++) {
    const next = new Array(polynomial.length + 1).fill(0);
    for (let j = 0; j < polynomial.length; j++) {
      next[j] ^= polynomial[j];
      next[j + 1] ^= multiply(polynomial[j], exponent[i]);
    }
    polynomial = next;
  }
  return polynomial.slice(1);
}

// The error correction codewords of one block: the remainder of data(x) * x^length divided by
// the generator polynomial of that degree.
function reedSolomon(data, length) {
  const divisor = generator(length);
  const remainder = new Array(length).fill(0);
  for (const byte of data) {
    const factor = byte ^ remainder.shift();
    remainder.push(0);
    for (let i = 0; i < length; i++) remainder[i] ^= multiply(divisor[i], factor);
  }
  return remainder;
}

// The remainder of `value` * x^(degree of the polynomial) divided by it, over GF(2).
function bchRemainder(value, polynomial) {
  const degree = 31 - Math.clz32(polynomial);
  let remainder = value << degree;
  for (let bit = 31 - Math.clz32(remainder); bit >= degree; bit--) {
    if (remainder & (1 << bit)) remainder ^= polynomial << (bit - degree);
  }
  return remainder;
}

// The 15 bits of format information: level and mask, their BCH(15,5) code, then the fixed mask
// that keeps them from being all light.
function formatBits(level, mask) {
  const data = (levels[level].bits << 3) | mask;
  return ((data << 10) | bchRemainder(data, 0b10100110111)) ^ 0b101010000010010;
}

// The 18 bits of version information (versions 7 and up): the version and its BCH(18,6) code.
const versionBits = (version) => (version << 12) | bchRemainder(version, 0b1111100100101);

const sizeOf = (version) => 17 + 4 * version;

// The rows (and columns) of the alignment patterns' centres: 6, the last at size - 7, and evenly
// spaced between them by an even step, the remainder taken up by the first gap.
function alignmentPositions(version) {
  if (version === 1) return [];
  const count = Math.floor(version / 7) + 2;
  const last = sizeOf(version) - 7;
  const step = version === 32 ? 26 : Math.ceil((last - 6) / (count - 1) / 2) * 2;
  const positions = [6];
  for (let i = count - 2; i >= 0; i--) positions.push(last - i * step);
  return positions;
}

// The modules left for codewords: the whole symbol less the finders with their separators and
// the format information, the timing patterns, the alignment patterns, the version information.
function dataModules(version) {
  const size = sizeOf(version);
  const alignments = alignmentPositions(version).length;
  const alignmentCount = alignments === 0 ? 0 : alignments * alignments - 3;
  // Timing modules that an alignment pattern covers are counted with the alignment pattern.
  const timing = 2 * (size - 16) - (alignments === 0 ? 0 : 2 * 5 * (alignments - 2));
  return size * size - 3 * 64 - 31 - timing - 25 * alignmentCount - (version >= 7 ? 36 : 0);
}

// How the codewords of a version and level fall into blocks: the short blocks come first, and
// each long block holds one data codeword more.
function blockLayout(version, level) {
  const total = Math.floor(dataModules(version) / 8);
  const blocks = levels[level].blocks[version];
  const ecPerBlock = levels[level].perBlock[version];
  const longBlocks = total % blocks;
  const shortData = Math.floor(total / blocks) - ecPerBlock;
  return {total, blocks, ecPerBlock, shortBlocks: blocks - longBlocks, shortData,
          dataTotal: total - blocks * ecPerBlock};
}

const countBits = (version) => (version < 10 ? 8 : 16);
const fits = (length, version, level) =>
  4 + countBits(version) + 8 * length <= 8 * blockLayout(version, level).dataTotal &&
  length < 2 ** countBits(version);

// The data codewords of `bytes` in byte mode: mode 0100, the count, the bytes, up to four zero
// bits of terminator, zeros to a whole byte, then the pad bytes 0xEC and 0x11 in turn.
function dataCodewords(bytes, version, level) {
  const capacity = blockLayout(version, level).dataTotal;
  const bits = [];
  const put = (value, count) => {
    for (let bit = count - 1; bit >= 0; bit--) bits.push((value >>> bit) & 1);
  };
  put(0b0100, 4);
  put(bytes.length, countBits(version));
  for (const byte of bytes) put(byte, 8);
  put(0, Math.min(4, 8 * capacity - bits.length));
  put(0, (8 - (bits.length % 8)) % 8);
  const codewords = [];
  for (let at = 0; at < bits.length; at += 8) {
    codewords.push(bits.slice(at, at + 8).reduce((byte, bit) => (byte << 1) | bit, 0));
  }
  for (let pad = 0xec; codewords.length < capacity; pad ^= 0xec ^ 0x11) codewords.push(pad);
  return codewords;
}

// Every codeword in the order it is placed: the data codewords split into blocks and taken a
// column at a time (the first codeword of each block, then the second, ...), then the error
// correction codewords the same way.
function codewords(data, version, level) {
  const layout = blockLayout(version, level);
  const blocks = [];
  for (let i = 0, at = 0; i < layout.blocks; i++) {
    const length = layout.shortData + (i < layout.shortBlocks ? 0 : 1);
    const block = data.slice(at, at + length);
    at += length;
    blocks.push({data: block, ec: reedSolomon(block, layout.ecPerBlock)});
  }
  const order = [];
  for (let i = 0; i <= layout.shortData; i++) {
    for (const block of blocks) if (i < block.data.length) order.push(block.data[i]);
  }
  for (let i = 0; i < layout.ecPerBlock; i++) {
    for (const block of blocks) order.push(block.ec[i]);
  }
  return order;
}

// The conditions under which a mask darkens (inverts) the module in row i, column j.
const masks = [
  (i, j) => (i + j) % 2 === 0,
  (i) => i % 2 === 0,
  (i, j) => j % 3 === 0,
  (i, j) => (i + j) % 3 === 0,
  (i, j) => (Math.floor(i / 2) + Math.floor(j / 3)) % 2 === 0,
  (i, j) => ((i * j) % 2) + ((i * j) % 3) === 0,
  (i, j) => (((i * j) % 2) + ((i * j) % 3)) % 2 === 0,
  (i, j) => (((i + j) % 2) + ((i * j) % 3)) % 2 === 0,
];

// A symbol being built: its modules (1 dark) and which of them the function patterns hold.
class Matrix {
  constructor(version) {
    this.version = version;
    this.size = sizeOf(version);
    this.modules = new Uint8Array(this.size * this.size);
    this.reserved = new Uint8Array(this.size * this.size);
  }

  set(row, column, dark) {
    this.modules[row * this.size + column] = dark ? 1 : 0;
    this.reserved[row * this.size + column] = 1;
  }

  drawFunctionPatterns() {
    const size = this.size;
    for (let i = 0; i < size; i++) {
      this.set(6, i, i % 2 === 0);
      this.set(i, 6, i % 2 === 0);
    }
    // The finders, each with its light separator where it lies inside the symbol.
    for (const [row, column] of [[3, 3], [3, size - 4], [size - 4, 3]]) {
      for (let dy = -4; dy <= 4; dy++) {
        for (let dx = -4; dx <= 4; dx++) {
          const distance = Math.max(Math.abs(dx), Math.abs(dy));
          const y = row + dy;
          const x = column + dx;
          if (y >= 0 && y < size && x >= 0 && x < size) this.set(y, x, distance !== 2 && distance !== 4);
        }
      }
    }
    const positions = alignmentPositions(this.version);
    const last = positions.length - 1;
    positions.forEach((row, a) => positions.forEach((column, b) => {
      if ((a === 0 && b === 0) || (a === 0 && b === last) || (a === last && b === 0)) return;
      for (let dy = -2; dy <= 2; dy++) {
        for (let dx = -2; dx <= 2; dx++) this.set(row + dy, column + dx, Math.max(Math.abs(dx), Math.abs(dy)) !== 1);
      }
    }));
    // Placeholders; drawFormat fills them in for each mask.
    this.drawFormat(0);
    if (this.version >= 7) {
      const bits = versionBits(this.version);
      for (let i = 0; i < 18; i++) {
        const dark = (bits >>> i) & 1;
        const near = Math.floor(i / 3);
        const far = size - 11 + (i % 3);
        this.set(near, far, dark);  // above the top right finder
        this.set(far, near, dark);  // left of the bottom left finder
      }
    }
  }

  // The format information twice, bit 0 first: down the column right of the top left finder
  // (over the timing row) and then leftwards along the row under it (over the timing column);
  // and from the right edge leftwards along the row under the top right finder, then down the
  // column right of the bottom left finder; and the dark module above that last column.
  drawFormat(bits) {
    const size = this.size;
    const bit = (i) => (bits >>> i) & 1;
    for (let i = 0; i < 15; i++) {
      const row = i < 6 ? i : i < 8 ? i + 1 : 8;
      const column = i < 8 ? 8 : i === 8 ? 7 : 14 - i;
      this.set(row, column, bit(i));
      if (i < 8) this.set(8, size - 1 - i, bit(i));
      else this.set(size - 15 + i, 8, bit(i));
    }
    this.set(size - 8, 8, 1);
  }

  // The codewords' bits, most significant first, in two-module columns from the right edge,
  // up and down in turn, skipping the vertical timing pattern and every function module. The
  // modules left over stay light.
  placeCodewords(order) {
    const size = this.size;
    let index = 0;
    for (let right = size - 1; right >= 1; right -= 2) {
      if (right === 6) right = 5;
      const upwards = ((size - 1 - right) >> 1) % 2 === 0;
      for (let step = 0; step < size; step++) {
        const row = upwards ? size - 1 - step : step;
        for (const column of [right, right - 1]) {
          if (this.reserved[row * size + column]) continue;
          const codeword = order[index >> 3];
          this.modules[row * size + column] = codeword === undefined ? 0 : (codeword >>> (7 - (index & 7))) & 1;
          index++;
        }
      }
    }
  }

  applyMask(mask) {
    const size = this.size;
    for (let row = 0; row < size; row++) {
      for (let column = 0; column < size; column++) {
        if (!this.reserved[row * size + column] && masks[mask](row, column)) this.modules[row * size + column] ^= 1;
      }
    }
  }
}

// The penalty of a finished symbol (modules, size * size, 1 dark): 3 + (n - 5) for each run of
// n >= 5 modules of one colour in a row or column; 3 for each 2 x 2 block of one colour; 40 for
// each dark-light-dark-dark-dark-light-dark with four light modules before or after it in a row
// or column; 10 for each whole 5% the dark share is away from 50%.
function penalty(modules, size) {
  const at = (row, column) => modules[row * size + column];
  let points = 0;
  const finderLike = [1, 0, 1, 1, 1, 0, 1];
  const lines = [(line, i) => at(line, i), (line, i) => at(i, line)];
  for (const module of lines) {
    for (let line = 0; line < size; line++) {
      let run = 1;
      for (let i = 1; i <= size; i++) {
        if (i < size && module(line, i) === module(line, i - 1)) {
          run++;
          continue;
        }
        if (run >= 5) points += 3 + run - 5;
        run = 1;
      }
      for (let i = 0; i + 7 <= size; i++) {
        if (!finderLike.every((dark, k) => module(line, i + k) === dark)) continue;
        const light = (from) => from >= 0 && from + 4 <= size &&
          [0, 1, 2, 3].every((k) => module(line, from + k) === 0);
        if (light(i - 4)) points += 40;
        if (light(i + 7)) points += 40;
      }
    }
  }
  for (let row = 0; row + 1 < size; row++) {
    for (let column = 0; column + 1 < size; column++) {
      const colour = at(row, column);
      if (at(row, column + 1) === colour && at(row + 1, column) === colour && at(row + 1, column + 1) === colour) {
        points += 3;
      }
    }
  }
  const dark = modules.reduce((sum, module) => sum + module, 0);
  points += 10 * Math.floor(Math.abs(dark * 100 / (size * size) - 50) / 5);
  return points;
}

function encode(text, options = {}) {
  const bytes = new TextEncoder().encode(text);
  const tried = options.level ? [options.level] : ['M', 'L'];
  let level = null;
  let version = 0;
  for (const candidate of tried) {
    version = 1;
    while (version <= 40 && !fits(bytes.length, version, candidate)) version++;
    if (version <= 40) {
      level = candidate;
      break;
    }
  }
  if (!level) throw new Error(`a QR code holds at most 2953 bytes; this text has ${bytes.length}`);
  const symbol = new Matrix(version);
  symbol.drawFunctionPatterns();
  symbol.placeCodewords(codewords(dataCodewords(bytes, version, level), version, level));
  const unmasked = symbol.modules.slice();
  let best = null;
  for (let mask = 0; mask < masks.length; mask++) {
    if (options.mask !== undefined && mask !== options.mask) continue;
    symbol.modules.set(unmasked);
    symbol.applyMask(mask);
    symbol.drawFormat(formatBits(level, mask));
    const points = penalty(symbol.modules, symbol.size);
    if (!best || points < best.points) best = {points, mask, modules: symbol.modules.slice()};
  }
  const size = symbol.size;
  return {version, level, mask: best.mask, size, modules: best.modules,
          dark: (row, column) => best.modules[row * size + column] === 1};
}

// Black modules on white, the quiet zone white too.
function draw(canvas, code, moduleSize) {
  const side = (code.size + 2 * quietZone) * moduleSize;
  canvas.width = canvas.height = side;
  const context = canvas.getContext('2d');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, side, side);
  context.fillStyle = '#000';
  for (let row = 0; row < code.size; row++) {
    for (let column = 0; column < code.size; column++) {
      if (code.dark(row, column)) {
        context.fillRect((column + quietZone) * moduleSize, (row + quietZone) * moduleSize, moduleSize, moduleSize);
      }
    }
  }
}

export {encode, draw, quietZone, reedSolomon, formatBits, versionBits, alignmentPositions, dataCodewords,
        codewords, penalty, blockLayout};

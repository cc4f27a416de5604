// The sizes of the web programs that docs/web-sizes.md gives, against the built site's:
//   node tests/web/site_sizes.mjs      (after bash scripts/web --build-only)
// ends with status 1 when a recorded size is more than `tolerance` away from the built one, or a
// program exceeds its target. It reads files only (no browser), so that it runs right after the
// web build. readme_figures.mjs writes the built sizes into the file.
import {readFile} from 'node:fs/promises';
import {gzipSync} from 'node:zlib';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

export const projectDirectory = path.resolve(import.meta.dirname, '../..');
export const sizesPath = path.join(projectDirectory, 'docs/web-sizes.md');
const siteDirectory = process.env.KVAPLIN_SITE_DIR ?? path.join(projectDirectory, 'build-web/site');
export const programs = ['kvaplin', 'kvedit', 'obredit'];
// A size may drift this share of itself: a few hundred bytes of C++ change move a program by far
// less (about 0.1 %), a library or table brought in by more.
export const tolerance = 0.02;
const target = {bytes: 2e6, gzipped: 600e3};

// Each program's .wasm and .js together, in bytes and gzipped at level 9.
export async function siteSizes() {
  const rows = [];
  for (const program of programs) {
    let bytes = 0;
    let gzipped = 0;
    for (const extension of ['.wasm', '.js']) {
      const content = await readFile(path.join(siteDirectory, program + extension));
      bytes += content.length;
      gzipped += gzipSync(content, {level: 9}).length;
    }
    rows.push({program, bytes, gzipped});
  }
  return rows;
}

const kB = (bytes) => Math.round(bytes / 1000) + ' kB';
const rowStart = (program) => `| ${program} | `;

// The rows of the file's table, as {program, bytes, gzipped} in bytes (whole kB).
export function recordedSizes(text) {
  return programs.map((program) => {
    const line = text.split('\n').find((line) => line.startsWith(rowStart(program)));
    const cells = line?.match(/^\| \w+ \| (\d+) kB \| (\d+) kB \|$/);
    if (!cells) throw new Error(`${path.relative(projectDirectory, sizesPath)} has no row "| ${program} | N kB | N kB |"`);
    return {program, bytes: Number(cells[1]) * 1000, gzipped: Number(cells[2]) * 1000};
  });
}

// The file's text with the table's rows replaced by `sizes`.
export function withSizes(text, sizes) {
  for (const {program, bytes, gzipped} of sizes) {
    text = text.replace(new RegExp(`^\\| ${program} \\| .*$`, 'm'), `${rowStart(program)}${kB(bytes)} | ${kB(gzipped)} |`);
  }
  return text;
}

// What is wrong with the recorded sizes, one text each.
export function sizeFaults(recorded, built) {
  const faults = [];
  for (const [index, size] of built.entries()) {
    for (const measure of ['bytes', 'gzipped']) {
      const was = recorded[index][measure];
      if (Math.abs(size[measure] - was) > tolerance * was) {
        faults.push(`${size.program} (${measure === 'bytes' ? '.wasm + .js' : 'gzipped'}): built ${kB(size[measure])}, ` +
                    `recorded ${kB(was)}: more than ${tolerance * 100} % apart`);
      }
      if (size[measure] > target[measure]) faults.push(`${size.program}: ${kB(size[measure])} is above the target ${kB(target[measure])}`);
    }
  }
  return faults;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const built = await siteSizes();
  const faults = sizeFaults(recordedSizes(await readFile(sizesPath, 'utf8')), built);
  for (const size of built) console.log(`${size.program}: ${size.bytes} bytes, gzipped ${size.gzipped}`);
  if (faults.length > 0) {
    console.log(faults.join('\n'));
    console.log('After a change that moves them on purpose, node tests/web/readme_figures.mjs writes the built sizes.');
    process.exit(1);
  }
  console.log(`docs/web-sizes.md holds the built sizes (within ${tolerance * 100} %)`);
}

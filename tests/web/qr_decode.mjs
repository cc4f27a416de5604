// Reads QR codes with zbarimg (Debian's zbar-tools, which scripts/install-deps installs for the
// tests): the text of the one code in an image, the code drawn by the encoder as a greymap, and
// the encoder itself, loaded the way the pages load it.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';

// The text of the QR code in `image` (the bytes of a PNG or PGM file), or an error when zbarimg
// finds none or more than one.
export function decodeQrCode(image, extension = 'png') {
  const directory = mkdtempSync(path.join(tmpdir(), 'kvaplin-qr-'));
  const file = path.join(directory, 'code.' + extension);
  try {
    writeFileSync(file, image);
    let output;
    try {
      output = execFileSync('zbarimg', ['--raw', '--quiet', '-Sdisable', '-Sqrcode.enable', file],
                            {stdio: ['ignore', 'pipe', 'ignore']}).toString();
    } catch (error) {
      if (error.code === 'ENOENT') throw new Error('zbarimg is missing: bash scripts/install-deps test installs zbar-tools');
      throw new Error(`zbarimg reads no QR code in the image (exit status ${error.status})`);
    }
    const lines = output.replace(/\n$/, '').split('\n');
    if (lines.length !== 1) throw new Error(`zbarimg read ${lines.length} codes`);
    return lines[0];
  } finally {
    rmSync(directory, {recursive: true, force: true});
  }
}

// The encoder of web/qr_code.js, the module the pages import, loaded from its source as it stands
// (the web folder is no package of node's, so the module comes in as a data: URL).
export function loadQrEncoder() {
  const source = readFileSync(path.resolve(import.meta.dirname, '../../web/qr_code.js'), 'utf8');
  return import('data:text/javascript,' + encodeURIComponent(source));
}

// A code as a binary greymap (PGM): black modules on white, a quiet zone of four modules, each
// module `scale` pixels square.
export function greymap(code, scale = 3) {
  const side = (code.size + 8) * scale;
  const pixels = Buffer.alloc(side * side, 255);
  for (let y = 0; y < side; y++) {
    for (let x = 0; x < side; x++) {
      const row = Math.floor(y / scale) - 4;
      const column = Math.floor(x / scale) - 4;
      const inside = row >= 0 && column >= 0 && row < code.size && column < code.size;
      if (inside && code.dark(row, column)) pixels[y * side + x] = 0;
    }
  }
  return Buffer.concat([Buffer.from(`P5\n${side} ${side}\n255\n`), pixels]);
}

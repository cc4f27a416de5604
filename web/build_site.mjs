// The build steps of the web edition's site that need more than copying:
//   node build_site.mjs concat OUTPUT INPUT...   OUTPUT holds the INPUTs one after the other
//   node build_site.mjs bundle CONTENT-DIR OUTPUT
//       every .ur and .obr file of CONTENT-DIR in one file, compressed with gzip: for each file
//       (sorted by name) its name's length (1 byte), the name, its size (4 bytes, little-endian)
//       and its bytes, after the 4 bytes "KVB1"
//   node build_site.mjs finish SITE-DIR WORKER-TEMPLATE
//       writes SITE-DIR/sw.js from the template with the build's name (from the hashes of every
//       file the site keeps offline) and those files with their SHA-256, then a .gz and a .br
//       beside each file a server may send compressed
import {readFile, writeFile, readdir, stat} from 'node:fs/promises';
import {createHash} from 'node:crypto';
import {gzipSync, brotliCompressSync, constants} from 'node:zlib';
import path from 'node:path';

const [command, ...args] = process.argv.slice(2);

// The files a browser is sent compressed when it accepts it; the others are compressed already.
const compressible = new Set(['.html', '.js', '.css', '.wasm', '.json', '.webmanifest', '.svg']);

async function filesUnder(directory, prefix = '') {
  const names = [];
  for (const entry of await readdir(directory, {withFileTypes: true})) {
    const name = prefix + entry.name;
    if (entry.isDirectory()) {
      names.push(...await filesUnder(path.join(directory, entry.name), name + '/'));
    } else {
      names.push(name);
    }
  }
  return names.sort();
}

// Writes `file` only when its bytes change, so that what depends on it is not made again.
async function writeChanged(file, bytes) {
  const old = await readFile(file).catch(() => null);
  if (old && Buffer.compare(old, Buffer.from(bytes)) === 0) return;
  await writeFile(file, bytes);
}

async function concat(output, inputs) {
  const parts = await Promise.all(inputs.map((input) => readFile(input, 'utf8')));
  await writeChanged(output, parts.map((part) => part.endsWith('\n') ? part : part + '\n').join(''));
}

async function bundle(contentDirectory, output) {
  const names = (await readdir(contentDirectory)).filter((name) => /\.(ur|obr)$/.test(name)).sort();
  const parts = [Buffer.from('KVB1')];
  for (const name of names) {
    const bytes = await readFile(path.join(contentDirectory, name));
    const header = Buffer.alloc(1 + name.length + 4);
    header.writeUInt8(name.length, 0);
    header.write(name, 1, 'latin1');
    header.writeUInt32LE(bytes.length, 1 + name.length);
    parts.push(header, bytes);
  }
  // No time stamp in the gzip header (zlib writes none), so the same content gives the same file.
  await writeChanged(output, gzipSync(Buffer.concat(parts), {level: 9}));
}

// Whether the site keeps `name` for visits without the server: everything a page loads, not the
// compressed copies, the worker itself, or the single content files (the pages take the bundle).
const keptOffline = (name) => !/\.(gz|br)$/.test(name) && name !== 'sw.js' && !name.startsWith('.') &&
  (!name.startsWith('content/') || name === 'content/bundle.dat');

async function finish(site, template) {
  const names = (await filesUnder(site)).filter(keptOffline);
  const files = {};
  const build = createHash('sha256');
  for (const name of names) {
    const digest = createHash('sha256').update(await readFile(path.join(site, name))).digest('hex');
    files[name] = digest;
    build.update(name + ' ' + digest + '\n');
  }
  const worker = (await readFile(template, 'utf8'))
    .replace('@BUILD@', build.digest('hex').slice(0, 16))
    .replace('@FILES@', JSON.stringify(files, null, 2));
  await writeChanged(path.join(site, 'sw.js'), worker);

  for (const name of await filesUnder(site)) {
    if (!compressible.has(path.extname(name))) continue;
    const file = path.join(site, name);
    const info = await stat(file);
    const fresh = async (suffix) => (await stat(file + suffix).catch(() => null))?.mtimeMs >= info.mtimeMs;
    const bytes = await readFile(file);
    if (!await fresh('.gz')) await writeFile(file + '.gz', gzipSync(bytes, {level: 9}));
    if (!await fresh('.br')) {
      await writeFile(file + '.br', brotliCompressSync(bytes, {params: {
        [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}}));
    }
  }
}

const commands = {
  concat: () => concat(args[0], args.slice(1)),
  bundle: () => bundle(args[0], args[1]),
  finish: () => finish(args[0], args[1]),
};
if (!commands[command]) {
  console.error('usage: node build_site.mjs concat OUTPUT INPUT... | bundle CONTENT-DIR OUTPUT | finish SITE-DIR TEMPLATE');
  process.exit(2);
}
await commands[command]();

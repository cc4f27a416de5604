// The bundled levels and pictures, fetched at once in one request (content/bundle.dat, see
// web/build_site.mjs) and unpacked: bundledFiles() resolves with a Map of name -> bytes, and
// fetchBundled(name) with a copy of one file's bytes.

async function unpack(response) {
  if (!response.ok) throw new Error('content/bundle.dat: ' + response.status);
  let bytes = new Uint8Array(await response.arrayBuffer());
  // The file is gzip data, unless the server has sent it decoded already.
  if (bytes[0] === 0x1f && bytes[1] === 0x8b) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    bytes = new Uint8Array(await new Response(stream).arrayBuffer());
  }
  const text = new TextDecoder('latin1');
  if (text.decode(bytes.subarray(0, 4)) !== 'KVB1') throw new Error('content/bundle.dat: not a bundle');
  const files = new Map();
  let at = 4;
  while (at < bytes.length) {
    const nameLength = bytes[at];
    const name = text.decode(bytes.subarray(at + 1, at + 1 + nameLength));
    at += 1 + nameLength;
    const size = new DataView(bytes.buffer, bytes.byteOffset + at, 4).getUint32(0, true);
    at += 4;
    if (at + size > bytes.length) throw new Error('content/bundle.dat: cut short at ' + name);
    files.set(name, bytes.slice(at, at + size));
    at += size;
  }
  return files;
}

const files = fetch('content/bundle.dat').then(unpack);
// Unhandled until a page asks for the files.
files.catch(() => {});

export const bundledFiles = () => files;

export async function fetchBundled(name) {
  const bytes = (await files).get(name);
  if (!bytes) throw new Error(name + ' is not a bundled file');
  return bytes.slice();
}

// Gives the page's linked module its build identifier, as the desktop's linker gives its program one: a
// build_id custom section holding the SHA-1 of the module without that section. The game tells its builds
// apart by it (what one build made is never read by another). Run after each link; a module that has the
// section already gets it anew.
//   node web/build-id.mjs build-web/web/fossilfares.wasm
import { createHash } from 'node:crypto';
import { readFileSync, renameSync, writeFileSync } from 'node:fs';

const file = process.argv[2];
if (!file) {
  console.error('usage: node web/build-id.mjs MODULE.wasm');
  process.exit(2);
}
const bytes = readFileSync(file);
const magic = Buffer.from([0x00, 0x61, 0x73, 0x6d]);
if (bytes.length < 8 || !bytes.subarray(0, 4).equals(magic)) {
  console.error(`build-id: ${file} is no WebAssembly module`);
  process.exit(1);
}

function readLeb(at) {
  let value = 0, shift = 0, b;
  do {
    if (at >= bytes.length) throw new Error('a section runs past the end of the module');
    b = bytes[at++];
    value += (b & 0x7f) * 2 ** shift;
    shift += 7;
  } while (b & 0x80);
  return [value, at];
}

function leb(value) {
  const out = [];
  do {
    let b = value % 128;
    value = Math.floor(value / 128);
    if (value) b |= 0x80;
    out.push(b);
  } while (value);
  return Buffer.from(out);
}

const name = Buffer.from('build_id');
// Every section but an earlier build_id, in order.
const kept = [bytes.subarray(0, 8)];
try {
  for (let at = 8; at < bytes.length; ) {
    const start = at;
    const id = bytes[at++];
    let size;
    [size, at] = readLeb(at);
    const end = at + size;
    if (end > bytes.length) throw new Error('a section runs past the end of the module');
    let ours = false;
    if (id === 0) {
      const [n, from] = readLeb(at);
      ours = n === name.length && bytes.subarray(from, from + n).equals(name);
    }
    if (!ours) kept.push(bytes.subarray(start, end));
    at = end;
  }
} catch (e) {
  console.error(`build-id: ${file}: ${e.message}`);
  process.exit(1);
}
const module = Buffer.concat(kept);
const id = createHash('sha1').update(module).digest();
const body = Buffer.concat([leb(name.length), name, id]);
const temp = `${file}.build-id.tmp`;
writeFileSync(temp, Buffer.concat([module, Buffer.from([0]), leb(body.length), body]));
renameSync(temp, file);
console.log(`build-id: ${file} is build ${id.toString('hex')}`);

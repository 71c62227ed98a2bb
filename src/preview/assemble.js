// Writes web/preview-audio.js: the page-and-worklet script with the engine's
// WebAssembly and the drum loop embedded as base64.
//   node assemble.js TEMPLATE ENGINE.wasm GROOVE.flac OUT
const fs = require('node:fs');

const [template, wasm, flac, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node assemble.js TEMPLATE ENGINE.wasm GROOVE.flac OUT');
  process.exit(2);
}
const text = fs.readFileSync(template, 'utf8')
  .replace("'@ENGINE_WASM@'", () => `'${fs.readFileSync(wasm).toString('base64')}'`)
  .replace("'@GROOVE_FLAC@'", () => `'${fs.readFileSync(flac).toString('base64')}'`);
if (text.includes('@ENGINE_WASM@') || text.includes('@GROOVE_FLAC@')) {
  console.error('assemble.js: a placeholder was left in the template');
  process.exit(1);
}
// Through a temporary file, so a failed write never leaves half a script.
fs.writeFileSync(`${out}.part`, text);
fs.renameSync(`${out}.part`, out);

// The plug-in's saved state inside an Ardour session: for the VST3, the
// component state in the <chunk> of the session file (base64); for the LV2,
// the framework's state string in the state.ttl Ardour writes beside the
// session (the framework's own base64: "<bytes>.<6 bits a character>").
// Both hold the same "VC2!" block: a size and our state as XML.
import { readFileSync, writeFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

const juceAlphabet = '.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+';

export function juceBase64Decode(text) {
  const dot = text.indexOf('.');
  const size = Number(text.slice(0, dot));
  const out = Buffer.alloc(size);
  let bit = 0;
  for (const ch of text.slice(dot + 1)) {
    const v = juceAlphabet.indexOf(ch);
    for (let k = 0; k < 6; k++, bit++) {
      if (bit >> 3 < size && v & (1 << k)) out[bit >> 3] |= 1 << (bit & 7);
    }
  }
  return out;
}

export function juceBase64Encode(bytes) {
  const chars = Math.floor((bytes.length * 8 + 5) / 6);
  let text = `${bytes.length}.`;
  for (let i = 0; i < chars; i++) {
    let v = 0;
    for (let k = 0; k < 6; k++) {
      const bit = i * 6 + k;
      if (bit >> 3 < bytes.length && bytes[bit >> 3] & (1 << (bit & 7))) v |= 1 << k;
    }
    text += juceAlphabet[v];
  }
  return text;
}

// Our XML in a buffer holding one "VC2!" block, rewritten by `edit`. The
// new XML must not be longer than the old; it is padded with spaces inside
// the root's closing tag, so every size around the block stays right.
function editBlock(buffer, edit) {
  const at = buffer.indexOf('VC2!');
  if (at < 0) throw new Error('no saved state block');
  const size = buffer.readUInt32LE(at + 4);
  const xml = buffer.toString('utf8', at + 8, at + 8 + size).replace(/\0+$/, '');
  const edited = edit(xml);
  const room = Buffer.byteLength(xml) - Buffer.byteLength(edited);
  if (room < 0) throw new Error('the edited state is longer than the saved one');
  const padded = edited.replace(/<\/(\w+)>(\s*)$/, (_, tag, tail) => `</${tag}${' '.repeat(room)}>${tail}`);
  const out = Buffer.from(buffer);
  out.write(padded, at + 8, 'utf8');
  return out;
}

export function stateXml(buffer) {
  const at = buffer.indexOf('VC2!');
  return buffer.toString('utf8', at + 8, at + 8 + buffer.readUInt32LE(at + 4));
}

// Rewrites the plug-in's state saved in a closed session.
export function editSavedState(sessionFolder, sessionName, format, edit) {
  if (format === 'vst3') {
    const file = join(sessionFolder, `${sessionName}.ardour`);
    const xml = readFileSync(file, 'utf8');
    const chunk = /<chunk>([^<]*)<\/chunk>/.exec(xml);
    if (!chunk) throw new Error(`${file}: no VST3 state`);
    const edited = editBlock(Buffer.from(chunk[1], 'base64'), edit).toString('base64');
    writeFileSync(file, xml.replace(chunk[0], `<chunk>${edited}</chunk>`));
    return;
  }
  const states = findFiles(join(sessionFolder, 'plugins'), 'state.ttl');
  if (states.length !== 1) throw new Error(`${sessionFolder}: ${states.length} LV2 states`);
  const ttl = readFileSync(states[0], 'utf8');
  const string = /"(\d+\.[.A-Za-z0-9+]+)"/.exec(ttl);
  if (!string) throw new Error(`${states[0]}: no state string`);
  const edited = juceBase64Encode(editBlock(juceBase64Decode(string[1]), edit));
  writeFileSync(states[0], ttl.replace(string[1], edited));
}

function findFiles(folder, name) {
  const found = [];
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) found.push(...findFiles(path, name));
    else if (entry.name === name) found.push(path);
  }
  return found;
}

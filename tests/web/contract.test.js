// The page and the plug-in agree on the native functions: every function the
// bridge answers has a caller in the page, and every function the page calls
// is answered. Both lists are read from the sources, not typed here.
const { it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..', '..');

function matches(text, pattern) {
  return [...text.matchAll(pattern)].map((m) => m[1]);
}

function answered() {
  const bridge = fs.readFileSync(path.join(root, 'src/editor/WebBridge.cpp'), 'utf8');
  return new Set(matches(bridge, /\bname == "(\w+)"/g));
}

function called() {
  const folder = path.join(root, 'web/src');
  const names = new Set();
  for (const file of fs.readdirSync(folder).filter((f) => f.endsWith('.js'))) {
    const source = fs.readFileSync(path.join(folder, file), 'utf8');
    // bridge.call('name', ...) and the backend's numbered send('name', ...).
    for (const name of matches(source, /\.call\(\s*'(\w+)'/g)) names.add(name);
    for (const name of matches(source, /\bsend\(\s*'(\w+)'/g)) names.add(name);
  }
  return names;
}

it('every native function the bridge answers is called by the page, and no other', () => {
  const host = answered();
  const page = called();
  assert.ok(host.size > 10 && host.has('hello'), 'the bridge source was read');
  assert.deepEqual([...host].filter((n) => !page.has(n)).sort(), [], 'answered but never called');
  assert.deepEqual([...page].filter((n) => !host.has(n)).sort(), [], 'called but never answered');
});

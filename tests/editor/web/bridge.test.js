// The real page in headless Chromium against a real processor through the
// real loopback bridge (the host program from this folder, no window).
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');
const { launchChromium } = require('../../web/browser');

const hostProgram = process.env.KAVEL_BRIDGE_HOST;

let host;
let hostLines = [];
let lineWaiters = [];
let pageUrl;
let origin;
let config;
let chrome;
let browser;
let tab;

function waitForLine(test, ms = 10000) {
  const found = hostLines.find(test);
  if (found) return Promise.resolve(found);
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no such line from the host')), ms);
    lineWaiters.push((line) => {
      if (!test(line)) return false;
      clearTimeout(timer);
      resolve(line);
      return true;
    });
  });
}

before(async () => {
  assert.ok(hostProgram, 'KAVEL_BRIDGE_HOST names the host program');
  config = fs.mkdtempSync(path.join(os.tmpdir(), 'kavel-bridge-config-'));
  host = spawn(hostProgram, [], {
    // The update check asks an address where nothing answers, never the network.
    env: { ...process.env, XDG_CONFIG_HOME: config, ORVOKAVEL_VERSION_URL: 'http://127.0.0.1:9/version.json' },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  readline.createInterface({ input: host.stdout }).on('line', (line) => {
    hostLines.push(line);
    lineWaiters = lineWaiters.filter((waiter) => !waiter(line));
  });
  pageUrl = (await waitForLine((l) => l.startsWith('url '))).slice(4);
  origin = new URL(pageUrl).origin;

  chrome = await launchChromium('kavel-bridge-profile-');
  browser = chrome.browser;
  tab = await browser.newPage();
  await tab.setViewportSize({ width: 1040, height: 660 });
  await tab.goto(pageUrl);
  await tab.waitForSelector('body[data-started]');
  // A call of our own beside the page's, and a record of the host's events.
  await tab.evaluate(() => {
    const backend = window.__JUCE__.backend;
    window.testEvents = [];
    for (const name of ['state', 'library', 'peaks', 'play']) {
      backend.addEventListener(name, (value) => window.testEvents.push({ name, value }));
    }
    let nextId = 1e6;
    const pending = new Map();
    backend.addEventListener('__juce__complete', (answer) => {
      const settle = pending.get(answer.promiseId);
      if (settle) { pending.delete(answer.promiseId); settle(answer.result); }
    });
    window.testCall = (name, ...args) => new Promise((resolve) => {
      const resultId = nextId++;
      pending.set(resultId, resolve);
      const packed = 'json:' + JSON.stringify(args).replace(/[\u0080-\uffff]/g,
        (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
      backend.emitEvent('__juce__invoke', { name, params: [packed], resultId });
    });
  });
});

after(async () => {
  if (chrome) await chrome.close();
  if (host) {
    host.stdin.end('quit\n');
    await new Promise((resolve) => host.once('exit', resolve));
  }
  fs.rmSync(config, { recursive: true, force: true });
});

// Calls a native function from the page; returns the raw packed result.
const rawCall = (name, ...args) => tab.evaluate(([n, a]) => window.testCall(n, ...a), [name, args]);
const unpack = (packed) => (packed.startsWith('json:') ? JSON.parse(packed.slice(5)) : packed);
const call = async (name, ...args) => unpack(await rawCall(name, ...args));
const events = (name) => tab.evaluate((n) => window.testEvents.filter((e) => e.name === n)
  .map((e) => (e.value.startsWith('json:') ? JSON.parse(e.value.slice(5)) : e.value)), name);
const lastState = async () => (await events('state')).at(-1);

async function until(test, what, ms = 10000) {
  const end = Date.now() + ms;
  while (!(await test())) {
    if (Date.now() > end) throw new Error(`never: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// States reach the page on the event stream, not with a call's answer, so a
// call can return before the state it pushed has arrived: wait for it.
async function stateAt(seq) {
  await until(async () => ((await lastState())?.seq ?? -1) >= seq, `state ${seq}`);
  return lastState();
}
async function stateWhere(test, what) {
  await until(async () => test(await lastState()), what);
  return lastState();
}

// A raw request with headers of our choosing (fetch would not let us set Host).
function request(method, url, { headers = {}, body } = {}) {
  const target = new URL(url);
  return new Promise((resolve, reject) => {
    const req = http.request({
      host: '127.0.0.1', port: target.port, method, path: target.pathname + target.search,
      headers: { Host: target.host, ...headers },
    }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    if (body !== undefined) req.end(body); else req.end();
  });
}

describe('the page against the processor', () => {
  it('says hello and starts in the plug-in', async () => {
    assert.equal(await tab.evaluate(() => document.body.dataset.started), 'plugin');
    const hello = await call('hello');
    assert.equal(hello.platform, 'linux');
    assert.equal(hello.state.slots.length, 12);
    assert.deepEqual(Object.keys(hello.play), ['running', 'pos', 'bpm']);
    assert.equal(await tab.locator('.slot').count(), 12);
  });

  it('describes the same parameters the page ships for a browser', async () => {
    const hello = await call('hello');
    const shipped = JSON.parse(fs.readFileSync(path.join(__dirname, '../../../web/src/params.json'), 'utf8'));
    assert.deepEqual(hello.params, shipped);
    for (const p of shipped) assert.ok(p.key in hello.state, p.key);
    assert.equal(typeof hello.about, 'string');
    assert.ok(hello.about.includes(hello.version));
  });

  it('pushes the state with the acknowledged change number', async () => {
    assert.equal(await call('setSlot', 4, 99), true);
    const state = await stateAt(99);
    assert.equal(state.slot, 4);
    assert.equal(state.seq, 99);
    assert.equal(await call('setSlot', 12, 100), false);
    assert.equal((await stateAt(100)).seq, 100);
    await tab.waitForFunction(() => document.querySelector('.slot.lit .slot-number').innerText === '5');
  });

  it('sets patterns with undo and redo', async () => {
    const text = '1bar|0+4:repeat:1/16';
    assert.equal(await call('setPattern', 1, text, 101), true);
    assert.equal((await stateAt(101)).slots[1], text);
    assert.equal((await lastState()).canUndo, true);
    assert.equal(await call('undo'), true);
    await stateWhere((s) => s.slots[1] !== text, 'undone');
    assert.equal(await call('redo'), true);
    await stateWhere((s) => s.slots[1] === text, 'redone');
    assert.equal(await call('setPattern', 1, 'not a pattern', 102), false);
  });

  it('converts parameters as the controls do, and keeps gestures', async () => {
    await call('setParam', 'sync', 1.6, 103);
    await call('setParam', 'midi', 0.5, 104);
    await call('setParam', 'chainOn', 0.51, 105);
    const state = await stateAt(105);
    assert.deepEqual([state.sync, state.midi, state.chainOn], [2, false, true]);

    const before = hostLines.length;
    await call('gesture', 'mix', true);
    await call('setParam', 'mix', 30, 106);
    await call('setParam', 'mix', 40, 107);
    await call('gesture', 'mix', false);
    await waitForLine((l) => l === 'gesture end mix' && hostLines.indexOf(l, before) >= before);
    const gestures = hostLines.slice(before).filter((l) => l.startsWith('gesture'));
    assert.deepEqual(gestures, ['gesture begin mix', 'gesture end mix']);
    assert.equal((await stateAt(107)).mix, 40);
  });

  it('bounds the scale', async () => {
    assert.equal(await call('setScale', 3), 1.5);
    assert.equal(await call('setScale', 0.5), 0.75);
    await waitForLine((l) => l === 'scale 0.75');
    assert.equal(await call('setScale', 1), 1);
  });

  it('saves and removes library entries, and hears another writer', async () => {
    const saved = await call('library', 'save', 'patterns', 'Mine', '1bar|0+4:repeat:1/16', '');
    assert.equal(saved.ok, true);
    assert.deepEqual(saved.library.patterns, [{ name: 'Mine', text: '1bar|0+4:repeat:1/16' }]);
    const removed = await call('library', 'remove', 'patterns', 'Mine');
    assert.equal(removed.ok, true);
    assert.deepEqual(removed.library.patterns, []);
    await call('library', 'save', 'patterns', 'Mine', '1bar|0+4:repeat:1/16', 'Fills');

    // Another instance rewrites the shared file: the page hears of it within
    // the once-a-second check.
    const file = path.join(config, 'orvoKavel', 'user_presets.json');
    const json = fs.readFileSync(file, 'utf8');
    fs.writeFileSync(file, json.replace('"Mine"', '"Theirs"'));
    const later = new Date(Date.now() + 5000);
    fs.utimesSync(file, later, later);
    await tab.waitForFunction(() => window.testEvents.some((e) => e.name === 'library'), null, { timeout: 5000 });
    const heard = (await events('library')).at(-1);
    assert.deepEqual(heard.patterns.map((p) => p.name), ['Theirs']);
  });

  it('copies and pastes behind the clipboard prefix', async () => {
    assert.equal(await call('copy', '1bar|0+4:repeat:1/16'), true);
    assert.equal(await call('paste'), '1bar|0+4:repeat:1/16');
  });

  it('packs text beyond ASCII both ways', async () => {
    const name = 'Caf\u00e9 \u266b';
    const saved = await call('library', 'save', 'patterns', name, '1bar|0+4:repeat:1/16', '');
    assert.ok(saved.library.patterns.some((p) => p.name === name));
    // On the wire the answer is pure ASCII with lower-case escapes.
    const answer = await request('POST', new URL('__invoke', pageUrl).href, {
      headers: { 'Content-Type': 'application/json', Origin: origin },
      body: JSON.stringify({ name: 'library', params: [`json:${JSON.stringify(['load', 'patterns'])}`], resultId: 7 }),
    });
    assert.equal(answer.status, 200);
    assert.ok([...answer.body].every((b) => b < 0x80), 'the answer is ASCII');
    assert.match(answer.body.toString(), /Caf\\\\u00e9 \\\\u266b/);
    assert.equal(JSON.parse(answer.body.toString()).promiseId, 7);
  });
});

describe('the controls against the processor', () => {
  const gestureLines = (from) => hostLines.slice(from).filter((l) => l.startsWith('gesture'));
  const lineSince = (from, line) => waitForLine((l) => l === line && hostLines.indexOf(l, from) >= from);
  async function drag(selector, dx, dy) {
    const box = await tab.locator(selector).boundingBox();
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 2;
    await tab.mouse.move(x, y);
    await tab.mouse.down();
    for (let k = 1; k <= 5; k++) await tab.mouse.move(x + (dx * k) / 5, y + (dy * k) / 5);
    await tab.mouse.up();
  }
  const pick = async (label) => {
    await tab.locator('.menu .menu-item', { hasText: label }).click();
  };

  it('open exactly one host gesture per knob drag', async () => {
    await tab.locator('#band').click();
    await pick('Highs only');
    await until(async () => (await lastState()).band === 1, 'band 1');
    for (const [selector, id] of [['#mix', 'mix'], ['#smooth', 'smooth'], ['#band', 'bandSplit']]) {
      const from = hostLines.length;
      const was = (await lastState())[id];
      await drag(selector, -50, 25);
      await lineSince(from, `gesture end ${id}`);
      assert.deepEqual(gestureLines(from), [`gesture begin ${id}`, `gesture end ${id}`], id);
      await until(async () => (await lastState())[id] !== was, `${id} moves`);
    }
    await tab.locator('#band').click();
    await pick('All');
    await until(async () => (await lastState()).band === 0, 'band 0');
  });

  it('settings reach the processor, the window size and the update check the host', async () => {
    await tab.locator('#settingsButton').click();
    const button = (label) => tab.locator('#settings button', { hasText: label });
    await button('Keep playing when the host stops').click();
    await until(async () => (await lastState()).run === true, 'run on');
    await button(/^1\/8$/).click();
    await until(async () => (await lastState()).sync === 2, 'sync 2');
    await button('Only while the note is held').click();
    await until(async () => (await lastState()).held === true, 'held on');
    for (const label of ['Keep playing when the host stops', /^Off$/, 'Only while the note is held']) {
      await button(label).first().click();
    }
    await until(async () => {
      const state = await lastState();
      return !state.run && state.sync === 0 && !state.held;
    }, 'settings back');

    const from = hostLines.length;
    await button('125%').click();
    await lineSince(from, 'scale 1.25');
    await button('100%').click();
    await lineSince(from, 'scale 1');

    await button('Tip of the day').click();
    await until(async () => (await lastState()).notices.tips === false, 'tips stored off');
    const file = path.join(config, 'orvoKavel', 'ui_settings.json');
    assert.equal(JSON.parse(fs.readFileSync(file, 'utf8')).notices.tips, false);
    await button('Tip of the day').click();
    await until(async () => (await lastState()).notices.tips === true, 'tips stored on');

    // The manifest address leads nowhere: the check fails, and says no more than that.
    await tab.locator('#updateButton').click();
    await until(async () => (await lastState()).update.busy === false
      && await tab.locator('#updateNote').innerText() !== '', 'the check ends');
    assert.equal(await tab.locator('#updateNote').innerText(), 'No newer version was found.');
    assert.equal(await tab.locator('#updateButton').innerText(), 'Check');
    await tab.keyboard.press('Escape');
  });
});

describe('the pattern menu and the name prompt through the processor', () => {
  const shown = () => tab.locator('.layer-tab.lit .minimap').getAttribute('data-text');
  const menuItem = (label) => tab.locator('.menu-item', { hasText: label });

  it('copies a pattern to the system clipboard and pastes it into another slot', async () => {
    await tab.locator('.slot').nth(2).click();
    const copied = await shown();
    await tab.locator('#patternName').click();
    await menuItem('Copy pattern').click();
    // The page does not wait for "copy"; the clipboard fills soon after.
    let pasted = '';
    for (let i = 0; i < 20 && pasted !== copied; i++) {
      pasted = await call('paste');
      if (pasted !== copied) await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.equal(pasted, copied, 'the host clipboard holds the prefixed text');

    await tab.locator('.slot').nth(7).click();
    assert.notEqual(await shown(), copied);
    await tab.locator('#patternName').click();
    await menuItem('Paste pattern').click();
    await tab.waitForFunction((t) => document.querySelector('.layer-tab.lit .minimap').dataset.text === t, copied);
    await tab.waitForFunction((t) => window.testEvents.some((e) => e.name === 'state'
      && JSON.parse(e.value.slice(5)).slots[7] === t), copied);
  });

  it('keeps the prompt open when the library file cannot be written', async () => {
    // The product folder turns into a file, so nothing can be written under it.
    const folder = path.join(config, 'orvoKavel');
    fs.renameSync(folder, `${folder}.kept`);
    fs.writeFileSync(folder, '');
    try {
      await tab.locator('#patternName').click();
      await menuItem('Save this pattern').click();
      await tab.locator('#promptName').fill('Nowhere to go');
      await tab.locator('#promptName').press('Enter');
      await tab.waitForFunction(() => !document.getElementById('promptWarning').hidden);
      assert.equal(await tab.locator('#prompt').isVisible(), true);
      assert.match(await tab.locator('#promptWarning').innerText(), /^That did not save/);
    } finally {
      fs.rmSync(folder);
      fs.renameSync(`${folder}.kept`, folder);
    }
    // Once the folder is back, the same prompt saves.
    await tab.locator('#promptSave').click();
    await tab.waitForFunction(() => document.getElementById('prompt').hidden);
    const library = await call('library', 'load', 'patterns');
    assert.ok(library.library.patterns.some((p) => p.name === 'Nowhere to go'));
  });
});

describe('the resources and the guards', () => {
  it('serves the page files by their exact names', async () => {
    const root = await request('GET', pageUrl.replace('?bridge=1', '?x=1'));
    assert.equal(root.status, 200);
    assert.match(root.headers['content-type'], /^text\/html/);
    const font = await request('GET', new URL('fonts/Sora-Bold.ttf', pageUrl).href);
    assert.equal(font.headers['content-type'], 'font/ttf');
    const fontViaPage = await tab.evaluate(async () => (await fetch('fonts/Sora-Bold.ttf#x')).headers.get('content-type'));
    assert.equal(fontViaPage, 'font/ttf');
    const upper = await request('GET', new URL('APP.JS', pageUrl).href);
    assert.equal(upper.status, 404);
  });

  it('refuses a wrong token, a foreign host or origin, and oversized bodies', async () => {
    const url = new URL(pageUrl);
    const wrongToken = await request('GET', `${url.origin}/0123456789abcdef0123456789abcdef/index.html`);
    assert.equal(wrongToken.status, 404);
    assert.equal(wrongToken.body.length, 0);
    const noToken = await request('GET', `${url.origin}/index.html`);
    assert.equal(noToken.status, 404);

    const foreignHost = await request('GET', pageUrl, { headers: { Host: `localhost:${url.port}` } });
    assert.equal(foreignHost.status, 403);
    const foreignOrigin = await request('POST', new URL('__invoke', pageUrl).href, {
      headers: { Origin: 'http://evil.example', 'Content-Type': 'application/json' },
      body: JSON.stringify({ name: 'setSlot', params: ['json:[0,1]'], resultId: 1 }),
    });
    assert.equal(foreignOrigin.status, 403);
    assert.notEqual((await lastState()).slot, 0, 'the refused call changed nothing');

    const big = await request('POST', new URL('__invoke', pageUrl).href, {
      headers: { Origin: origin, 'Content-Type': 'application/json' },
      body: Buffer.alloc(1024 * 1024 + 1, 0x20),
    });
    assert.equal(big.status, 413);
  });
});

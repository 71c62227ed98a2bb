// Grid gestures in the real page against a real processor through the real
// loopback bridge: each gesture reaches the processor as one setPattern (one
// undo step there), with auditions while it lasts and the empty text after.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');
const { launchChromium } = require('../../web/browser');

const hostProgram = process.env.KAVEL_BRIDGE_HOST;

let host;
let config;
let chrome;
let tab;

before(async () => {
  assert.ok(hostProgram, 'KAVEL_BRIDGE_HOST names the host program');
  config = fs.mkdtempSync(path.join(os.tmpdir(), 'kavel-grid-bridge-'));
  host = spawn(hostProgram, [], { env: { ...process.env, XDG_CONFIG_HOME: config }, stdio: ['pipe', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the host gave no url')), 10000);
    readline.createInterface({ input: host.stdout }).on('line', (line) => {
      if (line.startsWith('url ')) { clearTimeout(timer); resolve(line.slice(4)); }
    });
  });
  chrome = await launchChromium('kavel-grid-bridge-profile-');
  tab = await chrome.browser.newPage();
  await tab.setViewportSize({ width: 1040, height: 660 });
  // Every native call the page makes, by name and arguments, in order.
  await tab.addInitScript(() => {
    window.sentCalls = [];
    let wrapped = null;
    Object.defineProperty(window, '__JUCE__', {
      configurable: true,
      get: () => wrapped,
      set(value) {
        const emit = value.backend.emitEvent.bind(value.backend);
        value.backend.emitEvent = (name, payload) => {
          if (name === '__juce__invoke') {
            const packed = payload.params[0];
            window.sentCalls.push({ name: payload.name, args: packed.startsWith('json:') ? JSON.parse(packed.slice(5)) : packed });
          }
          return emit(name, payload);
        };
        wrapped = value;
      },
    });
  });
  await tab.goto(url);
  await tab.waitForSelector('body[data-started="plugin"]');
});

after(async () => {
  if (chrome) await chrome.close();
  if (host) {
    host.stdin.end('quit\n');
    await new Promise((resolve) => host.once('exit', resolve));
  }
  fs.rmSync(config, { recursive: true, force: true });
});

const shown = () => tab.evaluate(() => window.kavelPage.slotText());

async function at(tick, lane = 0) {
  const geo = await tab.evaluate((l) => {
    const grid = document.getElementById('grid');
    const r = grid.getBoundingClientRect();
    const open = Math.max(34, grid.clientHeight - 30 - 8 - 20 - 68);
    const focus = window.kavelPage.focusLane;
    const heights = [0, 1, 2].map((k) => (k === focus ? open : 34));
    const top = 30 + heights.slice(0, l).reduce((a, h) => a + h + 10, 0);
    return { x: r.left, y: r.top + top + heights[l] / 2, width: r.width };
  }, lane);
  return { x: geo.x + (tick / 192) * geo.width, y: geo.y };
}

async function drag(from, to) {
  const a = await at(from);
  const b = await at(to);
  await tab.mouse.move(a.x, a.y);
  await tab.mouse.down();
  await tab.mouse.move(b.x, b.y, { steps: 8 });
  await tab.waitForTimeout(80);
  await tab.mouse.up();
}

// The processor's copy of slot 1 once it has settled on `text`.
const processorHas = (text) => tab.waitForFunction((t) => window.kavelPage.S.slots[0] === t, text);

describe('grid gestures reach the processor', () => {
  it('as one setPattern each, auditioned on the way, and undone in one step', async () => {
    const start = '1bar|0+2:repeat:1/8';
    await tab.evaluate((t) => window.kavelPage.choosePattern(t), start);
    await processorHas(start);
    const cases = [
      ['paint', () => drag(100, 140), '1bar|0+2:repeat:1/8,8+4:repeat:1/16'],
      ['move', () => drag(12, 60), '1bar|4+2:repeat:1/8'],
      ['copy with Ctrl', async () => {
        await tab.keyboard.down('Control');
        await drag(12, 60);
        await tab.keyboard.up('Control');
      }, '1bar|0+2:repeat:1/8,4+2:repeat:1/8'],
      ['resize', () => drag(22, 70), '1bar|0+6:repeat:1/8'],
      ['right-click', async () => {
        const p = await at(12);
        await tab.mouse.click(p.x, p.y, { button: 'right' });
      }, '1bar|'],
    ];
    for (const [name, gesture, text] of cases) {
      const before = await tab.evaluate(() => window.sentCalls.length);
      await gesture();
      await processorHas(text);
      await tab.waitForTimeout(150);
      const sent = await tab.evaluate((n) => window.sentCalls.slice(n), before);
      const sets = sent.filter((c) => c.name === 'setPattern');
      assert.deepEqual(sets.map((c) => c.args.slice(0, 2)), [[0, text]], `${name}: one setPattern`);
      const auditions = sent.filter((c) => c.name === 'auditionPattern').map((c) => c.args[1]);
      if (name !== 'right-click') assert.ok(auditions.length >= 1 && auditions.at(-1) === '', `${name}: ${auditions}`);
      assert.equal(await shown(), text, name);
      // The processor's undo takes back the whole gesture.
      await tab.locator('#undo').click();
      await processorHas(start);
    }
  });
});

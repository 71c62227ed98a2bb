// The page in headless Chromium, served from 127.0.0.1 as the plug-in serves
// it: in a browser on its own backend (library in local storage), and once
// against a stand-in host object speaking the bridge's packed calls.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launchChromium, pageFiles, servePage } = require('./browser');
const { loadModel } = require('./loadModel');
const { bundlePage } = require('../../scripts/bundle-page.js');

const root = path.join(__dirname, '..', '..');

let server;
let browser;
let chrome;
let base;
const requests = [];
const shots = fs.mkdtempSync(path.join(os.tmpdir(), 'kavel-page-shots-'));

before(async () => {
  server = await servePage((url) => requests.push(url));
  base = server.base;
  chrome = await launchChromium('kavel-page-');
  browser = chrome.browser;
  // Anything leaving for another address fails at once and is recorded.
  await browser.route((url) => !url.href.startsWith(base) && !url.href.startsWith('data:'), (route) => {
    requests.push(route.request().url());
    return route.abort();
  });
});

after(async () => {
  await chrome.close();
  server.close();
});

// A fresh tab on the page; `setup` runs before the page's own script;
// `previewAudio`, when given, is served in place of the preview audio script.
async function open({ width = 1040, height = 660, setup, arg, previewAudio } = {}) {
  const tab = await browser.newPage();
  const problems = [];
  tab.on('pageerror', (error) => problems.push(String(error)));
  tab.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  await tab.setViewportSize({ width, height });
  if (setup) await tab.addInitScript(setup, arg);
  if (previewAudio) {
    await tab.route('**/preview-audio.js', (route) => route.fulfill({ contentType: 'text/javascript', body: previewAudio }));
  }
  await tab.goto(`${base}/`);
  await tab.waitForSelector('body[data-started]');
  return { tab, problems };
}

const text = (tab, selector) => tab.locator(selector).first().innerText();
const litSlot = (tab) => tab.locator('.slot.lit .slot-number').innerText();
const litLayer = (tab) => tab.locator('.layer-tab.lit .layer-number').innerText();
const layerTabs = (tab) => tab.locator('.layer-tab').count();

let catalogue;
let model;
before(async () => {
  model = await loadModel();
  catalogue = JSON.parse(model.catalog());
});
const nameOf = (t) => JSON.parse(model.parse(t)).name;

describe('the page in a browser', () => {
  it('ships app.js as the bundle of web/src', () => {
    assert.equal(fs.readFileSync(path.join(root, 'web', 'app.js'), 'utf8'), bundlePage(),
      'web/app.js is stale: run scripts/bundle-page');
  });

  it('starts with the default bank, its fonts, and no request beyond its own files', async () => {
    requests.length = 0;
    const { tab, problems } = await open();
    assert.equal(await tab.locator('.slot').count(), 12);
    assert.equal(await litSlot(tab), '1');
    assert.equal(await text(tab, '#patternCaption'), 'PATTERN 1');
    assert.equal(await text(tab, '#patternNameText'), nameOf(catalogue.bank[0]));
    assert.equal(await tab.locator('.slot').nth(2).getAttribute('title'), `Pattern 3: ${nameOf(catalogue.bank[2])}`);
    assert.equal(await tab.locator('#undo').isDisabled(), true);
    assert.equal(await tab.locator('#redo').isDisabled(), true);
    assert.equal(await tab.locator('.layer-remove').count(), 0, 'one layer has no remove tab');
    const look = await tab.evaluate(() => ({
      fonts: ["900 16px 'Unbounded'", "500 16px 'Sora'", "700 16px 'Sora'"].map((f) => document.fonts.check(f)),
      wordmark: document.querySelector('.wordmark').getAttribute('aria-label'),
      background: getComputedStyle(document.body).backgroundColor,
    }));
    assert.deepEqual(look, { fonts: [true, true, true], wordmark: 'orvoKavel', background: 'rgb(19, 20, 24)' });
    await tab.waitForTimeout(200);
    assert.deepEqual(problems, []);
    const outside = requests.filter((url) => !(url in pageFiles));
    assert.deepEqual(outside, []);
    assert.ok(requests.includes('/fonts/Unbounded-Black.ttf'));
    await tab.close();
  });

  it('selects slots and toggles Preview', async () => {
    // A stand-in for the preview audio module, which plays (tests/web/preview.test.js plays the real one).
    const { tab, problems } = await open({ previewAudio: 'window.kavelPreviewAudio = { start: () => true, stop() {} };' });
    await tab.locator('.slot').nth(2).click();
    assert.equal(await litSlot(tab), '3');
    assert.equal(await text(tab, '#patternCaption'), 'PATTERN 3');
    assert.equal(await text(tab, '#patternNameText'), nameOf(catalogue.bank[2]));
    assert.equal(await tab.evaluate(() => document.activeElement.tagName), 'BODY', 'a clicked button gives up focus');

    const preview = tab.locator('#previewButton');
    await preview.click();
    await tab.waitForFunction(() => document.querySelector('#previewButton .word').textContent === 'Playing');
    assert.equal(await preview.getAttribute('aria-pressed'), 'true');
    await preview.click();
    await tab.waitForFunction(() => document.querySelector('#previewButton .word').textContent === 'Preview');
    assert.equal(await preview.getAttribute('aria-pressed'), 'false');
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('adds, shows, moves and removes layers, by tabs and keys', async () => {
    const { tab } = await open();
    const first = nameOf(catalogue.bank[0]);
    assert.equal(await layerTabs(tab), 1);
    await tab.keyboard.press(']');
    assert.equal(await litLayer(tab), '1', 'keys do nothing with one layer');

    await tab.locator('.layer-add').click();
    assert.equal(await layerTabs(tab), 2);
    assert.equal(await litLayer(tab), '2');
    assert.equal(await text(tab, '#patternNameText'), 'Empty');
    assert.equal(await tab.locator('.layer-remove').getAttribute('title'), 'Remove layer 2');
    assert.equal(await tab.locator('.slot').first().getAttribute('title'), `Pattern 1: ${first} + 1 layer`);
    assert.match(await tab.locator('.layer-tab').nth(1).getAttribute('title'),
      /^Layer 2 \(plays layer 1's output\): nothing yet\. Drag to move it/);

    await tab.keyboard.press('[');
    assert.equal(await litLayer(tab), '1');
    assert.equal(await text(tab, '#patternNameText'), first);
    await tab.keyboard.press('}');
    assert.equal(await litLayer(tab), '2', 'the moved layer stays shown');
    assert.equal(await text(tab, '#patternNameText'), first);

    await tab.locator('.layer-add').click();
    await tab.locator('.layer-add').click();
    assert.equal(await layerTabs(tab), 4);
    assert.equal(await tab.locator('.layer-add').count(), 0, 'no add tab at four layers');

    await tab.locator('.layer-tab').nth(1).click();
    await tab.locator('.layer-remove').click();
    assert.equal(await layerTabs(tab), 3);
    assert.equal(await litLayer(tab), '1', 'removing a shown layer shows the one before it');
    await tab.locator('.layer-remove').click();
    assert.equal(await litLayer(tab), '1', 'removing layer 1 shows the new layer 1');
    assert.equal(await text(tab, '#patternNameText'), 'Empty');

    // Each change is one undo step; undo returns to the single layer.
    for (let i = 0; i < 6; i++) await tab.keyboard.press('Control+z');
    assert.equal(await layerTabs(tab), 1);
    assert.equal(await text(tab, '#patternNameText'), first);
    await tab.close();
  });

  it('steps through saved then factory patterns, wrapping at both ends', async () => {
    const saved = [{ name: 'Zed beat', text: '1bar|0+4:repeat:1/8' }, { name: 12, text: 'dropped' }];
    const { tab } = await open({
      setup: (list) => {
        localStorage.setItem('orvokavel.patterns', JSON.stringify(list));
        localStorage.setItem('orvokavel.blocks', '{not json');
      },
      arg: saved,
    });
    const order = ['Zed beat', ...catalogue.categories.flatMap(
      (c) => catalogue.patterns.filter((p) => p.category === c).map((p) => p.name))];
    // Slot 1 holds the first factory pattern, right after the saved one.
    assert.equal(await text(tab, '#patternNameText'), order[1]);
    await tab.locator('#next').click();
    assert.equal(await text(tab, '#patternNameText'), order[2]);
    await tab.locator('#prev').click();
    await tab.locator('#prev').click();
    assert.equal(await text(tab, '#patternNameText'), 'Zed beat');
    await tab.locator('#prev').click();
    assert.equal(await text(tab, '#patternNameText'), order[order.length - 1]);
    await tab.locator('#next').click();
    assert.equal(await text(tab, '#patternNameText'), 'Zed beat');
    assert.equal(await tab.locator('.slot').first().getAttribute('title'), 'Pattern 1: Zed beat');
    await tab.close();
  });

  it('undoes and redoes from the keyboard, selecting the slot that changed', async () => {
    const { tab } = await open();
    await tab.locator('.slot').nth(4).click();
    await tab.locator('#next').click();
    const changed = await text(tab, '#patternNameText');
    await tab.locator('.slot').first().click();
    assert.equal(await tab.locator('#undo').isDisabled(), false);
    await tab.keyboard.press('Control+z');
    assert.equal(await litSlot(tab), '5', 'undo shows the slot it changed');
    assert.equal(await text(tab, '#patternNameText'), nameOf(catalogue.bank[4]));
    assert.equal(await tab.locator('#undo').isDisabled(), true);
    for (const redo of ['Control+Shift+z', 'Control+y']) {
      await tab.keyboard.press(redo);
      assert.equal(await text(tab, '#patternNameText'), changed, redo);
      await tab.keyboard.press('Control+z');
    }
    await tab.close();
  });

  it('fits the editor to the window', async () => {
    const cases = [
      // window, expected scale and laid-out size
      [[520, 330], 0.5, [1040, 660]],
      [[1040, 1600], 1, [1040, 686.4]],
      [[1400, 700], 1, [1400, 700]],
    ];
    const { tab } = await open();
    for (const [[width, height], scale, [w, h]] of cases) {
      await tab.setViewportSize({ width, height });
      await tab.waitForFunction(([w, h]) => window.innerWidth === w && window.innerHeight === h, [width, height]);
      // The page refits on the resize event, which follows the size change.
      await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const fit = await tab.evaluate(() => {
        const stage = document.getElementById('stage');
        return { transform: stage.style.transform, w: parseFloat(stage.style.width), h: parseFloat(stage.style.height) };
      });
      assert.equal(fit.transform, `scale(${scale})`, `${width}x${height}`);
      assert.ok(Math.abs(fit.w - w) < 1e-6 && Math.abs(fit.h - h) < 1e-6, `${width}x${height}: ${fit.w}x${fit.h}`);
    }
    await tab.close();
  });
});

// Stands in for the plug-in's bridge object: answers calls, records them, and
// lets the test send events.
function fakeHost({ bank, scale }) {
  const listeners = {};
  const calls = [];
  const unpack = (v) => (typeof v === 'string' && v.startsWith('json:') ? JSON.parse(v.slice(5)) : v);
  const state = {
    slots: bank, slot: 0, mix: 100, smooth: 4, band: 0, bandSplit: 200, midi: true, sync: 0, held: false,
    run: false, chainOn: false, retrigger: false, hits: 0, resample: 0, refreshAll: 0, chain: '1x1,2x1',
    chainStep: -1, preview: false, canUndo: false, canRedo: false,
    update: { available: false, version: '', busy: false }, notices: {}, seq: 0,
  };
  const answers = {
    hello: { platform: 'linux', version: '1.0.0', scale, state, library: { patterns: [{ name: 'Caf\u00e9', text: '1bar|0+4:repeat:1/8' }] },
      play: { running: false, pos: 0, bpm: 120 } },
  };
  const emit = (name, value) => (listeners[name] || []).forEach((fn) => fn(value));
  window.__JUCE__ = {
    backend: {
      addEventListener(name, fn) { (listeners[name] = listeners[name] || []).push(fn); },
      removeEventListener() {},
      emitEvent(name, payload) {
        if (name !== '__juce__invoke') return;
        calls.push({ name: payload.name, packed: payload.params[0], args: unpack(payload.params[0]) });
        const result = payload.name in answers ? answers[payload.name] : true;
        setTimeout(() => emit('__juce__complete', { promiseId: payload.resultId, result: 'json:' + JSON.stringify(result) }));
      },
    },
  };
  window.fakeHost = { calls, emit: (name, value) => emit(name, 'json:' + JSON.stringify(value)), state };
}

describe('the page in the plug-in', () => {
  it('mirrors the host state and ignores states older than its last change', async () => {
    const { tab, problems } = await open({ setup: fakeHost, arg: { bank: catalogue.bank, scale: 1 } });
    const calls = (name) => tab.evaluate((n) => window.fakeHost.calls.filter((c) => c.name === n), name);
    assert.equal((await calls('hello')).length, 1);
    assert.equal(await tab.evaluate(() => document.body.classList.contains('in-plugin')), true);

    await tab.locator('.slot').nth(3).click();
    assert.equal(await litSlot(tab), '4', 'a local change shows at once');
    assert.deepEqual((await calls('setSlot')).map((c) => c.args), [[3, 1]]);

    const state = (slot, seq) => tab.evaluate(([s, q]) => window.fakeHost.emit('state',
      { ...window.fakeHost.state, slot: s, seq: q }), [slot, seq]);
    await state(0, 0);
    assert.equal(await litSlot(tab), '4', 'a state from before the change is ignored');
    await state(6, 1);
    assert.equal(await litSlot(tab), '7', 'an acknowledged state applies');

    const ready = (await calls('ready')).at(-1).args[0];
    assert.deepEqual({ ...ready, name: undefined },
      { slot: 6, text: catalogue.bank[6], layer: 0, layers: 1, category: ready.category, name: undefined, width: 1040, height: 660, scale: 1 });
    assert.equal(ready.name, nameOf(catalogue.bank[6]));

    // Adding a layer sends the whole slot text with the next change number.
    await tab.locator('.layer-add').click();
    const [set] = await calls('setPattern');
    assert.deepEqual(set.args, [6, `${catalogue.bank[6]};${catalogue.bank[6].split('|')[0]}|`, 2]);
    assert.deepEqual((await calls('showLayer')).map((c) => c.args), [[1]]);
    assert.match(set.packed, /^json:\[/);
    assert.ok(/^[\x00-\x7f]*$/.test((await calls('hello'))[0].packed));
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('draws the editor at sizes 0.75, 1 and 1.5', async (t) => {
    for (const scale of [0.75, 1, 1.5]) {
      const width = Math.round(1040 * scale);
      const height = Math.round(660 * scale);
      const { tab, problems } = await open({ width, height, setup: fakeHost, arg: { bank: catalogue.bank, scale } });
      assert.equal(await tab.evaluate(() => document.getElementById('stage').style.transform), `scale(${scale})`);
      await tab.waitForTimeout(250);
      const file = path.join(shots, `page-${scale}.png`);
      await tab.screenshot({ path: file });
      t.diagnostic(`screenshot: ${file}`);
      assert.deepEqual(problems, []);
      await tab.close();
    }
  });
});

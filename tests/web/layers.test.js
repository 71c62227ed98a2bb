// The layer tabs in headless Chromium: dragging them along the row, their
// context menu and the preset prompt, and the raised boxes' sides.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launchChromium, servePage } = require('./browser');
const { loadModel } = require('./loadModel');

let server;
let browser;
let chrome;
let base;
let catalogue;
let model;
const shots = fs.mkdtempSync(path.join(os.tmpdir(), 'kavel-layer-shots-'));

before(async () => {
  server = await servePage();
  base = server.base;
  chrome = await launchChromium('kavel-layers-');
  browser = chrome.browser;
  await browser.route((url) => !url.href.startsWith(base) && !url.href.startsWith('data:'), (route) => route.abort());
  model = await loadModel();
  catalogue = JSON.parse(model.catalog());
});

after(async () => {
  await chrome.close();
  server.close();
});

// A fresh tab whose first slot holds `layers` (distinct, recognisable texts)
// and shows layer `shown`.
// With `host`, the page runs as in the plug-in against a quiet stand-in host.
async function open({ layers = 1, shown = 0, reducedMotion, host } = {}) {
  const tab = await browser.newPage();
  const problems = [];
  tab.on('pageerror', (error) => problems.push(String(error)));
  if (reducedMotion) await tab.emulateMedia({ reducedMotion });
  await tab.setViewportSize({ width: 1040, height: 660 });
  await tab.addInitScript(() => localStorage.clear());
  if (host) await tab.addInitScript(quietHost, catalogue.bank);
  await tab.goto(`${base}/`);
  await tab.waitForSelector('body[data-started]');
  for (let i = 1; i < layers; i++) await tab.locator('.layer-add').click();
  // Each added layer steps back to a factory pattern of its own (the first
  // layer holds the first one).
  for (let i = 1; i < layers; i++) {
    await tab.locator('.layer-tab').nth(i).click();
    await tab.locator('#prev').click();
  }
  await tab.locator('.layer-tab').nth(shown).click();
  await settle(tab);
  return { tab, problems };
}

// A host that answers hello with a stopped transport and every other call
// with true, and never sends anything.
function quietHost(bank) {
  const listeners = {};
  const state = {
    slots: bank, slot: 0, mix: 100, smooth: 4, band: 0, bandSplit: 200, midi: true, sync: 0, held: false,
    run: false, chainOn: false, retrigger: false, hits: 0, resample: 0, refreshAll: 0, chain: '1x1,2x1',
    chainStep: -1, preview: false, canUndo: false, canRedo: false,
    update: { available: false, version: '', busy: false }, notices: {}, seq: 0,
  };
  const hello = { platform: 'linux', version: '1.0.0', scale: 1, state, library: {}, play: { running: false, pos: 0, bpm: 120 } };
  window.__JUCE__ = {
    backend: {
      addEventListener(name, fn) { (listeners[name] = listeners[name] || []).push(fn); },
      removeEventListener() {},
      emitEvent(name, payload) {
        if (name !== '__juce__invoke') return;
        const result = 'json:' + JSON.stringify(payload.name === 'hello' ? hello : true);
        setTimeout(() => (listeners.__juce__complete || []).forEach((fn) => fn({ promiseId: payload.resultId, result })));
      },
    },
  };
}

// Waits until no animation runs in the page.
const settle = (tab) => tab.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running'));
const slotLayers = (tab) => tab.evaluate(() => document.querySelector('.slot').title);
const layerTexts = (tab) => tab.$$eval('.layer-tab .minimap', (maps) => maps.map((m) => m.dataset.text));
const litLayer = async (tab) => Number(await tab.locator('.layer-tab.lit .layer-number').innerText());
const shownName = (tab) => tab.locator('#patternNameText').innerText();

async function middleOf(tab, index) {
  const box = await tab.locator('.layer-tab').nth(index).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2, width: box.width };
}

// Presses the primary button on a layer tab and moves by `dx` in steps.
async function pressAndMove(tab, index, dx, steps = 8) {
  const at = await middleOf(tab, index);
  await tab.mouse.move(at.x, at.y);
  await tab.mouse.down();
  for (let i = 1; i <= steps; i++) await tab.mouse.move(at.x + (dx * i) / steps, at.y);
}

async function openMenu(tab, index) {
  await tab.locator('.layer-tab').nth(index).click({ button: 'right' });
  await tab.waitForSelector('.menu');
  return tab.$$eval('.menu > *', (rows) => rows.map((row) => (row.classList.contains('menu-separator') ? '---'
    : `${row.textContent}${row.disabled ? ' (off)' : ''}`)));
}

const choose = async (tab, label) => {
  await tab.locator('.menu-item', { hasText: label }).click();
  assert.equal(await tab.locator('.menu').count(), 0, 'choosing closes the menu');
  await settle(tab);
};

describe('dragging a layer tab', () => {
  it('moves the layer to where its middle passes the others, keeping the shown layer shown', async () => {
    const { tab, problems } = await open({ layers: 3, shown: 0 });
    const [a, b, c] = await layerTexts(tab);
    const first = await middleOf(tab, 0);
    const second = await middleOf(tab, 1);

    // Half-way past the second tab's middle: the second tab steps aside.
    await pressAndMove(tab, 0, second.x - first.x + 4);
    const aside = await tab.evaluate(() => [...document.querySelectorAll('.layer-tab')]
      .map((t) => (t.style.transform ? Number(t.style.transform.match(/-?[\d.]+/)[0]) : 0)));
    assert.ok(Math.abs(aside[0] - (second.x - first.x + 4)) < 0.5, `the dragged tab follows: ${aside}`);
    assert.ok(Math.abs(aside[1] + first.width + 2) < 0.5, `the passed tab steps aside: ${aside}`);
    assert.equal(aside[2], 0);
    await tab.mouse.up();
    await settle(tab);
    assert.deepEqual(await layerTexts(tab), [b, a, c]);
    assert.equal(await litLayer(tab), 2, 'the dragged, shown layer stays shown where it lands');
    assert.equal(await tab.evaluate(() => [...document.querySelectorAll('.layer-tab')].every((t) => !t.style.transform)), true);

    // A layer that is not shown, dragged to the far end; the click that the
    // release makes does not pick it.
    await tab.locator('.layer-tab').nth(0).click();
    const from = await middleOf(tab, 1);
    const last = await middleOf(tab, 2);
    await pressAndMove(tab, 1, last.x - from.x + 10);
    await tab.mouse.up();
    await settle(tab);
    assert.deepEqual(await layerTexts(tab), [b, c, a]);
    assert.equal(await litLayer(tab), 1, 'the layer shown before is still shown');
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('takes a move under 5 px as a click, and puts everything back on a pointer cancel', async () => {
    const { tab } = await open({ layers: 3, shown: 0 });
    const texts = await layerTexts(tab);
    await pressAndMove(tab, 2, 4, 4);
    assert.equal(await tab.locator('.layer-tab').nth(2).evaluate((t) => t.style.transform), '', 'it has not moved');
    await tab.mouse.up();
    await settle(tab);
    assert.equal(await litLayer(tab), 3, 'a short press picks the layer');
    assert.deepEqual(await layerTexts(tab), texts);

    // The mouse's own pointer (id 1), sent an event the mouse cannot make.
    const send = (type, x, y, buttons) => tab.evaluate(([t, cx, cy, b]) => {
      document.querySelectorAll('.layer-tab')[2].dispatchEvent(new PointerEvent(t,
        { bubbles: true, pointerId: 1, isPrimary: true, pointerType: 'mouse', buttons: b, clientX: cx, clientY: cy }));
    }, [type, x, y, buttons]);

    // Dragged far to the left, then the pointer is cancelled.
    const start = await middleOf(tab, 2);
    await pressAndMove(tab, 2, -200);
    assert.notEqual(await tab.locator('.layer-tab').nth(0).evaluate((t) => t.style.transform), '', 'the others stepped aside');
    await send('pointercancel', start.x - 200, start.y, 0);
    await settle(tab);
    assert.deepEqual(await layerTexts(tab), texts, 'nothing moved');
    assert.equal(await tab.evaluate(() => [...document.querySelectorAll('.layer-tab')].every((t) => !t.style.transform)), true);
    await tab.mouse.up();
    assert.equal(await litLayer(tab), 3);

    // Other ends of a drag drop the tab where it is: a move with no button
    // down (let go where the page did not see it), the pointer capture
    // lost, the window losing focus.
    const ends = {
      'no button': () => send('pointermove', start.x - 200, start.y, 0),
      'capture lost': async () => {
        await tab.evaluate(() => document.querySelectorAll('.layer-tab')[2].releasePointerCapture(1));
        await tab.mouse.move(start.x - 201, start.y);
      },
      blur: () => tab.evaluate(() => window.dispatchEvent(new Event('blur'))),
    };
    for (const [name, end] of Object.entries(ends)) {
      await tab.locator('.layer-tab').nth(2).click();
      const order = await layerTexts(tab);
      await pressAndMove(tab, 2, -200);
      await end();
      await settle(tab);
      assert.deepEqual(await layerTexts(tab), [order[2], order[0], order[1]], name);
      assert.equal(await litLayer(tab), 1, name);
      await tab.mouse.up();
    }
    await tab.close();
  });
});

describe('a layer tab\'s context menu', () => {
  it('offers what the layer allows, at one layer in a browser and at four in the plug-in', async (t) => {
    const { tab } = await open({ layers: 1 });
    assert.deepEqual(await openMenu(tab, 0), ['Layer 1', 'Move left (off)', 'Move right (off)', 'Duplicate', '---',
      'Save as preset\u2026', 'Delete layer (off)']);
    // A disabled item does nothing and keeps the menu open.
    await tab.locator('.menu-item', { hasText: 'Delete layer' }).click({ force: true });
    assert.equal(await tab.locator('.menu').count(), 1);
    await tab.keyboard.press('Escape');
    assert.equal(await tab.locator('.menu').count(), 0, 'Escape closes it');
    await tab.close();

    // In the plug-in, where the browser's own menu never shows.
    const four = (await open({ layers: 4, shown: 1, host: true })).tab;
    assert.deepEqual(await openMenu(four, 3), ['Layer 4', 'Move left', 'Move right (off)', 'Duplicate (off)', '---',
      'Save as preset\u2026', 'Delete layer']);
    const file = path.join(shots, 'layer-menu.png');
    await four.screenshot({ path: file });
    t.diagnostic(`screenshot: ${file}`);
    assert.deepEqual(await openMenu(four, 0), ['Layer 1', 'Move left (off)', 'Move right', 'Duplicate (off)', '---',
      'Save as preset\u2026', 'Delete layer'], 'right-clicking another tab opens its own menu');
    assert.equal(await four.locator('.menu').count(), 1);
    await four.mouse.click(700, 400);
    assert.equal(await four.locator('.menu').count(), 0, 'a click outside closes it');

    // Opened near the window's corner, it stays inside the window.
    await four.evaluate(() => document.querySelector('.layer-tab').dispatchEvent(
      new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2, clientX: 1035, clientY: 655 })));
    const box = await four.locator('.menu').boundingBox();
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 1040 && box.y + box.height <= 660, JSON.stringify(box));
    assert.ok(box.x + box.width > 1000 && box.y + box.height > 620, `as close to the pointer as it fits: ${JSON.stringify(box)}`);
    await four.close();
  });

  it('moves, duplicates and deletes layers', async () => {
    const { tab, problems } = await open({ layers: 3, shown: 1 });
    const [a, b, c] = await layerTexts(tab);

    await openMenu(tab, 1);
    await choose(tab, 'Move right');
    assert.deepEqual(await layerTexts(tab), [a, c, b]);
    assert.equal(await litLayer(tab), 3, 'the shown layer moved with its tab');
    await openMenu(tab, 1);
    await choose(tab, 'Move left');
    assert.deepEqual(await layerTexts(tab), [c, a, b]);

    await openMenu(tab, 0);
    await choose(tab, 'Duplicate');
    assert.deepEqual(await layerTexts(tab), [c, c, a, b]);
    assert.equal(await litLayer(tab), 2, 'the copy sits right after its layer and shows');
    assert.equal(await tab.locator('.layer-add').count(), 0);

    await openMenu(tab, 2);
    await choose(tab, 'Delete layer');
    assert.deepEqual(await layerTexts(tab), [c, c, b]);
    assert.equal(await litLayer(tab), 2, 'deleting another layer keeps the shown one');
    assert.equal(await tab.locator('.tab-ghost').count(), 0, 'the removed tab is gone once it has faded');
    assert.match(await slotLayers(tab), / \+ 2 layers$/);
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('saves a layer as a preset under the typed name and the chosen category', async (t) => {
    const { tab } = await open({ layers: 2, shown: 0 });
    const [, second] = await layerTexts(tab);
    await openMenu(tab, 1);
    await choose(tab, 'Save as preset');
    const prompt = tab.locator('#prompt');
    assert.equal(await prompt.isVisible(), true);
    assert.equal(await tab.locator('#promptTitle').innerText(), 'Save layer 2');
    assert.match(await tab.locator('#promptNote').innerText(), /^It shows in that category in the presets/);
    assert.equal(await tab.locator('#promptName').inputValue(), 'My pattern 1');
    const categories = await tab.$$eval('.choice', (c) => c.map((e) => e.textContent));
    assert.deepEqual(categories, ['My patterns', ...catalogue.categories]);
    assert.equal(await tab.locator('.choice.lit').innerText(), 'My patterns');
    const file = path.join(shots, 'save-prompt.png');
    await tab.screenshot({ path: file });
    t.diagnostic(`screenshot: ${file}`);

    // Escape cancels; nothing is saved.
    await tab.locator('#promptName').press('Escape');
    assert.equal(await prompt.isVisible(), false);
    assert.equal(await tab.evaluate(() => localStorage.getItem('orvokavel.patterns')), null);

    await openMenu(tab, 1);
    await choose(tab, 'Save as preset');
    await tab.locator('#promptName').fill('   ');
    assert.equal(await tab.locator('#promptSave').isDisabled(), true, 'a blank name cannot be saved');
    await tab.locator('#promptName').press('Enter');
    assert.equal(await prompt.isVisible(), true);
    await tab.locator('#promptName').fill('Second wind');
    const category = catalogue.categories[2];
    await tab.locator('.choice', { hasText: category }).click();
    await tab.locator('#promptName').press('Enter');
    assert.equal(await prompt.isVisible(), false);
    const saved = JSON.parse(await tab.evaluate(() => localStorage.getItem('orvokavel.patterns')));
    assert.deepEqual(saved, [{ name: 'Second wind', text: second, category }]);
    assert.equal(await tab.locator('.layer-tab').nth(1).locator('.minimap').getAttribute('data-text'), second);

    // The saved layer suggests its own name and category the next time.
    await openMenu(tab, 1);
    await choose(tab, 'Save as preset');
    assert.equal(await tab.locator('#promptName').inputValue(), 'Second wind');
    assert.equal(await tab.locator('.choice').first().innerText(), category);
    assert.equal(await tab.locator('.choice.lit').innerText(), category);
    await tab.locator('#promptCancel').click();
    await tab.close();
  });
});

describe('raised boxes', () => {
  // The signs of the first and last shadow offsets of an element's box-shadow.
  const sides = (tab, selector) => tab.$eval(selector, (element) => {
    const shadow = getComputedStyle(element).boxShadow;
    return shadow === 'none' ? null : shadow;
  });
  const offsets = (shadow) => [...shadow.matchAll(/(-?[\d.]+)px (-?[\d.]+)px 0px 0px/g)]
    .map((m) => [Number(m[1]), Number(m[2])]);

  it('stand on a side toward the editor\'s middle, and lie flat with reduced motion', async () => {
    const { tab, problems } = await open({ host: true });
    await tab.waitForFunction(() => getComputedStyle(document.querySelector('.slot-number')).boxShadow !== 'none');
    const left = offsets(await sides(tab, '.slot-number'));
    const right = offsets(await sides(tab, '#settingsButton'));
    const bottomRight = offsets(await sides(tab, '.tile:last-child'));
    assert.ok(left.length >= 2 && right.length >= 2, `${left} / ${right}`);
    const [lx, ly] = left.at(-1);
    const [rx, ry] = right.at(-1);
    assert.ok(lx > 0 && ly > 0, `top-left box: side toward the lower right, ${left.at(-1)}`);
    assert.ok(rx < 0 && ry > 0, `top-right box: side toward the lower left, ${right.at(-1)}`);
    assert.ok(bottomRight.at(-1)[0] < 0 && bottomRight.at(-1)[1] < 0, `bottom-right tile: ${bottomRight.at(-1)}`);
    // One device pixel apart, deeper toward the corners: 6 device pixels at most.
    for (const side of [left, right, bottomRight]) {
      assert.ok(side.length <= 6);
      side.forEach(([x, y], k) => assert.ok(k === 0 || Math.max(Math.abs(x - side[k - 1][0]), Math.abs(y - side[k - 1][1])) === 1));
    }
    // A lit box's side is its fill at half brightness (accent #ffb340).
    assert.match(await sides(tab, '.slot.lit .slot-number'), /^rgb\(128, 90, 32\)/);

    // Once drawn, nothing asks for frames while the editor sits idle (the
    // host's transport is stopped).
    const frames = await tab.evaluate(() => new Promise((resolve) => {
      let asked = 0;
      const ask = window.requestAnimationFrame;
      window.requestAnimationFrame = (callback) => { asked += 1; return ask(callback); };
      setTimeout(() => { window.requestAnimationFrame = ask; resolve(asked); }, 200);
    }));
    assert.equal(frames, 0);
    assert.deepEqual(problems, []);

    // At half size a device pixel is two of the editor's: the sides follow.
    const full = right.map(([x, y]) => [2 * x, 2 * y]);
    const before = await sides(tab, '#settingsButton');
    await tab.setViewportSize({ width: 520, height: 330 });
    await tab.waitForFunction((old) => getComputedStyle(document.querySelector('#settingsButton')).boxShadow !== old, before);
    assert.deepEqual(offsets(await sides(tab, '#settingsButton')), full);
    await tab.close();

    const calm = (await open({ reducedMotion: 'reduce' })).tab;
    await calm.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    for (const selector of ['.slot-number', '#settingsButton', '.layer-tab', '.tile']) {
      assert.equal(await sides(calm, selector), null, selector);
    }
    assert.equal(await calm.locator('.raised').count(), 0);
    await calm.close();
  });
});

// The chain bar, the settings sheet and the tip and news line in Chromium,
// with the real mouse and keyboard: on the page's own backend, and against
// a stand-in host for what only the plug-in does (update checks, the
// window size, opening news).
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { launchChromium, servePage } = require('./browser');
const { loadModel } = require('./loadModel');

const shots = '/tmp/shots-controls';
fs.mkdirSync(shots, { recursive: true });

let server;
let chrome;
let bank;

before(async () => {
  server = await servePage();
  chrome = await launchChromium('kavel-panels-');
  bank = JSON.parse((await loadModel()).catalog()).bank;
});

after(async () => {
  await chrome.close();
  server.close();
});

// The plug-in's bridge object, answering calls and recording them; the
// test sends states with window.host.push(changes).
function standIn({ bank: slots, state, about }) {
  const listeners = {};
  const calls = [];
  const unpack = (v) => (typeof v === 'string' && v.startsWith('json:') ? JSON.parse(v.slice(5)) : v);
  const full = {
    slots, slot: 0, mix: 100, smooth: 4, band: 0, bandSplit: 200, midi: true, sync: 0, held: false, run: false,
    chainOn: false, retrigger: false, hits: 0, resample: 0, refreshAll: 0, chain: '1x1,2x1', chainStep: -1,
    preview: false, canUndo: false, canRedo: false, update: { available: false, version: '', busy: false },
    notices: {}, seq: 0, ...state,
  };
  const hello = { platform: 'linux', version: '1.2.3', scale: 1, state: full, library: {}, about,
    play: { running: false, pos: 0, bpm: 120 } };
  const emit = (name, value) => (listeners[name] || []).forEach((fn) => fn(value));
  window.__JUCE__ = {
    backend: {
      addEventListener(name, fn) { (listeners[name] = listeners[name] || []).push(fn); },
      removeEventListener() {},
      emitEvent(name, payload) {
        if (name !== '__juce__invoke') return;
        const args = unpack(payload.params[0]);
        calls.push([payload.name, ...args]);
        let result = true;
        if (payload.name === 'hello') result = hello;
        if (payload.name === 'setScale') result = Math.min(1.5, Math.max(0.75, args[0]));
        setTimeout(() => emit('__juce__complete', { promiseId: payload.resultId, result: `json:${JSON.stringify(result)}` }));
      },
    },
  };
  window.host = {
    calls,
    named: (n) => calls.filter((c) => c[0] === n).map((c) => c.slice(1)),
    push(changes) {
      Object.assign(full, changes, { seq: 1e9 });
      emit('state', `json:${JSON.stringify(full)}`);
    },
  };
}

// A fresh tab: on the page's own backend with `storage` in local storage
// and `state` merged over its state, or in the plug-in with `host`.
async function open({ state, storage, host, width = 1040, height = 660 } = {}) {
  const tab = await chrome.browser.newPage();
  const problems = [];
  tab.on('pageerror', (error) => problems.push(String(error)));
  await tab.setViewportSize({ width, height });
  if (host) {
    await tab.addInitScript(standIn, { bank, state, about: host.about });
  } else {
    await tab.addInitScript((items) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      localStorage.clear();
      for (const [key, value] of Object.entries(items || {})) localStorage.setItem(key, JSON.stringify(value));
    }, storage);
  }
  await tab.goto(`${server.base}/`);
  await tab.waitForSelector('body[data-started]');
  if (!host && state) {
    await tab.evaluate((initial) => {
      Object.assign(window.kavelPage.backend.state, initial);
      window.kavelPage.render();
    }, state);
  }
  return { tab, problems };
}

const S = (tab, key) => tab.evaluate((k) => window.kavelPage.S[k], key);
const settle = (tab) => tab.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running'));
const steps = (tab) => tab.locator('.chain-step').allInnerTexts();
const item = (tab, label, level = 0) => tab.locator(`.menu[data-level="${level}"] > .menu-item`, { hasText: label });

async function openChain(tab) {
  await tab.locator('#chainButton').click();
  await settle(tab);
}

describe('chain bar', () => {
  it('shows the steps two to a row under the header, right-aligned with its button', async () => {
    const { tab, problems } = await open({ state: { chain: '1x1,0x2,12x4,3x1,99x1,2' } });
    assert.equal(await tab.locator('#chainBar').isVisible(), false);
    await openChain(tab);
    assert.deepEqual((await steps(tab)).map((t) => t.replace(/\s+/g, ' ')),
      ['PATTERN 1 · 1 bar', 'DRY 2 bars', 'PATTERN 12 · 4 bars', 'PATTERN 3 · 1 bar', 'PATTERN 2 · 1 bar']);
    assert.deepEqual(await tab.locator('.chain-step').evaluateAll((all) => all.map((s) => s.title)), [
      'Step 1: pattern 1, 1 bar', 'Step 2: dry (the input untouched), 2 bars', 'Step 3: pattern 12, 4 bars',
      'Step 4: pattern 3, 1 bar', 'Step 5: pattern 2, 1 bar']);
    const boxes = await Promise.all([0, 1, 2].map((i) => tab.locator('.chain-step').nth(i).boundingBox()));
    assert.equal(boxes[0].y, boxes[1].y, 'two to a row');
    assert.ok(boxes[2].y > boxes[0].y && boxes[2].x === boxes[0].x);
    const bar = await tab.locator('#chainBar').boundingBox();
    const button = await tab.locator('#chainButton').boundingBox();
    const header = await tab.locator('#header').boundingBox();
    assert.ok(Math.abs(bar.y - (header.y + header.height + 6)) < 1, `top ${bar.y}`);
    const right = Math.min(button.x + button.width, 1040 - 8);
    assert.ok(Math.abs(bar.x + bar.width - right) < 1, `right ${bar.x + bar.width} / ${right}`);
    assert.ok(bar.x >= 8);
    assert.equal(await tab.locator('#chainOn').getAttribute('title'),
      "While on, the chain picks the pattern from the host's bar position. Automate Chain to switch it on and off.");
    assert.deepEqual(problems, []);
    await tab.close();
  });

  const adds = [
    { chain: '3x2,12x2', want: '3x2,12x2,1x2', why: 'after 12 comes 1, as long as the last step' },
    { chain: '4x1,0x3', want: '4x1,0x3,1x3', why: 'after a Dry step comes 1' },
    { chain: '5x8', want: '5x8,6x8', why: 'the next slot' },
  ];
  for (const c of adds) {
    it(`"+" on ${c.chain}: ${c.why}`, async () => {
      const { tab } = await open({ state: { chain: c.chain } });
      await openChain(tab);
      await tab.locator('#chainAdd').click();
      assert.equal(await S(tab, 'chain'), c.want);
      await tab.close();
    });
  }

  it('"+" is disabled at 16 steps, and a single step cannot be removed or moved', async () => {
    const sixteen = Array.from({ length: 16 }, (_, i) => `${(i % 12) + 1}x1`).join(',');
    const { tab } = await open({ state: { chain: `${sixteen},5x1` } });
    await openChain(tab);
    assert.equal(await tab.locator('.chain-step').count(), 16, 'only sixteen steps are read');
    assert.equal(await tab.locator('#chainAdd').isDisabled(), true);
    await tab.evaluate(() => window.kavelPage.backend.setChain('7x2'));
    assert.equal(await tab.locator('#chainAdd').isDisabled(), false);
    await tab.locator('.chain-step').first().click();
    for (const label of ['Move left', 'Move right', 'Remove']) {
      assert.equal(await item(tab, label).isDisabled(), true, label);
    }
    assert.equal(await S(tab, 'chain'), '7x2');
    await tab.close();
  });

  const edits = [
    { name: 'a step becomes Dry', path: [['Pattern 1', 0], ['Dry (the input untouched)', 1]], step: 0, want: '0x1,2x1,3x2' },
    { name: 'a step plays another slot', path: [['Pattern 2', 0], ['12  ', 1]], step: 1, want: '1x1,12x1,3x2' },
    { name: 'a step gets longer', path: [['2 bars', 0], ['16 bars', 1]], step: 2, want: '1x1,2x1,3x16' },
    { name: 'a step moves left', path: [['Move left', 0]], step: 1, want: '2x1,1x1,3x2' },
    { name: 'a step moves right', path: [['Move right', 0]], step: 1, want: '1x1,3x2,2x1' },
    { name: 'a step is removed', path: [['Remove', 0]], step: 0, want: '2x1,3x2' },
  ];
  for (const c of edits) {
    it(`step menu: ${c.name}, rewriting the whole chain`, async () => {
      const { tab } = await open({ state: { chain: '1x1, 2x1,3x2' } });
      await openChain(tab);
      await tab.locator('.chain-step').nth(c.step).click();
      assert.ok((await tab.locator('.menu[data-level="0"]').boundingBox()).width >= 210);
      for (const [label, level] of c.path) {
        const target = item(tab, label, level);
        await target.hover();
        await target.click();
      }
      assert.equal(await S(tab, 'chain'), c.want);
      await tab.close();
    });
  }

  it('step menu lists every slot by name with the step\'s own ticked, and the eight lengths', async (t) => {
    const { tab } = await open({ state: { chain: '1x1,2x3,0x1,4x2,5x1,6x1' } });
    await openChain(tab);
    await tab.locator('.chain-step').nth(1).click();
    const rows = (level) => tab.$$eval(`.menu[data-level="${level}"] > *`, (all) => all.map((row) => {
      if (row.classList.contains('menu-separator')) return '---';
      return `${row.classList.contains('ticked') ? '\u2713 ' : ''}${row.textContent}${row.disabled ? ' (off)' : ''}`;
    }));
    assert.deepEqual(await rows(0), ['Pattern 2', '3 bars', '---', 'Move left', 'Move right', 'Remove']);
    await item(tab, 'Pattern 2').hover();
    const slots = await rows(1);
    assert.deepEqual(slots.slice(0, 2), ['Dry (the input untouched)', '---']);
    assert.equal(slots.length, 14);
    assert.ok(slots[3].startsWith('\u2713 2  '), slots[3]);
    assert.equal(slots.filter((s) => s.startsWith('\u2713')).length, 1);
    const file = `${shots}/chain-menu.png`;
    await tab.screenshot({ path: file });
    t.diagnostic(`screenshot: ${file}`);
    await item(tab, '3 bars').hover();
    assert.deepEqual(await rows(1), ['1 bar', '2 bars', '\u2713 3 bars', '4 bars', '6 bars', '8 bars', '12 bars', '16 bars']);
    await tab.close();
  });

  it('closes on a press outside, on Escape and on its button; Play chain and the lit step', async () => {
    const { tab } = await open({ state: { chainStep: 1 } });
    const lit = () => tab.locator('#chainButton').evaluate((b) => b.classList.contains('lit'));
    await openChain(tab);
    assert.equal(await lit(), true, 'lit while open');
    await tab.mouse.click(300, 400);
    assert.equal(await tab.locator('#chainBar').isVisible(), false, 'a press outside closes it');
    assert.equal(await lit(), false);
    await openChain(tab);
    await tab.keyboard.press('Escape');
    assert.equal(await tab.locator('#chainBar').isVisible(), false, 'Escape closes it');
    await openChain(tab);
    assert.equal(await tab.locator('.chain-step.lit').count(), 0, 'no step is lit while the chain is off');
    await tab.locator('#chainOn').click();
    assert.equal(await S(tab, 'chainOn'), true);
    assert.equal(await tab.locator('.chain-step.lit').getAttribute('data-step'), '1');
    await tab.locator('#chainButton').click();
    assert.equal(await tab.locator('#chainBar').isVisible(), false, 'its button closes it');
    assert.equal(await lit(), true, 'still lit while the chain plays');
    await tab.close();
  });
});

describe('settings sheet', () => {
  const picks = [
    { label: '1/8', key: 'sync', want: 2 },
    { label: 'Bar', key: 'sync', want: 5 },
    { label: '1/16', key: 'sync', want: 1 },
    { label: 'Mid', key: 'hits', want: 2 },
    { label: 'High', key: 'hits', want: 3 },
    { label: 'MIDI notes pick patterns', key: 'midi', want: false },
    { label: 'Only while the note is held', key: 'held', want: true },
    { label: 'Notes restart the pattern', key: 'retrigger', want: true },
    { label: 'Keep playing when the host stops', key: 'run', want: true },
  ];
  it('its choices and toggles set the state', async () => {
    const { tab, problems } = await open();
    await tab.locator('#settingsButton').click();
    await settle(tab);
    for (const { label, key, want } of picks) {
      await tab.locator('#settings button', { hasText: new RegExp(`^${label.replace('/', '\\/')}$`) }).click();
      assert.equal(await S(tab, key), want, label);
    }
    assert.equal(await tab.locator('#settings .settings-pick.lit', { hasText: 'High' }).count(), 1);
    assert.equal(await tab.locator('#settings .toggle.lit', { hasText: 'MIDI notes' }).count(), 0);
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('stores the notice toggles, refits the page at a window size, and says nothing about updates', async (t) => {
    const { tab } = await open({ width: 1400, height: 900 });
    await tab.locator('#settingsButton').click();
    await settle(tab);
    const file = `${shots}/settings-browser.png`;
    await tab.screenshot({ path: file });
    t.diagnostic(`screenshot: ${file}`);
    await tab.locator('#settings .toggle', { hasText: 'Tip of the day' }).click();
    await tab.locator('#settings .toggle', { hasText: 'News and sales' }).click();
    const notices = await S(tab, 'notices');
    assert.equal(notices.tips, false);
    assert.equal(notices.news, false);
    assert.equal(await tab.locator('#notice').isVisible(), false, 'the tip goes with its toggle');
    assert.equal(await tab.locator('#updateButton').count(), 0);
    assert.doesNotMatch(await tab.locator('#settings').innerText(), /latest version|Checking/);

    const scaleOf = () => tab.evaluate(() => document.getElementById('stage').style.transform);
    assert.equal(await scaleOf(), 'scale(1)');
    await tab.locator('#settings .settings-pick', { hasText: '125%' }).click();
    assert.equal(await scaleOf(), 'scale(1.25)');
    assert.equal(await tab.locator('#settings .settings-pick.lit').first().innerText(), '125%');
    await tab.locator('#settingsDone').click();
    await settle(tab);
    assert.equal(await tab.locator('#settings').isVisible(), false, 'Done closes it');
    await tab.locator('#settingsButton').click();
    await settle(tab);
    await tab.keyboard.press('Escape');
    await settle(tab);
    assert.equal(await tab.locator('#settings').isVisible(), false, 'Escape closes it');
    await tab.close();
  });

  it('in the plug-in: checks for updates, says what it found, downloads, and sets the window size', async (t) => {
    const { tab, problems } = await open({ host: { about: 'orvoKavel 1.2.3 by its maker' } });
    const named = (n) => tab.evaluate((name) => window.host.named(name), n);
    const push = (changes) => tab.evaluate((c) => window.host.push(c), changes);
    const note = () => tab.locator('#updateNote').innerText();
    await tab.locator('#settingsButton').click();
    await settle(tab);
    assert.match(await tab.locator('#settings').innerText(), /orvoKavel 1\.2\.3\n/);
    assert.equal(await tab.locator('#about').innerText(), 'orvoKavel 1.2.3 by its maker');
    const check = tab.locator('#updateButton');
    assert.equal(await check.innerText(), 'Check');
    assert.equal(await note(), '', 'nothing said before a check');

    await check.click();
    await tab.waitForFunction(() => window.host.named('checkUpdates').length === 1);
    await push({ update: { available: false, version: '', busy: true } });
    assert.equal(await check.innerText(), 'Checking\u2026');
    assert.equal(await check.isDisabled(), true);
    await push({ update: { available: false, version: '', busy: false, failed: true } });
    assert.equal(await note(), 'No newer version was found.', 'a failed check claims nothing more');
    await push({ update: { available: false, version: '', busy: false } });
    assert.equal(await note(), 'You have the latest version.');
    await push({ update: { available: true, version: '2.0.0', busy: false } });
    assert.equal(await check.innerText(), 'Download');
    assert.equal(await note(), 'Version 2.0.0 is out.');
    const file = `${shots}/settings-plugin.png`;
    await tab.screenshot({ path: file });
    t.diagnostic(`screenshot: ${file}`);
    await check.click();
    await tab.waitForFunction(() => window.host.named('download').length === 1);
    assert.equal((await named('checkUpdates')).length, 1);

    await tab.locator('#settings .settings-pick', { hasText: '75%' }).click();
    await tab.waitForFunction(() => window.host.named('setScale').length === 1);
    assert.deepEqual(await named('setScale'), [[0.75]]);
    await tab.locator('#settings .toggle', { hasText: 'Keep playing' }).click();
    assert.deepEqual((await named('setParam')).at(-1).slice(0, 2), ['run', true]);
    await tab.locator('#settings .toggle', { hasText: 'Tip of the day' }).click();
    assert.deepEqual((await named('setNotice')).at(-1), ['tips', false]);
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

describe('notice line', () => {
  const day = (offset) => {
    const d = new Date();
    d.setDate(d.getDate() + offset);
    return `${d.getFullYear()}-${d.getMonth() + 1}-${d.getDate()}`;
  };
  let tips;
  before(() => {
    const source = fs.readFileSync(`${__dirname}/../../web/src/tips.js`, 'utf8');
    tips = [...source.matchAll(/^ {2}['"](.*)['"],$/gm)].map((m) => m[1]);
    assert.equal(tips.length, 14);
  });

  const line = async (tab) => (await tab.locator('#notice').isVisible()
    ? [await tab.locator('#noticeKind').innerText(), await tab.locator('#noticeText').innerText()]
    : null);

  const openings = [
    { name: 'the first opening shows the first tip', stored: {}, shows: () => ['TIP', tips[0]], index: 0 },
    { name: 'a second opening the same day shows no new tip', stored: { tipDay: day(0), tipIndex: 3 },
      shows: () => null, index: 3 },
    { name: 'the next day shows the next tip', stored: { tipDay: day(-1), tipIndex: 3 },
      shows: () => ['TIP', tips[4]], index: 4 },
    { name: 'after the last tip comes the first', stored: { tipDay: day(-1), tipIndex: 13 },
      shows: () => ['TIP', tips[0]], index: 0 },
    { name: 'tips switched off show none', stored: { tips: false, tipDay: day(-1), tipIndex: 2 },
      shows: () => null, index: 2 },
    { name: 'a news item shows before the tip', stored: { item: { id: 'n1', text: 'Version 2 is out', link: true } },
      shows: () => ['NEWS', 'Version 2 is out'], index: 0 },
    { name: 'a dismissed news item stays away', stored: { dismissed: 'news:n1', tipDay: day(0), tipIndex: 5,
      item: { id: 'n1', text: 'Version 2 is out', link: true } }, shows: () => null, index: 5 },
    { name: 'a news item with another id shows', stored: { dismissed: 'news:n1', tipDay: day(0), tipIndex: 5,
      item: { id: 'n2', text: 'A sale', link: false } }, shows: () => ['NEWS', 'A sale'], index: 5 },
  ];
  for (const c of openings) {
    it(c.name, async () => {
      const { tab, problems } = await open({ storage: { 'orvokavel.notices': c.stored } });
      assert.deepEqual(await line(tab), c.shows());
      const notices = await S(tab, 'notices');
      assert.equal(notices.tipIndex, c.index);
      if (c.stored.tips !== false) assert.equal(notices.tipDay, day(0));
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }

  it('"Next tip" goes on round the list and is stored; the cross closes the line', async (t) => {
    const { tab } = await open({ storage: { 'orvokavel.notices': { tipDay: day(-1), tipIndex: 12 } } });
    assert.deepEqual(await line(tab), ['TIP', tips[13]]);
    assert.equal(await tab.locator('#noticeGo').isVisible(), false);
    const file = `${shots}/notice-tip.png`;
    await tab.screenshot({ path: file, clip: { x: 0, y: 460, width: 1040, height: 60 } });
    t.diagnostic(`screenshot: ${file}`);
    await tab.locator('#noticeNext').click();
    assert.deepEqual(await line(tab), ['TIP', tips[0]]);
    assert.equal((await S(tab, 'notices')).tipIndex, 0);
    await tab.locator('#noticeClose').click();
    assert.equal(await line(tab), null);
    await tab.evaluate(() => window.kavelPage.backend.setParam('mix', 50));
    assert.equal(await line(tab), null, 'it stays closed for the page\'s life');
    await tab.close();
  });

  it('in the plug-in: news opens through the host and a closed item is dismissed by its id', async (t) => {
    const { tab } = await open({ host: {}, state: { notices: { tipDay: day(0), tipIndex: 1,
      item: { id: 'n7', text: 'New drum loops are out', link: true } } } });
    assert.deepEqual(await line(tab), ['NEWS', 'New drum loops are out']);
    assert.equal(await tab.locator('#noticeNext').isVisible(), false);
    const file = `${shots}/notice-news.png`;
    await tab.screenshot({ path: file, clip: { x: 0, y: 460, width: 1040, height: 60 } });
    t.diagnostic(`screenshot: ${file}`);
    await tab.locator('#noticeGo', { hasText: 'Open' }).click();
    await tab.waitForFunction(() => window.host.named('openNews').length === 1);
    await tab.locator('#noticeClose').click();
    assert.deepEqual(await tab.evaluate(() => window.host.named('setNotice')), [['dismissed', 'news:n7']]);
    assert.equal(await line(tab), null);
    await tab.close();
  });
});

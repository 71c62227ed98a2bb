// The pattern row's controls in Chromium on the page's own backend, driven
// by the real mouse and keyboard: the Mix, Smooth and Band knobs, Resample,
// the length box, Random and Vary, and the pattern name's size.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { launchChromium, servePage } = require('./browser');

const shots = '/tmp/shots-controls';
fs.mkdirSync(shots, { recursive: true });

let server;
let chrome;

before(async () => {
  server = await servePage();
  chrome = await launchChromium('kavel-controls-');
});

after(async () => {
  await chrome.close();
  server.close();
});

// A fresh tab; `state` is merged over the page backend's state before the
// first drawing, and every setParam and gesture call is recorded.
async function open({ state, storage, width = 1040, height = 660 } = {}) {
  const tab = await chrome.browser.newPage();
  const problems = [];
  tab.on('pageerror', (error) => problems.push(String(error)));
  await tab.setViewportSize({ width, height });
  await tab.addInitScript((lists) => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.clear();
    for (const [key, value] of Object.entries(lists || {})) localStorage.setItem(key, JSON.stringify(value));
  }, storage);
  await tab.goto(`${server.base}/`);
  await tab.waitForSelector('body[data-started]');
  await tab.evaluate((initial) => {
    const page = window.kavelPage;
    const backend = page.backend;
    window.sent = [];
    window.gestures = [];
    const setParam = backend.setParam;
    backend.setParam = (id, value) => {
      window.sent.push([id, value]);
      setParam(id, value);
    };
    const gesture = backend.gesture;
    backend.gesture = (id, starting) => {
      window.gestures.push([id, starting]);
      gesture(id, starting);
    };
    Object.assign(backend.state, initial || {});
    page.render();
  }, state);
  return { tab, problems };
}

const S = (tab, key) => tab.evaluate((k) => window.kavelPage.S[k], key);
const beats = (tab) => tab.evaluate(() => window.kavelPage.parse(window.kavelPage.currentText()).beats);
const currentText = (tab) => tab.evaluate(() => window.kavelPage.currentText());

async function centre(tab, selector) {
  const box = await tab.locator(selector).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Presses on the control, travels (dx, dy) in a few moves and lets go.
async function drag(tab, selector, dx, dy) {
  const from = await centre(tab, selector);
  await tab.mouse.move(from.x, from.y);
  await tab.mouse.down();
  for (let k = 1; k <= 4; k++) await tab.mouse.move(from.x + (dx * k) / 4, from.y + (dy * k) / 4);
  await tab.mouse.up();
}

async function wheel(tab, selector, deltas) {
  const at = await centre(tab, selector);
  await tab.mouse.move(at.x, at.y);
  for (const [dx, dy] of deltas) await tab.mouse.wheel(dx, dy);
  await tab.waitForTimeout(50);
}

// A wheel event the mouse cannot make: a delta given in lines or pages.
const wheelInUnits = (tab, selector, deltaY, deltaMode) => tab.evaluate(([sel, dy, mode]) => {
  document.querySelector(sel).dispatchEvent(new WheelEvent('wheel', { deltaY: dy, deltaMode: mode, bubbles: true,
    cancelable: true }));
}, [selector, deltaY, deltaMode]);

async function keys(tab, selector, presses) {
  await tab.locator(selector).focus();
  for (const key of presses) await tab.keyboard.press(key);
}

// The value a knob shows for proportion p, with its skew around the centre.
function skewed(p, min, max, centre) {
  const skew = centre === undefined ? 1 : Math.log(0.5) / Math.log((centre - min) / (max - min));
  return min + (max - min) * Math.pow(p, 1 / skew);
}
const round = (v, step) => Math.round(v / step) * step;

const RANGES = { mix: [0, 100], smooth: [0.5, 20], bandSplit: [40, 2000] };

describe('knobs', () => {
  const cases = [
    { name: 'Mix dragged far left stops at 0', key: 'mix', act: (t) => drag(t, '#mix', -900, 0), want: 0 },
    { name: 'Mix dragged far up stays at 100', state: { mix: 50 }, key: 'mix', act: (t) => drag(t, '#mix', 0, -900),
      want: 100 },
    { name: 'Mix: right and down cancel out', state: { mix: 50 }, key: 'mix',
      act: (t) => drag(t, '#mix', 60, 60), want: 50 },
    { name: 'Smooth up a quarter of the travel, through the skew', key: 'smooth',
      act: (t) => drag(t, '#smooth', 0, -45), want: round(skewed(0.75, 0.5, 20, 4), 0.1) },
    { name: 'Smooth far right stops at 20', key: 'smooth', act: (t) => drag(t, '#smooth', 900, 0), want: 20 },
    { name: 'Band split does not move while Band is All', key: 'bandSplit',
      act: (t) => drag(t, '#band', 300, 0), want: 200 },
    { name: 'Band split far left with Highs stops at 40', state: { band: 1 }, key: 'bandSplit',
      act: (t) => drag(t, '#band', -900, 0), want: 40 },
    { name: 'a huge wheel delta is one step', key: 'mix', act: (t) => wheel(t, '#mix', [[0, 5000]]), want: 98 },
    { name: 'small deltas add up to whole 24 px steps', state: { mix: 50 }, key: 'mix',
      act: (t) => wheel(t, '#mix', [[0, -10], [0, -10], [0, -10]]), want: 52 },
    { name: 'sideways scrolling, right is more', state: { mix: 50 }, key: 'mix',
      act: (t) => wheel(t, '#mix', [[60, 5]]), want: 52 },
    { name: 'a delta in lines is one step', state: { mix: 50 }, key: 'mix',
      act: (t) => wheelInUnits(t, '#mix', 3, 1), want: 48 },
    { name: 'a delta in pages is one step', state: { mix: 50 }, key: 'mix',
      act: (t) => wheelInUnits(t, '#mix', -1, 2), want: 52 },
    { name: 'Down at the minimum stays there', state: { mix: 0 }, key: 'mix',
      act: (t) => keys(t, '#mix', ['ArrowDown', 'ArrowLeft']), want: 0 },
    { name: 'Up at the maximum stays there', key: 'mix', act: (t) => keys(t, '#mix', ['ArrowUp', 'ArrowRight']),
      want: 100 },
    { name: 'Shift steps finely', state: { mix: 0 }, key: 'mix', act: (t) => keys(t, '#mix', ['Shift+ArrowUp']),
      want: 0.5 },
    { name: 'small steps leave the skewed bottom of the split', state: { band: 2, bandSplit: 40 }, key: 'bandSplit',
      act: (t) => keys(t, '#band', Array(8).fill('ArrowUp')), above: 40 },
    { name: 'a value the page cannot read steps from the default', state: { mix: Number.NaN }, key: 'mix',
      act: (t) => keys(t, '#mix', ['ArrowDown']), want: 98 },
    { name: 'double-click sets Smooth back to 4', state: { smooth: 12.5 }, key: 'smooth',
      act: (t) => t.locator('#smooth').dblclick(), want: 4 },
    { name: 'double-click sets the split to 200', state: { band: 1, bandSplit: 900 }, key: 'bandSplit',
      act: async (t) => { await t.locator('#band').dblclick(); await t.keyboard.press('Escape'); }, want: 200 },
  ];

  for (const c of cases) {
    it(c.name, async () => {
      const { tab, problems } = await open({ state: c.state });
      await c.act(tab);
      const value = await S(tab, c.key);
      if ('want' in c) assert.ok(Math.abs(value - c.want) < 1e-9, `${c.key} is ${value}, not ${c.want}`);
      if ('above' in c) assert.ok(value > c.above, `${c.key} stayed at ${value}`);
      const [min, max] = RANGES[c.key];
      for (const [id, sent] of await tab.evaluate(() => window.sent)) {
        assert.ok(Number.isFinite(sent), `${id} got ${sent}`);
        if (RANGES[id]) assert.ok(sent >= RANGES[id][0] && sent <= RANGES[id][1], `${id} got ${sent}`);
      }
      assert.ok(value >= min && value <= max);
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }

  it('show value, unit and caption, and a bar filled to the proportion', async () => {
    const { tab } = await open({ state: { mix: 25, smooth: 4, band: 2, bandSplit: 1500 } });
    const read = (id) => tab.evaluate((i) => {
      const knob = document.getElementById(i);
      const fill = knob.querySelector('.knob-fill');
      return [knob.querySelector('.knob-caption').textContent, knob.querySelector('.knob-number').textContent,
        knob.querySelector('.knob-unit').textContent,
        Math.round((100 * fill.getBoundingClientRect().width) / fill.parentElement.getBoundingClientRect().width)];
    }, id);
    assert.deepEqual(await read('mix'), ['Mix', '25', '%', 25]);
    assert.deepEqual(await read('smooth'), ['Smooth', '4.0', 'ms', 50]);
    assert.deepEqual((await read('band')).slice(0, 3), ['Lows', '1.5', 'kHz']);
    await tab.evaluate(() => { window.kavelPage.backend.setParam('bandSplit', 250); });
    assert.deepEqual(await read('band'), ['Lows', '250', 'Hz', 50]);
    await tab.evaluate(() => { window.kavelPage.backend.setParam('band', 0); });
    assert.deepEqual((await read('band')).slice(0, 3), ['Band', 'All', '']);
    assert.match(await tab.locator('#band').getAttribute('title'), /^Band: play the effect on the whole sound/);
    await tab.close();
  });

  it('open one host gesture per drag, and close it however the drag ends', async () => {
    const { tab } = await open({ state: { band: 1 } });
    await drag(tab, '#mix', -40, 10);
    await drag(tab, '#smooth', 30, 0);
    await drag(tab, '#band', 0, -30);
    assert.deepEqual(await tab.evaluate(() => window.gestures),
      [['mix', true], ['mix', false], ['smooth', true], ['smooth', false], ['bandSplit', true], ['bandSplit', false]]);

    // The window losing the focus mid-drag ends it; moving on changes nothing.
    await tab.evaluate(() => { window.gestures.length = 0; });
    const from = await centre(tab, '#mix');
    await tab.mouse.move(from.x, from.y);
    await tab.mouse.down();
    await tab.mouse.move(from.x + 20, from.y);
    await tab.evaluate(() => window.dispatchEvent(new Event('blur')));
    const mix = await S(tab, 'mix');
    await tab.mouse.move(from.x + 80, from.y);
    await tab.mouse.up();
    assert.equal(await S(tab, 'mix'), mix);
    assert.deepEqual(await tab.evaluate(() => window.gestures), [['mix', true], ['mix', false]]);

    // Keys and the wheel open none; Band at All takes no drag at all.
    await tab.evaluate(() => { window.gestures.length = 0; window.kavelPage.backend.setParam('band', 0); });
    await keys(tab, '#mix', ['ArrowUp']);
    await wheel(tab, '#smooth', [[0, 100]]);
    await drag(tab, '#band', 50, 0);
    await tab.keyboard.press('Escape');
    assert.deepEqual(await tab.evaluate(() => window.gestures), []);
    await tab.close();
  });

  it('Band: a click opens All / Highs only / Lows only, and the choice sets band', async () => {
    const { tab } = await open();
    await tab.locator('#band').click();
    const menu = tab.locator('.menu').first();
    assert.deepEqual(await menu.locator('.menu-item').allInnerTexts(), ['All', 'Highs only', 'Lows only']);
    assert.equal(await menu.locator('.menu-item.ticked').innerText(), 'All');
    assert.ok((await menu.boundingBox()).width >= 140);
    // A second press on the knob closes its menu without opening it again.
    await tab.locator('#band').click();
    assert.equal(await tab.locator('.menu').count(), 0);
    await tab.locator('#band').click();
    await menu.locator('.menu-item', { hasText: 'Highs only' }).click();
    assert.equal(await S(tab, 'band'), 1);
    assert.equal(await tab.locator('#band .knob-caption').innerText(), 'HIGHS');
    // Enter opens it too, with the current one ticked.
    await keys(tab, '#band', ['Enter']);
    assert.equal(await tab.locator('.menu .menu-item.ticked').innerText(), 'Highs only');
    await tab.locator('.menu .menu-item', { hasText: 'Lows only' }).click();
    assert.equal(await S(tab, 'band'), 2);
    await tab.close();
  });

  it('Resample: a menu of three, and scrolling or arrows step one choice, stopping at the ends', async () => {
    const { tab } = await open();
    assert.equal(await tab.locator('#resample .knob-number').innerText(), 'Clean');
    await tab.locator('#resample').click();
    assert.deepEqual(await tab.locator('.menu .menu-item').allInnerTexts(), ['Clean', 'Vintage', 'Warm']);
    assert.ok((await tab.locator('.menu').first().boundingBox()).width >= 140);
    await tab.locator('.menu .menu-item', { hasText: 'Warm' }).click();
    assert.equal(await S(tab, 'resample'), 2);
    await wheel(tab, '#resample', [[0, -100]]);
    assert.equal(await S(tab, 'resample'), 2, 'no step past Warm');
    await wheel(tab, '#resample', [[0, 100]]);
    assert.equal(await S(tab, 'resample'), 1);
    await keys(tab, '#resample', ['ArrowDown', 'ArrowDown', 'ArrowDown']);
    assert.equal(await S(tab, 'resample'), 0);
    assert.equal(await tab.locator('#resample .knob-number').innerText(), 'Clean');
    assert.match(await tab.locator('#resample').getAttribute('title'), /^Resample: how slowed sound is read/);
    await tab.close();
  });
});

describe('length box', () => {
  const box = '#lengthBox';
  const typeLength = async (tab, typed) => {
    await tab.locator(box).click();
    await tab.keyboard.type(typed);
    await tab.keyboard.press('Enter');
  };
  const cases = [
    { name: '"3" in bars is 3 bars', act: (t) => typeLength(t, '3'), beats: 12, shown: ['3', 'bars'] },
    { name: 'switching the unit keeps the number: 3 bars becomes 3 beats',
      act: async (t) => { await typeLength(t, '3'); await t.locator('#lengthUnit').click(); },
      beats: 3, shown: ['3', 'beats'] },
    { name: '"0" is refused with a shake', act: (t) => typeLength(t, '0'), beats: 4, shown: ['1', 'bar'], shake: true },
    { name: '"9" bars gives the longest length, 8 bars', act: (t) => typeLength(t, '9'), beats: 32,
      shown: ['8', 'bars'] },
    { name: 'letters cannot be typed', act: (t) => typeLength(t, 'x2a'), beats: 8, shown: ['2', 'bars'] },
    { name: 'a fraction in beats', act: async (t) => { await t.locator('#lengthUnit').click(); await typeLength(t, '3/2'); },
      beats: 1.5, shown: ['1.5', 'beats'] },
    { name: 'Escape puts the shown value back', act: async (t) => {
      await t.locator(box).click();
      await t.keyboard.type('2');
      await t.keyboard.press('Escape');
    }, beats: 4, shown: ['1', 'bar'] },
    { name: 'Up steps to the next named length', act: async (t) => {
      await t.locator(box).click();
      await t.keyboard.press('ArrowUp');
      await t.keyboard.press('ArrowUp');
    }, beats: 16, shown: ['4', 'bars'] },
    { name: 'Down steps to the shorter one and stops at 1/2 bar', act: async (t) => {
      await t.locator(box).click();
      for (let k = 0; k < 3; k++) await t.keyboard.press('ArrowDown');
    }, beats: 2, shown: ['0.5', 'bars'] },
    { name: 'nothing past 4 bars going up', act: async (t) => {
      await typeLength(t, '6');
      await t.locator(box).click();
      await t.keyboard.press('ArrowUp');
    }, beats: 24, shown: ['6', 'bars'] },
  ];

  for (const c of cases) {
    it(c.name, async () => {
      const { tab, problems } = await open({ state: { slot: 11 } });
      assert.equal(await beats(tab), 4, 'slot 12 starts as an empty bar');
      await c.act(tab);
      if (c.shake) {
        assert.ok(await tab.evaluate((sel) => document.querySelector(sel).getAnimations().length > 0, box),
          'the box shakes');
      }
      await tab.locator(box).blur();
      assert.equal(await beats(tab), c.beats);
      assert.deepEqual([await tab.locator(box).inputValue(), await tab.locator('#lengthUnit').innerText()],
        [c.shown[0], c.shown[1].toUpperCase()]);
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }

  it('selects all on focus, keeps typed keys from the shortcuts, and is as wide as its number', async () => {
    const { tab } = await open({ state: { slot: 11 } });
    await tab.locator(box).click();
    assert.deepEqual(await tab.evaluate((sel) => {
      const input = document.querySelector(sel);
      return [input.selectionStart, input.selectionEnd];
    }, box), [0, 1]);
    const narrow = (await tab.locator(box).boundingBox()).width;
    // "[" would show another layer; here it is only a refused key.
    await tab.keyboard.type('[1.125');
    assert.equal(await tab.locator(box).inputValue(), '1.125');
    assert.ok((await tab.locator(box).boundingBox()).width > narrow + 10);
    await tab.keyboard.press('Enter');
    assert.equal(await beats(tab), 4.5);
    assert.equal(await tab.locator(box).getAttribute('title'),
      'Type the length: from 1 beat to 8 bars. Up and down step through 1/2, 1, 2 and 4 bars.');
    assert.equal(await tab.locator('#lengthUnit').getAttribute('title'),
      'Bars or beats: the number stays, so 3 bars becomes 3 beats');
    await tab.close();
  });
});

describe('Random and Vary', () => {
  it('change the pattern at once, and the dice never shows the same face twice running', async () => {
    const { tab, problems } = await open();
    let text = await currentText(tab);
    let pips = await tab.locator('#dice svg').getAttribute('data-pips');
    // A roll may give the very pattern that is shown (which rightly changes
    // nothing), so each round allows a few presses; every press turns the face.
    for (let k = 0; k < 6; k++) {
      let now = text;
      for (let press = 0; press < 4 && now === text; press++) {
        await tab.locator('#dice').click();
        now = await currentText(tab);
        const face = await tab.locator('#dice svg').getAttribute('data-pips');
        assert.notEqual(face, pips);
        pips = face;
      }
      assert.notEqual(now, text, 'Random gives a new pattern');
      text = now;
    }
    await tab.waitForTimeout(260);
    assert.equal(await tab.locator('#dice circle').count(), Number(pips), 'the face ends with its pips');
    await tab.locator('#vary').click();
    assert.notEqual(await currentText(tab), text, 'Vary changes it');
    assert.equal(await tab.evaluate(() => window.kavelPage.S.canUndo), true);
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

describe('pattern name', () => {
  it('takes the largest size that fits and is never cut', async () => {
    const long = 'Long pattern name';
    const { tab } = await open({ storage: { 'orvokavel.patterns': [{ name: long, text: '1bar|0+2:repeat:1/16' }] } });
    const size = () => tab.evaluate(() => {
      const text = document.getElementById('patternNameText');
      return [text.textContent, parseFloat(text.style.fontSize), text.scrollWidth <= text.clientWidth];
    });
    assert.deepEqual(await size(), ['Half time', 30, true]);
    await tab.evaluate(() => window.kavelPage.choosePattern('1bar|0+2:repeat:1/16'));
    const [name, px, whole] = await size();
    assert.equal(name, long);
    assert.ok(px < 30 && px >= 20, `${px}px`);
    assert.ok(whole, 'the long name is not cut');
    assert.equal(await tab.locator('#patternCaption').innerText(), 'PATTERN 1');
    await tab.screenshot({ path: `${shots}/pattern-row.png`, clip: { x: 0, y: 80, width: 1040, height: 80 } });
    await tab.close();
  });
});

describe('Preview in a browser', () => {
  // Each case serves its own stand-in for preview-audio.js (none: not found).
  const previewCases = [
    { name: 'without an audio module it cannot be switched on', module: null, pressed: false, disabled: true },
    { name: 'an audio module that cannot start leaves it off', pressed: false, disabled: false,
      module: 'window.kavelPreviewAudio = { start: () => false };' },
    { name: 'an audio module that throws leaves it off', pressed: false, disabled: false,
      module: "window.kavelPreviewAudio = { start: () => { throw new Error('no audio'); } };" },
    { name: 'an audio module that starts shows Playing', pressed: true, disabled: false,
      module: 'window.kavelPreviewAudio = { start: () => true, stop() {} };' },
  ];
  for (const c of previewCases) {
    it(c.name, async () => {
      const tab = await chrome.browser.newPage();
      await tab.setViewportSize({ width: 1040, height: 660 });
      await tab.route('**/preview-audio.js', (route) => (c.module
        ? route.fulfill({ contentType: 'text/javascript', body: c.module })
        : route.fulfill({ status: 404, body: '' })));
      await tab.goto(`${server.base}/`);
      await tab.waitForSelector('body[data-started]');
      const preview = tab.locator('#previewButton');
      // The module loads after the page has started.
      await tab.waitForFunction((off) => document.getElementById('previewButton').disabled === off, c.disabled);
      await preview.click({ force: true });
      await tab.waitForTimeout(200);
      assert.equal(await S(tab, 'preview'), c.pressed);
      // The word rolls to its end; a word that never changes is there at once.
      await tab.waitForFunction((word) => document.querySelector('#previewButton .word').textContent === word,
        c.pressed ? 'Playing' : 'Preview');
      await tab.close();
    });
  }
});

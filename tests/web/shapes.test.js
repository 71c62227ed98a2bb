// Editing a block's shape in Chromium with real pointer and key input. Each
// table case starts from a pattern, opens one block's shape, does one
// gesture, and checks the block's curve text after the model's setDrawn,
// that the curve reads back unchanged, and that one undo returns the start.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchChromium, servePage } = require('./browser');

let server;
let chrome;

before(async () => {
  server = await servePage();
  chrome = await launchChromium('kavel-shapes-');
});

after(async () => {
  await chrome.close();
  server.close();
});

async function open() {
  const tab = await chrome.browser.newPage();
  const problems = [];
  tab.on('pageerror', (error) => problems.push(String(error)));
  await tab.setViewportSize({ width: 1040, height: 660 });
  await tab.addInitScript(() => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.clear();
  });
  await tab.goto(`${server.base}/`);
  await tab.waitForSelector('body[data-started]');
  return { tab, problems };
}

const shownText = (tab) => tab.evaluate(() => window.kavelPage.currentText());

// Puts `text` in the shown layer and opens block `index`'s shape.
async function editing(tab, text, index = 0) {
  const opened = await tab.evaluate(([t, i]) => {
    const page = window.kavelPage;
    page.leaveEditing();
    page.setPattern(t);
    page.render();
    return page.editBlock(i);
  }, [text, index]);
  assert.ok(opened, `the shape of ${text} opens`);
  await tab.waitForTimeout(260);
}

const spot = (tab, t, lag, k = 0) => tab.evaluate(([a, b, c]) => window.kavelPage.shapeSpot(a, b, c), [t, lag, k]);
const curveOf = (tab, index = 0) => tab.evaluate((i) => {
  const page = window.kavelPage;
  const b = page.parse(page.currentText()).blocks[i];
  return b ? b.curve || '' : null;
}, index);
// The block's curve written again through setDrawn gives the same pattern.
const readsBack = (tab, index = 0) => tab.evaluate((i) => {
  const page = window.kavelPage;
  const text = page.currentText();
  const b = page.parse(text).blocks[i];
  const again = page.parse(window.kavelPage.shapeModel.setDrawn(text, i, b.curve)).blocks[i].curve;
  return again === b.curve;
}, index);

async function drag(tab, from, to, { keys = [], steps = 8, button = 'left' } = {}) {
  for (const k of keys) await tab.keyboard.down(k);
  await tab.mouse.move(from.x, from.y);
  await tab.mouse.down({ button });
  for (let s = 1; s <= steps; s++) {
    await tab.mouse.move(from.x + ((to.x - from.x) * s) / steps, from.y + ((to.y - from.y) * s) / steps);
  }
  await tab.mouse.up({ button });
  for (const k of keys.slice().reverse()) await tab.keyboard.up(k);
}

const click = async (tab, at) => {
  await tab.mouse.move(at.x, at.y);
  await tab.mouse.down();
  await tab.mouse.up();
};
const undo = async (tab) => {
  await tab.keyboard.down('Control');
  await tab.keyboard.press('z');
  await tab.keyboard.up('Control');
};
const rowButton = (tab, key) => tab.locator(`#options button[data-key="${key}"]`);
const menuItem = (tab, label) => tab.locator('.menu[data-level="0"] > .menu-item', { hasText: label }).first();

// Gestures named by shape values: {t, lag} points, `past` pixels beyond the
// view's top (-) or bottom (+).
async function place(tab, p) {
  const s = await spot(tab, p.t, p.lag, p.k || 0);
  return { x: s.x + (p.dx || 0), y: s.y + (p.dy || 0) };
}

// The speeds at both ends of every bent line of a time curve.
function endSpeeds(curve) {
  const points = curve.split('#')[0].split('/').map((p) => p.split('~').map(Number));
  const out = [];
  points.forEach(([t, lag, bend], i) => {
    const next = points[i + 1];
    if (!bend || !next) return;
    const c = bend / 10;
    const slope = (next[1] - lag) / (next[0] - t);
    for (const f of [0, 1]) out.push(1 - slope * ((c * Math.exp(c * f)) / Math.expm1(c)));
  });
  return out;
}

const VOLUME = '1bar|0+16:drawn:0~192/96~48/192~0#fadeout';
const FILTER = '1bar|0+16:filterdrawn:0~100/96~100/192~40#lpdown';
const TIME = '1bar|0+16:custom:0~0/96~48/192~0';
const RISING = '1bar|0+16:custom:0~0/192~96';

const GESTURES = [
  { name: 'volume point dragged past the lane top reaches full', start: VOLUME,
    from: { t: 96, lag: 48 }, to: { t: 144, lag: 192, dy: -60 }, curve: '0~192/144~192/192~0#fadeout' },
  { name: 'volume point dragged past the lane bottom mutes', start: VOLUME,
    from: { t: 96, lag: 48 }, to: { t: 48, lag: 0, dy: 60 }, curve: '0~192/48~0/192~0#fadeout' },
  { name: 'volume point stops at its neighbour (a jump), never past it', start: VOLUME,
    from: { t: 96, lag: 48 }, to: { t: 192, lag: 48, dx: 80 }, curve: '0~192/192~48/192~0#fadeout' },
  { name: 'a Level run moved to 75% stays a Level block', start: '1bar|0+16:mute:level50',
    from: { t: 96, lag: 96 }, to: { t: 96, lag: 144 }, text: '1bar|0+16:mute:level75' },
  { name: 'a Level run given a slope becomes a drawn block', start: '1bar|0+16:mute:level50',
    from: { t: 192, lag: 96, dx: -3 }, to: { t: 192, lag: 0, dy: 40 }, curve: '0~96/192~0#level50' },
  { name: 'filter flat line moves up as a whole', start: FILTER,
    from: { t: 48, lag: 100 }, to: { t: 48, lag: 192, dy: -40 }, curve: '0~192/96~192/192~40#lpdown' },
  { name: 'time point dragged above in time lands in time', start: TIME,
    from: { t: 96, lag: 48 }, to: { t: 96, lag: 0, dy: -40 }, curve: '0~0/96~0/192~0' },
  { name: 'time end point moves only up and down, snapped to quarter steps', start: TIME,
    from: { t: 192, lag: 0, dx: -2 }, to: { t: 150, lag: 24 }, curve: '0~0/96~48/192~24' },
  { name: 'bending a rising time line stops at three times speed backward', start: RISING,
    from: { t: 96, lag: 48 }, to: { t: 96, lag: 0, dy: -40 }, curve: '0~0~79/192~96' },
  { name: 'bending it the other way stops at the same size', start: RISING,
    from: { t: 96, lag: 48 }, to: { t: 96, lag: 96, dy: 40 }, curve: '0~0~-79/192~96' },
  { name: 'bending a falling time line stops at three times speed forward', start: '1bar|0+16:custom:0~96/192~0',
    from: { t: 96, lag: 48 }, to: { t: 96, lag: 0, dy: -40 }, curve: '0~96~-39/192~0' },
  { name: 'a two-step block is widened while edited and its point still follows the pointer',
    start: '1bar|4+2:custom:0~0/96~48/192~0', from: { t: 96, lag: 48 }, to: { t: 48, lag: 0, dy: -40 },
    curve: '0~0/48~0/192~0' },
  { name: 'a straight time line already steeper than the limit cannot bend', start: '1bar|0+16:custom:0~0/24~192/192~0',
    from: { t: 12, lag: 96 }, to: { t: 12, lag: 0, dy: -40 }, curve: '0~0/24~192/192~0' },
];

describe('shape gestures', () => {
  it('each gesture writes the expected curve once, reads back, and undoes to the start', async () => {
    const { tab, problems } = await open();
    for (const c of GESTURES) {
      await editing(tab, c.start);
      const from = await place(tab, c.from);
      const to = await place(tab, c.to);
      await drag(tab, from, to);
      if (c.text) assert.equal(await shownText(tab), c.text, c.name);
      else {
        assert.equal(await curveOf(tab, c.index || 0), c.curve, c.name);
        assert.ok(await readsBack(tab), `${c.name}: reads back`);
      }
      assert.ok(await tab.evaluate(() => window.kavelPage.isEditing()), `${c.name}: still editing`);
      if (c.start.includes(':custom:')) {
        for (const s of endSpeeds(c.curve)) assert.ok(s >= -3 - 1e-9 && s <= 3 + 1e-9, `${c.name}: speed ${s}`);
      }
      if (c.curve && c.start.endsWith(c.curve)) continue;
      await undo(tab);
      assert.equal(await shownText(tab), c.start, `${c.name}: undo`);
    }
    assert.deepEqual(problems, []);
    await tab.close();
  });

});

describe('opening and ending', () => {
  it('a double-click on a Gate 16ths block opens it repeating every sixteenth with jumps; Escape ends it', async () => {
    const { tab, problems } = await open();
    const start = '1bar|0+8:mute:gate16';
    await tab.evaluate((t) => {
      const page = window.kavelPage;
      page.setPattern(t);
      page.setFocusLane(1);
      page.render();
    }, start);
    await tab.waitForTimeout(260);
    const box = await tab.locator('#grid').boundingBox();
    const x = box.x + (40 / 192) * box.width;
    const y = box.y + box.height * 0.55;
    await tab.mouse.dblclick(x, y);
    const shape = await tab.evaluate(() => window.kavelPage.editedShape());
    assert.equal(shape.text, '0~192/96~192/96~0/192~0@12');
    assert.equal(await shownText(tab), start, 'opening changes nothing');
    await tab.waitForFunction(() => document.querySelector('#what .what-line').textContent === 'Editing volume');
    // Dragging one of a jump's points sideways moves only that one.
    const from = await place(tab, { t: 96, lag: 0 });
    const to = await place(tab, { t: 144, lag: 0 });
    await drag(tab, from, to);
    assert.equal(await curveOf(tab), '0~192/96~192/144~0/192~0@12#gate16');
    await tab.keyboard.press('Escape');
    assert.equal(await tab.evaluate(() => window.kavelPage.isEditing()), false);
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('Edit curve on a selected custom block opens it; a press off the shape ends editing and does nothing more', async () => {
    const { tab } = await open();
    await tab.evaluate((t) => {
      const page = window.kavelPage;
      page.setPattern(t);
      page.setSelection(0, 192, 1);
      page.render();
    }, TIME);
    await rowButton(tab, 'edit').click();
    assert.ok(await tab.evaluate(() => window.kavelPage.isEditing()));
    assert.equal(await tab.evaluate(() => window.kavelPage.selection.start), -1, 'the selection is cleared');
    const box = await tab.locator('#grid').boundingBox();
    await tab.mouse.click(box.x + box.width / 2, box.y + box.height - 20);
    assert.equal(await tab.evaluate(() => window.kavelPage.isEditing()), false);
    assert.equal(await shownText(tab), TIME);
    // Find (and the other overlays) end editing too.
    await editing(tab, TIME);
    await tab.keyboard.press('/');
    assert.equal(await tab.evaluate(() => window.kavelPage.isEditing()), false);
    await tab.close();
  });

  it('a secondary press on the edited shape is the editor\'s and never erases the block', async () => {
    const { tab } = await open();
    await editing(tab, VOLUME);
    const inside = await place(tab, { t: 40, lag: 60 });
    await tab.mouse.move(inside.x, inside.y);
    await tab.mouse.down({ button: 'right' });
    await tab.mouse.up({ button: 'right' });
    assert.equal(await shownText(tab), VOLUME);
    assert.ok(await tab.evaluate(() => window.kavelPage.isEditing()));
    // On a point it removes that point.
    const p = await place(tab, { t: 96, lag: 48 });
    await tab.mouse.move(p.x, p.y);
    await tab.mouse.down({ button: 'right' });
    await tab.mouse.up({ button: 'right' });
    assert.equal(await curveOf(tab), '0~192/192~0#fadeout');
    await tab.close();
  });

  it('a host change to the pattern during a drag ends editing without writing the old shape back', async () => {
    const { tab } = await open();
    await editing(tab, VOLUME);
    const from = await place(tab, { t: 96, lag: 48 });
    await tab.mouse.move(from.x, from.y);
    await tab.mouse.down();
    await tab.mouse.move(from.x + 30, from.y - 30, { steps: 4 });
    const hostText = '1bar|0+4:repeat:1/16';
    // The backend changes under the page, as the host's state would.
    await tab.evaluate((t) => {
      const page = window.kavelPage;
      page.backend.setPattern(page.S.slot, t);
    }, hostText);
    await tab.mouse.move(from.x + 60, from.y - 60, { steps: 4 });
    await tab.mouse.up();
    assert.equal(await shownText(tab), hostText);
    assert.equal(await tab.evaluate(() => window.kavelPage.isEditing()), false);
    await tab.close();
  });

  it('a click on a line adds a point; a second press right after takes it back, one rule for every add', async () => {
    const { tab } = await open();
    await editing(tab, TIME);
    await rowButton(tab, 'steps').click();
    const on = await place(tab, { t: 48, lag: 24 });
    await click(tab, on);
    await click(tab, on);
    assert.equal(await shownText(tab), TIME, 'taken back');
    await tab.waitForTimeout(500);
    await click(tab, on);
    assert.equal(await curveOf(tab), '0~0/48~24/96~48/192~0');
    await undo(tab);
    // After a pause a click on the new point picks it, a double-click on it removes it.
    await tab.waitForTimeout(500);
    const empty = await place(tab, { t: 144, lag: 72 });
    await click(tab, empty);
    assert.equal(await curveOf(tab), '0~0/96~48/144~72/192~0');
    await tab.waitForTimeout(500);
    await tab.mouse.dblclick(empty.x, empty.y);
    assert.equal(await curveOf(tab), '0~0/96~48/192~0');
    // The end points are never removed.
    const end = await place(tab, { t: 0, lag: 0 });
    await tab.mouse.dblclick(end.x, end.y);
    assert.equal(await curveOf(tab), '0~0/96~48/192~0');
    await tab.close();
  });
});

describe('choosing points', () => {
  it('a box chooses points, they move together and stay chosen, Delete removes them', async () => {
    const { tab, problems } = await open();
    const start = '1bar|0+16:drawn:0~192/48~96/96~96/144~144/192~0#fadeout';
    await editing(tab, start);
    const a = await place(tab, { t: 36, lag: 60 });
    const b = await place(tab, { t: 108, lag: 110 });
    await drag(tab, a, b);
    assert.deepEqual(await tab.evaluate(() => window.kavelPage.chosenPoints()), [1, 2]);
    const from = await place(tab, { t: 48, lag: 96 });
    const to = await place(tab, { t: 72, lag: 144 });
    await drag(tab, from, to);
    const curve = await curveOf(tab);
    assert.match(curve, /^0~192\/72~1[34]\d\/120~1[34]\d\/144~144\/192~0#fadeout$/);
    assert.deepEqual(await tab.evaluate(() => window.kavelPage.chosenPoints()), [1, 2], 'still chosen after the move');
    await undo(tab);
    assert.equal(await shownText(tab), start);
    // mod+A chooses all; Delete removes all but the ends.
    await tab.keyboard.down('Control');
    await tab.keyboard.press('a');
    await tab.keyboard.up('Control');
    await tab.keyboard.press('Delete');
    assert.equal(await curveOf(tab), '0~192/192~0#fadeout');
    // Escape first drops a choice, then ends editing.
    await tab.keyboard.down('Control');
    await tab.keyboard.press('a');
    await tab.keyboard.up('Control');
    await tab.keyboard.press('Escape');
    assert.ok(await tab.evaluate(() => window.kavelPage.isEditing()));
    assert.deepEqual(await tab.evaluate(() => window.kavelPage.chosenPoints()), []);
    await tab.keyboard.press('Escape');
    assert.equal(await tab.evaluate(() => window.kavelPage.isEditing()), false);
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

describe('freehand and steps', () => {
  it('Alt-drag over a short volume block redraws it fitted; a failed fit keeps the straight-line preview', async () => {
    const { tab } = await open();
    const start = '1bar|0+2:drawn:0~192/192~192';
    for (const failing of [false, true]) {
      await editing(tab, start);
      if (failing) await tab.evaluate(() => { window.kavelPage.shapeModel.fitDrawn = () => ''; });
      const a = await place(tab, { t: 0, lag: 192, dx: 1 });
      const b = await place(tab, { t: 192, lag: 0, dx: 8 });
      await drag(tab, a, b, { keys: ['Alt'], steps: 10 });
      const curve = await curveOf(tab);
      const points = curve.split('#')[0].split('/').map((p) => p.split('~').map(Number));
      assert.ok(points[0][1] > 150 && points[points.length - 1][1] < 40, `${failing}: ${curve}`);
      assert.ok(await readsBack(tab));
      if (failing) assert.ok(!points.some((p) => p[2]), 'straight lines only');
      await undo(tab);
      assert.equal(await shownText(tab), start);
    }
    await tab.close();
  });

  const STEPS = [
    { name: 'four steps at 0, 1, 2 and 3 steps behind all play the first step', lags: [0, 12, 24, 36], keys: [],
      curve: '0~0/12~0/12~12/24~12/24~24/36~24/36~36/48~36/48~0/192~0' },
    { name: 'four steps one step behind make one flat line', lags: [12, 12, 12, 12], keys: [],
      curve: '0~12/48~12/48~0/192~0' },
    { name: 'Shift allows quarter steps', lags: [3, 3, 3, 3], keys: ['Shift'], curve: '0~3/48~3/48~0/192~0' },
  ];
  it('Draw steps drags set cells to flat steps (table)', async () => {
    const { tab } = await open();
    const start = '1bar|0+16:custom:0~0/192~0';
    for (const c of STEPS) {
      await editing(tab, start);
      assert.equal(await rowButton(tab, 'steps').getAttribute('aria-pressed'), 'true', 'Draw steps is on at first');
      for (const k of c.keys) await tab.keyboard.down(k);
      const first = await place(tab, { t: 6, lag: c.lags[0] });
      await tab.mouse.move(first.x, first.y);
      await tab.mouse.down();
      for (let i = 0; i < 4; i++) {
        const p = await place(tab, { t: 12 * i + 6, lag: c.lags[i] });
        await tab.mouse.move(p.x, p.y, { steps: 2 });
      }
      await tab.mouse.up();
      for (const k of c.keys) await tab.keyboard.up(k);
      assert.equal(await curveOf(tab), `${c.curve}`, c.name);
      assert.ok(await readsBack(tab), c.name);
      await undo(tab);
      assert.equal(await shownText(tab), start, c.name);
    }
    // Right-drag puts steps back in time.
    await editing(tab, '1bar|0+16:custom:0~12/192~12');
    const a = await place(tab, { t: 6, lag: 12 });
    const b = await place(tab, { t: 18, lag: 12 });
    await drag(tab, a, b, { button: 'right', steps: 3 });
    assert.equal(await curveOf(tab), '0~0/24~0/24~12/192~12');
    // The toggle is remembered.
    await rowButton(tab, 'steps').click();
    assert.equal(await tab.evaluate(() => localStorage.getItem('orvoKavel.drawSteps')), 'off');
    await tab.close();
  });
});

describe('the option row while editing', () => {
  const ROW = [
    { name: '+ goes to shorter repeats', start: '1bar|0+16:drawn:0~192/96~0/192~192@24', press: ['shorter'],
      curve: '0~192/96~0/192~192@18' },
    { name: '− goes to longer repeats', start: '1bar|0+16:drawn:0~192/96~0/192~192@24', press: ['longer'],
      curve: '0~192/96~0/192~192@32' },
    { name: '− from the longest note is the whole block', start: '1bar|0+16:drawn:0~192/96~0/192~192@96', press: ['longer'],
      curve: '0~192/96~0/192~192' },
    { name: 'Bake writes a two-repeat time shape out, the second a half block further behind',
      start: '1bar|0+16:custom:0~0/192~96@96', press: ['bake'], curve: '0~0/96~48/96~96/192~144' },
    { name: 'Range 10 ms keeps the points where they are in the view', start: '1bar|0+16:custom:0~0/192~48',
      press: ['range', '10 ms'], curve: '0~0/192~192!10' },
    { name: 'Glide 1/4 is written with the curve', start: '1bar|0+16:custom:0~0/96~48/192~0',
      press: ['glide', '1/4'], curve: '0~0/96~48/192~0#g4' },
  ];
  it('each button writes one change that reads back and undoes (table)', async () => {
    const { tab, problems } = await open();
    for (const c of ROW) {
      await editing(tab, c.start);
      await rowButton(tab, c.press[0]).click();
      if (c.press[1]) await menuItem(tab, c.press[1]).click();
      assert.equal(await curveOf(tab), c.curve, c.name);
      assert.ok(await readsBack(tab), c.name);
      await undo(tab);
      assert.equal(await shownText(tab), c.start, c.name);
    }
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('the Rhythm pop-up writes the shape out in the typed lengths; Escape puts it back', async () => {
    const { tab, problems } = await open();
    const start = '1bar|0+16:drawn:0~192/96~0/192~192@24';
    for (const kept of [true, false]) {
      await editing(tab, start);
      await rowButton(tab, 'repeats').click();
      await menuItem(tab, 'Rhythm (long, short, long)').click();
      await tab.locator('.rhythm-field').waitFor();
      await tab.keyboard.type('8 4 4');
      await tab.keyboard.press(kept ? 'Enter' : 'Escape');
      const curve = await curveOf(tab);
      if (!kept) {
        assert.equal(await shownText(tab), start);
        continue;
      }
      assert.equal(curve, '0~192/48~0/96~192/120~0/144~192/168~0/192~192');
      assert.ok(await readsBack(tab));
      assert.ok(await tab.evaluate(() => window.kavelPage.isEditing()));
      await undo(tab);
      assert.equal(await shownText(tab), start);
    }
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('Bake is off without repeats; Delete is off with nothing picked; Done ends editing', async () => {
    const { tab } = await open();
    await editing(tab, TIME);
    assert.ok(await rowButton(tab, 'bake').isDisabled());
    assert.equal(await rowButton(tab, 'bake').getAttribute('title'), 'Write the repeats out one by one: pick a note length first');
    assert.ok(await rowButton(tab, 'del').isDisabled());
    await rowButton(tab, 'done').click();
    assert.equal(await tab.evaluate(() => window.kavelPage.isEditing()), false);
    await tab.close();
  });

  it('Save curve stores the curve and makes it the Custom tool\'s curve', async () => {
    const { tab } = await open();
    await editing(tab, TIME);
    await rowButton(tab, 'save').click();
    assert.equal(await tab.locator('#promptTitle').innerText(), 'Save curve');
    assert.equal(await tab.locator('#promptName').inputValue(), 'My curve 1');
    await tab.locator('#promptName').fill('Dip');
    await tab.keyboard.press('Enter');
    await tab.waitForFunction(() => window.kavelPage.library.curves().some((c) => c.name === 'Dip'));
    const saved = await tab.evaluate(() => window.kavelPage.library.curves().find((c) => c.name === 'Dip').text);
    assert.equal(saved, '0~0/96~48/192~0');
    assert.deepEqual(await tab.evaluate(() => window.kavelPage.tool.curve), { name: 'Dip', text: saved });
    await tab.close();
  });
});

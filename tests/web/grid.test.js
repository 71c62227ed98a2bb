// The grid's gestures in Chromium with real pointer and key input: each case
// starts from a pattern, does one gesture, and checks the pattern, the
// selection, and that one undo step returns to the start.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchChromium, servePage } = require('./browser');

let server;
let chrome;

before(async () => {
  server = await servePage();
  chrome = await launchChromium('kavel-grid-');
});

after(async () => {
  await chrome.close();
  server.close();
});

async function open({ setup, arg } = {}) {
  const tab = await chrome.browser.newPage();
  const problems = [];
  tab.on('pageerror', (error) => problems.push(String(error)));
  await tab.setViewportSize({ width: 1040, height: 660 });
  if (setup) await tab.addInitScript(setup, arg);
  await tab.goto(`${server.base}/`);
  await tab.waitForSelector('body[data-started]');
  return { tab, problems };
}

const state = (tab) => tab.evaluate(() => {
  const grid = document.getElementById('grid');
  return { text: grid.dataset.text, sel: grid.dataset.selection };
});

// Puts `text` in the shown layer with nothing selected; `focus` opens a lane.
async function begin(tab, text, focus = 0) {
  await tab.evaluate(([t, f]) => {
    const page = window.kavelPage;
    page.setPattern(t);
    page.setFocusLane(f);
    page.clearSelection();
    page.render();
  }, [text, focus]);
  await tab.waitForTimeout(focus ? 260 : 0);
}

// Page positions on the grid: x from a tick, y inside a lane (0 top, 1 bottom).
async function gridGeometry(tab) {
  return tab.evaluate(() => {
    const grid = document.getElementById('grid');
    const r = grid.getBoundingClientRect();
    const h = grid.clientHeight;
    const focus = window.kavelPage.focusLane;
    const open = Math.max(34, h - 30 - 8 - 20 - 68);
    const heights = [0, 1, 2].map((l) => (l === focus ? open : 34));
    let y = 30;
    const lanes = heights.map((height) => { const box = { top: y, height }; y += height + 10; return box; });
    return { x: r.left, y: r.top, width: r.width, lanes };
  });
}

function gestures(tab, geo) {
  const at = (tick, lane = 0, fy = 0.5) => ({
    x: geo.x + (tick / 192) * geo.width,
    y: geo.y + geo.lanes[lane].top + fy * geo.lanes[lane].height,
  });
  const hold = async (keys, fn) => {
    for (const k of keys) await tab.keyboard.down(k);
    await fn();
    for (const k of keys.slice().reverse()) await tab.keyboard.up(k);
  };
  return {
    tab,
    at,
    async drag(from, to, { lane = 0, keys = [], fy = 0.5, steps = 6, toLane = lane } = {}) {
      const a = at(from, lane, fy);
      const b = at(to, toLane, fy);
      await tab.mouse.move(a.x, a.y);
      await hold(keys, async () => {
        await tab.mouse.down();
        await tab.mouse.move(b.x, b.y, { steps });
        await tab.mouse.up();
      });
    },
    async click(tick, { lane = 0, keys = [], button = 'left', fy = 0.5 } = {}) {
      const a = at(tick, lane, fy);
      await hold(keys, () => tab.mouse.click(a.x, a.y, { button }));
    },
    // A stroke in the volume lane through [tick, level] points.
    async stroke(points) {
      const box = geo.lanes[1];
      const y = (level) => geo.y + box.top + box.height - level * (box.height - 20) - (level === 0 ? 3 : level === 1 ? -3 : 0);
      const x = (tick) => geo.x + (tick / 192) * geo.width;
      await tab.mouse.move(x(points[0][0]), y(points[0][1]));
      await tab.mouse.down();
      for (const [tick, level] of points.slice(1)) await tab.mouse.move(x(tick), y(level), { steps: 2 });
      await tab.mouse.up();
    },
  };
}

// Picks a tool as the tool row does ("saved": the first saved blocks).
async function pickTool(tab, mode) {
  await tab.evaluate((m) => {
    const page = window.kavelPage;
    if (m === 'saved') page.pickStamp(page.library.blocks()[0]);
    else page.chooseTool(m);
    page.render();
  }, mode);
  await tab.waitForTimeout(260);
}

// [name, start text, gesture, expected text, expected selection, tool, focus lane]
const cases = [
  ['paint from step 2 to 5', '1bar|', (g) => g.drag(30, 66), '1bar|2+4:repeat:1/16', '24-72/1'],
  ['paint from step 5 back to 2', '1bar|', (g) => g.drag(66, 30), '1bar|2+4:repeat:1/16', '24-72/1'],
  ['paint by tick with Shift', '1bar|', (g) => g.drag(30.5, 40.5, { keys: ['Shift'] }),
    '1bar|30t+11t:repeat:1/16', '30-41/1'],
  ['paint a volume shape in the open volume lane', '1bar|', (g) => g.drag(2, 40, { lane: 1 }),
    '1bar|0+4:mute:silent', '0-48/2', 'mute', 1],
  ['move a block, snapped to steps', '1bar|0+2:repeat:1/8', (g) => g.drag(12, 64.8),
    '1bar|4+2:repeat:1/8', '48-72/1'],
  ['move a block past the end stops at the end', '1bar|0+2:repeat:1/8', (g) => g.drag(12, 191),
    '1bar|14+2:repeat:1/8', '168-192/1'],
  ['move a block off the steps with Shift', '1bar|0+2:repeat:1/8', (g) => g.drag(12, 17.2, { keys: ['Shift'] }),
    '1bar|5t+2:repeat:1/8', '5-29/1'],
  ['copy a block with Alt', '1bar|0+2:repeat:1/8', (g) => g.drag(12, 60, { keys: ['Alt'] }),
    '1bar|0+2:repeat:1/8,4+2:repeat:1/8', '48-72/1'],
  ['copy a block with Ctrl', '1bar|0+2:repeat:1/8', (g) => g.drag(12, 60, { keys: ['Control'] }),
    '1bar|0+2:repeat:1/8,4+2:repeat:1/8', '48-72/1'],
  ['resize the end to before the start: one tick', '1bar|2+2:repeat:1/8', (g) => g.drag(46, 5),
    '1bar|2+1t:repeat:1/8', '24-25/1'],
  ['resize the start to after the end: one tick', '1bar|2+2:repeat:1/8', (g) => g.drag(26, 120),
    '1bar|47t+1t:repeat:1/8', '47-48/1'],
  ['resize the end to the pattern end', '1bar|2+2:repeat:1/8', (g) => g.drag(46, 191.5),
    '1bar|2+14:repeat:1/8', '24-192/1'],
  ['slice a block at the nearest step', '1bar|0+4:repeat:1/8', (g) => g.click(25), '1bar|0+2:repeat:1/8,2+2:repeat:1/8', '',
    'normal'],
  ['slice a one-step block at its nearest quarter step', '1bar|0+1:repeat:1/8', (g) => g.click(7.2),
    '1bar|0+6t:repeat:1/8,6t+6t:repeat:1/8', '', 'normal'],
  ['right-click a volume block removes only it', '1bar|0+4:repeat:1/8,0+4:mute:duck,0+4:filter:lp',
    (g) => g.click(20, { lane: 1, button: 'right' }), '1bar|0+4:repeat:1/8,0+4:filter:lp', '', 'mute', 1],
  ['right-click on empty space paints nothing', '1bar|0+4:repeat:1/8', (g) => g.click(120, { button: 'right' }),
    '1bar|0+4:repeat:1/8', ''],
  ['levels at 50 % over two steps make one Level block', '1bar|',
    (g) => g.stroke([[18, 0.5], [30, 0.5]]), '1bar|1+2:mute:level50', '', 'draw', 1],
  ['levels 50 %, 50 %, full, 25 % join into one drawn block', '1bar|',
    (g) => g.stroke([[18, 0.5], [30, 0.5], [42, 1], [54, 0.25]]),
    '1bar|1+4:drawn:0~96/96~96/96~192/144~192/144~48/192~48#level50', '', 'draw', 1],
  ['a drawn block left flat by a stroke becomes a Level block', '1bar|0+2:drawn:0~96/96~96/96~192/192~192#level50',
    async (g) => { await g.tab.keyboard.down('Alt'); await g.stroke([[14, 0.5], [22, 0.5]]); await g.tab.keyboard.up('Alt'); },
    '1bar|0+1:mute:level50,1+1:mute:level50', '', 'draw', 1],
  ['right-click on the empty volume lane draws no level', '1bar|0+4:repeat:1/8',
    (g) => g.click(100, { lane: 1, button: 'right', fy: 0.9 }), '1bar|0+4:repeat:1/8', '', 'draw', 1],
  ['an armed stroke that never moves draws nothing', '1bar|0+16:mute:pump',
    (g) => g.click(60, { lane: 1, keys: ['Alt'] }), '1bar|0+16:mute:pump', '', 'draw', 1],
];

describe('grid gestures', () => {
  it('do what they say, select the result and undo in one step', async () => {
    const { tab, problems } = await open();
    for (const [name, start, gesture, text, sel, tool, focus = 0] of cases) {
      if (tool) await pickTool(tab, tool);
      await begin(tab, start, focus);
      const geo = await gridGeometry(tab);
      await gesture(gestures(tab, geo));
      assert.deepEqual(await state(tab), { text, sel }, name);
      if (text !== start) {
        await tab.keyboard.press('Control+z');
        assert.equal((await state(tab)).text, start, `${name}: undo`);
      }
      if (tool) await pickTool(tab, 'repeat');
    }
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

describe('moving and growing a selection', () => {
  it('moves a run without cutting an unselected block that starts before it', async () => {
    const { tab } = await open();
    const start = '1bar|0+3:mute:duck,2+2:repeat:1/8,4+2:mute:silent';
    await begin(tab, start);
    await tab.evaluate(() => window.kavelPage.setSelection(24, 72, 3));
    const g = gestures(tab, await gridGeometry(tab));
    await g.drag(36, 84);
    assert.deepEqual(await state(tab), { text: '1bar|0+3:mute:duck,6+2:repeat:1/8,8+2:mute:silent', sel: '72-120/3' });
    await tab.keyboard.press('Control+z');
    assert.equal((await state(tab)).text, start);

    // Shift on a block of the selected run moves it by ticks, off the steps;
    // where it lands it replaces what its lanes held.
    await tab.evaluate(() => window.kavelPage.setSelection(24, 72, 3));
    await g.drag(36, 43.2, { keys: ['Shift'] });
    assert.deepEqual(await state(tab), { text: '1bar|0+31t:mute:duck,31t+2:repeat:1/8,55t+2:mute:silent', sel: '31-79/3' });
    await tab.close();
  });

  it('grows with Shift-click, picks one block of a run by a click, and drags a Shift-pressed block alone', async () => {
    const { tab } = await open();
    const start = '1bar|0+2:repeat:1/8,4+2:reverse:normal,12+2:scratch:1/8';
    await begin(tab, start);
    const g = gestures(tab, await gridGeometry(tab));
    await g.click(12);
    assert.equal((await state(tab)).sel, '0-24/1');
    await g.click(60, { keys: ['Shift'] });
    assert.equal((await state(tab)).sel, '0-72/1', 'gaps included');
    await g.click(60);
    assert.equal((await state(tab)).sel, '48-72/1', 'a click in the run selects that block alone');
    await g.click(12);
    await g.drag(156, 108, { keys: ['Shift'] });
    // Shift on an unselected block grows the selection, unless it drags: then
    // that block alone moves, on the steps.
    assert.deepEqual(await state(tab), { text: '1bar|0+2:repeat:1/8,4+2:reverse:normal,8+2:scratch:1/8', sel: '96-120/1' });
    await tab.close();
  });
});

describe('stamping and level strokes', () => {
  it('stamps saved blocks at each step clicked, selecting nothing', async () => {
    const { tab, problems } = await open({
      setup: (list) => localStorage.setItem('orvokavel.blocks', JSON.stringify(list)),
      arg: [{ name: 'Two sixteenths', text: '2|0+2:repeat:1/16', category: 'repeat' }],
    });
    await pickTool(tab, 'saved');
    await begin(tab, '1bar|');
    const g = gestures(tab, await gridGeometry(tab));
    await g.click(100);
    assert.deepEqual(await state(tab), { text: '1bar|8+2:repeat:1/16', sel: '' });
    await g.click(30);
    assert.deepEqual(await state(tab), { text: '1bar|2+2:repeat:1/16,8+2:repeat:1/16', sel: '' });
    await g.click(150, { button: 'right' });
    assert.equal((await state(tab)).text, '1bar|2+2:repeat:1/16,8+2:repeat:1/16', 'right-click never stamps');
    await tab.keyboard.press('Control+z');
    assert.equal((await state(tab)).text, '1bar|8+2:repeat:1/16');
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('keeps the shapes a stroke cuts playing as they did, with Alt or with Ctrl', async () => {
    const { tab } = await open();
    await pickTool(tab, 'draw');
    // A pump cycles every beat: the part after the stroke starts half way
    // into its cycle, the part before is the shape as it was.
    const start = '1bar|0+16:mute:pump';
    const kept = '1bar|0+4:drawn:0~0~18/42~45~-1/99~159~-9/122~187/192~192@48#pump,4+2:mute:level50,'
      + '6+10:drawn:0~153/3~159~-9/26~187/96~192/96~0~18/138~45~-1/192~153@48#pump';
    for (const key of ['Alt', 'Control']) {
      await begin(tab, start, 1);
      const geo = await gridGeometry(tab);
      await tab.keyboard.down(key);
      await gestures(tab, geo).stroke([[54, 0.5], [60, 0.5], [66, 0.5]]);
      await tab.keyboard.up(key);
      assert.deepEqual(await state(tab), { text: kept, sel: '' }, key);
      await tab.keyboard.press('Control+z');
      assert.equal((await state(tab)).text, start);
    }
    // Without a modifier a press on the shape takes the block instead.
    await begin(tab, start, 1);
    await gestures(tab, await gridGeometry(tab)).click(60, { lane: 1 });
    assert.deepEqual(await state(tab), { text: start, sel: '0-192/2' });
    await tab.close();
  });
});

describe('the ends of a drag', () => {
  const start = '1bar|0+2:repeat:1/8,8+2:reverse:normal';
  const moved = '1bar|4+2:repeat:1/8,8+2:reverse:normal';
  // Presses the first block, with the second selected, and drags it a way.
  async function pressAndDrag(tab) {
    // Apart from the previous case's release: a click within the double-press
    // time on the same block would open its shape instead.
    await tab.waitForTimeout(500);
    await begin(tab, start);
    const g = gestures(tab, await gridGeometry(tab));
    await g.click(108);
    const a = g.at(12);
    const b = g.at(60);
    await tab.mouse.move(a.x, a.y);
    await tab.mouse.down();
    await tab.mouse.move(b.x, b.y, { steps: 5 });
    return b;
  }

  it('Escape drops the drag and leaves pattern and selection as they were', async () => {
    const { tab } = await open();
    await pressAndDrag(tab);
    assert.equal(await tab.evaluate(() => window.kavelPage.shownText()), moved, 'the drag shows its preview');
    await tab.keyboard.press('Control+z');
    await tab.keyboard.press('Escape');
    await tab.mouse.up();
    assert.deepEqual(await state(tab), { text: start, sel: '96-120/1' });
    assert.equal(await tab.evaluate(() => window.kavelPage.shownText()), start);
    await tab.close();
  });

  it('a pointer cancel drops it; a lost release, a move with no button or a lost window keep it', async () => {
    const { tab } = await open();
    const cdp = await tab.context().newCDPSession(tab);
    const ends = [
      ['pointer cancel', start, () => tab.evaluate(() => document.getElementById('grid')
        .dispatchEvent(new PointerEvent('pointercancel', { pointerId: 1, bubbles: true })))],
      ['capture lost', moved, () => tab.evaluate(() => document.getElementById('grid').releasePointerCapture(1))],
      ['window blur', moved, () => tab.evaluate(() => window.dispatchEvent(new Event('blur')))],
      ['a move with no button down', moved, (b) => cdp.send('Input.dispatchMouseEvent',
        { type: 'mouseMoved', x: b.x + 40, y: b.y, button: 'none', buttons: 0 })],
    ];
    for (const [name, text, end] of ends) {
      const b = await pressAndDrag(tab);
      await end(b);
      // Capture loss is reported on the next frame.
      await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      assert.equal((await state(tab)).text, text, name);
      await tab.mouse.up();
      assert.equal((await state(tab)).text, text, `${name}: the release after it does nothing more`);
    }
    await tab.close();
  });
});

describe('keys on the selection', () => {
  it('duplicate, delete, copy, cut, paste and select all', async () => {
    const { tab } = await open();
    const g = async () => gestures(tab, await gridGeometry(tab));
    await begin(tab, '1bar|0+4:repeat:1/8');
    await (await g()).click(24);
    const filled = '1bar|0+4:repeat:1/8,4+4:repeat:1/8,8+4:repeat:1/8,12+4:repeat:1/8';
    for (let i = 0; i < 4; i++) await tab.keyboard.press('Control+d');
    assert.deepEqual(await state(tab), { text: filled, sel: '144-192/1' }, 'a fourth duplicate does nothing');
    await tab.keyboard.press('Control+z');
    assert.equal((await state(tab)).text, '1bar|0+4:repeat:1/8,4+4:repeat:1/8,8+4:repeat:1/8');

    // Delete takes each selected block from its own lane only.
    await begin(tab, '1bar|0+8:mute:duck,2+2:repeat:1/8,4+2:repeat:1/4');
    await tab.evaluate(() => window.kavelPage.setSelection(24, 72, 1));
    await tab.keyboard.press('Delete');
    assert.deepEqual(await state(tab), { text: '1bar|0+8:mute:duck', sel: '' });

    // Copy, then paste over the last step: it ends at the pattern's end.
    await begin(tab, '1bar|0+2:repeat:1/8');
    const keys = await g();
    await keys.click(12);
    await tab.keyboard.press('Control+c');
    const last = keys.at(186);
    await tab.mouse.move(last.x, last.y);
    await tab.keyboard.press('Control+v');
    assert.deepEqual(await state(tab), { text: '1bar|0+2:repeat:1/8,14+2:repeat:1/8', sel: '168-192/1' });
    await tab.keyboard.press('Control+z');
    await keys.click(12);
    await tab.keyboard.press('Control+x');
    assert.deepEqual(await state(tab), { text: '1bar|', sel: '' });
    await tab.mouse.move(keys.at(100).x, keys.at(100).y - 200);
    await tab.keyboard.press('Control+v');
    assert.deepEqual(await state(tab), { text: '1bar|0+2:repeat:1/8', sel: '0-24/1' }, 'away from the lanes: at 0');

    await begin(tab, '1bar|0+2:repeat:1/8,4+8:mute:duck,14+2:filter:lp');
    await tab.keyboard.press('Control+a');
    assert.equal((await state(tab)).sel, '0-192/7');
    await tab.keyboard.press('Escape');
    assert.equal((await state(tab)).sel, '', 'Escape clears the selection');
    await tab.close();
  });

  it('after undo, a selection of blocks no longer there selects nothing, and Delete removes nothing', async () => {
    const { tab } = await open();
    const start = '1bar|0+2:repeat:1/8';
    await begin(tab, start);
    await gestures(tab, await gridGeometry(tab)).drag(12, 108);
    assert.deepEqual(await state(tab), { text: '1bar|8+2:repeat:1/8', sel: '96-120/1' });
    await tab.keyboard.press('Control+z');
    assert.deepEqual(await state(tab), { text: start, sel: '' });
    await tab.keyboard.press('Delete');
    assert.equal((await state(tab)).text, start);
    await tab.close();
  });
});

describe('touch', () => {
  it('a long press on a block grows the selection; a short one selects it', async () => {
    const { tab } = await open();
    const cdp = await tab.context().newCDPSession(tab);
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    const touch = async (p, ms) => {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] });
      await tab.waitForTimeout(ms);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    const start = '1bar|0+2:repeat:1/8,8+2:reverse:normal';
    await begin(tab, start);
    const g = gestures(tab, await gridGeometry(tab));
    await touch(g.at(12), 50);
    assert.equal((await state(tab)).sel, '0-24/1');
    await touch(g.at(108), 600);
    assert.deepEqual(await state(tab), { text: start, sel: '0-120/1' });
    await tab.close();
  });
});

describe('lanes and ruler', () => {
  it('labels the beat groups for every length', async () => {
    const { rulerLabels } = await import('../../web/src/gridGeometry.js');
    const cases = [
      [2, ['1', '1+', '2', '2+']], // half
      [4, ['1', '2', '3', '4']], // 1bar
      [8, ['1.1', '1.3', '2.1', '2.3']], // 2bars
      [16, ['BAR 1', 'BAR 2', 'BAR 3', 'BAR 4']], // 4bars
      [6.5, ['1.1', '1.2+', '1.4', '2.1+']], // free, 26 quarter beats
      [3, ['1', '1+', '2+', '3']],
      [20, ['BAR 1', '2.2', '3.3', '4.4']],
    ];
    for (const [beats, labels] of cases) assert.deepEqual(rulerLabels(beats), labels, `${beats} beats`);
  });

  it('opens a shrunk lane on a double press only, and draws sharp at page sizes 1.25 and 1.5', async () => {
    const { tab } = await open();
    await begin(tab, '1bar|0+4:mute:duck');
    let g = gestures(tab, await gridGeometry(tab));
    await g.click(20, { lane: 1 });
    await tab.waitForTimeout(500);
    await g.click(20, { lane: 1 });
    assert.deepEqual([await tab.evaluate(() => window.kavelPage.focusLane), (await state(tab)).sel], [0, ''],
      'two presses far apart do nothing');
    await g.click(20, { lane: 1 });
    await g.click(20, { lane: 1 });
    assert.equal(await tab.evaluate(() => window.kavelPage.focusLane), 1);
    await tab.waitForTimeout(260);
    g = gestures(tab, await gridGeometry(tab));
    await g.click(20, { lane: 1 });
    assert.equal((await state(tab)).sel, '0-48/2', 'the opened lane takes presses');
    await tab.close();

    for (const size of [1.25, 1.5]) {
      const sized = await chrome.browser.newPage();
      await sized.setViewportSize({ width: Math.round(1040 * size), height: Math.round(660 * size) });
      await sized.addInitScript((s) => localStorage.setItem('orvokavel.size', String(s)), size);
      await sized.goto(`${server.base}/`);
      await sized.waitForSelector('body[data-started]');
      await sized.evaluate((s) => { window.kavelPage.size = s; window.kavelPage.refit(); window.kavelPage.render(); }, size);
      const canvas = await sized.evaluate(() => {
        const grid = document.getElementById('grid');
        return { w: grid.width, h: grid.height, cw: grid.clientWidth, ch: grid.clientHeight, scale: window.kavelPage.scale };
      });
      assert.equal(canvas.scale, size);
      assert.deepEqual([canvas.w, canvas.h], [Math.round(canvas.cw * size), Math.round(canvas.ch * size)], `size ${size}`);
      await sized.close();
    }
  });
});

// Stands in for the plug-in's bridge: answers every call and records it.
function recordingHost(bank) {
  const listeners = {};
  const calls = [];
  const unpack = (v) => (typeof v === 'string' && v.startsWith('json:') ? JSON.parse(v.slice(5)) : v);
  const state = {
    slots: bank, slot: 0, mix: 100, smooth: 4, band: 0, bandSplit: 200, midi: true, sync: 0, held: false,
    run: false, chainOn: false, retrigger: false, hits: 0, resample: 0, refreshAll: 0, chain: '1x1,2x1',
    chainStep: -1, preview: false, canUndo: false, canRedo: false,
    update: { available: false, version: '', busy: false }, notices: {}, seq: 0,
  };
  const hello = { platform: 'linux', version: '1.0.0', scale: 1, state, library: {}, play: { running: false, pos: 0, bpm: 120 } };
  let frame = 0;
  const ask = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (fn) => ask((t) => { frame += 1; fn(t); });
  window.__JUCE__ = {
    backend: {
      addEventListener(name, fn) { (listeners[name] = listeners[name] || []).push(fn); },
      removeEventListener() {},
      emitEvent(name, payload) {
        if (name !== '__juce__invoke') return;
        calls.push({ name: payload.name, args: unpack(payload.params[0]), frame });
        const result = 'json:' + JSON.stringify(payload.name === 'hello' ? hello : true);
        setTimeout(() => (listeners.__juce__complete || []).forEach((fn) => fn({ promiseId: payload.resultId, result })));
      },
    },
  };
  window.hostCalls = calls;
}

describe('in the plug-in', () => {
  it('auditions a drag at most once per frame, ends with the empty text, and sets the pattern once', async () => {
    const bank = Array.from({ length: 12 }, () => '1bar|0+2:repeat:1/8');
    const { tab, problems } = await open({ setup: recordingHost, arg: bank });
    const geo = await gridGeometry(tab);
    const g = gestures(tab, geo);
    const a = g.at(12);
    await tab.mouse.move(a.x, a.y);
    await tab.mouse.down();
    for (let tick = 14; tick <= 150; tick += 2) await tab.mouse.move(g.at(tick).x, a.y);
    await tab.waitForTimeout(100);
    const during = await tab.evaluate(() => window.hostCalls.filter((c) => c.name === 'auditionPattern'));
    await tab.mouse.up();
    await tab.waitForTimeout(100);
    const calls = await tab.evaluate(() => window.hostCalls.filter((c) => ['auditionPattern', 'setPattern'].includes(c.name)));
    const frames = during.map((c) => c.frame);
    assert.ok(during.length >= 2, 'the drag is heard');
    assert.equal(new Set(frames).size, frames.length, 'one audition per frame at most');
    assert.deepEqual(during.at(-1).args, [0, '1bar|12+2:repeat:1/8']);
    const after = calls.slice(during.length);
    assert.deepEqual(after.map((c) => [c.name, ...c.args.slice(0, 2)]),
      [['setPattern', 0, '1bar|12+2:repeat:1/8'], ['auditionPattern', 0, '']]);

    // A drag that comes back to where it started auditions, then lets go without a change.
    const before = await tab.evaluate(() => window.hostCalls.length);
    await tab.mouse.move(g.at(156).x, a.y);
    await tab.mouse.down();
    await tab.mouse.move(g.at(100).x, a.y, { steps: 4 });
    await tab.waitForTimeout(50);
    await tab.mouse.move(g.at(156).x, a.y, { steps: 4 });
    await tab.waitForTimeout(50);
    await tab.mouse.up();
    await tab.waitForTimeout(50);
    const back = await tab.evaluate((n) => window.hostCalls.slice(n).map((c) => c.name), before);
    assert.ok(!back.includes('setPattern'), back.join());
    assert.equal(back.filter((name) => name === 'auditionPattern').length >= 2, true, back.join());
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

describe('hover', () => {
  it('shows what a press would do by the cursor', async () => {
    const { tab } = await open({
      setup: (list) => localStorage.setItem('orvokavel.blocks', JSON.stringify(list)),
      arg: [{ name: 'One', text: '1|0+1:repeat:1/16' }],
    });
    await begin(tab, '1bar|2+4:repeat:1/8,0+4:mute:duck');
    const geo = await gridGeometry(tab);
    const g = gestures(tab, geo);
    const cursorAt = async (tick, lane, fy = 0.5) => {
      const p = g.at(tick, lane, fy);
      await tab.mouse.move(p.x, p.y);
      return tab.evaluate(() => document.getElementById('grid').style.cursor);
    };
    const cases = [
      [48, 0, 'grab'], [26, 0, 'ew-resize'], [70, 0, 'ew-resize'], [120, 0, 'crosshair'], [20, 1, 'pointer'],
    ];
    for (const [tick, lane, cursor] of cases) assert.equal(await cursorAt(tick, lane), cursor, `${tick} in lane ${lane}`);
    assert.equal(await cursorAt(120, 0, -15 / geo.lanes[0].height), 'default', 'over the ruler');
    await pickTool(tab, 'normal');
    await begin(tab, '1bar|2+4:repeat:1/8,0+4:mute:duck');
    assert.equal(await cursorAt(48, 0), 'crosshair', 'Slice on a block');
    assert.equal(await cursorAt(120, 0), 'default', 'Slice away from blocks');
    await pickTool(tab, 'saved');
    assert.equal(await cursorAt(120, 0), 'copy', 'stamping');
    assert.equal(await cursorAt(20, 1), 'copy', 'stamping in a shrunk lane');
    await tab.close();
  });
});

// The tool row and the option row in Chromium with real input: each case
// picks a tool and its options, draws a block, and checks what was drawn.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchChromium, servePage } = require('./browser');

let server;
let chrome;

before(async () => {
  server = await servePage();
  chrome = await launchChromium('kavel-tools-');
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
  await tab.goto(`${server.base}/`);
  await tab.waitForSelector('body[data-started]');
  return { tab, problems };
}

const text = (tab) => tab.evaluate(() => window.kavelPage.currentText());

async function begin(tab, pattern, select) {
  await tab.evaluate(([t, s]) => {
    const page = window.kavelPage;
    page.setPattern(t);
    page.setFocusLane(0);
    page.clearSelection();
    if (s) page.setSelection(s[0], s[1], s[2]);
    page.render();
  }, [pattern, select]);
}

// A point in a lane (0 time, 1 volume, 2 filter) at a tick, as the grid
// lays its lanes out with the focused one open.
async function at(tab, tick, lane) {
  const { x, y, width, heights } = await tab.evaluate(() => {
    const grid = document.getElementById('grid');
    const r = grid.getBoundingClientRect();
    const open = Math.max(34, grid.clientHeight - 30 - 8 - 20 - 68);
    const focus = window.kavelPage.focusLane;
    return { x: r.left, y: r.top, width: r.width, heights: [0, 1, 2].map((l) => (l === focus ? open : 34)) };
  });
  let top = 30;
  for (let l = 0; l < lane; l++) top += heights[l] + 10;
  return { x: x + (tick / 192) * width, y: y + top + heights[lane] / 2 };
}

// Drags across a lane from one tick to another.
async function draw(tab, from, to, lane = 0) {
  const a = await at(tab, from, lane);
  const b = await at(tab, to, lane);
  await tab.mouse.move(a.x, a.y);
  await tab.mouse.down();
  await tab.mouse.move(b.x, b.y, { steps: 6 });
  await tab.mouse.up();
}

// A double press on a closed lane opens it and shows its tools.
async function openLane(tab, lane) {
  const p = await at(tab, 100, lane);
  await tab.mouse.click(p.x, p.y, { clickCount: 2 });
  await tab.waitForTimeout(300);
}

const tile = (tab, mode) => tab.locator(`#tools .tile[data-mode="${mode}"]`).click();
const option = (tab, label) => tab.locator('#options .option', { hasText: new RegExp(`^${label}$`) }).click();
async function typeSpeed(tab, typed) {
  await tab.locator('#options .speed-field').click({ clickCount: 3 });
  await tab.keyboard.type(typed);
  await tab.keyboard.press('Enter');
}

// [name, steps before drawing, expected pattern]
const drawing = [
  ['Speed 1/4', async (t) => { await tile(t, 'half'); await option(t, '1/4'); }, '1bar|2+4:half:quarter'],
  ['Speed typed 0.37x', async (t) => { await tile(t, 'half'); await typeSpeed(t, '0.37x'); }, '1bar|2+4:half:0.37'],
  ['Speed typed 75% picks the 3/4 variant', async (t) => { await tile(t, 'half'); await typeSpeed(t, '75%'); },
    '1bar|2+4:half:3/4'],
  ['Speed typed 4 is refused', async (t) => { await tile(t, 'half'); await typeSpeed(t, '4'); }, '1bar|2+4:half:tape'],
  ['Speed typed junk is refused', async (t) => { await tile(t, 'half'); await typeSpeed(t, 'fast'); },
    '1bar|2+4:half:tape'],
  ['Speed typed 2/3 with Keep pitch', async (t) => {
    await tile(t, 'half'); await option(t, 'Keep pitch'); await typeSpeed(t, '2/3');
  }, '1bar|2+4:half:2/3-k'],
  ['Reverse at half speed', async (t) => { await tile(t, 'reverse'); await option(t, 'Half speed'); },
    '1bar|2+4:reverse:half'],
  ['Tape stop turned to Spin up, Brake', async (t) => {
    await tile(t, 'stop'); await option(t, 'Spin up'); await option(t, 'Brake');
  }, '1bar|2+4:start:brake'],
  ['Scratch 1/4', async (t) => { await tile(t, 'scratch'); await option(t, '1/4'); }, '1bar|2+4:scratch:1/4'],
  ['Repeat 1/8 (the tool at start)', (t) => option(t, '1/8'), '1bar|2+4:repeat:1/8'],
  ['Custom Drift behind from the full picker', async (t) => {
    await tile(t, 'custom');
    await t.locator('#options .more').click();
    await t.locator('.tile-picker .picker-tile', { hasText: 'Drift behind' }).click();
  }, '1bar|2+4:custom:0~0/96~48/192~48'],
  ['Speed glide from the arrow', async (t) => {
    await tile(t, 'half');
    await t.locator('#options .option', { hasText: '▾' }).click();
    await t.locator('.tile-picker .picker-tile', { hasText: 'Ease into 1/2' }).click();
  }, '1bar|2+4:custom:0~0/64~0/192~64#half-g16'],
  ['Custom Wobble keeping the pitch', async (t) => {
    await tile(t, 'custom'); await option(t, 'Keep pitch'); await option(t, 'Wobble');
  }, '1bar|2+4:custom:0~0/48~24/96~0/144~24/192~0#custom-k'],
];

describe('tools and options decide what a drag draws', () => {
  for (const [name, pick, expected] of drawing) {
    it(name, async () => {
      const { tab, problems } = await open();
      await begin(tab, '1bar|');
      await pick(tab);
      await draw(tab, 30, 66);
      assert.equal(await text(tab), expected);
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }

  // [name, lane, category tile, shape option, expected pattern]
  const shapes = [
    ['Volume gates: 16ths', 1, 'Gates', '16ths', '1bar|2+4:mute:gate16'],
    ['Volume trance: Trance 2', 1, 'Trance', 'Trance 2', '1bar|2+4:mute:trance2'],
    ['Filter crush: Lo-fi', 2, 'Crush', 'Lo-fi', '1bar|2+4:filter:lofi'],
    ['Filter tones: Thin', 2, 'Tones', 'Thin', '1bar|2+4:filter:hp'],
  ];
  for (const [name, lane, category, shape, expected] of shapes) {
    it(`${name} from the lane's own tool row`, async () => {
      const { tab, problems } = await open();
      await begin(tab, '1bar|');
      await openLane(tab, lane);
      await tab.locator('#tools .tile', { hasText: category }).click();
      await option(tab, shape);
      await draw(tab, 30, 66, lane);
      assert.equal(await text(tab), expected);
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }

  it('a press elsewhere applies a speed being typed to the blocks selected then', async () => {
    const { tab, problems } = await open();
    await begin(tab, '1bar|0+4:half:tape,8+4:half:keep,12+4:repeat:1/8', [0, 48, 1]);
    await tab.locator('#options .speed-field').click({ clickCount: 3 });
    await tab.keyboard.type('0.37');
    // The press selects another block: the speed went to the one selected before.
    const p = await at(tab, 170, 0);
    await tab.mouse.click(p.x, p.y);
    assert.equal(await text(tab), '1bar|0+4:half:0.37,8+4:half:keep,12+4:repeat:1/8');
    assert.deepEqual(await tab.evaluate(() => window.kavelPage.selectedBlocks()), [2]);
    // Keep pitch stays as each block had it.
    await begin(tab, '1bar|0+4:half:tape,8+4:half:keep', [0, 192, 1]);
    await tab.locator('#options .speed-field').click({ clickCount: 3 });
    await tab.keyboard.type('2/3');
    await tab.locator('#options .option', { hasText: /^2x$/ }).click();
    assert.equal(await text(tab), '1bar|0+4:half:double,8+4:half:double-k', 'applied, then the pressed option');
    // The typed speed and the option are a step each.
    await tab.keyboard.press('Control+z');
    assert.equal(await text(tab), '1bar|0+4:half:2/3,8+4:half:2/3-k');
    await tab.keyboard.press('Control+z');
    assert.equal(await text(tab), '1bar|0+4:half:tape,8+4:half:keep');
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('the Tape stop tile reads Tape start in Spin up\'s colour, its label rolling', async () => {
    const { tab, problems } = await open();
    await tile(tab, 'stop');
    await option(tab, 'Spin up');
    const tape = tab.locator('#tools .tile[data-mode="stop"]');
    assert.equal(await tape.locator('.tile-label').textContent(), 'Tape start');
    assert.ok(await tape.locator('.roll.rolling').count() > 0, 'the changed letters roll');
    assert.equal(await tape.evaluate((e) => e.style.getPropertyValue('--tile')), '#7bd86f');
    await tab.waitForFunction(() => !document.querySelector('#tools .tile[data-mode="stop"] .roll'));
    assert.equal(await tape.locator('.tile-label').textContent(), 'Tape start');
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('Refresh reads All while Repeat Refresh is set, and the picker sets it back to As Drawn', async () => {
    const { tab, problems } = await open();
    await begin(tab, '1bar|0+16:repeat:1/8', [0, 192, 1]);
    const refresh = tab.locator('#options .option[data-key="refresh"]');
    await refresh.click();
    await tab.locator('.tile-picker .picker-tile', { hasText: 'Every 1/4' }).click();
    assert.equal(await text(tab), '1bar|0+16:repeat:1/8-r1/4');
    assert.equal(await refresh.textContent(), 'Refresh 1/4');
    assert.equal(await tab.locator('.tile-picker').count(), 0);

    await tab.evaluate(() => { window.kavelPage.backend.setParam('refreshAll', 3); });
    await tab.waitForFunction(() => document.querySelector('#options .option[data-key="refresh"]').textContent === 'All 1/2');
    assert.equal(await refresh.getAttribute('title'), 'Repeat Refresh is set: every Repeat block refreshes every half bar, '
      + 'in place of its own. Grab a new slice to repeat every bar, half bar, beat or 8th, so the repeats follow the track. '
      + 'Off: the block\'s first slice all the way through');
    await refresh.click();
    assert.equal(await tab.locator('.tile-picker .picker-note').textContent(), 'Repeat Refresh (the plugin\'s setting for '
      + 'automation) has every Repeat block refreshing every half bar. A pick here is this block\'s own, heard on As Drawn.');
    assert.equal(await tab.locator('.tile-picker .picker-tile.ticked').textContent(), 'Every 1/4', 'the block\'s own');
    const asDrawn = tab.locator('.tile-picker .picker-tile', { hasText: 'As Drawn: each block\'s own' });
    assert.equal(await asDrawn.getAttribute('title'), 'Set Repeat Refresh back to As Drawn');
    await asDrawn.click();
    assert.equal(await tab.evaluate(() => window.kavelPage.S.refreshAll), 0);
    assert.equal(await refresh.textContent(), 'Refresh 1/4');

    await tab.evaluate(() => { window.kavelPage.backend.setParam('refreshAll', 1); });
    await tab.waitForFunction(() => document.querySelector('#options .option[data-key="refresh"]').textContent === 'All Off');
    assert.match(await refresh.getAttribute('title'), /^Repeat Refresh is set: every Repeat block has refresh Off, in place/);
    assert.equal(await text(tab), '1bar|0+16:repeat:1/8-r1/4', 'the block keeps its own refresh');
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('marks a refused speed and keeps the field open until Escape', async () => {
    const { tab } = await open();
    await tile(tab, 'half');
    await typeSpeed(tab, '4');
    const field = tab.locator('#options .speed-field');
    assert.match(await field.getAttribute('class'), /bad/);
    assert.match(await field.getAttribute('title'), /^Not a speed/);
    await tab.keyboard.press('Escape');
    assert.equal(await field.inputValue(), '0.5');
    await tab.close();
  });
});

const scrollOn = async (tab, selector, up) => {
  const box = await tab.locator(selector).boundingBox();
  await tab.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await tab.mouse.wheel(0, up ? -100 : 100);
};
const chanceOf = (tab) => tab.evaluate(() => window.kavelPage.parse(window.kavelPage.currentText()).blocks[0].chance);

describe('Edit curve', () => {
  // [where it is pressed]
  const ways = [
    ['the option row', (tab) => option(tab, 'Edit curve')],
    ['the full picker', async (tab) => {
      await tab.locator('#options .more').click();
      await tab.locator('.tile-picker .picker-extra', { hasText: 'Edit curve' }).click();
    }],
  ];
  for (const [name, press] of ways) {
    it(`from ${name} opens the one selected custom block's shape`, async () => {
      const { tab, problems } = await open();
      await begin(tab, '1bar|0+4:repeat:1/8,4+4:custom:0~0/96~48/192~48', [48, 96, 1]);
      await press(tab);
      assert.deepEqual(await tab.evaluate(() => {
        const shape = window.kavelPage.editedShape();
        return shape && shape.index;
      }), 1);
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }

  it('is not offered without exactly one custom block selected', async () => {
    const { tab } = await open();
    await begin(tab, '1bar|4+4:custom:0~0/96~48/192~48,8+4:custom:0~0/192~0', [48, 192, 1]);
    assert.equal(await tab.locator('#options .option', { hasText: 'Edit curve' }).count(), 0);
    await tab.close();
  });
});

describe('Plays and Wet', () => {
  // [name, start pattern, control, scroll up, expected chance or wet, expected label]
  const steps = [
    ['Plays up from 100% stays', '1bar|0+4:repeat:1/8', '#plays', true, 100, '100%'],
    ['Plays down from 100% to 75%', '1bar|0+4:repeat:1/8', '#plays', false, 75, '75%'],
    ['Plays down from 25% stays', '1bar|0+4:repeat:1/8?25', '#plays', false, 25, '25%'],
    ['Plays up from 60% goes to its neighbour 75%', '1bar|0+4:repeat:1/8?60', '#plays', true, 75, '75%'],
    ['Plays down from 60% goes to its neighbour 50%', '1bar|0+4:repeat:1/8?60', '#plays', false, 50, '50%'],
    ['Plays up from 1 in 4 gives 1 in 3', '1bar|0+4:repeat:1/8?1/4', '#plays', true, 3 * 65536 + 1, '1 in 3'],
    ['Plays up from 1 in 2 stays', '1bar|0+4:repeat:1/8?1/2', '#plays', true, 2 * 65536 + 1, '1 in 2'],
    ['Plays down from 1 in 8 stays', '1bar|0+4:repeat:1/8?1/8', '#plays', false, 8 * 65536 + 1, '1 in 8'],
    ['Wet down from 55 to 50', '1bar|0+4:filter:lp%55', '#wet', false, 50, 'Wet 50%'],
    ['Wet up from 100 stays', '1bar|0+4:filter:lp', '#wet', true, 100, 'Wet 100%'],
    ['Wet down from 10 stays', '1bar|0+4:filter:lp%10', '#wet', false, 10, 'Wet 10%'],
  ];
  for (const [name, pattern, control, up, expected, label] of steps) {
    it(name, async () => {
      const { tab, problems } = await open();
      await begin(tab, pattern, [0, 192, 7]);
      await scrollOn(tab, control, up);
      const got = await tab.evaluate((c) => {
        const b = window.kavelPage.parse(window.kavelPage.currentText()).blocks[0];
        return c === '#wet' ? b.wet : b.chance;
      }, control);
      assert.equal(got, expected);
      assert.equal((await tab.locator(control).textContent()).replace(/^[^\w\d]+/, ''), label);
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }

  // [name, start wet, horizontal px, vertical px, expected]
  const wetDrags = [
    ['right 45 px from 55 is one step, to 60', 55, 45, 0, 60],
    ['up 85 px from 55 is two steps, to 70', 55, 0, -85, 70],
    ['left 130 px from 40 stops at 10', 40, -130, 0, 10],
    ['5 px is no drag: a click goes round to 50', 55, 5, 0, 50],
  ];
  for (const [name, from, dx, dy, expected] of wetDrags) {
    it(`Wet drag ${name}`, async () => {
      const { tab } = await open();
      await begin(tab, `1bar|0+4:filter:lp%${from}`, [0, 192, 7]);
      const box = await tab.locator('#wet').boundingBox();
      const x = box.x + box.width / 2;
      const y = box.y + box.height / 2;
      await tab.mouse.move(x, y);
      await tab.mouse.down();
      await tab.mouse.move(x + dx, y + dy, { steps: 8 });
      await tab.mouse.up();
      const wet = () => tab.evaluate(() => window.kavelPage.parse(window.kavelPage.currentText()).blocks[0].wet);
      assert.equal(await wet(), expected);
      assert.equal(await tab.locator('#wet').textContent(), `Wet ${expected}%`);
      await tab.keyboard.press('Control+z');
      assert.equal(await wet(), from, 'the whole drag is one undo step');
      await tab.close();
    });
  }

  it('the Plays icon turns over between the die and the counter', async () => {
    const { tab, problems } = await open();
    await begin(tab, '1bar|0+4:repeat:1/8?2/2', [0, 192, 1]);
    assert.equal(await tab.locator('#plays .plays-icon.every').count(), 1);
    await tab.locator('#plays').click();
    await tab.locator('.plays-popup .plays-tab', { hasText: 'Rand' }).click();
    assert.equal(await tab.locator('.plays-popup .plays-tab .plays-icon.share').count(), 1, 'Rand\'s die');
    assert.equal(await tab.locator('.plays-popup .plays-tab .plays-icon.every').count(), 1, 'Inc\'s counter');
    // Counts the turns of Plays' icon (a busy machine may finish one before it can be seen running).
    await tab.evaluate(() => {
      const animate = Element.prototype.animate;
      window.turns = 0;
      Element.prototype.animate = function turn(...args) {
        if (this.closest && this.closest('#plays')) window.turns += 1;
        return animate.apply(this, args);
      };
    });
    await tab.keyboard.press('Enter');
    assert.equal(await chanceOf(tab), 100);
    assert.equal(await tab.locator('#plays .plays-icon.share').count(), 1);
    assert.equal(await tab.evaluate(() => window.turns), 1);
    assert.equal(await tab.locator('#plays .plays-label').textContent(), '100%');
    // Stepping within the same kind keeps the icon as it is.
    await scrollOn(tab, '#plays', false);
    assert.equal(await tab.locator('#plays .plays-label').textContent(), '75%');
    assert.equal(await tab.evaluate(() => window.turns), 1);
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('Inc passes typed without a count are of the block\'s own count', async () => {
    const { tab } = await open();
    await begin(tab, '1bar|0+4:repeat:1/8?1/8', [0, 192, 1]);
    await tab.locator('#plays').click();
    await tab.locator('.plays-field').fill('');
    await tab.keyboard.type('2');
    assert.equal(await tab.locator('.plays-rest').textContent(), '/8');
    await tab.keyboard.press('Enter');
    assert.equal(await chanceOf(tab), 8 * 65536 + 2);
    await tab.close();
  });

  it('a Plays edit kept is one undo step; one escaped changes nothing', async () => {
    const { tab } = await open();
    await begin(tab, '1bar|0+4:repeat:1/8', [0, 192, 1]);
    await tab.locator('#plays').click();
    await tab.locator('.plays-popup .plays-tab', { hasText: 'Inc' }).click();
    await tab.locator('.plays-field').fill('');
    await tab.keyboard.type('1,2,3/4');
    await tab.keyboard.press('Enter');
    assert.equal(await chanceOf(tab), 4 * 65536 + 7);
    assert.equal(await tab.locator('#plays').textContent(), '3 in 4');
    assert.equal(await tab.locator('#plays .plays-icon.every').count(), 1, 'the counter icon for every-n');
    await tab.keyboard.press('Control+z');
    assert.equal(await chanceOf(tab), 100);

    await tab.locator('#grid').click({ position: { x: 20, y: 70 } });
    await tab.locator('#plays').click();
    await tab.keyboard.type('50');
    assert.equal(await tab.evaluate(() => window.kavelPage.shownText()), '1bar|0+4:repeat:1/8?50', 'previewed');
    await tab.keyboard.press('Escape');
    assert.equal(await chanceOf(tab), 100);
    await tab.keyboard.press('Control+z');
    assert.notEqual(await tab.evaluate(() => window.kavelPage.currentText()), '1bar|0+4:repeat:1/8',
      'the escaped edit left no undo step');
    await tab.close();
  });
});

describe('Repeat rhythms', () => {
  const firstBlock = (tab) => tab.evaluate(() => window.kavelPage.parse(window.kavelPage.currentText()).blocks[0]);

  it('a rhythm typed on a one-bar block cycles every 8 sixteenths, is one undo step, and 1/16 turns it back', async () => {
    const { tab, problems } = await open();
    await begin(tab, '1bar|0+16:repeat:1/8', [0, 192, 1]);
    await tab.locator('#options .option', { hasText: /^Rhythm/ }).click();
    await tab.keyboard.type('3 3 2');
    await tab.keyboard.press('Enter');
    const block = await firstBlock(tab);
    assert.equal(block.curve, '0~0/72~0/72~72/144~72/144~144/192~144@96#repeat');
    assert.equal(await tab.locator('#what .what-line').textContent(), 'Repeat block');
    assert.equal(await tab.locator('#options .option', { hasText: /^Rhythm/ }).textContent(), 'Rhythm 3 3 2');
    // The longer Rhythm button leaves the note lengths to the full picker.
    await tab.locator('#options .more').click();
    await tab.locator('.tile-picker .picker-tile', { hasText: /^1\/16$/ }).click();
    assert.equal(await tab.evaluate(() => window.kavelPage.currentText()), '1bar|0+16:repeat:1/16');
    await tab.keyboard.press('Control+z');
    await tab.keyboard.press('Control+z');
    assert.equal(await tab.evaluate(() => window.kavelPage.currentText()), '1bar|0+16:repeat:1/8');
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('thirds survive saving and reading back; Escape puts the block back', async () => {
    const { tab } = await open();
    await begin(tab, '1bar|0+16:repeat:1/8', [0, 192, 1]);
    await tab.locator('#options .option', { hasText: /^Rhythm/ }).click();
    await tab.keyboard.type('1.33 1.33 1.34 4');
    await tab.locator('.add-rhythm').click();
    await tab.locator('.rhythm-field').press('Enter');
    const saved = await tab.evaluate(() => window.kavelPage.library.rhythms().map((r) => r.text));
    assert.deepEqual(saved, ['1.3333 1.3333 1.3333 4']);
    const typed = (await firstBlock(tab)).curve;
    // The saved rhythm, picked from the row, draws exactly the typed one.
    await begin(tab, '1bar|0+16:repeat:1/8', [0, 192, 1]);
    await tab.locator('#options .option', { hasText: '1.3333 1.3333 1.3333 4' }).click();
    assert.equal((await firstBlock(tab)).curve, typed);
    // Read back from the block, the rhythm is the saved one, lit in the row.
    assert.equal(await tab.locator('#options .option.lit', { hasText: '1.3333 1.3333 1.3333 4' }).count(), 1);
    assert.equal(await tab.locator('#options .option[data-key="rhythm"]').textContent(), 'Rhythm');
    assert.match(typed, /@96#repeat$/);

    await begin(tab, '1bar|0+16:repeat:1/8', [0, 192, 1]);
    await tab.locator('#options .option', { hasText: /^Rhythm/ }).click();
    await tab.keyboard.type('2 2 1');
    assert.notEqual(await tab.evaluate(() => window.kavelPage.shownText()), '1bar|0+16:repeat:1/8', 'previewed');
    await tab.keyboard.press('Escape');
    assert.equal(await tab.evaluate(() => window.kavelPage.shownText()), '1bar|0+16:repeat:1/8');
    await tab.keyboard.press('Control+z');
    assert.notEqual(await tab.evaluate(() => window.kavelPage.currentText()), '1bar|0+16:repeat:1/8',
      'the escaped edit left no undo step');
    await tab.close();
  });

  it('the strip draws a bar (two past 16 sixteenths) with each repeat\'s length', async () => {
    const { tab } = await open();
    await begin(tab, '1bar|0+16:repeat:1/8', [0, 192, 1]);
    await tab.locator('#options .option', { hasText: /^Rhythm/ }).click();
    // [typed, boxes, mark]
    const strips = [
      ['3 3 2', ['3', '3', '2', '3', '3', '2'], '1 bar'],
      ['6 6 8', ['6', '6', '8', '6', '6'], '2 bars'],
      ['1.33 1.33 1.34', ['1.33', '1.33', '1.33', '1.33', '1.33', '1.33', '1.33', '1.33', '1.33', '1.33', '1.33', '1.33'],
        '1 bar'],
    ];
    for (const [typed, boxes, mark] of strips) {
      await tab.locator('.rhythm-field').fill('');
      await tab.keyboard.type(typed);
      assert.deepEqual(await tab.locator('.rhythm-strip .rhythm-box').allTextContents(), boxes, typed);
      assert.equal(await tab.locator('.rhythm-popup .rhythm-bars').textContent(), mark, typed);
    }
    await tab.keyboard.press('Escape');
    await tab.close();
  });

  it('in shape editing the pop-up writes the shape out as asked, once when kept, with its own note', async () => {
    const { tab } = await open();
    await begin(tab, '1bar|0+16:custom:0~0/192~96');
    // The shape editor's side: the pattern for typed lengths, or null when too busy.
    await tab.evaluate(() => {
      const page = window.kavelPage;
      window.closedWith = [];
      page.openRhythm(document.getElementById('options'), {
        rhythm: '4',
        preview: (lengths) => (lengths.length > 3 ? null : `1bar|0+16:custom:0~0/192~${lengths.length * 24}`),
        closed: (kept) => window.closedWith.push(kept),
      });
    });
    assert.equal(await tab.locator('.rhythm-field').inputValue(), '4');
    await tab.keyboard.press('End');
    await tab.keyboard.type(' 4 4 4');
    assert.equal(await tab.locator('.rhythm-popup .popup-note').textContent(),
      'Too many repeats for this block: try longer lengths, or a shape with fewer points.');
    await tab.keyboard.press('Backspace');
    await tab.keyboard.press('Backspace');
    assert.equal(await tab.locator('.rhythm-popup .popup-note').isVisible(), false);
    assert.equal(await tab.evaluate(() => window.kavelPage.shownText()), '1bar|0+16:custom:0~0/192~72', 'previewed');
    await tab.keyboard.press('Enter');
    assert.equal(await text(tab), '1bar|0+16:custom:0~0/192~72');
    assert.equal(await tab.evaluate(() => window.kavelPage.tool.rhythm), null, 'the tool\'s rhythm is not touched');
    assert.deepEqual(await tab.evaluate(() => window.closedWith), [true]);
    await tab.keyboard.press('Control+z');
    assert.equal(await text(tab), '1bar|0+16:custom:0~0/192~96', 'one undo step');
    await tab.close();
  });

  it('refuses what is not a rhythm with its note', async () => {
    const { tab } = await open();
    await begin(tab, '1bar|0+16:repeat:1/8', [0, 192, 1]);
    await tab.locator('#options .option', { hasText: /^Rhythm/ }).click();
    await tab.keyboard.type('3 0.1');
    assert.equal(await tab.locator('.rhythm-popup .popup-note').textContent(),
      'Type lengths in 16ths, such as 3 3 2 (halves and thirds work too).');
    await tab.keyboard.press('Enter');
    assert.equal(await tab.evaluate(() => window.kavelPage.currentText()), '1bar|0+16:repeat:1/8');
    await tab.close();
  });
});

describe('Saved blocks', () => {
  it('saves a selection into a new category, stamps it in another slot, and deletes it', async () => {
    const { tab, problems } = await open();
    await begin(tab, '1bar|0+4:repeat:1/8,0+4:mute:duck', [0, 48, 3]);
    await tab.locator('#saveBlocks').click();
    assert.equal(await tab.locator('#promptTitle').textContent(), 'Save blocks');
    await tab.locator('#promptName').fill('Stutter duck');
    await tab.locator('#prompt .choice-new').click();
    await tab.keyboard.type('Drops');
    await tab.keyboard.press('Enter');
    await tab.locator('#promptSave').click();
    const saved = await tab.evaluate(() => ({
      blocks: window.kavelPage.library.blocks(), cats: window.kavelPage.library.blockCategories(),
    }));
    assert.deepEqual(saved.blocks, [{ name: 'Stutter duck', text: '4|0+4:repeat:1/8,0+4:mute:duck', category: 'Drops' }]);
    assert.deepEqual(saved.cats, [{ name: 'Drops', text: '#ff8a3d' }]);
    // Stamping starts at once; the category has its own tile.
    assert.equal(await tab.locator('#tools .tile', { hasText: 'Drops' }).getAttribute('aria-pressed'), 'true');
    assert.equal(await tab.locator('#what .what-line').textContent(), 'Drops · saved blocks');
    assert.equal(await tab.locator('#optionRow').evaluate((e) => e.style.getPropertyValue('--row')), '#ff8a3d',
      'the row in the category\'s colour');

    await tab.locator('#slots .slot').nth(1).click();
    assert.equal(await tab.evaluate(() => window.kavelPage.S.slot), 1);
    const p = await at(tab, 100, 0);
    await tab.mouse.click(p.x, p.y);
    const stamped = await tab.evaluate(() => window.kavelPage.parse(window.kavelPage.currentText()).blocks
      .filter((b) => b.start === 96).map((b) => `${b.mode}:${b.length}`));
    assert.deepEqual(stamped, ['repeat:48', 'mute:48']);

    assert.equal(await tab.locator('#deleteBlocks').textContent(), 'Delete saved');
    await tab.locator('#deleteBlocks').click();
    await tab.waitForFunction(() => window.kavelPage.library.blocks().length === 0);
    assert.deepEqual(await tab.evaluate(() => window.kavelPage.library.blockCategories()), []);
    assert.equal(await tab.locator('#tools .tile', { hasText: 'Drops' }).count(), 0);
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('offers no new category once there are four', async () => {
    const { tab } = await open();
    await tab.evaluate(async () => {
      for (const c of ['A', 'B', 'C', 'D']) await window.kavelPage.library.saveBlocks(c, '4|0+4:repeat:1/8', c);
    });
    await begin(tab, '1bar|0+4:repeat:1/8', [0, 48, 1]);
    await tab.locator('#saveBlocks').click();
    assert.equal(await tab.locator('#prompt .choice-new').count(), 0);
    assert.equal(await tab.locator('#promptCategories .choice').count(), 12, (await tab.locator('#promptCategories').textContent()));
    await tab.close();
  });
});

describe('Find', () => {
  // [name, pattern, selection, lane to open, search, draw?, expected pattern]
  const finds = [
    ['time lane: a kind becomes the tool', '1bar|', null, 0, 'half speed', true, '1bar|2+4:reverse:half'],
    ['time lane: a curve turns the selected block, keeping its chance', '1bar|0+4:repeat:1/8?50', [0, 48, 1], 0,
      'drift behind', false, '1bar|0+4:custom:0~0/96~48/192~48?50'],
    ['time lane: a catalogue rhythm by name', '1bar|0+16:repeat:1/8', [0, 192, 1], 0, 'tresillo',
      false, '1bar|0+16:custom:0~0/72~0/72~72/144~72/144~144/192~144@96#repeat'],
    ['volume lane: a shape by name', '1bar|', null, 1, 'copter', true, '1bar|2+4:mute:copter'],
    ['filter lane: a shape by name', '1bar|', null, 2, 'telephone', true, '1bar|2+4:filter:phone'],
  ];
  it('time lane: a glide is found by the words of its speeds', async () => {
    // The speeds are a sentence ("1x, easing into 1/2"): searched as words, not letters.
    const { tab, problems } = await open();
    await begin(tab, '1bar|', null);
    await tab.keyboard.press('/');
    await tab.locator('.tile-picker.finder').waitFor();
    await tab.keyboard.type('easing into');
    const shown = tab.locator('.tile-picker.finder .picker-tile:visible');
    await assert.doesNotReject(shown.filter({ hasText: 'Ease into 1/2' }).first().waitFor({ timeout: 3000 }));
    assert.deepEqual(problems, []);
    await tab.close();
  });
  for (const [name, pattern, select, lane, search, drawAfter, expected] of finds) {
    it(name, async () => {
      const { tab, problems } = await open();
      await begin(tab, pattern, select);
      if (lane) await openLane(tab, lane);
      await tab.keyboard.press(lane === 2 ? 'Control+f' : '/');
      await tab.locator('.tile-picker.finder').waitFor();
      await tab.keyboard.type(search);
      await tab.keyboard.press('Enter');
      if (drawAfter) await draw(tab, 30, 66, lane);
      assert.equal(await text(tab), expected);
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }
});

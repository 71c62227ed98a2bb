// The tools' side of the user library in Chromium with real input: saved
// curves (their mode tag cleared, deleted from the picker or the row), the
// colours of the user's block categories in the save prompt, and saved
// blocks shown as pictures in the pickers.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchChromium, servePage } = require('./browser');

let server;
let chrome;

before(async () => {
  server = await servePage();
  chrome = await launchChromium('kavel-toollib-');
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

const currentText = (tab) => tab.evaluate(() => window.kavelPage.currentText());
const toolCurve = (tab) => tab.evaluate(() => window.kavelPage.tool.curve);

// Drags across the (open) time lane from one tick to another.
async function drawTime(tab, from, to) {
  const box = await tab.locator('#grid').boundingBox();
  const y = box.y + 30 + 40;
  await tab.mouse.move(box.x + (from / 192) * box.width, y);
  await tab.mouse.down();
  await tab.mouse.move(box.x + (to / 192) * box.width, y, { steps: 6 });
  await tab.mouse.up();
}

describe('saved curves', () => {
  // [curve as the block plays it, as saved]
  const saved = [
    ['0~0/64~0/192~64#half-g16', '0~0/64~0/192~64#g16'],
    ['0~0/96~0/96~96/192~96@96#repeat', '0~0/96~0/96~96/192~96@96'],
    ['0~0/192~96#half-g16-k', '0~0/192~96#custom-g16-k'],
    ['0~0/192~96#scratch-k', '0~0/192~96#custom-k'],
    ['0~0/192~96#custom-k', '0~0/192~96#custom-k'],
    ['0~0/192~96!5#g4', '0~0/192~96!5#g4'],
    ['0~0/192~96#lpdown', '0~0/192~96'],
    ['0~0/192~96#gate16', '0~0/192~96'],
  ];
  for (const [plays, stored] of saved) {
    it(`${plays} is saved as ${stored} and draws a Custom block`, async () => {
      const { tab, problems } = await open();
      await begin(tab, '1bar|');
      await tab.evaluate((c) => window.kavelPage.saveCurve('Mine', c), plays);
      assert.deepEqual(await tab.evaluate(() => window.kavelPage.library.curves()), [{ name: 'Mine', text: stored }]);
      assert.deepEqual(await toolCurve(tab), { name: 'Mine', text: stored });
      await tab.locator('#tools .tile[data-mode="custom"]').click();
      await drawTime(tab, 30, 66);
      const block = await tab.evaluate(() => window.kavelPage.parse(window.kavelPage.currentText()).blocks[0]);
      assert.equal(block.mode, 'custom');
      assert.equal(block.from, '', 'no mode tag turns the block into another kind');
      assert.equal(await tab.locator('#what .what-line').textContent(), 'Custom block');
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }

  // [how it is deleted]
  const deletions = [
    ['the row\'s Delete curve', async (tab) => {
      await tab.locator('#forgetSaved').click();
    }],
    ['the cross on its tile in the full picker', async (tab) => {
      await tab.locator('#options .more').click();
      await tab.locator('.tile-picker .picker-tile', { hasText: 'Mine' }).locator('.picker-delete').click();
      await tab.keyboard.press('Escape');
    }],
  ];
  for (const [name, remove] of deletions) {
    it(`deleted with ${name}, the tool goes back to the first factory curve`, async () => {
      const { tab, problems } = await open();
      await begin(tab, '1bar|');
      await tab.evaluate(() => window.kavelPage.saveCurve('Mine', '0~0/192~96'));
      await tab.locator('#tools .tile[data-mode="custom"]').click();
      assert.equal(await tab.locator('#forgetSaved').isVisible(), true, 'Delete curve shows for a saved curve');
      assert.equal(await tab.locator('#options .option.lit').first().textContent(), 'Mine');
      await remove(tab);
      await tab.waitForFunction(() => window.kavelPage.library.curves().length === 0);
      assert.deepEqual(await toolCurve(tab), { name: 'Flat', text: '0~0/192~0' });
      assert.equal(await tab.locator('#forgetSaved').isVisible(), false);
      await drawTime(tab, 30, 66);
      assert.equal(await currentText(tab), '1bar|2+4:custom:0~0/192~0');
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }
});

describe('the colours of the user\'s block categories', () => {
  it('a new category takes the colour picked in the prompt; saving into it again can change it', async () => {
    const { tab, problems } = await open();
    await begin(tab, '1bar|0+4:repeat:1/8', [0, 48, 1]);
    await tab.locator('#saveBlocks').click();
    assert.equal(await tab.locator('#promptColours').isVisible(), false, 'no colour row for a tool home');
    await tab.locator('#promptName').fill('One');
    await tab.locator('#prompt .choice-new').click();
    await tab.keyboard.type('Drops');
    await tab.keyboard.press('Enter');
    assert.equal(await tab.locator('#promptColourCaption').textContent(), 'Colour');
    assert.equal(await tab.locator('#promptColours .swatch').count(), 8);
    assert.equal(await tab.locator('#promptColours .swatch.lit').getAttribute('data-colour'), '#ff8a3d');
    await tab.locator('#promptColours .swatch[data-colour="#9be36b"]').click();
    assert.equal(await tab.locator('#promptColours .swatch.lit').getAttribute('data-colour'), '#9be36b');
    await tab.locator('#promptSave').click();
    await tab.waitForFunction(() => document.getElementById('prompt').hidden);
    assert.deepEqual(await tab.evaluate(() => window.kavelPage.library.blockCategories()), [{ name: 'Drops', text: '#9be36b' }]);
    assert.equal(await tab.locator('#tools .tile', { hasText: 'Drops' }).evaluate((e) => e.style.getPropertyValue('--tile')), '#9be36b');

    // A second new category starts on the first colour nobody has.
    await begin(tab, '1bar|0+4:reverse:1/2', [0, 48, 1]);
    await tab.locator('#saveBlocks').click();
    await tab.locator('#promptName').fill('Two');
    await tab.locator('#prompt .choice-new').click();
    await tab.keyboard.type('Fills');
    await tab.keyboard.press('Enter');
    assert.equal(await tab.locator('#promptColours .swatch.lit').getAttribute('data-colour'), '#ff8a3d');
    // Picking the existing category shows its colour; a new one there is stored.
    await tab.locator('#promptCategories .choice', { hasText: 'Drops' }).click();
    assert.equal(await tab.locator('#promptColours .swatch.lit').getAttribute('data-colour'), '#9be36b');
    await tab.locator('#promptColours .swatch[data-colour="#5cc8ff"]').click();
    await tab.locator('#promptSave').click();
    await tab.waitForFunction(() => document.getElementById('prompt').hidden);
    assert.deepEqual(await tab.evaluate(() => window.kavelPage.library.blockCategories()), [{ name: 'Drops', text: '#5cc8ff' }]);
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

describe('saved blocks in the pickers', () => {
  it('the full picker shows the tool\'s saved blocks first as pictures; stamping opens them alone; a cross deletes', async () => {
    const { tab, problems } = await open();
    await tab.evaluate(async () => {
      const { library } = window.kavelPage;
      await library.saveBlocks('Stutter', '4|0+2:repeat:1/16,2+2:repeat:1/8', '');
      await library.saveBlocks('Duck run', '4|0+4:repeat:1/8,0+4:mute:duck', '');
      await library.saveBlocks('Chop', '2|0+2:reverse:1/2', '');
      // Enough that the row overflows into "+n more".
      await library.saveBlocks('Roll A', '2|0+2:repeat:1/32', '');
      await library.saveBlocks('Roll B', '2|0+2:repeat:1/64', '');
    });
    await begin(tab, '1bar|');
    // Repeat is the tool at start.
    await tab.locator('#options .more').click();
    const first = tab.locator('.tile-picker .picker-group').first();
    assert.equal(await first.getAttribute('data-group'), 'Saved blocks');
    assert.deepEqual(await first.locator('.picker-label').allTextContents(), ['Duck run', 'Roll A', 'Roll B', 'Stutter'],
      'Repeat\'s own only');
    const pictures = await first.locator('canvas.snippet-picture').evaluateAll((all) => all.map((c) => {
      // Each picture: its lanes as rows, so the two-lane one has colour in both halves.
      const g = c.getContext('2d');
      const pixel = (x, y) => Array.from(g.getImageData(x, y, 1, 1).data).slice(0, 3).join(',');
      return [c.dataset.text, pixel(c.width * 0.25, c.height * 0.25), pixel(c.width * 0.25, c.height * 0.75)];
    }));
    assert.equal(pictures[0][0], '4|0+4:repeat:1/8,0+4:mute:duck');
    assert.equal(pictures[0][1], '255,179,64', 'the repeat block in the top row');
    assert.notEqual(pictures[0][2], '255,179,64', 'the volume block in the bottom row');
    await first.locator('.picker-tile', { hasText: 'Stutter' }).click();
    assert.equal(await tab.evaluate(() => window.kavelPage.tool.stamping && window.kavelPage.tool.stamp.name), 'Stutter');

    // While stamping, the saved blocks of that home alone.
    await tab.evaluate(() => window.kavelPage.showSavedPicker(document.getElementById('options')));
    const saved = tab.locator('.tile-picker.saved-picker');
    assert.equal(await saved.locator('.picker-group').getAttribute('data-group'), 'Saved repeat blocks');
    assert.equal(await saved.locator('.picker-tile.ticked .picker-label').textContent(), 'Stutter');
    // The panel fades in; its crosses are pressed once it has settled.
    await tab.waitForFunction(() => !document.querySelector('.saved-picker').getAnimations({ subtree: true }).length);
    await saved.locator('.picker-tile', { hasText: 'Stutter' }).locator('.picker-delete').click();
    await tab.waitForFunction(() => !window.kavelPage.library.blocks().some((e) => e.name === 'Stutter'));
    // Stamping moves on to the next blocks of the same home.
    assert.equal(await tab.evaluate(() => window.kavelPage.tool.stamp.name), 'Duck run');
    assert.deepEqual(await saved.locator('.picker-label').allTextContents(), ['Duck run', 'Roll A', 'Roll B']);
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

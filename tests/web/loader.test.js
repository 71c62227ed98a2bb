// The loader and gates in headless Chromium with the real mouse and
// keyboard: tabs, searching, keys, the preview on the grid while a tile is
// active, picking, deleting the user's own entries, and what gates do.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { launchChromium, servePage } = require('./browser');
const { loadModel } = require('./loadModel');
const { openEditor, shownText, layerTexts, shownName, stored, menuItem, hover, settle } = require('./editorTab');

const shots = '/tmp/shots-menus';
let server;
let chrome;
let browser;
let model;
let catalogue;
let gates;

before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  server = await servePage();
  chrome = await launchChromium('kavel-loader-');
  browser = chrome.browser;
  await browser.route((url) => !url.href.startsWith(server.base) && !url.href.startsWith('data:'), (r) => r.abort());
  model = await loadModel();
  catalogue = JSON.parse(model.catalog());
  gates = catalogue.patterns.filter((p) => {
    const { blocks } = JSON.parse(model.parse(p.text));
    return blocks.length && blocks.every((b) => b.lane === 1);
  });
});

after(async () => {
  await chrome.close();
  server.close();
});

const open = (options) => openEditor(browser, server.base, options);
const loader = (tab) => tab.locator('.tile-picker.loader');
const tiles = (tab) => tab.$$eval('.tile-picker .picker-tile:not([hidden]) .picker-label', (l) => l.map((e) => e.textContent));
const activeTile = (tab) => tab.$$eval('.tile-picker .picker-tile.active .picker-label', (l) => l.map((e) => e.textContent));
const tile = (tab, label) => tab.locator('.tile-picker .picker-tile', { has: tab.locator('.picker-label', { hasText: label }) }).first();
const volume = (text) => model.lift(text, 0, 192, 2);
const lanes = (text) => JSON.parse(model.parse(text)).blocks.map((b) => b.lane);

describe('the loader', () => {
  it('opens centred near the top on the shown pattern\'s group, searches and picks by keys', async (t) => {
    const { tab, problems } = await open();
    // Slot 9's pattern sits in a category well down the list.
    await tab.locator('.slot').nth(8).click();
    const current = await shownText(tab);
    const category = catalogue.patterns.find((p) => p.text === current).category;
    await tab.keyboard.press('Control+o');
    await settle(tab);
    const panel = await loader(tab).boundingBox();
    assert.deepEqual([panel.x, panel.y, panel.width], [210, 64, 620]);
    assert.ok(panel.height <= 540 && panel.height >= 160, `${panel.height}`);
    assert.equal(await tab.locator('.picker-tab.lit').innerText(), 'PATTERNS');
    const count = catalogue.patterns.filter((p) => catalogue.categories.includes(p.category)).length;
    assert.equal(await tab.locator('.picker-search').getAttribute('placeholder'), `Search ${count} patterns`);
    assert.equal(await tab.evaluate(() => document.activeElement.className), 'picker-search');
    // The ticked tile's group starts at the top of the list.
    const group = await tab.locator(`.picker-group[data-group="${category}"]`).boundingBox();
    const list = await tab.locator('.picker-list').boundingBox();
    assert.ok(Math.abs(group.y - list.y) <= 1, `${category} at the top: ${group.y} vs ${list.y}`);
    assert.equal(await tab.locator('.picker-tile.ticked').count(), 1);

    // Every word must be found in the label or the group's name.
    await tab.keyboard.type('pump  FADES');
    const found = await tiles(tab);
    const expected = catalogue.patterns.filter((p) => catalogue.categories.includes(p.category)
      && `${p.name} ${p.category}`.toLowerCase().includes('pump')
      && `${p.name} ${p.category}`.toLowerCase().includes('fades')).map((p) => p.name);
    assert.deepEqual(found, expected);
    assert.ok(found.length >= 3);
    await tab.screenshot({ path: `${shots}/loader-search.png` });
    t.diagnostic(`screenshot: ${shots}/loader-search.png`);
    assert.deepEqual(await activeTile(tab), [found[0]], 'with a query the first tile is active');
    assert.equal(await shownName(tab), found[0], 'the grid shows the active tile');
    await tab.keyboard.press('ArrowDown');
    await tab.keyboard.press('ArrowDown');
    await tab.keyboard.press('ArrowUp');
    assert.deepEqual(await activeTile(tab), [found[1]]);
    assert.equal(await shownName(tab), found[1]);
    await tab.keyboard.press('Enter');
    assert.equal(await loader(tab).count(), 0, 'picking closes the loader');
    assert.equal(await shownText(tab), catalogue.patterns.find((p) => p.name === found[1]).text);

    // Nothing left; Escape closes and the grid shows the pattern again.
    await tab.keyboard.press('Control+o');
    await tab.keyboard.type('no such thing');
    assert.equal(await tab.locator('.picker-empty').innerText(), 'No patterns match');
    await tab.keyboard.press('Escape');
    assert.equal(await loader(tab).count(), 0);
    assert.equal(await shownName(tab), found[1]);
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('previews the tile under the mouse, deletes the user\'s own, and switches tabs', async (t) => {
    const saved = [
      { name: 'Mine, first', text: catalogue.patterns[7].text },
      { name: 'Mine, second', text: catalogue.patterns[30].text, category: 'Late night' },
    ];
    const { tab, problems } = await open({ library: { patterns: saved } });
    const before = await shownName(tab);
    await tab.locator('#patternName').click();
    await menuItem(tab, 'Load pattern').click();
    await settle(tab);
    await tab.screenshot({ path: `${shots}/loader-patterns.png` });
    t.diagnostic(`screenshot: ${shots}/loader-patterns.png`);
    // The user's groups come first; only their tiles carry a cross.
    const groups = await tab.$$eval('.picker-group', (g) => g.map((e) => e.dataset.group));
    assert.deepEqual(groups.slice(0, 3), ['My patterns', 'Late night', catalogue.categories[0]]);
    assert.equal(await tab.locator('.picker-delete').count(), 2);
    assert.equal(await tab.locator('.picker-delete').first().getAttribute('title'), 'Delete Mine, first');

    await hover(tab, tile(tab, 'Mine, second'));
    assert.equal(await shownName(tab), 'Mine, second');
    assert.equal(await tab.locator('.picker-tile.active').count(), 1);
    await tab.mouse.move(1000, 620);
    assert.equal(await shownName(tab), before, 'leaving the list shows the pattern again');

    await tab.locator('.picker-delete').first().click();
    assert.equal(await loader(tab).count(), 1, 'the loader stays open');
    assert.deepEqual((await stored(tab, 'patterns')).map((e) => e.name), ['Mine, second']);
    assert.equal(await tab.locator('.picker-group[data-group="My patterns"]').count(), 0, 'an empty group goes');
    assert.equal(await tab.locator('.picker-delete').count(), 1);

    await tab.locator('.picker-tab', { hasText: 'Gates' }).click();
    await settle(tab);
    assert.equal(await tab.locator('.tile-picker').count(), 1);
    assert.equal(await tab.locator('.picker-tab.lit').innerText(), 'GATES');
    assert.equal(await tab.locator('.picker-search').getAttribute('placeholder'), `Search ${gates.length + 1} gates`);
    assert.equal(await tab.locator('.picker-extra').innerText(), 'Save gate');
    assert.equal(await tab.locator('.picker-extra').isDisabled(), true, 'nothing in the volume lane to save');

    // A pick by the mouse acts.
    await tab.locator('.picker-tab', { hasText: 'Patterns' }).click();
    await tile(tab, 'Mine, second').click();
    assert.equal(await shownText(tab), catalogue.patterns[30].text);
    assert.equal(await shownName(tab), 'Mine, second');

    // Not while the prompt is open.
    await tab.locator('#patternName').click();
    await menuItem(tab, 'Save this pattern').click();
    await tab.locator('#promptCancel').focus();
    await tab.keyboard.press('Control+o');
    assert.equal(await loader(tab).count(), 0);
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

describe('gates', () => {
  const find = (name) => gates.find((g) => g.name === name);

  it('replace the volume lane, keep time and filter blocks, and take the gate\'s length only without time blocks', async (t) => {
    const timed = 'half|0+8:repeat:1/16,8+8:filter:lpdown';
    const untimed = 'half|0+16:filter:lpdown,0+4:mute:fadein';
    const { tab, problems } = await open({ host: true, slots: [timed, untimed, catalogue.bank[4]] });
    const apply = async (name) => {
      await tab.keyboard.press('Control+o');
      await tab.locator('.picker-tab', { hasText: 'Gates' }).click();
      await tile(tab, name).click();
    };

    const gate = find('Gate chops on 2 and 4');
    await apply(gate.name);
    const gated = await shownText(tab);
    assert.equal(volume(gated), volume(gate.text));
    assert.match(gated, /^half\|/, 'time blocks keep the length');
    assert.deepEqual(model.lift(gated, 0, 192, 5), model.lift(timed, 0, 192, 5), 'time and filter stay');
    // The gate now matches: ticked, and the loader opens on its group.
    await tab.keyboard.press('Control+o');
    await tab.locator('.picker-tab', { hasText: 'Gates' }).click();
    await settle(tab);
    assert.deepEqual(await tab.$$eval('.picker-tile.ticked .picker-label', (l) => l.map((e) => e.textContent)), [gate.name]);
    assert.equal(await tab.locator('.picker-extra').isDisabled(), false);
    await tab.screenshot({ path: `${shots}/loader-gates.png` });
    t.diagnostic(`screenshot: ${shots}/loader-gates.png`);
    // Thumbnails: full height where no volume block lies, the gain's shape
    // where one does (a gate of sixteenths has gaps at the top).
    const columns = (name) => tile(tab, name).locator('canvas').evaluate((canvas) => {
      const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      const filled = (x, y) => data[(y * canvas.width + x) * 4 + 2] > 200;
      return Array.from({ length: canvas.width }, (_, x) => {
        let n = 0;
        for (let y = 0; y < canvas.height; y++) n += filled(x, y) ? 1 : 0;
        return n;
      });
    });
    assert.ok((await columns('No gate')).every((n) => n === 16));
    const chops = await columns(gate.name);
    assert.ok(chops.slice(0, 12).every((n) => n === 16), `before the first block: ${chops}`);
    assert.ok(chops.slice(14, 26).some((n) => n < 16), `inside a gate: ${chops}`);
    // The grid previews the gate under the mouse on the shown pattern.
    const other = find('Pump, doubling up');
    await hover(tab, tile(tab, other.name));
    assert.equal(await shownName(tab), 'Custom');
    await tab.keyboard.press('Escape');

    await apply('No gate');
    assert.equal(await shownText(tab), timed, 'No gate empties the volume lane and keeps the length');

    await tab.locator('.slot').nth(1).click();
    await apply(other.name);
    const lengthened = await shownText(tab);
    assert.match(lengthened, /^1bar\|/, 'without time blocks the pattern takes the gate\'s length');
    assert.equal(volume(lengthened), volume(other.text));
    assert.deepEqual(lanes(lengthened).filter((l) => l === 2).length, 1, 'the filter block stays');
    await apply('No gate');
    assert.match(await shownText(tab), /^1bar\|/, 'No gate keeps the length');
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('save the shown volume lane alone under a free name and show under My gates', async () => {
    const mine = { name: 'my gate 2', text: '1bar|0+16:mute:gate8' };
    const { tab, problems } = await open({ library: { gates: [mine] } });
    await tab.locator('.slot').nth(4).click();
    const current = await shownText(tab);
    assert.ok(lanes(current).includes(0) && lanes(current).includes(1));
    await tab.keyboard.press('Control+o');
    await tab.locator('.picker-tab', { hasText: 'Gates' }).click();
    await tab.locator('.picker-extra').click();
    assert.equal(await tab.locator('#promptTitle').innerText(), 'Save gate');
    assert.equal(await tab.locator('#promptName').inputValue(), 'My gate 3', 'the next free name, whatever its case');
    assert.equal(await tab.locator('#promptCategories').isVisible(), false);
    await tab.locator('#promptName').press('Enter');
    assert.equal(await tab.locator('#prompt').isVisible(), false);
    const saved = await stored(tab, 'gates');
    assert.deepEqual(saved.map((g) => g.name), ['my gate 2', 'My gate 3']);
    assert.equal(saved[1].text, model.erase(current, 0, 192, 5), 'only the volume lane, at the pattern\'s length');

    // The loader shows it, ticked, at the top; its own cross deletes it.
    await tab.locator('.tile-picker').waitFor();
    assert.equal(await tab.locator('.picker-tab.lit').innerText(), 'GATES');
    assert.deepEqual(await tab.$$eval('.picker-group[data-group="My gates"] .picker-label', (l) => l.map((e) => e.textContent)),
      ['my gate 2', 'My gate 3']);
    assert.equal(await tab.locator('.picker-tile.ticked .picker-label').first().innerText(), 'My gate 3');
    // Saving again suggests the name it already has.
    await tab.locator('.picker-extra').click();
    assert.equal(await tab.locator('#promptName').inputValue(), 'My gate 3');
    await tab.locator('#promptCancel').click();
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

// Menus in headless Chromium with the real mouse and keyboard: where menus
// and submenus open, how they close, the pattern menu's items, and nudging
// a whole pattern with Alt and the arrow keys.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { launchChromium, servePage } = require('./browser');
const { loadModel } = require('./loadModel');
const { openEditor, shownText, layerTexts, stored, menuRows, menuItem, hover, settle } = require('./editorTab');

const shots = '/tmp/shots-menus';
let server;
let chrome;
let browser;
let model;
let catalogue;

before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  server = await servePage();
  chrome = await launchChromium('kavel-menus-');
  browser = chrome.browser;
  await browser.route((url) => !url.href.startsWith(server.base) && !url.href.startsWith('data:'), (r) => r.abort());
  model = await loadModel();
  catalogue = JSON.parse(model.catalog());
});

after(async () => {
  await chrome.close();
  server.close();
});

const open = (options) => openEditor(browser, server.base, options);
const box = (tab, selector) => tab.locator(selector).boundingBox();
const near = (a, b, what) => assert.ok(Math.abs(a - b) <= 1, `${what}: ${a} vs ${b}`);
const menus = (tab) => tab.locator('.menu').count();
const canonical = (text) => JSON.parse(model.parse(text)).text;

describe('menus', () => {
  it('open under their button, submenus beside their item, and stay inside the editor', async () => {
    const few = [
      { name: 'Alpha', text: catalogue.bank[0] },
      { name: 'Beta', text: catalogue.bank[2] },
      { name: 'Gamma', text: catalogue.bank[3] },
    ];
    const { tab, problems } = await open({ library: { patterns: few } });
    await tab.locator('#patternName').click();
    const anchor = await box(tab, '#patternName');
    const top = await box(tab, '.menu[data-level="0"]');
    near(top.x, anchor.x, 'left edge under the button');
    near(top.y, anchor.y + anchor.height + 4, '4 px under the button');
    assert.ok(top.width >= 210, `at least 210 wide: ${top.width}`);

    await hover(tab, menuItem(tab, 'My patterns'));
    const item = await menuItem(tab, 'My patterns').boundingBox();
    const sub = await box(tab, '.menu[data-level="1"]');
    near(sub.x, item.x + item.width, 'submenu at the item\'s right edge');
    near(sub.y, item.y - 6, 'submenu 6 px higher than its item');
    // The shown pattern (slot 1 holds the first of the bank) is ticked.
    assert.deepEqual(await menuRows(tab, 1), ['\u2713 Alpha', 'Beta', 'Gamma', '---', 'Delete a saved pattern \u203a']);
    await hover(tab, menuItem(tab, 'Delete a saved pattern', 1));
    assert.deepEqual(await menuRows(tab, 2), ['Alpha', 'Beta', 'Gamma']);
    await tab.screenshot({ path: `${shots}/pattern-menu-submenu.png` });

    // A plain item of an outer menu closes the deeper ones.
    await hover(tab, menuItem(tab, 'Copy pattern'));
    assert.equal(await menus(tab), 1);

    // A press outside every menu closes them all; so does Escape.
    await hover(tab, menuItem(tab, 'My patterns'));
    await tab.mouse.click(600, 300);
    assert.equal(await menus(tab), 0);
    await tab.locator('#patternName').click();
    await tab.keyboard.press('Escape');
    assert.equal(await menus(tab), 0);

    // A press on the button that opened the menu closes it for good.
    await tab.locator('#patternName').click();
    await tab.locator('#patternName').click();
    await tab.waitForTimeout(100);
    assert.equal(await menus(tab), 0);
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('turn to the left when the right has no room, and scroll when taller than the editor', async () => {
    // Long names make wide submenus; many make a tall one.
    const many = Array.from({ length: 45 }, (_, i) => ({
      name: `A saved pattern with a long, long name ${String(i).padStart(2, '0')}`.slice(0, 40),
      text: catalogue.patterns[i].text,
    }));
    const { tab } = await open({ library: { patterns: many } });
    await tab.locator('#patternName').click();
    await hover(tab, menuItem(tab, 'My patterns'));
    const sub = await box(tab, '.menu[data-level="1"]');
    assert.ok(sub.height <= 660 - 16 + 0.5, `at most the editor's height less 16: ${sub.height}`);
    assert.ok(sub.y >= 8 - 0.5 && sub.y + sub.height <= 652 + 0.5, `8 px inside: ${JSON.stringify(sub)}`);
    const scrolls = await tab.$eval('.menu[data-level="1"]', (m) => m.scrollHeight > m.clientHeight);
    assert.equal(scrolls, true, 'the long list scrolls');

    const deleteItem = menuItem(tab, 'Delete a saved pattern', 1);
    await deleteItem.scrollIntoViewIfNeeded();
    await hover(tab, deleteItem);
    const item = await deleteItem.boundingBox();
    const third = await box(tab, '.menu[data-level="2"]');
    assert.ok(item.x + item.width + third.width > 1032, 'no room on the right');
    near(third.x + third.width, item.x, 'the third level opens to the left of its item');
    assert.ok(third.x >= 8 - 0.5);
    await tab.close();
  });
});

describe('keys', () => {
  it('Escape closes a menu before the chain bar, and "{" "}" move layers with or without Shift', async () => {
    const { tab, problems } = await open();
    await tab.locator('#chainButton').click();
    await tab.locator('.chain-step').first().click();
    assert.equal(await menus(tab), 1);
    await tab.keyboard.press('Escape');
    assert.equal(await menus(tab), 0, 'the menu goes first');
    assert.equal(await tab.locator('#chainBar').isVisible(), true, 'the chain bar stays');
    await tab.keyboard.press('Escape');
    assert.equal(await tab.locator('#chainBar').isVisible(), false);

    // Two layers; "}" typed with Shift (as most layouts need) moves the shown one.
    await tab.locator('.layer-add').click();
    const [a, b] = await layerTexts(tab);
    await tab.locator('.layer-tab').nth(0).click();
    await tab.keyboard.press('Shift+BracketRight');
    assert.deepEqual(await layerTexts(tab), [b, a]);
    await tab.keyboard.down('Shift');
    await tab.keyboard.press('BracketLeft');
    await tab.keyboard.up('Shift');
    assert.deepEqual(await layerTexts(tab), [a, b]);
    // Not while a menu is open.
    await tab.locator('#patternName').click();
    await tab.keyboard.press('Shift+BracketRight');
    assert.deepEqual(await layerTexts(tab), [a, b]);
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

describe('the pattern menu', () => {
  it('copies and pastes a pattern, clears it, and offers nothing it cannot do', async () => {
    // The system clipboard refuses here; the page's own copy still pastes.
    const { tab, problems } = await open({
      setup: () => {
        navigator.clipboard.writeText = (text) => {
          window.copied = text;
          return Promise.reject(new Error('not allowed'));
        };
      },
    });
    await tab.locator('#patternName').click();
    assert.deepEqual(await menuRows(tab), [
      'Load pattern\u2026 (Ctrl+O)', 'Load gate\u2026', 'Save this pattern\u2026', 'My patterns (none saved yet) (off)',
      '---', 'Copy pattern', 'Paste pattern (off)', 'Clear pattern',
      '---', 'Nudge left a step (Alt \u2190)', 'Nudge right a step (Alt \u2192)',
    ]);
    const first = await shownText(tab);
    await menuItem(tab, 'Copy pattern').click();
    assert.equal(await tab.evaluate(() => window.copied), `orvoKavel pattern: ${first}`);

    await tab.locator('.slot').nth(2).click();
    const third = await shownText(tab);
    assert.notEqual(third, first);
    await tab.locator('#patternName').click();
    await menuItem(tab, 'Paste pattern').click();
    assert.equal(await shownText(tab), first, 'pasted into slot 3');

    await tab.locator('.slot').nth(8).click();
    const two = await shownText(tab);
    assert.match(two, /^2bars\|./);
    await tab.locator('#patternName').click();
    await menuItem(tab, 'Clear pattern').click();
    assert.equal(await shownText(tab), '2bars|', 'cleared at the same length');
    await tab.locator('#patternName').click();
    const rows = await menuRows(tab);
    for (const label of ['Clear pattern', 'Nudge left a step (Alt \u2190)', 'Nudge right a step (Alt \u2192)']) {
      assert.ok(rows.includes(`${label} (off)`), `${label} is off without blocks`);
    }
    await tab.keyboard.press('Escape');
    // The first slot still holds its own pattern.
    await tab.locator('.slot').nth(0).click();
    assert.equal(await shownText(tab), first);
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('in the plug-in copies and pastes through the host', async () => {
    const { tab, problems } = await open({ host: true, slots: catalogue.bank });
    const first = await shownText(tab);
    await tab.locator('#patternName').click();
    await menuItem(tab, 'Copy pattern').click();
    const calls = await tab.evaluate(() => window.hostCalls.filter((c) => c.name === 'copy'));
    assert.deepEqual(calls, [{ name: 'copy', args: [first] }]);

    // Paste is always offered; the host's answer goes in when there is one.
    await tab.locator('.slot').nth(3).click();
    const before = await shownText(tab);
    await tab.evaluate(() => { window.hostClipboard = ''; });
    await tab.locator('#patternName').click();
    await menuItem(tab, 'Paste pattern').click();
    await tab.waitForTimeout(50);
    assert.equal(await shownText(tab), before, 'an empty answer changes nothing');
    const pasted = catalogue.patterns[40].text;
    await tab.evaluate((t) => { window.hostClipboard = t; }, pasted);
    await tab.locator('#patternName').click();
    await menuItem(tab, 'Paste pattern').click();
    await tab.waitForFunction((t) => document.querySelector('.layer-tab.lit .minimap').dataset.text === t, pasted);
    assert.ok(await tab.evaluate((t) => window.hostCalls.some((c) => c.name === 'setPattern' && c.args[1] === t), pasted));
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('chooses and deletes saved patterns, a pattern with layers filling the slot', async () => {
    const layered = `${catalogue.bank[3]};${catalogue.bank[5]}`;
    const saved = [
      { name: 'Both at once', text: layered },
      { name: 'Just one', text: catalogue.bank[6] },
    ];
    const { tab, problems } = await open({ library: { patterns: saved } });
    const choose = async (...path) => {
      await tab.locator('#patternName').click();
      for (let level = 0; level < path.length - 1; level++) await hover(tab, menuItem(tab, path[level], level));
      await menuItem(tab, path.at(-1), path.length - 1).click();
      assert.equal(await menus(tab), 0, 'choosing closes every menu');
    };

    await choose('My patterns', 'Both at once');
    assert.deepEqual(await layerTexts(tab), [catalogue.bank[3], catalogue.bank[5]]);
    // A one-layer pattern goes into the shown layer only.
    await tab.locator('.layer-tab').nth(1).click();
    await choose('My patterns', 'Just one');
    assert.deepEqual(await layerTexts(tab), [catalogue.bank[3], catalogue.bank[6]]);
    await tab.locator('#patternName').click();
    await hover(tab, menuItem(tab, 'My patterns'));
    assert.deepEqual(await menuRows(tab, 1), ['Both at once', '\u2713 Just one', '---', 'Delete a saved pattern \u203a']);
    await tab.keyboard.press('Escape');

    await choose('My patterns', 'Delete a saved pattern', 'Both at once');
    assert.deepEqual((await stored(tab, 'patterns')).map((e) => e.name), ['Just one']);
    await choose('My patterns', 'Delete a saved pattern', 'Just one');
    assert.deepEqual(await stored(tab, 'patterns'), []);
    await tab.locator('#patternName').click();
    assert.ok((await menuRows(tab)).includes('My patterns (none saved yet) (off)'));
    assert.deepEqual(await layerTexts(tab), [catalogue.bank[3], catalogue.bank[6]], 'deleting leaves the slot alone');
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

describe('nudging', () => {
  const curve = catalogue => catalogue.curves.find((c) => c.name === 'Wobble').text;
  // Patterns from the catalogue and the model, each nudged a step (or a
  // tick) later and back again, by the keys and by the menu.
  const table = () => [
    ['a block up to the end', '1bar|12+4:stop:tape?4/4'],
    ['a block from the start', catalogue.bank[0]],
    ['a busy factory pattern', catalogue.patterns.find((p) => p.text.includes('?50')).text],
    ['kept pitch and typed speed', canonical('1bar|0+3:half:keep,10+6:half:1.25-k')],
    ['chance, refresh and wet across the end', canonical('1bar|8+8:repeat:1/16-r1/4?3/4,0+16:filter:lpdown%50')],
    ['equal neighbours never cut', '1bar|0+1:repeat:1/16,15+1:repeat:1/16'],
    ['a custom curve across the end', model.paintCustom('1bar|', 120, 192, curve(catalogue))],
    ['two bars, three lanes', catalogue.bank[9]],
  ];

  it('right then left (a step or a tick) gives back the pattern exactly', async () => {
    const cases = table();
    const { tab, problems } = await open({ host: true, slots: cases.map(([, text]) => text).concat(['1bar|']) });
    for (let i = 0; i < cases.length; i++) {
      const [name, text] = cases[i];
      await tab.locator('.slot').nth(i).click();
      assert.equal(await shownText(tab), text, name);
      for (const [right, left] of [['Alt+ArrowRight', 'Alt+ArrowLeft'], ['Alt+Shift+ArrowRight', 'Alt+Shift+ArrowLeft']]) {
        await tab.keyboard.press(right);
        const moved = await shownText(tab);
        assert.notEqual(moved, text, `${name}: ${right} moves it`);
        await tab.keyboard.press(left);
        assert.equal(await shownText(tab), text, `${name}: ${right} then ${left}`);
      }
      // Three steps left, then three right; and a whole turn.
      for (let k = 0; k < 3; k++) await tab.keyboard.press('Alt+ArrowLeft');
      for (let k = 0; k < 3; k++) await tab.keyboard.press('Alt+ArrowRight');
      assert.equal(await shownText(tab), text, `${name}: three and three`);
      for (let k = 0; k < 16; k++) await tab.keyboard.press('Alt+ArrowRight');
      assert.equal(await shownText(tab), text, `${name}: sixteen steps come round`);
    }
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('cuts a block across the end in two, keeps never-cut neighbours apart, and leaves an empty pattern', async () => {
    const [, upToEnd] = table()[0];
    const [, neighbours] = table()[5];
    const { tab } = await open({ host: true, slots: [upToEnd, neighbours, '1bar|'] });
    await tab.locator('#patternName').click();
    await menuItem(tab, 'Nudge right a step').click();
    assert.equal(await shownText(tab), '1bar|0+1:stop:tape?4/4,13+3:stop:tape?4/4');
    await tab.locator('#patternName').click();
    await menuItem(tab, 'Nudge left a step').click();
    assert.equal(await shownText(tab), upToEnd);

    // Both blocks come out as two one-step blocks, side by side.
    await tab.locator('.slot').nth(1).click();
    await tab.keyboard.press('Alt+ArrowRight');
    assert.equal(await shownText(tab), '1bar|0+1:repeat:1/16,1+1:repeat:1/16');
    await tab.keyboard.press('Alt+ArrowRight');
    assert.equal(await shownText(tab), '1bar|1+1:repeat:1/16,2+1:repeat:1/16');

    await tab.locator('.slot').nth(2).click();
    const calls = await tab.evaluate(() => window.hostCalls.length);
    await tab.keyboard.press('Alt+ArrowRight');
    assert.equal(await shownText(tab), '1bar|');
    assert.equal(await tab.evaluate(() => window.hostCalls.filter((c) => c.name === 'setPattern').length),
      await tab.evaluate((n) => window.hostCalls.slice(0, n).filter((c) => c.name === 'setPattern').length, calls),
      'nothing is sent for an empty pattern');
    await tab.close();
  });
});

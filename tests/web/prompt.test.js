// The name prompt in headless Chromium with the real keyboard and mouse:
// blank names, the 40-character limit, categories and "+ New", the name it
// suggests, the warning when a name would replace another pattern, and a
// save the library refuses.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { launchChromium, servePage } = require('./browser');
const { loadModel } = require('./loadModel');
const { openEditor, shownText, stored, menuItem } = require('./editorTab');

const shots = '/tmp/shots-menus';
let server;
let chrome;
let browser;
let catalogue;

before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  server = await servePage();
  chrome = await launchChromium('kavel-prompt-');
  browser = chrome.browser;
  await browser.route((url) => !url.href.startsWith(server.base) && !url.href.startsWith('data:'), (r) => r.abort());
  catalogue = JSON.parse((await loadModel()).catalog());
});

after(async () => {
  await chrome.close();
  server.close();
});

const open = (options) => openEditor(browser, server.base, options);
const chips = (tab) => tab.$$eval('#promptCategories .choice', (c) => c.map((e) => (e.classList.contains('lit') ? `[${e.textContent}]` : e.textContent)));
const field = (tab) => tab.locator('#promptName');
const prompt = (tab) => tab.locator('#prompt');
const warning = (tab) => tab.locator('#promptWarning');

async function askToSave(tab) {
  await tab.locator('#patternName').click();
  await menuItem(tab, 'Save this pattern').click();
  assert.equal(await prompt(tab).isVisible(), true);
}

describe('saving a pattern', () => {
  it('refuses a blank name, cuts names at 40, and offers the category on show first', async (t) => {
    const { tab, problems } = await open();
    await askToSave(tab);
    assert.equal(await tab.locator('#promptTitle').innerText(), 'Save pattern');
    assert.equal(await tab.locator('#promptNote').innerText(),
      'It shows in that category in the presets, in every project. Saving over a name replaces it.');
    assert.equal(await field(tab).inputValue(), 'My pattern 1');
    assert.equal(await tab.evaluate(() => document.activeElement.id), 'promptName');
    // Slot 1 holds a factory pattern: its category is on show and offered.
    const category = catalogue.patterns.find((p) => p.text === catalogue.bank[0]).category;
    assert.deepEqual(await chips(tab), [`[${category}]`, 'My patterns', ...catalogue.categories.filter((c) => c !== category)]);
    assert.equal(await tab.locator('.choice-new').innerText(), '+ New');
    await tab.screenshot({ path: `${shots}/prompt-categories.png` });
    t.diagnostic(`screenshot: ${shots}/prompt-categories.png`);

    await field(tab).fill('');
    await field(tab).pressSequentially('   ');
    assert.equal(await tab.locator('#promptSave').isDisabled(), true);
    await field(tab).press('Enter');
    assert.equal(await prompt(tab).isVisible(), true, 'a blank name saves nothing');
    assert.deepEqual(await stored(tab, 'patterns'), []);

    await field(tab).fill('');
    await field(tab).pressSequentially('x'.repeat(50));
    assert.equal(await field(tab).inputValue(), 'x'.repeat(40));
    await field(tab).press('Enter');
    assert.equal(await prompt(tab).isVisible(), false);
    assert.deepEqual(await stored(tab, 'patterns'), [{ name: 'x'.repeat(40), text: catalogue.bank[0], category }]);
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('makes new categories with + New, picking an existing one typed in another case', async () => {
    const { tab } = await open({ library: { patterns: [{ name: 'Old', text: catalogue.bank[5], category: 'Late night' }] } });
    await tab.locator('.slot').nth(3).click();
    await askToSave(tab);
    const category = catalogue.patterns.find((p) => p.text === catalogue.bank[3]).category;
    const before = await chips(tab);
    assert.deepEqual(before.slice(0, 3), [`[${category}]`, 'My patterns', 'Late night']);

    // Escape in the new field cancels it and leaves the prompt open.
    await tab.locator('.choice-new').click();
    assert.equal(await tab.locator('.choice-field').getAttribute('placeholder'), 'New category');
    await tab.keyboard.type('Not this');
    await tab.keyboard.press('Escape');
    assert.equal(await prompt(tab).isVisible(), true);
    assert.deepEqual(await chips(tab), before);

    // An existing category, typed in another case, is picked.
    await tab.locator('.choice-new').click();
    await tab.keyboard.type('LATE NIGHT');
    await tab.keyboard.press('Enter');
    assert.deepEqual(await chips(tab), before.map((c) => (c === 'Late night' ? '[Late night]' : c.replace(/^\[(.*)\]$/, '$1'))));

    // A new one goes among the user's own, after theirs, and is picked;
    // leaving the field takes it too.
    await tab.locator('.choice-new').click();
    await tab.keyboard.type('  Sunday  ');
    await field(tab).click();
    const now = await chips(tab);
    assert.deepEqual(now.slice(0, 4), [category, 'My patterns', 'Late night', '[Sunday]']);
    await tab.locator('.choice-new').click();
    assert.equal(await tab.locator('.choice-field').getAttribute('maxlength'), '40');
    await tab.keyboard.press('Escape');

    await field(tab).fill('Fresh');
    await tab.locator('#promptSave').click();
    assert.equal(await prompt(tab).isVisible(), false);
    const saved = await stored(tab, 'patterns');
    assert.deepEqual(saved.find((e) => e.name === 'Fresh'), { name: 'Fresh', text: catalogue.bank[3], category: 'Sunday' });
    await tab.close();
  });

  it('suggests a free name and warns before replacing another pattern', async () => {
    const library = { patterns: [{ name: 'my PATTERN 2', text: catalogue.bank[5] }, { name: 'Keeper', text: catalogue.bank[6] }] };
    const { tab } = await open({ library });
    await askToSave(tab);
    assert.equal(await field(tab).inputValue(), 'My pattern 3');
    assert.equal(await warning(tab).isVisible(), false);
    await field(tab).fill('keeper');
    assert.equal(await warning(tab).innerText(),
      'That replaces the saved pattern \u201cKeeper\u201d, which holds another pattern.');
    await field(tab).fill('Keeper 2');
    assert.equal(await warning(tab).isVisible(), false);
    await tab.locator('#promptCancel').click();

    // A saved pattern suggests its own name; the same text is no warning.
    await tab.locator('.slot').nth(6).click();
    await askToSave(tab);
    assert.equal(await field(tab).inputValue(), 'Keeper');
    assert.equal(await warning(tab).isVisible(), false);
    await field(tab).press('Escape');
    assert.equal(await prompt(tab).isVisible(), false);
    await tab.close();
  });

  it('stays open with a note when the library cannot be written, and saves once it can', async () => {
    const { tab, problems } = await open();
    await tab.evaluate(() => {
      window.realSetItem = Storage.prototype.setItem;
      Storage.prototype.setItem = () => { throw new Error('quota'); };
    });
    await askToSave(tab);
    await field(tab).fill('Lost');
    await field(tab).press('Enter');
    assert.equal(await prompt(tab).isVisible(), true, 'a failed save keeps the prompt open');
    assert.match(await warning(tab).innerText(), /^That did not save/);
    await tab.locator('#promptCancel').click();
    await tab.locator('#patternName').click();
    assert.equal(await menuItem(tab, 'My patterns').innerText(), 'My patterns (none saved yet)', 'nothing looks saved');
    await tab.keyboard.press('Escape');

    await tab.evaluate(() => { Storage.prototype.setItem = window.realSetItem; });
    await askToSave(tab);
    assert.equal(await warning(tab).isVisible(), false);
    await field(tab).fill('Kept');
    await field(tab).press('Enter');
    assert.equal(await prompt(tab).isVisible(), false);
    assert.deepEqual((await stored(tab, 'patterns')).map((e) => e.name), ['Kept']);
    assert.deepEqual(problems, []);
    await tab.close();
  });

  it('in the plug-in waits for the host, and stays open when the host refuses', async () => {
    const { tab } = await open({ host: true, slots: catalogue.bank, library: { patterns: [] } });
    await tab.evaluate(() => { window.hostLibraryOk = false; });
    await askToSave(tab);
    await field(tab).fill('Refused');
    await field(tab).press('Enter');
    await tab.waitForFunction(() => !document.getElementById('promptWarning').hidden);
    assert.equal(await prompt(tab).isVisible(), true);
    const calls = await tab.evaluate(() => window.hostCalls.filter((c) => c.name === 'library').map((c) => c.args));
    assert.deepEqual(calls, [['save', 'patterns', 'Refused', catalogue.bank[0],
      catalogue.patterns.find((p) => p.text === catalogue.bank[0]).category]]);
    await tab.evaluate(() => { window.hostLibraryOk = true; });
    await field(tab).press('Enter');
    await tab.waitForFunction(() => document.getElementById('prompt').hidden);
    await tab.locator('#patternName').click();
    assert.equal(await menuItem(tab, 'My patterns').innerText(), 'My patterns');
    assert.equal(await shownText(tab), catalogue.bank[0]);
    await tab.close();
  });
});

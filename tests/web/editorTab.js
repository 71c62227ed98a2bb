// Opening the editor in a fresh tab for the menu, loader and prompt tests:
// in a browser with a library seeded into local storage, or against the
// stand-in host with slots of the test's choosing. Also the little readers
// those tests share.
const { standInHost } = require('./standInHost');

// library: {patterns: [...], gates: [...]} entries as the library keeps them.
async function openEditor(browser, base, { library = {}, slots, host = false, setup } = {}) {
  const tab = await browser.newPage();
  const problems = [];
  tab.on('pageerror', (error) => problems.push(String(error)));
  await tab.setViewportSize({ width: 1040, height: 660 });
  if (host) {
    await tab.addInitScript(standInHost, { slots, library });
  } else {
    await tab.addInitScript((lists) => {
      if (sessionStorage.getItem('seeded')) return;
      sessionStorage.setItem('seeded', '1');
      localStorage.clear();
      for (const [kind, list] of Object.entries(lists)) localStorage.setItem(`orvokavel.${kind}`, JSON.stringify(list));
    }, library);
  }
  if (setup) await tab.addInitScript(setup);
  await tab.goto(`${base}/`);
  await tab.waitForSelector('body[data-started]');
  return { tab, problems };
}

// The shown layer's canonical text, as its layer tab draws it.
const shownText = (tab) => tab.locator('.layer-tab.lit .minimap').getAttribute('data-text');
const layerTexts = (tab) => tab.$$eval('.layer-tab .minimap', (maps) => maps.map((m) => m.dataset.text));
const shownName = (tab) => tab.locator('#patternNameText').innerText();
const stored = (tab, kind) => tab.evaluate((k) => JSON.parse(localStorage.getItem(`orvokavel.${k}`) || '[]'), kind);

// The rows of the open menu at `level`: labels, "---" for separators,
// "(off)" after disabled items, "✓ " before ticked ones and " ›" after
// items with a submenu.
const menuRows = (tab, level = 0) => tab.$$eval(`.menu[data-level="${level}"] > *`, (rows) => rows.map((row) => {
  if (row.classList.contains('menu-separator')) return '---';
  const tick = row.classList.contains('ticked') ? '\u2713 ' : '';
  const more = row.classList.contains('has-submenu') ? ' \u203a' : '';
  return `${tick}${row.textContent}${more}${row.disabled ? ' (off)' : ''}`;
}));

const menuItem = (tab, label, level = 0) => tab.locator(`.menu[data-level="${level}"] > .menu-item`, { hasText: label });

async function hover(tab, locator) {
  await locator.scrollIntoViewIfNeeded();
  const box = await locator.boundingBox();
  await tab.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
}

// Waits until no animation runs in the page.
const settle = (tab) => tab.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running'));

module.exports = { openEditor, shownText, layerTexts, shownName, stored, menuRows, menuItem, hover, settle };

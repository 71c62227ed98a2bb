// Library changes made with the page's tools reach the user library file
// and a second editor instance (another host on the same file).
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');
const { launchChromium } = require('../../web/browser');

const hostProgram = process.env.KAVEL_BRIDGE_HOST;
let config;
let chrome;
const hosts = [];

function startHost() {
  const host = spawn(hostProgram, [], {
    env: { ...process.env, XDG_CONFIG_HOME: config, ORVOKAVEL_VERSION_URL: 'http://127.0.0.1:9/version.json' },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  hosts.push(host);
  return new Promise((resolve) => {
    readline.createInterface({ input: host.stdout }).on('line', (line) => {
      if (line.startsWith('url ')) resolve(line.slice(4));
    });
  });
}

async function openPage(url) {
  const tab = await chrome.browser.newPage();
  await tab.setViewportSize({ width: 1040, height: 660 });
  await tab.goto(url);
  await tab.waitForSelector('body[data-started]');
  return tab;
}

before(async () => {
  assert.ok(hostProgram, 'KAVEL_BRIDGE_HOST names the host program');
  config = fs.mkdtempSync(path.join(os.tmpdir(), 'kavel-tools-config-'));
  chrome = await launchChromium('kavel-tools-bridge-');
});

after(async () => {
  if (chrome) await chrome.close();
  for (const host of hosts) {
    host.stdin.end('quit\n');
    await new Promise((resolve) => host.once('exit', resolve));
  }
  fs.rmSync(config, { recursive: true, force: true });
});

describe('saved blocks and rhythms through the real bridge', () => {
  it('reach user_presets.json and a second editor instance', async () => {
    const first = await openPage(await startHost());
    const second = await openPage(await startHost());

    await first.evaluate(() => window.kavelPage.setPattern('1bar|0+4:repeat:1/8,0+4:mute:duck'));
    // The processor answers with the new state before the blocks are selected.
    await first.waitForFunction(() => window.kavelPage.currentText() === '1bar|0+4:repeat:1/8,0+4:mute:duck');
    await first.evaluate(() => { window.kavelPage.setSelection(0, 48, 3); window.kavelPage.render(); });
    await first.waitForFunction(() => window.kavelPage.selectedBlocks().length === 2);
    await first.locator('#saveBlocks').click();
    await first.locator('#promptName').fill('Stutter duck');
    await first.locator('#prompt .choice-new').click();
    await first.keyboard.type('Drops');
    await first.keyboard.press('Enter');
    await first.locator('#promptSave').click();
    await first.waitForFunction(() => document.getElementById('prompt').hidden);

    // A rhythm added from the Rhythm pop-up, thirds and all.
    await first.evaluate(() => { window.kavelPage.clearSelection(); window.kavelPage.chooseTool('repeat'); window.kavelPage.render(); });
    await first.locator('#options .option', { hasText: /^Rhythm/ }).click();
    await first.keyboard.type('1.33 1.33 1.34 4');
    await first.locator('.add-rhythm').click();
    await first.locator('.rhythm-field').press('Escape');

    const file = path.join(config, 'orvoKavel', 'user_presets.json');
    let stored;
    for (let i = 0; i < 50; i++) {
      stored = JSON.parse(fs.readFileSync(file, 'utf8'));
      if ((stored.rhythms || []).length) break;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    // The file's own keys: each kind names its text after what it holds.
    assert.deepEqual(stored.blocks, [{ name: 'Stutter duck', blocks: '4|0+4:repeat:1/8,0+4:mute:duck', category: 'Drops' }]);
    assert.deepEqual(stored.blockCategories, [{ name: 'Drops', colour: '#ff8a3d' }]);
    assert.deepEqual(stored.rhythms.map((r) => r.rhythm), ['1.3333 1.3333 1.3333 4']);

    // The other instance hears the file change: its tool row gains the
    // category and its Repeat row the rhythm.
    await second.locator('#tools .tile', { hasText: 'Drops' }).waitFor({ timeout: 8000 });
    await second.locator('#options .option', { hasText: '1.3333 1.3333 1.3333 4' }).waitFor({ timeout: 8000 });
    await second.locator('#tools .tile', { hasText: 'Drops' }).click();
    assert.equal(await second.locator('#what .what-line').textContent(), 'Drops · saved blocks');
  });

  it('a curve saved without its mode tag reaches the file and the other page; Delete curve removes it from both', async () => {
    const first = await openPage(await startHost());
    const second = await openPage(await startHost());
    const file = path.join(config, 'orvoKavel', 'user_presets.json');
    const curvesInFile = () => (fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, 'utf8')).curves || [] : []);
    const waitForFile = async (test) => {
      for (let i = 0; i < 50 && !test(curvesInFile()); i++) await new Promise((resolve) => setTimeout(resolve, 100));
      return curvesInFile();
    };

    // A glide's curve, as a Speed block plays it, saved from the first page.
    await first.evaluate(() => window.kavelPage.saveCurve('Slow glide', '0~0/64~0/192~64#half-g16'));
    const saved = await waitForFile((c) => c.some((e) => e.name === 'Slow glide'));
    assert.deepEqual(saved.filter((e) => e.name === 'Slow glide'), [{ name: 'Slow glide', curve: '0~0/64~0/192~64#g16' }]);

    // The other page offers it with the Custom tool's curves and draws a Custom block with it.
    await second.locator('#tools .tile[data-mode="custom"]').click();
    const option = second.locator('#options .option', { hasText: /^Slow glide$/ });
    await option.waitFor({ timeout: 8000 });
    await option.click();
    assert.equal(await second.locator('#forgetSaved').isVisible(), true);
    await second.evaluate(() => window.kavelPage.setPattern(window.kavelPage.paintBlock('1bar|', 0, 48, 'custom')));
    await second.waitForFunction(() => window.kavelPage.currentText() === '1bar|0+4:custom:0~0/64~0/192~64#g16');

    // Deleted on the second page: gone from the file and from the first page.
    await second.locator('#forgetSaved').click();
    await waitForFile((c) => !c.some((e) => e.name === 'Slow glide'));
    assert.deepEqual(curvesInFile().filter((e) => e.name === 'Slow glide'), []);
    // The page hears the host's answer a moment after the file is written.
    await second.waitForFunction(() => window.kavelPage.tool.curve.name === 'Flat');
    assert.equal(await second.locator('#forgetSaved').isVisible(), false);
    await first.waitForFunction(() => !window.kavelPage.library.curves().some((c) => c.name === 'Slow glide'), null, { timeout: 8000 });
  });
});

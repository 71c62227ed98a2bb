// A shape edited on the page against the real processor: one change per
// gesture through the bridge (and one undo back), and a curve saved from
// the editing row reaches user_presets.json and the Custom tool's curves.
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
let host;

before(async () => {
  assert.ok(hostProgram, 'KAVEL_BRIDGE_HOST names the host program');
  config = fs.mkdtempSync(path.join(os.tmpdir(), 'kavel-shapes-config-'));
  chrome = await launchChromium('kavel-shapes-bridge-');
});

after(async () => {
  if (chrome) await chrome.close();
  if (host) {
    host.stdin.end('quit\n');
    await new Promise((resolve) => host.once('exit', resolve));
  }
  fs.rmSync(config, { recursive: true, force: true });
});

function startHost() {
  host = spawn(hostProgram, [], {
    env: { ...process.env, XDG_CONFIG_HOME: config, ORVOKAVEL_VERSION_URL: 'http://127.0.0.1:9/version.json' },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  return new Promise((resolve) => {
    readline.createInterface({ input: host.stdout }).on('line', (line) => {
      if (line.startsWith('url ')) resolve(line.slice(4));
    });
  });
}

describe('shape editing through the real bridge', () => {
  it('a point moved is one undo step in the processor; Save curve reaches the file and the curve picker', async () => {
    const tab = await chrome.browser.newPage();
    await tab.setViewportSize({ width: 1040, height: 660 });
    await tab.goto(await startHost());
    await tab.waitForSelector('body[data-started]');

    const start = '1bar|0+16:custom:0~0/96~48/192~0#repeat';
    await tab.evaluate((t) => window.kavelPage.setPattern(t), start);
    await tab.waitForFunction((t) => window.kavelPage.currentText() === t, start);
    assert.ok(await tab.evaluate(() => window.kavelPage.editBlock(0)));
    await tab.waitForTimeout(260);

    // Drag the middle point up to in time.
    const spot = (t, lag) => tab.evaluate(([a, b]) => window.kavelPage.shapeSpot(a, b), [t, lag]);
    const from = await spot(96, 48);
    const to = await spot(96, 0);
    await tab.mouse.move(from.x, from.y);
    await tab.mouse.down();
    await tab.mouse.move(to.x, to.y - 30, { steps: 8 });
    await tab.mouse.up();
    const edited = '1bar|0+16:custom:0~0/96~0/192~0#repeat';
    await tab.waitForFunction((t) => window.kavelPage.currentText() === t, edited);
    assert.ok(await tab.evaluate(() => window.kavelPage.isEditing()), 'still editing after the processor answers');

    // Saved from the row: the file holds it without its mode tag.
    await tab.locator('#options button[data-key="save"]').click();
    assert.equal(await tab.locator('#promptName').inputValue(), 'My curve 1');
    await tab.locator('#promptName').fill('Flat dip');
    await tab.keyboard.press('Enter');
    const file = path.join(config, 'orvoKavel', 'user_presets.json');
    let curves = [];
    for (let i = 0; i < 50 && !curves.some((c) => c.name === 'Flat dip'); i++) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      if (fs.existsSync(file)) curves = JSON.parse(fs.readFileSync(file, 'utf8')).curves || [];
    }
    assert.deepEqual(curves.filter((c) => c.name === 'Flat dip'), [{ name: 'Flat dip', curve: '0~0/96~0/192~0' }]);

    // One undo in the processor takes the drag back; the edit goes on.
    await tab.evaluate(() => window.kavelPage.backend.undo());
    await tab.waitForFunction((t) => window.kavelPage.currentText() === t, start);
    assert.ok(await tab.evaluate(() => window.kavelPage.isEditing()));

    // Done, then the Custom tool's row offers the saved curve, lit as the tool's.
    await tab.locator('#options button[data-key="done"]').click();
    await tab.evaluate(() => { window.kavelPage.chooseTool('custom'); window.kavelPage.render(); });
    const option = tab.locator('#options .option', { hasText: /^Flat dip$/ });
    await option.waitFor({ timeout: 8000 });
    assert.equal(await tab.evaluate(() => window.kavelPage.tool.curve.name), 'Flat dip');
    await tab.close();
  });
});

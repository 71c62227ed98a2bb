// Preview's sound in a browser (web/preview-audio.js) in headless Chromium:
// the worklet renders the drum loop through each default slot in an
// OfflineAudioContext and must match the offline renderer of the plug-in
// sample for sample; pattern and setting changes reach the worklet without
// it allocating; and on the page, Preview plays, the playhead follows what is
// heard, and a start that cannot play switches Preview off again.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFile } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { promisify } = require('node:util');
const { launchChromium, pageFiles, servePage } = require('./browser');
const { loadModel } = require('./loadModel');

const root = path.join(__dirname, '..', '..');
const renderTool = process.env.KAVEL_RENDER || path.join(root, 'build', 'test', 'tools', 'kavel-render');
const groove = path.join(root, 'resources', 'groove.flac');
const haveRenderer = fs.existsSync(renderTool);

// The page's policy, plus connect-src for the harness to fetch the renderer's files.
const policy = "default-src 'none'; img-src data:; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'";
const harness = '<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,">'
  + '<title>preview</title><script src="preview-audio.js"></script></head><body></body></html>';

const RATE = 48000;
const LOOP_FRAMES = 384000;
const LATENCY = 32;
// The processor's parameter ids for the settings the page hands the module.
const paramIds = { mix: 'mix', smooth: 'smooth', band: 'band', bandSplit: 'bandSplit', hits: 'hitRestart', resample: 'resample' };

let catalogue;
let chrome;
let harnessServer;
const references = fs.mkdtempSync(path.join(os.tmpdir(), 'kavel-preview-ref-'));

function serveHarness() {
  const script = path.join(root, 'web', 'preview-audio.js');
  const server = http.createServer((request, response) => {
    const url = request.url.split('?')[0];
    if (url === '/') {
      response.writeHead(200, { 'Content-Type': 'text/html', 'Content-Security-Policy': policy });
      response.end(harness);
    } else if (url === '/preview-audio.js') {
      response.writeHead(200, { 'Content-Type': 'text/javascript' });
      response.end(fs.readFileSync(script));
    } else if (/^\/ref\/[\w-]+\.wav$/.test(url) && fs.existsSync(path.join(references, path.basename(url)))) {
      response.writeHead(200, { 'Content-Type': 'audio/wav' });
      response.end(fs.readFileSync(path.join(references, path.basename(url))));
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

before(async () => {
  catalogue = JSON.parse((await loadModel()).catalog());
  chrome = await launchChromium('kavel-preview-');
  harnessServer = await serveHarness();
});

after(async () => {
  await chrome.close();
  harnessServer.close();
  fs.rmSync(references, { recursive: true, force: true });
});

async function openHarness() {
  const tab = await chrome.browser.newPage();
  const problems = [];
  tab.on('pageerror', (error) => problems.push(String(error)));
  tab.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
  await tab.goto(`http://127.0.0.1:${harnessServer.address().port}/`);
  await tab.waitForFunction(() => !!window.kavelPreviewAudio);
  return { tab, problems };
}

// Runs in the harness: renders `frames` of the worklet offline, with
// `changes` applied at their frames, and compares with ref/<name>.wav after
// the processor's latency. Returns the largest difference and where it is.
async function renderAndCompare({ name, text, slot, settings, frames, changes = [] }) {
  const source = { slotText: () => text, slot: () => slot, ...Object.fromEntries(Object.entries(settings).map(([k, v]) => [k, () => v])) };
  const context = new OfflineAudioContext(2, frames, 48000);
  const link = await kavelPreviewAudio.connect(context, source, 0);
  link.node.connect(context.destination);
  let allocations = null;
  for (const change of changes) {
    context.suspend(change.frame / 48000).then(async () => {
      if (change.text) text = change.text;
      if (change.settings) Object.assign(source, Object.fromEntries(Object.entries(change.settings).map(([k, v]) => [k, () => v])));
      link.follow();
      if (change.askAllocations) allocations = await link.ask({ allocations: true });
      context.resume();
    });
  }
  const output = await context.startRendering();
  const result = { frames: output.length, allocations, maxDiff: 0, at: -1, loudest: 0 };
  if (!name) {
    result.left = Array.from(output.getChannelData(0));
    return result;
  }
  const bytes = await (await fetch(`ref/${name}.wav`)).arrayBuffer();
  const reference = await new OfflineAudioContext(2, 1, 48000).decodeAudioData(bytes);
  result.referenceFrames = reference.length;
  for (let ch = 0; ch < 2; ch++) {
    const ours = output.getChannelData(ch);
    const theirs = reference.getChannelData(ch);
    const end = Math.min(theirs.length, ours.length - 32);
    for (let k = 0; k < end; k++) {
      const diff = Math.abs(ours[k + 32] - theirs[k]);
      if (diff > result.maxDiff) { result.maxDiff = diff; result.at = k; }
      result.loudest = Math.max(result.loudest, Math.abs(theirs[k]));
    }
  }
  return result;
}

function renderReference(name, slot, params) {
  const args = [groove, path.join(references, `${name}.wav`), '--bpm', '120', '--slot', String(slot + 1), '--block', '128'];
  for (const [key, value] of Object.entries(params)) args.push('--param', `${paramIds[key]}=${value}`);
  return promisify(execFile)(renderTool, args, { env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } });
}

describe('the preview worklet against the offline renderer', { skip: !haveRenderer && `no ${renderTool}` }, () => {
  // Every default slot with the page's default settings, and two slots with
  // the settings the page can change (hits restart the pattern there).
  const cases = [];
  for (let slot = 0; slot < 12; slot++) cases.push({ name: `slot-${slot + 1}`, slot, settings: {} });
  cases.push({ name: 'slot-5-shaped', slot: 4, settings: { mix: 70, smooth: 12, band: 1, bandSplit: 350, hits: 3, resample: 2 } });
  cases.push({ name: 'slot-10-shaped', slot: 9, settings: { mix: 40, smooth: 0.5, band: 2, bandSplit: 900, hits: 1, resample: 1 } });

  before(async () => {
    // Two at a time: the machine has two cores.
    for (let k = 0; k < cases.length; k += 2) {
      await Promise.all(cases.slice(k, k + 2).map((c) => renderReference(c.name, c.slot, c.settings)));
    }
  });

  it('matches kavel-render --block 128 within 1e-5 per sample, slot by slot', async (t) => {
    const { tab, problems } = await openHarness();
    const failures = [];
    for (const c of cases) {
      const result = await tab.evaluate(renderAndCompare, {
        name: c.name, text: catalogue.bank[c.slot], slot: c.slot, settings: c.settings, frames: LOOP_FRAMES,
      });
      assert.equal(result.referenceFrames, LOOP_FRAMES);
      assert.ok(result.loudest > 0.1, `${c.name}: the reference is not silent`);
      if (!(result.maxDiff <= 1e-5)) failures.push(`${c.name}: ${result.maxDiff} at frame ${result.at}`);
      t.diagnostic(`${c.name}: largest difference ${result.maxDiff.toExponential(2)}`);
    }
    assert.deepEqual(failures, []);
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

describe('the preview worklet on its own', () => {
  it('hears pattern and setting changes and allocates nothing after its start', async () => {
    const { tab, problems } = await openHarness();
    const frames = RATE * 2;
    const base = { text: catalogue.bank[0], slot: 0, settings: {}, frames };
    const steady = await tab.evaluate(renderAndCompare, base);
    const changed = await tab.evaluate(renderAndCompare, {
      ...base,
      changes: [
        { frame: RATE / 2, text: catalogue.bank[6] },
        { frame: RATE, settings: { mix: 30, band: 2, resample: 2, hits: 3 } },
        { frame: RATE * 1.5, text: `${catalogue.bank[3]};${catalogue.bank[8]}`, askAllocations: true },
      ],
    });
    assert.equal(changed.allocations, 0);
    const same = (from, to) => steady.left.slice(from, to).every((v, k) => v === changed.left[from + k]);
    assert.ok(same(0, RATE / 2), 'nothing changes before the first change');
    assert.ok(!same(RATE / 2 + 128, RATE), 'a new pattern is heard');
    assert.ok(!same(RATE * 1.5 + 128, frames), 'a new slot text is heard');
    assert.deepEqual(problems, []);
    await tab.close();
  });
});

describe('Preview on the page', () => {
  let server;
  const requests = [];
  before(async () => { server = await servePage((url) => requests.push(url)); });
  after(() => server.close());

  async function openPage(setup) {
    const tab = await chrome.browser.newPage();
    const problems = [];
    tab.on('pageerror', (error) => problems.push(String(error)));
    tab.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
    if (setup) await tab.addInitScript(setup);
    await tab.setViewportSize({ width: 1040, height: 660 });
    await tab.goto(`${server.base}/`);
    await tab.waitForSelector('body[data-started]');
    await tab.waitForFunction(() => !!window.kavelPreviewAudio);
    return { tab, problems };
  }
  const word = (tab) => tab.locator('#previewButton .word').textContent();

  it('plays the loop, and the playhead and levels follow what is heard', async () => {
    requests.length = 0;
    const { tab, problems } = await openPage();
    await tab.locator('#previewButton').click();
    await tab.waitForFunction(() => document.querySelector('#previewButton .word').textContent === 'Playing');
    await tab.waitForFunction(() => window.kavelPreviewAudio.beatNow() && window.kavelPreviewAudio.beatNow().beat > 1);
    const pretend = await tab.evaluate(() => window.kavelPage.peaks.join());
    await tab.waitForFunction((before) => window.kavelPage.peaks.join() !== before, pretend);
    // The page's clock against the module's, at several moments.
    const offsets = await tab.evaluate(async () => {
      const seen = [];
      for (let k = 0; k < 8; k++) {
        await new Promise((resolve) => setTimeout(resolve, 120));
        const heard = window.kavelPreviewAudio.beatNow();
        const head = window.kavelPage.head;
        const pageBeat = ((heard.time + head.offset) / 60000) * head.bpm;
        seen.push((pageBeat - heard.beat) * (60000 / head.bpm));
      }
      return seen;
    });
    for (const ms of offsets) assert.ok(Math.abs(ms) <= 15, `the playhead is ${ms} ms off: ${offsets}`);
    const levels = await tab.evaluate(() => window.kavelPage.peaks);
    assert.equal(levels.length, 192);
    assert.ok(levels.every((v) => Number.isInteger(v) && v >= 0 && v <= 99) && levels.some((v) => v > 20));

    await tab.locator('#previewButton').click();
    await tab.waitForFunction(() => document.querySelector('#previewButton .word').textContent === 'Preview');
    assert.equal(await tab.evaluate(() => window.kavelPreviewAudio.playing()), false);
    assert.deepEqual(problems, []);
    assert.deepEqual(requests.filter((url) => !(url in pageFiles)), []);
    await tab.close();
  });

  const failing = [
    ['no audio in this browser', () => { delete window.AudioContext; delete window.webkitAudioContext; }],
    ['the worklet cannot load', () => { AudioWorklet.prototype.addModule = () => Promise.reject(new Error('refused')); }],
  ];
  for (const [name, setup] of failing) {
    it(`switches Preview off again when it cannot start: ${name}`, async () => {
      const { tab, problems } = await openPage(setup);
      await tab.locator('#previewButton').click();
      await tab.waitForFunction(() => window.kavelPreviewAudio.timings.error);
      await tab.waitForTimeout(100);
      assert.equal(await word(tab), 'Preview');
      assert.equal(await tab.locator('#previewButton').getAttribute('aria-pressed'), 'false');
      assert.equal(await tab.evaluate(() => window.kavelPreviewAudio.playing()), false);
      assert.deepEqual(problems, []);
      await tab.close();
    });
  }
});

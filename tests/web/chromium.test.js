// The same module in headless Chromium: a page served on 127.0.0.1 loads
// web/model.js under a policy that forbids eval, asks for nothing else, and
// reports how long loading and the busiest calls take.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const { launchChromium } = require('./browser');
const { modelPath } = require('./loadModel');

// No 'unsafe-eval': the module must run without eval or Function().
// WebAssembly compilation is allowed by its own keyword.
const policy = "default-src 'none'; img-src data:; script-src 'self' 'wasm-unsafe-eval'";
const page = '<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,">'
  + '<title>model</title><script src="model.js"></script></head><body></body></html>';


function serve(requests) {
  const model = fs.readFileSync(modelPath);
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    if (request.url === '/') {
      response.writeHead(200, { 'Content-Type': 'text/html', 'Content-Security-Policy': policy });
      response.end(page);
    } else if (request.url === '/model.js') {
      response.writeHead(200, { 'Content-Type': 'text/javascript' });
      response.end(model);
    } else {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Runs in the page.
async function measure() {
  const busy = '1bar|0+2:repeat:1/16,0+16:filter:wob8,2+1:repeat:1/32,3+1:mute:silent,'
    + '4+2:half:tape,6+2:reverse:normal,8+1:scratch:1/16,9+1:stop:tape,'
    + '10+2:custom:0~0/72~0/72~72/144~72/144~144/192~144@96#repeat,12+4:start:tape,12+4:mute:gate16';
  const begun = performance.now();
  const model = await KavelModel();
  const ready = performance.now();
  const catalog = JSON.parse(model.catalog());
  const catalogued = performance.now();
  const values = JSON.parse(model.timeline(busy, 1024)).length;
  for (let i = 0; i < 20; i++) model.timeline(model.parse(busy) && busy, 1024);
  const calls = 200;
  const start = performance.now();
  for (let i = 0; i < calls; i++) {
    model.parse(busy);
    model.timeline(busy, 1024);
  }
  const [script] = performance.getEntriesByName(new URL('model.js', location.href).href);
  const [navigation] = performance.getEntriesByType('navigation');
  return {
    patterns: catalog.patterns.length,
    paint: model.paint('1bar|', 0, 48, 'half', -3002),
    values,
    fetchMs: script.responseEnd - script.startTime,
    scriptLoadedMs: navigation.domContentLoadedEventEnd - script.startTime,
    initMs: ready - begun,
    catalogMs: catalogued - ready,
    parseTimelineMs: (performance.now() - start) / calls,
  };
}

test('headless Chromium loads the module from 127.0.0.1 and nothing else', async (t) => {
  const requests = [];
  const server = await serve(requests);
  const chrome = await launchChromium('kavel-chromium-');
  const { browser } = chrome;
  try {
    const tab = browser.pages()[0] || (await browser.newPage());
    const problems = [];
    tab.on('console', (message) => {
      if (message.type() === 'error') problems.push(message.text());
    });
    tab.on('pageerror', (error) => problems.push(String(error)));

    const { port } = server.address();
    await tab.goto(`http://127.0.0.1:${port}/`, { waitUntil: 'load' });
    const figures = await tab.evaluate(measure);

    assert.deepEqual(problems, []);
    assert.deepEqual(requests, ['/', '/model.js']);
    assert.equal(figures.patterns, 193);
    assert.equal(figures.paint, '1bar|0+4:half:1.5-k');
    assert.equal(figures.values, 1024);
    t.diagnostic(`chromium: model.js fetched in ${figures.fetchMs.toFixed(1)} ms, `
      + `fetched and run in ${figures.scriptLoadedMs.toFixed(1)} ms, `
      + `KavelModel() ${figures.initMs.toFixed(1)} ms, first catalog() ${figures.catalogMs.toFixed(1)} ms, `
      + `parse + timeline(1024) ${figures.parseTimelineMs.toFixed(3)} ms per call`);
  } finally {
    await chrome.close();
    server.close();
  }
});

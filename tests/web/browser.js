// What the page tests share: headless Chromium started the way this machine
// allows (a fresh profile, no background traffic), and the page's files
// served from 127.0.0.1 as the plug-in serves them.
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const root = path.join(__dirname, '..', '..');

const chromiumFlags = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// A browser with a profile of its own, removed again by close().
async function launchChromium(profilePrefix) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), profilePrefix));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true, args: chromiumFlags,
  });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

const pageFiles = {
  '/': 'web/index.html',
  '/index.html': 'web/index.html',
  '/app.css': 'web/app.css',
  '/app.js': 'web/app.js',
  '/model.js': 'web/model.js',
  '/preview-audio.js': 'web/preview-audio.js',
  '/fonts/Sora-Medium.ttf': 'resources/fonts/Sora-Medium.ttf',
  '/fonts/Sora-Bold.ttf': 'resources/fonts/Sora-Bold.ttf',
  '/fonts/Unbounded-Black.ttf': 'resources/fonts/Unbounded-Black.ttf',
};
const types = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.ttf': 'font/ttf' };

// Serves the page's files on 127.0.0.1; `onRequest` sees every request's URL.
async function servePage(onRequest = () => {}) {
  const server = http.createServer((request, response) => {
    onRequest(request.url);
    const file = pageFiles[request.url.split('?')[0]];
    if (!file) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] });
    response.end(fs.readFileSync(path.join(root, file)));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { base: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

module.exports = { chromiumFlags, launchChromium, pageFiles, servePage };

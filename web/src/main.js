// Start-up: the model, then the backend (the host's when the page runs in
// the plug-in, the page's own in a browser), then the regions, the fonts,
// the fit to the window, and the animation loop.

// First, so that the host's backend object exists before anything asks for it.
import './httpBackend.js';
import { FONT_WAIT_MS } from './constants.js';
import { createBridge, hostBackendObject } from './bridge.js';
import { canonical, loadModel, parse } from './model.js';
import { browserLibrary, hostLibrary } from './library.js';
import { hostBackend, pageBackend } from './backends.js';
import { createBrowser } from './browse.js';
import { createPage } from './page.js';
import { createBlockColour } from './colours.js';
import { buildHeader } from './header.js';
import { buildPatternRow } from './patternRow.js';
import { installPatternActions } from './patternActions.js';
import { buildTools } from './tools.js';
import { buildOptionRow } from './optionRow.js';
import { buildPlaysWet } from './playsWet.js';
import { createGridDrawing } from './grid.js';
import { installKeyboard } from './keyboard.js';
import { createMenus } from './menu.js';
import { createPrompt } from './prompt.js';
import { installRaised } from './raised.js';
import { applyFit } from './fit.js';
import { createHead, pretendHead, pretendPeaks } from './playhead.js';
import { installPluginGuards, loadPreviewAudio, startPreviewAudio, stopPreviewAudio } from './platform.js';
import { paramDefaults, paramTable } from './params.js';
import { buildKnobs } from './knobs.js';
import { buildLengthBox } from './lengthBox.js';
import { buildDice } from './dice.js';
import { buildChainBar } from './chainBar.js';
import { buildSettings } from './settings.js';
import { buildNotice } from './notice.js';

function waitForFonts() {
  const faces = ["900 16px 'Unbounded'", "500 16px 'Sora'", "700 16px 'Sora'"];
  const loads = Promise.all(faces.map((face) => document.fonts.load(face))).catch(() => {});
  return Promise.race([loads, new Promise((resolve) => setTimeout(resolve, FONT_WAIT_MS))]);
}

function forwardErrors(bridge) {
  window.addEventListener('error', (event) => {
    const file = String(event.filename || '').split('/').pop();
    bridge.call('log', `${event.message} (${file}:${event.lineno})`);
  });
  window.addEventListener('unhandledrejection', (event) => {
    const reason = event.reason;
    bridge.call('log', reason && reason.stack ? reason.stack : String(reason));
  });
}

async function start() {
  const catalogue = await loadModel();
  const hostObject = hostBackendObject();
  const bridge = hostObject ? createBridge(hostObject) : null;
  let hello = null;
  if (bridge) {
    forwardErrors(bridge);
    hello = (await bridge.call('hello')) || {};
  }

  const params = paramTable(hello);
  const library = bridge
    ? hostLibrary(bridge, hello.library, canonical)
    : browserLibrary(window.localStorage, canonical);
  const backend = bridge
    ? hostBackend(bridge, hello.state || {}, canonical)
    : pageBackend(catalogue.bank, canonical, paramDefaults(params), window.localStorage);
  const browser = createBrowser({ catalogue, library, canonical, parse });
  const page = createPage({ catalogue, backend, library, browser, inPlugin: !!bridge, bridge });
  // Reachable from the developer console and the page tests.
  window.kavelPage = page;
  page.params = params;
  page.hello = hello;
  page.constants = { STEPS: catalogue.steps, STEP: catalogue.ticksPerStep,
    TICKS: catalogue.steps * catalogue.ticksPerStep };
  page.head = createHead();
  page.peaks = bridge ? null : pretendPeaks(page.constants.STEP, page.constants.TICKS);

  const stage = document.getElementById('stage');
  page.menu = createMenus(stage);
  page.showMenu = page.menu.showMenu;
  page.prompt = createPrompt(document.getElementById('prompt'));

  const blockColour = createBlockColour(catalogue);
  buildHeader(page, blockColour);
  const drawLayerHeads = buildPatternRow(page, blockColour);
  installPatternActions(page, blockColour);
  buildTools(page);
  const drawing = createGridDrawing(page, blockColour);
  // Plays and Wet fill first: the option row measures the room they leave.
  buildPlaysWet(page);
  buildOptionRow(page);
  page.renderers.push(() => drawing.drawGrid(performance.now()));
  page.renderers.push(() => drawing.drawTime(performance.now()));
  installKeyboard(page);

  buildNotice(page);
  buildKnobs(page);
  buildLengthBox(page);
  buildDice(page);
  buildChainBar(page);
  buildSettings(page);

  // In a browser Preview plays only through the optional audio module, and
  // reads "Playing" only once that has started.
  page.togglePreview = () => {
    const on = !page.S.preview;
    if (bridge) {
      backend.setPreview(on);
    } else if (!on) {
      stopPreviewAudio();
      backend.setPreview(false);
    } else {
      startPreviewAudio(page).then((started) => { if (started) backend.setPreview(true); });
    }
  };

  backend.onChange(() => {
    page.render();
  });
  library.onChange(() => page.render());

  await waitForFonts();

  if (bridge) {
    page.size = typeof hello.scale === 'number' ? hello.scale : 1;
    if (hello.play && typeof hello.play === 'object') Object.assign(page.head, hello.play, { at: performance.now() });
    document.body.classList.add('in-plugin');
    const about = document.getElementById('about');
    if (about && typeof hello.about === 'string') about.textContent = hello.about;
    installPluginGuards();
    bridge.on('play', (play) => {
      const was = page.head.running;
      Object.assign(page.head, play, { at: performance.now() });
      if (was && !page.head.running) page.render();
      if (page.animate) page.animate();
    });
    bridge.on('peaks', (levels) => {
      if (Array.isArray(levels)) page.peaks = levels;
      drawing.drawGrid(performance.now());
    });
  } else {
    page.head = pretendHead();
    loadPreviewAudio(() => page.render());
  }

  const refit = () => {
    page.scale = applyFit(stage, page.size).scale;
  };
  page.refit = refit;
  refit();
  window.addEventListener('resize', () => { refit(); page.render(); });
  page.reveal(page.currentText());
  page.render();
  installRaised(stage);
  stage.classList.add('shown');

  // A focused button would take the space bar meant for the host's transport.
  document.addEventListener('click', () => {
    const focused = document.activeElement;
    if (focused && focused.tagName === 'BUTTON') focused.blur();
  });

  // Frames are asked for only while the playhead moves, so that an idle
  // editor costs (almost) nothing.
  let animating = false;
  const frame = (now) => {
    if (!page.head.running) {
      animating = false;
      return;
    }
    drawing.drawGrid(now);
    drawing.drawTime(now);
    drawLayerHeads(now);
    requestAnimationFrame(frame);
  };
  page.animate = () => {
    if (animating || !page.head.running) return;
    animating = true;
    requestAnimationFrame(frame);
  };
  page.animate();
  document.body.dataset.started = bridge ? 'plugin' : 'browser';
}

start();

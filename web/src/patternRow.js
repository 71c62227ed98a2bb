// The pattern row: layer tabs, the pattern's name, the arrows that step
// through patterns, and (shown, not yet adjustable) length and knobs.

import { MAX_LAYERS } from './constants.js';
import { addLayer, removeLayer, splitLayers } from './layers.js';
import { createMiniMap } from './minimap.js';
import { layerPosition } from './playhead.js';

const LAYER_HINT = 'Drag to move it, right-click for more; [ and ] go between layers';
const BAND = ['Full', 'Highs', 'Lows'];
const RESAMPLE = ['Clean', 'Vintage', 'Warm'];
const ADD_TIP = "Add a layer: another pattern playing at the same time, on this one's output";

function describeBlocks(blocks, modes) {
  const seen = [];
  for (const block of blocks) {
    const mode = modes[block.mode];
    if (!mode) continue;
    let words;
    if (block.edited) words = `${mode.label} edited`;
    else if (block.mode === 'half' && block.typed) words = `${mode.label} ${block.speed}x`;
    else {
      const variant = mode.variants[block.variant];
      words = variant ? `${mode.label} ${variant.label}` : mode.label;
    }
    if (!seen.includes(words)) seen.push(words);
  }
  return seen.length ? seen.join(', ') : 'nothing yet';
}

export function layerTitle(n, blocks, modes) {
  const plays = n === 1 ? '(plays the input)' : `(plays layer ${n - 1}'s output)`;
  return `Layer ${n} ${plays}: ${describeBlocks(blocks, modes)}. ${LAYER_HINT}`;
}

export function buildPatternRow(page, blockColour) {
  const modes = Object.fromEntries(page.catalogue.modes.map((m) => [m.id, m]));
  const layersRow = document.getElementById('layers');
  const caption = document.getElementById('patternCaption');
  const name = document.getElementById('patternNameText');
  const length = document.getElementById('length');
  const knobs = {
    mix: document.querySelector('#mix .knob-value'),
    smooth: document.querySelector('#smooth .knob-value'),
    band: document.querySelector('#band .knob-value'),
    resample: document.querySelector('#resample .knob-value'),
  };
  document.getElementById('prev').addEventListener('click', () => page.stepPattern(-1));
  document.getElementById('next').addEventListener('click', () => page.stepPattern(1));

  const tabs = [];
  let tabsKey = '';

  function tab(label, title, className, action) {
    const button = document.createElement('button');
    button.className = className;
    button.textContent = label;
    button.title = title;
    button.addEventListener('click', action);
    return button;
  }

  function rebuildTabs(parts, shown) {
    layersRow.textContent = '';
    tabs.length = 0;
    parts.forEach((text, i) => {
      const button = document.createElement('button');
      button.className = 'layer-tab';
      button.dataset.layer = String(i);
      const number = document.createElement('span');
      number.className = 'layer-number';
      number.textContent = String(i + 1);
      const holder = document.createElement('span');
      holder.className = 'layer-map';
      const map = createMiniMap(48, 14, page.parse, blockColour);
      const line = document.createElement('span');
      line.className = 'layer-head';
      holder.append(map.canvas, line);
      button.append(number, holder);
      button.addEventListener('click', () => page.showLayer(i));
      layersRow.append(button);
      tabs.push({ button, map, line });
    });
    if (parts.length >= 2) {
      layersRow.append(tab('×', `Remove layer ${shown + 1}`, 'layer-remove', () => {
        const result = removeLayer(page.slotText(), page.shownLayer(), page.shownLayer());
        if (result) page.replaceSlot(result.text, result.shown);
      }));
    }
    if (parts.length < MAX_LAYERS) {
      layersRow.append(tab('+', ADD_TIP, 'layer-add', () => {
        const result = addLayer(page.slotText(), page.shownLayer());
        if (result) page.replaceSlot(result.text, result.shown);
      }));
    }
  }

  page.renderers.push(() => {
    const { S } = page;
    const parts = splitLayers(page.slotText());
    const shown = page.shownLayer();
    const key = `${parts.length}:${shown}`;
    if (key !== tabsKey) {
      tabsKey = key;
      rebuildTabs(parts, shown);
    }
    tabs.forEach(({ button, map }, i) => {
      const text = page.parse(parts[i]).text;
      map.show(text);
      button.classList.toggle('lit', i === shown);
      button.setAttribute('aria-pressed', String(i === shown));
      button.title = layerTitle(i + 1, page.parse(text).blocks, modes);
    });
    caption.textContent = `Pattern ${S.slot + 1}`;
    name.textContent = page.browser.patternName(page.shownText());
    const parsed = page.parse(page.shownText());
    const named = page.catalogue.lengths.find((l) => l.id === parsed.length);
    length.querySelector('.control-value').textContent = named ? named.label : `${parsed.beats} beats`;
    knobs.mix.textContent = `${Math.round(S.mix)}%`;
    knobs.smooth.textContent = `${Number(S.smooth).toFixed(1)} ms`;
    knobs.band.textContent = BAND[S.band] || BAND[0];
    knobs.resample.textContent = RESAMPLE[S.resample] || RESAMPLE[0];
  });

  // The layer maps' playhead lines, moved on every frame while playing.
  return function drawLayerHeads(now) {
    const parts = splitLayers(page.slotText());
    tabs.forEach(({ line }, i) => {
      const beats = page.parse(parts[i] || '').beats;
      const where = layerPosition(page.head, i, beats, now);
      line.hidden = !where;
      if (where) line.style.left = `${(where.beat / beats) * 100}%`;
    });
  };
}

// The layer tabs: one per layer with its miniature map, then "×" and "+".
// A click shows a layer, a drag moves it, a right-click opens its menu, and
// every change to the layers animates the row from where its tabs were.

import { MAX_LAYERS } from './constants.js';
import { addLayer, moveLayer, removeLayer, splitLayers } from './layers.js';
import { layerMenuItems } from './layerMenu.js';
import { createMiniMap } from './minimap.js';
import { createPicks } from './picks.js';
import { layerPosition } from './playhead.js';
import { captureRow, playRow } from './tabMotion.js';
import { installTabDrag } from './tabDrag.js';

const LAYER_HINT = 'Drag to move it, right-click for more; [ and ] go between layers';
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

export function buildLayerTabs(page, blockColour) {
  const modes = Object.fromEntries(page.catalogue.modes.map((m) => [m.id, m]));
  const row = document.getElementById('layers');
  const picked = createPicks(document.getElementById('stage'));
  const tabs = [];
  let tabsKey = '';
  // A change waiting for the next build to animate: where the tabs were,
  // and where each layer came from.
  let pending = null;

  // The row's elements keyed for the motion: layer tabs by the place their
  // layer had before the change (origins), the "×" and "+" by their job.
  function rowEntries(origins) {
    const entries = tabs.map(({ button }, i) => {
      const origin = origins ? origins[i] : i;
      return { key: origin >= 0 ? `layer:${origin}` : `new:${i}`, element: button };
    });
    for (const extra of row.querySelectorAll('.layer-remove, .layer-add')) {
      entries.push({ key: extra.classList.contains('layer-add') ? 'add' : 'remove', element: extra });
    }
    return entries;
  }

  // Applies a layer edit ({text, shown, origins}) and animates the row.
  function change(result) {
    if (!result) return;
    pending = { before: captureRow(rowEntries()), origins: result.origins };
    for (const { button } of tabs) button.style.transform = '';
    if (result.text === page.slotText() && result.shown === page.shownLayer()) page.render();
    else page.replaceSlot(result.text, result.shown);
  }

  function tab(label, title, className, action) {
    const button = document.createElement('button');
    button.className = className;
    button.textContent = label;
    button.title = title;
    button.addEventListener('click', action);
    return button;
  }

  function rebuild(parts, shown) {
    row.querySelectorAll('.layer-tab, .layer-remove, .layer-add').forEach((element) => element.remove());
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
      row.append(button);
      tabs.push({ button, map, line });
    });
    if (parts.length >= 2) {
      row.append(tab('\u00d7', `Remove layer ${shown + 1}`, 'layer-remove',
        () => change(removeLayer(page.slotText(), page.shownLayer(), page.shownLayer()))));
    }
    if (parts.length < MAX_LAYERS) {
      row.append(tab('+', ADD_TIP, 'layer-add', () => change(addLayer(page.slotText(), page.shownLayer()))));
    }
  }

  page.changeLayers = change;

  installTabDrag(row, {
    selector: '.layer-tab',
    tabs: () => tabs.map((t) => t.button),
    scale: () => page.scale || 1,
    drop(from, to) {
      if (from === to) {
        const origins = tabs.map((_, i) => i);
        change({ text: page.slotText(), shown: page.shownLayer(), origins });
      } else {
        change(moveLayer(page.slotText(), from, to, page.shownLayer()));
      }
    },
  });

  row.addEventListener('contextmenu', (event) => {
    const index = tabs.findIndex((t) => t.button.contains(event.target));
    if (index < 0) return;
    event.preventDefault();
    page.showMenu([{ header: `Layer ${index + 1}` }, ...layerMenuItems(page, index, change)],
      { x: event.clientX, y: event.clientY });
  });

  function render() {
    const parts = splitLayers(page.slotText());
    const shown = page.shownLayer();
    const key = `${parts.length}:${shown}`;
    if (key !== tabsKey) {
      tabsKey = key;
      rebuild(parts, shown);
    }
    tabs.forEach(({ button, map }, i) => {
      const text = page.parse(parts[i]).text;
      map.show(text);
      button.classList.toggle('lit', i === shown);
      button.setAttribute('aria-pressed', String(i === shown));
      button.title = layerTitle(i + 1, page.parse(text).blocks, modes);
    });
    if (pending) {
      playRow(row, pending.before, rowEntries(pending.origins), page.scale || 1);
      pending = null;
    }
    picked(tabs.map((t) => t.button), parts, shown);
  }

  // The maps' playhead lines, moved on every frame while playing.
  function drawHeads(now) {
    const parts = splitLayers(page.slotText());
    tabs.forEach(({ line }, i) => {
      const beats = page.parse(parts[i] || '').beats;
      const where = layerPosition(page.head, i, beats, now);
      line.hidden = !where;
      if (where) line.style.left = `${(where.beat / beats) * 100}%`;
    });
  }

  return { render, drawHeads };
}

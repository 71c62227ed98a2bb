// The tool state the grid draws with, and the tool row's tiles that pick it:
// the time tools, or Volume's or Filter's shape categories. A tile picks its
// tool; a click on the lit tile puts the tool down.

import { COLOUR, DRAW_COLOUR, GROUP_COLOUR } from './constants.js';
import { glyph } from './modelCache.js';
import { paintBlock } from './toolPaint.js';
import { withLayer } from './layers.js';
import { rollWord } from './motion.js';
import { createPicks } from './picks.js';

export const TIME_TOOLS = ['repeat', 'half', 'reverse', 'scratch', 'stop', 'custom'];
const SHORT_GROUP = { 'Trance & house': 'Trance', 'Saws & tremolos': 'Saws' };
const RISE_MS = 300;
const RISE_GAP_MS = 28;

const TIPS = {
  stop: 'Tape stop: slow down to a stop, or spin up from one (pick which in the options row)',
  normal: 'Slice: cut a block in two where you click it, at the nearest step (hold Shift for anywhere). '
    + 'Right-click a block, or Delete, removes it',
  draw: 'Drag up and down across the volume lane to draw each step\'s level. Click a block to select it, '
    + 'drag it to move it, or Alt-drag to draw over it. Double-click a block to edit its shape',
};

export function createToolState(catalogue) {
  const variants = Object.fromEntries(catalogue.modes.map((m) => [m.id, m.defaultVariant]));
  return {
    mode: 'repeat',
    variants,
    stamping: false,
    stamp: null,
    speed: null,
    keepPitch: false,
    glide: null,
    rhythm: null,
    refresh: 0,
    customKeep: false,
    drawLevels: true,
    curve: catalogue.curves[0] ? { name: catalogue.curves[0].name, text: catalogue.curves[0].text } : null,
  };
}

// Level drawing is in force only with the Volume tool picked for it, its
// lane open and nothing being stamped.
export function drawingLevels(page) {
  const { tool } = page;
  return page.volumePicked && tool.mode === 'mute' && tool.drawLevels && !tool.stamping
    && page.focusLane === 1 && !page.noTool;
}

// The shape categories of a lane's mode, in order of first appearance.
export function categoriesOf(mode) {
  const groups = [];
  for (const v of mode.variants) if (v.group && v.group !== 'Level' && !groups.includes(v.group)) groups.push(v.group);
  return groups;
}

const SVG = 'http://www.w3.org/2000/svg';
// A small line drawing: points [x 0..1, y 0..1 up], null for a break.
function lineIcon(points, bars) {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', '0 0 48 16');
  svg.setAttribute('class', 'tile-icon');
  if (bars) {
    bars.forEach(([x, w, h]) => {
      const r = document.createElementNS(SVG, 'rect');
      r.setAttribute('x', String(x * 48));
      r.setAttribute('width', String(w * 48));
      r.setAttribute('y', String(16 - h * 16));
      r.setAttribute('height', String(h * 16));
      svg.append(r);
    });
    return svg;
  }
  // Heights run 0..1, widened to hold a line that leaves that range (Reverse
  // runs below 0), so that no line is cut off at the icon's edge.
  const ys = points.filter(Boolean).map((p) => p[1]);
  const lo = Math.min(0, ...ys);
  const span = Math.max(lo + 1, ...ys) - lo;
  let d = '';
  let pen = false;
  for (const p of points) {
    if (!p) { pen = false; continue; }
    d += `${pen ? 'L' : 'M'}${(p[0] * 48).toFixed(1)} ${(15 - ((p[1] - lo) / span) * 14).toFixed(1)}`;
    pen = true;
  }
  const path = document.createElementNS(SVG, 'path');
  path.setAttribute('d', d);
  svg.append(path);
  return svg;
}

export function toolIcon(mode, variant, page) {
  if (mode === 'normal') return lineIcon(null, [[0, 0.46, 0.7], [0.54, 0.46, 0.7]]);
  if (mode === 'draw') return lineIcon(null, [0.9, 0.5, 0.75, 0.3, 0.6, 1].map((h, i) => [i / 6, 0.12, h]));
  if (mode === 'saved') return lineIcon(null, [[0, 0.3, 0.6], [0.34, 0.2, 0.6], [0.58, 0.42, 0.6]]);
  if (mode === 'custom') {
    const curve = page.tool.curve ? page.tool.curve.text : '';
    const pts = curve.split('#')[0].split('@')[0].split('/').map((p) => p.split('~').map(Number));
    return lineIcon(pts.map(([t, lag]) => [t / 192, 1 - lag / 192]));
  }
  const points = glyph(mode, variant, 1, 24);
  return lineIcon(points);
}

export function buildTools(page) {
  const row = document.getElementById('tools');
  const { catalogue } = page;
  const modes = Object.fromEntries(catalogue.modes.map((m) => [m.id, m]));
  page.tool = createToolState(catalogue);
  page.noTool = false;
  page.volumePicked = false;
  page.lastTimeTool = 'repeat';
  page.tapeDir = 'stop';
  page.strip = null;
  page.groups = { mute: 'Fades', filter: 'Sweeps' };
  // A pop-up's change heard before it is kept; '' stops it.
  page.audition = (text) => page.backend.audition(page.S.slot, text ? withLayer(page.slotText(), page.shownLayer(), text) : '');
  page.paintBlock = (text, start, end, mode, curve) => paintBlock(text, start, end, mode, page.tool, catalogue, curve);

  const groupOf = (mode, variant) => ((modes[mode].variants[variant] || {}).group || '');
  page.savedIn = (home) => page.library.blocks().filter((e) => page.homeOf && page.homeOf(e) === home);

  // The tiles of the row on show.
  function tiles() {
    const { tool } = page;
    if (page.strip) {
      const mode = page.strip;
      const out = [];
      if (mode === 'mute') out.push({ id: 'draw', label: 'Draw', colour: DRAW_COLOUR, tip: TIPS.draw, icon: 'draw' });
      for (const group of categoriesOf(modes[mode])) {
        const first = modes[mode].variants.findIndex((v) => v.group === group);
        const picked = groupOf(mode, tool.variants[mode]) === group ? tool.variants[mode] : first;
        out.push({ id: `group:${group}`, group, label: SHORT_GROUP[group] || group, colour: GROUP_COLOUR[mode][group],
          tip: `${modes[mode].label}: ${group.toLowerCase()}`, icon: [mode, picked] });
      }
      if (page.savedIn(mode).length) {
        out.push({ id: 'saved', label: 'Saved', colour: COLOUR[mode], icon: 'saved',
          tip: `Your saved ${mode === 'mute' ? 'volume' : 'filter'} blocks: pick some, then click a step to stamp them` });
      }
      out.push({ id: 'normal', label: 'Slice', colour: COLOUR.normal, tip: TIPS.normal, icon: 'normal' });
      return out;
    }
    const out = TIME_TOOLS.map((id) => {
      const start = id === 'stop' && page.tapeDir === 'start';
      const mode = start ? 'start' : id;
      return { id, label: start ? 'Tape start' : modes[id].label, colour: COLOUR[mode],
        tip: TIPS[id] || modes[id].help, icon: [mode, tool.variants[mode]] };
    });
    for (const cat of (page.userCategories ? page.userCategories() : [])) {
      out.push({ id: `cat:${cat.name}`, cat: cat.name, label: cat.name, colour: cat.colour, icon: 'saved',
        tip: `${cat.name}: your saved blocks. Pick some, then click a step to stamp them` });
    }
    out.push({ id: 'normal', label: 'Slice', colour: COLOUR.normal, tip: TIPS.normal, icon: 'normal' });
    return out;
  }

  const lit = (tile) => {
    const { tool } = page;
    if (page.noTool) return false;
    if (tile.id === 'saved') return tool.stamping && tool.stamp && page.homeOf(tool.stamp) === page.strip;
    if (tile.cat) return tool.stamping && tool.stamp && tool.stamp.category === tile.cat;
    if (tool.stamping) return false;
    if (tile.id === 'draw') return tool.mode === 'mute' && page.volumePicked && tool.drawLevels;
    if (tile.group) {
      return tool.mode === page.strip && page.groups[page.strip] === tile.group
        && !(tool.mode === 'mute' && page.volumePicked && tool.drawLevels);
    }
    if (tile.id === 'stop') return tool.mode === 'stop' || tool.mode === 'start';
    return tool.mode === tile.id;
  };
  page.tileLit = lit;

  page.pickMode = (id, keepStamp) => {
    const { tool } = page;
    tool.mode = id;
    page.noTool = false;
    if (!keepStamp) tool.stamping = false;
    if (id === 'stop' || id === 'start') page.tapeDir = id;
    if (modes[id] && modes[id].lane === 0 && id !== 'normal') page.lastTimeTool = id;
    if (modes[id] && modes[id].lane === 0) page.strip = null;
    if (id !== 'normal') page.setFocusLane(modes[id].lane);
    page.clearSelection();
  };

  page.chooseTool = (id) => {
    if (id === 'draw') {
      page.strip = 'mute';
      page.volumePicked = true;
      page.tool.drawLevels = true;
      page.pickMode('mute');
      return;
    }
    if (id === 'mute' || id === 'filter') {
      page.strip = id;
      const picked = groupOf(id, page.tool.variants[id]);
      if (picked && picked !== 'Level') page.groups[id] = picked;
    }
    page.volumePicked = id === 'mute';
    if (id === 'mute') page.tool.drawLevels = false;
    if (id === 'stop' && page.tapeDir === 'start') id = 'start';
    page.pickMode(id);
  };

  page.pickGroup = (mode, group) => {
    const { tool } = page;
    page.groups[mode] = group;
    tool.stamping = false;
    if (tool.mode !== mode || page.noTool) {
      page.volumePicked = mode === 'mute';
      page.pickMode(mode);
    }
    if (!page.selectedBlocks().length && groupOf(mode, tool.variants[mode]) !== group) {
      tool.variants[mode] = modes[mode].variants.findIndex((v) => v.group === group);
    }
    if (mode === 'mute') tool.drawLevels = false;
  };

  // Stamping saved blocks; the page's saved-blocks module refines this.
  page.pickStamp = page.pickStamp || ((entry) => {
    page.tool.stamp = entry;
    page.tool.stamping = true;
    page.noTool = false;
    page.clearSelection();
  });

  page.putToolDown = () => {
    page.noTool = true;
    page.tool.stamping = false;
    page.clearHover();
  };

  // Opening a lane picks its tools: Volume or Filter, or the last time tool.
  page.chooseToolForLane = (lane) => {
    if (page.noTool || page.tool.mode === 'normal') {
      page.strip = lane === 1 ? 'mute' : lane === 2 ? 'filter' : null;
      page.setFocusLane(lane);
      return;
    }
    if (lane === 1) page.chooseTool(page.tool.drawLevels ? 'draw' : 'mute');
    else if (lane === 2) page.chooseTool('filter');
    else page.chooseTool(page.lastTimeTool);
  };

  function pressTile(tile) {
    if (lit(tile)) page.putToolDown();
    else if (tile.id === 'saved' || tile.cat) {
      const entries = tile.cat ? page.library.blocks().filter((e) => e.category === tile.cat) : page.savedIn(page.strip);
      const last = page.lastStamped && page.lastStamped[tile.cat || page.strip];
      const entry = entries.find((e) => last && e.name === last) || entries[0];
      if (entry) page.pickStamp(entry);
    } else if (tile.group) page.pickGroup(page.strip, tile.group);
    else page.chooseTool(tile.id);
    page.render();
  }

  // The same tiles with new labels, colours or icons (Tape stop turned to
  // Tape start, another shape picked in a category): changed in place, the
  // labels rolling to their new words.
  function update(list) {
    list.forEach((tile, i) => {
      const button = row.children[i];
      const was = button.tile;
      button.tile = tile;
      button.title = tile.tip;
      button.style.setProperty('--tile', tile.colour);
      if (JSON.stringify(was.icon) !== JSON.stringify(tile.icon)) {
        const icon = Array.isArray(tile.icon) ? toolIcon(tile.icon[0], tile.icon[1], page) : toolIcon(tile.icon, 0, page);
        button.querySelector('.tile-icon').replaceWith(icon);
      }
      if (was.label !== tile.label) rollWord(button.querySelector('.tile-label'), tile.label);
    });
  }

  let shownKey = '';
  let shownIds = '';
  let rowKind = null;
  function build() {
    const list = tiles();
    const key = JSON.stringify(list.map((t) => [t.id, t.label, t.colour, t.tip, t.icon]));
    const ids = JSON.stringify(list.map((t) => t.id));
    if (key !== shownKey && ids === shownIds) {
      shownKey = key;
      update(list);
    } else if (key !== shownKey) {
      shownIds = ids;
      const rising = rowKind !== null && rowKind !== (page.strip || 'time');
      rowKind = page.strip || 'time';
      shownKey = key;
      row.dataset.strip = rowKind;
      row.replaceChildren(...list.map((tile, i) => {
        const button = document.createElement('button');
        button.className = 'tile';
        button.dataset.mode = tile.id;
        button.title = tile.tip;
        button.style.setProperty('--tile', tile.colour);
        const icon = Array.isArray(tile.icon) ? toolIcon(tile.icon[0], tile.icon[1], page) : toolIcon(tile.icon, 0, page);
        const label = document.createElement('span');
        label.className = 'tile-label';
        label.textContent = tile.label;
        button.append(icon, label);
        button.addEventListener('click', () => pressTile(button.tile));
        button.tile = tile;
        if (rising && button.animate) {
          button.animate([{ transform: 'translateY(110%)', opacity: 0 }, { transform: 'none', opacity: 1 }],
            { duration: RISE_MS, delay: i * RISE_GAP_MS, easing: 'cubic-bezier(.2,.8,.2,1)', fill: 'backwards' });
        }
        return button;
      }));
    }
    for (const button of row.children) {
      const on = lit(button.tile);
      button.classList.toggle('lit', on);
      button.setAttribute('aria-pressed', String(on));
    }
    // A pick moving along the same tiles comes down into the new one.
    const buttons = [...row.children];
    picked(buttons, buttons.map((b) => b.tile.id), buttons.findIndex((b) => b.classList.contains('lit')));
  }
  const picked = createPicks(document.getElementById('stage'));
  page.refreshTools = build;

  page.renderers.push(() => {
    if (page.tool.stamping && page.tool.stamp && !page.library.blocks().some((e) => e.name === page.tool.stamp.name)) {
      page.tool.stamping = false;
    }
    build();
  });
}

// The tool state the grid draws with, and the tool row's tiles that pick it.
// A tile picks its tool (and opens its lane); a click on the lit tile puts
// the tool down. The option row's finer choices come with their own module.

import { COLOUR, DRAW_COLOUR } from './constants.js';

const TIME_TILES = ['repeat', 'half', 'reverse', 'scratch', 'stop', 'custom'];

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

export function buildTools(page) {
  const row = document.getElementById('tools');
  const modes = Object.fromEntries(page.catalogue.modes.map((m) => [m.id, m]));
  page.tool = createToolState(page.catalogue);
  page.noTool = false;
  page.volumePicked = false;
  page.lastTimeTool = 'repeat';

  // Tiles: the time tools, Volume (its shapes) and Draw (its levels),
  // Filter, saved blocks to stamp, and Slice.
  const tiles = [
    ...TIME_TILES.map((id) => ({ id, label: modes[id].label, colour: COLOUR[id], tip: modes[id].help })),
    { id: 'mute', label: modes.mute.label, colour: COLOUR.mute, tip: modes.mute.help },
    { id: 'draw', label: 'Draw', colour: DRAW_COLOUR,
      tip: 'Drag up and down across the volume lane to draw each step\'s level. Click a block to select it, '
        + 'drag it to move it, or Alt-drag to draw over it. Double-click a block to edit its shape' },
    { id: 'filter', label: modes.filter.label, colour: COLOUR.filter, tip: modes.filter.help },
    { id: 'saved', label: 'Saved', colour: COLOUR.normal, tip: 'Your saved blocks: pick some, then click a step to stamp them' },
    { id: 'normal', label: 'Slice', colour: COLOUR.normal,
      tip: 'Slice: cut a block in two where you click it, at the nearest step (hold Shift for anywhere). '
        + 'Right-click a block, or Delete, removes it' },
  ];

  const lit = (id) => {
    const { tool } = page;
    if (page.noTool) return false;
    if (id === 'saved') return tool.stamping;
    if (tool.stamping) return false;
    if (id === 'draw') return tool.mode === 'mute' && page.volumePicked && tool.drawLevels;
    if (id === 'mute') return tool.mode === 'mute' && !(page.volumePicked && tool.drawLevels);
    return tool.mode === id;
  };

  page.pickMode = (id) => {
    const { tool } = page;
    tool.mode = id;
    page.noTool = false;
    tool.stamping = false;
    if (id === 'stop' || id === 'start') page.tapeDir = id;
    if (modes[id] && modes[id].lane === 0 && id !== 'normal') page.lastTimeTool = id;
    if (id !== 'normal') page.setFocusLane(modes[id].lane);
    page.clearSelection();
  };

  page.chooseTool = (id) => {
    if (id === 'draw') {
      page.volumePicked = true;
      page.tool.drawLevels = true;
      page.pickMode('mute');
      return;
    }
    page.volumePicked = id === 'mute';
    if (id === 'mute') page.tool.drawLevels = false;
    page.pickMode(id);
  };

  // Stamping the first saved blocks, or the next ones on each further pick.
  page.pickStamp = (entry) => {
    page.tool.stamp = entry;
    page.tool.stamping = true;
    page.noTool = false;
    page.clearSelection();
  };

  page.putToolDown = () => {
    page.noTool = true;
    page.tool.stamping = false;
    page.clearHover();
  };

  // Opening a lane picks its tools: Volume or Filter, or the last time tool.
  page.chooseToolForLane = (lane) => {
    if (page.noTool || page.tool.mode === 'normal') {
      page.setFocusLane(lane);
      return;
    }
    if (lane === 1) page.chooseTool(page.tool.drawLevels ? 'draw' : 'mute');
    else if (lane === 2) page.chooseTool('filter');
    else page.chooseTool(page.lastTimeTool);
  };

  const buttons = tiles.map((tile) => {
    const button = document.createElement('button');
    button.className = 'tile';
    button.dataset.mode = tile.id;
    button.title = tile.tip || tile.label;
    button.style.setProperty('--tile', tile.colour);
    const swatch = document.createElement('span');
    swatch.className = 'tile-swatch';
    const label = document.createElement('span');
    label.className = 'tile-label';
    label.textContent = tile.label;
    button.append(swatch, label);
    button.addEventListener('click', () => {
      if (lit(tile.id)) page.putToolDown();
      else if (tile.id === 'saved') {
        const saved = page.library.blocks();
        if (!saved.length) return;
        const at = saved.findIndex((e) => page.tool.stamp && e.name === page.tool.stamp.name);
        page.pickStamp(saved[(at + 1) % saved.length]);
      } else page.chooseTool(tile.id);
      page.render();
    });
    row.append(button);
    return { tile, button };
  });

  page.renderers.push(() => {
    const saved = page.library.blocks().length > 0;
    for (const { tile, button } of buttons) {
      button.classList.toggle('lit', lit(tile.id));
      button.setAttribute('aria-pressed', String(lit(tile.id)));
      if (tile.id === 'saved') button.hidden = !saved;
    }
    if (page.tool.stamping && !page.library.blocks().some((e) => e.name === page.tool.stamp.name)) {
      page.tool.stamping = false;
    }
  });
}

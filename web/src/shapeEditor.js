// Editing one block's shape in place: when it starts and ends, the edited
// block found again by lane and start after every change, its shape and the
// view over it (repeats, value heights, a time block's depth), and the one
// way results are written (the model's setDrawn, then the page's setPattern).

import { raw } from './model.js';
import { STEP, TICKS } from './gridGeometry.js';
import { plainDrawn } from './levelStroke.js';
import {
  CYCLE_UNIT, MAX_LAG, UNIT, readShapeText, repeatCount, shapeText, spanOf, tidy, withEnds,
} from './shapeModel.js';

export const EDIT_MARGIN = 12;
const VOLUME_TOP = 20;
const FILTER_TOP = 4;
const MIN_VIEW_BEATS = 2;
const DRAW_STEPS_KEY = 'orvoKavel.drawSteps';
const TIME_MODES = ['repeat', 'half', 'reverse', 'scratch', 'stop', 'start'];

export function readDrawSteps(storage = globalThis.localStorage) {
  try { return !storage || storage.getItem(DRAW_STEPS_KEY) !== 'off'; } catch { return true; }
}
export function storeDrawSteps(on, storage = globalThis.localStorage) {
  try { if (storage) storage.setItem(DRAW_STEPS_KEY, on ? 'on' : 'off'); } catch { /* no storage */ }
}

// The curve text a block's shape starts from, '' when it cannot be edited.
export function startingCurve(block, parsed, levels) {
  const model = raw();
  const ticks = block.length;
  if (block.mode === 'drawn' || block.mode === 'filterdrawn' || block.mode === 'custom') return block.curve || '';
  if (block.mode === 'mute') {
    const gain = levels.gainOf(block);
    if (gain !== null) return `0~${gain * UNIT}/192~${gain * UNIT}`;
    return model.drawnFrom(block.variant, ticks, parsed.length);
  }
  if (block.mode === 'filter') return model.filterDrawnFrom(block.variant, ticks, parsed.length);
  if (TIME_MODES.includes(block.mode)) {
    const variant = block.mode === 'half' && block.typed
      ? -(1 + 2 * Math.round(block.speed * 1000) + (block.keep ? 1 : 0)) : block.variant;
    return model.customFrom(block.mode, variant, ticks, parsed.length);
  }
  return '';
}

// {b, points, cycle, fine, glide, lane, run} of a block, or null.
export function shapeOf(block, parsed, levels) {
  const text = startingCurve(block, parsed, levels);
  if (!text) return null;
  const read = readShapeText(text);
  const points = tidy(withEnds(read.points));
  return {
    b: block, points, cycle: read.cycle, fine: block.lane === 0 ? read.fine : 0,
    glide: block.lane === 0 ? read.glide : 1, lane: block.lane,
    run: block.mode === 'mute' && levels.gainOf(block) !== null,
  };
}

// Deepest view (in repeats) that spans two beats and holds the shape's
// deepest point within three quarters of it.
export function fitDepth(shape, spanBeats) {
  if (shape.fine) return 2;
  const deepest = Math.max(0, ...shape.points.map((p) => p.lag)) / UNIT;
  let depth = 2;
  for (let next = 1; next >= 1 / 64; next /= 2) {
    if (next * spanBeats < MIN_VIEW_BEATS - 1e-9 || deepest > 0.75 * next + 1e-9) break;
    depth = next;
  }
  return depth;
}

export function createShapeEditor(page, { geometry, levels, width }) {
  const model = raw();
  let drawSteps = readDrawSteps();
  let trusted = false;

  // Changes the page itself makes are expected; any other (the host's)
  // ends the edit without writing anything back.
  const setPattern = page.setPattern;
  page.setPattern = (text) => { trusted = true; setPattern(text); };
  for (const name of ['undo', 'redo']) {
    const original = page.backend[name].bind(page.backend);
    page.backend[name] = (...args) => { trusted = true; return original(...args); };
  }

  const ed = {
    state: null,
    gesture: null,
    get drawSteps() { return drawSteps; },
    set drawSteps(on) { drawSteps = !!on; storeDrawSteps(drawSteps); },
  };

  const parsed = () => page.parse(page.currentText());
  const findIndex = (text) => {
    const s = ed.state;
    return page.parse(text).blocks.findIndex((b) => b.lane === s.lane && b.start === s.start);
  };

  // The edited block's index, shape and text, or null.
  ed.current = (text = page.currentText()) => {
    if (!ed.state) return null;
    const index = findIndex(text);
    if (index < 0) return null;
    const p = page.parse(text);
    const shape = shapeOf(p.blocks[index], p, levels);
    return shape ? { index, shape, text, beats: p.beats } : null;
  };

  // The view over the shape: where repeats, points and values are.
  ed.view = (cur = ed.current()) => {
    if (!cur) return null;
    const { shape, beats } = cur;
    const b = shape.b;
    const box = geometry.boxes()[b.lane];
    const w = width();
    const tick = w / TICKS;
    const span = spanOf(shape, b, beats);
    const repeats = repeatCount(shape, b, beats);
    const left = b.start * tick;
    const right = (b.start + b.length) * tick;
    let top;
    let bottom;
    let max;
    if (b.lane === 0) {
      top = box.top + EDIT_MARGIN;
      bottom = box.top + box.height - EDIT_MARGIN;
      const spanBeats = (span / TICKS) * beats;
      if (!ed.state.depth || ed.state.depthKey !== `${span}|${shape.fine}`) {
        ed.state.depth = fitDepth(shape, spanBeats);
        ed.state.depthKey = `${span}|${shape.fine}`;
      }
      max = Math.min(MAX_LAG, Math.round(ed.state.depth * UNIT));
    } else {
      top = box.top + (b.lane === 1 ? VOLUME_TOP : FILTER_TOP);
      bottom = box.top + box.height;
      max = UNIT;
    }
    const xOf = (k, t) => left + (k * span + (t / UNIT) * span) * tick;
    const yOf = (lag) => (b.lane === 0 ? top + (lag / max) * (bottom - top) : bottom - (lag / UNIT) * (bottom - top));
    const repeatAt = (x) => Math.max(0, Math.min(repeats - 1, Math.floor((x - left) / (span * tick))));
    const tOf = (k, x) => ((x - left) / tick - k * span) / span * UNIT;
    // Values under the pointer: a volume or filter level snapped near its
    // ends, a time lag in units (unsnapped).
    const valueOf = (y) => {
      if (b.lane === 0) return ((y - top) / (bottom - top)) * max;
      let v = (bottom - y) / (bottom - top);
      if (v > 0.97) v = 1;
      if (v < 0.03) v = 0;
      return Math.max(0, Math.min(1, v)) * UNIT;
    };
    // A point past the block's end in a last repeat cut short.
    const past = (k, t) => xOf(k, t) > right + 0.5;
    return {
      ...cur, box, b, span, repeats, left, right, top, bottom, max, tick, xOf, yOf, repeatAt, tOf, valueOf, past,
      rect: { x: left, y: box.top, w: right - left, h: box.height },
      stepUnits: (STEP / span) * UNIT,
    };
  };

  // The pattern with the edited block given the points (and other fields).
  ed.previewText = (cur, fields) => {
    const shape = { ...cur.shape, ...fields };
    return model.setDrawn(cur.text, cur.index, shapeText(shape));
  };

  // Writes a result as one change; returns the written text.
  ed.write = (text) => {
    const result = plainDrawn(text, levels);
    if (result === page.currentText()) return result;
    page.setPattern(result);
    ed.state.text = page.currentText();
    return ed.state.text;
  };

  ed.editable = (text, index) => {
    const p = page.parse(text);
    const b = p.blocks[index];
    return !!b && !!shapeOf(b, p, levels);
  };

  ed.start = (index) => {
    const text = page.currentText();
    const b = page.parse(text).blocks[index];
    if (!b || !ed.editable(text, index)) return false;
    if (page.menu && page.menu.isOpen()) page.menu.close();
    if (page.dropDrag) page.dropDrag();
    ed.state = {
      lane: b.lane, start: b.start, length: b.length, k: 0, picked: -1, slot: page.S.slot, layer: page.shownLayer(),
      chosen: null, depth: 0, depthKey: '', text,
    };
    ed.gesture = null;
    if (page.setFocusLane) page.setFocusLane(b.lane);
    if (page.clearSelection) page.clearSelection();
    page.render();
    return true;
  };

  ed.finish = () => {
    if (!ed.state) return;
    ed.state = null;
    ed.gesture = null;
    page.render();
  };

  // Chosen points, void once the pattern changes.
  ed.chosen = () => {
    const c = ed.state && ed.state.chosen;
    return c && c.text === page.currentText() ? c.indexes : [];
  };
  ed.choose = (indexes) => {
    ed.state.chosen = indexes.length ? { indexes: [...new Set(indexes)].sort((a, b) => a - b), text: page.currentText() } : null;
  };

  // Run on every render: the edit ends when what it edits has gone.
  ed.check = () => {
    const s = ed.state;
    if (!s) return;
    const text = page.currentText();
    const changed = text !== s.text;
    const external = changed && !trusted;
    trusted = false;
    if (changed) s.text = text;
    const now = ed.current(text);
    if (now) s.length = now.shape.b.length;
    const overlay = page.chainOpen || page.settingsOpen || (page.loaderOpen && page.loaderOpen());
    if (external || overlay || page.S.slot !== s.slot || page.shownLayer() !== s.layer
      || page.focusLane !== s.lane || !ed.current(text)) {
      ed.gesture = null;
      ed.state = null;
      return;
    }
    if (changed) ed.hover = null;
    const cur = ed.current(text);
    if (s.picked >= cur.shape.points.length) s.picked = -1;
  };

  ed.cycleBeats = (cur) => (cur.shape.cycle ? cur.shape.cycle / CYCLE_UNIT : (cur.shape.b.length / TICKS) * cur.beats);
  return ed;
}

// Shape editing wired into the page: the page operations (editBlock,
// finishEditing, leaveEditing, editedShape, deletePickedPoint), its keys,
// the ends that come from outside (focus lost, page hidden), and the
// drawing over the grid.

import { raw } from './model.js';
import { createShapeEditor } from './shapeEditor.js';
import { installShapeGestures } from './shapeGestures.js';
import { installShapeOptions } from './shapeOptions.js';
import { drawShape } from './shapeDraw.js';
import { UNIT, removePoints, shapeText, valueAt } from './shapeModel.js';
import { timeline } from './modelCache.js';

const PLAYED_SAMPLES = 1536;

// A time shape's line as the model plays it (its corners eased over the
// glide): [x, y] per repeat, from the pattern's lag samples; where the model
// shows nothing (a freeze, a mute) the drawn line stands in.
function playedLine(view, text) {
  const { shape, b } = view;
  if (shape.fine || !shape.glide || shape.points.length < 3) return null;
  const lags = timeline(text, PLAYED_SAMPLES);
  const spanBeats = (view.span / 192) * view.beats;
  const lines = Array.from({ length: view.repeats }, () => []);
  for (let i = 0; i < PLAYED_SAMPLES; i++) {
    const tick = ((i + 0.5) / PLAYED_SAMPLES) * 192;
    if (tick < b.start || tick >= b.start + b.length) continue;
    const k = Math.min(view.repeats - 1, Math.floor((tick - b.start) / view.span));
    const t = ((tick - b.start - k * view.span) / view.span) * UNIT;
    const lag = lags[i] < 0 ? valueAt(shape.points, t) : (lags[i] / spanBeats) * UNIT - k * UNIT;
    lines[k].push([view.xOf(k, t), view.yOf(Math.max(0, lag))]);
  }
  lines.forEach((line, k) => {
    const first = shape.points[0];
    line.unshift([view.xOf(k, 0), view.yOf(first.lag)]);
  });
  return lines;
}

export function installShapeEditing(page, grid, { geometry, levels, draw, info }) {
  const ed = createShapeEditor(page, { geometry, levels, width: () => grid.clientWidth * page.gridZoom(grid.clientWidth).zoom });

  // While a block narrower than a quarter of the grid is edited, the drawing
  // is widened about its middle (at most 8 times) and scrolled to keep it on.
  page.gridZoom = (width) => {
    const s = ed.state;
    if (!s || !s.length) return { zoom: 1, offset: 0 };
    const blockWidth = (s.length / 192) * width;
    if (blockWidth >= width / 4) return { zoom: 1, offset: 0 };
    const zoom = Math.min(8, width / 4 / blockWidth);
    const left = (s.start / 192) * width;
    const centre = left + blockWidth / 2;
    // The block's middle stays put where it can; the block stays wholly on.
    let offset = Math.min(centre * zoom - centre, left * zoom);
    offset = Math.max(offset, (left + blockWidth) * zoom - width);
    return { zoom, offset: Math.max(0, Math.min(width * (zoom - 1), offset)) };
  };
  const gestures = installShapeGestures(page, grid, ed, { draw });
  installShapeOptions(page, ed);
  page.shapeEditor = { press: gestures.press, move: gestures.move, release: gestures.release, drop: gestures.drop };

  page.editBlock = (index) => ed.start(index);
  page.canEdit = (text, index) => ed.editable(text, index);
  page.finishEditing = () => ed.finish();
  page.leaveEditing = () => { if (ed.state) ed.finish(); };
  page.isEditing = () => !!ed.state;
  page.editedShape = () => {
    const cur = ed.current();
    return cur ? { index: cur.index, shape: cur.shape, text: shapeText(cur.shape) } : null;
  };
  page.chosenPoints = () => ed.chosen();
  // The model module the shape editor writes with (the console's and the tests').
  page.shapeModel = raw();
  // Where a shape value sits on screen (client pixels), for the page tests.
  page.shapeSpot = (t, lag, k = 0) => {
    const view = ed.view();
    if (!view) return null;
    const r = grid.getBoundingClientRect();
    const sx = r.width / grid.clientWidth;
    const sy = r.height / grid.clientHeight;
    const { offset } = page.gridZoom(grid.clientWidth);
    const x = (v) => r.left + (v - offset) * sx;
    return { x: x(view.xOf(k, t)), y: r.top + view.yOf(lag) * sy, top: r.top + view.top * sy,
      bottom: r.top + view.bottom * sy, left: x(view.left), right: x(view.right), max: view.max };
  };
  page.editedBlock = (b) => !!ed.state && b.lane === ed.state.lane && b.start === ed.state.start;

  // Deletes the chosen points, or else the picked one (never the ends).
  page.deletePickedPoint = () => {
    const cur = ed.current();
    if (!cur) return false;
    const chosen = ed.chosen();
    const which = chosen.length ? chosen : ed.state.picked >= 0 ? [ed.state.picked] : [];
    const left = which.length ? removePoints(cur.shape.points, which) : null;
    if (!left) return false;
    ed.state.picked = -1;
    ed.state.chosen = null;
    ed.write(ed.previewText(cur, { points: left }));
    page.render();
    return true;
  };

  // Keys while a shape is edited; true when taken.
  page.shapeKey = (event) => {
    if (!ed.state || page.menu.isOpen() || page.prompt.isOpen()) return false;
    const mod = event.ctrlKey || event.metaKey;
    const key = event.key;
    if (key === 'Escape') {
      if (ed.gesture) gestures.drop();
      else if (ed.chosen().length) {
        ed.state.chosen = null;
        page.render();
      } else ed.finish();
      return true;
    }
    if (key === 'Enter' && !mod) {
      ed.finish();
      return true;
    }
    if ((key === 'Delete' || key === 'Backspace') && !mod) {
      page.deletePickedPoint();
      return true;
    }
    if (mod && !event.altKey && key.toLowerCase() === 'a') {
      const cur = ed.current();
      if (cur) ed.choose(cur.shape.points.map((_, i) => i));
      page.render();
      return true;
    }
    return false;
  };

  const leave = () => {
    if (!ed.state) return;
    gestures.drop();
    ed.finish();
  };
  window.addEventListener('blur', leave);
  document.addEventListener('visibilitychange', () => { if (document.hidden) leave(); });
  // Opening the chain bar, the loader, Find or settings ends editing; those
  // regions are built after the grid, so they are wrapped on first render.
  const wrapped = new Set();
  const wrapOverlays = () => {
    for (const name of ['showFind', 'showLoader', 'showChain', 'showSettings']) {
      const open = page[name];
      if (typeof open !== 'function' || wrapped.has(name)) continue;
      wrapped.add(name);
      page[name] = (...args) => {
        if (name === 'showFind' || args[0] !== false) leave();
        return open(...args);
      };
    }
  };
  page.renderers.unshift(() => {
    wrapOverlays();
    ed.check();
  });

  return {
    preview: () => (ed.gesture && ed.gesture.preview) || '',
    draw(g) {
      if (!ed.state) return;
      const G = ed.gesture;
      const view = ed.view(ed.current(page.shownText()));
      if (!view) return;
      const held = G && G.moved && ['point', 'level', 'bend'].includes(G.kind)
        ? { kind: G.kind, index: G.kind === 'point' ? (G.moving ?? G.index) : G.index } : null;
      const hover = ed.hover || {};
      drawShape(g, view, {
        colour: info.colour(view.b),
        played: view.b.lane === 0 ? playedLine(view, view.text) : null,
        held,
        picked: ed.state.picked,
        chosen: ed.chosen().length ? ed.chosen() : (G && G.group) || [],
        hoverPoint: hover.point ?? -1,
        stepHover: G ? null : hover.step,
        box: G && G.kind === 'box' ? G.box : null,
        label: G && G.label && G.moved ? G.label : null,
      });
    },
  };
}

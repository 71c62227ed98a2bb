// Presses, drags and releases on the shape being edited: moving points
// (alone or chosen together), moving flat lines, bending lines, adding and
// removing points, choosing points with a box, freehand redraw and Draw
// steps. Each gesture previews from the shape as it was at the press and
// writes once on release.

import { raw } from './model.js';
import { withLayer } from './layers.js';
import {
  FIT_POINTS, MOST_POINTS, UNIT, addPoint, bendCurve, bendFor, insertPoint, limitBends, moveGroup, movePoint,
  removePoints, shapeText, snapUnits, steppedPoints, straightFit, valueAt,
} from './shapeModel.js';
import { behindWords, filterKindOf, levelWords, speedWords } from './shapeDraw.js';

const POINT_REACH = 11;
const TOUCH_POINT_REACH = 18;
const LINE_REACH = 8;
const TOUCH_LINE_REACH = 16;
const BEND_SNAP = 6;
const MOVE_PX = 3;
const BOX_PX = 4;
const DOUBLE_MS = 450;
const DOUBLE_PX = 12;
const DEEPEN_PX = 6;
const DEEPEN_MS = 300;
const BOX_SLACK = 2;

const clamp = (v, lo, hi) => Math.max(lo, Math.min(hi, v));

// What a press at pt takes hold of, in the repeat under it: {kind: 'point'
// | 'level' | 'bend' | 'add', index, k, f} or null off the shape.
export function shapeHit(view, pt, { touch = false, stepsOnly = false } = {}) {
  const points = view.shape.points;
  const k = view.repeatAt(pt.x);
  const reach = touch ? TOUCH_POINT_REACH : POINT_REACH;
  let best = null;
  points.forEach((p, i) => {
    if (view.past(k, p.t)) return;
    const d = Math.hypot(view.xOf(k, p.t) - pt.x, view.yOf(p.lag) - pt.y);
    if (d <= reach && (!best || d < best.d)) best = { kind: 'point', index: i, k, d };
  });
  if (best) return best;
  const lineReach = touch ? TOUCH_LINE_REACH : LINE_REACH;
  for (let i = 0; i + 1 < points.length; i++) {
    const p = points[i];
    const next = points[i + 1];
    if (next.t === p.t) continue;
    const x0 = view.xOf(k, p.t);
    const x1 = view.xOf(k, next.t);
    if (stepsOnly) {
      if (next.lag === p.lag) continue;
      const rx = view.xOf(k, (p.t + next.t) / 2);
      const ry = view.yOf(p.lag + (next.lag - p.lag) * bendCurve(0.5, p.bend));
      if (Math.hypot(rx - pt.x, ry - pt.y) <= reach) return { kind: 'bend', index: i, k, f: 0.5 };
      continue;
    }
    if (pt.x < x0 || pt.x > x1) continue;
    const f = (pt.x - x0) / (x1 - x0);
    const y = view.yOf(p.lag + (next.lag - p.lag) * bendCurve(f, p.bend));
    if (Math.abs(pt.y - y) > lineReach) continue;
    if (next.lag === p.lag) return { kind: 'level', index: i, k, f };
    return { kind: 'bend', index: i, k, f: clamp(f, 0.1, 0.9) };
  }
  const { rect } = view;
  if (pt.x >= rect.x && pt.x <= rect.x + rect.w && pt.y >= rect.y && pt.y <= rect.y + rect.h) {
    return { kind: stepsOnly ? 'steps' : 'add', index: -1, k };
  }
  return null;
}

export function installShapeGestures(page, grid, ed, { draw }) {
  const model = raw();
  let lastClick = null;
  let hoverKey = '';

  const timeShape = (view) => view.b.lane === 0;
  const steps = (view) => timeShape(view) && ed.drawSteps;
  const quarter = (view) => Math.max(1, (3 * UNIT) / view.span);

  // The pointer's t in repeat k and its value, snapped as the lane wants.
  function tAt(view, k, x, free) {
    return snapUnits(view.tOf(k, x), view.span, free, UNIT);
  }
  function valueAt2(view, y, free) {
    const v = view.valueOf(y);
    if (!timeShape(view)) return clamp(Math.round(v), 0, UNIT);
    return snapUnits(v, view.span, free, view.max);
  }

  function audition(text) {
    page.backend.audition(page.S.slot, text ? withLayer(page.slotText(), page.shownLayer(), text) : '');
  }

  // The label beside what is held.
  function labelFor(view, points, held, x, y) {
    const { b } = view;
    if (b.lane === 0) {
      const i = held.kind === 'point' ? held.index : held.index + 1;
      const msPerRepeat = (((view.span / 192) * view.beats) * 60000) / (page.head.bpm || 120);
      let text = speedWords(points, i, view.shape.fine, msPerRepeat);
      if (held.kind !== 'bend') text += `  ${behindWords(points[held.kind === 'point' ? held.index : held.index].lag, view, view.shape.fine)}`;
      return { text, x, y };
    }
    const kind = b.lane === 2 ? filterKindOf(b, page.blockInfo) : '';
    const lag = held.kind === 'bend'
      ? points[held.index].lag + (points[held.index + 1].lag - points[held.index].lag) * bendCurve(held.f, points[held.index].bend)
      : points[held.index].lag;
    return { text: levelWords(b.lane, lag, kind), x, y };
  }

  function pointsFor(G, view, pt, free) {
    const start = G.points;
    const top = timeShape(view) ? view.max : UNIT;
    let out;
    if (G.kind === 'point') {
      const q = free ? 1 : timeShape(view) ? quarter(view) : 1;
      if (G.group) {
        const dt = Math.round(Math.round((view.tOf(G.k, pt.x) - view.tOf(G.k, G.press.x)) / quarter(view)) * quarter(view));
        const raw0 = view.valueOf(pt.y) - view.valueOf(G.press.y);
        const dv = Math.round(Math.round(raw0 / q) * q);
        out = moveGroup(start, G.group, free ? Math.round(view.tOf(G.k, pt.x) - view.tOf(G.k, G.press.x)) : dt, dv, top);
      } else {
        // At a jump the point that can move the drag's way is taken.
        let index = G.index;
        const dx = pt.x - G.press.x;
        if (start[index + 1] && start[index + 1].t === start[index].t && dx > 0) index += 1;
        else if (start[index - 1] && start[index - 1].t === start[index].t && dx < 0) index -= 1;
        G.moving = index;
        out = movePoint(start, index, tAt(view, G.k, pt.x, free), valueAt2(view, pt.y, free));
      }
    } else if (G.kind === 'level') {
      const i = G.index;
      out = start.map((p) => ({ ...p }));
      if (timeShape(view)) {
        const q = free ? 1 : quarter(view);
        const dv = Math.round(Math.round((view.valueOf(pt.y) - view.valueOf(G.press.y)) / q) * q);
        const lag = clamp(start[i].lag + dv, 0, top);
        out[i].lag = lag;
        out[i + 1].lag = lag;
      } else {
        const v = valueAt2(view, pt.y, free);
        out[i].lag = v;
        out[i + 1].lag = v;
      }
    } else if (G.kind === 'bend') {
      const i = G.index;
      const p = start[i];
      const next = start[i + 1];
      const straight = view.yOf(p.lag + (next.lag - p.lag) * G.f);
      out = start.map((x) => ({ ...x }));
      if (Math.abs(pt.y - straight) <= BEND_SNAP) out[i].bend = 0;
      else out[i].bend = bendFor(G.f, (view.valueOf(pt.y) - p.lag) / (next.lag - p.lag));
    }
    if (timeShape(view) && !view.shape.fine) out = limitBends(out);
    return out;
  }

  // Time drags past the view's bottom deepen it (at most every 300 ms).
  function deepen(view, pt) {
    if (!timeShape(view) || view.shape.fine || pt.y < view.bottom + DEEPEN_PX) return;
    const now = performance.now();
    if (ed.state.depth >= 2 || now - (ed.state.deepened || 0) < DEEPEN_MS) return;
    ed.state.deepened = now;
    ed.state.depth = Math.min(2, ed.state.depth * 2);
  }

  function preview(G, points) {
    G.result = points;
    G.preview = model.setDrawn(G.text, G.cur.index, shapeText({ ...G.cur.shape, points }));
    audition(G.preview);
  }

  // Freehand: samples of one repeat, set along the pointer's path.
  function freeT(view, x) {
    if (x >= view.right) return UNIT;
    const k = view.repeatAt(x);
    return clamp(view.tOf(k, x), 0, UNIT);
  }
  function freeMove(G, view, pt) {
    const t = freeT(view, pt.x);
    const v = clamp(view.valueOf(pt.y), 0, UNIT);
    const from = G.lastFree || { t, v };
    const a = Math.round(Math.min(from.t, t));
    const b = Math.round(Math.max(from.t, t));
    for (let s = a; s <= b; s++) {
      const f = t === from.t ? 1 : (s - from.t) / (t - from.t);
      G.samples[s] = from.v + (v - from.v) * clamp(f, 0, 1);
    }
    G.lastFree = { t, v };
    preview(G, straightFit(G.samples, G.most));
  }

  // Draw steps: cells of the repeat set to flat steps at the pointer's lag.
  function stepCell(view, pt) {
    const n = Math.max(1, Math.round(view.span / 12));
    const k = view.repeatAt(pt.x);
    const cell = clamp(Math.floor((view.tOf(k, pt.x) / UNIT) * n), 0, n - 1);
    return { n, k, cell };
  }
  function stepLag(view, y, free) {
    const unit = view.stepUnits / (free ? 4 : 1);
    const lag = Math.round(view.valueOf(y) / unit) * unit;
    return clamp(Math.round(lag), 0, Math.floor(view.max / unit) * unit);
  }
  function stepsMove(G, view, pt, free) {
    const { n, cell } = stepCell(view, pt);
    const lag = G.back ? 0 : stepLag(view, pt.y, free);
    const from = G.lastCell === null ? { cell, lag } : G.lastCell;
    const dir = Math.sign(cell - from.cell);
    const span = Math.abs(cell - from.cell);
    const want = [];
    for (let s = 1; s < span; s++) {
      const v = from.lag + ((lag - from.lag) * s) / span;
      want.push([from.cell + dir * s, G.back ? 0 : stepLag(view, view.yOf(v), free)]);
    }
    want.push([cell, lag]);
    for (const [c, l] of want) {
      const before = G.cells.get(c);
      G.cells.set(c, l);
      if (steppedPoints(G.points, G.cells, n).length > MOST_POINTS) {
        if (before === undefined) G.cells.delete(c);
        else G.cells.set(c, before);
      }
    }
    G.lastCell = { cell, lag };
    preview(G, steppedPoints(G.points, G.cells, n));
  }

  function begin(kind, cur, view, pt, event, extra = {}) {
    ed.gesture = {
      kind, cur, text: cur.text, points: cur.shape.points, press: pt, last: pt, maxDist: 0, moved: false,
      free: event.shiftKey, time: performance.now(), preview: '', result: null, ...extra,
    };
    try { grid.setPointerCapture(event.pointerId); } catch { /* a finished pointer */ }
    return ed.gesture;
  }

  // Returns true when the press is the shape editor's.
  function press(event, pt, lane) {
    if (!ed.state) return false;
    const view = ed.view();
    if (!view) {
      ed.finish();
      return false;
    }
    event.preventDefault();
    const now = performance.now();
    const touch = event.pointerType === 'touch';
    const hit = shapeHit(view, pt, { touch, stepsOnly: steps(view) });
    if (!hit) {
      ed.finish();
      // A press on a shrunk lane still counts toward opening it.
      return lane === page.focusLane || lane < 0;
    }
    const cur = view;
    const points = view.shape.points;
    const near = lastClick && now - lastClick.time < DOUBLE_MS && Math.hypot(pt.x - lastClick.x, pt.y - lastClick.y) <= DOUBLE_PX;

    // The secondary button removes a point, or draws steps back in time; it
    // never reaches the grid (which would erase the block).
    if (event.button === 2) {
      lastClick = null;
      if (hit.kind === 'point') {
        const left = removePoints(points, [hit.index]);
        if (left) {
          ed.state.picked = -1;
          ed.write(ed.previewText(cur, { points: left }));
        }
      } else if (steps(view)) {
        begin('steps', cur, view, pt, event, { cells: new Map(), lastCell: null, back: true });
        stepsMove(ed.gesture, view, pt, event.shiftKey);
      }
      page.render();
      return true;
    }
    if (event.button !== 0) return true;

    if (near) {
      const click = lastClick;
      lastClick = null;
      if (click.added && page.currentText() === click.added) {
        // The second press of a double-click that added a point takes it back.
        ed.state.picked = -1;
        ed.write(click.before);
        lastClick = { time: now, x: pt.x, y: pt.y, nothing: true };
      } else if (!click.nothing && click.point >= 0 && hit.kind === 'point' && hit.index === click.point) {
        const left = removePoints(points, [hit.index]);
        if (left) {
          ed.state.picked = -1;
          ed.write(ed.previewText(cur, { points: left }));
        }
        lastClick = { time: now, x: pt.x, y: pt.y, nothing: true };
      }
      page.render();
      return true;
    }

    if (event.altKey && view.b.lane > 0) {
      const samples = [];
      for (let t = 0; t <= UNIT; t++) samples.push(valueAt(points, t));
      const G = begin('free', cur, view, pt, event, { samples, lastFree: null, most: Math.max(FIT_POINTS, points.length) });
      freeMove(G, view, pt);
      draw();
      return true;
    }
    if (hit.kind === 'steps') {
      begin('steps', cur, view, pt, event, { cells: new Map(), lastCell: null, back: false });
      stepsMove(ed.gesture, view, pt, event.shiftKey);
      draw();
      return true;
    }
    if (hit.kind === 'add') {
      begin('add', cur, view, pt, event, { k: hit.k });
      return true;
    }
    const chosen = ed.chosen();
    const group = hit.kind === 'point' && chosen.length > 1 && chosen.includes(hit.index) ? chosen : null;
    begin(hit.kind, cur, view, pt, event, { index: hit.index, k: hit.k, f: hit.f, group });
    if (hit.kind === 'point') ed.state.picked = hit.index;
    draw();
    return true;
  }

  function move(event, pt) {
    if (!ed.state) return false;
    const G = ed.gesture;
    const view = ed.view();
    if (!view) return false;
    if (!G) {
      hover(view, pt, event);
      return true;
    }
    if (event.pointerType === 'mouse' && event.buttons === 0) {
      release(G.last);
      return true;
    }
    G.last = pt;
    G.free = event.shiftKey;
    G.maxDist = Math.max(G.maxDist, Math.hypot(pt.x - G.press.x, pt.y - G.press.y));
    if (G.kind === 'free') freeMove(G, view, pt);
    else if (G.kind === 'steps') stepsMove(G, view, pt, event.shiftKey);
    else if (G.kind === 'add' || G.kind === 'box') {
      if (G.kind === 'add' && G.maxDist > BOX_PX) G.kind = 'box';
      if (G.kind === 'box') G.box = { x0: G.press.x, y0: G.press.y, x1: pt.x, y1: pt.y };
    } else {
      if (!G.moved && G.maxDist <= MOVE_PX) return true;
      G.moved = true;
      deepen(view, pt);
      const again = ed.view();
      const points = pointsFor(G, again, pt, event.shiftKey);
      preview(G, points);
      const index = G.kind === 'point' ? (G.moving ?? G.index) : G.index;
      G.label = labelFor(again, points, { kind: G.kind, index, f: G.f }, pt.x, pt.y);
    }
    draw();
    return true;
  }

  function finishBox(G, view) {
    const { x0, y0, x1, y1 } = G.box;
    const [l, r] = [Math.min(x0, x1) - BOX_SLACK, Math.max(x0, x1) + BOX_SLACK];
    const [t, b] = [Math.min(y0, y1) - BOX_SLACK, Math.max(y0, y1) + BOX_SLACK];
    const points = view.shape.points;
    const picked = G.free ? [...ed.chosen()] : [];
    for (let k = 0; k < view.repeats; k++) {
      points.forEach((p, i) => {
        if (view.past(k, p.t)) return;
        const x = view.xOf(k, p.t);
        const y = view.yOf(p.lag);
        if (x < l || x > r || y < t || y > b) return;
        picked.push(i);
        // The other point of a jump comes along.
        if (points[i - 1] && points[i - 1].t === p.t) picked.push(i - 1);
        if (points[i + 1] && points[i + 1].t === p.t) picked.push(i + 1);
      });
    }
    ed.choose(picked);
  }

  function release(pt) {
    const G = ed.gesture;
    if (!G || !ed.state) return false;
    ed.gesture = null;
    audition('');
    const view = ed.view();
    if (!view) {
      page.render();
      return true;
    }
    if (G.kind === 'box') {
      finishBox(G, view);
      page.render();
      return true;
    }
    if (G.kind === 'add') {
      // A click inside the block adds a point there and picks it.
      const t = clamp(tAt(view, G.k, G.press.x, G.free), 1, UNIT - 1);
      const added = insertPoint(view.shape.points, t, valueAt2(view, G.press.y, G.free));
      if (added) {
        const before = page.currentText();
        const written = ed.write(ed.previewText(view, { points: added.points }));
        ed.state.picked = added.index;
        lastClick = { time: G.time, x: G.press.x, y: G.press.y, added: written, before, point: -1 };
      }
      page.render();
      return true;
    }
    if ((G.kind === 'level' || G.kind === 'bend') && !G.moved) {
      // A click on a line adds a point on it.
      const t = Math.round(clamp(view.tOf(G.k, G.press.x), 1, UNIT - 1));
      const added = addPoint(view.shape.points, t);
      if (added) {
        const before = page.currentText();
        const written = ed.write(ed.previewText(view, { points: added.points }));
        ed.state.picked = added.index;
        lastClick = { time: G.time, x: G.press.x, y: G.press.y, added: written, before, point: -1 };
      }
      page.render();
      return true;
    }
    if (G.kind === 'point' && !G.moved) {
      lastClick = { time: G.time, x: G.press.x, y: G.press.y, point: G.index };
      page.render();
      return true;
    }
    lastClick = null;
    if (G.kind === 'free') {
      const samples = G.samples.map((v) => v.toFixed(1)).join(',');
      const fitted = model.fitDrawn(samples, view.shape.cycle, G.most);
      // A fit that fails keeps the straight-line preview drawn so far.
      if (fitted) G.preview = model.setDrawn(G.text, G.cur.index, fitted);
    }
    if (G.preview && G.preview !== G.text) {
      ed.write(G.preview);
      if (G.group) ed.choose(G.group);
      if (G.kind === 'point') ed.state.picked = G.moving ?? G.index;
    }
    page.render();
    return true;
  }

  function drop() {
    if (!ed.gesture) return false;
    ed.gesture = null;
    audition('');
    page.render();
    return true;
  }

  // Cursor, the hovered point and the Draw steps cell.
  function hover(view, pt, event) {
    const hit = shapeHit(view, pt, { touch: event.pointerType === 'touch', stepsOnly: steps(view) });
    let cursor = 'default';
    ed.hover = null;
    if (hit) {
      if (hit.kind === 'point') {
        cursor = 'move';
        ed.hover = { point: hit.index };
      } else if (hit.kind === 'level') cursor = 'ns-resize';
      else if (hit.kind === 'bend') cursor = 'row-resize';
      else if (hit.kind === 'steps') {
        cursor = 'crosshair';
        const { n, k, cell } = stepCell(view, pt);
        ed.hover = { step: { n, k, cell, lag: stepLag(view, pt.y, event.shiftKey) } };
      } else cursor = 'crosshair';
    }
    grid.style.cursor = cursor;
    const key = JSON.stringify(ed.hover);
    if (key !== hoverKey) {
      hoverKey = key;
      draw();
    }
  }

  return { press, move, release, drop };
}

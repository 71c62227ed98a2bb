// Drawing the shape being edited over its block: a time block's grid of
// steps and rows behind it, the line with its bend rings, the point squares
// (held, picked, chosen), the box being drawn, value labels and the Draw
// steps hover.

import { DISPLAY, PAL, TEXT } from './constants.js';
import { alpha } from './blockDraw.js';
import { STEP } from './gridGeometry.js';
import { UNIT, beatWords, bendCurve, lineSpeed } from './shapeModel.js';

const SEGMENTS = 24;
const SQUARE = 9;
const BIG_SQUARE = 12;
const RING = 4.5;
const HELD_RING = 6;
const LABEL_ROOM = 120;
const FILTER_WORDS = { drive: /drive/i, crush: /crush|bit/i };

// How far behind a lag plays, in words: "IN TIME", "1/2 BEAT BEHIND", "5 MS BEHIND".
export function behindWords(lag, view, fineMs) {
  if (lag <= 0) return 'IN TIME';
  if (fineMs) return `${Number(((lag / 384) * fineMs).toFixed(2))} MS BEHIND`;
  const beats = (lag / UNIT) * (view.span / 192) * view.beats;
  return `${beatWords(beats)} BEHIND`.toUpperCase();
}

// The speed into point i (out of point 0 for the first), for time labels;
// in a fine range the lag change counts milliseconds over the repeat's
// duration (msPerRepeat) at the current tempo.
export function speedWords(points, i, fine, msPerRepeat = 0) {
  const from = i === 0 ? 0 : i - 1;
  const a = points[from];
  const b = points[from + 1];
  if (!b) return '';
  if (a.t === b.t) return 'JUMP';
  const places = fine ? 3 : 2;
  const word = (s) => (Math.abs(s) < 0.02 ? 'STOP' : `${Number(s.toFixed(places))}x`);
  const fineSpeed = (s) => (fine && msPerRepeat > 0 ? 1 - (fine * (1 - s) * 0.5) / msPerRepeat : s);
  const start = fineSpeed(lineSpeed(points, from, 0));
  const end = fineSpeed(lineSpeed(points, from, 1));
  const w0 = word(start);
  const w1 = word(end);
  return a.bend && w0 !== w1 ? `${w0} TO ${w1}` : w0;
}

// A volume or filter level in words.
export function levelWords(lane, lag, filterKind) {
  const v = lag / UNIT;
  if (lane === 1) return v <= 0 ? 'MUTE' : v >= 1 ? 'FULL' : `${Math.round(v * 100)}%`;
  if (filterKind === 'drive') return v >= 0.995 ? 'CLEAN' : `DRIVE ${Math.round((1 - v) * 100)}%`;
  const hz = 20 * 1000 ** v;
  if (filterKind === 'crush') return v >= 0.995 ? 'CLEAN' : `${Math.round(hz)} Hz RATE`;
  if (hz < 1000) return `${Math.round(hz)} Hz`;
  if (hz >= 9950) return `${Math.round(hz / 1000)} kHz`;
  return `${(hz / 1000).toFixed(1)} kHz`;
}

export function filterKindOf(block, info) {
  const label = info.name(block);
  if (FILTER_WORDS.drive.test(label)) return 'drive';
  if (FILTER_WORDS.crush.test(label)) return 'crush';
  return 'cutoff';
}

function timeGrid(g, view, fineMs) {
  const { rect, top, bottom, max, span } = view;
  const stepW = view.tick * STEP;
  const half = stepW >= 40;
  const unit = half ? STEP / 2 : STEP;
  for (let t = 0, i = 0; t <= view.b.length + 1e-9; t += unit, i++) {
    const x = rect.x + t * view.tick;
    const steps = t / STEP;
    const fourth = Number.isInteger(steps) && steps % 4 === 0;
    const whole = Number.isInteger(steps);
    g.fillStyle = alpha(PAL.ink, fourth ? 0.36 : whole ? 0.2 : 0.08);
    g.fillRect(Math.round(x) - (fourth ? 1 : 0.5), rect.y, fourth ? 2 : 1, rect.h);
  }
  // Rows: a power of two of beats (or a fine step) near a step's width tall.
  const unitsPerPx = max / Math.max(1, bottom - top);
  let row;
  if (fineMs) {
    const perMs = 384 / fineMs;
    const choices = [0.25, 0.5, 1, 2, 5, 10, 20];
    row = choices.map((ms) => ms * perMs).reduce((best, u) => (Math.abs(u / unitsPerPx - stepW) < Math.abs(best / unitsPerPx - stepW) ? u : best));
  } else {
    const beatUnits = UNIT / ((span / 192) * view.beats);
    let best = null;
    for (let e = -6; e <= 4; e++) {
      const u = beatUnits * 2 ** e;
      if (best === null || Math.abs(u / unitsPerPx - stepW) < Math.abs(best / unitsPerPx - stepW)) best = u;
    }
    row = best;
  }
  const rowPx = row / unitsPerPx;
  const rows = [];
  for (let lag = 0; lag <= max + 1e-6; lag += row) {
    rows.push(lag);
    const y = view.yOf(lag);
    g.fillStyle = alpha(PAL.ink, lag === 0 ? 0.6 : 0.2);
    g.fillRect(rect.x, Math.round(y) - (lag === 0 ? 1 : 0.5), rect.w, lag === 0 ? 2 : 1);
    if (rowPx >= 40 && lag + row / 2 <= max) {
      g.fillStyle = alpha(PAL.ink, 0.08);
      g.fillRect(rect.x, Math.round(view.yOf(lag + row / 2)), rect.w, 1);
    }
  }
  return rows;
}

function labelsAndRuler(g, view, rows, colour, fineMs, covered) {
  const { rect } = view;
  if (rect.w < LABEL_ROOM) return;
  g.font = `9px ${DISPLAY}`;
  g.textBaseline = 'middle';
  const patch = (text, x, y, right) => {
    const w = g.measureText(text).width + 6;
    const left = right ? x - w : x;
    if (covered(left, y - 6, w, 12)) return;
    g.fillStyle = colour;
    g.fillRect(left, y - 6, w, 12);
    g.fillStyle = PAL.ink;
    g.fillText(text, left + 3, y);
  };
  patch(view.shape.cycle ? 'EACH REPEAT IN TIME' : 'IN TIME', rect.x + rect.w - 4, view.top - 6 + 6, true);
  patch(`${behindWords(view.max, view, fineMs).replace(/ BEHIND$/, '')} BEHIND`, rect.x + rect.w - 4, view.bottom, true);
  for (const lag of rows.slice(1)) {
    if (view.yOf(lag) > view.bottom - 14) break;
    patch(behindWords(lag, view, fineMs).replace(/ BEHIND$/, ''), rect.x + 3, view.yOf(lag), false);
  }
  g.textBaseline = 'alphabetic';
}

// Everything of the edited shape; `ui` carries the editor's marks.
export function drawShape(g, view, ui) {
  const { rect, b, shape, repeats } = view;
  const points = ui.points || shape.points;
  const colour = ui.colour;
  const line = b.lane === 0 ? PAL.ink : PAL.fg;
  g.save();
  g.beginPath();
  g.rect(rect.x, rect.y, rect.w, rect.h);
  g.clip();
  const fineMs = shape.fine;
  const squares = [];
  if (b.lane === 0) {
    g.fillStyle = colour;
    g.fillRect(rect.x, rect.y, rect.w, rect.h);
  } else {
    g.fillStyle = PAL.lane;
    g.fillRect(rect.x, rect.y, rect.w, rect.h);
    g.fillStyle = alpha(colour, 0.26);
    g.fillRect(rect.x, rect.y, rect.w, rect.h);
  }
  const rows = b.lane === 0 ? timeGrid(g, view, fineMs) : [];

  // Draw steps: the hovered cell and the lag it would get.
  if (ui.stepHover) {
    const { k, cell, n, lag } = ui.stepHover;
    const x0 = view.xOf(k, (cell * UNIT) / n);
    const x1 = view.xOf(k, ((cell + 1) * UNIT) / n);
    g.fillStyle = alpha(PAL.ink, 0.12);
    g.fillRect(x0, rect.y, x1 - x0, rect.h);
    g.fillStyle = PAL.ink;
    g.fillRect(x0, view.yOf(lag) - 2, x1 - x0, 4);
    g.font = `9px ${DISPLAY}`;
    g.fillText(behindWords(lag, view, fineMs), x0 + 3, view.yOf(lag) - 6);
  }

  // The line in every repeat, the area under it for volume and filter; a
  // time shape's as it plays when that is given.
  for (let k = 0; k < repeats; k++) {
    const path = new Path2D();
    if (ui.played && ui.played[k] && ui.played[k].length > 1) {
      ui.played[k].forEach(([x, y], i) => (i ? path.lineTo(x, y) : path.moveTo(x, y)));
      g.strokeStyle = line;
      g.lineWidth = 2;
      g.lineJoin = 'round';
      g.stroke(path);
      continue;
    }
    points.forEach((p, i) => {
      const x = view.xOf(k, p.t);
      if (i === 0) path.moveTo(x, view.yOf(p.lag));
      const next = points[i + 1];
      if (!next) return;
      if (next.t === p.t || !p.bend) {
        path.lineTo(view.xOf(k, next.t), view.yOf(next.lag));
        return;
      }
      for (let s = 1; s <= SEGMENTS; s++) {
        const f = s / SEGMENTS;
        path.lineTo(view.xOf(k, p.t + (next.t - p.t) * f), view.yOf(p.lag + (next.lag - p.lag) * bendCurve(f, p.bend)));
      }
    });
    if (b.lane > 0) {
      const area = new Path2D(path);
      area.lineTo(view.xOf(k, UNIT), view.bottom);
      area.lineTo(view.xOf(k, 0), view.bottom);
      area.closePath();
      g.fillStyle = alpha(colour, 0.35);
      g.fill(area);
    }
    g.strokeStyle = line;
    g.lineWidth = 2;
    g.lineJoin = 'round';
    g.stroke(path);
  }

  // Rings halfway along every bendable line.
  for (let k = 0; k < repeats; k++) {
    points.forEach((p, i) => {
      const next = points[i + 1];
      if (!next || next.t === p.t || next.lag === p.lag) return;
      const x = view.xOf(k, (p.t + next.t) / 2);
      if (x > view.right) return;
      const y = view.yOf(p.lag + (next.lag - p.lag) * bendCurve(0.5, p.bend));
      const held = ui.held && ui.held.kind === 'bend' && ui.held.index === i;
      g.beginPath();
      g.arc(x, y, held ? HELD_RING : RING, 0, Math.PI * 2);
      g.fillStyle = PAL.ink;
      g.fill();
      g.strokeStyle = PAL.fg;
      g.lineWidth = 2;
      g.stroke();
    });
  }
  g.restore();

  // Point squares, kept wholly inside the lane.
  const chosen = new Set(ui.chosen || []);
  for (let k = 0; k < repeats; k++) {
    points.forEach((p, i) => {
      if (view.past(k, p.t)) return;
      const big = (ui.held && ui.held.kind === 'point' && ui.held.index === i) || ui.hoverPoint === i || ui.picked === i;
      const size = big ? BIG_SQUARE : SQUARE;
      const box = view.box;
      const x = Math.max(rect.x, Math.min(view.right - size, view.xOf(k, p.t) - size / 2));
      const y = Math.max(box.top, Math.min(box.top + box.height - size, view.yOf(p.lag) - size / 2));
      squares.push({ x, y, w: size, h: size });
      g.fillStyle = PAL.ink;
      g.fillRect(x - 2, y - 2, size + 4, size + 4);
      g.fillStyle = chosen.has(i) ? PAL.ink : PAL.fg;
      g.fillRect(x, y, size, size);
      if (chosen.has(i)) {
        g.strokeStyle = PAL.fg;
        g.lineWidth = 2;
        g.strokeRect(x + 1, y + 1, size - 2, size - 2);
      }
      if (ui.picked === i) {
        g.fillStyle = PAL.ink;
        g.fillRect(x + size / 2 - 2, y + size / 2 - 2, 4, 4);
      }
    });
  }

  if (b.lane === 0) {
    const covered = (x, y, w, h) => squares.some((s) => s.x < x + w && s.x + s.w > x && s.y < y + h && s.y + s.h > y);
    labelsAndRuler(g, view, rows, colour, fineMs, covered);
  }

  // The box being drawn.
  if (ui.box) {
    const { x0, y0, x1, y1 } = ui.box;
    g.save();
    g.setLineDash([4, 3]);
    g.strokeStyle = b.lane === 0 ? PAL.ink : PAL.fg;
    g.lineWidth = 1;
    g.strokeRect(Math.min(x0, x1) + 0.5, Math.min(y0, y1) + 0.5, Math.abs(x1 - x0), Math.abs(y1 - y0));
    g.restore();
  }

  // The label beside what is held.
  if (ui.label) {
    g.font = `9px ${DISPLAY}`;
    g.fillStyle = b.lane === 0 ? PAL.ink : PAL.fg;
    const w = g.measureText(ui.label.text).width;
    const x = Math.min(view.box.top >= 0 ? ui.label.x + 10 : ui.label.x, rect.x + rect.w - w - 4);
    const y = Math.max(view.box.top + 12, Math.min(view.box.top + view.box.height - 4, ui.label.y - 8));
    g.fillText(ui.label.text, Math.max(rect.x + 2, x), y);
  }
  g.font = `700 9px ${TEXT}`;
}

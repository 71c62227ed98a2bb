// One block on the grid: time blocks solid with their lag line, kind and
// name; volume and filter blocks see-through with their level line and tag;
// and the chance mark on blocks that do not play every time round.

import { DISPLAY, PAL, TEXT } from './constants.js';
import { COMPACT, FILTER_TOP, TAG } from './gridGeometry.js';
import { chancePasses, playsLabel, readCurve } from './blockInfo.js';
import { glyph } from './modelCache.js';

const alpha = (hex, a) => {
  const n = parseInt(hex.slice(1), 16);
  return `rgba(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255}, ${a})`;
};
const half = (hex) => {
  const n = parseInt(hex.slice(1), 16);
  return `rgb(${((n >> 16) & 255) >> 1}, ${((n >> 8) & 255) >> 1}, ${(n & 255) >> 1})`;
};

function fitText(g, text, width) {
  return g.measureText(text).width <= width;
}

// [x 0..1, y 0..1] points of a volume or filter block's level across it.
function levelPoints(model, block, beats, n) {
  if (block.mode === 'drawn' || block.mode === 'filterdrawn') {
    const { points, cycle } = readCurve(block.curve);
    if (!points.length) return [[0, 1], [1, 1]];
    if (!cycle) return points.map((p) => [p.t / 192, p.lag / 192]);
    // A cycle repeats its points across the block, 48 units per beat.
    const blockBeats = (block.length / 192) * beats;
    const periods = Math.max(1, (blockBeats * 48) / cycle);
    const out = [];
    for (let k = 0; k < Math.ceil(periods); k++) {
      for (const p of points) {
        const x = (k + p.t / 192) / periods;
        if (x <= 1) out.push([x, p.lag / 192]);
      }
    }
    return out;
  }
  return glyph(block.mode, block.variant, (block.length / 192) * beats, n).filter(Boolean);
}

// The lag line of a time block: [x, lag] with lag 0..1 of its deepest, null
// between pieces (a jump).
function lagPoints(model, block, beats, n) {
  if (block.mode === 'custom') {
    const { points } = readCurve(block.curve);
    const deepest = Math.max(1, ...points.map((p) => p.lag));
    return points.map((p) => [p.t / 192, p.lag / deepest]);
  }
  const lags = glyph(block.mode, block.variant, (block.length / 192) * beats, n).map((p) => (p ? [p[0], p[0] - p[1]] : null));
  const values = lags.filter(Boolean).map((p) => p[1]);
  const low = Math.min(0, ...values);
  const high = Math.max(...values);
  const depth = high - low || 1;
  return lags.map((p) => (p ? [p[0], (p[1] - low) / depth] : null));
}

// Paths of level shapes and lag lines, kept by what they depend on: during
// a drag most blocks stay as they were.
const PATH_LIMIT = 400;
const paths = new Map();
function cachedPath(key, build) {
  let path = paths.get(key);
  if (!path) {
    if (paths.size >= PATH_LIMIT) paths.clear();
    path = build();
    paths.set(key, path);
  }
  return path;
}

function levelPaths(rect, top, points) {
  const bottom = rect.y + rect.h;
  const span = bottom - top;
  const fill = new Path2D();
  const line = new Path2D();
  fill.moveTo(rect.x, bottom);
  for (let i = 0; i < points.length; i++) {
    const x = rect.x + points[i][0] * rect.w;
    const y = top + (1 - points[i][1]) * span;
    fill.lineTo(x, y);
    if (i) line.lineTo(x, y);
    else line.moveTo(x, y);
  }
  fill.lineTo(rect.x + rect.w, bottom);
  fill.closePath();
  return { fill, line };
}

// The area under the line stands raised: copies of it stepped toward
// `toward` (a point above the block) in the colour at half brightness.
function drawLevelShape(g, { fill, line }, colour, raise) {
  if (raise) {
    g.save();
    g.beginPath();
    g.rect(raise.rect.x, raise.rect.y - 8, raise.rect.w, raise.rect.h + 8);
    g.clip();
    g.fillStyle = half(colour);
    for (let k = raise.steps; k >= 1; k--) {
      g.setTransform(raise.base);
      g.translate((raise.dx * k) / raise.steps, (raise.dy * k) / raise.steps);
      g.fill(fill);
    }
    g.setTransform(raise.base);
    g.restore();
  }
  g.fillStyle = alpha(colour, 0.55);
  g.fill(fill);
  g.strokeStyle = colour;
  g.lineWidth = 2;
  g.stroke(line);
}

function drawTag(g, rect, text, colour) {
  g.font = `700 11px ${TEXT}`;
  const width = Math.min(rect.w - 4, g.measureText(text).width + 10);
  if (width < 14) return;
  g.fillStyle = colour;
  g.fillRect(rect.x, rect.y, width, 16);
  g.fillStyle = PAL.ink;
  g.save();
  g.beginPath();
  g.rect(rect.x, rect.y, width, 16);
  g.clip();
  g.fillText(text, rect.x + 5, rect.y + 12);
  g.restore();
}

function drawHatch(g, rect, colour) {
  g.save();
  g.beginPath();
  g.rect(rect.x, rect.y, rect.w, rect.h);
  g.clip();
  g.strokeStyle = alpha(colour, 0.5);
  g.lineWidth = 2;
  for (let x = rect.x - rect.h; x < rect.x + rect.w; x += 8) {
    g.beginPath();
    g.moveTo(x, rect.y + rect.h);
    g.lineTo(x + rect.h, rect.y);
    g.stroke();
  }
  g.restore();
}

export function drawChanceMark(g, rect, block, colour, pass) {
  const label = playsLabel(block.chance);
  if (!label) return;
  const every = block.chance > 100 ? chancePasses(block.chance) : null;
  g.font = `10px ${DISPLAY}`;
  const pipW = every && every.n > 8 ? 3 : 5;
  const pipGap = every && every.n > 8 ? 1.5 : 2;
  const pipsWidth = every ? every.n * pipW + (every.n - 1) * pipGap : 0;
  const w = Math.max(g.measureText(label).width, pipsWidth) + 10;
  const h = every ? 25 : 17;
  const x = rect.x + rect.w - w - 2;
  const y = rect.y + 2;
  g.save();
  g.setLineDash([5, 4]);
  g.strokeStyle = PAL.ink;
  g.lineWidth = 2;
  g.strokeRect(rect.x + 1, rect.y + 1, rect.w - 2, rect.h - 2);
  g.restore();
  if (w > rect.w - 4) return;
  g.fillStyle = PAL.ink;
  g.fillRect(x, y, w, h);
  g.fillStyle = colour;
  g.fillText(label, x + 5, y + 13);
  if (!every) return;
  const current = pass === null ? -1 : pass % every.n;
  for (let k = 0; k < every.n; k++) {
    const px = x + 5 + k * (pipW + pipGap);
    const plays = every.passes.includes(k + 1);
    g.fillStyle = plays ? colour : alpha(colour, 0.3);
    if (k === current && !plays) g.fillStyle = '#ffffff';
    g.fillRect(px, y + 17, pipW, 4);
    if (k === current && plays) {
      g.strokeStyle = '#ffffff';
      g.lineWidth = 1;
      g.strokeRect(px - 0.5, y + 16.5, pipW + 1, 5);
    }
  }
}

// Draws `block` in `rect` (its lane box's height); `info` names and colours.
// The offset of a raised level area: 3 to 6 px toward the editor's middle,
// kept at least a quarter of the half diagonal above the block.
function raiseFor(g, rect, middle) {
  if (!middle) return null;
  const cx = rect.x + rect.w / 2;
  const cy = rect.y + rect.h / 2;
  const ty = Math.min(middle.y, rect.y - middle.halfDiagonal / 4);
  const dist = Math.hypot(middle.x - cx, ty - cy) || 1;
  const depth = 3 + 3 * Math.min(1, Math.hypot(middle.x - cx, middle.y - cy) / middle.halfDiagonal);
  const base = g.getTransform();
  return {
    rect, base, steps: Math.max(1, Math.round(depth * base.a)),
    dx: ((middle.x - cx) / dist) * depth, dy: ((ty - cy) / dist) * depth,
  };
}

export function drawBlock(g, { block, rect, lane, model, info, beats, pass, middle }) {
  const colour = info.colour(block);
  const compact = rect.h < COMPACT;
  if (lane > 0) {
    g.fillStyle = alpha(colour, 0.26);
    g.fillRect(rect.x, rect.y, rect.w, rect.h);
    if (block.mode === 'mute' && info.variantOf('mute', block.variant)?.id === 'silent') drawHatch(g, rect, colour);
    const top = rect.y + (lane === 1 ? (compact ? 3 : TAG) : FILTER_TOP);
    const n = Math.max(16, Math.round(rect.w / 2));
    const key = `L${block.mode}|${block.variant}|${block.curve}|${block.length}|${beats}|${rect.x}|${rect.y}|${rect.w}|${rect.h}|${top}`;
    drawLevelShape(g, cachedPath(key, () => levelPaths(rect, top, levelPoints(model, block, beats, n))), colour,
      raiseFor(g, rect, middle));
    let tag = info.name(block, beats);
    if (lane === 2 && block.wet < 100) tag += ` · ${block.wet}% wet`;
    if (!compact || lane === 1) drawTag(g, rect, tag, colour);
  } else {
    g.fillStyle = colour;
    g.fillRect(rect.x, rect.y, rect.w, rect.h);
    const kind = (info.modes[info.kind(block)] || info.modes[block.mode]).label.toUpperCase();
    const name = info.name(block, beats);
    g.fillStyle = PAL.ink;
    if (compact) {
      g.font = `10px ${DISPLAY}`;
      const kindW = g.measureText(kind).width;
      g.font = `700 13px ${TEXT}`;
      const nameW = g.measureText(name).width;
      const middle = rect.y + rect.h / 2 + 4;
      if (kindW + nameW + 8 + 22 <= rect.w) {
        g.font = `10px ${DISPLAY}`;
        g.fillText(kind, rect.x + 9, middle);
        g.font = `700 13px ${TEXT}`;
        g.fillText(name, rect.x + 9 + kindW + 8, middle);
      } else if (nameW + 14 <= rect.w) g.fillText(name, rect.x + 7, middle);
    } else {
      const lineTop = rect.y + Math.min(52, 0.42 * rect.h);
      const lineBottom = rect.y + rect.h - 12;
      const left = rect.x + Math.min(10, rect.w / 3);
      const right = rect.x + rect.w - Math.min(10, rect.w / 3);
      const key = `T${block.mode}|${block.variant}|${block.curve}|${block.length}|${beats}|${left}|${right}|${lineTop}|${lineBottom}`;
      const line = cachedPath(key, () => {
        const path = new Path2D();
        let pen = false;
        for (const p of lagPoints(model, block, beats, Math.max(16, Math.round(rect.w / 2)))) {
          if (!p) continue;
          const x = left + p[0] * (right - left);
          const y = lineTop + p[1] * (lineBottom - lineTop);
          if (!pen) path.moveTo(x, y);
          else path.lineTo(x, y);
          pen = true;
        }
        return path;
      });
      g.strokeStyle = PAL.ink;
      g.lineWidth = 4;
      g.lineCap = 'butt';
      g.lineJoin = 'miter';
      g.stroke(line);
      g.font = `10px ${DISPLAY}`;
      const showKind = fitText(g, kind, rect.w - 12);
      if (showKind) g.fillText(kind, rect.x + 9, rect.y + 19);
      g.font = `700 ${rect.w < 70 ? 14 : 18}px ${TEXT}`;
      g.save();
      g.beginPath();
      g.rect(rect.x, rect.y, rect.w - 4, rect.h);
      g.clip();
      g.fillText(name, rect.x + 9, rect.y + (showKind ? 40 : 22));
      g.restore();
    }
  }
  drawChanceMark(g, rect, block, colour, pass);
}

// The raised side of a time block: its outline and the outline moved
// toward `toward`, filled as one shape in the block's colour, darkened.
export function drawRaisedSide(g, rect, colour, toward, halfDiagonal) {
  const cx = rect.x + rect.w / 2;
  const cy = rect.y + rect.h / 2;
  const ty = Math.max(toward.y, rect.y + rect.h + halfDiagonal / 4);
  const dx = toward.x - cx;
  const dy = ty - cy;
  const dist = Math.hypot(dx, dy) || 1;
  const depth = 3 + 3 * Math.min(1, Math.hypot(toward.x - cx, toward.y - cy) / halfDiagonal);
  const ox = (dx / dist) * depth;
  const oy = (dy / dist) * depth;
  const corners = [[rect.x, rect.y], [rect.x + rect.w, rect.y], [rect.x + rect.w, rect.y + rect.h], [rect.x, rect.y + rect.h]];
  const hull = convexHull(corners.concat(corners.map(([x, y]) => [x + ox, y + oy])));
  g.beginPath();
  hull.forEach(([x, y], i) => (i ? g.lineTo(x, y) : g.moveTo(x, y)));
  g.closePath();
  g.fillStyle = colour;
  g.fill();
  g.fillStyle = 'rgba(0, 0, 0, 0.5)';
  g.fill();
}

// Monotone chain.
function convexHull(points) {
  const p = points.slice().sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  const cross = (o, a, b) => (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
  const lower = [];
  for (const q of p) {
    while (lower.length >= 2 && cross(lower[lower.length - 2], lower[lower.length - 1], q) <= 0) lower.pop();
    lower.push(q);
  }
  const upper = [];
  for (const q of p.slice().reverse()) {
    while (upper.length >= 2 && cross(upper[upper.length - 2], upper[upper.length - 1], q) <= 0) upper.pop();
    upper.push(q);
  }
  return lower.slice(0, -1).concat(upper.slice(0, -1));
}

export { alpha, half };

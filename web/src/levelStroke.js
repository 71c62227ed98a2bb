// A stroke of step levels in the volume lane, turned into blocks: Level
// blocks per run of one level, shapes it cuts kept playing as they did on
// either side, touching steps joined into one drawn block, and drawn blocks
// that ended up flat turned back into Level blocks.

import { raw } from './model.js';
import { blockEnd, laneBit } from './blockEdits.js';
import { LEVELS, LEVEL_GAINS, readCurve } from './blockInfo.js';

const VOLUME = 1;
const BIT = laneBit(VOLUME);
const UNIT = 192;
const MAX_POINTS = 96;

export const roundLevel = (v) => Math.round(Math.max(0, Math.min(1, v)) * 4) / 4;

const parse = (text) => JSON.parse(raw().parse(text));
const volumeBlocks = (text) => parse(text).blocks.map((b, index) => ({ ...b, index })).filter((b) => b.lane === VOLUME);

export function createLevelVariants(catalogue) {
  const mute = catalogue.modes.find((m) => m.id === 'mute');
  const ids = mute.variants.map((v) => v.id);
  const levelIndex = LEVELS.map((id) => ids.indexOf(id));
  const gainOf = (block) => {
    if (block.mode !== 'mute') return null;
    const k = levelIndex.indexOf(block.variant);
    return k >= 0 ? LEVEL_GAINS[k] : null;
  };
  const variantFor = (gain) => levelIndex[LEVEL_GAINS.indexOf(gain)];
  return { gainOf, variantFor };
}

// Adds the level at `step`, filling the steps since the last position with
// levels along the line between them, so a quick drag draws a ramp.
export function addToStroke(stroke, step, level, last) {
  if (last && last.step !== step) {
    const dir = Math.sign(step - last.step);
    const span = Math.abs(step - last.step);
    for (let k = 1; k < span; k++) {
      stroke.set(last.step + dir * k, roundLevel(last.level + ((level - last.level) * k) / span));
    }
  }
  stroke.set(step, level);
}

const pointText = (p) => `${p.t}~${p.lag}${p.bend ? `~${p.bend}` : ''}`;
export const curveText = (points, cycle) => points.map(pointText).join('/') + (cycle ? `@${cycle}` : '');

// One cycle's points rotated to start at `phase` (0..1): split there (a
// line's bend shared in proportion) and the two halves swapped.
export function rotateCurve(points, phase) {
  const tp = Math.round(phase * UNIT);
  if (tp <= 0 || tp >= UNIT || points.length < 2) return points.map((p) => ({ ...p }));
  let head;
  let tail;
  const at = points.map((p, i) => (p.t === tp ? i : -1)).filter((i) => i >= 0);
  if (at.length) {
    head = points.slice(0, at[0] + 1).map((p) => ({ ...p }));
    tail = points.slice(at[at.length - 1]).map((p) => ({ ...p }));
  } else {
    const i = points.findIndex((p, k) => k + 1 < points.length && p.t < tp && points[k + 1].t > tp);
    if (i < 0) return points.map((p) => ({ ...p }));
    const a = points[i];
    const b = points[i + 1];
    const f = (tp - a.t) / (b.t - a.t);
    const lag = Math.round(a.lag + (b.lag - a.lag) * f);
    head = points.slice(0, i + 1).map((p) => ({ ...p }));
    head[i].bend = Math.round(a.bend * f);
    head.push({ t: tp, lag, bend: 0 });
    tail = [{ t: tp, lag, bend: a.bend - Math.round(a.bend * f) }, ...points.slice(i + 1).map((p) => ({ ...p }))];
  }
  const moved = tail.map((p) => ({ ...p, t: p.t - tp }));
  const after = head.map((p) => ({ ...p, t: p.t + UNIT - tp }));
  const join = moved[moved.length - 1];
  if (join.lag === after[0].lag) {
    join.bend = after[0].bend;
    after.shift();
  } else {
    join.bend = 0;
  }
  return moved.concat(after);
}

// Steps are [start, end) tick ranges; `inside(tick)` says if the stroke covers it.
function partsOutside(block, inside) {
  const parts = [];
  let from = -1;
  for (let t = block.start; t <= blockEnd(block); t++) {
    const out = t < blockEnd(block) && !inside(t);
    if (out && from < 0) from = t;
    if (!out && from >= 0) {
      parts.push([from, t]);
      from = -1;
    }
  }
  return parts;
}

// Applies a stroke (step → level) to `text`; `length` is the pattern's
// length element and `beats` its beats.
export function applyStroke(text, stroke, { levels, step: STEP }) {
  const model = raw();
  const { length, beats } = parse(text);
  const before = volumeBlocks(text);

  // A step at the level of the Level block it lies in changes nothing.
  const steps = new Map();
  for (const [step, level] of stroke) {
    const a = step * STEP;
    const same = before.some((b) => b.start <= a && blockEnd(b) >= a + STEP && levels.gainOf(b) === level);
    if (!same) steps.set(step, level);
  }
  if (!steps.size) return text;
  const inside = (tick) => steps.has(Math.floor(tick / STEP));

  // Shapes cut by the stroke keep playing on either side.
  let result = text;
  const later = [];
  for (const b of before) {
    if (levels.gainOf(b) !== null) continue;
    const parts = partsOutside(b, inside);
    const cut = parts.length && !(parts.length === 1 && parts[0][0] === b.start && parts[0][1] === blockEnd(b));
    if (!cut) continue;
    let curve = b.mode === 'drawn' ? b.curve : model.drawnFrom(b.variant, b.length, length);
    if (!curve) continue;
    const { points, cycle } = readCurve(curve);
    if (!cycle) {
      if (b.mode === 'mute') result = model.setDrawn(result, b.index, curve);
      continue;
    }
    for (const [from, to] of parts) {
      const units = ((from - b.start) * beats * 48) / 192;
      const phase = (units % cycle) / cycle;
      const rotated = rotateCurve(points, phase);
      if (rotated.length > MAX_POINTS) continue;
      later.push({ from, to, curve: curveText(rotated, cycle), chance: b.chance });
    }
  }

  // Each run of one level: cleared, and below full a Level block.
  const ordered = [...steps.keys()].sort((x, y) => x - y);
  for (let i = 0; i < ordered.length;) {
    let j = i;
    while (j + 1 < ordered.length && ordered[j + 1] === ordered[j] + 1 && steps.get(ordered[j + 1]) === steps.get(ordered[i])) j++;
    const a = ordered[i] * STEP;
    const b = (ordered[j] + 1) * STEP;
    const level = steps.get(ordered[i]);
    result = model.erase(result, a, b, BIT);
    if (level < 1) result = model.paint(result, a, b, 'mute', levels.variantFor(level));
    i = j + 1;
  }

  for (const part of later) {
    const index = parse(result).blocks.findIndex((b) => b.lane === VOLUME && b.start === part.from && blockEnd(b) === part.to);
    if (index >= 0) result = model.setDrawn(result, index, part.curve);
  }

  return joinSteps(result, steps, { levels, step: STEP });
}

// Touching items of the stroke (its Level blocks and its full steps) become
// one drawn block of flat lines with a jump at each change.
export function joinSteps(text, steps, { levels, step: STEP }) {
  const model = raw();
  const touched = (b) => {
    for (let s = Math.floor(b.start / STEP); s * STEP < blockEnd(b); s++) if (steps.has(s)) return true;
    return false;
  };
  const items = volumeBlocks(text).map((b) => ({ start: b.start, end: blockEnd(b), gain: levels.gainOf(b), block: b }));
  for (const [s, level] of steps) {
    if (level !== 1) continue;
    const a = s * STEP;
    if (!items.some((it) => it.start < a + STEP && it.end > a)) items.push({ start: a, end: a + STEP, gain: 1, block: null });
  }
  items.sort((x, y) => x.start - y.start);

  const runs = [];
  let run = [];
  const close = () => {
    while (run.length && !run[0].block) run.shift();
    while (run.length && !run[run.length - 1].block) run.pop();
    if (run.length >= 2 && new Set(run.map((it) => it.gain)).size > 1) runs.push(run);
    run = [];
  };
  for (const it of items) {
    const fits = !it.block || (it.gain !== null && touched(it.block));
    const chance = run.find((r) => r.block);
    const joins = run.length && run[run.length - 1].end === it.start
      && (!it.block || !chance || chance.block.chance === it.block.chance);
    if (!fits) { close(); continue; }
    if (!joins) close();
    run.push(it);
  }
  close();

  let result = text;
  for (const items2 of runs) {
    const a = items2[0].start;
    const b = items2[items2.length - 1].end;
    const at = (tick) => Math.round(((tick - a) / (b - a)) * UNIT);
    const points = [];
    items2.forEach((it, k) => {
      const lag = Math.round(it.gain * UNIT);
      if (k === 0 || items2[k - 1].gain !== it.gain) points.push({ t: at(it.start), lag, bend: 0 });
      if (k === items2.length - 1 || items2[k + 1].gain !== it.gain) points.push({ t: at(it.end), lag, bend: 0 });
    });
    if (points.length > MAX_POINTS) continue;
    const chance = items2.find((it) => it.block).block.chance;
    const first = items2.find((it) => it.block).block;
    result = model.erase(result, a, b, BIT);
    result = model.paint(result, a, b, 'mute', first.variant);
    const index = parse(result).blocks.findIndex((x) => x.lane === VOLUME && x.start === a);
    if (index < 0) continue;
    result = model.setDrawn(result, index, curveText(points, 0));
    if (chance !== 100) result = model.setChance(result, index, chance);
  }
  return result;
}

// Drawn volume blocks without a cycle that are one flat level throughout
// become that Level block (or nothing at full); other levels stay drawn.
export function plainDrawn(text, levels) {
  const model = raw();
  let result = text;
  for (const b of volumeBlocks(text).reverse()) {
    if (b.mode !== 'drawn') continue;
    const { points, cycle } = readCurve(b.curve);
    if (cycle || !points.length || points.some((p) => p.bend || p.lag !== points[0].lag)) continue;
    const gain = points[0].lag / UNIT;
    if (gain !== 1 && !LEVEL_GAINS.includes(gain)) continue;
    result = model.erase(result, b.start, blockEnd(b), BIT);
    if (gain === 1) continue;
    result = model.paint(result, b.start, blockEnd(b), 'mute', levels.variantFor(gain));
    if (b.chance !== 100) {
      const index = parse(result).blocks.findIndex((x) => x.lane === VOLUME && x.start === b.start);
      if (index >= 0) result = model.setChance(result, index, b.chance);
    }
  }
  return result;
}

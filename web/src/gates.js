// Gates: patterns that only change the volume. The factory's are the
// catalogue patterns whose blocks all lie in the volume lane; the user's own
// live in the library. Applying one replaces the volume lane of the shown
// layer and leaves its time and filter blocks alone.

import { MY_GATES, PAL } from './constants.js';
import { parse, raw } from './model.js';

export const GATES = 'Gates';
export const PUMPS = 'Pumps & fades';
export const GATE_CATEGORIES = [MY_GATES, GATES, PUMPS];
export const NO_GATE = { name: 'No gate', text: '1bar|', category: GATES, none: true };

const VOLUME = 2;
const TIME = 1;
const FILTER = 4;
const TICKS = 192;

export function factoryGates(catalogue) {
  return catalogue.patterns
    .filter((p) => {
      const { blocks } = parse(p.text);
      return blocks.length > 0 && blocks.every((b) => b.lane === 1);
    })
    .map((p) => {
      let category = GATES;
      if (p.category === GATES || p.category === PUMPS) category = p.category;
      else if (/pump/i.test(p.name)) category = PUMPS;
      return { name: p.name, text: p.text, category };
    });
}

// The gate categories with their items, in order; "Gates" starts with "No gate".
export function gateGroups(catalogue, library) {
  const factory = factoryGates(catalogue);
  return [
    { name: MY_GATES, items: library.gates().map((g) => ({ name: g.name, text: g.text, category: MY_GATES, saved: true })) },
    { name: GATES, items: [NO_GATE, ...factory.filter((g) => g.category === GATES)] },
    { name: PUMPS, items: factory.filter((g) => g.category === PUMPS) },
  ];
}

// The volume lane of a pattern, as a snippet over the whole pattern.
export function volumeLane(text) {
  return raw().lift(text, 0, TICKS, VOLUME);
}

export function gateMatches(gate, text) {
  return volumeLane(gate.text) === volumeLane(text);
}

export function hasVolume(text) {
  return parse(text).blocks.some((b) => b.lane === 1);
}

// The pattern `text` with the gate's volume lane in place of its own. A
// pattern without time blocks first takes the gate's length.
export function withGate(text, gate) {
  const model = raw();
  let result = text;
  if (!gate.none) {
    const own = parse(text);
    const theirs = parse(gate.text);
    if (!own.blocks.some((b) => b.lane === 0) && own.length !== theirs.length) {
      result = model.setLength(result, theirs.length);
    }
  }
  result = model.erase(result, 0, TICKS, VOLUME);
  return model.stamp(result, volumeLane(gate.text), 0);
}

// What a gate keeps of a pattern: its volume lane, at the pattern's length.
export function gateOf(text) {
  return raw().erase(text, 0, TICKS, TIME | FILTER);
}

// The points of a drawn volume curve ("t~v/t~v..."), as [x, gain] pairs.
function drawnPoints(curve) {
  const body = String(curve || '').split(/[@!#]/)[0];
  const points = body.split('/').map((pair) => pair.split('~').map(Number))
    .filter(([t, v]) => Number.isFinite(t) && Number.isFinite(v))
    .map(([t, v]) => [t / TICKS, v / TICKS]);
  return points.length >= 2 ? points : [[0, 1], [1, 1]];
}

// A gate's thumbnail: the volume it leaves, filled from the bottom.
export function drawGateThumb(context, text, w, h, colour = '#6ea8fe') {
  const model = raw();
  const pattern = parse(text);
  context.fillStyle = PAL.lane;
  context.fillRect(0, 0, w, h);
  context.fillStyle = colour;
  const blocks = pattern.blocks.filter((b) => b.lane === 1);
  let covered = 0;
  const fillGap = (from, to) => {
    if (to > from) context.fillRect((from / TICKS) * w, 0, ((to - from) / TICKS) * w, h);
  };
  for (const block of blocks) {
    fillGap(covered, block.start);
    covered = Math.max(covered, block.start + block.length);
    const x0 = (block.start / TICKS) * w;
    const width = (block.length / TICKS) * w;
    let points;
    if (block.mode === 'mute') {
      const beats = (block.length * pattern.beats) / TICKS;
      const n = Math.max(8, Math.ceil(width * 1.5));
      points = JSON.parse(model.glyph('mute', block.variant, beats, n)).filter(Boolean);
    } else {
      points = drawnPoints(block.curve);
    }
    context.beginPath();
    context.moveTo(x0, h);
    for (const [x, y] of points) context.lineTo(x0 + x * width, h - Math.max(0, Math.min(1, y)) * h);
    context.lineTo(x0 + width, h);
    context.closePath();
    context.fill();
  }
  fillGap(covered, TICKS);
}

// Painting with the tool: what a drag draws for each mode, from the tool's
// variant, typed speed, Keep pitch, glide, rhythm, refresh and curve.

import { raw } from './model.js';
import { parseRhythm, rhythmCurve } from './rhythm.js';

export const MIN_SPEED = 0.05;
export const MAX_SPEED = 3;
// The Speed variants' speeds, by variant id.
export const SPEED_VALUES = { tape: 0.5, keep: 0.5, quarter: 0.25, '2/3': 2 / 3, '3/4': 0.75, double: 2 };

const blocksOf = (text) => JSON.parse(raw().parse(text)).blocks;

// The index of the block of `lane` starting at `start`, or -1.
export function indexAt(text, start, lane) {
  return blocksOf(text).findIndex((b) => b.lane === lane && b.start === start);
}

// A typed speed ("0.37", "37%", "2/3", "1.5x"), or null when not one.
export function parseSpeed(text) {
  let s = String(text).replace(/\s+/g, '').toLowerCase().replace(/^[x×]/, '').replace(/[x×]$/, '');
  let value;
  if (/^\d*\.?\d+%$/.test(s)) value = Number(s.slice(0, -1)) / 100;
  else if (/^\d*\.?\d+\/\d*\.?\d+$/.test(s)) {
    const [a, b] = s.split('/').map(Number);
    value = a / b;
  } else if (/^\d*\.?\d+$|^\d+\.$/.test(s)) value = Number(s);
  else return null;
  if (!Number.isFinite(value) || value < MIN_SPEED - 1e-9 || value > MAX_SPEED + 1e-9) return null;
  return value;
}

// The variant index whose speed is `speed` (the keep variant aside), or -1.
export function speedVariant(catalogue, speed) {
  const half = catalogue.modes.find((m) => m.id === 'half');
  return half.variants.findIndex((v) => v.id !== 'keep' && Math.abs(SPEED_VALUES[v.id] - speed) <= 1e-6);
}

const keepVariant = (catalogue, variant) => {
  const half = catalogue.modes.find((m) => m.id === 'half');
  return half.variants[variant] && half.variants[variant].id === 'keep';
};

// Custom blocks keep the pitch through their curve's keep flag, whatever
// tag the curve carries.
function paintCustomKeeping(text, start, end, curve, keep) {
  const model = raw();
  let result = model.paintCustom(text, start, end, curve);
  if (keep) {
    const index = indexAt(result, start, 0);
    if (index >= 0) result = model.setSpeed(result, index, 0, true);
  }
  return result;
}

// A new block from `start` to `end` drawn with the tool's choices; `curve`
// overrides the tool's for Custom.
export function paintBlock(text, start, end, mode, tool, catalogue, curve) {
  const model = raw();
  const variant = tool.variants[mode] ?? 0;
  const beats = JSON.parse(model.parse(text)).beats;
  if (mode === 'repeat' && tool.rhythm) {
    const lengths = parseRhythm(tool.rhythm);
    const rhythm = lengths && rhythmCurve(lengths, ((end - start) / 192) * beats);
    if (rhythm) return withRefresh(model.paintCustom(text, start, end, `${rhythm}#repeat`), start, tool.refresh);
  }
  if (mode === 'half' && tool.glide) {
    const keep = tool.keepPitch || keepVariant(catalogue, variant);
    return model.paintCustom(text, start, end, tool.glide.text + (keep && !tool.glide.text.endsWith('-k') ? '-k' : ''));
  }
  if (mode === 'custom') {
    const chosen = curve || (tool.curve ? tool.curve.text : '');
    return paintCustomKeeping(text, start, end, chosen, tool.customKeep);
  }
  let result = model.paint(text, start, end, mode, variant);
  if (mode === 'half' && (tool.speed || tool.keepPitch)) {
    const index = indexAt(result, start, 0);
    if (index >= 0) result = model.setSpeed(result, index, tool.speed || 0, !!tool.keepPitch);
  }
  if (mode === 'repeat') result = withRefresh(result, start, tool.refresh);
  return result;
}

function withRefresh(text, start, refresh) {
  if (!refresh) return text;
  const index = indexAt(text, start, 0);
  return index >= 0 ? raw().setRefresh(text, index, refresh) : text;
}

// A block repainted in place keeps its chance, wet and refresh.
export function keepExtras(text, block) {
  const model = raw();
  const index = indexAt(text, block.start, block.lane);
  if (index < 0) return text;
  let result = text;
  if (block.chance !== 100) result = model.setChance(result, index, block.chance);
  if (block.wet !== 100) result = model.setWet(result, index, block.wet);
  if (block.refresh) result = model.setRefresh(result, index, block.refresh);
  return result;
}

// A selected block repainted in place with `paint(text, start, end)`.
export function repaint(text, block, paint) {
  const end = block.start + block.length;
  return keepExtras(paint(text, block.start, end), block);
}

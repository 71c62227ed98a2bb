// Repeat rhythms: lengths in sixteenths ("3 3 2") read from typing, written
// back as text, and turned into the staircase curve a custom block plays.

const UNITS_PER_SIXTEENTH = 12;
const CURVE_UNIT = 192;
const LONGEST_CYCLE = 384;
const MOST_POINTS = 96;
const MOST_LENGTHS = 16;
const LONGEST_LENGTH = 32;

// Lengths come in twelfths of a sixteenth; a typed "0.33" means a third.
const snap = (length) => {
  const twelfths = Math.round(length * UNITS_PER_SIXTEENTH);
  return Math.abs(length * UNITS_PER_SIXTEENTH - twelfths) <= 0.12 ? twelfths / UNITS_PER_SIXTEENTH : length;
};

// The lengths of a typed rhythm, or null when it is not one.
export function parseRhythm(text) {
  const parts = String(text).trim().split(/[\s,]+/).filter(Boolean);
  if (!parts.length || parts.length > MOST_LENGTHS) return null;
  const lengths = [];
  for (const part of parts) {
    if (!/^\d*\.?\d+$|^\d+\.$/.test(part)) return null;
    const length = snap(Number(part));
    if (!(length > 0) || length > LONGEST_LENGTH) return null;
    const twelfths = length * UNITS_PER_SIXTEENTH;
    if (Math.abs(twelfths - Math.round(twelfths)) > 1e-6) return null;
    lengths.push(length);
  }
  return lengths;
}

// Enough decimals that a third reads back as a third.
export function rhythmText(lengths) {
  return lengths.map((l) => String(Math.round(l * 10000) / 10000)).join(' ');
}

// The curve text a block `beats` long plays for the rhythm, or null when it
// would need too many points.
export function rhythmCurve(lengths, beats) {
  const units = lengths.map((l) => Math.round(l * UNITS_PER_SIXTEENTH));
  const total = units.reduce((a, b) => a + b, 0);
  const cycle = total <= LONGEST_CYCLE;
  const span = cycle ? total : Math.max(1, Math.round(beats * 4 * UNITS_PER_SIXTEENTH));
  const starts = [];
  let at = 0;
  for (let i = 0; at < span; i = (i + 1) % units.length) {
    starts.push(Math.round((at / span) * CURVE_UNIT));
    at += units[i];
    if (cycle && i === units.length - 1) break;
  }
  const points = [[0, 0]];
  let lag = 0;
  for (const t of starts.slice(1)) {
    if (t <= 0 || t >= CURVE_UNIT) continue;
    points.push([t, lag], [t, t]);
    lag = t;
  }
  points.push([CURVE_UNIT, lag]);
  if (points.length > MOST_POINTS) return null;
  return points.map(([t, l]) => `${t}~${l}`).join('/') + (cycle ? `@${total}` : '');
}

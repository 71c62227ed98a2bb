// Nudging a whole pattern earlier or later: what goes off one end comes
// round at the other, and a block across the end is cut in two, each part
// keeping its shape.
//
// Nudges in a row never pile up cuts: while the pattern is still the one the
// last nudge gave, the next nudge is worked out from the pattern as it was
// before the first of them, moved by the sum. So a part cut off by one nudge
// joins its other part again as soon as they meet (with every field and
// curve as it was), a nudge back restores the pattern exactly, and blocks
// that merely touch and were never cut stay apart.

import { raw } from './model.js';

const ALL_LANES = 7;

function lengthOf(text) {
  return String(text).split('|')[0];
}

// The pattern moved by `ticks` (either way) with one cut at the end.
export function nudged(text, ticks, total = 192) {
  const d = ((Math.round(ticks) % total) + total) % total;
  if (!d) return text;
  const model = raw();
  const cut = total - d;
  const head = model.lift(model.erase(text, cut, total, ALL_LANES), 0, cut, ALL_LANES);
  const tail = model.lift(model.erase(text, 0, cut, ALL_LANES), cut, total, ALL_LANES);
  return model.stamp(model.stamp(`${lengthOf(text)}|`, head, d), tail, 0);
}

// Remembers the last nudge: {base, offset, result}.
export function createNudger(total = 192) {
  let last = null;
  return function nudge(text, ticks) {
    const chained = last && last.result === text;
    const base = chained ? last.base : text;
    const offset = ((chained ? last.offset : 0) + ticks) % total;
    const result = nudged(base, offset, total);
    last = { base, offset, result };
    return result;
  };
}

// A block's shape as the shape editor sees it: points {t, lag, bend} across
// one repeat (or the block), the repeat's cycle, a time block's fine range
// and glide, and the pure arithmetic on them (bends, snapping, moving points,
// repeats written out, steps drawn in, freehand fitting). No drawing, no
// pointer: the editor and the tests share these.

export const UNIT = 192;
export const MAX_LAG = 384;
export const MOST_POINTS = 96;
export const FIT_POINTS = 32;
export const CYCLE_UNIT = 48;
export const MIN_CYCLE = 3;
export const MAX_BEND_SPEED = 3;
export const FINE_RANGES = [20, 10, 5, 2.5, 1];
export const GLIDES = [[0, 'Off'], [1, '1/16'], [2, '1/8'], [4, '1/4'], [8, '1/2'], [16, '1 bar']];
export const REPEAT_NOTES = [
  ['1/2', 2], ['1/4', 1], ['1/4.', 1.5], ['1/4T', 2 / 3], ['1/8', 0.5], ['1/8.', 0.75], ['1/8T', 1 / 3],
  ['1/16', 0.25], ['1/16.', 0.375], ['1/16T', 1 / 6], ['1/32', 0.125], ['1/32T', 1 / 12], ['1/64', 0.0625],
];

const clamp = (v, lo, hi) => Math.max(lo, Math.min(hi, v));

// How far along a bent line is at fraction f, and its slope there as a
// multiple of the straight line's.
export function bendCurve(f, bend) {
  const x = clamp(f, 0, 1);
  if (!bend) return x;
  return Math.expm1((x * bend) / 10) / Math.expm1(bend / 10);
}
export function bendSlope(f, bend) {
  if (!bend) return 1;
  const c = bend / 10;
  return (c * Math.exp(c * clamp(f, 0, 1))) / Math.expm1(c);
}

// {points, cycle, fine (ms), glide, tag} of a curve text.
export function readShapeText(text) {
  let body = String(text || '');
  let tag = '';
  const hash = body.indexOf('#');
  if (hash >= 0) {
    tag = body.slice(hash + 1);
    body = body.slice(0, hash);
  }
  let fine = 0;
  const bang = body.indexOf('!');
  if (bang >= 0) {
    fine = Number(body.slice(bang + 1)) || 0;
    body = body.slice(0, bang);
  }
  let cycle = 0;
  const at = body.indexOf('@');
  if (at >= 0) {
    cycle = Math.min(MAX_LAG, Number(body.slice(at + 1)) || 0);
    body = body.slice(0, at);
  }
  const points = body ? body.split('/').map((p) => {
    const [t, lag, bend] = p.split('~').map(Number);
    return { t, lag, bend: bend || 0 };
  }) : [];
  let glide = 1;
  const g = /(?:^|-)g(\d{1,3})/.exec(tag);
  if (g && !/^(gate|swing)/.test(tag)) glide = Math.min(16, Number(g[1]));
  return { points, cycle, fine, glide, tag };
}

const pointText = (p) => `${p.t}~${p.lag}${p.bend ? `~${p.bend}` : ''}`;

// The curve text the editor writes: points, cycle, fine range, and for a
// time block its glide when not the default (the block's own tags are kept
// by the model's setDrawn).
export function shapeText(shape) {
  let text = shape.points.map(pointText).join('/');
  if (shape.cycle) text += `@${shape.cycle}`;
  if (shape.fine) text += `!${shape.fine}`;
  if (shape.lane === 0 && shape.glide !== 1) text += `#g${shape.glide}`;
  return text;
}

// Bends cleared where a line cannot bend (last point, a jump, a flat line).
export function tidy(points) {
  return points.map((p, i) => {
    const next = points[i + 1];
    const bend = !next || next.t === p.t || next.lag === p.lag ? 0 : clamp(Math.round(p.bend), -100, 100);
    return { t: p.t, lag: p.lag, bend };
  });
}

// Always a point at t 0 and at t 192.
export function withEnds(points) {
  const out = points.map((p) => ({ ...p }));
  if (!out.length) return [{ t: 0, lag: UNIT, bend: 0 }, { t: UNIT, lag: UNIT, bend: 0 }];
  if (out[0].t > 0) out.unshift({ t: 0, lag: out[0].lag, bend: 0 });
  if (out[out.length - 1].t < UNIT) out.push({ t: UNIT, lag: out[out.length - 1].lag, bend: 0 });
  return out;
}

// The value at t (0..192) in units, taking the value after a jump.
export function valueAt(points, t) {
  if (!points.length) return 0;
  if (t < points[0].t) return points[0].lag;
  for (let i = 0; i < points.length; i++) {
    const next = points[i + 1];
    if (!next) return points[i].lag;
    if (next.t > t) {
      const p = points[i];
      const span = next.t - p.t;
      if (span <= 0) continue;
      return p.lag + (next.lag - p.lag) * bendCurve((t - p.t) / span, p.bend);
    }
  }
  return points[points.length - 1].lag;
}

// The value coming into t from the left (before a jump at t).
export function valueBefore(points, t) {
  for (let i = 0; i + 1 < points.length; i++) {
    const p = points[i];
    const next = points[i + 1];
    if (next.t >= t && p.t < t) return p.lag + (next.lag - p.lag) * bendCurve((t - p.t) / (next.t - p.t), p.bend);
  }
  return valueAt(points, t);
}

// A block's length in cycle units (48 per beat): never below 1, so that a
// one-tick block in a short pattern still has a length to divide.
export function blockUnits(block, beats) {
  return Math.max(1, Math.round((block.length / UNIT) * beats * CYCLE_UNIT));
}

// Ticks one repeat covers.
export function spanOf(shape, block, beats) {
  return shape.cycle ? ((shape.cycle / CYCLE_UNIT) * UNIT) / beats : block.length;
}

// How many times the shape goes round in its block (the last maybe cut).
export function repeatCount(shape, block, beats) {
  return shape.cycle ? Math.max(1, Math.ceil(blockUnits(block, beats) / shape.cycle - 1e-9)) : 1;
}

// The repeat lengths on offer (cycle units, sorted), the whole block last.
export function repeatLengths(block, beats) {
  const units = blockUnits(block, beats);
  const set = new Set([units]);
  for (const [, b] of REPEAT_NOTES) {
    const u = Math.round(b * CYCLE_UNIT);
    if (u >= MIN_CYCLE && u < units) set.add(u);
  }
  return [...set].sort((a, b) => a - b);
}

// The next repeat length: dir +1 shorter (more repeats), -1 longer; null
// when there is none. Cycle 0 stands for the whole block.
export function steppedCycle(shape, block, beats, dir) {
  const units = blockUnits(block, beats);
  const lengths = repeatLengths(block, beats);
  const now = shape.cycle || units;
  const next = dir > 0 ? [...lengths].reverse().find((u) => u < now) : lengths.find((u) => u > now);
  if (next === undefined) return null;
  return next >= units || next > MAX_LAG ? 0 : next;
}

const FRACTIONS = [1, 2, 4, 8, 16, 3, 6];
// Beats in words: "1 1/2", "0.33" and so on, with " beat" or " beats".
export function beatWords(beats) {
  let words = null;
  for (const d of FRACTIONS) {
    const n = Math.round(beats * d);
    if (Math.abs(n / d - beats) <= 0.001) {
      const whole = Math.floor(n / d);
      const rest = n - whole * d;
      words = rest ? `${whole ? `${whole} ` : ''}${rest}/${d}` : `${whole}`;
      break;
    }
  }
  if (words === null) words = String(Number(beats.toFixed(2)));
  return `${words} ${beats <= 1 + 1e-9 ? 'beat' : 'beats'}`;
}

export function repeatLabel(cycle) {
  if (!cycle) return 'Whole block';
  const note = REPEAT_NOTES.find(([, b]) => Math.round(b * CYCLE_UNIT) === cycle);
  return `Each ${note ? note[0] : beatWords(cycle / CYCLE_UNIT)}`;
}

// The shape played once in each of a run of repeats (`lengths` in cycle
// units, going round until the block of `units` is full, the last cut short).
// A time shape in beats plays each repeat a repeat further behind. Null
// when the result would need more points than a curve holds.
export function writtenOut(shape, lengths, units) {
  const good = lengths.filter((l) => l > 0);
  if (!good.length) return null;
  const behind = shape.lane === 0 && !shape.fine;
  const out = [];
  const push = (t, lag, bend) => {
    const p = { t: clamp(Math.round(t), 0, UNIT), lag: clamp(Math.round(lag), 0, shape.lane === 0 ? MAX_LAG : UNIT), bend };
    const last = out[out.length - 1];
    if (last && last.t === p.t && last.lag === p.lag) {
      last.bend = p.bend;
      return;
    }
    if (out.length >= 2 && out[out.length - 1].t === p.t && out[out.length - 2].t === p.t) out.pop();
    out.push(p);
  };
  let start = 0;
  for (let k = 0; start < units - 1e-9 && k < 10000; k++) {
    const length = good[k % good.length];
    const end = Math.min(units, start + length);
    const place = (t) => ((start + (t / UNIT) * length) / units) * UNIT;
    const level = (lag) => (behind ? ((start + (lag / UNIT) * length) / units) * UNIT : lag);
    const cutAt = ((end - start) / length) * UNIT;
    const pts = shape.points;
    for (let i = 0; i < pts.length; i++) {
      const p = pts[i];
      if (p.t > cutAt + 1e-9) break;
      const next = pts[i + 1];
      let bend = p.bend;
      if (next && next.t > cutAt + 1e-9) {
        bend = Math.round((p.bend * (cutAt - p.t)) / (next.t - p.t));
        push(place(p.t), level(p.lag), bend);
        push(place(cutAt), level(valueAt(pts, cutAt)), 0);
        break;
      }
      push(place(p.t), level(p.lag), next ? bend : 0);
    }
    start = end;
  }
  const points = tidy(out);
  return points.length > MOST_POINTS ? null : points;
}

// The nearest t on the quarter-step grid (3 ticks of the repeat), or the
// nearest unit with `free`.
export function snapUnits(value, span, free, top) {
  const q = free ? 1 : Math.max(1, (3 * UNIT) / span);
  return clamp(Math.round(Math.round(value / q) * q), 0, top);
}

// Moves point i to (t, lag): end points keep their t; others stay between
// their neighbours and may make a jump with one but never a third point at
// one t.
export function movePoint(points, i, t, lag) {
  const out = points.map((p) => ({ ...p }));
  const last = out.length - 1;
  let nt = t;
  if (i === 0) nt = 0;
  else if (i === last) nt = UNIT;
  else {
    const prev = out[i - 1];
    const next = out[i + 1];
    let lo = prev.t;
    if (i - 2 >= 0 && out[i - 2].t === prev.t) lo = prev.t + 1;
    let hi = next.t;
    if (i + 2 <= last && out[i + 2].t === next.t) hi = next.t - 1;
    nt = clamp(t, lo, Math.max(lo, hi));
  }
  out[i].t = nt;
  out[i].lag = lag;
  return tidy(out);
}

// Moves the chosen points by (dt, dv): not sideways with an end point among
// them, not past an unchosen neighbour (one unit away), values within 0..top.
export function moveGroup(points, chosen, dt, dv, top) {
  const set = new Set(chosen);
  const last = points.length - 1;
  let lo = -Infinity;
  let hi = Infinity;
  if (set.has(0) || set.has(last)) { lo = 0; hi = 0; }
  for (const i of set) {
    let l = i - 1;
    while (l >= 0 && set.has(l)) l--;
    let r = i + 1;
    while (r <= last && set.has(r)) r++;
    if (l >= 0) lo = Math.max(lo, points[l].t + 1 - points[i].t);
    if (r <= last) hi = Math.min(hi, points[r].t - 1 - points[i].t);
  }
  const shift = lo > hi ? 0 : clamp(dt, lo, hi);
  let vlo = -Infinity;
  let vhi = Infinity;
  for (const i of set) {
    vlo = Math.max(vlo, -points[i].lag);
    vhi = Math.min(vhi, top - points[i].lag);
  }
  const lift = clamp(dv, vlo, vhi);
  return tidy(points.map((p, i) => (set.has(i) ? { ...p, t: p.t + shift, lag: p.lag + lift } : { ...p })));
}

// The bend that puts the line's point at fraction f at height h (0..1 of
// its rise), by bisection.
export function bendFor(f, h) {
  const target = clamp(h, 0.005, 0.995);
  let lo = -100;
  let hi = 100;
  for (let k = 0; k < 40; k++) {
    const mid = (lo + hi) / 2;
    if (bendCurve(f, mid) > target) lo = mid;
    else hi = mid;
  }
  return Math.round((lo + hi) / 2);
}

// Bent time lines limited so that at the steeper end the speed stays
// within three times normal speed, forward or backward.
export function limitBends(points) {
  return points.map((p, i) => {
    const next = points[i + 1];
    if (!p.bend || !next || next.t === p.t) return { ...p };
    const slope = (next.lag - p.lag) / (next.t - p.t);
    if (!slope) return { ...p, bend: 0 };
    const limit = slope > 0 ? (MAX_BEND_SPEED + 1) / slope : (MAX_BEND_SPEED - 1) / -slope;
    if (limit < 1) return { ...p, bend: 0 };
    let lo = 0;
    let hi = 100;
    for (let k = 0; k < 30; k++) {
      const mid = (lo + hi) / 2;
      if (bendSlope(1, mid) <= limit) lo = mid;
      else hi = mid;
    }
    const most = Math.floor(lo);
    return { ...p, bend: clamp(p.bend, -most, most) };
  });
}

// Speed of the line from point i to i + 1 at fraction f (1 is normal).
export function lineSpeed(points, i, f) {
  const p = points[i];
  const next = points[i + 1];
  if (!next || next.t === p.t) return null;
  return 1 - ((next.lag - p.lag) / (next.t - p.t)) * bendSlope(f, p.bend);
}

// Adds a point on the line at t (its value on the line), splitting the
// line's bend in proportion; {points, index} or null when it cannot.
export function addPoint(points, t) {
  if (points.length >= MOST_POINTS || t <= 0 || t >= UNIT) return null;
  if (points.filter((p) => p.t === t).length) return null;
  const i = points.findIndex((p, k) => points[k + 1] && p.t < t && points[k + 1].t > t);
  if (i < 0) return null;
  const p = points[i];
  const next = points[i + 1];
  const share = (t - p.t) / (next.t - p.t);
  const lag = Math.round(p.lag + (next.lag - p.lag) * bendCurve(share, p.bend));
  const out = points.map((q) => ({ ...q }));
  out[i].bend = Math.round(p.bend * share);
  out.splice(i + 1, 0, { t, lag, bend: Math.round(p.bend * (1 - share)) });
  return { points: tidy(out), index: i + 1 };
}

// Removes points (never the end points).
export function removePoints(points, indexes) {
  const gone = new Set(indexes.filter((i) => i > 0 && i < points.length - 1));
  if (!gone.size) return null;
  return tidy(points.filter((_, i) => !gone.has(i)));
}

// Steps drawn into a time shape: each set cell (index -> lag, of `n`) a flat
// line at its lag, the curve outside each run of set cells left as it was,
// cut where the run starts and ends.
export function steppedPoints(points, cells, n) {
  const edge = (c) => Math.round((c * UNIT) / n);
  const runs = [];
  for (let c = 0; c < n; c++) {
    if (!cells.has(c)) continue;
    if (runs.length && runs[runs.length - 1].end === c) runs[runs.length - 1].end = c + 1;
    else runs.push({ start: c, end: c + 1 });
  }
  const out = [];
  const push = (t, lag, bend = 0) => {
    const last = out[out.length - 1];
    const v = Math.round(lag);
    if (last && last.t === t && last.lag === v) {
      last.bend = bend;
      return;
    }
    if (out.length >= 2 && out[out.length - 1].t === t && out[out.length - 2].t === t) out.pop();
    out.push({ t, lag: v, bend });
  };
  // The original line from a to b (a cut at each end, bends shared).
  const seg = (x) => points.findIndex((p, k) => points[k + 1] && p.t <= x && points[k + 1].t > x);
  const share = (x, y) => {
    const k = seg((x + y) / 2);
    if (k < 0 || !points[k].bend) return 0;
    return Math.round((points[k].bend * (y - x)) / (points[k + 1].t - points[k].t));
  };
  const copy = (a, b) => {
    const at = points.filter((p) => p.t === a);
    const stops = [{ t: a, lag: at.length ? at[at.length - 1].lag : valueAt(points, a) },
      ...points.filter((p) => p.t > a && p.t < b), { t: b, lag: valueBefore(points, b) }];
    stops.forEach((p, k) => push(p.t, p.lag, stops[k + 1] ? share(p.t, stops[k + 1].t) : 0));
  };
  let t = 0;
  for (const run of runs) {
    const a = edge(run.start);
    if (a > t) copy(t, a);
    for (let c = run.start; c < run.end; c++) {
      push(edge(c), cells.get(c));
      push(edge(c + 1), cells.get(c));
    }
    t = edge(run.end);
  }
  if (t < UNIT) copy(t, UNIT);
  // Flat steps carried on: drop the middle of three equal lags in a row.
  const merged = out.filter((p, i) => {
    const a = out[i - 1];
    const b = out[i + 1];
    return !(a && b && a.lag === p.lag && b.lag === p.lag && !a.bend && !p.bend && a.t < p.t && p.t < b.t);
  });
  return tidy(merged);
}

// The fewest straight-line points within a tolerance of 193 samples
// (Ramer-Douglas-Peucker), the tolerance growing until they fit `most`.
export function straightFit(samples, most) {
  const n = samples.length;
  const keep = (tol) => {
    const marks = new Array(n).fill(false);
    marks[0] = true;
    marks[n - 1] = true;
    const stack = [[0, n - 1]];
    while (stack.length) {
      const [a, b] = stack.pop();
      let worst = -1;
      let far = tol;
      for (let i = a + 1; i < b; i++) {
        const line = samples[a] + ((samples[b] - samples[a]) * (i - a)) / (b - a);
        const d = Math.abs(samples[i] - line);
        if (d > far) { far = d; worst = i; }
      }
      if (worst >= 0) {
        marks[worst] = true;
        stack.push([a, worst], [worst, b]);
      }
    }
    return marks.map((m, i) => (m ? i : -1)).filter((i) => i >= 0);
  };
  let tol = 0.6;
  let kept = keep(tol);
  while (kept.length > most) {
    tol *= 1.5;
    kept = keep(tol);
  }
  return kept.map((i) => ({ t: Math.round((i * UNIT) / (n - 1)), lag: clamp(Math.round(samples[i]), 0, UNIT), bend: 0 }));
}

// Adds a point at (t, lag) where it falls by t; {points, index} or null at
// the most points or where two points share that t already.
export function insertPoint(points, t, lag) {
  if (points.length >= MOST_POINTS || t < 0 || t > UNIT) return null;
  if (points.filter((p) => p.t === t).length >= 2) return null;
  let i = points.length - 1;
  while (i > 0 && points[i].t > t) i--;
  if (i === points.length - 1) i = points.length - 2;
  const p = points[i];
  const next = points[i + 1];
  const share = next.t > p.t ? Math.max(0, Math.min(1, (t - p.t) / (next.t - p.t))) : 0;
  const out = points.map((q) => ({ ...q }));
  out[i].bend = Math.round(p.bend * share);
  out.splice(i + 1, 0, { t, lag, bend: Math.round(p.bend * (1 - share)) });
  return { points: tidy(out), index: i + 1 };
}

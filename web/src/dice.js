// Random and Vary: a new pattern from the model's dice or vary, seeded at
// random, in the category the pattern belongs to. The dice on the Random
// button then turns to another face; pips travel to their nearest new
// places so none cross, spare ones shrink away and new ones grow.

import { raw } from './model.js';
import { reducedMotion } from './motion.js';

const SVG = 'http://www.w3.org/2000/svg';
const TURN_MS = 200;
const LOW = 3.6;
const MID = 7;
const HIGH = 10.4;
const FACES = {
  1: [[MID, MID]],
  2: [[LOW, LOW], [HIGH, HIGH]],
  3: [[LOW, LOW], [MID, MID], [HIGH, HIGH]],
  4: [[LOW, LOW], [HIGH, LOW], [LOW, HIGH], [HIGH, HIGH]],
  5: [[LOW, LOW], [HIGH, LOW], [MID, MID], [LOW, HIGH], [HIGH, HIGH]],
  6: [[LOW, LOW], [HIGH, LOW], [LOW, MID], [HIGH, MID], [LOW, HIGH], [HIGH, HIGH]],
};
const pipRadius = (count) => (count === 6 ? 1.25 : count === 5 ? 1.45 : 1.6);
const easeOutCubic = (t) => 1 - Math.pow(1 - t, 3);

// Pairs old and new places closest first: [[from, to]], with null for a pip
// that appears or goes.
export function matchPips(from, to) {
  const pairs = [];
  from.forEach((a, i) => to.forEach((b, j) => pairs.push({ i, j, d: Math.hypot(a[0] - b[0], a[1] - b[1]) })));
  pairs.sort((x, y) => x.d - y.d || x.i - y.i || x.j - y.j);
  const usedFrom = new Set();
  const usedTo = new Set();
  const moves = [];
  for (const { i, j } of pairs) {
    if (usedFrom.has(i) || usedTo.has(j)) continue;
    usedFrom.add(i);
    usedTo.add(j);
    moves.push([from[i], to[j]]);
  }
  from.forEach((a, i) => { if (!usedFrom.has(i)) moves.push([a, null]); });
  to.forEach((b, j) => { if (!usedTo.has(j)) moves.push([null, b]); });
  return moves;
}

export function createDiceFace(button) {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', '0 0 14 14');
  svg.setAttribute('class', 'icon dice-face');
  svg.setAttribute('aria-hidden', 'true');
  const frame = document.createElementNS(SVG, 'rect');
  frame.setAttribute('class', 'dice-frame');
  Object.entries({ x: 0.75, y: 0.75, width: 12.5, height: 12.5 }).forEach(([k, v]) => frame.setAttribute(k, v));
  svg.append(frame);
  button.textContent = '';
  button.append(svg);
  let count = 5;
  let running = 0;

  function draw(circles) {
    svg.querySelectorAll('circle').forEach((c) => c.remove());
    for (const [x, y, r] of circles) {
      if (r <= 0.01) continue;
      const c = document.createElementNS(SVG, 'circle');
      c.setAttribute('cx', x.toFixed(2));
      c.setAttribute('cy', y.toFixed(2));
      c.setAttribute('r', r.toFixed(2));
      svg.append(c);
    }
  }

  function still(n) {
    draw(FACES[n].map(([x, y]) => [x, y, pipRadius(n)]));
  }

  function turn() {
    const was = count;
    let next = was;
    while (next === was) next = 1 + Math.floor(Math.random() * 6);
    count = next;
    svg.dataset.pips = String(next);
    cancelAnimationFrame(running);
    if (reducedMotion()) {
      still(next);
      return;
    }
    const moves = matchPips(FACES[was], FACES[next]);
    const r0 = pipRadius(was);
    const r1 = pipRadius(next);
    const began = performance.now();
    const frame = (now) => {
      const t = easeOutCubic(Math.min(1, (now - began) / TURN_MS));
      draw(moves.map(([a, b]) => {
        if (!b) return [a[0], a[1], r0 * (1 - t)];
        if (!a) return [b[0], b[1], r1 * t];
        return [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, r0 + (r1 - r0) * t];
      }));
      if (t < 1) running = requestAnimationFrame(frame);
    };
    running = requestAnimationFrame(frame);
  }

  svg.dataset.pips = String(count);
  still(count);
  return { turn, pips: () => count };
}

// The category dice and vary draw from: the pattern's own factory category,
// else the one on show when it is a factory category, else none.
export function rollCategory(page, text) {
  const factory = page.catalogue.patterns.find((p) => page.parse(p.text).text === text);
  if (factory && factory.category) return factory.category;
  return page.catalogue.categories.includes(page.category) ? page.category : '';
}

export function rollPattern(page, kind) {
  const text = page.currentText();
  const seed = Math.floor(Math.random() * 2147483647);
  const model = raw();
  const category = rollCategory(page, text);
  const result = kind === 'vary' ? model.vary(text, category, seed) : model.dice(text, category, seed);
  if (!result || result === text) return false;
  if (page.clearSelection) page.clearSelection();
  page.setPattern(result);
  return true;
}

export function buildDice(page) {
  const face = createDiceFace(document.getElementById('dice'));
  page.rollPattern = (kind) => rollPattern(page, kind);
  document.getElementById('dice').addEventListener('click', () => {
    face.turn();
    page.rollPattern('dice');
  });
  document.getElementById('vary').addEventListener('click', () => page.rollPattern('vary'));
}

// Plays' icons: a die for a share of the times round (Rand), a counter for
// some of every n (Inc). The icon turns over when the kind changes.

import { reducedMotion } from './motion.js';

const SVG = 'http://www.w3.org/2000/svg';
const TURN_MS = 240;

function svg(className) {
  const element = document.createElementNS(SVG, 'svg');
  element.setAttribute('viewBox', '0 0 16 16');
  element.setAttribute('class', `plays-icon ${className}`);
  element.setAttribute('aria-hidden', 'true');
  return element;
}

function add(parent, name, attributes) {
  const child = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) child.setAttribute(key, String(value));
  parent.append(child);
  return child;
}

// A die showing five.
export function diceIcon() {
  const icon = svg('share');
  add(icon, 'rect', { x: 1.5, y: 1.5, width: 13, height: 13, fill: 'none', 'stroke-width': 1.6 });
  for (const [cx, cy] of [[5, 5], [11, 5], [8, 8], [5, 11], [11, 11]]) add(icon, 'circle', { cx, cy, r: 1.3, stroke: 'none' });
  return icon;
}

// A counter: four passes, the first lit.
export function counterIcon() {
  const icon = svg('every');
  for (let i = 0; i < 4; i++) {
    add(icon, 'rect', { x: 1 + i * 3.75, y: 4, width: 2.6, height: 8, 'stroke-width': 1, fill: i === 0 ? 'currentColor' : 'none' });
  }
  return icon;
}

export const playsIcon = (kind) => (kind === 'every' ? counterIcon() : diceIcon());

// Replaces `old` by the icon of `kind`, turning it over when the kind changed.
export function turnIcon(old, kind) {
  const icon = playsIcon(kind);
  if (old && old.isConnected) old.replaceWith(icon);
  const turned = old && !old.classList.contains(kind);
  if (turned && !reducedMotion() && icon.animate) {
    icon.animate([{ transform: 'rotateY(90deg)' }, { transform: 'none' }], { duration: TURN_MS, easing: 'ease-out' });
  }
  return icon;
}

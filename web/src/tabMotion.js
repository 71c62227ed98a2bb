// A row of tabs changing between two builds: tabs slide from their old
// places, new ones grow in, and removed ones shrink and fade where they were.
// Tabs are matched by key, so a tab rebuilt as a new element still slides.

import { reducedMotion } from './motion.js';

const SLIDE_MS = 260;
const GROW_MS = 200;
const GROW_DELAY_MS = 70;
const LEAVE_MS = 200;
const LOOK = ['backgroundColor', 'color', 'boxShadow', 'font', 'padding'];

// entries: [{key, element}]. Records where each is on screen (moving ones
// where they are right now) and how it looks, for a leaving copy.
export function captureRow(entries) {
  const before = new Map();
  for (const { key, element } of entries) {
    const style = getComputedStyle(element);
    const look = Object.fromEntries(LOOK.map((name) => [name, style[name]]));
    look.width = `${element.offsetWidth}px`;
    look.height = `${element.offsetHeight}px`;
    before.set(key, { element, rect: element.getBoundingClientRect(), look });
  }
  return before;
}

function stop(element) {
  for (const running of element.getAnimations()) if (running.id === 'tab-motion') running.cancel();
}

function start(element, keyframes, options) {
  return element.animate(keyframes, { id: 'tab-motion', ...options });
}

// The removed element itself, kept a moment where it was; it no longer
// counts as a tab (its classes go) and takes no input.
function leave(row, rowRect, scale, { element, rect, look }) {
  element.className = 'tab-ghost flat';
  element.setAttribute('aria-hidden', 'true');
  element.inert = true;
  element.removeAttribute('title');
  element.style.transform = '';
  Object.assign(element.style, look, {
    left: `${(rect.left - rowRect.left) / scale}px`,
    top: `${(rect.top - rowRect.top) / scale}px`,
  });
  row.append(element);
  const fading = element.animate([{ transform: 'none', opacity: 1 }, { transform: 'scale(0.5)', opacity: 0 }],
    { duration: LEAVE_MS, easing: 'ease-in', fill: 'forwards' });
  fading.finished.catch(() => {}).then(() => element.remove());
}

// row: the tabs' container (positioned); entries: the new build's [{key,
// element}]; scale: the row's on-screen size per layout pixel.
export function playRow(row, before, entries, scale) {
  if (reducedMotion()) return;
  const rowRect = row.getBoundingClientRect();
  const kept = new Set();
  // Where the tabs end up, without what is left of an earlier change.
  for (const { element } of entries) stop(element);
  for (const { key, element } of entries) {
    const old = before.get(key);
    if (!old) {
      start(element, [{ transform: 'scale(0.4)' }, { transform: 'none' }],
        { duration: GROW_MS, delay: GROW_DELAY_MS, easing: 'ease-out', fill: 'backwards' });
      continue;
    }
    kept.add(key);
    const now = element.getBoundingClientRect();
    const dx = (old.rect.left - now.left) / scale;
    const dy = (old.rect.top - now.top) / scale;
    if (Math.abs(dx) < 0.5 && Math.abs(dy) < 0.5) continue;
    start(element, [{ transform: `translate(${dx}px, ${dy}px)` }, { transform: 'none' }],
      { duration: SLIDE_MS, easing: 'cubic-bezier(0.2, 0.8, 0.2, 1)' });
  }
  for (const [key, old] of before) {
    if (!kept.has(key) && !old.element.isConnected) leave(row, rowRect, scale, old);
  }
}

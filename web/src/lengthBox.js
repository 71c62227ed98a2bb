// The pattern's length: a box to type it in, in bars or beats, and a button
// that switches the unit. A typed length counts when the model can set it
// on an empty pattern at all; anything else shakes the box. Up and Down step
// through the catalogue's named lengths.

import { raw } from './model.js';
import { reducedMotion } from './motion.js';

const BOX_TIP = 'Type the length: from 1 beat to 8 bars. Up and down step through 1/2, 1, 2 and 4 bars.';
const UNIT_TIP = 'Bars or beats: the number stays, so 3 bars becomes 3 beats';
const TYPABLE = /^[0-9./]$/;
const TOLERANCE = 1e-9;
const MIN_WIDTH_PX = 14;

export function shownLength(beats, unit) {
  const n = unit === 'bars' ? beats / 4 : beats;
  return String(Number(n.toFixed(3)));
}

export function unitWord(beats, unit) {
  if (unit === 'bars') return Math.abs(beats - 4) < TOLERANCE ? 'bar' : 'bars';
  return Math.abs(beats - 1) < TOLERANCE ? 'beat' : 'beats';
}

// The model leaves both empty patterns alone when it cannot read a length.
export function validLength(lengthText) {
  const model = raw();
  return model.setLength('half|', lengthText) !== 'half|' || model.setLength('1bar|', lengthText) !== '1bar|';
}

export function buildLengthBox(page) {
  const box = document.getElementById('lengthBox');
  const unitButton = document.getElementById('lengthUnit');
  const measure = document.createElement('canvas').getContext('2d');
  box.title = BOX_TIP;
  unitButton.title = UNIT_TIP;

  const beats = () => page.parse(page.currentText()).beats;
  const shown = () => shownLength(beats(), page.unit);

  function fitWidth() {
    const style = getComputedStyle(box);
    measure.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const text = box.value || '0';
    box.style.width = `${Math.max(MIN_WIDTH_PX, Math.ceil(measure.measureText(text).width)) + 2}px`;
  }

  function show() {
    box.value = shown();
    unitButton.textContent = unitWord(beats(), page.unit);
    fitWidth();
  }

  function shake() {
    if (reducedMotion()) return;
    box.animate([{ transform: 'none' }, { transform: 'translateX(-4px)' }, { transform: 'translateX(4px)' },
      { transform: 'none' }], { duration: 180, easing: 'linear' });
  }

  function apply(lengthText) {
    const text = page.currentText();
    const next = raw().setLength(text, lengthText);
    if (next !== text) page.setPattern(next);
  }

  // Tries what was typed; an empty or unchanged box changes nothing.
  function commit() {
    const typed = box.value.trim();
    if (typed && typed !== shown()) {
      const lengthText = `${typed} ${page.unit}`;
      if (validLength(lengthText)) apply(lengthText);
      else shake();
    }
    show();
  }

  function step(direction) {
    const now = beats();
    const named = page.catalogue.lengths;
    const target = direction > 0
      ? named.find((l) => l.beats > now + TOLERANCE)
      : [...named].reverse().find((l) => l.beats < now - TOLERANCE);
    if (target) apply(target.id);
    show();
    box.select();
  }

  box.addEventListener('focus', () => box.select());
  // A click would put the caret where it landed instead.
  box.addEventListener('mouseup', (event) => event.preventDefault());
  box.addEventListener('blur', commit);
  box.addEventListener('input', () => {
    const clean = box.value.replace(/[^0-9./]/g, '');
    if (clean !== box.value) box.value = clean;
    fitWidth();
  });
  box.addEventListener('keydown', (event) => {
    // The page's shortcuts never see what is typed here.
    event.stopPropagation();
    if (event.key === 'Enter') {
      event.preventDefault();
      box.blur();
    } else if (event.key === 'Escape') {
      event.preventDefault();
      box.value = shown();
      box.blur();
    } else if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
      event.preventDefault();
      step(event.key === 'ArrowUp' ? 1 : -1);
    } else if (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !TYPABLE.test(event.key)) {
      event.preventDefault();
    }
  });

  unitButton.addEventListener('click', () => {
    const number = document.activeElement === box && box.value.trim() ? box.value.trim() : shown();
    page.unit = page.unit === 'bars' ? 'beats' : 'bars';
    const lengthText = `${number} ${page.unit}`;
    if (validLength(lengthText)) apply(lengthText);
    show();
    page.render();
  });

  page.renderers.push(() => {
    if (document.activeElement !== box) show();
  });
}

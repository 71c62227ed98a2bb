// A knob: a value with its unit, a caption and a bar filled to the value's
// proportion. Dragging, the wheel and the arrow keys move the proportion;
// the value follows it through a skew that puts the centre value in the
// middle of the travel, rounded to the parameter's step.

import { wheelStepper } from './wheel.js';

const DRAG_START_PX = 3;
const DRAG_SPAN_PX = 180;
const STEP = 0.02;
const FINE_STEP = 0.005;

const clamp01 = (p) => Math.min(1, Math.max(0, p));

// range: {min, max, centre (or null), step}.
export function skewOf({ min, max, centre }) {
  if (typeof centre !== 'number' || !(centre > min && centre < max)) return 1;
  return Math.log(0.5) / Math.log((centre - min) / (max - min));
}

export function valueAt(p, range) {
  return range.min + (range.max - range.min) * Math.pow(clamp01(p), 1 / skewOf(range));
}

export function proportionOf(value, range) {
  const v = Math.min(range.max, Math.max(range.min, value));
  return Math.pow((v - range.min) / (range.max - range.min), skewOf(range));
}

export function roundTo(value, step) {
  if (!(step > 0)) return value;
  const digits = Math.max(0, Math.ceil(-Math.log10(step) - 1e-9));
  return Number((Math.round(value / step) * step).toFixed(digits));
}

// The drag also ends when the mouse moves with no button down (the release
// happened where the page could not see it), when the pointer capture is
// lost or when the window loses the focus. end() must ignore a drag that
// is already over.
export function endWhenLetGo(element, end) {
  window.addEventListener('pointermove', (event) => { if (event.buttons === 0) end(); });
  element.addEventListener('lostpointercapture', () => end());
  window.addEventListener('blur', () => end());
}

// options: page, key (the page's parameter key, also the gesture id),
// range, resetValue (double-click), caption(), show(value) -> {value, unit},
// title, canMove() (false: only clicks), onClick().
export function makeKnob(element, options) {
  const { page, key, range, resetValue, caption, show, title } = options;
  const canMove = options.canMove || (() => true);
  const steps = wheelStepper();

  element.classList.add('knob');
  element.tabIndex = 0;
  element.setAttribute('role', 'slider');
  element.textContent = '';
  const captionLine = document.createElement('div');
  captionLine.className = 'caption knob-caption';
  const valueLine = document.createElement('div');
  valueLine.className = 'knob-value';
  const number = document.createElement('span');
  number.className = 'knob-number';
  const unit = document.createElement('span');
  unit.className = 'knob-unit';
  valueLine.append(number, unit);
  const bar = document.createElement('div');
  bar.className = 'knob-bar';
  const fill = document.createElement('div');
  fill.className = 'knob-fill';
  bar.append(fill);
  element.append(captionLine, valueLine, bar);

  // The exact proportion last set, kept while it still gives the value
  // shown: small steps near a skewed end would otherwise round back to
  // where they started and never get anywhere.
  let exact = null;
  let drag = null;
  // Whether the click that follows a release is a click on the knob: not
  // after a drag (the menus may also swallow it, when it closes theirs).
  let clicked = false;

  function current() {
    const v = Number(page.S[key]);
    return Number.isFinite(v) ? Math.min(range.max, Math.max(range.min, v)) : resetValue;
  }

  function position() {
    const v = current();
    if (exact !== null && roundTo(valueAt(exact, range), range.step) === v) return exact;
    return proportionOf(v, range);
  }

  function setValue(value) {
    if (!Number.isFinite(value)) return;
    const v = Math.min(range.max, Math.max(range.min, value));
    if (v !== page.S[key]) page.backend.setParam(key, v);
    else render();
  }

  function moveTo(p) {
    if (!Number.isFinite(p)) return;
    exact = clamp01(p);
    setValue(roundTo(valueAt(exact, range), range.step));
  }

  function finish(released) {
    const ended = drag;
    if (!ended) return;
    drag = null;
    element.classList.remove('dragging');
    if (ended.moving) page.backend.gesture(key, false);
    clicked = released && !ended.moved;
  }

  element.addEventListener('click', () => {
    if (clicked && options.onClick) options.onClick();
    clicked = false;
  });

  element.addEventListener('pointerdown', (event) => {
    if (event.button !== 0 || !event.isPrimary || drag) return;
    element.focus();
    drag = { id: event.pointerId, x: event.clientX, y: event.clientY, p: position(),
      moved: false, moving: canMove() };
    element.setPointerCapture(event.pointerId);
    if (drag.moving) {
      element.classList.add('dragging');
      page.backend.gesture(key, true);
    }
  });

  element.addEventListener('pointermove', (event) => {
    if (!drag || event.pointerId !== drag.id || event.buttons === 0) return;
    const dx = event.clientX - drag.x;
    const dy = event.clientY - drag.y;
    if (!drag.moved && Math.hypot(dx, dy) > DRAG_START_PX) drag.moved = true;
    if (drag.moved && drag.moving) moveTo(drag.p + (dx - dy) / (page.scale || 1) / DRAG_SPAN_PX);
  });

  element.addEventListener('pointerup', (event) => {
    if (drag && event.pointerId === drag.id) finish(true);
  });
  element.addEventListener('pointercancel', () => finish(false));
  endWhenLetGo(element, () => finish(false));

  element.addEventListener('dblclick', () => {
    exact = null;
    setValue(resetValue);
  });

  element.addEventListener('wheel', (event) => {
    event.preventDefault();
    const n = steps(event);
    if (n && canMove()) moveTo(position() + n * STEP);
  }, { passive: false });

  element.addEventListener('keydown', (event) => {
    const amount = event.shiftKey ? FINE_STEP : STEP;
    let direction = 0;
    if (event.key === 'ArrowUp' || event.key === 'ArrowRight') direction = 1;
    else if (event.key === 'ArrowDown' || event.key === 'ArrowLeft') direction = -1;
    if (direction) {
      if (canMove()) moveTo(position() + direction * amount);
    } else if ((event.key === 'Enter' || event.key === ' ') && options.onClick) {
      options.onClick();
    } else {
      return;
    }
    event.preventDefault();
    event.stopPropagation();
  });

  function render() {
    const v = current();
    const shown = show(v);
    captionLine.textContent = caption();
    number.textContent = shown.value;
    unit.textContent = shown.unit || '';
    fill.style.width = `${(position() * 100).toFixed(2)}%`;
    // A knob that cannot move now (Band's split while Band is All) looks idle.
    element.classList.toggle('idle', !canMove());
    element.title = title;
    element.setAttribute('aria-label', caption());
    element.setAttribute('aria-valuetext', `${shown.value}${shown.unit ? ` ${shown.unit}` : ''}`);
  }

  return { render, element };
}

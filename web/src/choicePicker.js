// A control that shows one of a few named choices of a parameter: a click,
// Enter or space opens a menu of them, and a scroll step or an arrow key
// moves one choice up or down, stopping at either end.

import { wheelStepper } from './wheel.js';

const MENU_WIDTH = 140;

// options: page, key, labels, caption, title.
export function makeChoicePicker(element, { page, key, labels, caption, title }) {
  const steps = wheelStepper();
  element.classList.add('knob', 'picker');
  element.tabIndex = 0;
  element.setAttribute('role', 'button');
  element.setAttribute('aria-haspopup', 'menu');
  element.textContent = '';
  const captionLine = document.createElement('div');
  captionLine.className = 'caption knob-caption';
  captionLine.textContent = caption;
  const valueLine = document.createElement('div');
  valueLine.className = 'knob-value';
  const number = document.createElement('span');
  number.className = 'knob-number';
  valueLine.append(number);
  element.append(captionLine, valueLine);
  element.title = title;

  const current = () => {
    const v = Math.round(Number(page.S[key]));
    return Number.isFinite(v) ? Math.min(labels.length - 1, Math.max(0, v)) : 0;
  };

  function choose(index) {
    const next = Math.min(labels.length - 1, Math.max(0, index));
    if (next !== page.S[key]) page.backend.setParam(key, next);
  }

  function open() {
    const now = current();
    page.showMenu(labels.map((label, i) => ({ label, tick: i === now, action: () => choose(i) })),
      element, { width: MENU_WIDTH });
  }

  element.addEventListener('click', open);
  element.addEventListener('wheel', (event) => {
    event.preventDefault();
    const n = steps(event);
    if (n) choose(current() + n);
  }, { passive: false });
  element.addEventListener('keydown', (event) => {
    if (event.key === 'ArrowUp' || event.key === 'ArrowRight') choose(current() + 1);
    else if (event.key === 'ArrowDown' || event.key === 'ArrowLeft') choose(current() - 1);
    else if (event.key === 'Enter' || event.key === ' ') open();
    else return;
    event.preventDefault();
    event.stopPropagation();
  });

  return {
    render() {
      number.textContent = labels[current()];
      element.setAttribute('aria-label', `${caption}: ${labels[current()]}`);
    },
  };
}

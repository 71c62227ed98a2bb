// Small movements: the split-flap word roll, and the press of a button
// (the box sinks and its icon moves, see .pressed in app.css).

const LETTER_GAP_MS = 34;
const LETTER_MS = 300;
const SETTLE_MS = 310;

export function reducedMotion() {
  return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
}

// Rolls each letter that differs into the new word, left to right; letters
// that stay the same never move, and the plain word returns at the end.
export function rollWord(element, word) {
  const old = element.dataset.word ?? element.textContent;
  element.dataset.word = word;
  clearTimeout(element.rollTimer);
  if (reducedMotion()) {
    element.textContent = word;
    return;
  }
  element.textContent = '';
  element.setAttribute('aria-label', word);
  const length = Math.max(old.length, word.length);
  let first = -1;
  let last = 0;
  for (let i = 0; i < length; i++) {
    const from = old[i] || '';
    const to = word[i] || '';
    const cell = document.createElement('span');
    cell.className = 'roll';
    if (from === to) {
      cell.textContent = to;
    } else {
      if (first < 0) first = i;
      const delay = (i - first) * LETTER_GAP_MS;
      last = delay;
      cell.classList.add('rolling');
      cell.style.setProperty('--delay', `${delay}ms`);
      cell.style.setProperty('--roll', `${LETTER_MS}ms`);
      // The old letter is drawn by the style sheet from data-letter, so the
      // element's text is the new word all through the roll.
      const out = document.createElement('span');
      out.className = 'roll-out';
      out.dataset.letter = from;
      const into = document.createElement('span');
      into.className = 'roll-in';
      into.textContent = to;
      cell.append(out, into);
      if (!to) cell.classList.add('vanishing');
    }
    element.append(cell);
  }
  element.rollTimer = setTimeout(() => {
    element.textContent = word;
    element.removeAttribute('aria-label');
  }, last + SETTLE_MS);
}

export function press(button) {
  if (!button || button.disabled) return;
  button.classList.remove('pressed');
  void button.offsetWidth;
  button.classList.add('pressed');
  setTimeout(() => button.classList.remove('pressed'), 340);
}

// Presses a button when the primary button goes down on it or the keyboard
// clicks it (a click with no pointer behind it).
export function pressOnActivate(button) {
  button.addEventListener('pointerdown', (event) => { if (event.button === 0) press(button); });
  button.addEventListener('click', (event) => { if (event.detail === 0) press(button); });
}

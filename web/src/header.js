// The header: twelve slot buttons with their maps, Preview, and undo/redo.

import { createMiniMap } from './minimap.js';
import { pressOnActivate, rollWord } from './motion.js';
import { createPicks } from './picks.js';
import { previewAudioPresent } from './platform.js';

const PREVIEW_TIP = 'Preview: while the host is stopped, play a drum loop through the pattern. '
  + 'The host playing turns it off';

export function buildHeader(page, blockColour) {
  const { backend } = page;
  const slotsRow = document.getElementById('slots');
  const maps = [];
  const buttons = [];
  for (let i = 0; i < page.catalogue.slots; i++) {
    const button = document.createElement('button');
    button.className = 'slot';
    button.dataset.slot = String(i);
    const number = document.createElement('span');
    number.className = 'slot-number';
    number.textContent = String(i + 1);
    const map = createMiniMap(44, 8, page.parse, blockColour);
    button.append(number, map.canvas);
    button.addEventListener('click', () => page.selectSlot(i));
    slotsRow.append(button);
    maps.push(map);
    buttons.push(button);
  }

  const preview = document.getElementById('previewButton');
  const previewWord = preview.querySelector('.word');
  preview.title = PREVIEW_TIP;
  preview.addEventListener('click', () => page.togglePreview());

  const undo = document.getElementById('undo');
  const redo = document.getElementById('redo');
  undo.addEventListener('click', () => backend.undo());
  redo.addEventListener('click', () => backend.redo());

  for (const id of ['previewButton', 'chainButton', 'undo', 'redo', 'settingsButton']) {
    pressOnActivate(document.getElementById(id));
  }

  const header = document.getElementById('header');
  const picked = createPicks(document.getElementById('stage'));
  const numbers = buttons.map((_, i) => String(i + 1));
  let previewShown = null;

  page.renderers.push(() => {
    const { S } = page;
    buttons.forEach((button, i) => {
      maps[i].show(S.slots[i]);
      button.classList.toggle('lit', i === S.slot);
      button.setAttribute('aria-pressed', String(i === S.slot));
      button.title = `Pattern ${i + 1}: ${page.browser.slotName(S.slots[i])}`;
    });
    picked(buttons.map((b) => b.firstChild), numbers, S.slot);
    // In a browser only the optional audio module can make Preview heard.
    const silent = !page.inPlugin && !previewAudioPresent();
    preview.disabled = silent && !S.preview;
    preview.title = silent ? `${PREVIEW_TIP} (no preview sound in this browser)` : PREVIEW_TIP;
    preview.classList.toggle('lit', !!S.preview);
    preview.setAttribute('aria-pressed', String(!!S.preview));
    const word = S.preview ? 'Playing' : 'Preview';
    if (word !== previewShown) {
      if (previewShown === null) previewWord.textContent = word;
      else rollWord(previewWord, word);
      previewShown = word;
    }
    undo.disabled = !S.canUndo;
    redo.disabled = !S.canRedo;
    // A tighter header when the slot buttons do not fit.
    header.classList.remove('tight');
    if (slotsRow.scrollWidth > slotsRow.clientWidth + 1) header.classList.add('tight');
  });
}

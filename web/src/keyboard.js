// Keys outside text fields. Keys whose regions are not built yet fall through.

import { moveLayer } from './layers.js';
import { press } from './motion.js';

function inTextField(target) {
  return target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));
}

export function installKeyboard(page) {
  const { backend } = page;
  const sheetOpen = () => !!page.settingsOpen || page.prompt.isOpen();

  window.addEventListener('keydown', (event) => {
    if (inTextField(event.target)) return;
    const mod = event.ctrlKey || event.metaKey;
    const key = event.key;
    const plain = !mod && !event.altKey;

    // A grid drag owns Escape (dropping the drag) and keeps undo away.
    if (page.dragging && page.dragging()) {
      const letter = key.toLowerCase();
      if (key === 'Escape') {
        event.preventDefault();
        page.dropDrag();
      } else if (mod && (letter === 'z' || letter === 'y')) event.preventDefault();
      return;
    }

    // A shape being edited takes Escape, Enter, Delete and mod+A.
    if (page.shapeKey && page.shapeKey(event)) {
      event.preventDefault();
      return;
    }

    // Escape closes the innermost thing open: a menu, the prompt, settings, the chain.
    if (key === 'Escape') {
      if (page.menu.isOpen()) page.menu.close();
      else if (page.prompt.isOpen()) page.prompt.close();
      else if (page.settingsOpen) page.showSettings(false);
      else if (page.chainOpen) page.showChain(false);
      else if (page.clearSelection) page.clearSelection();
      else return;
      event.preventDefault();
      return;
    }

    // Alt with an arrow nudges the whole pattern a step (with Shift a tick).
    if (event.altKey && !mod && (key === 'ArrowLeft' || key === 'ArrowRight')) {
      event.preventDefault();
      if (sheetOpen() || !page.nudgePattern) return;
      const ticks = event.shiftKey ? 1 : page.constants.STEP;
      page.nudgePattern(key === 'ArrowLeft' ? -ticks : ticks);
      return;
    }

    // "/" needs Shift on some layouts, so Shift does not matter here, nor
    // for "{" and "}" below.
    if (plain && key === '/' && !sheetOpen() && page.showFind) {
      event.preventDefault();
      page.showFind();
      return;
    }

    if (plain && '[]{}'.includes(key) && key.length === 1 && !sheetOpen() && !page.menu.isOpen()) {
      if (page.layers() < 2) return;
      event.preventDefault();
      const shown = page.shownLayer();
      if (key === '[' || key === ']') {
        page.showLayer(shown + (key === '[' ? -1 : 1));
      } else {
        const result = moveLayer(page.slotText(), shown, shown + (key === '{' ? -1 : 1), shown);
        page.changeLayers(result);
      }
      return;
    }

    if ((key === 'Delete' || key === 'Backspace') && !mod && page.deleteSelected) {
      if (page.deleteSelected()) event.preventDefault();
      return;
    }

    if (mod && !event.altKey) {
      const letter = key.toLowerCase();
      // The selected blocks: all, duplicate, copy, cut, paste.
      const blockKeys = {
        a: () => page.selectAll(),
        d: () => page.duplicateSelected(),
        c: () => page.copySelected(false),
        x: () => page.copySelected(true),
        v: () => page.pasteBlocks(),
      };
      if (!event.shiftKey && blockKeys[letter] && page.selectAll && !sheetOpen()) {
        event.preventDefault();
        blockKeys[letter]();
        return;
      }
      if (letter === 'o') {
        event.preventDefault();
        if (!sheetOpen() && page.showLoader) page.showLoader('patterns');
        return;
      }
      if (letter === 'f' && !event.shiftKey) {
        event.preventDefault();
        if (!sheetOpen() && page.showFind) page.showFind();
        return;
      }
      const redo = (letter === 'z' && event.shiftKey) || letter === 'y';
      if (letter === 'z' || letter === 'y') {
        event.preventDefault();
        const button = document.getElementById(redo ? 'redo' : 'undo');
        press(button);
        if (redo) backend.redo();
        else backend.undo();
      }
    }
  });
}

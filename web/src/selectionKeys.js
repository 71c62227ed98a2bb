// What the keys do to the selected blocks: delete, duplicate along the bar,
// copy or cut to the page's block clipboard, and paste.

import { raw } from './model.js';
import { STEP, TICKS } from './gridGeometry.js';
import { eraseBlocks } from './blockEdits.js';

export function installSelectionKeys(page, selection) {
  const model = raw();
  let clipboard = '';
  const lift = (text, sel) => model.lift(text, sel.start, sel.end, sel.lanes);
  const snippetOf = (text) => JSON.parse(model.parseSnippet(text));

  page.deleteSelected = () => {
    const blocks = selection.blocks();
    if (!blocks.length) return false;
    selection.clear();
    page.setPattern(eraseBlocks(page.currentText(), blocks));
    page.render();
    return true;
  };

  // The copy goes straight after the selection and becomes it, so repeats
  // carry on along the bar; nothing when it would run past the end.
  page.duplicateSelected = () => {
    const sel = selection.get();
    if (sel.start < 0) return false;
    const text = page.currentText();
    const snippet = lift(text, sel);
    const { span } = snippetOf(snippet);
    if (!span || sel.end + span > TICKS) return false;
    page.setPattern(model.stamp(text, snippet, sel.end));
    selection.set(sel.end, sel.end + span, sel.lanes);
    page.render();
    return true;
  };

  page.copySelected = (cut) => {
    const sel = selection.get();
    if (sel.start < 0) return false;
    clipboard = lift(page.currentText(), sel);
    if (cut) page.deleteSelected();
    return true;
  };

  // At the step under the pointer, else after the selection, else at 0;
  // moved so that it fits.
  page.pasteBlocks = () => {
    if (!clipboard) return false;
    const { span, blocks } = snippetOf(clipboard);
    if (!span) return false;
    const sel = selection.get();
    let at = 0;
    if (page.hoverTick >= 0) at = Math.floor(page.hoverTick / STEP) * STEP;
    else if (sel.start >= 0) at = sel.end;
    at = Math.max(0, Math.min(TICKS - span, at));
    page.setPattern(model.stamp(page.currentText(), clipboard, at));
    const lanes = blocks.reduce((mask, b) => mask | (1 << b.lane), 0);
    selection.set(at, at + span, lanes);
    page.render();
    return true;
  };

  page.selectAll = () => {
    selection.set(0, TICKS, 7);
    page.render();
  };

  page.blockClipboard = () => clipboard;
}

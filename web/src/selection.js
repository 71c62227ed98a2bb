// The grid's selection: a tick range and a lane mask. The selected blocks
// are those starting inside the range in one of the lanes. Whenever the
// pattern changes under it (undo, redo, the host), the selection keeps only
// the blocks that are still there exactly as they were.

import { blockEnd, laneBit } from './blockEdits.js';

export const NO_SELECTION = Object.freeze({ start: -1, end: -1, lanes: 0 });

const same = (a, b) => a.start === b.start && a.length === b.length && a.lane === b.lane
  && a.mode === b.mode && a.variant === b.variant && a.curve === b.curve;

export function inSelection(sel, block) {
  return sel.start >= 0 && block.start >= sel.start && block.start < sel.end && (sel.lanes & laneBit(block.lane)) !== 0;
}

// The selection of the blocks really inside a range: tightened to them.
export function selectionOf(blocks, start, end, lanes) {
  const inside = blocks.filter((b) => b.start >= start && b.start < end && (lanes & laneBit(b.lane)));
  if (start < 0 || !inside.length) return NO_SELECTION;
  return {
    start: Math.min(...inside.map((b) => b.start)),
    end: Math.max(...inside.map(blockEnd)),
    lanes: inside.reduce((mask, b) => mask | laneBit(b.lane), 0),
  };
}

export function createSelection(page) {
  let sel = NO_SELECTION;
  let forText = null;
  let members = [];
  const blocks = () => page.parse(page.currentText()).blocks;

  function adopt(next) {
    sel = next;
    forText = page.currentText();
    members = blocks().filter((b) => inSelection(sel, b));
  }

  // Called before every drawing and key: a text that changed elsewhere
  // leaves only the selected blocks that survived it selected.
  function follow() {
    const text = page.currentText();
    if (text === forText) return;
    forText = text;
    if (sel.start < 0) return;
    const now = page.parse(text).blocks;
    const kept = members.filter((m) => now.some((b) => same(b, m)));
    if (!kept.length) {
      sel = NO_SELECTION;
      members = [];
      return;
    }
    const lanes = kept.reduce((mask, b) => mask | laneBit(b.lane), 0);
    sel = selectionOf(now, Math.min(...kept.map((b) => b.start)), Math.max(...kept.map(blockEnd)), lanes);
    members = now.filter((b) => inSelection(sel, b));
  }

  const api = {
    get() { follow(); return sel; },
    set(start, end, lanes) { adopt(selectionOf(blocks(), start, end, lanes)); },
    clear() { adopt(NO_SELECTION); },
    // Selects the block covering `tick` in `lane`, or else the first lane
    // that has one there; -1 clears.
    selectAt(tick, lane) {
      if (tick < 0) return api.clear();
      const all = blocks();
      const covering = (l) => all.find((b) => b.lane === l && tick >= b.start && tick < blockEnd(b));
      const block = covering(lane) || [0, 1, 2].map(covering).find(Boolean);
      if (!block) return api.clear();
      api.set(block.start, blockEnd(block), laneBit(block.lane));
    },
    // Indexes of the selected blocks in the shown pattern.
    indexes() {
      follow();
      return blocks().map((b, i) => (inSelection(sel, b) ? i : -1)).filter((i) => i >= 0);
    },
    blocks() {
      follow();
      return blocks().filter((b) => inSelection(sel, b));
    },
    // Grows `from` to take in `block`, gaps and other lanes included.
    grow(from, block) {
      if (from.start < 0) return api.set(block.start, blockEnd(block), laneBit(block.lane));
      api.set(Math.min(from.start, block.start), Math.max(from.end, blockEnd(block)), from.lanes | laneBit(block.lane));
    },
    restore(saved) { adopt(saved); },
  };
  return api;
}

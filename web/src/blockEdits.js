// Edits on a pattern's blocks, each from a text to a new text through the
// model: moving a block or a run, deleting, and painting with the tool.

import { raw } from './model.js';

export const laneBit = (lane) => 1 << lane;
export const blockEnd = (block) => block.start + block.length;

// A block lifted from its own lane and stamped at `at` (erased from its
// place unless copying). It keeps its curve, chance and wet.
export function moveBlock(text, block, at, copy) {
  const model = raw();
  const bit = laneBit(block.lane);
  const snippet = model.lift(text, block.start, blockEnd(block), bit);
  const base = copy ? text : model.erase(text, block.start, blockEnd(block), bit);
  return model.stamp(base, snippet, at);
}

// Each block erased from its own lane over its own extent, so blocks of
// other lanes, and blocks that merely overlap the range, stay.
export function eraseBlocks(text, blocks) {
  const model = raw();
  return blocks.reduce((t, b) => model.erase(t, b.start, blockEnd(b), laneBit(b.lane)), text);
}

// A run (the selection's blocks) lifted as one snippet and stamped at `at`.
export function moveRun(text, run, blocks, at, copy) {
  const model = raw();
  const snippet = model.lift(text, run.start, run.end, run.lanes);
  const base = copy ? text : eraseBlocks(text, blocks);
  return model.stamp(base, snippet, at);
}

// A new block from `start` to `end` drawn with the tool's choices.
export function paintBlock(text, start, end, mode, tool) {
  const model = raw();
  const variant = tool.variants[mode] ?? 0;
  if (mode === 'custom') {
    let curve = tool.curve ? tool.curve.text : '';
    if (tool.customKeep && !curve.includes('#')) curve += '#custom-k';
    return model.paintCustom(text, start, end, curve);
  }
  let result = model.paint(text, start, end, mode, variant);
  if (mode === 'half' && (tool.speed || tool.keepPitch)) {
    const index = indexAt(result, start, 0);
    if (index >= 0) result = model.setSpeed(result, index, tool.speed || 0, !!tool.keepPitch);
  }
  if (mode === 'repeat' && tool.refresh) {
    const index = indexAt(result, start, 0);
    if (index >= 0) result = model.setRefresh(result, index, tool.refresh);
  }
  return result;
}

// The index of the block of `lane` starting at `start`, or -1.
export function indexAt(text, start, lane) {
  const blocks = JSON.parse(raw().parse(text)).blocks;
  return blocks.findIndex((b) => b.lane === lane && b.start === start);
}

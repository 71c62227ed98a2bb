// Edits on a pattern's blocks through the model: lifting a block or a run
// to move it, erasing blocks, and painting with the tool.

import { raw } from './model.js';

export const laneBit = (lane) => 1 << lane;
export const blockEnd = (block) => block.start + block.length;

// A block lifted from its own lane: {snippet, base}, the base being the
// pattern without it (unless copying). Stamped anywhere, the block keeps its
// curve, chance and wet.
export function liftBlock(text, block, copy) {
  const model = raw();
  const bit = laneBit(block.lane);
  const snippet = model.lift(text, block.start, blockEnd(block), bit);
  const base = copy ? text : model.erase(text, block.start, blockEnd(block), bit);
  return { snippet, base };
}


// Each block erased from its own lane over its own extent, so blocks of
// other lanes, and blocks that merely overlap the range, stay.
export function eraseBlocks(text, blocks) {
  const model = raw();
  return blocks.reduce((t, b) => model.erase(t, b.start, blockEnd(b), laneBit(b.lane)), text);
}

// A run (the selection's blocks) lifted as one snippet; the base loses each
// block over its own extent only.
export function liftRun(text, run, blocks, copy) {
  const snippet = raw().lift(text, run.start, run.end, run.lanes);
  return { snippet, base: copy ? text : eraseBlocks(text, blocks) };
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

// Miniature maps of a pattern's three lanes, for slot buttons, layer tabs
// and tiles. A map's canvas is redrawn only when its text changes.

import { PAL } from './constants.js';

export const TICKS = 192;

export function drawMiniMap(context, blocks, w, h, blockColour) {
  context.fillStyle = PAL.lane;
  context.fillRect(0, 0, w, h);
  const timeHeight = Math.round(0.56 * h);
  const volumeTop = timeHeight + 1;
  const volumeHeight = Math.round(0.24 * h) - 1;
  const filterTop = volumeTop + volumeHeight;
  const lanes = [
    [0, timeHeight],
    [volumeTop, volumeHeight],
    [filterTop, h - filterTop],
  ];
  for (const block of blocks) {
    const [top, height] = lanes[block.lane] || lanes[0];
    context.fillStyle = blockColour(block);
    const x = (block.start / TICKS) * w + 0.5;
    const width = Math.max(0.5, (block.length / TICKS) * w - 1);
    context.fillRect(x, top, width, height);
  }
}

// A canvas element that keeps its map in step with a text.
export function createMiniMap(w, h, parse, blockColour) {
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  canvas.className = 'minimap';
  let shown = null;
  return {
    canvas,
    show(text) {
      if (text === shown) return;
      shown = text;
      drawMiniMap(canvas.getContext('2d'), parse(text).blocks, w, h, blockColour);
      canvas.dataset.text = text;
    },
  };
}

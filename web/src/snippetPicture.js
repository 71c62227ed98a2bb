// A picture of saved blocks for the pickers: the snippet's blocks across its
// span, one row for each lane it uses, in the blocks' colours.

import { PAL } from './constants.js';
import { parseSnippet } from './modelCache.js';

const WIDTH = 52;
const HEIGHT = 16;

export function snippetPicture(text, colourOf) {
  const canvas = document.createElement('canvas');
  const ratio = Math.max(1, Math.round(window.devicePixelRatio || 1));
  canvas.width = WIDTH * ratio;
  canvas.height = HEIGHT * ratio;
  canvas.className = 'snippet-picture';
  canvas.dataset.text = text;
  const context = canvas.getContext('2d');
  context.scale(ratio, ratio);
  context.fillStyle = PAL.lane;
  context.fillRect(0, 0, WIDTH, HEIGHT);
  const { span, blocks = [] } = parseSnippet(text);
  const lanes = [...new Set(blocks.map((b) => b.lane))].sort();
  if (!span || !lanes.length) return canvas;
  const row = HEIGHT / lanes.length;
  for (const block of blocks) {
    const top = lanes.indexOf(block.lane) * row;
    const x = (block.start / span) * WIDTH;
    const width = Math.max(1, (block.length / span) * WIDTH - 1);
    context.fillStyle = colourOf(block);
    context.fillRect(x, top + (lanes.length > 1 ? 0.5 : 0), width, row - (lanes.length > 1 ? 1 : 0));
  }
  return canvas;
}

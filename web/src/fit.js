// Scaling the editor to the window: it is laid out at 1040 by 660 or more,
// and a tall window keeps the editor's proportions at the top.

import { EDITOR_HEIGHT, EDITOR_WIDTH } from './constants.js';

export function fitLayout(size, windowWidth, windowHeight) {
  const scale = Math.min(size, windowWidth / EDITOR_WIDTH, windowHeight / EDITOR_HEIGHT);
  const width = windowWidth / scale;
  let height = windowHeight / scale;
  if (height > 0.8 * width) height = Math.max(EDITOR_HEIGHT, Math.min(height, 0.66 * width));
  return { scale, width, height };
}

export function applyFit(stage, size) {
  const fit = fitLayout(size, window.innerWidth, window.innerHeight);
  stage.style.width = `${fit.width}px`;
  stage.style.height = `${fit.height}px`;
  stage.style.transform = `scale(${fit.scale})`;
  return fit;
}

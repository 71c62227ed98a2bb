// The tool row's tiles, one per drawing tool, shown with their colours.
// Picking and the option row's contents come with the tools' own module.

import { COLOUR } from './constants.js';

export function buildTools(page) {
  const row = document.getElementById('tools');
  for (const mode of page.catalogue.modes.filter((m) => m.tool)) {
    const tile = document.createElement('button');
    tile.className = 'tile';
    tile.dataset.mode = mode.id;
    tile.title = mode.help || mode.label;
    tile.style.setProperty('--tile', COLOUR[mode.id] || COLOUR.normal);
    const swatch = document.createElement('span');
    swatch.className = 'tile-swatch';
    const label = document.createElement('span');
    label.className = 'tile-label';
    label.textContent = mode.label;
    tile.append(swatch, label);
    row.append(tile);
  }
}

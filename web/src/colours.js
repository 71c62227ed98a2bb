// Which colour a block is drawn in.

import { COLOUR, DRAW_COLOUR, GROUP_COLOUR, PAL } from './constants.js';

export function createBlockColour(catalogue) {
  const modes = Object.fromEntries(catalogue.modes.map((m) => [m.id, m]));
  return function blockColour(block) {
    if (block.mode === 'drawn') return DRAW_COLOUR;
    const groups = GROUP_COLOUR[block.mode];
    if (groups) {
      const variant = modes[block.mode] && modes[block.mode].variants[block.variant];
      const colour = variant && groups[variant.group];
      if (colour) return colour;
    }
    return COLOUR[block.mode] || PAL.muted;
  };
}

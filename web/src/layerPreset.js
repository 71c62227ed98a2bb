// Saving one layer as a pattern of the user's own, through the name prompt.

import { canonical } from './model.js';
import { layerText } from './layers.js';
import { savePatternPrompt } from './saving.js';

const NOTE = 'It shows in that category in the presets, in every project, ready to load into any layer. '
  + 'Saving over a name replaces it.';

export function saveLayerPreset(page, index) {
  const text = canonical(layerText(page.slotText(), index));
  savePatternPrompt(page, text, `Save layer ${index + 1}`, NOTE, false);
}

// Saving one layer as a pattern of the user's own, through the name prompt.

import { MY_PATTERNS } from './constants.js';
import { canonical } from './model.js';
import { layerText } from './layers.js';

const NOTE = 'It shows in that category in the presets, in every project, ready to load into any layer. '
  + 'Saving over a name replaces it.';

export function saveLayerPreset(page, index) {
  const { library } = page;
  const text = canonical(layerText(page.slotText(), index));
  const savedName = library.findPatternName(text);
  const offered = (savedName && library.categoryOf(savedName, text)) || MY_PATTERNS;
  page.prompt.open({
    title: `Save layer ${index + 1}`,
    note: NOTE,
    name: savedName || `My pattern ${library.patterns().length + 1}`,
    categories: [...new Set([offered, MY_PATTERNS, ...page.catalogue.categories])],
    category: offered,
    onSave(name, category) {
      library.savePattern(name, text, category);
      page.category = category;
      page.render();
    },
  });
}

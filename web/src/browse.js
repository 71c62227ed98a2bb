// Where patterns come from and in which order the arrows step through them:
// the user's saved patterns by category, then the factory catalogue.

import { MY_PATTERNS } from './constants.js';
import { naturalCompare } from './library.js';
import { splitLayers } from './layers.js';

export function createBrowser({ catalogue, library, canonical, parse }) {
  const factoryCategories = catalogue.categories;

  function patternCategories() {
    const own = new Set();
    for (const entry of library.patterns()) {
      const c = entry.category;
      if (c && c !== MY_PATTERNS && !factoryCategories.includes(c)) own.add(c);
    }
    return [MY_PATTERNS, ...[...own].sort(naturalCompare), ...factoryCategories];
  }

  function categoryItems(category) {
    const saved = library.patterns()
      .filter((e) => (e.category || MY_PATTERNS) === category)
      .map((e) => ({ name: e.name, text: canonical(e.text), category, saved: true }));
    const factory = catalogue.patterns.filter((p) => p.category === category)
      .map((p) => ({ name: p.name, text: canonical(p.text), category, saved: false }));
    return saved.concat(factory);
  }

  function menuOrder() {
    return patternCategories().flatMap(categoryItems);
  }

  // The index to go to from `text`, stepping `direction` (+1 or -1).
  function stepIndex(text, direction, lastIndex) {
    const order = menuOrder();
    const count = order.length;
    if (!count) return { index: -1, order };
    let index = order.findIndex((item) => item.text === text);
    if (index < 0) index = Math.max(-1, Math.min(lastIndex, count - 1));
    if (index < 0 && direction < 0) index = 0;
    return { index: (index + direction + count) % count, order };
  }

  // The category to show for a pattern, or `current` when it comes from nowhere.
  function categoryFor(text, current) {
    const savedCategory = library.categoryOf('', text);
    if (savedCategory) return savedCategory;
    const factory = catalogue.patterns.find((p) => canonical(p.text) === text);
    if (factory) return factory.category;
    if (current) return current;
    return library.patterns().length ? MY_PATTERNS : factoryCategories[0];
  }

  function patternName(text) {
    return library.findPatternName(text) || parse(text).name;
  }

  function slotName(slotText) {
    const layers = splitLayers(slotText);
    if (layers.length === 1 || library.findPatternName(slotText)) return patternName(slotText);
    const more = layers.length - 1;
    return `${patternName(canonical(layers[0]))} + ${more} ${more === 1 ? 'layer' : 'layers'}`;
  }

  return { patternCategories, categoryItems, menuOrder, stepIndex, categoryFor, patternName, slotName };
}

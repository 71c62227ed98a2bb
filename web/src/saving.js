// Saving patterns and gates under a name through the name prompt: the name
// suggested, the category offered first, the warning when a typed name
// would replace another entry, and the prompt staying open when the library
// refuses the save.

import { MY_GATES, MY_PATTERNS } from './constants.js';
import { canonical } from './model.js';
import { gateOf, hasVolume, volumeLane } from './gates.js';

const PATTERN_NOTE = 'It shows in that category in the presets, in every project. Saving over a name replaces it.';
const GATE_NOTE = "It shows under My gates, in every project, and drops onto any pattern's volume lane. "
  + 'Saving over a name replaces it.';

const sameName = (a, b) => a.trim().toLowerCase() === b.trim().toLowerCase();

// "{prefix} {k}" for the first k from count + 1 up whose name no entry has.
export function freeName(prefix, entries) {
  for (let k = entries.length + 1; ; k++) {
    const name = `${prefix} ${k}`;
    if (!entries.some((e) => sameName(e.name, name))) return name;
  }
}

// The warning while a typed name would replace an entry holding other text.
export function replacing(entries, text, noun) {
  return (typed) => {
    const found = typed && entries().find((e) => sameName(e.name, typed));
    return found && canonical(found.text) !== text
      ? `That replaces the saved ${noun} \u201c${found.name}\u201d, which holds another ${noun}.`
      : '';
  };
}

// The categories to choose from for a pattern `text`, the one it is saved in
// (else the one on show, else "My patterns") offered first and picked.
// A layer saved as a preset does not look at the category on show (onShow).
export function patternCategoryChoice(page, text, savedName, onShow = true) {
  const all = page.browser.patternCategories();
  const saved = savedName && page.library.categoryOf(savedName, text);
  const offered = saved || (onShow && all.includes(page.category) ? page.category : MY_PATTERNS);
  const factory = page.catalogue.categories;
  const list = [...new Set([offered, ...all])];
  // New categories go among the user's own: after the last of them.
  let newAt = 0;
  list.forEach((c, i) => { if (!factory.includes(c)) newAt = i + 1; });
  return { list, picked: offered, newAt };
}

// Saves `text` as a pattern through the prompt, then shows its category.
export function savePatternPrompt(page, text, title, note, onShow = true) {
  const { library } = page;
  const savedName = library.findPatternName(text);
  page.prompt.prompt(
    title,
    note,
    savedName || freeName('My pattern', library.patterns()),
    async (name, category) => {
      const outcome = await library.savePattern(name, text, category);
      if (outcome.ok) {
        page.category = category || MY_PATTERNS;
        page.render();
      }
      return outcome;
    },
    'Save',
    patternCategoryChoice(page, text, savedName, onShow),
    { replaces: replacing(() => library.patterns(), text, 'pattern') },
  );
}

// The whole slot, every layer.
export function askToSavePattern(page) {
  savePatternPrompt(page, canonical(page.slotText()), 'Save pattern', PATTERN_NOTE);
}

// The shown layer's volume lane, at the pattern's length.
export function askToSaveGate(page) {
  const current = page.currentText();
  if (!hasVolume(current)) return;
  const { library } = page;
  const text = canonical(gateOf(current));
  const lane = volumeLane(current);
  const same = library.gates().find((g) => volumeLane(g.text) === lane);
  page.prompt.prompt(
    'Save gate',
    GATE_NOTE,
    same ? same.name : freeName('My gate', library.gates()),
    async (name) => {
      const outcome = await library.saveGate(name, text);
      if (outcome.ok) {
        page.gateCategory = MY_GATES;
        page.render();
        page.showLoader('gates');
      }
      return outcome;
    },
    'Save',
    null,
    { replaces: replacing(() => library.gates(), text, 'gate') },
  );
}

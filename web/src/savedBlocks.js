// Saved blocks: their homes (a tool or one of the user's own categories),
// stamping them, saving the selection with the name prompt, and deleting
// them; also the Delete and Delete curve actions.

import { COLOUR } from './constants.js';
import { raw } from './model.js';
import { parseSnippet } from './modelCache.js';
import { naturalCompare } from './library.js';
import { eraseBlocks } from './blockEdits.js';
import { snippetPicture } from './snippetPicture.js';

export const BLOCK_HOMES = ['repeat', 'half', 'reverse', 'scratch', 'stop', 'custom', 'mute', 'filter'];
export const MAX_BLOCK_CATEGORIES = 4;
export const CATEGORY_COLOURS = ['#ff8a3d', '#ffd84d', '#9be36b', '#3fd4a2', '#5cc8ff', '#7d8bff', '#c77dff', '#ff6fa8'];
const SAVE_NOTE = 'They show in that category, in every project: pick them, then click a step to stamp them. '
  + 'Saving over a name replaces it.';
const SAVED_TIP = 'Your saved blocks: click a step to stamp them';

export function installSavedBlocks(page) {
  const { library, catalogue } = page;
  const modes = Object.fromEntries(catalogue.modes.map((m) => [m.id, m]));
  const info = () => page.blockInfo;
  page.lastStamped = {};

  // The home of a snippet: the kind of its first time block, else of its
  // first volume block, else of its first block.
  const homeOfSnippet = (text) => {
    const { blocks } = parseSnippet(text);
    const first = blocks.find((b) => b.lane === 0) || blocks.find((b) => b.lane === 1) || blocks[0];
    if (!first) return 'repeat';
    let kind = info().kind(first);
    if (kind === 'start') kind = 'stop';
    if (kind === 'drawn') kind = 'mute';
    if (kind === 'filterdrawn') kind = 'filter';
    return BLOCK_HOMES.includes(kind) ? kind : 'repeat';
  };
  page.homeOf = (entry) => entry.category || homeOfSnippet(entry.text);
  const isHome = (name) => BLOCK_HOMES.includes(name);

  const colourOf = (name) => {
    const stored = library.blockCategories().find((c) => c.name === name);
    return stored ? stored.text : CATEGORY_COLOURS[0];
  };
  page.userCategories = () => [...new Set(library.blocks().map((e) => e.category).filter((c) => c && !isHome(c)))]
    .sort(naturalCompare).map((name) => ({ name, colour: colourOf(name) }));

  // Stored colours of categories that no longer hold blocks go.
  const tidyColours = () => {
    const used = new Set(library.blocks().map((e) => e.category));
    return Promise.all(library.blockCategories().filter((c) => !used.has(c.name)).map((c) => library.removeBlockCategory(c.name)));
  };

  page.pickStamp = (entry) => {
    const home = page.homeOf(entry);
    if (home === 'mute' || home === 'filter') {
      page.strip = home;
      page.volumePicked = home === 'mute';
      page.pickMode(home, true);
    } else if (isHome(home)) {
      page.pickMode(home === 'stop' ? page.tapeDir : home, true);
    } else {
      page.clearSelection();
    }
    page.tool.stamp = entry;
    page.tool.stamping = true;
    page.noTool = false;
    page.lastStamped[home] = entry.name;
  };

  const stampHome = () => (page.tool.stamping && page.tool.stamp ? page.homeOf(page.tool.stamp) : '');
  page.stampLabel = () => {
    const home = stampHome();
    return isHome(home) ? (home === 'mute' ? 'Volume' : modes[home].label) : home;
  };
  // Stamping a user category or Volume's or Filter's Saved: the row holds
  // only those blocks.
  page.stampOnlyRow = () => {
    const home = stampHome();
    return !!home && (!isHome(home) || home === 'mute' || home === 'filter');
  };

  page.savedButtons = (mode, sel) => {
    const home = stampHome();
    let list = [];
    if (page.stampOnlyRow()) list = library.blocks().filter((e) => page.homeOf(e) === home);
    else if (!sel.length && modes[mode] && modes[mode].lane === 0 && mode !== 'normal') {
      const own = mode === 'start' ? 'stop' : mode;
      list = library.blocks().filter((e) => page.homeOf(e) === own);
    }
    return list.map((e) => ({ key: `s:${e.name}`, label: e.name, tip: SAVED_TIP,
      lit: page.tool.stamping && page.tool.stamp && page.tool.stamp.name === e.name,
      colour: isHome(page.homeOf(e)) ? COLOUR[page.homeOf(e)] : colourOf(page.homeOf(e)),
      action: () => page.pickStamp(e) }));
  };

  // Saved blocks as picker tiles: a picture of each, ticked while stamped,
  // with a cross that deletes it.
  page.savedTiles = (entries) => entries.map((e) => ({
    label: e.name, words: [page.homeOf(e)],
    tick: page.tool.stamping && !!page.tool.stamp && page.tool.stamp.name === e.name,
    icon: () => snippetPicture(e.text, (b) => info().colour(b)),
    action: () => { page.pickStamp(e); page.render(); },
    remove: () => page.forgetBlocks(e.name),
  }));
  const homeColour = (home) => (isHome(home) ? COLOUR[home] : colourOf(home));
  page.stampColour = () => homeColour(stampHome());
  page.savedPickerTitle = (home) => {
    if (!isHome(home)) return home;
    const word = home === 'mute' ? 'volume' : home === 'filter' ? 'filter' : modes[home].label.toLowerCase();
    return `Saved ${word} blocks`;
  };

  // The blocks of the category being stamped, alone in a picker.
  page.showSavedPicker = (anchor) => {
    const home = stampHome();
    if (!home) return null;
    return page.showPicker({ anchor, noun: 'saved blocks', className: 'saved-picker', onClose: () => page.render(),
      groups: () => [{ name: page.savedPickerTitle(home), colour: homeColour(home),
        tiles: page.savedTiles(library.blocks().filter((e) => page.homeOf(e) === home)) }] });
  };

  page.forgetBlocks = (name) => {
    const gone = library.blocks().find((e) => e.name === name);
    if (!gone) return Promise.resolve();
    const home = page.homeOf(gone);
    const stamping = page.tool.stamping && page.tool.stamp && page.tool.stamp.name === name;
    return library.removeBlocks(name).then(() => tidyColours()).then(() => {
      if (!stamping) return page.render();
      const next = library.blocks().find((e) => page.homeOf(e) === home);
      if (next) page.pickStamp(next);
      else if (home === 'mute' || home === 'filter') page.pickGroup(home, page.groups[home]);
      else page.chooseTool(isHome(home) ? home : page.lastTimeTool);
      page.render();
    });
  };

  // The name the same snippet is saved under, or a name for what it holds.
  function suggestion(snippet, blocks) {
    const same = library.blocks().find((e) => e.text === snippet);
    if (same) return same;
    if (blocks.length === 1) {
      // The block's name without its refresh ("Rhythm 3 3 2", "1/8").
      const name = info().name(blocks[0], page.parse(page.currentText()).beats).replace(/, refresh .*$/, '');
      if (blocks[0].mode === 'custom' && info().kind(blocks[0]) === 'custom' && name === 'Your curve') return { name: 'Custom curve' };
      if (blocks[0].mode === 'custom' && name.startsWith('Edited')) return { name: `Edited ${modes[info().kind(blocks[0])].label.toLowerCase()}` };
      if (blocks[0].mode === 'half') return { name: `Speed ${name}` };
      return { name };
    }
    return { name: `My blocks ${library.blocks().length + 1}` };
  }

  // The first category colour no other category has.
  const freshColour = (name) => {
    const taken = new Set(page.userCategories().filter((c) => c.name !== name).map((c) => c.colour.toLowerCase()));
    return CATEGORY_COLOURS.find((c) => !taken.has(c)) || CATEGORY_COLOURS[0];
  };

  page.saveSelection = () => {
    const sel = page.selection;
    if (sel.start < 0) return;
    const text = page.currentText();
    const snippet = raw().lift(text, sel.start, sel.end, sel.lanes);
    const blocks = page.parse(text).blocks.filter((_, i) => page.selectedBlocks().includes(i));
    const offer = suggestion(snippet, blocks);
    const own = page.userCategories();
    const list = [...BLOCK_HOMES, ...own.map((c) => c.name)];
    const labels = Object.fromEntries(BLOCK_HOMES.map((h) => [h, modes[h].label]));
    const colours = Object.fromEntries([...BLOCK_HOMES.map((h) => [h, COLOUR[h]]), ...own.map((c) => [c.name, c.colour])]);
    const picked = offer.text ? page.homeOf(offer) : homeOfSnippet(snippet);
    const stored = (name) => library.blockCategories().find((c) => c.name === name);
    // A user category's colour, new or changed, is stored after its blocks.
    page.prompt.prompt('Save blocks', SAVE_NOTE, offer.name, (name, category, extra = {}) => {
      return library.saveBlocks(name, snippet, category).then(async (result) => {
        if (!result.ok) return result;
        if (!isHome(category)) {
          const colour = String(extra.colour || freshColour(category)).toLowerCase();
          const was = stored(category);
          if (!was || was.text !== colour) await library.saveBlockCategory(category, colour);
        }
        await tidyColours();
        const entry = library.blocks().find((e) => e.name === result.name);
        if (entry) page.pickStamp(entry);
        page.render();
        return result;
      });
    }, 'Save', { list, picked, labels, colours, newAt: list.length, newLimit: MAX_BLOCK_CATEGORIES - own.length,
      swatches: { palette: CATEGORY_COLOURS, colourOf: (c) => (isHome(c) ? null : colourOf(c)),
        fresh: (taken) => CATEGORY_COLOURS.find((c) => !taken.includes(c)) || CATEGORY_COLOURS[0] } });
  };

  const save = document.getElementById('saveBlocks');
  const del = document.getElementById('deleteBlocks');
  const forget = document.getElementById('forgetSaved');
  save.addEventListener('click', () => page.saveSelection());
  del.addEventListener('click', () => {
    if (page.tool.stamping && page.tool.stamp) {
      page.forgetBlocks(page.tool.stamp.name);
      return;
    }
    const blocks = page.parse(page.currentText()).blocks;
    const chosen = page.selectedBlocks().map((i) => blocks[i]);
    if (!chosen.length) return;
    page.setPattern(eraseBlocks(page.currentText(), chosen));
    page.clearSelection();
    page.render();
  });
  forget.addEventListener('click', () => { if (page.tool.curve) page.forgetCurve(page.tool.curve.name); });

  const isToolCurve = (entry) => !!page.tool.curve && entry.name === page.tool.curve.name && entry.text === page.tool.curve.text;

  // Saving a curve (the library drops its mode tag): it becomes the Custom
  // tool's curve as stored.
  page.saveCurve = (name, text) => library.saveCurve(name, text).then((result) => {
    const entry = result.ok && library.curves().find((c) => c.name === result.name);
    if (entry) page.tool.curve = { name: entry.name, text: entry.text };
    page.render();
    return result;
  });

  // Deleting a saved curve (a picker's cross or "Delete curve"): a tool
  // drawing with it goes back to the first factory curve.
  page.forgetCurve = (name) => {
    const wasTool = library.curves().some((c) => c.name === name && isToolCurve(c));
    return library.removeCurve(name).then((result) => {
      if (wasTool && !library.curves().some(isToolCurve)) {
        const first = catalogue.curves[0];
        page.tool.curve = first ? { name: first.name, text: first.text } : null;
      }
      page.render();
      return result;
    });
  };

  page.renderers.push(() => {
    const selectedAny = page.selectedBlocks().length > 0;
    const stamping = page.tool.stamping && !!page.tool.stamp;
    save.hidden = !selectedAny;
    del.hidden = !selectedAny && !stamping;
    del.textContent = stamping && !selectedAny ? 'Delete saved' : 'Delete';
    forget.hidden = !(page.tool.mode === 'custom' && !selectedAny && page.tool.curve
      && library.curves().some((c) => c.name === page.tool.curve.name && c.text === page.tool.curve.text));
  });
}

// The loader: a tile picker over every pattern (by category) or every gate,
// with tabs to switch between them and a button to save the shown one.
// While a tile is active the grid shows what picking it would give.

import { canonical } from './model.js';
import { drawMiniMap } from './minimap.js';
import { drawGateThumb, gateGroups, gateMatches, hasVolume, withGate } from './gates.js';
import { showPicker } from './picker.js';
import { askToSaveGate, askToSavePattern } from './saving.js';

const TILE_W = 52;
const TILE_H = 16;

function canvasIcon(draw) {
  const canvas = document.createElement('canvas');
  canvas.width = TILE_W;
  canvas.height = TILE_H;
  draw(canvas.getContext('2d'));
  return canvas;
}

export function createLoader(page, blockColour) {
  let open = null;

  function hover(text) {
    if (page.hovered === text) return;
    page.hovered = text;
    page.render();
  }

  function patternGroups() {
    const current = page.currentText();
    const slot = canonical(page.slotText());
    return page.browser.patternCategories().map((category) => ({
      name: category,
      tiles: page.browser.categoryItems(category).map((item) => ({
        label: item.name,
        text: item.text,
        preview: item.text.split(';')[0],
        tick: item.text === current || (item.text.includes(';') && item.text === slot),
        icon: () => {
          const canvas = canvasIcon((context) => drawMiniMap(context, page.parse(item.text).blocks,
            TILE_W, TILE_H, blockColour));
          canvas.dataset.text = item.text;
          return canvas;
        },
        action: () => {
          page.clearSelection?.();
          page.choosePattern(item.text);
        },
        remove: item.saved ? () => page.library.removePattern(item.name) : null,
      })),
    }));
  }

  function gateTiles() {
    const current = page.currentText();
    return gateGroups(page.catalogue, page.library).map((group) => ({
      name: group.name,
      tiles: group.items.map((gate) => ({
        label: gate.name,
        text: gate.text,
        preview: withGate(current, gate),
        tick: gateMatches(gate, current),
        icon: () => canvasIcon((context) => drawGateThumb(context, gate.text, TILE_W, TILE_H)),
        action: () => page.applyGate(gate),
        remove: gate.saved ? () => page.library.removeGate(gate.name) : null,
      })),
    }));
  }

  function showLoader(tab = 'patterns') {
    page.endShapeEditing?.();
    page.loaderTab = tab === 'gates' ? 'gates' : 'patterns';
    const gates = page.loaderTab === 'gates';
    open = showPicker(page.menu, document.getElementById('stage'), {
      className: 'accent loader',
      noun: gates ? 'gates' : 'patterns',
      tabs: [
        { label: 'Patterns', selected: !gates, action: () => showLoader('patterns') },
        { label: 'Gates', selected: gates, action: () => showLoader('gates') },
      ],
      extra: gates
        ? { label: 'Save gate', disabled: !hasVolume(page.currentText()), action: () => askToSaveGate(page) }
        : { label: 'Save pattern', action: () => askToSavePattern(page) },
      groups: gates ? gateTiles : patternGroups,
      scrollTo: gates ? page.gateCategory : page.category,
      onActive: (tile) => hover(tile ? tile.preview : ''),
      onClose: () => {
        open = null;
        hover('');
      },
    });
    open.element.dataset.tab = page.loaderTab;
    return open;
  }

  // Ticks and crosses follow the library and the shown pattern while open.
  let key = '';
  page.renderers.push(() => {
    const next = [page.currentText(), page.library.patterns().length, page.library.gates().length].join('\n');
    if (open && next !== key && !page.hovered) open.rebuild();
    key = next;
  });

  return { showLoader, isOpen: () => !!open };
}

// The items of a layer tab's context menu. Each acts on the slot as it is
// when chosen; `change` applies a layer edit (see layers.js) to the row.

import { MAX_LAYERS } from './constants.js';
import { duplicateLayer, layerCount, moveLayer, removeLayer } from './layers.js';
import { saveLayerPreset } from './layerPreset.js';

export function layerMenuItems(page, index, change) {
  const count = layerCount(page.slotText());
  const move = (to) => () => change(moveLayer(page.slotText(), index, to, page.shownLayer()));
  return [
    { label: 'Move left', disabled: index === 0, action: move(index - 1) },
    { label: 'Move right', disabled: index === count - 1, action: move(index + 1) },
    { label: 'Duplicate', disabled: count >= MAX_LAYERS, action: () => change(duplicateLayer(page.slotText(), index)) },
    { separator: true },
    { label: 'Save as preset\u2026', action: () => saveLayerPreset(page, index) },
    { label: 'Delete layer', disabled: count < 2,
      action: () => change(removeLayer(page.slotText(), index, page.shownLayer())) },
  ];
}

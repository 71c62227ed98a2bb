// A slot's text holds up to four patterns joined by ";", each layer playing
// the output of the one before. These are pure edits on that text; each
// returns the new slot text, the layer to show afterwards, and `origins`:
// for each layer afterwards, the place it had before (-1 for a new one).

import { MAX_LAYERS } from './constants.js';

export function splitLayers(slotText) {
  return String(slotText).split(';');
}

export function layerCount(slotText) {
  return splitLayers(slotText).length;
}

export function clampLayer(index, slotText) {
  return Math.max(0, Math.min(index | 0, layerCount(slotText) - 1));
}

export function layerText(slotText, index) {
  return splitLayers(slotText)[clampLayer(index, slotText)];
}

// Writes an edited layer back. A text that itself holds ";" is a whole slot.
export function withLayer(slotText, index, text) {
  if (text.includes(';')) return text;
  const parts = splitLayers(slotText);
  parts[clampLayer(index, slotText)] = text;
  return parts.join(';');
}

// A new empty layer, as long as the shown one, appended and shown.
export function addLayer(slotText, shown) {
  const parts = splitLayers(slotText);
  if (parts.length >= MAX_LAYERS) return null;
  const length = layerText(slotText, shown).split('|')[0];
  const origins = parts.map((_, i) => i).concat(-1);
  parts.push(length + '|');
  return { text: parts.join(';'), shown: parts.length - 1, origins };
}

// Removes a layer; the layer before a removed shown one shows (or the first),
// and a shown layer after it keeps showing.
export function removeLayer(slotText, index, shown) {
  const parts = splitLayers(slotText);
  if (parts.length < 2 || index < 0 || index >= parts.length) return null;
  parts.splice(index, 1);
  const origins = parts.map((_, i) => (i < index ? i : i + 1));
  let next = shown;
  if (index === shown) next = Math.max(0, index - 1);
  else if (shown > index) next = shown - 1;
  return { text: parts.join(';'), shown: next, origins };
}

// Moves a layer; the layer that was shown stays shown wherever it lands.
export function moveLayer(slotText, from, to, shown) {
  const parts = splitLayers(slotText);
  const valid = (i) => Number.isInteger(i) && i >= 0 && i < parts.length;
  if (!valid(from) || !valid(to) || from === to) return null;
  const order = parts.map((_, i) => i);
  const [moved] = order.splice(from, 1);
  order.splice(to, 0, moved);
  return { text: order.map((i) => parts[i]).join(';'), shown: order.indexOf(shown), origins: order };
}

// A copy goes right after the layer it copies and shows.
export function duplicateLayer(slotText, index) {
  const parts = splitLayers(slotText);
  if (parts.length >= MAX_LAYERS || index < 0 || index >= parts.length) return null;
  const origins = parts.map((_, i) => i);
  origins.splice(index + 1, 0, -1);
  parts.splice(index + 1, 0, parts[index]);
  return { text: parts.join(';'), shown: index + 1, origins };
}

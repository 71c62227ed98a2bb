// The model's drawing answers, cached by their inputs: the grid asks for the
// same block shapes and lag samples on every frame of a drag.

import { raw } from './model.js';

function cached(limit, compute) {
  const map = new Map();
  return (key, ...args) => {
    let value = map.get(key);
    if (value === undefined) {
      if (map.size >= limit) map.clear();
      value = compute(...args);
      map.set(key, value);
    }
    return value;
  };
}

const glyphs = cached(600, (mode, variant, beats, n) => JSON.parse(raw().glyph(mode, variant, beats, n)));
const timelines = cached(64, (text, n) => JSON.parse(raw().timeline(text, n)));
const snippets = cached(600, (text) => JSON.parse(raw().parseSnippet(text)));

export const glyph = (mode, variant, beats, n) => glyphs(`${mode}|${variant}|${beats}|${n}`, mode, variant, beats, n);
export const timeline = (text, n) => timelines(`${n}|${text}`, text, n);
export const parseSnippet = (text) => snippets(text, text);

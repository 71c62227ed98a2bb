// The compiled pattern model, with its parse results cached by input text:
// the page asks for the same few patterns many times per frame.

const CACHE_LIMIT = 600;

let model = null;
let catalogue = null;
const parsed = new Map();

export async function loadModel() {
  if (typeof KavelModel !== 'function') throw new Error('the pattern model (model.js) did not load');
  model = await KavelModel();
  catalogue = JSON.parse(model.catalog());
  return catalogue;
}

export function catalog() {
  return catalogue;
}

export function raw() {
  return model;
}

// {text, length, beats, name, blocks} of a pattern (or a slot with layers).
export function parse(text) {
  const key = String(text);
  let result = parsed.get(key);
  if (!result) {
    if (parsed.size >= CACHE_LIMIT) parsed.clear();
    result = JSON.parse(model.parse(key));
    parsed.set(key, result);
  }
  return result;
}

export function canonical(text) {
  return parse(text).text;
}

export function setLength(text, lengthText) {
  return model.setLength(text, lengthText);
}

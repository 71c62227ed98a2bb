// The page's parameter table: ranges, centres, steps, defaults and choice
// labels of the parameters the page shows. In the plug-in the host sends
// its own copy with "hello"; the bundled one serves a browser (and a host
// that sends none).

import bundled from './params.json';

// The table by page key ("mix", "bandSplit", ...).
export function paramTable(hello) {
  const list = hello && Array.isArray(hello.params) && hello.params.length ? hello.params : bundled;
  return Object.fromEntries(list.filter((p) => p && typeof p.key === 'string').map((p) => [p.key, p]));
}

// The state values a fresh processor starts with.
export function paramDefaults(table = paramTable()) {
  return Object.fromEntries(Object.values(table).map((p) => [p.key, p.kind === 'bool' ? !!p.default : p.default]));
}

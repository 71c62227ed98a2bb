// The page's copy of the user library. In the plug-in the lists are the ones
// the host last sent; in a browser each kind lives in local storage.

import { MAX_NAME, MY_PATTERNS } from './constants.js';
import { savedCurveText } from './curveTags.js';

export const KINDS = ['patterns', 'blocks', 'blockcats', 'gates', 'curves', 'rhythms'];
const STORAGE_PREFIX = 'orvokavel.';

const collator = new Intl.Collator('en', { numeric: true, sensitivity: 'base' });
export const naturalCompare = (a, b) => collator.compare(a, b);

function cleanList(list) {
  return list.filter((e) => e && typeof e.name === 'string' && typeof e.text === 'string')
    .map((e) => (typeof e.category === 'string' && e.category
      ? { name: e.name, text: e.text, category: e.category }
      : { name: e.name, text: e.text }));
}

function cut(text) {
  return String(text ?? '').trim().slice(0, MAX_NAME);
}

// store: {load(kind) -> list|undefined, save(kind, list)}; remote: an optional
// function (action, kind, name, text, category) -> promise of {ok, library}.
// Every save and removal returns a promise of {ok, name}.
function createLibrary({ store, remote, canonical }) {
  const lists = Object.fromEntries(KINDS.map((k) => [k, []]));
  let listener = () => {};

  function adopt(payload) {
    if (!payload || typeof payload !== 'object') return;
    for (const kind of KINDS) {
      if (Array.isArray(payload[kind])) lists[kind] = cleanList(payload[kind]);
    }
    listener();
  }

  // Stores a change on the list of `kind`: the copy changes at once, and the
  // promise tells whether the store (or the host) took it. A change the
  // store refuses is taken back, so a failed save never looks saved.
  function commit(kind, list, remoteArgs, name) {
    const before = lists[kind];
    lists[kind] = list;
    if (!store.save(kind, list)) {
      lists[kind] = before;
      listener();
      return Promise.resolve({ ok: false, name });
    }
    listener();
    if (!remote) return Promise.resolve({ ok: true, name });
    return remote(...remoteArgs).then((answer) => {
      adopt(answer && answer.library);
      return { ok: !!(answer && answer.ok), name };
    }, () => ({ ok: false, name }));
  }

  // Resolves to {ok, name} with the trimmed name; an empty name saves nothing.
  function put(kind, name, text, category) {
    const trimmed = cut(name);
    if (!trimmed) return Promise.resolve({ ok: false, name: '' });
    const cat = cut(category);
    const entry = cat ? { name: trimmed, text, category: cat } : { name: trimmed, text };
    const list = lists[kind].slice();
    const at = list.findIndex((e) => e.name.toLowerCase() === trimmed.toLowerCase());
    if (at >= 0) list[at] = entry;
    else {
      list.push(entry);
      list.sort((a, b) => naturalCompare(a.name, b.name));
    }
    return commit(kind, list, ['save', kind, trimmed, text, cat], trimmed);
  }

  function remove(kind, name) {
    return commit(kind, lists[kind].filter((e) => e.name !== name), ['remove', kind, name], name);
  }

  for (const kind of KINDS) {
    const stored = store.load(kind);
    if (Array.isArray(stored)) lists[kind] = cleanList(stored);
  }

  return {
    adopt,
    onChange(fn) { listener = fn; },
    patterns: () => lists.patterns,
    savePattern: (name, text, category) =>
      put('patterns', name, text, category === MY_PATTERNS ? '' : category),
    removePattern: (name) => remove('patterns', name),
    blocks: () => lists.blocks,
    // The snippet check needs the model; callers pass only snippets with blocks.
    saveBlocks: (name, text, category, hasBlocks = true) =>
      (hasBlocks ? put('blocks', name, text, category) : Promise.resolve({ ok: false, name: '' })),
    removeBlocks: (name) => remove('blocks', name),
    blockCategories: () => lists.blockcats,
    saveBlockCategory: (name, colour) => put('blockcats', name, String(colour).toLowerCase()),
    removeBlockCategory: (name) => remove('blockcats', name),
    gates: () => lists.gates,
    saveGate: (name, text) => put('gates', name, text),
    removeGate: (name) => remove('gates', name),
    curves: () => lists.curves,
    // A saved curve never turns new Custom blocks into another mode.
    saveCurve: (name, text) => put('curves', name, savedCurveText(text)),
    removeCurve: (name) => remove('curves', name),
    rhythms: () => lists.rhythms,
    saveRhythm: (text) => put('rhythms', text, text),
    removeRhythm: (text) => remove('rhythms', text),
    findPatternName(text) {
      const found = lists.patterns.find((e) => canonical(e.text) === text);
      return found ? found.name : '';
    },
    categoryOf(name, text) {
      const key = String(name ?? '').trim().toLowerCase();
      const found = (key && lists.patterns.find((e) => e.name.trim().toLowerCase() === key))
        || lists.patterns.find((e) => canonical(e.text) === text);
      if (!found) return '';
      return found.category || MY_PATTERNS;
    },
  };
}

// In a browser: local storage, with anything unreadable or failing ignored.
export function localStore(storage) {
  return {
    load(kind) {
      try {
        return JSON.parse(storage.getItem(STORAGE_PREFIX + kind));
      } catch {
        return undefined;
      }
    },
    // False when the storage refused (full or blocked).
    save(kind, list) {
      try {
        storage.setItem(STORAGE_PREFIX + kind, JSON.stringify(list));
        return true;
      } catch {
        return false;
      }
    },
  };
}

export function browserLibrary(storage, canonical) {
  return createLibrary({ store: localStore(storage), canonical });
}

// In the plug-in: the host's lists; every change goes through "library".
export function hostLibrary(bridge, helloLibrary, canonical) {
  const library = createLibrary({
    store: { load: (kind) => helloLibrary && helloLibrary[kind], save: () => true },
    remote: (...args) => bridge.call('library', ...args),
    canonical,
  });
  bridge.on('library', (payload) => library.adopt(payload));
  return library;
}

// How-to lines shown only the first few times each comes up; the counts
// live in the browser's storage where it has one.

const KEY = 'orvoKavel.hints';
export const HINT_TIMES = 4;

export function createHints(storage = globalThis.localStorage) {
  let counts = {};
  try { counts = JSON.parse(storage.getItem(KEY)) || {}; } catch { counts = {}; }
  let last = '';
  return {
    // True while `line` may still show; each new coming-up counts once.
    show(line) {
      const times = counts[line] || 0;
      if (line !== last) {
        last = line;
        if (times >= HINT_TIMES) return false;
        counts[line] = times + 1;
        try { storage.setItem(KEY, JSON.stringify(counts)); } catch { /* no storage: counts last the page's life */ }
        return true;
      }
      return times <= HINT_TIMES;
    },
  };
}

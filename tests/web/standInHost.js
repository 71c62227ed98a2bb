// A stand-in for the plug-in's side of the bridge, installed in the page
// before its script runs: hello answers with the given slots and library,
// every call is recorded in window.hostCalls, "paste" answers
// window.hostClipboard, "library" answers {ok: window.hostLibraryOk, library}
// with the lists as the page sent them, and everything else answers true.
function standInHost({ slots, library = {}, libraryOk = true }) {
  const listeners = {};
  const lists = JSON.parse(JSON.stringify(library));
  window.hostCalls = [];
  window.hostClipboard = '';
  window.hostLibraryOk = libraryOk;
  const state = {
    slots, slot: 0, mix: 100, smooth: 4, band: 0, bandSplit: 200, midi: true, sync: 0, held: false,
    run: false, chainOn: false, retrigger: false, hits: 0, resample: 0, refreshAll: 0, chain: '1x1,2x1',
    chainStep: -1, preview: false, canUndo: false, canRedo: false,
    update: { available: false, version: '', busy: false }, notices: { tips: false, news: false }, seq: 0,
  };
  const hello = { platform: 'linux', version: '1.0.0', scale: 1, state, library: lists,
    play: { running: false, pos: 0, bpm: 120 } };
  function answer(name, args) {
    if (name === 'hello') return hello;
    if (name === 'paste') return window.hostClipboard;
    if (name === 'library') {
      const [action, kind, entryName, text, category] = args;
      if (window.hostLibraryOk) {
        const list = (lists[kind] || []).filter((e) => e.name.toLowerCase() !== entryName.toLowerCase());
        if (action === 'save') list.push(category ? { name: entryName, text, category } : { name: entryName, text });
        lists[kind] = list;
      }
      return { ok: window.hostLibraryOk, library: lists };
    }
    return true;
  }
  window.__JUCE__ = {
    backend: {
      addEventListener(name, fn) { (listeners[name] = listeners[name] || []).push(fn); },
      removeEventListener() {},
      emitEvent(name, payload) {
        if (name !== '__juce__invoke') return;
        const args = JSON.parse(payload.params[0].slice('json:'.length));
        window.hostCalls.push({ name: payload.name, args });
        const result = 'json:' + JSON.stringify(answer(payload.name, args));
        setTimeout(() => (listeners.__juce__complete || []).forEach((fn) => fn({ promiseId: payload.resultId, result })));
      },
    },
  };
}

module.exports = { standInHost };

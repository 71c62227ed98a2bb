// Built from web/src by scripts/bundle-page; edit the sources, not this file.
(() => {
  // ../../tmp/idx/web/src/httpBackend.js
  function installHttpBackend(win) {
    if (win.__JUCE__ || !new URLSearchParams(win.location.search).has("bridge")) return;
    const base = new URL(".", win.location.href);
    const listeners = /* @__PURE__ */ new Map();
    const dispatch = (name, value) => {
      for (const listener of listeners.get(name) || []) listener(value);
    };
    const events = new win.EventSource(new URL("__events", base));
    events.onmessage = (message) => {
      try {
        const { name, value } = JSON.parse(message.data);
        dispatch(name, value);
      } catch {
      }
    };
    async function invoke(call) {
      let answer = null;
      try {
        const response = await win.fetch(new URL("__invoke", base), {
          method: "POST",
          headers: { "Content-Type": "application/json" },
          body: JSON.stringify(call)
        });
        if (response.ok) answer = await response.json();
      } catch {
        answer = null;
      }
      dispatch("__juce__complete", answer || { promiseId: call.resultId });
    }
    win.__JUCE__ = {
      backend: {
        emitEvent(name, payload) {
          if (name === "__juce__invoke") invoke(payload);
        },
        addEventListener(name, listener) {
          if (!listeners.has(name)) listeners.set(name, /* @__PURE__ */ new Set());
          listeners.get(name).add(listener);
          return [name, listener];
        },
        removeEventListener([name, listener]) {
          const set = listeners.get(name);
          if (set) set.delete(listener);
        }
      }
    };
  }
  installHttpBackend(window);

  // ../../tmp/idx/web/src/constants.js
  var MAX_LAYERS = 4;
  var MAX_NAME = 40;
  var MY_PATTERNS = "My patterns";
  var MY_GATES = "My gates";
  var EDITOR_WIDTH = 1040;
  var EDITOR_HEIGHT = 660;
  var COLOUR = {
    repeat: "#ffb340",
    half: "#36c9c6",
    reverse: "#a98bff",
    scratch: "#ff7ac6",
    stop: "#ff6b6b",
    start: "#7bd86f",
    custom: "#d4f04c",
    mute: "#6ea8fe",
    drawn: "#6ea8fe",
    filter: "#d9b98c",
    filterdrawn: "#d9b98c",
    normal: "#f2efe8"
  };
  var GROUP_COLOUR = {
    mute: {
      Level: "#a6d4ff",
      Fades: "#5ee6b8",
      Pumps: "#6ea8fe",
      Gates: "#4d74ff",
      "Trance & house": "#9b7bff",
      "Saws & tremolos": "#d98cff"
    },
    filter: {
      Sweeps: "#d9b98c",
      Tones: "#ead27e",
      Wobbles: "#e8a273",
      Crush: "#e07a62",
      Drive: "#c25d55"
    }
  };
  var DRAW_COLOUR = "#dbe7ff";
  var PAL = {
    bg: "#131418",
    panel: "#1c1e24",
    raised: "#252831",
    edge: "#2f333d",
    lane: "#0e0f12",
    stripe: "#17181d",
    step: "#23262e",
    beat: "#3b404c",
    fg: "#f2efe8",
    muted: "#8f929c",
    ink: "#121317",
    accent: "#ffb340",
    warn: "#ff5d6c"
  };
  var DISPLAY = "Unbounded, 'Arial Black', sans-serif";
  var TEXT = "Sora, system-ui, sans-serif";
  var FONT_WAIT_MS = 2500;

  // ../../tmp/idx/web/src/bridge.js
  var TAG = "json:";
  function pack(value) {
    const json = JSON.stringify(value === void 0 ? null : value);
    return TAG + json.replace(
      /[\u0080-\uffff]/g,
      (c) => "\\u" + c.charCodeAt(0).toString(16).padStart(4, "0")
    );
  }
  function unpack(value) {
    if (typeof value === "string" && value.startsWith(TAG)) {
      try {
        return JSON.parse(value.slice(TAG.length));
      } catch {
        return value;
      }
    }
    return value;
  }
  function hostBackendObject() {
    const juce = typeof window !== "undefined" ? window.__JUCE__ : void 0;
    return juce && juce.backend ? juce.backend : null;
  }
  function createBridge(backend) {
    let nextId = 0;
    const pending = /* @__PURE__ */ new Map();
    backend.addEventListener("__juce__complete", (answer) => {
      const settle = answer && pending.get(answer.promiseId);
      if (!settle) return;
      pending.delete(answer.promiseId);
      settle(unpack(answer.result));
    });
    return {
      call(name, ...args) {
        const resultId = nextId++;
        const answer = new Promise((resolve) => pending.set(resultId, resolve));
        backend.emitEvent("__juce__invoke", { name, params: [pack(args)], resultId });
        return answer;
      },
      on(name, listener) {
        backend.addEventListener(name, (value) => listener(unpack(value)));
      }
    };
  }

  // ../../tmp/idx/web/src/model.js
  var CACHE_LIMIT = 600;
  var model = null;
  var catalogue = null;
  var parsed = /* @__PURE__ */ new Map();
  async function loadModel() {
    if (typeof KavelModel !== "function") throw new Error("the pattern model (model.js) did not load");
    model = await KavelModel();
    catalogue = JSON.parse(model.catalog());
    return catalogue;
  }
  function raw() {
    return model;
  }
  function parse(text) {
    const key = String(text);
    let result = parsed.get(key);
    if (!result) {
      if (parsed.size >= CACHE_LIMIT) parsed.clear();
      result = JSON.parse(model.parse(key));
      parsed.set(key, result);
    }
    return result;
  }
  function canonical(text) {
    return parse(text).text;
  }

  // ../../tmp/idx/web/src/library.js
  var KINDS = ["patterns", "blocks", "blockcats", "gates", "curves", "rhythms"];
  var STORAGE_PREFIX = "orvokavel.";
  var collator = new Intl.Collator("en", { numeric: true, sensitivity: "base" });
  var naturalCompare = (a, b) => collator.compare(a, b);
  function cleanList(list) {
    return list.filter((e) => e && typeof e.name === "string" && typeof e.text === "string").map((e) => typeof e.category === "string" && e.category ? { name: e.name, text: e.text, category: e.category } : { name: e.name, text: e.text });
  }
  function cut(text) {
    return String(text ?? "").trim().slice(0, MAX_NAME);
  }
  function createLibrary({ store, remote, canonical: canonical2 }) {
    const lists = Object.fromEntries(KINDS.map((k) => [k, []]));
    let listener = () => {
    };
    function adopt(payload) {
      if (!payload || typeof payload !== "object") return;
      for (const kind of KINDS) {
        if (Array.isArray(payload[kind])) lists[kind] = cleanList(payload[kind]);
      }
      listener();
    }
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
    function put(kind, name, text, category) {
      const trimmed = cut(name);
      if (!trimmed) return Promise.resolve({ ok: false, name: "" });
      const cat = cut(category);
      const entry = cat ? { name: trimmed, text, category: cat } : { name: trimmed, text };
      const list = lists[kind].slice();
      const at = list.findIndex((e) => e.name.toLowerCase() === trimmed.toLowerCase());
      if (at >= 0) list[at] = entry;
      else {
        list.push(entry);
        list.sort((a, b) => naturalCompare(a.name, b.name));
      }
      return commit(kind, list, ["save", kind, trimmed, text, cat], trimmed);
    }
    function remove(kind, name) {
      return commit(kind, lists[kind].filter((e) => e.name !== name), ["remove", kind, name], name);
    }
    for (const kind of KINDS) {
      const stored = store.load(kind);
      if (Array.isArray(stored)) lists[kind] = cleanList(stored);
    }
    return {
      adopt,
      onChange(fn) {
        listener = fn;
      },
      patterns: () => lists.patterns,
      savePattern: (name, text, category) => put("patterns", name, text, category === MY_PATTERNS ? "" : category),
      removePattern: (name) => remove("patterns", name),
      blocks: () => lists.blocks,
      // The snippet check needs the model; callers pass only snippets with blocks.
      saveBlocks: (name, text, category, hasBlocks = true) => hasBlocks ? put("blocks", name, text, category) : Promise.resolve({ ok: false, name: "" }),
      removeBlocks: (name) => remove("blocks", name),
      blockCategories: () => lists.blockcats,
      saveBlockCategory: (name, colour) => put("blockcats", name, String(colour).toLowerCase()),
      removeBlockCategory: (name) => remove("blockcats", name),
      gates: () => lists.gates,
      saveGate: (name, text) => put("gates", name, text),
      removeGate: (name) => remove("gates", name),
      curves: () => lists.curves,
      saveCurve: (name, text) => put("curves", name, text),
      removeCurve: (name) => remove("curves", name),
      rhythms: () => lists.rhythms,
      saveRhythm: (text) => put("rhythms", text, text),
      removeRhythm: (text) => remove("rhythms", text),
      findPatternName(text) {
        const found = lists.patterns.find((e) => canonical2(e.text) === text);
        return found ? found.name : "";
      },
      categoryOf(name, text) {
        const key = String(name ?? "").trim().toLowerCase();
        const found = key && lists.patterns.find((e) => e.name.trim().toLowerCase() === key) || lists.patterns.find((e) => canonical2(e.text) === text);
        if (!found) return "";
        return found.category || MY_PATTERNS;
      }
    };
  }
  function localStore(storage) {
    return {
      load(kind) {
        try {
          return JSON.parse(storage.getItem(STORAGE_PREFIX + kind));
        } catch {
          return void 0;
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
      }
    };
  }
  function browserLibrary(storage, canonical2) {
    return createLibrary({ store: localStore(storage), canonical: canonical2 });
  }
  function hostLibrary(bridge, helloLibrary, canonical2) {
    const library = createLibrary({
      store: { load: (kind) => helloLibrary && helloLibrary[kind], save: () => true },
      remote: (...args) => bridge.call("library", ...args),
      canonical: canonical2
    });
    bridge.on("library", (payload) => library.adopt(payload));
    return library;
  }

  // ../../tmp/idx/web/src/backends.js
  var UNDO_LIMIT = 200;
  function canonicalSlots(slots, canonical2) {
    return Array.isArray(slots) ? slots.map((t) => canonical2(t)) : slots;
  }
  function hostBackend(bridge, helloState, canonical2) {
    let listener = () => {
    };
    let change = 0;
    const state = { ...helloState, slots: canonicalSlots(helloState.slots, canonical2) };
    const notify = () => listener();
    let auditionQueued = false;
    let audition = null;
    bridge.on("state", (incoming) => {
      if (!incoming || typeof incoming !== "object") return;
      if (typeof incoming.seq === "number" && incoming.seq < change) return;
      Object.assign(state, incoming);
      if (Array.isArray(incoming.slots)) state.slots = canonicalSlots(incoming.slots, canonical2);
      notify();
    });
    function send(name, ...args) {
      change += 1;
      bridge.call(name, ...args, change);
    }
    return {
      state,
      onChange(fn) {
        listener = fn;
      },
      setPattern(slot, text) {
        if (state.slots[slot] === text) return;
        state.slots = state.slots.slice();
        state.slots[slot] = text;
        notify();
        send("setPattern", slot, text);
      },
      setSlot(slot) {
        state.slot = slot;
        notify();
        send("setSlot", slot);
      },
      setParam(id, value) {
        state[id] = value;
        notify();
        send("setParam", id, value);
      },
      setChain(text) {
        state.chain = text;
        notify();
        send("setChain", text);
      },
      setPreview(on) {
        state.preview = !!on;
        notify();
        send("setPreview", !!on);
      },
      setNotice(key, value) {
        state.notices = { ...state.notices, [key]: value };
        notify();
        bridge.call("setNotice", key, value);
      },
      openNews() {
        bridge.call("openNews");
      },
      // Only the newest request leaves, at most once per animation frame.
      audition(slot, text) {
        audition = [slot, text];
        if (auditionQueued) return;
        auditionQueued = true;
        requestAnimationFrame(() => {
          auditionQueued = false;
          bridge.call("auditionPattern", ...audition);
        });
      },
      gesture(id, starting) {
        bridge.call("gesture", id, starting);
      },
      undo() {
        bridge.call("undo");
      },
      redo() {
        bridge.call("redo");
      }
    };
  }
  function pageBackend(defaultBank, canonical2) {
    let listener = () => {
    };
    const state = {
      slots: defaultBank.map((t) => canonical2(t)),
      slot: 0,
      mix: 100,
      smooth: 4,
      band: 0,
      bandSplit: 200,
      midi: true,
      sync: 0,
      held: false,
      run: false,
      chain: "1x1,2x1",
      chainOn: false,
      chainStep: -1,
      retrigger: false,
      hits: 0,
      resample: 0,
      refreshAll: 0,
      preview: false,
      notices: {},
      canUndo: false,
      canRedo: false,
      update: { available: false, version: "", busy: false },
      seq: 0
    };
    const undoStack = [];
    const redoStack = [];
    const notify = () => {
      state.canUndo = undoStack.length > 0;
      state.canRedo = redoStack.length > 0;
      listener();
    };
    function travel(from, to) {
      const texts = from.pop();
      if (!texts) return;
      to.push(state.slots.slice());
      const changed = texts.findIndex((t, i) => t !== state.slots[i]);
      state.slots = texts;
      if (changed >= 0) state.slot = changed;
      notify();
    }
    const store = (key) => (value) => {
      state[key] = value;
      notify();
    };
    return {
      state,
      onChange(fn) {
        listener = fn;
      },
      setPattern(slot, text) {
        if (state.slots[slot] === text) return;
        undoStack.push(state.slots.slice());
        if (undoStack.length > UNDO_LIMIT) undoStack.shift();
        redoStack.length = 0;
        state.slots = state.slots.slice();
        state.slots[slot] = text;
        notify();
      },
      setSlot: store("slot"),
      setParam(id, value) {
        state[id] = value;
        notify();
      },
      setChain: store("chain"),
      setPreview(on) {
        state.preview = !!on;
        notify();
      },
      setNotice(key, value) {
        state.notices = { ...state.notices, [key]: value };
        notify();
      },
      openNews() {
      },
      audition() {
      },
      gesture() {
      },
      undo() {
        travel(undoStack, redoStack);
      },
      redo() {
        travel(redoStack, undoStack);
      }
    };
  }

  // ../../tmp/idx/web/src/layers.js
  function splitLayers(slotText) {
    return String(slotText).split(";");
  }
  function layerCount(slotText) {
    return splitLayers(slotText).length;
  }
  function clampLayer(index, slotText) {
    return Math.max(0, Math.min(index | 0, layerCount(slotText) - 1));
  }
  function layerText(slotText, index) {
    return splitLayers(slotText)[clampLayer(index, slotText)];
  }
  function withLayer(slotText, index, text) {
    if (text.includes(";")) return text;
    const parts = splitLayers(slotText);
    parts[clampLayer(index, slotText)] = text;
    return parts.join(";");
  }
  function addLayer(slotText, shown) {
    const parts = splitLayers(slotText);
    if (parts.length >= MAX_LAYERS) return null;
    const length = layerText(slotText, shown).split("|")[0];
    const origins = parts.map((_, i) => i).concat(-1);
    parts.push(length + "|");
    return { text: parts.join(";"), shown: parts.length - 1, origins };
  }
  function removeLayer(slotText, index, shown) {
    const parts = splitLayers(slotText);
    if (parts.length < 2 || index < 0 || index >= parts.length) return null;
    parts.splice(index, 1);
    const origins = parts.map((_, i) => i < index ? i : i + 1);
    let next = shown;
    if (index === shown) next = Math.max(0, index - 1);
    else if (shown > index) next = shown - 1;
    return { text: parts.join(";"), shown: next, origins };
  }
  function moveLayer(slotText, from, to, shown) {
    const parts = splitLayers(slotText);
    const valid = (i) => Number.isInteger(i) && i >= 0 && i < parts.length;
    if (!valid(from) || !valid(to) || from === to) return null;
    const order = parts.map((_, i) => i);
    const [moved] = order.splice(from, 1);
    order.splice(to, 0, moved);
    return { text: order.map((i) => parts[i]).join(";"), shown: order.indexOf(shown), origins: order };
  }
  function duplicateLayer(slotText, index) {
    const parts = splitLayers(slotText);
    if (parts.length >= MAX_LAYERS || index < 0 || index >= parts.length) return null;
    const origins = parts.map((_, i) => i);
    origins.splice(index + 1, 0, -1);
    parts.splice(index + 1, 0, parts[index]);
    return { text: parts.join(";"), shown: index + 1, origins };
  }

  // ../../tmp/idx/web/src/browse.js
  function createBrowser({ catalogue: catalogue2, library, canonical: canonical2, parse: parse2 }) {
    const factoryCategories = catalogue2.categories;
    function patternCategories() {
      const own = /* @__PURE__ */ new Set();
      for (const entry of library.patterns()) {
        const c = entry.category;
        if (c && c !== MY_PATTERNS && !factoryCategories.includes(c)) own.add(c);
      }
      return [MY_PATTERNS, ...[...own].sort(naturalCompare), ...factoryCategories];
    }
    function categoryItems(category) {
      const saved = library.patterns().filter((e) => (e.category || MY_PATTERNS) === category).map((e) => ({ name: e.name, text: canonical2(e.text), category, saved: true }));
      const factory = catalogue2.patterns.filter((p) => p.category === category).map((p) => ({ name: p.name, text: canonical2(p.text), category, saved: false }));
      return saved.concat(factory);
    }
    function menuOrder() {
      return patternCategories().flatMap(categoryItems);
    }
    function stepIndex(text, direction, lastIndex) {
      const order = menuOrder();
      const count = order.length;
      if (!count) return { index: -1, order };
      let index = order.findIndex((item) => item.text === text);
      if (index < 0) index = Math.max(-1, Math.min(lastIndex, count - 1));
      if (index < 0 && direction < 0) index = 0;
      return { index: (index + direction + count) % count, order };
    }
    function categoryFor(text, current) {
      const savedCategory = library.categoryOf("", text);
      if (savedCategory) return savedCategory;
      const factory = catalogue2.patterns.find((p) => canonical2(p.text) === text);
      if (factory) return factory.category;
      if (current) return current;
      return library.patterns().length ? MY_PATTERNS : factoryCategories[0];
    }
    function patternName(text) {
      return library.findPatternName(text) || parse2(text).name;
    }
    function slotName(slotText) {
      const layers = splitLayers(slotText);
      if (layers.length === 1 || library.findPatternName(slotText)) return patternName(slotText);
      const more = layers.length - 1;
      return `${patternName(canonical2(layers[0]))} + ${more} ${more === 1 ? "layer" : "layers"}`;
    }
    return { patternCategories, categoryItems, menuOrder, stepIndex, categoryFor, patternName, slotName };
  }

  // ../../tmp/idx/web/src/page.js
  function createPage({ catalogue: catalogue2, backend, library, browser, inPlugin, bridge }) {
    const page = {
      catalogue: catalogue2,
      backend,
      library,
      browser,
      inPlugin,
      bridge,
      S: backend.state,
      shownLayers: /* @__PURE__ */ new Map(),
      lastToldLayer: 0,
      category: "",
      lastStepped: -1,
      size: 1,
      scale: 1,
      unit: "bars",
      loaderTab: "patterns",
      gateCategory: "Gates",
      hovered: "",
      clipboard: "",
      chainOpen: false,
      checkPressed: false,
      renderers: []
    };
    page.slotText = () => page.S.slots[page.S.slot];
    page.shownLayer = () => clampLayer(page.shownLayers.get(page.S.slot) || 0, page.slotText());
    page.layers = () => layerCount(page.slotText());
    page.currentText = () => canonical(layerText(page.slotText(), page.shownLayer()));
    page.shownText = () => page.hovered || page.currentText();
    page.setPattern = (text) => {
      backend.setPattern(page.S.slot, withLayer(page.slotText(), page.shownLayer(), text));
    };
    page.reveal = (text) => {
      page.category = browser.categoryFor(text, page.category);
    };
    page.render = () => {
      for (const render of page.renderers) render();
      page.ready();
    };
    page.showLayer = (index) => {
      page.shownLayers.set(page.S.slot, clampLayer(index, page.slotText()));
      page.reveal(page.currentText());
      page.render();
    };
    page.replaceSlot = (text, shown) => {
      page.shownLayers.set(page.S.slot, shown);
      backend.setPattern(page.S.slot, text);
      page.reveal(page.currentText());
      page.render();
    };
    page.selectSlot = (slot) => {
      backend.setSlot(slot);
      page.reveal(page.currentText());
      page.render();
    };
    page.choosePattern = (text) => {
      if (text.includes(";")) {
        page.shownLayers.set(page.S.slot, 0);
        backend.setPattern(page.S.slot, text);
      } else {
        page.setPattern(text);
      }
      page.reveal(page.currentText());
      page.render();
    };
    page.stepPattern = (direction) => {
      const { index, order } = browser.stepIndex(page.currentText(), direction, page.lastStepped);
      if (index < 0) return;
      page.lastStepped = index;
      page.setPattern(order[index].text);
      page.category = order[index].category;
      page.render();
    };
    page.ready = () => {
      const layer = page.shownLayer();
      if (layer !== page.lastToldLayer) {
        page.lastToldLayer = layer;
        if (bridge) bridge.call("showLayer", layer);
      }
      page.lastReport = {
        slot: page.S.slot,
        text: page.currentText(),
        layer,
        layers: page.layers(),
        category: page.category,
        name: page.browser.patternName(page.currentText()),
        width: window.innerWidth,
        height: window.innerHeight,
        scale: page.scale
      };
      if (bridge) bridge.call("ready", page.lastReport);
    };
    page.parse = parse;
    return page;
  }

  // ../../tmp/idx/web/src/colours.js
  function createBlockColour(catalogue2) {
    const modes = Object.fromEntries(catalogue2.modes.map((m) => [m.id, m]));
    return function blockColour(block) {
      if (block.mode === "drawn") return DRAW_COLOUR;
      const groups = GROUP_COLOUR[block.mode];
      if (groups) {
        const variant = modes[block.mode] && modes[block.mode].variants[block.variant];
        const colour = variant && groups[variant.group];
        if (colour) return colour;
      }
      return COLOUR[block.mode] || PAL.muted;
    };
  }

  // ../../tmp/idx/web/src/minimap.js
  var TICKS = 192;
  function drawMiniMap(context, blocks, w, h, blockColour) {
    context.fillStyle = PAL.lane;
    context.fillRect(0, 0, w, h);
    const timeHeight = Math.round(0.56 * h);
    const volumeTop = timeHeight + 1;
    const volumeHeight = Math.round(0.24 * h) - 1;
    const filterTop = volumeTop + volumeHeight;
    const lanes = [
      [0, timeHeight],
      [volumeTop, volumeHeight],
      [filterTop, h - filterTop]
    ];
    for (const block of blocks) {
      const [top, height] = lanes[block.lane] || lanes[0];
      context.fillStyle = blockColour(block);
      const x = block.start / TICKS * w + 0.5;
      const width = Math.max(0.5, block.length / TICKS * w - 1);
      context.fillRect(x, top, width, height);
    }
  }
  function createMiniMap(w, h, parse2, blockColour) {
    const canvas = document.createElement("canvas");
    canvas.width = w;
    canvas.height = h;
    canvas.className = "minimap";
    let shown = null;
    return {
      canvas,
      show(text) {
        if (text === shown) return;
        shown = text;
        drawMiniMap(canvas.getContext("2d"), parse2(text).blocks, w, h, blockColour);
        canvas.dataset.text = text;
      }
    };
  }

  // ../../tmp/idx/web/src/motion.js
  var LETTER_GAP_MS = 34;
  var LETTER_MS = 300;
  var SETTLE_MS = 310;
  function reducedMotion() {
    return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches;
  }
  function rollWord(element, word) {
    const old = element.dataset.word ?? element.textContent;
    element.dataset.word = word;
    clearTimeout(element.rollTimer);
    if (reducedMotion()) {
      element.textContent = word;
      return;
    }
    element.textContent = "";
    element.setAttribute("aria-label", word);
    const length = Math.max(old.length, word.length);
    let first = -1;
    let last = 0;
    for (let i = 0; i < length; i++) {
      const from = old[i] || "";
      const to = word[i] || "";
      const cell = document.createElement("span");
      cell.className = "roll";
      if (from === to) {
        cell.textContent = to;
      } else {
        if (first < 0) first = i;
        const delay = (i - first) * LETTER_GAP_MS;
        last = delay;
        cell.classList.add("rolling");
        cell.style.setProperty("--delay", `${delay}ms`);
        cell.style.setProperty("--roll", `${LETTER_MS}ms`);
        const out = document.createElement("span");
        out.className = "roll-out";
        out.textContent = from;
        const into = document.createElement("span");
        into.className = "roll-in";
        into.textContent = to;
        cell.append(out, into);
        if (!to) cell.classList.add("vanishing");
      }
      element.append(cell);
    }
    element.rollTimer = setTimeout(() => {
      element.textContent = word;
      element.removeAttribute("aria-label");
    }, last + SETTLE_MS);
  }
  function press(button) {
    if (!button || button.disabled) return;
    button.classList.remove("pressed");
    void button.offsetWidth;
    button.classList.add("pressed");
    setTimeout(() => button.classList.remove("pressed"), 340);
  }
  function pressOnActivate(button) {
    button.addEventListener("pointerdown", (event) => {
      if (event.button === 0) press(button);
    });
    button.addEventListener("click", (event) => {
      if (event.detail === 0) press(button);
    });
  }

  // ../../tmp/idx/web/src/raised.js
  var BOXES = "button:not(.flat), .slot-number";
  function parseColour(text) {
    const parts = String(text).match(/[\d.]+/g);
    if (!/^rgba?\(/.test(text) || !parts || parts.length < 3) return null;
    return [+parts[0], +parts[1], +parts[2], parts.length > 3 ? +parts[3] : 1];
  }
  function sideColour([r, g, b, a]) {
    const half = (c) => Math.round(c / 2);
    return a < 1 ? `rgba(${half(r)}, ${half(g)}, ${half(b)}, ${a})` : `rgb(${half(r)}, ${half(g)}, ${half(b)})`;
  }
  function measureFrame(stage) {
    const width = stage.offsetWidth;
    const height = stage.offsetHeight;
    const scale = stage.getBoundingClientRect().width / width || 1;
    const ratio = window.devicePixelRatio || 1;
    return {
      stage,
      width,
      height,
      half: Math.hypot(width, height) / 2,
      step: ratio > 1.5 ? 2 : 1,
      pixel: 1 / (ratio * scale)
    };
  }
  function layoutPlace(box, stage) {
    let x = 0;
    let y = 0;
    let element = box;
    while (element && element !== stage) {
      x += element.offsetLeft;
      y += element.offsetTop;
      element = element.offsetParent;
    }
    return element === stage ? { x, y } : null;
  }
  function sideOf(box, frame) {
    const place = layoutPlace(box, frame.stage);
    if (!place || !box.offsetWidth || !box.offsetHeight) return null;
    let dx = frame.width / 2 - (place.x + box.offsetWidth / 2);
    let dy = frame.height / 2 - (place.y + box.offsetHeight / 2);
    const distance = Math.hypot(dx, dy);
    if (distance < 0.5) {
      dx = 0;
      dy = 1;
    } else {
      dx /= distance;
      dy /= distance;
    }
    const depth = Math.round((2 + 4 * Math.min(1, distance / frame.half)) * frame.step);
    const offsets = [];
    let last = "";
    for (let k = 1; k <= depth; k++) {
      const x = Math.round(k * dx);
      const y = Math.round(k * dy);
      if (`${x},${y}` === last) continue;
      last = `${x},${y}`;
      offsets.push([x * frame.pixel, y * frame.pixel]);
    }
    return offsets;
  }
  var px = (value) => `${Number(value.toFixed(3))}px`;
  function shadowList(offsets, colourOf) {
    return offsets.map(([x, y], k) => `${px(x)} ${px(y)} 0 0 ${colourOf(k)}`).join(", ");
  }
  function setStyle(box, name, value) {
    if (box.style.getPropertyValue(name) !== value) box.style.setProperty(name, value);
  }
  function flatten(box) {
    if (!box.classList.contains("raised")) return;
    box.classList.remove("raised");
    for (const name of ["--side", "--sink-x", "--sink-y"]) box.style.removeProperty(name);
  }
  function raise(box, frame) {
    const fill = parseColour(getComputedStyle(box).backgroundColor);
    const offsets = fill && fill[3] > 0 ? sideOf(box, frame) : null;
    if (!offsets || !offsets.length) {
      flatten(box);
      return;
    }
    const colour = sideColour(fill);
    const [sinkX, sinkY] = offsets[offsets.length - 1];
    setStyle(box, "--side", shadowList(offsets, () => colour));
    setStyle(box, "--sink-x", px(sinkX));
    setStyle(box, "--sink-y", px(sinkY));
    box.classList.add("raised");
  }
  function installRaised(stage) {
    const calm = window.matchMedia("(prefers-reduced-motion: reduce)");
    let queued = false;
    function matters({ type, target, attributeName, oldValue }) {
      if (type !== "attributes") return true;
      if (oldValue === target.getAttribute(attributeName)) return false;
      return attributeName !== "style" || target === stage || target.matches(BOXES) || !!target.querySelector(BOXES);
    }
    const observer = new MutationObserver((records) => {
      if (records.some(matters)) queue();
    });
    function apply() {
      queued = false;
      if (calm.matches) return;
      const frame = measureFrame(stage);
      for (const box of stage.querySelectorAll(BOXES)) raise(box, frame);
      observer.takeRecords();
    }
    function queue() {
      if (queued) return;
      queued = true;
      requestAnimationFrame(apply);
    }
    function follow() {
      observer.disconnect();
      if (calm.matches) {
        stage.querySelectorAll(".raised").forEach(flatten);
        return;
      }
      observer.observe(stage, {
        subtree: true,
        childList: true,
        characterData: true,
        attributes: true,
        attributeOldValue: true,
        attributeFilter: ["class", "style", "hidden", "disabled"]
      });
      queue();
    }
    calm.addEventListener("change", follow);
    window.addEventListener("resize", () => {
      if (!calm.matches) queue();
    });
    follow();
  }

  // ../../tmp/idx/web/src/picks.js
  var PICK_MS = 220;
  function sideFrames(offsets, from, to, rising) {
    const count = offsets.length;
    const frames = [];
    for (let f = 0; f <= count; f++) {
      const turned = (k) => rising ? k >= count - f : k < f;
      frames.push(shadowList(offsets, (k) => turned(k) ? to : from));
    }
    return frames;
  }
  function animate(box, { cover, anchor, sides }) {
    const steps = Math.max(1, sides ? sides.length - 1 : 1);
    const keyframes = [];
    for (let f = 0; f <= steps; f++) {
      const frame = {
        backgroundImage: `linear-gradient(${cover}, ${cover})`,
        backgroundRepeat: "no-repeat",
        backgroundPosition: anchor,
        backgroundSize: `100% ${100 * (1 - f / steps)}%`
      };
      if (sides) frame.boxShadow = sides[f];
      keyframes.push(frame);
    }
    for (const running of box.getAnimations()) if (running.id === "pick") running.cancel();
    box.animate(keyframes, { id: "pick", duration: PICK_MS, easing: "ease-out" });
  }
  function createPicks(stage) {
    let lastTexts = null;
    let lastLit = -1;
    return function picked(boxes, texts, lit) {
      const same = !!lastTexts && lastTexts.length === texts.length && texts.every((t, i) => t === lastTexts[i]);
      const was = lastLit;
      lastTexts = texts.slice();
      lastLit = lit;
      if (!same || was === lit || !boxes[lit] || !boxes[was] || reducedMotion()) return;
      const into = boxes[lit];
      const out = boxes[was];
      const litFill = getComputedStyle(into).backgroundColor;
      const plainFill = getComputedStyle(out).backgroundColor;
      const litParts = parseColour(litFill);
      const plainParts = parseColour(plainFill);
      if (!litParts || !plainParts) return;
      const litSide = sideColour(litParts);
      const plainSide = sideColour(plainParts);
      const frame = measureFrame(stage);
      const intoSide = sideOf(into, frame);
      const outSide = sideOf(out, frame);
      animate(into, {
        cover: plainFill,
        anchor: "bottom",
        sides: intoSide && intoSide.length ? sideFrames(intoSide, plainSide, litSide, true) : null
      });
      animate(out, {
        cover: litFill,
        anchor: "top",
        sides: outSide && outSide.length ? sideFrames(outSide, litSide, plainSide, false) : null
      });
    };
  }

  // ../../tmp/idx/web/src/header.js
  var PREVIEW_TIP = "Preview: while the host is stopped, play a drum loop through the pattern. The host playing turns it off";
  function buildHeader(page, blockColour) {
    const { backend } = page;
    const slotsRow = document.getElementById("slots");
    const maps = [];
    const buttons = [];
    for (let i = 0; i < page.catalogue.slots; i++) {
      const button = document.createElement("button");
      button.className = "slot";
      button.dataset.slot = String(i);
      const number = document.createElement("span");
      number.className = "slot-number";
      number.textContent = String(i + 1);
      const map = createMiniMap(44, 8, page.parse, blockColour);
      button.append(number, map.canvas);
      button.addEventListener("click", () => page.selectSlot(i));
      slotsRow.append(button);
      maps.push(map);
      buttons.push(button);
    }
    const preview = document.getElementById("previewButton");
    const previewWord = preview.querySelector(".word");
    preview.title = PREVIEW_TIP;
    preview.addEventListener("click", () => page.togglePreview());
    const undo = document.getElementById("undo");
    const redo = document.getElementById("redo");
    undo.addEventListener("click", () => backend.undo());
    redo.addEventListener("click", () => backend.redo());
    for (const id of ["previewButton", "chainButton", "undo", "redo", "settingsButton"]) {
      pressOnActivate(document.getElementById(id));
    }
    const header = document.getElementById("header");
    const picked = createPicks(document.getElementById("stage"));
    const numbers = buttons.map((_, i) => String(i + 1));
    let previewShown = null;
    page.renderers.push(() => {
      const { S } = page;
      buttons.forEach((button, i) => {
        maps[i].show(S.slots[i]);
        button.classList.toggle("lit", i === S.slot);
        button.setAttribute("aria-pressed", String(i === S.slot));
        button.title = `Pattern ${i + 1}: ${page.browser.slotName(S.slots[i])}`;
      });
      picked(buttons.map((b) => b.firstChild), numbers, S.slot);
      preview.classList.toggle("lit", !!S.preview);
      preview.setAttribute("aria-pressed", String(!!S.preview));
      const word = S.preview ? "Playing" : "Preview";
      if (word !== previewShown) {
        if (previewShown === null) previewWord.textContent = word;
        else rollWord(previewWord, word);
        previewShown = word;
      }
      undo.disabled = !S.canUndo;
      redo.disabled = !S.canRedo;
      header.classList.remove("tight");
      if (slotsRow.scrollWidth > slotsRow.clientWidth + 1) header.classList.add("tight");
    });
  }

  // ../../tmp/idx/web/src/gates.js
  var GATES = "Gates";
  var PUMPS = "Pumps & fades";
  var NO_GATE = { name: "No gate", text: "1bar|", category: GATES, none: true };
  var VOLUME = 2;
  var TIME = 1;
  var FILTER = 4;
  var TICKS2 = 192;
  function factoryGates(catalogue2) {
    return catalogue2.patterns.filter((p) => {
      const { blocks } = parse(p.text);
      return blocks.length > 0 && blocks.every((b) => b.lane === 1);
    }).map((p) => {
      let category = GATES;
      if (p.category === GATES || p.category === PUMPS) category = p.category;
      else if (/pump/i.test(p.name)) category = PUMPS;
      return { name: p.name, text: p.text, category };
    });
  }
  function gateGroups(catalogue2, library) {
    const factory = factoryGates(catalogue2);
    return [
      { name: MY_GATES, items: library.gates().map((g) => ({ name: g.name, text: g.text, category: MY_GATES, saved: true })) },
      { name: GATES, items: [NO_GATE, ...factory.filter((g) => g.category === GATES)] },
      { name: PUMPS, items: factory.filter((g) => g.category === PUMPS) }
    ];
  }
  function volumeLane(text) {
    return raw().lift(text, 0, TICKS2, VOLUME);
  }
  function gateMatches(gate, text) {
    return volumeLane(gate.text) === volumeLane(text);
  }
  function hasVolume(text) {
    return parse(text).blocks.some((b) => b.lane === 1);
  }
  function withGate(text, gate) {
    const model2 = raw();
    let result = text;
    if (!gate.none) {
      const own = parse(text);
      const theirs = parse(gate.text);
      if (!own.blocks.some((b) => b.lane === 0) && own.length !== theirs.length) {
        result = model2.setLength(result, theirs.length);
      }
    }
    result = model2.erase(result, 0, TICKS2, VOLUME);
    return model2.stamp(result, volumeLane(gate.text), 0);
  }
  function gateOf(text) {
    return raw().erase(text, 0, TICKS2, TIME | FILTER);
  }
  function drawnPoints(curve) {
    const body = String(curve || "").split(/[@!#]/)[0];
    const points = body.split("/").map((pair) => pair.split("~").map(Number)).filter(([t, v]) => Number.isFinite(t) && Number.isFinite(v)).map(([t, v]) => [t / TICKS2, v / TICKS2]);
    return points.length >= 2 ? points : [[0, 1], [1, 1]];
  }
  function drawGateThumb(context, text, w, h, colour = "#6ea8fe") {
    const model2 = raw();
    const pattern = parse(text);
    context.fillStyle = PAL.lane;
    context.fillRect(0, 0, w, h);
    context.fillStyle = colour;
    const blocks = pattern.blocks.filter((b) => b.lane === 1);
    let covered = 0;
    const fillGap = (from, to) => {
      if (to > from) context.fillRect(from / TICKS2 * w, 0, (to - from) / TICKS2 * w, h);
    };
    for (const block of blocks) {
      fillGap(covered, block.start);
      covered = Math.max(covered, block.start + block.length);
      const x0 = block.start / TICKS2 * w;
      const width = block.length / TICKS2 * w;
      let points;
      if (block.mode === "mute") {
        const beats = block.length * pattern.beats / TICKS2;
        const n = Math.max(8, Math.ceil(width * 1.5));
        points = JSON.parse(model2.glyph("mute", block.variant, beats, n)).filter(Boolean);
      } else {
        points = drawnPoints(block.curve);
      }
      context.beginPath();
      context.moveTo(x0, h);
      for (const [x, y] of points) context.lineTo(x0 + x * width, h - Math.max(0, Math.min(1, y)) * h);
      context.lineTo(x0 + width, h);
      context.closePath();
      context.fill();
    }
    fillGap(covered, TICKS2);
  }

  // ../../tmp/idx/web/src/saving.js
  var PATTERN_NOTE = "It shows in that category in the presets, in every project. Saving over a name replaces it.";
  var GATE_NOTE = "It shows under My gates, in every project, and drops onto any pattern's volume lane. Saving over a name replaces it.";
  var sameName = (a, b) => a.trim().toLowerCase() === b.trim().toLowerCase();
  function freeName(prefix, entries) {
    for (let k = entries.length + 1; ; k++) {
      const name = `${prefix} ${k}`;
      if (!entries.some((e) => sameName(e.name, name))) return name;
    }
  }
  function replacing(entries, text, noun) {
    return (typed) => {
      const found = typed && entries().find((e) => sameName(e.name, typed));
      return found && canonical(found.text) !== text ? `That replaces the saved ${noun} \u201C${found.name}\u201D, which holds another ${noun}.` : "";
    };
  }
  function patternCategoryChoice(page, text, savedName) {
    const all = page.browser.patternCategories();
    const saved = savedName && page.library.categoryOf(savedName, text);
    const offered = saved || (all.includes(page.category) ? page.category : MY_PATTERNS);
    const factory = page.catalogue.categories;
    const list = [.../* @__PURE__ */ new Set([offered, ...all])];
    return { list, picked: offered, newAt: list.filter((c) => !factory.includes(c)).length };
  }
  function savePatternPrompt(page, text, title, note) {
    const { library } = page;
    const savedName = library.findPatternName(text);
    page.prompt.prompt(
      title,
      note,
      savedName || freeName("My pattern", library.patterns()),
      async (name, category) => {
        const outcome = await library.savePattern(name, text, category);
        if (outcome.ok) {
          page.category = category || MY_PATTERNS;
          page.render();
        }
        return outcome;
      },
      "Save",
      patternCategoryChoice(page, text, savedName),
      { replaces: replacing(() => library.patterns(), text, "pattern") }
    );
  }
  function askToSavePattern(page) {
    savePatternPrompt(page, canonical(page.slotText()), "Save pattern", PATTERN_NOTE);
  }
  function askToSaveGate(page) {
    const current = page.currentText();
    if (!hasVolume(current)) return;
    const { library } = page;
    const text = canonical(gateOf(current));
    const lane = volumeLane(current);
    const same = library.gates().find((g) => volumeLane(g.text) === lane);
    page.prompt.prompt(
      "Save gate",
      GATE_NOTE,
      same ? same.name : freeName("My gate", library.gates()),
      async (name) => {
        const outcome = await library.saveGate(name, text);
        if (outcome.ok) {
          page.gateCategory = MY_GATES;
          page.render();
          page.showLoader("gates");
        }
        return outcome;
      },
      "Save",
      null,
      { replaces: replacing(() => library.gates(), text, "gate") }
    );
  }

  // ../../tmp/idx/web/src/layerPreset.js
  var NOTE = "It shows in that category in the presets, in every project, ready to load into any layer. Saving over a name replaces it.";
  function saveLayerPreset(page, index) {
    const text = canonical(layerText(page.slotText(), index));
    savePatternPrompt(page, text, `Save layer ${index + 1}`, NOTE);
  }

  // ../../tmp/idx/web/src/layerMenu.js
  function layerMenuItems(page, index, change) {
    const count = layerCount(page.slotText());
    const move = (to) => () => change(moveLayer(page.slotText(), index, to, page.shownLayer()));
    return [
      { label: "Move left", disabled: index === 0, action: move(index - 1) },
      { label: "Move right", disabled: index === count - 1, action: move(index + 1) },
      { label: "Duplicate", disabled: count >= MAX_LAYERS, action: () => change(duplicateLayer(page.slotText(), index)) },
      { separator: true },
      { label: "Save as preset\u2026", action: () => saveLayerPreset(page, index) },
      {
        label: "Delete layer",
        disabled: count < 2,
        action: () => change(removeLayer(page.slotText(), index, page.shownLayer()))
      }
    ];
  }

  // ../../tmp/idx/web/src/playhead.js
  var CATCH_UP_LIMIT_MS = 250;
  function createHead() {
    return { running: false, pos: 0, bpm: 120, at: 0, layers: null, cycles: null };
  }
  function pretendHead() {
    return { running: true, pos: 0, bpm: 120, at: 0, layers: null, cycles: null, pretend: true, offset: 0 };
  }
  function layerPosition(head, k, beats, now) {
    if (!head.running || !(beats > 0)) return null;
    const elapsed = head.pretend ? now + head.offset : Math.min(CATCH_UP_LIMIT_MS, Math.max(0, now - head.at));
    const start3 = head.layers && typeof head.layers[k] === "number" ? head.layers[k] : head.pos;
    const position = start3 + elapsed / 6e4 * head.bpm;
    const cycles = head.cycles && typeof head.cycles[k] === "number" ? head.cycles[k] : 0;
    return { beat: (position % beats + beats) % beats, pass: cycles + Math.floor(position / beats) };
  }
  function pretendPeaks(STEP, TICKS3) {
    const levels = [];
    for (let t = 0; t < TICKS3; t++) {
      const step = Math.floor(t / STEP);
      const into = t % STEP / STEP;
      let hit;
      if (step === 0 || step === 6 || step === 8) hit = 95;
      else if (step === 4 || step === 12) hit = 80;
      else hit = step % 2 ? 0 : 40;
      levels.push(Math.round(hit * Math.exp(-3 * into) + 8));
    }
    return levels;
  }

  // ../../tmp/idx/web/src/tabMotion.js
  var SLIDE_MS = 260;
  var GROW_MS = 200;
  var GROW_DELAY_MS = 70;
  var LEAVE_MS = 200;
  var LOOK = ["backgroundColor", "color", "boxShadow", "font", "padding"];
  function captureRow(entries) {
    const before = /* @__PURE__ */ new Map();
    for (const { key, element } of entries) {
      const style = getComputedStyle(element);
      const look = Object.fromEntries(LOOK.map((name) => [name, style[name]]));
      look.width = `${element.offsetWidth}px`;
      look.height = `${element.offsetHeight}px`;
      before.set(key, { element, rect: element.getBoundingClientRect(), look });
    }
    return before;
  }
  function stop(element) {
    for (const running of element.getAnimations()) if (running.id === "tab-motion") running.cancel();
  }
  function start(element, keyframes, options) {
    return element.animate(keyframes, { id: "tab-motion", ...options });
  }
  function leave(row, rowRect, scale, { element, rect, look }) {
    element.className = "tab-ghost flat";
    element.setAttribute("aria-hidden", "true");
    element.inert = true;
    element.removeAttribute("title");
    element.style.transform = "";
    Object.assign(element.style, look, {
      left: `${(rect.left - rowRect.left) / scale}px`,
      top: `${(rect.top - rowRect.top) / scale}px`
    });
    row.append(element);
    const fading = element.animate(
      [{ transform: "none", opacity: 1 }, { transform: "scale(0.5)", opacity: 0 }],
      { duration: LEAVE_MS, easing: "ease-in", fill: "forwards" }
    );
    fading.finished.catch(() => {
    }).then(() => element.remove());
  }
  function playRow(row, before, entries, scale) {
    if (reducedMotion()) return;
    const rowRect = row.getBoundingClientRect();
    const kept = /* @__PURE__ */ new Set();
    for (const { element } of entries) stop(element);
    for (const { key, element } of entries) {
      const old = before.get(key);
      if (!old) {
        start(
          element,
          [{ transform: "scale(0.4)" }, { transform: "none" }],
          { duration: GROW_MS, delay: GROW_DELAY_MS, easing: "ease-out", fill: "backwards" }
        );
        continue;
      }
      kept.add(key);
      const now = element.getBoundingClientRect();
      const dx = (old.rect.left - now.left) / scale;
      const dy = (old.rect.top - now.top) / scale;
      if (Math.abs(dx) < 0.5 && Math.abs(dy) < 0.5) continue;
      start(
        element,
        [{ transform: `translate(${dx}px, ${dy}px)` }, { transform: "none" }],
        { duration: SLIDE_MS, easing: "cubic-bezier(0.2, 0.8, 0.2, 1)" }
      );
    }
    for (const [key, old] of before) {
      if (!kept.has(key) && !old.element.isConnected) leave(row, rowRect, scale, old);
    }
  }

  // ../../tmp/idx/web/src/tabDrag.js
  var THRESHOLD_PX = 5;
  var GAP_PX = 2;
  function installTabDrag(row, { selector, tabs, scale, drop }) {
    let drag = null;
    let swallowClick = false;
    function begin() {
      const s = scale();
      const rects = drag.list.map((tab) => tab.getBoundingClientRect());
      drag.mids = rects.map((r) => (r.left + r.width / 2) / s);
      drag.shift = rects[drag.from].width / s + GAP_PX;
      drag.moving = true;
      row.classList.add("dragging");
      drag.tab.classList.add("dragged");
    }
    function follow(dx) {
      const { list, from, mids, shift, tab } = drag;
      const travel = dx / scale();
      tab.style.transform = `translateX(${travel}px)`;
      const middle = mids[from] + travel;
      const to = mids.filter((mid, j) => j !== from && mid < middle).length;
      drag.to = to;
      list.forEach((other, j) => {
        if (j === from) return;
        let aside = 0;
        if (from < j && j <= to) aside = -shift;
        else if (to <= j && j < from) aside = shift;
        other.style.transform = aside ? `translateX(${aside}px)` : "";
      });
    }
    function end(landed, byRelease) {
      const ended = drag;
      drag = null;
      if (!ended || !ended.moving) return;
      row.classList.remove("dragging");
      ended.tab.classList.remove("dragged");
      if (byRelease) {
        swallowClick = true;
        setTimeout(() => {
          swallowClick = false;
        });
      }
      drop(ended.from, landed ? ended.to : ended.from);
    }
    row.addEventListener("pointerdown", (event) => {
      if (event.button !== 0 || !event.isPrimary || drag) return;
      const tab = event.target.closest(selector);
      const list = tabs();
      const from = list.indexOf(tab);
      if (from < 0) return;
      drag = { id: event.pointerId, x: event.clientX, list, from, to: from, tab, moving: false };
      tab.setPointerCapture(event.pointerId);
    });
    row.addEventListener("pointermove", (event) => {
      if (!drag || event.pointerId !== drag.id) return;
      if (event.buttons === 0) {
        end(true, false);
        return;
      }
      const dx = event.clientX - drag.x;
      if (!drag.moving) {
        if (Math.abs(dx) < THRESHOLD_PX) return;
        begin();
      }
      follow(dx);
    });
    row.addEventListener("pointerup", (event) => {
      if (drag && event.pointerId === drag.id) end(true, true);
    });
    row.addEventListener("lostpointercapture", (event) => {
      if (drag && event.pointerId === drag.id) end(true, false);
    });
    row.addEventListener("pointercancel", (event) => {
      if (drag && event.pointerId === drag.id) end(false, false);
    });
    window.addEventListener("blur", () => end(true, false));
    window.addEventListener("click", (event) => {
      if (!swallowClick) return;
      swallowClick = false;
      event.preventDefault();
      event.stopImmediatePropagation();
    }, true);
  }

  // ../../tmp/idx/web/src/layerTabs.js
  var LAYER_HINT = "Drag to move it, right-click for more; [ and ] go between layers";
  var ADD_TIP = "Add a layer: another pattern playing at the same time, on this one's output";
  function describeBlocks(blocks, modes) {
    const seen = [];
    for (const block of blocks) {
      const mode = modes[block.mode];
      if (!mode) continue;
      let words;
      if (block.edited) words = `${mode.label} edited`;
      else if (block.mode === "half" && block.typed) words = `${mode.label} ${block.speed}x`;
      else {
        const variant = mode.variants[block.variant];
        words = variant ? `${mode.label} ${variant.label}` : mode.label;
      }
      if (!seen.includes(words)) seen.push(words);
    }
    return seen.length ? seen.join(", ") : "nothing yet";
  }
  function layerTitle(n, blocks, modes) {
    const plays = n === 1 ? "(plays the input)" : `(plays layer ${n - 1}'s output)`;
    return `Layer ${n} ${plays}: ${describeBlocks(blocks, modes)}. ${LAYER_HINT}`;
  }
  function buildLayerTabs(page, blockColour) {
    const modes = Object.fromEntries(page.catalogue.modes.map((m) => [m.id, m]));
    const row = document.getElementById("layers");
    const picked = createPicks(document.getElementById("stage"));
    const tabs = [];
    let tabsKey = "";
    let pending = null;
    function rowEntries(origins) {
      const entries = tabs.map(({ button }, i) => {
        const origin = origins ? origins[i] : i;
        return { key: origin >= 0 ? `layer:${origin}` : `new:${i}`, element: button };
      });
      for (const extra of row.querySelectorAll(".layer-remove, .layer-add")) {
        entries.push({ key: extra.classList.contains("layer-add") ? "add" : "remove", element: extra });
      }
      return entries;
    }
    function change(result) {
      if (!result) return;
      pending = { before: captureRow(rowEntries()), origins: result.origins };
      for (const { button } of tabs) button.style.transform = "";
      if (result.text === page.slotText() && result.shown === page.shownLayer()) page.render();
      else page.replaceSlot(result.text, result.shown);
    }
    function tab(label, title, className, action) {
      const button = document.createElement("button");
      button.className = className;
      button.textContent = label;
      button.title = title;
      button.addEventListener("click", action);
      return button;
    }
    function rebuild(parts, shown) {
      row.querySelectorAll(".layer-tab, .layer-remove, .layer-add").forEach((element) => element.remove());
      tabs.length = 0;
      parts.forEach((text, i) => {
        const button = document.createElement("button");
        button.className = "layer-tab";
        button.dataset.layer = String(i);
        const number = document.createElement("span");
        number.className = "layer-number";
        number.textContent = String(i + 1);
        const holder = document.createElement("span");
        holder.className = "layer-map";
        const map = createMiniMap(48, 14, page.parse, blockColour);
        const line = document.createElement("span");
        line.className = "layer-head";
        holder.append(map.canvas, line);
        button.append(number, holder);
        button.addEventListener("click", () => page.showLayer(i));
        row.append(button);
        tabs.push({ button, map, line });
      });
      if (parts.length >= 2) {
        row.append(tab(
          "\xD7",
          `Remove layer ${shown + 1}`,
          "layer-remove",
          () => change(removeLayer(page.slotText(), page.shownLayer(), page.shownLayer()))
        ));
      }
      if (parts.length < MAX_LAYERS) {
        row.append(tab("+", ADD_TIP, "layer-add", () => change(addLayer(page.slotText(), page.shownLayer()))));
      }
    }
    page.changeLayers = change;
    installTabDrag(row, {
      selector: ".layer-tab",
      tabs: () => tabs.map((t) => t.button),
      scale: () => page.scale || 1,
      drop(from, to) {
        if (from === to) {
          const origins = tabs.map((_, i) => i);
          change({ text: page.slotText(), shown: page.shownLayer(), origins });
        } else {
          change(moveLayer(page.slotText(), from, to, page.shownLayer()));
        }
      }
    });
    row.addEventListener("contextmenu", (event) => {
      const index = tabs.findIndex((t) => t.button.contains(event.target));
      if (index < 0) return;
      event.preventDefault();
      page.showMenu(
        [{ header: `Layer ${index + 1}` }, ...layerMenuItems(page, index, change)],
        { x: event.clientX, y: event.clientY }
      );
    });
    function render() {
      const parts = splitLayers(page.slotText());
      const shown = page.shownLayer();
      const key = `${parts.length}:${shown}`;
      if (key !== tabsKey) {
        tabsKey = key;
        rebuild(parts, shown);
      }
      tabs.forEach(({ button, map }, i) => {
        const text = page.parse(parts[i]).text;
        map.show(text);
        button.classList.toggle("lit", i === shown);
        button.setAttribute("aria-pressed", String(i === shown));
        button.title = layerTitle(i + 1, page.parse(text).blocks, modes);
      });
      if (pending) {
        playRow(row, pending.before, rowEntries(pending.origins), page.scale || 1);
        pending = null;
      }
      picked(tabs.map((t) => t.button), parts, shown);
    }
    function drawHeads(now) {
      const parts = splitLayers(page.slotText());
      tabs.forEach(({ line }, i) => {
        const beats = page.parse(parts[i] || "").beats;
        const where = layerPosition(page.head, i, beats, now);
        line.hidden = !where;
        if (where) line.style.left = `${where.beat / beats * 100}%`;
      });
    }
    return { render, drawHeads };
  }

  // ../../tmp/idx/web/src/patternRow.js
  var BAND = ["Full", "Highs", "Lows"];
  var RESAMPLE = ["Clean", "Vintage", "Warm"];
  function buildPatternRow(page, blockColour) {
    const caption = document.getElementById("patternCaption");
    const name = document.getElementById("patternNameText");
    const length = document.getElementById("length");
    const knobs = {
      mix: document.querySelector("#mix .knob-value"),
      smooth: document.querySelector("#smooth .knob-value"),
      band: document.querySelector("#band .knob-value"),
      resample: document.querySelector("#resample .knob-value")
    };
    document.getElementById("prev").addEventListener("click", () => page.stepPattern(-1));
    document.getElementById("next").addEventListener("click", () => page.stepPattern(1));
    const layerTabs = buildLayerTabs(page, blockColour);
    page.renderers.push(() => {
      const { S } = page;
      layerTabs.render();
      caption.textContent = `Pattern ${S.slot + 1}`;
      name.textContent = page.browser.patternName(page.shownText());
      const parsed2 = page.parse(page.shownText());
      const named = page.catalogue.lengths.find((l) => l.id === parsed2.length);
      length.querySelector(".control-value").textContent = named ? named.label : `${parsed2.beats} beats`;
      knobs.mix.textContent = `${Math.round(S.mix)}%`;
      knobs.smooth.textContent = `${Number(S.smooth).toFixed(1)} ms`;
      knobs.band.textContent = BAND[S.band] || BAND[0];
      knobs.resample.textContent = RESAMPLE[S.resample] || RESAMPLE[0];
    });
    return layerTabs.drawHeads;
  }

  // ../../tmp/idx/web/src/popupPlace.js
  var INSIDE = 8;
  function toStage(stage, rect) {
    const frame = stage.getBoundingClientRect();
    const scale = frame.width / (stage.offsetWidth || frame.width || 1) || 1;
    return {
      left: (rect.left - frame.left) / scale,
      right: (rect.right - frame.left) / scale,
      top: (rect.top - frame.top) / scale,
      bottom: (rect.bottom - frame.top) / scale
    };
  }
  function clamp(value, low, high) {
    return Math.max(low, Math.min(value, high));
  }
  function placeInside(stage, element, left, top) {
    const w = element.offsetWidth;
    const h = element.offsetHeight;
    element.style.left = `${clamp(left, INSIDE, stage.offsetWidth - w - INSIDE)}px`;
    element.style.top = `${clamp(top, INSIDE, stage.offsetHeight - h - INSIDE)}px`;
    element.style.visibility = "";
  }

  // ../../tmp/idx/web/src/picker.js
  var ANCHORED_WIDTH = 540;
  var FREE_WIDTH = 620;
  var ANCHORED_MOST = 460;
  var FREE_MOST = 540;
  var FREE_TOP = 64;
  var LEAST = 160;
  var GAP = 4;
  function wordsOf(query) {
    return query.toLowerCase().split(/\s+/).filter(Boolean);
  }
  function showPicker(menus, stage, options) {
    const noun = options.noun || "shapes";
    const groupsOf = () => typeof options.groups === "function" ? options.groups() : options.groups;
    const panel = document.createElement("div");
    panel.className = `tile-picker ${options.className || ""}`.trim();
    panel.setAttribute("role", "dialog");
    panel.style.visibility = "hidden";
    const head = document.createElement("div");
    head.className = "picker-head";
    if (options.tabs && options.tabs.length) {
      const tabs = document.createElement("div");
      tabs.className = "picker-tabs";
      tabs.setAttribute("role", "tablist");
      for (const tab of options.tabs) {
        const button = document.createElement("button");
        button.className = "picker-tab";
        button.setAttribute("role", "tab");
        button.setAttribute("aria-selected", String(!!tab.selected));
        button.classList.toggle("lit", !!tab.selected);
        button.textContent = tab.label;
        button.addEventListener("click", () => {
          if (!tab.selected) tab.action();
        });
        tabs.append(button);
      }
      head.append(tabs);
    }
    const searchRow = document.createElement("div");
    searchRow.className = "picker-search-row";
    let field = null;
    if (options.search !== false) {
      field = document.createElement("input");
      field.className = "picker-search";
      field.type = "search";
      field.spellcheck = false;
      field.autocomplete = "off";
      searchRow.append(field);
    }
    if (options.extra) {
      const extra = document.createElement("button");
      extra.className = "picker-extra action";
      extra.textContent = options.extra.label;
      extra.disabled = !!options.extra.disabled;
      extra.addEventListener("click", () => {
        close();
        options.extra.action();
      });
      searchRow.append(extra);
    }
    if (searchRow.childElementCount) head.append(searchRow);
    if (options.note) {
      const note = document.createElement("div");
      note.className = "picker-note";
      note.textContent = options.note;
      head.append(note);
    }
    const list = document.createElement("div");
    list.className = "picker-list";
    list.setAttribute("role", "listbox");
    const empty = document.createElement("div");
    empty.className = "picker-empty";
    empty.textContent = `No ${noun} match`;
    panel.append(head, list);
    let entries = [];
    let groupElements = [];
    let active = null;
    let closed = false;
    function setActive(entry, reveal = false) {
      if (active === entry) return;
      if (active) active.element.classList.remove("active");
      active = entry;
      if (active) {
        active.element.classList.add("active");
        if (reveal) active.element.scrollIntoView({ block: "nearest" });
      }
      if (options.onActive) options.onActive(active ? active.tile : null);
    }
    function tileElement(tile, group) {
      const element = document.createElement("button");
      element.className = "picker-tile";
      element.setAttribute("role", "option");
      element.classList.toggle("ticked", !!tile.tick);
      element.setAttribute("aria-selected", String(!!tile.tick));
      if (tile.icon) {
        const icon = typeof tile.icon === "function" ? tile.icon(tile) : tile.icon;
        icon.classList.add("picker-icon");
        element.append(icon);
      }
      const label = document.createElement("span");
      label.className = "picker-label";
      label.textContent = tile.label;
      element.append(label);
      if (tile.remove) {
        const cross = document.createElement("span");
        cross.className = "picker-delete";
        cross.setAttribute("role", "button");
        cross.title = `Delete ${tile.label}`;
        cross.setAttribute("aria-label", `Delete ${tile.label}`);
        cross.textContent = "\xD7";
        element.append(cross);
      }
      element.addEventListener("click", (event) => {
        if (tile.remove && event.target.classList.contains("picker-delete")) {
          Promise.resolve(tile.remove()).then(() => rebuild());
          return;
        }
        pick(tile);
      });
      element.addEventListener("mouseenter", () => setActive(entries.find((e) => e.element === element)));
      return { tile, element, group };
    }
    function rebuild() {
      if (closed) return;
      const scroll = list.scrollTop;
      const query = field ? field.value : "";
      setActive(null);
      list.textContent = "";
      entries = [];
      groupElements = [];
      for (const group of groupsOf()) {
        if (!group.tiles.length) continue;
        const section = document.createElement("section");
        section.className = "picker-group";
        section.dataset.group = group.name;
        const heading = document.createElement("div");
        heading.className = "picker-heading caption";
        heading.textContent = group.name;
        if (group.colour) section.style.setProperty("--band", group.colour);
        section.classList.toggle("banded", !!group.colour);
        const tiles = document.createElement("div");
        tiles.className = "picker-tiles";
        for (const tile of group.tiles) {
          const entry = tileElement(tile, group);
          entries.push(entry);
          tiles.append(entry.element);
        }
        section.append(heading, tiles);
        list.append(section);
        groupElements.push(section);
      }
      if (field) field.placeholder = `Search ${entries.length} ${noun}`;
      filter(query, false);
      list.scrollTop = scroll;
    }
    function visible() {
      return entries.filter((e) => !e.element.hidden);
    }
    function filter(query, choose = true) {
      const words = wordsOf(query);
      for (const entry of entries) {
        const haystack = [entry.tile.label, ...entry.tile.words || [], entry.group.name].join(" ").toLowerCase();
        entry.element.hidden = !words.every((w) => haystack.includes(w));
      }
      for (const section of groupElements) {
        section.hidden = ![...section.querySelectorAll(".picker-tile")].some((t) => !t.hidden);
      }
      const left = visible();
      if (!left.length) list.append(empty);
      else empty.remove();
      if (choose) setActive(words.length && left.length ? left[0] : null, true);
    }
    function pick(tile) {
      close();
      if (tile.action) tile.action();
    }
    function close() {
      if (!closed) menus.close();
    }
    function keys(event) {
      const left = visible();
      const at = active ? left.indexOf(active) : -1;
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        if (!left.length) return;
        const down = event.key === "ArrowDown";
        let next;
        if (at < 0) next = down ? 0 : left.length - 1;
        else next = clamp(at + (down ? 1 : -1), 0, left.length - 1);
        setActive(left[next], true);
      } else if (event.key === "Enter") {
        const chosen = active || (left.length === 1 ? left[0] : null);
        if (chosen) pick(chosen.tile);
      } else if (event.key === "Escape") {
        close();
      } else {
        return;
      }
      event.preventDefault();
      event.stopPropagation();
    }
    if (field) {
      field.addEventListener("input", () => filter(field.value));
      field.addEventListener("keydown", keys);
    } else {
      panel.tabIndex = -1;
      panel.addEventListener("keydown", keys);
    }
    list.addEventListener("mouseleave", () => setActive(null));
    stage.append(panel);
    menus.showPanel(panel, options.anchor || null, () => {
      closed = true;
      if (active && options.onActive) options.onActive(null);
      active = null;
      if (options.onClose) options.onClose();
    });
    rebuild();
    const below = place();
    scrollToTicked();
    fadeIn(below);
    (field || panel).focus();
    function place() {
      const W = stage.offsetWidth;
      const H = stage.offsetHeight;
      const anchor = options.anchor;
      const width = Math.min(options.width || (anchor ? ANCHORED_WIDTH : FREE_WIDTH), W - 2 * INSIDE);
      panel.style.width = `${width}px`;
      panel.style.maxHeight = "";
      const natural = panel.offsetHeight;
      let top;
      let height;
      let downward = true;
      if (anchor) {
        const box = toStage(stage, anchor.getBoundingClientRect());
        const roomBelow = H - INSIDE - (box.bottom + GAP);
        const roomAbove = box.top - GAP - INSIDE;
        height = Math.min(natural, ANCHORED_MOST);
        downward = height <= roomBelow || roomBelow >= roomAbove;
        height = Math.max(LEAST, Math.min(height, downward ? roomBelow : roomAbove));
        top = downward ? box.bottom + GAP : box.top - GAP - height;
        panel.style.left = `${clamp(box.left, INSIDE, W - width - INSIDE)}px`;
      } else {
        height = Math.max(LEAST, Math.min(natural, FREE_MOST, H - FREE_TOP - INSIDE));
        top = FREE_TOP;
        panel.style.left = `${clamp((W - width) / 2, INSIDE, W - width - INSIDE)}px`;
      }
      panel.style.height = `${height}px`;
      panel.style.top = `${clamp(top, INSIDE, H - height - INSIDE)}px`;
      panel.style.visibility = "";
      return downward;
    }
    function scrollToTicked() {
      const ticked = entries.find((e) => e.tile.tick);
      const section = ticked ? ticked.element.closest(".picker-group") : groupElements.find((g) => g.dataset.group === options.scrollTo);
      if (section) list.scrollTop = section.offsetTop - list.offsetTop;
    }
    function fadeIn(downward) {
      if (reducedMotion() || !panel.animate) return;
      const from = downward ? -10 : 10;
      panel.animate([
        { opacity: 0, transform: `translateY(${from}px) scale(0.985)` },
        { opacity: 1, transform: "none" }
      ], { duration: 260, easing: "ease-out" });
      list.animate([{ opacity: 0 }, { opacity: 1 }], { duration: 260, delay: 60, easing: "ease-out", fill: "backwards" });
    }
    return { element: panel, close, rebuild, active: () => active ? active.tile : null };
  }

  // ../../tmp/idx/web/src/loader.js
  var TILE_W = 52;
  var TILE_H = 16;
  function canvasIcon(draw) {
    const canvas = document.createElement("canvas");
    canvas.width = TILE_W;
    canvas.height = TILE_H;
    draw(canvas.getContext("2d"));
    return canvas;
  }
  function createLoader(page, blockColour) {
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
          preview: item.text.split(";")[0],
          tick: item.text === current || item.text.includes(";") && item.text === slot,
          icon: () => {
            const canvas = canvasIcon((context) => drawMiniMap(
              context,
              page.parse(item.text).blocks,
              TILE_W,
              TILE_H,
              blockColour
            ));
            canvas.dataset.text = item.text;
            return canvas;
          },
          action: () => {
            page.clearSelection?.();
            page.choosePattern(item.text);
          },
          remove: item.saved ? () => page.library.removePattern(item.name) : null
        }))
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
          remove: gate.saved ? () => page.library.removeGate(gate.name) : null
        }))
      }));
    }
    function showLoader(tab = "patterns") {
      page.endShapeEditing?.();
      page.loaderTab = tab === "gates" ? "gates" : "patterns";
      const gates = page.loaderTab === "gates";
      open = showPicker(page.menu, document.getElementById("stage"), {
        className: "accent loader",
        noun: gates ? "gates" : "patterns",
        tabs: [
          { label: "Patterns", selected: !gates, action: () => showLoader("patterns") },
          { label: "Gates", selected: gates, action: () => showLoader("gates") }
        ],
        extra: gates ? { label: "Save gate", disabled: !hasVolume(page.currentText()), action: () => askToSaveGate(page) } : { label: "Save pattern", action: () => askToSavePattern(page) },
        groups: gates ? gateTiles : patternGroups,
        scrollTo: gates ? page.gateCategory : page.category,
        onActive: (tile) => hover(tile ? tile.preview : ""),
        onClose: () => {
          open = null;
          hover("");
        }
      });
      open.element.dataset.tab = page.loaderTab;
      return open;
    }
    let key = "";
    page.renderers.push(() => {
      const next = [page.currentText(), page.library.patterns().length, page.library.gates().length].join("\n");
      if (open && next !== key && !page.hovered) open.rebuild();
      key = next;
    });
    return { showLoader, isOpen: () => !!open };
  }

  // ../../tmp/idx/web/src/nudge.js
  var ALL_LANES = 7;
  function lengthOf(text) {
    return String(text).split("|")[0];
  }
  function nudged(text, ticks, total = 192) {
    const d = (Math.round(ticks) % total + total) % total;
    if (!d) return text;
    const model2 = raw();
    const cut2 = total - d;
    const head = model2.lift(model2.erase(text, cut2, total, ALL_LANES), 0, cut2, ALL_LANES);
    const tail = model2.lift(model2.erase(text, 0, cut2, ALL_LANES), cut2, total, ALL_LANES);
    return model2.stamp(model2.stamp(`${lengthOf(text)}|`, head, d), tail, 0);
  }
  function createNudger(total = 192) {
    let last = null;
    return function nudge(text, ticks) {
      const chained = last && last.result === text;
      const base = chained ? last.base : text;
      const offset = ((chained ? last.offset : 0) + ticks) % total;
      const result = nudged(base, offset, total);
      last = { base, offset, result };
      return result;
    };
  }

  // ../../tmp/idx/web/src/patternMenu.js
  var CLIPBOARD_PREFIX = "orvoKavel pattern: ";
  var isMac = () => /Mac|iPhone|iPad/.test(navigator.platform || "");
  function copyPattern(page) {
    const text = page.currentText();
    page.clipboard = text;
    if (page.inPlugin) {
      page.bridge.call("copy", text);
      return;
    }
    try {
      navigator.clipboard.writeText(CLIPBOARD_PREFIX + text).catch(() => {
      });
    } catch {
    }
  }
  function pastePattern(page) {
    if (page.inPlugin) {
      page.bridge.call("paste").then((answer) => {
        if (typeof answer === "string" && answer) page.choosePattern(canonical(answer));
      });
    } else if (page.clipboard) {
      page.choosePattern(page.clipboard);
    }
  }
  function patternMenuItems(page) {
    const current = page.currentText();
    const blocks = parse(current).blocks.length > 0;
    const step = page.constants.STEP;
    const saved = page.library.patterns();
    const mine = saved.length ? [{
      label: "My patterns",
      submenu: [
        ...saved.map((entry) => ({
          label: entry.name,
          tick: canonical(entry.text) === current,
          action: () => {
            page.clearSelection?.();
            page.choosePattern(canonical(entry.text));
          }
        })),
        { separator: true },
        {
          label: "Delete a saved pattern",
          submenu: saved.map((entry) => ({ label: entry.name, action: () => page.library.removePattern(entry.name) }))
        }
      ]
    }] : [{ label: "My patterns (none saved yet)", disabled: true }];
    return [
      { label: `Load pattern\u2026 (${isMac() ? "Cmd" : "Ctrl"}+O)`, action: () => page.showLoader("patterns") },
      { label: "Load gate\u2026", action: () => page.showLoader("gates") },
      { label: "Save this pattern\u2026", action: () => askToSavePattern(page) },
      ...mine,
      { separator: true },
      { label: "Copy pattern", action: () => copyPattern(page) },
      { label: "Paste pattern", disabled: !page.inPlugin && !page.clipboard, action: () => pastePattern(page) },
      {
        label: "Clear pattern",
        disabled: !blocks,
        action: () => {
          page.clearSelection?.();
          page.setPattern(`${parse(current).length}|`);
        }
      },
      { separator: true },
      { label: "Nudge left a step (Alt \u2190)", disabled: !blocks, action: () => page.nudgePattern(-step) },
      { label: "Nudge right a step (Alt \u2192)", disabled: !blocks, action: () => page.nudgePattern(step) }
    ];
  }
  function showPatternMenu(page) {
    const anchor = document.getElementById("patternName");
    page.showMenu(patternMenuItems(page), anchor);
  }

  // ../../tmp/idx/web/src/patternActions.js
  function installPatternActions(page, blockColour) {
    const loader = createLoader(page, blockColour);
    const nudge = createNudger(page.constants.TICKS);
    page.showLoader = loader.showLoader;
    page.loaderOpen = loader.isOpen;
    page.showPatternMenu = () => showPatternMenu(page);
    page.askToSavePattern = () => askToSavePattern(page);
    page.askToSaveGate = () => askToSaveGate(page);
    page.applyGate = (gate) => {
      const next = withGate(page.currentText(), gate);
      if (next !== page.currentText()) page.setPattern(next);
    };
    page.nudgePattern = (ticks) => {
      const current = page.currentText();
      if (!parse(current).blocks.length) return;
      page.endShapeEditing?.();
      const next = nudge(current, ticks);
      page.clearSelection?.();
      if (next !== current) page.setPattern(next);
    };
    document.getElementById("patternName").addEventListener("click", page.showPatternMenu);
  }

  // ../../tmp/idx/web/src/tools.js
  function buildTools(page) {
    const row = document.getElementById("tools");
    for (const mode of page.catalogue.modes.filter((m) => m.tool)) {
      const tile = document.createElement("button");
      tile.className = "tile";
      tile.dataset.mode = mode.id;
      tile.title = mode.help || mode.label;
      tile.style.setProperty("--tile", COLOUR[mode.id] || COLOUR.normal);
      const swatch = document.createElement("span");
      swatch.className = "tile-swatch";
      const label = document.createElement("span");
      label.className = "tile-label";
      label.textContent = mode.label;
      tile.append(swatch, label);
      row.append(tile);
    }
  }

  // ../../tmp/idx/web/src/grid.js
  var LANE_NAMES = ["PATTERN", "VOLUME", "FILTER"];
  var LANE_SHARES = [0.56, 0.22, 0.22];
  var LANE_GAP = 6;
  var TOP = 22;
  function sizeCanvas(canvas) {
    const ratio = window.devicePixelRatio || 1;
    const width = canvas.clientWidth;
    const height = canvas.clientHeight;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
    }
    const context = canvas.getContext("2d");
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    return { context, width, height };
  }
  function laneBoxes(height) {
    const free = height - TOP - LANE_GAP * 2;
    let y = TOP;
    return LANE_SHARES.map((share) => {
      const box = { top: y, height: Math.round(free * share) };
      y += box.height + LANE_GAP;
      return box;
    });
  }
  function createGridDrawing(page, blockColour) {
    const grid = document.getElementById("grid");
    const time = document.getElementById("time");
    const { STEPS, TICKS: TICKS3 } = page.constants;
    function drawGrid(now) {
      const { context: g, width, height } = sizeCanvas(grid);
      g.clearRect(0, 0, width, height);
      const parsed2 = page.parse(page.shownText());
      const lanes = laneBoxes(height);
      const stepWidth = width / STEPS;
      g.font = `13px ${DISPLAY}`;
      g.textBaseline = "alphabetic";
      for (let group = 0; group < STEPS / 4; group++) {
        const beat = group * 4 * parsed2.beats / 16;
        g.fillStyle = group === 0 ? PAL.fg : PAL.muted;
        g.fillText(
          Number.isInteger(beat) ? String(beat + 1) : `${Math.floor(beat) + 1}+`,
          group * 4 * stepWidth + 2,
          TOP - 9
        );
      }
      lanes.forEach((lane, index) => {
        g.fillStyle = PAL.lane;
        g.fillRect(0, lane.top, width, lane.height);
        g.fillStyle = PAL.stripe;
        for (const from of [4, 12]) g.fillRect(from * stepWidth, lane.top, 4 * stepWidth, lane.height);
        for (let s = 1; s < STEPS; s++) {
          const beat = s % 4 === 0;
          g.fillStyle = beat ? PAL.beat : PAL.step;
          g.fillRect(Math.round(s * stepWidth) - (beat ? 1 : 0.5), lane.top, beat ? 2 : 1, lane.height);
        }
        if (index === 0 && page.peaks) drawPeaks(g, lane, width);
        for (const block of parsed2.blocks.filter((b) => b.lane === index)) {
          const x = block.start / TICKS3 * width;
          const w = block.length / TICKS3 * width;
          g.fillStyle = blockColour(block);
          if (index === 0) g.fillRect(x + 1, lane.top + 1, w - 2, lane.height - 2);
          else {
            g.globalAlpha = 0.26;
            g.fillRect(x + 1, lane.top + 1, w - 2, lane.height - 2);
            g.globalAlpha = 1;
            g.fillRect(x + 1, lane.top + lane.height - 4, w - 2, 3);
          }
        }
        g.font = `700 11px ${TEXT}`;
        const label = LANE_NAMES[index];
        const boxWidth = g.measureText(label).width + 28;
        g.fillStyle = PAL.lane;
        g.fillRect(0, lane.top, boxWidth, 26);
        g.fillStyle = PAL.muted;
        g.fillText(label, 14, lane.top + 17);
      });
      const where = layerPosition(page.head, page.shownLayer(), parsed2.beats, now);
      if (where) {
        const x = where.beat / parsed2.beats * width;
        const bottom = lanes[2].top + lanes[2].height;
        g.fillStyle = PAL.fg;
        g.fillRect(x - 1, TOP - 4, 2, bottom - TOP + 4);
        g.beginPath();
        g.moveTo(x - 6, TOP - 10);
        g.lineTo(x + 6, TOP - 10);
        g.lineTo(x, TOP - 3);
        g.fill();
      }
    }
    function drawPeaks(g, lane, width) {
      const middle = lane.top + lane.height / 2;
      const reach = lane.height / 2 - 6;
      g.fillStyle = "rgba(242, 239, 232, 0.12)";
      g.beginPath();
      g.moveTo(0, middle);
      page.peaks.forEach((v, t) => g.lineTo(t / TICKS3 * width, middle - v / 99 * reach));
      for (let t = TICKS3 - 1; t >= 0; t--) g.lineTo(t / TICKS3 * width, middle + page.peaks[t] / 99 * reach);
      g.closePath();
      g.fill();
    }
    function drawTime(now) {
      const { context: g, width, height } = sizeCanvas(time);
      g.fillStyle = PAL.lane;
      g.fillRect(0, 0, width, height);
      g.fillStyle = PAL.fg;
      g.fillRect(0, 0, width, 2);
      g.font = `700 9px ${TEXT}`;
      g.fillStyle = PAL.muted;
      g.fillText("TIME", 6, 14);
      const parsed2 = page.parse(page.shownText());
      const where = layerPosition(page.head, page.shownLayer(), parsed2.beats, now);
      if (where) {
        g.fillStyle = PAL.fg;
        g.fillRect(where.beat / parsed2.beats * width - 1, 0, 2, height);
      }
    }
    return { drawGrid, drawTime };
  }

  // ../../tmp/idx/web/src/keyboard.js
  function inTextField(target) {
    return target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));
  }
  function installKeyboard(page) {
    const { backend } = page;
    const sheetOpen = () => !document.getElementById("settings").hidden || page.prompt.isOpen();
    window.addEventListener("keydown", (event) => {
      if (inTextField(event.target)) return;
      const mod = event.ctrlKey || event.metaKey;
      const key = event.key;
      const plain = !mod && !event.altKey;
      if (key === "Escape") {
        if (page.menu.isOpen()) page.menu.close();
        else if (page.prompt.isOpen()) page.prompt.close();
        else if (!document.getElementById("settings").hidden) document.getElementById("settings").hidden = true;
        else if (page.chainOpen) page.setChainOpen(false);
        else if (page.clearSelection) page.clearSelection();
        else return;
        event.preventDefault();
        return;
      }
      if (event.altKey && !mod && (key === "ArrowLeft" || key === "ArrowRight")) {
        event.preventDefault();
        if (sheetOpen() || !page.nudgePattern) return;
        const ticks = event.shiftKey ? 1 : page.constants.STEP;
        page.nudgePattern(key === "ArrowLeft" ? -ticks : ticks);
        return;
      }
      if (plain && key === "/" && !sheetOpen() && page.showFind) {
        event.preventDefault();
        page.showFind();
        return;
      }
      if (plain && "[]{}".includes(key) && key.length === 1 && !sheetOpen() && !page.menu.isOpen()) {
        if (page.layers() < 2) return;
        event.preventDefault();
        const shown = page.shownLayer();
        if (key === "[" || key === "]") {
          page.showLayer(shown + (key === "[" ? -1 : 1));
        } else {
          const result = moveLayer(page.slotText(), shown, shown + (key === "{" ? -1 : 1), shown);
          page.changeLayers(result);
        }
        return;
      }
      if (mod && !event.altKey) {
        const letter = key.toLowerCase();
        if (letter === "o") {
          event.preventDefault();
          if (!sheetOpen() && page.showLoader) page.showLoader("patterns");
          return;
        }
        const redo = letter === "z" && event.shiftKey || letter === "y";
        if (letter === "z" || letter === "y") {
          event.preventDefault();
          const button = document.getElementById(redo ? "redo" : "undo");
          press(button);
          if (redo) backend.redo();
          else backend.undo();
        }
      }
    });
  }

  // ../../tmp/idx/web/src/menu.js
  var MIN_WIDTH = 210;
  var GAP2 = 4;
  var SUBMENU_RISE = 6;
  function createMenus(stage) {
    const levels = [];
    let opener = null;
    let swallowClickOn = null;
    function closeFrom(level) {
      while (levels.length > level) {
        const { element, onClose } = levels.pop();
        element.remove();
        if (onClose) onClose();
      }
      if (!levels.length) opener = null;
    }
    const closeAll = () => closeFrom(0);
    function pressed(event) {
      swallowClickOn = null;
      if (!levels.length) return;
      if (levels.some(({ element }) => element.contains(event.target))) return;
      if (opener && opener.contains(event.target)) swallowClickOn = opener;
      closeAll();
    }
    function clicked(event) {
      if (swallowClickOn && swallowClickOn.contains(event.target)) {
        event.stopPropagation();
        event.preventDefault();
      }
      swallowClickOn = null;
    }
    window.addEventListener("pointerdown", pressed, true);
    window.addEventListener("click", clicked, true);
    function openLevel(level, element, onClose) {
      closeFrom(level);
      levels.push({ element, onClose });
    }
    function row(item, level, menuElement) {
      if (item.separator) {
        const line = document.createElement("div");
        line.className = "menu-separator";
        line.setAttribute("role", "separator");
        return line;
      }
      if (item.header !== void 0) {
        const title = document.createElement("div");
        title.className = "menu-header caption";
        title.textContent = item.header;
        return title;
      }
      const button = document.createElement("button");
      button.className = "menu-item flat";
      button.setAttribute("role", item.tick === void 0 ? "menuitem" : "menuitemcheckbox");
      if (item.tick !== void 0) button.setAttribute("aria-checked", String(!!item.tick));
      button.classList.toggle("ticked", !!item.tick);
      button.textContent = item.label;
      button.disabled = !!item.disabled;
      if (item.submenu) {
        button.classList.add("has-submenu");
        button.setAttribute("aria-haspopup", "menu");
        const open = () => {
          if (button.disabled || levels[level + 1] && levels[level + 1].from === button) return;
          openSubmenu(item.submenu, button, level + 1, menuElement);
        };
        button.addEventListener("mouseenter", open);
        button.addEventListener("click", open);
      } else {
        button.addEventListener("mouseenter", () => closeFrom(level + 1));
        button.addEventListener("click", () => {
          closeAll();
          if (item.action) item.action();
        });
      }
      return button;
    }
    function build(items, level, width) {
      const element = document.createElement("div");
      element.className = "menu";
      element.setAttribute("role", "menu");
      element.dataset.level = String(level);
      element.style.minWidth = `${width}px`;
      element.style.maxHeight = `${stage.offsetHeight - 16}px`;
      const header = items.find((item) => item.header !== void 0);
      if (header) element.setAttribute("aria-label", header.header);
      for (const item of items) element.append(row(item, level, element));
      element.style.visibility = "hidden";
      stage.append(element);
      return element;
    }
    function openSubmenu(items, button, level, parent) {
      const width = Number(parent.dataset.width) || MIN_WIDTH;
      const element = build(items, level, width);
      element.dataset.width = String(width);
      openLevel(level, element);
      levels[level].from = button;
      const item = toStage(stage, button.getBoundingClientRect());
      const w = element.offsetWidth;
      let left = item.right;
      if (left + w > stage.offsetWidth - 8) left = item.left - w;
      placeInside(stage, element, left, item.top - SUBMENU_RISE);
    }
    function showMenu(items, anchor, options = {}) {
      const width = options.width || MIN_WIDTH;
      closeAll();
      const element = build(items, 0, width);
      element.dataset.width = String(width);
      openLevel(0, element, options.onClose);
      opener = anchor instanceof Element ? anchor : null;
      const box = anchor instanceof Element ? toStage(stage, anchor.getBoundingClientRect()) : toStage(stage, { left: anchor.x, right: anchor.x, top: anchor.y, bottom: anchor.y });
      const h = element.offsetHeight;
      let top = box.bottom + GAP2;
      if (top + h > stage.offsetHeight - 8) top = box.top - GAP2 - h;
      placeInside(stage, element, box.left, top);
      return element;
    }
    function showPanel(element, anchor, onClose) {
      closeAll();
      openLevel(0, element, onClose);
      opener = anchor instanceof Element ? anchor : null;
    }
    return {
      showMenu,
      showPanel,
      close: closeAll,
      isOpen: () => levels.length > 0,
      // The open panels, outermost first (for tests of placement and the like).
      levels: () => levels.map((l) => l.element)
    };
  }

  // ../../tmp/idx/web/src/prompt.js
  var NOT_SAVED = "That did not save: the library could not be written. Nothing was changed.";
  function createPrompt(sheet) {
    const title = sheet.querySelector("#promptTitle");
    const note = sheet.querySelector("#promptNote");
    const field = sheet.querySelector("#promptName");
    const warning = sheet.querySelector("#promptWarning");
    const caption = sheet.querySelector("#promptCategoryCaption");
    const choices = sheet.querySelector("#promptCategories");
    const save = sheet.querySelector("#promptSave");
    let current = null;
    const blank = () => !field.value.trim();
    function showWarning(text) {
      warning.textContent = text || "";
      warning.hidden = !text;
    }
    function nameChanged() {
      save.disabled = blank() || !!(current && current.busy);
      if (current && !current.refused) showWarning(current.replaces ? current.replaces(field.value.trim()) : "");
    }
    function pick(category) {
      if (!current) return;
      current.picked = category;
      for (const choice of choices.querySelectorAll(".choice")) {
        const on = choice.dataset.category === category;
        choice.classList.toggle("lit", on);
        choice.setAttribute("aria-checked", String(on));
      }
    }
    function chip(name) {
      const { labels = {}, colours = {} } = current.categories;
      const choice = document.createElement("button");
      choice.className = "choice";
      choice.setAttribute("role", "radio");
      choice.dataset.category = name;
      choice.textContent = labels[name] || name;
      if (colours[name]) choice.style.setProperty("--chip", colours[name]);
      choice.addEventListener("click", () => pick(name));
      return choice;
    }
    function newChip() {
      const button = document.createElement("button");
      button.className = "choice-new";
      button.textContent = "+ New";
      button.addEventListener("click", () => {
        const input = document.createElement("input");
        input.className = "choice-field";
        input.type = "text";
        input.maxLength = MAX_NAME;
        input.placeholder = "New category";
        input.spellcheck = false;
        let done = false;
        const finish = (keep) => {
          if (done) return;
          done = true;
          const typed = input.value.trim().slice(0, MAX_NAME);
          input.replaceWith(button);
          if (keep && typed) addCategory(typed);
        };
        input.addEventListener("keydown", (event) => {
          if (event.key === "Enter") finish(true);
          else if (event.key === "Escape") finish(false);
          else return;
          event.preventDefault();
          event.stopPropagation();
          field.focus();
        });
        input.addEventListener("blur", () => finish(true));
        button.replaceWith(input);
        input.focus();
      });
      return button;
    }
    function addCategory(typed) {
      const { list, labels = {} } = current.categories;
      const key = typed.toLowerCase();
      const existing = list.find((name) => name.toLowerCase() === key || (labels[name] || "").toLowerCase() === key);
      if (existing) {
        pick(existing);
        return;
      }
      const at = Math.min(current.categories.newAt ?? list.length, list.length);
      list.splice(at, 0, typed);
      current.added += 1;
      renderChoices();
      pick(typed);
    }
    function renderChoices() {
      choices.textContent = "";
      const categories = current && current.categories;
      caption.hidden = !categories;
      choices.hidden = !categories;
      if (!categories) return;
      for (const name of categories.list) choices.append(chip(name));
      if (current.added < (categories.newLimit ?? Infinity)) choices.append(newChip());
      pick(current.picked);
    }
    function close() {
      sheet.hidden = true;
      current = null;
      if (sheet.contains(document.activeElement)) document.activeElement.blur();
    }
    function refuse(text) {
      current.refused = true;
      showWarning(text);
      field.focus();
    }
    async function confirm() {
      if (!current || current.busy || blank()) return;
      const asked = current;
      const name = field.value.trim();
      asked.busy = true;
      save.disabled = true;
      let answer;
      try {
        answer = await asked.onSave(name, asked.categories ? asked.picked : "");
      } catch {
        answer = { ok: false };
      }
      if (current !== asked) return;
      asked.busy = false;
      nameChanged();
      if (answer === false) refuse("");
      else if (typeof answer === "string") refuse(answer);
      else if (answer && answer.ok === false) refuse(NOT_SAVED);
      else close();
    }
    function prompt(heading, text, suggestion, onSave, saveCaption = "Save", categories = null, extras = {}) {
      current = {
        onSave,
        categories: categories ? { ...categories, list: [...categories.list] } : null,
        picked: categories ? categories.picked || categories.list[0] : "",
        replaces: extras.replaces,
        added: 0,
        busy: false,
        refused: false
      };
      title.textContent = heading;
      note.textContent = text || "";
      note.hidden = !text;
      save.textContent = saveCaption || "Save";
      field.value = String(suggestion || "").slice(0, MAX_NAME);
      renderChoices();
      sheet.hidden = false;
      showWarning("");
      nameChanged();
      field.focus();
      field.select();
    }
    field.addEventListener("input", () => {
      if (current) current.refused = false;
      nameChanged();
    });
    save.addEventListener("click", confirm);
    sheet.querySelector("#promptCancel").addEventListener("click", close);
    sheet.addEventListener("keydown", (event) => {
      if (event.key === "Escape") close();
      else if (event.key === "Enter" && event.target === field) confirm();
      else return;
      event.preventDefault();
      event.stopPropagation();
    });
    return { prompt, close, isOpen: () => !sheet.hidden };
  }

  // ../../tmp/idx/web/src/fit.js
  function fitLayout(size, windowWidth, windowHeight) {
    const scale = Math.min(size, windowWidth / EDITOR_WIDTH, windowHeight / EDITOR_HEIGHT);
    const width = windowWidth / scale;
    let height = windowHeight / scale;
    if (height > 0.8 * width) height = Math.max(EDITOR_HEIGHT, Math.min(height, 0.66 * width));
    return { scale, width, height };
  }
  function applyFit(stage, size) {
    const fit = fitLayout(size, window.innerWidth, window.innerHeight);
    stage.style.width = `${fit.width}px`;
    stage.style.height = `${fit.height}px`;
    stage.style.transform = `scale(${fit.scale})`;
    return fit;
  }

  // ../../tmp/idx/web/src/platform.js
  function installPluginGuards() {
    window.addEventListener("contextmenu", (event) => event.preventDefault());
    window.addEventListener(
      "wheel",
      (event) => {
        if (event.ctrlKey) event.preventDefault();
      },
      { passive: false }
    );
    window.addEventListener("keydown", (event) => {
      const mod = event.ctrlKey || event.metaKey;
      if (event.key === "F5" || mod && ["r", "+", "=", "-", "0", "p", "f", "g"].includes(event.key.toLowerCase())) {
        event.preventDefault();
      }
    });
  }
  function loadPreviewAudio() {
    const script = document.createElement("script");
    script.src = "preview-audio.js";
    script.onerror = () => script.remove();
    document.head.append(script);
  }
  async function startPreviewAudio(page) {
    const audio = window.kavelPreviewAudio;
    if (!audio || typeof audio.start !== "function") return true;
    const S = page.S;
    try {
      const started = await audio.start({
        slotText: () => {
          const parts = page.slotText().split(";");
          parts[page.shownLayer()] = page.shownText();
          return parts.join(";");
        },
        slot: () => S.slot,
        layer: () => page.shownLayer(),
        mix: () => S.mix,
        smooth: () => S.smooth,
        band: () => S.band,
        bandSplit: () => S.bandSplit,
        hits: () => S.hits,
        resample: () => S.resample,
        tempo: 120,
        // The page's clock follows what is heard when it drifts by more than 15 ms.
        onBeat(beat, time) {
          const msPerBeat = 6e4 / page.head.bpm;
          const offset = page.head.offset || 0;
          if (Math.abs(beat * msPerBeat - (time + offset)) > 15) page.head.offset = beat * msPerBeat - time;
        },
        onLevels(levels) {
          if (Array.isArray(levels)) page.peaks = levels;
        }
      });
      return started !== false;
    } catch {
      return false;
    }
  }

  // ../../tmp/idx/web/src/main.js
  function waitForFonts() {
    const faces = ["900 16px 'Unbounded'", "500 16px 'Sora'", "700 16px 'Sora'"];
    const loads = Promise.all(faces.map((face) => document.fonts.load(face))).catch(() => {
    });
    return Promise.race([loads, new Promise((resolve) => setTimeout(resolve, FONT_WAIT_MS))]);
  }
  function forwardErrors(bridge) {
    window.addEventListener("error", (event) => {
      const file = String(event.filename || "").split("/").pop();
      bridge.call("log", `${event.message} (${file}:${event.lineno})`);
    });
    window.addEventListener("unhandledrejection", (event) => {
      const reason = event.reason;
      bridge.call("log", reason && reason.stack ? reason.stack : String(reason));
    });
  }
  async function start2() {
    const catalogue2 = await loadModel();
    const hostObject = hostBackendObject();
    const bridge = hostObject ? createBridge(hostObject) : null;
    let hello = null;
    if (bridge) {
      forwardErrors(bridge);
      hello = await bridge.call("hello") || {};
    }
    const library = bridge ? hostLibrary(bridge, hello.library, canonical) : browserLibrary(window.localStorage, canonical);
    const backend = bridge ? hostBackend(bridge, hello.state || {}, canonical) : pageBackend(catalogue2.bank, canonical);
    const browser = createBrowser({ catalogue: catalogue2, library, canonical, parse });
    const page = createPage({ catalogue: catalogue2, backend, library, browser, inPlugin: !!bridge, bridge });
    page.constants = {
      STEPS: catalogue2.steps,
      STEP: catalogue2.ticksPerStep,
      TICKS: catalogue2.steps * catalogue2.ticksPerStep
    };
    page.head = createHead();
    page.peaks = bridge ? null : pretendPeaks(page.constants.STEP, page.constants.TICKS);
    const stage = document.getElementById("stage");
    page.menu = createMenus(stage);
    page.showMenu = page.menu.showMenu;
    page.prompt = createPrompt(document.getElementById("prompt"));
    const blockColour = createBlockColour(catalogue2);
    buildHeader(page, blockColour);
    const drawLayerHeads = buildPatternRow(page, blockColour);
    installPatternActions(page, blockColour);
    buildTools(page);
    const drawing = createGridDrawing(page, blockColour);
    page.renderers.push(() => drawing.drawGrid(performance.now()));
    page.renderers.push(() => drawing.drawTime(performance.now()));
    installKeyboard(page);
    const chainBar = document.getElementById("chainBar");
    page.setChainOpen = (open) => {
      page.chainOpen = open;
      chainBar.hidden = !open;
    };
    document.getElementById("chainButton").addEventListener("click", () => page.setChainOpen(!page.chainOpen));
    page.togglePreview = () => {
      const on = !page.S.preview;
      backend.setPreview(on);
      if (!bridge && on) startPreviewAudio(page).then((started) => {
        if (!started) backend.setPreview(false);
      });
    };
    backend.onChange(() => {
      page.render();
    });
    library.onChange(() => page.render());
    await waitForFonts();
    if (bridge) {
      page.size = typeof hello.scale === "number" ? hello.scale : 1;
      if (hello.play && typeof hello.play === "object") Object.assign(page.head, hello.play, { at: performance.now() });
      document.body.classList.add("in-plugin");
      const about = document.getElementById("about");
      if (about && typeof hello.about === "string") about.textContent = hello.about;
      installPluginGuards();
      bridge.on("play", (play) => {
        const was = page.head.running;
        Object.assign(page.head, play, { at: performance.now() });
        if (was && !page.head.running) page.render();
        if (page.animate) page.animate();
      });
      bridge.on("peaks", (levels) => {
        if (Array.isArray(levels)) page.peaks = levels;
        drawing.drawGrid(performance.now());
      });
    } else {
      page.head = pretendHead();
      loadPreviewAudio();
    }
    const refit = () => {
      page.scale = applyFit(stage, page.size).scale;
    };
    refit();
    window.addEventListener("resize", () => {
      refit();
      page.render();
    });
    page.reveal(page.currentText());
    page.render();
    installRaised(stage);
    stage.classList.add("shown");
    document.addEventListener("click", () => {
      const focused = document.activeElement;
      if (focused && focused.tagName === "BUTTON") focused.blur();
    });
    let animating = false;
    const frame = (now) => {
      if (!page.head.running) {
        animating = false;
        return;
      }
      drawing.drawGrid(now);
      drawing.drawTime(now);
      drawLayerHeads(now);
      requestAnimationFrame(frame);
    };
    page.animate = () => {
      if (animating || !page.head.running) return;
      animating = true;
      requestAnimationFrame(frame);
    };
    page.animate();
    document.body.dataset.started = bridge ? "plugin" : "browser";
  }
  start2();
})();

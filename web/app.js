// Built from web/src by scripts/bundle-page; edit the sources, not this file.
(() => {
  // web/src/httpBackend.js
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

  // web/src/constants.js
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

  // web/src/bridge.js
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

  // web/src/model.js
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

  // web/src/curveTags.js
  function savedCurveText(text) {
    const value = String(text ?? "");
    const hash = value.indexOf("#");
    if (hash < 0) return value;
    const body = value.slice(0, hash);
    let tag = value.slice(hash + 1);
    let keep = false;
    if (tag.length > 2 && tag.endsWith("-k")) {
      keep = true;
      tag = tag.slice(0, -2);
    }
    let glide = 1;
    const g = /(?:^|-)g(\d{1,3})$/.exec(tag);
    if (g) glide = Math.min(16, Number(g[1]));
    const glideText = glide !== 1 ? `-g${glide}` : "";
    if (keep) return `${body}#custom${glideText}-k`;
    if (glideText) return `${body}#${glideText.slice(1)}`;
    return body;
  }

  // web/src/library.js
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
      // A saved curve never turns new Custom blocks into another mode.
      saveCurve: (name, text) => put("curves", name, savedCurveText(text)),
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

  // web/src/backends.js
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
  var NOTICES_KEY = "orvokavel.notices";
  function storedNotices(storage) {
    try {
      const notices = JSON.parse(storage.getItem(NOTICES_KEY));
      return notices && typeof notices === "object" && !Array.isArray(notices) ? notices : {};
    } catch {
      return {};
    }
  }
  function storeNotices(storage, notices) {
    try {
      storage.setItem(NOTICES_KEY, JSON.stringify(notices));
    } catch {
    }
  }
  function pageBackend(defaultBank, canonical2, params = {}, storage = null) {
    let listener = () => {
    };
    const state = {
      slots: defaultBank.map((t) => canonical2(t)),
      slot: 0,
      ...params,
      chain: "1x1,2x1",
      chainStep: -1,
      preview: false,
      notices: storage ? storedNotices(storage) : {},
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
        if (storage) storeNotices(storage, state.notices);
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

  // web/src/layers.js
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

  // web/src/browse.js
  function createBrowser({ catalogue: catalogue2, library, canonical: canonical2, parse: parse3 }) {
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
      return library.findPatternName(text) || parse3(text).name;
    }
    function slotName(slotText) {
      const layers = splitLayers(slotText);
      if (layers.length === 1 || library.findPatternName(slotText)) return patternName(slotText);
      const more = layers.length - 1;
      return `${patternName(canonical2(layers[0]))} + ${more} ${more === 1 ? "layer" : "layers"}`;
    }
    return { patternCategories, categoryItems, menuOrder, stepIndex, categoryFor, patternName, slotName };
  }

  // web/src/page.js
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
    page.shownText = () => page.hovered || page.dragPreview && page.dragPreview() || page.currentText();
    const leaveGrid = () => {
      if (page.dropDrag) page.dropDrag();
      if (page.clearSelection) page.clearSelection();
    };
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
      leaveGrid();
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
      leaveGrid();
      backend.setSlot(slot);
      page.reveal(page.currentText());
      page.render();
    };
    page.choosePattern = (text) => {
      leaveGrid();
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
      leaveGrid();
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

  // web/src/colours.js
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

  // web/src/minimap.js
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
  function createMiniMap(w, h, parse3, blockColour) {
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
        drawMiniMap(canvas.getContext("2d"), parse3(text).blocks, w, h, blockColour);
        canvas.dataset.text = text;
      }
    };
  }

  // web/src/motion.js
  var LETTER_GAP_MS = 34;
  var LETTER_MS = 300;
  var SETTLE_MS = 310;
  function reducedMotion() {
    return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches;
  }
  function rollWord(element2, word) {
    const old = element2.dataset.word ?? element2.textContent;
    element2.dataset.word = word;
    clearTimeout(element2.rollTimer);
    if (reducedMotion()) {
      element2.textContent = word;
      return;
    }
    element2.textContent = "";
    element2.setAttribute("aria-label", word);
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
        out.dataset.letter = from;
        const into = document.createElement("span");
        into.className = "roll-in";
        into.textContent = to;
        cell.append(out, into);
        if (!to) cell.classList.add("vanishing");
      }
      element2.append(cell);
    }
    element2.rollTimer = setTimeout(() => {
      element2.textContent = word;
      element2.removeAttribute("aria-label");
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

  // web/src/raised.js
  var BOXES = "button:not(.flat), .slot-number";
  function parseColour(text) {
    const parts = String(text).match(/[\d.]+/g);
    if (!/^rgba?\(/.test(text) || !parts || parts.length < 3) return null;
    return [+parts[0], +parts[1], +parts[2], parts.length > 3 ? +parts[3] : 1];
  }
  function sideColour([r, g, b, a]) {
    const half2 = (c) => Math.round(c / 2);
    return a < 1 ? `rgba(${half2(r)}, ${half2(g)}, ${half2(b)}, ${a})` : `rgb(${half2(r)}, ${half2(g)}, ${half2(b)})`;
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
    let element2 = box;
    while (element2 && element2 !== stage) {
      x += element2.offsetLeft;
      y += element2.offsetTop;
      element2 = element2.offsetParent;
    }
    return element2 === stage ? { x, y } : null;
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

  // web/src/picks.js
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
      const same2 = !!lastTexts && lastTexts.length === texts.length && texts.every((t, i) => t === lastTexts[i]);
      const was = lastLit;
      lastTexts = texts.slice();
      lastLit = lit;
      if (!same2 || was === lit || !boxes[lit] || !boxes[was] || reducedMotion()) return;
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

  // web/src/platform.js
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
  function loadPreviewAudio(settled = () => {
  }) {
    const script = document.createElement("script");
    script.src = "preview-audio.js";
    script.onload = () => settled();
    script.onerror = () => {
      script.remove();
      settled();
    };
    document.head.append(script);
  }
  function previewAudioPresent() {
    const audio = window.kavelPreviewAudio;
    return !!audio && typeof audio.start === "function";
  }
  function stopPreviewAudio() {
    const audio = window.kavelPreviewAudio;
    try {
      if (audio && typeof audio.stop === "function") audio.stop();
    } catch {
    }
  }
  async function startPreviewAudio(page) {
    const audio = window.kavelPreviewAudio;
    if (!previewAudioPresent()) return false;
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

  // web/src/header.js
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
      const silent = !page.inPlugin && !previewAudioPresent();
      preview.disabled = silent && !S.preview;
      preview.title = silent ? `${PREVIEW_TIP} (no preview sound in this browser)` : PREVIEW_TIP;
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

  // web/src/gates.js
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

  // web/src/saving.js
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
  function patternCategoryChoice(page, text, savedName, onShow = true) {
    const all = page.browser.patternCategories();
    const saved = savedName && page.library.categoryOf(savedName, text);
    const offered = saved || (onShow && all.includes(page.category) ? page.category : MY_PATTERNS);
    const factory = page.catalogue.categories;
    const list = [.../* @__PURE__ */ new Set([offered, ...all])];
    let newAt = 0;
    list.forEach((c, i) => {
      if (!factory.includes(c)) newAt = i + 1;
    });
    return { list, picked: offered, newAt };
  }
  function savePatternPrompt(page, text, title, note, onShow = true) {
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
      patternCategoryChoice(page, text, savedName, onShow),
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
    const same2 = library.gates().find((g) => volumeLane(g.text) === lane);
    page.prompt.prompt(
      "Save gate",
      GATE_NOTE,
      same2 ? same2.name : freeName("My gate", library.gates()),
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

  // web/src/layerPreset.js
  var NOTE = "It shows in that category in the presets, in every project, ready to load into any layer. Saving over a name replaces it.";
  function saveLayerPreset(page, index) {
    const text = canonical(layerText(page.slotText(), index));
    savePatternPrompt(page, text, `Save layer ${index + 1}`, NOTE, false);
  }

  // web/src/layerMenu.js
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

  // web/src/playhead.js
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
  function pretendPeaks(STEP3, TICKS4) {
    const levels = [];
    for (let t = 0; t < TICKS4; t++) {
      const step = Math.floor(t / STEP3);
      const into = t % STEP3 / STEP3;
      let hit;
      if (step === 0 || step === 6 || step === 8) hit = 95;
      else if (step === 4 || step === 12) hit = 80;
      else hit = step % 2 ? 0 : 40;
      levels.push(Math.round(hit * Math.exp(-3 * into) + 8));
    }
    return levels;
  }

  // web/src/tabMotion.js
  var SLIDE_MS = 260;
  var GROW_MS = 200;
  var GROW_DELAY_MS = 70;
  var LEAVE_MS = 200;
  var LOOK = ["backgroundColor", "color", "boxShadow", "font", "padding"];
  function captureRow(entries) {
    const before = /* @__PURE__ */ new Map();
    for (const { key, element: element2 } of entries) {
      const style = getComputedStyle(element2);
      const look = Object.fromEntries(LOOK.map((name) => [name, style[name]]));
      look.width = `${element2.offsetWidth}px`;
      look.height = `${element2.offsetHeight}px`;
      before.set(key, { element: element2, rect: element2.getBoundingClientRect(), look });
    }
    return before;
  }
  function stop(element2) {
    for (const running of element2.getAnimations()) if (running.id === "tab-motion") running.cancel();
  }
  function start(element2, keyframes, options) {
    return element2.animate(keyframes, { id: "tab-motion", ...options });
  }
  function leave(row, rowRect, scale, { element: element2, rect, look }) {
    element2.className = "tab-ghost flat";
    element2.setAttribute("aria-hidden", "true");
    element2.inert = true;
    element2.removeAttribute("title");
    element2.style.transform = "";
    Object.assign(element2.style, look, {
      left: `${(rect.left - rowRect.left) / scale}px`,
      top: `${(rect.top - rowRect.top) / scale}px`
    });
    row.append(element2);
    const fading = element2.animate(
      [{ transform: "none", opacity: 1 }, { transform: "scale(0.5)", opacity: 0 }],
      { duration: LEAVE_MS, easing: "ease-in", fill: "forwards" }
    );
    fading.finished.catch(() => {
    }).then(() => element2.remove());
  }
  function playRow(row, before, entries, scale) {
    if (reducedMotion()) return;
    const rowRect = row.getBoundingClientRect();
    const kept = /* @__PURE__ */ new Set();
    for (const { element: element2 } of entries) stop(element2);
    for (const { key, element: element2 } of entries) {
      const old = before.get(key);
      if (!old) {
        start(
          element2,
          [{ transform: "scale(0.4)" }, { transform: "none" }],
          { duration: GROW_MS, delay: GROW_DELAY_MS, easing: "ease-out", fill: "backwards" }
        );
        continue;
      }
      kept.add(key);
      const now = element2.getBoundingClientRect();
      const dx = (old.rect.left - now.left) / scale;
      const dy = (old.rect.top - now.top) / scale;
      if (Math.abs(dx) < 0.5 && Math.abs(dy) < 0.5) continue;
      start(
        element2,
        [{ transform: `translate(${dx}px, ${dy}px)` }, { transform: "none" }],
        { duration: SLIDE_MS, easing: "cubic-bezier(0.2, 0.8, 0.2, 1)" }
      );
    }
    for (const [key, old] of before) {
      if (!kept.has(key) && !old.element.isConnected) leave(row, rowRect, scale, old);
    }
  }

  // web/src/tabDrag.js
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

  // web/src/layerTabs.js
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
      row.querySelectorAll(".layer-tab, .layer-remove, .layer-add").forEach((element2) => element2.remove());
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

  // web/src/patternName.js
  var SIZES = [30, 28, 26, 24, 22, 20];
  function createNameFitter(box, text) {
    let fitted = "";
    return function show(name) {
      const key = `${name}
${box.clientWidth}`;
      if (key === fitted) return;
      fitted = key;
      text.textContent = name;
      for (const size of SIZES) {
        text.style.fontSize = `${size}px`;
        if (text.scrollWidth <= text.clientWidth) return;
      }
    };
  }

  // web/src/patternRow.js
  function buildPatternRow(page, blockColour) {
    const caption = document.getElementById("patternCaption");
    const showName = createNameFitter(
      document.getElementById("patternName"),
      document.getElementById("patternNameText")
    );
    document.getElementById("prev").addEventListener("click", () => page.stepPattern(-1));
    document.getElementById("next").addEventListener("click", () => page.stepPattern(1));
    const layerTabs = buildLayerTabs(page, blockColour);
    page.renderers.push(() => {
      const { S } = page;
      layerTabs.render();
      caption.textContent = `Pattern ${S.slot + 1}`;
      showName(page.browser.patternName(page.shownText()));
    });
    return layerTabs.drawHeads;
  }

  // web/src/popupPlace.js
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
  function placeInside(stage, element2, left, top) {
    const w = element2.offsetWidth;
    const h = element2.offsetHeight;
    element2.style.left = `${clamp(left, INSIDE, stage.offsetWidth - w - INSIDE)}px`;
    element2.style.top = `${clamp(top, INSIDE, stage.offsetHeight - h - INSIDE)}px`;
    element2.style.visibility = "";
  }

  // web/src/picker.js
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
      const element2 = document.createElement("button");
      element2.className = "picker-tile";
      element2.setAttribute("role", "option");
      element2.classList.toggle("ticked", !!tile.tick);
      element2.setAttribute("aria-selected", String(!!tile.tick));
      if (tile.tip) element2.title = tile.tip;
      if (tile.icon) {
        const icon = typeof tile.icon === "function" ? tile.icon(tile) : tile.icon;
        icon.classList.add("picker-icon");
        element2.append(icon);
      }
      const label = document.createElement("span");
      label.className = "picker-label";
      label.textContent = tile.label;
      element2.append(label);
      if (tile.remove) {
        const cross = document.createElement("span");
        cross.className = "picker-delete";
        cross.setAttribute("role", "button");
        cross.title = `Delete ${tile.label}`;
        cross.setAttribute("aria-label", `Delete ${tile.label}`);
        cross.textContent = "\xD7";
        element2.append(cross);
      }
      element2.addEventListener("click", (event) => {
        if (tile.remove && event.target.classList.contains("picker-delete")) {
          Promise.resolve(tile.remove()).then(() => rebuild());
          return;
        }
        pick(tile);
      });
      element2.addEventListener("mouseenter", () => setActive(entries.find((e) => e.element === element2)));
      return { tile, element: element2, group };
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
        const haystack = [entry.tile.label, ...[].concat(entry.tile.words || []), entry.group.name].join(" ").toLowerCase();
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

  // web/src/loader.js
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

  // web/src/nudge.js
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

  // web/src/patternMenu.js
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

  // web/src/patternActions.js
  function installPatternActions(page, blockColour) {
    const loader = createLoader(page, blockColour);
    const nudge = createNudger(page.constants.TICKS);
    page.showPicker = (options) => showPicker(page.menu, document.getElementById("stage"), options);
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

  // web/src/modelCache.js
  function cached(limit, compute) {
    const map = /* @__PURE__ */ new Map();
    return (key, ...args) => {
      let value = map.get(key);
      if (value === void 0) {
        if (map.size >= limit) map.clear();
        value = compute(...args);
        map.set(key, value);
      }
      return value;
    };
  }
  var glyphs = cached(600, (mode, variant, beats, n) => JSON.parse(raw().glyph(mode, variant, beats, n)));
  var timelines = cached(64, (text, n) => JSON.parse(raw().timeline(text, n)));
  var snippets = cached(600, (text) => JSON.parse(raw().parseSnippet(text)));
  var glyph = (mode, variant, beats, n) => glyphs(`${mode}|${variant}|${beats}|${n}`, mode, variant, beats, n);
  var timeline = (text, n) => timelines(`${n}|${text}`, text, n);
  var parseSnippet = (text) => snippets(text, text);

  // web/src/rhythm.js
  var UNITS_PER_SIXTEENTH = 12;
  var CURVE_UNIT = 192;
  var LONGEST_CYCLE = 384;
  var MOST_POINTS = 96;
  var MOST_LENGTHS = 16;
  var LONGEST_LENGTH = 32;
  var snap = (length) => {
    const twelfths = Math.round(length * UNITS_PER_SIXTEENTH);
    return Math.abs(length * UNITS_PER_SIXTEENTH - twelfths) <= 0.12 ? twelfths / UNITS_PER_SIXTEENTH : length;
  };
  function parseRhythm(text) {
    const parts = String(text).trim().split(/[\s,]+/).filter(Boolean);
    if (!parts.length || parts.length > MOST_LENGTHS) return null;
    const lengths = [];
    for (const part of parts) {
      if (!/^\d*\.?\d+$|^\d+\.$/.test(part)) return null;
      const length = snap(Number(part));
      if (!(length > 0) || length > LONGEST_LENGTH) return null;
      const twelfths = length * UNITS_PER_SIXTEENTH;
      if (Math.abs(twelfths - Math.round(twelfths)) > 1e-6) return null;
      lengths.push(length);
    }
    return lengths;
  }
  function rhythmText(lengths) {
    return lengths.map((l) => String(Math.round(l * 1e4) / 1e4)).join(" ");
  }
  function rhythmCurve(lengths, beats) {
    const units = lengths.map((l) => Math.round(l * UNITS_PER_SIXTEENTH));
    const total = units.reduce((a, b) => a + b, 0);
    const cycle = total <= LONGEST_CYCLE;
    const span = cycle ? total : Math.max(1, Math.round(beats * 4 * UNITS_PER_SIXTEENTH));
    const starts = [];
    let at = 0;
    for (let i = 0; at < span; i = (i + 1) % units.length) {
      starts.push(Math.round(at / span * CURVE_UNIT));
      at += units[i];
      if (cycle && i === units.length - 1) break;
    }
    const points = [[0, 0]];
    let lag = 0;
    for (const t of starts.slice(1)) {
      if (t <= 0 || t >= CURVE_UNIT) continue;
      points.push([t, lag], [t, t]);
      lag = t;
    }
    points.push([CURVE_UNIT, lag]);
    if (points.length > MOST_POINTS) return null;
    return points.map(([t, l]) => `${t}~${l}`).join("/") + (cycle ? `@${total}` : "");
  }

  // web/src/toolPaint.js
  var MIN_SPEED = 0.05;
  var MAX_SPEED = 3;
  var SPEED_VALUES = { tape: 0.5, keep: 0.5, quarter: 0.25, "2/3": 2 / 3, "3/4": 0.75, double: 2 };
  var blocksOf = (text) => JSON.parse(raw().parse(text)).blocks;
  function indexAt(text, start3, lane) {
    return blocksOf(text).findIndex((b) => b.lane === lane && b.start === start3);
  }
  function parseSpeed(text) {
    let s = String(text).replace(/\s+/g, "").toLowerCase().replace(/^[x×]/, "").replace(/[x×]$/, "");
    let value;
    if (/^\d*\.?\d+%$/.test(s)) value = Number(s.slice(0, -1)) / 100;
    else if (/^\d*\.?\d+\/\d*\.?\d+$/.test(s)) {
      const [a, b] = s.split("/").map(Number);
      value = a / b;
    } else if (/^\d*\.?\d+$|^\d+\.$/.test(s)) value = Number(s);
    else return null;
    if (!Number.isFinite(value) || value < MIN_SPEED - 1e-9 || value > MAX_SPEED + 1e-9) return null;
    return value;
  }
  function speedVariant(catalogue2, speed) {
    const half2 = catalogue2.modes.find((m) => m.id === "half");
    return half2.variants.findIndex((v) => v.id !== "keep" && Math.abs(SPEED_VALUES[v.id] - speed) <= 1e-6);
  }
  var keepVariant = (catalogue2, variant) => {
    const half2 = catalogue2.modes.find((m) => m.id === "half");
    return half2.variants[variant] && half2.variants[variant].id === "keep";
  };
  function paintCustomKeeping(text, start3, end, curve, keep) {
    const model2 = raw();
    let result = model2.paintCustom(text, start3, end, curve);
    if (keep) {
      const index = indexAt(result, start3, 0);
      if (index >= 0) result = model2.setSpeed(result, index, 0, true);
    }
    return result;
  }
  function paintBlock(text, start3, end, mode, tool, catalogue2, curve) {
    const model2 = raw();
    const variant = tool.variants[mode] ?? 0;
    const beats = JSON.parse(model2.parse(text)).beats;
    if (mode === "repeat" && tool.rhythm) {
      const lengths = parseRhythm(tool.rhythm);
      const rhythm = lengths && rhythmCurve(lengths, (end - start3) / 192 * beats);
      if (rhythm) return withRefresh(model2.paintCustom(text, start3, end, `${rhythm}#repeat`), start3, tool.refresh);
    }
    if (mode === "half" && tool.glide) {
      const keep = tool.keepPitch || keepVariant(catalogue2, variant);
      return model2.paintCustom(text, start3, end, tool.glide.text + (keep && !tool.glide.text.endsWith("-k") ? "-k" : ""));
    }
    if (mode === "custom") {
      const chosen = curve || (tool.curve ? tool.curve.text : "");
      return paintCustomKeeping(text, start3, end, chosen, tool.customKeep);
    }
    let result = model2.paint(text, start3, end, mode, variant);
    if (mode === "half" && (tool.speed || tool.keepPitch)) {
      const index = indexAt(result, start3, 0);
      if (index >= 0) result = model2.setSpeed(result, index, tool.speed || 0, !!tool.keepPitch);
    }
    if (mode === "repeat") result = withRefresh(result, start3, tool.refresh);
    return result;
  }
  function withRefresh(text, start3, refresh) {
    if (!refresh) return text;
    const index = indexAt(text, start3, 0);
    return index >= 0 ? raw().setRefresh(text, index, refresh) : text;
  }
  function keepExtras(text, block) {
    const model2 = raw();
    const index = indexAt(text, block.start, block.lane);
    if (index < 0) return text;
    let result = text;
    if (block.chance !== 100) result = model2.setChance(result, index, block.chance);
    if (block.wet !== 100) result = model2.setWet(result, index, block.wet);
    if (block.refresh) result = model2.setRefresh(result, index, block.refresh);
    return result;
  }
  function repaint(text, block, paint) {
    const end = block.start + block.length;
    return keepExtras(paint(text, block.start, end), block);
  }

  // web/src/tools.js
  var TIME_TOOLS = ["repeat", "half", "reverse", "scratch", "stop", "custom"];
  var SHORT_GROUP = { "Trance & house": "Trance", "Saws & tremolos": "Saws" };
  var RISE_MS = 300;
  var RISE_GAP_MS = 28;
  var TIPS = {
    stop: "Tape stop: slow down to a stop, or spin up from one (pick which in the options row)",
    normal: "Slice: cut a block in two where you click it, at the nearest step (hold Shift for anywhere). Right-click a block, or Delete, removes it",
    draw: "Drag up and down across the volume lane to draw each step's level. Click a block to select it, drag it to move it, or Alt-drag to draw over it. Double-click a block to edit its shape"
  };
  function createToolState(catalogue2) {
    const variants = Object.fromEntries(catalogue2.modes.map((m) => [m.id, m.defaultVariant]));
    return {
      mode: "repeat",
      variants,
      stamping: false,
      stamp: null,
      speed: null,
      keepPitch: false,
      glide: null,
      rhythm: null,
      refresh: 0,
      customKeep: false,
      drawLevels: true,
      curve: catalogue2.curves[0] ? { name: catalogue2.curves[0].name, text: catalogue2.curves[0].text } : null
    };
  }
  function drawingLevels(page) {
    const { tool } = page;
    return page.volumePicked && tool.mode === "mute" && tool.drawLevels && !tool.stamping && page.focusLane === 1 && !page.noTool;
  }
  function categoriesOf(mode) {
    const groups = [];
    for (const v of mode.variants) if (v.group && v.group !== "Level" && !groups.includes(v.group)) groups.push(v.group);
    return groups;
  }
  var SVG = "http://www.w3.org/2000/svg";
  function lineIcon(points, bars) {
    const svg2 = document.createElementNS(SVG, "svg");
    svg2.setAttribute("viewBox", "0 0 48 16");
    svg2.setAttribute("class", "tile-icon");
    if (bars) {
      bars.forEach(([x, w, h]) => {
        const r = document.createElementNS(SVG, "rect");
        r.setAttribute("x", String(x * 48));
        r.setAttribute("width", String(w * 48));
        r.setAttribute("y", String(16 - h * 16));
        r.setAttribute("height", String(h * 16));
        svg2.append(r);
      });
      return svg2;
    }
    const ys = points.filter(Boolean).map((p) => p[1]);
    const lo = Math.min(0, ...ys);
    const span = Math.max(lo + 1, ...ys) - lo;
    let d = "";
    let pen = false;
    for (const p of points) {
      if (!p) {
        pen = false;
        continue;
      }
      d += `${pen ? "L" : "M"}${(p[0] * 48).toFixed(1)} ${(15 - (p[1] - lo) / span * 14).toFixed(1)}`;
      pen = true;
    }
    const path = document.createElementNS(SVG, "path");
    path.setAttribute("d", d);
    svg2.append(path);
    return svg2;
  }
  function toolIcon(mode, variant, page) {
    if (mode === "normal") return lineIcon(null, [[0, 0.46, 0.7], [0.54, 0.46, 0.7]]);
    if (mode === "draw") return lineIcon(null, [0.9, 0.5, 0.75, 0.3, 0.6, 1].map((h, i) => [i / 6, 0.12, h]));
    if (mode === "saved") return lineIcon(null, [[0, 0.3, 0.6], [0.34, 0.2, 0.6], [0.58, 0.42, 0.6]]);
    if (mode === "custom") {
      const curve = page.tool.curve ? page.tool.curve.text : "";
      const pts = curve.split("#")[0].split("@")[0].split("/").map((p) => p.split("~").map(Number));
      return lineIcon(pts.map(([t, lag]) => [t / 192, 1 - lag / 192]));
    }
    const points = glyph(mode, variant, 1, 24);
    return lineIcon(points);
  }
  function buildTools(page) {
    const row = document.getElementById("tools");
    const { catalogue: catalogue2 } = page;
    const modes = Object.fromEntries(catalogue2.modes.map((m) => [m.id, m]));
    page.tool = createToolState(catalogue2);
    page.noTool = false;
    page.volumePicked = false;
    page.lastTimeTool = "repeat";
    page.tapeDir = "stop";
    page.strip = null;
    page.groups = { mute: "Fades", filter: "Sweeps" };
    page.audition = (text) => page.backend.audition(page.S.slot, text ? withLayer(page.slotText(), page.shownLayer(), text) : "");
    page.paintBlock = (text, start3, end, mode, curve) => paintBlock(text, start3, end, mode, page.tool, catalogue2, curve);
    const groupOf = (mode, variant) => (modes[mode].variants[variant] || {}).group || "";
    page.savedIn = (home) => page.library.blocks().filter((e) => page.homeOf && page.homeOf(e) === home);
    function tiles() {
      const { tool } = page;
      if (page.strip) {
        const mode = page.strip;
        const out2 = [];
        if (mode === "mute") out2.push({ id: "draw", label: "Draw", colour: DRAW_COLOUR, tip: TIPS.draw, icon: "draw" });
        for (const group of categoriesOf(modes[mode])) {
          const first = modes[mode].variants.findIndex((v) => v.group === group);
          const picked2 = groupOf(mode, tool.variants[mode]) === group ? tool.variants[mode] : first;
          out2.push({
            id: `group:${group}`,
            group,
            label: SHORT_GROUP[group] || group,
            colour: GROUP_COLOUR[mode][group],
            tip: `${modes[mode].label}: ${group.toLowerCase()}`,
            icon: [mode, picked2]
          });
        }
        if (page.savedIn(mode).length) {
          out2.push({
            id: "saved",
            label: "Saved",
            colour: COLOUR[mode],
            icon: "saved",
            tip: `Your saved ${mode === "mute" ? "volume" : "filter"} blocks: pick some, then click a step to stamp them`
          });
        }
        out2.push({ id: "normal", label: "Slice", colour: COLOUR.normal, tip: TIPS.normal, icon: "normal" });
        return out2;
      }
      const out = TIME_TOOLS.map((id) => {
        const start3 = id === "stop" && page.tapeDir === "start";
        const mode = start3 ? "start" : id;
        return {
          id,
          label: start3 ? "Tape start" : modes[id].label,
          colour: COLOUR[mode],
          tip: TIPS[id] || modes[id].help,
          icon: [mode, tool.variants[mode]]
        };
      });
      for (const cat of page.userCategories ? page.userCategories() : []) {
        out.push({
          id: `cat:${cat.name}`,
          cat: cat.name,
          label: cat.name,
          colour: cat.colour,
          icon: "saved",
          tip: `${cat.name}: your saved blocks. Pick some, then click a step to stamp them`
        });
      }
      out.push({ id: "normal", label: "Slice", colour: COLOUR.normal, tip: TIPS.normal, icon: "normal" });
      return out;
    }
    const lit = (tile) => {
      const { tool } = page;
      if (page.noTool) return false;
      if (tile.id === "saved") return tool.stamping && tool.stamp && page.homeOf(tool.stamp) === page.strip;
      if (tile.cat) return tool.stamping && tool.stamp && tool.stamp.category === tile.cat;
      if (tool.stamping) return false;
      if (tile.id === "draw") return tool.mode === "mute" && page.volumePicked && tool.drawLevels;
      if (tile.group) {
        return tool.mode === page.strip && page.groups[page.strip] === tile.group && !(tool.mode === "mute" && page.volumePicked && tool.drawLevels);
      }
      if (tile.id === "stop") return tool.mode === "stop" || tool.mode === "start";
      return tool.mode === tile.id;
    };
    page.tileLit = lit;
    page.pickMode = (id, keepStamp) => {
      const { tool } = page;
      tool.mode = id;
      page.noTool = false;
      if (!keepStamp) tool.stamping = false;
      if (id === "stop" || id === "start") page.tapeDir = id;
      if (modes[id] && modes[id].lane === 0 && id !== "normal") page.lastTimeTool = id;
      if (modes[id] && modes[id].lane === 0) page.strip = null;
      if (id !== "normal") page.setFocusLane(modes[id].lane);
      page.clearSelection();
    };
    page.chooseTool = (id) => {
      if (id === "draw") {
        page.strip = "mute";
        page.volumePicked = true;
        page.tool.drawLevels = true;
        page.pickMode("mute");
        return;
      }
      if (id === "mute" || id === "filter") {
        page.strip = id;
        const picked2 = groupOf(id, page.tool.variants[id]);
        if (picked2 && picked2 !== "Level") page.groups[id] = picked2;
      }
      page.volumePicked = id === "mute";
      if (id === "mute") page.tool.drawLevels = false;
      if (id === "stop" && page.tapeDir === "start") id = "start";
      page.pickMode(id);
    };
    page.pickGroup = (mode, group) => {
      const { tool } = page;
      page.groups[mode] = group;
      tool.stamping = false;
      if (tool.mode !== mode || page.noTool) {
        page.volumePicked = mode === "mute";
        page.pickMode(mode);
      }
      if (!page.selectedBlocks().length && groupOf(mode, tool.variants[mode]) !== group) {
        tool.variants[mode] = modes[mode].variants.findIndex((v) => v.group === group);
      }
      if (mode === "mute") tool.drawLevels = false;
    };
    page.pickStamp = page.pickStamp || ((entry) => {
      page.tool.stamp = entry;
      page.tool.stamping = true;
      page.noTool = false;
      page.clearSelection();
    });
    page.putToolDown = () => {
      page.noTool = true;
      page.tool.stamping = false;
      page.clearHover();
    };
    page.chooseToolForLane = (lane) => {
      if (page.noTool || page.tool.mode === "normal") {
        page.strip = lane === 1 ? "mute" : lane === 2 ? "filter" : null;
        page.setFocusLane(lane);
        return;
      }
      if (lane === 1) page.chooseTool(page.tool.drawLevels ? "draw" : "mute");
      else if (lane === 2) page.chooseTool("filter");
      else page.chooseTool(page.lastTimeTool);
    };
    function pressTile(tile) {
      if (lit(tile)) page.putToolDown();
      else if (tile.id === "saved" || tile.cat) {
        const entries = tile.cat ? page.library.blocks().filter((e) => e.category === tile.cat) : page.savedIn(page.strip);
        const last = page.lastStamped && page.lastStamped[tile.cat || page.strip];
        const entry = entries.find((e) => last && e.name === last) || entries[0];
        if (entry) page.pickStamp(entry);
      } else if (tile.group) page.pickGroup(page.strip, tile.group);
      else page.chooseTool(tile.id);
      page.render();
    }
    function update(list) {
      list.forEach((tile, i) => {
        const button = row.children[i];
        const was = button.tile;
        button.tile = tile;
        button.title = tile.tip;
        button.style.setProperty("--tile", tile.colour);
        if (JSON.stringify(was.icon) !== JSON.stringify(tile.icon)) {
          const icon = Array.isArray(tile.icon) ? toolIcon(tile.icon[0], tile.icon[1], page) : toolIcon(tile.icon, 0, page);
          button.querySelector(".tile-icon").replaceWith(icon);
        }
        if (was.label !== tile.label) rollWord(button.querySelector(".tile-label"), tile.label);
      });
    }
    let shownKey = "";
    let shownIds = "";
    let rowKind = null;
    function build() {
      const list = tiles();
      const key = JSON.stringify(list.map((t) => [t.id, t.label, t.colour, t.tip, t.icon]));
      const ids = JSON.stringify(list.map((t) => t.id));
      if (key !== shownKey && ids === shownIds) {
        shownKey = key;
        update(list);
      } else if (key !== shownKey) {
        shownIds = ids;
        const rising = rowKind !== null && rowKind !== (page.strip || "time");
        rowKind = page.strip || "time";
        shownKey = key;
        row.dataset.strip = rowKind;
        row.replaceChildren(...list.map((tile, i) => {
          const button = document.createElement("button");
          button.className = "tile";
          button.dataset.mode = tile.id;
          button.title = tile.tip;
          button.style.setProperty("--tile", tile.colour);
          const icon = Array.isArray(tile.icon) ? toolIcon(tile.icon[0], tile.icon[1], page) : toolIcon(tile.icon, 0, page);
          const label = document.createElement("span");
          label.className = "tile-label";
          label.textContent = tile.label;
          button.append(icon, label);
          button.addEventListener("click", () => pressTile(button.tile));
          button.tile = tile;
          if (rising && button.animate) {
            button.animate(
              [{ transform: "translateY(110%)", opacity: 0 }, { transform: "none", opacity: 1 }],
              { duration: RISE_MS, delay: i * RISE_GAP_MS, easing: "cubic-bezier(.2,.8,.2,1)", fill: "backwards" }
            );
          }
          return button;
        }));
      }
      for (const button of row.children) {
        const on = lit(button.tile);
        button.classList.toggle("lit", on);
        button.setAttribute("aria-pressed", String(on));
      }
      const buttons = [...row.children];
      picked(buttons, buttons.map((b) => b.tile.id), buttons.findIndex((b) => b.classList.contains("lit")));
    }
    const picked = createPicks(document.getElementById("stage"));
    page.refreshTools = build;
    page.renderers.push(() => {
      if (page.tool.stamping && page.tool.stamp && !page.library.blocks().some((e) => e.name === page.tool.stamp.name)) {
        page.tool.stamping = false;
      }
      build();
    });
  }

  // web/src/blockInfo.js
  var REFRESH_LABELS = { 16: "1 bar", 8: "1/2", 4: "1/4", 2: "1/8" };
  var LEVELS = ["silent", "duck", "level50", "level75"];
  var LEVEL_GAINS = [0, 0.25, 0.5, 0.75];
  function readCurve(text) {
    let body = String(text || "");
    let tag = "";
    let cycle = 0;
    const hash = body.indexOf("#");
    if (hash >= 0) {
      tag = body.slice(hash + 1);
      body = body.slice(0, hash);
    }
    const fine = body.indexOf("!");
    if (fine >= 0) body = body.slice(0, fine);
    const at = body.indexOf("@");
    if (at >= 0) {
      cycle = Number(body.slice(at + 1)) || 0;
      body = body.slice(0, at);
    }
    const points = body ? body.split("/").map((p) => {
      const [t, lag, bend] = p.split("~").map(Number);
      return { t, lag, bend: bend || 0 };
    }) : [];
    return { points, cycle, tag };
  }
  var tagMode = (tag) => String(tag || "").split("-")[0];
  function blockRhythm(block, beatsPerPattern) {
    if (block.mode !== "custom" || block.from !== "repeat") return "";
    const { points, cycle } = readCurve(block.curve);
    const starts = [0];
    for (let i = 1; i < points.length; i++) {
      if (points[i].t === points[i - 1].t && points[i].t > 0 && points[i].t < 192) starts.push(points[i].t);
    }
    const sixteenths = cycle ? cycle / 12 : block.length / 192 * beatsPerPattern * 4;
    const ends = starts.slice(1).concat(192);
    const lengths = starts.map((s, i) => Math.round((ends[i] - s) / 192 * sixteenths * 12) / 12);
    return lengths.map((l) => String(Math.round(l * 1e4) / 1e4)).join(" ");
  }
  function createBlockInfo(catalogue2) {
    const modes = Object.fromEntries(catalogue2.modes.map((m) => [m.id, m]));
    const variantOf = (mode, index) => modes[mode] && modes[mode].variants[index] || null;
    const filterByTone = (curve) => {
      const id = tagMode(readCurve(curve).tag);
      const index = modes.filter.variants.findIndex((v) => v.id === id);
      return index >= 0 ? index : -1;
    };
    function kind(block) {
      if (block.mode === "custom" && block.from) return block.from;
      if (block.mode === "drawn") return "mute";
      if (block.mode === "filterdrawn") return "filter";
      return block.mode;
    }
    function groupColour(mode, index) {
      const variant = variantOf(mode, index);
      return variant && GROUP_COLOUR[mode][variant.group] || COLOUR[mode];
    }
    function colour(block) {
      if (block.mode === "mute" || block.mode === "filter") return groupColour(block.mode, block.variant);
      if (block.mode === "drawn") return block.shape >= 0 ? groupColour("mute", block.shape) : DRAW_COLOUR;
      if (block.mode === "filterdrawn") {
        const tone = filterByTone(block.curve);
        return tone >= 0 ? groupColour("filter", tone) : COLOUR.filterdrawn;
      }
      return COLOUR[kind(block)] || COLOUR[block.mode] || PAL.muted;
    }
    function speedName(block) {
      let name2;
      if (block.typed) name2 = `${Math.round(block.speed * 1e3) / 1e3}x`;
      else {
        const variant = variantOf("half", block.variant);
        name2 = variant && variant.id === "keep" ? "1/2" : variant ? variant.label : "";
      }
      return block.keep ? `${name2} keep pitch` : name2;
    }
    function name(block, beats = 4) {
      const refresh = block.refresh ? `, refresh ${REFRESH_LABELS[block.refresh] || block.refresh}` : "";
      const rhythm = blockRhythm(block, beats);
      if (rhythm) return `Rhythm ${rhythm}${refresh}`;
      if (block.mode === "half") return speedName(block);
      if (block.mode === "repeat") return `${(variantOf("repeat", block.variant) || {}).label || ""}${refresh}`;
      if (block.mode === "custom") {
        const keep = block.keep ? ", keep pitch" : "";
        const glide = catalogue2.glides.find((g) => g.text === block.curve);
        if (glide) return glide.name + keep;
        if (block.from) return `Edited${keep}`;
        const curve = catalogue2.curves.find((c) => c.text === block.curve);
        return (curve ? curve.name : "Your curve") + keep;
      }
      if (block.mode === "drawn") {
        const former = variantOf("mute", block.shape);
        return former ? `${former.label}, edited` : modes.drawn.label;
      }
      if (block.mode === "filterdrawn") {
        const tone = variantOf("filter", filterByTone(block.curve));
        return tone ? `${tone.label}, edited` : "Drawn filter";
      }
      return (variantOf(block.mode, block.variant) || {}).label || modes[block.mode].label;
    }
    return { kind, colour, name, modes, variantOf };
  }
  var ordinal = (n) => {
    const tens = n % 100;
    if (tens >= 11 && tens <= 13) return `${n}th`;
    return `${n}${{ 1: "st", 2: "nd", 3: "rd" }[n % 10] || "th"}`;
  };
  function chancePasses(chance) {
    const n = Math.floor(chance / 65536);
    const mask = chance % 65536;
    const passes = [];
    for (let k = 1; k <= n; k++) if (mask & 1 << k - 1) passes.push(k);
    return { n, passes };
  }
  function playsLabel(chance) {
    if (!(chance > 0) || chance === 100) return "";
    if (chance < 100) return `${chance}%`;
    const { n, passes } = chancePasses(chance);
    if (passes.length === 1) return passes[0] === 1 ? `1 in ${n}` : `${ordinal(passes[0])} of ${n}`;
    if (passes.every((p, i) => p === i + 1)) return `${passes.length} in ${n}`;
    const shown = passes.length > 4 ? `${passes.slice(0, 3).join(" ")} \u2026` : passes.join(" ");
    return `${shown} of ${n}`;
  }

  // web/src/hints.js
  var KEY = "orvoKavel.hints";
  var HINT_TIMES = 4;
  function createHints(storage = globalThis.localStorage) {
    let counts = {};
    try {
      counts = JSON.parse(storage.getItem(KEY)) || {};
    } catch {
      counts = {};
    }
    let last = "";
    return {
      // True while `line` may still show; each new coming-up counts once.
      show(line) {
        const times = counts[line] || 0;
        if (line !== last) {
          last = line;
          if (times >= HINT_TIMES) return false;
          counts[line] = times + 1;
          try {
            storage.setItem(KEY, JSON.stringify(counts));
          } catch {
          }
          return true;
        }
        return times <= HINT_TIMES;
      }
    };
  }

  // web/src/rhythmPopup.js
  var DEFAULT_RHYTHM = "3 3 2";
  var BAD_TYPING = "Type lengths in 16ths, such as 3 3 2 (halves and thirds work too).";
  var TOO_MANY = "Too many repeats for this block: try longer lengths.";
  var TOO_MANY_EDITING = "Too many repeats for this block: try longer lengths, or a shape with fewer points.";
  var REFRESHES = [[0, "Off"], [16, "1 bar"], [8, "1/2"], [4, "1/4"], [2, "1/8"]];
  var REFRESH_TIPS = {
    0: "The block's first slice all the way through",
    16: "A new slice every bar",
    8: "A new slice every half bar",
    4: "A new slice every beat",
    2: "A new slice every 8th note"
  };
  var REFRESH_TIP = "Grab a new slice to repeat every bar, half bar, beat or 8th, so the repeats follow the track. Off: the block's first slice all the way through";
  var REFRESH_ALL = [null, 0, 16, 8, 4, 2];
  var REFRESH_WORDS = { 16: "every bar", 8: "every half bar", 4: "every beat", 2: "every 8th" };
  var SVG2 = "http://www.w3.org/2000/svg";
  function refreshIcon(sixteenths) {
    const svg2 = document.createElementNS(SVG2, "svg");
    svg2.setAttribute("viewBox", "0 0 64 16");
    svg2.setAttribute("class", "refresh-icon");
    for (let cell = 0; cell < 16; cell++) {
      const grabbed = sixteenths ? cell * 2 % sixteenths === 0 : cell === 0;
      const r = document.createElementNS(SVG2, "rect");
      r.setAttribute("x", String(cell * 4 + (cell >= 8 ? 1 : 0)));
      r.setAttribute("y", "2");
      r.setAttribute("width", "3");
      r.setAttribute("height", "12");
      r.setAttribute("opacity", grabbed ? "1" : "0.28");
      svg2.append(r);
    }
    return svg2;
  }
  function installRhythms(page) {
    const info = () => page.blockInfo;
    page.lastRhythm = "";
    function withRhythm(text, lengths) {
      const { beats, blocks } = page.parse(text);
      let out = text;
      let refused = 0;
      for (const index of page.selectedBlocks()) {
        const b = blocks[index];
        if (info().kind(b) !== "repeat") continue;
        const curve = rhythmCurve(lengths, b.length / 192 * beats);
        if (!curve) {
          refused++;
          continue;
        }
        out = repaint(out, b, (t, s, e) => raw().paintCustom(t, s, e, `${curve}#repeat`));
      }
      return { text: out, refused };
    }
    page.applyRhythm = (typed) => {
      const lengths = parseRhythm(typed);
      if (!lengths) return false;
      const written = rhythmText(lengths);
      page.tool.rhythm = written;
      page.lastRhythm = written;
      const sel = page.selection;
      const { text } = withRhythm(page.currentText(), lengths);
      if (text !== page.currentText()) {
        page.setPattern(text);
        if (sel.start >= 0) page.setSelection(sel.start, sel.end, sel.lanes);
      }
      if (!page.selectedBlocks().length && (page.tool.mode !== "repeat" || page.noTool)) page.chooseTool("repeat");
      page.render();
      return true;
    };
    let open = null;
    page.closeRhythm = () => {
      if (open) open.keep();
    };
    page.openRhythm = (anchor, edit = null) => {
      if (open) {
        open.keep();
        return;
      }
      if (page.closePlays) page.closePlays();
      const stage = document.getElementById("stage");
      const before = { text: page.currentText(), rhythm: page.tool.rhythm, sel: page.selection };
      const panel = document.createElement("div");
      panel.className = "popup rhythm-popup";
      panel.style.setProperty("--popup", COLOUR.repeat);
      const head = document.createElement("div");
      head.className = "popup-head";
      const title = document.createElement("b");
      title.textContent = "Rhythm";
      const unit = document.createElement("span");
      unit.className = "caption";
      unit.textContent = "in 16ths";
      const add2 = document.createElement("button");
      add2.className = "option add-rhythm";
      head.append(title, unit, add2);
      const field = document.createElement("input");
      field.className = "rhythm-field";
      field.spellcheck = false;
      const sel = page.selection;
      const first = page.selectedBlocks().length ? page.parse(before.text).blocks[page.selectedBlocks()[0]] : null;
      const shown = edit ? edit.rhythm || "" : (first && page.blockInfo.name(first).startsWith("Rhythm ") ? page.blockInfo.name(first).slice(7).split(",")[0] : "") || page.tool.rhythm || "";
      field.value = shown;
      field.placeholder = page.lastRhythm || DEFAULT_RHYTHM;
      const strip = document.createElement("div");
      strip.className = "rhythm-strip";
      const bars = document.createElement("span");
      bars.className = "rhythm-bars caption";
      const stripRow = document.createElement("div");
      stripRow.className = "rhythm-strip-row";
      stripRow.append(strip, bars);
      const note = document.createElement("p");
      note.className = "popup-note";
      note.hidden = true;
      const chips = document.createElement("div");
      chips.className = "rhythm-chips";
      panel.append(head, field, stripRow, note, chips);
      stage.append(panel);
      const place = () => {
        const a = toStage(stage, anchor.getBoundingClientRect());
        placeInside(stage, panel, a.left, a.top - panel.offsetHeight - 6);
      };
      let pending = null;
      const drawStrip = (lengths) => {
        strip.replaceChildren();
        bars.textContent = "";
        if (!lengths) return;
        const total = lengths.reduce((a, b) => a + b, 0);
        const count = total > 16 ? 2 : 1;
        let at = 0;
        for (let i = 0; at < count * 16; i = (i + 1) % lengths.length) {
          const box = document.createElement("span");
          box.className = "rhythm-box";
          box.style.width = `${Math.min(lengths[i], count * 16 - at) / (count * 16) * 100}%`;
          box.textContent = String(Math.round(lengths[i] * 100) / 100);
          box.title = `${box.textContent} sixteenths`;
          strip.append(box);
          at += lengths[i];
        }
        strip.dataset.bars = count === 1 ? "1 bar" : "2 bars";
        strip.classList.toggle("two-bars", count === 2);
        bars.textContent = strip.dataset.bars;
      };
      const refreshAdd = () => {
        const lengths = parseRhythm(field.value || field.placeholder);
        const text = lengths ? rhythmText(lengths) : "";
        const saved = page.library.rhythms().some((e) => e.text === text);
        add2.textContent = saved ? "In Repeat" : "Add to Repeat";
        add2.disabled = saved || !lengths;
        add2.title = saved ? "This rhythm is in the Repeat tool's row" : "Add this rhythm to the Repeat tool's row, in every project";
        chips.replaceChildren(...page.library.rhythms().map((e) => {
          const chip = document.createElement("span");
          chip.className = "rhythm-chip";
          const pick = document.createElement("button");
          pick.textContent = e.text;
          pick.addEventListener("click", () => {
            field.value = e.text;
            typed();
          });
          const del = document.createElement("button");
          del.textContent = "\xD7";
          del.title = "Delete this saved rhythm";
          del.addEventListener("click", () => page.library.removeRhythm(e.text).then(refreshAdd));
          chip.append(pick, del);
          return chip;
        }));
      };
      const typed = () => {
        const lengths = parseRhythm(field.value);
        drawStrip(lengths || parseRhythm(field.placeholder));
        refreshAdd();
        field.classList.toggle("bad", !!field.value && !lengths);
        if (!lengths) {
          note.hidden = !field.value;
          note.textContent = BAD_TYPING;
          pending = null;
          if (!edit) page.tool.rhythm = before.rhythm;
          page.hovered = "";
          page.render();
          return;
        }
        let text;
        let refused;
        if (edit) {
          const written = edit.preview(lengths);
          refused = !written;
          text = written || before.text;
        } else ({ text, refused } = withRhythm(before.text, lengths));
        note.hidden = !refused;
        note.textContent = edit ? TOO_MANY_EDITING : TOO_MANY;
        pending = { text, rhythm: rhythmText(lengths) };
        if (!edit) page.tool.rhythm = pending.rhythm;
        page.hovered = text === before.text ? "" : text;
        page.render();
        page.audition(text);
      };
      field.addEventListener("input", () => {
        field.value = field.value.replace(/[^0-9., ]/g, "");
        typed();
      });
      add2.addEventListener("click", () => {
        const lengths = parseRhythm(field.value || field.placeholder);
        if (lengths) page.library.saveRhythm(rhythmText(lengths)).then(refreshAdd);
      });
      const finish = (kept) => {
        document.removeEventListener("pointerdown", away, true);
        panel.remove();
        open = null;
        page.hovered = "";
        page.audition("");
        const written = kept && pending && pending.text !== before.text;
        if (written) {
          page.setPattern(pending.text);
          page.lastRhythm = pending.rhythm;
          if (sel.start >= 0 && !edit) page.setSelection(sel.start, sel.end, sel.lanes);
        } else if (!kept) {
          if (!edit) page.tool.rhythm = before.rhythm;
        } else if (pending) page.lastRhythm = pending.rhythm;
        if (edit && edit.closed) edit.closed(!!written);
        page.render();
      };
      const away = (e) => {
        if (!panel.contains(e.target) && e.target !== anchor) finish(true);
      };
      field.addEventListener("keydown", (e) => {
        e.stopPropagation();
        if (e.key === "Enter") {
          e.preventDefault();
          finish(true);
        }
        if (e.key === "Escape") {
          e.preventDefault();
          finish(false);
        }
      });
      document.addEventListener("pointerdown", away, true);
      open = { keep: () => finish(true) };
      drawStrip(parseRhythm(field.value || field.placeholder));
      refreshAdd();
      place();
      field.focus();
    };
    const refreshAll = () => REFRESH_ALL[page.S.refreshAll] ?? null;
    page.refreshButton = () => {
      const shown = page.refreshShown();
      const all = refreshAll();
      const labelOf = (v) => (REFRESHES.find(([r]) => r === v) || [0, ""])[1];
      let label = shown ? `Refresh ${labelOf(shown)}` : "Refresh";
      let tip = REFRESH_TIP;
      let note;
      if (all !== null) {
        label = `All ${labelOf(all)}`;
        tip = `Repeat Refresh is set: every Repeat block ${all ? `refreshes ${REFRESH_WORDS[all]}` : "has refresh Off"}, in place of its own. ${REFRESH_TIP}`;
        note = `Repeat Refresh (the plugin's setting for automation) has every Repeat block ${all ? `refreshing ${REFRESH_WORDS[all]}` : "with refresh Off"}. A pick here is this block's own, heard on As Drawn.`;
      }
      return {
        key: "refresh",
        label,
        stay: true,
        tip,
        lit: all !== null,
        action: (anchor) => page.showPicker({
          anchor,
          search: false,
          width: 236,
          noun: "refreshes",
          note,
          className: "refresh-picker",
          groups: () => {
            const groups = [{ name: "Refresh", colour: COLOUR.repeat, tiles: REFRESHES.map(([v, l]) => ({
              label: v ? `Every ${l === "1 bar" ? "bar" : l}` : "Off",
              tip: REFRESH_TIPS[v],
              icon: () => refreshIcon(v),
              tick: page.refreshShown() === v,
              action: () => page.applyRefresh(v)
            })) }];
            if (refreshAll() !== null) {
              groups.push({ name: "Repeat Refresh", colour: COLOUR.repeat, tiles: [{
                label: "As Drawn: each block's own",
                tip: "Set Repeat Refresh back to As Drawn",
                action: () => {
                  page.backend.setParam("refreshAll", 0);
                  page.render();
                }
              }] });
            }
            return groups;
          }
        })
      };
    };
    page.refreshShown = () => {
      const blocks = page.parse(page.currentText()).blocks;
      const first = page.selectedBlocks().map((i) => blocks[i]).find((b) => info().kind(b) === "repeat");
      return first ? first.refresh : page.tool.refresh;
    };
  }

  // web/src/variantMenu.js
  function installVariantMenu(page) {
    const { catalogue: catalogue2 } = page;
    const modes = Object.fromEntries(catalogue2.modes.map((m) => [m.id, m]));
    const selected = () => {
      const blocks = page.parse(page.currentText()).blocks;
      return page.selectedBlocks().map((i) => blocks[i]);
    };
    page.showVariantMenu = (mode, anchor) => {
      const { tool } = page;
      const time = modes[mode].lane === 0;
      const groups = () => {
        const sel = selected();
        const out = [];
        const home = mode === "start" ? "stop" : mode;
        const saved = sel.length || !page.savedTiles ? [] : page.library.blocks().filter((e) => page.homeOf(e) === home);
        if (saved.length) out.push({ name: "Saved blocks", colour: COLOUR[home], tiles: page.savedTiles(saved) });
        if (mode === "custom") {
          const current2 = sel[0] && sel[0].mode === "custom" ? sel[0].curve : tool.curve ? tool.curve.text : "";
          const tiles = (list, mine) => list.map((c) => ({
            label: c.name,
            tick: c.text === current2,
            icon: () => toolIconFor(c.text),
            action: () => page.pickCurve(c.name, c.text),
            remove: mine ? () => page.forgetCurve(c.name) : void 0
          }));
          if (page.library.curves().length) out.push({ name: "My curves", colour: COLOUR.custom, tiles: tiles(page.library.curves(), true) });
          out.push({ name: "Starter curves", colour: COLOUR.custom, tiles: tiles(catalogue2.curves, false) });
          return out;
        }
        const rhythm = sel.length ? blockRhythm(sel[0], page.parse(page.currentText()).beats) : tool.rhythm;
        if (mode === "repeat" && page.library.rhythms().length) {
          out.push({ name: "My rhythms", colour: COLOUR.repeat, tiles: page.library.rhythms().map((r) => ({
            label: r.text,
            tick: rhythm === r.text,
            action: () => page.applyRhythm(r.text),
            remove: () => page.library.removeRhythm(r.text)
          })) });
        }
        const current = sel[0] ? sel[0].mode === mode && !sel[0].typed ? sel[0].variant : -1 : rhythm || mode === "half" && (tool.speed || tool.glide) ? -1 : tool.variants[mode];
        const byGroup = /* @__PURE__ */ new Map();
        modes[mode].variants.forEach((v, i) => {
          if (mode === "half" && v.id === "keep") return;
          const name = v.group || (mode === "repeat" ? "Note lengths" : modes[mode].label);
          if (!byGroup.has(name)) byGroup.set(name, { name, colour: (GROUP_COLOUR[mode] || {})[v.group] || COLOUR[mode], tiles: [] });
          byGroup.get(name).tiles.push({
            label: v.label,
            tick: i === current && !tool.stamping,
            icon: () => toolIcon(mode, i, page),
            action: () => page.pickVariant(i)
          });
        });
        out.push(...byGroup.values());
        if (mode === "repeat") {
          out.push({ name: "Rhythms", colour: COLOUR.repeat, tiles: catalogue2.rhythms.map((r) => ({
            label: r.name,
            words: r.text,
            tick: rhythm === r.text,
            action: () => page.applyRhythm(r.text)
          })) });
        }
        if (mode === "half") {
          out.push({ name: "Glides", colour: COLOUR.half, tiles: catalogue2.glides.map((g) => ({
            label: g.name,
            words: g.speeds,
            tick: !!tool.glide && tool.glide.text === g.text,
            action: () => page.applyGlide(g)
          })) });
        }
        return out;
      };
      const one = selected().length === 1 ? page.selectedBlocks()[0] : -1;
      const extra = mode === "custom" && one >= 0 && page.editBlock ? { label: "Edit curve", action: () => page.editBlock(one) } : void 0;
      const close = page.showPicker({
        anchor,
        noun: time ? "kinds" : "shapes",
        groups,
        extra,
        className: "variant-picker",
        onClose: () => page.render()
      });
      return close;
    };
    function toolIconFor(curve) {
      const saved = page.tool.curve;
      page.tool.curve = { name: "", text: curve };
      const icon = toolIcon("custom", 0, page);
      page.tool.curve = saved;
      return icon;
    }
  }

  // web/src/blockEdits.js
  var laneBit = (lane) => 1 << lane;
  var blockEnd = (block) => block.start + block.length;
  function liftBlock(text, block, copy) {
    const model2 = raw();
    const bit = laneBit(block.lane);
    const snippet = model2.lift(text, block.start, blockEnd(block), bit);
    const base = copy ? text : model2.erase(text, block.start, blockEnd(block), bit);
    return { snippet, base };
  }
  function eraseBlocks(text, blocks) {
    const model2 = raw();
    return blocks.reduce((t, b) => model2.erase(t, b.start, blockEnd(b), laneBit(b.lane)), text);
  }
  function liftRun(text, run, blocks, copy) {
    const snippet = raw().lift(text, run.start, run.end, run.lanes);
    return { snippet, base: copy ? text : eraseBlocks(text, blocks) };
  }
  function paintBlock2(text, start3, end, mode, tool) {
    const model2 = raw();
    const variant = tool.variants[mode] ?? 0;
    if (mode === "custom") {
      let curve = tool.curve ? tool.curve.text : "";
      if (tool.customKeep && !curve.includes("#")) curve += "#custom-k";
      return model2.paintCustom(text, start3, end, curve);
    }
    let result = model2.paint(text, start3, end, mode, variant);
    if (mode === "half" && (tool.speed || tool.keepPitch)) {
      const index = indexAt2(result, start3, 0);
      if (index >= 0) result = model2.setSpeed(result, index, tool.speed || 0, !!tool.keepPitch);
    }
    if (mode === "repeat" && tool.refresh) {
      const index = indexAt2(result, start3, 0);
      if (index >= 0) result = model2.setRefresh(result, index, tool.refresh);
    }
    return result;
  }
  function indexAt2(text, start3, lane) {
    const blocks = JSON.parse(raw().parse(text)).blocks;
    return blocks.findIndex((b) => b.lane === lane && b.start === start3);
  }

  // web/src/snippetPicture.js
  var WIDTH = 52;
  var HEIGHT = 16;
  function snippetPicture(text, colourOf) {
    const canvas = document.createElement("canvas");
    const ratio = Math.max(1, Math.round(window.devicePixelRatio || 1));
    canvas.width = WIDTH * ratio;
    canvas.height = HEIGHT * ratio;
    canvas.className = "snippet-picture";
    canvas.dataset.text = text;
    const context = canvas.getContext("2d");
    context.scale(ratio, ratio);
    context.fillStyle = PAL.lane;
    context.fillRect(0, 0, WIDTH, HEIGHT);
    const { span, blocks = [] } = parseSnippet(text);
    const lanes = [...new Set(blocks.map((b) => b.lane))].sort();
    if (!span || !lanes.length) return canvas;
    const row = HEIGHT / lanes.length;
    for (const block of blocks) {
      const top = lanes.indexOf(block.lane) * row;
      const x = block.start / span * WIDTH;
      const width = Math.max(1, block.length / span * WIDTH - 1);
      context.fillStyle = colourOf(block);
      context.fillRect(x, top + (lanes.length > 1 ? 0.5 : 0), width, row - (lanes.length > 1 ? 1 : 0));
    }
    return canvas;
  }

  // web/src/savedBlocks.js
  var BLOCK_HOMES = ["repeat", "half", "reverse", "scratch", "stop", "custom", "mute", "filter"];
  var MAX_BLOCK_CATEGORIES = 4;
  var CATEGORY_COLOURS = ["#ff8a3d", "#ffd84d", "#9be36b", "#3fd4a2", "#5cc8ff", "#7d8bff", "#c77dff", "#ff6fa8"];
  var SAVE_NOTE = "They show in that category, in every project: pick them, then click a step to stamp them. Saving over a name replaces it.";
  var SAVED_TIP = "Your saved blocks: click a step to stamp them";
  function installSavedBlocks(page) {
    const { library, catalogue: catalogue2 } = page;
    const modes = Object.fromEntries(catalogue2.modes.map((m) => [m.id, m]));
    const info = () => page.blockInfo;
    page.lastStamped = {};
    const homeOfSnippet = (text) => {
      const { blocks } = parseSnippet(text);
      const first = blocks.find((b) => b.lane === 0) || blocks.find((b) => b.lane === 1) || blocks[0];
      if (!first) return "repeat";
      let kind = info().kind(first);
      if (kind === "start") kind = "stop";
      if (kind === "drawn") kind = "mute";
      if (kind === "filterdrawn") kind = "filter";
      return BLOCK_HOMES.includes(kind) ? kind : "repeat";
    };
    page.homeOf = (entry) => entry.category || homeOfSnippet(entry.text);
    const isHome = (name) => BLOCK_HOMES.includes(name);
    const colourOf = (name) => {
      const stored = library.blockCategories().find((c) => c.name === name);
      return stored ? stored.text : CATEGORY_COLOURS[0];
    };
    page.userCategories = () => [...new Set(library.blocks().map((e) => e.category).filter((c) => c && !isHome(c)))].sort(naturalCompare).map((name) => ({ name, colour: colourOf(name) }));
    const tidyColours = () => {
      const used = new Set(library.blocks().map((e) => e.category));
      return Promise.all(library.blockCategories().filter((c) => !used.has(c.name)).map((c) => library.removeBlockCategory(c.name)));
    };
    page.pickStamp = (entry) => {
      const home = page.homeOf(entry);
      if (home === "mute" || home === "filter") {
        page.strip = home;
        page.volumePicked = home === "mute";
        page.pickMode(home, true);
      } else if (isHome(home)) {
        page.pickMode(home === "stop" ? page.tapeDir : home, true);
      } else {
        page.clearSelection();
      }
      page.tool.stamp = entry;
      page.tool.stamping = true;
      page.noTool = false;
      page.lastStamped[home] = entry.name;
    };
    const stampHome = () => page.tool.stamping && page.tool.stamp ? page.homeOf(page.tool.stamp) : "";
    page.stampLabel = () => {
      const home = stampHome();
      return isHome(home) ? home === "mute" ? "Volume" : modes[home].label : home;
    };
    page.stampOnlyRow = () => {
      const home = stampHome();
      return !!home && (!isHome(home) || home === "mute" || home === "filter");
    };
    page.savedButtons = (mode, sel) => {
      const home = stampHome();
      let list = [];
      if (page.stampOnlyRow()) list = library.blocks().filter((e) => page.homeOf(e) === home);
      else if (!sel.length && modes[mode] && modes[mode].lane === 0 && mode !== "normal") {
        const own = mode === "start" ? "stop" : mode;
        list = library.blocks().filter((e) => page.homeOf(e) === own);
      }
      return list.map((e) => ({
        key: `s:${e.name}`,
        label: e.name,
        tip: SAVED_TIP,
        lit: page.tool.stamping && page.tool.stamp && page.tool.stamp.name === e.name,
        colour: isHome(page.homeOf(e)) ? COLOUR[page.homeOf(e)] : colourOf(page.homeOf(e)),
        action: () => page.pickStamp(e)
      }));
    };
    page.savedTiles = (entries) => entries.map((e) => ({
      label: e.name,
      words: [page.homeOf(e)],
      tick: page.tool.stamping && !!page.tool.stamp && page.tool.stamp.name === e.name,
      icon: () => snippetPicture(e.text, (b) => info().colour(b)),
      action: () => {
        page.pickStamp(e);
        page.render();
      },
      remove: () => page.forgetBlocks(e.name)
    }));
    const homeColour = (home) => isHome(home) ? COLOUR[home] : colourOf(home);
    page.stampColour = () => homeColour(stampHome());
    page.savedPickerTitle = (home) => {
      if (!isHome(home)) return home;
      const word = home === "mute" ? "volume" : home === "filter" ? "filter" : modes[home].label.toLowerCase();
      return `Saved ${word} blocks`;
    };
    page.showSavedPicker = (anchor) => {
      const home = stampHome();
      if (!home) return null;
      return page.showPicker({
        anchor,
        noun: "saved blocks",
        className: "saved-picker",
        onClose: () => page.render(),
        groups: () => [{
          name: page.savedPickerTitle(home),
          colour: homeColour(home),
          tiles: page.savedTiles(library.blocks().filter((e) => page.homeOf(e) === home))
        }]
      });
    };
    page.forgetBlocks = (name) => {
      const gone = library.blocks().find((e) => e.name === name);
      if (!gone) return Promise.resolve();
      const home = page.homeOf(gone);
      const stamping = page.tool.stamping && page.tool.stamp && page.tool.stamp.name === name;
      return library.removeBlocks(name).then(() => tidyColours()).then(() => {
        if (!stamping) return page.render();
        const next = library.blocks().find((e) => page.homeOf(e) === home);
        if (next) page.pickStamp(next);
        else if (home === "mute" || home === "filter") page.pickGroup(home, page.groups[home]);
        else page.chooseTool(isHome(home) ? home : page.lastTimeTool);
        page.render();
      });
    };
    function suggestion(snippet, blocks) {
      const same2 = library.blocks().find((e) => e.text === snippet);
      if (same2) return same2;
      if (blocks.length === 1) {
        const name = info().name(blocks[0], page.parse(page.currentText()).beats).replace(/, refresh .*$/, "");
        if (blocks[0].mode === "custom" && info().kind(blocks[0]) === "custom" && name === "Your curve") return { name: "Custom curve" };
        if (blocks[0].mode === "custom" && name.startsWith("Edited")) return { name: `Edited ${modes[info().kind(blocks[0])].label.toLowerCase()}` };
        if (blocks[0].mode === "half") return { name: `Speed ${name}` };
        return { name };
      }
      return { name: `My blocks ${library.blocks().length + 1}` };
    }
    const freshColour = (name) => {
      const taken = new Set(page.userCategories().filter((c) => c.name !== name).map((c) => c.colour.toLowerCase()));
      return CATEGORY_COLOURS.find((c) => !taken.has(c)) || CATEGORY_COLOURS[0];
    };
    page.saveSelection = () => {
      const sel = page.selection;
      if (sel.start < 0) return;
      const text = page.currentText();
      const snippet = raw().lift(text, sel.start, sel.end, sel.lanes);
      const blocks = page.parse(text).blocks.filter((_, i) => page.selectedBlocks().includes(i));
      const offer = suggestion(snippet, blocks);
      const own = page.userCategories();
      const list = [...BLOCK_HOMES, ...own.map((c) => c.name)];
      const labels = Object.fromEntries(BLOCK_HOMES.map((h) => [h, modes[h].label]));
      const colours = Object.fromEntries([...BLOCK_HOMES.map((h) => [h, COLOUR[h]]), ...own.map((c) => [c.name, c.colour])]);
      const picked = offer.text ? page.homeOf(offer) : homeOfSnippet(snippet);
      const stored = (name) => library.blockCategories().find((c) => c.name === name);
      page.prompt.prompt("Save blocks", SAVE_NOTE, offer.name, (name, category, extra = {}) => {
        return library.saveBlocks(name, snippet, category).then(async (result) => {
          if (!result.ok) return result;
          if (!isHome(category)) {
            const colour = String(extra.colour || freshColour(category)).toLowerCase();
            const was = stored(category);
            if (!was || was.text !== colour) await library.saveBlockCategory(category, colour);
          }
          await tidyColours();
          const entry = library.blocks().find((e) => e.name === result.name);
          if (entry) page.pickStamp(entry);
          page.render();
          return result;
        });
      }, "Save", {
        list,
        picked,
        labels,
        colours,
        newAt: list.length,
        newLimit: MAX_BLOCK_CATEGORIES - own.length,
        swatches: {
          palette: CATEGORY_COLOURS,
          colourOf: (c) => isHome(c) ? null : colourOf(c),
          fresh: (taken) => CATEGORY_COLOURS.find((c) => !taken.includes(c)) || CATEGORY_COLOURS[0]
        }
      });
    };
    const save = document.getElementById("saveBlocks");
    const del = document.getElementById("deleteBlocks");
    const forget = document.getElementById("forgetSaved");
    save.addEventListener("click", () => page.saveSelection());
    del.addEventListener("click", () => {
      if (page.tool.stamping && page.tool.stamp) {
        page.forgetBlocks(page.tool.stamp.name);
        return;
      }
      const blocks = page.parse(page.currentText()).blocks;
      const chosen = page.selectedBlocks().map((i) => blocks[i]);
      if (!chosen.length) return;
      page.setPattern(eraseBlocks(page.currentText(), chosen));
      page.clearSelection();
      page.render();
    });
    forget.addEventListener("click", () => {
      if (page.tool.curve) page.forgetCurve(page.tool.curve.name);
    });
    const isToolCurve = (entry) => !!page.tool.curve && entry.name === page.tool.curve.name && entry.text === page.tool.curve.text;
    page.saveCurve = (name, text) => library.saveCurve(name, text).then((result) => {
      const entry = result.ok && library.curves().find((c) => c.name === result.name);
      if (entry) page.tool.curve = { name: entry.name, text: entry.text };
      page.render();
      return result;
    });
    page.forgetCurve = (name) => {
      const wasTool = library.curves().some((c) => c.name === name && isToolCurve(c));
      return library.removeCurve(name).then((result) => {
        if (wasTool && !library.curves().some(isToolCurve)) {
          const first = catalogue2.curves[0];
          page.tool.curve = first ? { name: first.name, text: first.text } : null;
        }
        page.render();
        return result;
      });
    };
    page.renderers.push(() => {
      const selectedAny = page.selectedBlocks().length > 0;
      const stamping = page.tool.stamping && !!page.tool.stamp;
      save.hidden = !selectedAny;
      del.hidden = !selectedAny && !stamping;
      del.textContent = stamping && !selectedAny ? "Delete saved" : "Delete";
      forget.hidden = !(page.tool.mode === "custom" && !selectedAny && page.tool.curve && library.curves().some((c) => c.name === page.tool.curve.name && c.text === page.tool.curve.text));
    });
  }

  // web/src/finder.js
  function installFinder(page) {
    const { catalogue: catalogue2 } = page;
    const modes = Object.fromEntries(catalogue2.modes.map((m) => [m.id, m]));
    const info = () => page.blockInfo;
    function pickKind(lane, paint, toolChoice) {
      const blocks = page.parse(page.currentText()).blocks;
      const chosen = page.selectedBlocks().map((i) => blocks[i]).filter((b) => b.lane === lane);
      toolChoice();
      if (chosen.length) {
        const sel = page.selection;
        let text = page.currentText();
        for (const b of chosen) text = repaint(text, b, (t, s, e) => paint(t, s, e, b));
        page.setPattern(text);
        if (sel.start >= 0) page.setSelection(sel.start, sel.end, sel.lanes);
      }
      page.render();
    }
    const kindTile = (mode, index, label, tick) => ({
      label,
      tick,
      icon: () => toolIcon(mode, index, page),
      action: () => pickKind(modes[mode].lane, (t, s, e, b) => {
        let out = raw().paint(t, s, e, mode, index);
        if (mode === "half" && b.keep) out = raw().setSpeed(out, page.parse(out).blocks.findIndex((x) => x.start === s && x.lane === 0), 0, true);
        return out;
      }, () => {
        page.tool.variants[mode] = index;
        if (mode === "half") {
          page.tool.speed = null;
          page.tool.glide = null;
        }
        if (mode === "repeat") page.tool.rhythm = null;
        if (mode === "mute") page.tool.drawLevels = false;
        if (mode === "mute" || mode === "filter") page.groups[mode] = modes[mode].variants[index].group;
        if (!page.selectedBlocks().length) page.chooseTool(mode === "start" ? "start" : mode);
        if (mode === "mute" || mode === "filter") {
          page.strip = mode;
          page.groups[mode] = modes[mode].variants[index].group;
        }
      })
    });
    function timeGroups(first) {
      const groups = [];
      const rhythm = first ? blockRhythm(first, page.parse(page.currentText()).beats) : page.tool.rhythm;
      for (const mode of [...TIME_TOOLS.filter((m) => m !== "custom"), "start"]) {
        const current2 = first ? first.mode === mode && !first.typed ? first.variant : -1 : page.tool.mode === mode && !rhythm ? page.tool.variants[mode] : -1;
        groups.push({ name: modes[mode].label, colour: COLOUR[mode], tiles: modes[mode].variants.map((v, i) => mode === "half" && v.id === "keep" ? null : kindTile(mode, i, v.label, i === current2)).filter(Boolean) });
        if (mode === "repeat") {
          groups.push({ name: "Repeat rhythms", colour: COLOUR.repeat, tiles: [...page.library.rhythms().map((r) => ({ name: r.text, text: r.text })), ...catalogue2.rhythms].map((r) => ({
            label: r.name,
            words: r.text,
            tick: rhythm === r.text,
            action: () => {
              if (!page.selectedBlocks().length) page.chooseTool("repeat");
              page.applyRhythm(r.text);
            }
          })) });
        }
        if (mode === "half") {
          groups.push({ name: "Speed glides", colour: COLOUR.half, tiles: catalogue2.glides.map((g) => ({
            label: g.name,
            words: g.speeds,
            tick: !!first && first.mode === "custom" && first.curve.startsWith(g.text.split("#")[0]),
            action: () => page.applyGlide(g)
          })) });
        }
      }
      const current = first && first.mode === "custom" ? first.curve : "";
      groups.push({ name: "Custom curves", colour: COLOUR.custom, tiles: [...page.library.curves(), ...catalogue2.curves].map((c) => ({
        label: c.name,
        tick: c.text === current,
        action: () => pickKind(0, (t, s, e, b) => {
          let out = raw().paintCustom(t, s, e, c.text);
          if (b.keep) out = raw().setSpeed(out, page.parse(out).blocks.findIndex((x) => x.start === s && x.lane === 0), 0, true);
          return out;
        }, () => {
          page.tool.curve = { name: c.name, text: c.text };
          if (!page.selectedBlocks().length) page.chooseTool("custom");
        })
      })) });
      return groups;
    }
    function shapeGroups(mode, first) {
      const byGroup = /* @__PURE__ */ new Map();
      const current = first ? first.mode === mode ? first.variant : -1 : page.tool.variants[mode];
      modes[mode].variants.forEach((v, i) => {
        if (!byGroup.has(v.group)) byGroup.set(v.group, { name: v.group, colour: GROUP_COLOUR[mode][v.group] || COLOUR[mode], tiles: [] });
        byGroup.get(v.group).tiles.push(kindTile(mode, i, v.label, i === current));
      });
      return [...byGroup.values()];
    }
    page.showFinder = () => {
      const lane = page.focusLane || 0;
      const blocks = page.parse(page.currentText()).blocks;
      const first = page.selectedBlocks().map((i) => blocks[i]).find((b) => b.lane === lane);
      const groups = lane === 0 ? timeGroups(first) : shapeGroups(lane === 1 ? "mute" : "filter", first);
      page.showPicker({
        noun: lane === 0 ? "time kinds" : lane === 1 ? "volume shapes" : "filters",
        groups,
        className: "finder",
        onClose: () => page.render()
      });
    };
    page.showFind = page.showFinder;
  }

  // web/src/optionRow.js
  var MORE_GAP = 12;
  var MOST_OTHERS = 3;
  var PRESS_HOLD_MS = 2e3;
  var isMac2 = /Mac/.test(navigator.platform || "");
  var MORE_TIP = `All of them. To search every kind in this lane, press / or ${isMac2 ? "Cmd" : "Ctrl"}+F`;
  var SPEED_TIP = "Type a speed, 0.05x to 3x: 0.37, 1.5, 2/3 or 75%";
  var BAD_SPEED_TIP = "Not a speed: type 0.05x to 3x, like 0.37, 1.5, 2/3 or 75%";
  var KEEP_TIPS = {
    half: "Keep the pitch at any speed: off, it plays like tape (lower when slower, higher when faster)",
    custom: "Keep the pitch whatever the curve does: off, it plays like tape (lower when slower)"
  };
  function shortLabel(label) {
    let s = label.replace(/^Gate (.)/, (_, c) => c.toUpperCase()).replace(/ gate (\d)/, " $1");
    s = s.replace(/^Low-pass (sweep )?/, "LP ").replace(/^High-pass (sweep )?/, "HP ");
    return s;
  }
  function buildOptionRow(page) {
    const what = document.getElementById("what");
    const options = document.getElementById("options");
    const { catalogue: catalogue2 } = page;
    const modes = Object.fromEntries(catalogue2.modes.map((m) => [m.id, m]));
    const info = () => page.blockInfo;
    const hints = createHints();
    let pressing = 0;
    let typing = null;
    const selected = () => {
      const blocks = page.parse(page.currentText()).blocks;
      return page.selectedBlocks().map((i) => blocks[i]);
    };
    const shownMode = () => {
      const first = selected()[0];
      if (first) {
        const kind = info().kind(first);
        return kind === "drawn" ? "mute" : kind === "filterdrawn" ? "filter" : kind;
      }
      return page.tool.mode;
    };
    page.shownMode = shownMode;
    page.changeSelected = (change) => {
      const sel = page.selection;
      const before = page.currentText();
      const blocks = page.parse(before).blocks;
      let text = before;
      for (const index of page.selectedBlocks()) text = change(text, blocks[index]);
      if (text !== before) {
        page.setPattern(text);
        if (sel.start >= 0) page.setSelection(sel.start, sel.end, sel.lanes);
      }
    };
    const indexOf = (text, block) => page.parse(text).blocks.findIndex((b) => b.lane === block.lane && b.start === block.start);
    page.pickVariant = (variant) => {
      const { tool } = page;
      const mode = shownMode();
      tool.variants[mode] = variant;
      tool.stamping = false;
      if (mode === "half") {
        tool.speed = null;
        tool.glide = null;
      }
      if (mode === "repeat") tool.rhythm = null;
      if (mode === "mute") tool.drawLevels = false;
      if (mode === "mute" || mode === "filter") page.groups[mode] = modes[mode].variants[variant].group;
      const model2 = raw();
      page.changeSelected((text, b) => {
        const kind = info().kind(b);
        const plain = (m) => repaint(text, b, (t, s, e) => {
          let out = model2.paint(t, s, e, m, variant);
          const keep = !!b.keep;
          if (m === "half" && keep) out = model2.setSpeed(out, indexOf(out, b), 0, true);
          return out;
        });
        if (b.mode === "custom" && kind === mode) return plain(mode);
        if (b.mode === mode && mode === "half") {
          const i = indexOf(text, b);
          const out = model2.setVariant(text, i, variant);
          return b.keep ? model2.setSpeed(out, i, 0, true) : out;
        }
        if (b.mode === mode) return model2.setVariant(text, indexOf(text, b), variant);
        if (b.mode === "drawn" && mode === "mute" || b.mode === "filterdrawn" && mode === "filter") return plain(mode);
        return text;
      });
      page.render();
    };
    page.pickTapeDir = (dir) => {
      if (!page.selectedBlocks().length) {
        page.chooseTool(dir);
        page.render();
        return;
      }
      page.tapeDir = dir;
      page.changeSelected((text, b) => {
        if (b.mode !== "stop" && b.mode !== "start") return text;
        if (b.mode === dir) return text;
        return repaint(text, b, (t, s, e) => raw().paint(t, s, e, dir, b.variant));
      });
      page.render();
    };
    page.toggleKeepPitch = () => {
      const { tool } = page;
      const mode = shownMode();
      const mine = selected().filter((b) => mode === "half" ? b.mode === "half" : b.mode === "custom" && info().kind(b) === "custom");
      const on = mine.length ? !mine.every((b) => b.keep) : !(mode === "half" ? tool.keepPitch : tool.customKeep);
      if (mode === "half") tool.keepPitch = on;
      else tool.customKeep = on;
      page.changeSelected((text, b) => mine.includes(b) ? raw().setSpeed(text, indexOf(text, b), b.mode === "half" ? b.typed ? b.speed : 0 : 0, on) : text);
      page.render();
    };
    page.typeSpeed = (text) => {
      const speed = parseSpeed(text);
      if (speed === null) return false;
      const { tool } = page;
      const wasKeep = modes.half.variants[tool.variants.half] && modes.half.variants[tool.variants.half].id === "keep";
      const variant = speedVariant(catalogue2, speed);
      if (variant >= 0) {
        tool.variants.half = variant;
        tool.speed = null;
      } else tool.speed = speed;
      if (wasKeep) tool.keepPitch = true;
      tool.glide = null;
      const model2 = raw();
      page.changeSelected((t, b) => {
        if (info().kind(b) !== "half") return t;
        let out = t;
        if (b.mode === "custom") out = repaint(t, b, (x, s, e) => model2.paint(x, s, e, "half", tool.variants.half));
        return model2.setSpeed(out, indexOf(out, b), speed, !!b.keep);
      });
      if (!page.selectedBlocks().length && (tool.mode !== "half" || page.noTool)) page.chooseTool("half");
      page.render();
      return true;
    };
    page.applyGlide = (glide) => {
      const { tool } = page;
      tool.glide = glide;
      tool.speed = null;
      page.changeSelected((t, b) => {
        if (b.lane !== 0) return t;
        const text = glide.text + (b.keep && !glide.text.endsWith("-k") ? "-k" : "");
        return repaint(t, b, (x, s, e) => raw().paintCustom(x, s, e, text));
      });
      if (!page.selectedBlocks().length && (tool.mode !== "half" || page.noTool)) page.chooseTool("half");
      page.render();
    };
    page.pickCurve = (name, text) => {
      page.tool.curve = { name, text };
      page.tool.stamping = false;
      page.changeSelected((t, b) => b.mode === "custom" && info().kind(b) === "custom" ? raw().setCurve(t, indexOf(t, b), text) : t);
      page.render();
    };
    page.applyRefresh = (sixteenths) => {
      page.tool.refresh = sixteenths;
      page.changeSelected((t, b) => info().kind(b) === "repeat" ? raw().setRefresh(t, indexOf(t, b), sixteenths) : t);
      page.render();
    };
    function variantButtons(mode, sel) {
      const { tool } = page;
      const first = sel[0];
      let current = tool.variants[mode];
      if (first) {
        const fromTool = first.mode === mode;
        current = fromTool && !(mode === "half" && first.typed) ? first.variant : -1;
      } else if (mode === "half" && (tool.speed || tool.glide) || mode === "repeat" && tool.rhythm) current = -1;
      const out = [];
      modes[mode].variants.forEach((v, i) => {
        if (mode === "half" && v.id === "keep") return;
        out.push({
          key: `v${i}`,
          label: mode === "mute" || mode === "filter" ? shortLabel(v.label) : v.label,
          lit: i === current && !tool.stamping,
          tip: v.label,
          action: () => page.pickVariant(i),
          group: v.group
        });
      });
      return out;
    }
    function speedShown(sel) {
      const { tool } = page;
      const first = sel.find((b) => info().kind(b) === "half");
      if (first) {
        if (first.mode === "custom") return "";
        if (first.typed) return `${Math.round(first.speed * 1e3) / 1e3}`;
        return formatSpeed(SPEED_VALUES[modes.half.variants[first.variant].id]);
      }
      if (tool.glide) return "";
      if (tool.speed) return `${Math.round(tool.speed * 1e3) / 1e3}`;
      return formatSpeed(SPEED_VALUES[modes.half.variants[tool.variants.half].id]);
    }
    const formatSpeed = (v) => `${Math.round(v * 1e3) / 1e3}`;
    function speedField(sel) {
      const input = document.createElement("input");
      input.className = "speed-field";
      input.type = "text";
      input.spellcheck = false;
      const shown = speedShown(sel);
      input.value = typing ? typing.text : shown;
      const firstSpeed = sel.find((b) => info().kind(b) === "half");
      input.placeholder = page.tool.glide ? page.tool.glide.name : firstSpeed && firstSpeed.mode === "custom" ? "Edited" : "";
      input.title = page.tool.glide ? `${page.tool.glide.name}: ${page.tool.glide.speeds}. Or type a speed\u2026` : SPEED_TIP;
      input.addEventListener("input", () => {
        typing = { text: input.value, caret: input.selectionStart };
        input.classList.remove("bad");
      });
      input.addEventListener("keydown", (e) => {
        e.stopPropagation();
        if (e.key === "Enter") {
          e.preventDefault();
          if (!page.typeSpeed(input.value)) {
            input.classList.add("bad");
            input.title = BAD_SPEED_TIP;
            return;
          }
          typing = null;
          input.blur();
          page.render();
        } else if (e.key === "Escape") {
          e.preventDefault();
          typing = null;
          input.value = shown;
          input.classList.remove("bad");
          input.blur();
        }
      });
      input.addEventListener("blur", () => {
        if (typing === null) return;
        const text = typing.text;
        typing = null;
        if (!page.typeSpeed(text)) {
          input.value = shown;
          input.classList.remove("bad");
          input.title = SPEED_TIP;
        }
      });
      return { key: "speed", element: input, stay: true };
    }
    function glideButton() {
      return {
        key: "glide",
        label: "\u25BE",
        tip: "Glides",
        stay: true,
        lit: !!page.tool.glide,
        action: (anchor) => page.showPicker({
          anchor,
          noun: "glides",
          width: 300,
          search: false,
          groups: [{ name: "Glides", colour: COLOUR.half, tiles: catalogue2.glides.map((g) => ({
            label: g.name,
            tip: g.speeds,
            tick: page.tool.glide && page.tool.glide.text === g.text,
            action: () => page.applyGlide(g)
          })) }]
        })
      };
    }
    function buttonsFor(mode, sel) {
      const { tool } = page;
      const out = [];
      if (page.noTool && !sel.length) return out;
      if (page.savedButtons) out.push(...page.savedButtons(mode, sel));
      if (tool.stamping && page.stampOnlyRow && page.stampOnlyRow()) return out;
      if (mode === "half" || mode === "custom") {
        const mine = sel.filter((b) => info().kind(b) === mode);
        const on = mine.length ? mine.every((b) => b.keep) : mode === "half" ? tool.keepPitch : tool.customKeep;
        out.push({ key: "keep", label: "Keep pitch", lit: on, tip: KEEP_TIPS[mode], action: () => page.toggleKeepPitch(), toggle: true });
      }
      if (mode === "mute" || mode === "filter") {
        const levels = mode === "mute" && !sel.length && page.volumePicked && tool.drawLevels;
        if (mode === "mute" && !sel.length) {
          out.push({
            key: "draw",
            label: "Draw levels",
            lit: levels && !tool.stamping,
            tip: "Draw each step's level",
            colour: DRAW_COLOUR,
            action: () => {
              page.chooseTool("draw");
              page.render();
            }
          });
        }
        if (!levels) {
          const group = page.groups[mode];
          const first = sel[0];
          const shownGroup = first && first.mode === mode ? modes[mode].variants[first.variant].group : group;
          out.push(...variantButtons(mode, sel).filter((b) => b.group === shownGroup));
        }
        return out;
      }
      if (mode === "stop" || mode === "start") {
        const dir = sel.find((b) => b.mode === "stop" || b.mode === "start");
        const now = dir ? dir.mode : page.tapeDir;
        out.push({ key: "dir-stop", label: "Stop", lit: now === "stop", action: () => page.pickTapeDir("stop"), tip: modes.stop.help });
        out.push({ key: "dir-start", label: "Spin up", lit: now === "start", action: () => page.pickTapeDir("start"), tip: modes.start.help });
        out.push(...variantButtons(now, sel));
        return out;
      }
      if (mode === "repeat") {
        const firstRhythm = sel.length ? blockRhythm(sel[0], page.parse(page.currentText()).beats) : tool.rhythm;
        for (const r of page.library.rhythms()) {
          out.push({
            key: `r:${r.text}`,
            label: r.text,
            lit: firstRhythm === r.text,
            tip: "Your saved rhythm, in 16ths",
            action: () => page.applyRhythm(r.text)
          });
        }
        out.push(...variantButtons(mode, sel));
        const saved = page.library.rhythms().some((r) => r.text === firstRhythm);
        out.push({
          key: "rhythm",
          label: firstRhythm && !saved ? `Rhythm ${firstRhythm}` : "Rhythm",
          stay: true,
          lit: !!firstRhythm && !saved,
          tip: "Type a rhythm of repeats, in 16ths",
          action: (anchor) => page.openRhythm && page.openRhythm(anchor)
        });
        out.push(page.refreshButton(sel));
        return out;
      }
      if (mode === "custom") {
        const current = sel[0] && sel[0].mode === "custom" ? sel[0].curve : tool.curve ? tool.curve.text : "";
        const mine = page.library.curves();
        if (sel.length === 1 && sel[0].mode === "custom" && page.editBlock) {
          const index = page.selectedBlocks()[0];
          out.push({
            key: "edit",
            label: "Edit curve",
            stay: true,
            tip: "Edit this block's curve point by point",
            action: () => page.editBlock(index)
          });
        }
        if (!mine.some((c) => c.text === current) && !catalogue2.curves.some((c) => c.text === current) && current) {
          out.push({ key: "yours", label: "Your curve", lit: true });
        }
        for (const c of [...mine, ...catalogue2.curves]) {
          out.push({
            key: `c:${c.name}`,
            label: c.name,
            lit: c.text === current && !tool.stamping,
            tip: c.name,
            action: () => page.pickCurve(c.name, c.text)
          });
        }
        return out;
      }
      if (modes[mode] && modes[mode].variants.length) out.push(...variantButtons(mode, sel));
      if (mode === "half") out.push(speedField(sel), glideButton());
      return out;
    }
    function caption(mode, sel) {
      const { tool } = page;
      if (sel.length === 1) {
        const b = sel[0];
        const kind = b.mode === "drawn" && !(b.shape >= 0) ? "drawn volume" : (modes[info().kind(b)] || modes[b.mode]).label.toLowerCase();
        const hint = b.mode === "custom" && info().kind(b) === "custom" ? "Double-click to edit it" : `Double-click to edit its shape${b.mode === "drawn" || b.mode === "filterdrawn" ? "; picking a shape replaces it" : ""}`;
        return { bold: kind[0].toUpperCase() + kind.slice(1), rest: " block", hint };
      }
      if (sel.length) return { bold: `${sel.length}`, rest: " blocks", hint: "" };
      if (tool.stamping && tool.stamp) return { bold: page.stampLabel ? page.stampLabel() : "Saved", rest: " \xB7 saved blocks", hint: "Click a step to stamp them" };
      if (page.noTool) return { bold: "No tool", rest: "", hint: "Pick a tool to draw" };
      if (mode === "normal") return { bold: "Slice", rest: " \xB7 cut a block in two", hint: "Click a block where it should be cut" };
      if (mode === "mute" && page.volumePicked && tool.drawLevels) return { bold: "Volume", rest: " \xB7 draw levels", hint: "Double-click a block to edit its shape" };
      const m = modes[mode];
      const sub = mode === "mute" || mode === "filter" ? page.groups[mode] : m.caption;
      return { bold: `New ${m.label.toLowerCase()}`, rest: ` \xB7 ${String(sub).toLowerCase()}`, hint: "" };
    }
    function rowColour(mode, sel) {
      const first = sel[0];
      if (first) return info().colour(first);
      if (page.tool.stamping && page.stampColour) return page.stampColour();
      if (mode === "mute" && page.volumePicked && page.tool.drawLevels) return DRAW_COLOUR;
      if (mode === "mute" || mode === "filter") return GROUP_COLOUR[mode][page.groups[mode]] || COLOUR[mode];
      return COLOUR[mode] || COLOUR.normal;
    }
    function elementOf(b) {
      if (b.element) return b.element;
      const button = document.createElement("button");
      button.className = "option";
      button.dataset.key = b.key;
      button.textContent = b.label;
      if (b.tip) button.title = b.tip;
      if (b.colour) button.style.setProperty("--option", b.colour);
      button.classList.toggle("lit", !!b.lit);
      if (b.disabled) button.disabled = true;
      if (b.toggle) button.setAttribute("aria-pressed", String(!!b.lit));
      button.addEventListener("pointerdown", () => {
        pressing = performance.now();
      });
      button.addEventListener("click", () => {
        pressing = 0;
        if (b.action) b.action(button);
        page.render();
      });
      return button;
    }
    function fit(list, mode) {
      const els = list.map((b) => ({ b, el: elementOf(b) }));
      options.replaceChildren(...els.map((e) => e.el));
      const room = options.clientWidth;
      const widths = els.map((e) => e.el.getBoundingClientRect().width + 4);
      const total = widths.reduce((a, w) => a + w, 0);
      if (total <= room) return;
      const stays = els.filter((e) => e.b.stay);
      const others = els.filter((e) => !e.b.stay);
      const more = document.createElement("button");
      more.className = "option more";
      more.title = MORE_TIP;
      more.textContent = "+00 more";
      options.replaceChildren(more);
      const moreWidth = more.getBoundingClientRect().width + MORE_GAP;
      let left = room - moreWidth - stays.reduce((a, e) => a + widths[els.indexOf(e)], 0);
      const shown = [];
      for (const e of others) {
        const w = widths[els.indexOf(e)];
        if (shown.length >= MOST_OTHERS || w > left) break;
        shown.push(e);
        left -= w;
      }
      const litOne = others.find((e) => e.b.lit);
      if (litOne && !shown.includes(litOne)) {
        let need = widths[els.indexOf(litOne)];
        while (shown.length && (need > left || shown.length >= MOST_OTHERS)) left += widths[els.indexOf(shown.pop())];
        shown.push(litOne);
        left -= need;
      }
      const hidden = others.length - shown.length;
      more.textContent = `+${hidden} more`;
      more.addEventListener("click", () => {
        if (page.tool.stamping && page.showSavedPicker) page.showSavedPicker(more);
        else page.showVariantMenu(mode, more);
      });
      options.replaceChildren(...others.filter((e) => shown.includes(e)).map((e) => e.el), more, ...stays.map((e) => e.el));
    }
    let lastKey = "";
    let lastSelection = "";
    const bold = document.createElement("b");
    const picked = createPicks(document.getElementById("stage"));
    function refreshVariants() {
      const sel = selected();
      const selKey = page.selectedBlocks().join(",") + "|" + page.currentText();
      if (selKey !== lastSelection) {
        const had = lastSelection;
        lastSelection = selKey;
        if (sel.length && had !== selKey) page.selectionChanged(sel);
      }
      const mode = shownMode();
      const editing = page.shapeRow ? page.shapeRow() : null;
      const list = editing ? editing.list : buttonsFor(mode, sel);
      const cap = editing ? editing.caption : caption(mode, sel);
      const key = JSON.stringify([
        mode,
        list.map((b) => [b.key, b.label, b.lit, b.tip, !!b.disabled]),
        cap,
        page.tool.glide,
        typing === null,
        options.clientWidth
      ]);
      if (key === lastKey) return;
      if (pressing && performance.now() - pressing < PRESS_HOLD_MS) return;
      lastKey = key;
      const colour = editing ? editing.colour : rowColour(mode, sel);
      document.getElementById("optionRow").style.setProperty("--row", colour);
      const word = bold.dataset.word ?? bold.textContent;
      if (!word) {
        bold.textContent = cap.bold;
        bold.dataset.word = cap.bold;
      } else if (word !== cap.bold) rollWord(bold, cap.bold);
      const line = document.createElement("div");
      line.className = "what-line";
      line.append(...cap.lead ? [cap.lead] : [], bold, cap.rest);
      const parts = [line];
      what.title = "";
      if (cap.hint) {
        if (hints.show(cap.hint)) {
          const hint = document.createElement("div");
          hint.className = "what-hint";
          hint.textContent = cap.hint;
          parts.push(hint);
        } else what.title = cap.hint;
      }
      what.replaceChildren(...parts);
      const focused = typing ? typing.caret : null;
      fit(list, mode);
      const shown = [...options.querySelectorAll("button.option")];
      picked(shown, shown.map((b) => b.textContent), shown.findIndex((b) => b.classList.contains("lit") && !b.hasAttribute("aria-pressed")));
      if (focused !== null) {
        const field = options.querySelector(".speed-field");
        if (field) {
          field.focus();
          field.setSelectionRange(focused, focused);
        }
      }
    }
    page.refreshVariants = refreshVariants;
    page.selectionChanged = (sel) => {
      const { tool } = page;
      const first = sel[0];
      const kind = info().kind(first);
      const mode = kind === "drawn" ? "mute" : kind === "filterdrawn" ? "filter" : kind;
      tool.stamping = false;
      if (modes[mode]) tool.mode = mode;
      if (mode === "repeat") {
        tool.rhythm = blockRhythm(first, page.parse(page.currentText()).beats) || null;
        tool.refresh = first.refresh || 0;
      }
      if (mode === "half") {
        const glide = catalogue2.glides.find((g) => first.mode === "custom" && first.curve.split("-k")[0] === g.text.split("-k")[0]);
        tool.glide = glide || null;
      }
      if (first.mode === "stop" || first.mode === "start") page.tapeDir = first.mode;
      if (mode === "mute" || mode === "filter") {
        page.strip = mode;
        const variant = first.mode === mode ? first.variant : first.shape;
        const group = variant >= 0 && modes[mode].variants[variant] ? modes[mode].variants[variant].group : "";
        if (group && group !== "Level") page.groups[mode] = group;
      } else if (first.lane === 0) page.strip = null;
      page.refreshTools();
      page.draw();
    };
    document.addEventListener("pointerdown", (e) => {
      if (typing === null || e.target.classList && e.target.classList.contains("speed-field")) return;
      const text = typing.text;
      typing = null;
      if (options.contains(e.target)) pressing = performance.now();
      const field = options.querySelector(".speed-field");
      if (!page.typeSpeed(text)) page.render();
      if (field && document.activeElement === field) field.blur();
    }, true);
    installRhythms(page);
    installSavedBlocks(page);
    installFinder(page);
    installVariantMenu(page);
    page.renderers.push(refreshVariants);
    return { glyph };
  }

  // web/src/wheel.js
  var BIG_DELTA_PX = 50;
  var STEP_PX = 24;
  var PAUSE_MS = 400;
  function wheelStepper(now = () => performance.now()) {
    let sum = 0;
    let last = -Infinity;
    return function steps(event) {
      const dx = Number(event.deltaX) || 0;
      const dy = Number(event.deltaY) || 0;
      const movement = Math.abs(dx) > Math.abs(dy) ? dx : -dy;
      const time = now();
      const quiet = time - last > PAUSE_MS;
      last = time;
      if (!movement) return 0;
      if (event.deltaMode || Math.abs(movement) >= BIG_DELTA_PX) {
        sum = 0;
        return Math.sign(movement);
      }
      if (quiet) sum = 0;
      sum += movement;
      const whole = Math.trunc(sum / STEP_PX);
      sum -= whole * STEP_PX;
      return whole;
    };
  }

  // web/src/playsIcons.js
  var SVG3 = "http://www.w3.org/2000/svg";
  var TURN_MS = 240;
  function svg(className) {
    const element2 = document.createElementNS(SVG3, "svg");
    element2.setAttribute("viewBox", "0 0 16 16");
    element2.setAttribute("class", `plays-icon ${className}`);
    element2.setAttribute("aria-hidden", "true");
    return element2;
  }
  function add(parent, name, attributes) {
    const child = document.createElementNS(SVG3, name);
    for (const [key, value] of Object.entries(attributes)) child.setAttribute(key, String(value));
    parent.append(child);
    return child;
  }
  function diceIcon() {
    const icon = svg("share");
    add(icon, "rect", { x: 1.5, y: 1.5, width: 13, height: 13, fill: "none", "stroke-width": 1.6 });
    for (const [cx, cy] of [[5, 5], [11, 5], [8, 8], [5, 11], [11, 11]]) add(icon, "circle", { cx, cy, r: 1.3, stroke: "none" });
    return icon;
  }
  function counterIcon() {
    const icon = svg("every");
    for (let i = 0; i < 4; i++) {
      add(icon, "rect", { x: 1 + i * 3.75, y: 4, width: 2.6, height: 8, "stroke-width": 1, fill: i === 0 ? "currentColor" : "none" });
    }
    return icon;
  }
  var playsIcon = (kind) => kind === "every" ? counterIcon() : diceIcon();
  function turnIcon(old, kind) {
    const icon = playsIcon(kind);
    if (old && old.isConnected) old.replaceWith(icon);
    const turned = old && !old.classList.contains(kind);
    if (turned && !reducedMotion() && icon.animate) {
      icon.animate([{ transform: "rotateY(90deg)" }, { transform: "none" }], { duration: TURN_MS, easing: "ease-out" });
    }
    return icon;
  }

  // web/src/playsPopup.js
  var RAND_TIP = "Random: a share of the times round, at random";
  var INC_TIP = "Incremental: which times of every so many times round. 1/4 plays the first of every four, 2/2 the second of every two, 1,2,3/4 the first three of every four";
  var PLAYS_INCS = ["1/2", "2/2", "1/4", "4/4"];
  var MAX_EVERY = 16;
  function parseShare(text) {
    const s = String(text).trim().toLowerCase();
    if (s === "always") return 100;
    const m = /^(\d+(?:\.\d+)?)\s*%?$/.exec(s);
    if (!m) return null;
    const n = Math.round(Number(m[1]));
    return n >= 1 && n <= 100 ? n : null;
  }
  function parsePasses(text, count) {
    const s = String(text).replace(/\s+/g, "");
    const m = /^(\d+(?:,\d+)*),?(?:\/(\d+))?$/.exec(s);
    if (!m) return null;
    const n = m[2] ? Number(m[2]) : count;
    if (!(n >= 2 && n <= MAX_EVERY)) return null;
    const passes = [...new Set(m[1].split(",").map(Number))];
    if (passes.some((p) => p < 1 || p > n)) return null;
    if (passes.length === n) return 100;
    return n * 65536 + passes.reduce((mask, p) => mask | 1 << p - 1, 0);
  }
  function installPlaysPopup(page) {
    const kept = { rand: "100%", inc: "1/4" };
    let open = null;
    page.closePlays = () => {
      if (open) open.finish(true);
    };
    page.openPlays = (anchor) => {
      if (open) {
        open.finish(true);
        return;
      }
      if (page.closeRhythm) page.closeRhythm();
      const stage = document.getElementById("stage");
      const blocks = page.parse(page.currentText()).blocks;
      const first = blocks[page.selectedBlocks()[0]];
      if (!first) return;
      const before = page.currentText();
      const sel = page.selection;
      let tab = first.chance > 100 ? "inc" : "rand";
      let pending = null;
      const count = first.chance > 100 ? chancePasses(first.chance).n : 4;
      const panel = document.createElement("div");
      panel.className = "popup plays-popup";
      panel.style.setProperty("--popup", page.blockInfo.colour(first));
      const tabs = document.createElement("div");
      tabs.className = "popup-head";
      const field = document.createElement("input");
      field.className = "plays-field";
      field.spellcheck = false;
      const rest = document.createElement("span");
      rest.className = "plays-rest";
      const fieldRow = document.createElement("div");
      fieldRow.className = "plays-field-row";
      fieldRow.append(field, rest);
      const picks = document.createElement("div");
      picks.className = "rhythm-chips";
      panel.append(tabs, fieldRow, picks);
      stage.append(panel);
      const place = () => {
        const a = toStage(stage, anchor.getBoundingClientRect());
        placeInside(stage, panel, a.left, a.top - panel.offsetHeight - 6);
      };
      const chanceOf = (typed2) => tab === "rand" ? parseShare(typed2) : parsePasses(typed2, count);
      const preview = (chance) => {
        let text = before;
        for (const index of page.selectedBlocks()) {
          const b = page.parse(text).blocks[index];
          if (b) text = raw().setChance(text, index, chance);
        }
        pending = text;
        page.hovered = text === before ? "" : text;
        page.render();
        page.audition(text);
      };
      const typed = () => {
        const chance = chanceOf(field.value);
        field.classList.toggle("bad", !!field.value && chance === null);
        const v = field.value.trim();
        rest.textContent = tab === "rand" ? v && !v.endsWith("%") && v !== "always" ? "%" : "" : /^\d+(,\d+)*,?$/.test(v) ? `/${count}` : /\/$/.test(v) ? `${count}` : "";
        if (chance === null) {
          pending = null;
          page.hovered = "";
          page.render();
          return;
        }
        kept[tab] = field.value;
        preview(chance);
      };
      const show = () => {
        tabs.replaceChildren(...[["rand", "Rand", RAND_TIP], ["inc", "Inc", INC_TIP]].map(([id, label, tip]) => {
          const b = document.createElement("button");
          b.className = "option plays-tab";
          b.classList.toggle("lit", id === tab);
          b.replaceChildren(playsIcon(id === "rand" ? "share" : "every"), label);
          b.title = tip;
          b.addEventListener("click", () => {
            if (id === tab) return;
            tab = id;
            show();
            field.value = kept[tab];
            typed();
            field.focus();
          });
          return b;
        }));
        const current = page.parse(pending || before).blocks[page.selectedBlocks()[0]];
        field.placeholder = current ? playsLabel(current.chance) || "100%" : "";
        field.value = tab === "rand" ? first.chance <= 100 ? `${first.chance}%` : kept.rand : kept.inc;
        picks.replaceChildren(...(tab === "rand" ? ["100%", "75%", "50%", "25%"] : PLAYS_INCS).map((label) => {
          const b = document.createElement("button");
          b.className = "option";
          b.textContent = label;
          b.addEventListener("click", () => {
            field.value = label;
            typed();
            field.focus();
          });
          return b;
        }));
      };
      field.addEventListener("input", typed);
      const finish = (keep) => {
        document.removeEventListener("pointerdown", away, true);
        panel.remove();
        open = null;
        page.hovered = "";
        page.audition("");
        if (keep && pending && pending !== before) {
          page.setPattern(pending);
          if (sel.start >= 0) page.setSelection(sel.start, sel.end, sel.lanes);
        }
        page.render();
      };
      const away = (e) => {
        if (!panel.contains(e.target) && e.target !== anchor && !anchor.contains(e.target)) finish(true);
      };
      field.addEventListener("keydown", (e) => {
        e.stopPropagation();
        if (e.key === "Enter") {
          e.preventDefault();
          finish(true);
        }
        if (e.key === "Escape") {
          e.preventDefault();
          finish(false);
        }
      });
      document.addEventListener("pointerdown", away, true);
      open = { finish };
      show();
      place();
      field.focus();
      field.select();
    };
  }

  // web/src/playsWet.js
  var PLAYS_SHARES = [100, 75, 50, 25];
  var EVERIES = [2, 3, 4, 8];
  var WET_CLICKS = [100, 75, 50, 25];
  var WET_PX = 40;
  var WET_START_PX = 6;
  function stepChance(chance, direction) {
    if (chance <= 100) {
      const at2 = PLAYS_SHARES.indexOf(chance);
      if (at2 < 0) {
        const next = direction > 0 ? PLAYS_SHARES.slice().reverse().find((s) => s > chance) : PLAYS_SHARES.find((s) => s < chance);
        return next ?? chance;
      }
      return PLAYS_SHARES[Math.max(0, Math.min(PLAYS_SHARES.length - 1, at2 - direction))];
    }
    const { n, passes } = chancePasses(chance);
    const at = EVERIES.indexOf(n);
    const target = at >= 0 ? EVERIES[Math.max(0, Math.min(EVERIES.length - 1, at - direction))] : (direction > 0 ? EVERIES.filter((e) => e < n).pop() : EVERIES.find((e) => e > n)) ?? n;
    if (target === n) return chance;
    let kept = passes.filter((p) => p <= target);
    if (!kept.length || kept.length === target) kept = [1];
    const mask = kept.reduce((m, p) => m | 1 << p - 1, 0);
    return target * 65536 + mask;
  }
  function stepWet(wet, direction) {
    const next = direction > 0 ? Math.floor(wet / 10) * 10 + 10 : Math.ceil(wet / 10) * 10 - 10;
    return Math.max(10, Math.min(100, next));
  }
  function clickWet(wet) {
    return WET_CLICKS.slice(1).find((w) => w < wet) ?? 100;
  }
  function onWheel(element2, step) {
    const steps = wheelStepper();
    element2.addEventListener("wheel", (e) => {
      e.preventDefault();
      const n = steps(e);
      for (let i = 0; i < Math.abs(n); i++) step(Math.sign(n));
    }, { passive: false });
  }
  function buildPlaysWet(page) {
    installPlaysPopup(page);
    const plays = document.getElementById("plays");
    const wet = document.getElementById("wet");
    const selected = () => {
      const blocks = page.parse(page.currentText()).blocks;
      return page.selectedBlocks().map((i) => blocks[i]);
    };
    const indexOf = (text, b) => page.parse(text).blocks.findIndex((x) => x.lane === b.lane && x.start === b.start);
    page.setChance = (chance) => {
      page.changeSelected((t, b) => raw().setChance(t, indexOf(t, b), chance));
      page.render();
    };
    const setWet = (value) => {
      page.changeSelected((t, b) => b.mode === "filter" || b.mode === "filterdrawn" ? raw().setWet(t, indexOf(t, b), value) : t);
      page.render();
    };
    const firstFilter = () => selected().find((b) => b.mode === "filter" || b.mode === "filterdrawn");
    const stepPlays = (direction) => {
      const first = selected()[0];
      if (!first) return;
      page.setChance(stepChance(first.chance, direction));
    };
    const stepWetBy = (direction) => {
      const f = firstFilter();
      if (f) setWet(stepWet(f.wet, direction));
    };
    plays.addEventListener("click", () => {
      if (selected().length && page.openPlays) page.openPlays(plays);
    });
    plays.addEventListener("keydown", (e) => {
      const d = { ArrowUp: 1, ArrowRight: 1, ArrowDown: -1, ArrowLeft: -1 }[e.key];
      if (d) {
        e.preventDefault();
        e.stopPropagation();
        stepPlays(d);
      }
    });
    onWheel(plays, stepPlays);
    let drag = null;
    wet.addEventListener("pointerdown", (e) => {
      const f = firstFilter();
      if (!f) return;
      drag = { x: e.clientX, y: e.clientY, from: f.wet, moved: false, base: page.currentText() };
      wet.setPointerCapture(e.pointerId);
    });
    wet.addEventListener("pointermove", (e) => {
      if (!drag) return;
      const travel = e.clientX - drag.x - (e.clientY - drag.y);
      if (!drag.moved && Math.abs(travel) <= WET_START_PX) return;
      drag.moved = true;
      let value = drag.from;
      for (let n = Math.trunc(Math.abs(travel) / WET_PX); n > 0; n--) value = stepWet(value, Math.sign(travel));
      if (value === drag.value) return;
      drag.value = value;
      let text = drag.base;
      for (const b of selected()) {
        if (b.mode === "filter" || b.mode === "filterdrawn") text = raw().setWet(text, indexOf(text, b), value);
      }
      page.hovered = text === drag.base ? "" : text;
      page.audition(text);
      page.render();
    });
    const endDrag = (keep) => {
      const done = drag;
      drag = null;
      if (!done) return;
      if (!done.moved) {
        if (keep) {
          const f = firstFilter();
          if (f) setWet(clickWet(f.wet));
        }
        return;
      }
      page.hovered = "";
      page.audition("");
      if (keep && done.value !== void 0) setWet(done.value);
      else page.render();
    };
    wet.addEventListener("pointerup", () => endDrag(true));
    wet.addEventListener("pointercancel", () => endDrag(false));
    wet.addEventListener("keydown", (e) => {
      const d = { ArrowUp: 1, ArrowRight: 1, ArrowDown: -1, ArrowLeft: -1 }[e.key];
      if (d) {
        e.preventDefault();
        e.stopPropagation();
        stepWetBy(d);
      }
    });
    onWheel(wet, stepWetBy);
    page.renderers.push(() => {
      const first = selected()[0];
      const label = first ? playsLabel(first.chance) || "100%" : "";
      plays.classList.toggle("dim", !first);
      const kind = first && first.chance > 100 ? "every" : "share";
      if (plays.dataset.label !== label || plays.dataset.kind !== kind) {
        plays.dataset.label = label;
        plays.dataset.kind = kind;
        if (first) {
          const shown = plays.querySelector(".plays-icon");
          const icon = shown && shown.classList.contains(kind) ? shown : turnIcon(shown, kind);
          const words = document.createElement("span");
          words.className = "plays-label";
          words.textContent = label;
          plays.replaceChildren(icon, words);
        } else plays.replaceChildren();
      }
      plays.title = "How often the selected blocks play: click to pick, scroll or arrows to step";
      const f = firstFilter();
      wet.classList.toggle("dim", !f);
      const shownWet = f && drag && drag.value !== void 0 ? drag.value : f && f.wet;
      const wetLabel = f ? `Wet ${shownWet}%` : "";
      if (wet.dataset.label !== wetLabel) {
        wet.dataset.label = wetLabel;
        wet.replaceChildren();
        if (f) {
          const bar = document.createElement("span");
          bar.className = "wet-bar";
          bar.style.setProperty("--wet", `${shownWet}%`);
          wet.append(wetLabel, bar);
        }
      }
      wet.title = "How much of the filter is heard: drag, click to cycle 100, 75, 50, 25, or scroll";
    });
  }

  // web/src/gridGeometry.js
  var RULER = 30;
  var LANE_GAP = 10;
  var BOTTOM = 8;
  var COLLAPSED = 34;
  var TAG2 = 20;
  var FILTER_TOP = 4;
  var COMPACT = 56;
  var STEPS = 16;
  var STEP = 12;
  var TICKS3 = 192;
  var EDGE_ZONE = 14;
  var TOUCH_EDGE_ZONE = 20;
  function laneHeights(canvasHeight, focus) {
    const open = Math.max(COLLAPSED, canvasHeight - RULER - BOTTOM - 2 * LANE_GAP - 2 * COLLAPSED);
    return [0, 1, 2].map((lane) => lane === focus ? open : COLLAPSED);
  }
  function laneBoxes(heights) {
    let y = RULER;
    return heights.map((height) => {
      const box = { top: y, height };
      y += height + LANE_GAP;
      return box;
    });
  }
  function rulerLabel(group, beats) {
    const at = group * 4 * beats / STEPS;
    const bar = Math.floor(at / 4 + 1e-9);
    const inBar = at - bar * 4;
    if (beats >= 16 && Math.abs(inBar) < 1e-9) return `BAR ${bar + 1}`;
    const whole = Math.floor(inBar + 1e-9);
    let label = String(whole + 1);
    if (beats > 4) label = `${bar + 1}.${label}`;
    if (inBar - whole > 0.25 + 1e-9) label += "+";
    return label;
  }
  function blockRect(block, box, width) {
    const tick = width / TICKS3;
    return {
      x: block.start * tick + 1,
      y: box.top,
      w: Math.max(1, block.length * tick - 2),
      h: box.height
    };
  }
  function laneAt(boxes, y) {
    for (let lane = 0; lane < boxes.length; lane++) {
      const box = boxes[lane];
      if (y >= box.top - LANE_GAP / 2 && y < box.top + box.height + LANE_GAP / 2) return lane;
    }
    return -1;
  }
  function blockIndexAt(blocks, lane, tick) {
    return blocks.findIndex((b) => b.lane === lane && tick >= b.start && tick < b.start + b.length);
  }
  function hitAt(blocks, boxes, width, x, y, { touch = false, soleSelected = -1 } = {}) {
    const lane = laneAt(boxes, y);
    if (lane < 0) return { lane, index: -1, part: "none" };
    const tick = x / width * TICKS3;
    const box = boxes[lane];
    const inside = y >= box.top && y < box.top + box.height;
    const index = inside ? blockIndexAt(blocks, lane, tick) : -1;
    if (index < 0) return { lane, index: -1, part: "empty" };
    const block = blocks[index];
    const rect = blockRect(block, box, width);
    const zone = Math.min(touch ? TOUCH_EDGE_ZONE : EDGE_ZONE, rect.w / 3);
    const edges = !touch || index === soleSelected;
    if (edges && x < rect.x + zone) return { lane, index, part: "start" };
    if (edges && x > rect.x + rect.w - zone) return { lane, index, part: "end" };
    return { lane, index, part: "body" };
  }
  function sliceAt(block, tick, free) {
    if (!block) return null;
    const end = block.start + block.length;
    const grids = free ? [1] : [STEP, STEP / 4, 1];
    for (const unit of grids) {
      let best = null;
      for (let t = Math.ceil((block.start + 1) / unit) * unit; t < end; t += unit) {
        if (best === null || Math.abs(t - tick) < Math.abs(best - tick)) best = t;
      }
      if (best !== null) return best;
    }
    return null;
  }
  function backingRatio(devicePixelRatio, pageScale) {
    return Math.max(1, Math.min(3, (devicePixelRatio || 1) * (pageScale || 1)));
  }
  function easeOutCubic(t) {
    return 1 - (1 - t) ** 3;
  }

  // web/src/blockDraw.js
  var alpha = (hex, a) => {
    const n = parseInt(hex.slice(1), 16);
    return `rgba(${n >> 16 & 255}, ${n >> 8 & 255}, ${n & 255}, ${a})`;
  };
  var half = (hex) => {
    const n = parseInt(hex.slice(1), 16);
    return `rgb(${(n >> 16 & 255) >> 1}, ${(n >> 8 & 255) >> 1}, ${(n & 255) >> 1})`;
  };
  function fitText(g, text, width) {
    return g.measureText(text).width <= width;
  }
  function levelPoints(model2, block, beats, n) {
    if (block.mode === "drawn" || block.mode === "filterdrawn") {
      const { points, cycle } = readCurve(block.curve);
      if (!points.length) return [[0, 1], [1, 1]];
      if (!cycle) return points.map((p) => [p.t / 192, p.lag / 192]);
      const blockBeats = block.length / 192 * beats;
      const periods = Math.max(1, blockBeats * 48 / cycle);
      const out = [];
      for (let k = 0; k < Math.ceil(periods); k++) {
        for (const p of points) {
          const x = (k + p.t / 192) / periods;
          if (x <= 1) out.push([x, p.lag / 192]);
        }
      }
      return out;
    }
    return glyph(block.mode, block.variant, block.length / 192 * beats, n).filter(Boolean);
  }
  function lagPoints(model2, block, beats, n) {
    if (block.mode === "custom") {
      const { points } = readCurve(block.curve);
      const deepest = Math.max(1, ...points.map((p) => p.lag));
      return points.map((p) => [p.t / 192, p.lag / deepest]);
    }
    const lags = glyph(block.mode, block.variant, block.length / 192 * beats, n).map((p) => p ? [p[0], p[0] - p[1]] : null);
    const values = lags.filter(Boolean).map((p) => p[1]);
    const low = Math.min(0, ...values);
    const high = Math.max(...values);
    const depth = high - low || 1;
    return lags.map((p) => p ? [p[0], (p[1] - low) / depth] : null);
  }
  var PATH_LIMIT = 400;
  var paths = /* @__PURE__ */ new Map();
  function cachedPath(key, build) {
    let path = paths.get(key);
    if (!path) {
      if (paths.size >= PATH_LIMIT) paths.clear();
      path = build();
      paths.set(key, path);
    }
    return path;
  }
  function levelPaths(rect, top, points) {
    const bottom = rect.y + rect.h;
    const span = bottom - top;
    const fill = new Path2D();
    const line = new Path2D();
    fill.moveTo(rect.x, bottom);
    for (let i = 0; i < points.length; i++) {
      const x = rect.x + points[i][0] * rect.w;
      const y = top + (1 - points[i][1]) * span;
      fill.lineTo(x, y);
      if (i) line.lineTo(x, y);
      else line.moveTo(x, y);
    }
    fill.lineTo(rect.x + rect.w, bottom);
    fill.closePath();
    return { fill, line };
  }
  function drawLevelShape(g, { fill, line }, colour, raise2) {
    if (raise2) {
      g.save();
      g.beginPath();
      g.rect(raise2.rect.x, raise2.rect.y - 8, raise2.rect.w, raise2.rect.h + 8);
      g.clip();
      g.fillStyle = half(colour);
      for (let k = raise2.steps; k >= 1; k--) {
        g.setTransform(raise2.base);
        g.translate(raise2.dx * k / raise2.steps, raise2.dy * k / raise2.steps);
        g.fill(fill);
      }
      g.setTransform(raise2.base);
      g.restore();
    }
    g.fillStyle = alpha(colour, 0.55);
    g.fill(fill);
    g.strokeStyle = colour;
    g.lineWidth = 2;
    g.stroke(line);
  }
  function drawTag(g, rect, text, colour) {
    g.font = `700 11px ${TEXT}`;
    const width = Math.min(rect.w - 4, g.measureText(text).width + 10);
    if (width < 14) return;
    g.fillStyle = colour;
    g.fillRect(rect.x, rect.y, width, 16);
    g.fillStyle = PAL.ink;
    g.save();
    g.beginPath();
    g.rect(rect.x, rect.y, width, 16);
    g.clip();
    g.fillText(text, rect.x + 5, rect.y + 12);
    g.restore();
  }
  function drawHatch(g, rect, colour) {
    g.save();
    g.beginPath();
    g.rect(rect.x, rect.y, rect.w, rect.h);
    g.clip();
    g.strokeStyle = alpha(colour, 0.5);
    g.lineWidth = 2;
    for (let x = rect.x - rect.h; x < rect.x + rect.w; x += 8) {
      g.beginPath();
      g.moveTo(x, rect.y + rect.h);
      g.lineTo(x + rect.h, rect.y);
      g.stroke();
    }
    g.restore();
  }
  function drawChanceMark(g, rect, block, colour, pass) {
    const label = playsLabel(block.chance);
    if (!label) return;
    const every = block.chance > 100 ? chancePasses(block.chance) : null;
    g.font = `10px ${DISPLAY}`;
    const pipW = every && every.n > 8 ? 3 : 5;
    const pipGap = every && every.n > 8 ? 1.5 : 2;
    const pipsWidth = every ? every.n * pipW + (every.n - 1) * pipGap : 0;
    const w = Math.max(g.measureText(label).width, pipsWidth) + 10;
    const h = every ? 25 : 17;
    const x = rect.x + rect.w - w - 2;
    const y = rect.y + 2;
    g.save();
    g.setLineDash([5, 4]);
    g.strokeStyle = PAL.ink;
    g.lineWidth = 2;
    g.strokeRect(rect.x + 1, rect.y + 1, rect.w - 2, rect.h - 2);
    g.restore();
    if (w > rect.w - 4) return;
    g.fillStyle = PAL.ink;
    g.fillRect(x, y, w, h);
    g.fillStyle = colour;
    g.fillText(label, x + 5, y + 13);
    if (!every) return;
    const current = pass === null ? -1 : pass % every.n;
    for (let k = 0; k < every.n; k++) {
      const px2 = x + 5 + k * (pipW + pipGap);
      const plays = every.passes.includes(k + 1);
      g.fillStyle = plays ? colour : alpha(colour, 0.3);
      if (k === current && !plays) g.fillStyle = "#ffffff";
      g.fillRect(px2, y + 17, pipW, 4);
      if (k === current && plays) {
        g.strokeStyle = "#ffffff";
        g.lineWidth = 1;
        g.strokeRect(px2 - 0.5, y + 16.5, pipW + 1, 5);
      }
    }
  }
  function raiseFor(g, rect, middle) {
    if (!middle) return null;
    const cx = rect.x + rect.w / 2;
    const cy = rect.y + rect.h / 2;
    const ty = Math.min(middle.y, rect.y - middle.halfDiagonal / 4);
    const dist = Math.hypot(middle.x - cx, ty - cy) || 1;
    const depth = 3 + 3 * Math.min(1, Math.hypot(middle.x - cx, middle.y - cy) / middle.halfDiagonal);
    const base = g.getTransform();
    return {
      rect,
      base,
      steps: Math.max(1, Math.round(depth * base.a)),
      dx: (middle.x - cx) / dist * depth,
      dy: (ty - cy) / dist * depth
    };
  }
  function drawBlock(g, { block, rect, lane, model: model2, info, beats, pass, middle }) {
    const colour = info.colour(block);
    const compact = rect.h < COMPACT;
    if (lane > 0) {
      g.fillStyle = alpha(colour, 0.26);
      g.fillRect(rect.x, rect.y, rect.w, rect.h);
      if (block.mode === "mute" && info.variantOf("mute", block.variant)?.id === "silent") drawHatch(g, rect, colour);
      const top = rect.y + (lane === 1 ? compact ? 3 : TAG2 : FILTER_TOP);
      const n = Math.max(16, Math.round(rect.w / 2));
      const key = `L${block.mode}|${block.variant}|${block.curve}|${block.length}|${beats}|${rect.x}|${rect.y}|${rect.w}|${rect.h}|${top}`;
      drawLevelShape(
        g,
        cachedPath(key, () => levelPaths(rect, top, levelPoints(model2, block, beats, n))),
        colour,
        raiseFor(g, rect, middle)
      );
      let tag = info.name(block, beats);
      if (lane === 2 && block.wet < 100) tag += ` \xB7 ${block.wet}% wet`;
      if (!compact || lane === 1) drawTag(g, rect, tag, colour);
    } else {
      g.fillStyle = colour;
      g.fillRect(rect.x, rect.y, rect.w, rect.h);
      const kind = (info.modes[info.kind(block)] || info.modes[block.mode]).label.toUpperCase();
      const name = info.name(block, beats);
      g.fillStyle = PAL.ink;
      if (compact) {
        g.font = `10px ${DISPLAY}`;
        const kindW = g.measureText(kind).width;
        g.font = `700 13px ${TEXT}`;
        const nameW = g.measureText(name).width;
        const middle2 = rect.y + rect.h / 2 + 4;
        if (kindW + nameW + 8 + 22 <= rect.w) {
          g.font = `10px ${DISPLAY}`;
          g.fillText(kind, rect.x + 9, middle2);
          g.font = `700 13px ${TEXT}`;
          g.fillText(name, rect.x + 9 + kindW + 8, middle2);
        } else if (nameW + 14 <= rect.w) g.fillText(name, rect.x + 7, middle2);
      } else {
        const lineTop = rect.y + Math.min(52, 0.42 * rect.h);
        const lineBottom = rect.y + rect.h - 12;
        const left = rect.x + Math.min(10, rect.w / 3);
        const right = rect.x + rect.w - Math.min(10, rect.w / 3);
        const key = `T${block.mode}|${block.variant}|${block.curve}|${block.length}|${beats}|${left}|${right}|${lineTop}|${lineBottom}`;
        const line = cachedPath(key, () => {
          const path = new Path2D();
          let pen = false;
          for (const p of lagPoints(model2, block, beats, Math.max(16, Math.round(rect.w / 2)))) {
            if (!p) continue;
            const x = left + p[0] * (right - left);
            const y = lineTop + p[1] * (lineBottom - lineTop);
            if (!pen) path.moveTo(x, y);
            else path.lineTo(x, y);
            pen = true;
          }
          return path;
        });
        g.strokeStyle = PAL.ink;
        g.lineWidth = 4;
        g.lineCap = "butt";
        g.lineJoin = "miter";
        g.stroke(line);
        g.font = `10px ${DISPLAY}`;
        const showKind = fitText(g, kind, rect.w - 12);
        if (showKind) g.fillText(kind, rect.x + 9, rect.y + 19);
        g.font = `700 ${rect.w < 70 ? 14 : 18}px ${TEXT}`;
        g.save();
        g.beginPath();
        g.rect(rect.x, rect.y, rect.w - 4, rect.h);
        g.clip();
        g.fillText(name, rect.x + 9, rect.y + (showKind ? 40 : 22));
        g.restore();
      }
    }
    drawChanceMark(g, rect, block, colour, pass);
  }
  function drawRaisedSide(g, rect, colour, toward, halfDiagonal) {
    const cx = rect.x + rect.w / 2;
    const cy = rect.y + rect.h / 2;
    const ty = Math.max(toward.y, rect.y + rect.h + halfDiagonal / 4);
    const dx = toward.x - cx;
    const dy = ty - cy;
    const dist = Math.hypot(dx, dy) || 1;
    const depth = 3 + 3 * Math.min(1, Math.hypot(toward.x - cx, toward.y - cy) / halfDiagonal);
    const ox = dx / dist * depth;
    const oy = dy / dist * depth;
    const corners = [[rect.x, rect.y], [rect.x + rect.w, rect.y], [rect.x + rect.w, rect.y + rect.h], [rect.x, rect.y + rect.h]];
    const hull = convexHull(corners.concat(corners.map(([x, y]) => [x + ox, y + oy])));
    g.beginPath();
    hull.forEach(([x, y], i) => i ? g.lineTo(x, y) : g.moveTo(x, y));
    g.closePath();
    g.fillStyle = colour;
    g.fill();
    g.fillStyle = "rgba(0, 0, 0, 0.5)";
    g.fill();
  }
  function convexHull(points) {
    const p = points.slice().sort((a, b) => a[0] - b[0] || a[1] - b[1]);
    const cross = (o, a, b) => (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    const lower = [];
    for (const q of p) {
      while (lower.length >= 2 && cross(lower[lower.length - 2], lower[lower.length - 1], q) <= 0) lower.pop();
      lower.push(q);
    }
    const upper = [];
    for (const q of p.slice().reverse()) {
      while (upper.length >= 2 && cross(upper[upper.length - 2], upper[upper.length - 1], q) <= 0) upper.pop();
      upper.push(q);
    }
    return lower.slice(0, -1).concat(upper.slice(0, -1));
  }

  // web/src/timeStrip.js
  function timeScale(deepest) {
    let scale = 0.25;
    while (scale < deepest) scale *= 2;
    return scale;
  }
  function timeTip(scale) {
    const reach = scale < 1 ? `1/${Math.round(1 / scale)} beat` : `${scale} beat${scale === 1 ? "" : "s"}`;
    return `Time: how far behind the input the output plays, down to ${reach} at the bottom`;
  }
  function drawTimeStrip(g, width, height, lags, playX) {
    const n = lags.length;
    const scale = timeScale(Math.max(0, ...lags));
    const depth = height - 2;
    const x = (i) => i / n * width;
    g.fillStyle = PAL.lane;
    g.fillRect(0, 0, width, height);
    for (let i = 0; i < n; ) {
      let j = i;
      const silent = lags[i] < 0;
      while (j + 1 < n && lags[j + 1] < 0 === silent) j++;
      const x0 = x(i);
      const x1 = x(j + 1);
      if (silent) {
        g.fillStyle = "rgba(143, 146, 156, 0.08)";
        g.fillRect(x0, 0, x1 - x0, height);
        g.save();
        g.beginPath();
        g.rect(x0, 0, x1 - x0, height);
        g.clip();
        g.strokeStyle = "rgba(143, 146, 156, 0.3)";
        g.lineWidth = 1.5;
        for (let hx = x0 - height; hx < x1; hx += 8) {
          g.beginPath();
          g.moveTo(hx, height);
          g.lineTo(hx + height, 0);
          g.stroke();
        }
        g.restore();
      } else {
        g.beginPath();
        g.moveTo(x0, 0);
        for (let k = i; k <= j; k++) {
          const y = lags[k] / scale * depth;
          g.lineTo(x(k), y);
          g.lineTo(x(k + 1), y);
        }
        g.lineTo(x1, 0);
        g.closePath();
        g.fillStyle = PAL.accent;
        g.fill();
      }
      i = j + 1;
    }
    g.fillStyle = PAL.fg;
    g.fillRect(0, 0, width, 2);
    g.save();
    g.globalCompositeOperation = "destination-out";
    g.font = `700 9px ${TEXT}`;
    g.letterSpacing = "1.2px";
    g.fillText("TIME", 6, 13);
    g.restore();
    if (playX !== null) {
      g.fillStyle = PAL.fg;
      g.fillRect(playX - 1, 0, 2, height);
    }
    return scale;
  }

  // web/src/selection.js
  var NO_SELECTION = Object.freeze({ start: -1, end: -1, lanes: 0 });
  var same = (a, b) => a.start === b.start && a.length === b.length && a.lane === b.lane && a.mode === b.mode && a.variant === b.variant && a.curve === b.curve;
  function inSelection(sel, block) {
    return sel.start >= 0 && block.start >= sel.start && block.start < sel.end && (sel.lanes & laneBit(block.lane)) !== 0;
  }
  function selectionOf(blocks, start3, end, lanes) {
    const inside = blocks.filter((b) => b.start >= start3 && b.start < end && lanes & laneBit(b.lane));
    if (start3 < 0 || !inside.length) return NO_SELECTION;
    return {
      start: Math.min(...inside.map((b) => b.start)),
      end: Math.max(...inside.map(blockEnd)),
      lanes: inside.reduce((mask, b) => mask | laneBit(b.lane), 0)
    };
  }
  function createSelection(page) {
    let sel = NO_SELECTION;
    let forText = null;
    let members = [];
    const blocks = () => page.parse(page.currentText()).blocks;
    function adopt(next) {
      sel = next;
      forText = page.currentText();
      members = blocks().filter((b) => inSelection(sel, b));
    }
    function follow() {
      const text = page.currentText();
      if (text === forText) return;
      forText = text;
      if (sel.start < 0) return;
      const now = page.parse(text).blocks;
      const kept = members.filter((m) => now.some((b) => same(b, m)));
      if (!kept.length) {
        sel = NO_SELECTION;
        members = [];
        return;
      }
      const lanes = kept.reduce((mask, b) => mask | laneBit(b.lane), 0);
      sel = selectionOf(now, Math.min(...kept.map((b) => b.start)), Math.max(...kept.map(blockEnd)), lanes);
      members = now.filter((b) => inSelection(sel, b));
    }
    const api = {
      get() {
        follow();
        return sel;
      },
      set(start3, end, lanes) {
        adopt(selectionOf(blocks(), start3, end, lanes));
      },
      clear() {
        adopt(NO_SELECTION);
      },
      // Selects the block covering `tick` in `lane`, or else the first lane
      // that has one there; -1 clears.
      selectAt(tick, lane) {
        if (tick < 0) return api.clear();
        const all = blocks();
        const covering = (l) => all.find((b) => b.lane === l && tick >= b.start && tick < blockEnd(b));
        const block = covering(lane) || [0, 1, 2].map(covering).find(Boolean);
        if (!block) return api.clear();
        api.set(block.start, blockEnd(block), laneBit(block.lane));
      },
      // Indexes of the selected blocks in the shown pattern.
      indexes() {
        follow();
        return blocks().map((b, i) => inSelection(sel, b) ? i : -1).filter((i) => i >= 0);
      },
      blocks() {
        follow();
        return blocks().filter((b) => inSelection(sel, b));
      },
      // Grows `from` to take in `block`, gaps and other lanes included.
      grow(from, block) {
        if (from.start < 0) return api.set(block.start, blockEnd(block), laneBit(block.lane));
        api.set(Math.min(from.start, block.start), Math.max(from.end, blockEnd(block)), from.lanes | laneBit(block.lane));
      },
      restore(saved) {
        adopt(saved);
      }
    };
    return api;
  }

  // web/src/levelStroke.js
  var VOLUME2 = 1;
  var BIT = laneBit(VOLUME2);
  var UNIT = 192;
  var MAX_POINTS = 96;
  var roundLevel = (v) => Math.round(Math.max(0, Math.min(1, v)) * 4) / 4;
  var parse2 = (text) => JSON.parse(raw().parse(text));
  var volumeBlocks = (text) => parse2(text).blocks.map((b, index) => ({ ...b, index })).filter((b) => b.lane === VOLUME2);
  function createLevelVariants(catalogue2) {
    const mute = catalogue2.modes.find((m) => m.id === "mute");
    const ids = mute.variants.map((v) => v.id);
    const levelIndex = LEVELS.map((id) => ids.indexOf(id));
    const gainOf = (block) => {
      if (block.mode !== "mute") return null;
      const k = levelIndex.indexOf(block.variant);
      return k >= 0 ? LEVEL_GAINS[k] : null;
    };
    const variantFor = (gain) => levelIndex[LEVEL_GAINS.indexOf(gain)];
    return { gainOf, variantFor };
  }
  function addToStroke(stroke, step, level, last) {
    if (last && last.step !== step) {
      const dir = Math.sign(step - last.step);
      const span = Math.abs(step - last.step);
      for (let k = 1; k < span; k++) {
        stroke.set(last.step + dir * k, roundLevel(last.level + (level - last.level) * k / span));
      }
    }
    stroke.set(step, level);
  }
  var pointText = (p) => `${p.t}~${p.lag}${p.bend ? `~${p.bend}` : ""}`;
  var curveText = (points, cycle) => points.map(pointText).join("/") + (cycle ? `@${cycle}` : "");
  function rotateCurve(points, phase) {
    const tp = Math.round(phase * UNIT);
    if (tp <= 0 || tp >= UNIT || points.length < 2) return points.map((p) => ({ ...p }));
    let head;
    let tail;
    const at = points.map((p, i) => p.t === tp ? i : -1).filter((i) => i >= 0);
    if (at.length) {
      head = points.slice(0, at[0] + 1).map((p) => ({ ...p }));
      tail = points.slice(at[at.length - 1]).map((p) => ({ ...p }));
    } else {
      const i = points.findIndex((p, k) => k + 1 < points.length && p.t < tp && points[k + 1].t > tp);
      if (i < 0) return points.map((p) => ({ ...p }));
      const a = points[i];
      const b = points[i + 1];
      const f = (tp - a.t) / (b.t - a.t);
      const lag = Math.round(a.lag + (b.lag - a.lag) * f);
      head = points.slice(0, i + 1).map((p) => ({ ...p }));
      head[i].bend = Math.round(a.bend * f);
      head.push({ t: tp, lag, bend: 0 });
      tail = [{ t: tp, lag, bend: a.bend - Math.round(a.bend * f) }, ...points.slice(i + 1).map((p) => ({ ...p }))];
    }
    const moved = tail.map((p) => ({ ...p, t: p.t - tp }));
    const after = head.map((p) => ({ ...p, t: p.t + UNIT - tp }));
    const join = moved[moved.length - 1];
    if (join.lag === after[0].lag) {
      join.bend = after[0].bend;
      after.shift();
    } else {
      join.bend = 0;
    }
    return moved.concat(after);
  }
  function partsOutside(block, inside) {
    const parts = [];
    let from = -1;
    for (let t = block.start; t <= blockEnd(block); t++) {
      const out = t < blockEnd(block) && !inside(t);
      if (out && from < 0) from = t;
      if (!out && from >= 0) {
        parts.push([from, t]);
        from = -1;
      }
    }
    return parts;
  }
  function applyStroke(text, stroke, { levels, step: STEP3 }) {
    const model2 = raw();
    const { length, beats } = parse2(text);
    const before = volumeBlocks(text);
    const steps = /* @__PURE__ */ new Map();
    for (const [step, level] of stroke) {
      const a = step * STEP3;
      const same2 = before.some((b) => b.start <= a && blockEnd(b) >= a + STEP3 && levels.gainOf(b) === level);
      if (!same2) steps.set(step, level);
    }
    if (!steps.size) return text;
    const inside = (tick) => steps.has(Math.floor(tick / STEP3));
    let result = text;
    const later = [];
    for (const b of before) {
      if (levels.gainOf(b) !== null) continue;
      const parts = partsOutside(b, inside);
      const cut2 = parts.length && !(parts.length === 1 && parts[0][0] === b.start && parts[0][1] === blockEnd(b));
      if (!cut2) continue;
      let curve = b.mode === "drawn" ? b.curve : model2.drawnFrom(b.variant, b.length, length);
      if (!curve) continue;
      const { points, cycle } = readCurve(curve);
      if (!cycle) {
        if (b.mode === "mute") result = model2.setDrawn(result, b.index, curve);
        continue;
      }
      for (const [from, to] of parts) {
        const units = (from - b.start) * beats * 48 / 192;
        const phase = units % cycle / cycle;
        const rotated = rotateCurve(points, phase);
        if (rotated.length > MAX_POINTS) continue;
        later.push({ from, to, curve: curveText(rotated, cycle), chance: b.chance });
      }
    }
    const ordered = [...steps.keys()].sort((x, y) => x - y);
    for (let i = 0; i < ordered.length; ) {
      let j = i;
      while (j + 1 < ordered.length && ordered[j + 1] === ordered[j] + 1 && steps.get(ordered[j + 1]) === steps.get(ordered[i])) j++;
      const a = ordered[i] * STEP3;
      const b = (ordered[j] + 1) * STEP3;
      const level = steps.get(ordered[i]);
      result = model2.erase(result, a, b, BIT);
      if (level < 1) result = model2.paint(result, a, b, "mute", levels.variantFor(level));
      i = j + 1;
    }
    for (const part of later) {
      const index = parse2(result).blocks.findIndex((b) => b.lane === VOLUME2 && b.start === part.from && blockEnd(b) === part.to);
      if (index >= 0) result = model2.setDrawn(result, index, part.curve);
    }
    return joinSteps(result, steps, { levels, step: STEP3 });
  }
  function joinSteps(text, steps, { levels, step: STEP3 }) {
    const model2 = raw();
    const touched = (b) => {
      for (let s = Math.floor(b.start / STEP3); s * STEP3 < blockEnd(b); s++) if (steps.has(s)) return true;
      return false;
    };
    const items = volumeBlocks(text).map((b) => ({ start: b.start, end: blockEnd(b), gain: levels.gainOf(b), block: b }));
    for (const [s, level] of steps) {
      if (level !== 1) continue;
      const a = s * STEP3;
      if (!items.some((it) => it.start < a + STEP3 && it.end > a)) items.push({ start: a, end: a + STEP3, gain: 1, block: null });
    }
    items.sort((x, y) => x.start - y.start);
    const runs = [];
    let run = [];
    const close = () => {
      while (run.length && !run[0].block) run.shift();
      while (run.length && !run[run.length - 1].block) run.pop();
      if (run.length >= 2 && new Set(run.map((it) => it.gain)).size > 1) runs.push(run);
      run = [];
    };
    for (const it of items) {
      const fits = !it.block || it.gain !== null && touched(it.block);
      const chance = run.find((r) => r.block);
      const joins = run.length && run[run.length - 1].end === it.start && (!it.block || !chance || chance.block.chance === it.block.chance);
      if (!fits) {
        close();
        continue;
      }
      if (!joins) close();
      run.push(it);
    }
    close();
    let result = text;
    for (const items2 of runs) {
      const a = items2[0].start;
      const b = items2[items2.length - 1].end;
      const at = (tick) => Math.round((tick - a) / (b - a) * UNIT);
      const points = [];
      items2.forEach((it, k) => {
        const lag = Math.round(it.gain * UNIT);
        if (k === 0 || items2[k - 1].gain !== it.gain) points.push({ t: at(it.start), lag, bend: 0 });
        if (k === items2.length - 1 || items2[k + 1].gain !== it.gain) points.push({ t: at(it.end), lag, bend: 0 });
      });
      if (points.length > MAX_POINTS) continue;
      const chance = items2.find((it) => it.block).block.chance;
      const first = items2.find((it) => it.block).block;
      result = model2.erase(result, a, b, BIT);
      result = model2.paint(result, a, b, "mute", first.variant);
      const index = parse2(result).blocks.findIndex((x) => x.lane === VOLUME2 && x.start === a);
      if (index < 0) continue;
      result = model2.setDrawn(result, index, curveText(points, 0));
      if (chance !== 100) result = model2.setChance(result, index, chance);
    }
    return result;
  }
  function plainDrawn(text, levels) {
    const model2 = raw();
    let result = text;
    for (const b of volumeBlocks(text).reverse()) {
      if (b.mode !== "drawn") continue;
      const { points, cycle } = readCurve(b.curve);
      if (cycle || !points.length || points.some((p) => p.bend || p.lag !== points[0].lag)) continue;
      const gain = points[0].lag / UNIT;
      if (gain !== 1 && !LEVEL_GAINS.includes(gain)) continue;
      result = model2.erase(result, b.start, blockEnd(b), BIT);
      if (gain === 1) continue;
      result = model2.paint(result, b.start, blockEnd(b), "mute", levels.variantFor(gain));
      if (b.chance !== 100) {
        const index = parse2(result).blocks.findIndex((x) => x.lane === VOLUME2 && x.start === b.start);
        if (index >= 0) result = model2.setChance(result, index, b.chance);
      }
    }
    return result;
  }

  // web/src/gridGestures.js
  var START_PX = 3;
  var CLICK_PX = 6;
  var ARMED_PX = 4;
  var TOUCH_SLOP_PX = 8;
  var DOUBLE_MS = 450;
  var DOUBLE_PX = 10;
  var LONG_PRESS_MS = 450;
  var BLOCK_KINDS = ["moving", "movingRun", "resizingStart", "resizingEnd"];
  var clamp2 = (v, lo, hi) => Math.max(lo, Math.min(hi, v));
  function installGestures(page, grid, { selection, geometry, levels, draw }) {
    let G = null;
    let lastPress = null;
    let lastLanePress = null;
    let hoverKey = "";
    const model2 = raw();
    const blocksOf2 = (text) => page.parse(text).blocks;
    function local(event) {
      const rect = grid.getBoundingClientRect();
      const sx = rect.width ? grid.clientWidth / rect.width : 1;
      const sy = rect.height ? grid.clientHeight / rect.height : 1;
      return { x: (event.clientX - rect.left) * sx + zoomed().offset, y: (event.clientY - rect.top) * sy };
    }
    const zoomed = () => page.gridZoom ? page.gridZoom(grid.clientWidth) : { zoom: 1, offset: 0 };
    const drawnWidth = () => grid.clientWidth * zoomed().zoom;
    const tickAt = (x) => clamp2(x / drawnWidth() * TICKS3, 0, TICKS3 - 1e-6);
    const distance = (a, b) => Math.hypot(a.x - b.x, a.y - b.y);
    function soleSelected(blocks) {
      const sel = selection.get();
      const inside = blocks.map((b, i) => b.start >= sel.start && b.start < sel.end && sel.lanes & laneBit(b.lane) ? i : -1).filter((i) => i >= 0);
      return sel.start >= 0 && inside.length === 1 ? inside[0] : -1;
    }
    function levelAt(y) {
      const box = geometry.boxes()[1];
      const top = box.top + (box.height < geometry.COMPACT ? 3 : geometry.TAG);
      const bottom = box.top + box.height;
      return roundLevel((bottom - y) / Math.max(1, bottom - top));
    }
    function previewAt(pt, free) {
      const t = tickAt(pt.x);
      const text = G.start;
      switch (G.kind) {
        case "painting": {
          let a;
          let b;
          if (free) {
            a = Math.min(G.anchorTick, Math.floor(t));
            b = Math.max(G.anchorTick, Math.floor(t)) + 1;
          } else {
            const s = Math.floor(t / STEP);
            a = Math.min(G.anchorStep, s) * STEP;
            b = (Math.max(G.anchorStep, s) + 1) * STEP;
          }
          G.range = { start: a, end: b, lanes: laneBit(G.lane) };
          return page.paintBlock ? page.paintBlock(text, a, b, G.paintMode) : paintBlock2(text, a, b, G.paintMode, page.tool);
        }
        case "stamping":
          G.range = null;
          return model2.stamp(text, page.tool.stamp.text, Math.floor(t / STEP) * STEP);
        case "moving": {
          const { block } = G;
          const raw0 = t - G.grab;
          const at = clamp2(free ? Math.round(raw0) : Math.round(raw0 / STEP) * STEP, 0, TICKS3 - block.length);
          G.range = { start: at, end: at + block.length, lanes: laneBit(block.lane) };
          if (!G.lifted) G.lifted = liftBlock(text, block, G.copy);
          return model2.stamp(G.lifted.base, G.lifted.snippet, at);
        }
        case "movingRun": {
          const span = G.run.end - G.run.start;
          const raw0 = t - G.grab;
          const at = clamp2(free ? Math.round(raw0) : Math.round(raw0 / STEP) * STEP, 0, TICKS3 - span);
          G.range = { start: at, end: at + span, lanes: G.run.lanes };
          if (!G.lifted) G.lifted = liftRun(text, G.run, G.runBlocks, G.copy);
          return model2.stamp(G.lifted.base, G.lifted.snippet, at);
        }
        case "resizingStart": {
          const end = blockEnd(G.block);
          const start3 = clamp2(free ? Math.round(t) : Math.floor(t / STEP) * STEP, 0, end - 1);
          G.range = { start: start3, end, lanes: laneBit(G.block.lane) };
          return model2.resize(text, G.index, start3, end);
        }
        case "resizingEnd": {
          const { start: start3 } = G.block;
          const end = clamp2(free ? Math.round(t) : (Math.floor(t / STEP) + 1) * STEP, start3 + 1, TICKS3);
          G.range = { start: start3, end, lanes: laneBit(G.block.lane) };
          return model2.resize(text, G.index, start3, end);
        }
        case "levels": {
          const step = Math.floor(t / STEP);
          const level = levelAt(pt.y);
          addToStroke(G.stroke, step, level, G.lastLevel);
          G.lastLevel = { step, level };
          G.range = null;
          return applyStroke(text, G.stroke, { levels, step: STEP });
        }
        default:
          return G.preview;
      }
    }
    function commit() {
      const done = G;
      G = null;
      const result = plainDrawn(done.preview, levels);
      if (result !== page.currentText()) page.setPattern(result);
      if (done.range) selection.set(done.range.start, done.range.end, done.range.lanes);
      page.render();
    }
    function drop() {
      if (!G) return;
      clearTimeout(G.longTimer);
      selection.restore(G.selBefore);
      G = null;
      page.render();
    }
    function endPress(pt) {
      clearTimeout(G.longTimer);
      lastPress = {
        time: G.time,
        x: G.press.x,
        y: G.press.y,
        button: G.button,
        click: G.maxDist <= CLICK_PX && !G.laneOpened && G.plain,
        before: G.start,
        after: null
      };
    }
    function release(pt) {
      const pressed = lastPress;
      releasing(pt);
      if (lastPress && lastPress !== pressed) lastPress.after = page.currentText();
    }
    function releasing(pt) {
      if (!G) {
        if (page.shapeEditor) page.shapeEditor.release(pt);
        return;
      }
      endPress(pt);
      if (G.longFired) {
        selection.grow(G.selBefore, G.block);
        G = null;
        page.render();
        return;
      }
      if (G.kind === "idle") {
        G = null;
        return;
      }
      if (G.kind === "levelsArmed") {
        G = null;
        page.render();
        return;
      }
      if (BLOCK_KINDS.includes(G.kind) && !G.moved) {
        if (G.grow) selection.grow(G.selBefore, G.block);
        else if (G.kind === "movingRun") selection.set(G.block.start, blockEnd(G.block), laneBit(G.block.lane));
        G = null;
        page.render();
        return;
      }
      if (G.kind !== "levels") G.preview = previewAt(pt, G.free);
      commit();
    }
    function press2(event) {
      if (event.button !== 0 && event.button !== 2) return;
      if (G) release(G.last);
      const pt = local(event);
      const boxes = geometry.boxes();
      const lane = laneAt(boxes, pt.y);
      if (page.shapeEditor && page.isEditing() && page.shapeEditor.press(event, pt, lane)) return;
      if (lane < 0) return;
      const text = page.currentText();
      const blocks = blocksOf2(text);
      const touch = event.pointerType === "touch";
      const hit = hitAt(blocks, boxes, drawnWidth(), pt.x, pt.y, { touch, soleSelected: soleSelected(blocks) });
      const mod = event.ctrlKey || event.metaKey;
      const { tool } = page;
      const now = performance.now();
      try {
        grid.setPointerCapture(event.pointerId);
      } catch {
      }
      event.preventDefault();
      const sel = selection.get();
      const secondOfDouble = !!lastPress && now - lastPress.time < DOUBLE_MS && lastPress.click && lastPress.button === 0 && (lastPress.after === null || lastPress.after === text) && Math.hypot(pt.x - lastPress.x, pt.y - lastPress.y) <= DOUBLE_PX && !tool.stamping;
      G = {
        kind: "idle",
        start: text,
        preview: text,
        press: pt,
        last: pt,
        time: now,
        button: event.button,
        moved: false,
        maxDist: 0,
        free: event.shiftKey,
        copy: event.altKey || mod,
        touch,
        selBefore: sel,
        grow: false,
        longTimer: 0,
        longFired: false,
        lane,
        range: null,
        plain: !event.shiftKey && !event.altKey && !mod
      };
      if (lane !== page.focusLane && !tool.stamping) {
        if (lastLanePress && lastLanePress.lane === lane && now - lastLanePress.time < DOUBLE_MS) {
          lastLanePress = null;
          G.laneOpened = true;
          page.chooseToolForLane(lane);
          page.render();
        } else lastLanePress = { lane, time: now };
        return;
      }
      if (secondOfDouble && event.button === 0 && page.editBlock) {
        const before = lastPress.before || text;
        const hitBefore = hitAt(blocksOf2(before), boxes, drawnWidth(), pt.x, pt.y, { touch });
        if (hitBefore.index >= 0 && page.canEdit(before, hitBefore.index)) {
          G = null;
          lastPress = null;
          if (before !== text) page.setPattern(before);
          page.editBlock(hitBefore.index);
          return;
        }
      }
      if (event.button === 2) {
        G = null;
        if (hit.index >= 0) {
          const block2 = blocks[hit.index];
          selection.clear();
          page.setPattern(model2.erase(text, block2.start, blockEnd(block2), laneBit(block2.lane)));
        } else selection.clear();
        page.render();
        return;
      }
      if (tool.stamping && !page.noTool) {
        G.kind = "stamping";
        G.preview = previewAt(pt, false);
        draw();
        return;
      }
      if (drawingLevels(page) && lane === 1 && (hit.index < 0 || G.copy)) {
        if (secondOfDouble) return;
        const block2 = hit.index >= 0 ? blocks[hit.index] : null;
        G.stroke = /* @__PURE__ */ new Map();
        G.lastLevel = null;
        if (block2 && levels.gainOf(block2) === null || sel.start >= 0) {
          G.kind = "levelsArmed";
          selection.clear();
          return;
        }
        G.kind = "levels";
        G.preview = previewAt(pt, false);
        draw();
        return;
      }
      if (!page.noTool && tool.mode === "normal") {
        if (hit.index >= 0) {
          const block2 = blocks[hit.index];
          const cut2 = sliceAt(block2, tickAt(pt.x), event.shiftKey);
          selection.clear();
          if (cut2 !== null) page.setPattern(model2.slice(text, cut2, laneBit(block2.lane)));
        }
        G.kind = "idle";
        page.render();
        return;
      }
      if (hit.index < 0) {
        selection.clear();
        if (page.noTool) {
          page.render();
          return;
        }
        G.kind = "painting";
        const timeMode = ["mute", "filter"].includes(tool.mode) ? page.lastTimeTool : tool.mode;
        G.paintMode = lane === 1 ? "mute" : lane === 2 ? "filter" : timeMode;
        const t = tickAt(pt.x);
        G.anchorStep = Math.floor(t / STEP);
        G.anchorTick = Math.floor(t);
        G.preview = previewAt(pt, G.free);
        page.render();
        return;
      }
      const block = blocks[hit.index];
      const selected = selection.indexes();
      const isSelected = selected.includes(hit.index);
      G.block = block;
      G.index = hit.index;
      G.grow = event.shiftKey && sel.start >= 0 && !isSelected;
      if (G.grow) G.free = false;
      if (touch) {
        G.longTimer = setTimeout(() => {
          if (G && !G.moved) G.longFired = true;
        }, LONG_PRESS_MS);
      }
      if (isSelected && selected.length > 1) {
        G.kind = "movingRun";
        G.run = { ...sel };
        G.runBlocks = selected.map((i) => blocks[i]);
        G.grab = tickAt(pt.x) - sel.start;
      } else {
        if (!G.grow) selection.set(block.start, blockEnd(block), laneBit(block.lane));
        G.kind = hit.part === "start" ? "resizingStart" : hit.part === "end" ? "resizingEnd" : "moving";
        G.grab = tickAt(pt.x) - block.start;
      }
      page.render();
    }
    function move(event) {
      const pt = local(event);
      if (!G && page.shapeEditor && page.shapeEditor.move(event, pt)) return;
      if (!G) {
        hover(pt, event);
        return;
      }
      if (event.pointerType === "mouse" && event.buttons === 0) {
        release(G.last);
        hover(pt, event);
        return;
      }
      G.last = pt;
      G.free = G.grow ? false : event.shiftKey;
      const far = distance(pt, G.press);
      G.maxDist = Math.max(G.maxDist, far);
      if (G.touch && far > TOUCH_SLOP_PX) clearTimeout(G.longTimer);
      const t = tickAt(pt.x);
      page.hoverTick = t;
      if (G.kind === "idle") return;
      if (G.kind === "levelsArmed") {
        if (far <= ARMED_PX) return;
        G.kind = "levels";
        G.preview = previewAt(G.press, false);
      }
      if (BLOCK_KINDS.includes(G.kind) && !G.moved) {
        if (far <= START_PX) return;
        if (G.longFired) return;
        G.moved = true;
        if (G.grow) {
          G.grow = false;
          selection.set(G.block.start, blockEnd(G.block), laneBit(G.block.lane));
        }
      }
      if (G.longFired) return;
      const before = G.preview;
      G.preview = previewAt(pt, G.free);
      if (G.preview !== before || G.kind === "levels" || !G.drawn) {
        G.drawn = true;
        draw();
      }
    }
    function hover(pt, event) {
      const boxes = geometry.boxes();
      const lane = laneAt(boxes, pt.y);
      const text = page.currentText();
      const blocks = blocksOf2(text);
      const { tool } = page;
      const t = tickAt(pt.x);
      page.hoverTick = lane >= 0 ? t : -1;
      page.stampTick = -1;
      page.levelMark = null;
      page.sliceMark = null;
      let cursor = "default";
      if (lane >= 0) {
        const hit = hitAt(
          blocks,
          boxes,
          drawnWidth(),
          pt.x,
          pt.y,
          { touch: event.pointerType === "touch", soleSelected: soleSelected(blocks) }
        );
        const alt = event.altKey || event.ctrlKey || event.metaKey;
        if (tool.stamping && !page.noTool) {
          cursor = "copy";
          page.stampTick = Math.floor(t / STEP) * STEP;
        } else if (lane !== page.focusLane) cursor = "pointer";
        else if (drawingLevels(page) && lane === 1 && (hit.index < 0 || alt)) {
          cursor = "crosshair";
          page.levelMark = { step: Math.floor(t / STEP), gain: levelAt(pt.y) };
        } else if (!page.noTool && tool.mode === "normal" && hit.index >= 0) {
          const block = blocks[hit.index];
          const cut2 = sliceAt(block, t, event.shiftKey);
          if (cut2 !== null) {
            cursor = "crosshair";
            page.sliceMark = { lane, tick: cut2, start: block.start, end: blockEnd(block) };
          }
        } else if (hit.part === "start" || hit.part === "end") cursor = "ew-resize";
        else if (hit.part === "body") cursor = "grab";
        else if (!page.noTool && tool.mode !== "normal") cursor = "crosshair";
      }
      grid.style.cursor = cursor;
      const key = JSON.stringify([page.stampTick, page.levelMark, page.sliceMark]);
      if (key !== hoverKey) {
        hoverKey = key;
        draw();
      }
    }
    page.clearHover = () => {
      page.hoverTick = -1;
      page.stampTick = -1;
      page.levelMark = null;
      page.sliceMark = null;
      if (hoverKey !== "") {
        hoverKey = "";
        draw();
      }
    };
    grid.addEventListener("pointerdown", press2);
    grid.addEventListener("pointermove", move);
    grid.addEventListener("pointerup", (event) => release(local(event)));
    grid.addEventListener("lostpointercapture", () => {
      if (G) release(G.last);
    });
    grid.addEventListener("pointercancel", () => {
      drop();
      if (page.shapeEditor) page.shapeEditor.drop();
    });
    grid.addEventListener("pointerleave", () => {
      if (!G) page.clearHover();
    });
    grid.addEventListener("contextmenu", (event) => event.preventDefault());
    window.addEventListener("blur", () => {
      if (G) release(G.last);
    });
    window.addEventListener("keydown", () => {
      lastPress = null;
    }, true);
    document.addEventListener("visibilitychange", () => {
      if (document.hidden && G) release(G.last);
    });
    return {
      active: () => !!G && G.kind !== "idle",
      gesture: () => G,
      preview: () => G && G.kind !== "idle" ? G.preview : "",
      drop,
      end: () => {
        if (G) release(G.last);
      }
    };
  }

  // web/src/selectionKeys.js
  function installSelectionKeys(page, selection) {
    const model2 = raw();
    let clipboard = "";
    const lift = (text, sel) => model2.lift(text, sel.start, sel.end, sel.lanes);
    const snippetOf = (text) => JSON.parse(model2.parseSnippet(text));
    page.deleteSelected = () => {
      const blocks = selection.blocks();
      if (!blocks.length) return false;
      selection.clear();
      page.setPattern(eraseBlocks(page.currentText(), blocks));
      page.render();
      return true;
    };
    page.duplicateSelected = () => {
      const sel = selection.get();
      if (sel.start < 0) return false;
      const text = page.currentText();
      const snippet = lift(text, sel);
      const { span } = snippetOf(snippet);
      if (!span || sel.end + span > TICKS3) return false;
      page.setPattern(model2.stamp(text, snippet, sel.end));
      selection.set(sel.end, sel.end + span, sel.lanes);
      page.render();
      return true;
    };
    page.copySelected = (cut2) => {
      const sel = selection.get();
      if (sel.start < 0) return false;
      clipboard = lift(page.currentText(), sel);
      if (cut2) page.deleteSelected();
      return true;
    };
    page.pasteBlocks = () => {
      if (!clipboard) return false;
      const { span, blocks } = snippetOf(clipboard);
      if (!span) return false;
      const sel = selection.get();
      let at = 0;
      if (page.hoverTick >= 0) at = Math.floor(page.hoverTick / STEP) * STEP;
      else if (sel.start >= 0) at = sel.end;
      at = Math.max(0, Math.min(TICKS3 - span, at));
      page.setPattern(model2.stamp(page.currentText(), clipboard, at));
      const lanes = blocks.reduce((mask, b) => mask | 1 << b.lane, 0);
      selection.set(at, at + span, lanes);
      page.render();
      return true;
    };
    page.selectAll = () => {
      selection.set(0, TICKS3, 7);
      page.render();
    };
    page.blockClipboard = () => clipboard;
  }

  // web/src/shapeModel.js
  var UNIT2 = 192;
  var MAX_LAG = 384;
  var MOST_POINTS2 = 96;
  var FIT_POINTS = 32;
  var CYCLE_UNIT = 48;
  var MIN_CYCLE = 3;
  var MAX_BEND_SPEED = 3;
  var FINE_RANGES = [20, 10, 5, 2.5, 1];
  var GLIDES = [[0, "Off"], [1, "1/16"], [2, "1/8"], [4, "1/4"], [8, "1/2"], [16, "1 bar"]];
  var REPEAT_NOTES = [
    ["1/2", 2],
    ["1/4", 1],
    ["1/4.", 1.5],
    ["1/4T", 2 / 3],
    ["1/8", 0.5],
    ["1/8.", 0.75],
    ["1/8T", 1 / 3],
    ["1/16", 0.25],
    ["1/16.", 0.375],
    ["1/16T", 1 / 6],
    ["1/32", 0.125],
    ["1/32T", 1 / 12],
    ["1/64", 0.0625]
  ];
  var clamp3 = (v, lo, hi) => Math.max(lo, Math.min(hi, v));
  function bendCurve(f, bend) {
    const x = clamp3(f, 0, 1);
    if (!bend) return x;
    return Math.expm1(x * bend / 10) / Math.expm1(bend / 10);
  }
  function bendSlope(f, bend) {
    if (!bend) return 1;
    const c = bend / 10;
    return c * Math.exp(c * clamp3(f, 0, 1)) / Math.expm1(c);
  }
  function readShapeText(text) {
    let body = String(text || "");
    let tag = "";
    const hash = body.indexOf("#");
    if (hash >= 0) {
      tag = body.slice(hash + 1);
      body = body.slice(0, hash);
    }
    let fine = 0;
    const bang = body.indexOf("!");
    if (bang >= 0) {
      fine = Number(body.slice(bang + 1)) || 0;
      body = body.slice(0, bang);
    }
    let cycle = 0;
    const at = body.indexOf("@");
    if (at >= 0) {
      cycle = Math.min(MAX_LAG, Number(body.slice(at + 1)) || 0);
      body = body.slice(0, at);
    }
    const points = body ? body.split("/").map((p) => {
      const [t, lag, bend] = p.split("~").map(Number);
      return { t, lag, bend: bend || 0 };
    }) : [];
    let glide = 1;
    const g = /(?:^|-)g(\d{1,3})/.exec(tag);
    if (g && !/^(gate|swing)/.test(tag)) glide = Math.min(16, Number(g[1]));
    return { points, cycle, fine, glide, tag };
  }
  var pointText2 = (p) => `${p.t}~${p.lag}${p.bend ? `~${p.bend}` : ""}`;
  function shapeText(shape) {
    let text = shape.points.map(pointText2).join("/");
    if (shape.cycle) text += `@${shape.cycle}`;
    if (shape.fine) text += `!${shape.fine}`;
    if (shape.lane === 0 && shape.glide !== 1) text += `#g${shape.glide}`;
    return text;
  }
  function tidy(points) {
    return points.map((p, i) => {
      const next = points[i + 1];
      const bend = !next || next.t === p.t || next.lag === p.lag ? 0 : clamp3(Math.round(p.bend), -100, 100);
      return { t: p.t, lag: p.lag, bend };
    });
  }
  function withEnds(points) {
    const out = points.map((p) => ({ ...p }));
    if (!out.length) return [{ t: 0, lag: UNIT2, bend: 0 }, { t: UNIT2, lag: UNIT2, bend: 0 }];
    if (out[0].t > 0) out.unshift({ t: 0, lag: out[0].lag, bend: 0 });
    if (out[out.length - 1].t < UNIT2) out.push({ t: UNIT2, lag: out[out.length - 1].lag, bend: 0 });
    return out;
  }
  function valueAt(points, t) {
    if (!points.length) return 0;
    if (t < points[0].t) return points[0].lag;
    for (let i = 0; i < points.length; i++) {
      const next = points[i + 1];
      if (!next) return points[i].lag;
      if (next.t > t) {
        const p = points[i];
        const span = next.t - p.t;
        if (span <= 0) continue;
        return p.lag + (next.lag - p.lag) * bendCurve((t - p.t) / span, p.bend);
      }
    }
    return points[points.length - 1].lag;
  }
  function valueBefore(points, t) {
    for (let i = 0; i + 1 < points.length; i++) {
      const p = points[i];
      const next = points[i + 1];
      if (next.t >= t && p.t < t) return p.lag + (next.lag - p.lag) * bendCurve((t - p.t) / (next.t - p.t), p.bend);
    }
    return valueAt(points, t);
  }
  function blockUnits(block, beats) {
    return Math.max(1, Math.round(block.length / UNIT2 * beats * CYCLE_UNIT));
  }
  function spanOf(shape, block, beats) {
    return shape.cycle ? shape.cycle / CYCLE_UNIT * UNIT2 / beats : block.length;
  }
  function repeatCount(shape, block, beats) {
    return shape.cycle ? Math.max(1, Math.ceil(blockUnits(block, beats) / shape.cycle - 1e-9)) : 1;
  }
  function repeatLengths(block, beats) {
    const units = blockUnits(block, beats);
    const set = /* @__PURE__ */ new Set([units]);
    for (const [, b] of REPEAT_NOTES) {
      const u = Math.round(b * CYCLE_UNIT);
      if (u >= MIN_CYCLE && u < units) set.add(u);
    }
    return [...set].sort((a, b) => a - b);
  }
  function steppedCycle(shape, block, beats, dir) {
    const units = blockUnits(block, beats);
    const lengths = repeatLengths(block, beats);
    const now = shape.cycle || units;
    const next = dir > 0 ? [...lengths].reverse().find((u) => u < now) : lengths.find((u) => u > now);
    if (next === void 0) return null;
    return next >= units || next > MAX_LAG ? 0 : next;
  }
  var FRACTIONS = [1, 2, 4, 8, 16, 3, 6];
  function beatWords(beats) {
    let words = null;
    for (const d of FRACTIONS) {
      const n = Math.round(beats * d);
      if (Math.abs(n / d - beats) <= 1e-3) {
        const whole = Math.floor(n / d);
        const rest = n - whole * d;
        words = rest ? `${whole ? `${whole} ` : ""}${rest}/${d}` : `${whole}`;
        break;
      }
    }
    if (words === null) words = String(Number(beats.toFixed(2)));
    return `${words} ${beats <= 1 + 1e-9 ? "beat" : "beats"}`;
  }
  function repeatLabel(cycle) {
    if (!cycle) return "Whole block";
    const note = REPEAT_NOTES.find(([, b]) => Math.round(b * CYCLE_UNIT) === cycle);
    return `Each ${note ? note[0] : beatWords(cycle / CYCLE_UNIT)}`;
  }
  function writtenOut(shape, lengths, units) {
    const good = lengths.filter((l) => l > 0);
    if (!good.length) return null;
    const behind = shape.lane === 0 && !shape.fine;
    const out = [];
    const push = (t, lag, bend) => {
      const p = { t: clamp3(Math.round(t), 0, UNIT2), lag: clamp3(Math.round(lag), 0, shape.lane === 0 ? MAX_LAG : UNIT2), bend };
      const last = out[out.length - 1];
      if (last && last.t === p.t && last.lag === p.lag) {
        last.bend = p.bend;
        return;
      }
      if (out.length >= 2 && out[out.length - 1].t === p.t && out[out.length - 2].t === p.t) out.pop();
      out.push(p);
    };
    let start3 = 0;
    for (let k = 0; start3 < units - 1e-9 && k < 1e4; k++) {
      const length = good[k % good.length];
      const end = Math.min(units, start3 + length);
      const place = (t) => (start3 + t / UNIT2 * length) / units * UNIT2;
      const level = (lag) => behind ? (start3 + lag / UNIT2 * length) / units * UNIT2 : lag;
      const cutAt = (end - start3) / length * UNIT2;
      const pts = shape.points;
      for (let i = 0; i < pts.length; i++) {
        const p = pts[i];
        if (p.t > cutAt + 1e-9) break;
        const next = pts[i + 1];
        let bend = p.bend;
        if (next && next.t > cutAt + 1e-9) {
          bend = Math.round(p.bend * (cutAt - p.t) / (next.t - p.t));
          push(place(p.t), level(p.lag), bend);
          push(place(cutAt), level(valueAt(pts, cutAt)), 0);
          break;
        }
        push(place(p.t), level(p.lag), next ? bend : 0);
      }
      start3 = end;
    }
    const points = tidy(out);
    return points.length > MOST_POINTS2 ? null : points;
  }
  function snapUnits(value, span, free, top) {
    const q = free ? 1 : Math.max(1, 3 * UNIT2 / span);
    return clamp3(Math.round(Math.round(value / q) * q), 0, top);
  }
  function movePoint(points, i, t, lag) {
    const out = points.map((p) => ({ ...p }));
    const last = out.length - 1;
    let nt = t;
    if (i === 0) nt = 0;
    else if (i === last) nt = UNIT2;
    else {
      const prev = out[i - 1];
      const next = out[i + 1];
      let lo = prev.t;
      if (i - 2 >= 0 && out[i - 2].t === prev.t) lo = prev.t + 1;
      let hi = next.t;
      if (i + 2 <= last && out[i + 2].t === next.t) hi = next.t - 1;
      nt = clamp3(t, lo, Math.max(lo, hi));
    }
    out[i].t = nt;
    out[i].lag = lag;
    return tidy(out);
  }
  function moveGroup(points, chosen, dt, dv, top) {
    const set = new Set(chosen);
    const last = points.length - 1;
    let lo = -Infinity;
    let hi = Infinity;
    if (set.has(0) || set.has(last)) {
      lo = 0;
      hi = 0;
    }
    for (const i of set) {
      let l = i - 1;
      while (l >= 0 && set.has(l)) l--;
      let r = i + 1;
      while (r <= last && set.has(r)) r++;
      if (l >= 0) lo = Math.max(lo, points[l].t + 1 - points[i].t);
      if (r <= last) hi = Math.min(hi, points[r].t - 1 - points[i].t);
    }
    const shift = lo > hi ? 0 : clamp3(dt, lo, hi);
    let vlo = -Infinity;
    let vhi = Infinity;
    for (const i of set) {
      vlo = Math.max(vlo, -points[i].lag);
      vhi = Math.min(vhi, top - points[i].lag);
    }
    const lift = clamp3(dv, vlo, vhi);
    return tidy(points.map((p, i) => set.has(i) ? { ...p, t: p.t + shift, lag: p.lag + lift } : { ...p }));
  }
  function bendFor(f, h) {
    const target = clamp3(h, 5e-3, 0.995);
    let lo = -100;
    let hi = 100;
    for (let k = 0; k < 40; k++) {
      const mid = (lo + hi) / 2;
      if (bendCurve(f, mid) > target) lo = mid;
      else hi = mid;
    }
    return Math.round((lo + hi) / 2);
  }
  function limitBends(points) {
    return points.map((p, i) => {
      const next = points[i + 1];
      if (!p.bend || !next || next.t === p.t) return { ...p };
      const slope = (next.lag - p.lag) / (next.t - p.t);
      if (!slope) return { ...p, bend: 0 };
      const limit = slope > 0 ? (MAX_BEND_SPEED + 1) / slope : (MAX_BEND_SPEED - 1) / -slope;
      if (limit < 1) return { ...p, bend: 0 };
      let lo = 0;
      let hi = 100;
      for (let k = 0; k < 30; k++) {
        const mid = (lo + hi) / 2;
        if (bendSlope(1, mid) <= limit) lo = mid;
        else hi = mid;
      }
      const most = Math.floor(lo);
      return { ...p, bend: clamp3(p.bend, -most, most) };
    });
  }
  function lineSpeed(points, i, f) {
    const p = points[i];
    const next = points[i + 1];
    if (!next || next.t === p.t) return null;
    return 1 - (next.lag - p.lag) / (next.t - p.t) * bendSlope(f, p.bend);
  }
  function addPoint(points, t) {
    if (points.length >= MOST_POINTS2 || t <= 0 || t >= UNIT2) return null;
    if (points.filter((p2) => p2.t === t).length) return null;
    const i = points.findIndex((p2, k) => points[k + 1] && p2.t < t && points[k + 1].t > t);
    if (i < 0) return null;
    const p = points[i];
    const next = points[i + 1];
    const share = (t - p.t) / (next.t - p.t);
    const lag = Math.round(p.lag + (next.lag - p.lag) * bendCurve(share, p.bend));
    const out = points.map((q) => ({ ...q }));
    out[i].bend = Math.round(p.bend * share);
    out.splice(i + 1, 0, { t, lag, bend: Math.round(p.bend * (1 - share)) });
    return { points: tidy(out), index: i + 1 };
  }
  function removePoints(points, indexes) {
    const gone = new Set(indexes.filter((i) => i > 0 && i < points.length - 1));
    if (!gone.size) return null;
    return tidy(points.filter((_, i) => !gone.has(i)));
  }
  function steppedPoints(points, cells, n) {
    const edge = (c) => Math.round(c * UNIT2 / n);
    const runs = [];
    for (let c = 0; c < n; c++) {
      if (!cells.has(c)) continue;
      if (runs.length && runs[runs.length - 1].end === c) runs[runs.length - 1].end = c + 1;
      else runs.push({ start: c, end: c + 1 });
    }
    const out = [];
    const push = (t2, lag, bend = 0) => {
      const last = out[out.length - 1];
      const v = Math.round(lag);
      if (last && last.t === t2 && last.lag === v) {
        last.bend = bend;
        return;
      }
      if (out.length >= 2 && out[out.length - 1].t === t2 && out[out.length - 2].t === t2) out.pop();
      out.push({ t: t2, lag: v, bend });
    };
    const seg = (x) => points.findIndex((p, k) => points[k + 1] && p.t <= x && points[k + 1].t > x);
    const share = (x, y) => {
      const k = seg((x + y) / 2);
      if (k < 0 || !points[k].bend) return 0;
      return Math.round(points[k].bend * (y - x) / (points[k + 1].t - points[k].t));
    };
    const copy = (a, b) => {
      const at = points.filter((p) => p.t === a);
      const stops = [
        { t: a, lag: at.length ? at[at.length - 1].lag : valueAt(points, a) },
        ...points.filter((p) => p.t > a && p.t < b),
        { t: b, lag: valueBefore(points, b) }
      ];
      stops.forEach((p, k) => push(p.t, p.lag, stops[k + 1] ? share(p.t, stops[k + 1].t) : 0));
    };
    let t = 0;
    for (const run of runs) {
      const a = edge(run.start);
      if (a > t) copy(t, a);
      for (let c = run.start; c < run.end; c++) {
        push(edge(c), cells.get(c));
        push(edge(c + 1), cells.get(c));
      }
      t = edge(run.end);
    }
    if (t < UNIT2) copy(t, UNIT2);
    const merged = out.filter((p, i) => {
      const a = out[i - 1];
      const b = out[i + 1];
      return !(a && b && a.lag === p.lag && b.lag === p.lag && !a.bend && !p.bend && a.t < p.t && p.t < b.t);
    });
    return tidy(merged);
  }
  function straightFit(samples, most) {
    const n = samples.length;
    const keep = (tol2) => {
      const marks = new Array(n).fill(false);
      marks[0] = true;
      marks[n - 1] = true;
      const stack = [[0, n - 1]];
      while (stack.length) {
        const [a, b] = stack.pop();
        let worst = -1;
        let far = tol2;
        for (let i = a + 1; i < b; i++) {
          const line = samples[a] + (samples[b] - samples[a]) * (i - a) / (b - a);
          const d = Math.abs(samples[i] - line);
          if (d > far) {
            far = d;
            worst = i;
          }
        }
        if (worst >= 0) {
          marks[worst] = true;
          stack.push([a, worst], [worst, b]);
        }
      }
      return marks.map((m, i) => m ? i : -1).filter((i) => i >= 0);
    };
    let tol = 0.6;
    let kept = keep(tol);
    while (kept.length > most) {
      tol *= 1.5;
      kept = keep(tol);
    }
    return kept.map((i) => ({ t: Math.round(i * UNIT2 / (n - 1)), lag: clamp3(Math.round(samples[i]), 0, UNIT2), bend: 0 }));
  }
  function insertPoint(points, t, lag) {
    if (points.length >= MOST_POINTS2 || t < 0 || t > UNIT2) return null;
    if (points.filter((p2) => p2.t === t).length >= 2) return null;
    let i = points.length - 1;
    while (i > 0 && points[i].t > t) i--;
    if (i === points.length - 1) i = points.length - 2;
    const p = points[i];
    const next = points[i + 1];
    const share = next.t > p.t ? Math.max(0, Math.min(1, (t - p.t) / (next.t - p.t))) : 0;
    const out = points.map((q) => ({ ...q }));
    out[i].bend = Math.round(p.bend * share);
    out.splice(i + 1, 0, { t, lag, bend: Math.round(p.bend * (1 - share)) });
    return { points: tidy(out), index: i + 1 };
  }

  // web/src/shapeEditor.js
  var EDIT_MARGIN = 12;
  var VOLUME_TOP = 20;
  var FILTER_TOP2 = 4;
  var MIN_VIEW_BEATS = 2;
  var DRAW_STEPS_KEY = "orvoKavel.drawSteps";
  var TIME_MODES = ["repeat", "half", "reverse", "scratch", "stop", "start"];
  function readDrawSteps(storage = globalThis.localStorage) {
    try {
      return !storage || storage.getItem(DRAW_STEPS_KEY) !== "off";
    } catch {
      return true;
    }
  }
  function storeDrawSteps(on, storage = globalThis.localStorage) {
    try {
      if (storage) storage.setItem(DRAW_STEPS_KEY, on ? "on" : "off");
    } catch {
    }
  }
  function startingCurve(block, parsed2, levels) {
    const model2 = raw();
    const ticks = block.length;
    if (block.mode === "drawn" || block.mode === "filterdrawn" || block.mode === "custom") return block.curve || "";
    if (block.mode === "mute") {
      const gain = levels.gainOf(block);
      if (gain !== null) return `0~${gain * UNIT2}/192~${gain * UNIT2}`;
      return model2.drawnFrom(block.variant, ticks, parsed2.length);
    }
    if (block.mode === "filter") return model2.filterDrawnFrom(block.variant, ticks, parsed2.length);
    if (TIME_MODES.includes(block.mode)) {
      const variant = block.mode === "half" && block.typed ? -(1 + 2 * Math.round(block.speed * 1e3) + (block.keep ? 1 : 0)) : block.variant;
      return model2.customFrom(block.mode, variant, ticks, parsed2.length);
    }
    return "";
  }
  function shapeOf(block, parsed2, levels) {
    const text = startingCurve(block, parsed2, levels);
    if (!text) return null;
    const read = readShapeText(text);
    const points = tidy(withEnds(read.points));
    return {
      b: block,
      points,
      cycle: read.cycle,
      fine: block.lane === 0 ? read.fine : 0,
      glide: block.lane === 0 ? read.glide : 1,
      lane: block.lane,
      run: block.mode === "mute" && levels.gainOf(block) !== null
    };
  }
  function fitDepth(shape, spanBeats) {
    if (shape.fine) return 2;
    const deepest = Math.max(0, ...shape.points.map((p) => p.lag)) / UNIT2;
    let depth = 2;
    for (let next = 1; next >= 1 / 64; next /= 2) {
      if (next * spanBeats < MIN_VIEW_BEATS - 1e-9 || deepest > 0.75 * next + 1e-9) break;
      depth = next;
    }
    return depth;
  }
  function createShapeEditor(page, { geometry, levels, width }) {
    const model2 = raw();
    let drawSteps = readDrawSteps();
    let trusted = false;
    const setPattern = page.setPattern;
    page.setPattern = (text) => {
      trusted = true;
      setPattern(text);
    };
    for (const name of ["undo", "redo"]) {
      const original = page.backend[name].bind(page.backend);
      page.backend[name] = (...args) => {
        trusted = true;
        return original(...args);
      };
    }
    const ed = {
      state: null,
      gesture: null,
      get drawSteps() {
        return drawSteps;
      },
      set drawSteps(on) {
        drawSteps = !!on;
        storeDrawSteps(drawSteps);
      }
    };
    const parsed2 = () => page.parse(page.currentText());
    const findIndex = (text) => {
      const s = ed.state;
      return page.parse(text).blocks.findIndex((b) => b.lane === s.lane && b.start === s.start);
    };
    ed.current = (text = page.currentText()) => {
      if (!ed.state) return null;
      const index = findIndex(text);
      if (index < 0) return null;
      const p = page.parse(text);
      const shape = shapeOf(p.blocks[index], p, levels);
      return shape ? { index, shape, text, beats: p.beats } : null;
    };
    ed.view = (cur = ed.current()) => {
      if (!cur) return null;
      const { shape, beats } = cur;
      const b = shape.b;
      const box = geometry.boxes()[b.lane];
      const w = width();
      const tick = w / TICKS3;
      const span = spanOf(shape, b, beats);
      const repeats = repeatCount(shape, b, beats);
      const left = b.start * tick;
      const right = (b.start + b.length) * tick;
      let top;
      let bottom;
      let max;
      if (b.lane === 0) {
        top = box.top + EDIT_MARGIN;
        bottom = box.top + box.height - EDIT_MARGIN;
        const spanBeats = span / TICKS3 * beats;
        if (!ed.state.depth || ed.state.depthKey !== `${span}|${shape.fine}`) {
          ed.state.depth = fitDepth(shape, spanBeats);
          ed.state.depthKey = `${span}|${shape.fine}`;
        }
        max = Math.min(MAX_LAG, Math.round(ed.state.depth * UNIT2));
      } else {
        top = box.top + (b.lane === 1 ? VOLUME_TOP : FILTER_TOP2);
        bottom = box.top + box.height;
        max = UNIT2;
      }
      const xOf = (k, t) => left + (k * span + t / UNIT2 * span) * tick;
      const yOf = (lag) => b.lane === 0 ? top + lag / max * (bottom - top) : bottom - lag / UNIT2 * (bottom - top);
      const repeatAt = (x) => Math.max(0, Math.min(repeats - 1, Math.floor((x - left) / (span * tick))));
      const tOf = (k, x) => ((x - left) / tick - k * span) / span * UNIT2;
      const valueOf = (y) => {
        if (b.lane === 0) return (y - top) / (bottom - top) * max;
        let v = (bottom - y) / (bottom - top);
        if (v > 0.97) v = 1;
        if (v < 0.03) v = 0;
        return Math.max(0, Math.min(1, v)) * UNIT2;
      };
      const past = (k, t) => xOf(k, t) > right + 0.5;
      return {
        ...cur,
        box,
        b,
        span,
        repeats,
        left,
        right,
        top,
        bottom,
        max,
        tick,
        xOf,
        yOf,
        repeatAt,
        tOf,
        valueOf,
        past,
        rect: { x: left, y: box.top, w: right - left, h: box.height },
        stepUnits: STEP / span * UNIT2
      };
    };
    ed.previewText = (cur, fields) => {
      const shape = { ...cur.shape, ...fields };
      return model2.setDrawn(cur.text, cur.index, shapeText(shape));
    };
    ed.write = (text) => {
      const result = plainDrawn(text, levels);
      if (result === page.currentText()) return result;
      page.setPattern(result);
      ed.state.text = page.currentText();
      return ed.state.text;
    };
    ed.editable = (text, index) => {
      const p = page.parse(text);
      const b = p.blocks[index];
      return !!b && !!shapeOf(b, p, levels);
    };
    ed.start = (index) => {
      const text = page.currentText();
      const b = page.parse(text).blocks[index];
      if (!b || !ed.editable(text, index)) return false;
      if (page.menu && page.menu.isOpen()) page.menu.close();
      if (page.dropDrag) page.dropDrag();
      ed.state = {
        lane: b.lane,
        start: b.start,
        length: b.length,
        k: 0,
        picked: -1,
        slot: page.S.slot,
        layer: page.shownLayer(),
        chosen: null,
        depth: 0,
        depthKey: "",
        text
      };
      ed.gesture = null;
      if (page.setFocusLane) page.setFocusLane(b.lane);
      if (page.clearSelection) page.clearSelection();
      page.render();
      return true;
    };
    ed.finish = () => {
      if (!ed.state) return;
      ed.state = null;
      ed.gesture = null;
      page.render();
    };
    ed.chosen = () => {
      const c = ed.state && ed.state.chosen;
      return c && c.text === page.currentText() ? c.indexes : [];
    };
    ed.choose = (indexes) => {
      ed.state.chosen = indexes.length ? { indexes: [...new Set(indexes)].sort((a, b) => a - b), text: page.currentText() } : null;
    };
    ed.check = () => {
      const s = ed.state;
      if (!s) return;
      const text = page.currentText();
      const changed = text !== s.text;
      const external = changed && !trusted;
      trusted = false;
      if (changed) s.text = text;
      const now = ed.current(text);
      if (now) s.length = now.shape.b.length;
      const overlay = page.chainOpen || page.settingsOpen || page.loaderOpen && page.loaderOpen();
      if (external || overlay || page.S.slot !== s.slot || page.shownLayer() !== s.layer || page.focusLane !== s.lane || !ed.current(text)) {
        ed.gesture = null;
        ed.state = null;
        return;
      }
      if (changed) ed.hover = null;
      const cur = ed.current(text);
      if (s.picked >= cur.shape.points.length) s.picked = -1;
    };
    ed.cycleBeats = (cur) => cur.shape.cycle ? cur.shape.cycle / CYCLE_UNIT : cur.shape.b.length / TICKS3 * cur.beats;
    return ed;
  }

  // web/src/shapeDraw.js
  var SEGMENTS = 24;
  var SQUARE = 9;
  var BIG_SQUARE = 12;
  var RING = 4.5;
  var HELD_RING = 6;
  var LABEL_ROOM = 120;
  var FILTER_WORDS = { drive: /drive/i, crush: /crush|bit/i };
  function behindWords(lag, view, fineMs) {
    if (lag <= 0) return "IN TIME";
    if (fineMs) return `${Number((lag / 384 * fineMs).toFixed(2))} MS BEHIND`;
    const beats = lag / UNIT2 * (view.span / 192) * view.beats;
    return `${beatWords(beats)} BEHIND`.toUpperCase();
  }
  function speedWords(points, i, fine, msPerRepeat = 0) {
    const from = i === 0 ? 0 : i - 1;
    const a = points[from];
    const b = points[from + 1];
    if (!b) return "";
    if (a.t === b.t) return "JUMP";
    const places = fine ? 3 : 2;
    const word = (s) => Math.abs(s) < 0.02 ? "STOP" : `${Number(s.toFixed(places))}x`;
    const fineSpeed = (s) => fine && msPerRepeat > 0 ? 1 - fine * (1 - s) * 0.5 / msPerRepeat : s;
    const start3 = fineSpeed(lineSpeed(points, from, 0));
    const end = fineSpeed(lineSpeed(points, from, 1));
    const w0 = word(start3);
    const w1 = word(end);
    return a.bend && w0 !== w1 ? `${w0} TO ${w1}` : w0;
  }
  function levelWords(lane, lag, filterKind) {
    const v = lag / UNIT2;
    if (lane === 1) return v <= 0 ? "MUTE" : v >= 1 ? "FULL" : `${Math.round(v * 100)}%`;
    if (filterKind === "drive") return v >= 0.995 ? "CLEAN" : `DRIVE ${Math.round((1 - v) * 100)}%`;
    const hz = 20 * 1e3 ** v;
    if (filterKind === "crush") return v >= 0.995 ? "CLEAN" : `${Math.round(hz)} Hz RATE`;
    if (hz < 1e3) return `${Math.round(hz)} Hz`;
    if (hz >= 9950) return `${Math.round(hz / 1e3)} kHz`;
    return `${(hz / 1e3).toFixed(1)} kHz`;
  }
  function filterKindOf(block, info) {
    const label = info.name(block);
    if (FILTER_WORDS.drive.test(label)) return "drive";
    if (FILTER_WORDS.crush.test(label)) return "crush";
    return "cutoff";
  }
  function timeGrid(g, view, fineMs) {
    const { rect, top, bottom, max, span } = view;
    const stepW = view.tick * STEP;
    const half2 = stepW >= 40;
    const unit = half2 ? STEP / 2 : STEP;
    for (let t = 0, i = 0; t <= view.b.length + 1e-9; t += unit, i++) {
      const x = rect.x + t * view.tick;
      const steps = t / STEP;
      const fourth = Number.isInteger(steps) && steps % 4 === 0;
      const whole = Number.isInteger(steps);
      g.fillStyle = alpha(PAL.ink, fourth ? 0.36 : whole ? 0.2 : 0.08);
      g.fillRect(Math.round(x) - (fourth ? 1 : 0.5), rect.y, fourth ? 2 : 1, rect.h);
    }
    const unitsPerPx = max / Math.max(1, bottom - top);
    let row;
    if (fineMs) {
      const perMs = 384 / fineMs;
      const choices = [0.25, 0.5, 1, 2, 5, 10, 20];
      row = choices.map((ms) => ms * perMs).reduce((best, u) => Math.abs(u / unitsPerPx - stepW) < Math.abs(best / unitsPerPx - stepW) ? u : best);
    } else {
      const beatUnits = UNIT2 / (span / 192 * view.beats);
      let best = null;
      for (let e = -6; e <= 4; e++) {
        const u = beatUnits * 2 ** e;
        if (best === null || Math.abs(u / unitsPerPx - stepW) < Math.abs(best / unitsPerPx - stepW)) best = u;
      }
      row = best;
    }
    const rowPx = row / unitsPerPx;
    const rows = [];
    for (let lag = 0; lag <= max + 1e-6; lag += row) {
      rows.push(lag);
      const y = view.yOf(lag);
      g.fillStyle = alpha(PAL.ink, lag === 0 ? 0.6 : 0.2);
      g.fillRect(rect.x, Math.round(y) - (lag === 0 ? 1 : 0.5), rect.w, lag === 0 ? 2 : 1);
      if (rowPx >= 40 && lag + row / 2 <= max) {
        g.fillStyle = alpha(PAL.ink, 0.08);
        g.fillRect(rect.x, Math.round(view.yOf(lag + row / 2)), rect.w, 1);
      }
    }
    return rows;
  }
  function labelsAndRuler(g, view, rows, colour, fineMs, covered) {
    const { rect } = view;
    if (rect.w < LABEL_ROOM) return;
    g.font = `9px ${DISPLAY}`;
    g.textBaseline = "middle";
    const patch = (text, x, y, right) => {
      const w = g.measureText(text).width + 6;
      const left = right ? x - w : x;
      if (covered(left, y - 6, w, 12)) return;
      g.fillStyle = colour;
      g.fillRect(left, y - 6, w, 12);
      g.fillStyle = PAL.ink;
      g.fillText(text, left + 3, y);
    };
    patch(view.shape.cycle ? "EACH REPEAT IN TIME" : "IN TIME", rect.x + rect.w - 4, view.top - 6 + 6, true);
    patch(`${behindWords(view.max, view, fineMs).replace(/ BEHIND$/, "")} BEHIND`, rect.x + rect.w - 4, view.bottom, true);
    for (const lag of rows.slice(1)) {
      if (view.yOf(lag) > view.bottom - 14) break;
      patch(behindWords(lag, view, fineMs).replace(/ BEHIND$/, ""), rect.x + 3, view.yOf(lag), false);
    }
    g.textBaseline = "alphabetic";
  }
  function drawShape(g, view, ui) {
    const { rect, b, shape, repeats } = view;
    const points = ui.points || shape.points;
    const colour = ui.colour;
    const line = b.lane === 0 ? PAL.ink : PAL.fg;
    g.save();
    g.beginPath();
    g.rect(rect.x, rect.y, rect.w, rect.h);
    g.clip();
    const fineMs = shape.fine;
    const squares = [];
    if (b.lane === 0) {
      g.fillStyle = colour;
      g.fillRect(rect.x, rect.y, rect.w, rect.h);
    } else {
      g.fillStyle = PAL.lane;
      g.fillRect(rect.x, rect.y, rect.w, rect.h);
      g.fillStyle = alpha(colour, 0.26);
      g.fillRect(rect.x, rect.y, rect.w, rect.h);
    }
    const rows = b.lane === 0 ? timeGrid(g, view, fineMs) : [];
    if (ui.stepHover) {
      const { k, cell, n, lag } = ui.stepHover;
      const x0 = view.xOf(k, cell * UNIT2 / n);
      const x1 = view.xOf(k, (cell + 1) * UNIT2 / n);
      g.fillStyle = alpha(PAL.ink, 0.12);
      g.fillRect(x0, rect.y, x1 - x0, rect.h);
      g.fillStyle = PAL.ink;
      g.fillRect(x0, view.yOf(lag) - 2, x1 - x0, 4);
      g.font = `9px ${DISPLAY}`;
      g.fillText(behindWords(lag, view, fineMs), x0 + 3, view.yOf(lag) - 6);
    }
    for (let k = 0; k < repeats; k++) {
      const path = new Path2D();
      if (ui.played && ui.played[k] && ui.played[k].length > 1) {
        ui.played[k].forEach(([x, y], i) => i ? path.lineTo(x, y) : path.moveTo(x, y));
        g.strokeStyle = line;
        g.lineWidth = 2;
        g.lineJoin = "round";
        g.stroke(path);
        continue;
      }
      points.forEach((p, i) => {
        const x = view.xOf(k, p.t);
        if (i === 0) path.moveTo(x, view.yOf(p.lag));
        const next = points[i + 1];
        if (!next) return;
        if (next.t === p.t || !p.bend) {
          path.lineTo(view.xOf(k, next.t), view.yOf(next.lag));
          return;
        }
        for (let s = 1; s <= SEGMENTS; s++) {
          const f = s / SEGMENTS;
          path.lineTo(view.xOf(k, p.t + (next.t - p.t) * f), view.yOf(p.lag + (next.lag - p.lag) * bendCurve(f, p.bend)));
        }
      });
      if (b.lane > 0) {
        const area = new Path2D(path);
        area.lineTo(view.xOf(k, UNIT2), view.bottom);
        area.lineTo(view.xOf(k, 0), view.bottom);
        area.closePath();
        g.fillStyle = alpha(colour, 0.35);
        g.fill(area);
      }
      g.strokeStyle = line;
      g.lineWidth = 2;
      g.lineJoin = "round";
      g.stroke(path);
    }
    for (let k = 0; k < repeats; k++) {
      points.forEach((p, i) => {
        const next = points[i + 1];
        if (!next || next.t === p.t || next.lag === p.lag) return;
        const x = view.xOf(k, (p.t + next.t) / 2);
        if (x > view.right) return;
        const y = view.yOf(p.lag + (next.lag - p.lag) * bendCurve(0.5, p.bend));
        const held = ui.held && ui.held.kind === "bend" && ui.held.index === i;
        g.beginPath();
        g.arc(x, y, held ? HELD_RING : RING, 0, Math.PI * 2);
        g.fillStyle = PAL.ink;
        g.fill();
        g.strokeStyle = PAL.fg;
        g.lineWidth = 2;
        g.stroke();
      });
    }
    g.restore();
    const chosen = new Set(ui.chosen || []);
    for (let k = 0; k < repeats; k++) {
      points.forEach((p, i) => {
        if (view.past(k, p.t)) return;
        const big = ui.held && ui.held.kind === "point" && ui.held.index === i || ui.hoverPoint === i || ui.picked === i;
        const size = big ? BIG_SQUARE : SQUARE;
        const box = view.box;
        const x = Math.max(rect.x, Math.min(view.right - size, view.xOf(k, p.t) - size / 2));
        const y = Math.max(box.top, Math.min(box.top + box.height - size, view.yOf(p.lag) - size / 2));
        squares.push({ x, y, w: size, h: size });
        g.fillStyle = PAL.ink;
        g.fillRect(x - 2, y - 2, size + 4, size + 4);
        g.fillStyle = chosen.has(i) ? PAL.ink : PAL.fg;
        g.fillRect(x, y, size, size);
        if (chosen.has(i)) {
          g.strokeStyle = PAL.fg;
          g.lineWidth = 2;
          g.strokeRect(x + 1, y + 1, size - 2, size - 2);
        }
        if (ui.picked === i) {
          g.fillStyle = PAL.ink;
          g.fillRect(x + size / 2 - 2, y + size / 2 - 2, 4, 4);
        }
      });
    }
    if (b.lane === 0) {
      const covered = (x, y, w, h) => squares.some((s) => s.x < x + w && s.x + s.w > x && s.y < y + h && s.y + s.h > y);
      labelsAndRuler(g, view, rows, colour, fineMs, covered);
    }
    if (ui.box) {
      const { x0, y0, x1, y1 } = ui.box;
      g.save();
      g.setLineDash([4, 3]);
      g.strokeStyle = b.lane === 0 ? PAL.ink : PAL.fg;
      g.lineWidth = 1;
      g.strokeRect(Math.min(x0, x1) + 0.5, Math.min(y0, y1) + 0.5, Math.abs(x1 - x0), Math.abs(y1 - y0));
      g.restore();
    }
    if (ui.label) {
      g.font = `9px ${DISPLAY}`;
      g.fillStyle = b.lane === 0 ? PAL.ink : PAL.fg;
      const w = g.measureText(ui.label.text).width;
      const x = Math.min(view.box.top >= 0 ? ui.label.x + 10 : ui.label.x, rect.x + rect.w - w - 4);
      const y = Math.max(view.box.top + 12, Math.min(view.box.top + view.box.height - 4, ui.label.y - 8));
      g.fillText(ui.label.text, Math.max(rect.x + 2, x), y);
    }
    g.font = `700 9px ${TEXT}`;
  }

  // web/src/shapeGestures.js
  var POINT_REACH = 11;
  var TOUCH_POINT_REACH = 18;
  var LINE_REACH = 8;
  var TOUCH_LINE_REACH = 16;
  var BEND_SNAP = 6;
  var MOVE_PX = 3;
  var BOX_PX = 4;
  var DOUBLE_MS2 = 450;
  var DOUBLE_PX2 = 12;
  var DEEPEN_PX = 6;
  var DEEPEN_MS = 300;
  var BOX_SLACK = 2;
  var clamp4 = (v, lo, hi) => Math.max(lo, Math.min(hi, v));
  function shapeHit(view, pt, { touch = false, stepsOnly = false } = {}) {
    const points = view.shape.points;
    const k = view.repeatAt(pt.x);
    const reach = touch ? TOUCH_POINT_REACH : POINT_REACH;
    let best = null;
    points.forEach((p, i) => {
      if (view.past(k, p.t)) return;
      const d = Math.hypot(view.xOf(k, p.t) - pt.x, view.yOf(p.lag) - pt.y);
      if (d <= reach && (!best || d < best.d)) best = { kind: "point", index: i, k, d };
    });
    if (best) return best;
    const lineReach = touch ? TOUCH_LINE_REACH : LINE_REACH;
    for (let i = 0; i + 1 < points.length; i++) {
      const p = points[i];
      const next = points[i + 1];
      if (next.t === p.t) continue;
      const x0 = view.xOf(k, p.t);
      const x1 = view.xOf(k, next.t);
      if (stepsOnly) {
        if (next.lag === p.lag) continue;
        const rx = view.xOf(k, (p.t + next.t) / 2);
        const ry = view.yOf(p.lag + (next.lag - p.lag) * bendCurve(0.5, p.bend));
        if (Math.hypot(rx - pt.x, ry - pt.y) <= reach) return { kind: "bend", index: i, k, f: 0.5 };
        continue;
      }
      if (pt.x < x0 || pt.x > x1) continue;
      const f = (pt.x - x0) / (x1 - x0);
      const y = view.yOf(p.lag + (next.lag - p.lag) * bendCurve(f, p.bend));
      if (Math.abs(pt.y - y) > lineReach) continue;
      if (next.lag === p.lag) return { kind: "level", index: i, k, f };
      return { kind: "bend", index: i, k, f: clamp4(f, 0.1, 0.9) };
    }
    const { rect } = view;
    if (pt.x >= rect.x && pt.x <= rect.x + rect.w && pt.y >= rect.y && pt.y <= rect.y + rect.h) {
      return { kind: stepsOnly ? "steps" : "add", index: -1, k };
    }
    return null;
  }
  function installShapeGestures(page, grid, ed, { draw }) {
    const model2 = raw();
    let lastClick = null;
    let hoverKey = "";
    const timeShape = (view) => view.b.lane === 0;
    const steps = (view) => timeShape(view) && ed.drawSteps;
    const quarter = (view) => Math.max(1, 3 * UNIT2 / view.span);
    function tAt(view, k, x, free) {
      return snapUnits(view.tOf(k, x), view.span, free, UNIT2);
    }
    function valueAt22(view, y, free) {
      const v = view.valueOf(y);
      if (!timeShape(view)) return clamp4(Math.round(v), 0, UNIT2);
      return snapUnits(v, view.span, free, view.max);
    }
    function audition(text) {
      page.backend.audition(page.S.slot, text ? withLayer(page.slotText(), page.shownLayer(), text) : "");
    }
    function labelFor(view, points, held, x, y) {
      const { b } = view;
      if (b.lane === 0) {
        const i = held.kind === "point" ? held.index : held.index + 1;
        const msPerRepeat = view.span / 192 * view.beats * 6e4 / (page.head.bpm || 120);
        let text = speedWords(points, i, view.shape.fine, msPerRepeat);
        if (held.kind !== "bend") text += `  ${behindWords(points[held.kind === "point" ? held.index : held.index].lag, view, view.shape.fine)}`;
        return { text, x, y };
      }
      const kind = b.lane === 2 ? filterKindOf(b, page.blockInfo) : "";
      const lag = held.kind === "bend" ? points[held.index].lag + (points[held.index + 1].lag - points[held.index].lag) * bendCurve(held.f, points[held.index].bend) : points[held.index].lag;
      return { text: levelWords(b.lane, lag, kind), x, y };
    }
    function pointsFor(G, view, pt, free) {
      const start3 = G.points;
      const top = timeShape(view) ? view.max : UNIT2;
      let out;
      if (G.kind === "point") {
        const q = free ? 1 : timeShape(view) ? quarter(view) : 1;
        if (G.group) {
          const dt = Math.round(Math.round((view.tOf(G.k, pt.x) - view.tOf(G.k, G.press.x)) / quarter(view)) * quarter(view));
          const raw0 = view.valueOf(pt.y) - view.valueOf(G.press.y);
          const dv = Math.round(Math.round(raw0 / q) * q);
          out = moveGroup(start3, G.group, free ? Math.round(view.tOf(G.k, pt.x) - view.tOf(G.k, G.press.x)) : dt, dv, top);
        } else {
          let index = G.index;
          const dx = pt.x - G.press.x;
          if (start3[index + 1] && start3[index + 1].t === start3[index].t && dx > 0) index += 1;
          else if (start3[index - 1] && start3[index - 1].t === start3[index].t && dx < 0) index -= 1;
          G.moving = index;
          out = movePoint(start3, index, tAt(view, G.k, pt.x, free), valueAt22(view, pt.y, free));
        }
      } else if (G.kind === "level") {
        const i = G.index;
        out = start3.map((p) => ({ ...p }));
        if (timeShape(view)) {
          const q = free ? 1 : quarter(view);
          const dv = Math.round(Math.round((view.valueOf(pt.y) - view.valueOf(G.press.y)) / q) * q);
          const lag = clamp4(start3[i].lag + dv, 0, top);
          out[i].lag = lag;
          out[i + 1].lag = lag;
        } else {
          const v = valueAt22(view, pt.y, free);
          out[i].lag = v;
          out[i + 1].lag = v;
        }
      } else if (G.kind === "bend") {
        const i = G.index;
        const p = start3[i];
        const next = start3[i + 1];
        const straight = view.yOf(p.lag + (next.lag - p.lag) * G.f);
        out = start3.map((x) => ({ ...x }));
        if (Math.abs(pt.y - straight) <= BEND_SNAP) out[i].bend = 0;
        else out[i].bend = bendFor(G.f, (view.valueOf(pt.y) - p.lag) / (next.lag - p.lag));
      }
      if (timeShape(view) && !view.shape.fine) out = limitBends(out);
      return out;
    }
    function deepen(view, pt) {
      if (!timeShape(view) || view.shape.fine || pt.y < view.bottom + DEEPEN_PX) return;
      const now = performance.now();
      if (ed.state.depth >= 2 || now - (ed.state.deepened || 0) < DEEPEN_MS) return;
      ed.state.deepened = now;
      ed.state.depth = Math.min(2, ed.state.depth * 2);
    }
    function preview(G, points) {
      G.result = points;
      G.preview = model2.setDrawn(G.text, G.cur.index, shapeText({ ...G.cur.shape, points }));
      audition(G.preview);
    }
    function freeT(view, x) {
      if (x >= view.right) return UNIT2;
      const k = view.repeatAt(x);
      return clamp4(view.tOf(k, x), 0, UNIT2);
    }
    function freeMove(G, view, pt) {
      const t = freeT(view, pt.x);
      const v = clamp4(view.valueOf(pt.y), 0, UNIT2);
      const from = G.lastFree || { t, v };
      const a = Math.round(Math.min(from.t, t));
      const b = Math.round(Math.max(from.t, t));
      for (let s = a; s <= b; s++) {
        const f = t === from.t ? 1 : (s - from.t) / (t - from.t);
        G.samples[s] = from.v + (v - from.v) * clamp4(f, 0, 1);
      }
      G.lastFree = { t, v };
      preview(G, straightFit(G.samples, G.most));
    }
    function stepCell(view, pt) {
      const n = Math.max(1, Math.round(view.span / 12));
      const k = view.repeatAt(pt.x);
      const cell = clamp4(Math.floor(view.tOf(k, pt.x) / UNIT2 * n), 0, n - 1);
      return { n, k, cell };
    }
    function stepLag(view, y, free) {
      const unit = view.stepUnits / (free ? 4 : 1);
      const lag = Math.round(view.valueOf(y) / unit) * unit;
      return clamp4(Math.round(lag), 0, Math.floor(view.max / unit) * unit);
    }
    function stepsMove(G, view, pt, free) {
      const { n, cell } = stepCell(view, pt);
      const lag = G.back ? 0 : stepLag(view, pt.y, free);
      const from = G.lastCell === null ? { cell, lag } : G.lastCell;
      const dir = Math.sign(cell - from.cell);
      const span = Math.abs(cell - from.cell);
      const want = [];
      for (let s = 1; s < span; s++) {
        const v = from.lag + (lag - from.lag) * s / span;
        want.push([from.cell + dir * s, G.back ? 0 : stepLag(view, view.yOf(v), free)]);
      }
      want.push([cell, lag]);
      for (const [c, l] of want) {
        const before = G.cells.get(c);
        G.cells.set(c, l);
        if (steppedPoints(G.points, G.cells, n).length > MOST_POINTS2) {
          if (before === void 0) G.cells.delete(c);
          else G.cells.set(c, before);
        }
      }
      G.lastCell = { cell, lag };
      preview(G, steppedPoints(G.points, G.cells, n));
    }
    function begin(kind, cur, view, pt, event, extra = {}) {
      ed.gesture = {
        kind,
        cur,
        text: cur.text,
        points: cur.shape.points,
        press: pt,
        last: pt,
        maxDist: 0,
        moved: false,
        free: event.shiftKey,
        time: performance.now(),
        preview: "",
        result: null,
        ...extra
      };
      try {
        grid.setPointerCapture(event.pointerId);
      } catch {
      }
      return ed.gesture;
    }
    function press2(event, pt, lane) {
      if (!ed.state) return false;
      const view = ed.view();
      if (!view) {
        ed.finish();
        return false;
      }
      event.preventDefault();
      const now = performance.now();
      const touch = event.pointerType === "touch";
      const hit = shapeHit(view, pt, { touch, stepsOnly: steps(view) });
      if (!hit) {
        ed.finish();
        return lane === page.focusLane || lane < 0;
      }
      const cur = view;
      const points = view.shape.points;
      const near = lastClick && now - lastClick.time < DOUBLE_MS2 && Math.hypot(pt.x - lastClick.x, pt.y - lastClick.y) <= DOUBLE_PX2;
      if (event.button === 2) {
        lastClick = null;
        if (hit.kind === "point") {
          const left = removePoints(points, [hit.index]);
          if (left) {
            ed.state.picked = -1;
            ed.write(ed.previewText(cur, { points: left }));
          }
        } else if (steps(view)) {
          begin("steps", cur, view, pt, event, { cells: /* @__PURE__ */ new Map(), lastCell: null, back: true });
          stepsMove(ed.gesture, view, pt, event.shiftKey);
        }
        page.render();
        return true;
      }
      if (event.button !== 0) return true;
      if (near) {
        const click = lastClick;
        lastClick = null;
        if (click.added && page.currentText() === click.added) {
          ed.state.picked = -1;
          ed.write(click.before);
          lastClick = { time: now, x: pt.x, y: pt.y, nothing: true };
        } else if (!click.nothing && click.point >= 0 && hit.kind === "point" && hit.index === click.point) {
          const left = removePoints(points, [hit.index]);
          if (left) {
            ed.state.picked = -1;
            ed.write(ed.previewText(cur, { points: left }));
          }
          lastClick = { time: now, x: pt.x, y: pt.y, nothing: true };
        }
        page.render();
        return true;
      }
      if (event.altKey && view.b.lane > 0) {
        const samples = [];
        for (let t = 0; t <= UNIT2; t++) samples.push(valueAt(points, t));
        const G = begin("free", cur, view, pt, event, { samples, lastFree: null, most: Math.max(FIT_POINTS, points.length) });
        freeMove(G, view, pt);
        draw();
        return true;
      }
      if (hit.kind === "steps") {
        begin("steps", cur, view, pt, event, { cells: /* @__PURE__ */ new Map(), lastCell: null, back: false });
        stepsMove(ed.gesture, view, pt, event.shiftKey);
        draw();
        return true;
      }
      if (hit.kind === "add") {
        begin("add", cur, view, pt, event, { k: hit.k });
        return true;
      }
      const chosen = ed.chosen();
      const group = hit.kind === "point" && chosen.length > 1 && chosen.includes(hit.index) ? chosen : null;
      begin(hit.kind, cur, view, pt, event, { index: hit.index, k: hit.k, f: hit.f, group });
      if (hit.kind === "point") ed.state.picked = hit.index;
      draw();
      return true;
    }
    function move(event, pt) {
      if (!ed.state) return false;
      const G = ed.gesture;
      const view = ed.view();
      if (!view) return false;
      if (!G) {
        hover(view, pt, event);
        return true;
      }
      if (event.pointerType === "mouse" && event.buttons === 0) {
        release(G.last);
        return true;
      }
      G.last = pt;
      G.free = event.shiftKey;
      G.maxDist = Math.max(G.maxDist, Math.hypot(pt.x - G.press.x, pt.y - G.press.y));
      if (G.kind === "free") freeMove(G, view, pt);
      else if (G.kind === "steps") stepsMove(G, view, pt, event.shiftKey);
      else if (G.kind === "add" || G.kind === "box") {
        if (G.kind === "add" && G.maxDist > BOX_PX) G.kind = "box";
        if (G.kind === "box") G.box = { x0: G.press.x, y0: G.press.y, x1: pt.x, y1: pt.y };
      } else {
        if (!G.moved && G.maxDist <= MOVE_PX) return true;
        G.moved = true;
        deepen(view, pt);
        const again = ed.view();
        const points = pointsFor(G, again, pt, event.shiftKey);
        preview(G, points);
        const index = G.kind === "point" ? G.moving ?? G.index : G.index;
        G.label = labelFor(again, points, { kind: G.kind, index, f: G.f }, pt.x, pt.y);
      }
      draw();
      return true;
    }
    function finishBox(G, view) {
      const { x0, y0, x1, y1 } = G.box;
      const [l, r] = [Math.min(x0, x1) - BOX_SLACK, Math.max(x0, x1) + BOX_SLACK];
      const [t, b] = [Math.min(y0, y1) - BOX_SLACK, Math.max(y0, y1) + BOX_SLACK];
      const points = view.shape.points;
      const picked = G.free ? [...ed.chosen()] : [];
      for (let k = 0; k < view.repeats; k++) {
        points.forEach((p, i) => {
          if (view.past(k, p.t)) return;
          const x = view.xOf(k, p.t);
          const y = view.yOf(p.lag);
          if (x < l || x > r || y < t || y > b) return;
          picked.push(i);
          if (points[i - 1] && points[i - 1].t === p.t) picked.push(i - 1);
          if (points[i + 1] && points[i + 1].t === p.t) picked.push(i + 1);
        });
      }
      ed.choose(picked);
    }
    function release(pt) {
      const G = ed.gesture;
      if (!G || !ed.state) return false;
      ed.gesture = null;
      audition("");
      const view = ed.view();
      if (!view) {
        page.render();
        return true;
      }
      if (G.kind === "box") {
        finishBox(G, view);
        page.render();
        return true;
      }
      if (G.kind === "add") {
        const t = clamp4(tAt(view, G.k, G.press.x, G.free), 1, UNIT2 - 1);
        const added = insertPoint(view.shape.points, t, valueAt22(view, G.press.y, G.free));
        if (added) {
          const before = page.currentText();
          const written = ed.write(ed.previewText(view, { points: added.points }));
          ed.state.picked = added.index;
          lastClick = { time: G.time, x: G.press.x, y: G.press.y, added: written, before, point: -1 };
        }
        page.render();
        return true;
      }
      if ((G.kind === "level" || G.kind === "bend") && !G.moved) {
        const t = Math.round(clamp4(view.tOf(G.k, G.press.x), 1, UNIT2 - 1));
        const added = addPoint(view.shape.points, t);
        if (added) {
          const before = page.currentText();
          const written = ed.write(ed.previewText(view, { points: added.points }));
          ed.state.picked = added.index;
          lastClick = { time: G.time, x: G.press.x, y: G.press.y, added: written, before, point: -1 };
        }
        page.render();
        return true;
      }
      if (G.kind === "point" && !G.moved) {
        lastClick = { time: G.time, x: G.press.x, y: G.press.y, point: G.index };
        page.render();
        return true;
      }
      lastClick = null;
      if (G.kind === "free") {
        const samples = G.samples.map((v) => v.toFixed(1)).join(",");
        const fitted = model2.fitDrawn(samples, view.shape.cycle, G.most);
        if (fitted) G.preview = model2.setDrawn(G.text, G.cur.index, fitted);
      }
      if (G.preview && G.preview !== G.text) {
        ed.write(G.preview);
        if (G.group) ed.choose(G.group);
        if (G.kind === "point") ed.state.picked = G.moving ?? G.index;
      }
      page.render();
      return true;
    }
    function drop() {
      if (!ed.gesture) return false;
      ed.gesture = null;
      audition("");
      page.render();
      return true;
    }
    function hover(view, pt, event) {
      const hit = shapeHit(view, pt, { touch: event.pointerType === "touch", stepsOnly: steps(view) });
      let cursor = "default";
      ed.hover = null;
      if (hit) {
        if (hit.kind === "point") {
          cursor = "move";
          ed.hover = { point: hit.index };
        } else if (hit.kind === "level") cursor = "ns-resize";
        else if (hit.kind === "bend") cursor = "row-resize";
        else if (hit.kind === "steps") {
          cursor = "crosshair";
          const { n, k, cell } = stepCell(view, pt);
          ed.hover = { step: { n, k, cell, lag: stepLag(view, pt.y, event.shiftKey) } };
        } else cursor = "crosshair";
      }
      grid.style.cursor = cursor;
      const key = JSON.stringify(ed.hover);
      if (key !== hoverKey) {
        hoverKey = key;
        draw();
      }
    }
    return { press: press2, move, release, drop };
  }

  // web/src/shapeOptions.js
  var LANE_WORDS = ["time", "volume", "filter"];
  var EDIT_HINT = "Drag points or rings; click a line to add a point";
  var SAVE_NOTE2 = "It shows with the Custom tool's curves, in every project. Saving over a name replaces it.";
  var SIXTEENTH = CYCLE_UNIT / 4;
  function glideLabel(glide) {
    const known = GLIDES.find(([g]) => g === glide);
    if (known) return glide === 0 ? "off" : known[1];
    return `${glide}/16`;
  }
  function installShapeOptions(page, ed) {
    const model2 = raw();
    const write = (cur, fields) => {
      ed.write(ed.previewText(cur, fields));
      page.render();
    };
    function repeatMenu(cur, anchor) {
      const { shape } = cur;
      const units = blockUnits(shape.b, cur.beats);
      const items = [{ label: "Whole block", tick: !shape.cycle, action: () => write(cur, { cycle: 0 }) }, { separator: true }];
      for (const [name, beats] of REPEAT_NOTES) {
        const u = Math.round(beats * CYCLE_UNIT);
        if (u < MIN_CYCLE || u >= units) continue;
        items.push({ label: name, tick: shape.cycle === u, action: () => write(cur, { cycle: u }) });
      }
      items.push({ separator: true });
      items.push({ label: "Rhythm (long, short, long)", action: () => openRhythm(cur, anchor) });
      page.showMenu(items, anchor);
    }
    function openRhythm(cur, anchor) {
      if (!page.openRhythm) return;
      const units = blockUnits(cur.shape.b, cur.beats);
      page.openRhythm(anchor, {
        rhythm: "",
        preview: (lengths) => {
          const points = writtenOut(cur.shape, lengths.map((l) => l * SIXTEENTH), units);
          return points ? model2.setDrawn(cur.text, cur.index, shapeText({ ...cur.shape, points, cycle: 0 })) : null;
        },
        closed: () => page.render()
      });
    }
    function bakeButton(cur) {
      const { shape } = cur;
      const units = blockUnits(shape.b, cur.beats);
      const points = shape.cycle ? writtenOut(shape, [shape.cycle], units) : null;
      let tip = "Write the repeats out as one shape across the block, so each can be changed on its own";
      if (!shape.cycle) tip = "Write the repeats out one by one: pick a note length first";
      else if (!points) tip = "Too many points to write out: use fewer repeats or points first";
      return {
        key: "bake",
        label: "Bake repeats",
        tip,
        disabled: !points,
        action: () => {
          if (points) write(cur, { points, cycle: 0 });
        }
      };
    }
    function rangeMenu(cur, anchor) {
      const { shape } = cur;
      const view = ed.view(cur);
      const pick = (fine) => {
        if (fine === shape.fine) return;
        const scale = !shape.fine && fine ? MAX_LAG / view.max : 1;
        const points = shape.points.map((p) => ({ ...p, lag: Math.min(MAX_LAG, Math.round(p.lag * scale)) }));
        write(cur, { points, fine });
      };
      page.showMenu([
        { label: "Beats (follows the tempo)", tick: !shape.fine, action: () => pick(0) },
        { separator: true },
        ...FINE_RANGES.map((ms) => ({ label: `${ms} ms`, tick: shape.fine === ms, action: () => pick(ms) }))
      ], anchor);
    }
    function glideMenu(cur, anchor) {
      page.showMenu(GLIDES.map(([g, label]) => ({
        label,
        tick: cur.shape.glide === g,
        action: () => write(cur, { glide: g })
      })), anchor);
    }
    function saveCurve(cur) {
      const text = cur.shape.b.mode === "custom" ? cur.shape.b.curve : startingCurve(cur.shape.b, page.parse(cur.text), { gainOf: () => null });
      const mine = page.library.curves();
      const same2 = mine.find((c) => c.text === text || c.text === text.split("#")[0]);
      const save = page.saveCurve || ((name, t) => page.library.saveCurve(name, t).then((result) => {
        if (result.ok) page.tool.curve = { name, text: t };
        return result;
      }));
      page.prompt.prompt(
        "Save curve",
        SAVE_NOTE2,
        same2 ? same2.name : `My curve ${mine.length + 1}`,
        (name) => save(name, text)
      );
    }
    page.shapeRow = () => {
      if (!ed.state) return null;
      const cur = ed.current();
      if (!cur) return null;
      const { shape } = cur;
      const chosen = ed.chosen().filter((i) => i > 0 && i < shape.points.length - 1);
      const picked = ed.state.picked > 0 && ed.state.picked < shape.points.length - 1;
      const list = [{
        key: "del",
        label: "Delete",
        disabled: !chosen.length && !picked,
        tip: chosen.length ? "Delete the chosen points" : "Delete the picked point",
        action: () => page.deletePickedPoint()
      }];
      if (!shape.run) {
        const longer = steppedCycle(shape, shape.b, cur.beats, -1);
        const shorter = steppedCycle(shape, shape.b, cur.beats, 1);
        list.push({
          key: "longer",
          label: "\u2212",
          tip: "Longer repeats (fewer of them)",
          disabled: longer === null,
          action: () => {
            if (longer !== null) write(cur, { cycle: longer });
          }
        });
        list.push({
          key: "repeats",
          label: repeatLabel(shape.cycle),
          tip: "How long each repeat of the shape is",
          action: (anchor) => repeatMenu(cur, anchor)
        });
        list.push({
          key: "shorter",
          label: "+",
          tip: "Shorter repeats (more of them)",
          disabled: shorter === null,
          action: () => {
            if (shorter !== null) write(cur, { cycle: shorter });
          }
        });
        list.push(bakeButton(cur));
      }
      if (shape.lane === 0) {
        list.push({
          key: "range",
          label: shape.fine ? `${shape.fine} ms` : "Beats",
          tip: "How far behind the view reaches: beats follow the tempo, milliseconds stay put (wow and flutter)",
          action: (anchor) => rangeMenu(cur, anchor)
        });
        if (!shape.fine) {
          list.push({
            key: "glide",
            label: `Glide ${glideLabel(shape.glide)}`,
            tip: "How long each corner takes to ease from one speed to the next",
            action: (anchor) => glideMenu(cur, anchor)
          });
        }
        list.push({
          key: "steps",
          label: "Draw steps",
          toggle: true,
          lit: ed.drawSteps,
          tip: "Drag across the block to draw steps a step behind each other; right-drag puts them back in time; Shift for quarter steps",
          action: () => {
            ed.drawSteps = !ed.drawSteps;
            page.render();
          }
        });
        list.push({ key: "save", label: "Save", tip: "Save curve", action: () => saveCurve(cur) });
      }
      list.push({ key: "done", label: "Done", tip: "Stop editing (Enter)", stay: true, action: () => ed.finish() });
      for (const b of list) if (b.key !== "done") b.stay = true;
      return {
        list,
        caption: { lead: "Editing ", bold: LANE_WORDS[shape.lane], rest: "", hint: EDIT_HINT },
        colour: page.blockInfo.colour(shape.b)
      };
    };
  }

  // web/src/shapeEditing.js
  var PLAYED_SAMPLES = 1536;
  function playedLine(view, text) {
    const { shape, b } = view;
    if (shape.fine || !shape.glide || shape.points.length < 3) return null;
    const lags = timeline(text, PLAYED_SAMPLES);
    const spanBeats = view.span / 192 * view.beats;
    const lines = Array.from({ length: view.repeats }, () => []);
    for (let i = 0; i < PLAYED_SAMPLES; i++) {
      const tick = (i + 0.5) / PLAYED_SAMPLES * 192;
      if (tick < b.start || tick >= b.start + b.length) continue;
      const k = Math.min(view.repeats - 1, Math.floor((tick - b.start) / view.span));
      const t = (tick - b.start - k * view.span) / view.span * UNIT2;
      const lag = lags[i] < 0 ? valueAt(shape.points, t) : lags[i] / spanBeats * UNIT2 - k * UNIT2;
      lines[k].push([view.xOf(k, t), view.yOf(Math.max(0, lag))]);
    }
    lines.forEach((line, k) => {
      const first = shape.points[0];
      line.unshift([view.xOf(k, 0), view.yOf(first.lag)]);
    });
    return lines;
  }
  function installShapeEditing(page, grid, { geometry, levels, draw, info }) {
    const ed = createShapeEditor(page, { geometry, levels, width: () => grid.clientWidth * page.gridZoom(grid.clientWidth).zoom });
    page.gridZoom = (width) => {
      const s = ed.state;
      if (!s || !s.length) return { zoom: 1, offset: 0 };
      const blockWidth = s.length / 192 * width;
      if (blockWidth >= width / 4) return { zoom: 1, offset: 0 };
      const zoom = Math.min(8, width / 4 / blockWidth);
      const left = s.start / 192 * width;
      const centre = left + blockWidth / 2;
      let offset = Math.min(centre * zoom - centre, left * zoom);
      offset = Math.max(offset, (left + blockWidth) * zoom - width);
      return { zoom, offset: Math.max(0, Math.min(width * (zoom - 1), offset)) };
    };
    const gestures = installShapeGestures(page, grid, ed, { draw });
    installShapeOptions(page, ed);
    page.shapeEditor = { press: gestures.press, move: gestures.move, release: gestures.release, drop: gestures.drop };
    page.editBlock = (index) => ed.start(index);
    page.canEdit = (text, index) => ed.editable(text, index);
    page.finishEditing = () => ed.finish();
    page.leaveEditing = () => {
      if (ed.state) ed.finish();
    };
    page.isEditing = () => !!ed.state;
    page.editedShape = () => {
      const cur = ed.current();
      return cur ? { index: cur.index, shape: cur.shape, text: shapeText(cur.shape) } : null;
    };
    page.chosenPoints = () => ed.chosen();
    page.shapeModel = raw();
    page.shapeSpot = (t, lag, k = 0) => {
      const view = ed.view();
      if (!view) return null;
      const r = grid.getBoundingClientRect();
      const sx = r.width / grid.clientWidth;
      const sy = r.height / grid.clientHeight;
      const { offset } = page.gridZoom(grid.clientWidth);
      const x = (v) => r.left + (v - offset) * sx;
      return {
        x: x(view.xOf(k, t)),
        y: r.top + view.yOf(lag) * sy,
        top: r.top + view.top * sy,
        bottom: r.top + view.bottom * sy,
        left: x(view.left),
        right: x(view.right),
        max: view.max
      };
    };
    page.editedBlock = (b) => !!ed.state && b.lane === ed.state.lane && b.start === ed.state.start;
    page.deletePickedPoint = () => {
      const cur = ed.current();
      if (!cur) return false;
      const chosen = ed.chosen();
      const which = chosen.length ? chosen : ed.state.picked >= 0 ? [ed.state.picked] : [];
      const left = which.length ? removePoints(cur.shape.points, which) : null;
      if (!left) return false;
      ed.state.picked = -1;
      ed.state.chosen = null;
      ed.write(ed.previewText(cur, { points: left }));
      page.render();
      return true;
    };
    page.shapeKey = (event) => {
      if (!ed.state || page.menu.isOpen() || page.prompt.isOpen()) return false;
      const mod = event.ctrlKey || event.metaKey;
      const key = event.key;
      if (key === "Escape") {
        if (ed.gesture) gestures.drop();
        else if (ed.chosen().length) {
          ed.state.chosen = null;
          page.render();
        } else ed.finish();
        return true;
      }
      if (key === "Enter" && !mod) {
        ed.finish();
        return true;
      }
      if ((key === "Delete" || key === "Backspace") && !mod) {
        page.deletePickedPoint();
        return true;
      }
      if (mod && !event.altKey && key.toLowerCase() === "a") {
        const cur = ed.current();
        if (cur) ed.choose(cur.shape.points.map((_, i) => i));
        page.render();
        return true;
      }
      return false;
    };
    const leave2 = () => {
      if (!ed.state) return;
      gestures.drop();
      ed.finish();
    };
    window.addEventListener("blur", leave2);
    document.addEventListener("visibilitychange", () => {
      if (document.hidden) leave2();
    });
    const wrapped = /* @__PURE__ */ new Set();
    const wrapOverlays = () => {
      for (const name of ["showFind", "showLoader", "showChain", "showSettings"]) {
        const open = page[name];
        if (typeof open !== "function" || wrapped.has(name)) continue;
        wrapped.add(name);
        page[name] = (...args) => {
          if (name === "showFind" || args[0] !== false) leave2();
          return open(...args);
        };
      }
    };
    page.renderers.unshift(() => {
      wrapOverlays();
      ed.check();
    });
    return {
      preview: () => ed.gesture && ed.gesture.preview || "",
      draw(g) {
        if (!ed.state) return;
        const G = ed.gesture;
        const view = ed.view(ed.current(page.shownText()));
        if (!view) return;
        const held = G && G.moved && ["point", "level", "bend"].includes(G.kind) ? { kind: G.kind, index: G.kind === "point" ? G.moving ?? G.index : G.index } : null;
        const hover = ed.hover || {};
        drawShape(g, view, {
          colour: info.colour(view.b),
          played: view.b.lane === 0 ? playedLine(view, view.text) : null,
          held,
          picked: ed.state.picked,
          chosen: ed.chosen().length ? ed.chosen() : G && G.group || [],
          hoverPoint: hover.point ?? -1,
          stepHover: G ? null : hover.step,
          box: G && G.kind === "box" ? G.box : null,
          label: G && G.label && G.moved ? G.label : null
        });
      }
    };
  }

  // web/src/grid.js
  var LANE_NAMES = ["PATTERN", "VOLUME", "FILTER"];
  var FOCUS_MS = 200;
  var LEVEL_RULES = [[0.25, "25%"], [0.5, "50%"], [0.75, "75%"], [1, "FULL"]];
  var FILTER_RULES = [[100, "100 Hz"], [1e3, "1 kHz"], [1e4, "10 kHz"]];
  function sizeCanvas(canvas, scale) {
    const ratio = backingRatio(window.devicePixelRatio, scale);
    const width = canvas.clientWidth;
    const height = canvas.clientHeight;
    const w = Math.round(width * ratio);
    const h = Math.round(height * ratio);
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    const context = canvas.getContext("2d");
    context.setTransform(w / Math.max(1, width), 0, 0, h / Math.max(1, height), 0, 0);
    return { context, width, height };
  }
  function createGridDrawing(page) {
    const grid = document.getElementById("grid");
    const time = document.getElementById("time");
    const model2 = raw();
    const info = createBlockInfo(page.catalogue);
    const levels = createLevelVariants(page.catalogue);
    const selection = createSelection(page);
    page.focusLane = 0;
    page.hoverTick = -1;
    page.stampTick = -1;
    page.levelMark = null;
    page.sliceMark = null;
    page.blockInfo = info;
    let shown = null;
    let easing = null;
    function heights() {
      const target = laneHeights(grid.clientHeight, page.focusLane);
      if (!shown) shown = target;
      if (easing) {
        const t = Math.min(1, (performance.now() - easing.at) / FOCUS_MS);
        shown = easing.from.map((h, i) => Math.round(h + (target[i] - h) * easeOutCubic(t)));
        if (t >= 1) easing = null;
      } else shown = target;
      return shown;
    }
    const geometry = { boxes: () => laneBoxes(heights()), COMPACT, TAG: TAG2 };
    page.setFocusLane = (lane) => {
      if (lane === page.focusLane) return;
      const from = heights().slice();
      page.focusLane = lane;
      if (reducedMotion()) return page.draw();
      easing = { from, at: performance.now() };
      const step = () => {
        page.draw();
        if (easing) requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    };
    page.clearSelection = () => {
      selection.clear();
      page.draw();
    };
    page.setSelection = (start3, end, lanes) => {
      selection.set(start3, end, lanes);
      page.draw();
    };
    page.setSelectedStart = (tick, lane) => {
      selection.selectAt(tick, lane);
      page.draw();
    };
    page.selectedBlocks = () => selection.indexes();
    Object.defineProperty(page, "selection", { get: () => selection.get(), configurable: true });
    function editorMiddle() {
      const stage = document.getElementById("stage");
      const scale = page.scale || 1;
      const s = stage.getBoundingClientRect();
      const r = grid.getBoundingClientRect();
      const x = (s.left + s.width / 2 - r.left) / scale;
      const y = (s.top + s.height / 2 - r.top) / scale;
      return { x, y, halfDiagonal: Math.hypot(stage.clientWidth, stage.clientHeight) / 2 };
    }
    function drawRuler(g, width, beats) {
      const stepWidth = width / STEPS;
      g.textBaseline = "alphabetic";
      for (let group = 0; group < STEPS / 4; group++) {
        g.font = `13px ${DISPLAY}`;
        g.fillStyle = group === 0 ? PAL.fg : PAL.muted;
        g.fillText(rulerLabel(group, beats), group * 4 * stepWidth + 2, RULER - 11);
        g.fillStyle = PAL.beat;
        g.fillRect((group * 4 + 2) * stepWidth - 1.5, RULER - 17, 3, 3);
      }
    }
    function drawLane(g, box, width) {
      const stepWidth = width / STEPS;
      g.fillStyle = PAL.lane;
      g.fillRect(0, box.top, width, box.height);
      g.fillStyle = PAL.stripe;
      for (const from of [4, 12]) g.fillRect(from * stepWidth, box.top, 4 * stepWidth, box.height);
      for (let s = 1; s < STEPS; s++) {
        const beat = s % 4 === 0;
        g.fillStyle = beat ? PAL.beat : PAL.step;
        g.fillRect(Math.round(s * stepWidth) - (beat ? 1 : 0.5), box.top, beat ? 2 : 1, box.height);
      }
    }
    function drawLaneName(g, lane, box, blocks, focus) {
      g.font = `700 11px ${TEXT}`;
      g.letterSpacing = "1.5px";
      const label = LANE_NAMES[lane];
      const boxWidth = g.measureText(label).width + 28;
      const open = lane === focus;
      const h = open ? 26 : box.height;
      const covered = blocks.some((b) => b.lane === lane && b.start * (grid.clientWidth / TICKS3) < boxWidth);
      if (!covered) {
        const top = open ? box.top : box.top + (box.height - 26) / 2;
        g.fillStyle = PAL.lane;
        g.fillRect(0, top, boxWidth, Math.min(26, h));
        g.fillStyle = PAL.muted;
        g.fillText(label, 14, top + 17);
      }
      g.letterSpacing = "0px";
    }
    let outputKey = null;
    let outputValues = null;
    function outputPeaks(text, peaks) {
      if (outputKey && outputKey.text === text && outputKey.peaks === peaks) return outputValues;
      const lags = timeline(text, 384);
      const { beats } = page.parse(text);
      const source = lags.map((lag, i) => lag < 0 ? null : (i + 0.5) / 384 * TICKS3 - lag * TICKS3 / beats);
      const at = (t) => peaks[(Math.floor(t) % TICKS3 + TICKS3) % TICKS3];
      outputValues = source.map((s, i) => {
        if (s === null) return 0;
        let v = at(s);
        const next = source[i + 1];
        if (next !== null && next !== void 0 && Math.abs(next - s) <= 8) {
          for (let t = Math.min(s, next); t <= Math.max(s, next); t++) v = Math.max(v, at(t));
        }
        return v;
      });
      outputKey = { text, peaks };
      return outputValues;
    }
    function drawPeaks(g, box, width, dark, blocks) {
      const peaks = page.peaks;
      if (!peaks || !peaks.some((v) => v > 0)) return;
      const middle = box.top + box.height / 2;
      const reach = box.height / 2 - 6;
      let values = peaks;
      if (dark) {
        values = outputPeaks(page.shownText(), peaks);
        g.save();
        g.beginPath();
        for (const b of blocks) {
          const r = blockRect(b, box, width);
          g.rect(r.x, r.y, r.w, r.h);
        }
        g.clip();
      }
      const n = values.length;
      g.fillStyle = dark ? "rgba(18, 19, 23, 0.16)" : "rgba(242, 239, 232, 0.12)";
      g.beginPath();
      g.moveTo(0, middle);
      values.forEach((v, i) => g.lineTo(i / n * width, middle - v / 99 * reach));
      for (let i = n - 1; i >= 0; i--) g.lineTo(i / n * width, middle + values[i] / 99 * reach);
      g.closePath();
      g.fill();
      if (dark) g.restore();
    }
    function drawRules(g, lane, box, width) {
      const rules = lane === 1 ? LEVEL_RULES.map(([v, label]) => {
        const top = box.top + (box.height < COMPACT ? 3 : TAG2);
        return [box.top + box.height - v * (box.top + box.height - top), label];
      }) : FILTER_RULES.map(([hz, label]) => {
        const v = Math.log(hz / 20) / Math.log(2e4 / 20);
        return [box.top + box.height - v * (box.height - 4), label];
      });
      g.font = `700 9px ${TEXT}`;
      for (const [y, label] of rules) {
        g.fillStyle = "rgba(242, 239, 232, 0.14)";
        g.fillRect(0, Math.round(y), width, 1);
        const w = g.measureText(label).width + 8;
        g.fillStyle = PAL.lane;
        g.fillRect(width - w, y - 6, w, 12);
        g.fillStyle = PAL.muted;
        g.fillText(label, width - w + 4, y + 3);
      }
    }
    function drawLevelMark(g, box, width) {
      const mark = page.levelMark;
      const stepWidth = width / STEPS;
      const top = box.top + (box.height < COMPACT ? 3 : TAG2);
      const y = box.top + box.height - mark.gain * (box.top + box.height - top);
      g.fillStyle = PAL.fg;
      g.fillRect(mark.step * stepWidth + 1, y - 1.5, stepWidth - 2, 3);
      const label = mark.gain === 0 ? "MUTE" : mark.gain === 1 ? "FULL" : `${mark.gain * 100}%`;
      g.font = `700 9px ${TEXT}`;
      g.fillText(label, mark.step * stepWidth + 4, mark.gain === 1 ? y + 12 : y - 5);
    }
    function drawStampGhost(g, boxes, width) {
      const snippet = parseSnippet(page.tool.stamp.text);
      if (!snippet.text) return;
      const tick = width / TICKS3;
      const at = page.stampTick;
      const end = Math.min(TICKS3, at + Math.max(STEP, snippet.span));
      const lanes = [...new Set(snippet.blocks.map((b) => b.lane))];
      for (const lane of lanes) {
        g.fillStyle = alpha(PAL.lane, 0.82);
        g.fillRect(at * tick, boxes[lane].top, (end - at) * tick, boxes[lane].height);
      }
      for (const b of snippet.blocks) {
        if (at + b.start >= TICKS3) continue;
        const colour = info.colour(b);
        const r = blockRect({ ...b, start: at + b.start, length: Math.min(b.length, TICKS3 - at - b.start) }, boxes[b.lane], width);
        g.fillStyle = alpha(colour, 0.22);
        g.fillRect(r.x, r.y, r.w, r.h);
        g.strokeStyle = colour;
        g.lineWidth = 3;
        g.strokeRect(r.x + 1.5, r.y + 1.5, r.w - 3, r.h - 3);
        g.fillStyle = colour;
        g.font = `10px ${DISPLAY}`;
        const label = b.mode === "drawn" ? "VOLUME" : b.mode === "filterdrawn" ? "FILTER" : info.modes[b.mode].label.toUpperCase();
        g.fillText(label, r.x + 7, r.y + 16);
      }
      const lowest = boxes[Math.max(...lanes)];
      g.fillStyle = "rgba(255, 255, 255, 0.6)";
      g.fillRect(at * tick, lowest.top + lowest.height + 3, (end - at) * tick, 4);
    }
    function drawGrid(now) {
      const { context: g, width: shownWidth, height } = sizeCanvas(grid, page.scale);
      g.clearRect(0, 0, shownWidth, height);
      const { zoom, offset } = page.gridZoom(shownWidth);
      const width = shownWidth * zoom;
      g.save();
      g.translate(-offset, 0);
      const text = page.shownText();
      const parsed2 = page.parse(text);
      const { blocks, beats } = parsed2;
      const boxes = laneBoxes(heights());
      const dragging = gestures.active();
      const sel = selection.get();
      const selectedIdx = dragging && !gestures.gesture().range ? [] : blocks.map((b, i) => isSelected(b, sel) ? i : -1).filter((i) => i >= 0);
      const where = layerPosition(page.head, page.shownLayer(), beats, now);
      drawRuler(g, width, beats);
      boxes.forEach((box) => drawLane(g, box, width));
      drawPeaks(g, boxes[0], width, false, []);
      boxes.forEach((box, lane) => drawLaneName(g, lane, box, blocks, page.focusLane));
      const middle = editorMiddle();
      for (const b of blocks) {
        if (b.lane !== 0 || page.editedBlock(b)) continue;
        drawRaisedSide(g, blockRect(b, boxes[0], width), info.colour(b), middle, middle.halfDiagonal);
      }
      blocks.forEach((b, i) => {
        const rect = blockRect(b, boxes[b.lane], width);
        drawBlock(g, { block: b, rect, lane: b.lane, model: model2, info, beats, pass: where ? where.pass : null, middle });
        if (selectedIdx.includes(i)) {
          g.strokeStyle = PAL.fg;
          g.lineWidth = 3;
          g.strokeRect(rect.x + 1.5, rect.y + 1.5, rect.w - 3, rect.h - 3);
        }
      });
      drawPeaks(g, boxes[0], width, true, blocks.filter((b) => b.lane === 0));
      shapes.draw(g);
      if (selectedIdx.length === 1 && !dragging) {
        const b = blocks[selectedIdx[0]];
        const rect = blockRect(b, boxes[b.lane], width);
        const h = Math.max(4, Math.min(26, rect.h - 16));
        const inset = Math.min(8, Math.max(6, rect.w / 6));
        g.fillStyle = "#ffffff";
        g.fillRect(rect.x + inset, rect.y + (rect.h - h) / 2, 4, h);
        g.fillRect(rect.x + rect.w - inset - 4, rect.y + (rect.h - h) / 2, 4, h);
      }
      if (selectedIdx.length > 1 && !dragging) {
        const lowest = boxes[Math.max(...selectedIdx.map((i) => blocks[i].lane))];
        const tick = width / TICKS3;
        g.fillStyle = PAL.fg;
        g.fillRect(sel.start * tick, lowest.top + lowest.height + 3, (sel.end - sel.start) * tick, 4);
      }
      if (page.sliceMark && !dragging) {
        const m = page.sliceMark;
        const box = boxes[m.lane];
        const x = m.tick / TICKS3 * width;
        g.fillStyle = PAL.ink;
        g.fillRect(x - 2.5, box.top, 5, box.height);
        g.fillStyle = PAL.fg;
        g.fillRect(x - 1, box.top, 2, box.height);
      }
      if (page.tool.stamping && page.stampTick >= 0 && !dragging) drawStampGhost(g, boxes, width);
      const editingVolume = page.isEditing() && page.focusLane === 1;
      if (drawingLevels(page) || page.focusLane === 2 || editingVolume) {
        const lane = drawingLevels(page) || editingVolume ? 1 : 2;
        drawRules(g, lane, boxes[lane], width);
      }
      if (drawingLevels(page) && page.levelMark && !dragging) drawLevelMark(g, boxes[1], width);
      if (where) {
        const x = where.beat / beats * width;
        const bottom = boxes[2].top + boxes[2].height;
        g.fillStyle = PAL.fg;
        g.fillRect(x - 1, RULER - 4, 2, bottom - RULER + 4);
        g.beginPath();
        g.moveTo(x - 6, RULER - 10);
        g.lineTo(x + 6, RULER - 10);
        g.lineTo(x, RULER - 3);
        g.fill();
      }
      g.restore();
      const shownSel = sel.start < 0 ? "" : `${sel.start}-${sel.end}/${sel.lanes}`;
      if (grid.dataset.text !== page.currentText()) grid.dataset.text = page.currentText();
      if (grid.dataset.selection !== shownSel) grid.dataset.selection = shownSel;
      audition();
    }
    function isSelected(b, sel) {
      const G = gestures.gesture();
      if (G && G.range) return b.start >= G.range.start && b.start < G.range.end && G.range.lanes & 1 << b.lane;
      return inSelection(sel, b);
    }
    let auditioned = "";
    function audition() {
      const preview = gestures.preview();
      const G = gestures.gesture();
      if (preview && G && preview !== G.start) {
        const slotText = withLayer(page.slotText(), page.shownLayer(), preview);
        if (slotText !== auditioned) {
          auditioned = slotText;
          page.backend.audition(page.S.slot, slotText);
        }
      } else if (auditioned) {
        auditioned = "";
        page.backend.audition(page.S.slot, "");
      }
    }
    function drawTime(now) {
      const { context: g, width, height } = sizeCanvas(time, page.scale);
      const text = page.shownText();
      const { beats } = page.parse(text);
      const lags = timeline(text, Math.max(2, Math.round(width)));
      const where = layerPosition(page.head, page.shownLayer(), beats, now);
      const scale = drawTimeStrip(g, width, height, lags, where ? where.beat / beats * width : null);
      const tip = timeTip(scale);
      if (time.title !== tip) time.title = tip;
    }
    page.draw = () => {
      const now = performance.now();
      drawGrid(now);
      drawTime(now);
    };
    const gestures = installGestures(page, grid, { selection, geometry, levels, draw: () => page.draw() });
    installSelectionKeys(page, selection);
    const shapes = installShapeEditing(page, grid, { geometry, levels, info, draw: () => page.draw() });
    page.dragPreview = () => gestures.preview() || shapes.preview();
    page.dragging = gestures.active;
    page.dropDrag = gestures.drop;
    page.endDrag = gestures.end;
    return { drawGrid, drawTime };
  }

  // web/src/keyboard.js
  function inTextField(target) {
    return target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));
  }
  function installKeyboard(page) {
    const { backend } = page;
    const sheetOpen = () => !!page.settingsOpen || page.prompt.isOpen();
    window.addEventListener("keydown", (event) => {
      if (inTextField(event.target)) return;
      const mod = event.ctrlKey || event.metaKey;
      const key = event.key;
      const plain = !mod && !event.altKey;
      if (page.dragging && page.dragging()) {
        const letter = key.toLowerCase();
        if (key === "Escape") {
          event.preventDefault();
          page.dropDrag();
        } else if (mod && (letter === "z" || letter === "y")) event.preventDefault();
        return;
      }
      if (page.shapeKey && page.shapeKey(event)) {
        event.preventDefault();
        return;
      }
      if (key === "Escape") {
        if (page.menu.isOpen()) page.menu.close();
        else if (page.prompt.isOpen()) page.prompt.close();
        else if (page.settingsOpen) page.showSettings(false);
        else if (page.chainOpen) page.showChain(false);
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
      if ((key === "Delete" || key === "Backspace") && !mod && page.deleteSelected) {
        if (page.deleteSelected()) event.preventDefault();
        return;
      }
      if (mod && !event.altKey) {
        const letter = key.toLowerCase();
        const blockKeys = {
          a: () => page.selectAll(),
          d: () => page.duplicateSelected(),
          c: () => page.copySelected(false),
          x: () => page.copySelected(true),
          v: () => page.pasteBlocks()
        };
        if (!event.shiftKey && blockKeys[letter] && page.selectAll && !sheetOpen()) {
          event.preventDefault();
          blockKeys[letter]();
          return;
        }
        if (letter === "o") {
          event.preventDefault();
          if (!sheetOpen() && page.showLoader) page.showLoader("patterns");
          return;
        }
        if (letter === "f" && !event.shiftKey) {
          event.preventDefault();
          if (!sheetOpen() && page.showFind) page.showFind();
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

  // web/src/menu.js
  var MIN_WIDTH = 210;
  var GAP2 = 4;
  var SUBMENU_RISE = 6;
  function createMenus(stage) {
    const levels = [];
    let opener = null;
    let swallowClickOn = null;
    function closeFrom(level) {
      while (levels.length > level) {
        const { element: element2, onClose } = levels.pop();
        element2.remove();
        if (onClose) onClose();
      }
      if (!levels.length) opener = null;
    }
    const closeAll = () => closeFrom(0);
    function pressed(event) {
      swallowClickOn = null;
      if (!levels.length) return;
      if (levels.some(({ element: element2 }) => element2.contains(event.target))) return;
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
    function openLevel(level, element2, onClose) {
      closeFrom(level);
      levels.push({ element: element2, onClose });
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
      const element2 = document.createElement("div");
      element2.className = "menu";
      element2.setAttribute("role", "menu");
      element2.dataset.level = String(level);
      element2.style.minWidth = `${width}px`;
      element2.style.maxHeight = `${stage.offsetHeight - 16}px`;
      const header = items.find((item) => item.header !== void 0);
      if (header) element2.setAttribute("aria-label", header.header);
      for (const item of items) element2.append(row(item, level, element2));
      element2.style.visibility = "hidden";
      stage.append(element2);
      return element2;
    }
    function openSubmenu(items, button, level, parent) {
      const width = Number(parent.dataset.width) || MIN_WIDTH;
      const element2 = build(items, level, width);
      element2.dataset.width = String(width);
      openLevel(level, element2, () => button.classList.remove("open"));
      levels[level].from = button;
      button.classList.add("open");
      const item = toStage(stage, button.getBoundingClientRect());
      const w = element2.offsetWidth;
      let left = item.right;
      if (left + w > stage.offsetWidth - 8) left = item.left - w;
      placeInside(stage, element2, left, item.top - SUBMENU_RISE);
    }
    function showMenu(items, anchor, options = {}) {
      const width = options.width || MIN_WIDTH;
      closeAll();
      const element2 = build(items, 0, width);
      element2.dataset.width = String(width);
      openLevel(0, element2, options.onClose);
      opener = anchor instanceof Element ? anchor : null;
      const box = anchor instanceof Element ? toStage(stage, anchor.getBoundingClientRect()) : toStage(stage, { left: anchor.x, right: anchor.x, top: anchor.y, bottom: anchor.y });
      const h = element2.offsetHeight;
      let top = box.bottom + GAP2;
      if (top + h > stage.offsetHeight - 8) top = box.top - GAP2 - h;
      placeInside(stage, element2, box.left, top);
      return element2;
    }
    function showPanel(element2, anchor, onClose) {
      closeAll();
      openLevel(0, element2, onClose);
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

  // web/src/prompt.js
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
    const colourCaption = document.createElement("div");
    colourCaption.className = "caption";
    colourCaption.id = "promptColourCaption";
    colourCaption.textContent = "Colour";
    const colourRow = document.createElement("div");
    colourRow.id = "promptColours";
    colourRow.className = "choices swatches";
    colourRow.setAttribute("role", "radiogroup");
    colourRow.setAttribute("aria-labelledby", "promptColourCaption");
    choices.after(colourCaption, colourRow);
    const colourOf = (name) => {
      const swatches = current && current.categories && current.categories.swatches;
      if (!swatches) return null;
      return current.chosen[name] ?? swatches.colourOf(name);
    };
    function renderColours() {
      const swatches = current && current.categories && current.categories.swatches;
      const colour = swatches ? colourOf(current.picked) : null;
      colourCaption.hidden = !colour;
      colourRow.hidden = !colour;
      colourRow.textContent = "";
      if (!colour) return;
      for (const c of swatches.palette) {
        const swatch = document.createElement("button");
        swatch.className = "swatch";
        swatch.setAttribute("role", "radio");
        swatch.setAttribute("aria-label", c);
        swatch.title = c;
        swatch.dataset.colour = c;
        swatch.style.setProperty("--swatch", c);
        const on = c.toLowerCase() === colour.toLowerCase();
        swatch.classList.toggle("lit", on);
        swatch.setAttribute("aria-checked", String(on));
        swatch.addEventListener("click", () => {
          current.chosen[current.picked] = c;
          const chip2 = [...choices.querySelectorAll(".choice")].find((e) => e.dataset.category === current.picked);
          if (chip2) chip2.style.setProperty("--chip", c);
          renderColours();
          field.focus();
        });
        colourRow.append(swatch);
      }
    }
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
      renderColours();
    }
    function chip(name) {
      const { labels = {}, colours = {} } = current.categories;
      const choice = document.createElement("button");
      choice.className = "choice";
      choice.setAttribute("role", "radio");
      choice.dataset.category = name;
      choice.textContent = labels[name] || name;
      const colour = current.chosen[name] || colours[name];
      if (colour) choice.style.setProperty("--chip", colour);
      choice.addEventListener("click", () => {
        pick(name);
        field.focus();
      });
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
      const { swatches } = current.categories;
      if (swatches) {
        const taken = list.filter((n) => n !== typed).map((n) => colourOf(n)).filter(Boolean).map((c) => c.toLowerCase());
        current.chosen[typed] = swatches.fresh(taken);
      }
      current.added += 1;
      renderChoices();
      pick(typed);
    }
    function renderChoices() {
      choices.textContent = "";
      const categories = current && current.categories;
      caption.hidden = !categories;
      choices.hidden = !categories;
      renderColours();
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
        const category = asked.categories ? asked.picked : "";
        answer = await asked.onSave(name, category, { colour: colourOf(category) });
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
        chosen: {},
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

  // web/src/fit.js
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

  // web/src/params.json
  var params_default = [
    { key: "mix", id: "mix", kind: "float", min: 0, max: 100, centre: null, step: 0.1, default: 100, label: "Mix" },
    { key: "smooth", id: "smooth", kind: "float", min: 0.5, max: 20, centre: 4, step: 0.1, default: 4, label: "Smooth" },
    { key: "band", id: "band", kind: "choice", choices: ["All", "Highs only", "Lows only"], default: 0, label: "Band" },
    { key: "bandSplit", id: "bandSplit", kind: "float", min: 40, max: 2e3, centre: 250, step: 1, default: 200, label: "Band split" },
    { key: "midi", id: "midiSelect", kind: "bool", default: true, label: "MIDI notes pick patterns" },
    { key: "sync", id: "triggerSync", kind: "choice", choices: ["Off", "1/16", "1/8", "1/4", "1/2", "Bar"], default: 0, label: "Trigger sync" },
    { key: "held", id: "keyHeld", kind: "bool", default: false, label: "Only while the note is held" },
    { key: "run", id: "freeRun", kind: "bool", default: false, label: "Keep playing when the host stops" },
    { key: "chainOn", id: "chainOn", kind: "bool", default: false, label: "Play chain" },
    { key: "retrigger", id: "retrigger", kind: "bool", default: false, label: "Notes restart the pattern" },
    { key: "hits", id: "hitRestart", kind: "choice", choices: ["Off", "Low", "Mid", "High"], default: 0, label: "Hits restart the pattern" },
    { key: "resample", id: "resample", kind: "choice", choices: ["Clean", "Vintage", "Warm"], default: 0, label: "Resample" },
    { key: "refreshAll", id: "repeatRefresh", kind: "choice", choices: ["As Drawn", "Off", "1 Bar", "1/2", "1/4", "1/8"], default: 0, label: "Refresh" }
  ];

  // web/src/params.js
  function paramTable(hello) {
    const list = hello && Array.isArray(hello.params) && hello.params.length ? hello.params : params_default;
    return Object.fromEntries(list.filter((p) => p && typeof p.key === "string").map((p) => [p.key, p]));
  }
  function paramDefaults(table = paramTable()) {
    return Object.fromEntries(Object.values(table).map((p) => [p.key, p.kind === "bool" ? !!p.default : p.default]));
  }

  // web/src/knob.js
  var DRAG_START_PX = 3;
  var DRAG_SPAN_PX = 180;
  var STEP2 = 0.02;
  var FINE_STEP = 5e-3;
  var clamp01 = (p) => Math.min(1, Math.max(0, p));
  function skewOf({ min, max, centre }) {
    if (typeof centre !== "number" || !(centre > min && centre < max)) return 1;
    return Math.log(0.5) / Math.log((centre - min) / (max - min));
  }
  function valueAt2(p, range) {
    return range.min + (range.max - range.min) * Math.pow(clamp01(p), 1 / skewOf(range));
  }
  function proportionOf(value, range) {
    const v = Math.min(range.max, Math.max(range.min, value));
    return Math.pow((v - range.min) / (range.max - range.min), skewOf(range));
  }
  function roundTo(value, step) {
    if (!(step > 0)) return value;
    const digits = Math.max(0, Math.ceil(-Math.log10(step) - 1e-9));
    return Number((Math.round(value / step) * step).toFixed(digits));
  }
  function endWhenLetGo(element2, end) {
    window.addEventListener("pointermove", (event) => {
      if (event.buttons === 0) end();
    });
    element2.addEventListener("lostpointercapture", () => end());
    window.addEventListener("blur", () => end());
  }
  function makeKnob(element2, options) {
    const { page, key, range, resetValue, caption, show, title } = options;
    const canMove = options.canMove || (() => true);
    const steps = wheelStepper();
    element2.classList.add("knob");
    element2.tabIndex = 0;
    element2.setAttribute("role", "slider");
    element2.textContent = "";
    const captionLine = document.createElement("div");
    captionLine.className = "caption knob-caption";
    const valueLine = document.createElement("div");
    valueLine.className = "knob-value";
    const number = document.createElement("span");
    number.className = "knob-number";
    const unit = document.createElement("span");
    unit.className = "knob-unit";
    valueLine.append(number, unit);
    const bar = document.createElement("div");
    bar.className = "knob-bar";
    const fill = document.createElement("div");
    fill.className = "knob-fill";
    bar.append(fill);
    element2.append(captionLine, valueLine, bar);
    let exact = null;
    let drag = null;
    let clicked = false;
    function current() {
      const v = Number(page.S[key]);
      return Number.isFinite(v) ? Math.min(range.max, Math.max(range.min, v)) : resetValue;
    }
    function position() {
      const v = current();
      if (exact !== null && roundTo(valueAt2(exact, range), range.step) === v) return exact;
      return proportionOf(v, range);
    }
    function setValue(value) {
      if (!Number.isFinite(value)) return;
      const v = Math.min(range.max, Math.max(range.min, value));
      if (v !== page.S[key]) page.backend.setParam(key, v);
      else render();
    }
    function moveTo(p) {
      if (!Number.isFinite(p)) return;
      exact = clamp01(p);
      setValue(roundTo(valueAt2(exact, range), range.step));
    }
    function finish(released) {
      const ended = drag;
      if (!ended) return;
      drag = null;
      element2.classList.remove("dragging");
      if (ended.moving) page.backend.gesture(key, false);
      clicked = released && !ended.moved;
    }
    element2.addEventListener("click", () => {
      if (clicked && options.onClick) options.onClick();
      clicked = false;
    });
    element2.addEventListener("pointerdown", (event) => {
      if (event.button !== 0 || !event.isPrimary || drag) return;
      element2.focus();
      drag = {
        id: event.pointerId,
        x: event.clientX,
        y: event.clientY,
        p: position(),
        moved: false,
        moving: canMove()
      };
      element2.setPointerCapture(event.pointerId);
      if (drag.moving) {
        element2.classList.add("dragging");
        page.backend.gesture(key, true);
      }
    });
    element2.addEventListener("pointermove", (event) => {
      if (!drag || event.pointerId !== drag.id || event.buttons === 0) return;
      const dx = event.clientX - drag.x;
      const dy = event.clientY - drag.y;
      if (!drag.moved && Math.hypot(dx, dy) > DRAG_START_PX) drag.moved = true;
      if (drag.moved && drag.moving) moveTo(drag.p + (dx - dy) / (page.scale || 1) / DRAG_SPAN_PX);
    });
    element2.addEventListener("pointerup", (event) => {
      if (drag && event.pointerId === drag.id) finish(true);
    });
    element2.addEventListener("pointercancel", () => finish(false));
    endWhenLetGo(element2, () => finish(false));
    element2.addEventListener("dblclick", () => {
      exact = null;
      setValue(resetValue);
    });
    element2.addEventListener("wheel", (event) => {
      event.preventDefault();
      const n = steps(event);
      if (n && canMove()) moveTo(position() + n * STEP2);
    }, { passive: false });
    element2.addEventListener("keydown", (event) => {
      const amount = event.shiftKey ? FINE_STEP : STEP2;
      let direction = 0;
      if (event.key === "ArrowUp" || event.key === "ArrowRight") direction = 1;
      else if (event.key === "ArrowDown" || event.key === "ArrowLeft") direction = -1;
      if (direction) {
        if (canMove()) moveTo(position() + direction * amount);
      } else if ((event.key === "Enter" || event.key === " ") && options.onClick) {
        options.onClick();
      } else {
        return;
      }
      event.preventDefault();
      event.stopPropagation();
    });
    function render() {
      const v = current();
      const shown = show(v);
      captionLine.textContent = caption();
      number.textContent = shown.value;
      unit.textContent = shown.unit || "";
      fill.style.width = `${(position() * 100).toFixed(2)}%`;
      element2.classList.toggle("idle", !canMove());
      element2.title = title;
      element2.setAttribute("aria-label", caption());
      element2.setAttribute("aria-valuetext", `${shown.value}${shown.unit ? ` ${shown.unit}` : ""}`);
    }
    return { render, element: element2 };
  }

  // web/src/choicePicker.js
  var MENU_WIDTH = 140;
  function makeChoicePicker(element2, { page, key, labels, caption, title }) {
    const steps = wheelStepper();
    element2.classList.add("knob", "picker");
    element2.tabIndex = 0;
    element2.setAttribute("role", "button");
    element2.setAttribute("aria-haspopup", "menu");
    element2.textContent = "";
    const captionLine = document.createElement("div");
    captionLine.className = "caption knob-caption";
    captionLine.textContent = caption;
    const valueLine = document.createElement("div");
    valueLine.className = "knob-value";
    const number = document.createElement("span");
    number.className = "knob-number";
    valueLine.append(number);
    element2.append(captionLine, valueLine);
    element2.title = title;
    const current = () => {
      const v = Math.round(Number(page.S[key]));
      return Number.isFinite(v) ? Math.min(labels.length - 1, Math.max(0, v)) : 0;
    };
    function choose(index) {
      const next = Math.min(labels.length - 1, Math.max(0, index));
      if (next !== page.S[key]) page.backend.setParam(key, next);
    }
    function open() {
      const now = current();
      page.showMenu(
        labels.map((label, i) => ({ label, tick: i === now, action: () => choose(i) })),
        element2,
        { width: MENU_WIDTH }
      );
    }
    element2.addEventListener("click", open);
    element2.addEventListener("wheel", (event) => {
      event.preventDefault();
      const n = steps(event);
      if (n) choose(current() + n);
    }, { passive: false });
    element2.addEventListener("keydown", (event) => {
      if (event.key === "ArrowUp" || event.key === "ArrowRight") choose(current() + 1);
      else if (event.key === "ArrowDown" || event.key === "ArrowLeft") choose(current() - 1);
      else if (event.key === "Enter" || event.key === " ") open();
      else return;
      event.preventDefault();
      event.stopPropagation();
    });
    return {
      render() {
        number.textContent = labels[current()];
        element2.setAttribute("aria-label", `${caption}: ${labels[current()]}`);
      }
    };
  }

  // web/src/knobs.js
  var BAND_CAPTIONS = ["Band", "Highs", "Lows"];
  var BAND_TIP = "Band: play the effect on the whole sound, or only above or below a split, so the kick and sub stay put. Click to choose, drag or scroll to move the split";
  var RESAMPLE_TIP = "Resample: how slowed sound is read. Clean, Vintage (steppy, like an old sampler) or Warm (darker the slower it plays). Click to choose, or scroll";
  var MENU_WIDTH2 = 140;
  var rangeOf = (p) => ({ min: p.min, max: p.max, centre: p.centre, step: p.step });
  var showMix = (v) => ({ value: String(Math.round(v)), unit: "%" });
  var showSmooth = (v) => ({ value: v.toFixed(1), unit: "ms" });
  function showSplit(v) {
    return v >= 1e3 ? { value: (v / 1e3).toFixed(1), unit: "kHz" } : { value: String(Math.round(v)), unit: "Hz" };
  }
  function buildKnobs(page) {
    const table = page.params;
    const { mix, smooth, band, bandSplit, resample } = table;
    const knobs = [
      makeKnob(document.getElementById("mix"), {
        page,
        key: "mix",
        range: rangeOf(mix),
        resetValue: mix.default,
        caption: () => mix.label,
        show: showMix,
        title: `Mix: how much of the effect you hear over the dry sound. Drag or scroll to set it; double-click for ${showMix(mix.default).value}%`
      }),
      makeKnob(document.getElementById("smooth"), {
        page,
        key: "smooth",
        range: rangeOf(smooth),
        resetValue: smooth.default,
        caption: () => smooth.label,
        show: showSmooth,
        title: `Smooth: how long the fade is at each jump, so repeats don't click. Drag or scroll to set it; double-click for ${showSmooth(smooth.default).value} ms`
      })
    ];
    const bandElement = document.getElementById("band");
    const bandOn = () => Number(page.S.band) > 0;
    function bandMenu() {
      const now = Math.round(Number(page.S.band)) || 0;
      page.showMenu(band.choices.map((label, i) => ({
        label,
        tick: i === now,
        action: () => {
          if (i !== page.S.band) page.backend.setParam("band", i);
        }
      })), bandElement, { width: MENU_WIDTH2 });
    }
    knobs.push(makeKnob(bandElement, {
      page,
      key: "bandSplit",
      range: rangeOf(bandSplit),
      resetValue: bandSplit.default,
      caption: () => BAND_CAPTIONS[page.S.band] || BAND_CAPTIONS[0],
      show: (v) => bandOn() ? showSplit(v) : { value: band.choices[0], unit: "" },
      title: BAND_TIP,
      canMove: bandOn,
      onClick: bandMenu
    }));
    knobs.push(makeChoicePicker(document.getElementById("resample"), {
      page,
      key: "resample",
      labels: resample.choices,
      caption: resample.label,
      title: RESAMPLE_TIP
    }));
    page.renderers.push(() => knobs.forEach((knob) => knob.render()));
  }

  // web/src/lengthBox.js
  var BOX_TIP = "Type the length: from 1 beat to 8 bars. Up and down step through 1/2, 1, 2 and 4 bars.";
  var UNIT_TIP = "Bars or beats: the number stays, so 3 bars becomes 3 beats";
  var TYPABLE = /^[0-9./]$/;
  var TOLERANCE = 1e-9;
  var MIN_WIDTH_PX = 14;
  function shownLength(beats, unit) {
    const n = unit === "bars" ? beats / 4 : beats;
    return String(Number(n.toFixed(3)));
  }
  function unitWord(beats, unit) {
    if (unit === "bars") return Math.abs(beats - 4) < TOLERANCE ? "bar" : "bars";
    return Math.abs(beats - 1) < TOLERANCE ? "beat" : "beats";
  }
  function validLength(lengthText) {
    const model2 = raw();
    return model2.setLength("half|", lengthText) !== "half|" || model2.setLength("1bar|", lengthText) !== "1bar|";
  }
  function buildLengthBox(page) {
    const box = document.getElementById("lengthBox");
    const unitButton = document.getElementById("lengthUnit");
    const measure = document.createElement("canvas").getContext("2d");
    box.title = BOX_TIP;
    unitButton.title = UNIT_TIP;
    const beats = () => page.parse(page.currentText()).beats;
    const shown = () => shownLength(beats(), page.unit);
    function fitWidth() {
      const style = getComputedStyle(box);
      measure.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      const text = box.value || "0";
      box.style.width = `${Math.max(MIN_WIDTH_PX, Math.ceil(measure.measureText(text).width)) + 2}px`;
    }
    function show() {
      box.value = shown();
      unitButton.textContent = unitWord(beats(), page.unit);
      fitWidth();
    }
    function shake() {
      if (reducedMotion()) return;
      box.animate([
        { transform: "none" },
        { transform: "translateX(-4px)" },
        { transform: "translateX(4px)" },
        { transform: "none" }
      ], { duration: 180, easing: "linear" });
    }
    function apply(lengthText) {
      const text = page.currentText();
      const next = raw().setLength(text, lengthText);
      if (next !== text) page.setPattern(next);
    }
    function commit() {
      const typed = box.value.trim();
      if (typed && typed !== shown()) {
        const lengthText = `${typed} ${page.unit}`;
        if (validLength(lengthText)) apply(lengthText);
        else shake();
      }
      show();
    }
    function step(direction) {
      const now = beats();
      const named = page.catalogue.lengths;
      const target = direction > 0 ? named.find((l) => l.beats > now + TOLERANCE) : [...named].reverse().find((l) => l.beats < now - TOLERANCE);
      if (target) apply(target.id);
      show();
      box.select();
    }
    box.addEventListener("focus", () => box.select());
    box.addEventListener("mouseup", (event) => event.preventDefault());
    box.addEventListener("blur", commit);
    box.addEventListener("input", () => {
      const clean = box.value.replace(/[^0-9./]/g, "");
      if (clean !== box.value) box.value = clean;
      fitWidth();
    });
    box.addEventListener("keydown", (event) => {
      event.stopPropagation();
      if (event.key === "Enter") {
        event.preventDefault();
        box.blur();
      } else if (event.key === "Escape") {
        event.preventDefault();
        box.value = shown();
        box.blur();
      } else if (event.key === "ArrowUp" || event.key === "ArrowDown") {
        event.preventDefault();
        step(event.key === "ArrowUp" ? 1 : -1);
      } else if (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !TYPABLE.test(event.key)) {
        event.preventDefault();
      }
    });
    unitButton.addEventListener("click", () => {
      const number = document.activeElement === box && box.value.trim() ? box.value.trim() : shown();
      page.unit = page.unit === "bars" ? "beats" : "bars";
      const lengthText = `${number} ${page.unit}`;
      if (validLength(lengthText)) apply(lengthText);
      show();
      page.render();
    });
    page.renderers.push(() => {
      if (document.activeElement !== box) show();
    });
  }

  // web/src/dice.js
  var SVG4 = "http://www.w3.org/2000/svg";
  var TURN_MS2 = 200;
  var LOW = 3.6;
  var MID = 7;
  var HIGH = 10.4;
  var FACES = {
    1: [[MID, MID]],
    2: [[LOW, LOW], [HIGH, HIGH]],
    3: [[LOW, LOW], [MID, MID], [HIGH, HIGH]],
    4: [[LOW, LOW], [HIGH, LOW], [LOW, HIGH], [HIGH, HIGH]],
    5: [[LOW, LOW], [HIGH, LOW], [MID, MID], [LOW, HIGH], [HIGH, HIGH]],
    6: [[LOW, LOW], [HIGH, LOW], [LOW, MID], [HIGH, MID], [LOW, HIGH], [HIGH, HIGH]]
  };
  var pipRadius = (count) => count === 6 ? 1.25 : count === 5 ? 1.45 : 1.6;
  var easeOutCubic2 = (t) => 1 - Math.pow(1 - t, 3);
  function matchPips(from, to) {
    const pairs = [];
    from.forEach((a, i) => to.forEach((b, j) => pairs.push({ i, j, d: Math.hypot(a[0] - b[0], a[1] - b[1]) })));
    pairs.sort((x, y) => x.d - y.d || x.i - y.i || x.j - y.j);
    const usedFrom = /* @__PURE__ */ new Set();
    const usedTo = /* @__PURE__ */ new Set();
    const moves = [];
    for (const { i, j } of pairs) {
      if (usedFrom.has(i) || usedTo.has(j)) continue;
      usedFrom.add(i);
      usedTo.add(j);
      moves.push([from[i], to[j]]);
    }
    from.forEach((a, i) => {
      if (!usedFrom.has(i)) moves.push([a, null]);
    });
    to.forEach((b, j) => {
      if (!usedTo.has(j)) moves.push([null, b]);
    });
    return moves;
  }
  function createDiceFace(button) {
    const svg2 = document.createElementNS(SVG4, "svg");
    svg2.setAttribute("viewBox", "0 0 14 14");
    svg2.setAttribute("class", "icon dice-face");
    svg2.setAttribute("aria-hidden", "true");
    const frame = document.createElementNS(SVG4, "rect");
    frame.setAttribute("class", "dice-frame");
    Object.entries({ x: 0.75, y: 0.75, width: 12.5, height: 12.5 }).forEach(([k, v]) => frame.setAttribute(k, v));
    svg2.append(frame);
    button.textContent = "";
    button.append(svg2);
    let count = 5;
    let running = 0;
    function draw(circles) {
      svg2.querySelectorAll("circle").forEach((c) => c.remove());
      for (const [x, y, r] of circles) {
        if (r <= 0.01) continue;
        const c = document.createElementNS(SVG4, "circle");
        c.setAttribute("cx", x.toFixed(2));
        c.setAttribute("cy", y.toFixed(2));
        c.setAttribute("r", r.toFixed(2));
        svg2.append(c);
      }
    }
    function still(n) {
      draw(FACES[n].map(([x, y]) => [x, y, pipRadius(n)]));
    }
    function turn() {
      const was = count;
      let next = was;
      while (next === was) next = 1 + Math.floor(Math.random() * 6);
      count = next;
      svg2.dataset.pips = String(next);
      cancelAnimationFrame(running);
      if (reducedMotion()) {
        still(next);
        return;
      }
      const moves = matchPips(FACES[was], FACES[next]);
      const r0 = pipRadius(was);
      const r1 = pipRadius(next);
      const began = performance.now();
      const frame2 = (now) => {
        const t = easeOutCubic2(Math.min(1, (now - began) / TURN_MS2));
        draw(moves.map(([a, b]) => {
          if (!b) return [a[0], a[1], r0 * (1 - t)];
          if (!a) return [b[0], b[1], r1 * t];
          return [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, r0 + (r1 - r0) * t];
        }));
        if (t < 1) running = requestAnimationFrame(frame2);
      };
      running = requestAnimationFrame(frame2);
    }
    svg2.dataset.pips = String(count);
    still(count);
    return { turn, pips: () => count };
  }
  function rollCategory(page, text) {
    const factory = page.catalogue.patterns.find((p) => page.parse(p.text).text === text);
    if (factory && factory.category) return factory.category;
    return page.catalogue.categories.includes(page.category) ? page.category : "";
  }
  function rollPattern(page, kind) {
    const text = page.currentText();
    const seed = Math.floor(Math.random() * 2147483647);
    const model2 = raw();
    const category = rollCategory(page, text);
    const result = kind === "vary" ? model2.vary(text, category, seed) : model2.dice(text, category, seed);
    if (!result || result === text) return false;
    if (page.clearSelection) page.clearSelection();
    page.setPattern(result);
    return true;
  }
  function buildDice(page) {
    const face = createDiceFace(document.getElementById("dice"));
    page.rollPattern = (kind) => rollPattern(page, kind);
    document.getElementById("dice").addEventListener("click", () => {
      face.turn();
      page.rollPattern("dice");
    });
    document.getElementById("vary").addEventListener("click", () => page.rollPattern("vary"));
  }

  // web/src/chain.js
  var MAX_CHAIN = 16;
  var CHAIN_BARS = [1, 2, 3, 4, 6, 8, 12, 16];
  var SLOTS = 12;
  function readChain(text) {
    const steps = [];
    for (const item of String(text ?? "").split(",")) {
      const match = item.trim().match(/^(\d+)(?:x(\d+))?$/);
      if (!match) continue;
      const slot = Number(match[1]);
      if (slot > SLOTS) continue;
      const bars = match[2] === void 0 ? 1 : Number(match[2]);
      steps.push({ slot, bars: bars > 0 ? bars : 1 });
      if (steps.length === MAX_CHAIN) break;
    }
    return steps;
  }
  function writeChain(steps) {
    return steps.map((s) => `${s.slot}x${s.bars}`).join(",");
  }
  function nextStep(steps) {
    const last = steps[steps.length - 1];
    if (!last) return { slot: 1, bars: 1 };
    return { slot: last.slot === 0 ? 1 : last.slot % SLOTS + 1, bars: last.bars };
  }
  var barsText = (n) => n === 1 ? "1 bar" : `${n} bars`;
  function stepTitle(step, index) {
    const what = step.slot === 0 ? "dry (the input untouched)" : `pattern ${step.slot}`;
    return `Step ${index + 1}: ${what}, ${barsText(step.bars)}`;
  }

  // web/src/chainBar.js
  var PLAY_TIP = "While on, the chain picks the pattern from the host's bar position. Automate Chain to switch it on and off.";
  var BELOW_HEADER_PX = 6;
  var INSIDE_PX = 8;
  var MENU_WIDTH3 = 210;
  function buildChainBar(page) {
    const stage = document.getElementById("stage");
    const header = document.getElementById("header");
    const bar = document.getElementById("chainBar");
    const button = document.getElementById("chainButton");
    const playChain = document.getElementById("chainOn");
    const list = document.getElementById("chainSteps");
    const add2 = document.getElementById("chainAdd");
    const { backend } = page;
    const slotCount = page.catalogue.slots;
    let builtKey = "";
    playChain.title = PLAY_TIP;
    playChain.setAttribute("role", "switch");
    const steps = () => readChain(page.S.chain);
    const write = (changed) => backend.setChain(writeChain(changed));
    function edit(index, change) {
      const changed = steps();
      if (!changed[index]) return;
      change(changed);
      write(changed);
    }
    function move(index, to) {
      edit(index, (all) => {
        const [step] = all.splice(index, 1);
        all.splice(to, 0, step);
      });
    }
    function stepMenu(index, anchor) {
      const all = steps();
      const step = all[index];
      if (!step) return;
      const slotItems = [
        {
          label: "Dry (the input untouched)",
          tick: step.slot === 0,
          action: () => edit(index, (s) => {
            s[index].slot = 0;
          })
        },
        { separator: true }
      ];
      for (let k = 1; k <= slotCount; k++) {
        slotItems.push({
          label: `${k}  ${page.browser.slotName(page.S.slots[k - 1])}`,
          tick: step.slot === k,
          action: () => edit(index, (s) => {
            s[index].slot = k;
          })
        });
      }
      const lengthItems = CHAIN_BARS.map((n) => ({
        label: barsText(n),
        tick: step.bars === n,
        action: () => edit(index, (s) => {
          s[index].bars = n;
        })
      }));
      page.showMenu([
        { label: step.slot === 0 ? "Dry" : `Pattern ${step.slot}`, submenu: slotItems },
        { label: barsText(step.bars), submenu: lengthItems },
        { separator: true },
        { label: "Move left", disabled: index === 0, action: () => move(index, index - 1) },
        { label: "Move right", disabled: index === all.length - 1, action: () => move(index, index + 1) },
        { label: "Remove", disabled: all.length < 2, action: () => edit(index, (s) => {
          s.splice(index, 1);
        }) }
      ], anchor, { width: MENU_WIDTH3 });
    }
    function stepButton(step, index) {
      const element2 = document.createElement("button");
      element2.className = "chain-step";
      element2.dataset.step = String(index);
      element2.title = stepTitle(step, index);
      const what = document.createElement("span");
      what.className = "chain-what";
      const length = document.createElement("span");
      length.className = "chain-bars";
      if (step.slot === 0) {
        what.textContent = "Dry";
        length.textContent = barsText(step.bars);
        element2.append(what, length);
      } else {
        what.textContent = "Pattern";
        const number = document.createElement("span");
        number.className = "chain-slot";
        number.textContent = String(step.slot);
        length.textContent = `\xB7 ${barsText(step.bars)}`;
        element2.append(what, number, length);
      }
      element2.addEventListener("click", () => stepMenu(index, element2));
      return element2;
    }
    function build() {
      const { S } = page;
      const all = steps();
      const lit = S.chainOn ? S.chainStep : -1;
      const key = JSON.stringify([writeChain(all), lit]);
      if (key === builtKey) return;
      builtKey = key;
      list.textContent = "";
      all.forEach((step, i) => {
        const element2 = stepButton(step, i);
        element2.classList.toggle("lit", i === lit);
        list.append(element2);
      });
      list.append(add2);
      add2.disabled = all.length >= MAX_CHAIN;
    }
    function placeIn(element2) {
      let x = 0;
      let y = 0;
      for (let at = element2; at && at !== stage; at = at.offsetParent) {
        x += at.offsetLeft;
        y += at.offsetTop;
      }
      return { x, y };
    }
    function place() {
      const buttonRight = placeIn(button).x + button.offsetWidth;
      const headerBottom = placeIn(header).y + header.offsetHeight;
      const room = stage.offsetWidth - 2 * INSIDE_PX;
      bar.style.maxWidth = `${room}px`;
      bar.style.width = "";
      bar.style.left = "0px";
      const width = bar.offsetWidth;
      const left = Math.max(INSIDE_PX, Math.min(buttonRight - width, stage.offsetWidth - INSIDE_PX - width));
      bar.style.width = `${width}px`;
      bar.style.left = `${left}px`;
      bar.style.top = `${headerBottom + BELOW_HEADER_PX}px`;
    }
    function render() {
      const { S } = page;
      playChain.classList.toggle("lit", !!S.chainOn);
      playChain.setAttribute("aria-checked", String(!!S.chainOn));
      button.classList.toggle("lit", page.chainOpen || !!S.chainOn);
      button.setAttribute("aria-expanded", String(page.chainOpen));
      if (!page.chainOpen) return;
      build();
      place();
    }
    page.showChain = (open) => {
      if (open === page.chainOpen) return;
      page.chainOpen = open;
      bar.hidden = !open;
      if (open) {
        if (page.endShapeEditing) page.endShapeEditing();
        builtKey = "";
        render();
        if (!reducedMotion()) {
          bar.animate(
            [{ opacity: 0, transform: "translateY(-8px) scale(0.985)" }, { opacity: 1, transform: "none" }],
            { duration: 260, easing: "ease-out" }
          );
        }
      } else {
        render();
      }
    };
    page.setChainOpen = page.showChain;
    button.addEventListener("click", () => page.showChain(!page.chainOpen));
    playChain.addEventListener("click", () => backend.setParam("chainOn", !page.S.chainOn));
    add2.addEventListener("click", () => {
      const all = steps();
      if (all.length >= MAX_CHAIN) return;
      all.push(nextStep(all));
      write(all);
    });
    window.addEventListener("pointerdown", (event) => {
      if (!page.chainOpen) return;
      const target = event.target;
      if (!(target instanceof Element)) return;
      if (bar.contains(target) || button.contains(target) || target.closest(".menu, .sheet")) return;
      page.showChain(false);
    }, true);
    page.renderers.push(render);
  }

  // web/src/settings.js
  var SIZES2 = [0.75, 1, 1.25, 1.5];
  var RISE_MS2 = 260;
  var SINK_MS = 170;
  var HIDDEN_CLIP = "inset(100% 0 0 0)";
  var SHOWN_CLIP = "inset(0 0 0 0)";
  var TIPS2 = {
    midi: "C picks pattern 1, C# 2, up to B for 12, any octave",
    held: "Letting go goes back to the pattern before",
    retrigger: "Each note starts its pattern from the top",
    sync: "Notes and automation switch on the next line of this grid",
    hits: "A kick or snare restarts the pattern. Low: big hits only",
    run: "At the host's tempo, so live input plays through it",
    tips: "A short tip about orvoKavel, once a day when it opens",
    news: "News and sales from the maker's site, fetched with the update check"
  };
  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== void 0) made.textContent = text;
    return made;
  }
  function updateNote(update, checkPressed) {
    const u = update || {};
    if (u.available) return `Version ${u.version} is out.`;
    if (!checkPressed || u.busy) return "";
    return u.failed ? "No newer version was found." : "You have the latest version.";
  }
  function buildSettings(page) {
    const { backend } = page;
    const sheet = document.getElementById("settings");
    const about = document.getElementById("about");
    const panel = element("div", "settings-panel");
    panel.setAttribute("role", "dialog");
    panel.setAttribute("aria-modal", "true");
    panel.setAttribute("aria-label", "Settings");
    const top = element("div", "settings-top");
    const done = element("button", "action primary", "Done");
    done.id = "settingsDone";
    top.append(element("h2", "dialog-title", "Settings"), done);
    const columns = element("div", "settings-columns");
    const renderers = [];
    let open = false;
    let sinking = null;
    const column = () => {
      const made = element("div", "settings-column");
      columns.append(made);
      return made;
    };
    const heading = (into, text) => into.append(element("div", "caption settings-caption", text));
    function toggle(into, label, title, isOn, flip) {
      const button = element("button", "toggle", label);
      button.title = title;
      button.setAttribute("role", "switch");
      button.addEventListener("click", () => flip(!isOn()));
      renderers.push(() => {
        button.classList.toggle("lit", isOn());
        button.setAttribute("aria-checked", String(isOn()));
      });
      into.append(button);
      return button;
    }
    const paramToggle = (into, key) => toggle(
      into,
      page.params[key].label,
      TIPS2[key],
      () => !!page.S[key],
      (on) => backend.setParam(key, on)
    );
    const noticeToggle = (into, key, label) => toggle(
      into,
      label,
      TIPS2[key],
      () => (page.S.notices || {})[key] !== false,
      (on) => backend.setNotice(key, on)
    );
    function choices(into, labels, title, isLit, pick) {
      const row = element("div", "settings-choices");
      row.setAttribute("role", "radiogroup");
      if (title) row.title = title;
      const buttons = labels.map((label, i) => {
        const button = element("button", "settings-pick", label);
        button.setAttribute("role", "radio");
        button.addEventListener("click", () => pick(i));
        row.append(button);
        return button;
      });
      renderers.push(() => buttons.forEach((button, i) => {
        button.classList.toggle("lit", isLit(i));
        button.setAttribute("aria-checked", String(isLit(i)));
      }));
      into.append(row);
    }
    const paramChoices = (into, key) => {
      heading(into, page.params[key].label);
      choices(
        into,
        page.params[key].choices,
        TIPS2[key],
        (i) => Number(page.S[key]) === i,
        (i) => {
          if (i !== page.S[key]) backend.setParam(key, i);
        }
      );
    };
    const first = column();
    if (page.inPlugin) {
      heading(first, "Updates");
      const version = page.hello && page.hello.version ? String(page.hello.version) : "";
      first.append(element("div", "settings-version", version ? `orvoKavel ${version}` : "orvoKavel"));
      const check = element("button", "action", "Check");
      check.id = "updateButton";
      const note = element("div", "settings-note");
      note.id = "updateNote";
      check.addEventListener("click", () => {
        const update = page.S.update || {};
        if (update.busy) return;
        if (update.available) {
          page.bridge.call("download");
          return;
        }
        page.checkPressed = true;
        page.bridge.call("checkUpdates");
        renderSheet();
      });
      renderers.push(() => {
        const update = page.S.update || {};
        check.textContent = update.busy ? "Checking\u2026" : update.available ? "Download" : "Check";
        check.disabled = !!update.busy;
        note.textContent = updateNote(update, page.checkPressed);
      });
      first.append(check, note);
    }
    heading(first, "Window size");
    choices(
      first,
      SIZES2.map((s) => `${Math.round(s * 100)}%`),
      "",
      (i) => Math.abs(page.size - SIZES2[i]) < 1e-6,
      (i) => pickSize(SIZES2[i])
    );
    const second = column();
    heading(second, "MIDI");
    paramToggle(second, "midi");
    paramToggle(second, "held");
    paramToggle(second, "retrigger");
    paramChoices(second, "sync");
    const third = column();
    paramChoices(third, "hits");
    paramToggle(third, "run");
    heading(third, "Under the pattern");
    noticeToggle(third, "tips", "Tip of the day");
    noticeToggle(third, "news", "News and sales");
    panel.append(top, columns, about);
    sheet.textContent = "";
    sheet.append(panel);
    function pickSize(size) {
      page.size = size;
      if (page.inPlugin) {
        page.bridge.call("setScale", size).then((stored) => {
          if (typeof stored === "number" && Number.isFinite(stored)) page.size = stored;
          page.refit();
          page.render();
        });
      }
      page.refit();
      page.render();
    }
    function renderSheet() {
      if (open) renderers.forEach((render) => render());
    }
    page.showSettings = (show) => {
      if (show === open) return;
      open = show;
      page.settingsOpen = show;
      if (sinking) {
        sinking.cancel();
        sinking = null;
      }
      if (show) {
        if (page.endShapeEditing) page.endShapeEditing();
        sheet.hidden = false;
        renderSheet();
        if (!reducedMotion()) {
          sheet.animate([{ clipPath: HIDDEN_CLIP }, { clipPath: SHOWN_CLIP }], { duration: RISE_MS2, easing: "ease-out" });
        }
        done.focus();
      } else {
        if (sheet.contains(document.activeElement)) document.activeElement.blur();
        if (reducedMotion()) {
          sheet.hidden = true;
          return;
        }
        sinking = sheet.animate(
          [{ clipPath: SHOWN_CLIP }, { clipPath: HIDDEN_CLIP }],
          { duration: SINK_MS, easing: "ease-in", fill: "forwards" }
        );
        const mine = sinking;
        mine.finished.then(() => {
          if (sinking !== mine) return;
          sinking = null;
          sheet.hidden = true;
          mine.cancel();
        }, () => {
        });
      }
    };
    done.addEventListener("click", () => page.showSettings(false));
    document.getElementById("settingsButton").addEventListener("click", () => page.showSettings(!open));
    page.renderers.push(renderSheet);
  }

  // web/src/tips.js
  var TIPS3 = [
    "Send MIDI notes to the track to switch patterns: C picks pattern 1, C# pattern 2, up to B for 12, in any octave.",
    "In a DAW that doesn't send MIDI to effects, automate the Pattern parameter to switch patterns instead.",
    "Band plays the effect only above or below a split, so the kick and sub stay where they are.",
    "Resample changes how slowed sound is read: Vintage is steppy like an old sampler, Warm gets darker the slower it plays.",
    "Press Preview while your DAW is stopped to hear a drum loop through the pattern.",
    "Chain plays patterns one after another, switching on bar lines.",
    "The dice makes a new pattern from beats in this category's patterns. Vary makes two small changes to the one you have.",
    "Hold Shift while you drag a block to move it off the grid lines.",
    "Select blocks and set Plays to have them play only some of the time, such as 1 in 4.",
    "Hits restart the pattern (in Settings) starts it from the top on each kick or snare.",
    "Smooth sets how long the fade is at each jump, so repeats don't click.",
    "Copy a whole pattern from the pattern menu and paste it into another pattern or another project.",
    "Keep playing when the host stops (in Settings) runs at the host's tempo, so live input plays through it.",
    "Mix sets how much of the effect you hear over the dry sound."
  ];

  // web/src/notice.js
  function today(date = /* @__PURE__ */ new Date()) {
    return `${date.getFullYear()}-${date.getMonth() + 1}-${date.getDate()}`;
  }
  var tipsOn = (notices) => notices.tips !== false;
  var newsOn = (notices) => notices.news !== false;
  function chooseTip(backend, day = today()) {
    const notices = backend.state.notices || {};
    if (!tipsOn(notices) || notices.tipDay === day) return -1;
    const last = Number.isInteger(notices.tipIndex) ? notices.tipIndex : -1;
    const tip = ((last + 1) % TIPS3.length + TIPS3.length) % TIPS3.length;
    backend.setNotice("tipDay", day);
    backend.setNotice("tipIndex", tip);
    return tip;
  }
  function noticeFor(notices, tip, closed) {
    if (closed) return null;
    const item = notices.item;
    if (newsOn(notices) && item && typeof item === "object" && item.id && item.text && notices.dismissed !== `news:${item.id}`) {
      return { kind: "News", text: String(item.text), button: item.link ? "Open" : "", id: String(item.id) };
    }
    if (tipsOn(notices) && tip >= 0) return { kind: "Tip", text: TIPS3[tip], button: "Next tip" };
    return null;
  }
  function buildNotice(page) {
    const { backend } = page;
    const line = document.getElementById("notice");
    const kind = document.getElementById("noticeKind");
    const text = document.getElementById("noticeText");
    const go = document.getElementById("noticeGo");
    const next = document.getElementById("noticeNext");
    const close = document.getElementById("noticeClose");
    let tip = chooseTip(backend);
    let closed = false;
    let shown = null;
    let shownKey = "";
    function renderNotice() {
      shown = noticeFor(page.S.notices || {}, tip, closed);
      const key = shown ? JSON.stringify([shown.kind, shown.text, shown.button]) : "";
      if (key === shownKey) return;
      shownKey = key;
      line.hidden = !shown;
      if (!shown) return;
      kind.textContent = shown.kind;
      text.textContent = shown.text;
      text.title = shown.text;
      go.hidden = shown.kind !== "News" || !shown.button;
      go.textContent = shown.kind === "News" ? shown.button : "";
      next.hidden = shown.kind !== "Tip";
    }
    go.addEventListener("click", () => backend.openNews());
    next.addEventListener("click", () => {
      tip = (tip + 1) % TIPS3.length;
      backend.setNotice("tipIndex", tip);
      renderNotice();
    });
    close.addEventListener("click", () => {
      if (shown && shown.kind === "News") backend.setNotice("dismissed", `news:${shown.id}`);
      closed = true;
      renderNotice();
    });
    page.renderNotice = renderNotice;
    page.renderers.push(renderNotice);
  }

  // web/src/main.js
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
    const params = paramTable(hello);
    const library = bridge ? hostLibrary(bridge, hello.library, canonical) : browserLibrary(window.localStorage, canonical);
    const backend = bridge ? hostBackend(bridge, hello.state || {}, canonical) : pageBackend(catalogue2.bank, canonical, paramDefaults(params), window.localStorage);
    const browser = createBrowser({ catalogue: catalogue2, library, canonical, parse });
    const page = createPage({ catalogue: catalogue2, backend, library, browser, inPlugin: !!bridge, bridge });
    window.kavelPage = page;
    page.params = params;
    page.hello = hello;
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
    buildPlaysWet(page);
    buildOptionRow(page);
    page.renderers.push(() => drawing.drawGrid(performance.now()));
    page.renderers.push(() => drawing.drawTime(performance.now()));
    installKeyboard(page);
    buildNotice(page);
    buildKnobs(page);
    buildLengthBox(page);
    buildDice(page);
    buildChainBar(page);
    buildSettings(page);
    page.togglePreview = () => {
      const on = !page.S.preview;
      if (bridge) {
        backend.setPreview(on);
      } else if (!on) {
        stopPreviewAudio();
        backend.setPreview(false);
      } else {
        startPreviewAudio(page).then((started) => {
          if (started) backend.setPreview(true);
        });
      }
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
      loadPreviewAudio(() => page.render());
    }
    const refit = () => {
      page.scale = applyFit(stage, page.size).scale;
    };
    page.refit = refit;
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

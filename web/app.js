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
    function put(kind, name, text, category) {
      const trimmed = cut(name);
      if (!trimmed) return "";
      const cat = cut(category);
      const entry = cat ? { name: trimmed, text, category: cat } : { name: trimmed, text };
      const list = lists[kind].slice();
      const at = list.findIndex((e) => e.name.toLowerCase() === trimmed.toLowerCase());
      if (at >= 0) list[at] = entry;
      else {
        list.push(entry);
        list.sort((a, b) => naturalCompare(a.name, b.name));
      }
      lists[kind] = list;
      store.save(kind, list);
      listener();
      if (remote) remote("save", kind, trimmed, text, cat).then((answer) => adopt(answer && answer.library));
      return trimmed;
    }
    function remove(kind, name) {
      lists[kind] = lists[kind].filter((e) => e.name !== name);
      store.save(kind, lists[kind]);
      listener();
      if (remote) remote("remove", kind, name).then((answer) => adopt(answer && answer.library));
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
      saveBlocks: (name, text, category, hasBlocks = true) => hasBlocks ? put("blocks", name, text, category) : "",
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
      save(kind, list) {
        try {
          storage.setItem(STORAGE_PREFIX + kind, JSON.stringify(list));
        } catch {
        }
      }
    };
  }
  function browserLibrary(storage, canonical2) {
    return createLibrary({ store: localStore(storage), canonical: canonical2 });
  }
  function hostLibrary(bridge, helloLibrary, canonical2) {
    const library = createLibrary({
      store: { load: (kind) => helloLibrary && helloLibrary[kind], save() {
      } },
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
    parts.push(length + "|");
    return { text: parts.join(";"), shown: parts.length - 1 };
  }
  function removeLayer(slotText, index, shown) {
    const parts = splitLayers(slotText);
    if (parts.length < 2 || index < 0 || index >= parts.length) return null;
    parts.splice(index, 1);
    let next = shown;
    if (index === shown) next = Math.max(0, index - 1);
    else if (shown > index) next = shown - 1;
    return { text: parts.join(";"), shown: next };
  }
  function moveLayer(slotText, from, to, shown) {
    const parts = splitLayers(slotText);
    const valid = (i) => Number.isInteger(i) && i >= 0 && i < parts.length;
    if (!valid(from) || !valid(to) || from === to) return null;
    const order = parts.map((_, i) => i);
    const [moved] = order.splice(from, 1);
    order.splice(to, 0, moved);
    return { text: order.map((i) => parts[i]).join(";"), shown: order.indexOf(shown) };
  }

  // web/src/browse.js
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

  // web/src/motion.js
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
    const header = document.getElementById("header");
    let previewShown = null;
    page.renderers.push(() => {
      const { S } = page;
      buttons.forEach((button, i) => {
        maps[i].show(S.slots[i]);
        button.classList.toggle("lit", i === S.slot);
        button.setAttribute("aria-pressed", String(i === S.slot));
        button.title = `Pattern ${i + 1}: ${page.browser.slotName(S.slots[i])}`;
      });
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
    const start2 = head.layers && typeof head.layers[k] === "number" ? head.layers[k] : head.pos;
    const position = start2 + elapsed / 6e4 * head.bpm;
    const cycles = head.cycles && typeof head.cycles[k] === "number" ? head.cycles[k] : 0;
    return { beat: (position % beats + beats) % beats, pass: cycles + Math.floor(position / beats) };
  }
  function pretendPeaks(STEP, TICKS2) {
    const levels = [];
    for (let t = 0; t < TICKS2; t++) {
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

  // web/src/patternRow.js
  var LAYER_HINT = "Drag to move it, right-click for more; [ and ] go between layers";
  var BAND = ["Full", "Highs", "Lows"];
  var RESAMPLE = ["Clean", "Vintage", "Warm"];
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
  function buildPatternRow(page, blockColour) {
    const modes = Object.fromEntries(page.catalogue.modes.map((m) => [m.id, m]));
    const layersRow = document.getElementById("layers");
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
    const tabs = [];
    let tabsKey = "";
    function tab(label, title, className, action) {
      const button = document.createElement("button");
      button.className = className;
      button.textContent = label;
      button.title = title;
      button.addEventListener("click", action);
      return button;
    }
    function rebuildTabs(parts, shown) {
      layersRow.textContent = "";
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
        layersRow.append(button);
        tabs.push({ button, map, line });
      });
      if (parts.length >= 2) {
        layersRow.append(tab("\xD7", `Remove layer ${shown + 1}`, "layer-remove", () => {
          const result = removeLayer(page.slotText(), page.shownLayer(), page.shownLayer());
          if (result) page.replaceSlot(result.text, result.shown);
        }));
      }
      if (parts.length < MAX_LAYERS) {
        layersRow.append(tab("+", ADD_TIP, "layer-add", () => {
          const result = addLayer(page.slotText(), page.shownLayer());
          if (result) page.replaceSlot(result.text, result.shown);
        }));
      }
    }
    page.renderers.push(() => {
      const { S } = page;
      const parts = splitLayers(page.slotText());
      const shown = page.shownLayer();
      const key = `${parts.length}:${shown}`;
      if (key !== tabsKey) {
        tabsKey = key;
        rebuildTabs(parts, shown);
      }
      tabs.forEach(({ button, map }, i) => {
        const text = page.parse(parts[i]).text;
        map.show(text);
        button.classList.toggle("lit", i === shown);
        button.setAttribute("aria-pressed", String(i === shown));
        button.title = layerTitle(i + 1, page.parse(text).blocks, modes);
      });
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
    return function drawLayerHeads(now) {
      const parts = splitLayers(page.slotText());
      tabs.forEach(({ line }, i) => {
        const beats = page.parse(parts[i] || "").beats;
        const where = layerPosition(page.head, i, beats, now);
        line.hidden = !where;
        if (where) line.style.left = `${where.beat / beats * 100}%`;
      });
    };
  }

  // web/src/tools.js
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

  // web/src/grid.js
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
    const { STEPS, TICKS: TICKS2 } = page.constants;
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
          const x = block.start / TICKS2 * width;
          const w = block.length / TICKS2 * width;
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
      page.peaks.forEach((v, t) => g.lineTo(t / TICKS2 * width, middle - v / 99 * reach));
      for (let t = TICKS2 - 1; t >= 0; t--) g.lineTo(t / TICKS2 * width, middle + page.peaks[t] / 99 * reach);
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

  // web/src/keyboard.js
  function inTextField(target) {
    return target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));
  }
  function installKeyboard(page) {
    const { backend } = page;
    const sheetOpen = () => !document.getElementById("settings").hidden || !document.getElementById("prompt").hidden;
    window.addEventListener("keydown", (event) => {
      if (inTextField(event.target)) return;
      const mod = event.ctrlKey || event.metaKey;
      const key = event.key;
      const plain = !mod && !event.altKey;
      if (key === "Escape") {
        if (!document.getElementById("settings").hidden) document.getElementById("settings").hidden = true;
        else if (page.chainOpen) page.setChainOpen(false);
        else return;
        event.preventDefault();
        return;
      }
      if (plain && "[]{}".includes(key) && key.length === 1 && !sheetOpen()) {
        if (page.layers() < 2) return;
        event.preventDefault();
        const shown = page.shownLayer();
        if (key === "[" || key === "]") {
          page.showLayer(shown + (key === "[" ? -1 : 1));
        } else {
          const result = moveLayer(page.slotText(), shown, shown + (key === "{" ? -1 : 1), shown);
          if (result) page.replaceSlot(result.text, result.shown);
        }
        return;
      }
      if (mod && !event.altKey) {
        const letter = key.toLowerCase();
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
  async function start() {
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
    const blockColour = createBlockColour(catalogue2);
    buildHeader(page, blockColour);
    const drawLayerHeads = buildPatternRow(page, blockColour);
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
    const stage = document.getElementById("stage");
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
  start();
})();

// The page's two backends. Both offer the same operations over the state
// object `state`; onChange's listener is called after every change.

const UNDO_LIMIT = 200;

function canonicalSlots(slots, canonical) {
  return Array.isArray(slots) ? slots.map((t) => canonical(t)) : slots;
}

// In the plug-in: the processor owns the state; the page mirrors it and
// tags each of its changes with a rising number, so states the processor
// sent before seeing the page's latest change are ignored.
export function hostBackend(bridge, helloState, canonical) {
  let listener = () => {};
  let change = 0;
  const state = { ...helloState, slots: canonicalSlots(helloState.slots, canonical) };
  const notify = () => listener();
  let auditionQueued = false;
  let audition = null;

  bridge.on('state', (incoming) => {
    if (!incoming || typeof incoming !== 'object') return;
    if (typeof incoming.seq === 'number' && incoming.seq < change) return;
    Object.assign(state, incoming);
    if (Array.isArray(incoming.slots)) state.slots = canonicalSlots(incoming.slots, canonical);
    notify();
  });

  function send(name, ...args) {
    change += 1;
    bridge.call(name, ...args, change);
  }

  return {
    state,
    onChange(fn) { listener = fn; },
    setPattern(slot, text) {
      if (state.slots[slot] === text) return;
      state.slots = state.slots.slice();
      state.slots[slot] = text;
      notify();
      send('setPattern', slot, text);
    },
    setSlot(slot) { state.slot = slot; notify(); send('setSlot', slot); },
    setParam(id, value) { state[id] = value; notify(); send('setParam', id, value); },
    setChain(text) { state.chain = text; notify(); send('setChain', text); },
    setPreview(on) { state.preview = !!on; notify(); send('setPreview', !!on); },
    setNotice(key, value) {
      state.notices = { ...state.notices, [key]: value };
      notify();
      bridge.call('setNotice', key, value);
    },
    openNews() { bridge.call('openNews'); },
    // Only the newest request leaves, at most once per animation frame.
    audition(slot, text) {
      audition = [slot, text];
      if (auditionQueued) return;
      auditionQueued = true;
      requestAnimationFrame(() => {
        auditionQueued = false;
        bridge.call('auditionPattern', ...audition);
      });
    },
    gesture(id, starting) { bridge.call('gesture', id, starting); },
    undo() { bridge.call('undo'); },
    redo() { bridge.call('redo'); },
  };
}

const NOTICES_KEY = 'orvokavel.notices';

// The notices (tip of the day, dismissed news) last across openings of the
// page in the same browser; unreadable or blocked storage gives none.
function storedNotices(storage) {
  try {
    const notices = JSON.parse(storage.getItem(NOTICES_KEY));
    return notices && typeof notices === 'object' && !Array.isArray(notices) ? notices : {};
  } catch {
    return {};
  }
}

function storeNotices(storage, notices) {
  try {
    storage.setItem(NOTICES_KEY, JSON.stringify(notices));
  } catch {
    // The page works on with its own copy.
  }
}

// In a browser: the page keeps the state itself, with its own undo history.
// params: the parameters' starting values by page key.
export function pageBackend(defaultBank, canonical, params = {}, storage = null) {
  let listener = () => {};
  const state = {
    slots: defaultBank.map((t) => canonical(t)),
    slot: 0,
    ...params,
    chain: '1x1,2x1',
    chainStep: -1,
    preview: false,
    notices: storage ? storedNotices(storage) : {},
    canUndo: false,
    canRedo: false,
    update: { available: false, version: '', busy: false },
    seq: 0,
  };
  const undoStack = [];
  const redoStack = [];
  const notify = () => {
    state.canUndo = undoStack.length > 0;
    state.canRedo = redoStack.length > 0;
    listener();
  };

  // Restores texts from one stack, keeping the current ones on the other,
  // and shows the first slot that changed.
  function travel(from, to) {
    const texts = from.pop();
    if (!texts) return;
    to.push(state.slots.slice());
    const changed = texts.findIndex((t, i) => t !== state.slots[i]);
    state.slots = texts;
    if (changed >= 0) state.slot = changed;
    notify();
  }

  const store = (key) => (value) => { state[key] = value; notify(); };

  return {
    state,
    onChange(fn) { listener = fn; },
    setPattern(slot, text) {
      if (state.slots[slot] === text) return;
      undoStack.push(state.slots.slice());
      if (undoStack.length > UNDO_LIMIT) undoStack.shift();
      redoStack.length = 0;
      state.slots = state.slots.slice();
      state.slots[slot] = text;
      notify();
    },
    setSlot: store('slot'),
    setParam(id, value) { state[id] = value; notify(); },
    setChain: store('chain'),
    setPreview(on) { state.preview = !!on; notify(); },
    setNotice(key, value) {
      state.notices = { ...state.notices, [key]: value };
      if (storage) storeNotices(storage, state.notices);
      notify();
    },
    openNews() {},
    audition() {},
    gesture() {},
    undo() { travel(undoStack, redoStack); },
    redo() { travel(redoStack, undoStack); },
  };
}

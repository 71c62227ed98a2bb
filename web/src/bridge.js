// The page's side of the host bridge: native calls travel as "__juce__invoke"
// events and are settled by "__juce__complete"; every value is packed as
// ASCII-only JSON behind a "json:" tag, because the Linux web view counts
// message lengths in characters and damages anything else.

const TAG = 'json:';

export function pack(value) {
  const json = JSON.stringify(value === undefined ? null : value);
  return TAG + json.replace(/[\u0080-\uffff]/g,
    (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
}

export function unpack(value) {
  if (typeof value === 'string' && value.startsWith(TAG)) {
    try {
      return JSON.parse(value.slice(TAG.length));
    } catch {
      return value;
    }
  }
  return value;
}

export function hostBackendObject() {
  const juce = typeof window !== 'undefined' ? window.__JUCE__ : undefined;
  return juce && juce.backend ? juce.backend : null;
}

// Wraps the host's backend object: call(name, ...args) returns a promise of
// the unpacked result; on(name, listener) hears the host's events unpacked.
export function createBridge(backend) {
  let nextId = 0;
  const pending = new Map();

  backend.addEventListener('__juce__complete', (answer) => {
    const settle = answer && pending.get(answer.promiseId);
    if (!settle) return;
    pending.delete(answer.promiseId);
    settle(unpack(answer.result));
  });

  return {
    call(name, ...args) {
      const resultId = nextId++;
      const answer = new Promise((resolve) => pending.set(resultId, resolve));
      backend.emitEvent('__juce__invoke', { name, params: [pack(args)], resultId });
      return answer;
    },
    on(name, listener) {
      backend.addEventListener(name, (value) => listener(unpack(value)));
    },
  };
}

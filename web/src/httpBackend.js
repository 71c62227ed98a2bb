// In the plug-in, the page is served by the editor's loopback server and
// reaches the host over HTTP: calls are POSTed to "__invoke" and answered
// with the "__juce__complete" object; the host's events arrive on the
// "__events" stream. This installs the host backend object over both, so the
// rest of the page speaks the same protocol whatever carries it. The editor
// marks its address with "?bridge"; elsewhere nothing is installed.

export function installHttpBackend(win) {
  if (win.__JUCE__ || !new URLSearchParams(win.location.search).has('bridge')) return;

  const base = new URL('.', win.location.href);
  const listeners = new Map();
  const dispatch = (name, value) => {
    for (const listener of listeners.get(name) || []) listener(value);
  };

  const events = new win.EventSource(new URL('__events', base));
  events.onmessage = (message) => {
    try {
      const { name, value } = JSON.parse(message.data);
      dispatch(name, value);
    } catch {
      // A damaged message is dropped; the next state push carries everything.
    }
  };

  async function invoke(call) {
    let answer = null;
    try {
      const response = await win.fetch(new URL('__invoke', base), {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(call),
      });
      if (response.ok) answer = await response.json();
    } catch {
      answer = null;
    }
    // A call the host could not answer settles with nothing rather than hang.
    dispatch('__juce__complete', answer || { promiseId: call.resultId });
  }

  win.__JUCE__ = {
    backend: {
      emitEvent(name, payload) {
        if (name === '__juce__invoke') invoke(payload);
      },
      addEventListener(name, listener) {
        if (!listeners.has(name)) listeners.set(name, new Set());
        listeners.get(name).add(listener);
        return [name, listener];
      },
      removeEventListener([name, listener]) {
        const set = listeners.get(name);
        if (set) set.delete(listener);
      },
    },
  };
}

installHttpBackend(window);

// Preview's sound in a browser: the time engine, compiled to WebAssembly, plays
// the drum loop through the shown slot in an AudioWorklet, as the plug-in
// would while its host is stopped. This one file serves both sides: loaded by
// the page it offers `kavelPreviewAudio`; loaded into the audio worklet (by
// its own URL, so no other origin or blob is needed) it registers the
// processor. The engine and the loop are embedded, so nothing else is fetched.
(function previewAudio(scope) {
  'use strict';

  const ENGINE_WASM = '@ENGINE_WASM@';
  const GROOVE_FLAC = '@GROOVE_FLAC@';

  const PROCESSOR = 'kavel-preview';
  const QUANTUM = 128;
  const TICKS = 192;
  const TEMPO = 120;
  // Four engines, each 8 samples late: what is heard lags the loop by this.
  const LATENCY_SAMPLES = 32;

  // The engine imports only housekeeping (memory growth notices, exit and
  // clock calls of the C library); none of it is needed here.
  function instantiateSync(module) {
    return ready(new WebAssembly.Instance(module, stubImports(module)));
  }
  async function instantiate(module) {
    return ready(await WebAssembly.instantiate(module, stubImports(module)));
  }
  function stubImports(module) {
    const imports = {};
    for (const entry of WebAssembly.Module.imports(module)) {
      if (entry.kind !== 'function') continue;
      imports[entry.module] = imports[entry.module] || {};
      imports[entry.module][entry.name] = () => 0;
    }
    return imports;
  }
  function ready(instance) {
    const engine = instance.exports;
    if (typeof engine._initialize === 'function') engine._initialize();
    return engine;
  }

  // ---- In the audio worklet ----
  if (typeof registerProcessor === 'function' && typeof AudioWorkletProcessor === 'function') {
    class PreviewProcessor extends AudioWorkletProcessor {
      constructor(options) {
        super();
        const o = options.processorOptions;
        const engine = instantiateSync(o.module);
        this.engine = engine;
        engine.kp_settings(...o.settings);
        // Everything the engines will ever need is allocated here, before
        // the first block; after this the audio path only copies.
        if (!engine.kp_prepare(sampleRate, QUANTUM, o.loopRate, o.loop[0].length)) {
          throw new Error('preview engine failed to prepare');
        }
        new Float32Array(engine.memory.buffer, engine.kp_loop(0), o.loop[0].length).set(o.loop[0]);
        new Float32Array(engine.memory.buffer, engine.kp_loop(1), o.loop[1].length).set(o.loop[1]);
        this.plainSize = engine.kp_plain_size();
        this.startFrame = o.startFrame;
        this.started = false;
        this.pendingSlot = -1;
        this.receive({ slot: o.slot, plain: o.plain });
        engine.kp_take(this.pendingSlot);
        this.pendingSlot = -1;
        this.allocationsAtStart = engine.kp_allocations();
        this.bindViews();
        this.port.onmessage = (event) => this.receive(event.data);
      }

      bindViews() {
        const engine = this.engine;
        this.memory = engine.memory.buffer;
        this.left = new Float32Array(this.memory, engine.kp_output(0), QUANTUM);
        this.right = new Float32Array(this.memory, engine.kp_output(1), QUANTUM);
      }

      // Messages run on this same thread between blocks: a new slot is
      // copied into the engine's inbox and swapped in at the next block.
      receive(message) {
        const engine = this.engine;
        if (message.plain) {
          new Uint8Array(engine.memory.buffer, engine.kp_inbox(), this.plainSize)
            .set(new Uint8Array(message.plain));
          this.pendingSlot = message.slot;
        }
        if (message.settings) engine.kp_settings(...message.settings);
        if (typeof message.levels === 'number') {
          const at = engine.kp_levels(message.levels);
          this.port.postMessage({ levels: Array.from(new Int32Array(engine.memory.buffer, at, TICKS)) });
        }
        if (message.allocations) {
          this.port.postMessage({ allocations: engine.kp_allocations() - this.allocationsAtStart });
        }
      }

      process(inputs, outputs) {
        const out = outputs[0];
        // Silence until the agreed first frame, so the page knows which
        // frame carries beat 0.
        if (currentFrame < this.startFrame) return true;
        if (!this.started) {
          this.started = true;
          if (currentFrame !== this.startFrame) this.port.postMessage({ began: currentFrame });
        }
        const engine = this.engine;
        if (this.pendingSlot >= 0) {
          engine.kp_take(this.pendingSlot);
          this.pendingSlot = -1;
        }
        if (this.memory !== engine.memory.buffer) this.bindViews();
        engine.kp_process(QUANTUM);
        out[0].set(this.left);
        if (out.length > 1) out[1].set(this.right);
        return true;
      }
    }
    registerProcessor(PROCESSOR, PreviewProcessor);
    return;
  }

  // ---- On the page ----
  const scriptUrl = scope.document && scope.document.currentScript ? scope.document.currentScript.src : '';

  function bytesOf(base64) {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  const timings = {};
  let compiled = null;
  let groove = null;

  // Compiled once per page; the page's own instance only parses texts.
  function engine() {
    if (!compiled) {
      compiled = (async () => {
        const begun = performance.now();
        const module = await WebAssembly.compile(bytesOf(ENGINE_WASM));
        const parser = await instantiate(module);
        timings.compileMs = performance.now() - begun;
        return { module, parser };
      })();
      compiled.catch(() => { compiled = null; });
    }
    return compiled;
  }

  // The loop decoded at its own rate (read from the FLAC header), so the
  // worklet resamples it the way the processor does, at any output rate.
  function loop() {
    if (!groove) {
      groove = (async () => {
        const begun = performance.now();
        const bytes = bytesOf(GROOVE_FLAC);
        const rate = (bytes[18] << 12) | (bytes[19] << 4) | (bytes[20] >> 4);
        const decoder = new OfflineAudioContext(2, 1, rate > 0 ? rate : 44100);
        const bits = (((bytes[20] & 1) << 4) | (bytes[21] >> 4)) + 1;
        const audio = await decoder.decodeAudioData(bytes.buffer);
        const left = asPluginReads(audio.getChannelData(0), bits);
        const right = audio.numberOfChannels > 1 ? asPluginReads(audio.getChannelData(1), bits) : left.slice();
        timings.decodeMs = performance.now() - begun;
        return { rate: audio.sampleRate, channels: [left, right] };
      })();
      groove.catch(() => { groove = null; });
    }
    return groove;
  }

  // The plug-in reads a b-bit sample x as x / 2^(b-1). Browsers may scale
  // positive samples by 1 / (2^(b-1) - 1) instead (Chromium does), which is
  // up to 3e-5 off at full scale; the whole sample is recovered either way.
  function asPluginReads(decoded, bits) {
    const out = new Float32Array(decoded.length);
    if (!(bits >= 8 && bits <= 24)) {
      out.set(decoded);
      return out;
    }
    const full = 2 ** (bits - 1);
    for (let i = 0; i < decoded.length; i++) {
      const v = decoded[i];
      const x = v < 0 || Number.isInteger(v * full) ? Math.round(v * full) : Math.round(v * (full - 1));
      out[i] = x / full;
    }
    return out;
  }

  // A slot's text as the engine's plain layers, or null when it is not a
  // pattern.
  function plainSlot(parser, text) {
    const bytes = new TextEncoder().encode(String(text));
    const at = parser.kp_alloc(bytes.length + 1);
    new Uint8Array(parser.memory.buffer, at, bytes.length).set(bytes);
    const layers = parser.kp_parse(at, bytes.length);
    parser.kp_free(at);
    if (!layers) return null;
    return new Uint8Array(parser.memory.buffer, parser.kp_outbox(), parser.kp_plain_size()).slice().buffer;
  }

  const number = (get, fallback) => {
    const value = Number(typeof get === 'function' ? get() : get);
    return Number.isFinite(value) ? value : fallback;
  };
  const settingsOf = (source) => [
    number(source.mix, 100), number(source.smooth, 4), number(source.band, 0),
    number(source.bandSplit, 200), number(source.hits, 0), number(source.resample, 0),
  ];

  // A worklet node playing what `source` describes (the page's start
  // arguments), beginning at `startFrame` of the context (a number, or a
  // function giving it once the node is about to be made). `follow()` sends
  // the source's changes on; the page calls it while the preview runs.
  async function connect(context, source, startFrame = 0) {
    const [{ module, parser }, sound] = await Promise.all([engine(), loop()]);
    let begun = performance.now();
    await context.audioWorklet.addModule(scriptUrl);
    timings.addModuleMs = performance.now() - begun;
    let text = String(source.slotText());
    let slot = number(source.slot, 0);
    const plain = plainSlot(parser, text);
    if (!plain) throw new Error('the slot does not read as a pattern');
    let settings = settingsOf(source);
    if (typeof startFrame === 'function') startFrame = startFrame();
    begun = performance.now();
    const node = new AudioWorkletNode(context, PROCESSOR, {
      numberOfInputs: 0,
      numberOfOutputs: 1,
      outputChannelCount: [2],
      processorOptions: {
        module, loop: sound.channels, loopRate: sound.rate, startFrame, slot, plain, settings,
      },
    });
    timings.nodeMs = performance.now() - begun;
    const link = {
      node,
      began: startFrame,
      follow() {
        const nextText = String(source.slotText());
        const nextSlot = number(source.slot, 0);
        if (nextText !== text || nextSlot !== slot) {
          const next = plainSlot(parser, nextText);
          text = nextText;
          // A text that does not read keeps the last pattern playing.
          if (next) {
            slot = nextSlot;
            node.port.postMessage({ slot, plain: next }, [next]);
          }
        }
        const nextSettings = settingsOf(source);
        if (nextSettings.some((value, k) => value !== settings[k])) {
          settings = nextSettings;
          node.port.postMessage({ settings });
        }
      },
      // The beat heard at the context's time `seconds`.
      beatAt(seconds) {
        const frames = seconds * context.sampleRate - link.began - LATENCY_SAMPLES;
        return (frames * TEMPO) / 60 / context.sampleRate;
      },
      ask(message) {
        return new Promise((resolve) => {
          const key = Object.keys(message)[0];
          const answer = (event) => {
            if (!(key in event.data)) return;
            node.port.removeEventListener('message', answer);
            resolve(event.data[key]);
          };
          node.port.addEventListener('message', answer);
          node.port.start();
          node.port.postMessage(message);
        });
      },
    };
    node.port.addEventListener('message', (event) => {
      if (typeof event.data.began === 'number') link.began = event.data.began;
      if (Array.isArray(event.data.levels) && typeof source.onLevels === 'function') source.onLevels(event.data.levels);
    });
    node.port.start();
    return link;
  }

  const FOLLOW_MS = 25;
  const LEVELS_EVERY = 4; // follows: about every 100 ms, like the plug-in's meter
  let session = null;

  function stop() {
    const ending = session;
    session = null;
    if (!ending) return;
    clearInterval(ending.timer);
    if (ending.link) ending.link.node.disconnect();
    ending.context.close().catch(() => {});
  }

  // Resolves true once the loop is heard, false when it cannot play.
  async function start(source) {
    stop();
    const begun = performance.now();
    delete timings.error;
    const Context = scope.AudioContext || scope.webkitAudioContext;
    if (!Context) {
      timings.error = 'this browser has no AudioContext';
      return false;
    }
    const context = new Context({ latencyHint: 'interactive' });
    const mine = { context, timer: 0, link: null };
    session = mine;
    try {
      const resumed = context.resume();
      const warm = engine();
      await Promise.all([resumed, warm, loop()]);
      if (session !== mine) return false;
      // A little room for the node to be made before its first frame.
      const soon = () => Math.ceil((context.currentTime + 0.03) * context.sampleRate / QUANTUM) * QUANTUM;
      const link = await connect(context, source, soon);
      if (session !== mine) {
        context.close().catch(() => {});
        return false;
      }
      mine.link = link;
      link.node.connect(context.destination);
      let follows = 0;
      mine.timer = setInterval(() => {
        link.follow();
        const heard = beatNow();
        if (heard && typeof source.onBeat === 'function') {
          if (timings.firstAudioMs === undefined) timings.firstAudioMs = heard.time - heard.beat * 60000 / TEMPO - begun;
          source.onBeat(heard.beat, heard.time);
        }
        if (++follows % LEVELS_EVERY === 0) link.node.port.postMessage({ levels: number(source.layer, 0) });
      }, FOLLOW_MS);
      timings.startMs = performance.now() - begun;
      return true;
    } catch (error) {
      if (session === mine) stop();
      timings.error = String(error && error.message ? error.message : error);
      return false;
    }
  }

  // The beat heard now and the page's clock time it is heard at, or null
  // while nothing plays.
  function beatNow() {
    if (!session || !session.link) return null;
    const { contextTime, performanceTime } = session.context.getOutputTimestamp();
    const beat = session.link.beatAt(contextTime);
    return beat >= 0 && performanceTime > 0 ? { beat, time: performanceTime } : null;
  }

  scope.kavelPreviewAudio = {
    start, stop, connect, beatNow, playing: () => !!(session && session.link),
    timings, tempo: TEMPO, latencySamples: LATENCY_SAMPLES,
  };
}(typeof globalThis !== 'undefined' ? globalThis : this));

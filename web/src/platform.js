// What differs between a plug-in window and a browser tab.

// A plug-in window has no reload, zoom, print or find of its own.
export function installPluginGuards() {
  window.addEventListener('contextmenu', (event) => event.preventDefault());
  window.addEventListener('wheel', (event) => { if (event.ctrlKey) event.preventDefault(); },
    { passive: false });
  window.addEventListener('keydown', (event) => {
    const mod = event.ctrlKey || event.metaKey;
    if (event.key === 'F5' || (mod && ['r', '+', '=', '-', '0', 'p', 'f', 'g'].includes(event.key.toLowerCase()))) {
      event.preventDefault();
    }
  });
}

// Preview's sound in a browser comes from an optional script beside the
// page; `settled` runs once it has loaded or failed to.
export function loadPreviewAudio(settled = () => {}) {
  const script = document.createElement('script');
  script.src = 'preview-audio.js';
  script.onload = () => settled();
  script.onerror = () => {
    script.remove();
    settled();
  };
  document.head.append(script);
}

export function previewAudioPresent() {
  const audio = window.kavelPreviewAudio;
  return !!audio && typeof audio.start === 'function';
}

export function stopPreviewAudio() {
  const audio = window.kavelPreviewAudio;
  try {
    if (audio && typeof audio.stop === 'function') audio.stop();
  } catch {
    // A module that fails to stop has nothing left to play either.
  }
}

// Starts the optional audio module; resolves false when there is none or
// it cannot play, so that Preview never claims to play in silence.
export async function startPreviewAudio(page) {
  const audio = window.kavelPreviewAudio;
  if (!previewAudioPresent()) return false;
  const S = page.S;
  try {
    const started = await audio.start({
      slotText: () => {
        const parts = page.slotText().split(';');
        parts[page.shownLayer()] = page.shownText();
        return parts.join(';');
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
        const msPerBeat = 60000 / page.head.bpm;
        const offset = page.head.offset || 0;
        if (Math.abs(beat * msPerBeat - (time + offset)) > 15) page.head.offset = beat * msPerBeat - time;
      },
      onLevels(levels) { if (Array.isArray(levels)) page.peaks = levels; },
    });
    return started !== false;
  } catch {
    return false;
  }
}

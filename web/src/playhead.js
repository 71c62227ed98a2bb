// Where each layer plays, extrapolated from the last report between reports,
// and the pretend input levels of a browser without a host.

const CATCH_UP_LIMIT_MS = 250;

export function createHead() {
  return { running: false, pos: 0, bpm: 120, at: 0, layers: null, cycles: null };
}

// A browser has no host: a pretend playhead at 120 BPM, always running.
export function pretendHead() {
  return { running: true, pos: 0, bpm: 120, at: 0, layers: null, cycles: null, pretend: true, offset: 0 };
}

// {beat, pass} of layer k whose pattern is `beats` long, or null when stopped.
export function layerPosition(head, k, beats, now) {
  if (!head.running || !(beats > 0)) return null;
  const elapsed = head.pretend ? now + head.offset : Math.min(CATCH_UP_LIMIT_MS, Math.max(0, now - head.at));
  const start = head.layers && typeof head.layers[k] === 'number' ? head.layers[k] : head.pos;
  const position = start + (elapsed / 60000) * head.bpm;
  const cycles = head.cycles && typeof head.cycles[k] === 'number' ? head.cycles[k] : 0;
  return { beat: ((position % beats) + beats) % beats, pass: cycles + Math.floor(position / beats) };
}

export function pretendPeaks(STEP, TICKS) {
  const levels = [];
  for (let t = 0; t < TICKS; t++) {
    const step = Math.floor(t / STEP);
    const into = (t % STEP) / STEP;
    let hit;
    if (step === 0 || step === 6 || step === 8) hit = 95;
    else if (step === 4 || step === 12) hit = 80;
    else hit = step % 2 ? 0 : 40;
    levels.push(Math.round(hit * Math.exp(-3 * into) + 8));
  }
  return levels;
}

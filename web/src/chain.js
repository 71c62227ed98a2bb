// The chain text as steps: "{slot}x{bars}" items joined by ",", the slot
// counted from 1 and 0 for a Dry step (the input untouched).

export const MAX_CHAIN = 16;
export const CHAIN_BARS = [1, 2, 3, 4, 6, 8, 12, 16];
const SLOTS = 12;

export function readChain(text) {
  const steps = [];
  for (const item of String(text ?? '').split(',')) {
    const match = item.trim().match(/^(\d+)(?:x(\d+))?$/);
    if (!match) continue;
    const slot = Number(match[1]);
    if (slot > SLOTS) continue;
    const bars = match[2] === undefined ? 1 : Number(match[2]);
    steps.push({ slot, bars: bars > 0 ? bars : 1 });
    if (steps.length === MAX_CHAIN) break;
  }
  return steps;
}

export function writeChain(steps) {
  return steps.map((s) => `${s.slot}x${s.bars}`).join(',');
}

// The step "+" appends: the slot after the last one's (12 comes round to
// 1; after a Dry step or with none, 1), as long as the last one.
export function nextStep(steps) {
  const last = steps[steps.length - 1];
  if (!last) return { slot: 1, bars: 1 };
  return { slot: last.slot === 0 ? 1 : (last.slot % SLOTS) + 1, bars: last.bars };
}

export const barsText = (n) => (n === 1 ? '1 bar' : `${n} bars`);

export function stepTitle(step, index) {
  const what = step.slot === 0 ? 'dry (the input untouched)' : `pattern ${step.slot}`;
  return `Step ${index + 1}: ${what}, ${barsText(step.bars)}`;
}

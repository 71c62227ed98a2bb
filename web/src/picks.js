// A pick moving along a row of boxes: the newly lit box's fill comes down
// from the top while the lit colour climbs its side from the far end; the
// box that was lit has its fill go back up while that colour sinks out of
// its side. Only a row showing the same boxes as before animates.

import { reducedMotion } from './motion.js';
import { measureFrame, parseColour, shadowList, sideColour, sideOf } from './raised.js';

const PICK_MS = 220;

// Keyframes of the side turning from one colour to another one device
// pixel at a time: from the far end when `rising`, else from the near end.
function sideFrames(offsets, from, to, rising) {
  const count = offsets.length;
  const frames = [];
  for (let f = 0; f <= count; f++) {
    const turned = (k) => (rising ? k >= count - f : k < f);
    frames.push(shadowList(offsets, (k) => (turned(k) ? to : from)));
  }
  return frames;
}

// The face shows `cover` shrinking toward `anchor` until the box's own fill
// is all that is left.
function animate(box, { cover, anchor, sides }) {
  const steps = Math.max(1, sides ? sides.length - 1 : 1);
  const keyframes = [];
  for (let f = 0; f <= steps; f++) {
    const frame = {
      backgroundImage: `linear-gradient(${cover}, ${cover})`,
      backgroundRepeat: 'no-repeat',
      backgroundPosition: anchor,
      backgroundSize: `100% ${100 * (1 - f / steps)}%`,
    };
    if (sides) frame.boxShadow = sides[f];
    keyframes.push(frame);
  }
  for (const running of box.getAnimations()) if (running.id === 'pick') running.cancel();
  box.animate(keyframes, { id: 'pick', duration: PICK_MS, easing: 'ease-out' });
}

export function createPicks(stage) {
  let lastTexts = null;
  let lastLit = -1;

  // boxes: the row's filled elements; texts: what each stands for; lit: the
  // index of the lit one (-1 for none).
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
      anchor: 'bottom',
      sides: intoSide && intoSide.length ? sideFrames(intoSide, plainSide, litSide, true) : null,
    });
    animate(out, {
      cover: litFill,
      anchor: 'top',
      sides: outSide && outSide.length ? sideFrames(outSide, litSide, plainSide, false) : null,
    });
  };
}

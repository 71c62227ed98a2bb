// Raised boxes: every filled control stands on a hard side that faces the
// middle of the editor, deeper the farther the box is from it, as if the
// editor were seen from straight above its middle. The side is a stack of
// hard shadows one device pixel apart, in the fill at half brightness; a
// pressed box sinks into it (see .raised in app.css).
//
// Sides are worked out once after the page's elements change (a mutation
// observer and one animation frame), never in a running loop.

// Controls that never stand raised (menu items, leaving tabs) carry "flat".
export const BOXES = 'button:not(.flat), .slot-number';

// "rgb(...)" or "rgba(...)" as [r, g, b, a], or null.
export function parseColour(text) {
  const parts = String(text).match(/[\d.]+/g);
  if (!/^rgba?\(/.test(text) || !parts || parts.length < 3) return null;
  return [+parts[0], +parts[1], +parts[2], parts.length > 3 ? +parts[3] : 1];
}

export function sideColour([r, g, b, a]) {
  const half = (c) => Math.round(c / 2);
  return a < 1 ? `rgba(${half(r)}, ${half(g)}, ${half(b)}, ${a})` : `rgb(${half(r)}, ${half(g)}, ${half(b)})`;
}

// The editor's geometry, in its own unscaled units.
export function measureFrame(stage) {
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
    pixel: 1 / (ratio * scale),
  };
}

// Where a box sits in the editor's layout, ignoring transforms (a box that
// slides or is dragged keeps the side of its place); null when not shown.
function layoutPlace(box, stage) {
  let x = 0;
  let y = 0;
  let element = box;
  while (element && element !== stage) {
    x += element.offsetLeft;
    y += element.offsetTop;
    element = element.offsetParent;
  }
  return element === stage ? { x, y } : null;
}

// The side's shadow offsets, nearest first, in editor units; null when the
// box is not shown.
export function sideOf(box, frame) {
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
  // Whole device pixels keep every edge hard; a diagonal repeats some.
  const offsets = [];
  let last = '';
  for (let k = 1; k <= depth; k++) {
    const x = Math.round(k * dx);
    const y = Math.round(k * dy);
    if (`${x},${y}` === last) continue;
    last = `${x},${y}`;
    offsets.push([x * frame.pixel, y * frame.pixel]);
  }
  return offsets;
}

const px = (value) => `${Number(value.toFixed(3))}px`;

// colourOf(k) gives the colour of the k-th shadow, nearest first.
export function shadowList(offsets, colourOf) {
  return offsets.map(([x, y], k) => `${px(x)} ${px(y)} 0 0 ${colourOf(k)}`).join(', ');
}

function setStyle(box, name, value) {
  if (box.style.getPropertyValue(name) !== value) box.style.setProperty(name, value);
}

function flatten(box) {
  if (!box.classList.contains('raised')) return;
  box.classList.remove('raised');
  for (const name of ['--side', '--sink-x', '--sink-y']) box.style.removeProperty(name);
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
  setStyle(box, '--side', shadowList(offsets, () => colour));
  setStyle(box, '--sink-x', px(sinkX));
  setStyle(box, '--sink-y', px(sinkY));
  box.classList.add('raised');
}

export function installRaised(stage) {
  const calm = window.matchMedia('(prefers-reduced-motion: reduce)');
  let queued = false;

  // An attribute written again unchanged does not matter, and a style
  // change only where it can move or refill a box.
  function matters({ type, target, attributeName, oldValue }) {
    if (type !== 'attributes') return true;
    if (oldValue === target.getAttribute(attributeName)) return false;
    return attributeName !== 'style' || target === stage || target.matches(BOXES) || !!target.querySelector(BOXES);
  }

  const observer = new MutationObserver((records) => {
    if (records.some(matters)) queue();
  });

  function apply() {
    queued = false;
    if (calm.matches) return;
    const frame = measureFrame(stage);
    for (const box of stage.querySelectorAll(BOXES)) raise(box, frame);
    // The sides just written are not changes to answer.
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
      stage.querySelectorAll('.raised').forEach(flatten);
      return;
    }
    observer.observe(stage, {
      subtree: true,
      childList: true,
      characterData: true,
      attributes: true,
      attributeOldValue: true,
      attributeFilter: ['class', 'style', 'hidden', 'disabled'],
    });
    queue();
  }

  calm.addEventListener('change', follow);
  window.addEventListener('resize', () => { if (!calm.matches) queue(); });
  follow();
}

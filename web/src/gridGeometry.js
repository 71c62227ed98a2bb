// Where things are on the grid: lane heights and places, the ruler's labels,
// block rectangles, and what lies under a pointer. Pure functions of sizes
// and parsed blocks, so the drawing and the gestures agree on every pixel.

export const RULER = 30;
export const LANE_GAP = 10;
export const BOTTOM = 8;
export const COLLAPSED = 34;
export const TAG = 20;
export const FILTER_TOP = 4;
export const EDIT_MARGIN = 12;
export const COMPACT = 56;

export const STEPS = 16;
export const STEP = 12;
export const TICKS = 192;

const EDGE_ZONE = 14;
const TOUCH_EDGE_ZONE = 20;

// Heights of the three lanes with `focus` open and the other two shrunk.
export function laneHeights(canvasHeight, focus) {
  const open = Math.max(COLLAPSED, canvasHeight - RULER - BOTTOM - 2 * LANE_GAP - 2 * COLLAPSED);
  return [0, 1, 2].map((lane) => (lane === focus ? open : COLLAPSED));
}

// Lanes stacked from the ruler down: [{top, height}] for the given heights.
export function laneBoxes(heights) {
  let y = RULER;
  return heights.map((height) => {
    const box = { top: y, height };
    y += height + LANE_GAP;
    return box;
  });
}

// The label over beat group `group` (0..3) of a pattern `beats` long.
export function rulerLabel(group, beats) {
  const at = (group * 4 * beats) / STEPS;
  const bar = Math.floor(at / 4 + 1e-9);
  const inBar = at - bar * 4;
  if (beats >= 16 && Math.abs(inBar) < 1e-9) return `BAR ${bar + 1}`;
  const whole = Math.floor(inBar + 1e-9);
  let label = String(whole + 1);
  if (beats > 4) label = `${bar + 1}.${label}`;
  if (inBar - whole > 0.25 + 1e-9) label += '+';
  return label;
}

export function rulerLabels(beats) {
  return [0, 1, 2, 3].map((group) => rulerLabel(group, beats));
}

// A block's rectangle in a lane box, on a canvas `width` wide.
export function blockRect(block, box, width) {
  const tick = width / TICKS;
  return {
    x: block.start * tick + 1,
    y: box.top,
    w: Math.max(1, block.length * tick - 2),
    h: box.height,
  };
}

// The lane whose band (the lane widened by half the gap) holds y, or -1.
export function laneAt(boxes, y) {
  for (let lane = 0; lane < boxes.length; lane++) {
    const box = boxes[lane];
    if (y >= box.top - LANE_GAP / 2 && y < box.top + box.height + LANE_GAP / 2) return lane;
  }
  return -1;
}

export function blockIndexAt(blocks, lane, tick) {
  return blocks.findIndex((b) => b.lane === lane && tick >= b.start && tick < b.start + b.length);
}

// What a press at (x, y) would hit: {lane, index, part} with part one of
// 'empty', 'body', 'start', 'end'; lane -1 off the lanes.
export function hitAt(blocks, boxes, width, x, y, { touch = false, soleSelected = -1 } = {}) {
  const lane = laneAt(boxes, y);
  if (lane < 0) return { lane, index: -1, part: 'none' };
  const tick = (x / width) * TICKS;
  const box = boxes[lane];
  const inside = y >= box.top && y < box.top + box.height;
  const index = inside ? blockIndexAt(blocks, lane, tick) : -1;
  if (index < 0) return { lane, index: -1, part: 'empty' };
  const block = blocks[index];
  const rect = blockRect(block, box, width);
  const zone = Math.min(touch ? TOUCH_EDGE_ZONE : EDGE_ZONE, rect.w / 3);
  const edges = !touch || index === soleSelected;
  if (edges && x < rect.x + zone) return { lane, index, part: 'start' };
  if (edges && x > rect.x + rect.w - zone) return { lane, index, part: 'end' };
  return { lane, index, part: 'body' };
}

// Where the Slice tool would cut the block under the pointer (fractional
// tick `tick`): the nearest step strictly inside it, else quarter step, else
// tick; ticks only with `free`. Null when nothing fits.
export function sliceAt(block, tick, free) {
  if (!block) return null;
  const end = block.start + block.length;
  const grids = free ? [1] : [STEP, STEP / 4, 1];
  for (const unit of grids) {
    let best = null;
    for (let t = Math.ceil((block.start + 1) / unit) * unit; t < end; t += unit) {
      if (best === null || Math.abs(t - tick) < Math.abs(best - tick)) best = t;
    }
    if (best !== null) return best;
  }
  return null;
}

// The backing store's pixels per page pixel: sharp at any page scale.
export function backingRatio(devicePixelRatio, pageScale) {
  return Math.max(1, Math.min(3, (devicePixelRatio || 1) * (pageScale || 1)));
}

export function easeOutCubic(t) {
  return 1 - (1 - t) ** 3;
}

// The grid and time strip as drawings: lanes, steps, blocks, input levels
// and the playhead. Gestures on them belong to the grid's own module.

import { DISPLAY, PAL, TEXT } from './constants.js';
import { layerPosition } from './playhead.js';

const LANE_NAMES = ['PATTERN', 'VOLUME', 'FILTER'];
const LANE_SHARES = [0.56, 0.22, 0.22];
const LANE_GAP = 6;
const TOP = 22;

function sizeCanvas(canvas) {
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth;
  const height = canvas.clientHeight;
  if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
  }
  const context = canvas.getContext('2d');
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  return { context, width, height };
}

function laneBoxes(height) {
  const free = height - TOP - LANE_GAP * 2;
  let y = TOP;
  return LANE_SHARES.map((share) => {
    const box = { top: y, height: Math.round(free * share) };
    y += box.height + LANE_GAP;
    return box;
  });
}

export function createGridDrawing(page, blockColour) {
  const grid = document.getElementById('grid');
  const time = document.getElementById('time');
  const { STEPS, TICKS } = page.constants;

  function drawGrid(now) {
    const { context: g, width, height } = sizeCanvas(grid);
    g.clearRect(0, 0, width, height);
    const parsed = page.parse(page.shownText());
    const lanes = laneBoxes(height);
    const stepWidth = width / STEPS;

    g.font = `13px ${DISPLAY}`;
    g.textBaseline = 'alphabetic';
    for (let group = 0; group < STEPS / 4; group++) {
      const beat = (group * 4 * parsed.beats) / 16;
      g.fillStyle = group === 0 ? PAL.fg : PAL.muted;
      g.fillText(Number.isInteger(beat) ? String(beat + 1) : `${Math.floor(beat) + 1}+`,
        group * 4 * stepWidth + 2, TOP - 9);
    }

    lanes.forEach((lane, index) => {
      g.fillStyle = PAL.lane;
      g.fillRect(0, lane.top, width, lane.height);
      g.fillStyle = PAL.stripe;
      for (const from of [4, 12]) g.fillRect(from * stepWidth, lane.top, 4 * stepWidth, lane.height);
      for (let s = 1; s < STEPS; s++) {
        const beat = s % 4 === 0;
        g.fillStyle = beat ? PAL.beat : PAL.step;
        g.fillRect(Math.round(s * stepWidth) - (beat ? 1 : 0.5), lane.top, beat ? 2 : 1, lane.height);
      }
      if (index === 0 && page.peaks) drawPeaks(g, lane, width);
      for (const block of parsed.blocks.filter((b) => b.lane === index)) {
        const x = (block.start / TICKS) * width;
        const w = (block.length / TICKS) * width;
        g.fillStyle = blockColour(block);
        if (index === 0) g.fillRect(x + 1, lane.top + 1, w - 2, lane.height - 2);
        else {
          g.globalAlpha = 0.26;
          g.fillRect(x + 1, lane.top + 1, w - 2, lane.height - 2);
          g.globalAlpha = 1;
          g.fillRect(x + 1, lane.top + lane.height - 4, w - 2, 3);
        }
      }
      g.font = `700 11px ${TEXT}`;
      const label = LANE_NAMES[index];
      const boxWidth = g.measureText(label).width + 28;
      g.fillStyle = PAL.lane;
      g.fillRect(0, lane.top, boxWidth, 26);
      g.fillStyle = PAL.muted;
      g.fillText(label, 14, lane.top + 17);
    });

    const where = layerPosition(page.head, page.shownLayer(), parsed.beats, now);
    if (where) {
      const x = (where.beat / parsed.beats) * width;
      const bottom = lanes[2].top + lanes[2].height;
      g.fillStyle = PAL.fg;
      g.fillRect(x - 1, TOP - 4, 2, bottom - TOP + 4);
      g.beginPath();
      g.moveTo(x - 6, TOP - 10);
      g.lineTo(x + 6, TOP - 10);
      g.lineTo(x, TOP - 3);
      g.fill();
    }
  }

  function drawPeaks(g, lane, width) {
    const middle = lane.top + lane.height / 2;
    const reach = lane.height / 2 - 6;
    g.fillStyle = 'rgba(242, 239, 232, 0.12)';
    g.beginPath();
    g.moveTo(0, middle);
    page.peaks.forEach((v, t) => g.lineTo((t / TICKS) * width, middle - (v / 99) * reach));
    for (let t = TICKS - 1; t >= 0; t--) g.lineTo((t / TICKS) * width, middle + (page.peaks[t] / 99) * reach);
    g.closePath();
    g.fill();
  }

  function drawTime(now) {
    const { context: g, width, height } = sizeCanvas(time);
    g.fillStyle = PAL.lane;
    g.fillRect(0, 0, width, height);
    g.fillStyle = PAL.fg;
    g.fillRect(0, 0, width, 2);
    g.font = `700 9px ${TEXT}`;
    g.fillStyle = PAL.muted;
    g.fillText('TIME', 6, 14);
    const parsed = page.parse(page.shownText());
    const where = layerPosition(page.head, page.shownLayer(), parsed.beats, now);
    if (where) {
      g.fillStyle = PAL.fg;
      g.fillRect((where.beat / parsed.beats) * width - 1, 0, 2, height);
    }
  }

  return { drawGrid, drawTime };
}

// The grid and the time strip: the shown pattern in three lanes with the
// selection, hover marks and playhead, and the operations other regions use
// (selection, lane focus, drawing, the keys on the selection).

import { DISPLAY, PAL, TEXT } from './constants.js';
import { raw } from './model.js';
import { layerPosition } from './playhead.js';
import { withLayer } from './layers.js';
import { reducedMotion } from './motion.js';
import {
  COMPACT, RULER, STEP, STEPS, TAG, TICKS,
  backingRatio, blockRect, easeOutCubic, laneBoxes, laneHeights, rulerLabel,
} from './gridGeometry.js';
import { createBlockInfo } from './blockInfo.js';
import { alpha, drawBlock, drawRaisedSide } from './blockDraw.js';
import { drawTimeStrip, timeTip } from './timeStrip.js';
import { createSelection, inSelection } from './selection.js';
import { createLevelVariants } from './levelStroke.js';
import { installGestures } from './gridGestures.js';
import { installSelectionKeys } from './selectionKeys.js';
import { installShapeEditing } from './shapeEditing.js';
import { drawingLevels } from './tools.js';
import { parseSnippet, timeline } from './modelCache.js';

const LANE_NAMES = ['PATTERN', 'VOLUME', 'FILTER'];
const FOCUS_MS = 200;
const LEVEL_RULES = [[0.25, '25%'], [0.5, '50%'], [0.75, '75%'], [1, 'FULL']];
const FILTER_RULES = [[100, '100 Hz'], [1000, '1 kHz'], [10000, '10 kHz']];

function sizeCanvas(canvas, scale) {
  const ratio = backingRatio(window.devicePixelRatio, scale);
  const width = canvas.clientWidth;
  const height = canvas.clientHeight;
  const w = Math.round(width * ratio);
  const h = Math.round(height * ratio);
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
  const context = canvas.getContext('2d');
  context.setTransform(w / Math.max(1, width), 0, 0, h / Math.max(1, height), 0, 0);
  return { context, width, height };
}

export function createGridDrawing(page) {
  const grid = document.getElementById('grid');
  const time = document.getElementById('time');
  const model = raw();
  const info = createBlockInfo(page.catalogue);
  const levels = createLevelVariants(page.catalogue);
  const selection = createSelection(page);

  page.focusLane = 0;
  page.hoverTick = -1;
  page.stampTick = -1;
  page.levelMark = null;
  page.sliceMark = null;
  page.blockInfo = info;

  // Lane heights ease toward the focus lane's over 200 ms.
  let shown = null;
  let easing = null;
  function heights() {
    const target = laneHeights(grid.clientHeight, page.focusLane);
    if (!shown) shown = target;
    if (easing) {
      const t = Math.min(1, (performance.now() - easing.at) / FOCUS_MS);
      shown = easing.from.map((h, i) => Math.round(h + (target[i] - h) * easeOutCubic(t)));
      if (t >= 1) easing = null;
    } else shown = target;
    return shown;
  }
  const geometry = { boxes: () => laneBoxes(heights()), COMPACT, TAG };

  page.setFocusLane = (lane) => {
    if (lane === page.focusLane) return;
    const from = heights().slice();
    page.focusLane = lane;
    if (reducedMotion()) return page.draw();
    easing = { from, at: performance.now() };
    const step = () => {
      page.draw();
      if (easing) requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  };

  page.clearSelection = () => {
    selection.clear();
    page.draw();
  };
  page.setSelection = (start, end, lanes) => {
    selection.set(start, end, lanes);
    page.draw();
  };
  page.setSelectedStart = (tick, lane) => {
    selection.selectAt(tick, lane);
    page.draw();
  };
  page.selectedBlocks = () => selection.indexes();
  Object.defineProperty(page, 'selection', { get: () => selection.get(), configurable: true });

  // The middle of the editor in the grid's own pixels, for raised sides.
  function editorMiddle() {
    const stage = document.getElementById('stage');
    const scale = page.scale || 1;
    const s = stage.getBoundingClientRect();
    const r = grid.getBoundingClientRect();
    const x = (s.left + s.width / 2 - r.left) / scale;
    const y = (s.top + s.height / 2 - r.top) / scale;
    return { x, y, halfDiagonal: Math.hypot(stage.clientWidth, stage.clientHeight) / 2 };
  }

  function drawRuler(g, width, beats) {
    const stepWidth = width / STEPS;
    g.textBaseline = 'alphabetic';
    for (let group = 0; group < STEPS / 4; group++) {
      g.font = `13px ${DISPLAY}`;
      g.fillStyle = group === 0 ? PAL.fg : PAL.muted;
      g.fillText(rulerLabel(group, beats), group * 4 * stepWidth + 2, RULER - 11);
      g.fillStyle = PAL.beat;
      g.fillRect((group * 4 + 2) * stepWidth - 1.5, RULER - 17, 3, 3);
    }
  }

  function drawLane(g, box, width) {
    const stepWidth = width / STEPS;
    g.fillStyle = PAL.lane;
    g.fillRect(0, box.top, width, box.height);
    g.fillStyle = PAL.stripe;
    for (const from of [4, 12]) g.fillRect(from * stepWidth, box.top, 4 * stepWidth, box.height);
    for (let s = 1; s < STEPS; s++) {
      const beat = s % 4 === 0;
      g.fillStyle = beat ? PAL.beat : PAL.step;
      g.fillRect(Math.round(s * stepWidth) - (beat ? 1 : 0.5), box.top, beat ? 2 : 1, box.height);
    }
  }

  function drawLaneName(g, lane, box, blocks, focus) {
    g.font = `700 11px ${TEXT}`;
    g.letterSpacing = '1.5px';
    const label = LANE_NAMES[lane];
    const boxWidth = g.measureText(label).width + 28;
    const open = lane === focus;
    const h = open ? 26 : box.height;
    const covered = blocks.some((b) => b.lane === lane && b.start * (grid.clientWidth / TICKS) < boxWidth);
    if (!covered) {
      const top = open ? box.top : box.top + (box.height - 26) / 2;
      g.fillStyle = PAL.lane;
      g.fillRect(0, top, boxWidth, Math.min(26, h));
      g.fillStyle = PAL.muted;
      g.fillText(label, 14, top + 17);
    }
    g.letterSpacing = '0px';
  }

  // What the time blocks play: at 384 points, the input level where each
  // reads from (wrapping round the pattern), and the loudest level passed on
  // the way to the next point when that is near. Kept for the last text.
  let outputKey = null;
  let outputValues = null;
  function outputPeaks(text, peaks) {
    if (outputKey && outputKey.text === text && outputKey.peaks === peaks) return outputValues;
    const lags = timeline(text, 384);
    const { beats } = page.parse(text);
    const source = lags.map((lag, i) => (lag < 0 ? null : ((i + 0.5) / 384) * TICKS - (lag * TICKS) / beats));
    const at = (t) => peaks[((Math.floor(t) % TICKS) + TICKS) % TICKS];
    outputValues = source.map((s, i) => {
      if (s === null) return 0;
      let v = at(s);
      const next = source[i + 1];
      if (next !== null && next !== undefined && Math.abs(next - s) <= 8) {
        for (let t = Math.min(s, next); t <= Math.max(s, next); t++) v = Math.max(v, at(t));
      }
      return v;
    });
    outputKey = { text, peaks };
    return outputValues;
  }

  function drawPeaks(g, box, width, dark, blocks) {
    const peaks = page.peaks;
    if (!peaks || !peaks.some((v) => v > 0)) return;
    const middle = box.top + box.height / 2;
    const reach = box.height / 2 - 6;
    let values = peaks;
    if (dark) {
      values = outputPeaks(page.shownText(), peaks);
      g.save();
      g.beginPath();
      for (const b of blocks) {
        const r = blockRect(b, box, width);
        g.rect(r.x, r.y, r.w, r.h);
      }
      g.clip();
    }
    const n = values.length;
    g.fillStyle = dark ? 'rgba(18, 19, 23, 0.16)' : 'rgba(242, 239, 232, 0.12)';
    g.beginPath();
    g.moveTo(0, middle);
    values.forEach((v, i) => g.lineTo((i / n) * width, middle - (v / 99) * reach));
    for (let i = n - 1; i >= 0; i--) g.lineTo((i / n) * width, middle + (values[i] / 99) * reach);
    g.closePath();
    g.fill();
    if (dark) g.restore();
  }

  function drawRules(g, lane, box, width) {
    const rules = lane === 1 ? LEVEL_RULES.map(([v, label]) => {
      const top = box.top + (box.height < COMPACT ? 3 : TAG);
      return [box.top + box.height - v * (box.top + box.height - top), label];
    }) : FILTER_RULES.map(([hz, label]) => {
      const v = Math.log(hz / 20) / Math.log(20000 / 20);
      return [box.top + box.height - v * (box.height - 4), label];
    });
    g.font = `700 9px ${TEXT}`;
    for (const [y, label] of rules) {
      g.fillStyle = 'rgba(242, 239, 232, 0.14)';
      g.fillRect(0, Math.round(y), width, 1);
      const w = g.measureText(label).width + 8;
      g.fillStyle = PAL.lane;
      g.fillRect(width - w, y - 6, w, 12);
      g.fillStyle = PAL.muted;
      g.fillText(label, width - w + 4, y + 3);
    }
  }

  function drawLevelMark(g, box, width) {
    const mark = page.levelMark;
    const stepWidth = width / STEPS;
    const top = box.top + (box.height < COMPACT ? 3 : TAG);
    const y = box.top + box.height - mark.gain * (box.top + box.height - top);
    g.fillStyle = PAL.fg;
    g.fillRect(mark.step * stepWidth + 1, y - 1.5, stepWidth - 2, 3);
    const label = mark.gain === 0 ? 'MUTE' : mark.gain === 1 ? 'FULL' : `${mark.gain * 100}%`;
    g.font = `700 9px ${TEXT}`;
    g.fillText(label, mark.step * stepWidth + 4, mark.gain === 1 ? y + 12 : y - 5);
  }

  function drawStampGhost(g, boxes, width) {
    const snippet = parseSnippet(page.tool.stamp.text);
    if (!snippet.text) return;
    const tick = width / TICKS;
    const at = page.stampTick;
    const end = Math.min(TICKS, at + Math.max(STEP, snippet.span));
    const lanes = [...new Set(snippet.blocks.map((b) => b.lane))];
    for (const lane of lanes) {
      g.fillStyle = alpha(PAL.lane, 0.82);
      g.fillRect(at * tick, boxes[lane].top, (end - at) * tick, boxes[lane].height);
    }
    for (const b of snippet.blocks) {
      if (at + b.start >= TICKS) continue;
      const colour = info.colour(b);
      const r = blockRect({ ...b, start: at + b.start, length: Math.min(b.length, TICKS - at - b.start) }, boxes[b.lane], width);
      g.fillStyle = alpha(colour, 0.22);
      g.fillRect(r.x, r.y, r.w, r.h);
      g.strokeStyle = colour;
      g.lineWidth = 3;
      g.strokeRect(r.x + 1.5, r.y + 1.5, r.w - 3, r.h - 3);
      g.fillStyle = colour;
      g.font = `10px ${DISPLAY}`;
      const label = b.mode === 'drawn' ? 'VOLUME' : b.mode === 'filterdrawn' ? 'FILTER' : info.modes[b.mode].label.toUpperCase();
      g.fillText(label, r.x + 7, r.y + 16);
    }
    const lowest = boxes[Math.max(...lanes)];
    g.fillStyle = 'rgba(255, 255, 255, 0.6)';
    g.fillRect(at * tick, lowest.top + lowest.height + 3, (end - at) * tick, 4);
  }

  function drawGrid(now) {
    const { context: g, width: shownWidth, height } = sizeCanvas(grid, page.scale);
    g.clearRect(0, 0, shownWidth, height);
    // A narrow block being edited widens the drawing about itself.
    const { zoom, offset } = page.gridZoom(shownWidth);
    const width = shownWidth * zoom;
    g.save();
    g.translate(-offset, 0);
    const text = page.shownText();
    const parsed = page.parse(text);
    const { blocks, beats } = parsed;
    const boxes = laneBoxes(heights());
    const dragging = gestures.active();
    const sel = selection.get();
    const selectedIdx = dragging && !gestures.gesture().range ? [] : blocks
      .map((b, i) => (isSelected(b, sel) ? i : -1)).filter((i) => i >= 0);
    const where = layerPosition(page.head, page.shownLayer(), beats, now);

    drawRuler(g, width, beats);
    boxes.forEach((box) => drawLane(g, box, width));
    drawPeaks(g, boxes[0], width, false, []);
    boxes.forEach((box, lane) => drawLaneName(g, lane, box, blocks, page.focusLane));

    const middle = editorMiddle();
    for (const b of blocks) {
      if (b.lane !== 0 || page.editedBlock(b)) continue;
      drawRaisedSide(g, blockRect(b, boxes[0], width), info.colour(b), middle, middle.halfDiagonal);
    }
    blocks.forEach((b, i) => {
      const rect = blockRect(b, boxes[b.lane], width);
      drawBlock(g, { block: b, rect, lane: b.lane, model, info, beats, pass: where ? where.pass : null, middle });
      if (selectedIdx.includes(i)) {
        g.strokeStyle = PAL.fg;
        g.lineWidth = 3;
        g.strokeRect(rect.x + 1.5, rect.y + 1.5, rect.w - 3, rect.h - 3);
      }
    });
    drawPeaks(g, boxes[0], width, true, blocks.filter((b) => b.lane === 0));
    shapes.draw(g);

    if (selectedIdx.length === 1 && !dragging) {
      const b = blocks[selectedIdx[0]];
      const rect = blockRect(b, boxes[b.lane], width);
      const h = Math.max(4, Math.min(26, rect.h - 16));
      const inset = Math.min(8, Math.max(6, rect.w / 6));
      g.fillStyle = '#ffffff';
      g.fillRect(rect.x + inset, rect.y + (rect.h - h) / 2, 4, h);
      g.fillRect(rect.x + rect.w - inset - 4, rect.y + (rect.h - h) / 2, 4, h);
    }
    if (selectedIdx.length > 1 && !dragging) {
      const lowest = boxes[Math.max(...selectedIdx.map((i) => blocks[i].lane))];
      const tick = width / TICKS;
      g.fillStyle = PAL.fg;
      g.fillRect(sel.start * tick, lowest.top + lowest.height + 3, (sel.end - sel.start) * tick, 4);
    }
    if (page.sliceMark && !dragging) {
      const m = page.sliceMark;
      const box = boxes[m.lane];
      const x = (m.tick / TICKS) * width;
      g.fillStyle = PAL.ink;
      g.fillRect(x - 2.5, box.top, 5, box.height);
      g.fillStyle = PAL.fg;
      g.fillRect(x - 1, box.top, 2, box.height);
    }
    if (page.tool.stamping && page.stampTick >= 0 && !dragging) drawStampGhost(g, boxes, width);
    const editingVolume = page.isEditing() && page.focusLane === 1;
    if (drawingLevels(page) || page.focusLane === 2 || editingVolume) {
      const lane = drawingLevels(page) || editingVolume ? 1 : 2;
      drawRules(g, lane, boxes[lane], width);
    }
    if (drawingLevels(page) && page.levelMark && !dragging) drawLevelMark(g, boxes[1], width);

    if (where) {
      const x = (where.beat / beats) * width;
      const bottom = boxes[2].top + boxes[2].height;
      g.fillStyle = PAL.fg;
      g.fillRect(x - 1, RULER - 4, 2, bottom - RULER + 4);
      g.beginPath();
      g.moveTo(x - 6, RULER - 10);
      g.lineTo(x + 6, RULER - 10);
      g.lineTo(x, RULER - 3);
      g.fill();
    }
    g.restore();
    // What the grid shows as data, for the page tests; written only on change.
    const shownSel = sel.start < 0 ? '' : `${sel.start}-${sel.end}/${sel.lanes}`;
    if (grid.dataset.text !== page.currentText()) grid.dataset.text = page.currentText();
    if (grid.dataset.selection !== shownSel) grid.dataset.selection = shownSel;
    audition();
  }

  function isSelected(b, sel) {
    const G = gestures.gesture();
    if (G && G.range) return b.start >= G.range.start && b.start < G.range.end && (G.range.lanes & (1 << b.lane));
    return inSelection(sel, b);
  }

  // While a drag changes the pattern the engine plays its preview; once
  // there is no such preview the empty text says so, once.
  let auditioned = '';
  function audition() {
    const preview = gestures.preview();
    const G = gestures.gesture();
    if (preview && G && preview !== G.start) {
      const slotText = withLayer(page.slotText(), page.shownLayer(), preview);
      if (slotText !== auditioned) {
        auditioned = slotText;
        page.backend.audition(page.S.slot, slotText);
      }
    } else if (auditioned) {
      auditioned = '';
      page.backend.audition(page.S.slot, '');
    }
  }

  function drawTime(now) {
    const { context: g, width, height } = sizeCanvas(time, page.scale);
    const text = page.shownText();
    const { beats } = page.parse(text);
    const lags = timeline(text, Math.max(2, Math.round(width)));
    const where = layerPosition(page.head, page.shownLayer(), beats, now);
    const scale = drawTimeStrip(g, width, height, lags, where ? (where.beat / beats) * width : null);
    const tip = timeTip(scale);
    if (time.title !== tip) time.title = tip;
  }

  page.draw = () => {
    const now = performance.now();
    drawGrid(now);
    drawTime(now);
  };

  const gestures = installGestures(page, grid, { selection, geometry, levels, draw: () => page.draw() });
  installSelectionKeys(page, selection);
  const shapes = installShapeEditing(page, grid, { geometry, levels, info, draw: () => page.draw() });
  page.dragPreview = () => gestures.preview() || shapes.preview();
  page.dragging = gestures.active;
  page.dropDrag = gestures.drop;
  page.endDrag = gestures.end;

  return { drawGrid, drawTime };
}

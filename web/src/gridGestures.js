// Presses, drags and releases on the grid. One gesture at a time: it keeps
// the text it started from and recomputes its preview from that text on
// every move, so the grid (and the audition) always shows what letting go
// would keep; the release writes once, one undo step per gesture.

import { raw } from './model.js';
import { STEP, TICKS, hitAt, laneAt, sliceAt } from './gridGeometry.js';
import { blockEnd, laneBit, liftBlock, liftRun, paintBlock } from './blockEdits.js';
import { addToStroke, applyStroke, plainDrawn, roundLevel } from './levelStroke.js';
import { drawingLevels } from './tools.js';

const START_PX = 3;
const CLICK_PX = 6;
const ARMED_PX = 4;
const TOUCH_SLOP_PX = 8;
const DOUBLE_MS = 450;
const DOUBLE_PX = 10;
const LONG_PRESS_MS = 450;

const BLOCK_KINDS = ['moving', 'movingRun', 'resizingStart', 'resizingEnd'];
const clamp = (v, lo, hi) => Math.max(lo, Math.min(hi, v));

export function installGestures(page, grid, { selection, geometry, levels, draw }) {
  let G = null;
  let lastPress = null;
  let lastLanePress = null;
  let hoverKey = '';

  const model = raw();
  const blocksOf = (text) => page.parse(text).blocks;

  // Pointer position in page pixels, whatever the page's scale.
  function local(event) {
    const rect = grid.getBoundingClientRect();
    const sx = rect.width ? grid.clientWidth / rect.width : 1;
    const sy = rect.height ? grid.clientHeight / rect.height : 1;
    return { x: (event.clientX - rect.left) * sx + zoomed().offset, y: (event.clientY - rect.top) * sy };
  }
  // A shape being edited may widen the drawing about its block.
  const zoomed = () => (page.gridZoom ? page.gridZoom(grid.clientWidth) : { zoom: 1, offset: 0 });
  const drawnWidth = () => grid.clientWidth * zoomed().zoom;
  const tickAt = (x) => clamp((x / drawnWidth()) * TICKS, 0, TICKS - 1e-6);
  const distance = (a, b) => Math.hypot(a.x - b.x, a.y - b.y);

  function soleSelected(blocks) {
    const sel = selection.get();
    const inside = blocks.map((b, i) => (b.start >= sel.start && b.start < sel.end && (sel.lanes & laneBit(b.lane)) ? i : -1))
      .filter((i) => i >= 0);
    return sel.start >= 0 && inside.length === 1 ? inside[0] : -1;
  }

  // The level a stroke would draw at y in the volume lane.
  function levelAt(y) {
    const box = geometry.boxes()[1];
    const top = box.top + (box.height < geometry.COMPACT ? 3 : geometry.TAG);
    const bottom = box.top + box.height;
    return roundLevel((bottom - y) / Math.max(1, bottom - top));
  }

  // The drag's result from its starting text at the pointer.
  function previewAt(pt, free) {
    const t = tickAt(pt.x);
    const text = G.start;
    switch (G.kind) {
      case 'painting': {
        let a;
        let b;
        if (free) {
          a = Math.min(G.anchorTick, Math.floor(t));
          b = Math.max(G.anchorTick, Math.floor(t)) + 1;
        } else {
          const s = Math.floor(t / STEP);
          a = Math.min(G.anchorStep, s) * STEP;
          b = (Math.max(G.anchorStep, s) + 1) * STEP;
        }
        G.range = { start: a, end: b, lanes: laneBit(G.lane) };
        return page.paintBlock ? page.paintBlock(text, a, b, G.paintMode) : paintBlock(text, a, b, G.paintMode, page.tool);
      }
      case 'stamping':
        G.range = null;
        return model.stamp(text, page.tool.stamp.text, Math.floor(t / STEP) * STEP);
      case 'moving': {
        const { block } = G;
        const raw0 = t - G.grab;
        const at = clamp(free ? Math.round(raw0) : Math.round(raw0 / STEP) * STEP, 0, TICKS - block.length);
        G.range = { start: at, end: at + block.length, lanes: laneBit(block.lane) };
        // What is lifted and what is left stay the same for the whole drag.
        if (!G.lifted) G.lifted = liftBlock(text, block, G.copy);
        return model.stamp(G.lifted.base, G.lifted.snippet, at);
      }
      case 'movingRun': {
        const span = G.run.end - G.run.start;
        const raw0 = t - G.grab;
        const at = clamp(free ? Math.round(raw0) : Math.round(raw0 / STEP) * STEP, 0, TICKS - span);
        G.range = { start: at, end: at + span, lanes: G.run.lanes };
        if (!G.lifted) G.lifted = liftRun(text, G.run, G.runBlocks, G.copy);
        return model.stamp(G.lifted.base, G.lifted.snippet, at);
      }
      case 'resizingStart': {
        const end = blockEnd(G.block);
        const start = clamp(free ? Math.round(t) : Math.floor(t / STEP) * STEP, 0, end - 1);
        G.range = { start, end, lanes: laneBit(G.block.lane) };
        return model.resize(text, G.index, start, end);
      }
      case 'resizingEnd': {
        const { start } = G.block;
        const end = clamp(free ? Math.round(t) : (Math.floor(t / STEP) + 1) * STEP, start + 1, TICKS);
        G.range = { start, end, lanes: laneBit(G.block.lane) };
        return model.resize(text, G.index, start, end);
      }
      case 'levels': {
        const step = Math.floor(t / STEP);
        const level = levelAt(pt.y);
        addToStroke(G.stroke, step, level, G.lastLevel);
        G.lastLevel = { step, level };
        G.range = null;
        return applyStroke(text, G.stroke, { levels, step: STEP });
      }
      default:
        return G.preview;
    }
  }

  // Ends the gesture keeping its preview; the result range is selected.
  function commit() {
    const done = G;
    G = null;
    const result = plainDrawn(done.preview, levels);
    if (result !== page.currentText()) page.setPattern(result);
    if (done.range) selection.set(done.range.start, done.range.end, done.range.lanes);
    page.render();
  }

  // Ends the gesture leaving the pattern and the selection as they were.
  function drop() {
    if (!G) return;
    clearTimeout(G.longTimer);
    selection.restore(G.selBefore);
    G = null;
    page.render();
  }

  function endPress(pt) {
    clearTimeout(G.longTimer);
    // Only a plain click can begin a double-click; `after` is the pattern it
    // left, so a change made between the two presses breaks the pair.
    lastPress = { time: G.time, x: G.press.x, y: G.press.y, button: G.button,
      click: G.maxDist <= CLICK_PX && !G.laneOpened && G.plain, before: G.start, after: null };
  }

  function release(pt) {
    const pressed = lastPress;
    releasing(pt);
    if (lastPress && lastPress !== pressed) lastPress.after = page.currentText();
  }

  function releasing(pt) {
    if (!G) {
      if (page.shapeEditor) page.shapeEditor.release(pt);
      return;
    }
    endPress(pt);
    if (G.longFired) {
      selection.grow(G.selBefore, G.block);
      G = null;
      page.render();
      return;
    }
    if (G.kind === 'idle') {
      G = null;
      return;
    }
    if (G.kind === 'levelsArmed') {
      G = null;
      page.render();
      return;
    }
    if (BLOCK_KINDS.includes(G.kind) && !G.moved) {
      if (G.grow) selection.grow(G.selBefore, G.block);
      else if (G.kind === 'movingRun') selection.set(G.block.start, blockEnd(G.block), laneBit(G.block.lane));
      G = null;
      page.render();
      return;
    }
    if (G.kind !== 'levels') G.preview = previewAt(pt, G.free);
    commit();
  }

  function press(event) {
    if (event.button !== 0 && event.button !== 2) return;
    if (G) release(G.last);
    const pt = local(event);
    const boxes = geometry.boxes();
    const lane = laneAt(boxes, pt.y);
    // Shape editing takes the press first; a press off the shape ends it.
    if (page.shapeEditor && page.isEditing() && page.shapeEditor.press(event, pt, lane)) return;
    if (lane < 0) return;
    const text = page.currentText();
    const blocks = blocksOf(text);
    const touch = event.pointerType === 'touch';
    const hit = hitAt(blocks, boxes, drawnWidth(), pt.x, pt.y, { touch, soleSelected: soleSelected(blocks) });
    const mod = event.ctrlKey || event.metaKey;
    const { tool } = page;
    const now = performance.now();
    try { grid.setPointerCapture(event.pointerId); } catch { /* a finished pointer */ }
    event.preventDefault();

    const sel = selection.get();
    const secondOfDouble = !!lastPress && now - lastPress.time < DOUBLE_MS && lastPress.click && lastPress.button === 0
      && (lastPress.after === null || lastPress.after === text) && Math.hypot(pt.x - lastPress.x, pt.y - lastPress.y) <= DOUBLE_PX && !tool.stamping;
    G = {
      kind: 'idle', start: text, preview: text, press: pt, last: pt, time: now, button: event.button,
      moved: false, maxDist: 0, free: event.shiftKey, copy: event.altKey || mod, touch,
      selBefore: sel, grow: false, longTimer: 0, longFired: false, lane, range: null,
      plain: !event.shiftKey && !event.altKey && !mod,
    };

    // A shrunk lane opens on a second press; a single one does nothing.
    if (lane !== page.focusLane && !tool.stamping) {
      if (lastLanePress && lastLanePress.lane === lane && now - lastLanePress.time < DOUBLE_MS) {
        lastLanePress = null;
        G.laneOpened = true;
        page.chooseToolForLane(lane);
        page.render();
      } else lastLanePress = { lane, time: now };
      return;
    }

    // A double-click opens the shape of the block under it, measured against
    // the pattern as it was before the first press (whose change is undone).
    if (secondOfDouble && event.button === 0 && page.editBlock) {
      const before = lastPress.before || text;
      const hitBefore = hitAt(blocksOf(before), boxes, drawnWidth(), pt.x, pt.y, { touch });
      if (hitBefore.index >= 0 && page.canEdit(before, hitBefore.index)) {
        G = null;
        lastPress = null;
        if (before !== text) page.setPattern(before);
        page.editBlock(hitBefore.index);
        return;
      }
    }

    // The secondary button removes; it never draws.
    if (event.button === 2) {
      G = null;
      if (hit.index >= 0) {
        const block = blocks[hit.index];
        selection.clear();
        page.setPattern(model.erase(text, block.start, blockEnd(block), laneBit(block.lane)));
      } else selection.clear();
      page.render();
      return;
    }

    if (tool.stamping && !page.noTool) {
      G.kind = 'stamping';
      G.preview = previewAt(pt, false);
      draw();
      return;
    }

    if (drawingLevels(page) && lane === 1 && (hit.index < 0 || G.copy)) {
      if (secondOfDouble) return;
      const block = hit.index >= 0 ? blocks[hit.index] : null;
      G.stroke = new Map();
      G.lastLevel = null;
      if ((block && levels.gainOf(block) === null) || sel.start >= 0) {
        G.kind = 'levelsArmed';
        selection.clear();
        return;
      }
      G.kind = 'levels';
      G.preview = previewAt(pt, false);
      draw();
      return;
    }

    if (!page.noTool && tool.mode === 'normal') {
      if (hit.index >= 0) {
        const block = blocks[hit.index];
        const cut = sliceAt(block, tickAt(pt.x), event.shiftKey);
        selection.clear();
        if (cut !== null) page.setPattern(model.slice(text, cut, laneBit(block.lane)));
      }
      G.kind = 'idle';
      page.render();
      return;
    }

    if (hit.index < 0) {
      selection.clear();
      if (page.noTool) {
        page.render();
        return;
      }
      G.kind = 'painting';
      // The lane decides volume or filter; the time lane draws the tool's
      // mode, or the last time tool when the tool belongs to another lane.
      const timeMode = ['mute', 'filter'].includes(tool.mode) ? page.lastTimeTool : tool.mode;
      G.paintMode = lane === 1 ? 'mute' : lane === 2 ? 'filter' : timeMode;
      const t = tickAt(pt.x);
      G.anchorStep = Math.floor(t / STEP);
      G.anchorTick = Math.floor(t);
      G.preview = previewAt(pt, G.free);
      page.render();
      return;
    }

    // On a block: move it (or its run), or resize it from an edge.
    const block = blocks[hit.index];
    const selected = selection.indexes();
    const isSelected = selected.includes(hit.index);
    G.block = block;
    G.index = hit.index;
    G.grow = event.shiftKey && sel.start >= 0 && !isSelected;
    if (G.grow) G.free = false;
    if (touch) {
      G.longTimer = setTimeout(() => {
        if (G && !G.moved) G.longFired = true;
      }, LONG_PRESS_MS);
    }
    if (isSelected && selected.length > 1) {
      G.kind = 'movingRun';
      G.run = { ...sel };
      G.runBlocks = selected.map((i) => blocks[i]);
      G.grab = tickAt(pt.x) - sel.start;
    } else {
      if (!G.grow) selection.set(block.start, blockEnd(block), laneBit(block.lane));
      G.kind = hit.part === 'start' ? 'resizingStart' : hit.part === 'end' ? 'resizingEnd' : 'moving';
      G.grab = tickAt(pt.x) - block.start;
    }
    page.render();
  }

  function move(event) {
    const pt = local(event);
    if (!G && page.shapeEditor && page.shapeEditor.move(event, pt)) return;
    if (!G) {
      hover(pt, event);
      return;
    }
    if (event.pointerType === 'mouse' && event.buttons === 0) {
      release(G.last);
      hover(pt, event);
      return;
    }
    G.last = pt;
    G.free = G.grow ? false : event.shiftKey;
    const far = distance(pt, G.press);
    G.maxDist = Math.max(G.maxDist, far);
    if (G.touch && far > TOUCH_SLOP_PX) clearTimeout(G.longTimer);
    const t = tickAt(pt.x);
    page.hoverTick = t;
    if (G.kind === 'idle') return;
    if (G.kind === 'levelsArmed') {
      if (far <= ARMED_PX) return;
      G.kind = 'levels';
      G.preview = previewAt(G.press, false);
    }
    if (BLOCK_KINDS.includes(G.kind) && !G.moved) {
      if (far <= START_PX) return;
      if (G.longFired) return;
      G.moved = true;
      if (G.grow) {
        G.grow = false;
        selection.set(G.block.start, blockEnd(G.block), laneBit(G.block.lane));
      }
    }
    if (G.longFired) return;
    const before = G.preview;
    G.preview = previewAt(pt, G.free);
    // Between steps a drag often gives the same pattern: nothing to redraw.
    if (G.preview !== before || G.kind === 'levels' || !G.drawn) {
      G.drawn = true;
      draw();
    }
  }

  // What a press here would do: cursor and hover marks.
  function hover(pt, event) {
    const boxes = geometry.boxes();
    const lane = laneAt(boxes, pt.y);
    const text = page.currentText();
    const blocks = blocksOf(text);
    const { tool } = page;
    const t = tickAt(pt.x);
    page.hoverTick = lane >= 0 ? t : -1;
    page.stampTick = -1;
    page.levelMark = null;
    page.sliceMark = null;
    let cursor = 'default';
    if (lane >= 0) {
      const hit = hitAt(blocks, boxes, drawnWidth(), pt.x, pt.y,
        { touch: event.pointerType === 'touch', soleSelected: soleSelected(blocks) });
      const alt = event.altKey || event.ctrlKey || event.metaKey;
      if (tool.stamping && !page.noTool) {
        cursor = 'copy';
        page.stampTick = Math.floor(t / STEP) * STEP;
      } else if (lane !== page.focusLane) cursor = 'pointer';
      else if (drawingLevels(page) && lane === 1 && (hit.index < 0 || alt)) {
        cursor = 'crosshair';
        page.levelMark = { step: Math.floor(t / STEP), gain: levelAt(pt.y) };
      } else if (!page.noTool && tool.mode === 'normal' && hit.index >= 0) {
        const block = blocks[hit.index];
        const cut = sliceAt(block, t, event.shiftKey);
        if (cut !== null) {
          cursor = 'crosshair';
          page.sliceMark = { lane, tick: cut, start: block.start, end: blockEnd(block) };
        }
      } else if (hit.part === 'start' || hit.part === 'end') cursor = 'ew-resize';
      else if (hit.part === 'body') cursor = 'grab';
      else if (!page.noTool && tool.mode !== 'normal') cursor = 'crosshair';
    }
    grid.style.cursor = cursor;
    const key = JSON.stringify([page.stampTick, page.levelMark, page.sliceMark]);
    if (key !== hoverKey) {
      hoverKey = key;
      draw();
    }
  }

  page.clearHover = () => {
    page.hoverTick = -1;
    page.stampTick = -1;
    page.levelMark = null;
    page.sliceMark = null;
    if (hoverKey !== '') {
      hoverKey = '';
      draw();
    }
  };

  grid.addEventListener('pointerdown', press);
  grid.addEventListener('pointermove', move);
  grid.addEventListener('pointerup', (event) => release(local(event)));
  grid.addEventListener('lostpointercapture', () => { if (G) release(G.last); });
  grid.addEventListener('pointercancel', () => {
    drop();
    if (page.shapeEditor) page.shapeEditor.drop();
  });
  grid.addEventListener('pointerleave', () => { if (!G) page.clearHover(); });
  grid.addEventListener('contextmenu', (event) => event.preventDefault());
  window.addEventListener('blur', () => { if (G) release(G.last); });
  // A key pressed between two clicks makes them two clicks, not a double-click.
  window.addEventListener('keydown', () => { lastPress = null; }, true);
  document.addEventListener('visibilitychange', () => { if (document.hidden && G) release(G.last); });

  return {
    active: () => !!G && G.kind !== 'idle',
    gesture: () => G,
    preview: () => (G && G.kind !== 'idle' ? G.preview : ''),
    drop,
    end: () => { if (G) release(G.last); },
  };
}

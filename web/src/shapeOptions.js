// The option row while a shape is edited: Delete, the repeats stepper with
// its menu and Bake, a time block's Range, Glide, Draw steps and Save, and
// Done; the caption "Editing" and the lane.

import { raw } from './model.js';
import {
  CYCLE_UNIT, FINE_RANGES, GLIDES, MAX_LAG, MIN_CYCLE, REPEAT_NOTES, blockUnits, repeatLabel, shapeText,
  steppedCycle, writtenOut,
} from './shapeModel.js';
import { startingCurve } from './shapeEditor.js';

const LANE_WORDS = ['time', 'volume', 'filter'];
const EDIT_HINT = 'Drag points or rings; click a line to add a point';
const SAVE_NOTE = 'It shows with the Custom tool\'s curves, in every project. Saving over a name replaces it.';
const SIXTEENTH = CYCLE_UNIT / 4;

export function glideLabel(glide) {
  const known = GLIDES.find(([g]) => g === glide);
  if (known) return glide === 0 ? 'off' : known[1];
  return `${glide}/16`;
}

export function installShapeOptions(page, ed) {
  const model = raw();

  const write = (cur, fields) => {
    ed.write(ed.previewText(cur, fields));
    page.render();
  };

  function repeatMenu(cur, anchor) {
    const { shape } = cur;
    const units = blockUnits(shape.b, cur.beats);
    const items = [{ label: 'Whole block', tick: !shape.cycle, action: () => write(cur, { cycle: 0 }) }, { separator: true }];
    for (const [name, beats] of REPEAT_NOTES) {
      const u = Math.round(beats * CYCLE_UNIT);
      if (u < MIN_CYCLE || u >= units) continue;
      items.push({ label: name, tick: shape.cycle === u, action: () => write(cur, { cycle: u }) });
    }
    items.push({ separator: true });
    items.push({ label: 'Rhythm (long, short, long)', action: () => openRhythm(cur, anchor) });
    page.showMenu(items, anchor);
  }

  // The Rhythm pop-up writes the shape as it was out in the typed lengths.
  function openRhythm(cur, anchor) {
    if (!page.openRhythm) return;
    const units = blockUnits(cur.shape.b, cur.beats);
    page.openRhythm(anchor, {
      rhythm: '',
      preview: (lengths) => {
        const points = writtenOut(cur.shape, lengths.map((l) => l * SIXTEENTH), units);
        return points ? model.setDrawn(cur.text, cur.index, shapeText({ ...cur.shape, points, cycle: 0 })) : null;
      },
      closed: () => page.render(),
    });
  }

  function bakeButton(cur) {
    const { shape } = cur;
    const units = blockUnits(shape.b, cur.beats);
    // Written out with the cycle itself, the last repeat cut short.
    const points = shape.cycle ? writtenOut(shape, [shape.cycle], units) : null;
    let tip = 'Write the repeats out as one shape across the block, so each can be changed on its own';
    if (!shape.cycle) tip = 'Write the repeats out one by one: pick a note length first';
    else if (!points) tip = 'Too many points to write out: use fewer repeats or points first';
    return { key: 'bake', label: 'Bake repeats', tip, disabled: !points,
      action: () => { if (points) write(cur, { points, cycle: 0 }); } };
  }

  function rangeMenu(cur, anchor) {
    const { shape } = cur;
    const view = ed.view(cur);
    const pick = (fine) => {
      if (fine === shape.fine) return;
      // Points keep their place in the view, whose height is the range.
      const scale = !shape.fine && fine ? MAX_LAG / view.max : 1;
      const points = shape.points.map((p) => ({ ...p, lag: Math.min(MAX_LAG, Math.round(p.lag * scale)) }));
      write(cur, { points, fine });
    };
    page.showMenu([
      { label: 'Beats (follows the tempo)', tick: !shape.fine, action: () => pick(0) },
      { separator: true },
      ...FINE_RANGES.map((ms) => ({ label: `${ms} ms`, tick: shape.fine === ms, action: () => pick(ms) })),
    ], anchor);
  }

  function glideMenu(cur, anchor) {
    page.showMenu(GLIDES.map(([g, label]) => ({
      label, tick: cur.shape.glide === g, action: () => write(cur, { glide: g }),
    })), anchor);
  }

  // The block's curve as it plays now, saved under a name.
  function saveCurve(cur) {
    const text = cur.shape.b.mode === 'custom' ? cur.shape.b.curve
      : startingCurve(cur.shape.b, page.parse(cur.text), { gainOf: () => null });
    const mine = page.library.curves();
    const same = mine.find((c) => c.text === text || c.text === text.split('#')[0]);
    const save = page.saveCurve || ((name, t) => page.library.saveCurve(name, t).then((result) => {
      if (result.ok) page.tool.curve = { name, text: t };
      return result;
    }));
    page.prompt.prompt('Save curve', SAVE_NOTE, same ? same.name : `My curve ${mine.length + 1}`,
      (name) => save(name, text));
  }

  page.shapeRow = () => {
    if (!ed.state) return null;
    const cur = ed.current();
    if (!cur) return null;
    const { shape } = cur;
    const chosen = ed.chosen().filter((i) => i > 0 && i < shape.points.length - 1);
    const picked = ed.state.picked > 0 && ed.state.picked < shape.points.length - 1;
    const list = [{
      key: 'del', label: 'Delete', disabled: !chosen.length && !picked,
      tip: chosen.length ? 'Delete the chosen points' : 'Delete the picked point',
      action: () => page.deletePickedPoint(),
    }];
    if (!shape.run) {
      const longer = steppedCycle(shape, shape.b, cur.beats, -1);
      const shorter = steppedCycle(shape, shape.b, cur.beats, 1);
      list.push({ key: 'longer', label: '−', tip: 'Longer repeats (fewer of them)', disabled: longer === null,
        action: () => { if (longer !== null) write(cur, { cycle: longer }); } });
      list.push({ key: 'repeats', label: repeatLabel(shape.cycle), tip: 'How long each repeat of the shape is',
        action: (anchor) => repeatMenu(cur, anchor) });
      list.push({ key: 'shorter', label: '+', tip: 'Shorter repeats (more of them)', disabled: shorter === null,
        action: () => { if (shorter !== null) write(cur, { cycle: shorter }); } });
      list.push(bakeButton(cur));
    }
    if (shape.lane === 0) {
      list.push({ key: 'range', label: shape.fine ? `${shape.fine} ms` : 'Beats',
        tip: 'How far behind the view reaches: beats follow the tempo, milliseconds stay put (wow and flutter)',
        action: (anchor) => rangeMenu(cur, anchor) });
      if (!shape.fine) {
        list.push({ key: 'glide', label: `Glide ${glideLabel(shape.glide)}`,
          tip: 'How long each corner takes to ease from one speed to the next', action: (anchor) => glideMenu(cur, anchor) });
      }
      list.push({ key: 'steps', label: 'Draw steps', toggle: true, lit: ed.drawSteps,
        tip: 'Drag across the block to draw steps a step behind each other; right-drag puts them back in time; Shift for quarter steps',
        action: () => { ed.drawSteps = !ed.drawSteps; page.render(); } });
      list.push({ key: 'save', label: 'Save', tip: 'Save curve', action: () => saveCurve(cur) });
    }
    list.push({ key: 'done', label: 'Done', tip: 'Stop editing (Enter)', stay: true, action: () => ed.finish() });
    for (const b of list) if (b.key !== 'done') b.stay = true;
    return {
      list,
      caption: { lead: 'Editing ', bold: LANE_WORDS[shape.lane], rest: '', hint: EDIT_HINT },
      colour: page.blockInfo.colour(shape.b),
    };
  };
}

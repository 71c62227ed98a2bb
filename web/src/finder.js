// Find: every kind of the lane in focus in one searchable picker. A pick
// turns the selected blocks of that lane into it, or becomes the tool's
// choice.

import { COLOUR, GROUP_COLOUR } from './constants.js';
import { raw } from './model.js';
import { toolIcon, TIME_TOOLS } from './tools.js';
import { blockRhythm } from './blockInfo.js';
import { repaint } from './toolPaint.js';

export function installFinder(page) {
  const { catalogue } = page;
  const modes = Object.fromEntries(catalogue.modes.map((m) => [m.id, m]));
  const info = () => page.blockInfo;

  // The lane's selected blocks, each repainted by `paint` keeping its extras.
  function pickKind(lane, paint, toolChoice) {
    const blocks = page.parse(page.currentText()).blocks;
    const chosen = page.selectedBlocks().map((i) => blocks[i]).filter((b) => b.lane === lane);
    toolChoice();
    if (chosen.length) {
      const sel = page.selection;
      let text = page.currentText();
      for (const b of chosen) text = repaint(text, b, (t, s, e) => paint(t, s, e, b));
      page.setPattern(text);
      if (sel.start >= 0) page.setSelection(sel.start, sel.end, sel.lanes);
    }
    page.render();
  }

  const kindTile = (mode, index, label, tick) => ({
    label, tick, icon: () => toolIcon(mode, index, page),
    action: () => pickKind(modes[mode].lane, (t, s, e, b) => {
      let out = raw().paint(t, s, e, mode, index);
      if (mode === 'half' && b.keep) out = raw().setSpeed(out, page.parse(out).blocks.findIndex((x) => x.start === s && x.lane === 0), 0, true);
      return out;
    }, () => {
      page.tool.variants[mode] = index;
      if (mode === 'half') { page.tool.speed = null; page.tool.glide = null; }
      if (mode === 'repeat') page.tool.rhythm = null;
      if (mode === 'mute') page.tool.drawLevels = false;
      if (mode === 'mute' || mode === 'filter') page.groups[mode] = modes[mode].variants[index].group;
      if (!page.selectedBlocks().length) page.chooseTool(mode === 'start' ? 'start' : mode);
      if (mode === 'mute' || mode === 'filter') { page.strip = mode; page.groups[mode] = modes[mode].variants[index].group; }
    }),
  });

  function timeGroups(first) {
    const groups = [];
    const rhythm = first ? blockRhythm(first, page.parse(page.currentText()).beats) : page.tool.rhythm;
    for (const mode of [...TIME_TOOLS.filter((m) => m !== 'custom'), 'start']) {
      const current = first ? (first.mode === mode && !first.typed ? first.variant : -1)
        : (page.tool.mode === mode && !rhythm ? page.tool.variants[mode] : -1);
      groups.push({ name: modes[mode].label, colour: COLOUR[mode], tiles: modes[mode].variants
        .map((v, i) => (mode === 'half' && v.id === 'keep' ? null : kindTile(mode, i, v.label, i === current)))
        .filter(Boolean) });
      if (mode === 'repeat') {
        groups.push({ name: 'Repeat rhythms', colour: COLOUR.repeat, tiles: [...page.library.rhythms()
          .map((r) => ({ name: r.text, text: r.text })), ...catalogue.rhythms].map((r) => ({
          label: r.name, words: r.text, tick: rhythm === r.text,
          action: () => { if (!page.selectedBlocks().length) page.chooseTool('repeat'); page.applyRhythm(r.text); } })) });
      }
      if (mode === 'half') {
        groups.push({ name: 'Speed glides', colour: COLOUR.half, tiles: catalogue.glides.map((g) => ({
          label: g.name, words: g.speeds, tick: !!first && first.mode === 'custom' && first.curve.startsWith(g.text.split('#')[0]),
          action: () => page.applyGlide(g) })) });
      }
    }
    const current = first && first.mode === 'custom' ? first.curve : '';
    groups.push({ name: 'Custom curves', colour: COLOUR.custom, tiles: [...page.library.curves(), ...catalogue.curves].map((c) => ({
      label: c.name, tick: c.text === current,
      action: () => pickKind(0, (t, s, e, b) => {
        let out = raw().paintCustom(t, s, e, c.text);
        if (b.keep) out = raw().setSpeed(out, page.parse(out).blocks.findIndex((x) => x.start === s && x.lane === 0), 0, true);
        return out;
      }, () => {
        page.tool.curve = { name: c.name, text: c.text };
        if (!page.selectedBlocks().length) page.chooseTool('custom');
      }) })) });
    return groups;
  }

  function shapeGroups(mode, first) {
    const byGroup = new Map();
    const current = first ? (first.mode === mode ? first.variant : -1) : page.tool.variants[mode];
    modes[mode].variants.forEach((v, i) => {
      if (!byGroup.has(v.group)) byGroup.set(v.group, { name: v.group, colour: GROUP_COLOUR[mode][v.group] || COLOUR[mode], tiles: [] });
      byGroup.get(v.group).tiles.push(kindTile(mode, i, v.label, i === current));
    });
    return [...byGroup.values()];
  }

  page.showFinder = () => {
    const lane = page.focusLane || 0;
    const blocks = page.parse(page.currentText()).blocks;
    const first = page.selectedBlocks().map((i) => blocks[i]).find((b) => b.lane === lane);
    const groups = lane === 0 ? timeGroups(first) : shapeGroups(lane === 1 ? 'mute' : 'filter', first);
    page.showPicker({ noun: lane === 0 ? 'time kinds' : lane === 1 ? 'volume shapes' : 'filters', groups,
      className: 'finder', onClose: () => page.render() });
  };
  page.showFind = page.showFinder;
}

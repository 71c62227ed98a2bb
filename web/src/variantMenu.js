// The full picker behind "+n more": every variant of the row's mode in its
// groups, with Repeat's rhythms, Speed's glides or Custom's curves.

import { COLOUR, GROUP_COLOUR } from './constants.js';
import { toolIcon } from './tools.js';
import { blockRhythm } from './blockInfo.js';

export function installVariantMenu(page) {
  const { catalogue } = page;
  const modes = Object.fromEntries(catalogue.modes.map((m) => [m.id, m]));
  const selected = () => {
    const blocks = page.parse(page.currentText()).blocks;
    return page.selectedBlocks().map((i) => blocks[i]);
  };

  page.showVariantMenu = (mode, anchor) => {
    const { tool } = page;
    const time = modes[mode].lane === 0;
    const groups = () => {
      const sel = selected();
      const out = [];
      // The tool's own saved blocks first, while nothing is selected.
      const home = mode === 'start' ? 'stop' : mode;
      const saved = sel.length || !page.savedTiles ? [] : page.library.blocks().filter((e) => page.homeOf(e) === home);
      if (saved.length) out.push({ name: 'Saved blocks', colour: COLOUR[home], tiles: page.savedTiles(saved) });
      if (mode === 'custom') {
        const current = sel[0] && sel[0].mode === 'custom' ? sel[0].curve : (tool.curve ? tool.curve.text : '');
        const tiles = (list, mine) => list.map((c) => ({ label: c.name, tick: c.text === current,
          icon: () => toolIconFor(c.text), action: () => page.pickCurve(c.name, c.text),
          remove: mine ? () => page.forgetCurve(c.name) : undefined }));
        if (page.library.curves().length) out.push({ name: 'My curves', colour: COLOUR.custom, tiles: tiles(page.library.curves(), true) });
        out.push({ name: 'Starter curves', colour: COLOUR.custom, tiles: tiles(catalogue.curves, false) });
        return out;
      }
      const rhythm = sel.length ? blockRhythm(sel[0], page.parse(page.currentText()).beats) : tool.rhythm;
      if (mode === 'repeat' && page.library.rhythms().length) {
        out.push({ name: 'My rhythms', colour: COLOUR.repeat, tiles: page.library.rhythms().map((r) => ({
          label: r.text, tick: rhythm === r.text, action: () => page.applyRhythm(r.text),
          remove: () => page.library.removeRhythm(r.text) })) });
      }
      const current = sel[0] ? (sel[0].mode === mode && !sel[0].typed ? sel[0].variant : -1)
        : (rhythm || (mode === 'half' && (tool.speed || tool.glide)) ? -1 : tool.variants[mode]);
      const byGroup = new Map();
      modes[mode].variants.forEach((v, i) => {
        if (mode === 'half' && v.id === 'keep') return;
        const name = v.group || (mode === 'repeat' ? 'Note lengths' : modes[mode].label);
        if (!byGroup.has(name)) byGroup.set(name, { name, colour: (GROUP_COLOUR[mode] || {})[v.group] || COLOUR[mode], tiles: [] });
        byGroup.get(name).tiles.push({ label: v.label, tick: i === current && !tool.stamping,
          icon: () => toolIcon(mode, i, page), action: () => page.pickVariant(i) });
      });
      out.push(...byGroup.values());
      if (mode === 'repeat') {
        out.push({ name: 'Rhythms', colour: COLOUR.repeat, tiles: catalogue.rhythms.map((r) => ({
          label: r.name, words: r.text, tick: rhythm === r.text, action: () => page.applyRhythm(r.text) })) });
      }
      if (mode === 'half') {
        out.push({ name: 'Glides', colour: COLOUR.half, tiles: catalogue.glides.map((g) => ({
          label: g.name, words: g.speeds, tick: !!tool.glide && tool.glide.text === g.text, action: () => page.applyGlide(g) })) });
      }
      return out;
    };
    // Custom: "Edit curve" opens the one selected block's shape.
    const one = selected().length === 1 ? page.selectedBlocks()[0] : -1;
    const extra = mode === 'custom' && one >= 0 && page.editBlock
      ? { label: 'Edit curve', action: () => page.editBlock(one) } : undefined;
    const close = page.showPicker({ anchor, noun: time ? 'kinds' : 'shapes', groups, extra,
      className: 'variant-picker', onClose: () => page.render() });
    return close;
  };

  function toolIconFor(curve) {
    const saved = page.tool.curve;
    page.tool.curve = { name: '', text: curve };
    const icon = toolIcon('custom', 0, page);
    page.tool.curve = saved;
    return icon;
  }
}

// The option row: the caption of what the next drag draws (or what is
// selected), and the buttons that pick the tool's variant, typed speed,
// Keep pitch, glide, tape direction, rhythm, refresh, curve or shape, and
// change the selected blocks to match.

import { COLOUR, DRAW_COLOUR, GROUP_COLOUR } from './constants.js';
import { raw } from './model.js';
import { glyph } from './modelCache.js';
import { categoriesOf, toolIcon } from './tools.js';
import { parseSpeed, repaint, SPEED_VALUES, speedVariant } from './toolPaint.js';
import { blockRhythm } from './blockInfo.js';
import { createHints } from './hints.js';
import { installRhythms } from './rhythmPopup.js';
import { installVariantMenu } from './variantMenu.js';
import { installSavedBlocks } from './savedBlocks.js';
import { installFinder } from './finder.js';
import { rollWord } from './motion.js';
import { createPicks } from './picks.js';

const MORE_GAP = 12;
const MOST_OTHERS = 3;
const PRESS_HOLD_MS = 2000;
const isMac = /Mac/.test(navigator.platform || '');
const MORE_TIP = `All of them. To search every kind in this lane, press / or ${isMac ? 'Cmd' : 'Ctrl'}+F`;
const SPEED_TIP = 'Type a speed, 0.05x to 3x: 0.37, 1.5, 2/3 or 75%';
const BAD_SPEED_TIP = 'Not a speed: type 0.05x to 3x, like 0.37, 1.5, 2/3 or 75%';
const KEEP_TIPS = {
  half: 'Keep the pitch at any speed: off, it plays like tape (lower when slower, higher when faster)',
  custom: 'Keep the pitch whatever the curve does: off, it plays like tape (lower when slower)',
};

// "Gate 16ths" reads "16ths", "Trance gate 1" "Trance 1", "Low-pass sweep
// down" "LP down".
export function shortLabel(label) {
  let s = label.replace(/^Gate (.)/, (_, c) => c.toUpperCase()).replace(/ gate (\d)/, ' $1');
  s = s.replace(/^Low-pass (sweep )?/, 'LP ').replace(/^High-pass (sweep )?/, 'HP ');
  return s;
}

export function buildOptionRow(page) {
  const what = document.getElementById('what');
  const options = document.getElementById('options');
  const { catalogue } = page;
  const modes = Object.fromEntries(catalogue.modes.map((m) => [m.id, m]));
  const info = () => page.blockInfo;
  const hints = createHints();
  let pressing = 0;
  let typing = null; // {text, caret} of a speed being typed

  const selected = () => {
    const blocks = page.parse(page.currentText()).blocks;
    return page.selectedBlocks().map((i) => blocks[i]);
  };
  // The mode the row is for: the first selected block's kind, else the tool's.
  const shownMode = () => {
    const first = selected()[0];
    if (first) {
      const kind = info().kind(first);
      return kind === 'drawn' ? 'mute' : kind === 'filterdrawn' ? 'filter' : kind;
    }
    return page.tool.mode;
  };
  page.shownMode = shownMode;

  // Writes one change of the selected blocks, keeping them selected.
  page.changeSelected = (change) => {
    const sel = page.selection;
    const before = page.currentText();
    const blocks = page.parse(before).blocks;
    let text = before;
    for (const index of page.selectedBlocks()) text = change(text, blocks[index]);
    if (text !== before) {
      page.setPattern(text);
      if (sel.start >= 0) page.setSelection(sel.start, sel.end, sel.lanes);
    }
  };
  const indexOf = (text, block) => page.parse(text).blocks.findIndex((b) => b.lane === block.lane && b.start === block.start);

  // Picking a variant for the row's mode, then the selected blocks follow.
  page.pickVariant = (variant) => {
    const { tool } = page;
    const mode = shownMode();
    tool.variants[mode] = variant;
    tool.stamping = false;
    if (mode === 'half') { tool.speed = null; tool.glide = null; }
    if (mode === 'repeat') tool.rhythm = null;
    if (mode === 'mute') tool.drawLevels = false;
    if (mode === 'mute' || mode === 'filter') page.groups[mode] = modes[mode].variants[variant].group;
    const model = raw();
    page.changeSelected((text, b) => {
      const kind = info().kind(b);
      const plain = (m) => repaint(text, b, (t, s, e) => {
        let out = model.paint(t, s, e, m, variant);
        const keep = !!b.keep;
        if (m === 'half' && keep) out = model.setSpeed(out, indexOf(out, b), 0, true);
        return out;
      });
      if (b.mode === 'custom' && kind === mode) return plain(mode);
      if (b.mode === mode && mode === 'half') {
        const i = indexOf(text, b);
        const out = model.setVariant(text, i, variant);
        return b.keep ? model.setSpeed(out, i, 0, true) : out;
      }
      if (b.mode === mode) return model.setVariant(text, indexOf(text, b), variant);
      if ((b.mode === 'drawn' && mode === 'mute') || (b.mode === 'filterdrawn' && mode === 'filter')) return plain(mode);
      return text;
    });
    page.render();
  };

  page.pickTapeDir = (dir) => {
    if (!page.selectedBlocks().length) {
      page.chooseTool(dir);
      page.render();
      return;
    }
    page.tapeDir = dir;
    page.changeSelected((text, b) => {
      if (b.mode !== 'stop' && b.mode !== 'start') return text;
      if (b.mode === dir) return text;
      return repaint(text, b, (t, s, e) => raw().paint(t, s, e, dir, b.variant));
    });
    page.render();
  };

  page.toggleKeepPitch = () => {
    const { tool } = page;
    const mode = shownMode();
    const mine = selected().filter((b) => (mode === 'half' ? b.mode === 'half' : b.mode === 'custom' && info().kind(b) === 'custom'));
    const on = mine.length ? !mine.every((b) => b.keep) : !(mode === 'half' ? tool.keepPitch : tool.customKeep);
    if (mode === 'half') tool.keepPitch = on; else tool.customKeep = on;
    page.changeSelected((text, b) => (mine.includes(b) ? raw().setSpeed(text, indexOf(text, b), b.mode === 'half' ? (b.typed ? b.speed : 0) : 0, on) : text));
    page.render();
  };

  // A typed speed: a variant's speed picks the variant, else it is typed.
  page.typeSpeed = (text) => {
    const speed = parseSpeed(text);
    if (speed === null) return false;
    const { tool } = page;
    const wasKeep = modes.half.variants[tool.variants.half] && modes.half.variants[tool.variants.half].id === 'keep';
    const variant = speedVariant(catalogue, speed);
    if (variant >= 0) { tool.variants.half = variant; tool.speed = null; } else tool.speed = speed;
    if (wasKeep) tool.keepPitch = true;
    tool.glide = null;
    const model = raw();
    page.changeSelected((t, b) => {
      if (info().kind(b) !== 'half') return t;
      let out = t;
      if (b.mode === 'custom') out = repaint(t, b, (x, s, e) => model.paint(x, s, e, 'half', tool.variants.half));
      return model.setSpeed(out, indexOf(out, b), speed, !!b.keep);
    });
    if (!page.selectedBlocks().length && (tool.mode !== 'half' || page.noTool)) page.chooseTool('half');
    page.render();
    return true;
  };

  page.applyGlide = (glide) => {
    const { tool } = page;
    tool.glide = glide;
    tool.speed = null;
    page.changeSelected((t, b) => {
      if (b.lane !== 0) return t;
      const text = glide.text + (b.keep && !glide.text.endsWith('-k') ? '-k' : '');
      return repaint(t, b, (x, s, e) => raw().paintCustom(x, s, e, text));
    });
    if (!page.selectedBlocks().length && (tool.mode !== 'half' || page.noTool)) page.chooseTool('half');
    page.render();
  };

  page.pickCurve = (name, text) => {
    page.tool.curve = { name, text };
    page.tool.stamping = false;
    page.changeSelected((t, b) => (b.mode === 'custom' && info().kind(b) === 'custom' ? raw().setCurve(t, indexOf(t, b), text) : t));
    page.render();
  };

  page.applyRefresh = (sixteenths) => {
    page.tool.refresh = sixteenths;
    page.changeSelected((t, b) => (info().kind(b) === 'repeat' ? raw().setRefresh(t, indexOf(t, b), sixteenths) : t));
    page.render();
  };

  // The variants of a mode as option buttons, the current one lit.
  function variantButtons(mode, sel) {
    const { tool } = page;
    const first = sel[0];
    let current = tool.variants[mode];
    if (first) {
      const fromTool = first.mode === mode;
      current = fromTool && !(mode === 'half' && first.typed) ? first.variant : -1;
    } else if ((mode === 'half' && (tool.speed || tool.glide)) || (mode === 'repeat' && tool.rhythm)) current = -1;
    const out = [];
    modes[mode].variants.forEach((v, i) => {
      if (mode === 'half' && v.id === 'keep') return;
      out.push({ key: `v${i}`, label: mode === 'mute' || mode === 'filter' ? shortLabel(v.label) : v.label,
        lit: i === current && !tool.stamping, tip: v.label, action: () => page.pickVariant(i), group: v.group });
    });
    return out;
  }

  function speedShown(sel) {
    const { tool } = page;
    const first = sel.find((b) => info().kind(b) === 'half');
    if (first) {
      if (first.mode === 'custom') return '';
      if (first.typed) return `${Math.round(first.speed * 1000) / 1000}`;
      return formatSpeed(SPEED_VALUES[modes.half.variants[first.variant].id]);
    }
    if (tool.glide) return '';
    if (tool.speed) return `${Math.round(tool.speed * 1000) / 1000}`;
    return formatSpeed(SPEED_VALUES[modes.half.variants[tool.variants.half].id]);
  }
  const formatSpeed = (v) => `${Math.round(v * 1000) / 1000}`;

  function speedField(sel) {
    const input = document.createElement('input');
    input.className = 'speed-field';
    input.type = 'text';
    input.spellcheck = false;
    const shown = speedShown(sel);
    input.value = typing ? typing.text : shown;
    const firstSpeed = sel.find((b) => info().kind(b) === 'half');
    input.placeholder = page.tool.glide ? page.tool.glide.name : (firstSpeed && firstSpeed.mode === 'custom' ? 'Edited' : '');
    input.title = page.tool.glide ? `${page.tool.glide.name}: ${page.tool.glide.speeds}. Or type a speed…` : SPEED_TIP;
    input.addEventListener('input', () => { typing = { text: input.value, caret: input.selectionStart }; input.classList.remove('bad'); });
    input.addEventListener('keydown', (e) => {
      e.stopPropagation();
      if (e.key === 'Enter') {
        e.preventDefault();
        if (!page.typeSpeed(input.value)) {
          input.classList.add('bad');
          input.title = BAD_SPEED_TIP;
          return;
        }
        typing = null;
        input.blur();
        page.render();
      } else if (e.key === 'Escape') {
        e.preventDefault();
        typing = null;
        input.value = shown;
        input.classList.remove('bad');
        input.blur();
      }
    });
    input.addEventListener('blur', () => {
      if (typing === null) return;
      const text = typing.text;
      typing = null;
      if (!page.typeSpeed(text)) { input.value = shown; input.classList.remove('bad'); input.title = SPEED_TIP; }
    });
    return { key: 'speed', element: input, stay: true };
  }

  function glideButton() {
    return { key: 'glide', label: '▾', tip: 'Glides', stay: true, lit: !!page.tool.glide,
      action: (anchor) => page.showPicker({ anchor, noun: 'glides', width: 300, search: false,
        groups: [{ name: 'Glides', colour: COLOUR.half, tiles: catalogue.glides.map((g) => ({
          label: g.name, tip: g.speeds, tick: page.tool.glide && page.tool.glide.text === g.text,
          action: () => page.applyGlide(g) })) }] }) };
  }

  // Every button of the row, in order: [{key, label, lit, tip, action, stay}].
  function buttonsFor(mode, sel) {
    const { tool } = page;
    const out = [];
    if (page.noTool && !sel.length) return out;
    if (page.savedButtons) out.push(...page.savedButtons(mode, sel));
    if (tool.stamping && page.stampOnlyRow && page.stampOnlyRow()) return out;
    if (mode === 'half' || mode === 'custom') {
      const mine = sel.filter((b) => info().kind(b) === mode);
      const on = mine.length ? mine.every((b) => b.keep) : (mode === 'half' ? tool.keepPitch : tool.customKeep);
      out.push({ key: 'keep', label: 'Keep pitch', lit: on, tip: KEEP_TIPS[mode], action: () => page.toggleKeepPitch(), toggle: true });
    }
    if (mode === 'mute' || mode === 'filter') {
      const levels = mode === 'mute' && !sel.length && page.volumePicked && tool.drawLevels;
      if (mode === 'mute' && !sel.length) {
        out.push({ key: 'draw', label: 'Draw levels', lit: levels && !tool.stamping, tip: 'Draw each step\'s level',
          colour: DRAW_COLOUR, action: () => { page.chooseTool('draw'); page.render(); } });
      }
      if (!levels) {
        const group = page.groups[mode];
        const first = sel[0];
        const shownGroup = first && first.mode === mode ? modes[mode].variants[first.variant].group : group;
        out.push(...variantButtons(mode, sel).filter((b) => b.group === shownGroup));
      }
      return out;
    }
    if (mode === 'stop' || mode === 'start') {
      const dir = sel.find((b) => b.mode === 'stop' || b.mode === 'start');
      const now = dir ? dir.mode : page.tapeDir;
      out.push({ key: 'dir-stop', label: 'Stop', lit: now === 'stop', action: () => page.pickTapeDir('stop'), tip: modes.stop.help });
      out.push({ key: 'dir-start', label: 'Spin up', lit: now === 'start', action: () => page.pickTapeDir('start'), tip: modes.start.help });
      out.push(...variantButtons(now, sel));
      return out;
    }
    if (mode === 'repeat') {
      const firstRhythm = sel.length ? blockRhythm(sel[0], page.parse(page.currentText()).beats) : tool.rhythm;
      for (const r of page.library.rhythms()) {
        out.push({ key: `r:${r.text}`, label: r.text, lit: firstRhythm === r.text, tip: 'Your saved rhythm, in 16ths',
          action: () => page.applyRhythm(r.text) });
      }
      out.push(...variantButtons(mode, sel));
      const saved = page.library.rhythms().some((r) => r.text === firstRhythm);
      out.push({ key: 'rhythm', label: firstRhythm && !saved ? `Rhythm ${firstRhythm}` : 'Rhythm', stay: true,
        lit: !!firstRhythm && !saved, tip: 'Type a rhythm of repeats, in 16ths', action: (anchor) => page.openRhythm && page.openRhythm(anchor) });
      out.push(page.refreshButton(sel));
      return out;
    }
    if (mode === 'custom') {
      const current = sel[0] && sel[0].mode === 'custom' ? sel[0].curve : (tool.curve ? tool.curve.text : '');
      const mine = page.library.curves();
      // The shape editor opens the one selected custom block.
      if (sel.length === 1 && sel[0].mode === 'custom' && page.editBlock) {
        const index = page.selectedBlocks()[0];
        out.push({ key: 'edit', label: 'Edit curve', stay: true, tip: 'Edit this block\'s curve point by point',
          action: () => page.editBlock(index) });
      }
      if (!mine.some((c) => c.text === current) && !catalogue.curves.some((c) => c.text === current) && current) {
        out.push({ key: 'yours', label: 'Your curve', lit: true });
      }
      for (const c of [...mine, ...catalogue.curves]) {
        out.push({ key: `c:${c.name}`, label: c.name, lit: c.text === current && !tool.stamping, tip: c.name,
          action: () => page.pickCurve(c.name, c.text) });
      }
      return out;
    }
    if (modes[mode] && modes[mode].variants.length) out.push(...variantButtons(mode, sel));
    if (mode === 'half') out.push(speedField(sel), glideButton());
    return out;
  }

  function caption(mode, sel) {
    const { tool } = page;
    if (sel.length === 1) {
      const b = sel[0];
      const kind = b.mode === 'drawn' && !(b.shape >= 0) ? 'drawn volume' : (modes[info().kind(b)] || modes[b.mode]).label.toLowerCase();
      const hint = b.mode === 'custom' && info().kind(b) === 'custom' ? 'Double-click to edit it'
        : `Double-click to edit its shape${b.mode === 'drawn' || b.mode === 'filterdrawn' ? '; picking a shape replaces it' : ''}`;
      return { bold: kind[0].toUpperCase() + kind.slice(1), rest: ' block', hint };
    }
    if (sel.length) return { bold: `${sel.length}`, rest: ' blocks', hint: '' };
    if (tool.stamping && tool.stamp) return { bold: page.stampLabel ? page.stampLabel() : 'Saved', rest: ' · saved blocks', hint: 'Click a step to stamp them' };
    if (page.noTool) return { bold: 'No tool', rest: '', hint: 'Pick a tool to draw' };
    if (mode === 'normal') return { bold: 'Slice', rest: ' · cut a block in two', hint: 'Click a block where it should be cut' };
    if (mode === 'mute' && page.volumePicked && tool.drawLevels) return { bold: 'Volume', rest: ' · draw levels', hint: 'Double-click a block to edit its shape' };
    const m = modes[mode];
    const sub = mode === 'mute' || mode === 'filter' ? page.groups[mode] : m.caption;
    return { bold: `New ${m.label.toLowerCase()}`, rest: ` · ${String(sub).toLowerCase()}`, hint: '' };
  }

  function rowColour(mode, sel) {
    const first = sel[0];
    if (first) return info().colour(first);
    if (page.tool.stamping && page.stampColour) return page.stampColour();
    if (mode === 'mute' && page.volumePicked && page.tool.drawLevels) return DRAW_COLOUR;
    if (mode === 'mute' || mode === 'filter') return GROUP_COLOUR[mode][page.groups[mode]] || COLOUR[mode];
    return COLOUR[mode] || COLOUR.normal;
  }

  function elementOf(b) {
    if (b.element) return b.element;
    const button = document.createElement('button');
    button.className = 'option';
    button.dataset.key = b.key;
    button.textContent = b.label;
    if (b.tip) button.title = b.tip;
    if (b.colour) button.style.setProperty('--option', b.colour);
    button.classList.toggle('lit', !!b.lit);
    if (b.disabled) button.disabled = true;
    if (b.toggle) button.setAttribute('aria-pressed', String(!!b.lit));
    button.addEventListener('pointerdown', () => { pressing = performance.now(); });
    button.addEventListener('click', () => {
      pressing = 0;
      if (b.action) b.action(button);
      page.render();
    });
    return button;
  }

  // Too many buttons: the ones that stay, up to three others (the lit one
  // always) and "+n more" for the full picker.
  function fit(list, mode) {
    const els = list.map((b) => ({ b, el: elementOf(b) }));
    options.replaceChildren(...els.map((e) => e.el));
    const room = options.clientWidth;
    const widths = els.map((e) => e.el.getBoundingClientRect().width + 4);
    const total = widths.reduce((a, w) => a + w, 0);
    if (total <= room) return;
    const stays = els.filter((e) => e.b.stay);
    const others = els.filter((e) => !e.b.stay);
    const more = document.createElement('button');
    more.className = 'option more';
    more.title = MORE_TIP;
    more.textContent = '+00 more';
    options.replaceChildren(more);
    const moreWidth = more.getBoundingClientRect().width + MORE_GAP;
    let left = room - moreWidth - stays.reduce((a, e) => a + widths[els.indexOf(e)], 0);
    const shown = [];
    for (const e of others) {
      const w = widths[els.indexOf(e)];
      if (shown.length >= MOST_OTHERS || w > left) break;
      shown.push(e);
      left -= w;
    }
    const litOne = others.find((e) => e.b.lit);
    if (litOne && !shown.includes(litOne)) {
      let need = widths[els.indexOf(litOne)];
      while (shown.length && (need > left || shown.length >= MOST_OTHERS)) left += widths[els.indexOf(shown.pop())];
      shown.push(litOne);
      left -= need;
    }
    const hidden = others.length - shown.length;
    more.textContent = `+${hidden} more`;
    more.addEventListener('click', () => {
      if (page.tool.stamping && page.showSavedPicker) page.showSavedPicker(more);
      else page.showVariantMenu(mode, more);
    });
    options.replaceChildren(...others.filter((e) => shown.includes(e)).map((e) => e.el), more, ...stays.map((e) => e.el));
  }

  let lastKey = '';
  let lastSelection = '';
  const bold = document.createElement('b');
  const picked = createPicks(document.getElementById('stage'));
  function refreshVariants() {
    const sel = selected();
    const selKey = page.selectedBlocks().join(',') + '|' + page.currentText();
    if (selKey !== lastSelection) {
      const had = lastSelection;
      lastSelection = selKey;
      if (sel.length && had !== selKey) page.selectionChanged(sel);
    }
    const mode = shownMode();
    // While a shape is edited its own row stands in.
    const editing = page.shapeRow ? page.shapeRow() : null;
    const list = editing ? editing.list : buttonsFor(mode, sel);
    const cap = editing ? editing.caption : caption(mode, sel);
    const key = JSON.stringify([mode, list.map((b) => [b.key, b.label, b.lit, b.tip, !!b.disabled]), cap, page.tool.glide, typing === null,
      options.clientWidth]);
    if (key === lastKey) return;
    if (pressing && performance.now() - pressing < PRESS_HOLD_MS) return;
    lastKey = key;
    const colour = editing ? editing.colour : rowColour(mode, sel);
    document.getElementById('optionRow').style.setProperty('--row', colour);
    // The caption's word rolls to a new one like the tool names do.
    const word = bold.dataset.word ?? bold.textContent;
    if (!word) { bold.textContent = cap.bold; bold.dataset.word = cap.bold; } else if (word !== cap.bold) rollWord(bold, cap.bold);
    const line = document.createElement('div');
    line.className = 'what-line';
    line.append(...(cap.lead ? [cap.lead] : []), bold, cap.rest);
    const parts = [line];
    what.title = '';
    if (cap.hint) {
      if (hints.show(cap.hint)) {
        const hint = document.createElement('div');
        hint.className = 'what-hint';
        hint.textContent = cap.hint;
        parts.push(hint);
      } else what.title = cap.hint;
    }
    what.replaceChildren(...parts);
    const focused = typing ? typing.caret : null;
    fit(list, mode);
    // One lit option moving along the same row comes down into its new box.
    const shown = [...options.querySelectorAll('button.option')];
    picked(shown, shown.map((b) => b.textContent), shown.findIndex((b) => b.classList.contains('lit') && !b.hasAttribute('aria-pressed')));
    if (focused !== null) {
      const field = options.querySelector('.speed-field');
      if (field) { field.focus(); field.setSelectionRange(focused, focused); }
    }
  }
  page.refreshVariants = refreshVariants;

  // A new selection sets the tool from its first block.
  page.selectionChanged = (sel) => {
    const { tool } = page;
    const first = sel[0];
    const kind = info().kind(first);
    const mode = kind === 'drawn' ? 'mute' : kind === 'filterdrawn' ? 'filter' : kind;
    tool.stamping = false;
    if (modes[mode]) tool.mode = mode;
    if (mode === 'repeat') {
      tool.rhythm = blockRhythm(first, page.parse(page.currentText()).beats) || null;
      tool.refresh = first.refresh || 0;
    }
    if (mode === 'half') {
      const glide = catalogue.glides.find((g) => first.mode === 'custom' && first.curve.split('-k')[0] === g.text.split('-k')[0]);
      tool.glide = glide || null;
    }
    if (first.mode === 'stop' || first.mode === 'start') page.tapeDir = first.mode;
    if (mode === 'mute' || mode === 'filter') {
      page.strip = mode;
      const variant = first.mode === mode ? first.variant : first.shape;
      const group = variant >= 0 && modes[mode].variants[variant] ? modes[mode].variants[variant].group : '';
      if (group && group !== 'Level') page.groups[mode] = group;
    } else if (first.lane === 0) page.strip = null;
    page.refreshTools();
    page.draw();
  };

  // A press anywhere else first applies a speed being typed, as Return
  // does, to the blocks selected at that moment (before the press can
  // change the selection or the grid keeps the field from losing focus).
  document.addEventListener('pointerdown', (e) => {
    if (typing === null || (e.target.classList && e.target.classList.contains('speed-field'))) return;
    const text = typing.text;
    typing = null;
    // A press on a row button keeps the row as it is until its click.
    if (options.contains(e.target)) pressing = performance.now();
    const field = options.querySelector('.speed-field');
    if (!page.typeSpeed(text)) page.render();
    if (field && document.activeElement === field) field.blur();
  }, true);

  installRhythms(page);
  installSavedBlocks(page);
  installFinder(page);
  installVariantMenu(page);
  page.renderers.push(refreshVariants);
  return { glyph };
}

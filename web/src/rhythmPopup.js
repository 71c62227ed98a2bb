// Repeat rhythms on the page: applying one to the tool and the selected
// blocks, the Rhythm pop-up that previews what is typed and writes it once
// when kept, and the Refresh picker.

import { COLOUR } from './constants.js';
import { raw } from './model.js';
import { parseRhythm, rhythmCurve, rhythmText } from './rhythm.js';
import { repaint } from './toolPaint.js';
import { placeInside, toStage } from './popupPlace.js';

const DEFAULT_RHYTHM = '3 3 2';
const BAD_TYPING = 'Type lengths in 16ths, such as 3 3 2 (halves and thirds work too).';
const TOO_MANY = 'Too many repeats for this block: try longer lengths.';
const TOO_MANY_EDITING = 'Too many repeats for this block: try longer lengths, or a shape with fewer points.';
export const REFRESHES = [[0, 'Off'], [16, '1 bar'], [8, '1/2'], [4, '1/4'], [2, '1/8']];
const REFRESH_TIPS = {
  0: 'The block\'s first slice all the way through', 16: 'A new slice every bar', 8: 'A new slice every half bar',
  4: 'A new slice every beat', 2: 'A new slice every 8th note',
};
const REFRESH_TIP = 'Grab a new slice to repeat every bar, half bar, beat or 8th, so the repeats follow the track. '
  + 'Off: the block\'s first slice all the way through';

// Repeat Refresh's values: As Drawn (none), then the sixteenths it sets.
const REFRESH_ALL = [null, 0, 16, 8, 4, 2];
const REFRESH_WORDS = { 16: 'every bar', 8: 'every half bar', 4: 'every beat', 2: 'every 8th' };

const SVG = 'http://www.w3.org/2000/svg';
// Two bars of eighths: a solid cell where a new slice is grabbed, faint
// ones where it repeats.
function refreshIcon(sixteenths) {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', '0 0 64 16');
  svg.setAttribute('class', 'refresh-icon');
  for (let cell = 0; cell < 16; cell++) {
    const grabbed = sixteenths ? (cell * 2) % sixteenths === 0 : cell === 0;
    const r = document.createElementNS(SVG, 'rect');
    r.setAttribute('x', String(cell * 4 + (cell >= 8 ? 1 : 0)));
    r.setAttribute('y', '2');
    r.setAttribute('width', '3');
    r.setAttribute('height', '12');
    r.setAttribute('opacity', grabbed ? '1' : '0.28');
    svg.append(r);
  }
  return svg;
}

export function installRhythms(page) {
  const info = () => page.blockInfo;
  page.lastRhythm = '';

  // The pattern with each selected Repeat (or rhythm) block playing the
  // rhythm; {text, refused} where refused counts blocks left as they were.
  function withRhythm(text, lengths) {
    const { beats, blocks } = page.parse(text);
    let out = text;
    let refused = 0;
    for (const index of page.selectedBlocks()) {
      const b = blocks[index];
      if (info().kind(b) !== 'repeat') continue;
      const curve = rhythmCurve(lengths, (b.length / 192) * beats);
      if (!curve) { refused++; continue; }
      out = repaint(out, b, (t, s, e) => raw().paintCustom(t, s, e, `${curve}#repeat`));
    }
    return { text: out, refused };
  }

  page.applyRhythm = (typed) => {
    const lengths = parseRhythm(typed);
    if (!lengths) return false;
    const written = rhythmText(lengths);
    page.tool.rhythm = written;
    page.lastRhythm = written;
    const sel = page.selection;
    const { text } = withRhythm(page.currentText(), lengths);
    if (text !== page.currentText()) {
      page.setPattern(text);
      if (sel.start >= 0) page.setSelection(sel.start, sel.end, sel.lanes);
    }
    if (!page.selectedBlocks().length && (page.tool.mode !== 'repeat' || page.noTool)) page.chooseTool('repeat');
    page.render();
    return true;
  };

  let open = null;
  page.closeRhythm = () => { if (open) open.keep(); };
  // `edit` (the shape editor's mode): { rhythm, preview(lengths) -> the
  // pattern with the edited shape written out in them, or null when that
  // needs too many points; closed(kept) }. Without it the pop-up sets the
  // tool's rhythm and the selected Repeat blocks.
  page.openRhythm = (anchor, edit = null) => {
    if (open) { open.keep(); return; }
    if (page.closePlays) page.closePlays();
    const stage = document.getElementById('stage');
    const before = { text: page.currentText(), rhythm: page.tool.rhythm, sel: page.selection };
    const panel = document.createElement('div');
    panel.className = 'popup rhythm-popup';
    panel.style.setProperty('--popup', COLOUR.repeat);
    const head = document.createElement('div');
    head.className = 'popup-head';
    const title = document.createElement('b');
    title.textContent = 'Rhythm';
    const unit = document.createElement('span');
    unit.className = 'caption';
    unit.textContent = 'in 16ths';
    const add = document.createElement('button');
    add.className = 'option add-rhythm';
    head.append(title, unit, add);
    const field = document.createElement('input');
    field.className = 'rhythm-field';
    field.spellcheck = false;
    const sel = page.selection;
    const first = page.selectedBlocks().length ? page.parse(before.text).blocks[page.selectedBlocks()[0]] : null;
    const shown = edit ? (edit.rhythm || '')
      : (first && page.blockInfo.name(first).startsWith('Rhythm ') ? page.blockInfo.name(first).slice(7).split(',')[0] : '')
      || page.tool.rhythm || '';
    field.value = shown;
    field.placeholder = page.lastRhythm || DEFAULT_RHYTHM;
    const strip = document.createElement('div');
    strip.className = 'rhythm-strip';
    const bars = document.createElement('span');
    bars.className = 'rhythm-bars caption';
    const stripRow = document.createElement('div');
    stripRow.className = 'rhythm-strip-row';
    stripRow.append(strip, bars);
    const note = document.createElement('p');
    note.className = 'popup-note';
    note.hidden = true;
    const chips = document.createElement('div');
    chips.className = 'rhythm-chips';
    panel.append(head, field, stripRow, note, chips);
    stage.append(panel);
    // Floating above its button, kept inside the editor.
    const place = () => {
      const a = toStage(stage, anchor.getBoundingClientRect());
      placeInside(stage, panel, a.left, a.top - panel.offsetHeight - 6);
    };

    let pending = null;
    const drawStrip = (lengths) => {
      strip.replaceChildren();
      bars.textContent = '';
      if (!lengths) return;
      const total = lengths.reduce((a, b) => a + b, 0);
      const count = total > 16 ? 2 : 1;
      let at = 0;
      for (let i = 0; at < count * 16; i = (i + 1) % lengths.length) {
        const box = document.createElement('span');
        box.className = 'rhythm-box';
        box.style.width = `${(Math.min(lengths[i], count * 16 - at) / (count * 16)) * 100}%`;
        box.textContent = String(Math.round(lengths[i] * 100) / 100);
        box.title = `${box.textContent} sixteenths`;
        strip.append(box);
        at += lengths[i];
      }
      strip.dataset.bars = count === 1 ? '1 bar' : '2 bars';
      strip.classList.toggle('two-bars', count === 2);
      bars.textContent = strip.dataset.bars;
    };
    const refreshAdd = () => {
      const lengths = parseRhythm(field.value || field.placeholder);
      const text = lengths ? rhythmText(lengths) : '';
      const saved = page.library.rhythms().some((e) => e.text === text);
      add.textContent = saved ? 'In Repeat' : 'Add to Repeat';
      add.disabled = saved || !lengths;
      add.title = saved ? 'This rhythm is in the Repeat tool\'s row' : 'Add this rhythm to the Repeat tool\'s row, in every project';
      chips.replaceChildren(...page.library.rhythms().map((e) => {
        const chip = document.createElement('span');
        chip.className = 'rhythm-chip';
        const pick = document.createElement('button');
        pick.textContent = e.text;
        pick.addEventListener('click', () => { field.value = e.text; typed(); });
        const del = document.createElement('button');
        del.textContent = '×';
        del.title = 'Delete this saved rhythm';
        del.addEventListener('click', () => page.library.removeRhythm(e.text).then(refreshAdd));
        chip.append(pick, del);
        return chip;
      }));
    };
    // What is typed shows at once; it is written only when kept.
    const typed = () => {
      const lengths = parseRhythm(field.value);
      drawStrip(lengths || parseRhythm(field.placeholder));
      refreshAdd();
      field.classList.toggle('bad', !!field.value && !lengths);
      if (!lengths) {
        // Nothing applies while the field holds no rhythm.
        note.hidden = !field.value;
        note.textContent = BAD_TYPING;
        pending = null;
        if (!edit) page.tool.rhythm = before.rhythm;
        page.hovered = '';
        page.render();
        return;
      }
      let text;
      let refused;
      if (edit) {
        const written = edit.preview(lengths);
        refused = !written;
        text = written || before.text;
      } else ({ text, refused } = withRhythm(before.text, lengths));
      note.hidden = !refused;
      note.textContent = edit ? TOO_MANY_EDITING : TOO_MANY;
      pending = { text, rhythm: rhythmText(lengths) };
      if (!edit) page.tool.rhythm = pending.rhythm;
      page.hovered = text === before.text ? '' : text;
      page.render();
      page.audition(text);
    };
    field.addEventListener('input', () => {
      field.value = field.value.replace(/[^0-9., ]/g, '');
      typed();
    });
    add.addEventListener('click', () => {
      const lengths = parseRhythm(field.value || field.placeholder);
      if (lengths) page.library.saveRhythm(rhythmText(lengths)).then(refreshAdd);
    });

    const finish = (kept) => {
      document.removeEventListener('pointerdown', away, true);
      panel.remove();
      open = null;
      page.hovered = '';
      page.audition('');
      const written = kept && pending && pending.text !== before.text;
      if (written) {
        page.setPattern(pending.text);
        page.lastRhythm = pending.rhythm;
        if (sel.start >= 0 && !edit) page.setSelection(sel.start, sel.end, sel.lanes);
      } else if (!kept) {
        if (!edit) page.tool.rhythm = before.rhythm;
      } else if (pending) page.lastRhythm = pending.rhythm;
      if (edit && edit.closed) edit.closed(!!written);
      page.render();
    };
    const away = (e) => { if (!panel.contains(e.target) && e.target !== anchor) finish(true); };
    field.addEventListener('keydown', (e) => {
      e.stopPropagation();
      if (e.key === 'Enter') { e.preventDefault(); finish(true); }
      if (e.key === 'Escape') { e.preventDefault(); finish(false); }
    });
    document.addEventListener('pointerdown', away, true);
    open = { keep: () => finish(true) };
    drawStrip(parseRhythm(field.value || field.placeholder));
    refreshAdd();
    place();
    field.focus();
  };

  // Repeat Refresh (the parameter) overrides every block's own refresh
  // unless it is As Drawn (0).
  const refreshAll = () => REFRESH_ALL[page.S.refreshAll] ?? null;
  page.refreshButton = () => {
    const shown = page.refreshShown();
    const all = refreshAll();
    const labelOf = (v) => (REFRESHES.find(([r]) => r === v) || [0, ''])[1];
    let label = shown ? `Refresh ${labelOf(shown)}` : 'Refresh';
    let tip = REFRESH_TIP;
    let note;
    if (all !== null) {
      label = `All ${labelOf(all)}`;
      tip = `Repeat Refresh is set: every Repeat block ${all ? `refreshes ${REFRESH_WORDS[all]}` : 'has refresh Off'}`
        + `, in place of its own. ${REFRESH_TIP}`;
      note = 'Repeat Refresh (the plugin\'s setting for automation) has every Repeat block '
        + `${all ? `refreshing ${REFRESH_WORDS[all]}` : 'with refresh Off'}. A pick here is this block's own, heard on As Drawn.`;
    }
    return { key: 'refresh', label, stay: true, tip, lit: all !== null,
      action: (anchor) => page.showPicker({ anchor, search: false, width: 236, noun: 'refreshes', note,
        className: 'refresh-picker', groups: () => {
          const groups = [{ name: 'Refresh', colour: COLOUR.repeat, tiles: REFRESHES.map(([v, l]) => ({
            label: v ? `Every ${l === '1 bar' ? 'bar' : l}` : 'Off', tip: REFRESH_TIPS[v], icon: () => refreshIcon(v),
            tick: page.refreshShown() === v, action: () => page.applyRefresh(v) })) }];
          if (refreshAll() !== null) {
            groups.push({ name: 'Repeat Refresh', colour: COLOUR.repeat, tiles: [{ label: 'As Drawn: each block\'s own',
              tip: 'Set Repeat Refresh back to As Drawn', action: () => { page.backend.setParam('refreshAll', 0); page.render(); } }] });
          }
          return groups;
        } }) };
  };
  page.refreshShown = () => {
    const blocks = page.parse(page.currentText()).blocks;
    const first = page.selectedBlocks().map((i) => blocks[i]).find((b) => info().kind(b) === 'repeat');
    return first ? first.refresh : page.tool.refresh;
  };
}

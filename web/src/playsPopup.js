// The Plays pop-up: Rand (a share of the times round) and Inc (which passes
// of every n). What is typed or picked shows at once; one write when kept,
// none on Escape.

import { playsLabel } from './blockInfo.js';
import { raw } from './model.js';
import { placeInside, toStage } from './popupPlace.js';
import { playsIcon } from './playsIcons.js';
import { chancePasses } from './blockInfo.js';

const RAND_TIP = 'Random: a share of the times round, at random';
const INC_TIP = 'Incremental: which times of every so many times round. 1/4 plays the first of every four, '
  + '2/2 the second of every two, 1,2,3/4 the first three of every four';
export const PLAYS_INCS = ['1/2', '2/2', '1/4', '4/4'];
const MAX_EVERY = 16;

// A typed share: "always", or 1..100 with an optional "%"; null when not one.
export function parseShare(text) {
  const s = String(text).trim().toLowerCase();
  if (s === 'always') return 100;
  const m = /^(\d+(?:\.\d+)?)\s*%?$/.exec(s);
  if (!m) return null;
  const n = Math.round(Number(m[1]));
  return n >= 1 && n <= 100 ? n : null;
}

// Typed passes ("1,3/4", "2", "2/"): the chance, or null; `count` is the
// count shown when none is typed.
export function parsePasses(text, count) {
  const s = String(text).replace(/\s+/g, '');
  const m = /^(\d+(?:,\d+)*),?(?:\/(\d+))?$/.exec(s);
  if (!m) return null;
  const n = m[2] ? Number(m[2]) : count;
  if (!(n >= 2 && n <= MAX_EVERY)) return null;
  const passes = [...new Set(m[1].split(',').map(Number))];
  if (passes.some((p) => p < 1 || p > n)) return null;
  if (passes.length === n) return 100;
  return n * 65536 + passes.reduce((mask, p) => mask | (1 << (p - 1)), 0);
}

export function installPlaysPopup(page) {
  const kept = { rand: '100%', inc: '1/4' };
  let open = null;

  page.closePlays = () => { if (open) open.finish(true); };

  page.openPlays = (anchor) => {
    if (open) { open.finish(true); return; }
    if (page.closeRhythm) page.closeRhythm();
    const stage = document.getElementById('stage');
    const blocks = page.parse(page.currentText()).blocks;
    const first = blocks[page.selectedBlocks()[0]];
    if (!first) return;
    const before = page.currentText();
    const sel = page.selection;
    let tab = first.chance > 100 ? 'inc' : 'rand';
    let pending = null;
    // Passes typed without a count are of every n, n as the block shows it.
    const count = first.chance > 100 ? chancePasses(first.chance).n : 4;

    const panel = document.createElement('div');
    panel.className = 'popup plays-popup';
    panel.style.setProperty('--popup', page.blockInfo.colour(first));
    const tabs = document.createElement('div');
    tabs.className = 'popup-head';
    const field = document.createElement('input');
    field.className = 'plays-field';
    field.spellcheck = false;
    const rest = document.createElement('span');
    rest.className = 'plays-rest';
    const fieldRow = document.createElement('div');
    fieldRow.className = 'plays-field-row';
    fieldRow.append(field, rest);
    const picks = document.createElement('div');
    picks.className = 'rhythm-chips';
    panel.append(tabs, fieldRow, picks);
    stage.append(panel);
    // Floating above its button, kept inside the editor.
    const place = () => {
      const a = toStage(stage, anchor.getBoundingClientRect());
      placeInside(stage, panel, a.left, a.top - panel.offsetHeight - 6);
    };

    const chanceOf = (typed) => (tab === 'rand' ? parseShare(typed) : parsePasses(typed, count));
    const preview = (chance) => {
      let text = before;
      for (const index of page.selectedBlocks()) {
        const b = page.parse(text).blocks[index];
        if (b) text = raw().setChance(text, index, chance);
      }
      pending = text;
      page.hovered = text === before ? '' : text;
      page.render();
      page.audition(text);
    };
    const typed = () => {
      const chance = chanceOf(field.value);
      field.classList.toggle('bad', !!field.value && chance === null);
      const v = field.value.trim();
      rest.textContent = tab === 'rand' ? (v && !v.endsWith('%') && v !== 'always' ? '%' : '')
        : (/^\d+(,\d+)*,?$/.test(v) ? `/${count}` : /\/$/.test(v) ? `${count}` : '');
      if (chance === null) {
        pending = null;
        page.hovered = '';
        page.render();
        return;
      }
      kept[tab] = field.value;
      preview(chance);
    };
    const show = () => {
      tabs.replaceChildren(...[['rand', 'Rand', RAND_TIP], ['inc', 'Inc', INC_TIP]].map(([id, label, tip]) => {
        const b = document.createElement('button');
        b.className = 'option plays-tab';
        b.classList.toggle('lit', id === tab);
        b.replaceChildren(playsIcon(id === 'rand' ? 'share' : 'every'), label);
        b.title = tip;
        b.addEventListener('click', () => {
          if (id === tab) return;
          tab = id;
          show();
          field.value = kept[tab];
          typed();
          field.focus();
        });
        return b;
      }));
      const current = page.parse(pending || before).blocks[page.selectedBlocks()[0]];
      field.placeholder = current ? (playsLabel(current.chance) || '100%') : '';
      field.value = tab === 'rand' ? (first.chance <= 100 ? `${first.chance}%` : kept.rand) : kept.inc;
      picks.replaceChildren(...(tab === 'rand' ? ['100%', '75%', '50%', '25%'] : PLAYS_INCS).map((label) => {
        const b = document.createElement('button');
        b.className = 'option';
        b.textContent = label;
        b.addEventListener('click', () => { field.value = label; typed(); field.focus(); });
        return b;
      }));
    };
    field.addEventListener('input', typed);

    const finish = (keep) => {
      document.removeEventListener('pointerdown', away, true);
      panel.remove();
      open = null;
      page.hovered = '';
      page.audition('');
      if (keep && pending && pending !== before) {
        page.setPattern(pending);
        if (sel.start >= 0) page.setSelection(sel.start, sel.end, sel.lanes);
      }
      page.render();
    };
    const away = (e) => { if (!panel.contains(e.target) && e.target !== anchor && !anchor.contains(e.target)) finish(true); };
    field.addEventListener('keydown', (e) => {
      e.stopPropagation();
      if (e.key === 'Enter') { e.preventDefault(); finish(true); }
      if (e.key === 'Escape') { e.preventDefault(); finish(false); }
    });
    document.addEventListener('pointerdown', away, true);
    open = { finish };
    show();
    place();
    field.focus();
    field.select();
  };
}

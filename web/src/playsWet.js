// Plays and Wet beside the block buttons: how often the selected blocks
// play, and how much of the selected filter blocks is heard. Plays steps
// with the wheel or arrows and opens its pop-up; Wet drags, cycles on a
// click and steps.

import { raw } from './model.js';
import { chancePasses, playsLabel } from './blockInfo.js';
import { wheelStepper } from './wheel.js';
import { installPlaysPopup } from './playsPopup.js';
import { turnIcon } from './playsIcons.js';

export const PLAYS_SHARES = [100, 75, 50, 25];
export const EVERIES = [2, 3, 4, 8];
const WET_CLICKS = [100, 75, 50, 25];
const WET_PX = 40;
const WET_START_PX = 6;

// The chance one step up (+1: more often) or down from `chance`.
export function stepChance(chance, direction) {
  if (chance <= 100) {
    const at = PLAYS_SHARES.indexOf(chance);
    if (at < 0) {
      // Between picks: the neighbour in the direction stepped.
      const next = direction > 0 ? PLAYS_SHARES.slice().reverse().find((s) => s > chance) : PLAYS_SHARES.find((s) => s < chance);
      return next ?? chance;
    }
    return PLAYS_SHARES[Math.max(0, Math.min(PLAYS_SHARES.length - 1, at - direction))];
  }
  const { n, passes } = chancePasses(chance);
  // Up is a smaller n; an n not in the list goes to its neighbour that way.
  const at = EVERIES.indexOf(n);
  const target = at >= 0
    ? EVERIES[Math.max(0, Math.min(EVERIES.length - 1, at - direction))]
    : (direction > 0 ? EVERIES.filter((e) => e < n).pop() : EVERIES.find((e) => e > n)) ?? n;
  if (target === n) return chance;
  let kept = passes.filter((p) => p <= target);
  if (!kept.length || kept.length === target) kept = [1];
  const mask = kept.reduce((m, p) => m | (1 << (p - 1)), 0);
  return target * 65536 + mask;
}

// Wet one step: from between tens to the next ten that way, then by tens.
export function stepWet(wet, direction) {
  const next = direction > 0 ? Math.floor(wet / 10) * 10 + 10 : Math.ceil(wet / 10) * 10 - 10;
  return Math.max(10, Math.min(100, next));
}

export function clickWet(wet) {
  return WET_CLICKS.slice(1).find((w) => w < wet) ?? 100;
}

function onWheel(element, step) {
  const steps = wheelStepper();
  element.addEventListener('wheel', (e) => {
    e.preventDefault();
    const n = steps(e);
    for (let i = 0; i < Math.abs(n); i++) step(Math.sign(n));
  }, { passive: false });
}

export function buildPlaysWet(page) {
  installPlaysPopup(page);
  const plays = document.getElementById('plays');
  const wet = document.getElementById('wet');
  const selected = () => {
    const blocks = page.parse(page.currentText()).blocks;
    return page.selectedBlocks().map((i) => blocks[i]);
  };
  const indexOf = (text, b) => page.parse(text).blocks.findIndex((x) => x.lane === b.lane && x.start === b.start);

  page.setChance = (chance) => {
    page.changeSelected((t, b) => raw().setChance(t, indexOf(t, b), chance));
    page.render();
  };
  const setWet = (value) => {
    page.changeSelected((t, b) => (b.mode === 'filter' || b.mode === 'filterdrawn' ? raw().setWet(t, indexOf(t, b), value) : t));
    page.render();
  };
  const firstFilter = () => selected().find((b) => b.mode === 'filter' || b.mode === 'filterdrawn');

  const stepPlays = (direction) => {
    const first = selected()[0];
    if (!first) return;
    page.setChance(stepChance(first.chance, direction));
  };
  const stepWetBy = (direction) => {
    const f = firstFilter();
    if (f) setWet(stepWet(f.wet, direction));
  };

  plays.addEventListener('click', () => { if (selected().length && page.openPlays) page.openPlays(plays); });
  plays.addEventListener('keydown', (e) => {
    const d = { ArrowUp: 1, ArrowRight: 1, ArrowDown: -1, ArrowLeft: -1 }[e.key];
    if (d) { e.preventDefault(); e.stopPropagation(); stepPlays(d); }
  });
  onWheel(plays, stepPlays);

  let drag = null;
  wet.addEventListener('pointerdown', (e) => {
    const f = firstFilter();
    if (!f) return;
    drag = { x: e.clientX, y: e.clientY, from: f.wet, moved: false, base: page.currentText() };
    wet.setPointerCapture(e.pointerId);
  });
  wet.addEventListener('pointermove', (e) => {
    if (!drag) return;
    const travel = (e.clientX - drag.x) - (e.clientY - drag.y);
    if (!drag.moved && Math.abs(travel) <= WET_START_PX) return;
    drag.moved = true;
    // Each 40 px is one step, as a scroll step or an arrow key makes it.
    let value = drag.from;
    for (let n = Math.trunc(Math.abs(travel) / WET_PX); n > 0; n--) value = stepWet(value, Math.sign(travel));
    // Heard and shown while dragging; written once when let go.
    if (value === drag.value) return;
    drag.value = value;
    let text = drag.base;
    for (const b of selected()) {
      if (b.mode === 'filter' || b.mode === 'filterdrawn') text = raw().setWet(text, indexOf(text, b), value);
    }
    page.hovered = text === drag.base ? '' : text;
    page.audition(text);
    page.render();
  });
  const endDrag = (keep) => {
    const done = drag;
    drag = null;
    if (!done) return;
    if (!done.moved) {
      if (keep) { const f = firstFilter(); if (f) setWet(clickWet(f.wet)); }
      return;
    }
    page.hovered = '';
    page.audition('');
    if (keep && done.value !== undefined) setWet(done.value);
    else page.render();
  };
  wet.addEventListener('pointerup', () => endDrag(true));
  wet.addEventListener('pointercancel', () => endDrag(false));
  wet.addEventListener('keydown', (e) => {
    const d = { ArrowUp: 1, ArrowRight: 1, ArrowDown: -1, ArrowLeft: -1 }[e.key];
    if (d) { e.preventDefault(); e.stopPropagation(); stepWetBy(d); }
  });
  onWheel(wet, stepWetBy);

  page.renderers.push(() => {
    const first = selected()[0];
    const label = first ? (playsLabel(first.chance) || '100%') : '';
    plays.classList.toggle('dim', !first);
    const kind = first && first.chance > 100 ? 'every' : 'share';
    if (plays.dataset.label !== label || plays.dataset.kind !== kind) {
      plays.dataset.label = label;
      plays.dataset.kind = kind;
      if (first) {
        // The same icon element stays while the kind does; a new kind turns it over.
        const shown = plays.querySelector('.plays-icon');
        const icon = shown && shown.classList.contains(kind) ? shown : turnIcon(shown, kind);
        const words = document.createElement('span');
        words.className = 'plays-label';
        words.textContent = label;
        plays.replaceChildren(icon, words);
      } else plays.replaceChildren();
    }
    plays.title = 'How often the selected blocks play: click to pick, scroll or arrows to step';
    const f = firstFilter();
    wet.classList.toggle('dim', !f);
    const shownWet = f && drag && drag.value !== undefined ? drag.value : f && f.wet;
    const wetLabel = f ? `Wet ${shownWet}%` : '';
    if (wet.dataset.label !== wetLabel) {
      wet.dataset.label = wetLabel;
      wet.replaceChildren();
      if (f) {
        const bar = document.createElement('span');
        bar.className = 'wet-bar';
        bar.style.setProperty('--wet', `${shownWet}%`);
        wet.append(wetLabel, bar);
      }
    }
    wet.title = 'How much of the filter is heard: drag, click to cycle 100, 75, 50, 25, or scroll';
  });
}

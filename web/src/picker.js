// The tile picker: a floating panel with a search field, optional tabs, an
// optional extra button and note, and groups of tiles. The loader uses it,
// and so can any other choice among many named things.
//
// showPicker(menus, stage, options) with options:
//   anchor      element to open under (or over); none: centred near the top
//   width       panel width (540 anchored, 620 unanchored)
//   noun        what the tiles are, for "Search {count} {noun}" ("shapes")
//   search      false for a picker without a search field
//   className   extra class of the panel (the loader's "accent")
//   tabs        [{ label, selected, action }]
//   extra       { label, disabled, action }
//   note        a line under the search
//   groups      [{ name, colour, tiles: [{ label, icon, tick, words, tip, action, remove }] }]
//               or a function giving them (asked again after a removal)
//   scrollTo    the group to show first when no tile is ticked
//   onActive    hears the active tile (or null) as it changes
//   onClose     runs when the picker closes, whatever closed it
// icon: a function (tile) -> element, or an element.

import { reducedMotion } from './motion.js';
import { clamp, INSIDE, toStage } from './popupPlace.js';

const ANCHORED_WIDTH = 540;
const FREE_WIDTH = 620;
const ANCHORED_MOST = 460;
const FREE_MOST = 540;
const FREE_TOP = 64;
const LEAST = 160;
const GAP = 4;

function wordsOf(query) {
  return query.toLowerCase().split(/\s+/).filter(Boolean);
}

export function showPicker(menus, stage, options) {
  const noun = options.noun || 'shapes';
  const groupsOf = () => (typeof options.groups === 'function' ? options.groups() : options.groups);
  const panel = document.createElement('div');
  panel.className = `tile-picker ${options.className || ''}`.trim();
  panel.setAttribute('role', 'dialog');
  panel.style.visibility = 'hidden';

  const head = document.createElement('div');
  head.className = 'picker-head';
  if (options.tabs && options.tabs.length) {
    const tabs = document.createElement('div');
    tabs.className = 'picker-tabs';
    tabs.setAttribute('role', 'tablist');
    for (const tab of options.tabs) {
      const button = document.createElement('button');
      button.className = 'picker-tab';
      button.setAttribute('role', 'tab');
      button.setAttribute('aria-selected', String(!!tab.selected));
      button.classList.toggle('lit', !!tab.selected);
      button.textContent = tab.label;
      button.addEventListener('click', () => { if (!tab.selected) tab.action(); });
      tabs.append(button);
    }
    head.append(tabs);
  }
  const searchRow = document.createElement('div');
  searchRow.className = 'picker-search-row';
  let field = null;
  if (options.search !== false) {
    field = document.createElement('input');
    field.className = 'picker-search';
    field.type = 'search';
    field.spellcheck = false;
    field.autocomplete = 'off';
    searchRow.append(field);
  }
  if (options.extra) {
    const extra = document.createElement('button');
    extra.className = 'picker-extra action';
    extra.textContent = options.extra.label;
    extra.disabled = !!options.extra.disabled;
    extra.addEventListener('click', () => {
      close();
      options.extra.action();
    });
    searchRow.append(extra);
  }
  if (searchRow.childElementCount) head.append(searchRow);
  if (options.note) {
    const note = document.createElement('div');
    note.className = 'picker-note';
    note.textContent = options.note;
    head.append(note);
  }
  const list = document.createElement('div');
  list.className = 'picker-list';
  list.setAttribute('role', 'listbox');
  const empty = document.createElement('div');
  empty.className = 'picker-empty';
  empty.textContent = `No ${noun} match`;
  panel.append(head, list);

  // Every tile's element with its data, in order: { tile, element, group }.
  let entries = [];
  let groupElements = [];
  let active = null;
  let closed = false;

  // `reveal` scrolls the list to it (keys and typing; never the mouse).
  function setActive(entry, reveal = false) {
    if (active === entry) return;
    if (active) active.element.classList.remove('active');
    active = entry;
    if (active) {
      active.element.classList.add('active');
      if (reveal) active.element.scrollIntoView({ block: 'nearest' });
    }
    if (options.onActive) options.onActive(active ? active.tile : null);
  }

  function tileElement(tile, group) {
    const element = document.createElement('button');
    element.className = 'picker-tile';
    element.setAttribute('role', 'option');
    element.classList.toggle('ticked', !!tile.tick);
    element.setAttribute('aria-selected', String(!!tile.tick));
    if (tile.tip) element.title = tile.tip;
    if (tile.icon) {
      const icon = typeof tile.icon === 'function' ? tile.icon(tile) : tile.icon;
      icon.classList.add('picker-icon');
      element.append(icon);
    }
    const label = document.createElement('span');
    label.className = 'picker-label';
    label.textContent = tile.label;
    element.append(label);
    if (tile.remove) {
      const cross = document.createElement('span');
      cross.className = 'picker-delete';
      cross.setAttribute('role', 'button');
      cross.title = `Delete ${tile.label}`;
      cross.setAttribute('aria-label', `Delete ${tile.label}`);
      cross.textContent = '\u00d7';
      element.append(cross);
    }
    element.addEventListener('click', (event) => {
      if (tile.remove && event.target.classList.contains('picker-delete')) {
        Promise.resolve(tile.remove()).then(() => rebuild());
        return;
      }
      pick(tile);
    });
    element.addEventListener('mouseenter', () => setActive(entries.find((e) => e.element === element)));
    return { tile, element, group };
  }

  function rebuild() {
    if (closed) return;
    const scroll = list.scrollTop;
    const query = field ? field.value : '';
    setActive(null);
    list.textContent = '';
    entries = [];
    groupElements = [];
    for (const group of groupsOf()) {
      if (!group.tiles.length) continue;
      const section = document.createElement('section');
      section.className = 'picker-group';
      section.dataset.group = group.name;
      const heading = document.createElement('div');
      heading.className = 'picker-heading caption';
      heading.textContent = group.name;
      if (group.colour) section.style.setProperty('--band', group.colour);
      section.classList.toggle('banded', !!group.colour);
      const tiles = document.createElement('div');
      tiles.className = 'picker-tiles';
      for (const tile of group.tiles) {
        const entry = tileElement(tile, group);
        entries.push(entry);
        tiles.append(entry.element);
      }
      section.append(heading, tiles);
      list.append(section);
      groupElements.push(section);
    }
    if (field) field.placeholder = `Search ${entries.length} ${noun}`;
    filter(query, false);
    list.scrollTop = scroll;
  }

  function visible() {
    return entries.filter((e) => !e.element.hidden);
  }

  function filter(query, choose = true) {
    const words = wordsOf(query);
    for (const entry of entries) {
      const haystack = [entry.tile.label, ...[].concat(entry.tile.words || []), entry.group.name].join(' ').toLowerCase();
      entry.element.hidden = !words.every((w) => haystack.includes(w));
    }
    for (const section of groupElements) {
      section.hidden = ![...section.querySelectorAll('.picker-tile')].some((t) => !t.hidden);
    }
    const left = visible();
    if (!left.length) list.append(empty);
    else empty.remove();
    if (choose) setActive(words.length && left.length ? left[0] : null, true);
  }

  function pick(tile) {
    close();
    if (tile.action) tile.action();
  }

  function close() {
    if (!closed) menus.close();
  }

  function keys(event) {
    const left = visible();
    const at = active ? left.indexOf(active) : -1;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      if (!left.length) return;
      const down = event.key === 'ArrowDown';
      let next;
      if (at < 0) next = down ? 0 : left.length - 1;
      else next = clamp(at + (down ? 1 : -1), 0, left.length - 1);
      setActive(left[next], true);
    } else if (event.key === 'Enter') {
      const chosen = active || (left.length === 1 ? left[0] : null);
      if (chosen) pick(chosen.tile);
    } else if (event.key === 'Escape') {
      close();
    } else {
      return;
    }
    event.preventDefault();
    event.stopPropagation();
  }

  if (field) {
    field.addEventListener('input', () => filter(field.value));
    field.addEventListener('keydown', keys);
  } else {
    panel.tabIndex = -1;
    panel.addEventListener('keydown', keys);
  }
  list.addEventListener('mouseleave', () => setActive(null));

  stage.append(panel);
  menus.showPanel(panel, options.anchor || null, () => {
    closed = true;
    if (active && options.onActive) options.onActive(null);
    active = null;
    if (options.onClose) options.onClose();
  });
  rebuild();
  const below = place();
  scrollToTicked();
  fadeIn(below);
  (field || panel).focus();

  // Sizes and places the panel; true when it opens downward.
  function place() {
    const W = stage.offsetWidth;
    const H = stage.offsetHeight;
    const anchor = options.anchor;
    const width = Math.min(options.width || (anchor ? ANCHORED_WIDTH : FREE_WIDTH), W - 2 * INSIDE);
    panel.style.width = `${width}px`;
    panel.style.maxHeight = '';
    const natural = panel.offsetHeight;
    let top;
    let height;
    let downward = true;
    if (anchor) {
      const box = toStage(stage, anchor.getBoundingClientRect());
      const roomBelow = H - INSIDE - (box.bottom + GAP);
      const roomAbove = box.top - GAP - INSIDE;
      height = Math.min(natural, ANCHORED_MOST);
      downward = height <= roomBelow || roomBelow >= roomAbove;
      height = Math.max(LEAST, Math.min(height, downward ? roomBelow : roomAbove));
      top = downward ? box.bottom + GAP : box.top - GAP - height;
      panel.style.left = `${clamp(box.left, INSIDE, W - width - INSIDE)}px`;
    } else {
      height = Math.max(LEAST, Math.min(natural, FREE_MOST, H - FREE_TOP - INSIDE));
      top = FREE_TOP;
      panel.style.left = `${clamp((W - width) / 2, INSIDE, W - width - INSIDE)}px`;
    }
    panel.style.height = `${height}px`;
    panel.style.top = `${clamp(top, INSIDE, H - height - INSIDE)}px`;
    panel.style.visibility = '';
    return downward;
  }

  function scrollToTicked() {
    const ticked = entries.find((e) => e.tile.tick);
    const section = ticked ? ticked.element.closest('.picker-group')
      : groupElements.find((g) => g.dataset.group === options.scrollTo);
    if (section) list.scrollTop = section.offsetTop - list.offsetTop;
  }

  function fadeIn(downward) {
    if (reducedMotion() || !panel.animate) return;
    const from = downward ? -10 : 10;
    panel.animate([
      { opacity: 0, transform: `translateY(${from}px) scale(0.985)` },
      { opacity: 1, transform: 'none' },
    ], { duration: 260, easing: 'ease-out' });
    list.animate([{ opacity: 0 }, { opacity: 1 }], { duration: 260, delay: 60, easing: 'ease-out', fill: 'backwards' });
  }

  return { element: panel, close, rebuild, active: () => (active ? active.tile : null) };
}

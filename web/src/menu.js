// Pop-up menus and the other floating panels that count as menus (the tile
// picker). One panel is open per level: level 0 is a menu or a picker, the
// deeper levels are submenus. A press outside every panel closes them all;
// a press on the button that opened the level-0 panel closes it without the
// click that follows opening it again.
//
// Items: { header }, { separator: true }, { label, tick, disabled, action }
// or { label, tick, disabled, submenu: [items] }.

import { placeInside, toStage } from './popupPlace.js';

const MIN_WIDTH = 210;
const GAP = 4;
const SUBMENU_RISE = 6;

export function createMenus(stage) {
  // levels[i]: { element, close() } for each open level.
  const levels = [];
  let opener = null;
  let swallowClickOn = null;

  function closeFrom(level) {
    while (levels.length > level) {
      const { element, onClose } = levels.pop();
      element.remove();
      if (onClose) onClose();
    }
    if (!levels.length) opener = null;
  }

  const closeAll = () => closeFrom(0);

  function pressed(event) {
    swallowClickOn = null;
    if (!levels.length) return;
    if (levels.some(({ element }) => element.contains(event.target))) return;
    if (opener && opener.contains(event.target)) swallowClickOn = opener;
    closeAll();
  }

  // The click that ends a press on the opener would open the panel again.
  function clicked(event) {
    if (swallowClickOn && swallowClickOn.contains(event.target)) {
      event.stopPropagation();
      event.preventDefault();
    }
    swallowClickOn = null;
  }

  window.addEventListener('pointerdown', pressed, true);
  window.addEventListener('click', clicked, true);

  // Puts a panel at a level, closing that level and the deeper ones first.
  function openLevel(level, element, onClose) {
    closeFrom(level);
    levels.push({ element, onClose });
  }

  function row(item, level, menuElement) {
    if (item.separator) {
      const line = document.createElement('div');
      line.className = 'menu-separator';
      line.setAttribute('role', 'separator');
      return line;
    }
    if (item.header !== undefined) {
      const title = document.createElement('div');
      title.className = 'menu-header caption';
      title.textContent = item.header;
      return title;
    }
    const button = document.createElement('button');
    button.className = 'menu-item flat';
    button.setAttribute('role', item.tick === undefined ? 'menuitem' : 'menuitemcheckbox');
    if (item.tick !== undefined) button.setAttribute('aria-checked', String(!!item.tick));
    button.classList.toggle('ticked', !!item.tick);
    button.textContent = item.label;
    button.disabled = !!item.disabled;
    if (item.submenu) {
      button.classList.add('has-submenu');
      button.setAttribute('aria-haspopup', 'menu');
      const open = () => {
        if (button.disabled || (levels[level + 1] && levels[level + 1].from === button)) return;
        openSubmenu(item.submenu, button, level + 1, menuElement);
      };
      button.addEventListener('mouseenter', open);
      button.addEventListener('click', open);
    } else {
      button.addEventListener('mouseenter', () => closeFrom(level + 1));
      button.addEventListener('click', () => {
        closeAll();
        if (item.action) item.action();
      });
    }
    return button;
  }

  function build(items, level, width) {
    const element = document.createElement('div');
    element.className = 'menu';
    element.setAttribute('role', 'menu');
    element.dataset.level = String(level);
    element.style.minWidth = `${width}px`;
    element.style.maxHeight = `${stage.offsetHeight - 16}px`;
    const header = items.find((item) => item.header !== undefined);
    if (header) element.setAttribute('aria-label', header.header);
    for (const item of items) element.append(row(item, level, element));
    element.style.visibility = 'hidden';
    stage.append(element);
    return element;
  }

  function openSubmenu(items, button, level, parent) {
    const width = Number(parent.dataset.width) || MIN_WIDTH;
    const element = build(items, level, width);
    element.dataset.width = String(width);
    openLevel(level, element, () => button.classList.remove('open'));
    levels[level].from = button;
    button.classList.add('open');
    const item = toStage(stage, button.getBoundingClientRect());
    const w = element.offsetWidth;
    let left = item.right;
    if (left + w > stage.offsetWidth - 8) left = item.left - w;
    placeInside(stage, element, left, item.top - SUBMENU_RISE);
  }

  // anchor: an element (the menu opens 4 px under it, or over it when it
  // would come within 8 px of the bottom) or a point {x, y} in window pixels.
  function showMenu(items, anchor, options = {}) {
    const width = options.width || MIN_WIDTH;
    closeAll();
    const element = build(items, 0, width);
    element.dataset.width = String(width);
    openLevel(0, element, options.onClose);
    opener = anchor instanceof Element ? anchor : null;
    const box = anchor instanceof Element
      ? toStage(stage, anchor.getBoundingClientRect())
      : toStage(stage, { left: anchor.x, right: anchor.x, top: anchor.y, bottom: anchor.y });
    const h = element.offsetHeight;
    let top = box.bottom + GAP;
    if (top + h > stage.offsetHeight - 8) top = box.top - GAP - h;
    placeInside(stage, element, box.left, top);
    return element;
  }

  // The picker (or another panel) takes level 0 like a menu.
  function showPanel(element, anchor, onClose) {
    closeAll();
    openLevel(0, element, onClose);
    opener = anchor instanceof Element ? anchor : null;
  }

  return {
    showMenu,
    showPanel,
    close: closeAll,
    isOpen: () => levels.length > 0,
    // The open panels, outermost first (for tests of placement and the like).
    levels: () => levels.map((l) => l.element),
  };
}

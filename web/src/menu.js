// A small pop-up menu: a header, items and separators, opened at the
// pointer and kept inside the window. It closes on a choice, on a press
// outside it, or when its owner calls close() (Escape, in keyboard.js).

const MARGIN = 4;

// The container may be scaled (the editor's stage is); positions inside it
// are in its own, unscaled units.
function toLocal(container, x, y) {
  const rect = container.getBoundingClientRect();
  const scale = rect.width / (container.offsetWidth || rect.width || 1) || 1;
  return {
    x: (x - rect.left) / scale,
    y: (y - rect.top) / scale,
    right: (window.innerWidth - rect.left) / scale,
    bottom: (window.innerHeight - rect.top) / scale,
    left: -rect.left / scale,
    top: -rect.top / scale,
  };
}

function clamp(value, low, high) {
  return Math.max(low, Math.min(value, high));
}

// items: [{label, action, disabled}] or {separator: true}.
export function createMenu(container) {
  let element = null;

  function close() {
    if (!element) return;
    element.remove();
    element = null;
    window.removeEventListener('pointerdown', pressedOutside, true);
  }

  function pressedOutside(event) {
    if (element && !element.contains(event.target)) close();
  }

  function itemButton({ label, action, disabled }) {
    const button = document.createElement('button');
    button.className = 'menu-item';
    button.setAttribute('role', 'menuitem');
    button.textContent = label;
    button.disabled = !!disabled;
    button.addEventListener('click', () => {
      close();
      action();
    });
    return button;
  }

  function open({ x, y, header, items }) {
    close();
    element = document.createElement('div');
    element.className = 'menu';
    element.setAttribute('role', 'menu');
    if (header) {
      const title = document.createElement('div');
      title.className = 'menu-header caption';
      title.textContent = header;
      element.setAttribute('aria-label', header);
      element.append(title);
    }
    for (const item of items) {
      if (item.separator) {
        const line = document.createElement('div');
        line.className = 'menu-separator';
        line.setAttribute('role', 'separator');
        element.append(line);
      } else {
        element.append(itemButton(item));
      }
    }
    element.style.visibility = 'hidden';
    container.append(element);
    const at = toLocal(container, x, y);
    const width = element.offsetWidth;
    const height = element.offsetHeight;
    element.style.left = `${clamp(at.x, at.left + MARGIN, at.right - width - MARGIN)}px`;
    element.style.top = `${clamp(at.y, at.top + MARGIN, at.bottom - height - MARGIN)}px`;
    element.style.visibility = '';
    window.addEventListener('pointerdown', pressedOutside, true);
  }

  return { open, close, isOpen: () => !!element };
}

// Placing floating panels in the editor. The editor's stage may be scaled
// to the window, so positions inside it are in its own, unscaled units.

export const INSIDE = 8;

// A window rectangle ({left, top, right, bottom}) in stage units.
export function toStage(stage, rect) {
  const frame = stage.getBoundingClientRect();
  const scale = frame.width / (stage.offsetWidth || frame.width || 1) || 1;
  return {
    left: (rect.left - frame.left) / scale,
    right: (rect.right - frame.left) / scale,
    top: (rect.top - frame.top) / scale,
    bottom: (rect.bottom - frame.top) / scale,
  };
}

export function clamp(value, low, high) {
  return Math.max(low, Math.min(value, high));
}

// Sets an absolutely placed element at (left, top), kept 8 px inside the
// stage, and makes it visible.
export function placeInside(stage, element, left, top) {
  const w = element.offsetWidth;
  const h = element.offsetHeight;
  element.style.left = `${clamp(left, INSIDE, stage.offsetWidth - w - INSIDE)}px`;
  element.style.top = `${clamp(top, INSIDE, stage.offsetHeight - h - INSIDE)}px`;
  element.style.visibility = '';
}

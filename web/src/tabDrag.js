// Dragging a tab along its row with the primary button. The tab follows the
// pointer once it has travelled 5 px sideways; its landing place is the
// number of other tabs whose middle lies left of its own, and the tabs in
// between step aside by its width plus the row's gap. Letting go, moving
// with no button down, losing the pointer capture or the window's focus all
// drop it there; a pointer cancel puts everything back.

const THRESHOLD_PX = 5;
const GAP_PX = 2;

// tabs(): the row's tabs in order; scale(): on-screen size per layout pixel;
// drop(from, to): called with the tabs still displaced (from === to when
// nothing moves), so that the change can start from where they are.
export function installTabDrag(row, { selector, tabs, scale, drop }) {
  let drag = null;
  let swallowClick = false;

  function begin() {
    const s = scale();
    const rects = drag.list.map((tab) => tab.getBoundingClientRect());
    drag.mids = rects.map((r) => (r.left + r.width / 2) / s);
    drag.shift = rects[drag.from].width / s + GAP_PX;
    drag.moving = true;
    row.classList.add('dragging');
    drag.tab.classList.add('dragged');
  }

  function follow(dx) {
    const { list, from, mids, shift, tab } = drag;
    const travel = dx / scale();
    tab.style.transform = `translateX(${travel}px)`;
    const middle = mids[from] + travel;
    const to = mids.filter((mid, j) => j !== from && mid < middle).length;
    drag.to = to;
    list.forEach((other, j) => {
      if (j === from) return;
      let aside = 0;
      if (from < j && j <= to) aside = -shift;
      else if (to <= j && j < from) aside = shift;
      other.style.transform = aside ? `translateX(${aside}px)` : '';
    });
  }

  function end(landed, byRelease) {
    const ended = drag;
    drag = null;
    if (!ended || !ended.moving) return;
    row.classList.remove('dragging');
    ended.tab.classList.remove('dragged');
    if (byRelease) {
      // The click that the release makes is the end of the drag, not a pick.
      swallowClick = true;
      setTimeout(() => { swallowClick = false; });
    }
    drop(ended.from, landed ? ended.to : ended.from);
  }

  row.addEventListener('pointerdown', (event) => {
    if (event.button !== 0 || !event.isPrimary || drag) return;
    const tab = event.target.closest(selector);
    const list = tabs();
    const from = list.indexOf(tab);
    if (from < 0) return;
    drag = { id: event.pointerId, x: event.clientX, list, from, to: from, tab, moving: false };
    tab.setPointerCapture(event.pointerId);
  });

  row.addEventListener('pointermove', (event) => {
    if (!drag || event.pointerId !== drag.id) return;
    if (event.buttons === 0) {
      end(true, false);
      return;
    }
    const dx = event.clientX - drag.x;
    if (!drag.moving) {
      if (Math.abs(dx) < THRESHOLD_PX) return;
      begin();
    }
    follow(dx);
  });

  row.addEventListener('pointerup', (event) => {
    if (drag && event.pointerId === drag.id) end(true, true);
  });
  row.addEventListener('lostpointercapture', (event) => {
    if (drag && event.pointerId === drag.id) end(true, false);
  });
  row.addEventListener('pointercancel', (event) => {
    if (drag && event.pointerId === drag.id) end(false, false);
  });
  window.addEventListener('blur', () => end(true, false));
  window.addEventListener('click', (event) => {
    if (!swallowClick) return;
    swallowClick = false;
    event.preventDefault();
    event.stopImmediatePropagation();
  }, true);
}

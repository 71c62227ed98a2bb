// The one-line notice over the time strip: a news item from the maker, or
// else the tip of the day. A tip shows at most once a day (the day and the
// tip are stored with the notices); a closed news item stays closed by its
// id, and a closed line stays away for the rest of the page's life.

import { TIPS } from './tips.js';

export function today(date = new Date()) {
  return `${date.getFullYear()}-${date.getMonth() + 1}-${date.getDate()}`;
}

const tipsOn = (notices) => notices.tips !== false;
const newsOn = (notices) => notices.news !== false;

// The tip to show at start, or -1; a chosen tip is stored at once.
export function chooseTip(backend, day = today()) {
  const notices = backend.state.notices || {};
  if (!tipsOn(notices) || notices.tipDay === day) return -1;
  const last = Number.isInteger(notices.tipIndex) ? notices.tipIndex : -1;
  const tip = (((last + 1) % TIPS.length) + TIPS.length) % TIPS.length;
  backend.setNotice('tipDay', day);
  backend.setNotice('tipIndex', tip);
  return tip;
}

// What the line shows: {kind, text, button, id} or null.
export function noticeFor(notices, tip, closed) {
  if (closed) return null;
  const item = notices.item;
  if (newsOn(notices) && item && typeof item === 'object' && item.id && item.text
      && notices.dismissed !== `news:${item.id}`) {
    return { kind: 'News', text: String(item.text), button: item.link ? 'Open' : '', id: String(item.id) };
  }
  if (tipsOn(notices) && tip >= 0) return { kind: 'Tip', text: TIPS[tip], button: 'Next tip' };
  return null;
}

export function buildNotice(page) {
  const { backend } = page;
  const line = document.getElementById('notice');
  const kind = document.getElementById('noticeKind');
  const text = document.getElementById('noticeText');
  const go = document.getElementById('noticeGo');
  const next = document.getElementById('noticeNext');
  const close = document.getElementById('noticeClose');
  let tip = chooseTip(backend);
  let closed = false;
  let shown = null;
  let shownKey = '';

  function renderNotice() {
    shown = noticeFor(page.S.notices || {}, tip, closed);
    const key = shown ? JSON.stringify([shown.kind, shown.text, shown.button]) : '';
    if (key === shownKey) return;
    shownKey = key;
    line.hidden = !shown;
    if (!shown) return;
    kind.textContent = shown.kind;
    text.textContent = shown.text;
    text.title = shown.text;
    go.hidden = shown.kind !== 'News' || !shown.button;
    go.textContent = shown.kind === 'News' ? shown.button : '';
    next.hidden = shown.kind !== 'Tip';
  }

  go.addEventListener('click', () => backend.openNews());
  next.addEventListener('click', () => {
    tip = (tip + 1) % TIPS.length;
    backend.setNotice('tipIndex', tip);
    renderNotice();
  });
  close.addEventListener('click', () => {
    if (shown && shown.kind === 'News') backend.setNotice('dismissed', `news:${shown.id}`);
    closed = true;
    renderNotice();
  });

  page.renderNotice = renderNotice;
  page.renderers.push(renderNotice);
}

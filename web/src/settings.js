// The settings sheet: updates and the window size, MIDI, hits, playing
// while the host stops, and what shows under the pattern. It rises over
// the editor from the bottom and sinks away again.

import { reducedMotion } from './motion.js';

const SIZES = [0.75, 1, 1.25, 1.5];
const RISE_MS = 260;
const SINK_MS = 170;
const HIDDEN_CLIP = 'inset(100% 0 0 0)';
const SHOWN_CLIP = 'inset(0 0 0 0)';

const TIPS = {
  midi: 'C picks pattern 1, C# 2, up to B for 12, any octave',
  held: 'Letting go goes back to the pattern before',
  retrigger: 'Each note starts its pattern from the top',
  sync: 'Notes and automation switch on the next line of this grid',
  hits: 'A kick or snare restarts the pattern. Low: big hits only',
  run: "At the host's tempo, so live input plays through it",
  tips: 'A short tip about orvoKavel, once a day when it opens',
  news: "News and sales from the maker's site, fetched with the update check",
};

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

// The update note: what the last check found, if the user asked.
export function updateNote(update, checkPressed) {
  const u = update || {};
  if (u.available) return `Version ${u.version} is out.`;
  if (!checkPressed || u.busy) return '';
  return u.failed ? 'No newer version was found.' : 'You have the latest version.';
}

export function buildSettings(page) {
  const { backend } = page;
  const sheet = document.getElementById('settings');
  const about = document.getElementById('about');
  const panel = element('div', 'settings-panel');
  panel.setAttribute('role', 'dialog');
  panel.setAttribute('aria-modal', 'true');
  panel.setAttribute('aria-label', 'Settings');
  const top = element('div', 'settings-top');
  const done = element('button', 'action primary', 'Done');
  done.id = 'settingsDone';
  top.append(element('h2', 'dialog-title', 'Settings'), done);
  const columns = element('div', 'settings-columns');
  const renderers = [];
  let open = false;
  let sinking = null;

  const column = () => {
    const made = element('div', 'settings-column');
    columns.append(made);
    return made;
  };
  const heading = (into, text) => into.append(element('div', 'caption settings-caption', text));

  function toggle(into, label, title, isOn, flip) {
    const button = element('button', 'toggle', label);
    button.title = title;
    button.setAttribute('role', 'switch');
    button.addEventListener('click', () => flip(!isOn()));
    renderers.push(() => {
      button.classList.toggle('lit', isOn());
      button.setAttribute('aria-checked', String(isOn()));
    });
    into.append(button);
    return button;
  }

  const paramToggle = (into, key) => toggle(into, page.params[key].label, TIPS[key],
    () => !!page.S[key], (on) => backend.setParam(key, on));
  const noticeToggle = (into, key, label) => toggle(into, label, TIPS[key],
    () => (page.S.notices || {})[key] !== false, (on) => backend.setNotice(key, on));

  function choices(into, labels, title, isLit, pick) {
    const row = element('div', 'settings-choices');
    row.setAttribute('role', 'radiogroup');
    if (title) row.title = title;
    const buttons = labels.map((label, i) => {
      const button = element('button', 'settings-pick', label);
      button.setAttribute('role', 'radio');
      button.addEventListener('click', () => pick(i));
      row.append(button);
      return button;
    });
    renderers.push(() => buttons.forEach((button, i) => {
      button.classList.toggle('lit', isLit(i));
      button.setAttribute('aria-checked', String(isLit(i)));
    }));
    into.append(row);
  }

  const paramChoices = (into, key) => {
    heading(into, page.params[key].label);
    choices(into, page.params[key].choices, TIPS[key], (i) => Number(page.S[key]) === i,
      (i) => { if (i !== page.S[key]) backend.setParam(key, i); });
  };

  // Updates: only the plug-in can check; a browser tab has nothing to say.
  const first = column();
  if (page.inPlugin) {
    heading(first, 'Updates');
    const version = page.hello && page.hello.version ? String(page.hello.version) : '';
    first.append(element('div', 'settings-version', version ? `orvoKavel ${version}` : 'orvoKavel'));
    const check = element('button', 'action', 'Check');
    check.id = 'updateButton';
    const note = element('div', 'settings-note');
    note.id = 'updateNote';
    check.addEventListener('click', () => {
      const update = page.S.update || {};
      if (update.busy) return;
      if (update.available) {
        page.bridge.call('download');
        return;
      }
      page.checkPressed = true;
      page.bridge.call('checkUpdates');
      renderSheet();
    });
    renderers.push(() => {
      const update = page.S.update || {};
      check.textContent = update.busy ? 'Checking\u2026' : update.available ? 'Download' : 'Check';
      check.disabled = !!update.busy;
      note.textContent = updateNote(update, page.checkPressed);
    });
    first.append(check, note);
  }
  heading(first, 'Window size');
  choices(first, SIZES.map((s) => `${Math.round(s * 100)}%`), '', (i) => Math.abs(page.size - SIZES[i]) < 1e-6,
    (i) => pickSize(SIZES[i]));

  const second = column();
  heading(second, 'MIDI');
  paramToggle(second, 'midi');
  paramToggle(second, 'held');
  paramToggle(second, 'retrigger');
  paramChoices(second, 'sync');

  const third = column();
  paramChoices(third, 'hits');
  paramToggle(third, 'run');
  heading(third, 'Under the pattern');
  noticeToggle(third, 'tips', 'Tip of the day');
  noticeToggle(third, 'news', 'News and sales');

  panel.append(top, columns, about);
  sheet.textContent = '';
  sheet.append(panel);

  function pickSize(size) {
    page.size = size;
    if (page.inPlugin) {
      page.bridge.call('setScale', size).then((stored) => {
        if (typeof stored === 'number' && Number.isFinite(stored)) page.size = stored;
        page.refit();
        page.render();
      });
    }
    page.refit();
    page.render();
  }

  function renderSheet() {
    if (open) renderers.forEach((render) => render());
  }

  page.showSettings = (show) => {
    if (show === open) return;
    open = show;
    page.settingsOpen = show;
    if (sinking) {
      sinking.cancel();
      sinking = null;
    }
    if (show) {
      if (page.endShapeEditing) page.endShapeEditing();
      sheet.hidden = false;
      renderSheet();
      if (!reducedMotion()) {
        sheet.animate([{ clipPath: HIDDEN_CLIP }, { clipPath: SHOWN_CLIP }], { duration: RISE_MS, easing: 'ease-out' });
      }
      done.focus();
    } else {
      if (sheet.contains(document.activeElement)) document.activeElement.blur();
      if (reducedMotion()) {
        sheet.hidden = true;
        return;
      }
      sinking = sheet.animate([{ clipPath: SHOWN_CLIP }, { clipPath: HIDDEN_CLIP }],
        { duration: SINK_MS, easing: 'ease-in', fill: 'forwards' });
      const mine = sinking;
      mine.finished.then(() => {
        if (sinking !== mine) return;
        sinking = null;
        sheet.hidden = true;
        mine.cancel();
      }, () => {});
    }
  };

  done.addEventListener('click', () => page.showSettings(false));
  document.getElementById('settingsButton').addEventListener('click', () => page.showSettings(!open));
  page.renderers.push(renderSheet);
}

// The menu under the pattern's name: loading, saving, the user's own
// patterns, copy and paste of a whole pattern, clearing and nudging.

import { canonical, parse } from './model.js';
import { askToSavePattern } from './saving.js';

const CLIPBOARD_PREFIX = 'orvoKavel pattern: ';

const isMac = () => /Mac|iPhone|iPad/.test(navigator.platform || '');

export function copyPattern(page) {
  const text = page.currentText();
  page.clipboard = text;
  if (page.inPlugin) {
    page.bridge.call('copy', text);
    return;
  }
  try {
    navigator.clipboard.writeText(CLIPBOARD_PREFIX + text).catch(() => {});
  } catch {
    // No clipboard here: the page's own copy still pastes.
  }
}

export function pastePattern(page) {
  if (page.inPlugin) {
    page.bridge.call('paste').then((answer) => {
      if (typeof answer === 'string' && answer) page.choosePattern(canonical(answer));
    });
  } else if (page.clipboard) {
    page.choosePattern(page.clipboard);
  }
}

export function patternMenuItems(page) {
  const current = page.currentText();
  const blocks = parse(current).blocks.length > 0;
  const step = page.constants.STEP;
  const saved = page.library.patterns();
  const mine = saved.length
    ? [{
      label: 'My patterns',
      submenu: [
        ...saved.map((entry) => ({
          label: entry.name,
          tick: canonical(entry.text) === current,
          action: () => {
            page.clearSelection?.();
            page.choosePattern(canonical(entry.text));
          },
        })),
        { separator: true },
        {
          label: 'Delete a saved pattern',
          submenu: saved.map((entry) => ({ label: entry.name, action: () => page.library.removePattern(entry.name) })),
        },
      ],
    }]
    : [{ label: 'My patterns (none saved yet)', disabled: true }];
  return [
    { label: `Load pattern\u2026 (${isMac() ? 'Cmd' : 'Ctrl'}+O)`, action: () => page.showLoader('patterns') },
    { label: 'Load gate\u2026', action: () => page.showLoader('gates') },
    { label: 'Save this pattern\u2026', action: () => askToSavePattern(page) },
    ...mine,
    { separator: true },
    { label: 'Copy pattern', action: () => copyPattern(page) },
    { label: 'Paste pattern', disabled: !page.inPlugin && !page.clipboard, action: () => pastePattern(page) },
    {
      label: 'Clear pattern',
      disabled: !blocks,
      action: () => {
        page.clearSelection?.();
        page.setPattern(`${parse(current).length}|`);
      },
    },
    { separator: true },
    { label: 'Nudge left a step (Alt \u2190)', disabled: !blocks, action: () => page.nudgePattern(-step) },
    { label: 'Nudge right a step (Alt \u2192)', disabled: !blocks, action: () => page.nudgePattern(step) },
  ];
}

export function showPatternMenu(page) {
  const anchor = document.getElementById('patternName');
  page.showMenu(patternMenuItems(page), anchor);
}

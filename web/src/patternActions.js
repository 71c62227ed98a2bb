// The pattern-wide actions of the menus and the loader, put on the page:
// the pattern menu under the name, the tile picker, the loader, gates and
// nudging.

import { createLoader } from './loader.js';
import { withGate } from './gates.js';
import { createNudger } from './nudge.js';
import { parse } from './model.js';
import { showPatternMenu } from './patternMenu.js';
import { showPicker } from './picker.js';
import { askToSaveGate, askToSavePattern } from './saving.js';

export function installPatternActions(page, blockColour) {
  const loader = createLoader(page, blockColour);
  const nudge = createNudger(page.constants.TICKS);

  // The tile picker for any region (Find, option pickers): see picker.js.
  page.showPicker = (options) => showPicker(page.menu, document.getElementById('stage'), options);
  page.showLoader = loader.showLoader;
  page.loaderOpen = loader.isOpen;
  page.showPatternMenu = () => showPatternMenu(page);
  page.askToSavePattern = () => askToSavePattern(page);
  page.askToSaveGate = () => askToSaveGate(page);

  page.applyGate = (gate) => {
    const next = withGate(page.currentText(), gate);
    if (next !== page.currentText()) page.setPattern(next);
  };

  // The whole shown layer `ticks` later (earlier when negative).
  page.nudgePattern = (ticks) => {
    const current = page.currentText();
    if (!parse(current).blocks.length) return;
    page.endShapeEditing?.();
    const next = nudge(current, ticks);
    page.clearSelection?.();
    if (next !== current) page.setPattern(next);
  };

  document.getElementById('patternName').addEventListener('click', page.showPatternMenu);
}

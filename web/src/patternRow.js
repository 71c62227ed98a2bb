// The pattern row: layer tabs, the pattern's name and the arrows that step
// through patterns (the length box and knobs have modules of their own).

import { buildLayerTabs } from './layerTabs.js';
import { createNameFitter } from './patternName.js';

export function buildPatternRow(page, blockColour) {
  const caption = document.getElementById('patternCaption');
  const showName = createNameFitter(document.getElementById('patternName'),
    document.getElementById('patternNameText'));
  document.getElementById('prev').addEventListener('click', () => page.stepPattern(-1));
  document.getElementById('next').addEventListener('click', () => page.stepPattern(1));

  const layerTabs = buildLayerTabs(page, blockColour);

  page.renderers.push(() => {
    const { S } = page;
    layerTabs.render();
    caption.textContent = `Pattern ${S.slot + 1}`;
    showName(page.browser.patternName(page.shownText()));
  });

  return layerTabs.drawHeads;
}

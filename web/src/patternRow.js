// The pattern row: layer tabs, the pattern's name, the arrows that step
// through patterns, and (shown, not yet adjustable) length and knobs.

import { buildLayerTabs } from './layerTabs.js';

const BAND = ['Full', 'Highs', 'Lows'];
const RESAMPLE = ['Clean', 'Vintage', 'Warm'];

export function buildPatternRow(page, blockColour) {
  const caption = document.getElementById('patternCaption');
  const name = document.getElementById('patternNameText');
  const length = document.getElementById('length');
  const knobs = {
    mix: document.querySelector('#mix .knob-value'),
    smooth: document.querySelector('#smooth .knob-value'),
    band: document.querySelector('#band .knob-value'),
    resample: document.querySelector('#resample .knob-value'),
  };
  document.getElementById('prev').addEventListener('click', () => page.stepPattern(-1));
  document.getElementById('next').addEventListener('click', () => page.stepPattern(1));

  const layerTabs = buildLayerTabs(page, blockColour);

  page.renderers.push(() => {
    const { S } = page;
    layerTabs.render();
    caption.textContent = `Pattern ${S.slot + 1}`;
    name.textContent = page.browser.patternName(page.shownText());
    const parsed = page.parse(page.shownText());
    const named = page.catalogue.lengths.find((l) => l.id === parsed.length);
    length.querySelector('.control-value').textContent = named ? named.label : `${parsed.beats} beats`;
    knobs.mix.textContent = `${Math.round(S.mix)}%`;
    knobs.smooth.textContent = `${Number(S.smooth).toFixed(1)} ms`;
    knobs.band.textContent = BAND[S.band] || BAND[0];
    knobs.resample.textContent = RESAMPLE[S.resample] || RESAMPLE[0];
  });

  return layerTabs.drawHeads;
}

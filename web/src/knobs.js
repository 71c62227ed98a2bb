// The pattern row's Mix, Smooth and Band knobs and the Resample picker,
// with their ranges and labels from the parameter table.

import { makeKnob } from './knob.js';
import { makeChoicePicker } from './choicePicker.js';

const BAND_CAPTIONS = ['Band', 'Highs', 'Lows'];
const BAND_TIP = 'Band: play the effect on the whole sound, or only above or below a split, so the kick and sub '
  + 'stay put. Click to choose, drag or scroll to move the split';
const RESAMPLE_TIP = 'Resample: how slowed sound is read. Clean, Vintage (steppy, like an old sampler) or Warm '
  + '(darker the slower it plays). Click to choose, or scroll';
const MENU_WIDTH = 140;

const rangeOf = (p) => ({ min: p.min, max: p.max, centre: p.centre, step: p.step });

const showMix = (v) => ({ value: String(Math.round(v)), unit: '%' });
const showSmooth = (v) => ({ value: v.toFixed(1), unit: 'ms' });
function showSplit(v) {
  return v >= 1000 ? { value: (v / 1000).toFixed(1), unit: 'kHz' } : { value: String(Math.round(v)), unit: 'Hz' };
}

export function buildKnobs(page) {
  const table = page.params;
  const { mix, smooth, band, bandSplit, resample } = table;

  const knobs = [
    makeKnob(document.getElementById('mix'), {
      page, key: 'mix', range: rangeOf(mix), resetValue: mix.default,
      caption: () => mix.label, show: showMix,
      title: `Mix: how much of the effect you hear over the dry sound. Drag or scroll to set it; double-click for ${
        showMix(mix.default).value}%`,
    }),
    makeKnob(document.getElementById('smooth'), {
      page, key: 'smooth', range: rangeOf(smooth), resetValue: smooth.default,
      caption: () => smooth.label, show: showSmooth,
      title: "Smooth: how long the fade is at each jump, so repeats don't click. Drag or scroll to set it; "
        + `double-click for ${showSmooth(smooth.default).value} ms`,
    }),
  ];

  const bandElement = document.getElementById('band');
  const bandOn = () => Number(page.S.band) > 0;
  function bandMenu() {
    const now = Math.round(Number(page.S.band)) || 0;
    page.showMenu(band.choices.map((label, i) => ({
      label, tick: i === now, action: () => { if (i !== page.S.band) page.backend.setParam('band', i); },
    })), bandElement, { width: MENU_WIDTH });
  }
  knobs.push(makeKnob(bandElement, {
    page, key: 'bandSplit', range: rangeOf(bandSplit), resetValue: bandSplit.default,
    caption: () => BAND_CAPTIONS[page.S.band] || BAND_CAPTIONS[0],
    show: (v) => (bandOn() ? showSplit(v) : { value: band.choices[0], unit: '' }),
    title: BAND_TIP, canMove: bandOn, onClick: bandMenu,
  }));

  knobs.push(makeChoicePicker(document.getElementById('resample'), {
    page, key: 'resample', labels: resample.choices, caption: resample.label, title: RESAMPLE_TIP,
  }));

  page.renderers.push(() => knobs.forEach((knob) => knob.render()));
}

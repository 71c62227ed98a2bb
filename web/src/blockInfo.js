// What a block is to the user: its kind (the tool it belongs to), its
// colour, its name and its Plays label. Read from parsed block JSON only.

import { COLOUR, DRAW_COLOUR, GROUP_COLOUR, PAL } from './constants.js';

export const REFRESH_LABELS = { 16: '1 bar', 8: '1/2', 4: '1/4', 2: '1/8' };
export const LEVELS = ['silent', 'duck', 'level50', 'level75'];
export const LEVEL_GAINS = [0, 0.25, 0.5, 0.75];

// {points: [{t, lag, bend}], cycle, tag} of a curve text; reading only.
export function readCurve(text) {
  let body = String(text || '');
  let tag = '';
  let cycle = 0;
  const hash = body.indexOf('#');
  if (hash >= 0) {
    tag = body.slice(hash + 1);
    body = body.slice(0, hash);
  }
  const fine = body.indexOf('!');
  if (fine >= 0) body = body.slice(0, fine);
  const at = body.indexOf('@');
  if (at >= 0) {
    cycle = Number(body.slice(at + 1)) || 0;
    body = body.slice(0, at);
  }
  const points = body ? body.split('/').map((p) => {
    const [t, lag, bend] = p.split('~').map(Number);
    return { t, lag, bend: bend || 0 };
  }) : [];
  return { points, cycle, tag };
}

const tagMode = (tag) => String(tag || '').split('-')[0];

// The rhythm of a custom Repeat block ("3 3 2"), or '' when it has none.
export function blockRhythm(block, beatsPerPattern) {
  if (block.mode !== 'custom' || block.from !== 'repeat') return '';
  const { points, cycle } = readCurve(block.curve);
  const starts = [0];
  for (let i = 1; i < points.length; i++) {
    if (points[i].t === points[i - 1].t && points[i].t > 0 && points[i].t < 192) starts.push(points[i].t);
  }
  // Sixteenths across the curve's 192 units: a cycle's, else the block's.
  const sixteenths = cycle ? cycle / 12 : (block.length / 192) * beatsPerPattern * 4;
  const ends = starts.slice(1).concat(192);
  const lengths = starts.map((s, i) => Math.round(((ends[i] - s) / 192) * sixteenths * 12) / 12);
  // Enough decimals that a third reads back as a third, as saved rhythms are written.
  return lengths.map((l) => String(Math.round(l * 10000) / 10000)).join(' ');
}

export function createBlockInfo(catalogue) {
  const modes = Object.fromEntries(catalogue.modes.map((m) => [m.id, m]));
  const variantOf = (mode, index) => (modes[mode] && modes[mode].variants[index]) || null;
  const filterByTone = (curve) => {
    const id = tagMode(readCurve(curve).tag);
    const index = modes.filter.variants.findIndex((v) => v.id === id);
    return index >= 0 ? index : -1;
  };

  function kind(block) {
    if (block.mode === 'custom' && block.from) return block.from;
    if (block.mode === 'drawn') return 'mute';
    if (block.mode === 'filterdrawn') return 'filter';
    return block.mode;
  }

  function groupColour(mode, index) {
    const variant = variantOf(mode, index);
    return (variant && GROUP_COLOUR[mode][variant.group]) || COLOUR[mode];
  }

  function colour(block) {
    if (block.mode === 'mute' || block.mode === 'filter') return groupColour(block.mode, block.variant);
    if (block.mode === 'drawn') return block.shape >= 0 ? groupColour('mute', block.shape) : DRAW_COLOUR;
    if (block.mode === 'filterdrawn') {
      const tone = filterByTone(block.curve);
      return tone >= 0 ? groupColour('filter', tone) : COLOUR.filterdrawn;
    }
    return COLOUR[kind(block)] || COLOUR[block.mode] || PAL.muted;
  }

  function speedName(block) {
    let name;
    if (block.typed) name = `${Math.round(block.speed * 1000) / 1000}x`;
    else {
      const variant = variantOf('half', block.variant);
      name = variant && variant.id === 'keep' ? '1/2' : (variant ? variant.label : '');
    }
    return block.keep ? `${name} keep pitch` : name;
  }

  function name(block, beats = 4) {
    const refresh = block.refresh ? `, refresh ${REFRESH_LABELS[block.refresh] || block.refresh}` : '';
    const rhythm = blockRhythm(block, beats);
    if (rhythm) return `Rhythm ${rhythm}${refresh}`;
    if (block.mode === 'half') return speedName(block);
    if (block.mode === 'repeat') return `${(variantOf('repeat', block.variant) || {}).label || ''}${refresh}`;
    if (block.mode === 'custom') {
      const keep = block.keep ? ', keep pitch' : '';
      const glide = catalogue.glides.find((g) => g.text === block.curve);
      if (glide) return glide.name + keep;
      if (block.from) return `Edited${keep}`;
      const curve = catalogue.curves.find((c) => c.text === block.curve);
      return (curve ? curve.name : 'Your curve') + keep;
    }
    if (block.mode === 'drawn') {
      const former = variantOf('mute', block.shape);
      return former ? `${former.label}, edited` : modes.drawn.label;
    }
    if (block.mode === 'filterdrawn') {
      const tone = variantOf('filter', filterByTone(block.curve));
      return tone ? `${tone.label}, edited` : 'Drawn filter';
    }
    return (variantOf(block.mode, block.variant) || {}).label || modes[block.mode].label;
  }

  return { kind, colour, name, modes, variantOf };
}

const ordinal = (n) => {
  const tens = n % 100;
  if (tens >= 11 && tens <= 13) return `${n}th`;
  return `${n}${{ 1: 'st', 2: 'nd', 3: 'rd' }[n % 10] || 'th'}`;
};

// The passes (1-based) a "some of every n" chance plays on.
export function chancePasses(chance) {
  const n = Math.floor(chance / 65536);
  const mask = chance % 65536;
  const passes = [];
  for (let k = 1; k <= n; k++) if (mask & (1 << (k - 1))) passes.push(k);
  return { n, passes };
}

// How often a block plays: '' for always, "50%", "1 in 4", "2nd of 4"...
export function playsLabel(chance) {
  if (!(chance > 0) || chance === 100) return '';
  if (chance < 100) return `${chance}%`;
  const { n, passes } = chancePasses(chance);
  if (passes.length === 1) return passes[0] === 1 ? `1 in ${n}` : `${ordinal(passes[0])} of ${n}`;
  if (passes.every((p, i) => p === i + 1)) return `${passes.length} in ${n}`;
  const shown = passes.length > 4 ? `${passes.slice(0, 3).join(' ')} …` : passes.join(' ');
  return `${shown} of ${n}`;
}

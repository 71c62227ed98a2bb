// The compiled model as the page uses it: loaded in node from web/model.js.
// The model's own rules are tested natively; these check the binding.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadModel } = require('./loadModel');

const modes = [
  ['repeat', 'Repeat', 'Slice', 4, 'Plays the start of the block, then replays it as a kavel.'],
  ['half', 'Speed', 'Speed', 0,
    "Plays slower or faster: pick a speed or type one, 0.05x to 3x. It plays like tape (gliding down to the new pitch) unless Keep pitch is on. Faster than 1x replays the block's length of audio and lands in time."],
  ['reverse', 'Reverse', 'Speed', 0, 'Plays backwards from where the block starts.'],
  ['scratch', 'Scratch', 'Rate', 2, 'Rocks the audio back and forth like a hand on a record.'],
  ['stop', 'Tape stop', 'Curve', 1, 'Slows down to a halt by the end of the block.'],
  ['start', 'Spin up', 'Curve', 1, 'Starts from a halt and speeds up.'],
  ['custom', 'Custom', 'Curve', 0,
    "Plays a curve you draw: how far back in the audio it plays, across the block. Double-click a custom block to edit its curve. Keep pitch plays it at the audio's own pitch."],
  ['mute', 'Volume', 'Shape', 0,
    'Mutes, ducks, fades, pumps or gates the audio. Volume blocks go in the lane under the others and play over them.'],
  ['filter', 'Filter', 'Filter', 0,
    'Sweeps, wobbles and fixed tones, and crushes and drives. Filter blocks go in the bottom lane and change whatever the other two lanes play.'],
  ['normal', 'Erase', '', 0, 'Drag across steps to clear them.'],
  ['drawn', 'Drawn', 'Shape', 0,
    'A volume shape changed by hand: double-click a volume block to move its points and bend its lines.'],
  ['filterdrawn', 'Drawn filter', 'Filter', 0,
    'A filter shape changed by hand: double-click a filter block to move its points and bend its lines.'],
];

test('the catalogue has its keys, modes and factory content in order', async () => {
  const model = await loadModel();
  const catalog = JSON.parse(model.catalog());
  assert.deepEqual(Object.keys(catalog), [
    'steps', 'ticksPerStep', 'slots', 'modes', 'lengths', 'categories', 'patterns', 'curves',
    'rhythms', 'glides', 'curveUnit', 'curveMaxLag', 'curveMaxPoints', 'curveFitPoints',
    'curveCycleUnit', 'bank',
  ]);
  assert.deepEqual([catalog.steps, catalog.ticksPerStep, catalog.slots], [16, 12, 12]);
  assert.deepEqual(
    [catalog.curveUnit, catalog.curveMaxLag, catalog.curveMaxPoints, catalog.curveFitPoints,
      catalog.curveCycleUnit],
    [192, 384, 96, 32, 48]);

  assert.equal(catalog.modes.length, 12);
  catalog.modes.forEach((mode, i) => {
    const [id, label, caption, defaultVariant, help] = modes[i];
    assert.deepEqual(Object.keys(mode),
      ['id', 'label', 'tool', 'lane', 'caption', 'help', 'defaultVariant', 'variants']);
    assert.deepEqual(
      [mode.id, mode.label, mode.tool, mode.caption, mode.defaultVariant, mode.help],
      [id, label, i < 10, caption, defaultVariant, help]);
    for (const variant of mode.variants) assert.deepEqual(Object.keys(variant), ['id', 'label', 'group']);
  });
  const byId = Object.fromEntries(catalog.modes.map((m) => [m.id, m]));
  assert.deepEqual(Object.values(byId).map((m) => m.lane), [0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 1, 2]);
  assert.equal(byId.repeat.variants.length, 9);
  assert.equal(byId.mute.variants.length, 37);
  assert.deepEqual(byId.filter.variants[15], { id: 'crush8', label: '8-bit', group: 'Crush' });
  assert.deepEqual(byId.half.variants[1], { id: 'keep', label: '1/2 keep pitch', group: '' });
  for (const id of ['normal', 'custom', 'drawn', 'filterdrawn']) assert.deepEqual(byId[id].variants, []);

  assert.deepEqual(catalog.lengths, [
    { id: 'half', label: '1/2 bar', beats: 2 }, { id: '1bar', label: '1 bar', beats: 4 },
    { id: '2bars', label: '2 bars', beats: 8 }, { id: '4bars', label: '4 bars', beats: 16 },
  ]);
  assert.equal(catalog.categories.length, 18);
  assert.equal(catalog.patterns.length, 193);
  for (const p of catalog.patterns) {
    assert.deepEqual(Object.keys(p), ['name', 'text', 'category']);
    assert.ok(p.category === '' || catalog.categories.includes(p.category), p.name);
    // Factory texts are canonical: parsing gives them back.
    assert.equal(JSON.parse(model.parse(p.text)).text, p.text);
  }
  assert.deepEqual(catalog.patterns[0], { name: 'Half time', text: '1bar|0+16:half:tape', category: 'Half time' });
  assert.equal(catalog.curves.length, 9);
  assert.equal(catalog.rhythms.length, 12);
  assert.equal(catalog.glides.length, 8);
  assert.deepEqual(Object.keys(catalog.glides[0]), ['name', 'text', 'speeds']);
  assert.deepEqual(catalog.bank, catalog.patterns.slice(0, 12).map((p) => p.text));
  assert.equal(catalog.bank[11], '1bar|');
});

test('parse reads texts, names factory patterns and writes chances exactly', async () => {
  const model = await loadModel();
  assert.deepEqual(JSON.parse(model.parse('')),
    { text: '1bar|', length: '1bar', beats: 4, name: 'Empty', blocks: [] });
  assert.equal(JSON.parse(model.parse(undefined)).text, '1bar|');
  assert.equal(JSON.parse(model.parse('1bar|8+8:mute:fadein,8+8:reverse:normal')).name,
    'Reverse swell into 1');
  assert.equal(JSON.parse(model.parse('1bar|8+8:mute:fadein')).name, 'Custom');

  // A cycle mask over sixteen passes: 1048576 + bits, which six digits would lose.
  const masked = model.parse('1bar|0+4:repeat:1/16?1+16/16');
  assert.match(masked, /"chance":1081345,/);
  assert.equal(JSON.parse(masked).blocks[0].chance, (16 << 16) | 1 | (1 << 15));

  const half = JSON.parse(model.parse('1bar|0+4:half:1.25-k')).blocks[0];
  assert.deepEqual(Object.keys(half),
    ['start', 'length', 'mode', 'variant', 'lane', 'chance', 'wet', 'refresh', 'speed', 'keep', 'typed']);
  assert.deepEqual([half.speed, half.keep, half.typed], [1.25, true, true]);
  const custom = JSON.parse(model.parse('1bar|0+4:custom:0~0/192~96#stop-k')).blocks[0];
  assert.deepEqual(Object.keys(custom).slice(8), ['curve', 'from', 'keep']);
  assert.deepEqual([custom.curve, custom.from, custom.keep], ['0~0/192~96#stop-k', 'stop', true]);

  assert.deepEqual(JSON.parse(model.parseSnippet('3|1+2:repeat:1/16')).span, 36);
  assert.equal(model.parseSnippet('1bar|0+4:repeat:1/16'), '{"text":""}');
});

test('edits return canonical text and leave the pattern alone on bad input', async () => {
  const model = await loadModel();
  const busy = '1bar|4+4:mute:silent,0+8:repeat:1/16';
  const canonical = '1bar|0+8:repeat:1/16,4+4:mute:silent';
  const unchanged = [
    model.paint(busy, 0, 48, 'nomode', 0),
    model.paintCustom(busy, 0, 48, 'not a curve'),
    model.setVariant(busy, 7, 1),
    model.setChance(busy, 0, 101),
    model.setCurve(busy, 0, '0~0/192~0'),
    model.setDrawn(busy, 9, '0~0/192~0'),
    model.stamp(busy, 'no snippet', 0),
    model.slice(busy, 192, 7),
    model.setLength(busy, 'forever'),
  ];
  for (const result of unchanged) assert.equal(result, canonical);
  assert.equal(model.erase('no pattern at all', 0, 192, 7), '1bar|');

  assert.equal(model.paint('1bar|', 0, 48, 'repeat', 2), '1bar|0+4:repeat:1/8');
  assert.equal(model.erase(busy, 0, 192, 1 | 8), '1bar|4+4:mute:silent');
  assert.equal(model.setLength('1bar|', '3/4 bar'), '3beats|');
  assert.equal(model.setSpeed('1bar|0+8:half:tape', 0, 1.5, true), '1bar|0+8:half:1.5-k');
  assert.equal(model.setChance(busy, 0, (16 << 16) | 1), '1bar|0+8:repeat:1/16?1/16,4+4:mute:silent');
  assert.equal(model.lift(busy, 0, 48, 1), '8|0+8:repeat:1/16');
  assert.equal(model.stamp('1bar|', '4|0+4:repeat:1/16', 96), '1bar|8+4:repeat:1/16');
  // A typed speed as the page encodes it: -(1 + 2 * round(speed * 1000) + keep).
  assert.equal(model.paint('1bar|', 0, 48, 'half', -3002), '1bar|0+4:half:1.5-k');
});

test('glyphs: a typed speed keeping its pitch draws 1.5x without glide', async () => {
  const model = await loadModel();
  const kept = JSON.parse(model.glyph('half', -3002, 4, 32));
  assert.equal(kept.length, 33);
  // Straight from half a block behind to the end, exactly in time.
  for (const [x, y] of kept.slice(1)) assert.ok(Math.abs(y - (1.5 * x - 0.5)) < 1e-6, `${x}: ${y}`);
  const tape = JSON.parse(model.glyph('half', -3001, 4, 32));
  assert.ok(Math.abs(tape[1][1] - kept[1][1]) > 1e-3, 'tape glides in');

  const repeat = JSON.parse(model.glyph('repeat', 1, 4, 64));
  const breaks = repeat.flatMap((p, i) => (p === null ? [repeat[i + 1][0]] : []));
  assert.deepEqual(breaks, [0.25, 0.5, 0.75, 1]);
});

test('timeline clamps its count to 1..4096', async () => {
  const model = await loadModel();
  assert.deepEqual(JSON.parse(model.timeline('1bar|', 0)), [0]);
  assert.equal(JSON.parse(model.timeline('1bar|0+16:half:tape', 10000)).length, 4096);
  assert.deepEqual(JSON.parse(model.timeline('1bar|0+16:mute:silent', 3)), [-1, -1, -1]);
});

test('shapes as curves and fitted drawings', async () => {
  const model = await loadModel();
  assert.equal(model.fitDrawn('96', 0, 32), '');
  assert.equal(model.fitDrawn('0,1,2,3,4,5,6,7,8,9,10', 96, 32), '0~0/10~10@96');
  assert.equal(model.drawnFrom(7, 48, '1bar'), '0~192/96~192/96~0/192~0@12');
  assert.match(model.filterDrawnFrom(0, 192, '1bar'), /#lpdown$/);
  assert.equal(model.customFrom('repeat', 4, 48, '1bar'), '0~0/192~0@12#repeat');
  assert.equal(model.customFrom('reverse', 2, 48, '1bar'), '');
});

test('dice and vary: the same seed gives the same new pattern', async () => {
  const model = await loadModel();
  const text = '1bar|0+16:half:tape';
  const seen = new Set();
  for (const seed of [1, 2, 3, 4, 5]) {
    const diced = model.dice(text, 'Kavel', seed);
    assert.equal(model.dice(text, 'Kavel', seed), diced);
    assert.notEqual(diced, text);
    assert.equal(JSON.parse(model.parse(diced)).text, diced);
    assert.ok(JSON.parse(model.parse(diced)).blocks.length > 0);
    seen.add(diced);
    const varied = model.vary(diced, 'Kavel', seed);
    assert.equal(model.vary(diced, 'Kavel', seed), varied);
    assert.notEqual(varied, diced);
  }
  assert.ok(seen.size > 2);
  // The native build gives the same result for the same seed (UiModelRandomTest).
  assert.equal(model.dice(text, 'Kavel', 1),
    '1bar|1+1:repeat:1/64,3+1:repeat:1/64,5+1:repeat:1/64,7+1:repeat:1/64,14+1:repeat:1/64,15+1:scratch:1/16');
});

test('setDrawn turns a repeat into a custom block keeping chance and refresh', async () => {
  const model = await loadModel();
  const drawn = model.setDrawn('1bar|0+8:repeat:1/16-r1/4?50', 0, '0~0/96~0/96~96/192~96');
  const [block] = JSON.parse(model.parse(drawn)).blocks;
  assert.equal(block.mode, 'custom');
  assert.match(block.curve, /#repeat$/);
  assert.deepEqual([block.chance, block.refresh, block.from], [50, 4, 'repeat']);
});

// The shape editor's arithmetic without a browser: repeat lengths and
// counts (never a zero-unit block), repeats written out, steps drawn in.
const { describe, it, before } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

let m;
before(async () => {
  m = await import(pathToFileURL(path.join(__dirname, '..', '..', 'web', 'src', 'shapeModel.js')).href);
});

const pts = (text) => text.split('/').map((p) => {
  const [t, lag, bend] = p.split('~').map(Number);
  return { t, lag, bend: bend || 0 };
});
const txt = (points) => points.map((p) => `${p.t}~${p.lag}${p.bend ? `~${p.bend}` : ''}`).join('/');

describe('repeats', () => {
  it('a one-tick block in a one-beat pattern counts one unit, so nothing divides by zero', () => {
    const block = { length: 1 };
    assert.equal(m.blockUnits(block, 1), 1);
    const shape = { lane: 1, cycle: 3, points: pts('0~192/96~0/192~192') };
    assert.equal(m.repeatCount(shape, block, 1), 1);
    // Shorter than a three-unit cycle there is only the block itself.
    assert.equal(m.steppedCycle(shape, block, 1, 1), 0);
    const out = m.writtenOut(shape, [shape.cycle], m.blockUnits(block, 1));
    assert.ok(out.every((p) => Number.isFinite(p.t) && Number.isFinite(p.lag)));
  });

  it('steps through the note lengths below the block, the whole block last (table)', () => {
    const bar = { length: 192 };
    for (const [cycle, dir, next] of [[24, 1, 18], [24, -1, 32], [96, -1, 0], [0, 1, 96], [3, 1, null], [0, -1, null]]) {
      assert.equal(m.steppedCycle({ cycle }, bar, 4, dir), next, `${cycle} ${dir}`);
    }
    assert.deepEqual([24, 18, 36, 32, 0].map(m.repeatLabel), ['Each 1/8', 'Each 1/16.', 'Each 1/8.', 'Each 1/4T', 'Whole block']);
    // A cycle from an older pattern that is no note: its beats in words.
    assert.equal(m.repeatLabel(20), 'Each 0.42 beat');
  });

  it('writes repeats out: time shapes one repeat further behind each time, the last cut short', () => {
    const time = { lane: 0, fine: 0, points: pts('0~0/192~96') };
    assert.equal(txt(m.writtenOut(time, [96], 192)), '0~0/96~48/96~96/192~144');
    const volume = { lane: 1, points: pts('0~192/96~0/192~192') };
    assert.equal(txt(m.writtenOut(volume, [72], 192)), '0~192/36~0/72~192/108~0/144~192/180~0/192~64');
    // Too many points to write out.
    const busy = { lane: 1, points: pts('0~0/48~192/96~0/144~192/192~0') };
    assert.equal(m.writtenOut(busy, [3], 192), null);
  });
});

describe('steps and points', () => {
  it('steps meet the curve outside them with jumps, a bent line keeping its share of the bend', () => {
    const cut = m.steppedPoints(pts('0~0~40/192~96'), new Map([[4, 24], [5, 24]]), 8);
    assert.equal(txt(cut), '0~0~20/96~11/96~24/144~24/144~34~10/192~96');
  });

  it('a point stays between its neighbours, making a jump at most', () => {
    const start = pts('0~0/96~96/96~0/192~0');
    assert.equal(txt(m.movePoint(start, 1, 150, 96)), '0~0/96~96/96~0/192~0');
    assert.equal(txt(m.movePoint(pts('0~0/96~96/192~0'), 1, 300, 50)), '0~0/192~50/192~0');
    assert.equal(txt(m.moveGroup(pts('0~0/48~48/96~48/192~0'), [1, 2], 200, -100, 192)), '0~0/143~0/191~0/192~0');
  });
});

describe('value labels', () => {
  it('name levels, speeds and how far behind as the editor shows them (table)', async () => {
    const d = await import(pathToFileURL(path.join(__dirname, '..', '..', 'web', 'src', 'shapeDraw.js')).href);
    const levels = [[1, 0, '', 'MUTE'], [1, 96, '', '50%'], [1, 192, '', 'FULL'], [2, 0, 'cutoff', '20 Hz'],
      [2, 96, 'cutoff', '632 Hz'], [2, 150, 'cutoff', '4.4 kHz'], [2, 191, 'cutoff', '19 kHz'],
      [2, 100, 'drive', 'DRIVE 48%'], [2, 192, 'drive', 'CLEAN'], [2, 96, 'crush', '632 Hz RATE']];
    for (const [lane, lag, kind, words] of levels) assert.equal(d.levelWords(lane, lag, kind), words, `${lane} ${lag} ${kind}`);
    const jump = pts('0~0/96~96/96~0/192~0');
    assert.deepEqual([1, 2, 3].map((i) => d.speedWords(jump, i, 0)), ['STOP', 'JUMP', '1x']);
    assert.equal(d.speedWords(pts('0~0~30/192~96'), 1, 0), '0.92x TO -0.58x');
    // A fine range: 5 ms over a 2000 ms repeat barely changes the speed.
    assert.equal(d.speedWords(pts('0~0/192~384'), 1, 5, 2000), '0.998x');
    const bar = { span: 192, beats: 4 };
    assert.deepEqual([0, 96, 32, 72, 7].map((lag) => d.behindWords(lag, bar, 0)),
      ['IN TIME', '2 BEATS BEHIND', '2/3 BEAT BEHIND', '1 1/2 BEATS BEHIND', '0.15 BEAT BEHIND']);
    assert.equal(d.behindWords(48, bar, 5), '0.63 MS BEHIND');
  });
});

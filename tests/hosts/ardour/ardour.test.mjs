// The plug-in in a real DAW: Ardour 7 renders the groove at 120 BPM through
// the VST3 and the LV2 bundle of this build, and each export must equal
// kavel-render of the same file with the same settings: same length, lined
// up to the sample, and equal within 2^-22. (kavel-render writes 24-bit
// samples, Ardour's export is float, so the two differ by at most half a
// 24-bit step, 2^-24, plus the float rounding of the processing; a render off
// by a sample, or with other settings, differs by far more than that on this
// material: by 0.2 or more. Measured on every case: 1.19e-7, one 24-bit step.)
//
// Ardour's export rolls the transport in from about 1800 samples before the
// session's start (the plug-in playing over silence), so kavel-render is given
// a pre-roll too: without one its first 192 samples would fade in from the
// dry sound where Ardour's are already playing. Any pre-roll longer than the
// fade gives the same output from the start on (checked for 1744 to 4096).
// The groove starts on beat 4, the second bar: Ardour tells its beats rounded
// to 1/1920 quarter note and the plug-in takes the exact beat from the sample
// position, which the framework's VST3 wrapper reports as 0 before the song's
// start; a roll-in from beat 0 would run on rounded beats.
//
// Each case's settings (parameters, slots, chain) go into the plug-in's
// saved state in the session, so a plug-in that ignored its saved state
// fails here, and kavel-render gets the same state.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';

import { readWav, maxDifference } from '../wav.mjs';
import {
  ardourEnvironment,
  createSession,
  embedAudio,
  exportSession,
  scanVst3,
  writeExportPreset,
} from './ardourSession.mjs';
import { editSavedState, stateXml } from './pluginState.mjs';

const vst3Bundle = process.env.KAVEL_VST3_BUNDLE;
const lv2Bundle = process.env.KAVEL_LV2_BUNDLE;
const renderBuilt = process.env.KAVEL_RENDER;
let render;
const groove = process.env.KAVEL_GROOVE;
const frames = 384000; // the groove: 8 s at 48 kHz
const tolerance = 2 ** -22;
const preroll = 2048;
const startBeat = 4;
const startSample = startBeat * 24000; // 120 BPM at 48 kHz

let root;
let env;

// A copy taken while the linker was writing the file would hold a partly
// written library: constant tables still zero or stale, which plays garbage
// rather than crashing (seen once: a difference of 2.9e23 in a run beside a
// relink). The copy is taken again until the source stayed the same, unchanged
// for two seconds, over the copying, and the copy equals it.
function stableCopy(from, to) {
  const files = (path) => {
    const s = statSync(path);
    if (!s.isDirectory()) return [[path, s]];
    return readdirRecursive(path).map((p) => [p, statSync(p)]);
  };
  const stamp = (path) =>
    files(path)
      .map(([p, s]) => `${p}:${s.size}:${s.mtimeMs}`)
      .join('\n');
  for (let attempt = 0; attempt < 60; attempt++) {
    const before = stamp(from);
    const youngest = Math.max(...files(from).map(([, s]) => s.mtimeMs));
    if (Date.now() - youngest >= 2000) {
      cpSync(from, to, { recursive: true });
      const same = files(from).every(([p]) =>
        readFileSync(p).equals(readFileSync(join(to, p.slice(from.length)))),
      );
      if (same && stamp(from) === before) return;
    }
    spawnSync('sleep', ['2']);
  }
  throw new Error(`${from} kept changing; no stable copy`);
}

function readdirRecursive(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? readdirRecursive(join(folder, e.name)) : [join(folder, e.name)],
  );
}

before(() => {
  root = mkdtempSync(join(tmpdir(), 'kavel-ardour-'));
  // Copies of the bundles and of kavel-render, so that a rebuild during the
  // run changes nothing.
  const vst3Folder = join(root, 'vst3');
  const lv2Folder = join(root, 'lv2');
  stableCopy(vst3Bundle, join(vst3Folder, basename(vst3Bundle)));
  stableCopy(lv2Bundle, join(lv2Folder, basename(lv2Bundle)));
  render = join(root, 'kavel-render');
  stableCopy(renderBuilt, render);
  env = ardourEnvironment(root, { vst3Folder, lv2Folder });
  writeExportPreset(env.ARDOUR_EXPORT_FORMATS_PATH);
  scanVst3(env, join(vst3Folder, basename(vst3Bundle)));
});

// The state edits: a chain other than the default one, and a slot with
// chance blocks (slot 1; slot 11 is emptied to make room in the state).
const chainThreeSeven = (xml) => xml.replace(/chain="1x1,2x1"/, 'chain="3x1,7x1"');
const chanceInSlotOne = (xml) =>
  xml
    .replace(
      /<Slot text="1bar\|0\+16:half:tape"\/>/,
      '<Slot text="1bar|0+4:repeat:1/16?50,8+4:reverse:normal?50,12+4:stop:tape?4/4"/>',
    )
    .replace(/<Slot text="1bar\|2\+1:repeat[^"]*"\/>/, '<Slot text="1bar|"/>');
const param = (id, value) => (xml) =>
  xml.replace(new RegExp(`<PARAM id="${id}" value="[^"]*"/>`), `<PARAM id="${id}" value="${value}"/>`);

const cases = [
  { name: 'slot 1', settings: { pattern: 1 } },
  { name: 'slot 7, a beat repeat', settings: { pattern: 7 } },
  { name: 'a slot with chance blocks', settings: { pattern: 1 }, edits: [chanceInSlotOne] },
  { name: 'the chain', settings: { chainOn: 1 }, edits: [chainThreeSeven] },
  {
    name: 'the chain and bar sync in 3/4',
    meter: [3, 4],
    settings: { chainOn: 1, triggerSync: 5 },
    edits: [chainThreeSeven],
  },
];
// Now and then (once in some 60 LV2 exports, none in the VST3 runs so far)
// Ardour 7.3 places a whole export 16 samples late: every sample, the dry
// passages and the silence before the groove included, equals kavel-render
// moved by 16. The plug-in is told the exact frame of every block (traced:
// a time:Position message each cycle) and its delay is fixed, so what it
// plays for a given input cannot move as a whole; where the host puts the
// output can. Such an export is written again, as the exporter's other
// faults are; a plug-in that placed its output wrongly itself would be off
// on every try and fail.
const placementRetries = 2;

let sessionCount = 0;

// Makes the session, puts the case's settings in, and returns what
// kavel-render needs to render the same: the saved state with the edits.
function prepare(format, c) {
  const name = `s${++sessionCount}`;
  const folder = join(root, name);
  createSession(env, { folder, name, format, meter: c.meter ?? [4, 4] });
  embedAudio(join(folder, `${name}.ardour`), groove, frames, startSample);
  const edits = [
    ...Object.entries(c.settings).map(([id, v]) => param(id, `${v}.0`)),
    ...(c.edits ?? []),
  ];
  let saved = '';
  editSavedState(folder, name, format, (xml) => {
    const edited = edits.reduce((x, edit) => edit(x), xml);
    saved = edited;
    return edited;
  });
  const stateFile = join(folder, 'state.vc2');
  const xml = Buffer.from(saved.replace(/\0+$/, '') + '\0');
  const header = Buffer.alloc(8);
  header.write('VC2!', 0, 'latin1');
  header.writeUInt32LE(xml.length, 4);
  writeFileSync(stateFile, Buffer.concat([header, xml]));
  return { folder, name, stateFile };
}

function reference(c, stateFile, out) {
  const meter = c.meter ? ['--meter', `${c.meter[0]}/${c.meter[1]}`] : [];
  const r = spawnSync(
    render,
    [
      groove,
      out,
      ...['--bpm', '120', '--state', stateFile, '--preroll', `${preroll}`],
      ...['--start-beat', `${startBeat}`, ...meter],
    ],
    { encoding: 'utf8' },
  );
  assert.equal(r.status, 0, r.stderr);
  return readWav(out);
}

// How an export compares with kavel-render: equal, equal only moved as a
// whole by `lag` samples, or different.
function compare(exported, expected) {
  const difference = maxDifference(exported, expected, 0);
  let best = { lag: 0, difference };
  if (difference > tolerance) {
    for (let lag = -64; lag <= 64; lag++) {
      const d = maxDifference(exported, expected, lag);
      if (d < best.difference) best = { lag, difference: d };
    }
  }
  return { difference, best, moved: difference > tolerance && best.difference <= tolerance };
}

function assertSame(exported, expected, label) {
  assert.equal(exported.frames, expected.frames, `${label}: length`);
  const { difference, best } = compare(exported, expected);
  if (difference > tolerance) {
    assert.fail(
      `${label}: differs from kavel-render by ${difference} ` +
        `(closest with the export moved ${-best.lag} samples: ${best.difference})`,
    );
  }
}

// Exports and reads the session; an export the host placed as a whole off
// (see placementRetries) is written again.
function exportRead(options, expected, context) {
  for (let attempt = 0; ; attempt++) {
    const exported = readWav(exportSession(env, options));
    const { moved, best } = compare(exported, expected);
    if (!moved || attempt === placementRetries) return exported;
    context.diagnostic(`${options.tag} export placed ${best.lag} samples late as a whole; exported again`);
  }
}

for (const format of ['vst3', 'lv2']) {
  for (const c of cases) {
    test(`${format}: ${c.name} equals kavel-render`, (t) => {
      const { folder, name, stateFile } = prepare(format, c);
      const expected = reference(c, stateFile, join(folder, 'reference.wav'));
      const exported = exportRead({ folder, name, frames, tag: 'first' }, expected, t);
      assertSame(exported, expected, `${format} ${c.name}`);
    });
  }

  test(`${format}: a session saved, closed and reopened renders the same`, (t) => {
    const c = cases[3];
    const { folder, name, stateFile } = prepare(format, c);
    const expected = reference(c, stateFile, join(folder, 'reference.wav'));
    const first = exportRead({ folder, name, frames, tag: 'first', save: true }, expected, t);
    const second = exportRead({ folder, name, frames, tag: 'reopened' }, expected, t);
    assertSame(first, expected, `${format} before saving`);
    assertSame(second, expected, `${format} reopened`);
  });
}

// The LV2 bundle under Debian's reference LV2 tool lv2info (lilv-utils): it
// finds the plug-in under its URI in the bundle and reads its name, ports,
// latency port and MIDI input. (lv2apply runs only plug-ins whose ports are
// all audio or control ports; this one has an event input for MIDI and the
// host's transport, which lv2apply refuses as "unsupported type".)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';

const bundle = process.env.KAVEL_LV2_BUNDLE;
const uri = process.env.KAVEL_LV2_URI;

test('lv2info reads the bundle', () => {
  const scratch = mkdtempSync(join(tmpdir(), 'kavel-lv2-'));
  cpSync(bundle, join(scratch, 'plugins', basename(bundle)), { recursive: true });
  const env = {
    ...process.env,
    LV2_PATH: join(scratch, 'plugins'),
    // A sanitizer build of the plug-in loads into a program that is not one.
    ASAN_OPTIONS: [process.env.ASAN_OPTIONS, 'detect_leaks=0', 'verify_asan_link_order=0']
      .filter(Boolean)
      .join(':'),
  };
  const description = join(scratch, 'description.ttl');
  const r = spawnSync('lv2info', [uri], { env, encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  const info = r.stdout;
  // Its full description, for what the summary leaves out.
  const p = spawnSync('lv2info', ['-p', description, uri], { env, encoding: 'utf8' });
  assert.equal(p.status, 0, p.stderr);
  assert.match(info, new RegExp(`^${uri}$`, 'm'));
  assert.match(info, /Name:\s+orvoKavel$/m);
  assert.match(info, /Has latency:\s+yes, reported by port \d+/);
  const ports = info.split(/\n\s*Port \d+:\n/).slice(1);
  const kind = (p, ...types) => types.every((t) => p.includes(t));
  const audioIn = ports.filter((p) => kind(p, 'lv2core#AudioPort', 'lv2core#InputPort'));
  const audioOut = ports.filter((p) => kind(p, 'lv2core#AudioPort', 'lv2core#OutputPort'));
  assert.equal(audioIn.length, 2);
  assert.equal(audioOut.length, 2);
  assert.ok(ports.some((p) => /Symbol:\s+latency/.test(p) && p.includes('lv2core#reportsLatency')));
  // The event input: MIDI and the host's transport.
  const ttl = readFileSync(description, 'utf8');
  const input = /\[[^\[\]]*lv2:symbol "in"[^\[\]]*\]/.exec(ttl)?.[0] ?? '';
  assert.match(input, /midi#MidiEvent/);
  assert.match(input, /time#Position/);
  assert.match(input, /lv2:InputPort/);
});

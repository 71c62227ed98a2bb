// Drives Ardour 7 headless through its Lua session tool (ardour7-lua, on
// the dummy backend): makes a session with one stereo track and the plug-in,
// embeds an audio file into it (the tool has no import of its own, so the
// session file gets what an embed import writes), and exports it.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { readWav } from '../wav.mjs';

const luaTool = process.env.KAVEL_ARDOUR_LUA ?? 'ardour7-lua';
const scanner = '/usr/lib/ardour7/ardour-vst3-scanner';
const superclocksPerSecond = 282240000; // Ardour 7.3's fixed time base

// Every Ardour process of one run shares these folders (the VST3 scan cache
// is read from them) and a display that does not exist, so that the plug-in's
// framework never attaches to another program's X server.
export function ardourEnvironment(root, bundles) {
  const asan = [process.env.ASAN_OPTIONS, 'detect_leaks=0', 'verify_asan_link_order=0']
    .filter(Boolean)
    .join(':');
  return {
    ...process.env,
    XDG_CONFIG_HOME: join(root, 'config'),
    XDG_CACHE_HOME: join(root, 'cache'),
    DISPLAY: ':97',
    VST3_PATH: bundles.vst3Folder,
    LV2_PATH: bundles.lv2Folder,
    ARDOUR_EXPORT_FORMATS_PATH: join(root, 'export-formats'),
    // A sanitizer build of the plug-in loads into Ardour, which is not one.
    ASAN_OPTIONS: asan,
    LD_LIBRARY_PATH: '/usr/lib/ardour7',
  };
}

export function scanVst3(env, bundle) {
  const r = spawnSync(scanner, ['-f', bundle], { env, encoding: 'utf8', timeout: 120000 });
  if (r.status !== 0 || !/Found Plugin/.test(r.stdout + r.stderr)) {
    throw new Error(`VST3 scan failed: ${r.stdout}${r.stderr}`);
  }
}

// A 32-bit float WAV export with no normalising or dither, as a preset the
// exporter finds through ARDOUR_EXPORT_FORMATS_PATH.
export const exportPreset = '0f6c3e52-8d7a-4b1e-9f0a-2d4c6b8e1a37';
export function writeExportPreset(folder) {
  mkdirSync(folder, { recursive: true });
  const format = '6a0d3b1e-4c1f-4a58-9a53-5f1c2b7d9e01';
  writeFileSync(
    join(folder, 'kavel-test.format'),
    `<?xml version="1.0" encoding="UTF-8"?>
<ExportFormatSpecification name="kavel-test float WAV" id="${format}" with-cue="false" with-toc="false" with-mp4chaps="false" command="" analyse="false" soundcloud-upload="false">
  <Encoding id="F_WAV" type="T_Sndfile" extension="wav" name="WAV" has-sample-format="true" channel-limit="256"/>
  <SampleRate rate="1"/>
  <SRCQuality quality="SRC_SincBest"/>
  <EncodingOptions>
    <Option name="sample-format" value="SF_Float"/>
    <Option name="dithering" value="D_None"/>
    <Option name="tag-metadata" value="false"/>
    <Option name="tag-support" value="false"/>
    <Option name="broadcast-info" value="false"/>
  </EncodingOptions>
  <Processing>
    <Normalize enabled="false" loudness="no" dbfs="0" lufs="-23" dbtp="-1"/>
    <Silence>
      <Start><Trim enabled="false"/><Add enabled="false"><Duration format="Timecode" hours="0" minutes="0" seconds="0" frames="0"/></Add></Start>
      <End><Trim enabled="false"/><Add enabled="false"><Duration format="Timecode" hours="0" minutes="0" seconds="0" frames="0"/></Add></End>
    </Silence>
  </Processing>
</ExportFormatSpecification>
`,
  );
  writeFileSync(
    join(folder, 'kavel-test.preset'),
    `<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="${exportPreset}" name="kavel-test">
  <ExportFormat id="${format}"/>
  <ExportFilename>
    <Folder relative="true" path="/export"/>
    <Field name="label" enabled="true" value="render"/>
    <Field name="session" enabled="false"/>
    <Field name="revision" enabled="false"/>
    <Field name="time" enabled="false" value="T_None"/>
    <Field name="date" enabled="false" value="D_None"/>
  </ExportFilename>
</ExportPreset>
`,
  );
}

// Runs a Lua script; the lines it prints that start with "KAVEL " are its
// answers. Ardour 7.3 sometimes crashes while tearing down after finishing
// its work, so the exit status alone judges nothing.
export function runLua(env, folder, name, code, timeoutSeconds = 90) {
  const file = join(folder, `${name}.lua`);
  writeFileSync(file, `io.stdout:setvbuf("no")\n${code}\nprint("KAVEL done")\n`);
  const r = spawnSync(luaTool, [file], {
    env,
    encoding: 'utf8',
    timeout: timeoutSeconds * 1000,
    killSignal: 'SIGKILL',
  });
  const output = `${r.stdout ?? ''}${r.stderr ?? ''}`;
  const answers = output
    .split('\n')
    .filter((l) => l.startsWith('KAVEL '))
    .map((l) => l.slice(6));
  return { output, answers, finished: answers.includes('done') };
}

const pluginTypes = { vst3: 'ARDOUR.PluginType.VST3', lv2: 'ARDOUR.PluginType.LV2' };

// Ardour 7.3 connects an LV2's MIDI and transport input only when the track
// carries MIDI, and sends the transport only through that input: an audio
// track gets a MIDI input port for it (with none, not one event reaches the
// plug-in in an export and it plays as under a stopped transport).
const midiInput = 'tracks:front():input():add_port("", nil, ARDOUR.DataType("midi"))';

// A new session with tempo, meter, fades off, one stereo track and the
// plug-in on it; `params` maps a parameter index to its value (a VST3 takes
// the normalised 0..1 value). Saved and closed.
export function createSession(env, { folder, name, format, bpm = 120, meter = [4, 4], params = {} }) {
  const sets = Object.entries(params)
    .map(([i, v]) => `ARDOUR.LuaAPI.set_processor_param(p, ${i}, ${v})`)
    .join('\n  ');
  const r = runLua(
    env,
    join(folder, '..'),
    `create-${name}`,
    `
local s = create_session("${folder}", "${name}", 48000)
if s == nil then print("KAVEL no session") return end
local cfg = Session:cfg()
cfg:set_use_region_fades(false)
cfg:set_use_transport_fades(false)
cfg:set_use_monitor_fades(false)
local tm = Temporal.TempoMap.fetch_writable()
tm:set_tempo(Temporal.Tempo(${bpm}, ${bpm}, 4), Temporal.timepos_t(0))
tm:set_meter(Temporal.Meter(${meter[0]}, ${meter[1]}), Temporal.timepos_t(0))
Temporal.TempoMap.update(tm)
local tracks = Session:new_audio_track(2, 2, nil, 1, "groove",
  ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local p = ARDOUR.LuaAPI.new_plugin(Session, "orvoKavel", ${pluginTypes[format]}, "")
if p:isnil() then print("KAVEL no plugin") else
  tracks:front():add_processor_by_index(p, 0, nil, true)
  ${format === 'lv2' ? midiInput : ''}
  ${sets}
  print("KAVEL plugin " .. p:to_insert():plugin(0):name())
end
Session:save_state("", false, false, false, false, false)
close_session()
`,
  );
  if (!r.answers.includes('plugin orvoKavel')) {
    throw new Error(`session ${name}: the plug-in was not added\n${r.output.slice(-3000)}`);
  }
}

// What an embed import writes into the (closed) session file: a source per
// channel pointing at the file, a whole-file region and its copy in the
// track's playlist placed at sample `at`, and the session range over it.
export function embedAudio(sessionFile, audioPath, frames, at = 0, rate = 48000) {
  let xml = readFileSync(sessionFile, 'utf8');
  const superclocks = (samples) => (samples * superclocksPerSecond) / rate;
  const length = `a${superclocks(frames)}`;
  const position = `a${superclocks(at)}`;
  const end = `a${superclocks(at + frames)}`;
  let next = Number(/id-counter="(\d+)"/.exec(xml)[1]) + 1;
  const id = () => next++;
  const [left, right, whole, inPlaylist, range] = [id(), id(), id(), id(), id()];
  xml = xml.replace(/id-counter="\d+"/, `id-counter="${next}"`);
  const source = (sid, channel) =>
    `<Source name="${audioPath}" type="audio" flags="" id="${sid}" captured-for="" take-id="" channel="${channel}" origin="${audioPath}" natural-position="a0"/>`;
  const region = (rid, name, wholeFile, placed) =>
    `<Region name="${name}" muted="0" opaque="1" locked="0" video-locked="0" automatic="0" whole-file="${wholeFile}" import="0" external="0" sync-marked="0" left-of-split="0" right-of-split="0" hidden="0" position-locked="0" valid-transients="0" start="a0" length="${length}@${placed}" sync-position="a0" ancestral-start="a0" ancestral-length="a0@a0" stretch="1" shift="1" layering-index="0" id="${rid}" type="audio" envelope-active="0" default-fade-in="0" default-fade-out="0" fade-in-active="0" fade-out-active="0" scale-amplitude="1" channels="2" source-0="${left}" source-1="${right}" master-source-0="${left}" master-source-1="${right}"/>`;
  const must = (pattern, replacement) => {
    if (!pattern.test(xml)) throw new Error(`${sessionFile}: no ${pattern}`);
    xml = xml.replace(pattern, replacement);
  };
  must(/<Sources\/>/, `<Sources>\n    ${source(left, 0)}\n    ${source(right, 1)}\n  </Sources>`);
  must(/<Regions\/>/, `<Regions>\n    ${region(whole, 'groove', 1, 'a0')}\n  </Regions>`);
  must(
    /(<Playlist [^>]*type="audio"[^>]*)\/>/,
    `$1>\n      ${region(inPlaylist, 'groove.1', 0, position)}\n    </Playlist>`,
  );
  must(
    /<Locations\/>/,
    `<Locations>\n    <Location id="${range}" name="session" start="${position}" end="${end}" flags="IsSessionRange" locked="0" timestamp="0" cue="0"/>\n  </Locations>`,
  );
  writeFileSync(sessionFile, xml);
}

// Opens the session, checks the plug-in is there (one that is not found
// loads silently as an unknown processor and the export is dry), lets the
// session settle and exports it. Returns the written file. Each try runs
// under a timeout; a second try follows a failed one; the file is judged by
// its length, not by the tool's exit. With `save`, the session is saved
// again after the export (the plug-in writes its state anew).
// The exporter can stop after writing the samples but before it fills in the
// file's header (its data size then reads 0): such a file is not complete.
// Once in a few dozen runs Ardour 7.3's exporter also writes one garbage value
// (1e21 seen) at the second frame of every 2048-frame chunk of one channel,
// aligned to the file, not to the plug-in's blocks, every other sample exact:
// a file with a sample no plug-in output can reach is written again.
const implausible = 1e6;
function completeExport(file, frames, expectedBytes) {
  if (!existsSync(file) || statSync(file).size < expectedBytes) return false;
  try {
    const wav = readWav(file);
    if (wav.frames < frames) return false;
    return wav.channels.every((channel) => channel.every((v) => Math.abs(v) < implausible));
  } catch {
    return false;
  }
}

export function exportSession(env, { folder, name, frames, tag, save = false }) {
  const out = join(folder, `export-${tag}`);
  const code = `
load_session("${folder}", "${name}")
if Session == nil then print("KAVEL no session") return end
local found = false
for r in Session:get_routes():iter() do
  local p = r:nth_plugin(0)
  if not p:isnil() and p:display_name() == "orvoKavel" then
    local pi = p:to_insert()
    if not pi:isnil() and pi:plugin(0):name() == "orvoKavel" then found = true end
  end
end
print(found and "KAVEL plugin found" or "KAVEL plugin missing")
if found then
  sleep(2)
  local e = Session:simple_export()
  e:set_preset("${exportPreset}")
  e:set_folder("${out}")
  if e:check_outputs() and e:run_export() then print("KAVEL exported") end
  ${save ? 'Session:save_state("", false, false, false, false, false)' : ''}
end
close_session()
`;
  const file = join(out, 'render.wav');
  const expectedBytes = frames * 2 * 4;
  let last = '';
  for (let attempt = 1; attempt <= 3; attempt++) {
    // A retry must not read the file a failed attempt left.
    rmSync(file, { force: true });
    mkdirSync(out, { recursive: true });
    const r = runLua(env, join(folder, '..'), `export-${name}-${tag}`, code, 120);
    last = r.output;
    if (r.answers.includes('plugin missing')) {
      throw new Error(`session ${name}: the plug-in did not load\n${r.output.slice(-3000)}`);
    }
    if (completeExport(file, frames, expectedBytes)) return file;
  }
  throw new Error(`session ${name}: no complete export\n${last.slice(-3000)}`);
}

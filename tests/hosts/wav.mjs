// Reads the WAV files the tests compare: 16/24/32-bit integer and 32-bit
// float PCM, as per-channel Float32Arrays.
import { readFileSync } from 'node:fs';

export function readWav(path) {
  const b = readFileSync(path);
  if (b.toString('ascii', 0, 4) !== 'RIFF' || b.toString('ascii', 8, 12) !== 'WAVE') {
    throw new Error(`${path}: not a WAV file`);
  }
  let format = null;
  let at = 12;
  while (at + 8 <= b.length) {
    const id = b.toString('ascii', at, at + 4);
    const size = b.readUInt32LE(at + 4);
    const body = at + 8;
    if (id === 'fmt ') {
      let tag = b.readUInt16LE(body);
      if (tag === 0xfffe) tag = b.readUInt16LE(body + 24); // extensible: the sub-format
      format = {
        tag,
        channels: b.readUInt16LE(body + 2),
        rate: b.readUInt32LE(body + 4),
        bits: b.readUInt16LE(body + 14),
      };
    } else if (id === 'data') {
      if (!format) throw new Error(`${path}: data before format`);
      return decode(b.subarray(body, body + Math.min(size, b.length - body)), format);
    }
    at = body + size + (size & 1);
  }
  throw new Error(`${path}: no data chunk`);
}

function decode(data, { tag, channels, rate, bits }) {
  const width = bits / 8;
  const frames = Math.floor(data.length / (width * channels));
  const out = Array.from({ length: channels }, () => new Float32Array(frames));
  for (let i = 0; i < frames; i++) {
    for (let c = 0; c < channels; c++) {
      const p = (i * channels + c) * width;
      let v;
      if (tag === 3 && bits === 32) v = data.readFloatLE(p);
      else if (tag === 1 && bits === 16) v = data.readInt16LE(p) / 32768;
      else if (tag === 1 && bits === 24) v = data.readIntLE(p, 3) / 8388608;
      else if (tag === 1 && bits === 32) v = data.readInt32LE(p) / 2147483648;
      else throw new Error(`unsupported WAV format ${tag}/${bits}`);
      out[c][i] = v;
    }
  }
  return { rate, channels: out, frames };
}

// The largest difference between two renders with `b` moved `lag` samples
// later, over the samples both have.
export function maxDifference(a, b, lag = 0) {
  let worst = 0;
  for (let c = 0; c < a.channels.length; c++) {
    const x = a.channels[c];
    const y = b.channels[c];
    for (let i = Math.max(0, lag); i < x.length && i - lag < y.length; i++) {
      worst = Math.max(worst, Math.abs(x[i] - y[i - lag]));
    }
  }
  return worst;
}

export function peak(a) {
  let p = 0;
  for (const ch of a.channels) for (const v of ch) p = Math.max(p, Math.abs(v));
  return p;
}

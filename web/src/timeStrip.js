// The strip under the grid: how far behind the input the output plays,
// hanging from an "in time" line at the top, silence hatched.

import { PAL, TEXT } from './constants.js';

// The strip's depth in beats: a quarter beat, doubled until it covers `deepest`.
export function timeScale(deepest) {
  let scale = 0.25;
  while (scale < deepest) scale *= 2;
  return scale;
}

export function timeTip(scale) {
  const reach = scale < 1 ? `1/${Math.round(1 / scale)} beat` : `${scale} beat${scale === 1 ? '' : 's'}`;
  return `Time: how far behind the input the output plays, down to ${reach} at the bottom`;
}

export function drawTimeStrip(g, width, height, lags, playX) {
  const n = lags.length;
  const scale = timeScale(Math.max(0, ...lags));
  const depth = height - 2;
  const x = (i) => (i / n) * width;
  g.fillStyle = PAL.lane;
  g.fillRect(0, 0, width, height);
  for (let i = 0; i < n;) {
    let j = i;
    const silent = lags[i] < 0;
    while (j + 1 < n && (lags[j + 1] < 0) === silent) j++;
    const x0 = x(i);
    const x1 = x(j + 1);
    if (silent) {
      g.fillStyle = 'rgba(143, 146, 156, 0.08)';
      g.fillRect(x0, 0, x1 - x0, height);
      g.save();
      g.beginPath();
      g.rect(x0, 0, x1 - x0, height);
      g.clip();
      g.strokeStyle = 'rgba(143, 146, 156, 0.3)';
      g.lineWidth = 1.5;
      for (let hx = x0 - height; hx < x1; hx += 8) {
        g.beginPath();
        g.moveTo(hx, height);
        g.lineTo(hx + height, 0);
        g.stroke();
      }
      g.restore();
    } else {
      g.beginPath();
      g.moveTo(x0, 0);
      for (let k = i; k <= j; k++) {
        const y = (lags[k] / scale) * depth;
        g.lineTo(x(k), y);
        g.lineTo(x(k + 1), y);
      }
      g.lineTo(x1, 0);
      g.closePath();
      g.fillStyle = PAL.accent;
      g.fill();
    }
    i = j + 1;
  }
  g.fillStyle = PAL.fg;
  g.fillRect(0, 0, width, 2);
  // "TIME" knocked out of the shape.
  g.save();
  g.globalCompositeOperation = 'destination-out';
  g.font = `700 9px ${TEXT}`;
  g.letterSpacing = '1.2px';
  g.fillText('TIME', 6, 13);
  g.restore();
  if (playX !== null) {
    g.fillStyle = PAL.fg;
    g.fillRect(playX - 1, 0, 2, height);
  }
  return scale;
}

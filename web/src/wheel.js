// Turning wheel and trackpad movement into whole steps, one accumulator per
// control. Right and up count as more. A delta in lines or pages, or one of
// 50 px or more, is one step at once; smaller pixel deltas add up, every
// whole 24 px of the sum being a step, and a pause of over 400 ms starts
// the sum afresh.

const BIG_DELTA_PX = 50;
const STEP_PX = 24;
const PAUSE_MS = 400;

export function wheelStepper(now = () => performance.now()) {
  let sum = 0;
  let last = -Infinity;
  return function steps(event) {
    const dx = Number(event.deltaX) || 0;
    const dy = Number(event.deltaY) || 0;
    const movement = Math.abs(dx) > Math.abs(dy) ? dx : -dy;
    const time = now();
    const quiet = time - last > PAUSE_MS;
    last = time;
    if (!movement) return 0;
    if (event.deltaMode || Math.abs(movement) >= BIG_DELTA_PX) {
      sum = 0;
      return Math.sign(movement);
    }
    if (quiet) sum = 0;
    sum += movement;
    const whole = Math.trunc(sum / STEP_PX);
    sum -= whole * STEP_PX;
    return whole;
  };
}

// The pattern's name at the largest size that fits its box, never cut.

const SIZES = [30, 28, 26, 24, 22, 20];

export function createNameFitter(box, text) {
  let fitted = '';
  return function show(name) {
    const key = `${name}\n${box.clientWidth}`;
    if (key === fitted) return;
    fitted = key;
    text.textContent = name;
    for (const size of SIZES) {
      text.style.fontSize = `${size}px`;
      if (text.scrollWidth <= text.clientWidth) return;
    }
  };
}

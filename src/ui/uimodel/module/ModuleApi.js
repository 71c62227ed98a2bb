// The module's functions as the page calls them: texts and numbers in, a text
// out. Texts are passed as given (null or undefined as ""), whole numbers as
// 32-bit integers, flags as 0 or 1.
(function (module) {
  const S = 'string';
  const N = 'number';
  const text = (value) => (value === undefined || value === null ? '' : String(value));
  const whole = (value) => Number(value) | 0;
  const real = (value) => Number(value);
  const flag = (value) => (value ? 1 : 0);

  // name: [argument types, argument readers]
  const functions = {
    catalog: [],
    parse: [text],
    parseSnippet: [text],
    paint: [text, whole, whole, text, whole],
    paintCustom: [text, whole, whole, text],
    erase: [text, whole, whole, whole],
    slice: [text, whole, whole],
    resize: [text, whole, whole, whole],
    setVariant: [text, whole, whole],
    setLength: [text, text],
    setChance: [text, whole, whole],
    setWet: [text, whole, whole],
    setRefresh: [text, whole, whole],
    setSpeed: [text, whole, real, flag],
    setCurve: [text, whole, text],
    setDrawn: [text, whole, text],
    stamp: [text, text, whole],
    dice: [text, text, whole],
    vary: [text, text, whole],
    lift: [text, whole, whole, whole],
    glyph: [text, whole, real, whole],
    timeline: [text, whole],
    drawnFrom: [whole, whole, text],
    filterDrawnFrom: [whole, whole, text],
    customFrom: [text, whole, whole, text],
    fitDrawn: [text, whole, whole],
  };

  for (const name of Object.keys(functions)) {
    const readers = functions[name];
    const types = readers.map((read) => (read === text ? S : N));
    const exported = 'kavel_' + name;
    module[name] = function () {
      const args = readers.map((read, i) => read(arguments[i]));
      return module['ccall'](exported, S, types, args);
    };
  }
})(Module);

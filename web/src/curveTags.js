// Curve texts as the Custom tool keeps them: a saved curve carries no mode
// tag, so that drawing with it always gives a Custom block (a tag such as
// "#repeat" or "#half-g16" would make new blocks Repeat or Speed ones).

// The modes a curve's tag can name; "custom" is not one of them.
const MODE_TAGS = ['repeat', 'half', 'reverse', 'stop', 'start', 'scratch'];

// `text` with its mode tag removed; its glide and Keep pitch stay, written
// as the model writes a curve without a mode ("#custom-g16-k", "#g16").
export function withoutModeTag(text) {
  const value = String(text ?? '');
  const hash = value.indexOf('#');
  if (hash < 0) return value;
  const body = value.slice(0, hash);
  let tag = value.slice(hash + 1);
  let keep = false;
  if (tag.length > 2 && tag.endsWith('-k')) {
    keep = true;
    tag = tag.slice(0, -2);
  }
  let glide = null;
  const g = /(?:^|-)g(\d{1,3})$/.exec(tag);
  if (g) {
    glide = Math.min(16, Number(g[1]));
    tag = tag.slice(0, g.index);
  }
  if (!MODE_TAGS.includes(tag)) return value;
  const glideText = glide !== null && glide !== 1 ? `-g${glide}` : '';
  if (keep) return `${body}#custom${glideText}-k`;
  if (glideText) return `${body}#${glideText.slice(1)}`;
  return body;
}

// Curve texts as the Custom tool keeps them: a saved curve carries only its
// glide and Keep pitch in its tag. The mode it was made from would turn new
// blocks into that mode ("#repeat", "#half-g16"), and a filter tone or a
// volume shape means nothing to a Custom block; the user library stores
// saved curves the same way.

// `text` with its tag reduced to the glide and Keep pitch, written as the
// model writes a curve without a mode ("#custom-g16-k", "#g16").
export function savedCurveText(text) {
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
  let glide = 1;
  const g = /(?:^|-)g(\d{1,3})$/.exec(tag);
  if (g) glide = Math.min(16, Number(g[1]));
  const glideText = glide !== 1 ? `-g${glide}` : '';
  if (keep) return `${body}#custom${glideText}-k`;
  if (glideText) return `${body}#${glideText.slice(1)}`;
  return body;
}

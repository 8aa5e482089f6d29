// Bar charts as SVG, each with the same numbers in a table beside it for
// those who do not see the bars.

const SVG = 'http://www.w3.org/2000/svg';
const HEIGHT = 160;
const BAR = 22;
const GAP = 6;
const MARGIN = 28;

function svg(tag, attributes, text) {
  const node = document.createElementNS(SVG, tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

// bars: [{label, value, text}] where text is the value as shown.
export function barChart(title, bars) {
  const most = Math.max(1, ...bars.map((b) => b.value));
  const width = MARGIN + bars.length * (BAR + GAP);
  const chart = svg('svg', { class: 'chart', role: 'img', width, height: HEIGHT + 2 * MARGIN,
    viewBox: `0 0 ${width} ${HEIGHT + 2 * MARGIN}` });
  chart.append(svg('title', {}, title));
  bars.forEach((bar, i) => {
    const x = MARGIN / 2 + i * (BAR + GAP);
    const h = Math.round((bar.value / most) * HEIGHT);
    const top = MARGIN + HEIGHT - h;
    const rect = svg('rect', { x, y: top, width: BAR, height: h });
    rect.append(svg('title', {}, `${bar.label}: ${bar.text}`));
    chart.append(rect);
    if (bar.value > 0) chart.append(svg('text', { x: x + BAR / 2, y: top - 4, 'text-anchor': 'middle' }, bar.text));
    chart.append(svg('text', { x: x + BAR / 2, y: MARGIN + HEIGHT + 14, 'text-anchor': 'middle' }, bar.label));
  });
  return chart;
}

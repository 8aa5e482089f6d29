// Amounts, numbers and times the Polish way: "20,24 zł", "25.12.2026 21:28".

const money = new Intl.NumberFormat('pl-PL', { style: 'currency', currency: 'PLN' });
const count = new Intl.NumberFormat('pl-PL');

// The service writes amounts as decimal text ("20.24"); they are shown
// without going through a binary fraction where possible.
export function zloty(text) {
  const value = Number(text);
  return Number.isFinite(value) ? money.format(value) : String(text);
}

export function number(value) {
  return count.format(value);
}

function two(n) {
  return String(n).padStart(2, '0');
}

export function dateTime(ms) {
  const d = new Date(ms);
  return `${two(d.getDate())}.${two(d.getMonth() + 1)}.${d.getFullYear()} ${two(d.getHours())}:${two(d.getMinutes())}`;
}

export function time(ms) {
  const d = new Date(ms);
  return `${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
}

// "2026-12-25" as "25.12.2026".
export function isoDate(text) {
  const [y, m, d] = String(text).split('-');
  return d && m && y ? `${d}.${m}.${y}` : String(text);
}

// Today in local time as the service's ?day= wants it.
export function today() {
  const d = new Date();
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

// Grosze (an integer) from decimal text, for sums that must not drift.
export function grosze(text) {
  const match = /^(-?)(\d+)(?:\.(\d{1,2}))?$/.exec(String(text));
  if (!match) return 0;
  const value = Number(match[2]) * 100 + Number((match[3] || '0').padEnd(2, '0'));
  return match[1] ? -value : value;
}

export function zlotyOfGrosze(value) {
  return money.format(value / 100);
}

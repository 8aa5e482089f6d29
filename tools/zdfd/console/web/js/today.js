// Today at a glance, from the journal: receipts printed per hour and the
// sales per tax rate, over every printer the token may use.

import { get, printerPath } from './api.js';
import { barChart } from './charts.js';
import { el } from './dom.js';
import { onEvent } from './events.js';
import { grosze, number, zlotyOfGrosze } from './format.js';
import { dayReceipts } from './today_numbers.js';

const HOURS = 24;

// The sales of one receipt per rate letter in grosze: each line's gross less
// its discount, a receipt discount shared among the rates in proportion.
function perRate(receipt) {
  const sums = new Map();
  for (const item of receipt.items || []) sums.set(item.rate, (sums.get(item.rate) || 0) + grosze(item.gross) - grosze(item.discount));
  const gross = [...sums.values()].reduce((a, b) => a + b, 0);
  const off = grosze(receipt.discount);
  if (off && gross) {
    let left = off;
    const rates = [...sums.keys()].sort();
    rates.forEach((rate, i) => {
      const share = i === rates.length - 1 ? left : Math.round((off * sums.get(rate)) / gross);
      sums.set(rate, sums.get(rate) - share);
      left -= share;
    });
  }
  return sums;
}

function table(caption, head, rows) {
  return el('table', {}, el('caption', {}, caption),
    el('thead', {}, el('tr', {}, head.map((h, i) => el('th', { scope: 'col', class: i ? 'num' : null }, h)))),
    el('tbody', {}, rows.map((r) => el('tr', {}, el('th', { scope: 'row' }, r[0]), r.slice(1).map((c) => el('td', { class: 'num' }, c))))));
}

export function showToday({ main }) {
  const body = el('div', {}, el('p', {}, 'Wczytywanie…'));
  main.replaceChildren(el('h1', {}, 'Dzisiaj'), body);

  async function load() {
    const printers = await get('/v1/printers');
    if (printers.status !== 200) {
      body.replaceChildren(el('p', { class: 'error' }, 'Nie udało się wczytać drukarek.'));
      return;
    }
    const hours = new Array(HOURS).fill(0);
    const rates = new Map();
    let count = 0;
    for (const status of printers.body.printers) {
      const printed = (await dayReceipts(status.id)).receipts.filter((r) => r.state === 'printed');
      for (const listed of printed) {
        count += 1;
        hours[new Date(listed.created_ms).getHours()] += 1;
        const full = await get(printerPath(status.id, `/receipts/${encodeURIComponent(listed.key)}`));
        if (full.status !== 200 || typeof full.body.receipt !== 'object') continue;
        for (const [rate, value] of perRate(full.body.receipt)) rates.set(rate, (rates.get(rate) || 0) + value);
      }
    }
    const rateRows = [...rates].sort();
    const hourBars = hours.map((value, hour) => ({ label: String(hour), value, text: number(value) }));
    body.replaceChildren(
      el('p', {}, `Wydrukowane paragony dziś: ${number(count)}.`),
      el('section', { class: 'panel', 'aria-labelledby': 'hours-title' },
        el('h2', { id: 'hours-title' }, 'Paragony na godzinę'),
        barChart('Paragony wydrukowane w każdej godzinie dnia', hourBars),
        table('Paragony na godzinę', ['Godzina', 'Paragony'],
          hours.map((v, h) => [`${h}:00`, number(v)]).filter((_, h) => hours[h] > 0))),
      el('section', { class: 'panel', 'aria-labelledby': 'rates-title' },
        el('h2', { id: 'rates-title' }, 'Sprzedaż według stawek PTU'),
        rateRows.length ? barChart('Sprzedaż dnia według stawek PTU',
          rateRows.map(([rate, value]) => ({ label: rate, value, text: zlotyOfGrosze(value) }))) : el('p', {}, 'Brak sprzedaży.'),
        table('Sprzedaż według stawek', ['Stawka', 'Sprzedaż'], rateRows.map(([rate, value]) => [rate, zlotyOfGrosze(value)]))));
  }
  load();
  return onEvent((name, data) => {
    if (name === 'job' && data && data.state === 'done' && data.kind === 'receipt') load();
  });
}

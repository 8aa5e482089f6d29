// One printer: its decoded fiscal status, the receipts of a day (searchable
// by key), one receipt as its paper roll, and for an admin the other work.

import { get, printerPath } from './api.js';
import { el, facts } from './dom.js';
import { onEvent } from './events.js';
import { dateTime, isoDate, number, today, zloty } from './format.js';
import { receiptView } from './roll.js';
import { describeError, PRINTER_STATES, printerState, RECEIPT_STATES } from './texts.js';
import { dayReceipts } from './today_numbers.js';
import { workPanel } from './work.js';

function statusPanel(status) {
  const fiscal = status.status;
  const state = printerState(status);
  const rows = [
    ['Stan', el('span', { class: `state state-${state}` }, PRINTER_STATES[state])],
    ['Połączenie', status.link_up ? 'jest' : 'brak'],
    ['Ostatni błąd', describeError(status.last_error)],
  ];
  if (fiscal) {
    rows.push(
      ['Data drukarki', isoDate(fiscal.date)],
      ['Stan odczytany', status.status_read_at_ms ? dateTime(status.status_read_at_ms) : '–'],
      ['Paragon otwarty', fiscal.receipt_open ? 'tak' : 'nie'],
      ['Kasjer zalogowany', fiscal.cashier_logged_in ? 'tak' : 'nie'],
      ['Tryb obsługi błędów', number(fiscal.fields.error_mode)],
      ['Ostatni błąd drukarki', number(fiscal.fields.last_error)],
      ['Licznik paragonów', number(fiscal.receipts)],
      ['Gotówka w kasie', zloty(fiscal.cash)],
      ['Numer unikatowy', fiscal.unique_number]);
  }
  const rates = fiscal ? el('table', {},
    el('caption', {}, 'Stawki PTU i sumy od ostatniego raportu dobowego'),
    el('thead', {}, el('tr', {}, el('th', { scope: 'col' }, 'Stawka'), el('th', { scope: 'col', class: 'num' }, 'Procent'),
      el('th', { scope: 'col', class: 'num' }, 'Sprzedaż'))),
    el('tbody', {}, fiscal.rates.map((rate, i) => el('tr', {},
      el('th', { scope: 'row' }, rate.rate),
      el('td', { class: 'num' }, `${rate.percent.replace('.', ',')}%`),
      el('td', { class: 'num' }, zloty((fiscal.totals[i] || {}).total)))))) : el('p', {}, 'Stan fiskalny jeszcze nieodczytany.');
  return el('section', { class: 'panel', 'aria-labelledby': 'status-title' },
    el('h2', { id: 'status-title' }, 'Stan drukarki'), facts(rows), rates);
}

function receiptsTable(id, receipts, filter) {
  const shown = receipts.filter((r) => r.key.toLowerCase().includes(filter.toLowerCase()));
  if (shown.length === 0) return el('p', {}, 'Brak paragonów.');
  return el('table', { 'data-testid': 'day-receipts' },
    el('thead', {}, el('tr', {}, ['Klucz', 'Czas', 'Stan', 'Suma'].map((h) => el('th', { scope: 'col' }, h)))),
    el('tbody', {}, shown.map((r) => el('tr', { 'data-key': r.key },
      el('td', {}, el('a', { href: `#/drukarka/${encodeURIComponent(id)}/paragon/${encodeURIComponent(r.key)}` }, r.key)),
      el('td', {}, dateTime(r.created_ms)),
      el('td', {}, RECEIPT_STATES[r.state] || r.state),
      el('td', { class: 'num' }, zloty(r.total))))));
}

export function showPrinter({ main, session }, id, key) {
  const statusBox = el('div', {}, el('p', {}, 'Wczytywanie…'));
  const receiptBox = el('div', {});
  const listBox = el('div', {});
  const dayInput = el('input', { id: 'day', type: 'date', value: today() });
  const searchInput = el('input', { id: 'search', type: 'search', placeholder: 'np. k-1' });
  let receipts = [];

  const drawList = () => listBox.replaceChildren(receiptsTable(id, receipts, searchInput.value));
  async function loadList() {
    try {
      receipts = (await dayReceipts(id, dayInput.value || today())).receipts;
      drawList();
    } catch (problem) {
      listBox.replaceChildren(el('p', { class: 'error' }, `Nie udało się wczytać paragonów: ${problem.message}`));
    }
  }
  async function loadStatus() {
    const answer = await get(printerPath(id));
    statusBox.replaceChildren(answer.status === 200 ? statusPanel(answer.body)
      : el('p', { class: 'error', role: 'alert' }, answer.body ? answer.body.message : 'Nie ma takiej drukarki.'));
  }
  async function loadReceipt() {
    if (!key) return;
    const answer = await get(printerPath(id, `/receipts/${encodeURIComponent(key)}`));
    receiptBox.replaceChildren(answer.status === 200 ? receiptView(answer.body)
      : el('p', { class: 'error' }, answer.body ? answer.body.message : 'Nie ma takiego paragonu.'));
  }

  dayInput.addEventListener('change', loadList);
  searchInput.addEventListener('input', drawList);
  main.replaceChildren(
    el('h1', {}, `Drukarka ${id}`),
    el('p', {}, el('a', { href: '#/drukarki' }, '← wszystkie drukarki')),
    statusBox,
    session.admin ? workPanel(id, () => { loadStatus(); loadList(); }) : null,
    receiptBox,
    el('section', { class: 'panel', 'aria-labelledby': 'day-title' },
      el('h2', { id: 'day-title' }, 'Paragony dnia'),
      el('div', { class: 'row' },
        el('div', {}, el('label', { for: 'day' }, 'Dzień'), dayInput),
        el('div', {}, el('label', { for: 'search' }, 'Szukaj klucza'), searchInput)),
      listBox));
  loadStatus();
  loadList();
  loadReceipt();

  return onEvent((name, data) => {
    if (name === 'status' && data && data.id === id) statusBox.replaceChildren(statusPanel(data));
    if (name === 'job' && data && data.printer === id && data.state === 'done') {
      loadList();
      if (data.key === key) loadReceipt();
    }
  });
}

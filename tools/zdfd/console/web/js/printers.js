// Printers: one card a printer, kept up to date by the event stream.

import { get } from './api.js';
import { el, facts, announce } from './dom.js';
import { onEvent } from './events.js';
import { number, zlotyOfGrosze } from './format.js';
import { describeError, PRINTER_STATES, printerState } from './texts.js';
import { dayReceipts, printedSum } from './today_numbers.js';

function stateBadge(status) {
  const state = printerState(status);
  return el('span', { class: `state state-${state}`, 'data-testid': 'state' }, PRINTER_STATES[state]);
}

function card(status, day) {
  const state = printerState(status);
  const queue = status.queue || {};
  return el('article', { class: 'card', 'data-state': state, 'data-printer': status.id, 'aria-labelledby': `p-${status.id}` },
    el('h2', { id: `p-${status.id}` }, el('a', { href: `#/drukarka/${encodeURIComponent(status.id)}` }, `Drukarka ${status.id}`)),
    stateBadge(status),
    facts([
      ['W kolejce', number(queue.waiting || 0)],
      ['Paragony dziś', el('span', { 'data-testid': 'count' }, day ? number(day.count) : '…')],
      ['Suma dziś', el('span', { 'data-testid': 'total' }, day ? zlotyOfGrosze(day.grosze) : '…')],
      ['Ostatni błąd', describeError(status.last_error)],
    ]));
}

export function showPrinters({ main }) {
  const grid = el('div', { class: 'cards' });
  main.replaceChildren(el('h1', {}, 'Drukarki'), grid);
  const statuses = new Map();
  const days = new Map();

  function draw(id) {
    const status = statuses.get(id);
    if (!status) return;
    const fresh = card(status, days.get(id));
    const old = grid.querySelector(`[data-printer="${CSS.escape(id)}"]`);
    if (old) old.replaceWith(fresh);
    else grid.append(fresh);
  }

  async function countDay(id) {
    try {
      days.set(id, printedSum((await dayReceipts(id)).receipts));
    } catch {
      days.delete(id);
    }
    draw(id);
  }

  (async () => {
    const answer = await get('/v1/printers');
    if (answer.status !== 200) {
      grid.replaceChildren(el('p', { class: 'error' }, 'Nie udało się wczytać drukarek.'));
      return;
    }
    for (const status of answer.body.printers) {
      statuses.set(status.id, status);
      draw(status.id);
      countDay(status.id);
    }
  })();

  return onEvent((name, data) => {
    if (name === 'status' && data) {
      const before = statuses.get(data.id);
      statuses.set(data.id, data);
      draw(data.id);
      if (before && printerState(before) !== printerState(data))
        announce(`Drukarka ${data.id}: ${PRINTER_STATES[printerState(data)]}`);
    } else if (name === 'job' && data && data.state === 'done' && statuses.has(data.printer)) {
      const status = statuses.get(data.printer);
      statuses.set(data.printer, { ...status, queue: { ...status.queue, running: '' } });
      countDay(data.printer);
    } else if (name === 'job' && data && data.state === 'running' && statuses.has(data.printer)) {
      const status = statuses.get(data.printer);
      statuses.set(data.printer, { ...status, queue: { ...status.queue, running: data.kind } });
      draw(data.printer);
    }
  });
}

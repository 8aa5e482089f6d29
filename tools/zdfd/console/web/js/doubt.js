// Receipts in doubt: the closing went out and its verdict was lost.  Each
// shows what the printer counted before it and counts now, so that whoever
// looks at the paper settles it once, printed or not.

import { get, post, printerPath, WORK_WAIT_MS } from './api.js';
import { confirmWork } from './dialog.js';
import { announce, el, facts } from './dom.js';
import { onEvent } from './events.js';
import { dateTime, number, zloty } from './format.js';
import { answerText } from './texts.js';

function countersTable(before, now) {
  const row = (name, a, b) => el('tr', {}, el('th', { scope: 'row' }, name),
    el('td', { class: 'num' }, a), el('td', { class: 'num' }, b));
  const rates = (now && now.totals) || (before && before.totals) || [];
  const totalOf = (counters, rate) => {
    const found = counters && counters.totals.find((t) => t.rate === rate);
    return found ? zloty(found.total) : '–';
  };
  return el('table', { 'data-testid': 'counters' },
    el('caption', {}, 'Liczniki fiskalne drukarki'),
    el('thead', {}, el('tr', {}, el('th', { scope: 'col' }, 'Licznik'),
      el('th', { scope: 'col', class: 'num' }, 'Przed paragonem'), el('th', { scope: 'col', class: 'num' }, 'Teraz'))),
    el('tbody', {},
      row('Liczba paragonów', before ? number(before.receipts) : 'nieodczytana', now ? number(now.receipts) : 'nieodczytana'),
      rates.map((t) => row(`Sprzedaż ${t.rate}`, totalOf(before, t.rate), totalOf(now, t.rate)))));
}

// The printer's counters read now (queued on the printer like any work, so
// never older than the receipt), or null when the printer does not answer.
async function countersNow(id) {
  const answer = await get(printerPath(id, `/fiscal-status?wait=${WORK_WAIT_MS}`));
  return answer.status === 200 ? { receipts: answer.body.receipts, totals: answer.body.totals } : null;
}

function hint(before, now) {
  if (!before || !now) return 'Porównaj z papierem w drukarce.';
  const grown = now.receipts - before.receipts;
  if (grown <= 0) return 'Licznik paragonów nie wzrósł od chwili przed paragonem: paragon najpewniej się nie wydrukował. Sprawdź papier.';
  return `Licznik paragonów wzrósł o ${number(grown)} od chwili przed paragonem. Sprawdź na papierze, czy jest wśród nich ten paragon.`;
}

export function showDoubt({ main, session }) {
  const list = el('div', {}, el('p', {}, 'Wczytywanie…'));
  main.replaceChildren(el('h1', {}, 'Paragony w wątpliwości'),
    el('p', {}, 'Drukarka mogła wydrukować te paragony, ale jej odpowiedź się nie zachowała. Sprawdź papier i rozstrzygnij każdy raz.'),
    list);
  let loading = null;

  function item(id, entry, now) {
    const before = entry.counters_before || null;
    const answer = el('div', { class: 'answer', role: 'status', hidden: true });
    const settle = (printed) => async () => {
      const word = printed ? 'wydrukowany' : 'niewydrukowany';
      const yes = await confirmWork('Rozstrzygnięcie', `Paragon ${entry.key} na drukarce ${id}: na pewno ${word}?`);
      if (!yes) return;
      const reply = await post(printerPath(id, `/receipts/${encodeURIComponent(entry.key)}/resolve?wait=${WORK_WAIT_MS}`), { printed });
      if (reply.status === 200) {
        announce(`Paragon ${entry.key} rozstrzygnięty jako ${word}.`);
        load();
      } else {
        answer.hidden = false;
        answer.className = 'answer fail';
        answer.textContent = answerText(reply);
      }
    };
    return el('article', { class: 'panel', 'data-key': entry.key, 'data-printer': id, 'aria-labelledby': `d-${id}-${entry.key}` },
      el('h2', { id: `d-${id}-${entry.key}` }, `Paragon ${entry.key} – drukarka ${id}`),
      facts([['Utworzony', dateTime(entry.created_ms)], ['Suma', zloty(entry.total)]]),
      countersTable(before, now),
      el('p', {}, hint(before, now)),
      session.admin ? el('div', { class: 'actions' },
        el('button', { type: 'button', 'data-resolve': 'printed', onclick: settle(true) }, 'wydrukowany'),
        el('button', { type: 'button', 'data-resolve': 'not-printed', onclick: settle(false) }, 'niewydrukowany'))
        : el('p', { class: 'muted' }, 'Rozstrzygnąć może tylko administrator.'),
      answer);
  }

  async function gather() {
    const printers = await get('/v1/printers');
    if (printers.status !== 200) throw new Error('Nie udało się wczytać drukarek.');
    const items = [];
    for (const status of printers.body.printers) {
      const doubtful = await get(printerPath(status.id, '/receipts?state=in-doubt'));
      if (doubtful.status !== 200 || doubtful.body.receipts.length === 0) continue;
      const now = await countersNow(status.id);
      for (const listed of doubtful.body.receipts) {
        const full = await get(printerPath(status.id, `/receipts/${encodeURIComponent(listed.key)}`));
        items.push(item(status.id, full.status === 200 ? full.body : listed, now));
      }
    }
    return items;
  }

  function load() {
    // A second event while one load runs waits for it, so that the list
    // drawn last is the newest.
    loading = (loading || Promise.resolve()).then(async () => {
      try {
        const items = await gather();
        list.replaceChildren(...(items.length ? items : [el('p', { 'data-testid': 'none' }, 'Nie ma paragonów w wątpliwości.')]));
      } catch (problem) {
        list.replaceChildren(el('p', { class: 'error' }, problem.message));
      }
    });
  }
  load();
  return onEvent((name, data) => {
    if (name === 'job' && data && data.state === 'done' && (data.kind === 'receipt' || data.kind === 'resolve')) load();
  });
}

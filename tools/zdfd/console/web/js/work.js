// The printer's other work, offered to an admin only: each asks first, then
// shows what the printer answered.

import { post, printerPath, WORK_WAIT_MS } from './api.js';
import { confirmWork } from './dialog.js';
import { el, announce } from './dom.js';
import { answerText } from './texts.js';

function two(n) {
  return String(n).padStart(2, '0');
}

function localNow() {
  const d = new Date();
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}T${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
}

// An amount typed the Polish way ("100,50") as the service's decimal text.
function amountText(typed) {
  return typed.trim().replace(/\s/g, '').replace(',', '.');
}

const AMOUNT = { name: 'amount', label: 'Kwota (zł)', inputmode: 'decimal', pattern: '\\d+([.,]\\d{1,2})?' };

const WORK = [
  { path: 'daily', label: 'Raport dobowy', question: 'Wydrukować raport dobowy? Raport dobowy można wykonać raz na dzień.',
    body: () => ({}) },
  { path: 'cash-in', label: 'Wpłata do kasy', question: 'Zarejestrować wpłatę gotówki do kasy?',
    fields: [AMOUNT], body: (v) => ({ amount: amountText(v.amount) }) },
  { path: 'cash-out', label: 'Wypłata z kasy', question: 'Zarejestrować wypłatę gotówki z kasy?',
    fields: [AMOUNT], body: (v) => ({ amount: amountText(v.amount) }) },
  { path: 'cancel', label: 'Anuluj otwarty paragon', question: 'Anulować paragon otwarty na drukarce?',
    body: () => ({}) },
  { path: 'clock', label: 'Ustaw zegar', question: 'Ustawić zegar drukarki na podany czas?',
    fields: [{ name: 'time', label: 'Czas', type: 'datetime-local', step: '1', value: localNow() }],
    body: (v) => ({ time: v.time.length === 16 ? `${v.time}:00` : v.time }) },
];

export function workPanel(id, done) {
  const answer = el('div', { class: 'answer', role: 'status', 'data-testid': 'work-answer', hidden: true });
  const buttons = WORK.map((work) => el('button', {
    type: 'button',
    'data-work': work.path,
    onclick: async () => {
      const values = await confirmWork(work.label, `Drukarka ${id}: ${work.question}`,
        (work.fields || []).map((f) => ({ ...f, value: f.name === 'time' ? localNow() : f.value })));
      if (!values) return;
      answer.hidden = false;
      answer.className = 'answer';
      answer.textContent = `${work.label}: wysłano, czekam na drukarkę…`;
      const reply = await post(printerPath(id, `/${work.path}?wait=${WORK_WAIT_MS}`), work.body(values));
      const good = reply.status >= 200 && reply.status < 300;
      answer.className = `answer ${good ? 'good' : 'fail'}`;
      answer.textContent = `${work.label}: ${answerText(reply)}`;
      announce(answer.textContent);
      done();
    },
  }, work.label));
  return el('section', { class: 'panel', 'aria-labelledby': 'work-title' },
    el('h2', { id: 'work-title' }, 'Polecenia'), el('div', { class: 'actions' }, buttons), answer);
}

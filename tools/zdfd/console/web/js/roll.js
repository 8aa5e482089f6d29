// A receipt drawn as the paper roll it printed, from the receipt the journal
// kept, with its outcome and the timeline of its steps.

import { el, facts } from './dom.js';
import { dateTime, grosze, time, zloty } from './format.js';
import { RECEIPT_STATES, STEPS } from './texts.js';

const WIDTH = 40;

function line(left, right = '') {
  const room = Math.max(1, WIDTH - left.length - right.length);
  return left + ' '.repeat(room) + right;
}

function amount(text) {
  return (Number(text) || 0).toFixed(2).replace('.', ',');
}

export function rollText(receipt) {
  const rule = '-'.repeat(WIDTH);
  const lines = ['='.repeat(WIDTH)];
  for (const header of receipt.header || []) lines.push(header);
  lines.push(rule);
  const perRate = new Map();
  for (const item of receipt.items || []) {
    lines.push(item.name);
    lines.push(line(`  ${String(item.quantity).replace('.', ',')} x ${amount(item.price)}`, `${amount(item.gross)} ${item.rate}`));
    if (grosze(item.discount)) lines.push(line('  rabat', `-${amount(item.discount)}`));
    perRate.set(item.rate, (perRate.get(item.rate) || 0) + grosze(item.gross) - grosze(item.discount));
  }
  lines.push(rule);
  for (const [rate, value] of [...perRate].sort()) lines.push(line(`Sprzedaż opodatk. ${rate}`, amount(value / 100)));
  if (grosze(receipt.discount)) lines.push(line('Rabat', `-${amount(receipt.discount)}`));
  lines.push(line('SUMA PLN', amount(receipt.total)));
  if (receipt.payment) lines.push(line('Gotówka', amount(receipt.payment)));
  for (const extra of receipt.extra_lines || []) lines.push(typeof extra === 'string' ? extra : JSON.stringify(extra));
  lines.push('='.repeat(WIDTH));
  return lines.join('\n');
}

function stepText(step) {
  const name = STEPS[step.step] || step.step;
  const what = step.step === 'item' ? `${name} ${step.item + 1}` : name;
  if (step.phase === 'written') return `${what}: wysłano`;
  const verdict = step.result === 0 ? 'przyjęte' : `odpowiedź: ${step.result_text}`;
  return `${what}: ${verdict}${step.printer_error ? ` (błąd drukarki ${step.printer_error})` : ''}`;
}

export function receiptView(entry) {
  const receipt = typeof entry.receipt === 'object' && entry.receipt ? entry.receipt : null;
  return el('section', { class: 'panel', 'aria-labelledby': 'receipt-title', 'data-testid': 'receipt' },
    el('h2', { id: 'receipt-title' }, `Paragon ${entry.key}`),
    el('div', { class: 'row' },
      receipt ? el('pre', { class: 'roll', 'aria-label': 'Paragon tak, jak wyszedł na papier' }, rollText(receipt))
        : el('p', {}, 'Dziennik nie zachował treści paragonu.'),
      el('div', {},
        facts([
          ['Wynik', RECEIPT_STATES[entry.state] || entry.state],
          ['Utworzony', dateTime(entry.created_ms)],
          ['Zmieniony', dateTime(entry.updated_ms)],
          ['Suma', zloty(entry.total)],
          ['Błąd drukarki', entry.printer_error_text || 'brak'],
        ]),
        el('h3', {}, 'Przebieg'),
        el('ol', { 'aria-label': 'Przebieg paragonu' },
          (entry.steps || []).map((step) => el('li', {}, `${time(step.time_ms)} ${stepText(step)}`))))));
}

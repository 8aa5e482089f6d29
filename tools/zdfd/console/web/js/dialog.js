// Asking before anything that prints or changes the printer: a modal dialog
// that keeps the keyboard inside it and gives back the fields' values, or
// null when the person said no.

import { el } from './dom.js';

export function confirmWork(title, question, fields = []) {
  return new Promise((resolve) => {
    const inputs = fields.map((field) => {
      const id = `field-${field.name}`;
      const input = el('input', { id, name: field.name, type: field.type || 'text', value: field.value || '',
        required: true, inputmode: field.inputmode, pattern: field.pattern, step: field.step });
      return { field, input, nodes: [el('label', { for: id }, field.label), input] };
    });
    const form = el('form', { method: 'dialog' },
      el('h2', {}, title), el('p', {}, question), inputs.map((i) => i.nodes),
      el('div', { class: 'actions' },
        el('button', { type: 'submit', value: 'yes', class: 'danger' }, 'Tak, wykonaj'),
        el('button', { type: 'submit', value: 'no', formnovalidate: true }, 'Anuluj')));
    const dialog = el('dialog', { 'aria-label': title }, form);
    document.body.append(dialog);
    dialog.addEventListener('close', () => {
      const yes = dialog.returnValue === 'yes';
      const values = Object.fromEntries(inputs.map(({ field, input }) => [field.name, input.value]));
      dialog.remove();
      resolve(yes ? values : null);
    });
    dialog.showModal();
  });
}

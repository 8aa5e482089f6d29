// The words the pages use for what the service reports.

export const RECEIPT_STATES = {
  printed: 'wydrukowany',
  refused: 'odrzucony przez drukarkę',
  'not-started': 'nierozpoczęty',
  'not-printed': 'niewydrukowany',
  interrupted: 'przerwany',
  'in-doubt': 'w wątpliwości',
  'not-taken': 'nieprzyjęty przez drukarkę',
};

export const STEPS = {
  check: 'sprawdzenie drukarki',
  header: 'otwarcie paragonu',
  item: 'pozycja',
  closing: 'zamknięcie paragonu',
  card: 'wydruk karty',
  cancel: 'anulowanie',
};

export const PRINTER_STATES = {
  ready: 'gotowa',
  printing: 'drukuje',
  open: 'paragon otwarty',
  down: 'brak połączenia',
  refused: 'odmówiła ostatniego polecenia',
};

// The printer's state from its status as GET /v1/printers/{id} gives it; the
// worst of what holds is the one shown.
export function printerState(status) {
  if (!status.link_up) return 'down';
  if (status.last_error) return 'refused';
  if (status.queue && status.queue.running) return 'printing';
  if (status.status && status.status.receipt_open) return 'open';
  return 'ready';
}

export function describeError(error) {
  if (!error) return 'brak';
  const parts = [error.message || error.result_text || ''];
  if (error.printer_error_text) parts.push(`drukarka: ${error.printer_error_text}`);
  return parts.filter(Boolean).join(' – ');
}

// One line for an answer of the service to a piece of work.
export function answerText(answer) {
  const body = answer.body || {};
  if (answer.status === 202) return 'Zlecenie przyjęte, drukarka jeszcze pracuje.';
  if (answer.status >= 200 && answer.status < 300) return 'Drukarka wykonała polecenie.';
  const parts = [`Błąd ${answer.status}`];
  if (body.message) parts.push(body.message);
  if (body.printer_error_text) parts.push(`drukarka (błąd ${body.printer_error}): ${body.printer_error_text}`);
  return parts.join(': ');
}

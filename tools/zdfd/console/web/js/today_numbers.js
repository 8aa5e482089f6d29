// A printer's day from the journal: the receipts printed and their sum.

import { get, printerPath } from './api.js';
import { grosze, today } from './format.js';

export async function dayReceipts(id, day = today()) {
  const answer = await get(printerPath(id, `/receipts?day=${day}`));
  if (answer.status !== 200) throw new Error(answer.body && answer.body.message);
  return answer.body;
}

export function printedSum(receipts) {
  const printed = receipts.filter((r) => r.state === 'printed');
  return { count: printed.length, grosze: printed.reduce((sum, r) => sum + grosze(r.total), 0) };
}

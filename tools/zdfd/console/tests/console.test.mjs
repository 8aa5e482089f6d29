// The web console in Debian's Chromium, headless, against zdfd on two dfsim
// printers: "a" works, "b" drops its link right after a receipt's closing
// once, so that receipt ends in doubt.  Every request the browser makes is
// intercepted and any that would leave 127.0.0.1 fails the test.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { Dfsim, Zdfd, closingEnd, receipt, stop, stopAll } from './harness.mjs';

const ZDFD = process.env.ZDFD;
const DFSIM = process.env.ZORBIKDF_DFSIM;
const CHROMIUM = process.env.CHROMIUM || 'chromium';
const SCRATCH = process.env.CONSOLE_SCRATCH;
const SHOTS = process.env.CONSOLE_SHOTS;
// Generous under a loaded machine; every wait in the page is bounded by it.
const UI_MS = 30000;
const FLAGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

let sims, zdfd, admin, till, browser, profile;
const foreign = [];

async function probeCut() {
  // The same receipt on a fresh service and printer tells how many bytes
  // the link carries up to the end of its closing.
  const sim = await Dfsim.start(DFSIM, join(SCRATCH, 'probe-sim'));
  const service = await new Zdfd(ZDFD, join(SCRATCH, 'probe'), { b: sim }).start();
  const printed = await service.receipt('b', 'd-1', receipt('D-1'));
  assert.equal(printed.status, 200, JSON.stringify(printed.body));
  await stop(service.child);
  await stop(sim.child);
  return closingEnd(sim.received());
}

before(async () => {
  for (const [name, value] of Object.entries({ ZDFD, ZORBIKDF_DFSIM: DFSIM, CONSOLE_SCRATCH: SCRATCH, CONSOLE_SHOTS: SHOTS }))
    assert.ok(value, `${name} must be set`);
  mkdirSync(SHOTS, { recursive: true });
  const cut = await probeCut();
  sims = {
    a: await Dfsim.start(DFSIM, join(SCRATCH, 'a')),
    b: await Dfsim.start(DFSIM, join(SCRATCH, 'b'), ['--close-after', String(cut)]),
  };
  zdfd = new Zdfd(ZDFD, join(SCRATCH, 'service'), sims, { tokens: true });
  admin = zdfd.addToken('kierownik', 'admin');
  till = zdfd.addToken('kasa-1', 'till', 'a,b');
  await zdfd.start();
  // Printer b's first work is the receipt whose verdict is lost.
  const doubt = await zdfd.receipt('b', 'd-1', receipt('D-1'), admin);
  assert.equal(doubt.status, 409, JSON.stringify(doubt.body));
  assert.equal(doubt.body.state, 'in-doubt');
  profile = mkdtempSync(join(tmpdir(), 'zdfd-console-profile-'));
  browser = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM, headless: true, args: FLAGS, locale: 'pl-PL', timezoneId: Intl.DateTimeFormat().resolvedOptions().timeZone,
    viewport: { width: 1280, height: 900 },
  });
  browser.setDefaultTimeout(UI_MS);
  await browser.route('**/*', (route) => {
    const url = new URL(route.request().url());
    if (url.hostname === '127.0.0.1' && url.port === String(zdfd.port)) return route.continue();
    foreign.push(route.request().url());
    return route.abort('internetdisconnected');
  });
});

after(async () => {
  if (browser) await browser.close();
  await stopAll();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// A page signed in with token; every console error and uncaught exception
// on it is kept for the test to assert there were none.
async function signedIn(token, hash = '#/drukarki') {
  const page = await browser.newPage();
  page.problems = [];
  page.on('console', (message) => { if (message.type() === 'error') page.problems.push(message.text()); });
  page.on('pageerror', (error) => page.problems.push(String(error)));
  await page.goto(`${zdfd.url}/${hash}`);
  await page.getByLabel('Token').fill(token);
  await page.getByRole('button', { name: 'Zaloguj' }).click();
  await page.getByText(/Zalogowano:/).waitFor();
  return page;
}

async function shot(page, name) {
  const file = join(SHOTS, `${name}.png`);
  await page.screenshot({ path: file, fullPage: true });
  console.log(`# screenshot ${file}`);
}

async function finish(page) {
  assert.deepEqual(page.problems, [], 'the browser console had errors');
  assert.deepEqual(foreign, [], 'a request left 127.0.0.1');
  await page.close();
}

const card = (page, id) => page.locator(`article.card[data-printer="${id}"]`);

describe('the console as an admin', () => {
  test('the printers page shows both printers, and a receipt posted through the API reaches its card and the day list without a reload', async () => {
    const page = await signedIn(admin);
    await shot(page, 'sign-in-done');
    for (const id of ['a', 'b']) await card(page, id).waitFor();
    assert.equal(await page.locator('article.card').count(), 2);
    await card(page, 'a').getByTestId('count').filter({ hasText: /^0$/ }).waitFor();
    const stateText = await card(page, 'a').getByTestId('state').textContent();
    assert.equal(stateText, 'gotowa');

    const loaded = await page.evaluate(() => performance.timeOrigin);
    const posted = await zdfd.receipt('a', 'k-1', receipt('K-1'), till);
    assert.equal(posted.status, 200);
    await card(page, 'a').getByTestId('count').filter({ hasText: /^1$/ }).waitFor();
    assert.equal(await card(page, 'a').getByTestId('total').textContent(), '11,20\u00a0zł');
    await shot(page, 'printers');

    await card(page, 'a').getByRole('link', { name: 'Drukarka a' }).click();
    const list = page.getByTestId('day-receipts');
    await list.locator('tr[data-key="k-1"]').waitFor();
    assert.match(await list.locator('tr[data-key="k-1"]').textContent(), /wydrukowany.*11,20\u00a0zł/);
    assert.equal(await page.locator('[data-work]').count(), 5);
    assert.equal(await page.getByText('Licznik paragonów').count(), 1);
    await zdfd.receipt('a', 'k-2', receipt('K-2'), till);
    await list.locator('tr[data-key="k-2"]').waitFor();
    await page.getByLabel('Szukaj klucza').fill('k-2');
    await page.locator('tr[data-key="k-1"]').waitFor({ state: 'detached' });
    assert.equal(await page.locator('tr[data-key="k-2"]').count(), 1);
    await shot(page, 'printer');

    await page.getByRole('link', { name: 'k-2' }).click();
    const roll = page.getByTestId('receipt').locator('pre.roll');
    await roll.waitFor();
    const text = await roll.textContent();
    for (const line of ['K-2', 'CHLEB', '  2 x 3,50', 'SUMA PLN                           11,20']) assert.ok(text.includes(line), `${line} in ${text}`);
    assert.match(await page.getByTestId('receipt').textContent(), /zamknięcie paragonu: przyjęte/);
    await shot(page, 'receipt');
    // None of it reloaded the page.
    assert.equal(await page.evaluate(() => performance.timeOrigin), loaded);
    await finish(page);
  });

  test('a receipt in doubt shows its counters, and resolving it settles the journal and a retry of its key', async () => {
    const page = await signedIn(admin, '#/watpliwe');
    const item = page.locator('article[data-key="d-1"][data-printer="b"]');
    await item.waitFor();
    const counters = await item.getByTestId('counters').locator('tbody tr').first().locator('td').allTextContents();
    assert.deepEqual(counters, ['0', '1'], 'the receipt counter before it and now');
    await shot(page, 'in-doubt');

    // Saying no in the dialog settles nothing.
    await item.getByRole('button', { name: 'wydrukowany', exact: true }).click();
    await page.getByRole('button', { name: 'Anuluj' }).click();
    assert.equal((await zdfd.call('GET', '/v1/printers/b/receipts/d-1', undefined, { token: admin })).body.state, 'in-doubt');

    await item.getByRole('button', { name: 'wydrukowany', exact: true }).click();
    await page.getByRole('button', { name: 'Tak, wykonaj' }).click();
    await item.waitFor({ state: 'detached' });
    await page.getByTestId('none').waitFor();
    const stored = await zdfd.call('GET', '/v1/printers/b/receipts/d-1', undefined, { token: admin });
    assert.equal(stored.body.state, 'printed');
    assert.equal(stored.body.counters_before.receipts, 0);
    assert.equal(stored.body.counters_looked.receipts, 1);
    const retry = await zdfd.receipt('b', 'd-1', receipt('D-1'), admin);
    assert.equal(retry.status, 200);
    assert.equal(retry.body.already, true);
    assert.equal(sims.b.count('D-1'), 1);
    await finish(page);
  });

  test('the daily report prints only after confirmation, and the printer\'s answer is shown', async () => {
    const page = await signedIn(admin, '#/drukarka/a');
    const daily = page.locator('[data-work="daily"]');
    await daily.click();
    await page.getByRole('dialog').getByRole('button', { name: 'Anuluj' }).click();
    assert.equal(sims.a.count('RAPORT DOBOWY'), 0);
    await daily.click();
    await page.getByRole('dialog').getByRole('button', { name: 'Tak, wykonaj' }).click();
    await page.getByTestId('work-answer').filter({ hasText: 'Raport dobowy: Drukarka wykonała polecenie.' }).waitFor();
    assert.equal(sims.a.count('RAPORT DOBOWY'), 1);
    // A second report of the same date is the printer's refusal, told with
    // its description.
    await daily.click();
    await page.getByRole('dialog').getByRole('button', { name: 'Tak, wykonaj' }).click();
    await page.getByTestId('work-answer').filter({ hasText: /Raport dobowy: Błąd 4\d\d/ }).waitFor();
    assert.equal(sims.a.count('RAPORT DOBOWY'), 1);
    // The refusal's answer is the browser's own console error line.
    page.problems = page.problems.filter((line) => !/status of 4\d\d/.test(line));
    await finish(page);
  });

  test('today at a glance draws the day from the journal', async () => {
    const page = await signedIn(admin, '#/dzisiaj');
    await page.getByText('Wydrukowane paragony dziś: 3.').waitFor();
    assert.equal(await page.locator('svg.chart').count(), 2);
    const rates = await page.getByRole('table', { name: 'Sprzedaż według stawek' }).locator('tbody tr').allTextContents();
    assert.deepEqual(rates, ['A21,00\u00a0zł', 'B12,60\u00a0zł']);
    // The hours as the journal has them, so that a run across a full hour
    // draws what it should.
    const expected = new Array(24).fill(0);
    for (const id of ['a', 'b']) {
      const day = await zdfd.call('GET', `/v1/printers/${id}/receipts`, undefined, { token: admin });
      for (const r of day.body.receipts.filter((r) => r.state === 'printed')) expected[new Date(r.created_ms).getHours()] += 1;
    }
    const bars = await page.locator('svg.chart').first().locator('rect title').allTextContents();
    assert.deepEqual(bars, expected.map((n, h) => `${h}: ${n}`));
    await shot(page, 'today');
    await finish(page);
  });
});

describe('the console as a till', () => {
  test('a till sees no admin controls, and the API refuses the admin call when forced', async () => {
    const page = await signedIn(till, '#/drukarka/a');
    await page.getByText('Licznik paragonów').waitFor();
    await page.getByTestId('day-receipts').waitFor();
    assert.equal(await page.locator('[data-work]').count(), 0);
    assert.equal(await page.getByRole('button', { name: 'Raport dobowy' }).count(), 0);
    await shot(page, 'printer-till');
    const forced = await page.evaluate(async (token) => {
      const answer = await fetch('/v1/printers/a/daily', { method: 'POST', headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' }, body: '{}' });
      return { status: answer.status, body: await answer.json() };
    }, till);
    assert.equal(forced.status, 403);
    assert.equal(forced.body.error, 'forbidden');
    assert.equal(sims.a.count('RAPORT DOBOWY'), 1);
    await page.goto(`${zdfd.url}/#/watpliwe`);
    await page.getByText(/Zalogowano: kasa/).waitFor();
    assert.equal(await page.locator('[data-resolve]').count(), 0);
    // The 403 of the forced call is the browser's own console error line.
    page.problems = page.problems.filter((line) => !/status of 403/.test(line));
    await finish(page);
  });

  test('a wrong token is told and nothing is shown', async () => {
    const page = await browser.newPage();
    page.problems = [];
    page.on('pageerror', (error) => page.problems.push(String(error)));
    await page.goto(`${zdfd.url}/`);
    await page.getByLabel('Token').fill('nie-ten-token');
    await page.getByRole('button', { name: 'Zaloguj' }).click();
    await page.getByRole('alert').filter({ hasText: 'Serwis nie zna tego tokenu.' }).waitFor();
    assert.equal(await page.locator('#nav').isHidden(), true);
    await shot(page, 'sign-in');
    await finish(page);
  });
});

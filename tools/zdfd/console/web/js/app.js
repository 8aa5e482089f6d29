// The console: sign-in, the pages behind the address's #fragment, and the
// one event stream they share.

import { role, setToken, token } from './api.js';
import { el } from './dom.js';
import { startEvents, stopEvents } from './events.js';
import { showPrinters } from './printers.js';
import { showPrinter } from './printer.js';
import { showDoubt } from './doubt.js';
import { showToday } from './today.js';

const main = document.getElementById('main');
const nav = document.getElementById('nav');
const who = document.getElementById('who');
const signOut = document.getElementById('sign-out');
let session = null;
let leave = null;

const ROLE_NAMES = { admin: 'administrator', till: 'kasa' };

function signInForm(problem) {
  const input = el('input', { id: 'token', name: 'token', type: 'password', autocomplete: 'off', required: true });
  const form = el('form', { class: 'panel', 'aria-labelledby': 'sign-in-title' },
    el('h1', { id: 'sign-in-title' }, 'Logowanie'),
    el('p', {}, 'Podaj token administratora albo kasy. Konsola pamięta go tylko w tej karcie przeglądarki.'),
    el('label', { for: 'token' }, 'Token'), input,
    problem ? el('p', { class: 'error', role: 'alert' }, problem) : null,
    el('p', {}, el('button', { type: 'submit' }, 'Zaloguj')));
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    setToken(input.value.trim());
    await start();
  });
  main.replaceChildren(form);
  input.focus();
}

async function start() {
  let found = null;
  try {
    found = token() ? await role() : null;
  } catch {
    found = null;
  }
  if (!found) {
    const had = token() !== '';
    setToken('');
    session = null;
    nav.hidden = who.hidden = signOut.hidden = true;
    signInForm(had ? 'Serwis nie zna tego tokenu.' : '');
    return;
  }
  session = { role: found, admin: found === 'admin' };
  nav.hidden = who.hidden = signOut.hidden = false;
  who.textContent = `Zalogowano: ${ROLE_NAMES[found]}`;
  startEvents();
  route();
}

function route() {
  if (!session) return;
  if (leave) leave();
  leave = null;
  const hash = location.hash || '#/drukarki';
  for (const link of nav.querySelectorAll('a')) {
    if (link.getAttribute('href') === hash) link.setAttribute('aria-current', 'page');
    else link.removeAttribute('aria-current');
  }
  const printer = /^#\/drukarka\/([^/]+)(?:\/paragon\/(.+))?$/.exec(hash);
  const view = { main, session };
  if (printer) leave = showPrinter(view, decodeURIComponent(printer[1]), printer[2] && decodeURIComponent(printer[2]));
  else if (hash === '#/watpliwe') leave = showDoubt(view);
  else if (hash === '#/dzisiaj') leave = showToday(view);
  else leave = showPrinters(view);
  main.focus();
}

signOut.addEventListener('click', () => {
  stopEvents();
  if (leave) leave();
  leave = null;
  setToken('');
  start();
});
window.addEventListener('hashchange', route);
start();

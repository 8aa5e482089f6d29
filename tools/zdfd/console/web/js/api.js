// The service's API as the pages use it: the token of this tab's session
// (sessionStorage, gone when the tab closes), and answers as {status, body}.

const TOKEN = 'zdfd-token';
// A call the printer has to carry out waits this long before the service
// answers 202; the page then reads the outcome later.
export const WORK_WAIT_MS = 30000;

export function token() {
  return sessionStorage.getItem(TOKEN) || '';
}

export function setToken(value) {
  if (value) sessionStorage.setItem(TOKEN, value);
  else sessionStorage.removeItem(TOKEN);
}

function headers(extra = {}) {
  const sent = { ...extra };
  if (token()) sent.Authorization = `Bearer ${token()}`;
  return sent;
}

export async function call(method, path, body, extra = {}) {
  const options = { method, headers: headers(extra) };
  if (body !== undefined) {
    options.body = JSON.stringify(body);
    options.headers['Content-Type'] = 'application/json';
  }
  const response = await fetch(path, options);
  const text = await response.text();
  let parsed = null;
  try {
    parsed = text ? JSON.parse(text) : null;
  } catch {
    parsed = { message: text };
  }
  return { status: response.status, body: parsed };
}

export const get = (path) => call('GET', path);
export const post = (path, body, extra) => call('POST', path, body, extra);

// Who the token is: "admin", "till", or null when the service does not know
// it.
export async function role() {
  const me = await get('/v1/me');
  return me.status === 200 ? me.body.role : null;
}

export function printerPath(id, rest = '') {
  return `/v1/printers/${encodeURIComponent(id)}${rest}`;
}

// The service's event stream.  EventSource cannot send a bearer token, so the
// stream is read with fetch and its "event:"/"data:" lines parsed here.

import { token } from './api.js';

// After a dropped stream the page reconnects, waiting longer each time up to
// this, so that a stopped service is not hammered.
const MOST_RETRY_MS = 10000;
const FIRST_RETRY_MS = 500;

const listeners = new Set();
let running = null;

export function onEvent(listener) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function dispatch(block) {
  let name = 'message';
  const data = [];
  for (const line of block.split('\n')) {
    if (line.startsWith('event:')) name = line.slice(6).trim();
    else if (line.startsWith('data:')) data.push(line.slice(5).trimStart());
  }
  if (data.length === 0) return;
  let payload;
  try {
    payload = JSON.parse(data.join('\n'));
  } catch {
    return;
  }
  for (const listener of listeners) listener(name, payload);
}

async function follow(signal) {
  let wait = FIRST_RETRY_MS;
  while (!signal.aborted) {
    try {
      const response = await fetch('/v1/events', {
        headers: { Authorization: `Bearer ${token()}`, Accept: 'text/event-stream' },
        signal,
      });
      if (response.ok && response.body) {
        wait = FIRST_RETRY_MS;
        for (const listener of listeners) listener('connected', null);
        const reader = response.body.pipeThrough(new TextDecoderStream()).getReader();
        let pending = '';
        for (;;) {
          const { value, done } = await reader.read();
          if (done) break;
          pending += value;
          let at;
          while ((at = pending.indexOf('\n\n')) >= 0) {
            dispatch(pending.slice(0, at));
            pending = pending.slice(at + 2);
          }
        }
      }
    } catch {
      if (signal.aborted) return;
    }
    for (const listener of listeners) listener('disconnected', null);
    await new Promise((resolve) => setTimeout(resolve, wait));
    wait = Math.min(wait * 2, MOST_RETRY_MS);
  }
}

export function startEvents() {
  if (running) return;
  running = new AbortController();
  follow(running.signal);
}

export function stopEvents() {
  if (running) running.abort();
  running = null;
}

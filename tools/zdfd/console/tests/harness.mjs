// zdfd on dfsim printers as child processes of the browser tests, and a
// small client of its API.  Every process started here is ended by its PID.

import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync, existsSync, openSync, closeSync } from 'node:fs';
import { join } from 'node:path';

export const START_MS = 20000;
export const STOP_MS = 30000;
const POLL_MS = 20;

const started = new Set();

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function until(what, test, ms = START_MS) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${what}: not within ${ms} ms`);
    await sleep(POLL_MS);
  }
}

function watch(child) {
  started.add(child);
  child.on('exit', () => started.delete(child));
  return child;
}

// Ends one process we started: SIGTERM, then SIGKILL if it lingers.
export async function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once('exit', resolve));
  process.kill(child.pid, 'SIGTERM');
  const late = setTimeout(() => {
    if (child.exitCode === null && child.signalCode === null) process.kill(child.pid, 'SIGKILL');
  }, STOP_MS);
  await ended;
  clearTimeout(late);
}

export async function stopAll() {
  await Promise.all([...started].map(stop));
}

export class Dfsim {
  static async start(program, directory, options = []) {
    mkdirSync(directory, { recursive: true });
    const sim = new Dfsim();
    sim.paperFile = join(directory, 'paper.txt');
    sim.receivedFile = join(directory, 'received.bin');
    sim.child = watch(spawn(program, ['--tcp', '0', ...options, '--paper', sim.paperFile, '--received', sim.receivedFile],
      { stdio: ['ignore', 'pipe', 'inherit'] }));
    let out = '';
    sim.child.stdout.on('data', (chunk) => { out += chunk; });
    await until('dfsim ready', () => {
      if (sim.child.exitCode !== null) throw new Error(`dfsim ended: ${out}`);
      return /^ready$/m.test(out);
    });
    sim.port = Number(/^tcp \S+ (\d+)$/m.exec(out)[1]);
    return sim;
  }

  paper() {
    return existsSync(this.paperFile) ? readFileSync(this.paperFile, 'utf8') : '';
  }

  received() {
    return existsSync(this.receivedFile) ? readFileSync(this.receivedFile) : Buffer.alloc(0);
  }

  // How many lines of the paper are exactly text.
  count(text) {
    return this.paper().split('\n').filter((line) => line.trim() === text).length;
  }
}

export class Zdfd {
  constructor(program, directory, printers, { tokens = false } = {}) {
    mkdirSync(directory, { recursive: true });
    this.program = program;
    this.config = join(directory, 'zdfd.toml');
    this.logFile = join(directory, 'zdfd.log');
    const lines = ['listen = "127.0.0.1:0"', `journal = "${join(directory, 'journal.db')}"`];
    if (tokens) lines.push(`tokens = "${join(directory, 'tokens')}"`);
    lines.push('[limits]', 'status_seconds = 3600');
    for (const [id, sim] of Object.entries(printers)) lines.push('[[printer]]', `id = "${id}"`, `tcp = "127.0.0.1:${sim.port}"`);
    writeFileSync(this.config, `${lines.join('\n')}\n`);
  }

  addToken(name, role, printers = '') {
    const args = ['--config', this.config, 'token', 'add', name, '--role', role];
    if (printers) args.push('--printers', printers);
    return execFileSync(this.program, args, { encoding: 'utf8', timeout: START_MS }).trim();
  }

  async start() {
    const log = openSync(this.logFile, 'a');
    this.child = watch(spawn(this.program, ['--config', this.config], { stdio: ['ignore', 'ignore', log] }));
    closeSync(log);
    const line = await until('zdfd listening', () => {
      if (this.child.exitCode !== null) throw new Error(`zdfd ended: ${readFileSync(this.logFile, 'utf8')}`);
      return /^listening \S+:(\d+) /m.exec(readFileSync(this.logFile, 'utf8'));
    });
    this.port = Number(line[1]);
    this.url = `http://127.0.0.1:${this.port}`;
    return this;
  }

  async call(method, path, body, { token, headers = {} } = {}) {
    const sent = { ...headers };
    if (token) sent.Authorization = `Bearer ${token}`;
    if (body !== undefined) sent['Content-Type'] = 'application/json';
    const response = await fetch(this.url + path, { method, headers: sent, body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(STOP_MS * 2) });
    const text = await response.text();
    return { status: response.status, body: text ? JSON.parse(text) : null };
  }

  receipt(printer, key, body, token) {
    return this.call('POST', `/v1/printers/${printer}/receipts`, body, { token, headers: { 'Idempotency-Key': key } });
  }
}

// A small receipt whose first header line names it on the paper.
export function receipt(name) {
  return { cashier: 'KASA1', header: [name],
    items: [{ name: 'CHLEB', quantity: '2', rate: 'A', price: '3.50' }, { name: 'MLEKO', quantity: '1', rate: 'B', price: '4.20' }],
    payment: '20.00' };
}

// The byte count up to the end of the last receipt's closing frame.
export function closingEnd(received) {
  const at = received.lastIndexOf('$e');
  return received.indexOf('\x1b\\', at) + 2;
}

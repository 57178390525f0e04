// What the protocol tests share: sondrel-lsp started as an editor starts it,
// behind the protocol client library's connection or behind raw bytes; a
// document held as the client holds it; and sondrel-lint's diagnostics on
// the same text, placed as an editor places them.
import { after } from 'node:test';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import protocol from 'vscode-languageserver-protocol/node.js';

export { protocol };
export const server = process.env.SONDREL_LSP;
export const lint = process.env.SONDREL_LINT;
export const examples = process.env.SONDREL_EXAMPLES_DIR;
export const sondrel = process.env.SONDREL;

export function scratchDir() {
  return mkdtempSync(path.join(tmpdir(), 'sondrel-lsp-test-'));
}

export function fileUri(file) {
  return pathToFileURL(file).href;
}

// Every server started, so that one a failed test leaves running is ended
// with the test file.
const children = [];
after(() => {
  for (const child of children) if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
});

// How the child ended: its exit status, or the signal that ended it.
function exitOf(child) {
  children.push(child);
  return new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
}

// The server behind the client library's connection. Diagnostics it
// publishes are kept by document; waitForDiagnostics resolves once the
// latest for a document satisfies `accept`.
export function startServer() {
  const child = spawn(server, [], { stdio: ['pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.setEncoding('utf8').on('data', (chunk) => { stderr += chunk; });
  child.stdin.on('error', () => {});
  const connection = protocol.createProtocolConnection(
    new protocol.StreamMessageReader(child.stdout), new protocol.StreamMessageWriter(child.stdin));
  const published = new Map();
  const waiters = [];
  connection.onNotification(protocol.PublishDiagnosticsNotification.type, (params) => {
    published.set(params.uri, params);
    for (const waiter of [...waiters]) waiter();
  });
  // Requests a server may make of its client; this client has nothing to say.
  connection.onRequest(() => null);
  connection.onNotification(() => {});
  connection.listen();
  const exited = exitOf(child);
  exited.then(() => connection.dispose());
  return {
    child,
    connection,
    exited,
    stderr: () => stderr,
    published,
    waitForDiagnostics(uri, accept = () => true) {
      return new Promise((resolve) => {
        const check = () => {
          const latest = published.get(uri);
          if (latest && accept(latest)) {
            waiters.splice(waiters.indexOf(check), 1);
            resolve(latest);
          }
        };
        waiters.push(check);
        check();
      });
    },
  };
}

export async function initialize(session, { positionEncodings, capabilities = {} } = {}) {
  const general = positionEncodings ? { positionEncodings } : undefined;
  const result = await session.connection.sendRequest(protocol.InitializeRequest.type, {
    processId: process.pid,
    rootUri: null,
    capabilities: { general, ...capabilities },
  });
  session.connection.sendNotification(protocol.InitializedNotification.type, {});
  session.encoding = result.capabilities.positionEncoding ?? 'utf-16';
  return result;
}

// Shuts the server down as an editor does and gives how it ended.
export async function shutDown(session) {
  await session.connection.sendRequest(protocol.ShutdownRequest.type);
  session.connection.sendNotification(protocol.ExitNotification.type);
  return session.exited;
}

export function open(session, uri, text, version = 1) {
  session.connection.sendNotification(protocol.DidOpenTextDocumentNotification.type, {
    textDocument: { uri, languageId: 'sondrel', version, text },
  });
}

// The server behind raw bytes: `write` sends them as they are and
// `nextMessage` resolves with the next message it writes back that
// satisfies `accept` (or null once its output has ended).
// With `memoryCapKb` the server's address space is capped; under
// AddressSanitizer (the asan preset sets ASAN_OPTIONS), which reserves
// terabytes up front, its largest allocation is capped instead.
export function startRawServer({ memoryCapKb } = {}) {
  const sanitized = process.env.ASAN_OPTIONS !== undefined;
  const child = memoryCapKb === undefined
    ? spawn(server, [], { stdio: ['pipe', 'pipe', 'pipe'] })
    : sanitized
      ? spawn(server, [], { stdio: ['pipe', 'pipe', 'pipe'], env: { ...process.env,
        ASAN_OPTIONS: `${process.env.ASAN_OPTIONS}:max_allocation_size_mb=${Math.floor(memoryCapKb / 1024)}` } })
      : spawn('bash', ['-c', 'ulimit -v "$1" && exec "$2"', 'capped', String(memoryCapKb), server],
        { stdio: ['pipe', 'pipe', 'pipe'] });
  child.stdin.on('error', () => {});
  child.stderr.resume();
  let buffered = Buffer.alloc(0);
  let ended = false;
  const messages = [];
  const waiters = [];
  const wake = () => { for (const waiter of [...waiters]) waiter(); };
  child.stdout.on('data', (chunk) => {
    buffered = Buffer.concat([buffered, chunk]);
    for (;;) {
      const headerEnd = buffered.indexOf('\r\n\r\n');
      if (headerEnd < 0) break;
      const length = Number(/Content-Length: *(\d+)/i.exec(buffered.subarray(0, headerEnd).toString())[1]);
      if (buffered.length < headerEnd + 4 + length) break;
      messages.push(JSON.parse(buffered.subarray(headerEnd + 4, headerEnd + 4 + length).toString('utf8')));
      buffered = buffered.subarray(headerEnd + 4 + length);
    }
    wake();
  });
  child.stdout.on('end', () => { ended = true; wake(); });
  return {
    child,
    exited: exitOf(child),
    write(bytes) { child.stdin.write(bytes); },
    // Writes as fast as the server reads.
    async writeAll(bytes) {
      if (!child.stdin.write(bytes)) await new Promise((resolve) => child.stdin.once('drain', resolve));
    },
    send(message) { child.stdin.write(frame(JSON.stringify(message))); },
    end() { child.stdin.end(); },
    nextMessage(accept = () => true) {
      return new Promise((resolve) => {
        const check = () => {
          const index = messages.findIndex(accept);
          if (index >= 0) {
            waiters.splice(waiters.indexOf(check), 1);
            resolve(messages.splice(index, 1)[0]);
          } else if (ended) {
            waiters.splice(waiters.indexOf(check), 1);
            resolve(null);
          }
        };
        waiters.push(check);
        check();
      });
    },
  };
}

export function frame(body) {
  const bytes = Buffer.isBuffer(body) ? body : Buffer.from(body, 'utf8');
  return Buffer.concat([Buffer.from(`Content-Length: ${bytes.length}\r\n\r\n`), bytes]);
}

export const initializeMessage = (id = 1) => ({ jsonrpc: '2.0', id, method: 'initialize',
  params: { processId: null, rootUri: null, capabilities: {} } });

// --- A document as the client holds it -------------------------------------
// Text is a JavaScript string; lines end at LF, CR LF or a lone CR, and a
// character counts 1 (UTF-32), its UTF-16 units, or its UTF-8 bytes.

export function lineStarts(text) {
  const starts = [0];
  for (let i = 0; i < text.length; i += 1) {
    if (text[i] === '\r' && text[i + 1] === '\n') {
      starts.push(i + 2);
      i += 1;
    } else if (text[i] === '\n' || text[i] === '\r') {
      starts.push(i + 1);
    }
  }
  return starts;
}

function lineEnd(text, starts, line) {
  if (line + 1 >= starts.length) return text.length;
  const next = starts[line + 1];
  return text.slice(next - 2, next) === '\r\n' ? next - 2 : next - 1;
}

function unitsOf(codePoint, encoding) {
  if (encoding === 'utf-32') return 1;
  if (encoding === 'utf-16') return codePoint > 0xffff ? 2 : 1;
  return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// The string index of a position, clamped as the protocol asks: past the
// line's end is its end, past the last line the text's end, and a position
// inside a character that character's start.
export function indexOf(text, { line, character }, encoding) {
  const starts = lineStarts(text);
  if (line >= starts.length) return text.length;
  const end = lineEnd(text, starts, line);
  let index = starts[line];
  let units = 0;
  while (index < end) {
    const codePoint = text.codePointAt(index);
    const width = unitsOf(codePoint, encoding);
    if (units + width > character) break;
    units += width;
    index += codePoint > 0xffff ? 2 : 1;
  }
  return index;
}

export function positionOf(text, index, encoding) {
  const starts = lineStarts(text);
  let line = 0;
  while (line + 1 < starts.length && starts[line + 1] <= index) line += 1;
  let character = 0;
  for (let i = starts[line]; i < index;) {
    const codePoint = text.codePointAt(i);
    character += unitsOf(codePoint, encoding);
    i += codePoint > 0xffff ? 2 : 1;
  }
  return { line, character };
}

// Applies one content change as the server must.
export function applyChange(text, change, encoding) {
  if (!change.range) return change.text;
  let begin = indexOf(text, change.range.start, encoding);
  let end = indexOf(text, change.range.end, encoding);
  if (end < begin) [begin, end] = [end, begin];
  return text.slice(0, begin) + change.text + text.slice(end);
}

// --- sondrel-lint on the same text -------------------------------------------

export function lintJson(text, args = []) {
  const dir = scratchDir();
  const file = path.join(dir, 'document.txt');
  writeFileSync(file, text);
  let out;
  try {
    out = execFileSync(lint, ['--format', 'json', ...args, file], { encoding: 'utf8' });
  } catch (failure) {
    out = failure.stdout;
  }
  return JSON.parse(out).files[0];
}

// sondrel-lint's diagnostics as the server must publish them: its lines
// are counted by line feeds alone and its columns in characters, so each
// is placed through the text's string index.
export function expectedDiagnostics(text, encoding) {
  const lintLines = [0];
  for (let i = 0; i < text.length; i += 1) if (text[i] === '\n') lintLines.push(i + 1);
  const indexAt = (line, column) => {
    let index = lintLines[line - 1];
    for (let c = 1; c < column; c += 1) index += text.codePointAt(index) > 0xffff ? 2 : 1;
    return index;
  };
  return lintJson(text).diagnostics.map((d) => ({
    range: d.line === 0
      ? { start: { line: 0, character: 0 }, end: { line: 0, character: 0 } }
      : { start: positionOf(text, indexAt(d.line, d.column), encoding),
          end: positionOf(text, indexAt(d.line, d.end_column), encoding) },
    severity: d.severity === 'error' ? 1 : 2,
    code: d.code,
    message: d.message,
  }));
}

// The parts of a published diagnostic that sondrel-lint also gives.
export function comparable(diagnostics) {
  return diagnostics.map(({ range, severity, code, message }) => ({ range, severity, code, message }));
}

// Bytes no client should send: the server answers what it can, drops what
// it cannot read, never crashes, and ends cleanly when its input ends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { protocol, startRawServer, frame, initializeMessage } from './support.mjs';

const { ErrorCodes } = protocol;

async function initialized() {
  const raw = startRawServer();
  raw.send(initializeMessage(1));
  assert.ok((await raw.nextMessage((m) => m.id === 1)).result);
  raw.send({ jsonrpc: '2.0', method: 'initialized', params: {} });
  return raw;
}

// Whether the server still reads messages in step: a request answered.
async function stillAnswers(raw, id) {
  raw.send({ jsonrpc: '2.0', id, method: 'textDocument/hover',
    params: { textDocument: { uri: 'file:///wire.txt' }, position: { line: 0, character: 0 } } });
  return (await raw.nextMessage((m) => m.id === id)) !== null;
}

async function endsCleanly(raw, what = '') {
  raw.end();
  const { code, signal } = await raw.exited;
  assert.equal(signal, null, `${what}: not ended by a signal`);
  assert.ok(code === 0 || code === 1, `${what}: exit status ${code}`);
}

test('bodies that are not JSON-RPC are answered as errors, and reading goes on', async () => {
  const raw = await initialized();
  const cases = [
    ['garbage', Buffer.from('this is not JSON'), ErrorCodes.ParseError],
    ['truncated JSON', Buffer.from('{"jsonrpc": "2.0", "id": 5, "method": "textDoc'), ErrorCodes.ParseError],
    ['bytes that are not UTF-8', Buffer.concat([Buffer.from('{"jsonrpc": "2.0", "id": 4, "method": "shutdown", "x": "'),
      Buffer.from([0xff, 0xfe]), Buffer.from('"}')]), ErrorCodes.ParseError],
    ['no method', Buffer.from('{"jsonrpc": "2.0", "id": 6}'), ErrorCodes.InvalidRequest],
    ['a method that is no string', Buffer.from('{"jsonrpc": "2.0", "id": 7, "method": 7}'), ErrorCodes.InvalidRequest],
    ['params that are no object', Buffer.from('{"jsonrpc": "2.0", "id": 8, "method": "textDocument/diagnostic", "params": 3}'),
      ErrorCodes.InvalidParams],
    ['a document that is no document', Buffer.from(JSON.stringify({ jsonrpc: '2.0', id: 9, method: 'textDocument/diagnostic',
      params: { textDocument: 5 } })), ErrorCodes.InvalidParams],
  ];
  for (const [what, body, code] of cases) {
    raw.write(frame(body));
    const answer = await raw.nextMessage((m) => m.error);
    assert.equal(answer?.error.code, code, what);
  }
  assert.ok(await stillAnswers(raw, 100));
  // A notification that cannot be read is dropped without an answer.
  raw.send({ jsonrpc: '2.0', method: 'textDocument/didOpen', params: { textDocument: 5 } });
  assert.ok(await stillAnswers(raw, 101));
  await endsCleanly(raw);
});

// JSON-RPC answers a message that is JSON but no request object with an
// invalid request error (its id null).
test('JSON that is no message', async () => {
  const raw = await initialized();
  for (const body of ['[]', '42', '"x"', 'null']) {
    raw.write(frame(Buffer.from(body)));
    raw.send({ jsonrpc: '2.0', id: body, method: 'shutdown' });
    const answers = [];
    for (let m = await raw.nextMessage(); m && m.id !== body; m = await raw.nextMessage()) answers.push(m);
    assert.deepEqual(answers.map((m) => m.error?.code), [ErrorCodes.InvalidRequest], body);
  }
  await endsCleanly(raw);
});

test('headers without a usable Content-Length', async () => {
  const cases = [
    ['no Content-Length', Buffer.from('Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}')],
    ['a Content-Length that is no number', Buffer.from('Content-Length: many\r\n\r\n{}')],
    ['a negative Content-Length', Buffer.from('Content-Length: -5\r\n\r\n{}')],
    ['a line without a colon', Buffer.from('Content-Length 2\r\n\r\n{}')],
  ];
  for (const [what, bytes] of cases) {
    const raw = await initialized();
    raw.write(bytes);
    await endsCleanly(raw, what);
  }
  // A header it cannot use is passed over, and the message after it read.
  const raw = await initialized();
  raw.write(Buffer.from('Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n'));
  assert.ok(await stillAnswers(raw, 60));
  await endsCleanly(raw);
});

// The server runs with its address space capped at 1 GB (under
// AddressSanitizer, which reserves far more, with its largest allocation
// capped instead), so that taking the memory would end it by a signal.
test('a Content-Length of 2 GB is refused without taking the memory', async () => {
  const raw = startRawServer({ memoryCapKb: 1024 * 1024 });
  raw.send(initializeMessage(1));
  assert.ok((await raw.nextMessage((m) => m.id === 1)).result);
  raw.write(Buffer.from('Content-Length: 2147483648\r\n\r\n{"jsonrpc": "2.0", "id": 2, "method": "shutdown"}'));
  await endsCleanly(raw);
  // The same past the largest size a Content-Length can hold.
  const huge = startRawServer({ memoryCapKb: 1024 * 1024 });
  huge.write(Buffer.from('Content-Length: 99999999999999999999999999\r\n\r\n{}'));
  await endsCleanly(huge);
});

// A body too large to hold is skipped as it arrives: reading goes on
// after it, and the server's memory never held it.
test('a body of 257 MiB is passed over without being held', async () => {
  const raw = await initialized();
  const mebibyte = Buffer.alloc(1024 * 1024, 0x20);
  await raw.writeAll(Buffer.from(`Content-Length: ${257 * mebibyte.length}\r\n\r\n`));
  for (let i = 0; i < 257; i += 1) await raw.writeAll(mebibyte);
  assert.ok(await stillAnswers(raw, 50));
  const peak = Number(/VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${raw.child.pid}/status`, 'utf8'))[1]);
  assert.ok(peak < 160 * 1024, `peak resident memory ${peak} kB`);
  await endsCleanly(raw);
});

test('an end of input in the middle of a message', async () => {
  for (const tail of ['Content-Len', 'Content-Length: 100\r\n', 'Content-Length: 100\r\n\r\n{"jsonrpc":']) {
    const raw = await initialized();
    raw.write(Buffer.from(tail));
    await endsCleanly(raw);
  }
});

test('positions past the end and a document never opened', async () => {
  const raw = await initialized();
  const uri = 'file:///wire/past.txt';
  raw.send({ jsonrpc: '2.0', method: 'textDocument/didOpen',
    params: { textDocument: { uri, languageId: 'sondrel', version: 1, text: 'MPS 2\n' } } });
  const positions = [{ line: 0, character: 1e9 }, { line: 1e9, character: 0 }, { line: 2 ** 31, character: 2 ** 31 }];
  let id = 10;
  for (const position of positions) {
    for (const method of ['textDocument/hover', 'textDocument/completion', 'textDocument/signatureHelp']) {
      raw.send({ jsonrpc: '2.0', id, method, params: { textDocument: { uri }, position } });
      const answer = await raw.nextMessage((m) => m.id === id);
      assert.ok(answer && answer.error?.code !== ErrorCodes.InternalError, `${method} at ${JSON.stringify(position)}`);
      id += 1;
    }
  }
  for (const method of ['textDocument/hover', 'textDocument/codeAction', 'textDocument/documentSymbol']) {
    raw.send({ jsonrpc: '2.0', id, method, params: { textDocument: { uri: 'file:///wire/never.txt' },
      position: { line: 0, character: 0 }, range: { start: { line: 0, character: 0 }, end: { line: 0, character: 0 } },
      context: { diagnostics: [] } } });
    const answer = await raw.nextMessage((m) => m.id === id);
    assert.ok(answer, `${method} on a document never opened is answered`);
    id += 1;
  }
  assert.ok(await stillAnswers(raw, id));
  await endsCleanly(raw);
});

// The server's life as the protocol orders it: initialize and what it
// advertises, the position encoding it agrees to, requests out of turn,
// cancellation, and the exit status.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  protocol, server, startServer, initialize, shutDown, open, startRawServer, initializeMessage,
} from './support.mjs';

const { ErrorCodes, LSPErrorCodes } = protocol;

async function errorOf(promise) {
  try {
    await promise;
  } catch (failure) {
    return failure.code;
  }
  return undefined;
}

test('--version and --help', () => {
  assert.match(execFileSync(server, ['--version'], { encoding: 'utf8' }), /^sondrel-lsp \d+\.\d+\.\d+\n$/i);
  assert.match(execFileSync(server, ['--help'], { encoding: 'utf8' }), /sondrel-lsp/);
});

test('the position encoding agreed', async () => {
  const cases = [
    [undefined, 'utf-16'],
    [['utf-16'], 'utf-16'],
    [['utf-16', 'utf-8'], 'utf-8'],
    [['utf-8', 'utf-32', 'utf-16'], 'utf-8'],
    [['utf-32'], 'utf-32'],
    [['utf-32', 'utf-16'], 'utf-32'],
    [['latin-1'], 'utf-16'],
  ];
  for (const [offered, agreed] of cases) {
    const session = startServer();
    const result = await initialize(session, { positionEncodings: offered });
    const encoding = result.capabilities.positionEncoding ?? 'utf-16';
    assert.equal(encoding, agreed, `offered ${JSON.stringify(offered)}`);
    assert.deepEqual(await shutDown(session), { code: 0, signal: null });
  }
});

// Every request a capability announces is answered, and the usual ones it
// does not announce are refused as not found.
test('capabilities advertised are those implemented', async () => {
  const session = startServer();
  const { capabilities } = await initialize(session);
  const uri = 'file:///capabilities/commands.txt';
  open(session, uri, 'MPS 2\nPTX 2 36000\n');
  const textDocument = { uri };
  const position = { line: 1, character: 1 };
  const range = { start: { line: 0, character: 0 }, end: { line: 2, character: 0 } };
  const requests = [
    ['hoverProvider', 'textDocument/hover', { textDocument, position }],
    ['completionProvider', 'textDocument/completion', { textDocument, position }],
    ['signatureHelpProvider', 'textDocument/signatureHelp', { textDocument, position: { line: 0, character: 4 } }],
    ['codeActionProvider', 'textDocument/codeAction', { textDocument, range, context: { diagnostics: [] } }],
    ['inlayHintProvider', 'textDocument/inlayHint', { textDocument, range }],
    ['codeLensProvider', 'textDocument/codeLens', { textDocument }],
    ['documentSymbolProvider', 'textDocument/documentSymbol', { textDocument }],
    ['diagnosticProvider', 'textDocument/diagnostic', { textDocument }],
    ['definitionProvider', 'textDocument/definition', { textDocument, position }],
    ['referencesProvider', 'textDocument/references', { textDocument, position, context: { includeDeclaration: true } }],
    ['renameProvider', 'textDocument/rename', { textDocument, position, newName: 'PTO' }],
    ['documentFormattingProvider', 'textDocument/formatting', { textDocument, options: { tabSize: 2, insertSpaces: true } }],
    ['foldingRangeProvider', 'textDocument/foldingRange', { textDocument }],
    ['semanticTokensProvider', 'textDocument/semanticTokens/full', { textDocument }],
    ['workspaceSymbolProvider', 'workspace/symbol', { query: '' }],
  ];
  const advertised = [];
  for (const [capability, method, params] of requests) {
    const code = await errorOf(session.connection.sendRequest(method, params));
    if (capabilities[capability]) {
      advertised.push(method);
      assert.notEqual(code, ErrorCodes.MethodNotFound, `${method} is advertised by ${capability}`);
    } else {
      assert.equal(code, ErrorCodes.MethodNotFound, `${method} is answered without ${capability}`);
    }
  }
  assert.equal(await errorOf(session.connection.sendRequest('sondrel/noSuchRequest', {})), ErrorCodes.MethodNotFound);
  // A notification nobody knows, and one of the protocol's own that it may
  // ignore, are not answered and change nothing.
  session.connection.sendNotification('sondrel/noSuchNotification', {});
  session.connection.sendNotification('$/setTrace', { value: 'off' });
  assert.equal((await session.connection.sendRequest('textDocument/diagnostic', { textDocument })).kind, 'full');
  assert.deepEqual(await shutDown(session), { code: 0, signal: null });
});

test('every feature of a command file is offered', async () => {
  const session = startServer();
  const { capabilities } = await initialize(session);
  await shutDown(session);
  const missing = ['hoverProvider', 'completionProvider', 'signatureHelpProvider', 'codeActionProvider',
    'documentSymbolProvider', 'executeCommandProvider', 'diagnosticProvider']
    .filter((capability) => !capabilities[capability]);
  if (!capabilities.inlayHintProvider && !capabilities.codeLensProvider) missing.push('inlayHintProvider');
  assert.deepEqual(missing, []);
});

test('requests out of turn', async () => {
  const raw = startRawServer();
  raw.send({ jsonrpc: '2.0', id: 1, method: 'textDocument/hover',
    params: { textDocument: { uri: 'file:///a.txt' }, position: { line: 0, character: 0 } } });
  assert.equal((await raw.nextMessage((m) => m.id === 1)).error.code, ErrorCodes.ServerNotInitialized);
  // A notification before initialize is dropped without an answer.
  raw.send({ jsonrpc: '2.0', method: 'textDocument/didOpen',
    params: { textDocument: { uri: 'file:///a.txt', languageId: 'sondrel', version: 1, text: 'PTX 1\n' } } });
  raw.send(initializeMessage(2));
  assert.ok((await raw.nextMessage((m) => m.id === 2)).result.capabilities);
  raw.send(initializeMessage(3));
  assert.equal((await raw.nextMessage((m) => m.id === 3)).error.code, ErrorCodes.InvalidRequest);
  raw.send({ jsonrpc: '2.0', method: 'initialized', params: {} });
  raw.send({ jsonrpc: '2.0', id: 4, method: 'shutdown' });
  assert.equal((await raw.nextMessage((m) => m.id === 4)).result, null);
  raw.send({ jsonrpc: '2.0', id: 5, method: 'textDocument/hover',
    params: { textDocument: { uri: 'file:///a.txt' }, position: { line: 0, character: 0 } } });
  assert.equal((await raw.nextMessage((m) => m.id === 5)).error.code, ErrorCodes.InvalidRequest);
  raw.send({ jsonrpc: '2.0', method: 'exit' });
  assert.deepEqual(await raw.exited, { code: 0, signal: null });
});

test('the exit status: 0 after shutdown, 1 without, and an end of input is an end', async () => {
  const withoutShutdown = startServer();
  await initialize(withoutShutdown);
  withoutShutdown.connection.sendNotification(protocol.ExitNotification.type);
  assert.deepEqual(await withoutShutdown.exited, { code: 1, signal: null });

  const vanished = startRawServer();
  vanished.send(initializeMessage(1));
  await vanished.nextMessage((m) => m.id === 1);
  vanished.send({ jsonrpc: '2.0', method: 'textDocument/didOpen',
    params: { textDocument: { uri: 'file:///vanished.txt', languageId: 'sondrel', version: 1, text: 'MPS 2\n' } } });
  vanished.end();
  assert.deepEqual(await vanished.exited, { code: 1, signal: null });

  const afterShutdown = startRawServer();
  afterShutdown.send(initializeMessage(1));
  afterShutdown.send({ jsonrpc: '2.0', id: 2, method: 'shutdown' });
  await afterShutdown.nextMessage((m) => m.id === 2);
  afterShutdown.end();
  assert.equal((await afterShutdown.exited).signal, null);
});

// Each request is answered exactly once, with its result or as cancelled,
// whether its cancellation comes before it is read, while it waits, or
// after its answer; a cancellation of nothing is no error.
test('cancellation', async () => {
  const raw = startRawServer();
  raw.send(initializeMessage(1));
  await raw.nextMessage((m) => m.id === 1);
  raw.send({ jsonrpc: '2.0', method: 'initialized', params: {} });
  const uri = 'file:///cancel/commands.txt';
  raw.send({ jsonrpc: '2.0', method: 'textDocument/didOpen',
    params: { textDocument: { uri, languageId: 'sondrel', version: 1, text: 'PFD 2 1000\n'.repeat(2000) } } });
  raw.send({ jsonrpc: '2.0', method: '$/cancelRequest', params: { id: 99 } });
  const method = (id) => (id % 2 ? 'textDocument/hover' : 'textDocument/documentSymbol');
  const request = (id) => ({ jsonrpc: '2.0', id, method: method(id),
    params: { textDocument: { uri }, position: { line: id, character: 1 } } });
  // What each kind of request gets when nothing cancels it.
  const uncancelled = {};
  for (const id of [1001, 1002]) {
    raw.send(request(id));
    uncancelled[method(id)] = (await raw.nextMessage((m) => m.id === id)).error?.code;
  }
  const ids = Array.from({ length: 40 }, (_, i) => 100 + i);
  for (const id of ids) {
    if (id % 3 === 0) raw.send({ jsonrpc: '2.0', method: '$/cancelRequest', params: { id } });
    raw.send(request(id));
    if (id % 3 === 1) raw.send({ jsonrpc: '2.0', method: '$/cancelRequest', params: { id } });
  }
  raw.send({ jsonrpc: '2.0', id: 'last', method: 'shutdown' });
  await raw.nextMessage((m) => m.id === 'last');
  for (const id of ids) {
    const answer = await raw.nextMessage((m) => m.id === id);
    assert.ok(answer, `request ${id} is answered`);
    const code = answer.error?.code;
    assert.ok(code === uncancelled[method(id)] || code === LSPErrorCodes.RequestCancelled, `request ${id}: ${code}`);
  }
  raw.send({ jsonrpc: '2.0', method: 'exit' });
  raw.end();
  assert.deepEqual(await raw.exited, { code: 0, signal: null });
  assert.equal(await raw.nextMessage((m) => ids.includes(m.id) || m.id === 99), null, 'no second answer');
});

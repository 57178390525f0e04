// Documents as the server holds them: opened, changed whole or by ranges in
// each position encoding, and their diagnostics always those sondrel-lint
// finds on the same text, placed in the agreed encoding.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import {
  protocol, lint, examples, startServer, initialize, shutDown, open, applyChange, positionOf, lineStarts,
  expectedDiagnostics, comparable,
} from './support.mjs';

const encodings = ['utf-8', 'utf-16', 'utf-32'];

// Lines that place characters differently in each encoding: outside the
// Basic Multilingual Plane, tabs, CR LF, a lone CR, NUL and a no-break space.
const awkward = [
  'MPS 2\rMIS 1 500', 'PTX 1\r', 'PFD\t2 1000', '😀 x', 'DTD 2 2000 😀é', '\0MPS 2',
  'PTO\u00a02 36000', 'PNB 3E8;PTX 4', '// === 😀 ===', '\ufeffMIS 1 500', 'MIS 1 500', '',
].join('\n');

function exampleTexts() {
  const texts = [['awkward', awkward]];
  for (const dir of [examples, path.join(examples, 'rejections')]) {
    for (const name of readdirSync(dir).filter((n) => n.endsWith('.txt')).sort()) {
      const bytes = readFileSync(path.join(dir, name));
      const text = bytes.toString('utf8');
      // A client can send only text: a file that is not UTF-8 is left out.
      if (Buffer.from(text, 'utf8').equals(bytes)) texts.push([name, text]);
    }
  }
  return texts;
}

test('diagnostics on open are sondrel-lint\'s, in every encoding', async () => {
  for (const encoding of encodings) {
    const session = startServer();
    assert.equal((await initialize(session, { positionEncodings: [encoding] })).capabilities.positionEncoding ?? 'utf-16',
      encoding);
    for (const [name, text] of exampleTexts()) {
      const uri = `file:///open/${encoding}/${name}`;
      open(session, uri, text, 7);
      const published = await session.waitForDiagnostics(uri);
      assert.equal(published.version, 7, `${name}: the version`);
      assert.deepEqual(comparable(published.diagnostics), expectedDiagnostics(text, encoding), `${name} in ${encoding}`);
    }
    assert.deepEqual(await shutDown(session), { code: 0, signal: null });
  }
});

// A small generator of its own, seeded, so that a failure comes back the
// same on every run.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

const pieces = ['PTX', 'PTO 2 36000', 'MIS 1 500', ' ', '2', '0', '\n', '\r\n', '\r', '\t', '😀', 'é', '\u00a0',
  '\0', ';', '// === Park ===\n', 'PNB 3E8', 'x', '\ufeff', ''];

// A range anywhere in the text, now and then past a line's end, past the
// last line (up to the largest position the protocol allows), inside a
// character, or backwards.
function randomRange(next, text, encoding) {
  const starts = lineStarts(text);
  const largest = 2 ** 31 - 1;
  const position = () => {
    const line = next() < 0.04 ? largest : Math.floor(next() * (starts.length + 1));
    const character = next() < 0.04 ? largest : Math.floor(next() * 14);
    return { line, character };
  };
  const a = position();
  if (next() < 0.3) return { start: a, end: a };
  const b = next() < 0.5 ? positionOf(text, Math.floor(next() * (text.length + 1)), encoding) : position();
  return { start: a, end: b };
}

test('after any sequence of edits the diagnostics are sondrel-lint\'s on the final text', async () => {
  const start = readFileSync(path.join(examples, 'mission.txt'), 'utf8');
  for (const [round, encoding] of encodings.entries()) {
    const session = startServer();
    const { capabilities } = await initialize(session, { positionEncodings: [encoding] });
    const sync = capabilities.textDocumentSync;
    assert.equal(typeof sync === 'object' ? sync.change : sync, protocol.TextDocumentSyncKind.Incremental);
    for (let run = 0; run < 8; run += 1) {
      const next = random(1000 * round + run);
      const uri = `file:///edits/${encoding}/${run}.txt`;
      let text = start;
      let version = 1;
      open(session, uri, text, version);
      const steps = 5 + Math.floor(next() * 25);
      for (let step = 0; step < steps; step += 1) {
        const changes = [];
        const count = 1 + Math.floor(next() * 3);
        for (let c = 0; c < count; c += 1) {
          const change = next() < 0.03
            ? { text: pieces[Math.floor(next() * pieces.length)].repeat(3) }
            : { range: randomRange(next, text, encoding),
                text: Array.from({ length: Math.floor(next() * 4) }, () => pieces[Math.floor(next() * pieces.length)]).join('') };
          text = applyChange(text, change, encoding);
          changes.push(change);
        }
        version += 1 + Math.floor(next() * 3);
        session.connection.sendNotification(protocol.DidChangeTextDocumentNotification.type,
          { textDocument: { uri, version }, contentChanges: changes });
      }
      const published = await session.waitForDiagnostics(uri, (p) => p.version === version);
      assert.deepEqual(comparable(published.diagnostics), expectedDiagnostics(text, encoding),
        `run ${run} in ${encoding}, final text ${JSON.stringify(text)}`);
      if (capabilities.diagnosticProvider) {
        const pulled = await session.connection.sendRequest(protocol.DocumentDiagnosticRequest.type, { textDocument: { uri } });
        assert.equal(pulled.kind, 'full');
        assert.deepEqual(comparable(pulled.items), comparable(published.diagnostics), `pulled, run ${run}`);
      }
    }
    assert.deepEqual(await shutDown(session), { code: 0, signal: null });
  }
});

test('a change out of order or to a document never opened changes nothing; a close clears', async () => {
  const session = startServer();
  await initialize(session);
  const uri = 'file:///order/commands.txt';
  open(session, uri, 'MPS 2\n', 5);
  await session.waitForDiagnostics(uri, (p) => p.version === 5);
  const change = (version, text) => session.connection.sendNotification(protocol.DidChangeTextDocumentNotification.type,
    { textDocument: { uri, version }, contentChanges: [{ text }] });
  change(3, 'PTX 1\n');
  change(5, 'PTX 1\n');
  session.connection.sendNotification(protocol.DidChangeTextDocumentNotification.type,
    { textDocument: { uri: 'file:///order/never-opened.txt', version: 2 },
      contentChanges: [{ range: { start: { line: 0, character: 0 }, end: { line: 0, character: 0 } }, text: 'PTX' }] });
  change(6, 'MIS 1 500\nPTO 2 1\n');
  const published = await session.waitForDiagnostics(uri, (p) => p.version === 6);
  assert.deepEqual(comparable(published.diagnostics), expectedDiagnostics('MIS 1 500\nPTO 2 1\n', 'utf-16'));
  assert.equal(session.published.has('file:///order/never-opened.txt'), false);
  // The stale changes were not taken: had one been, the next edit, made
  // against the text as this client holds it, would land elsewhere.
  session.connection.sendNotification(protocol.DidChangeTextDocumentNotification.type, {
    textDocument: { uri, version: 7 },
    contentChanges: [{ range: { start: { line: 1, character: 2 }, end: { line: 1, character: 3 } }, text: 'X' }],
  });
  const after = await session.waitForDiagnostics(uri, (p) => p.version === 7);
  assert.deepEqual(comparable(after.diagnostics), expectedDiagnostics('MIS 1 500\nPTX 2 1\n', 'utf-16'));
  session.connection.sendNotification(protocol.DidCloseTextDocumentNotification.type, { textDocument: { uri } });
  await session.waitForDiagnostics(uri, (p) => p.diagnostics.length === 0);
  assert.deepEqual(await shutDown(session), { code: 0, signal: null });
});

test('a deprecated command is tagged deprecated', async () => {
  const catalogue = JSON.parse(execFileSync(lint, ['--commands', '--format', 'json'], { encoding: 'utf8' })).commands;
  const deprecated = catalogue.find((c) => c.deprecated);
  assert.ok(deprecated, 'the catalogue has a deprecated command');
  const command = [deprecated.mnemonic, ...deprecated.bounds.map((b) => b.minimum.text)].join(' ');
  const session = startServer();
  await initialize(session);
  const uri = 'file:///deprecated/commands.txt';
  const text = `MPS 2\n${command}\nPTX 1\n`;
  open(session, uri, text);
  const { diagnostics } = await session.waitForDiagnostics(uri);
  assert.deepEqual(comparable(diagnostics), expectedDiagnostics(text, 'utf-16'));
  const tagged = diagnostics.filter((d) => d.tags?.includes(protocol.DiagnosticTag.Deprecated));
  assert.ok(tagged.length > 0, `a diagnostic of ${deprecated.mnemonic} is tagged: ${JSON.stringify(diagnostics)}`);
  assert.ok(tagged.every((d) => d.range.start.line === 1));
  assert.deepEqual(await shutDown(session), { code: 0, signal: null });
});

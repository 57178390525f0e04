// What the server offers on a document: hover, completion, signature help,
// quick fixes, where each SBD message starts, the outline, and the writing
// of the SBD files; each checked against the catalogue, sondrel-lint's
// plan or the files sondrel writes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, readFileSync, readdirSync, symlinkSync } from 'node:fs';
import path from 'node:path';
import {
  protocol, lint, examples, sondrel, startServer, initialize, shutDown, open, applyChange, lintJson,
  scratchDir, fileUri, indexOf,
} from './support.mjs';

const catalogue = JSON.parse(execFileSync(lint, ['--commands', '--format', 'json'], { encoding: 'utf8' })).commands;
const entry = (mnemonic) => catalogue.find((c) => c.mnemonic === mnemonic);
const textOf = (markup) => (typeof markup === 'string' ? markup
  : Array.isArray(markup) ? markup.map(textOf).join('\n') : markup?.value ?? '');

async function session(text, encoding = 'utf-16') {
  const s = startServer();
  const result = await initialize(s, { positionEncodings: [encoding] });
  const uri = `file:///features/${Math.random().toString(36).slice(2)}/commands.txt`;
  open(s, uri, text);
  await s.waitForDiagnostics(uri);
  return { ...s, uri, capabilities: result.capabilities, request: (type, params) =>
    s.connection.sendRequest(type, { textDocument: { uri }, ...params }) };
}

test('hover: a mnemonic\'s catalogue entry, a value\'s reading, a line\'s SBD message', async () => {
  const text = readFileSync(path.join(examples, 'mission.txt'), 'utf8');
  const s = await session(text);
  const lines = text.split('\n');
  const plan = lintJson(text, ['--plan']).plan;
  const hover = async (line, character) => textOf((await s.request(protocol.HoverRequest.type,
    { position: { line, character } }))?.contents);

  const pfd = lines.findIndex((l) => l.startsWith('PFD '));
  const onMnemonic = await hover(pfd, 1);
  const pfdEntry = entry('PFD');
  assert.ok(onMnemonic.includes(pfdEntry.help), onMnemonic);
  for (const bound of pfdEntry.bounds) {
    assert.ok(onMnemonic.includes(bound.minimum.text) && onMnemonic.includes(bound.maximum.text), onMnemonic);
  }
  const message = plan.findIndex((m) => m.lines.includes(pfd + 1));
  assert.match(onMnemonic, new RegExp(`\\b${message + 1} of ${plan.length}\\b.*\\b${plan[message].bytes} of 270\\b`), onMnemonic);

  // PNB reads hexadecimal: its value 3E8 is 1000.
  const pnb = lines.findIndex((l) => l.startsWith('PNB '));
  const onValue = await hover(pnb, 5);
  assert.match(onValue, /hexadecimal/i);
  assert.match(onValue, /\b1000\b/);
  assert.ok(onValue.includes(entry('PNB').bounds[0].maximum.text), onValue);

  // In a file of several messages, a line of each names its own.
  const long = readFileSync(path.join(examples, 'long_mission.txt'), 'utf8');
  const longPlan = lintJson(long, ['--plan']).plan;
  const l = await session(long);
  for (const [index, message] of longPlan.entries()) {
    const line = message.lines.at(-1) - 1;
    const shown = textOf((await l.request(protocol.HoverRequest.type, { position: { line, character: 0 } })).contents);
    assert.match(shown, new RegExp(`\\b${index + 1} of ${longPlan.length}\\b.*\\b${message.bytes} of 270\\b`),
      `line ${line + 1}: ${shown}`);
  }
  await shutDown(l);

  const sap = await session('SAP 10\n');
  const deprecated = textOf((await sap.request(protocol.HoverRequest.type, { position: { line: 0, character: 0 } })).contents);
  assert.match(deprecated, /deprecated/i);
  // A comment line and a position past the end have nothing to show.
  assert.equal(await hover(0, 3), '');
  assert.equal(await hover(1000, 0), '');
  await shutDown(sap);
  assert.deepEqual(await shutDown(s), { code: 0, signal: null });
});

test('completion: every mnemonic with its help, the deprecated tagged and last', async () => {
  const s = await session('MPS 2\n\nP\n');
  const listOf = (answer) => (Array.isArray(answer) ? answer : answer.items);
  const all = listOf(await s.request(protocol.CompletionRequest.type, { position: { line: 1, character: 0 } }));
  const labels = all.map((item) => item.label);
  assert.deepEqual([...new Set(labels)].sort(), catalogue.map((c) => c.mnemonic).sort());
  for (const item of all) {
    const help = entry(item.label).help;
    assert.ok(`${item.detail ?? ''}\n${textOf(item.documentation)}`.includes(help), `${item.label}: ${help}`);
    assert.equal(Boolean(item.tags?.includes(protocol.CompletionItemTag.Deprecated)), entry(item.label).deprecated,
      item.label);
  }
  const order = [...all].sort((a, b) => (a.sortText ?? a.label).localeCompare(b.sortText ?? b.label));
  const firstDeprecated = order.findIndex((item) => entry(item.label).deprecated);
  assert.ok(order.slice(firstDeprecated).every((item) => entry(item.label).deprecated), 'deprecated ones sort last');
  // After a letter, what the client narrows to still holds every command it
  // begins.
  const afterP = listOf(await s.request(protocol.CompletionRequest.type, { position: { line: 2, character: 1 } }))
    .map((item) => item.filterText ?? item.label).filter((label) => label.startsWith('P'));
  assert.deepEqual(afterP.sort(), catalogue.map((c) => c.mnemonic).filter((m) => m.startsWith('P')).sort());
  assert.deepEqual(await shutDown(s), { code: 0, signal: null });
});

test('signature help: the parameters with their ranges while typing values', async () => {
  const s = await session('PFD 2 \nPNB \nMPS 2\n');
  const help = async (line, character) => s.request(protocol.SignatureHelpRequest.type, { position: { line, character } });
  const pfd = await help(0, 6);
  const signature = pfd.signatures[pfd.activeSignature ?? 0];
  assert.equal(signature.parameters.length, 2);
  assert.equal(pfd.activeParameter ?? signature.activeParameter, 1);
  const parameterText = (p) => `${typeof p.label === 'string' ? p.label : signature.label.slice(...p.label)} ${textOf(p.documentation)}`;
  assert.ok(parameterText(signature.parameters[1]).includes(entry('PFD').bounds[1].maximum.text), JSON.stringify(pfd));
  const pnb = await help(1, 4);
  const pnbText = JSON.stringify(pnb);
  assert.match(pnbText, /hexadecimal/i);
  assert.equal(await help(2, 0) ?? null, null, 'no help before a command is typed');
  assert.deepEqual(await shutDown(s), { code: 0, signal: null });
});

function applyEdit(text, edit, uri, encoding) {
  const edits = [...(edit.changes?.[uri] ?? []),
    ...(edit.documentChanges ?? []).filter((c) => c.textDocument?.uri === uri).flatMap((c) => c.edits)];
  // Edits of one document never overlap and are applied from the end back.
  const placed = edits.map((e) => ({ ...e, begin: indexOf(text, e.range.start, encoding) }))
    .sort((a, b) => b.begin - a.begin);
  return placed.reduce((t, e) => applyChange(t, { range: e.range, text: e.newText }, encoding), text);
}

test('quick fixes: the did-you-mean, and each fix removes what it fixes', async () => {
  for (const encoding of ['utf-16', 'utf-8']) {
    const text = 'PFD 2 1000\nPTX 2 36000\nPTO\u00a02 36000\nMPS 2\rMIS 1 500\nDTD\u00012 2000\n😀 SAP 10\nSAP 10\n';
    const s = await session(text, encoding);
    const { diagnostics } = s.published.get(s.uri);
    let fixes = 0;
    for (const diagnostic of diagnostics) {
      const actions = await s.request(protocol.CodeActionRequest.type,
        { range: diagnostic.range, context: { diagnostics: [diagnostic], only: [protocol.CodeActionKind.QuickFix] } });
      for (const action of actions ?? []) {
        if (!action.edit) continue;
        fixes += 1;
        const fixed = applyEdit(text, action.edit, s.uri, encoding);
        // A fix names what it fixes, and the linter then finds less of each.
        assert.ok(action.diagnostics?.length, `"${action.title}" names the diagnostics it fixes`);
        for (const named of action.diagnostics) {
          const at = (t) => lintJson(t).diagnostics.filter((d) => d.code === named.code).length;
          assert.ok(at(fixed) < at(text), `"${action.title}" for ${named.code} leaves ${JSON.stringify(fixed)}`);
        }
      }
    }
    assert.ok(fixes >= 5, `quick fixes were offered (${fixes})`);
    const typo = diagnostics.find((d) => d.code === 'unknown-command');
    const typoFixes = await s.request(protocol.CodeActionRequest.type,
      { range: typo.range, context: { diagnostics: [typo] } });
    const fixedLines = typoFixes.filter((a) => a.edit).map((a) => applyEdit(text, a.edit, s.uri, encoding).split('\n')[1]);
    assert.deepEqual(fixedLines.sort(), ['PTD 2 36000', 'PTH 2 36000', 'PTO 2 36000']);
    assert.deepEqual(await shutDown(s), { code: 0, signal: null });
  }
});

test('where each SBD message starts, and the outline', async () => {
  const text = readFileSync(path.join(examples, 'long_mission.txt'), 'utf8');
  const plan = lintJson(text, ['--plan']).plan;
  const s = await session(text);
  const whole = { start: { line: 0, character: 0 }, end: { line: 10000, character: 0 } };
  const kinds = [];
  if (s.capabilities.inlayHintProvider) {
    kinds.push(['inlay hints', (await s.request(protocol.InlayHintRequest.type, { range: whole })).map((h) => ({
      line: h.position.line, label: typeof h.label === 'string' ? h.label : h.label.map((p) => p.value).join('') }))]);
  }
  if (s.capabilities.codeLensProvider) {
    kinds.push(['code lenses', (await s.request(protocol.CodeLensRequest.type, {}))
      .map((l) => ({ line: l.range.start.line, label: l.command?.title ?? '' }))]);
  }
  assert.ok(kinds.length > 0, 'inlay hints or code lenses are offered');
  for (const [kind, marks] of kinds) {
    assert.deepEqual(marks.map((m) => m.line), plan.map((m) => m.lines[0] - 1), kind);
    marks.forEach((mark, i) => {
      assert.match(mark.label, new RegExp(`\\b${i + 1} of ${plan.length}\\b.*\\b${plan[i].bytes} of 270\\b`), `${kind}: ${mark.label}`);
    });
  }

  const flatten = (symbols) => symbols.flatMap((sym) => [sym, ...flatten(sym.children ?? [])]);
  const tree = await s.request(protocol.DocumentSymbolRequest.type, {});
  const symbols = flatten(tree);
  // Each range lies in the document and holds its selection range and its
  // children's ranges, as clients require.
  const lineCount = text.split('\n').length;
  const before = (a, b) => a.line < b.line || (a.line === b.line && a.character <= b.character);
  const inside = (inner, outer) => before(outer.start, inner.start) && before(inner.end, outer.end);
  const check = (sym, parent) => {
    assert.ok(before(sym.range.start, sym.range.end) && sym.range.end.line < lineCount, JSON.stringify(sym.range));
    assert.ok(inside(sym.selectionRange, sym.range), `${sym.name}: its selection range is inside its range`);
    if (parent) assert.ok(inside(sym.range, parent.range), `${sym.name} lies inside ${parent.name}`);
    for (const child of sym.children ?? []) check(child, sym);
  };
  for (const sym of tree) check(sym);
  const headings = text.split('\n').map((l) => /^\/\/ === (.*) ===$/.exec(l)?.[1]).filter(Boolean);
  for (const heading of headings) assert.ok(symbols.some((sym) => sym.name.includes(heading)), heading);
  assert.equal(symbols.filter((sym) => /message/i.test(sym.name)).length, plan.length, JSON.stringify(symbols.map((x) => x.name)));
  assert.deepEqual(await shutDown(s), { code: 0, signal: null });

  // Where the encoder refuses a command there is no plan, and no marks.
  const refused = 'MPS 2\nDTD 2 2000 \u00e9\n';
  assert.equal(lintJson(refused, ['--plan']).plan, null);
  const r = await session(refused);
  if (r.capabilities.inlayHintProvider) assert.deepEqual(await r.request(protocol.InlayHintRequest.type, { range: whole }) ?? [], []);
  if (r.capabilities.codeLensProvider) assert.deepEqual(await r.request(protocol.CodeLensRequest.type, {}) ?? [], []);
  assert.deepEqual(await shutDown(r), { code: 0, signal: null });
});

// The files the command writes next to the document are those sondrel
// writes for the same file, and it refuses what sondrel refuses.
test('writing the SBD files', async () => {
  const s = startServer();
  const { capabilities } = await initialize(s);
  const commands = capabilities.executeCommandProvider?.commands ?? [];
  assert.equal(commands.length, 1, JSON.stringify(commands));
  // The last case: the first SBD file's name is a link to the input.
  const cases = [['long_mission.txt', true, false], ['rejections/unknown_mnemonic.txt', false, false],
    ['mission.txt', false, true]];
  for (const [name, ok, linked] of cases) {
    const here = scratchDir();
    const there = scratchDir();
    const file = path.join(here, path.basename(name));
    for (const dir of [here, there]) {
      copyFileSync(path.join(examples, name), path.join(dir, path.basename(name)));
      if (linked) symlinkSync(path.basename(name), path.join(dir, `${path.basename(name)}.0.sbd`));
    }
    const uri = fileUri(file);
    open(s, uri, readFileSync(file, 'utf8'));
    await s.waitForDiagnostics(uri);
    let refused = false;
    let answer;
    try {
      answer = await s.connection.sendRequest(protocol.ExecuteCommandRequest.type, { command: commands[0], arguments: [uri] });
    } catch {
      refused = true;
    }
    let sondrelRefused = false;
    try {
      execFileSync(sondrel, [path.basename(name)], { cwd: there, stdio: 'pipe' });
    } catch {
      sondrelRefused = true;
    }
    assert.equal(sondrelRefused, !ok);
    const written = (dir) => readdirSync(dir).filter((n) => n.endsWith('.sbd')).sort();
    assert.deepEqual(written(here), written(there), name);
    for (const sbd of written(there)) {
      assert.deepEqual(readFileSync(path.join(here, sbd)), readFileSync(path.join(there, sbd)), sbd);
    }
    if (ok) {
      assert.equal(answer.written, true, JSON.stringify(answer));
      assert.deepEqual(answer.files.map((f) => path.basename(f)).sort(), written(there));
    } else {
      assert.ok(refused || (answer.written === false && answer.files.length === 0), JSON.stringify(answer));
    }
    assert.deepEqual(readFileSync(file), readFileSync(path.join(examples, name)), 'the input is as it was');
  }
  // A document whose text is not what its file holds is refused, and
  // nothing is written.
  const here = scratchDir();
  const file = path.join(here, 'mission.txt');
  copyFileSync(path.join(examples, 'mission.txt'), file);
  const uri = fileUri(file);
  open(s, uri, `${readFileSync(file, 'utf8')}PTO 2 100\n`);
  await s.waitForDiagnostics(uri);
  const unsaved = await s.connection.sendRequest(protocol.ExecuteCommandRequest.type, { command: commands[0], arguments: [uri] })
    .catch(() => ({ written: false, files: [] }));
  assert.ok(unsaved.written === false && unsaved.files.length === 0, JSON.stringify(unsaved));
  assert.deepEqual(readdirSync(here), ['mission.txt']);
  assert.deepEqual(await shutDown(s), { code: 0, signal: null });
});

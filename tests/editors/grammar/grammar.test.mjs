// The command-file grammar shipped with the VS Code extension, run through
// the same TextMate engine and regular-expression library that VS Code uses:
// the scopes of a small fixture pinned token by token, and every example's
// lines classified as the linter reads them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import textmate from 'vscode-textmate';
import { loadGrammar } from './textmate.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../..');
const grammarPath = path.join(root, 'editors/vscode/syntaxes/sondrel.tmLanguage.json');

// Each line's tokens as [text, innermost scope], the root scope left out.
function tokenize(grammar, text) {
  let state = textmate.INITIAL;
  return text.split('\n').map((line) => {
    const result = grammar.tokenizeLine(line, state);
    state = result.ruleStack;
    return result.tokens.map((token) => [
      line.slice(token.startIndex, token.endIndex),
      token.scopes.length > 1 ? token.scopes.at(-1) : '',
    ]);
  });
}

const grammar = await loadGrammar(grammarPath);

test('the scopes of each kind of line', () => {
  const cases = [
    ['// === Park and profile ===', [
      ['//', 'punctuation.definition.comment.sondrel'], [' ', 'comment.line.heading.sondrel'],
      ['===', 'punctuation.definition.heading.sondrel'], [' ', 'comment.line.heading.sondrel'],
      ['Park and profile', 'markup.heading.sondrel'], [' ', 'comment.line.heading.sondrel'],
      ['===', 'punctuation.definition.heading.sondrel']]],
    ['; park at 1000 dbar', [[';', 'punctuation.definition.comment.sondrel'], [' park at 1000 dbar', 'comment.line.sondrel']]],
    ['=== Mission ===', [
      ['===', 'punctuation.definition.heading.sondrel'], [' ', 'comment.line.heading.sondrel'],
      ['Mission', 'markup.heading.sondrel'], [' ', 'comment.line.heading.sondrel'],
      ['===', 'punctuation.definition.heading.sondrel']]],
    ['!MIS 1 500', [['!', 'punctuation.definition.comment.sondrel'], ['MIS 1 500', 'comment.line.sondrel']]],
    ['MIS 1 500', [['MIS', 'keyword.other.mnemonic.sondrel'], [' ', ''],
      ['1', 'constant.numeric.integer.sondrel'], [' ', ''], ['500', 'constant.numeric.integer.sondrel']]],
    ['PNB 3E8', [['PNB', 'keyword.other.mnemonic.sondrel'], [' ', ''], ['3E8', 'constant.numeric.hex.sondrel']]],
    ['ICT -150', [['ICT', 'keyword.other.mnemonic.sondrel'], [' ', ''], ['-150', 'constant.numeric.integer.sondrel']]],
    ['pp0 0x1f', [['pp0', 'keyword.other.mnemonic.sondrel'], [' ', ''], ['0x1f', 'constant.numeric.hex.sondrel']]],
    ['MPS 2;MIS 1 500', [['MPS', 'keyword.other.mnemonic.sondrel'], [' ', ''],
      ['2', 'constant.numeric.integer.sondrel'], [';', 'punctuation.separator.command.sondrel'],
      ['MIS', 'keyword.other.mnemonic.sondrel'], [' ', ''], ['1', 'constant.numeric.integer.sondrel'], [' ', ''],
      ['500', 'constant.numeric.integer.sondrel']]],
    // Not a comment: the marker is not the line's first character.
    ['  // then descend', [['  ', ''], ['//', 'invalid.illegal.mnemonic.sondrel'], [' then descend', '']]],
    ['MISS 1 500', [['MISS', 'invalid.illegal.mnemonic.sondrel'], [' ', ''],
      ['1', 'constant.numeric.integer.sondrel'], [' ', ''], ['500', 'constant.numeric.integer.sondrel']]],
    // A tab joins the value to the mnemonic; a unit is no value.
    ['MPS\t2', [['MPS\t2', 'invalid.illegal.mnemonic.sondrel']]],
    ['PTO 2 36,000', [['PTO', 'keyword.other.mnemonic.sondrel'], [' ', ''],
      ['2', 'constant.numeric.integer.sondrel'], [' 36,000', '']]],
    ['SGT 15 min', [['SGT', 'keyword.other.mnemonic.sondrel'], [' ', ''],
      ['15', 'constant.numeric.integer.sondrel'], [' min', '']]],
  ];
  for (const [line, expected] of cases) {
    assert.deepEqual(tokenize(grammar, line)[0].filter(([text]) => text !== ''), expected, line);
  }
});

// Every line of every example: a comment line is comment from its first
// character to its last, and a command line the linter finds nothing wrong
// with starts with a mnemonic whose values are all numbers.
test('every example line is classified as the linter reads it', () => {
  const lint = process.env.SONDREL_LINT;
  assert.ok(lint, 'SONDREL_LINT names the sondrel-lint program');
  const examples = path.join(root, 'examples');
  const files = [
    ...readdirSync(examples).filter((name) => name.endsWith('.txt')).map((name) => path.join(examples, name)),
    ...readdirSync(path.join(examples, 'rejections')).map((name) => path.join(examples, 'rejections', name)),
  ];
  let commands = 0;
  for (const file of files) {
    const bytes = readFileSync(file);
    let report;
    try {
      report = execFileSync(lint, ['--format', 'json', file], { encoding: 'utf8' });
    } catch (failure) {
      report = failure.stdout;
    }
    const flagged = new Set(JSON.parse(report).files[0].diagnostics.map((d) => d.line));
    const lines = bytes.toString('utf8').replace(/\n$/, '').split('\n');
    tokenize(grammar, lines.join('\n')).forEach((tokens, index) => {
      const where = `${path.relative(root, file)}:${index + 1}`;
      const line = lines[index];
      if (/^[/!;=]/.test(line)) {
        assert.ok(tokens.every(([, scope]) => scope.includes('comment') || scope.includes('heading')), where);
      } else if (!flagged.has(index + 1) && line.trim() !== '') {
        commands += 1;
        assert.equal(tokens[0][1], 'keyword.other.mnemonic.sondrel', where);
        const words = tokens.filter(([text]) => text.trim() !== '');
        for (const [text, scope] of words.slice(1)) {
          assert.match(scope, /^constant\.numeric\.|^punctuation\.separator|^keyword\.other\.mnemonic/, `${where}: ${text}`);
        }
      }
    });
  }
  assert.ok(commands > 10, `the examples hold commands the linter accepts (${commands})`);
});

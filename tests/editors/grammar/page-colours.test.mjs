// The browser page colours its editor by reading the same command-file
// grammar with a small tokenizer of its own: held here against the
// TextMate engine VS Code uses, character by character, on every example
// line and on lines made to reach each rule's edges, and every scope the
// grammar names has a colour on the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import textmate from 'vscode-textmate';
import { loadGrammar } from './textmate.mjs';
import { grammarTokenizer, scopeClass } from '../../../web/src/editor/grammar-tokens.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../..');
const grammarPath = path.join(root, 'editors/vscode/syntaxes/sondrel.tmLanguage.json');
const rawGrammar = JSON.parse(readFileSync(grammarPath, 'utf8'));

const engine = await loadGrammar(grammarPath);
const pageTokenizer = grammarTokenizer(rawGrammar);

// The innermost scope of each UTF-16 unit of `line`, '' for none.
function engineScopes(line) {
  const scopes = new Array(line.length).fill('');
  for (const token of engine.tokenizeLine(line, textmate.INITIAL).tokens) {
    const scope = token.scopes.length > 1 ? token.scopes.at(-1) : '';
    for (let i = token.startIndex; i < Math.min(token.endIndex, line.length); ++i) scopes[i] = scope;
  }
  return scopes;
}

function pageScopes(line) {
  const scopes = new Array(line.length).fill('');
  for (const { from, to, scope } of pageTokenizer(line)) {
    for (let i = from; i < to; ++i) scopes[i] = scope;
  }
  return scopes;
}

const madeLines = [
  '', ' ', '// === Park and profile ===', '//=== no blank ===', '!! === Two marks ===   ', '=== Mission ===', '===',
  '; park', '=x', '/', 'MIS 1 500', 'MIS  1  500  ', '  MIS 1 500', 'MIS 1 500;MPS 2', 'MPS 2 ; PNB 3E8', ';MIS 1',
  'PNB 3E8', 'pnb 3e8', 'PP0 0x1F', 'ICT -150', 'ICT +150', 'ICT --150', 'MISS 1', 'M 1', 'M1 2', '1MS 2', 'MIS\t1 500',
  'MIS 1\t500', 'SGT 15 min', 'PTO 2 36,000', 'MIS 1 500 // then descend', 'M\u00e9S 1', 'MIS 1 \u{1F30A}', 'MIS 1 0x',
  'MIS ABC DEF0', 'MIS 12AB', 'MIS ;', ';;;', 'MIS 1 500;', '  // indented',
];

function exampleLines() {
  const examples = path.join(root, 'examples');
  const files = [
    ...readdirSync(examples).filter((name) => name.endsWith('.txt')).map((name) => path.join(examples, name)),
    ...readdirSync(path.join(examples, 'rejections')).map((name) => path.join(examples, 'rejections', name)),
  ];
  return files.flatMap((file) => readFileSync(file, 'utf8').split('\n').map((line) => line.replace(/\r$/, '')));
}

test('the page finds the scopes the TextMate engine finds', () => {
  const lines = [...madeLines, ...exampleLines()];
  assert.ok(lines.length > madeLines.length + 50);
  for (const line of lines) {
    assert.deepEqual(pageScopes(line), engineScopes(line), JSON.stringify(line));
  }
});

test('every scope the grammar names has a colour on the page', () => {
  const names = new Set();
  const walk = (value) => {
    if (Array.isArray(value)) value.forEach(walk);
    else if (value && typeof value === 'object') {
      for (const [key, inner] of Object.entries(value)) {
        if (key === 'name' && typeof inner === 'string' && inner.includes('.')) names.add(inner);
        else walk(inner);
      }
    }
  };
  walk(rawGrammar.repository);
  assert.ok(names.size > 5);
  for (const name of names) assert.ok(scopeClass(name), `${name} has no class on the page`);
});

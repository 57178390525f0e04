// The VS Code extension as scripts/build-editors packages it: the files an
// editor loads are those of editors/vscode, and every package the client
// needs at run time is inside.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const source = path.join(root, 'editors/vscode');
const vsix = process.env.SONDREL_VSIX;

const entries = new Set(execFileSync('unzip', ['-Z1', vsix], { encoding: 'utf8' }).split('\n'));
const member = (name) => execFileSync('unzip', ['-p', vsix, name]);

test('the extension files are those of editors/vscode', () => {
  const manifest = JSON.parse(member('extension/package.json'));
  const sourceManifest = JSON.parse(readFileSync(path.join(source, 'package.json')));
  assert.deepEqual(manifest.contributes, sourceManifest.contributes);
  assert.equal(manifest.main, './extension.js');
  const files = ['extension.js', 'language-configuration.json',
    ...manifest.contributes.grammars.map((grammar) => grammar.path)];
  for (const file of files) {
    const name = path.posix.join('extension', path.posix.normalize(file));
    assert.ok(entries.has(name), `${name} is packaged`);
    assert.deepEqual(member(name), readFileSync(path.join(source, file)), `${name} is the source's`);
  }
});

test('every run-time package of the lock file is packaged, and no build tool', () => {
  const lock = JSON.parse(readFileSync(path.join(source, 'package-lock.json')));
  const runtime = Object.entries(lock.packages).filter(([where, meta]) => where !== '' && !meta.dev);
  assert.ok(runtime.some(([where]) => where === 'node_modules/vscode-languageclient'));
  for (const [where] of runtime) {
    assert.ok(entries.has(`extension/${where}/package.json`), `${where} is packaged`);
  }
  assert.ok(![...entries].some((name) => name.startsWith('extension/node_modules/@vscode/vsce')));
});

'use strict';
// Starts sondrel-lsp for float command files and stops it with the editor.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

exports.activate = async function activate() {
  const command = vscode.workspace.getConfiguration('sondrel').get('server.path') || 'sondrel-lsp';
  client = new LanguageClient(
    'sondrel',
    'Float command files',
    { command, args: [] },
    { documentSelector: [{ scheme: 'file', language: 'sondrel' }, { scheme: 'untitled', language: 'sondrel' }] },
  );
  await client.start();
};

exports.deactivate = function deactivate() {
  return client ? client.stop() : undefined;
};

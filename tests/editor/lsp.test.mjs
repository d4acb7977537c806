// verdax lsp as VS Code's own JSON-RPC library speaks to it: the handshake,
// the units of positions, incremental changes, and every bad input a
// client or a broken pipe can give. Run by tests/editor/run.sh.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createMessageConnection, StreamMessageReader, StreamMessageWriter } from 'vscode-jsonrpc/node.js';

const Verdax = process.env.VERDAX;
const Uri = 'file:///tmp/verdax-lsp-test/essay.txt';

// A server with the library's connection on its pipes; the diagnostics it
// publishes are kept, newest last.
function startServer(args = []) {
  const child = spawn(Verdax, ['lsp', ...args], { stdio: ['pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const connection = createMessageConnection(new StreamMessageReader(child.stdout), new StreamMessageWriter(child.stdin));
  const published = [];
  const waiters = [];
  connection.onNotification('textDocument/publishDiagnostics', (params) => {
    published.push(params);
    for (const w of waiters.splice(0)) w();
  });
  connection.listen();
  return {
    child, connection, published, exited,
    stderr: () => stderr,
    // The next diagnostics of a document from now on that meet a test.
    async diagnostics(uri = Uri, version = undefined) {
      for (;;) {
        const found = published.findLast((p) => p.uri === uri && (version === undefined || p.version === version));
        if (found) return found.diagnostics;
        await new Promise((resolve, reject) => {
          waiters.push(resolve);
          setTimeout(() => reject(new Error(`no diagnostics for ${uri} ${version}`)), 10000).unref();
        });
      }
    },
  };
}

async function initialized(server, encodings) {
  const general = encodings ? { positionEncodings: encodings } : undefined;
  const result = await server.connection.sendRequest('initialize', { processId: null, rootUri: null, capabilities: { general } });
  server.connection.sendNotification('initialized', {});
  return result;
}

async function stop(server) {
  await server.connection.sendRequest('shutdown');
  server.connection.sendNotification('exit');
  const code = await server.exited;
  server.connection.dispose();
  return code;
}

function open(server, text, uri = Uri, version = 1, languageId = 'plaintext') {
  server.connection.sendNotification('textDocument/didOpen', { textDocument: { uri, languageId, version, text } });
}

// A polite text with one plain sentence, its ending た at a known place.
const Polite = '𠮷野家は駅の前にあります。𠮷田さんが来た。\n毎日そこで食べます。\n';

test('the position encoding is the first of the client\'s that the server counts in', async () => {
  for (const [offered, chosen] of [[undefined, 'utf-16'], [['utf-8', 'utf-16'], 'utf-8'], [['utf-32'], 'utf-32'], [['latin-1', 'utf-16'], 'utf-16']]) {
    const server = startServer();
    const result = await initialized(server, offered);
    assert.equal(result.capabilities.positionEncoding, chosen);
    assert.equal(result.capabilities.textDocumentSync.change, 2);
    assert.equal(result.serverInfo.name, 'verdax');
    assert.equal(await stop(server), 0);
  }
});

test('astral characters count as the negotiated unit counts them', async () => {
  const prefix = Polite.slice(0, Polite.indexOf('た。'));  // the ending's start on line 0
  const cases = [
    ['utf-16', prefix.length],                              // 𠮷 is two units
    ['utf-8', Buffer.byteLength(prefix)],                   // bytes
    ['utf-32', [...prefix].length],                         // characters
  ];
  for (const [unit, character] of cases) {
    const server = startServer();
    await initialized(server, [unit]);
    open(server, Polite);
    const diagnostics = await server.diagnostics();
    assert.equal(diagnostics.length, 1, JSON.stringify(diagnostics));
    const [d] = diagnostics;
    assert.deepEqual(d.range.start, { line: 0, character }, unit);
    const after = unit === 'utf-8' ? Buffer.byteLength('た。') : 2;
    assert.deepEqual(d.range.end, { line: 0, character: character + after }, unit);
    assert.equal(d.code, 'style');
    assert.equal(d.source, 'verdax');
    assert.equal(d.severity, 2);
    assert.match(d.message, /「た」は常体/);
    assert.equal(await stop(server), 0);
  }
});

// A Markdown essay: a heading that runs on past its 。, a sentence wrapped
// across a line end, half-width kana in a link's target and a code block.
const Markdown = '# 題です。続き\r\n\r\n𠮷野家は**駅**の前にあります。[𠮷田さん](http://x.jp/ｶﾀｶﾅ)が\r\n来た。\r\n\r\n' +
  '```\r\nｺｰﾄﾞだ。\r\n```\r\n\r\n> 毎日そこで `ｺｰﾄﾞ` 食べます。\r\n';

test('a Markdown document is checked by its prose, each finding where check puts it in the source', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'verdax-md-'));
  writeFileSync(join(dir, 'essay.md'), Markdown);
  for (const [unit, columns] of [['utf-16', 'utf16'], ['utf-8', 'bytes']]) {
    const server = startServer();
    await initialized(server, [unit]);
    const uri = `file://${dir}/essay.md`;
    open(server, Markdown, uri, 1, 'markdown');
    const diagnostics = await server.diagnostics(uri);
    const check = spawnSync(Verdax, ['check', '--rules', 'all', '--format', 'json', '--columns', columns, 'essay.md'],
      { cwd: dir, encoding: 'utf8' });
    assert.equal(check.status, 1, check.stderr);
    const checked = JSON.parse(check.stdout);
    // The server runs the default rules; check's all of them find no more here.
    assert.deepEqual(diagnostics.map((d) => [d.code, d.range.start.line + 1, d.range.start.character + 1]),
      checked.map((f) => [f.rule, f.line, f.column]), unit);
    assert.deepEqual(diagnostics.map((d) => d.code), ['style'], JSON.stringify(diagnostics));
    const [style] = diagnostics;
    const [from, to] = unit === 'utf-8' ? [3, 9] : [1, 3];  // た。 after 来
    assert.deepEqual(style.range, { start: { line: 3, character: from }, end: { line: 3, character: to } });
    // The same text as plain text has the heading's period and the kana.
    const plain = 'file:///tmp/verdax-lsp-test/plain.txt';
    open(server, Markdown, plain, 1, 'plaintext');
    const codes = (await server.diagnostics(plain)).map((d) => d.code);
    assert.ok(codes.includes('period') && codes.includes('halfwidth-kana'), codes.join(' '));
    assert.equal(await stop(server), 0);
  }
});

test('a text changed a piece at a time gives what the same text sent whole gives', async () => {
  for (const unit of ['utf-16', 'utf-8']) {
    const server = startServer();
    await initialized(server, [unit]);
    open(server, Polite);
    await server.diagnostics(Uri, 1);
    // The edits an editor sends: a line above, a long sentence typed, an
    // astral character replaced, a line joined, the plain ending mended.
    const units = (s) => (unit === 'utf-8' ? Buffer.byteLength(s) : s.length);
    let text = Polite;
    const edits = [];
    const edit = (startLine, startText, endLine, endText, insert) => {
      // Positions given by the text before them on their line.
      const start = { line: startLine, character: units(startText) };
      const end = { line: endLine, character: units(endText) };
      const lines = text.split('\n');
      const offset = (l, t) => lines.slice(0, l).reduce((n, x) => n + x.length + 1, 0) + t.length;
      text = text.slice(0, offset(startLine, startText)) + insert + text.slice(offset(endLine, endText));
      edits.push({ range: { start, end }, text: insert });
    };
    edit(0, '', 0, '', '題名\n');
    edit(2, '', 2, '', 'とても' + 'ながい'.repeat(40) + '文です。\n');
    edit(1, '', 1, '𠮷', '吉');
    edit(3, '毎日そこで食べます。', 4, '', '');
    let version = 1;
    for (const change of edits) {
      server.connection.sendNotification('textDocument/didChange', {
        textDocument: { uri: Uri, version: ++version }, contentChanges: [change],
      });
    }
    const pieceByPiece = await server.diagnostics(Uri, version);
    const whole = 'file:///tmp/verdax-lsp-test/whole.txt';
    open(server, text, whole);
    assert.deepEqual(await server.diagnostics(whole), pieceByPiece);
    assert.deepEqual(pieceByPiece.map((d) => [d.code, d.range.start.line]), [['style', 1], ['length', 2]]);
    // Several changes in one message, and one without a range (the whole text).
    server.connection.sendNotification('textDocument/didChange', {
      textDocument: { uri: Uri, version: ++version },
      contentChanges: [{ text: 'x' }, { range: { start: { line: 0, character: 0 }, end: { line: 0, character: 1 } }, text }],
    });
    assert.deepEqual(await server.diagnostics(Uri, version), pieceByPiece);
    assert.equal(await stop(server), 0);
  }
});

test('findings go when the text is mended, and closing a document clears them', async () => {
  const server = startServer();
  await initialized(server);
  open(server, Polite);
  assert.equal((await server.diagnostics(Uri, 1)).length, 1);
  const line = Polite.split('\n')[0];
  server.connection.sendNotification('textDocument/didChange', {
    textDocument: { uri: Uri, version: 2 },
    contentChanges: [{ range: { start: { line: 0, character: line.indexOf('来た') }, end: { line: 0, character: line.indexOf('来た') + 2 } }, text: '来ました' }],
  });
  assert.deepEqual(await server.diagnostics(Uri, 2), []);
  server.connection.sendNotification('textDocument/didClose', { textDocument: { uri: Uri } });
  await new Promise((r) => setTimeout(r, 100));
  assert.deepEqual(server.published.at(-1), { uri: Uri, diagnostics: [] });
  const actions = await server.connection.sendRequest('textDocument/codeAction', {
    textDocument: { uri: 'file:///none' }, range: { start: { line: 0, character: 0 }, end: { line: 0, character: 0 } }, context: { diagnostics: [] },
  }).catch((e) => e);
  assert.equal(actions.code, -32602);  // no such document
  assert.equal(await stop(server), 0);
});

// A server spoken to in raw bytes; what it answers is read by the library's reader.
function rawServer() {
  const child = spawn(Verdax, ['lsp'], { stdio: ['pipe', 'pipe', 'pipe'] });
  let stderr = '';
  const stdout = [];
  child.stderr.on('data', (d) => (stderr += d));
  child.stdout.on('data', (d) => stdout.push(d));
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const reader = new StreamMessageReader(child.stdout);
  const messages = [];
  const waiters = [];
  reader.listen((m) => { messages.push(m); for (const w of waiters.splice(0)) w(); });
  return {
    child, messages, exited, stderr: () => stderr, stdout: () => Buffer.concat(stdout),
    write(bytes) { child.stdin.write(bytes); },
    send(message) { const body = Buffer.from(JSON.stringify(message)); child.stdin.write(Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`), body])); },
    async next(test) {
      for (;;) {
        const i = messages.findIndex(test);
        if (i >= 0) return messages.splice(i, 1)[0];
        await new Promise((resolve, reject) => { waiters.push(resolve); setTimeout(() => reject(new Error('no answer')), 10000).unref(); });
      }
    },
  };
}

const frame = (body) => Buffer.concat([Buffer.from(`Content-Length: ${Buffer.byteLength(body)}\r\n\r\n`), Buffer.from(body)]);
const Initialize = { jsonrpc: '2.0', id: 1, method: 'initialize', params: { capabilities: {} } };

// Every byte the server wrote is a whole framed message.
function assertOnlyMessages(bytes) {
  let at = 0;
  while (at < bytes.length) {
    const head = bytes.indexOf('\r\n\r\n', at);
    assert.ok(head > at, `no header at byte ${at}: ${bytes.subarray(at, at + 40)}`);
    const m = /^Content-Length: (\d+)$/.exec(bytes.subarray(at, head).toString());
    assert.ok(m, `a header that is no Content-Length: ${bytes.subarray(at, head)}`);
    const body = bytes.subarray(head + 4, head + 4 + Number(m[1]));
    assert.equal(body.length, Number(m[1]));
    assert.equal(JSON.parse(body.toString()).jsonrpc, '2.0');
    at = head + 4 + body.length;
  }
}

test('bad input gets the protocol\'s answers, and the server goes on', async () => {
  const s = rawServer();
  // Before initialize: a request is refused, a notification dropped.
  s.send({ jsonrpc: '2.0', method: 'textDocument/didOpen', params: { textDocument: { uri: Uri, text: Polite, version: 1 } } });
  s.send({ jsonrpc: '2.0', id: 'early', method: 'textDocument/codeAction', params: {} });
  assert.equal((await s.next((m) => m.id === 'early')).error.code, -32002);
  s.send(Initialize);
  await s.next((m) => m.id === 1);
  // Malformed JSON with a right length: a parse error, with a null id.
  s.write(frame('{"jsonrpc": "2.0", "id": 2, "method": '));
  const parse = await s.next((m) => m.error && m.id === null);
  assert.equal(parse.error.code, -32700);
  // No Content-Length, a length that is no number, a length too short and
  // one too long: each skipped with a log line, and the next message read.
  s.write('Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{"jsonrpc":"2.0","id":3,"method":"shutdown"}');
  s.write('Content-Length: many\r\n\r\n{"jsonrpc":"2.0","id":4,"method":"shutdown"}');
  s.write('Content-Length: 10\r\n\r\n{"jsonrpc":"2.0","id":5,"method":"shutdown"}');
  const next = JSON.stringify({ jsonrpc: '2.0', id: 12, method: 'no/such' });
  s.write(`Content-Length: ${next.length + 30}\r\n\r\n{"jsonrpc":"2.0","id":6,"meth`);
  s.write(frame(next));
  s.write(frame(JSON.stringify({ jsonrpc: '2.0', id: 7, method: 'no/such' })));
  // An unknown request: MethodNotFound; an unknown notification: nothing.
  assert.equal((await s.next((m) => m.id === 12)).error.code, -32601);  // after the one too long
  assert.equal((await s.next((m) => m.id === 7)).error.code, -32601);
  s.send({ jsonrpc: '2.0', method: 'no/such/notification', params: {} });
  // Parameters that are not what the method takes.
  s.send({ jsonrpc: '2.0', id: 8, method: 'textDocument/codeAction', params: { textDocument: 3 } });
  assert.equal((await s.next((m) => m.id === 8)).error.code, -32602);
  s.send({ jsonrpc: '2.0', method: 'textDocument/didChange', params: { textDocument: { uri: 'file:///never/opened' }, contentChanges: [] } });
  // Not a request at all, and initialize a second time.
  s.write(frame('[1, 2]'));
  assert.equal((await s.next((m) => m.error && m.error.code === -32600)).id, null);
  s.send({ ...Initialize, id: 9 });
  assert.equal((await s.next((m) => m.id === 9)).error.code, -32600);
  s.send({ jsonrpc: '2.0', id: 10, method: 'shutdown' });
  assert.equal((await s.next((m) => m.id === 10)).result, null);
  // After shutdown every request is refused, and exit ends with status 0.
  s.send({ jsonrpc: '2.0', id: 11, method: 'shutdown' });
  assert.equal((await s.next((m) => m.id === 11)).error.code, -32600);
  s.send({ jsonrpc: '2.0', method: 'exit' });
  assert.equal(await s.exited, 0);
  // None of the skipped ones was answered; each skip was logged.
  assert.deepEqual(s.messages.filter((m) => [3, 4, 5, 6].includes(m.id)), []);
  const skips = s.stderr().split('\n').filter((l) => l.startsWith('verdax lsp: skipped'));
  assert.ok(skips.length >= 4, s.stderr());
  assert.match(s.stderr(), /didChange: no document is open as file:\/\/\/never\/opened/);
  assertOnlyMessages(s.stdout());
});

test('a message too large to be held whole is parsed as it is read, with the same answers to bad input', async (t) => {
  const s = rawServer();
  t.after(() => s.child.kill());  // a missing answer leaves it running
  s.send(Initialize);
  await s.next((m) => m.id === 1);
  const large = 'あ'.repeat(6 << 20);  // 18 MB in UTF-8, past what is read whole
  const request = (id) => JSON.stringify({ jsonrpc: '2.0', id, method: 'no/such', params: { text: large } });
  // Whole: answered.
  s.write(frame(request(2)));
  assert.equal((await s.next((m) => m.id === 2)).error.code, -32601);
  // Malformed JSON with a right length, at its start and at its end: parse errors.
  s.write(frame('{"jsonrpc": "2.0", "id": x' + ' '.repeat(18 << 20) + '}'));
  s.write(frame(request(3).slice(0, -1)));
  s.send({ jsonrpc: '2.0', id: 4, method: 'no/such' });
  assert.equal((await s.next((m) => m.error && m.id === null)).error.code, -32700);
  assert.equal((await s.next((m) => m.error && m.id === null)).error.code, -32700);
  assert.equal((await s.next((m) => m.id === 4)).error.code, -32601);
  // A length too long (the next message read from its header) and one too
  // short (passed over to the next header): skipped, the next answered.
  const body5 = Buffer.from(request(5));
  s.write(Buffer.concat([Buffer.from(`Content-Length: ${body5.length + 40}\r\n\r\n`), body5]));
  s.send({ jsonrpc: '2.0', id: 6, method: 'no/such' });
  assert.equal((await s.next((m) => m.id === 6)).error.code, -32601);
  const body7 = Buffer.from(request(7));
  s.write(Buffer.concat([Buffer.from(`Content-Length: ${body7.length - 1000}\r\n\r\n`), body7]));
  s.send({ jsonrpc: '2.0', id: 8, method: 'no/such' });
  assert.equal((await s.next((m) => m.id === 8)).error.code, -32601);
  assert.deepEqual(s.messages.filter((m) => [5, 7].includes(m.id)), []);
  // The input ending inside one: the server ends.
  s.write(`Content-Length: ${body7.length + 1}\r\n\r\n`);
  s.write(body7);
  s.child.stdin.end();
  assert.equal(await s.exited, 1);
  assert.equal(s.stderr().split('\n').filter((l) => /skipped a message whose Content-Length was wrong/.test(l)).length, 2, s.stderr());
  assert.match(s.stderr(), /ended inside a message/);
  assertOnlyMessages(s.stdout());
});

test('the client vanishing ends the server, with status 1 unless it shut it down', async () => {
  for (const [messages, status] of [[[], 1], [[Initialize], 1], [[Initialize, { jsonrpc: '2.0', id: 2, method: 'shutdown' }], 0]]) {
    const s = rawServer();
    for (const m of messages) s.send(m);
    s.child.stdin.end();
    assert.equal(await s.exited, status);
  }
  const s = rawServer();  // exit without shutdown
  s.send(Initialize);
  s.send({ jsonrpc: '2.0', method: 'exit' });
  assert.equal(await s.exited, 1);
  // Input that ends inside a message.
  const t = rawServer();
  t.write('Content-Length: 100\r\n\r\n{"jsonrpc"');
  t.child.stdin.end();
  assert.equal(await t.exited, 1);
  assert.match(t.stderr(), /ended inside a message/);
});

// The peak of the server's memory so far, in bytes.
function peakMemory(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmHWM:\s+(\d+) kB/.exec(status)[1]) * 1024;
}

// Under the sanitizers (scripts/sanitize) memory and time say nothing of the program's own.
const sanitized = process.env.VERDAX_SANITIZED ? "the sanitizers' shadow memory and speed are not the program's" : false;

test('a document of 100 MB is checked, and its changes take no more memory', { timeout: 120000, skip: sanitized }, async () => {
  // The character rules only: this measures the server's own memory and
  // time, not the word analyser's (its lattice over 100 MB takes a while).
  const dir = mkdtempSync(join(tmpdir(), 'verdax-lsp-'));
  const config = join(dir, 'characters.toml');
  writeFileSync(config, '[check]\nrules = ["length", "style", "commas", "kanji-run", "same-ending", "halfwidth-kana", "brackets", "mixed-marks", "period"]\n');
  const server = startServer(['--config', config]);
  await initialized(server);
  const paragraph = 'わたしは毎日学校へ行きます。' + 'とても'.repeat(40) + '長い文です。先生が来た。\n';
  const text = paragraph.repeat(Math.ceil(100e6 / Buffer.byteLength(paragraph)));
  open(server, text);
  const first = await server.diagnostics(Uri, 1);
  assert.equal(first.length, 10001);  // as many as are shown, and one that says how many more
  assert.match(first.at(-1).message, /^ほかに\d+件の指摘があります/);
  assert.deepEqual(first[0].range.start, { line: 0, character: 14 });
  const afterOpen = peakMemory(server.child.pid);
  for (let version = 2; version <= 6; ++version) {
    server.connection.sendNotification('textDocument/didChange', {
      textDocument: { uri: Uri, version },
      contentChanges: [{ range: { start: { line: 0, character: 0 }, end: { line: 0, character: 0 } }, text: '\n' }],
    });
    const d = await server.diagnostics(Uri, version);
    assert.equal(d[0].range.start.line, version - 1);
  }
  const afterChanges = peakMemory(server.child.pid);
  assert.ok(afterChanges - afterOpen < 8e6, `${afterOpen} then ${afterChanges}`);
  // The message read, the text parsed out of it and the text held: a few times the text at the opening.
  assert.ok(afterOpen < 5 * Buffer.byteLength(text), `${afterOpen}`);
  assert.equal(await stop(server), 0);
});

test('code actions offer the fixes of the rules that have one, and applying them mends the text', async () => {
  const server = startServer();
  await initialized(server);
  const text = '𠮷はｶﾀｶﾅで書きます。これは本です．それは本です。\n';
  open(server, text);
  assert.deepEqual((await server.diagnostics(Uri, 1)).map((d) => d.code), ['halfwidth-kana', 'mixed-marks']);
  const everything = { start: { line: 0, character: 0 }, end: { line: 1, character: 0 } };
  const actions = await server.connection.sendRequest('textDocument/codeAction', {
    textDocument: { uri: Uri }, range: everything, context: { diagnostics: [] },
  });
  assert.deepEqual(actions.map((a) => [a.kind, a.title, a.diagnostics[0].code]),
                   [['quickfix', '「カタカナ」にする', 'halfwidth-kana'], ['quickfix', '「。」にする', 'mixed-marks']]);
  // Only the fixes of the findings that the range meets.
  const atMark = { start: { line: 0, character: text.indexOf('．') }, end: { line: 0, character: text.indexOf('．') } };
  const one = await server.connection.sendRequest('textDocument/codeAction', {
    textDocument: { uri: Uri }, range: atMark, context: { diagnostics: [] },
  });
  assert.deepEqual(one.map((a) => a.title), ['「。」にする']);
  // The edits as the editor applies them: last first, so that the first's place holds.
  let version = 1;
  for (const action of actions.reverse()) {
    const [edit] = action.edit.changes[Uri];
    server.connection.sendNotification('textDocument/didChange', {
      textDocument: { uri: Uri, version: ++version }, contentChanges: [{ range: edit.range, text: edit.newText }],
    });
  }
  assert.deepEqual(await server.diagnostics(Uri, version), []);
  assert.equal(await stop(server), 0);
});

test('the configuration file of the document\'s folder holds, and one that cannot be used is an error on it', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'verdax-lsp-'));
  const uri = `file://${dir}/essay.txt`;
  const server = startServer();
  await initialized(server);
  const text = 'わたしは毎日学校へ行きます。\n';
  open(server, text, uri);
  assert.deepEqual(await server.diagnostics(uri, 1), []);
  writeFileSync(join(dir, '.verdax.toml'), '[check]\nmax_length = 10\n');
  server.connection.sendNotification('workspace/didChangeConfiguration', { settings: {} });
  server.published.length = 0;
  const short = await server.diagnostics(uri);
  assert.deepEqual(short.map((d) => [d.code, d.message]), [['length', '文が長すぎます（14文字、上限10文字）']]);
  writeFileSync(join(dir, '.verdax.toml'), '[check]\nmax_lenght = 10\n');
  server.published.length = 0;
  server.connection.sendNotification('textDocument/didSave', { textDocument: { uri } });
  const [error] = await server.diagnostics(uri);
  assert.equal(error.severity, 1);
  assert.match(error.message, /\.verdax\.toml:2: check\.max_lenght/);
  assert.equal(await stop(server), 0);
});

// True when this verdax has the word analyser and its dictionary.
async function analyserThere() {
  const child = spawn(Verdax, ['check', '--help'], { stdio: ['ignore', 'pipe', 'ignore'] });
  let out = '';
  child.stdout.on('data', (d) => (out += d));
  await new Promise((resolve) => child.on('exit', resolve));
  return out.includes('its dictionary was found');
}

test('the word rules run in the editor: their ids, the phrase as the range, the shorter form as the fix', async (t) => {
  if (!(await analyserThere())) return t.skip('no word analyser');
  const server = startServer();
  await initialized(server);
  const text = '𠮷田さんは毎日勉強することができる。\n';
  open(server, text);
  const [d, ...rest] = await server.diagnostics(Uri, 1);
  assert.deepEqual(rest, []);
  assert.equal(d.code, 'redundant');
  const start = text.indexOf('することができる');
  assert.deepEqual([d.range.start, d.range.end], [{ line: 0, character: start }, { line: 0, character: start + 'することができる'.length }]);
  const [action] = await server.connection.sendRequest('textDocument/codeAction', {
    textDocument: { uri: Uri }, range: d.range, context: { diagnostics: [] },
  });
  const [edit] = action.edit.changes[Uri];
  server.connection.sendNotification('textDocument/didChange', {
    textDocument: { uri: Uri, version: 2 }, contentChanges: [{ range: edit.range, text: edit.newText }],
  });
  assert.deepEqual(await server.diagnostics(Uri, 2), []);
  // A dictionary that is not there: an error on the document, and the server goes on.
  const dir = mkdtempSync(join(tmpdir(), 'verdax-lsp-'));
  writeFileSync(join(dir, '.verdax.toml'), 'dictionary = "/no/such/dic"\n');
  const uri = `file://${dir}/essay.txt`;
  open(server, text, uri);
  const [error] = await server.diagnostics(uri, 1);
  assert.equal(error.severity, 1);
  assert.match(error.message, /dictionary: .*\/no\/such\/dic/);
  assert.equal(await stop(server), 0);
});

test('reader_grade in the configuration file flags the first of each kanji above it, as check does', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'verdax-lsp-'));
  const uri = `file://${dir}/story.txt`;
  writeFileSync(join(dir, '.verdax.toml'), 'reader_grade = 1\n');
  const server = startServer();
  await initialized(server);
  open(server, '毎日、毎朝、話す。\n毎日話す。\n', uri);
  const grade = (await server.diagnostics(uri, 1)).filter((d) => d.code === 'grade');
  assert.deepEqual(grade.map((d) => [d.range.start.line, d.range.start.character, d.message]), [
    [0, 0, '「毎」は2年の漢字です（上限1年）'],
    [0, 4, '「朝」は2年の漢字です（上限1年）'],
    [0, 6, '「話」は2年の漢字です（上限1年）'],
  ]);
  assert.equal(await stop(server), 0);
});

test('after random edits the word rules find what check and a fresh server find in the same text', async (t) => {
  if (!(await analyserThere())) return t.skip('no word analyser');
  // Sentences that the word rules flag, alone or after one another (the
  // conjunctions), and some they pass; edits that change a line, join two,
  // open one with the conjunction of the line before, or add and take lines.
  const sentences = ['しかし、私は行った。', 'しかし、彼は来なかった。', 'そして、朝ごはんを食べれる。',
    '毎日勉強することができる。', 'りんご、みかん、ばなな、ぶどうを買った。', '高かったが、安かったが、買った。',
    '𠮷田さんは駅の前にいる。', 'これはは本です。', '雨が降った', 'だから、歩いて帰った。', 'ﾃｽﾄした。'];
  let seed = 26;
  const random = (n) => ((seed = (seed * 1103515245 + 12345) % 2147483648) % n);
  const line = () => Array.from({ length: 1 + random(3) }, () => sentences[random(sentences.length)]).join('');
  const dir = mkdtempSync(join(tmpdir(), 'verdax-lsp-'));
  for (const [name, languageId] of [['essay.txt', 'plaintext'], ['essay.md', 'markdown']]) {
    const uri = `file://${dir}/${name}`;
    let lines = Array.from({ length: 200 }, () => (random(5) ? line() : ''));  // kept by the server in several pieces
    const server = startServer();
    t.after(() => server.child.kill());  // a failed comparison leaves it running
    await initialized(server);
    open(server, lines.join('\n') + '\n', uri, 1, languageId);
    await server.diagnostics(uri, 1);
    const checked = (text) => {
      writeFileSync(join(dir, name), text);
      const check = spawnSync(Verdax, ['check', '--format', 'json', '--columns', 'utf16', name], { cwd: dir, encoding: 'utf8' });
      return JSON.parse(check.stdout).map((f) => [f.rule, f.line - 1, f.column - 1, f.message]);
    };
    const shown = (diagnostics) => diagnostics.map((d) => [d.code, d.range.start.line, d.range.start.character, d.message]);
    for (let version = 2; version <= 25; ++version) {
      const at = random(lines.length);
      let start = { line: at, character: 0 }, end = { line: at, character: lines[at].length }, insert;
      const kind = random(5);
      if (kind === 0) insert = line();
      else if (kind === 1 && at + 1 < lines.length) {  // joined to the next line
        start = end;
        end = { line: at + 1, character: 0 };
        insert = '';
      } else if (kind === 2) {
        end = start;
        insert = 'しかし、';
      } else if (kind === 3) {
        end = start;
        insert = line() + '\n';
      } else {
        start = { line: at, character: random(lines[at].length + 1) };
        end = start;
        insert = sentences[random(sentences.length)];
      }
      const text = lines.join('\n') + '\n';
      const offset = (p) => lines.slice(0, p.line).reduce((n, l) => n + l.length + 1, 0) + p.character;
      const changed = text.slice(0, offset(start)) + insert + text.slice(offset(end));
      lines = changed.split('\n').slice(0, -1);
      server.connection.sendNotification('textDocument/didChange', {
        textDocument: { uri, version }, contentChanges: [{ range: { start, end }, text: insert }],
      });
      const diagnostics = await server.diagnostics(uri, version);
      assert.deepEqual(shown(diagnostics), checked(changed), `${name} version ${version}`);
      if (version === 25) {
        const fresh = startServer();
        t.after(() => fresh.child.kill());
        await initialized(fresh);
        open(fresh, changed, uri, 1, languageId);
        assert.deepEqual(await fresh.diagnostics(uri, 1), diagnostics);
        assert.equal(await stop(fresh), 0);
      }
    }
    assert.equal(await stop(server), 0);
  }
});

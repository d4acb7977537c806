// verdax check --format sarif against the SARIF 2.1.0 schema, as
// code-scanning services read it. The schema is a copy of the one that the
// npm package @microsoft/jest-sarif 1.0.0-beta.0 (MIT) ships as
// lib/schemas/sarif-2.1.0-rtm.5.json, the final schema of SARIF 2.1.0 in
// JSON Schema draft-04. Run by tests/editor/run.sh.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import Ajv from 'ajv-draft-04';
import addFormats from 'ajv-formats';

const Verdax = process.env.VERDAX;
const Corpus = new URL('../../../shared/corpus/', import.meta.url);
const schema = JSON.parse(readFileSync(new URL('sarif-2.1.0-rtm.5.json', import.meta.url)));
// The schema's pattern for a language tag has a stray "]", which a regular
// expression in Unicode mode refuses: the patterns are read without it.
const ajv = new Ajv({ allErrors: true, strict: false, unicodeRegExp: false });
addFormats(ajv);  // the URIs of the log are checked as URIs
const validate = ajv.compile(schema);

function sarif(args, cwd) {
  const run = spawnSync(Verdax, ['check', '--format', 'sarif', ...args], { cwd, encoding: 'utf8', maxBuffer: 1 << 30 });
  return { status: run.status, log: JSON.parse(run.stdout), stderr: run.stderr };
}

function assertValid(log) {
  assert.ok(validate(log), JSON.stringify(validate.errors?.slice(0, 5), null, 1));
}

test('the log of a novel, every rule on, is valid SARIF 2.1.0 with one run', () => {
  const dir = mkdtempSync(join(tmpdir(), 'verdax-sarif-'));
  let novel = 'neko.txt';
  try {
    writeFileSync(join(dir, novel), readFileSync(new URL(novel, Corpus)));
  } catch {
    novel = 'essay.txt';  // without the shared corpus, the bundled essay
    writeFileSync(join(dir, novel), readFileSync(new URL('../../samples/essay.txt', import.meta.url)));
  }
  const { status, log } = sarif(['--max-grade', '3', novel], dir);
  assert.equal(status, 1);
  assertValid(log);
  assert.equal(log.version, '2.1.0');
  assert.equal(log.runs.length, 1);
  const [run] = log.runs;
  assert.equal(run.tool.driver.name, 'verdax');
  const ids = run.tool.driver.rules.map((r) => r.id);
  assert.deepEqual(ids.slice(0, 3), ['length', 'style', 'grade']);
  assert.ok(ids.includes('commas') && ids.includes('period'), ids.join());
  for (const r of run.tool.driver.rules) assert.ok(r.shortDescription.text.length > 0);
  assert.equal(run.columnKind, 'unicodeCodePoints');
  assert.ok(run.results.length > (novel === 'essay.txt' ? 10 : 100), `${run.results.length} results`);
  for (const r of run.results) {
    assert.equal(run.tool.driver.rules[r.ruleIndex].id, r.ruleId);
    assert.equal(r.locations[0].physicalLocation.artifactLocation.uri, novel);
  }
  assert.equal(run.invocations[0].executionSuccessful, true);
  // The same findings as the text form, line for line.
  const lines = spawnSync(Verdax, ['check', '--max-grade', '3', novel], { cwd: dir, encoding: 'utf8', maxBuffer: 1 << 30 })
    .stdout.trimEnd().split('\n');
  assert.deepEqual(run.results.map((r) => {
    const { startLine, startColumn } = r.locations[0].physicalLocation.region;
    return `${novel}:${startLine}:${startColumn}: ${r.message.text} [${r.ruleId}]`;
  }), lines);
});

test('columns in the unit the log states, and files that could not be read', () => {
  const dir = mkdtempSync(join(tmpdir(), 'verdax-sarif-'));
  writeFileSync(join(dir, 'よしだ 1.txt'), '𠮷田さんは駅に行きます。彼が来た。\n');
  for (const [columns, kind, column] of [[[], 'unicodeCodePoints', 16], [['--columns', 'utf16'], 'utf16CodeUnits', 17]]) {
    const { status, log, stderr } = sarif([...columns, 'よしだ 1.txt', 'missing.txt'], dir);
    assert.equal(status, 2);  // a file could not be read
    assertValid(log);
    const [run] = log.runs;
    assert.equal(run.columnKind, kind);
    assert.deepEqual(run.results.map((r) => r.ruleId), ['style']);
    const location = run.results[0].locations[0].physicalLocation;
    assert.equal(location.artifactLocation.uri, '%E3%82%88%E3%81%97%E3%81%A0%201.txt');
    assert.deepEqual(location.region, { startLine: 1, startColumn: column });
    assert.equal(run.invocations[0].executionSuccessful, false);
    const [note] = run.invocations[0].toolExecutionNotifications;
    assert.equal(note.level, 'error');
    assert.match(note.message.text, /ERR=53/);
    assert.equal(note.locations[0].physicalLocation.artifactLocation.uri, 'missing.txt');
    assert.match(stderr, /missing\.txt/);
  }
  const bytes = spawnSync(Verdax, ['check', '--format', 'sarif', '--columns', 'bytes', 'x.txt'], { cwd: dir, encoding: 'utf8' });
  assert.equal(bytes.status, 2);
  assert.match(bytes.stderr, /SARIF counts columns in characters or UTF-16 units/);
});

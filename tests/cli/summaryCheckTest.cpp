// verdax summary and verdax check through the real program: every format
// read back by Python's own csv and json modules, the figures against those
// of the library, the statuses, the same bytes on one thread and on eight.
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testutil::sjis;

using testutil::Outcome;
using testutil::runInDir;

// A class of three texts and one that is missing.
struct ClassSet {
  // a.txt and u.txt hold the same words in different encodings and line ends, so their figures
  // have to agree. The first paragraph is indented and the second is not. missing.txt is named by
  // the tests but never made here.
  testutil::TempDir Dir;
  ClassSet() {
    testutil::writeFile(Dir.Path / "a.txt", sjis("　今日は晴れです。明日も晴れでしょう。\r\n桜が咲いた。\r\n"));
    testutil::writeFile(Dir.Path / "u.txt", "　今日は晴れです。明日も晴れでしょう。\n桜が咲いた。\n");  // UTF-8, LF
    testutil::writeFile(Dir.Path / "b.txt",
                        testutil::readFile(std::string(testutil::SourceDir) + "/samples/essay.txt"));
    testutil::writeFile(Dir.Path / "empty.txt", "");
  }
};

// The order counts: the expected line of encodings follows it, and missing.txt comes last so that
// its table row stands right before the total.
const char* const Files = "a.txt b.txt u.txt empty.txt missing.txt";

TEST(Summary, EveryFormatHoldsTheFiguresAndTheMissingFileItsError) {
  ClassSet Set;
  for (const char* Format : {"csv", "tsv", "json", "table"}) {
    SCOPED_TRACE(Format);
    Outcome R = runInDir(Set.Dir, std::string("$V summary --grade 3 --keyword 晴れ --format ") + Format + " " + Files);
    EXPECT_EQ(R.Status, 1);
    EXPECT_EQ(R.Err, "verdax summary: missing.txt: ファイルが見つかりません(ERR=53)\n");
    testutil::writeFile(Set.Dir.Path / Format, R.Out);
  }
  // Python reads the CSV, the TSV and the JSON and prints, for every record,
  // the same line from each; the library's own figures give the first line.
  const char* const Reader = R"PY(
import csv, json, sys
rows = list(csv.DictReader(open('csv', newline='', encoding='utf-8')))
tsv = list(csv.DictReader(open('tsv', newline='', encoding='utf-8'), delimiter='\t'))
doc = json.load(open('json', encoding='utf-8'))
keys = ['paragraphs', 'unindented', 'sentences', 'characters', 'average_sentence', 'longest_sentence',
        'plain', 'polite', 'style', 'style_breaks', 'kanji', 'kanji_rate', 'grade_0', 'grade_7', 'grade_kanji']
assert rows == tsv, (rows, tsv)
records = doc['files'] + [doc['total']]
assert len(records) == len(rows) == 6
print(' '.join(r['encoding'] + '/' + r['line_ends'] for r in rows))
for row, record in zip(rows, records):
    if row['error']:
        print(row['file'], row['error'], record['error'])
        continue
    assert isinstance(record['paragraphs'], int) and record['keywords'][0]['keyword'] == '晴れ'
    assert row['grade_table'] == doc['grade_table'] == '1989', (row['grade_table'], doc['grade_table'])
    print(row['file'], ' '.join(row[k] for k in keys), row['keyword:晴れ'])
    print(row['file'], ' '.join('' if record[k] is None else str(record[k]) for k in keys),
          record['keywords'][0]['occurrences'])
)PY";
  testutil::writeFile(Set.Dir.Path / "read.py", Reader);
  Outcome Read = runInDir(Set.Dir, "python3 read.py");
  ASSERT_EQ(Read.Status, 0) << Read.Err;

  // Checked by hand: a.txt has 18 + 6 characters in three sentences, two
  // polite and one plain, and eight kanji among 24 counted characters, 咲
  // (grade code 0) and 桜 (grade 5) at grade 3 or above.
  const std::string Want = "a.txt 2 1 3 24 8 10 1 2 mixed 1 8 33.33 1 0 2 2";
  const std::string Lines = Read.Out;
  EXPECT_NE(Lines.find(Want + "\n" + Want + "\n"), std::string::npos) << Lines;
  const std::string WantUtf8 = "u" + Want.substr(1);  // the same text in UTF-8 and LF
  EXPECT_NE(Lines.find(WantUtf8 + "\n" + WantUtf8 + "\n"), std::string::npos) << Lines;
  EXPECT_EQ(Lines.substr(0, Lines.find('\n')), "Shift-JIS/CR LF Shift-JIS/CR LF UTF-8/LF Shift-JIS/CR LF / /");
  EXPECT_NE(Lines.find("empty.txt 0 0 0 0  0 0 0 none 0 0  0 0 0 0\nempty.txt 0 0 0 0  0 0 0 none 0 0  0 0 0 0\n"),
            std::string::npos)
      << Lines;
  EXPECT_NE(Lines.find("missing.txt ファイルが見つかりません(ERR=53) ファイルが見つかりません(ERR=53)\n"),
            std::string::npos)
      << Lines;

  const std::string Table = testutil::readFile(Set.Dir.Path / "table");
  EXPECT_EQ(Table.substr(0, Table.find(" 段落")), "ファイル     文字コード  改行  ");
  EXPECT_NE(Table.find("\nmissing.txt  ファイルが見つかりません(ERR=53)\n合計 "), std::string::npos) << Table;
}

// A directory named as a text says so, on standard error, whatever reads it.
TEST(Summary, ADirectoryGivenAsATextSaysItIsOne) {
  ClassSet Set;
  std::filesystem::create_directory(Set.Dir.Path / "essays");
  const std::string Said = ": essays: ファイルが見つかりません(ERR=53): Is a directory\n";
  struct Case {
    const char* Line;
    int Status;
  };
  for (const Case& C : {Case{"endings essays", 1}, Case{"summary a.txt essays", 1},
                        Case{"check essays", 2}, Case{"report essays", 1},
                        Case{"count --keywords essays a.txt", 1}}) {
    SCOPED_TRACE(C.Line);
    Outcome R = runInDir(Set.Dir, std::string("$V ") + C.Line);
    EXPECT_EQ(R.Status, C.Status);
    const std::string Command = std::string(C.Line).substr(0, std::string(C.Line).find(' '));
    EXPECT_EQ(R.Err, "verdax " + Command + Said);
  }
}

TEST(Summary, OneThreadAndEightGiveTheSameBytes) {
  ClassSet Set;
  // Each copy of the list starts with a blank, so the text can be put straight after the -j value.
  // Twelve copies make 60 names.
  std::string Many;
  for (int I = 0; I < 12; ++I)
    Many += std::string(" ") + Files;
  Outcome One = runInDir(Set.Dir, "$V summary --format json -j 1" + Many);
  Outcome Eight = runInDir(Set.Dir, "$V summary --format json -j 8" + Many);
  EXPECT_EQ(One.Status, 1);
  EXPECT_EQ(Eight.Status, 1);
  // Records must come out in the order of the names, whichever thread finishes first, and the
  // totals must not depend on how the work was shared.
  EXPECT_EQ(One.Out, Eight.Out);
  // Guards the comparison above against passing on two empty or very short outputs.
  EXPECT_GT(One.Out.size(), 10000u);
}

// The names of a class are looked at on every thread and named in order on
// one: a name the host does not know as given is found as DOS finds it
// (A.TXT is a.txt), and standard output that is one of the texts is refused
// before anything is read, on one thread as on eight.
TEST(Summary, EightThreadsNameTheFilesAsOneDoes) {
  ClassSet Set;
  std::string Many;
  for (int I = 0; I < 6; ++I)
    Many += " A.TXT ./b.txt missing.txt u.txt";
  Outcome One = runInDir(Set.Dir, "$V summary -j 1" + Many);
  Outcome Eight = runInDir(Set.Dir, "$V summary -j 8" + Many);
  EXPECT_EQ(One.Status, 1);
  EXPECT_EQ(Eight.Status, 1);
  EXPECT_EQ(One.Out, Eight.Out);
  EXPECT_EQ(One.Err, Eight.Err);
  EXPECT_NE(One.Out.find("\nA.TXT\tShift-JIS\tCR LF\t2\t1\t3\t24\t"), std::string::npos) << One.Out;
  const std::string Text = testutil::readFile(Set.Dir.Path / "b.txt");
  for (const char* Jobs : {"1", "8"}) {
    SCOPED_TRACE(Jobs);
    Outcome Self = runInDir(Set.Dir, std::string("$V summary -j ") + Jobs + Many + " >> b.txt");
    EXPECT_EQ(Self.Status, 2);
    EXPECT_EQ(Self.Err.substr(0, Self.Err.find('\n')),
              "verdax summary: standard output is ./b.txt, a text it reads: write it elsewhere");
    EXPECT_EQ(testutil::readFile(Set.Dir.Path / "b.txt"), Text);
  }
}

TEST(Summary, UsageErrors) {
  ClassSet Set;
  // summary needs at least one name, unlike endings, which then reads standard input. The others
  // have a value outside its range or choices, or an option that the command does not take;
  // endings knows --format, but not csv.
  for (const char* Line : {"$V summary", "$V summary --format xml a.txt", "$V summary -j 0 a.txt",
                           "$V summary --grade 9 a.txt", "$V summary --long x a.txt", "$V summary --sjis a.txt",
                           "$V paragraphs --keyword x a.txt", "$V endings --format csv a.txt"}) {
    SCOPED_TRACE(Line);
    Outcome R = runInDir(Set.Dir, Line);
    EXPECT_EQ(R.Status, 2);
    // A usage error leaves standard output empty, so nothing stray reaches a pipe.
    EXPECT_EQ(R.Out, "");
    EXPECT_NE(R.Err.find("usage:"), std::string::npos) << R.Err;
  }
}

TEST(Check, FindingsStatusesAndJson) {
  ClassSet Set;
  testutil::writeFile(Set.Dir.Path / "plain.txt", sjis("今日は晴れだ。\r\n"));
  Outcome Clean = runInDir(Set.Dir, "$V check plain.txt empty.txt");
  EXPECT_EQ(Clean.Status, 0);
  EXPECT_EQ(Clean.Out, "");

  Outcome Found = runInDir(Set.Dir, "$V check --max-grade 1 --style plain plain.txt a.txt");
  EXPECT_EQ(Found.Status, 1);
  EXPECT_EQ(Found.Out, "plain.txt:1:1: 「今」は2年の漢字です（上限1年） [grade]\n"
                       "plain.txt:1:4: 「晴」は2年の漢字です（上限1年） [grade]\n"
                       "a.txt:1:2: 「今」は2年の漢字です（上限1年） [grade]\n"
                       "a.txt:1:5: 「晴」は2年の漢字です（上限1年） [grade]\n"
                       "a.txt:1:7: 文体が混じっています（「です」は敬体、指定は常体） [style]\n"
                       "a.txt:1:10: 「明」は2年の漢字です（上限1年） [grade]\n"
                       "a.txt:1:13: 「晴」は2年の漢字です（上限1年） [grade]\n"
                       "a.txt:1:15: 文体が混じっています（「でしょう」は敬体、指定は常体） [style]\n"
                       "a.txt:2:1: 「桜」は5年の漢字です（上限1年） [grade]\n"
                       "a.txt:2:3: 「咲」は小学校で習わない漢字です（上限1年） [grade]\n");

  // A UTF-8 text: its columns count characters, one without a Shift-JIS form too.
  testutil::writeFile(Set.Dir.Path / "y.txt", "ab𠮷野家で食べた。\n");
  Outcome Foreign = runInDir(Set.Dir, "$V check --max-grade 6 y.txt");
  EXPECT_EQ(Foreign.Out, "y.txt:1:3: 「𠮷」はとても難しい漢字です（上限6年） [grade]\n");

  Outcome Missing = runInDir(Set.Dir, "$V check a.txt missing.txt");
  EXPECT_EQ(Missing.Status, 2);
  EXPECT_EQ(Missing.Err, "verdax check: missing.txt: ファイルが見つかりません(ERR=53)\n");

  Outcome Json = runInDir(Set.Dir, "$V check --format json --max-grade 4 --max-length 5 a.txt > j; python3 -c \""
                              "import json; d = json.load(open('j')); "
                              "print([(f['file'], f['line'], f['column'], f['rule']) for f in d]); "
                              "g = [f for f in d if f['rule'] == 'grade'][-1]; s = d[-1]; "
                              "print(d[0]['characters'], d[0]['limit'], g['kanji'], g['grade'], s['ending'], s['expected'])\"");
  EXPECT_EQ(Json.Status, 0) << Json.Err;
  EXPECT_EQ(Json.Out, "[('a.txt', 1, 2, 'length'), ('a.txt', 1, 10, 'length'), ('a.txt', 2, 1, 'length'), "
                      "('a.txt', 2, 1, 'grade'), ('a.txt', 2, 3, 'grade'), ('a.txt', 2, 5, 'style')]\n"
                      "8 5 咲 0 た polite\n");

  // A lead byte without its trail byte: check refuses the text as summary
  // does, with or without a grade to look for, and goes on to the next file.
  struct Broken {
    const char* Bytes;
    const char* Error;
  };
  for (const Broken& Case : {Broken{"abc\x82\r\n", "ERR=5"}, Broken{"abc\x82\n", "ERR=5"},
                             Broken{"abc\x82 d\r\n", "ERR=5"}, Broken{"abc\x82", "ERR=62"},
                             Broken{"abc\x82\x1a", "ERR=62"}, Broken{"a\x82\r\nbc\x82", "ERR=62"}}) {
    SCOPED_TRACE(Case.Bytes);
    testutil::writeFile(Set.Dir.Path / "x.txt", Case.Bytes);
    Outcome Summary = runInDir(Set.Dir, "$V summary --format csv --encoding sjis x.txt");
    EXPECT_NE(Summary.Out.find(std::string(Case.Error) + ")"), std::string::npos) << Summary.Out;
    for (const char* Options : {"", "--max-grade 3 "}) {
      Outcome R = runInDir(Set.Dir, std::string("$V check --encoding sjis ") + Options + "x.txt plain.txt");
      EXPECT_EQ(R.Status, 2);
      EXPECT_EQ(R.Out, "");
      EXPECT_EQ(R.Err.rfind("verdax check: x.txt: ", 0), 0u) << R.Err;
      EXPECT_NE(R.Err.find(std::string(Case.Error) + ")\n"), std::string::npos) << R.Err;
    }
  }

  for (const char* Line : {"$V check", "$V check --style odd a.txt", "$V check --max-grade 7 a.txt",
                           "$V check --format csv a.txt", "$V check --grade 3 a.txt"}) {
    SCOPED_TRACE(Line);
    EXPECT_EQ(runInDir(Set.Dir, Line).Status, 2);
  }
}

// Findings past the pieces in which they are written come in full and in
// order, in text and in JSON; a long text whose last byte is an error gives
// none of them.
TEST(Check, ManyFindingsAreWrittenWholeAndNoneBeforeAnError) {
  testutil::TempDir Dir;
  std::string Text;
  for (int I = 0; I < 4000; ++I) Text += sjis("今日は晴れです。明日も晴れだ。\r\n");
  testutil::writeFile(Dir.Path / "many.txt", Text);
  testutil::writeFile(Dir.Path / "broken.txt", Text + "\x82");
  Outcome Lines = runInDir(Dir, "$V check --max-grade 1 many.txt");
  EXPECT_EQ(Lines.Status, 1);
  ASSERT_GT(Lines.Out.size(), 4 * 65536u);
  std::string Want;
  for (int I = 1; I <= 4000; ++I) {
    const std::string At = "many.txt:" + std::to_string(I) + ":";
    Want += At + "1: 「今」は2年の漢字です（上限1年） [grade]\n" + At + "4: 「晴」は2年の漢字です（上限1年） [grade]\n" +
            At + "9: 「明」は2年の漢字です（上限1年） [grade]\n" + At + "12: 「晴」は2年の漢字です（上限1年） [grade]\n" +
            At + "14: 文体が混じっています（「だ」は常体、本文は敬体） [style]\n";
  }
  EXPECT_EQ(Lines.Out, Want);  // a tie of styles goes to the first sentence's
  Outcome Json = runInDir(Dir, "$V check --format json --max-grade 1 many.txt > j; python3 -c \""
                               "import json; d = json.load(open('j')); print(len(d), d[-1]['line'], d[-1]['rule'])\"");
  EXPECT_EQ(Json.Out, "20000 4000 style\n") << Json.Err;
  for (const char* Format : {"text", "json"}) {
    Outcome Broken = runInDir(Dir, std::string("$V check --max-grade 1 --format ") + Format + " broken.txt");
    EXPECT_EQ(Broken.Status, 2);
    EXPECT_EQ(Broken.Out, std::string(Format) == "json" ? "[]\n" : "");
  }
}

} // namespace

namespace {

// Each report's JSON read back by Python, against the report's own lines.
TEST(ReportJson, HoldsTheFiguresOfEachReport) {
  ClassSet Set;
  // One line with a comma holds two keywords; the last expected line lists 晴れ and 桜 apart.
  testutil::writeFile(Set.Dir.Path / "k.txt", sjis("晴れ,桜\r\n"));
  const char* const Reader = R"PY(
import json, subprocess, sys
v, f = sys.argv[1], 'a.txt'
def report(*words): return subprocess.run([v, *words, f], capture_output=True, text=True).stdout.splitlines()
def record(*words):
    out = subprocess.run([v, *words, '--format', 'json', f], capture_output=True, text=True).stdout
    assert out.count('\n') == 1
    return json.loads(out)
p = record('paragraphs')
print(p['paragraph_count'], p['unindented'], [(x['sentences'], x['characters'], x['indented']) for x in p['paragraphs']])
print(report('paragraphs')[2:])
l = record('lengths')
print([x['average'] for x in l['paragraphs']], l['average'], report('lengths')[-1])
e = record('endings')
print(e['sentences'], [(x['ending'], x['style'], x['count']) for x in e['endings'] if x['count']])
print([x for x in report('endings') if not x.endswith('= 0個')])
k = record('kanji')
print(k['grade_0'], k['grade_5'], k['kanji'], k['characters'], k['kanji_rate'], report('kanji')[8:])
c = record('count', '晴れ')
print(c['keyword'], c['sentences'], c['total'])
c = record('count', '--keywords', 'k.txt')
print(c['keyword_file'], [(x['keyword'], x['total']) for x in c['keywords']], c['total'])
)PY";
  testutil::writeFile(Set.Dir.Path / "read.py", Reader);
  // The program's path goes to the script as its first argument, because the script itself runs
  // every report, both as text and as JSON.
  Outcome R = runInDir(Set.Dir, "python3 read.py $V");
  ASSERT_EQ(R.Status, 0) << R.Err;
  // The averages are 18 / 2 = 9 and 6 / 1 = 6 by paragraph, and 24 / 3 = 8 overall. The endings
  // are filtered to those that occur, in both forms. A count lists only sentences that hold the
  // keyword, so the third has no entry for 晴れ.
  EXPECT_EQ(R.Out, "2 1 [(2, 18, True), (1, 6, False)]\n"
                   "[' 1段落  2文     18文字', ' 2段落  1文     6文字', '字下げのない段落が  1 段落ありました。']\n"
                   "[9, 6] 8 文章全体の平均は、１文あたり 8文字\n"
                   "3 [('でしょう', 'polite', 1), ('です', 'polite', 1), ('た', 'plain', 1)]\n"
                   "['文末表現の統計', 'でしょう= 1個', 'です    = 1個', 'た      = 1個']\n"
                   "1 1 8 24 33.33 ['文字数は全部で 24個で，使われている漢字の数が 8個．', "
                   "'したがって漢字の使用率は 33.33％です．']\n"
                   "晴れ [{'sentence': 1, 'count': 1}, {'sentence': 2, 'count': 1}] 2\n"
                   "k.txt [('晴れ', 2), ('桜', 1)] 3\n");
}

// A count of hundreds of kilobytes of JSON, given out in pieces as it is
// made, is still one whole record on one line.
TEST(ReportJson, CountsOfManySentencesComeWhole) {
  testutil::TempDir Dir;
  std::string Text;
  // Odd-numbered sentences hold 晴れ twice and 桜 once, even-numbered ones 晴れ once: 10000 x 2 + 10000
  // = 30000 and 10000. The last 桜 is therefore in sentence 19999.
  for (int I = 0; I < 20000; ++I)
    Text += sjis(I % 2 ? "晴れ。" : "晴れ晴れ、桜。");
  testutil::writeFile(Dir.Path / "many.txt", Text);
  testutil::writeFile(Dir.Path / "k.txt", sjis("晴れ\r\n桜\r\n"));
  // A single keyword gives one record and a keyword file a list of them, so the script wraps the
  // former in a list to print both alike. The commands are joined by &&, so any failure shows in
  // the status. wc adds the size as the last line.
  Outcome R = runInDir(Dir, "$V count --format json 晴れ many.txt > one && "
                            "$V count --format json --keywords k.txt many.txt > file && python3 -c \""
                            "import json\n"
                            "for name in ('one', 'file'):\n"
                            "    text = open(name).read(); assert text.count(chr(10)) == 1; c = json.loads(text)\n"
                            "    for k in c.get('keywords', [c]): print(k['keyword'], len(k['sentences']), k['sentences'][-1], k['total'])\""
                            " && wc -c < file");
  ASSERT_EQ(R.Status, 0) << R.Err;
  // Searching back from size - 2 skips the final line end and finds the one before it, which
  // splits off the line written by wc.
  EXPECT_EQ(R.Out.substr(0, R.Out.rfind('\n', R.Out.size() - 2) + 1),
            "晴れ 20000 {'sentence': 20000, 'count': 1} 30000\n"
            "晴れ 20000 {'sentence': 20000, 'count': 1} 30000\n"
            "桜 10000 {'sentence': 19999, 'count': 1} 10000\n");
  // The size must exceed 262144 bytes, so that the record really spans several pieces.
  EXPECT_GT(std::stol(R.Out.substr(R.Out.rfind('\n', R.Out.size() - 2) + 1)), 4 * 64 * 1024);
}

} // namespace

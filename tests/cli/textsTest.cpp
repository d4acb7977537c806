// Texts as people hold them, and names as the shell gives them, through the
// real program: every encoding and line-end style gives the figures of the
// Shift-JIS CR LF form; paths, several files, standard input and the errors
// that name their file.
#include "testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using testutil::Outcome;
using testutil::runInDir;
using testutil::sjis;

// Decodes the UTF-8 into code points first, then writes them as UTF-16 behind a byte-order mark.
// The decoder checks nothing, so the input has to be well-formed UTF-8: a sequence cut off at the
// end would read past the view.
std::string utf16(std::string_view Utf8, bool Big) {
  std::string Out = Big ? "\xFE\xFF" : "\xFF\xFE";
  std::u32string Chars;
  for (std::size_t I = 0; I < Utf8.size();) {
    unsigned char B = static_cast<unsigned char>(Utf8[I]);
    // The lead byte alone decides the length. For 本, bytes E6 9C AC, 0xE6 is below 0xF0, so the
    // character takes 3 bytes.
    int Length = B < 0x80 ? 1 : B < 0xE0 ? 2 : B < 0xF0 ? 3 : 4;
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. 本 starts as 6, becomes 0x19C with 9C and 0x672C with AC.
    char32_t C = Length == 1 ? B : B & (0x7F >> Length);
    for (int K = 1; K < Length; ++K)
      C = C << 6 | (Utf8[I + K] & 0x3F);
    Chars += C;
    I += Length;
  }
  // Writes one 16-bit unit in the chosen byte order. U+672C becomes 67 2C in big-endian order and
  // 2C 67 in little-endian order.
  auto unit = [&](unsigned U) {
    Out += static_cast<char>(Big ? U >> 8 : U & 0xFF);
    Out += static_cast<char>(Big ? U & 0xFF : U >> 8);
  };
  for (char32_t C : Chars) {
    // Code points past the 16-bit range need a surrogate pair. For U+1F600 the offset is 0xF600:
    // its upper ten bits give D83D, its lower ten DE00. Essay has no such character, so its texts
    // take the other branch.
    if (C >= 0x10000) {
      unit(0xD800 + ((C - 0x10000) >> 10));
      unit(0xDC00 + ((C - 0x10000) & 0x3FF));
    } else {
      unit(C);
    }
  }
  return Out;
}

// Puts a CR before each LF. Working byte by byte is sound in UTF-8, where 0x0A is never part of a
// longer character. The input must have bare LFs, since an existing CR would be doubled; callers
// convert to Shift-JIS afterwards.
std::string withCrLf(std::string_view Lf) {
  std::string Out;
  for (char B : Lf)
    Out += B == '\n' ? std::string("\r\n") : std::string(1, B);
  return Out;
}

// Each character here must have a Shift-JIS form, because the reference file is made with sjis().
// The text mixes a title, an indented paragraph, an empty line and dialogue. The half-width ｶﾀｶﾅ
// take one byte each in Shift-JIS, two in UTF-16 and three in UTF-8, so a count of bytes would
// differ between the forms.
const std::string Essay =
    "わたしの町\n"
    "　図書館は駅の近くにある。本を読むのが好きだ。\n"
    "\n"
    "「はい。」と答えました！　ｶﾀｶﾅも使う？\n";

TEST(Texts, EveryFormGivesTheReportsOfShiftJisCrLf) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "sjis-crlf.txt", sjis(withCrLf(Essay)));
  const struct {
    const char* Name;
    std::string Bytes;
  } Forms[] = {
      {"sjis-lf.txt", sjis(Essay)},
      {"utf8-lf.txt", Essay},
      {"utf8-crlf.txt", withCrLf(Essay)},
      {"utf8-mark.txt", "\xEF\xBB\xBF" + Essay},
      {"utf16le.txt", utf16(Essay, false)},
      {"utf16be.txt", utf16(withCrLf(Essay), true)},
  };
  // The last entry carries its keyword along, as the string is pasted into the shell line whole.
  for (const char* Command : {"paragraphs", "endings", "lengths", "kanji", "count 図書館"}) {
    SCOPED_TRACE(Command);
    // The Shift-JIS CR LF file sets the expected output for this command. Without a good reference
    // the comparisons below mean nothing, hence the ASSERT.
    Outcome Want = runInDir(Dir.Path, std::string("$V ") + Command + " sjis-crlf.txt");
    ASSERT_EQ(Want.Status, 0) << Want.Err;
    for (const auto& Form : Forms) {
      SCOPED_TRACE(Form.Name);
      testutil::writeFile(Dir.Path / Form.Name, Form.Bytes);
      Outcome Got = runInDir(Dir.Path, std::string("$V ") + Command + " " + Form.Name);
      EXPECT_EQ(Got.Status, 0) << Got.Err;
      // The output is compared byte for byte between files of different names, so these reports
      // must not carry the file name, nor any trace of the input's encoding or line ends.
      EXPECT_EQ(Got.Out, Want.Out);
    }
  }
}

TEST(Texts, CharactersWithoutAShiftJisFormAreOneCharacterAndKeptInCopies) {
  testutil::TempDir Dir;
  // Ten characters, the closing 。 included. 𠮷 and 😀 lie outside the 16-bit range, so counting
  // UTF-16 units would give 12.
  const std::string Text = "𠮷野家で😀を食べた。\n";
  testutil::writeFile(Dir.Path / "yoshi.txt", Text);
  Outcome Paragraphs = runInDir(Dir.Path, "$V paragraphs yoshi.txt");
  EXPECT_NE(Paragraphs.Out.find(" 1段落  1文     10文字\n"), std::string::npos) << Paragraphs.Out;
  // 𠮷 is a kanji of grade code 7, the emoji no kanji.
  Outcome Kanji = runInDir(Dir.Path, "$V kanji yoshi.txt");
  EXPECT_NE(Kanji.Out.find("その中でとても難しい漢字は 1個でした。"), std::string::npos) << Kanji.Out;
  // The four kanji are 𠮷, 野, 家 and 食.
  EXPECT_NE(Kanji.Out.find("文字数は全部で 10個で，使われている漢字の数が 4個．"), std::string::npos);

  // The four kanji are above grade 1, so each is expected in brackets with its grade, while kana
  // and the emoji pass through as they are.
  ASSERT_EQ(runInDir(Dir.Path, "$V kanji-text --grade 1 yoshi.txt -o out.txt").Status, 0);
  const std::string Copy = testutil::readFile(Dir.Path / "out.txt");
  EXPECT_NE(Copy.find("\n【𠮷7】【野 2 】【家 2 】で😀を【食 2 】べた。\n"), std::string::npos) << Copy;
  EXPECT_EQ(Copy.find('\r'), std::string::npos) << "an LF text gets an LF copy";
  EXPECT_NE(Copy.find("対象FILE yoshi.txt\n"), std::string::npos);

  // A keyword with such a character finds it, and the report shows it as
  // itself in UTF-8 and as 〓 in Shift-JIS.
  testutil::writeFile(Dir.Path / "keys.txt", "𠮷野\n");
  Outcome Count = runInDir(Dir.Path, "$V count --keywords keys.txt yoshi.txt");
  EXPECT_NE(Count.Out.find("「𠮷野」は，\n"), std::string::npos) << Count.Out;
  EXPECT_NE(Count.Out.find("全部で 1個ありました．"), std::string::npos);
  Outcome Sjis = runInDir(Dir.Path, "$V count --sjis --keywords keys.txt yoshi.txt");
  // The expected text goes through sjis() as well, so the match is on Shift-JIS bytes. This form
  // of the report ends its lines in CR LF, the UTF-8 one in LF.
  EXPECT_NE(Sjis.Out.find(sjis("「〓野」は，\r\n")), std::string::npos);
  // A keyword typed on the command line takes another way in than one from a file, so it is
  // checked separately, against the whole report.
  Outcome Typed = runInDir(Dir.Path, "$V count 𠮷 yoshi.txt");
  EXPECT_EQ(Typed.Out, "「𠮷」は，\n     1番目の文に 1個ありました．\n    全部で 1個ありました．\n");
}

TEST(Texts, MalformedUtf8AndForcedEncodings) {
  testutil::TempDir Dir;
  // E4 opens a three-byte character, but a line feed follows after one continuation byte. The
  // fault sits on the third line, which the message has to name.
  testutil::writeFile(Dir.Path / "bad.txt", "\xEF\xBB\xBF" "一行目\n二行目\n\xE4\xBB\n");
  Outcome Bad = runInDir(Dir.Path, "$V kanji-text --grade 1 bad.txt -o out.txt");
  EXPECT_EQ(Bad.Status, 1);
  EXPECT_EQ(Bad.Err, "verdax kanji-text: bad.txt: 3行目: UTF-8として読めないバイトがあります\n");
  // A failed run must not leave a partial copy behind.
  EXPECT_FALSE(fs::exists(Dir.Path / "out.txt"));

  // Forced to Shift-JIS, the same bytes follow its rules and errors.
  testutil::writeFile(Dir.Path / "cut.txt", "\x82\xA0\x82");  // あ and a lone lead byte
  Outcome Sjis = runInDir(Dir.Path, "$V endings --encoding sjis cut.txt");
  EXPECT_EQ(Sjis.Status, 1);
  EXPECT_NE(Sjis.Err.find("cut.txt: ファイルの終わりに達しました(ERR=62)"), std::string::npos) << Sjis.Err;
  Outcome Forced = runInDir(Dir.Path, "VERDAX_ENCODING=utf-8 $V endings cut.txt");
  EXPECT_NE(Forced.Err.find("cut.txt: 1行目: UTF-8として読めないバイトがあります"), std::string::npos);

  // A UTF-8 text read as Shift-JIS, and ASCII read as UTF-8.
  testutil::writeFile(Dir.Path / "u8.txt", "はい。\n");
  // If the forced encoding were ignored in favour of detection, the two reports would be equal.
  EXPECT_NE(runInDir(Dir.Path, "$V paragraphs --encoding sjis u8.txt").Out,
            runInDir(Dir.Path, "$V paragraphs u8.txt").Out);
  testutil::writeFile(Dir.Path / "ascii.txt", "Yes.\nNo.\n");
  EXPECT_NE(runInDir(Dir.Path, "$V paragraphs --encoding utf-8 ascii.txt").Out.find("段落は 2個"),
            std::string::npos);
  // An unknown encoding is an error of usage, status 2, unlike the status 1 of a text that cannot
  // be read.
  EXPECT_EQ(runInDir(Dir.Path, "$V paragraphs --encoding latin1 ascii.txt").Status, 2);
}

TEST(Texts, OneCrAmongLfsKeepsTheByteRules) {
  testutil::TempDir Dir;
  // With a CR LF present, only that pair ends a paragraph and a bare LF counts as a character. The
  // first paragraph is therefore はい。, LF, はい。: 3 + 1 + 3 = 7 characters in 2 sentences. The last
  // line makes the second paragraph.
  testutil::writeFile(Dir.Path / "mixed.txt", sjis("はい。\nはい。\r\nはい。\n"));
  Outcome Got = runInDir(Dir.Path, "$V paragraphs mixed.txt");
  EXPECT_NE(Got.Out.find("段落は 2個"), std::string::npos) << Got.Out;
  EXPECT_NE(Got.Out.find(" 1段落  2文     7文字\n"), std::string::npos) << Got.Out;
}

TEST(Names, PathsSeveralFilesAndStandardInput) {
  testutil::TempDir Dir;
  fs::create_directory(Dir.Path / "sub");
  testutil::writeFile(Dir.Path / "essay.txt", sjis(withCrLf(Essay)));
  const fs::path Sub = Dir.Path / "sub";
  // The reference for the rest of this test: other paths, repeated files and standard input must
  // give the same report.
  Outcome One = runInDir(Dir.Path, "$V endings essay.txt");

  Outcome Up = runInDir(Sub, "$V endings ../essay.txt");
  EXPECT_EQ(Up.Status, 0) << Up.Err;
  EXPECT_EQ(Up.Out, One.Out);
  ASSERT_EQ(runInDir(Sub, "$V kanji-list --grade 1 ../essay.txt -o ../list.txt").Status, 0);
  // The header line shows the path as it was typed, not a resolved or shortened one.
  EXPECT_NE(testutil::readFile(Dir.Path / "list.txt").find(sjis("対象FILE ../essay.txt\r\n")),
            std::string::npos);

  // A missing file in the middle does not stop the run. The files around it are still reported,
  // each under its heading with an empty line between, while the missing one gets no heading and
  // turns the status to 1.
  Outcome Several = runInDir(Sub, "$V endings ../essay.txt missing.txt ../essay.txt");
  EXPECT_EQ(Several.Status, 1);
  EXPECT_EQ(Several.Out, "==> ../essay.txt <==\n" + One.Out + "\n==> ../essay.txt <==\n" + One.Out);
  EXPECT_EQ(Several.Err, "verdax endings: missing.txt: ファイルが見つかりません(ERR=53)\n");

  // A lone dash and no file name at all both mean standard input.
  EXPECT_EQ(runInDir(Dir.Path, "<essay.txt $V endings -").Out, One.Out);
  EXPECT_EQ(runInDir(Dir.Path, "cat essay.txt | $V endings").Out, One.Out);
  // The keyword arrives in UTF-8 and the essay is Shift-JIS, so each input has to be decoded by
  // its own encoding.
  Outcome Piped = runInDir(Dir.Path, "echo 図書館 | $V count --keywords - essay.txt");
  EXPECT_NE(Piped.Out.find("「図書館」は，"), std::string::npos) << Piped.Err;
}

// Standard input is held in memory, up to a limit: an endless one ends in
// error 7, named as standard input, not in all the memory there is.
TEST(Names, StandardInputUpToItsLimit) {
  testutil::TempDir Dir;
  // 64K is 65536 bytes, and exactly that many are accepted: the limit is inclusive.
  EXPECT_EQ(runInDir(Dir.Path, "yes | head -c 65536 | $V summary --max-input 64K -").Status, 0);
  // One byte over 64K must fail in each spelling of the size, K, KiB and k, and as a plain number
  // of bytes. The endings line names no file, so the limit has to hold for implied standard input
  // too.
  for (const char* Words : {"summary --max-input 64K -", "endings --max-input 65535", "count --max-input 64KiB x -",
                            "report --max-input 64k -"}) {
    SCOPED_TRACE(Words);
    Outcome Over = runInDir(Dir.Path, std::string("yes | head -c 65537 | $V ") + Words);
    EXPECT_EQ(Over.Status, 1);
    // Nothing may be printed before the limit is hit, or a reader would take a partial report for
    // a whole one.
    EXPECT_EQ(Over.Out, "");
    EXPECT_NE(Over.Err.find(": standard input: 回復不可能のエラーです．ERR=7"), std::string::npos) << Over.Err;
  }
  // Zero, an unknown suffix, a sign and a missing number are refused. The last value is 2^64 - 1,
  // which fits in 64 bits by itself but overflows once multiplied by 1024.
  for (const char* Size : {"0", "1X", "-5", "K", "18446744073709551615K"}) {
    SCOPED_TRACE(Size);
    Outcome Bad = runInDir(Dir.Path, std::string("$V endings --max-input ") + Size + " - </dev/null");
    EXPECT_EQ(Bad.Status, 2);
    EXPECT_NE(Bad.Err.find("--max-input takes a size"), std::string::npos) << Bad.Err;
  }
}

// Every error names the file it concerns, as the user named it, and adds
// the host's reason where the host gave one that the message does not say.
TEST(Names, EveryErrorNamesItsFileAndTheHostsReason) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "essay.txt", sjis(withCrLf(Essay)));
  testutil::writeFile(Dir.Path / "cut.txt", sjis("はい。") + "\x82");
  // The literal is split because a hex escape takes in all hex digits that follow, and abc would
  // become part of \x20. In Shift-JIS 0x82 needs a trail byte, which 0x20 cannot be.
  testutil::writeFile(Dir.Path / "bad.txt", "\x82\x20" "abc\r\n");
  fs::create_directory(Dir.Path / "folder");
  struct Case {
    const char* Line;
    const char* Err;
  };
  // Writes to /dev/full fail for lack of space, and octal 377 is the byte 0xFF, which never occurs
  // in UTF-8. Only the error text is compared, since a pipeline ends with the status of its last
  // command.
  const Case Cases[] = {
      {"$V kanji-list --grade 1 cut.txt -o out.txt", "verdax kanji-list: cut.txt: ファイルの終わりに達しました(ERR=62)\n"},
      {"$V kanji-text --grade 1 cut.txt -o out.txt", "verdax kanji-text: cut.txt: ファイルの終わりに達しました(ERR=62)\n"},
      {"$V kanji-list --grade 1 bad.txt -o out.txt", "verdax kanji-list: bad.txt: 引数が許される範囲ではありません(ERR=5)\n"},
      {"$V report essay.txt >/dev/full", "verdax report: standard output: ディスクに書き込むスペースがありません(ERR=61)\n"},
      {"$V endings essay.txt >/dev/full", "verdax endings: standard output: ディスクに書き込むスペースがありません(ERR=61)\n"},
      {"printf '\\377' | $V endings --encoding utf-8 -",
       "verdax endings: standard input: 1行目: UTF-8として読めないバイトがあります\n"},
      {"$V endings folder", "verdax endings: folder: ファイルが見つかりません(ERR=53): Is a directory\n"},
      {"$V summary --format tsv folder | cut -f 1,28- | tail -n +2 | head -1",
       "verdax summary: folder: ファイルが見つかりません(ERR=53): Is a directory\n"},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Line);
    Outcome Got = runInDir(Dir.Path, Each.Line);
    EXPECT_EQ(Got.Err, Each.Err);
  }
  // summary's row says it as standard error does.
  Outcome Row = runInDir(Dir.Path, "$V summary --format json folder");
  EXPECT_NE(Row.Out.find("ファイルが見つかりません(ERR=53): Is a directory"), std::string::npos) << Row.Out;
  // Three of the cases above name out.txt as their output and fail; none may have created it.
  EXPECT_FALSE(fs::exists(Dir.Path / "out.txt"));
}

// Standard output that is one of the texts read would feed the reading: it
// is refused before anything is written, as cat refuses it.
TEST(Names, StandardOutputThatIsATextReadIsRefused) {
  testutil::TempDir Dir;
  const std::string Text = sjis(withCrLf(Essay));
  testutil::writeFile(Dir.Path / "in.txt", Text);
  testutil::writeFile(Dir.Path / "keys.txt", sjis("図書館\r\n"));
  // The lines append with >> because > would make the shell empty in.txt before the program
  // starts. They reach the file by name, as ./in.txt, as the keyword file and through standard
  // input. There is no essay.txt here, yet status 2 is expected, so the refusal comes ahead of the
  // missing file's status 1.
  for (const char* Line : {"$V report in.txt >>in.txt", "$V paragraphs essay.txt ./in.txt >>in.txt",
                           "$V summary in.txt >>in.txt", "$V check in.txt >>in.txt", "$V count 本 in.txt >>in.txt",
                           "$V count --keywords in.txt keys.txt >>in.txt", "$V endings - <in.txt >>in.txt",
                           "$V endings <in.txt >>in.txt"}) {
    SCOPED_TRACE(Line);
    Outcome Got = runInDir(Dir.Path, Line);
    EXPECT_EQ(Got.Status, 2);
    EXPECT_NE(Got.Err.find(": standard output is "), std::string::npos) << Got.Err;
    EXPECT_EQ(testutil::readFile(Dir.Path / "in.txt"), Text);
  }
  // The counterpart: redirecting to another file or to /dev/null must still work.
  EXPECT_EQ(runInDir(Dir.Path, "$V report in.txt >>page.html").Status, 0);
  EXPECT_EQ(runInDir(Dir.Path, "$V count --keywords keys.txt in.txt >/dev/null").Status, 0);
}

TEST(Names, MistypedCommandsAndUntouchedOutput) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "essay.txt", sjis(withCrLf(Essay)));
  Outcome Typo = runInDir(Dir.Path, "$V paragraph essay.txt");
  EXPECT_EQ(Typo.Status, 2);
  EXPECT_EQ(Typo.Out, "");
  EXPECT_NE(Typo.Err.find("unknown command paragraph (did you mean paragraphs?)"), std::string::npos);

  testutil::writeFile(Dir.Path / "keys.txt", sjis("図書館\r\n"));
  // The output file exists beforehand, so the test can tell that a run failing on its input
  // neither empties nor replaces it.
  testutil::writeFile(Dir.Path / "precious.out", "precious");
  Outcome Missing = runInDir(Dir.Path, "$V examples --keywords keys.txt missing.txt -o precious.out");
  EXPECT_EQ(Missing.Status, 1);
  EXPECT_EQ(Missing.Err, "verdax examples: missing.txt: ファイルが見つかりません(ERR=53)\n");
  EXPECT_EQ(testutil::readFile(Dir.Path / "precious.out"), "precious");
}

// A value, a name or an environment variable echoed in a message or a row
// shows its control bytes in caret form on a terminal (script(1) gives the
// program one), and exactly to a pipe.
TEST(Names, ControlBytesShowInCaretFormOnATerminal) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "essay.txt", sjis(withCrLf(Essay)));
  testutil::writeFile(Dir.Path / "ctl\x1b[2J.txt", sjis(withCrLf(Essay)));
  // The doubled backslash leaves \033 for the shell's printf, which makes the ESC byte. The script
  // makes 17 runs: eight with a bad value, option or variable, seven over the formats of summary
  // and check, and two with missing files.
  testutil::writeFile(Dir.Path / "echo.sh",
                      "E=$(printf '\\033[2J')\n"
                      "$V summary --format \"$E\" essay.txt\n"
                      "$V summary --grade \"$E\" essay.txt\n"
                      "$V kanji --encoding \"$E\" essay.txt\n"
                      "$V kanji --grade-table \"$E\" essay.txt\n"
                      "$V summary \"--bogus$E\" essay.txt\n"
                      "$V \"--bogus$E\"\n"
                      "VERDAX_ENCODING=\"$E\" $V endings essay.txt\n"
                      "VERDAX_GRADE_TABLE=\"$E\" $V kanji essay.txt\n"
                      "for F in table csv tsv json; do $V summary --format $F \"ctl$E.txt\"; done\n"
                      "for F in text json sarif; do $V check --format $F \"ctl$E.txt\"; done\n"
                      "$V summary \"none$E.txt\"\n"
                      "$V check \"none$E.txt\"\n");
  // Counts occurrences without overlap by stepping over each match. Part must not be empty, or At
  // would not advance and the loop would not end.
  auto count = [](const std::string& Text, const std::string& Part) {
    int N = 0;
    for (std::size_t At = 0; (At = Text.find(Part, At)) != std::string::npos; At += Part.size()) ++N;
    return N;
  };
  // V is handed on to the inner shell, which runs the script. Both output streams go through cat,
  // so the program sees a pipe and not a terminal.
  const Outcome Piped = runInDir(Dir.Path, "V=$V sh echo.sh 2>&1 | cat");
  const int Echoes = count(Piped.Out, "\x1b[2J");  // each value, name or variable, in a message or a row
  EXPECT_GE(Echoes, 14) << Piped.Out;
  EXPECT_EQ(count(Piped.Out, "^[[2J"), 0) << Piped.Out;
  const Outcome Terminal = runInDir(Dir.Path, "script -qec \"V=$V sh echo.sh\" /dev/null");
  EXPECT_EQ(count(Terminal.Out, "\x1b[2J"), 0) << Terminal.Out;
  // In caret form ESC is ^[, so the sequence reads ^[[2J. The count must equal that of the piped
  // run, which shows that no echo was dropped instead of converted.
  EXPECT_EQ(count(Terminal.Out, "^[[2J"), Echoes) << Terminal.Out;
}

TEST(Names, ControlBytesFromAFileGoExactlyToAPipe) {
  testutil::TempDir Dir;
  testutil::writeFile(Dir.Path / "essay.txt", sjis(withCrLf(Essay)));
  // One keyword would set a terminal's title, the other clear its screen. Neither occurs in the
  // essay, but each still gets its heading, with its bytes unchanged.
  testutil::writeFile(Dir.Path / "keys.txt", "\x1b]0;retitled\x07\r\n\x1b[2J\r\n");
  Outcome Got = runInDir(Dir.Path, "$V count --keywords keys.txt essay.txt");
  EXPECT_NE(Got.Out.find("「\x1b]0;retitled\x07」は，"), std::string::npos);
  EXPECT_NE(Got.Out.find("「\x1b[2J」は，"), std::string::npos);
}

} // namespace

#include "text/textForm.h"

#include "testutil.h"
#include "text/sjis.h"
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using text::EncodingChoice;
using text::TextEncoding;
using text::TextForm;
using testutil::sjis;

const unsigned char* bytes(const std::string& S) {
  return reinterpret_cast<const unsigned char*>(S.data());
}

// The scan of a whole file, fed in blocks of BlockSize bytes.
text::FormScan scanOf(const std::string& File, EncodingChoice Choice, std::size_t BlockSize,
                         bool Quick) {
  text::FormScan Scan;
  Scan.Choice = Choice;
  Scan.Quick = Quick;
  // The first block holds the mark, if there is one.
  const std::size_t First = std::min<std::size_t>(File.size(), std::max<std::size_t>(BlockSize, 3));
  if (First > 0 && text::scanForm(Scan, bytes(File), First))
    for (std::size_t At = First; At < File.size(); At += BlockSize)
      if (!text::scanForm(Scan, bytes(File) + At, std::min(BlockSize, File.size() - At)))
        break;
  if (File.empty())
    text::scanForm(Scan, bytes(File), 0);
  text::finishScan(Scan);
  return Scan;
}

// The form of a whole file as a file is opened: the quick scan, and a scan
// that counts lines where a fault is to be reported.
TextForm formOf(const std::string& File, std::uint64_t& BadLine,
                EncodingChoice Choice = EncodingChoice::Auto, std::size_t BlockSize = 65536) {
  const text::FormScan Scan = scanOf(File, Choice, BlockSize, true);
  TextForm Form = text::scannedForm(Scan, BadLine);
  if (BadLine != 0 && Scan.LinesUnknown)
    Form = text::scannedForm(scanOf(File, Choice, BlockSize, false), BadLine);
  return Form;
}

// The internal form of a whole file, decoded in blocks of BlockSize bytes.
std::string decoded(const std::string& File, const TextForm& Form,
                    text::ForeignCharacters& Foreign, std::size_t BlockSize = 65536) {
  text::TextDecoder Decoder;
  Decoder.Form = Form;
  Decoder.Foreign = &Foreign;
  std::string Out;
  std::size_t At = 0;
  do {
    std::size_t Size = std::min(BlockSize, File.size() - At);
    std::string Block(text::decodedCapacity(Size), '\0');
    std::size_t N = text::decodeBlock(Decoder, bytes(File) + At, Size,
                                         reinterpret_cast<unsigned char*>(Block.data()),
                                         At + Size == File.size());
    Out.append(Block, 0, N);
    At += Size;
  } while (At < File.size());
  return Out;
}

std::string utf16(const std::u16string& Text, bool Big) {
  std::string Out = Big ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t U : Text) {
    char Hi = static_cast<char>(U >> 8), Lo = static_cast<char>(U & 0xFF);
    Out += Big ? Hi : Lo;
    Out += Big ? Lo : Hi;
  }
  return Out;
}

TEST(TextForm, DetectsEncodingAndLineEnds) {
  struct Case {
    const char* Name;
    std::string File;
    EncodingChoice Choice;
    TextEncoding Want;
    bool WantLf;
    std::size_t WantMark;
  };
  const std::string Sjis = sjis("今日は晴れ。\r\n");
  const Case Cases[] = {
      {"Shift-JIS CR LF", Sjis, EncodingChoice::Auto, TextEncoding::ShiftJis, false, 0},
      {"Shift-JIS LF", sjis("今日は晴れ。\n"), EncodingChoice::Auto, TextEncoding::ShiftJis, true, 0},
      {"ASCII only is Shift-JIS", "abc\r\n", EncodingChoice::Auto, TextEncoding::ShiftJis, false, 0},
      {"empty file", "", EncodingChoice::Auto, TextEncoding::ShiftJis, false, 0},
      {"no line end at all", "abc", EncodingChoice::Auto, TextEncoding::ShiftJis, false, 0},
      {"UTF-8 LF", "今日は晴れ。\n", EncodingChoice::Auto, TextEncoding::Utf8, true, 0},
      {"UTF-8 CR LF", "今日は\r\n", EncodingChoice::Auto, TextEncoding::Utf8, false, 0},
      {"UTF-8 mark", "\xEF\xBB\xBF" "abc\n", EncodingChoice::Auto, TextEncoding::Utf8, true, 3},
      {"UTF-16 LE", utf16(u"今日\r\n", false), EncodingChoice::Auto, TextEncoding::Utf16Le, false, 2},
      {"UTF-16 BE", utf16(u"今日\n", true), EncodingChoice::Auto, TextEncoding::Utf16Be, true, 2},
      {"CR after a Ctrl-Z does not count", "今日\n\x1a\r\n", EncodingChoice::Auto, TextEncoding::Utf8, true, 0},
      {"bad UTF-8 after a Ctrl-Z does not count", "今日\n\x1a\xFF", EncodingChoice::Auto, TextEncoding::Utf8, true, 0},
      {"forced Shift-JIS on UTF-8", "今日\r\n", EncodingChoice::ShiftJis, TextEncoding::ShiftJis, false, 0},
      {"forced Shift-JIS keeps the mark as bytes", "\xEF\xBB\xBF" "a\r\n", EncodingChoice::ShiftJis, TextEncoding::ShiftJis, false, 0},
      {"forced UTF-8 on ASCII", "abc\n", EncodingChoice::Utf8, TextEncoding::Utf8, true, 0},
      // A byte that starts no character, last of a run checked at once.
      {"0xFF ending a run", std::string(31, 'a') + "\xFF" "いろは\n", EncodingChoice::Auto, TextEncoding::ShiftJis, true, 0},
      {"0xC0 ending a run", std::string(15, 'a') + "\xC0" "いろは\n", EncodingChoice::Auto, TextEncoding::ShiftJis, true, 0},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Name);
    for (std::size_t BlockSize : {std::size_t{1}, std::size_t{2}, std::size_t{65536}}) {
      if (BlockSize < 3 && Each.File.size() >= 3 && Each.WantMark > 0)
        continue;  // the first block always holds the mark
      std::uint64_t BadLine = 99;
      TextForm Form = formOf(Each.File, BadLine, Each.Choice, BlockSize);
      EXPECT_EQ(Form.Encoding, Each.Want);
      EXPECT_EQ(Form.LfLines, Each.WantLf);
      EXPECT_EQ(Form.MarkBytes, Each.WantMark);
      EXPECT_EQ(BadLine, 0u);
    }
  }
}

TEST(TextForm, FindsTheLineOfMalformedText) {
  struct Case {
    const char* Name;
    std::string File;
    EncodingChoice Choice;
    std::uint64_t WantLine;  // 0: read as Shift-JIS, no fault
  };
  const Case Cases[] = {
      {"unmarked bad UTF-8 is Shift-JIS", "今日\n\xE4\xBB\n", EncodingChoice::Auto, 0},
      {"marked, a bad byte on line 3", "\xEF\xBB\xBF" "a\nb\n\xFF\n", EncodingChoice::Auto, 3},
      {"forced, CR LF lines", "a\r\nb\r\nc\r\n\xC0\xAF", EncodingChoice::Utf8, 4},
      {"forced, old Mac lines", "a\rb\r\xED\xA0\x80", EncodingChoice::Utf8, 3},
      {"forced, cut at the end", "a\n\xE4\xBB", EncodingChoice::Utf8, 2},
      {"forced, past U+10FFFF", "\xF4\x90\x80\x80", EncodingChoice::Utf8, 1},
      {"UTF-16 lone low surrogate", utf16(u"a\n\xDC00", false), EncodingChoice::Auto, 2},
      {"UTF-16 odd length", utf16(u"a\nb", true) + "x", EncodingChoice::Auto, 2},
  };
  for (const Case& Each : Cases) {
    SCOPED_TRACE(Each.Name);
    for (std::size_t BlockSize : {std::size_t{3}, std::size_t{65536}}) {
      std::uint64_t BadLine = 99;
      formOf(Each.File, BadLine, Each.Choice, BlockSize);
      EXPECT_EQ(BadLine, Each.WantLine);
    }
  }
}

// Texts long enough that most of them is checked and decoded many bytes at
// a time: at every block size the scan must find what a scan fed one byte at
// a time finds (the form, and the line of the first fault), and the decoding
// of a valid text must give the same bytes. Each text is made of characters of every length,
// line ends, and now and then a fault: a stray continuation, an overlong
// form, a surrogate, a character past U+10FFFF, a cut sequence.
TEST(TextForm, ReadsLongTextsAsOneByteAtATime) {
  // Every instruction set reads and writes alike.
  testutil::EveryInstructionSet Levels;
  for (text::InstructionSet Level : Levels.Kinds) {
    text::useInstructionSet(Level);
    SCOPED_TRACE(static_cast<int>(Level));
    const std::string Pieces[] = {"あ", "漢字", "。", "ｶ", "a", "abc ", "é", "𠮷", "\n", "\r\n", "\t"};
    const std::string Faults[] = {"\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                                  "\xF4\x90\x80\x80", "\xE4\xBB", "\xF5", "\xE4\xBB" "a"};
    std::mt19937 Random(12);
    std::vector<std::string> Texts;
    for (int N = 0; N < 300; ++N) {
      std::string Text;
      const std::size_t Length = Random() % 400;
      while (Text.size() < Length) {
        // Long runs of kana and kanji, as a Japanese text has them.
        const unsigned Pick = Random() % 40;
        Text += Pick < 30 ? Pieces[Pick % 3] : Pieces[Pick - 30];
      }
      if (N % 2 == 1)
        Text.insert(Random() % (Text.size() + 1), Faults[Random() % std::size(Faults)]);
      Texts.push_back(Text);
    }
    // A long text ends in a cut sequence, or a fault stands right after one of
    // the runs read at once.
    Texts.push_back(std::string(90, 'a') + "\xE4\xBB");
    Texts.push_back(std::string(32, 'a') + "\xE4\xBB\x8A" + std::string(60, 'b'));
    Texts.push_back(std::string(31, 'a') + "\xE4\xBB\x8A\x80" + std::string(60, 'b'));
    for (const std::string& Text : Texts) {
      SCOPED_TRACE(testing::PrintToString(Text));
      for (EncodingChoice Choice : {EncodingChoice::Auto, EncodingChoice::Utf8}) {
        std::uint64_t WantLine = 0;
        const TextForm Want = formOf(Text, WantLine, Choice, 1);
        text::ForeignCharacters WantForeign;
        const std::string WantText = decoded(Text, Want, WantForeign, 1);
        for (std::size_t BlockSize : {std::size_t{17}, std::size_t{45}, std::size_t{65536}}) {
          std::uint64_t BadLine = 0;
          EXPECT_EQ(formOf(Text, BadLine, Choice, BlockSize), Want);
          EXPECT_EQ(BadLine, WantLine);
          text::ForeignCharacters Foreign;
          if (WantLine == 0) {
            EXPECT_EQ(decoded(Text, Want, Foreign, BlockSize), WantText);
          }
        }
      }
    }
  }
}

// The texts that the whole-block check and the group decoding must read as
// the scan and the decoding of one character at a time do: each edge case
// behind prefixes of every length up to past two 32-byte pieces, so that it
// falls across every edge of the blocks fed, and random texts of long runs.
std::vector<std::string> edgeTexts() {
  const std::string Edges[] = {
      "あ", "𠮷", "ｶ", "é", "\r\n", "\r", "\n", "\x1a\xFF",                 // whole characters, a Ctrl-Z
      "\xE3", "\xE3\x81", "\xF0\x9F\x98", "\x80", "\xBF\xBF",            // cut, or continuations alone
      "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF",  // overlong
      "\xED\xA0\x80", "\xED\xBF\xBF",                                 // surrogates
      "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xFE",           // past U+10FFFF, never UTF-8
      "\xE3\x81" "a", "\xF0\x9F\x98\xE3\x81\x82",                          // a lead without its continuations
  };
  std::vector<std::string> Texts = {"", "\xEF\xBB\xBF", "\xEF\xBB\xBF\n", "あいう\nえお\r", "あいう\r"};
  const std::string Runs = "あいうえお漢字かな交じり文";
  for (const std::string& Edge : Edges)
    for (std::size_t Prefix = 0; Prefix <= 70; ++Prefix) {
      // Prefixes of ASCII, and of kana and kanji cut to a length of bytes
      // (which leaves a fault of its own where the cut splits a character).
      Texts.push_back(std::string(Prefix, 'a') + Edge + "いろは\n");
      Texts.push_back((Runs + Runs + Runs).substr(0, Prefix / 3 * 3) + Edge + Runs + "\n");
    }
  return Texts;
}

std::vector<std::string> randomTexts(unsigned Seed, int Count, std::size_t MaxLength) {
  const std::string Pieces[] = {"あ", "漢字", "。", "ｶ", "a", "abc ", "é", "𠮷", "\n", "\r\n",
                                "\t", "€", "㐂", "ŵ", "😀", "〜"};
  const std::string Faults[] = {"\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                                "\xF4\x90\x80\x80", "\xE4\xBB", "\xF5", "\xE4\xBB" "a"};
  std::mt19937 Random(Seed);
  std::vector<std::string> Texts;
  for (int N = 0; N < Count; ++N) {
    std::string Text;
    const std::size_t Length = Random() % MaxLength;
    while (Text.size() < Length) {
      const unsigned Pick = Random() % 60;
      Text += Pick < 44 ? Pieces[Pick % 3] : Pieces[Pick - 44];
    }
    if (N % 3 == 1)
      Text.insert(Random() % (Text.size() + 1), Faults[Random() % std::size(Faults)]);
    Texts.push_back(Text);
  }
  return Texts;
}

TEST(TextForm, ChecksWholeBlocksAsTheCharacterScanDoes) {
  // Every instruction set reads and writes alike.
  testutil::EveryInstructionSet Levels;
  for (text::InstructionSet Level : Levels.Kinds) {
    text::useInstructionSet(Level);
    SCOPED_TRACE(static_cast<int>(Level));
    std::vector<std::string> Texts = edgeTexts();
    for (std::string& Text : randomTexts(7, 200, 3000))
      Texts.push_back(std::move(Text));
    for (const std::string& Text : Texts) {
      SCOPED_TRACE(testing::PrintToString(Text));
      for (EncodingChoice Choice : {EncodingChoice::Auto, EncodingChoice::Utf8}) {
        std::uint64_t WantLine = 0;
        const TextForm Want = text::scannedForm(scanOf(Text, Choice, 1, false), WantLine);
        for (std::size_t BlockSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{31},
                                      std::size_t{32}, std::size_t{33}, std::size_t{64}, std::size_t{65536}}) {
          std::uint64_t BadLine = 0;
          const text::FormScan Quick = scanOf(Text, Choice, BlockSize, true);
          ASSERT_EQ(text::scannedForm(Quick, BadLine), Want) << BlockSize;
          if (!Quick.LinesUnknown) {
            EXPECT_EQ(BadLine, WantLine) << BlockSize;
          }
          EXPECT_EQ(formOf(Text, BadLine, Choice, BlockSize), Want) << BlockSize;
          EXPECT_EQ(BadLine, WantLine) << BlockSize;
        }
      }
    }
  }
}

TEST(TextForm, DecodesRunsAsOneCharacterAtATime) {
  // Every instruction set reads and writes alike.
  testutil::EveryInstructionSet Levels;
  for (text::InstructionSet Level : Levels.Kinds) {
    text::useInstructionSet(Level);
    SCOPED_TRACE(static_cast<int>(Level));
    std::vector<std::string> Texts = edgeTexts();
    for (std::string& Text : randomTexts(8, 200, 3000))
      Texts.push_back(std::move(Text));
    // A four-byte character across the edge of the first 64 KiB, with runs of
    // kana and kanji before it.
    std::string Long;
    while (Long.size() < 65536 - 2)
      Long += Long.size() % 300 < 290 ? "漢" : "\n";
    Long.resize(65536 - 2);
    Texts.push_back(Long + "😀" + Long);
    for (const std::string& Text : Texts) {
      SCOPED_TRACE(testing::PrintToString(Text.substr(0, 200)));
      std::uint64_t BadLine;
      for (const TextForm Form : {formOf(Text, BadLine, EncodingChoice::Utf8),
                                  TextForm{TextEncoding::Utf8, true, 0}}) {
        // A fault is decoded only where the file changed after the first
        // pass: it must not be read past, but its 〓 may differ by the block.
        const bool Valid = BadLine == 0;
        text::ForeignCharacters WantForeign;
        const std::string Want = decoded(Text, Form, WantForeign, 1);
        for (std::size_t BlockSize : {std::size_t{29}, std::size_t{100}, std::size_t{65536}}) {
          text::ForeignCharacters Foreign;
          const std::string Got = decoded(Text, Form, Foreign, BlockSize);
          if (Valid) {
            EXPECT_EQ(Got, Want) << BlockSize;
          }
        }
      }
    }
  }
}

// The UTF-8 copy of the internal form, character by character: the
// character of each code, 〓 for a foreign code that the table does not
// know, U+FFFD for a code without a character.
std::string utf8Copy(const std::string& Text, bool LfLines, const text::ForeignCharacters& Foreign) {
  std::string Out;
  for (std::size_t I = 0; I < Text.size();) {
    const unsigned B = static_cast<unsigned char>(Text[I]);
    if (B < 0x80) {
      const bool CrLf = B == 0x0D && I + 1 < Text.size() && Text[I + 1] == '\n';
      Out += LfLines && B == 0x0D ? '\n' : static_cast<char>(B);
      I += LfLines && CrLf ? 2 : 1;
      continue;
    }
    unsigned Code = B;
    if (text::isLeadByte(static_cast<unsigned char>(B))) {
      if (I + 1 == Text.size()) {
        text::appendUtf8(Out, 0xFFFD);
        break;
      }
      Code = B << 8 | static_cast<unsigned char>(Text[I + 1]);
    }
    I += Code >= 0x100 ? 2 : 1;
    char32_t C = 0;
    if (Code >= 0x100 && text::isForeignCode(Code >> 8, Code & 0xFF)) {
      C = text::foreignCharacter(Foreign, static_cast<std::uint16_t>(Code));
      C = C != 0 ? C : U'〓';
    } else {
      C = text::cp932Character(Code);
      C = C != 0 ? C : 0xFFFD;
    }
    text::appendUtf8(Out, C);
  }
  return Out;
}

TEST(TextForm, EncodesUtf8CopiesCharacterByCharacter) {
  // Every instruction set reads and writes alike.
  testutil::EveryInstructionSet Levels;
  for (text::InstructionSet Level : Levels.Kinds) {
    text::useInstructionSet(Level);
    SCOPED_TRACE(static_cast<int>(Level));
    text::ForeignCharacters Foreign;
    const std::uint16_t Yoshi = text::foreignCode(Foreign, U'𠮷');
    const std::string Pieces[] = {
        sjis("あいうえお"), sjis("漢字かな交じり文"), sjis("。"), sjis("ｶﾀｶﾅ"), "[", "3", "]", "\r\n", "\r",
        "\n", "\x81\xAC", std::string{static_cast<char>(Yoshi >> 8), static_cast<char>(Yoshi & 0xFF)},
        "\xEB\x41", "\x85\x40", "\x81\x0A", "\x80", "\xA0", "\xFD", sjis("§±×÷αΩЖ")};
    std::mt19937 Random(9);
    for (int N = 0; N < 300; ++N) {
      std::string Text;
      const std::size_t Length = Random() % 2000;
      while (Text.size() < Length)
        Text += Pieces[Random() % 4 == 0 ? Random() % std::size(Pieces) : Random() % 2];
      if (N % 4 == 0)
        Text += "\x88";  // a lead byte at the very end
      SCOPED_TRACE(testing::PrintToString(Text));
      for (bool LfLines : {false, true}) {
        const std::string Want = utf8Copy(Text, LfLines, Foreign);
        for (std::size_t PieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{1500}, std::size_t{5000}}) {
          text::TextEncoder Encoder;
          Encoder.Form = {TextEncoding::Utf8, LfLines, 0};
          Encoder.Foreign = &Foreign;
          std::string Out;
          for (std::size_t At = 0; At < Text.size(); At += PieceSize)
            text::encodeText(Encoder, std::string_view(Text).substr(At, PieceSize), Out);
          text::finishEncoding(Encoder, Out);
          EXPECT_EQ(Out, Want) << PieceSize;
        }
      }
    }
  }
}

TEST(TextForm, DecodesIntoTheInternalForm) {
  const std::string Want = sjis("今日は晴れ。\r\n「はい。」ｶﾀｶﾅ～\r\n");
  const std::string Utf8 = "今日は晴れ。\n「はい。」ｶﾀｶﾅ～\n";
  text::ForeignCharacters Foreign;
  std::uint64_t BadLine;
  for (std::size_t BlockSize : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{65536}}) {
    SCOPED_TRACE(BlockSize);
    EXPECT_EQ(decoded(Utf8, formOf(Utf8, BadLine), Foreign, BlockSize), Want);
    const std::string Bom = "\xEF\xBB\xBF" + Utf8;
    EXPECT_EQ(decoded(Bom, formOf(Bom, BadLine), Foreign, BlockSize), Want);
    for (bool Big : {false, true}) {
      const std::string U16 = utf16(u"今日は晴れ。\n「はい。」ｶﾀｶﾅ～\n", Big);
      EXPECT_EQ(decoded(U16, formOf(U16, BadLine), Foreign, std::max<std::size_t>(BlockSize, 3)), Want);
    }
    const std::string SjisLf = sjis("今日は晴れ。\n「はい。」ｶﾀｶﾅ～\n");
    EXPECT_EQ(decoded(SjisLf, formOf(SjisLf, BadLine), Foreign, BlockSize), Want);
  }
  // The Ctrl-Z ends the text; nothing after it is converted.
  EXPECT_EQ(decoded("a\n\x1a\xFF\xFF", formOf("a\n\x1a", BadLine), Foreign), "a\r\n\x1a");
  // The wave dash of other systems takes the one Shift-JIS form there is.
  EXPECT_EQ(decoded("\xE3\x80\x9C", formOf("\xE3\x80\x9C", BadLine), Foreign), "\x81\x60");
}

TEST(TextForm, GivesForeignCharactersCodesOfTheirOwn) {
  text::ForeignCharacters Foreign;
  std::uint64_t BadLine;
  const std::string Text = "𠮷と😀と𠮷と𩸽\n";
  const std::string Internal = decoded(Text, formOf(Text, BadLine), Foreign);
  // 𠮷 and 𩸽 are ideographs (kanji rows), 😀 is not (rows 9-12).
  const std::string Yoshi = "\xEB\x40", Hokke = "\xEB\x41", Smile = "\x85\x40";
  EXPECT_EQ(Internal, Yoshi + sjis("と") + Smile + sjis("と") + Yoshi + sjis("と") + Hokke + "\r\n");
  EXPECT_EQ(text::foreignCharacter(Foreign, 0xEB40), U'𠮷');
  EXPECT_EQ(text::foreignCharacter(Foreign, 0x8540), U'😀');
  EXPECT_EQ(text::foreignCharacter(Foreign, 0xEB42), 0u);

  // Back out: exactly the text, in its own form.
  for (bool Lf : {true, false}) {
    text::TextEncoder Encoder;
    Encoder.Form = {TextEncoding::Utf8, Lf, 0};
    Encoder.Foreign = &Foreign;
    std::string Out;
    text::encodeText(Encoder, Internal, Out);
    EXPECT_EQ(Out, Lf ? Text : "𠮷と😀と𠮷と𩸽\r\n");
  }
  // A Shift-JIS copy has 〓 for them.
  text::TextEncoder Sjis;
  Sjis.Form = {TextEncoding::ShiftJis, false, 0};
  Sjis.Foreign = &Foreign;
  std::string Out;
  text::encodeText(Sjis, Internal, Out);
  EXPECT_EQ(Out, sjis("〓と〓と〓と〓\r\n"));
  Sjis.Form.LfLines = true;
  Out.clear();
  text::encodeText(Sjis, Internal, Out);
  EXPECT_EQ(Out, sjis("〓と〓と〓と〓\n"));
}

TEST(TextForm, EncodesAUtf16CopyInTwoBytesForEveryCharacter) {
  // Half-width letters, digits and line ends too: a UTF-16 file has no
  // one-byte characters.
  text::ForeignCharacters Foreign;
  std::uint64_t BadLine;
  for (bool Big : {false, true}) {
    SCOPED_TRACE(Big);
    const std::string File = utf16(u"FILE a.txt 4 今日ｶﾅ\n𠮷\n", Big);
    const TextForm Form = formOf(File, BadLine);
    text::TextEncoder Encoder;
    Encoder.Form = Form;
    Encoder.Foreign = &Foreign;
    std::string Out(text::markBytes(Form));
    text::encodeText(Encoder, decoded(File, Form, Foreign), Out);
    text::finishEncoding(Encoder, Out);
    EXPECT_EQ(Out, File);
  }
}

TEST(TextForm, ForeignRowsRunOutIntoTheirLastCode) {
  text::ForeignCharacters Foreign;
  std::uint16_t Last = 0;
  for (char32_t C = 0x20000; C < 0x20000 + 600; ++C)
    Last = text::foreignCode(Foreign, C);
  EXPECT_EQ(Last, 0xEFFC);
  EXPECT_EQ(text::foreignCode(Foreign, 0x20000), 0xEB40);
  EXPECT_EQ(text::foreignCode(Foreign, 0x20000 + 563), 0xEFFC);
  EXPECT_EQ(text::foreignCharacter(Foreign, 0xEFFC), 0u);  // a copy shows 〓
  EXPECT_EQ(text::foreignCharacter(Foreign, 0xEFFB), char32_t{0x20000 + 562});
}

TEST(TextForm, EncodesLineEndsOfAnLfCopy) {
  text::TextEncoder Encoder;
  Encoder.Form = {TextEncoding::Utf8, true, 0};
  std::string Out;
  // CR LF split between two pieces, and the lone CR of a header line.
  text::encodeText(Encoder, sjis("見出し\r"), Out);
  text::encodeText(Encoder, "\n\r\r\nx", Out);
  EXPECT_EQ(Out, "見出し\n\n\nx");
}

} // namespace

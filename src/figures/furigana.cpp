// figures/furigana.cpp: each line is given to the analyser in UTF-8, with a
// table from every character's UTF-8 place back to its Shift-JIS bytes, so
// that a word found in the UTF-8 text stands over the bytes of the line.
#include "figures/furigana.h"

#include "analysis/reading.h"
#include "text/encoding.h"
#include "host/files.h"
#include "figures/check.h"
#include "figures/readerKanji.h"
#include "text/runTimeError.h"
#include "text/sjis.h"
#include "words/sentences.h"
#include "words/words.h"

#include <algorithm>

namespace figures {

namespace {

// What a character of a word is to the reading.
enum class Kind { Kanji, Kana, Other };

// The code points of a UTF-8 text.
std::vector<char32_t> codePoints(std::string_view Utf8) {
  std::vector<char32_t> Out;
  for (std::size_t I = 0; I < Utf8.size();) {
    const auto B = static_cast<unsigned char>(Utf8[I]);
    const int Length = B < 0x80 ? 1 : B < 0xE0 ? 2 : B < 0xF0 ? 3 : 4;
    char32_t C = Length == 1 ? B : B & (0x7F >> Length);
    for (int K = 1; K < Length && I + static_cast<std::size_t>(K) < Utf8.size(); ++K)
      C = C << 6 | (static_cast<unsigned char>(Utf8[I + static_cast<std::size_t>(K)]) & 0x3F);
    Out.push_back(C);
    I += static_cast<std::size_t>(Length);
  }
  return Out;
}

void appendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

// Katakana as hiragana, for comparing a word's kana with its reading.
char32_t hiragana(char32_t C) { return C >= 0x30A1 && C <= 0x30F6 ? C - 0x60 : C; }

// Splits Reading over the word's groups (runs of kanji, runs of kana): each
// run of kana must stand in the reading as it is, each run of kanji takes
// one character of it or more. Gives the part of each group; false when the
// reading cannot be split so.
bool splitReading(const std::vector<std::pair<Kind, std::vector<char32_t>>>& Groups, std::size_t G,
                  const std::vector<char32_t>& Reading, std::size_t At,
                  std::vector<std::pair<std::size_t, std::size_t>>& Parts) {
  if (G == Groups.size()) return At == Reading.size();
  const auto& [GroupKind, Characters] = Groups[G];
  if (GroupKind == Kind::Kana) {
    if (Reading.size() - At < Characters.size()) return false;
    for (std::size_t I = 0; I < Characters.size(); ++I)
      if (hiragana(Characters[I]) != Reading[At + I]) return false;
    Parts[G] = {At, Characters.size()};
    return splitReading(Groups, G + 1, Reading, At + Characters.size(), Parts);
  }
  for (std::size_t Length = 1; At + Length <= Reading.size(); ++Length) {
    Parts[G] = {At, Length};
    if (splitReading(Groups, G + 1, Reading, At + Length, Parts)) return true;
  }
  return false;
}

} // namespace

struct Furigana::Impl {
  words::Tagger Tagger;
  kanji::PairGrades Pairs;
  int Grade;
  bool FirstOnly;
  const text::ForeignCharacters* Foreign;
  std::set<std::string> Given;  // with FirstOnly: the words that have had their reading
  std::vector<RubySpan> Spans;
  std::string Utf8;
  std::vector<std::size_t> Utf8At, SjisAt;  // each character's start in either form, and the ends

  Impl(const words::Model& Words, const kanji::GradeTable& Table, int Grade, bool FirstOnly,
       const text::ForeignCharacters* Foreign)
      : Tagger(Words), Grade(Grade), FirstOnly(FirstOnly), Foreign(Foreign) {
    kanji::buildPairGrades(Pairs, Table);
  }

  int gradeOf(std::string_view Line, std::size_t Char) const {
    if (SjisAt[Char + 1] - SjisAt[Char] != 2) return kanji::NotKanji;
    const int Code = static_cast<unsigned char>(Line[SjisAt[Char]]) << 8 |
                     static_cast<unsigned char>(Line[SjisAt[Char] + 1]);
    return Pairs.Grades[static_cast<std::size_t>(Code)];
  }
  // A kanji above the reader's grade: grade codes 0 and 7 are above every grade.
  bool above(std::string_view Line, std::size_t Char) const {
    const int G = gradeOf(Line, Char);
    return G >= 0 && (G == 0 || G == 7 || G > Grade);
  }
  // A kanji as the notation counts it: one with a grade code, 々 〆 〇 and ヶ.
  Kind kindOf(std::string_view Line, std::size_t Char) const {
    if (gradeOf(Line, Char) >= 0) return Kind::Kanji;
    if (SjisAt[Char + 1] - SjisAt[Char] != 2) return Kind::Other;
    const int Code = static_cast<unsigned char>(Line[SjisAt[Char]]) << 8 |
                     static_cast<unsigned char>(Line[SjisAt[Char] + 1]);
    if ((Code >= 0x8158 && Code <= 0x815A) || Code == 0x8396) return Kind::Kanji;
    if ((Code >= 0x829F && Code <= 0x82F1) || (Code >= 0x8340 && Code <= 0x8395) || Code == 0x815B)
      return Kind::Kana;
    return Kind::Other;
  }

  // The ruby the text already has, in Aozora Bunko's notation: a reading of
  // kana in 《》 after a run of kanji, or after the base that a ｜ before it
  // opens. Its marks and reading are kept as they stand (Kept, their bytes),
  // and a word of its base gets no reading of ours. A 《 that opens no such
  // reading, and a ｜ that no reading follows, are the text's own
  // characters.
  enum : unsigned char { OwnNone, OwnBase, OwnMark };
  std::vector<unsigned char> Own;  // of each character of the line
  std::vector<std::size_t> Kept;   // the bytes where the kept ｜, 《 and 》 start

  int pairCode(std::string_view Line, std::size_t Char) const {
    if (SjisAt[Char + 1] - SjisAt[Char] != 2) return -1;
    return static_cast<unsigned char>(Line[SjisAt[Char]]) << 8 | static_cast<unsigned char>(Line[SjisAt[Char] + 1]);
  }
  void findOwnRuby(std::string_view Line) {
    const std::size_t Count = SjisAt.size() - 1;
    Own.assign(Count, OwnNone);
    constexpr std::size_t None = static_cast<std::size_t>(-1);
    std::size_t Bar = None;  // the ｜ that opens the base of the next reading
    for (std::size_t C = 0; C < Count; ++C) {
      const int Code = pairCode(Line, C);
      if (Code == 0x8162) Bar = C;  // ｜
      if (Code != 0x8173) continue;  // 《
      std::size_t End = C + 1;
      while (End < Count && kindOf(Line, End) == Kind::Kana) ++End;
      std::size_t From = C;
      if (Bar != None && Bar + 1 < C) {
        From = Bar + 1;
      } else {
        while (From > 0 && Own[From - 1] == OwnNone && kindOf(Line, From - 1) == Kind::Kanji) --From;
      }
      const bool Ruby = End > C + 1 && End < Count && pairCode(Line, End) == 0x8174 && From < C;  // 》
      if (Ruby) {
        if (Bar != None && From == Bar + 1) {
          Own[Bar] = OwnMark;
          Kept.push_back(SjisAt[Bar]);
        }
        std::fill(Own.begin() + static_cast<std::ptrdiff_t>(From), Own.begin() + static_cast<std::ptrdiff_t>(C), OwnBase);
        std::fill(Own.begin() + static_cast<std::ptrdiff_t>(C), Own.begin() + static_cast<std::ptrdiff_t>(End + 1), OwnMark);
        Kept.push_back(SjisAt[C]);
        Kept.push_back(SjisAt[End]);
        C = End;
      }
      Bar = None;  // a ｜ opens the base of the 《 after it only
    }
  }

  // The readings of the word made of characters First to Last (exclusive).
  void annotate(std::string_view Line, std::size_t First, std::size_t Last, std::string_view Reading) {
    bool Above = false;
    for (std::size_t C = First; C < Last; ++C) {
      if (Own[C] != OwnNone) return;  // the text gives it its reading
      Above |= above(Line, C);
    }
    if (!Above || Reading.empty()) return;
    if (FirstOnly && !Given.insert(std::string(Line.substr(SjisAt[First], SjisAt[Last] - SjisAt[First]))).second)
      return;
    const std::vector<char32_t> Read = codePoints(hiraganaOf(Reading));
    // The word's groups: runs of kanji and runs of kana.
    std::vector<std::pair<Kind, std::vector<char32_t>>> Groups;
    std::vector<std::size_t> GroupStart;
    bool Split = true;
    const std::vector<char32_t> Surface = codePoints(std::string_view(Utf8).substr(Utf8At[First], Utf8At[Last] - Utf8At[First]));
    for (std::size_t C = First; C < Last; ++C) {
      const Kind K = kindOf(Line, C);
      if (K == Kind::Other || Surface.size() != Last - First) Split = false;
      if (Groups.empty() || Groups.back().first != K) {
        Groups.push_back({K, {}});
        GroupStart.push_back(C);
      }
      Groups.back().second.push_back(C - First < Surface.size() ? Surface[C - First] : 0);
    }
    GroupStart.push_back(Last);
    std::vector<std::pair<std::size_t, std::size_t>> Parts(Groups.size());
    if (Split && splitReading(Groups, 0, Read, 0, Parts)) {
      for (std::size_t G = 0; G < Groups.size(); ++G) {
        // Only the runs of kanji that hold one above the grade: 取り扱《あつか》い for grade 3.
        bool RunAbove = false;
        for (std::size_t C = GroupStart[G]; C < GroupStart[G + 1]; ++C) RunAbove |= above(Line, C);
        if (Groups[G].first != Kind::Kanji || !RunAbove) continue;
        RubySpan Span;
        Span.From = SjisAt[GroupStart[G]];
        Span.To = SjisAt[GroupStart[G + 1]];
        for (std::size_t I = 0; I < Parts[G].second; ++I) appendUtf8(Span.Reading, Read[Parts[G].first + I]);
        Span.Marked = GroupStart[G] > 0 ? kindOf(Line, GroupStart[G] - 1) == Kind::Kanji : AfterCut;
        Spans.push_back(std::move(Span));
      }
      return;
    }
    RubySpan Whole;
    Whole.From = SjisAt[First];
    Whole.To = SjisAt[Last];
    for (char32_t C : Read) appendUtf8(Whole.Reading, C);
    Whole.Marked = true;
    Spans.push_back(std::move(Whole));
  }

  bool AfterCut = false;  // the line goes on from a piece before it, which may end in a kanji

  const std::vector<RubySpan>& line(std::string_view Line, bool Continues) {
    AfterCut = Continues;
    Spans.clear();
    Utf8.clear();
    Utf8At.clear();
    SjisAt.clear();
    Kept.clear();
    for (std::size_t Pos = 0; Pos < Line.size(); Pos += static_cast<std::size_t>(text::charLength(Line, Pos)))
      SjisAt.push_back(Pos);
    SjisAt.push_back(Line.size());
    findOwnRuby(Line);
    for (std::size_t C = 0; C + 1 < SjisAt.size(); ++C) {
      Utf8At.push_back(Utf8.size());
      const std::string_view Character = Line.substr(SjisAt[C], SjisAt[C + 1] - SjisAt[C]);
      // A control character, a broken pair and the marks and reading of the
      // text's own ruby stand as blanks, which are no word.
      if (Own[C] == OwnMark)
        Utf8 += ' ';
      else if (Character.size() == 2 && text::isTrailByte(static_cast<unsigned char>(Character[1])))
        Utf8 += findingText(Character, Foreign);
      else if (Character.size() == 1 && static_cast<unsigned char>(Character[0]) >= 0x20)
        Utf8 += text::sjisToUtf8(Character);
      else
        Utf8 += ' ';
    }
    Utf8At.push_back(Utf8.size());
    words::cutSentences(Utf8, 1, [&](const words::Sentence& S) {
      const std::size_t Base = static_cast<std::size_t>(S.Text.data() - Utf8.data());
      for (const words::Word& W : Tagger.analyse(S.Text)) {
        const std::size_t From = Base + W.Offset, To = From + W.Surface.size();
        const auto First = std::lower_bound(Utf8At.begin(), Utf8At.end(), From) - Utf8At.begin();
        const auto Last = std::lower_bound(Utf8At.begin(), Utf8At.end(), To) - Utf8At.begin();
        if (First < Last && static_cast<std::size_t>(Last) < Utf8At.size())
          annotate(Line, static_cast<std::size_t>(First), static_cast<std::size_t>(Last), W.Reading);
      }
    });
    return Spans;
  }
};

Furigana::Furigana(const words::Model& Words, const kanji::GradeTable& Table, int Grade, bool FirstOnly,
                   const text::ForeignCharacters* Foreign)
    : Own(std::make_unique<Impl>(Words, Table, Grade, FirstOnly, Foreign)) {}
Furigana::~Furigana() = default;
const std::vector<RubySpan>& Furigana::line(std::string_view Line, bool Continues) {
  return Own->line(Line, Continues);
}
const std::vector<std::size_t>& Furigana::keptMarks() const { return Own->Kept; }

// Copies the bytes From to To of a line, the notation's own marks of the
// text written as Aozora Bunko writes them but those of the ruby the text
// already has (Kept, from Next on).
static void copyEscaped(std::string& Out, std::string_view Line, std::size_t From, std::size_t To,
                        const std::vector<std::size_t>& Kept, std::size_t& Next) {
  static const std::string Bar = text::sjisText("※［＃縦線、1-1-35］");
  static const std::string Open = text::sjisText("※［＃始め二重山括弧、1-1-52］");
  static const std::string Close = text::sjisText("※［＃終わり二重山括弧、1-1-53］");
  for (std::size_t Pos = From; Pos < To;) {
    const std::size_t Length = static_cast<std::size_t>(text::charLength(Line, Pos));
    const std::string_view C = Line.substr(Pos, Length);
    while (Next < Kept.size() && Kept[Next] < Pos) ++Next;
    if (Next < Kept.size() && Kept[Next] == Pos) Out += C;
    else if (C == "\x81\x62") Out += Bar;
    else if (C == "\x81\x73") Out += Open;
    else if (C == "\x81\x74") Out += Close;
    else Out += C;
    Pos += Length;
  }
}

void writeRubyText(host::InputFile& Text, host::OutputFile& Out, Furigana& Readings) {
  std::string Line, Written;
  // A line runs up to a CR or LF that is a character of its own; the line
  // ends are copied as they are. A line longer than LongLine is read in
  // pieces, each ending at a sentence's terminator, or at a character's end
  // where none comes within HardCut, so that memory stays flat however long
  // the line.
  constexpr std::size_t LongLine = 64 * 1024, HardCut = 1024 * 1024;
  bool AfterCut = false;  // the piece goes on from one cut where no sentence ended
  auto finishLine = [&] {
    std::size_t Copied = 0, NextKept = 0;
    const std::vector<RubySpan>& Spans = Readings.line(Line, AfterCut);
    const std::vector<std::size_t>& Kept = Readings.keptMarks();
    for (const RubySpan& Span : Spans) {
      copyEscaped(Written, Line, Copied, Span.From, Kept, NextKept);
      if (Span.Marked) Written += "\x81\x62";  // ｜
      Written.append(Line, Span.From, Span.To - Span.From);
      Written += "\x81\x73";  // 《
      Written += text::sjisText(Span.Reading);
      Written += "\x81\x74";  // 》
      Copied = Span.To;
    }
    copyEscaped(Written, Line, Copied, Line.size(), Kept, NextKept);
    Line.clear();
  };
  bool PendingTrail = false;
  for (int Byte; (Byte = host::readByte(Text)) >= 0;) {
    const auto B = static_cast<unsigned char>(Byte);
    if (!PendingTrail && (B == '\r' || B == '\n')) {
      finishLine();
      Written += static_cast<char>(B);
      AfterCut = false;
    } else {
      const bool Trail = PendingTrail;
      if (Trail && !text::isTrailByte(B)) text::raiseError(5);  // a pair with an invalid trail byte
      Line += static_cast<char>(B);
      PendingTrail = !PendingTrail && text::isLeadByte(B);
      if (PendingTrail || Line.size() < LongLine) continue;
      const bool Ended = Trail && analysis::isTerminatorPair(static_cast<unsigned char>(Line[Line.size() - 2]), B);
      if (!Ended && Line.size() < HardCut) continue;
      finishLine();
      AfterCut = !Ended;
    }
    if (Written.size() >= 64 * 1024) {
      host::writeText(Out, Written);
      Written.clear();
    }
  }
  if (PendingTrail) text::raiseError(62);  // the text ends in a lead byte
  finishLine();
  host::writeText(Out, Written);
}

} // namespace figures

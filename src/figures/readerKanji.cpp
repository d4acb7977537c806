// figures/readerKanji.cpp: the kanji above a grade are those the checker's
// grade rule finds, taken together by kanji; their readings come from one
// reading of the text by the word analyser, a sentence at a time, until each
// kanji has the word of its first occurrence.
#include "figures/readerKanji.h"

#include "host/files.h"
#include "figures/check.h"
#include "kanji/readings.h"
#include "words/sentences.h"
#include "words/words.h"

#include <map>

namespace figures {

namespace {
// Gathers the grade findings by kanji, in the order they first occur.
struct KanjiGatherer : FindingSink {
  std::vector<ReaderKanji> Kanji;
  std::map<std::string, std::size_t> Index;
  void take(const Finding& Found) override {
    if (Found.Rule != RuleKind::Grade) return;
    auto [At, New] = Index.try_emplace(Found.Text, Kanji.size());
    if (New) {
      ReaderKanji K;
      K.Kanji = Found.Text;
      K.GradeCode = Found.GradeCode;
      K.Line = Found.Line;
      K.Column = Found.Column;
      Kanji.push_back(std::move(K));
    }
    ++Kanji[At->second].Count;
  }
};
} // namespace

std::string hiraganaOf(std::string_view Katakana) {
  std::string Out(Katakana);
  // ァ (U+30A1) to ヶ (U+30F6) are E3 82 A1 ... E3 83 B6; the hiragana sit
  // 0x60 below them (U+3041 to U+3096).
  for (std::size_t I = 0; I + 2 < Out.size(); ++I) {
    if (static_cast<unsigned char>(Out[I]) != 0xE3) continue;
    const unsigned Code = (static_cast<unsigned char>(Out[I + 1]) & 0x3F) << 6 |
                          (static_cast<unsigned char>(Out[I + 2]) & 0x3F);
    const unsigned Character = 0x3000 | Code;
    if (Character < 0x30A1 || Character > 0x30F6) continue;
    const unsigned Hiragana = Character - 0x60;
    Out[I + 1] = static_cast<char>(0x80 | ((Hiragana >> 6) & 0x3F));
    Out[I + 2] = static_cast<char>(0x80 | (Hiragana & 0x3F));
    I += 2;
  }
  return Out;
}

const char* gradeCodeName(int GradeCode) {
  static const char* const Names[] = {"学年外", "1年", "2年", "3年", "4年", "5年", "6年", "第2水準"};
  return GradeCode >= 0 && GradeCode <= 7 ? Names[GradeCode] : "";
}

std::vector<ReaderKanji> readerKanji(host::InputFile& Text, int Grade, const kanji::GradeTable& Table,
                                     const words::Model* Words, const text::ForeignCharacters* Foreign) {
  CheckOptions Options;
  Options.Rules = RuleSet{};
  add(Options.Rules, RuleKind::Grade);
  Options.MaxGrade = Grade;
  KanjiGatherer Gathered;
  checkText(Text, Options, Table, Gathered);
  std::vector<ReaderKanji>& Kanji = Gathered.Kanji;
  if (!Words || Kanji.empty()) {
    for (ReaderKanji& K : Kanji) {
      const int Code = static_cast<unsigned char>(K.Kanji[0]) << 8 | static_cast<unsigned char>(K.Kanji[1]);
      K.Reading = std::string(kanji::dictionaryReading(Code));
    }
    return Kanji;
  }
  // Each kanji in UTF-8, to be found among the characters of the words' surfaces.
  std::map<std::string, std::size_t, std::less<>> Wanted;
  for (std::size_t I = 0; I < Kanji.size(); ++I) Wanted.emplace(findingText(Kanji[I].Kanji, Foreign), I);
  std::size_t Left = Kanji.size();
  host::rewind(Text);
  words::Tagger Tagger(*Words);
  struct Done {};
  try {
    words::readSentences(Text, Foreign, [&](const words::Sentence& S) {
      for (const words::Word& W : Tagger.analyse(S.Text, S.Line, S.Column)) {
        if (W.Reading.empty()) continue;  // a word the dictionary does not know
        for (std::size_t At = 0; At < W.Surface.size();) {
          const auto Lead = static_cast<unsigned char>(W.Surface[At]);
          const std::size_t Length = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
          const auto Found = Wanted.find(W.Surface.substr(At, Length));
          At += Length;
          if (Found == Wanted.end() || !Kanji[Found->second].FromDictionary) continue;
          ReaderKanji& K = Kanji[Found->second];
          K.Word = std::string(W.Surface);
          K.Reading = hiraganaOf(W.Reading);
          K.FromDictionary = false;
          if (--Left == 0) throw Done{};
        }
      }
    });
  } catch (const Done&) {
  }
  // A kanji that stands in no word the analyser knows keeps the dictionary's readings.
  for (ReaderKanji& K : Kanji)
    if (K.FromDictionary) {
      const int Code = static_cast<unsigned char>(K.Kanji[0]) << 8 | static_cast<unsigned char>(K.Kanji[1]);
      K.Reading = std::string(kanji::dictionaryReading(Code));
    }
  return Kanji;
}

} // namespace figures

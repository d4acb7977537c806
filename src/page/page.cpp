// page/page.cpp: the report page and the class index. A page is written in
// order as it is read: the figures and the count of the findings first (the
// summary's and the checker's own code), with what the charts need read
// beside them, then the text itself, line by line (page/textLines), then the
// keywords in context, whose rows are built in the program's Shift-JIS with
// ASCII markup and turned into UTF-8 once.
#include "page/page.h"

#include "analysis/endings.h"
#include "analysis/paragraphs.h"
#include "analysis/reading.h"
#include "output/echo.h"
#include "text/encoding.h"
#include "host/files.h"
#include "text/textForm.h"
#include "figures/furigana.h"
#include "kanji/gradeTable.h"
#include "keyword/exampleScan.h"
#include "page/charts.h"
#include "page/html.h"
#include "page/textLines.h"
#include "text/sjis.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>

namespace page {

namespace {

// The grade codes as the page names and orders them: the school grades,
// then the level 1 kanji taught in none, then level 2.
constexpr int GradeOrder[8] = {1, 2, 3, 4, 5, 6, 0, 7};

// What the legend says of each grade code.
constexpr const char* GradeMeanings[8] = {
    "小学校で習わない第1水準の漢字", "1年で習う漢字", "2年で習う漢字", "3年で習う漢字",
    "4年で習う漢字", "5年で習う漢字", "6年で習う漢字", "とても難しい漢字：第2水準ほか"};

// A sample kanji of each grade code for the legend.
constexpr const char* GradeSamples[8] = {"亜", "一", "引", "悪", "愛", "圧", "異", "弌"};

// Both arrays are indexed by a Style cast to int, so their order has to follow that enum. The
// class names are also the rect selectors in PageStyle, which lead to the fill patterns, so a name
// changed here must change there too.
constexpr const char* StyleClasses[3] = {"plain", "polite", "other"};  // by analysis::Style
constexpr const char* StyleNames[3] = {"常体", "敬体", "どちらでもない"};

} // namespace

// The program's own Shift-JIS texts (ending names) in UTF-8.
static std::string utf8(std::string_view Sjis) { return text::sjisToUtf8(Sjis); }

// Text of the file (Shift-JIS with ASCII markup, characters without a
// Shift-JIS form as their codes) in UTF-8, each character as the file had it.
static void appendTextUtf8(std::string& Out, const text::ForeignCharacters* Foreign,
                           std::string_view Markup) {
  text::TextEncoder Encoder;
  Encoder.Form.Encoding = text::TextEncoding::Utf8;
  Encoder.Foreign = Foreign;
  text::encodeText(Encoder, Markup, Out);
  text::finishEncoding(Encoder, Out);
}

// A one-byte character of the text, escaped as appendEscaped escapes it but
// in references alone, since the markup is still Shift-JIS here: markup
// characters as references, control characters as their visible symbols, a
// byte that is no character (a lone lead byte among them) as U+FFFD, the
// rest as it is. So the conversion to UTF-8 never sees a byte that could take
// the markup's next byte with it.
template <typename Output>
static void appendByte(Output& Markup, unsigned char Byte) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  if (const char* Reference = markupReference(Byte)) {
    Markup += Reference;
    return;
  }
  if ((Byte < 0x20 && Byte != '\t') || Byte == 0x7F) {
    const auto Picture = static_cast<unsigned>(controlPicture(Byte));
    Markup += "&#x";
    Markup += Hex[Picture >> 12];
    Markup += Hex[Picture >> 8 & 15];
    Markup += Hex[Picture >> 4 & 15];
    Markup += Hex[Picture & 15];
    Markup += ';';
    return;
  }
  if (Byte >= 0x80 && !(Byte >= 0xA1 && Byte <= 0xDF)) {  // all but half-width katakana
    Markup += "&#xFFFD;";
    return;
  }
  Markup += static_cast<char>(Byte);
}

// A piece of the text as markup: appendByte for its one-byte characters;
// a lead byte and a byte that cannot follow it show as U+FFFD, so that no
// pair can hide a markup character.
static void appendText(std::string& Markup, std::string_view Sjis) {
  // The second byte is read without a look at the size, so this relies on charLength giving 2 only
  // where another byte follows. When that byte cannot be a trail byte, both bytes are consumed and
  // one U+FFFD stands for them: 0x82 followed by '<' leaves no '<' behind.
  for (std::size_t Pos = 0; Pos < Sjis.size();) {
    const std::size_t Length = static_cast<std::size_t>(text::charLength(Sjis, Pos));
    if (Length == 1)
      appendByte(Markup, static_cast<unsigned char>(Sjis[Pos]));
    else if (text::isTrailByte(static_cast<unsigned char>(Sjis[Pos + 1])))
      Markup.append(Sjis.substr(Pos, 2));
    else
      Markup += "&#xFFFD;";
    Pos += Length;
  }
}

static std::string numberText(long long Value) { return std::to_string(Value); }

// Averages and rates are handled as whole hundredths, so 2350 stands for 23.5 characters. When
// there is no average to give, a dash is shown instead of a zero that would look like a measured
// value.
static std::string averageText(long long Characters, long long Sentences) {
  std::optional<long long> Average = figures::averageHundredths(Characters, Sentences);
  return Average ? hundredthsText(*Average) : "—";
}

// The verdict as the summary words it: 常体, 敬体, or 混在 with the count of
// the minority.
static std::string verdictText(const figures::TextFigures& Figures) {
  const analysis::StyleVerdict Verdict = figures::verdictOf(Figures);
  switch (Verdict.Kind) {
  case analysis::VerdictKind::Plain: return "常体";
  case analysis::VerdictKind::Polite: return "敬体";
  case analysis::VerdictKind::Mixed:
    return std::string("混在（") +
           (Verdict.Majority == analysis::Style::Plain ? "常体、敬体の文が" : "敬体、常体の文が") +
           numberText(static_cast<long long>(Verdict.Breaks)) + "）";
  case analysis::VerdictKind::None: break;
  }
  return "—";
}

// Only Utf8Text is escaped. Tag and Close go out as they are, so they must be markup written in
// the program and never text taken from a file or a name.
static void append(std::string& Out, std::string_view Tag, std::string_view Utf8Text,
                   std::string_view Close) {
  Out += Tag;
  appendEscaped(Out, Utf8Text);
  Out += Close;
}

// The heading is added unescaped and the id unquoted, so both must come from the program; the
// value is escaped. No end tags are written for the cells or the row, as an HTML parser closes
// them where the next cell, row or table end begins.
static void figureRow(std::string& Out, std::string_view Heading, std::string_view Value,
                      std::string_view Id = "") {
  Out += "<tr><th>";
  Out += Heading;
  Out += "<td";
  if (!Id.empty()) {
    Out += " id=";
    Out += Id;
  }
  Out += '>';
  appendEscaped(Out, Value);
  Out += '\n';
}

// The findings of the checker by rule: "5（length 2、commas 3）".
static std::string findingCounts(const FindingCounts& ByRule) {
  long long Total = 0;
  std::string Counts;
  for (const figures::RuleInfo& Rule : figures::allRules())
    if (long long Count = ByRule[static_cast<std::size_t>(Rule.Kind)]) {
      Counts += (Counts.empty() ? "" : "、") + std::string(Rule.Id) + " " + numberText(Count);
      Total += Count;
    }
  return Total == 0 ? "なし" : numberText(Total) + "（" + Counts + "）";
}

// The summary row of a text as a table of its figures.
static std::string figuresTable(const TextPage& Page, const PageOptions& Options) {
  const figures::TextFigures& F = Page.Figures;
  std::string Out = "<table class=figures>\n";
  figureRow(Out, "段落", numberText(F.Paragraphs), "paragraphs");
  figureRow(Out, "字下げのない段落", numberText(F.Unindented), "unindented");
  figureRow(Out, "文", numberText(F.Sentences), "sentences");
  figureRow(Out, "文字", numberText(F.Characters), "characters");
  figureRow(Out, "1文の平均の長さ", averageText(F.Characters, F.Sentences) + " 文字", "average");
  figureRow(Out, "いちばん長い文",
            F.Longest.Characters ? numberText(F.Longest.Characters) + " 文字（" +
                                       numberText(F.Longest.Line) + "行目）"
                                 : "—",
            "longest");
  figureRow(Out, "長すぎる文（" + numberText(Options.LongSentence) + "文字を超える）",
            numberText(F.LongSentences), "long");
  figureRow(Out, "常体の文 / 敬体の文",
            numberText(static_cast<long long>(F.Plain)) + " / " +
                numberText(static_cast<long long>(F.Polite)),
            "styles");
  figureRow(Out, "文体", verdictText(F), "verdict");
  std::optional<long long> Rate = figures::kanjiRateHundredths(F.Kanji);
  figureRow(Out, "漢字",
            numberText(static_cast<long long>(figures::kanjiTotal(F.Kanji))) + "（使用率 " +
                (Rate ? hundredthsText(*Rate) + "％" : "—") + "）",
            "kanji");
  figureRow(Out, "指摘", findingCounts(Page.Findings), "findings");
  if (Options.Grade)
    figureRow(Out, numberText(*Options.Grade) + "年以上と学年外の漢字",
              numberText(static_cast<long long>(F.GradeKanji.count())) + " 種類、" +
                  numberText(static_cast<long long>(F.GradeOccurrences)) + " 回",
              "grade");
  Out += "</table>\n";
  return Out;
}

// A figure against the bands of the classic studies: at most Easy is easy,
// at least Hard is hard, between them neither.
static const char* bandText(long long Hundredths, long long Easy, long long Hard) {
  return Hundredths <= Easy * 100 ? "やさしい" : Hundredths >= Hard * 100 ? "むずかしい" : "ふつう";
}

// The readability score and what the sentence length and the kanji share
// say in plain words, by bands in the line of the classic Japanese studies
// of readability, which measure it by these two figures.
static std::string readabilitySection(const figures::TextFigures& F) {
  std::string Out = "<section id=readability>\n<h2>読みやすさ</h2>\n<table class=figures>\n";
  const std::optional<long long> Score = figures::readabilityHundredths(F);
  figureRow(Out, "読みやすさ（RS′）", Score ? hundredthsText(*Score) : "—", "rs");
  const std::optional<long long> Average = figures::averageHundredths(F.Characters, F.Sentences);
  figureRow(Out, "1文の平均の長さ",
            Average ? hundredthsText(*Average) + " 文字: " + bandText(*Average, 35, 60) : "—",
            "length-band");
  const std::optional<long long> Rate = figures::kanjiRateHundredths(F.Kanji);
  figureRow(Out, "漢字の割合", Rate ? hundredthsText(*Rate) + "％: " + bandText(*Rate, 20, 35) : "—",
            "kanji-band");
  Out += "</table>\n<p class=meta>RS′ は建石・小野・山田「日本文の読みやすさの評価式」"
         "（情報処理学会研究報告 1988-HI-18）の式の簡略形で、文の長さ、文字の種類ごとの連なりの長さ、"
         "句点あたりの読点の数から求めます。高いほど読みやすく、50 がその調べた文章の平均、10 が標準偏差です。"
         "1文の長さは35文字以下がやさしく60文字以上がむずかしい、漢字の割合は20％以下がやさしく"
         "35％以上がむずかしいという目安は、文の長さと漢字の割合で読みやすさをはかる古典的な研究"
         "（波多野完治の文章心理学、安本美典ら）にならったものです。</p>\n</section>\n";
  return Out;
}

// Gathers paragraphs into bands so that the chart stays readable and the memory bounded however
// long the text is. All bands but the last hold exactly PerBand paragraphs. When 2 * MaxBands
// bands are full, neighbours are joined, MaxBands remain and PerBand doubles. Starting with one
// paragraph to a band, the first joining thus leaves bands of two paragraphs.
void addParagraph(ParagraphBands& Shape, const analysis::ParagraphCount& Paragraph) {
  std::vector<ParagraphBands::Band>& Bands = Shape.Bands;
  // A full last band is left alone and a new one started. This is also what happens on the first
  // paragraph after a joining, since every band is then full at the new size.
  if (Bands.empty() || Bands.back().Paragraphs == Shape.PerBand)
    Bands.emplace_back();
  Bands.back().Sentences += Paragraph.Sentences;
  Bands.back().Characters += Paragraph.Characters;
  ++Bands.back().Paragraphs;
  // Joining waits until the last band is full as well, so that each joined band holds exactly
  // twice the old PerBand.
  if (Bands.size() < 2 * ParagraphBands::MaxBands || Bands.back().Paragraphs < Shape.PerBand)
    return;
  for (std::size_t I = 0; I < Bands.size() / 2; ++I) {
    const ParagraphBands::Band &A = Bands[2 * I], &B = Bands[2 * I + 1];
    // For I = 0, A is the very band being assigned. The sums are complete in a temporary before
    // the assignment, so the references still read the old counts.
    Bands[I] = {A.Sentences + B.Sentences, A.Characters + B.Characters,
                A.Paragraphs + B.Paragraphs};
  }
  Bands.resize(Bands.size() / 2);
  Shape.PerBand *= 2;
}

// Each paragraph's counts and every sentence's length, from the paragraph
// reader's own counter.
static void readShape(host::InputFile& Text, TextPage& Page) {
  // Every sentence's length is counted as the sentence ends, so that a
  // paragraph of any length holds none of them.
  struct LengthCounter final : analysis::SentenceTaker {
    std::vector<long long>& Lengths;
    explicit LengthCounter(std::vector<long long>& Lengths) : Lengths(Lengths) {}
    void sentence(const analysis::SentenceSpan& Span) override {
      const auto Length = static_cast<std::size_t>(Span.Characters);
      if (Lengths.size() <= Length)
        Lengths.resize(Length + 1);
      ++Lengths[Length];
    }
  } Lengths(Page.Lengths);
  output::NoEcho Echo;
  analysis::ParagraphReader Reader(Text, Echo);
  for (;;) {
    analysis::LineCounter Line;
    Line.LongLimit = 0;  // every sentence: each has at least its terminator
    Line.Each = &Lengths;
    if (!analysis::readParagraph(Reader, Line))
      break;
    addParagraph(Page.Paragraphs, Line.Count);
  }
}

// The checker's options for the page: the long sentences are those over
// the page's own limit.
static figures::CheckOptions pageCheck(const PageOptions& Options) {
  figures::CheckOptions Check = Options.Check;
  Check.MaxLength = Options.LongSentence;
  return Check;
}

namespace {
// Counts the checker's findings by rule, and stops the checker once told to.
class FindingCounter final : public figures::FindingSink {
public:
  struct Stopped {};
  FindingCounter(FindingCounts& ByRule, const std::atomic<bool>& Stop) : ByRule(ByRule), Stop(Stop) {}
  void take(const figures::Finding& Found) override {
    if (Stop.load(std::memory_order_relaxed)) throw Stopped{};
    ++ByRule[static_cast<std::size_t>(Found.Rule)];
  }

private:
  FindingCounts& ByRule;
  const std::atomic<bool>& Stop;
};

// The same for a checker that walks pieces of the text on several threads:
// each batch counted on its own and added to the whole as it is given, one
// batch at a time.
class PieceCounter final : public figures::PieceFindings {
public:
  PieceCounter(FindingCounts& ByRule, const std::atomic<bool>& Stop) : ByRule(ByRule), Stop(Stop) {}
  void take(const figures::Finding& Found) override { ++Batch[static_cast<std::size_t>(Found.Rule)]; }
  void give() override {
    if (Stop.load(std::memory_order_relaxed)) throw FindingCounter::Stopped{};
    for (std::size_t Rule = 0; Rule < Batch.size(); ++Rule) ByRule[Rule] += std::exchange(Batch[Rule], 0);
  }

private:
  FindingCounts& ByRule;
  const std::atomic<bool>& Stop;
  FindingCounts Batch{};
};
} // namespace

// Runs Read in a thread of its own, and keeps what it throws.
static std::jthread beside(std::exception_ptr& Failed, std::function<void()> Read) {
  return std::jthread([&Failed, Read = std::move(Read)] {
    try {
      Read();
    } catch (const FindingCounter::Stopped&) {
    } catch (...) {
      Failed = std::current_exception();
    }
  });
}

TextPage readTextPage(host::InputFile& Text, const Reopen& Again, const PageOptions& Options,
                      const kanji::GradeTable& Table, std::span<const long long> Headings) {
  TextPage Page;
  // The checker for the marks of the lines begins at once, so that its
  // first reading (the style the text keeps) runs beside the others; the
  // count of its findings and the paragraphs' shape read beside the
  // figures. An error is the one that the first of them in this order
  // meets: the figures, the checker, the shape, the reader's kanji.
  host::InputFile CountReader = Again(), ShapeReader = Again();
  const unsigned Threads = pageThreads();
  Page.Marks = std::make_unique<FindingFeed>(Again(), pageCheck(Options), Table,
                                             std::vector<long long>(Headings.begin(), Headings.end()),
                                             static_cast<int>(Threads));
  std::atomic<bool> Stop{false};
  std::exception_ptr FiguresFailed, CheckFailed, ShapeFailed, ReaderFailed;
  std::jthread Checker = beside(CheckFailed, [&] {
    const figures::CheckOptions Check = pageCheck(Options);
    if (Threads > 1 && checksInPieces(Check, Headings)) {
      figures::checkTextInPieces(CountReader, Check, Table,
                                 [&] { return std::make_unique<PieceCounter>(Page.Findings, Stop); },
                                 static_cast<int>(Threads));
    } else {
      FindingCounter Counter(Page.Findings, Stop);
      figures::checkText(CountReader, Check, Table, Counter, Headings);
    }
  });
  std::jthread Shape = beside(ShapeFailed, [&] { readShape(ShapeReader, Page); });
  try {
    figures::SummaryOptions Summary;
    Summary.LongSentence = Options.LongSentence;
    Summary.Grade = Options.Grade;
    Summary.Keywords = Options.Keywords;
    Summary.Threads = Threads;
    host::rewind(Text);
    Page.Figures = figures::textFigures(Text, Summary, Table);
  } catch (...) {
    FiguresFailed = std::current_exception();
    Stop = true;
  }
  if (!FiguresFailed && Options.ReaderGrade) {
    try {
      host::rewind(Text);
      Page.Reader = figures::readerKanji(Text, *Options.ReaderGrade, Table, Options.Words, Options.Foreign);
    } catch (...) {
      ReaderFailed = std::current_exception();
    }
  }
  Checker.join();
  Shape.join();
  for (const std::exception_ptr& Failed : {FiguresFailed, CheckFailed, ShapeFailed, ReaderFailed})
    if (Failed) std::rethrow_exception(Failed);
  return Page;
}

// The kanji above the reader's grade, once each, with their grade, count
// and reading, each linked to the line where it first stands.
static std::string readerSection(const TextPage& Page, const PageOptions& Options) {
  std::string Out = "<section id=reader>\n<h2>" + numberText(*Options.ReaderGrade) +
                    "年までに習わない漢字</h2>\n";
  if (Page.Reader.empty()) return Out + "<p>ありません。</p>\n</section>\n";
  Out += "<table class=figures>\n<tr><th>漢字<th>学年<th>回<th>読み\n";
  bool Dictionary = false;
  for (const figures::ReaderKanji& K : Page.Reader) {
    Out += "<tr><th>";
    appendEscaped(Out, figures::findingText(K.Kanji, Options.Foreign));
    Out += "<td>";
    Out += figures::gradeCodeName(K.GradeCode);
    Out += "<td>" + numberText(static_cast<long long>(K.Count)) + "<td>";
    if (K.FromDictionary) {
      appendEscaped(Out, K.Reading.empty() ? "—" : K.Reading + "＊");
      Dictionary |= !K.Reading.empty();
    } else {
      appendEscaped(Out, K.Word + " " + K.Reading);
    }
    Out += '\n';
  }
  Out += "</table>\n";
  if (Dictionary) Out += "<p class=meta>＊ 辞書（KANJIDIC）の読み。文の中の読みではありません。</p>\n";
  return Out + "</section>\n";
}

// Caption, Svg and After are put in unescaped and Id without quotes, so callers pass finished
// markup and plain identifiers.
static std::string figure(std::string_view Caption, const std::string& Svg,
                          std::string_view Id, std::string_view After = "") {
  std::string Out = "<figure id=";
  Out += Id;
  Out += "><figcaption>";
  Out += Caption;
  Out += "</figcaption>\n";
  Out += Svg;
  Out += After;
  Out += "</figure>\n";
  return Out;
}

// The square takes its fill from the same class as the bars, so the legend follows any change to
// the style sheet by itself. It is hidden from screen readers because the name of the style stands
// beside it.
static std::string swatch(const char* Class) {
  return std::string("<svg width=12 height=12 aria-hidden=true><rect width=12 height=12 class=") +
         Class + "></rect></svg>";
}

static std::string endingsChart(const figures::TextFigures& F) {
  Chart Figure;
  Figure.Title = "文末表現ごとの文の数";
  Figure.ValueAxis = "文の数";
  // Runs over all ending categories, those with no sentence too, so the bars keep the same places
  // from one text to the next and pages can be compared.
  for (int I = 0; I < analysis::EndingCategoryCount; ++I) {
    const auto Count = static_cast<long long>(F.Endings[static_cast<std::size_t>(I)]);
    // The style picks both the bar's class and the name in its tooltip, so it has to be a valid
    // index of StyleClasses and StyleNames.
    const auto Style = static_cast<int>(analysis::endingStyle(I));
    Figure.Bars.push_back({utf8(analysis::endingName(I)), static_cast<double>(Count),
                           numberText(Count), StyleClasses[Style],
                           utf8(analysis::endingName(I)) + "（" + StyleNames[Style] + "）: " +
                               numberText(Count) + "文"});
  }
  std::string Legend = "<p class=chart-legend>";
  for (int Style = 0; Style < 3; ++Style)
    Legend += swatch(StyleClasses[Style]) + " " + StyleNames[Style] + "　";
  Legend += "</p>\n";
  return figure("文末表現", barChartSvg(Figure), "chart-endings", Legend);
}

static std::string paragraphChart(const figures::TextFigures& F, const TextPage& Page) {
  const ParagraphBands& Shape = Page.Paragraphs;
  Chart Figure;
  Figure.Title = "段落ごとの1文の平均の長さ";
  Figure.ValueAxis = "文字数";
  Figure.CategoryAxis = Shape.PerBand == 1 ? std::string("段落")
                                           : "段落（" + numberText(Shape.PerBand) + "段落ずつ）";
  // The total comes from the bands themselves, so the spacing of the labels fits exactly what is
  // drawn below.
  long long Total = 0;
  for (const ParagraphBands::Band& Band : Shape.Bands)
    Total += Band.Paragraphs;
  const long long Every = static_cast<long long>(axisStep(static_cast<double>(Total), 12));
  long long First = 1;  // the band's first paragraph
  for (const ParagraphBands::Band& Band : Shape.Bands) {
    const long long Last = First + Band.Paragraphs - 1;
    // The average is taken from the band's summed characters and sentences, not from averages of
    // its paragraphs, so joining bands loses no precision. A band without sentences has no
    // average; its column keeps its place with height 0 and no value.
    std::optional<long long> Average = figures::averageHundredths(Band.Characters, Band.Sentences);
    const std::string Which = Band.Paragraphs == 1 ? numberText(First) + "段落"
                                                   : numberText(First) + "〜" + numberText(Last) + "段落";
    // Labelled where a round paragraph number falls in the band.
    const bool Labelled = First == 1 || Last / Every > (First - 1) / Every;
    // The label is the last multiple of Every inside the band. With Every 5 and a band of
    // paragraphs 9 to 12, 12 / 5 = 2 is more than 8 / 5 = 1, so the band is labelled 2 * 5 = 10.
    // The first band is labelled 1 in any case.
    Figure.Bars.push_back(
        {Labelled ? numberText(First == 1 ? 1 : Last / Every * Every) : "",
         Average ? static_cast<double>(*Average) / 100 : 0, Average ? hundredthsText(*Average) : "",
         "paragraph",
         Average ? Which + ": " + hundredthsText(*Average) + "文字（" + numberText(Band.Sentences) + "文）"
                 : Which + ": 文なし"});
    First = Last + 1;
  }
  Figure.MaxValueTexts = 24;
  // The line shows the average over all sentences, not the mean of the columns. One paragraph with
  // a single sentence of 60 characters and another with nine sentences of 180 in all give columns
  // at 60 and 20, but the line at 240 / 10 = 24.
  if (std::optional<long long> Whole = figures::averageHundredths(F.Characters, F.Sentences)) {
    Figure.Reference = static_cast<double>(*Whole) / 100;
    Figure.ReferenceLabel = "全体の平均 " + hundredthsText(*Whole) + "文字";
  }
  return figure("段落ごとの1文の平均の長さ", columnChartSvg(Figure), "chart-paragraphs");
}

static std::string lengthChart(const TextPage& Shape, long long Limit) {
  // Bins of a round width, about forty of them at most, that put the limit
  // on a bin's edge where the width allows.
  const long long Longest = static_cast<long long>(Shape.Lengths.size()) - 1;
  // The larger of the longest sentence and the limit sets the scale, so the limit is on the chart
  // even when all sentences are short. Longest is -1 if no length was recorded; the limit then
  // decides alone. The width is kept at 1 or more because it divides below.
  const long long Width = std::max<long long>(
      1, static_cast<long long>(axisStep(static_cast<double>(std::max(Longest, Limit)), 40)));
  // The extra bin leaves room past the larger value. With a limit of 60, a longest sentence of 45
  // and a width of 2 there are 31 bins, the last for 61 to 62 characters, so the limit line is not
  // at the very edge.
  const long long Bins = std::max(Longest, Limit) / Width + 1;
  std::vector<long long> Counts(static_cast<std::size_t>(Bins));
  // Bins start at length 1, which is why 1 is taken off before the division: with a width of 2,
  // lengths 1 and 2 fall in bin 0, and 3 and 4 in bin 1. Without it a bin would end one short of
  // its round number.
  for (long long Length = 1; Length <= Longest; ++Length)
    Counts[static_cast<std::size_t>((Length - 1) / Width)] +=
        Shape.Lengths[static_cast<std::size_t>(Length)];
  // Labels stand at multiples of this step and name the upper end of a bin. With a width of 2 and
  // a step of 10 the fifth bin, 9 to 10, is labelled 10. The step is never finer than a bin.
  const long long LabelStep =
      std::max(Width, static_cast<long long>(axisStep(static_cast<double>(Bins * Width), 10)));
  Chart Figure;
  Figure.Title = "文の長さの分布";
  Figure.ValueAxis = "文の数";
  Figure.CategoryAxis = "1文の文字数（" + numberText(Width) + "文字ごと）";
  for (long long Bin = 0; Bin < Bins; ++Bin) {
    // A bin is coloured as too long only if all of it lies over the limit. With a limit of 50 and
    // a width of 4, the bin 49 to 52 keeps the normal colour and 53 to 56 is the first in the
    // other.
    const long long From = Bin * Width + 1, To = (Bin + 1) * Width;
    const long long Count = Counts[static_cast<std::size_t>(Bin)];
    Figure.Bars.push_back({To % LabelStep == 0 ? numberText(To) : "", static_cast<double>(Count),
                           Count ? numberText(Count) : "", From > Limit ? "long" : "length",
                           (Width == 1 ? numberText(From) : numberText(From) + "〜" + numberText(To)) +
                               "文字: " + numberText(Count) + "文"});
  }
  Figure.MaxValueTexts = 24;
  // The position is measured in bins from the left. A limit of 60 with bins of 2 gives 30, the
  // edge between the bins 59 to 60 and 61 to 62; a limit that is no multiple of the width falls
  // inside a bin.
  Figure.Divider = static_cast<double>(Limit) / static_cast<double>(Width);
  Figure.DividerLabel = "上限 " + numberText(Limit) + "文字";
  return figure("文の長さの分布", columnChartSvg(Figure), "chart-lengths");
}

static std::string kanjiChart(const figures::TextFigures& F) {
  Chart Figure;
  Figure.Title = "学年ごとの漢字の数";
  Figure.ValueAxis = "漢字の数";
  Figure.CategoryAxis = "学年";
  for (int Code : GradeOrder) {
    const auto Count = static_cast<long long>(F.Kanji.GradeTally[static_cast<std::size_t>(Code)]);
    Figure.Bars.push_back({GradeTitles[Code], static_cast<double>(Count), numberText(Count),
                           "g" + numberText(Code),
                           std::string(GradeMeanings[Code]) + ": " + numberText(Count)});
  }
  // Under the chart: the grade that the text's kanji need, and the share
  // taught by the end of each grade.
  std::string After;
  if (const std::optional<int> Needed = figures::kanjiGrade95(F.Kanji)) {
    After = "<p id=kanji-grade>";
    After += *Needed == figures::BeyondGrades
                 ? "この文章の漢字は5%より多くが小学校で習わない漢字です（中学以上）"
                 : "この文章の漢字の95%は" + numberText(*Needed) + "年生までに習います";
    After += "</p>\n<p class=chart-legend>習う漢字の割合:";
    for (int Grade = 1; Grade <= 6; ++Grade)
      After += (Grade == 1 ? " " : "、") + numberText(Grade) + "年生まで " +
               hundredthsText(*figures::taughtByGradeHundredths(F.Kanji, Grade)) + "％";
    After += "</p>\n";
  }
  return figure("学年ごとの漢字", columnChartSvg(Figure), "chart-kanji", After);
}

// The fills of the charts: a colour and a pattern each, so that the bars
// stay apart when printed in grey.
static constexpr const char PatternDefs[] =
    "<svg class=defs width=0 height=0 aria-hidden=true><defs>"
    "<pattern id=f-plain width=8 height=8 patternUnits=userSpaceOnUse>"
    "<rect width=8 height=8 fill=#1565c0></rect></pattern>"
    "<pattern id=f-polite width=6 height=6 patternUnits=userSpaceOnUse "
    "patternTransform=rotate(45)><rect width=6 height=6 fill=#ef6c00></rect>"
    "<rect width=2 height=6 fill=#fff></rect></pattern>"
    "<pattern id=f-other width=6 height=6 patternUnits=userSpaceOnUse>"
    "<rect width=6 height=6 fill=#bdbdbd></rect><circle cx=3 cy=3 r=1.2 fill=#fff></circle>"
    "</pattern>"
    "<pattern id=f-long width=6 height=6 patternUnits=userSpaceOnUse "
    "patternTransform=rotate(-45)><rect width=6 height=6 fill=#c62828></rect>"
    "<rect width=2 height=6 fill=#fff></rect></pattern>"
    "<pattern id=f-g1 width=8 height=8 patternUnits=userSpaceOnUse>"
    "<rect width=8 height=8 fill=#1565c0></rect></pattern>"
    "<pattern id=f-g2 width=6 height=6 patternUnits=userSpaceOnUse>"
    "<rect width=6 height=6 fill=#2e7d32></rect><circle cx=3 cy=3 r=1.2 fill=#fff></circle>"
    "</pattern>"
    "<pattern id=f-g3 width=6 height=6 patternUnits=userSpaceOnUse patternTransform=rotate(45)>"
    "<rect width=6 height=6 fill=#8d6e00></rect><rect width=2 height=6 fill=#fff></rect>"
    "</pattern>"
    "<pattern id=f-g4 width=6 height=6 patternUnits=userSpaceOnUse>"
    "<rect width=6 height=6 fill=#e65100></rect><rect width=6 height=2 fill=#fff></rect>"
    "</pattern>"
    "<pattern id=f-g5 width=6 height=6 patternUnits=userSpaceOnUse patternTransform=rotate(45)>"
    "<rect width=6 height=6 fill=#c62828></rect><rect width=1.5 height=6 fill=#fff></rect>"
    "<rect width=6 height=1.5 fill=#fff></rect></pattern>"
    "<pattern id=f-g6 width=6 height=6 patternUnits=userSpaceOnUse>"
    "<rect width=6 height=6 fill=#6a1b9a></rect><rect width=2 height=6 fill=#fff></rect>"
    "</pattern>"
    "<pattern id=f-g0 width=8 height=8 patternUnits=userSpaceOnUse>"
    "<rect width=8 height=8 fill=#90a4ae></rect></pattern>"
    "<pattern id=f-g7 width=8 height=8 patternUnits=userSpaceOnUse>"
    "<rect width=8 height=8 fill=#212121></rect></pattern>"
    "</defs></svg>\n";

const char* const PageStyle =
    ":root{color-scheme:light}"
    "*{box-sizing:border-box}"
    "body{margin:0 auto;max-width:64em;padding:1.5em;color:#212121;background:#fff;"
    "line-height:1.75;font-family:\"Hiragino Sans\",\"Noto Sans CJK JP\",\"IPAexGothic\","
    "\"IPAGothic\",\"Yu Gothic\",Meiryo,sans-serif}\n"
    "h1{font-size:1.4em;margin:0;overflow-wrap:anywhere}"
    "h2{font-size:1.15em;border-bottom:2px solid #757575;margin:1.8em 0 .6em}"
    "h3{font-size:1.05em;margin:1.2em 0 .4em}"
    ".meta{color:#555;margin:.2em 0 0}"
    "a{color:#0d47a1}\n"
    "table.figures{border-collapse:collapse}"
    ".figures th{text-align:left;font-weight:normal;color:#424242;padding:.1em 1.5em .1em 0}"
    ".figures td{text-align:right;font-variant-numeric:tabular-nums}"
    "#reader td:last-child{text-align:left;padding-left:1.5em}\n"
    ".charts{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(24em,100%),1fr));"
    "gap:1.2em}"
    "figure{margin:0;break-inside:avoid}"
    "figcaption{font-weight:bold}"
    "svg.chart{display:block;width:100%;height:auto}"
    "svg.defs{position:absolute}"
    "svg text{fill:#333}"
    ".axis{stroke:#424242}.grid{stroke:#e0e0e0}"
    "line.reference,line.divider{stroke:#c62828;stroke-width:1.5;stroke-dasharray:6 3}"
    "text.reference,text.divider{fill:#c62828;paint-order:stroke;stroke:#fff;stroke-width:3px}"
    "text.value{font-size:10px}text.axis-title{font-weight:bold}"
    ".chart-legend{margin:.2em 0;font-size:.85em}"
    ".chart-legend svg{vertical-align:-1px}\n"
    "rect.plain{fill:url(#f-plain)}rect.polite{fill:url(#f-polite)}"
    "rect.other{fill:url(#f-other)}rect.paragraph,rect.length{fill:#5c6bc0}"
    "rect.long{fill:url(#f-long)}"
    "rect.g1{fill:url(#f-g1)}rect.g2{fill:url(#f-g2)}rect.g3{fill:url(#f-g3)}"
    "rect.g4{fill:url(#f-g4)}rect.g5{fill:url(#f-g5)}rect.g6{fill:url(#f-g6)}"
    "rect.g0{fill:url(#f-g0)}rect.g7{fill:url(#f-g7)}\n"
    // Each grade a colour and a line under it, so that grey print keeps them apart.
    "i[title],b[title]{font-style:normal;text-underline-offset:.22em;"
    "text-decoration-thickness:1.5px}"
    "b[title]{font-weight:bold}i[title]{font-weight:normal}"
    "[title=\"1年\"]{color:#1565c0}"
    "[title=\"2年\"]{color:#2e7d32;text-decoration:underline dotted}"
    "[title=\"3年\"]{color:#8d6e00;text-decoration:underline dashed}"
    "[title=\"4年\"]{color:#e65100;text-decoration:underline solid}"
    "[title=\"5年\"]{color:#c62828;text-decoration:underline double}"
    "[title=\"6年\"]{color:#6a1b9a;text-decoration:underline wavy}"
    "[title=\"学年外\"]{color:#37474f;background:#cfd8dc}"
    "[title=\"第2水準\"]{color:#fff;background:#212121}\n"
    ".legend{list-style:none;padding:0;margin:.4em 0 1em;display:flex;flex-wrap:wrap;"
    "gap:.3em 1.4em;break-inside:avoid}"
    ".legend i,.legend b{font-size:1.25em}\n"
    ".text{counter-reset:line;padding-right:13em;position:relative}"
    ".text p{margin:0;padding-left:4.2em;position:relative;min-height:1.75em;"
    "white-space:pre-wrap;overflow-wrap:anywhere;counter-increment:line}"
    ".text p::before{content:counter(line);position:absolute;left:0;width:3.4em;"
    "text-align:right;color:#9e9e9e;font-size:.8em;line-height:2.2;"
    "font-variant-numeric:tabular-nums}"
    ".long{background:#fff3b0;border-bottom:2px solid #c69500;"
    "-webkit-box-decoration-break:clone;box-decoration-break:clone}"
    "mark{background:none;color:inherit;outline:2px dashed #d81b60;outline-offset:1px}"
    // The notes in the margin, beside the line they speak of.
    ".text small{float:right;clear:right;width:11.5em;margin-right:-13em;font-size:.75em;"
    "line-height:1.45;padding:.1em 0 .1em .5em;border-left:4px solid #c69500;color:#333;"
    "white-space:normal}"
    ".text small.break{border-left:4px dashed #d81b60}\n"
    ".kwic-wrap{overflow-x:auto}"
    "table.kwic{border-collapse:collapse}"
    ".kwic th{font-weight:normal;color:#616161;text-align:center;padding:0 .4em}"
    ".kwic td{padding:.05em .4em;white-space:pre}"
    ".kwic td.n{text-align:right;color:#616161;font-variant-numeric:tabular-nums}"
    ".kwic td.before{text-align:right}"
    ".kwic td.keyword{text-align:center;font-weight:bold;background:#e3f2fd}\n"
    ".class-wrap{overflow-x:auto}table.class{border-collapse:collapse;width:100%}"
    ".class th,.class td{border-bottom:1px solid #e0e0e0;padding:.3em .5em;text-align:left}"
    ".class th{white-space:nowrap}"
    ".class td.n{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}"
    ".class td.error{color:#b71c1c}"
    ".class svg{vertical-align:middle;margin-left:.4em}"
    ".class rect.track{fill:#eeeeee}\n"
    // A phone: no margin beside the text, each note under its line.
    "@media screen and (max-width:40em){body{padding:.75em}"
    ".text{padding-right:0}.text p{display:table;width:100%}"
    ".text small{display:table-caption;caption-side:bottom;float:none;width:auto;"
    "margin:.1em 0 .3em 5.6em}"
    "}\n"
    "@page{size:A4;margin:14mm 12mm}"
    "@media print{body{max-width:none;padding:0;font-size:9.5pt}"
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}"
    "h2{break-after:avoid}.charts{grid-template-columns:1fr 1fr}"
    ".kwic tr,.class tr{break-inside:avoid}a{color:inherit;text-decoration:none}"
    ".back{display:none}}\n";

// Leaves the body open, so whoever calls it must write the closing body and html tags. The title
// is escaped because it may contain a file name; the style sheet goes in raw.
static void head(std::string& Out, std::string_view Title) {
  Out += "<!DOCTYPE html>\n<html lang=ja>\n<head>\n<meta charset=utf-8>\n"
         "<meta name=viewport content=\"width=device-width, initial-scale=1\">\n"
         // Nothing but the page's own style runs or loads, whatever the text holds.
         "<meta http-equiv=Content-Security-Policy content=\"default-src 'none'; "
         "style-src 'unsafe-inline'; img-src data:\">\n"
         "<meta name=generator content=\"verdax " VERDAX_VERSION "\">\n<title>";
  appendEscaped(Out, Title);
  Out += "</title>\n<style>\n";
  Out += PageStyle;
  Out += "</style>\n</head>\n<body>\n";
}

static void legend(std::string& Out, const PageOptions& Options) {
  Out += "<ul class=legend>\n";
  for (int Code : GradeOrder) {
    const bool Bold = Options.Grade && figures::isAtOrAbove(Code, *Options.Grade);
    Out += Bold ? "<li><b title=" : "<li><i title=";
    Out += GradeTitles[Code];
    Out += '>';
    Out += GradeSamples[Code];
    Out += Bold ? "</b> " : "</i> ";
    Out += GradeTitles[Code];
    Out += "（";
    Out += GradeMeanings[Code];
    Out += "）\n";
  }
  Out += "<li><span class=long>長すぎる文</span>\n<li><mark>文体の混じった文末、ほかの指摘</mark>\n</ul>\n";
  if (Options.Grade)
    Out += "<p class=meta>太字: " + numberText(*Options.Grade) + "年以上と学年外の漢字</p>\n";
}

namespace {
// The rows of a keyword's table, one per occurrence.
class KeywordRows final : public keyword::ExampleSink {
public:
  KeywordRows(host::OutputFile& Out, std::string_view Keyword) : Out(Out), Keyword(Keyword) {}
  void take(const keyword::Example& E) override {
    Markup.assign("<tr><td class=n>" + numberText(E.Record) + "<td class=n>" +
                  numberText(E.Sentence) + "<td class=before>");
    appendText(Markup, E.Before);
    Markup += "<td class=keyword>";
    appendText(Markup, Keyword);
    Markup += "<td class=after>";
    appendText(Markup, E.After);
    Row.clear();
    appendTextUtf8(Row, Out.Encoder.Foreign, Markup);
    Row += '\n';
    host::writeBytes(Out, Row);
  }

private:
  host::OutputFile& Out;
  std::string_view Keyword;
  // Members rather than locals so that their storage is used again for the next row.
  std::string Markup, Row;
};
} // namespace

static void keywordSection(host::OutputFile& Out, host::InputFile& Text,
                           const std::string& Keyword, long long Count) {
  std::string Html = "<section class=keyword>\n<h3>「", Markup;
  appendText(Markup, Keyword);
  appendTextUtf8(Html, Out.Encoder.Foreign, Markup);
  Html += "」 " + numberText(Count) + " 回</h3>\n"
          "<div class=kwic-wrap><table class=kwic>\n"
          "<tr><th>行<th>文<th>前<th>語<th>後\n";
  host::writeBytes(Out, Html);
  KeywordRows Rows(Out, Keyword);
  output::NoEcho Echo;
  host::rewind(Text);
  keyword::scanExamples(Echo, Text, {Keyword}, false, Rows);
  host::writeBytes(Out, "</table></div>\n</section>\n");
}

void writeTextPage(host::OutputFile& Out, host::InputFile& Text, const std::string& Name,
                   TextPage& Page, const PageOptions& Options, const kanji::GradeTable& Table) {
  const figures::TextFigures& Figures = Page.Figures;

  std::string Html;
  head(Html, Name + " — verdax");
  Html += PatternDefs;
  if (!Options.IndexLink.empty()) {
    Html += "<p class=back><a href=\"";
    appendEscaped(Html, Options.IndexLink);
    Html += "\">← クラスの一覧</a></p>\n";
  }
  append(Html, "<header>\n<h1>", Name, "</h1>\n");
  Html += "<p class=meta>文字コード ";
  appendEscaped(Html, figures::encodingName(Figures.Form));
  Html += "、改行 ";
  appendEscaped(Html, figures::lineEndsName(Figures.Form));
  Html += "、学年配当 ";
  appendEscaped(Html, kanji::gradeTableName(Table.Kind));
  Html += "年、";
  appendEscaped(Html, Options.Date);
  Html += "、verdax " VERDAX_VERSION "</p>\n</header>\n";
  Html += "<section id=summary>\n<h2>まとめ</h2>\n" + figuresTable(Page, Options) +
          "</section>\n" + readabilitySection(Figures) +
          (Options.ReaderGrade ? readerSection(Page, Options) : std::string()) +
          "<section id=charts>\n<h2>グラフ</h2>\n<div class=charts>\n";
  Html += endingsChart(Figures) + paragraphChart(Figures, Page) +
          lengthChart(Page, Options.LongSentence) + kanjiChart(Figures);
  Html += "</div>\n</section>\n<section id=text>\n<h2>本文</h2>\n";
  legend(Html, Options);
  Html += "<div class=text>\n";
  PageBuffer Buffer(Out);
  Buffer.append(Html);

  TextLines Lines;
  Lines.Pairs = &kanji::sharedPairGrades(Table);
  Lines.Bold = Options.Grade;
  Lines.Foreign = Out.Encoder.Foreign;
  Lines.Findings = Page.Marks.get();
  // For a reader's grade, the readings of the words that hold a kanji above
  // it, where the word analyser is there to give them.
  std::unique_ptr<figures::Furigana> Readings;
  if (Options.ReaderGrade && Options.Words)
    Readings = std::make_unique<figures::Furigana>(*Options.Words, Table, *Options.ReaderGrade, false,
                                                   Options.Foreign);
  Lines.Readings = Readings.get();
  writeTextLines(Buffer, Text, Lines);
  Page.Marks.reset();
  Buffer.append("</div>\n</section>\n");
  Buffer.flush();

  Html.clear();
  if (!Options.Keywords.empty()) {
    host::writeBytes(Out, "<section id=keywords>\n<h2>キーワード</h2>\n");
    for (std::size_t I = 0; I < Options.Keywords.size(); ++I)
      keywordSection(Out, Text, Options.Keywords[I], Figures.KeywordCounts[I]);
    Html.assign("</section>\n");
  }
  Html += "</body>\n</html>\n";
  host::writeBytes(Out, Html);
}

// A small bar of a value against the most any row has, with the value.
static std::string smallBar(double Value, double Most, std::string_view Text, const char* Fill) {
  // The track is 80 wide and the bar a share of it: 30 against a most of 40 gives 60.0. A most of
  // 0, when no row has a value, gives an empty bar instead of a division by zero, and a value
  // above the most stops at the full width.
  const double Width = Most > 0 ? 80 * std::min(Value / Most, 1.0) : 0;
  std::string Out;
  Out += Text;
  // Enough for the class names passed here: with "paragraph" and a full bar the result is 141
  // characters. snprintf cuts what does not fit, so a much longer name would cost the closing tags
  // and calls for a larger buffer.
  char Shape[160];
  std::snprintf(Shape, sizeof Shape,
                "<svg width=80 height=10 aria-hidden=true><rect width=80 height=10 class=track>"
                "</rect><rect width=%.1f height=10 class=%s></rect></svg>",
                Width, Fill);
  Out += Shape;
  return Out;
}

std::string classIndex(const std::vector<ClassEntry>& Entries, const PageOptions& Options) {
  // The bars of average length and kanji rate reach across at the class's
  // highest; the polite share at 100 %.
  double MostAverage = 0, MostRate = 0;
  for (const ClassEntry& E : Entries) {
    if (!E.Figures)
      continue;
    if (auto Average = figures::averageHundredths(E.Figures->Characters, E.Figures->Sentences))
      MostAverage = std::max(MostAverage, static_cast<double>(*Average) / 100);
    if (auto Rate = figures::kanjiRateHundredths(E.Figures->Kanji))
      MostRate = std::max(MostRate, static_cast<double>(*Rate));
  }

  std::string Out;
  head(Out, "クラスの一覧 — verdax");
  Out += PatternDefs;
  Out += "<header>\n<h1>クラスの一覧</h1>\n<p class=meta>" + numberText(static_cast<long long>(Entries.size())) +
         " ファイル、";
  appendEscaped(Out, Options.Date);
  Out += "、verdax " VERDAX_VERSION "</p>\n</header>\n"
         "<div class=class-wrap><table class=class>\n<tr><th>ファイル<th>段落<th>文<th>文字<th>1文の平均"
         "<th>長すぎる文<th>文体<th>敬体の割合<th>漢字の使用率\n";
  for (const ClassEntry& E : Entries) {
    Out += "<tr><td>";
    if (E.Figures) {
      Out += "<a href=\"";
      appendEscaped(Out, E.Page);
      Out += "\">";
      appendEscaped(Out, E.Name);
      Out += "</a>";
    } else {
      appendEscaped(Out, E.Name);
      Out += "<td class=error colspan=8>";
      appendEscaped(Out, E.Error);
      Out += '\n';
      continue;
    }
    const figures::TextFigures& F = *E.Figures;
    Out += "<td class=n>" + numberText(F.Paragraphs) + "<td class=n>" + numberText(F.Sentences) +
           "<td class=n>" + numberText(F.Characters) + "<td class=n>";
    std::optional<long long> Average = figures::averageHundredths(F.Characters, F.Sentences);
    Out += smallBar(Average ? static_cast<double>(*Average) / 100 : 0, MostAverage,
                    Average ? hundredthsText(*Average) : "—", "paragraph");
    Out += "<td class=n>" + numberText(F.LongSentences) + "<td>";
    appendEscaped(Out, verdictText(F));
    const std::uint64_t Styled = F.Plain + F.Polite;
    const long long PoliteShare =
        Styled ? static_cast<long long>(F.Polite * 10000 / Styled) : 0;
    Out += "<td class=n>" +
           smallBar(static_cast<double>(PoliteShare), 10000,
                    Styled ? hundredthsText(PoliteShare) + "％" : "—", "polite");
    std::optional<long long> Rate = figures::kanjiRateHundredths(F.Kanji);
    Out += "<td class=n>" + smallBar(Rate ? static_cast<double>(*Rate) : 0, MostRate,
                                     Rate ? hundredthsText(*Rate) + "％" : "—", "g1");
    Out += '\n';
  }
  Out += "</table></div>\n</body>\n</html>\n";
  return Out;
}

} // namespace page

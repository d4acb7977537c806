#include "analysis/paragraphs.h"

#include "analysis/reading.h"
#include "console/console.h"
#include "console/echo.h"
#include "console/encoding.h"
#include "console/files.h"
#include "output/report.h"
#include "console/prompts.h"
#include "text/sjis.h"

namespace analysis {

using console::sjisText;

ParagraphCount countParagraph(std::string_view Line) {
  LineCounter Counter;
  for (char Byte : Line)
    Counter.feed(static_cast<unsigned char>(Byte));
  return Counter.Count;
}

// A line longer than this is shown in pieces as it is read.
static constexpr std::size_t EchoPiece = 64 * 1024;

// Shows the part of a line read so far, all but a lead byte that waits for
// its trail byte, so that the screen sees the same characters as it would
// see in the whole line.
static void showPiece(console::Echo& Echo, std::string& Unshown, bool LeadPending) {
  std::size_t Shown = LeadPending ? Unshown.size() - 1 : Unshown.size();
  Echo.text(std::string_view(Unshown).substr(0, Shown));
  Unshown.erase(0, Shown);
}

bool readParagraph(ParagraphReader& Reader, LineCounter& Line) {
  console::InputFile& File = Reader.Text;
  if (console::atEnd(File)) return false;
  // The line ends at a CR (an LF right after it goes with it), at a Ctrl-Z
  // or at the physical end; NUL bytes are dropped; a bare LF is a character
  // of the line, and so is a CR right after it.
  const bool Shows = Reader.Echo.shows();
  bool AfterBareLf = false;
  std::string& Unshown = Reader.Unshown;
  Unshown.clear();
  for (;;) {
    int Byte = console::readByte(File);
    if (Byte < 0) break;
    if (--Reader.UntilPoll == 0) {
      Reader.UntilPoll = BreakPollInterval;
      Reader.Echo.pollBreak();
    }
    if (Byte == 0) continue;
    if (Byte == '\r' && !AfterBareLf) {
      if (!console::atEnd(File) && File.Buffer[File.Pos] == '\n') ++File.Pos;
      break;
    }
    AfterBareLf = Byte == '\n';
    if (Shows) {
      if (Unshown.size() >= EchoPiece) showPiece(Reader.Echo, Unshown, Line.Pending != 0);
      Unshown.push_back(static_cast<char>(Byte));
    }
    Line.feed(static_cast<unsigned char>(Byte));
  }
  Reader.Echo.line(Unshown);
  return true;
}

ParagraphScan readParagraphs(console::InputFile& File, console::Echo& Echo) {
  ParagraphReader Reader{File, Echo};
  ParagraphScan Scan;
  Scan.Paragraphs.reserve(MaxParagraphs);
  while (static_cast<int>(Scan.Paragraphs.size()) < MaxParagraphs) {
    LineCounter Line;
    if (!readParagraph(Reader, Line)) break;
    Scan.Paragraphs.push_back(Line.Count);
    if (!Line.Count.Indented) ++Scan.Unindented;
  }
  return Scan;
}

ParagraphScan scanParagraphs(console::Console& C, const std::string& TargetFile) {
  console::InputFile File = console::openInput(C.Disk, TargetFile);
  console::ScreenEcho Echo(C);
  ParagraphScan Scan = readParagraphs(File, Echo);
  console::closeFile(File);
  tooManyParagraphsNotice(C, static_cast<int>(Scan.Paragraphs.size()), MaxParagraphs);
  return Scan;
}

std::array<std::string, 5> tooManyParagraphsText(int Limit) {
  const std::string Rule = sjisText("  ＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝＝");
  // The limit is printed as a number is printed: its text and one blank.
  return {Rule,
          sjisText("    段落が多すぎます。処理できる段落数は") + text::numberText(Limit) + " " +
              sjisText("までです。"),
          sjisText("    これ以上処理できません。"), sjisText("    ここまでの結果を出力します。"), Rule};
}

void tooManyParagraphsNotice(console::Console& C, int Paragraphs, int Limit) {
  if (Paragraphs < Limit) return;
  const std::array<std::string, 5> Notice = tooManyParagraphsText(Limit);
  for (const std::string& Line : Notice)
    console::printLine(C, Line);
  // The key prompt keeps its row unless the notice stands there (after a
  // long text it fills rows 20-24); then it goes on the row below the
  // notice, where the cursor is and nothing stands yet.
  const int Below = console::cursorRow(C);
  const int First = Below - static_cast<int>(Notice.size());
  const bool Covered = First <= console::KeyPromptRow && console::KeyPromptRow < Below;
  console::waitForKey(C, Covered ? Below : console::KeyPromptRow);
}

const std::string& noAverageText() {
  static const std::string Text = sjisText(" －");
  return Text;
}

std::string averageText(long long Characters, long long Sentences) {
  if (Sentences <= 0) return noAverageText();
  long long Hundredths = 100 * Characters / Sentences;
  return text::numberText(static_cast<double>(Hundredths) / 100);
}

// The first line of both reports.
static std::string paragraphCountLine(std::size_t Paragraphs) {
  return sjisText("文章中に段落は") + text::numberText(static_cast<double>(Paragraphs)) +
         sjisText("個ありました。");
}

void paragraphReport(const ParagraphScan& Scan, output::ReportBuffer& Report) {
  const std::string Paragraph = sjisText("段落 "), Sentences = sjisText("文    "),
                    Characters = sjisText("文字");
  const int P = static_cast<int>(Scan.Paragraphs.size());
  output::setLine(Report, 0, paragraphCountLine(Scan.Paragraphs.size()));
  output::setLine(Report, 1, sjisText("それぞれの段落の文と文字の数は"));
  for (int K = 1; K <= P; ++K) {
    const ParagraphCount& Count = Scan.Paragraphs[static_cast<std::size_t>(K - 1)];
    output::setLine(Report, K + 1,
                    text::numberText(K) + Paragraph +
                        text::numberText(static_cast<double>(Count.Sentences)) + Sentences +
                        text::numberText(static_cast<double>(Count.Characters)) + Characters);
  }
  output::setLine(Report, P + 2,
                  sjisText("字下げのない段落が ") +
                      text::numberText(static_cast<double>(Scan.Unindented)) +
                      sjisText(" 段落ありました。"));
  Report.ReportLineCount = P + 3;
}

void sentenceLengthReport(const ParagraphScan& Scan, output::ReportBuffer& Report) {
  const std::string Paragraph = sjisText("段落 "), Characters = sjisText("文字");
  const int P = static_cast<int>(Scan.Paragraphs.size());
  long long TotalSentences = 0, TotalCharacters = 0;
  output::setLine(Report, 0, paragraphCountLine(Scan.Paragraphs.size()));
  output::setLine(Report, 1, sjisText("それぞれの段落の文の文字数の平均は"));
  for (int K = 1; K <= P; ++K) {
    const ParagraphCount& Count = Scan.Paragraphs[static_cast<std::size_t>(K - 1)];
    TotalSentences += Count.Sentences;
    TotalCharacters += Count.Characters;
    output::setLine(Report, K + 1,
                    text::numberText(K) + Paragraph +
                        averageText(Count.Characters, Count.Sentences) + Characters);
  }
  output::setLine(Report, P + 2,
                  sjisText("文章全体の平均は、１文あたり") +
                      averageText(TotalCharacters, TotalSentences) + Characters);
  Report.ReportLineCount = P + 3;
}

} // namespace analysis

// cli/checkCommand.cpp: `verdax check`, the findings of the checker as
// editors and CI jobs read them, `file:line:column: message [rule]`, or as
// JSON; status 0 when nothing was found, 1 when something was, 2 when a file
// could not be read. The options beat the configuration file's [check].
#include "cli/cli.h"

#include "text/encoding.h"
#include "host/files.h"
#include "host/runTimeError.h"
#include "figures/check.h"
#include "kanji/gradeTable.h"
#include "output/json.h"

namespace cli {

// The options as given, over the configuration file's [check].
static figures::CheckOptions checkOptions(const Arguments& Args, host::Drives& Disk) {
  if (Args.Output || Args.KeywordFile || Args.HalfWidth || Args.Sjis || Args.Grade)
    throw UsageError{"takes no -o, --keywords, --half-width, --sjis or --grade (see --max-grade)"};
  if (Args.Positional.empty())
    throw UsageError{"needs at least one FILE"};
  settings::CheckSettings Given;
  if (Args.Rules) {
    std::string Error;
    Given.Rules = figures::parseRuleList(*Args.Rules, Error);
    if (!Given.Rules) throw UsageError{"--rules " + Error};
    Given.RulesList = *Args.Rules;
  }
  if (Args.MaxGrade) Given.MaxGrade = static_cast<int>(wholeNumber(*Args.MaxGrade, "--max-grade", 0, 6));
  if (Args.MaxLength)
    Given.MaxLength = *Args.MaxLength == "none" ? 0 : wholeNumber(*Args.MaxLength, "--max-length", 1, 1LL << 40);
  if (Args.Style) {
    std::optional<figures::StyleChoice> Choice;
    if (!settings::parseStyle(*Args.Style, Choice))
      throw UsageError{"--style takes auto, plain, polite or none: " + *Args.Style};
    Given.Style = *Args.Style;
  }
  if (Args.MaxCommas) Given.MaxCommas = wholeNumber(*Args.MaxCommas, "--max-commas", 0, 1LL << 40);
  if (Args.MaxKanjiRun) Given.MaxKanjiRun = wholeNumber(*Args.MaxKanjiRun, "--max-kanji-run", 1, 1LL << 40);
  if (Args.MaxSameEnding)
    Given.MaxSameEnding = wholeNumber(*Args.MaxSameEnding, "--max-same-ending", 1, 1LL << 40);
  if (!Args.KanjiRunAllow.empty()) Given.KanjiRunAllow = Args.KanjiRunAllow;
  std::string Error;
  std::optional<figures::CheckOptions> Options = settings::checkOptions(Given, Args.Settings, *Disk.Foreign, Error);
  if (!Options) throw UsageError{Error};
  return *Options;
}

namespace {

// Writes the findings as they come, a piece at a time, each line or object
// made in the one buffer.
class FindingWriter final : public figures::FindingSink {
public:
  FindingWriter(const host::Drives& Disk, bool Json) : Disk(Disk), Json(Json) {
    if (Json) output::beginArray(W);
  }
  std::string Name;  // the file as given
  bool Found = false;

  void take(const figures::Finding& F) override {
    Found = true;
    Message.clear();
    figures::appendFindingMessage(Message, F, Disk.Foreign.get());
    if (!Json) {
      Lines.append(Name).append(":");
      appendNumber(Lines, F.Line);
      Lines.append(":");
      appendNumber(Lines, F.Column);
      Lines.append(": ").append(Message).append(" [").append(figures::ruleName(F.Rule)).append("]\n");
      if (Lines.size() >= Piece) flush();
      return;
    }
    object(F);
    if (W.Text.size() >= Piece) {
      printBytes(W.Text);
      W.Text.clear();
    }
  }
  void flush() {
    printBytes(Lines);
    Lines.clear();
  }
  void finish() {
    flush();
    if (!Json) return;
    output::endArray(W);
    W.Text += "\n";
    printBytes(W.Text);
  }

private:
  static constexpr std::size_t Piece = 64 * 1024;
  const host::Drives& Disk;
  bool Json;
  std::string Lines, Message;
  output::JsonWriter W;

  static void appendNumber(std::string& Out, long long N) {
    char Digits[24];
    char* End = Digits + sizeof Digits;
    char* At = End;
    const bool Negative = N < 0;
    unsigned long long U = Negative ? 0ULL - static_cast<unsigned long long>(N) : static_cast<unsigned long long>(N);
    do {
      *--At = static_cast<char>('0' + U % 10);
      U /= 10;
    } while (U);
    if (Negative) *--At = '-';
    Out.append(At, End);
  }
  std::string text(std::string_view Sjis) const { return figures::findingText(Sjis, Disk.Foreign.get()); }
  void member(const char* Key, long long N) {
    output::key(W, Key);
    output::value(W, N);
  }
  void member(const char* Key, std::string_view Utf8) {
    output::key(W, Key);
    output::value(W, Utf8);
  }

  void object(const figures::Finding& F) {
    using figures::RuleKind;
    output::beginObject(W);
    member("file", Name);
    member("line", F.Line);
    member("column", F.Column);
    member("rule", figures::ruleName(F.Rule));
    member("message", Message);
    auto style = [](analysis::Style S) { return S == analysis::Style::Plain ? "plain" : "polite"; };
    switch (F.Rule) {
    case RuleKind::Length:
      member("characters", F.Characters);
      member("limit", F.Limit);
      break;
    case RuleKind::Style:
      member("ending", text::sjisToUtf8(analysis::endingName(F.Ending)));
      member("style", style(analysis::endingStyle(F.Ending)));
      member("expected", style(F.Expected));
      break;
    case RuleKind::Grade:
      member("kanji", text(F.Text));
      output::key(W, "grade");
      output::value(W, F.GradeCode);
      member("limit", F.Limit);
      break;
    case RuleKind::Commas:
      member("commas", F.Characters);
      member("limit", F.Limit);
      break;
    case RuleKind::KanjiRun:
      member("kanji", text(F.Text));
      member("characters", F.Characters);
      member("limit", F.Limit);
      break;
    case RuleKind::SameEnding:
      member("ending", text::sjisToUtf8(analysis::endingName(F.Ending)) + text(F.Text));
      member("sentences", F.Characters);
      member("limit", F.Limit);
      break;
    case RuleKind::HalfwidthKana:
      member("text", text(F.Text));
      member("characters", F.Characters);
      break;
    case RuleKind::Brackets:
      member("bracket", text(F.Text));
      member("pair", text(F.Other));
      break;
    case RuleKind::MixedMarks:
      member("mark", text(F.Text));
      member("uses", F.Characters);
      member("majority", text(F.Other));
      member("majority_uses", F.Limit);
      break;
    case RuleKind::Period:
    case RuleKind::Count: break;
    }
    if (F.Fixable) {
      output::key(W, "fix");
      output::beginObject(W);
      member("column", F.Mend.Column);
      member("characters", F.Mend.Characters);
      member("replacement", text(F.Mend.Replacement));
      output::endObject(W);
    }
    output::endObject(W);
  }
};

} // namespace

int runCheck(const Arguments& Args, host::Drives& Disk) {
  const figures::CheckOptions Options = checkOptions(Args, Disk);
  const std::string Format = Args.Format.value_or("text");
  if (Format != "text" && Format != "json")
    throw UsageError{"--format takes text or json: " + Format};

  std::vector<std::string> Targets;
  for (const std::string& Name : Args.Positional)
    Targets.push_back(givenFile(Disk, Name));
  kanji::GradeTable Table;
  kanji::buildGradeTable(Table, chosenGradeTable(Args));
  FindingWriter Out(Disk, Format == "json");
  bool Failed = false;
  for (std::size_t I = 0; I < Targets.size(); ++I) {
    Out.Name = Args.Positional[I];
    try {
      host::InputFile Text = host::openInput(Disk, Targets[I]);
      figures::checkText(Text, Options, Table, Out);
      host::closeFile(Text);
    } catch (const text::RunTimeError& Error) {
      Out.flush();
      printRunTimeError(Disk, "check", Error, Targets[I]);
      Failed = true;
      continue;
    }
    Out.flush();
  }
  Out.finish();
  // As grep has it: a file that could not be read outweighs the findings.
  return Failed ? 2 : Out.Found ? 1 : 0;
}

} // namespace cli

// cli/checkCommand.cpp: `verdax check`, the findings of the checker as
// editors and CI jobs read them, `file:line:column: message`, or as JSON;
// status 0 when nothing was found, 1 when something was, 2 when a file could
// not be read.
#include "cli/cli.h"

#include "console/encoding.h"
#include "console/files.h"
#include "console/prompts.h"
#include "console/runTimeError.h"
#include "figures/figures.h"
#include "kanji/gradeTable.h"
#include "output/json.h"

#include <cstdio>

namespace cli {

// Turns the command's options into those of the checker. A bad one throws UsageError, which the
// dispatcher reports with status 2; an option not given leaves the default of CheckOptions in
// place.
static figures::CheckOptions checkOptions(const Arguments& Args) {
  if (Args.Output || Args.KeywordFile || Args.HalfWidth || Args.Sjis || Args.Grade)
    throw UsageError{"takes no -o, --keywords, --half-width, --sjis or --grade (see --max-grade)"};
  if (Args.Positional.empty())
    throw UsageError{"needs at least one FILE"};
  figures::CheckOptions Options;
  if (Args.MaxLength) {
    // The word none empties the limit, which is not the same as leaving the option out.
    if (*Args.MaxLength == "none") Options.MaxLength.reset();
    else Options.MaxLength = wholeNumber(*Args.MaxLength, "--max-length", 1, 1LL << 40);
  }
  if (Args.Style) {
    const std::string& Style = *Args.Style;
    if (Style == "auto") Options.Style = figures::StyleChoice::Auto;
    else if (Style == "plain") Options.Style = figures::StyleChoice::Plain;
    else if (Style == "polite") Options.Style = figures::StyleChoice::Polite;
    else if (Style == "none") Options.Style.reset();
    else throw UsageError{"--style takes auto, plain, polite or none: " + Style};
  }
  // The range is checked before the cast, so the value fits an int; 7 is a usage error.
  if (Args.MaxGrade) Options.MaxGrade = static_cast<int>(wholeNumber(*Args.MaxGrade, "--max-grade", 0, 6));
  return Options;
}

int runCheck(const Arguments& Args, console::Drives& Disk) {
  const figures::CheckOptions Options = checkOptions(Args);
  // The plain form is called text here, not report as in the report commands, so reportAsJson does
  // not serve.
  const std::string Format = Args.Format.value_or("text");
  if (Format != "text" && Format != "json")
    throw UsageError{"--format takes text or json: " + Format};
  const bool Json = Format == "json";

  // All names are resolved before the first text is opened, so a usage error in a later name comes
  // before any finding is printed. Targets and Args.Positional share their index: the one opens
  // the file, the other is the name shown.
  std::vector<std::string> Targets;
  for (const std::string& Name : Args.Positional)
    Targets.push_back(givenFile(Disk, Name));
  // Built once and used for every file.
  kanji::GradeTable Table;
  kanji::buildGradeTable(Table, chosenGradeTable(Args));
  // One array holds the findings of all files, so each object carries its file's name.
  output::JsonWriter W;
  output::beginArray(W);
  bool Found = false, Failed = false;
  // The findings are written as they come, a piece at a time.
  std::string Lines;
  constexpr std::size_t Piece = 64 * 1024;
  for (std::size_t I = 0; I < Targets.size(); ++I) {
    const std::string& Name = Args.Positional[I];
    // Called by checkText for each finding. Text lines gather in Lines and JSON in W.Text, and
    // either is written out once it reaches Piece, so many findings need little memory.
    auto Take = [&](const figures::Finding& F) {
      Found = true;
      const std::string Message = figures::findingMessage(F, Disk.Foreign.get());
      if (!Json) {
        Lines.append(Name).append(":").append(std::to_string(F.Line)).append(":");
        Lines.append(std::to_string(F.Column)).append(": ").append(Message).append("\n");
        if (Lines.size() >= Piece) {
          printBytes(Lines);
          Lines.clear();
        }
        return;
      }
      output::beginObject(W);
      output::key(W, "file");
      output::value(W, Name);
      output::key(W, "line");
      output::value(W, F.Line);
      output::key(W, "column");
      output::value(W, F.Column);
      output::key(W, "rule");
      output::value(W, figures::ruleName(F.Rule));
      output::key(W, "message");
      output::value(W, Message);
      // The fields above are common to all findings; these depend on the rule.
      switch (F.Rule) {
      case figures::RuleKind::Length:
        output::key(W, "characters");
        output::value(W, F.Characters);
        output::key(W, "limit");
        output::value(W, F.Limit);
        break;
      case figures::RuleKind::Style:
        output::key(W, "ending");
        // The ending's name is Shift-JIS inside the program, while JSON goes out as UTF-8.
        output::value(W, console::sjisToUtf8(analysis::endingName(F.Ending)));
        output::key(W, "style");
        output::value(W, analysis::endingStyle(F.Ending) == analysis::Style::Plain ? "plain" : "polite");
        output::key(W, "expected");
        output::value(W, F.Expected == analysis::Style::Plain ? "plain" : "polite");
        break;
      case figures::RuleKind::Grade:
        output::key(W, "kanji");
        output::value(W, figures::findingKanji(F, Disk.Foreign.get()));
        output::key(W, "grade");
        output::value(W, F.GradeCode);
        output::key(W, "limit");
        output::value(W, F.Limit);
        break;
      }
      output::endObject(W);
      // The part written is dropped and the array goes on in the next piece, so the pieces joined
      // are still one array.
      if (W.Text.size() >= Piece) {
        printBytes(W.Text);
        W.Text.clear();
      }
    };
    try {
      console::InputFile Text = console::openInput(Disk, Targets[I]);
      figures::checkText(Text, Options, Table, Take);
      console::closeFile(Text);
    } catch (const console::RunTimeError& Error) {
      // Findings made before the error go out ahead of its message, and the next file is still
      // checked. In JSON they stay in W, since Lines is empty there.
      printBytes(Lines);
      Lines.clear();
      std::fprintf(stderr, "verdax check: %s: %s\n", Name.c_str(),
                   console::sjisToUtf8(console::errorMessage(Error)).c_str());
      Failed = true;
      continue;
    }
    // Each file's lines are out before the next file is opened.
    printBytes(Lines);
    Lines.clear();
  }
  output::endArray(W);
  // Written even without findings or after a failed file, so that a reader gets a closed array.
  if (Json) printBytes(W.Text + "\n");
  // As grep has it: a file that could not be read outweighs the findings.
  return Failed ? 2 : Found ? 1 : 0;
}

} // namespace cli

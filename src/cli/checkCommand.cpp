// cli/checkCommand.cpp: `verdax check`, the findings of the checker as
// editors and CI jobs read them, `file:line:column: message [rule]`, as JSON
// or as SARIF, with columns in characters, UTF-8 bytes or UTF-16 units;
// status 0 when nothing was found, 1 when something was, 2 when a file
// could not be read. The options beat the configuration file's [check].
#include "cli/cli.h"
#include "cli/proseTexts.h"
#include "settings/settings.h"

#include "text/encoding.h"
#include "host/files.h"
#include "host/runTimeError.h"
#include "figures/check.h"
#include "figures/wordRules.h"
#include "kanji/gradeTable.h"
#include "output/json.h"
#include "text/sjis.h"
#include "host/language.h"
#include "words/words.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <charconv>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <utility>


namespace cli {

// The options as given, over the configuration file's [check].
static figures::CheckOptions checkOptions(const Arguments& Args, host::Drives& Disk) {
  if (Args.Output || Args.KeywordFile || Args.HalfWidth || Args.Sjis || Args.Grade)
    throw UsageError{host::tr("takes no -o, --keywords, --half-width, --sjis or --grade (see --max-grade)")};
  if (Args.Positional.empty())
    throw UsageError{host::tr("needs at least one FILE")};
  settings::CheckSettings Given;
  if (Args.Rules) {
    std::string Error;
    Given.Rules = figures::parseRuleList(*Args.Rules, Error);
    if (!Given.Rules) throw UsageError{host::trf("--rules %s", {Error})};
    Given.RulesList = *Args.Rules;
  }
  if (Args.MaxGrade && Args.ReaderGrade)
    throw UsageError{host::tr("takes --max-grade N (every kanji above N) or --reader-grade N (the first of each), not both")};
  if (Args.MaxGrade) Given.MaxGrade = static_cast<int>(wholeNumber(*Args.MaxGrade, "--max-grade", 0, 6));
  else if (Args.ReaderGrade) Given.MaxGrade = chosenReaderGrade(Args);
  else Given.MaxGrade = settings::checkReaderGrade(Args.Settings);
  if (Args.MaxLength)
    Given.MaxLength = *Args.MaxLength == "none" ? 0 : wholeNumber(*Args.MaxLength, "--max-length", 1, settings::NoUpperBound);
  if (Args.Style) {
    std::optional<figures::StyleChoice> Choice;
    if (!settings::parseStyle(*Args.Style, Choice))
      throw UsageError{host::trf("--style takes auto, plain, polite or none: %s", {*Args.Style})};
    Given.Style = *Args.Style;
  }
  if (Args.MaxCommas) Given.MaxCommas = wholeNumber(*Args.MaxCommas, "--max-commas", 0, settings::NoUpperBound);
  if (Args.MaxKanjiRun) Given.MaxKanjiRun = wholeNumber(*Args.MaxKanjiRun, "--max-kanji-run", 1, settings::NoUpperBound);
  if (Args.MaxSameEnding)
    Given.MaxSameEnding = wholeNumber(*Args.MaxSameEnding, "--max-same-ending", 1, settings::NoUpperBound);
  if (!Args.KanjiRunAllow.empty()) Given.KanjiRunAllow = Args.KanjiRunAllow;
  std::string Error;
  std::optional<figures::CheckOptions> Options = settings::checkOptions(Given, Args.Settings, *Disk.Foreign, Error);
  if (!Options) throw UsageError{Error};
  return *Options;
}

namespace {

// What a column counts.
enum class ColumnKind { Characters, Bytes, Utf16 };

ColumnKind columnKind(const Arguments& Args) {
  const std::string Columns = Args.Columns.value_or("characters");
  if (Columns == "characters") return ColumnKind::Characters;
  if (Columns == "bytes") return ColumnKind::Bytes;
  if (Columns == "utf16") return ColumnKind::Utf16;
  throw UsageError{host::trf("--columns takes characters, bytes or utf16: %s", {Columns})};
}

// The columns of findings in another unit than characters: each finding's
// line is read again from a reader of its own, in step with the findings,
// which come in order of line and column.
class ColumnCounter {
public:
  ColumnCounter(host::InputFile Text, ColumnKind Kind, const text::ForeignCharacters* Foreign)
      : Text(std::move(Text)), Kind(Kind), Foreign(Foreign) {}

  long long column(long long Line, long long Column) {
    if (Line != LineNumber || Column < Characters) {
      while (LineNumber < Line && !host::atEnd(Text)) {
        Current = host::readTextLine(Text);
        ++LineNumber;
      }
      Pos = 0;
      Characters = Units = 1;
    }
    for (; Characters < Column && Pos < Current.size(); ++Characters) {
      const auto Lead = static_cast<unsigned char>(Current[Pos]);
      unsigned Code = Lead;
      if (text::isLeadByte(Lead) && Pos + 1 < Current.size())
        Code = Code << 8 | static_cast<unsigned char>(Current[++Pos]);
      ++Pos;
      char32_t Character = text::isForeignCode(Code >> 8, Code & 0xFF) && Foreign
                               ? text::foreignCharacter(*Foreign, static_cast<std::uint16_t>(Code))
                               : 0;
      if (!Character) Character = text::cp932Character(Code);
      if (!Character) Character = 0xFFFD;  // written as U+FFFD
      Units += Kind == ColumnKind::Utf16 ? (Character > 0xFFFF ? 2 : 1)
               : Character < 0x80       ? 1
               : Character < 0x800      ? 2
               : Character < 0x10000    ? 3
                                        : 4;
    }
    return Units;
  }

private:
  host::InputFile Text;
  ColumnKind Kind;
  const text::ForeignCharacters* Foreign;
  long long LineNumber = 0;
  std::string Current;
  std::size_t Pos = 0;
  long long Characters = 1, Units = 1;  // the column reached, in characters and in units
};

// A file's name as a SARIF location's URI: a relative reference with every
// byte but the unreserved ones and "/" escaped, or a file: URI for an
// absolute path.
std::string artifactUri(std::string_view Name) {
  std::string Uri = Name.starts_with("/") ? "file://" : "";
  static constexpr char Hex[] = "0123456789ABCDEF";
  for (char C : Name) {
    const auto B = static_cast<unsigned char>(C);
    if (std::isalnum(B) || C == '-' || C == '.' || C == '_' || C == '~' || C == '/') {
      Uri += C;
    } else {
      Uri += '%';
      Uri += Hex[B >> 4];
      Uri += Hex[B & 15];
    }
  }
  return Uri;
}

enum class FormatKind { Text, Json, Sarif };

// The findings in the prose of a Markdown text, taken to their places in its
// source and handed on.
class MarkdownFindings final : public figures::FindingSink {
public:
  MarkdownFindings(figures::FindingSink& Out, const ProseText& Text)
      : Out(Out), Places(Text.Prose, Text.Source) {}
  void take(const figures::Finding& F) override {
    Placed = F;
    Places.lineAndColumn(Places.offset(F.Line, F.Column), Placed.Line, Placed.Column);
    if (F.Fixable) {
      long long Line = 0;
      Places.lineAndColumn(Places.offset(F.Line, F.Mend.Column), Line, Placed.Mend.Column);
    }
    Out.take(Placed);
  }

private:
  figures::FindingSink& Out;
  text::SourcePlaces Places;
  figures::Finding Placed;
};

// Makes the text of findings in one of the forms, each line or object in
// the one buffer (W.Text, the text form's lines too).
class FindingForm {
public:
  FindingForm(const host::Drives& Disk, FormatKind Format, ColumnKind Columns)
      : Disk(Disk), Format(Format), Columns(Columns) {}
  std::string Name;  // the file as given
  output::JsonWriter W;

  // The finding, its column in the unit asked for.
  void put(const figures::Finding& F, long long At) {
    Column = At;
    if (Format == FormatKind::Text) {
      // FILE:LINE:COLUMN: message [rule], the numbers made in place.
      std::string& Lines = W.Text;
      char Place[48];
      char* End = Place;
      *End++ = ':';
      End = digitsOf(End, F.Line);
      *End++ = ':';
      End = digitsOf(End, Column);
      *End++ = ':';
      *End++ = ' ';
      Lines.append(Name).append(Place, static_cast<std::size_t>(End - Place));
      figures::appendFindingMessage(Lines, F, Disk.Foreign.get());
      Lines.append(" [", 2).append(figures::ruleInfo(F.Rule).Id).append("]\n", 2);
      return;
    }
    Message.clear();
    figures::appendFindingMessage(Message, F, Disk.Foreign.get());
    if (Format == FormatKind::Sarif) result(F);
    else object(F);
  }

protected:
  const host::Drives& Disk;
  FormatKind Format;
  ColumnKind Columns;

private:
  long long Column = 0;  // the finding's, in the unit asked for
  std::string Message;

  // Writes N's digits at To; gives the end.
  static char* digitsOf(char* To, long long N) { return std::to_chars(To, To + 20, N).ptr; }
  std::string text(std::string_view Sjis) const { return figures::findingText(Sjis, Disk.Foreign.get()); }
  void member(const char* Key, long long N) {
    output::key(W, Key);
    output::value(W, N);
  }
  void member(const char* Key, std::string_view Utf8) {
    output::key(W, Key);
    output::value(W, Utf8);
  }

protected:
  // A SARIF log (2.1.0) of one run, up to its results: verdax with its rules.
  void beginSarif() {
    output::beginObject(W);
    member("$schema", "https://json.schemastore.org/sarif-2.1.0.json");
    member("version", "2.1.0");
    output::key(W, "runs");
    output::beginArray(W);
    output::beginObject(W);
    output::key(W, "tool");
    output::beginObject(W);
    output::key(W, "driver");
    output::beginObject(W);
    member("name", "verdax");
    member("version", VERDAX_VERSION);
    output::key(W, "rules");
    output::beginArray(W);
    for (const figures::RuleInfo& Rule : figures::allRules()) {
      output::beginObject(W);
      member("id", Rule.Id);
      output::key(W, "shortDescription");
      output::beginObject(W);
      member("text", Rule.Description);
      output::endObject(W);
      output::endObject(W);
    }
    output::endArray(W);
    output::endObject(W);
    output::endObject(W);
    member("columnKind", Columns == ColumnKind::Utf16 ? "utf16CodeUnits" : "unicodeCodePoints");
    output::key(W, "results");
    output::beginArray(W);
  }
private:
  void location(std::string_view File, const figures::Finding* F) {
    output::key(W, "locations");
    output::beginArray(W);
    output::beginObject(W);
    output::key(W, "physicalLocation");
    output::beginObject(W);
    output::key(W, "artifactLocation");
    output::beginObject(W);
    member("uri", artifactUri(File));
    output::endObject(W);
    if (F) {
      output::key(W, "region");
      output::beginObject(W);
      member("startLine", F->Line);
      member("startColumn", Column);
      output::endObject(W);
    }
    output::endObject(W);
    output::endObject(W);
    output::endArray(W);
  }
  void result(const figures::Finding& F) {
    output::beginObject(W);
    member("ruleId", figures::ruleName(F.Rule));
    member("ruleIndex", static_cast<long long>(F.Rule));
    member("level", "warning");
    output::key(W, "message");
    output::beginObject(W);
    member("text", Message);
    output::endObject(W);
    location(Name, &F);
    output::endObject(W);
  }
protected:
  // The end of the log: whether every file was read, and the errors of those that were not.
  void endSarif(const std::vector<std::pair<std::string, std::string>>& Failures) {
    output::endArray(W);
    output::key(W, "invocations");
    output::beginArray(W);
    output::beginObject(W);
    output::key(W, "executionSuccessful");
    output::value(W, Failures.empty());
    output::key(W, "toolExecutionNotifications");
    output::beginArray(W);
    for (const auto& [File, Error] : Failures) {
      output::beginObject(W);
      member("level", "error");
      output::key(W, "message");
      output::beginObject(W);
      member("text", Error);
      output::endObject(W);
      location(File, nullptr);
      output::endObject(W);
    }
    output::endArray(W);
    output::endObject(W);
    output::endArray(W);
    output::endObject(W);
    output::endArray(W);
    output::endObject(W);
  }

private:
  void object(const figures::Finding& F) {
    using figures::RuleKind;
    output::beginObject(W);
    member("file", Name);
    member("line", F.Line);
    member("column", Column);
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
    case RuleKind::DoubledParticle:
    case RuleKind::RaDropping:
    case RuleKind::RepeatedWord:
    case RuleKind::DoubledConjunction:
    case RuleKind::DoubledGa:
    case RuleKind::Redundant:
    case RuleKind::DoubleNegative:
    case RuleKind::WeakPhrase:
      member("phrase", text(F.Text));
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

// Writes the findings as they come, a piece at a time: those given one by
// one, or those of a text's pieces, made on other threads.
class FindingWriter final : public FindingForm, public figures::FindingSink {
public:
  FindingWriter(const host::Drives& Disk, FormatKind Format, ColumnKind Columns)
      : FindingForm(Disk, Format, Columns) {
    if (Format == FormatKind::Json) output::beginArray(W);
    if (Format == FormatKind::Sarif) beginSarif();
  }
  std::optional<ColumnCounter> Counter;  // the file's columns, in a unit other than characters
  bool Found = false;
  std::vector<std::pair<std::string, std::string>> Failures;  // SARIF: the files not read, with their errors

  void take(const figures::Finding& F) override {
    Found = true;
    put(F, Counter ? Counter->column(F.Line, F.Column) : F.Column);
    printFullPiece(W.Text);
  }

  // The findings of one piece, in its own buffer, as if the writer's array
  // held a member already; columns in characters.
  class Piece final : public figures::PieceFindings {
  public:
    explicit Piece(FindingWriter& Out) : Out(Out), Form(Out.Disk, Out.Format, Out.Columns) {
      Form.Name = Out.Name;
      Form.W.HasMember = Out.W.HasMember;
      if (!Form.W.HasMember.empty()) Form.W.HasMember.back() = true;
      Form.W.Indent = Out.W.Indent;
    }
    void take(const figures::Finding& F) override { Form.put(F, F.Column); }
    void give() override {
      Out.takePiece(Form.W.Text);
      Form.W.Text.clear();
    }

  private:
    FindingWriter& Out;
    FindingForm Form;
  };

  void flush() {
    printBytes(W.Text);
    W.Text.clear();
  }
  void finish() {
    flush();
    if (Format == FormatKind::Text) return;
    if (Format == FormatKind::Sarif) endSarif(Failures);
    else output::endArray(W);
    W.Text += "\n";
    printBytes(W.Text);
  }

private:
  void takePiece(std::string_view Text) {
    if (Text.empty()) return;
    Found = true;
    // The array's first member has no comma before it.
    if (!W.HasMember.empty() && !W.HasMember.back()) {
      W.HasMember.back() = true;
      Text.remove_prefix(1);
    }
    if (W.Text.size() + Text.size() < PrintPiece) {
      W.Text.append(Text);
      return;
    }
    flush();
    printBytes(Text);
  }
};

} // namespace

// The word analyser for the word rules among the options: nullptr when
// none is on. Where the rules were not chosen and the dictionary cannot be
// loaded, the word rules are left out with a note; where they were chosen
// (or a dictionary named), that is an error.
static std::unique_ptr<words::Model> wordModel(const Arguments& Args, figures::CheckOptions& Options) {
  bool Any = false;
  for (auto R = static_cast<int>(figures::FirstWordRule); R < static_cast<int>(figures::RuleKind::Count); ++R)
    Any = Any || figures::has(Options.Rules, static_cast<figures::RuleKind>(R));
  if (!Any) return nullptr;
  try {
    return std::make_unique<words::Model>(chosenDictionary(Args));
  } catch (const words::AnalyserError& Error) {
    if (Args.Rules || Args.Dictionary || Args.Settings.Dictionary || !Args.Settings.Check.RulesList.empty()) throw;
    printErrorLine("verdax check: the word rules are not run: " + Error.Message);
    for (auto R = static_cast<int>(figures::FirstWordRule); R < static_cast<int>(figures::RuleKind::Count); ++R)
      Options.Rules.reset(static_cast<std::size_t>(R));
    return nullptr;
  }
}

int runCheck(const Arguments& Args, host::Drives& Disk) {
  figures::CheckOptions Options = checkOptions(Args, Disk);
  const std::unique_ptr<words::Model> Words = wordModel(Args, Options);
  const int Jobs = Args.Jobs ? static_cast<int>(wholeNumber(*Args.Jobs, "-j", 1, 256))
                             : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // The character rules walk a text's pieces on up to a dozen threads: more
  // buy little but contention and memory. Those threads allocate little (a
  // line's buffers, a piece's findings), so one arena of the C library's
  // serves them all, not one each that keeps what it was given back.
  const int PieceThreads = Args.Jobs ? Jobs : std::min(Jobs, 12);
#ifdef __GLIBC__
  if (!Words) mallopt(M_ARENA_MAX, 1);
#endif
  const std::string Format = Args.Format.value_or("text");
  if (Format != "text" && Format != "json" && Format != "sarif")
    throw UsageError{host::trf("--format takes text, json or sarif: %s", {Format})};
  const ColumnKind Columns = columnKind(Args);
  if (Format == "sarif" && Columns == ColumnKind::Bytes)
    throw UsageError{host::tr("SARIF counts columns in characters or UTF-16 units, not bytes")};

  std::vector<std::string> Targets;
  for (const std::string& Name : Args.Positional)
    Targets.push_back(givenFile(Disk, Name));
  kanji::GradeTable Table;
  kanji::buildGradeTable(Table, chosenGradeTable(Args));
  FindingWriter Out(Disk, Format == "json" ? FormatKind::Json : Format == "sarif" ? FormatKind::Sarif : FormatKind::Text,
                    Columns);
  figures::FirstOfEachKanji FirstOnly(Out);
  const bool ForReader = !Args.MaxGrade && (Args.ReaderGrade || settings::checkReaderGrade(Args.Settings));
  bool Failed = false;
  for (std::size_t I = 0; I < Targets.size(); ++I) {
    Out.Name = Args.Positional[I];
    FirstOnly.startText();
    try {
      namingFile(Targets[I], [&] {
      ProseText Text;
      openProse(Disk, Targets[I], readsMarkdown(Args, Args.Positional[I]), Text);
      Out.Counter.reset();
      if (Columns != ColumnKind::Characters)
        Out.Counter.emplace(host::openInput(Disk, Targets[I]), Columns, Disk.Foreign.get());
      figures::FindingSink& Sink = ForReader ? static_cast<figures::FindingSink&>(FirstOnly) : Out;
      std::optional<MarkdownFindings> Placed;
      if (Text.Markdown) Placed.emplace(Sink, Text);
      figures::FindingSink& To = Placed ? static_cast<figures::FindingSink&>(*Placed) : Sink;
      if (Words)
        figures::checkTextWithWords(Text.File, reopenProse(Disk, Targets[I], Text), Options, Table, *Words, Jobs,
                                    *Disk.Foreign, To, Text.Prose.Headings);
      else if (&To == &Out && !Out.Counter)
        figures::checkTextInPieces(Text.File, Options, Table,
                                   [&] { return std::make_unique<FindingWriter::Piece>(Out); }, PieceThreads);
      else
        figures::checkText(Text.File, Options, Table, To, Text.Prose.Headings);
      host::closeFile(Text.File);
      });
    } catch (const text::RunTimeError& Error) {
      Out.flush();
      printRunTimeError(Disk, "check", Error, Targets[I]);
      Out.Failures.emplace_back(Args.Positional[I], errorWords(Disk, Error));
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

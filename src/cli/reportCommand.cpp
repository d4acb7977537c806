// cli/reportCommand.cpp: `verdax report`, the HTML page of a text, to
// standard output or to a file; for several texts (or an output directory)
// a folder with one page per text and an index of them all.
#include "cli/cli.h"
#include "cli/proseTexts.h"

#include "host/clock.h"
#include "text/encoding.h"
#include "host/files.h"
#include "host/runTimeError.h"
#include "page/html.h"
#include "page/page.h"
#include "words/words.h"
#include "host/language.h"

#include <cctype>
#include <cstdio>
#include <set>

namespace cli {

static page::PageOptions pageOptions(const Arguments& Args, host::Drives& Disk) {
  if (Args.KeywordFile || Args.HalfWidth || Args.Sjis || Args.Format)
    throw UsageError{host::tr("takes no --keywords, --half-width, --sjis or --format")};
  page::PageOptions Options;
  // The options beat the configuration file's [summary], whose figures the page shows.
  if (Args.Long)
    Options.LongSentence = wholeNumber(*Args.Long, "--long", 0, 1LL << 40);
  else if (Args.Settings.Summary.Long)
    Options.LongSentence = *Args.Settings.Summary.Long;
  if (Args.Grade)
    Options.Grade = static_cast<int>(wholeNumber(*Args.Grade, "--grade", 1, 7));
  else
    Options.Grade = Args.Settings.Summary.Grade;
  for (const std::string& Keyword : Args.Keywords)
    Options.Keywords.push_back(keywordItem(Disk, Keyword));
  Options.Date = host::dateText() + " " + host::timeText();
  // The checker's rules as the configuration file sets them.
  std::string Error;
  std::optional<figures::CheckOptions> Check = settings::checkOptions({}, Args.Settings, *Disk.Foreign, Error);
  if (!Check) throw UsageError{Error};
  Options.Check = *Check;
  return Options;
}

// An error on standard error, naming the file it came from, else Name.
static void reportError(const host::Drives& Disk, const text::RunTimeError& Error,
                        const std::string& Name) {
  printRunTimeError(Disk, "report", Error, Name);
}

// The name a page shows in its header: the text's name as given, or what
// standard input is.
static std::string shownName(const host::Drives& Disk, const std::string& Target) {
  const std::string Name = userName(Disk, Target);
  return Name == "-" ? "標準入力" : Name;
}

// The last part of a name, for the name of its page.
static std::string baseName(const std::string& Name) {
  std::size_t Slash = Name.find_last_of("/\\:");
  std::string Base = Slash == std::string::npos ? Name : Name.substr(Slash + 1);
  return Base.empty() || Base == "-" ? "stdin" : Base;
}

// The name of each text's page: its own name and .html, told apart by a
// number where two texts share a name, never the index's.
static std::vector<std::string> pageNames(const std::vector<std::string>& Names) {
  std::set<std::string> Taken = {"index.html"};
  std::vector<std::string> Pages;
  for (const std::string& Name : Names) {
    const std::string Base = baseName(Name);
    std::string Page = Base + ".html";
    for (int N = 2; Taken.count(Page); ++N)
      Page = Base + "-" + std::to_string(N) + ".html";
    Taken.insert(Page);
    Pages.push_back(Page);
  }
  return Pages;
}

// True for a name that ends as a page does: .html or .htm, in any case.
static bool namesPage(const std::string& Name) {
  const std::size_t Dot = Name.rfind('.');
  std::string End = Dot == std::string::npos ? "" : Name.substr(Dot);
  for (char& C : End)
    C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return End == ".html" || End == ".htm";
}

// Another reader of a text, which the page reads in a thread of its own. It
// has its own table of the characters without a Shift-JIS form, copied from
// the run's, so that two threads never fill one table: the same text gives
// its characters in the same order, hence the same codes.
static host::InputFile anotherReader(host::Drives& Disk, const std::string& Target, const ProseText& Text) {
  host::Drives Own = Disk;
  Own.Foreign = std::make_shared<text::ForeignCharacters>(*Disk.Foreign);
  return reopenProse(Own, Target, Text);
}

// One page, to standard output or to the file OUT. The text is read before
// OUT is made, so a text that cannot be read leaves OUT as it was.
static int singlePage(const Arguments& Args, host::Drives& Disk, const std::string& Target,
                      const page::PageOptions& Options, const kanji::GradeTable& Table) {
  std::optional<std::string> OutName;
  if (Args.Output) {
    OutName = givenOutput(Disk, *Args.Output);
    if (host::isSameFile(Disk, *OutName, Target))
      throw UsageError{host::trf("OUT is the text itself: %s", {*Args.Output})};
  }
  try {
    namingFile(Target, [&] {
      ProseText Text;
      openProse(Disk, Target, readsMarkdown(Args, Args.Positional.empty() ? "" : Args.Positional.front()), Text);
      page::TextPage Page = page::readTextPage(
          Text.File, [&] { return anotherReader(Disk, Target, Text); }, Options, Table, Text.Prose.Headings);
      placeLongest(Text, Page.Figures);
      host::OutputFile Out =
          OutName ? host::openOutput(Disk, *OutName) : host::standardOutput(Disk);
      page::writeTextPage(Out, Text.File, shownName(Disk, Target), Page, Options, Table);
      host::closeFile(Out);
      host::closeFile(Text.File);
    });
  } catch (const text::RunTimeError& Error) {
    reportError(Disk, Error, Target);
    return 1;
  }
  return 0;
}

// A folder for a class: a page for each text that can be read, then the
// index of them all, the ones that failed with their error.
static int classFolder(const Arguments& Args, host::Drives& Disk,
                       const std::vector<std::string>& Targets, page::PageOptions Options,
                       const kanji::GradeTable& Table) {
  const std::string Folder = givenOutput(Disk, *Args.Output);
  std::vector<std::string> Names;  // as given
  for (const std::string& Target : Targets)
    Names.push_back(userName(Disk, Target));
  const std::vector<std::string> Pages = pageNames(Names);
  try {
    host::makeDirectory(Disk, Folder);
  } catch (const text::RunTimeError& Error) {
    reportError(Disk, Error, Folder);
    return 1;
  }
  Options.IndexLink = "index.html";
  // Nothing is written when the index or a page would replace a text.
  for (std::size_t I = 0; I < Targets.size(); ++I) {
    if (host::isSameFile(Disk, Folder + "/index.html", Targets[I]))
      throw UsageError{host::trf("the index would replace a text: %s", {Names[I]})};
    for (std::size_t P = 0; P < Pages.size(); ++P)
      if (host::isSameFile(Disk, Folder + "/" + toProgramText(Disk, Pages[P]), Targets[I]))
        throw UsageError{host::trf("the page of %s would replace a text: %s", {Names[P], Names[I]})};
  }

  std::vector<page::ClassEntry> Entries;
  bool Failed = false;
  for (std::size_t I = 0; I < Targets.size(); ++I) {
    page::ClassEntry Entry;
    Entry.Name = Names[I];
    const std::string PageFile = Folder + "/" + toProgramText(Disk, Pages[I]);
    try {
      namingFile(Targets[I], [&] {
        ProseText Text;
        openProse(Disk, Targets[I], readsMarkdown(Args, Names[I]), Text);
        page::TextPage Page = page::readTextPage(
            Text.File, [&] { return anotherReader(Disk, Targets[I], Text); }, Options, Table,
            Text.Prose.Headings);
        placeLongest(Text, Page.Figures);
        host::OutputFile Out = host::openOutput(Disk, PageFile);
        page::writeTextPage(Out, Text.File, shownName(Disk, Targets[I]), Page, Options, Table);
        host::closeFile(Out);
        host::closeFile(Text.File);
        Entry.Page = page::urlSegment(Pages[I]);
        Entry.Figures = std::move(Page.Figures);
      });
    } catch (const text::RunTimeError& Error) {
      const bool Page = !Error.File.empty() && Error.File == PageFile;
      Entry.Error = (Page ? Pages[I] + ": " : std::string()) + errorWords(Disk, Error);
      reportError(Disk, Error, Targets[I]);
      Failed = true;
    }
    Entries.push_back(std::move(Entry));
  }
  try {
    host::OutputFile Index = host::openOutput(Disk, Folder + "/index.html");
    host::writeBytes(Index, page::classIndex(Entries, Options));
    host::closeFile(Index);
  } catch (const text::RunTimeError& Error) {
    reportError(Disk, Error, Folder + "/index.html");
    return 1;
  }
  return Failed ? 1 : 0;
}

int runReport(const Arguments& Args, host::Drives& Disk) {
  page::PageOptions Options = pageOptions(Args, Disk);
  Options.ReaderGrade = chosenReaderGrade(Args);
  std::unique_ptr<words::Model> Words;
  if (Options.ReaderGrade) Words = readerAnalyser(Args);
  Options.Words = Words.get();
  Options.Foreign = Disk.Foreign.get();
  kanji::GradeTable Table;
  kanji::buildGradeTable(Table, chosenGradeTable(Args));
  const std::vector<std::string> Targets = givenFiles(Disk, Args.Positional);
  if (Targets.size() > 1 && !Args.Output)
    throw UsageError{host::tr("several FILEs need -o DIR, the folder for their pages")};
  const bool Folder =
      Args.Output && (Targets.size() > 1 || Args.Output->ends_with("/") ||
                      host::isDirectory(Disk, givenOutput(Disk, *Args.Output)));
  // A class named as one page would become a folder of that name.
  if (Folder && Targets.size() > 1 && namesPage(*Args.Output) &&
      !host::isDirectory(Disk, givenOutput(Disk, *Args.Output)))
    throw UsageError{host::trf("several FILEs need -o DIR, a folder for their pages, not the page %s", {*Args.Output})};
  return Folder ? classFolder(Args, Disk, Targets, Options, Table)
                : singlePage(Args, Disk, Targets.front(), Options, Table);
}

} // namespace cli

// cli/summaryCommand.cpp: `verdax summary`, one row of figures per file and
// a row of totals, as an aligned table, CSV, TSV or JSON. The files are read
// on several threads at once, each into its own row, and written out in the
// order given once all are read, so the output does not depend on the
// number of threads.
#include "cli/cli.h"
#include "cli/naming.h"
#include "cli/proseTexts.h"

#include "text/encoding.h"
#include "host/files.h"
#include "host/runTimeError.h"
#include "figures/check.h"
#include "figures/figures.h"
#include "figures/readerKanji.h"
#include "kanji/gradeTable.h"
#include "output/json.h"
#include "output/table.h"
#include "words/words.h"
#include "host/language.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <system_error>
#include <thread>

#include <malloc.h>
#include <sched.h>
#include <unistd.h>

namespace cli {

namespace {

enum class FormatKind { Table, Csv, Tsv, Json };

// A file's row as it goes out, made by the thread that read the file: its
// fields for the aligned table, its line of CSV or TSV, or its object in
// JSON; or the error that ended its reading. Its figures go into the total
// of the thread that read it.
struct FileRow {
  bool Read = false;                     // figures were gathered (else Error says why)
  std::vector<std::string> Cells;        // the aligned table's fields
  std::string Text;                      // CSV or TSV: the line; JSON: the object
  std::vector<figures::ReaderKanji> Reader;  // the aligned table: for the list under it
  std::string Error;                     // UTF-8
  std::optional<text::RunTimeError> Failure;  // what Error says, to show on standard error
};

struct SummaryRequest {
  figures::SummaryOptions Options;
  std::vector<std::string> KeywordsUtf8;  // as given, for the headings
  FormatKind Format = FormatKind::Table;
  unsigned Jobs = 1;
  kanji::GradeTableKind Table = kanji::GradeTableKind::Year1989;
  std::optional<int> ReaderGrade;       // --reader-grade N
  std::unique_ptr<words::Model> Words;  // the readings' analyser, when there is one
  std::optional<bool> Markdown;         // --markdown, --no-markdown; else by each file's name
};

} // namespace

static SummaryRequest summaryRequest(const Arguments& Args, host::Drives& Disk) {
  SummaryRequest Request;
  if (Args.Output || Args.KeywordFile || Args.HalfWidth || Args.Sjis)
    throw UsageError{host::tr("takes no -o, --keywords, --half-width or --sjis")};
  if (Args.Positional.empty())
    throw UsageError{host::tr("needs at least one FILE")};
  // The options beat the configuration file's [summary].
  if (Args.Long) Request.Options.LongSentence = wholeNumber(*Args.Long, "--long", 0, 1LL << 40);
  else if (Args.Settings.Summary.Long) Request.Options.LongSentence = *Args.Settings.Summary.Long;
  if (Args.Grade) Request.Options.Grade = static_cast<int>(wholeNumber(*Args.Grade, "--grade", 1, 7));
  else Request.Options.Grade = Args.Settings.Summary.Grade;
  for (const std::string& Keyword : Args.Keywords) {
    Request.Options.Keywords.push_back(keywordItem(Disk, Keyword));
    Request.KeywordsUtf8.push_back(userName(Disk, Request.Options.Keywords.back()));
  }
  const std::string Format = Args.Format.value_or(isatty(STDOUT_FILENO) ? "table" : "tsv");
  if (Format == "table") Request.Format = FormatKind::Table;
  else if (Format == "csv") Request.Format = FormatKind::Csv;
  else if (Format == "tsv") Request.Format = FormatKind::Tsv;
  else if (Format == "json") Request.Format = FormatKind::Json;
  else throw UsageError{host::trf("--format takes table, csv, tsv or json: %s", {Format})};
  unsigned Cores = std::max(1u, std::thread::hardware_concurrency());
  Request.Jobs = Args.Jobs ? static_cast<unsigned>(wholeNumber(*Args.Jobs, "-j", 1, 1024)) : Cores;
  Request.Table = chosenGradeTable(Args);
  Request.ReaderGrade = chosenReaderGrade(Args);
  if (Request.ReaderGrade) Request.Words = readerAnalyser(Args);
  Request.Markdown = Args.Markdown;
  return Request;
}

// A number given in hundredths as text: 666 is 6.66, 680 is 6.8.
static std::string hundredthsText(std::optional<long long> Hundredths) {
  if (!Hundredths) return "";
  output::JsonWriter W;
  output::hundredthsValue(W, *Hundredths);
  return W.Text;
}

static const char* verdictKey(analysis::VerdictKind Kind) {
  switch (Kind) {
  case analysis::VerdictKind::Plain: return "plain";
  case analysis::VerdictKind::Polite: return "polite";
  case analysis::VerdictKind::Mixed: return "mixed";
  case analysis::VerdictKind::None: return "none";
  }
  return "";
}

static const char* verdictText(analysis::VerdictKind Kind) {
  switch (Kind) {
  case analysis::VerdictKind::Plain: return "常体";
  case analysis::VerdictKind::Polite: return "敬体";
  case analysis::VerdictKind::Mixed: return "混在";
  case analysis::VerdictKind::None: return "－";
  }
  return "";
}

namespace {
// One column of the summary: its key (CSV, TSV, JSON) and its heading
// (table); its values are numbers unless Text.
struct Column {
  std::string Key;
  std::string Heading;
  bool Text = false;
};
} // namespace

// The columns after the file's name, in order.
static std::vector<Column> summaryColumns(const SummaryRequest& Request) {
  std::vector<Column> Columns = {
      {"encoding", "文字コード", true},
      {"line_ends", "改行", true},
      {"paragraphs", "段落"},
      {"unindented", "字下げなし"},
      {"sentences", "文"},
      {"characters", "文字"},
      {"average_sentence", "平均"},
      {"longest_sentence", "最長"},
      {"longest_sentence_line", "その行"},
      {"long_sentences", std::to_string(Request.Options.LongSentence) + "字超"},
      {"plain", "常体"},
      {"polite", "敬体"},
      {"style", "文体", true},
      {"style_breaks", "乱れ"},
      {"kanji", "漢字"},
      {"kanji_rate", "漢字率"},
  };
  for (int Code = 0; Code <= 7; ++Code)
    Columns.push_back({"grade_" + std::to_string(Code),
                       Code == 0 ? "外" : Code == 7 ? "難" : std::to_string(Code) + "年"});
  Columns.push_back({"readability", "読みやすさ"});
  Columns.push_back({"kanji_grade_95", "必要学年"});
  if (Request.Options.Grade) {
    const std::string Grade = std::to_string(*Request.Options.Grade);
    Columns.push_back({"grade_kanji_distinct", Grade + "年以上(字)"});
    Columns.push_back({"grade_kanji", Grade + "年以上(回)"});
  }
  for (const std::string& Keyword : Request.KeywordsUtf8)
    Columns.push_back({"keyword:" + Keyword, "「" + Keyword + "」"});
  if (Request.ReaderGrade)
    Columns.push_back({"reader_kanji", std::to_string(*Request.ReaderGrade) + "年までに習わない漢字", true});
  return Columns;
}

// The values of the columns for a row of figures, numbers as text; "" for
// a value that does not exist (an average without sentences). The table
// shows the verdict in Japanese, the other formats by its key.
static std::vector<std::string> summaryValues(const figures::TextFigures& F, bool Total,
                                              bool JapaneseVerdict) {
  auto N = [](auto Number) { return std::to_string(Number); };
  const analysis::StyleVerdict Verdict = figures::verdictOf(F);
  std::vector<std::string> Values = {
      Total ? "" : figures::encodingName(F.Form),
      Total ? "" : figures::lineEndsName(F.Form),
      N(F.Paragraphs),
      N(F.Unindented),
      N(F.Sentences),
      N(F.Characters),
      hundredthsText(figures::averageHundredths(F.Characters, F.Sentences)),
      N(F.Longest.Characters),
      Total || F.Longest.Characters == 0 ? "" : N(F.Longest.Line),
      N(F.LongSentences),
      N(F.Plain),
      N(F.Polite),
      JapaneseVerdict ? verdictText(Verdict.Kind) : verdictKey(Verdict.Kind),
      N(Verdict.Breaks),
      N(figures::kanjiTotal(F.Kanji)),
      hundredthsText(figures::kanjiRateHundredths(F.Kanji)),
  };
  for (std::uint64_t Count : F.Kanji.GradeTally)
    Values.push_back(N(Count));
  Values.push_back(hundredthsText(figures::readabilityHundredths(F)));
  // The grade that the kanji need; past grade 6 the table says so, the
  // other formats leave it empty (null in JSON), as for no kanji.
  const std::optional<int> Needed = figures::kanjiGrade95(F.Kanji);
  if (!Needed) Values.push_back("");
  else if (*Needed == figures::BeyondGrades) Values.push_back(JapaneseVerdict ? "中学以上" : "");
  else Values.push_back(JapaneseVerdict ? N(*Needed) + "年" : N(*Needed));
  return Values;
}

static std::vector<std::string> optionalValues(const figures::TextFigures& F, const SummaryRequest& Request) {
  std::vector<std::string> Values;
  if (Request.Options.Grade) {
    Values.push_back(std::to_string(F.GradeKanji.count()));
    Values.push_back(std::to_string(F.GradeOccurrences));
  }
  for (std::size_t I = 0; I < Request.Options.Keywords.size(); ++I)
    Values.push_back(std::to_string(I < F.KeywordCounts.size() ? F.KeywordCounts[I] : 0));
  return Values;
}

// The kanji above the reader's grade in one field: their number in the
// table (the list follows it), else each with its count (散:2 好:1).
static std::string readerKanjiText(const std::vector<figures::ReaderKanji>& Reader, bool ForPeople) {
  if (ForPeople) return std::to_string(Reader.size()) + "字";
  std::string Text;
  for (const figures::ReaderKanji& K : Reader) {
    if (!Text.empty()) Text += ' ';
    Text += figures::findingText(K.Kanji) + ":" + std::to_string(K.Count);
  }
  return Text;
}

// A kanji's reading as the list shows it: the word's (散る ちる), or the
// dictionary's, marked so (サン・ち(る)〔辞書〕).
static std::string readingText(const figures::ReaderKanji& K) {
  if (!K.FromDictionary) return K.Word + " " + K.Reading;
  return K.Reading.empty() ? "" : K.Reading + "〔辞書〕";
}

// Under the table: each file's kanji above the reader's grade, once each,
// with their grade, count and reading, in the order they first occur.
static std::string readerTable(const std::vector<FileRow>& Rows, const std::vector<std::string>& Names,
                               const SummaryRequest& Request) {
  if (!Request.ReaderGrade) return "";
  output::Table T;
  T.Headings = {"ファイル", "漢字", "学年", "回", "初出", "読み"};
  T.RightAligned = {false, false, false, true, false, false};
  for (std::size_t I = 0; I < Rows.size(); ++I)
    for (const figures::ReaderKanji& K : Rows[I].Reader)
      T.Rows.push_back({Names[I], figures::findingText(K.Kanji), figures::gradeCodeName(K.GradeCode),
                        std::to_string(K.Count), std::to_string(K.Line) + ":" + std::to_string(K.Column),
                        readingText(K)});
  const std::string Heading = "\n" + std::to_string(*Request.ReaderGrade) + "年までに習わない漢字" +
                              (Request.Words ? "" : "（読みは辞書から）") + "\n";
  return Heading + (T.Rows.empty() ? std::string("なし\n") : output::alignedTable(T));
}

// The table's headings: the file, the columns, and the grade table that the
// kanji columns follow, on every row but a failed file's, so that a sheet
// of several runs says which it was; CSV and TSV end in the error.
static output::Table tableHeadings(const std::vector<Column>& Columns, bool ForPeople) {
  output::Table T;
  T.Headings.push_back(ForPeople ? "ファイル" : "file");
  T.RightAligned.push_back(false);
  for (const Column& C : Columns) {
    T.Headings.push_back(ForPeople ? C.Heading : C.Key);
    T.RightAligned.push_back(!C.Text);
  }
  T.Headings.push_back(ForPeople ? "配当表" : "grade_table");
  T.RightAligned.push_back(false);
  if (!ForPeople) T.Headings.push_back("error");
  return T;
}

// The fields of a row of the table: the file's figures, or its error.
static std::vector<std::string> rowFields(const std::string& Name, const figures::TextFigures* F, bool IsTotal,
                                          const std::string& Error,
                                          const std::vector<figures::ReaderKanji>* Reader,
                                          const std::vector<Column>& Columns, const SummaryRequest& Request) {
  const bool ForPeople = Request.Format == FormatKind::Table;
  std::vector<std::string> Row = {Name};
  if (F) {
    for (std::string& Value : summaryValues(*F, IsTotal, ForPeople))
      Row.push_back(std::move(Value));
    for (std::string& Value : optionalValues(*F, Request))
      Row.push_back(std::move(Value));
    if (Request.ReaderGrade) Row.push_back(Reader ? readerKanjiText(*Reader, ForPeople) : "");
    Row.push_back(std::string(kanji::gradeTableName(Request.Table)));
    if (!ForPeople) Row.push_back("");
  } else if (ForPeople) {
    Row.push_back(Error);  // runs on over the columns of the figures
  } else {
    Row.resize(Columns.size() + 2);
    Row.push_back(Error);
  }
  return Row;
}

static void jsonFigures(output::JsonWriter& W, const figures::TextFigures& F, bool Total,
                        const std::vector<Column>& Columns, const SummaryRequest& Request) {
  const std::vector<std::string> Values = summaryValues(F, Total, false);
  for (std::size_t I = 0; I < Values.size(); ++I) {
    const Column& C = Columns[I];
    if (Total && (C.Key == "encoding" || C.Key == "line_ends" || C.Key == "longest_sentence_line"))
      continue;
    output::key(W, C.Key);
    if (Values[I].empty()) output::nullValue(W);
    else if (C.Text) output::value(W, Values[I]);
    else output::rawValue(W, Values[I]);
  }
  // The share of the kanji taught by the end of each grade, beside the
  // grade they need.
  output::key(W, "kanji_taught_by_grade");
  if (figures::kanjiTotal(F.Kanji) == 0) {
    output::nullValue(W);
  } else {
    output::beginArray(W);
    for (int Grade = 1; Grade <= 6; ++Grade)
      output::hundredthsValue(W, *figures::taughtByGradeHundredths(F.Kanji, Grade));
    output::endArray(W);
  }
  if (Request.Options.Grade) {
    output::key(W, "grade_kanji_distinct");
    output::value(W, static_cast<std::uint64_t>(F.GradeKanji.count()));
    output::key(W, "grade_kanji");
    output::value(W, F.GradeOccurrences);
  }
  if (!Request.Options.Keywords.empty()) {
    output::key(W, "keywords");
    output::beginArray(W);
    for (std::size_t K = 0; K < Request.KeywordsUtf8.size(); ++K) {
      output::beginObject(W);
      output::key(W, "keyword");
      output::value(W, Request.KeywordsUtf8[K]);
      output::key(W, "occurrences");
      output::value(W, K < F.KeywordCounts.size() ? F.KeywordCounts[K] : 0LL);
      output::endObject(W);
    }
    output::endArray(W);
  }
}

// The kanji above the reader's grade: kanji, grade (1-6, or null for grade
// codes 0 and 7, with grade_code beside it), count, where it first stands,
// the word and its reading or the dictionary's readings.
static void jsonReaderKanji(output::JsonWriter& W, const std::vector<figures::ReaderKanji>& Reader) {
  output::key(W, "reader_kanji");
  output::beginArray(W);
  for (const figures::ReaderKanji& K : Reader) {
    output::beginObject(W);
    output::key(W, "kanji");
    output::value(W, figures::findingText(K.Kanji));
    output::key(W, "grade_code");
    output::value(W, K.GradeCode);
    output::key(W, "count");
    output::value(W, K.Count);
    output::key(W, "line");
    output::value(W, K.Line);
    output::key(W, "column");
    output::value(W, K.Column);
    output::key(W, "word");
    if (K.FromDictionary) output::nullValue(W);
    else output::value(W, K.Word);
    output::key(W, "reading");
    output::value(W, K.Reading);
    output::key(W, "reading_from");
    output::value(W, K.FromDictionary ? "dictionary" : "analyser");
    output::endObject(W);
  }
  output::endArray(W);
}

// A file's row as it goes out, in the request's format; F its figures, or
// none after an error. Index is its place among the files.
static void formatRow(FileRow& Row, std::size_t Index, const std::string& Name, const figures::TextFigures* F,
                      const std::vector<Column>& Columns, const SummaryRequest& Request) {
  switch (Request.Format) {
  case FormatKind::Table:
    Row.Cells = rowFields(Name, F, false, Row.Error, &Row.Reader, Columns, Request);
    break;
  case FormatKind::Csv:
    Row.Text = output::csvLine(rowFields(Name, F, false, Row.Error, &Row.Reader, Columns, Request));
    break;
  case FormatKind::Tsv:
    Row.Text = output::tsvLine(rowFields(Name, F, false, Row.Error, &Row.Reader, Columns, Request));
    break;
  case FormatKind::Json: {
    // A member of the array of files in the summary's object, as the
    // writer of the whole would have written it there.
    output::JsonWriter W;
    W.HasMember = {true, Index > 0};
    output::beginObject(W);
    output::key(W, "file");
    output::value(W, Name);
    if (F) jsonFigures(W, *F, false, Columns, Request);
    else output::key(W, "error"), output::value(W, Row.Error);
    if (F && Request.ReaderGrade) jsonReaderKanji(W, Row.Reader);
    output::endObject(W);
    Row.Text = std::move(W.Text);
    break;
  }
  }
  if (Request.Format != FormatKind::Table) Row.Reader.clear();  // written already
}

// Names every file and reads it into its row, Jobs files at a time: the
// threads look at the names on the host, one names them all in order, and
// they read the files. The figures of the rows read are added to Total.
static std::vector<FileRow> readRows(host::Drives& RunDisk, const std::vector<std::string>& Names,
                                     const SummaryRequest& Request, const std::vector<Column>& Columns,
                                     figures::TextFigures& Total) {
  const std::size_t Count = Names.size();
  const unsigned Threads = static_cast<unsigned>(std::min<std::size_t>(Request.Jobs, Count));
  std::vector<FileRow> Rows(Count);
  std::vector<WordLook> Looks(Count);
  std::vector<std::string> Targets(Count);
  kanji::GradeTable Table;
  kanji::buildGradeTable(Table, Request.Table);
  // Fewer files than threads: each long text is read in pieces on its share
  // of the threads the other files would take (of the most pieces read at
  // once, for flat memory).
  figures::SummaryOptions Options = Request.Options;
  if (Count < Request.Jobs)
    Options.Threads = std::min(Request.Jobs, figures::MostPieces) / static_cast<unsigned>(Count);
  // The totals of each thread's files, added up at the end.
  std::vector<figures::TextFigures> Totals(Threads);
  for (figures::TextFigures& Part : Totals)
    Part.KeywordCounts.resize(Request.Options.Keywords.size());
  // The names in order, by the thread that looks at the last word, while
  // the later threads are still being started: the first refused ends the
  // run before any file is read, as does a shortage of memory.
  std::exception_ptr NamingError;
  std::atomic<bool> Named{false};
  auto nameAll = [&]() noexcept {
    try {
      const std::optional<host::FileIdentity> Output = host::standardOutputFile();
      for (std::size_t I = 0; I < Count; ++I)
        Targets[I] = givenFile(RunDisk, Names[I], Looks[I], Output);
    } catch (...) {
      NamingError = std::current_exception();
    }
    Named = true;
    Named.notify_all();
  };
  // Reads file I into its row; false when memory ran short, perhaps only
  // for what the other threads hold.
  auto readRow = [&](host::Drives& Disk, std::size_t I, figures::TextFigures& Part) {
    FileRow& Row = Rows[I];
    Row = FileRow();
    std::optional<figures::TextFigures> Figures;
    try {
      ProseText Text;
      openProse(Disk, Targets[I], Request.Markdown.value_or(text::isMarkdownName(Names[I])), Text);
      Figures = figures::textFigures(Text.File, Options, Table);
      placeLongest(Text, *Figures);
      if (Request.ReaderGrade) {
        host::rewind(Text.File);
        Row.Reader = figures::readerKanji(Text.File, *Request.ReaderGrade, Table, Request.Words.get(),
                                          Disk.Foreign.get());
      }
      host::closeFile(Text.File);
    } catch (const text::RunTimeError& Error) {
      if (Error.Number == text::OutOfMemory) return false;
      Row.Error = errorWords(Disk, Error);
      Row.Failure = Error;
    } catch (const std::bad_alloc&) {
      return false;
    } catch (const words::AnalyserError& Error) {
      Figures.reset();
      Row.Error = Error.Message;
    }
    try {
      formatRow(Row, I, Names[I], Figures ? &*Figures : nullptr, Columns, Request);
    } catch (const std::bad_alloc&) {
      return false;
    }
    Row.Read = Figures.has_value();
    if (Figures) figures::addFigures(Part, *Figures);
    return true;
  };
  std::vector<char> ShortOfMemory(Count, 0);
  std::atomic<std::size_t> NextLook{0}, Looked{0}, Next{0};
  auto work = [&](unsigned Thread) {
    for (std::size_t I; (I = NextLook++) < Count;) {
      Looks[I] = lookAtWord(Names[I]);
      if (++Looked == Count) nameAll();
    }
    Named.wait(false);
    if (NamingError) return;
    // A table of open files of its own: threads that open and close a
    // file each at once queue on a shared one. Standard input, held as an
    // open file of the process, is reached by a path of the process's own
    // table, which stays the first thread's.
    if (Thread > 0) ::unshare(CLONE_FILES);
    std::size_t I = Count;
    try {
      // The codes of characters without a Shift-JIS form are given in the
      // order they are met: each thread keeps a table of its own, which
      // starts as the run's, so that the keywords' codes are the same in
      // all. The figures do not depend on the other codes.
      host::Drives Disk = RunDisk;
      Disk.Foreign = std::make_shared<text::ForeignCharacters>(*RunDisk.Foreign);
      while ((I = Next++) < Count)
        ShortOfMemory[I] = !readRow(Disk, I, Totals[Thread]);
    } catch (const std::bad_alloc&) {
      if (I < Count) ShortOfMemory[I] = 1;
    }
  };
  // Each thread's heap grows in steps large enough that the threads seldom
  // wait on each other to grow it.
  if (Threads > 1) ::mallopt(M_TOP_PAD, 4 << 20);
  std::vector<std::thread> Workers;
  try {
    // Starting a thread takes as long as reading a few short files: none
    // is started once the files left are taken.
    for (unsigned T = 1; T < Threads && Next < Count; ++T)
      Workers.emplace_back(work, T);
  } catch (const std::system_error&) {
    // The host starts no more (a limit on processes or on memory): those
    // that started and this one read the rest.
  }
  work(0);
  for (std::thread& Worker : Workers)
    Worker.join();
  if (NamingError) std::rethrow_exception(NamingError);
  // What ran short of memory beside other threads is read again alone.
  host::Drives Disk = RunDisk;
  Disk.Foreign = std::make_shared<text::ForeignCharacters>(*RunDisk.Foreign);
  for (std::size_t I = 0; I < Count; ++I)
    if (ShortOfMemory[I] && !readRow(Disk, I, Totals[0])) {
      FileRow& Row = Rows[I];
      Row = FileRow();
      Row.Error = text::sjisToUtf8(host::errorText(text::OutOfMemory));
      Row.Failure = text::RunTimeError{text::OutOfMemory};
      formatRow(Row, I, Names[I], nullptr, Columns, Request);
    }
  for (const figures::TextFigures& Part : Totals)
    figures::addFigures(Total, Part);
  // Each error on standard error too, in the order of the files, named as
  // given (a thread's own name for it may hold codes of its own table).
  for (std::size_t I = 0; I < Count; ++I)
    if (Rows[I].Failure) {
      text::RunTimeError Shown = *Rows[I].Failure;
      Shown.File.clear();
      printRunTimeError(RunDisk, "summary", Shown, Targets[I]);
    }
  return Rows;
}

int runSummary(const Arguments& Args, host::Drives& Disk) {
  const SummaryRequest Request = summaryRequest(Args, Disk);
  const std::vector<std::string>& Names = Args.Positional;
  const std::vector<Column> Columns = summaryColumns(Request);
  figures::TextFigures Total;
  Total.KeywordCounts.resize(Request.Options.Keywords.size());
  std::vector<FileRow> Rows = readRows(Disk, Names, Request, Columns, Total);
  const bool Failed = std::any_of(Rows.begin(), Rows.end(), [](const FileRow& Row) { return !Row.Read; });
  const bool ForPeople = Request.Format == FormatKind::Table;
  const char* TotalName = ForPeople ? "合計" : "(total)";
  if (Request.Format == FormatKind::Table) {
    output::Table T = tableHeadings(Columns, true);
    for (FileRow& Row : Rows)
      T.Rows.push_back(std::move(Row.Cells));
    T.Rows.push_back(rowFields(TotalName, &Total, true, "", nullptr, Columns, Request));
    printBytes(output::alignedTable(T) + readerTable(Rows, Names, Request));
  } else if (Request.Format != FormatKind::Json) {
    const bool Csv = Request.Format == FormatKind::Csv;
    auto line = Csv ? output::csvLine : output::tsvLine;
    std::string Out = line(tableHeadings(Columns, false).Headings);
    std::size_t Size = Out.size();
    for (const FileRow& Row : Rows)
      Size += Row.Text.size();
    Out.reserve(Size + Out.size());  // and the total's line
    for (const FileRow& Row : Rows)
      Out += Row.Text;
    Out += line(rowFields(TotalName, &Total, true, "", nullptr, Columns, Request));
    printBytes(Out);
  } else {
    output::JsonWriter W;
    output::beginObject(W);
    output::key(W, "long");
    output::value(W, Request.Options.LongSentence);
    output::key(W, "grade_table");
    output::value(W, kanji::gradeTableName(Request.Table));
    if (Request.Options.Grade) {
      output::key(W, "grade");
      output::value(W, *Request.Options.Grade);
    }
    if (Request.ReaderGrade) {
      output::key(W, "reader_grade");
      output::value(W, *Request.ReaderGrade);
    }
    output::key(W, "files");
    output::beginArray(W);
    for (const FileRow& Row : Rows)
      W.Text += Row.Text;
    W.HasMember.back() = !Rows.empty();
    output::endArray(W);
    output::key(W, "total");
    output::beginObject(W);
    jsonFigures(W, Total, true, Columns, Request);
    output::endObject(W);
    output::endObject(W);
    W.Text += '\n';
    printBytes(W.Text);
  }
  return Failed ? 1 : 0;
}

} // namespace cli

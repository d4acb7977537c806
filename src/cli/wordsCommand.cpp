// cli/wordsCommand.cpp: `verdax words`, the vocabulary of a text or of a
// class's texts: each word by its base form, reading and part of speech,
// with its count, most frequent first, as a table, CSV, TSV or JSON. Only
// the table of counts grows with the text.
#include "cli/cli.h"

#include "host/files.h"
#include "output/json.h"
#include "output/table.h"
#include "words/sentences.h"
#include "words/words.h"
#include "host/language.h"

#include <algorithm>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace cli {

std::string chosenDictionary(const Arguments& Args) {
  return settings::chosenDictionary(Args.Dictionary, Args.Settings);
}

namespace {

enum class WordsFormat { Table, Csv, Tsv, Json };

// Katakana for the hiragana of a UTF-8 text; everything else as it is.
std::string katakana(std::string_view Utf8) {
  std::string Out(Utf8);
  for (std::size_t I = 0; I + 2 < Out.size(); ++I) {
    auto* B = reinterpret_cast<unsigned char*>(Out.data() + I);
    if (B[0] != 0xE3) continue;
    const unsigned Code = ((B[0] & 0x0F) << 12) | ((B[1] & 0x3F) << 6) | (B[2] & 0x3F);
    if (Code >= 0x3041 && Code <= 0x3096) {
      const unsigned K = Code + 0x60;
      B[1] = static_cast<unsigned char>(0x80 | ((K >> 6) & 0x3F));
      B[2] = static_cast<unsigned char>(0x80 | (K & 0x3F));
    }
    I += 2;
  }
  return Out;
}

// The reading of a word's base form, from the reading of its surface: the
// kana that the surface and the base do not share are exchanged at the
// end (行っ イッ, 行く → イク). The dictionary gives the surface's reading.
std::string baseReading(const words::Word& W) {
  if (W.Reading.empty() || W.Surface == W.Base) return std::string(W.Reading);
  if (W.ConjugationType.starts_with("カ変")) return "クル";  // 来 is コ, キ or ク by its form
  std::size_t Shared = 0;
  while (Shared < W.Surface.size() && Shared < W.Base.size() && W.Surface[Shared] == W.Base[Shared]) ++Shared;
  while (Shared > 0 && (static_cast<unsigned char>(W.Surface[Shared]) & 0xC0) == 0x80) --Shared;
  const std::string SurfaceTail = katakana(W.Surface.substr(Shared));
  const std::string BaseTail = katakana(W.Base.substr(Shared));
  if (!std::string_view(W.Reading).ends_with(SurfaceTail)) return std::string(W.Reading);
  return std::string(W.Reading.substr(0, W.Reading.size() - SurfaceTail.size())) + BaseTail;
}

// The part of speech as the list gives it: the class and its first sub-class.
std::string partOfSpeech(const words::Word& W) {
  std::string Pos(W.Pos);
  if (W.Pos1 != "*" && !W.Pos1.empty()) Pos.append("-").append(W.Pos1);
  return Pos;
}

struct Entry {
  std::string Base, Reading, Pos;
  long long Count = 0;
};

// The counts of one batch of sentences, or of a whole text: keyed by base,
// reading and part of speech, separated by TABs.
using Counts = std::unordered_map<std::string, long long>;

struct Filter {
  std::vector<std::string> Classes;  // empty: every class but symbols
  bool keeps(const words::Word& W, std::string_view Pos) const {
    if (Classes.empty()) return W.Pos != "記号";
    for (const std::string& C : Classes)
      if (W.Pos == C || Pos == C || (Pos.starts_with(C) && Pos.size() > C.size() && Pos[C.size()] == '-'))
        return true;
    return false;
  }
};

void countBatch(words::Tagger& T, const words::SentenceBatch& Batch, const Filter& Keep, Counts& Out) {
  std::string Key;
  for (std::size_t I = 0; I < Batch.Sentences.size(); ++I) {
    const words::Sentence S = Batch.sentence(I);
    for (const words::Word& W : T.analyse(S.Text, S.Line, S.Column)) {
      const std::string Pos = partOfSpeech(W);
      if (!Keep.keeps(W, Pos)) continue;
      Key.assign(W.Base).append("\t").append(baseReading(W)).append("\t").append(Pos);
      ++Out[Key];
    }
  }
}

std::vector<Entry> sortedEntries(const Counts& All, long long Min) {
  std::vector<Entry> List;
  for (const auto& [Key, Count] : All) {
    if (Count < Min) continue;
    const std::size_t A = Key.find('\t'), B = Key.find('\t', A + 1);
    List.push_back({Key.substr(0, A), Key.substr(A + 1, B - A - 1), Key.substr(B + 1), Count});
  }
  std::sort(List.begin(), List.end(), [](const Entry& X, const Entry& Y) {
    if (X.Count != Y.Count) return X.Count > Y.Count;
    if (X.Base != Y.Base) return X.Base < Y.Base;
    if (X.Reading != Y.Reading) return X.Reading < Y.Reading;
    return X.Pos < Y.Pos;
  });
  return List;
}

void writeEntries(output::JsonWriter& W, const std::vector<Entry>& List) {
  output::beginArray(W);
  for (const Entry& E : List) {
    output::beginObject(W);
    output::key(W, "base");
    output::value(W, E.Base);
    output::key(W, "reading");
    output::value(W, E.Reading);
    output::key(W, "pos");
    output::value(W, E.Pos);
    output::key(W, "count");
    output::value(W, E.Count);
    output::endObject(W);
  }
  output::endArray(W);
}

std::string formatted(const std::vector<Entry>& List, WordsFormat Format) {
  if (Format == WordsFormat::Json) {
    output::JsonWriter W;
    writeEntries(W, List);
    return W.Text;
  }
  output::Table T;
  const bool ForPeople = Format == WordsFormat::Table;
  T.Headings = ForPeople ? std::vector<std::string>{"基本形", "読み", "品詞", "回数"}
                         : std::vector<std::string>{"base", "reading", "pos", "count"};
  T.RightAligned = {false, false, false, true};
  for (const Entry& E : List) T.Rows.push_back({E.Base, E.Reading, E.Pos, std::to_string(E.Count)});
  if (ForPeople) return output::alignedTable(T);
  return Format == WordsFormat::Csv ? output::csvTable(T) : output::tsvTable(T);
}

} // namespace

int runWords(const Arguments& Args, host::Drives& Disk) {
  if (Args.Output || Args.KeywordFile || Args.HalfWidth || Args.Sjis || Args.Grade || Args.GradeTable)
    throw UsageError{host::tr("takes no -o, --keywords, --half-width, --sjis, --grade or --grade-table")};
  const std::string FormatName = Args.Format.value_or(isatty(STDOUT_FILENO) ? "table" : "tsv");
  WordsFormat Format;
  if (FormatName == "table") Format = WordsFormat::Table;
  else if (FormatName == "csv") Format = WordsFormat::Csv;
  else if (FormatName == "tsv") Format = WordsFormat::Tsv;
  else if (FormatName == "json") Format = WordsFormat::Json;
  else throw UsageError{host::trf("--format takes table, csv, tsv or json: %s", {FormatName})};
  Filter Keep;
  if (Args.Pos) {
    std::string_view Rest = *Args.Pos;
    while (!Rest.empty()) {
      const std::size_t Comma = Rest.find(',');
      if (std::string One(Rest.substr(0, Comma)); !One.empty()) Keep.Classes.push_back(One);
      Rest = Comma == std::string_view::npos ? std::string_view{} : Rest.substr(Comma + 1);
    }
    if (Keep.Classes.empty()) throw UsageError{host::tr("--pos takes classes separated by commas: 名詞,動詞")};
  }
  const long long Min = Args.Min ? wholeNumber(*Args.Min, "--min", 1, 1LL << 40) : 1;
  const int Jobs = Args.Jobs ? static_cast<int>(wholeNumber(*Args.Jobs, "-j", 1, 256))
                             : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::vector<std::string> Files = givenFiles(Disk, Args.Positional);
  const words::Model Model(chosenDictionary(Args));

  Counts All;
  int Status = 0;
  bool First = true;
  for (const std::string& File : Files) {
    Counts One;
    try {
      namingFile(File, [&] {
      host::InputFile Text = host::openInput(Disk, File);
      words::analyseText<Counts>(
          Text, Disk.Foreign.get(), Model, Jobs,
          [&](words::Tagger& T, const words::SentenceBatch& B, Counts& R) { countBatch(T, B, Keep, R); },
          [&](Counts& R) {
            for (const auto& [Key, Count] : R) One[Key] += Count;
          });
      host::closeFile(Text);
      });
    } catch (const text::RunTimeError& Error) {
      printRunTimeError(Disk, Args.Command, Error, File);
      Status = 1;
      continue;
    }
    if (!Args.PerFile) {
      for (const auto& [Key, Count] : One) All[Key] += Count;
      continue;
    }
    std::string Out;
    if (Format == WordsFormat::Json) {
      // One object per file, as the reports' JSON has it.
      output::JsonWriter W;
      output::beginObject(W);
      output::key(W, "file");
      output::value(W, userName(Disk, File));
      output::key(W, "words");
      writeEntries(W, sortedEntries(One, Min));
      output::endObject(W);
      Out = W.Text;
    } else if (Out = formatted(sortedEntries(One, Min), Format); Files.size() > 1) {
      Out = (First ? "" : "\n") + std::string("==> ") + userName(Disk, File) + " <==\n" + Out;
    }
    printBytes(Out + (Format == WordsFormat::Json ? "\n" : ""));
    First = false;
  }
  if (!Args.PerFile) {
    std::string Out = formatted(sortedEntries(All, Min), Format);
    printBytes(Out + (Format == WordsFormat::Json ? "\n" : ""));
  }
  return Status;
}

} // namespace cli

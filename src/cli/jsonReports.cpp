// cli/jsonReports.cpp: the reports' figures as JSON, one object on one line
// per file, with the keys that the README lists. The figures come from the
// same readers as the report lines.
#include "cli/jsonReports.h"

#include "cli/standardOutput.h"

#include "text/encoding.h"
#include "figures/figures.h"
#include "output/json.h"

namespace cli {

// Starts the object that closeRecord ends; each report adds its members between the two calls.
// Indentation is off because a record must stay on one line. File is written as it is given, so
// callers pass it in UTF-8 already.
static output::JsonWriter openRecord(const std::string& File) {
  output::JsonWriter W;
  W.Indent = false;
  output::beginObject(W);
  output::key(W, "file");
  output::value(W, File);
  return W;
}

// Ends the outermost object, so inner arrays and objects must be closed before. It returns what
// the writer still holds: for a tally that was printed in pieces, that is only the rest of the
// record.
static std::string closeRecord(output::JsonWriter& W) {
  output::endObject(W);
  return W.Text + "\n";
}

static void member(output::JsonWriter& W, const char* Key, long long Number) {
  output::key(W, Key);
  output::value(W, Number);
}

// Writes null where averageHundredths gives no value, so the key is present in every record and a
// reader need not test for it.
static void averageMember(output::JsonWriter& W, const char* Key, long long Characters, long long Sentences) {
  output::key(W, Key);
  if (std::optional<long long> Hundredths = figures::averageHundredths(Characters, Sentences))
    output::hundredthsValue(W, *Hundredths);
  else
    output::nullValue(W);
}

static void paragraphHeader(output::JsonWriter& W, const analysis::ParagraphScan& Scan) {
  member(W, "paragraph_count", static_cast<long long>(Scan.Paragraphs.size()));
  output::key(W, "limit_reached");
  // True as soon as the count equals MaxParagraphs, so a text with exactly that many paragraphs is
  // flagged too: the flag says that there may be more, not that there are.
  output::value(W, static_cast<int>(Scan.Paragraphs.size()) >= analysis::MaxParagraphs);
}

std::string paragraphsJson(const std::string& File, const analysis::ParagraphScan& Scan) {
  output::JsonWriter W = openRecord(File);
  paragraphHeader(W, Scan);
  member(W, "unindented", Scan.Unindented);
  output::key(W, "paragraphs");
  output::beginArray(W);
  for (const analysis::ParagraphCount& P : Scan.Paragraphs) {
    output::beginObject(W);
    member(W, "sentences", P.Sentences);
    member(W, "characters", P.Characters);
    output::key(W, "indented");
    output::value(W, P.Indented);
    output::endObject(W);
  }
  output::endArray(W);
  return closeRecord(W);
}

std::string lengthsJson(const std::string& File, const analysis::ParagraphScan& Scan) {
  output::JsonWriter W = openRecord(File);
  paragraphHeader(W, Scan);
  // The sums are gathered while the array is written, as their members come after it.
  long long Sentences = 0, Characters = 0;
  output::key(W, "paragraphs");
  output::beginArray(W);
  for (const analysis::ParagraphCount& P : Scan.Paragraphs) {
    Sentences += P.Sentences;
    Characters += P.Characters;
    output::beginObject(W);
    averageMember(W, "average", P.Characters, P.Sentences);
    output::endObject(W);
  }
  output::endArray(W);
  member(W, "sentences", Sentences);
  member(W, "characters", Characters);
  // Taken from the sums, not from the paragraphs' averages, so long paragraphs weigh more: 10
  // characters in 1 sentence and 60 in 3 make 70 over 4, or 17.5, where the mean of the averages
  // 10 and 20 would be 15.
  averageMember(W, "average", Characters, Sentences);
  return closeRecord(W);
}

// Any style besides Plain and Polite falls through to "other", so a style added to the enumeration
// comes out as "other" until it is given a key here.
static const char* styleKey(analysis::Style S) {
  return S == analysis::Style::Plain ? "plain" : S == analysis::Style::Polite ? "polite" : "other";
}

std::string endingsJson(const std::string& File, const analysis::EndingCounts& Counts) {
  output::JsonWriter W = openRecord(File);
  long long Total = 0;
  // Added up in a pass of its own because members are written in the order of the calls, and
  // "sentences" stands before the array.
  for (std::uint64_t Count : Counts)
    Total += static_cast<long long>(Count);
  member(W, "sentences", Total);
  output::key(W, "endings");
  output::beginArray(W);
  // The index ties a category's name, style and count together, so all three must keep the same
  // order. A category with a count of 0 is written as well, which gives every record the same list
  // of endings.
  for (int I = 0; I < analysis::EndingCategoryCount; ++I) {
    output::beginObject(W);
    output::key(W, "ending");
    // The name is held in Shift_JIS, while the record is UTF-8.
    output::value(W, text::sjisToUtf8(analysis::endingName(I)));
    output::key(W, "style");
    output::value(W, styleKey(analysis::endingStyle(I)));
    output::key(W, "count");
    output::value(W, Counts[static_cast<std::size_t>(I)]);
    output::endObject(W);
  }
  output::endArray(W);
  return closeRecord(W);
}

std::string kanjiJson(const std::string& File, const kanji::UsageCounts& Counts) {
  output::JsonWriter W = openRecord(File);
  // The key is made from the place in the tally, "grade_0" onwards, so a change to the tally's
  // size or order changes the keys that users see.
  for (std::size_t Code = 0; Code < Counts.GradeTally.size(); ++Code) {
    output::key(W, "grade_" + std::to_string(Code));
    output::value(W, Counts.GradeTally[Code]);
  }
  output::key(W, "not_taught");
  // Places 0 and 7 together, while "difficult" below is place 7 alone and so already part of this
  // figure: 4 in place 0 and 3 in place 7 give 7 not taught, 3 of them difficult.
  output::value(W, Counts.GradeTally[0] + Counts.GradeTally[7]);
  output::key(W, "difficult");
  output::value(W, Counts.GradeTally[7]);
  output::key(W, "characters");
  output::value(W, Counts.Characters);
  output::key(W, "kanji");
  output::value(W, figures::kanjiTotal(Counts));
  output::key(W, "kanji_rate");
  if (std::optional<long long> Rate = figures::kanjiRateHundredths(Counts))
    output::hundredthsValue(W, *Rate);
  else
    output::nullValue(W);
  return closeRecord(W);
}

// The sentences of a tally and its total. What the writer holds is printed
// whenever it reaches a piece; the writer's nesting lives apart from its
// text, so it writes on as if nothing had been taken.
static void tallyMembers(output::JsonWriter& W, const keyword::KeywordTally& Tally) {
  // Adds to the object that the caller has open, a whole record or one entry of "keywords", and
  // leaves it open for the caller to end.
  output::key(W, "sentences");
  output::beginArray(W);
  for (const keyword::KeywordTally::Sentence& Entry : Tally.Sentences) {
    output::beginObject(W);
    member(W, "sentence", Entry.Number);
    member(W, "count", Entry.Count);
    output::endObject(W);
    printFullPiece(W.Text);
  }
  output::endArray(W);
  member(W, "total", Tally.Total);
}

// Prints instead of returning a string, since tallyMembers may have sent the start of the record
// out already. What closeRecord returns must follow on the same output.
void typedCountJson(const std::string& File, const keyword::KeywordTally& Tally) {
  output::JsonWriter W = openRecord(File);
  output::key(W, "keyword");
  output::value(W, text::sjisToUtf8(Tally.Keyword));
  tallyMembers(W, Tally);
  printBytes(closeRecord(W));
}

// "total" appears at two levels: in each entry for its keyword, and at the end of the record for
// all of them. Tallies of 3 and 5 give 8 there; two tallies of the same keyword both count.
void keywordFileCountJson(const std::string& File, const std::string& KeywordFile,
                          const std::vector<keyword::KeywordTally>& Tallies) {
  output::JsonWriter W = openRecord(File);
  output::key(W, "keyword_file");
  output::value(W, KeywordFile);
  long long Total = 0;
  output::key(W, "keywords");
  output::beginArray(W);
  for (const keyword::KeywordTally& Tally : Tallies) {
    output::beginObject(W);
    output::key(W, "keyword");
    output::value(W, text::sjisToUtf8(Tally.Keyword));
    tallyMembers(W, Tally);
    output::endObject(W);
    Total += Tally.Total;
  }
  output::endArray(W);
  member(W, "total", Total);
  printBytes(closeRecord(W));
}

} // namespace cli

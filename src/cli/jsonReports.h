// cli/jsonReports.h: the figures of the paragraph, sentence-ending,
// sentence-length, usage-rate and keyword-count reports as JSON, for
// --format json: one object on one line per file, names given in UTF-8.
#pragma once
#include "analysis/endings.h"
#include "analysis/paragraphs.h"
#include "kanji/usageReport.h"
#include "keyword/counting.h"

#include <string>
#include <vector>

namespace cli {

std::string paragraphsJson(const std::string& File, const analysis::ParagraphScan& Scan);
std::string lengthsJson(const std::string& File, const analysis::ParagraphScan& Scan);
std::string endingsJson(const std::string& File, const analysis::EndingCounts& Counts);
std::string kanjiJson(const std::string& File, const kanji::UsageCounts& Counts);

/// The keyword counts hold a member for every sentence with an occurrence,
/// which on a large text is hundreds of megabytes of JSON: they are printed
/// in pieces as they are made, not held whole.
void typedCountJson(const std::string& File, const keyword::KeywordTally& Tally);
void keywordFileCountJson(const std::string& File, const std::string& KeywordFile,
                          const std::vector<keyword::KeywordTally>& Tallies);

} // namespace cli

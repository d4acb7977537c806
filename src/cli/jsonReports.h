// cli/jsonReports.h: the figures of the paragraph, sentence-ending,
// sentence-length, usage-rate and keyword-count reports as JSON, for
// --format json: one object on one line per file, names given in UTF-8.
#pragma once
#include "analysis/endings.h"
#include "analysis/paragraphs.h"
#include "kanji/usageReport.h"
#include "keyword/counting.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

std::string paragraphsJson(const std::string& File, const analysis::ParagraphScan& Scan);
std::string lengthsJson(const std::string& File, const analysis::ParagraphScan& Scan);
std::string endingsJson(const std::string& File, const analysis::EndingCounts& Counts);
std::string kanjiJson(const std::string& File, const kanji::UsageCounts& Counts);

/// The keyword counts hold a member for every sentence with an occurrence,
/// which on a large text is hundreds of megabytes of JSON: they are given to
/// Give in pieces of about 64 KiB as they are made, not held whole.
using JsonPieces = std::function<void(std::string_view)>;
void typedCountJson(const std::string& File, const keyword::KeywordTally& Tally, const JsonPieces& Give);
void keywordFileCountJson(const std::string& File, const std::string& KeywordFile,
                          const std::vector<keyword::KeywordTally>& Tallies, const JsonPieces& Give);

} // namespace cli

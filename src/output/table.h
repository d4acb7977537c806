// output/table.h: rows of fields for people and for spreadsheets: a table
// aligned by display width (a full-width character takes two columns), CSV
// as RFC 4180 has it, and TSV. Fields are UTF-8.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace output {

struct Table {
  std::vector<std::string> Headings;
  std::vector<bool> RightAligned;  // per column; numbers are right-aligned
  std::vector<std::vector<std::string>> Rows;
};

/// Columns a text takes on a terminal: two for East Asian wide and
/// full-width characters, none for combining marks, one for the rest
/// (ambiguous ones included); a byte that is not UTF-8 takes one.
int displayWidth(std::string_view Utf8);

/// The headings and rows, each column as wide as its widest field, two
/// blanks between columns, no blanks at the ends of lines; LF line ends. A
/// row shorter than the headings ends in a field that runs on over the
/// columns left (a message in place of figures): it widens no column.
std::string alignedTable(const Table& T);
/// The headings and rows as CSV: a field that holds a comma, a quote, CR or
/// LF is quoted, its quotes doubled; LF line ends.
std::string csvTable(const Table& T);
/// The headings and rows as TSV: a TAB, CR, LF or backslash in a field is
/// written as \t, \r, \n or \\; LF line ends.
std::string tsvTable(const Table& T);
/// One row of csvTable, and of tsvTable, its line end included.
std::string csvLine(const std::vector<std::string>& Row);
std::string tsvLine(const std::vector<std::string>& Row);

} // namespace output

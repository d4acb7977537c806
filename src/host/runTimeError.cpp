/*
 * Turns the number of a run-time error into the text the user sees. errorMessage gets the text
 * from errorText, which searches the table that errorMessages builds once and shares between
 * calls, and puts the line number before it when the error carries one above 0.
 */
#include "host/runTimeError.h"

#include "text/encoding.h"

#include <string>
#include <utility>
#include <vector>

namespace host {

// The messages of the numbered run-time errors, as the program shows them.
static const std::vector<std::pair<int, std::string>>& errorMessages() {
  // The lambda runs on the first call only, and a thread that calls meanwhile waits for it; later
  // calls reuse the converted strings.
  static const std::vector<std::pair<int, std::string>> Messages = [] {
    const std::pair<int, const char*> Utf8[] = {
        {5, "引数が許される範囲ではありません(ERR=5)"},
        {9, "配列の添字が許される範囲にありません(ERR=9)"},
        {11, "0 で除算しました(ERR=11)"},
        {24, "デバイスから応答がありません(ERR=24)"},
        {25, "デバイスが異常です(ERR=25)"},
        {27, "用紙がありません(ERR=27)"},
        {53, "ファイルが見つかりません(ERR=53)"},
        {61, "ディスクに書き込むスペースがありません(ERR=61)"},
        {62, "ファイルの終わりに達しました(ERR=62)"},
        {64, "ファイル名が不適切です(ERR=64)"},
        {70, "ファイル･ディスクが書き込み禁止です(ERR=70)"},
        {71, "ディスクが準備されていません(ERR=71)"},
        {72, "読んでいる間にファイルが変わりました(ERR=72)"},
        {76, "パス名が見つかりません(ERR=76)"},
        {text::MalformedUtf8, "UTF-8として読めないバイトがあります"},
        {text::MalformedUtf16, "UTF-16として読めないバイトがあります"},
    };
    std::vector<std::pair<int, std::string>> Table;
    for (const auto& [Number, Text] : Utf8)
      Table.emplace_back(Number, text::sjisText(Text));
    return Table;
  }();
  return Messages;
}

std::string errorText(int Number) {
  for (const auto& [Known, Text] : errorMessages())
    if (Known == Number)
      return Text;
  // A number without an entry is added to a generic text: if 99 has none, the message ends in
  // ERR=99.
  return text::sjisText("回復不可能のエラーです．ERR=") + std::to_string(Number);
}

std::string errorMessage(const text::RunTimeError& Error) {
  std::string Message = errorText(Error.Number);
  if (Error.Line > 0)
    Message = std::to_string(Error.Line) + text::sjisText("行目: ") + Message;
  return Message;
}

} // namespace host

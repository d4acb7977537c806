/*
 * Builds JSON by appending to the text of a JsonWriter, compact or indented. HasMember keeps one
 * flag per open bracket, telling whether a comma is due, and AfterKey marks a key still waiting
 * for its value. Keys, values and opening brackets pass through beforeValue, which reads and
 * updates both. Callers must pair each begin with its end and follow each key with one value.
 */
#include "output/json.h"

#include "text/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace output {

// The length of the valid UTF-8 sequence at Pos, 0 when none starts there.
static std::size_t utf8Length(std::string_view Text, std::size_t Pos) {
  char32_t Character;
  return text::utf8Sequence(Text, Pos, Character);
}

static void appendString(std::string& Out, std::string_view Utf8) {
  Out += '"';
  for (std::size_t Pos = 0; Pos < Utf8.size();) {
    unsigned char Byte = static_cast<unsigned char>(Utf8[Pos]);
    std::size_t Length = utf8Length(Utf8, Pos);
    if (Length == 0) {
      Out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
      // Only one byte is skipped, so a good character right after a bad byte is kept.
      ++Pos;
      continue;
    }
    if (Length > 1) {
      Out.append(Utf8, Pos, Length);
      Pos += Length;
      continue;
    }
    ++Pos;
    switch (Byte) {
    case '"': Out += "\\\""; break;
    case '\\': Out += "\\\\"; break;
    case '\n': Out += "\\n"; break;
    case '\r': Out += "\\r"; break;
    case '\t': Out += "\\t"; break;
    default:
      if (Byte < 0x20 || Byte == 0x7F) {
        char Escaped[8];
        std::snprintf(Escaped, sizeof Escaped, "\\u%04x", Byte);
        Out += Escaped;
      } else {
        Out += static_cast<char>(Byte);
      }
    }
  }
  Out += '"';
}

std::string jsonString(std::string_view Utf8) {
  std::string Out;
  appendString(Out, Utf8);
  return Out;
}

static void newLine(JsonWriter& W) {
  if (!W.Indent) return;
  W.Text += '\n';
  W.Text.append(2 * W.HasMember.size(), ' ');
}

// Whatever goes before a value: the comma and line of an array member (an
// object member had them before its key).
static void beforeValue(JsonWriter& W) {
  if (W.AfterKey) {
    W.AfterKey = false;
    return;
  }
  if (W.HasMember.empty()) return;
  if (W.HasMember.back()) W.Text += ',';
  W.HasMember.back() = true;
  newLine(W);
}

static void open(JsonWriter& W, char Bracket) {
  // Must come before the push, so that the comma is decided by the enclosing container's flag.
  beforeValue(W);
  W.Text += Bracket;
  W.HasMember.push_back(false);
}

static void close(JsonWriter& W, char Bracket) {
  bool Members = W.HasMember.back();
  // Popped before newLine, so the bracket lines up with the line that opened it; an empty
  // container stays "{}" or "[]".
  W.HasMember.pop_back();
  if (Members) newLine(W);
  W.Text += Bracket;
}

void beginObject(JsonWriter& W) { open(W, '{'); }
void endObject(JsonWriter& W) { close(W, '}'); }
void beginArray(JsonWriter& W) { open(W, '['); }
void endArray(JsonWriter& W) { close(W, ']'); }

void key(JsonWriter& W, std::string_view Name) {
  beforeValue(W);
  appendString(W.Text, Name);
  W.Text += W.Indent ? ": " : ":";
  W.AfterKey = true;
}

void value(JsonWriter& W, std::string_view Utf8) {
  beforeValue(W);
  appendString(W.Text, Utf8);
}

// Without this overload a string literal would convert to bool and be written as true.
void value(JsonWriter& W, const char* Utf8) { value(W, std::string_view(Utf8)); }

void value(JsonWriter& W, long long Number) {
  beforeValue(W);
  W.Text += std::to_string(Number);
}

void value(JsonWriter& W, std::uint64_t Number) {
  beforeValue(W);
  W.Text += std::to_string(Number);
}

void value(JsonWriter& W, int Number) { value(W, static_cast<long long>(Number)); }

void value(JsonWriter& W, double Number) {
  // JSON has no NaN or infinity.
  if (!std::isfinite(Number)) {
    nullValue(W);
    return;
  }
  beforeValue(W);
  char Digits[32];
  // Gives the shortest digits that read back as the same double, whatever the locale.
  auto Result = std::to_chars(Digits, Digits + sizeof Digits, Number);
  W.Text.append(Digits, Result.ptr);
}

void value(JsonWriter& W, bool Truth) {
  beforeValue(W);
  W.Text += Truth ? "true" : "false";
}

void nullValue(JsonWriter& W) {
  beforeValue(W);
  W.Text += "null";
}

void rawValue(JsonWriter& W, std::string_view Json) {
  beforeValue(W);
  W.Text += Json;
}

void hundredthsValue(JsonWriter& W, long long Hundredths) {
  beforeValue(W);
  // The sign is written apart because -50 / 100 is 0 and would lose it: -50 gives "-0.5".
  if (Hundredths < 0) {
    W.Text += '-';
    Hundredths = -Hundredths;
  }
  W.Text += std::to_string(Hundredths / 100);
  long long Fraction = Hundredths % 100;
  // 1200 gives "12", 1250 "12.5" and 1205 "12.05".
  if (Fraction != 0) {
    W.Text += '.';
    W.Text += static_cast<char>('0' + Fraction / 10);
    if (Fraction % 10 != 0) W.Text += static_cast<char>('0' + Fraction % 10);
  }
}

} // namespace output

// output/json.h: the one JSON writer of the program. Objects and arrays nest;
// commas, escaping and the layout are the writer's. Texts go in as UTF-8 and
// come out with every control character, quote and backslash escaped (a
// byte that is not UTF-8 becomes U+FFFD, so the result is always valid
// JSON); numbers are written as numbers, whole counts exactly.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace output {

struct JsonWriter {
  std::string Text;  // what has been written so far
  /// Whether each open object or array (innermost last) has a member yet.
  std::vector<bool> HasMember;
  bool AfterKey = false;  // a key was written and its value is due
  /// Members of objects and arrays on lines of their own, indented by two
  /// blanks a level; false writes everything on one line.
  bool Indent = true;
};

void beginObject(JsonWriter& W);
void endObject(JsonWriter& W);
void beginArray(JsonWriter& W);
void endArray(JsonWriter& W);
/// The key of the next member of the open object.
void key(JsonWriter& W, std::string_view Name);

void value(JsonWriter& W, std::string_view Utf8);
void value(JsonWriter& W, const char* Utf8);
void value(JsonWriter& W, long long Number);
void value(JsonWriter& W, std::uint64_t Number);
void value(JsonWriter& W, int Number);
/// A number in its shortest form that reads back as the same double; null
/// for infinities and NaN, which JSON cannot hold.
void value(JsonWriter& W, double Number);
void value(JsonWriter& W, bool Truth);
void nullValue(JsonWriter& W);
/// A value already in JSON form, such as the digits of a number.
void rawValue(JsonWriter& W, std::string_view Json);
/// A number given in hundredths, written exactly: 666 is 6.66, 680 is 6.8.
void hundredthsValue(JsonWriter& W, long long Hundredths);

/// A text as a JSON string, quotes included.
std::string jsonString(std::string_view Utf8);

} // namespace output

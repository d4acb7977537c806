// cli/usage.h: the commands of the command line, their usage text, and the
// nearest command to a word mistyped.
#pragma once
#include "cli/options.h"
#include "host/drives.h"

#include <optional>
#include <string>
#include <string_view>

namespace cli {

/// The text of --help, in the user's language.
std::string usageText();

/// Whether the word analyser is there, for --help: built in, and its
/// dictionary found where MeCab's configuration (or VERDAX_MECAB_DICTIONARY) says.
std::string analyserState();

/// The usage lines of one command, with "usage:" (in the user's language)
/// before the first.
std::string commandUsage(std::string_view Name);

struct Command {
  std::string_view Name;
  int (*Run)(const Arguments&, host::Drives&);
};

/// The command of that name; nullptr for none.
const Command* findCommand(std::string_view Name);

/// The nearest command to a word, by the edits that turn one into the other
/// (a letter added, dropped, changed, or two swapped); none beyond two edits.
std::optional<std::string_view> nearestCommand(std::string_view Word);

} // namespace cli

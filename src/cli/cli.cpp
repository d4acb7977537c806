#include "cli/cli.h"

namespace cli {
std::optional<int> runCommandLine(int, char**) { return std::nullopt; }
} // namespace cli

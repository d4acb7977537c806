#include "cli/cli.h"

namespace cli {

int runCount(const Arguments&) { throw UsageError{"count: not built yet"}; }
int runExamples(const Arguments&) { throw UsageError{"examples: not built yet"}; }

} // namespace cli

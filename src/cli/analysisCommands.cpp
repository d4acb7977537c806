#include "cli/cli.h"

namespace cli {

int runParagraphs(const Arguments&) { throw UsageError{"paragraphs: not built yet"}; }
int runEndings(const Arguments&) { throw UsageError{"endings: not built yet"}; }
int runLengths(const Arguments&) { throw UsageError{"lengths: not built yet"}; }

} // namespace cli

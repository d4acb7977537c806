#include "cli/cli.h"

namespace cli {

int runKanji(const Arguments&) { throw UsageError{"kanji: not built yet"}; }
int runKanjiList(const Arguments&) { throw UsageError{"kanji-list: not built yet"}; }
int runKanjiText(const Arguments&) { throw UsageError{"kanji-text: not built yet"}; }

} // namespace cli

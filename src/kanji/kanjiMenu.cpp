#include "kanji/kanjiMenu.h"

namespace kanji {

// Placeholder until the kanji menu is built: does nothing and returns.
void kanjiMenu(console::Console&, output::ReportBuffer&, std::string&) {}

} // namespace kanji

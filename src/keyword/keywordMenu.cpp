#include "keyword/keywordMenu.h"

namespace keyword {

// Placeholder until the keyword menu is built: does nothing and returns.
void keywordMenu(console::Console&, output::ReportBuffer&, std::string&) {}

} // namespace keyword

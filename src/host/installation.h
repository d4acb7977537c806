// host/installation.h: where the installed program keeps its data.
#pragma once
#include <optional>
#include <string>

namespace host {

/// The sample essay installed with the program (share/verdax/essay.txt beside
/// the bin/ folder the running program is in), or nullopt where there is none,
/// as for a program run from its build folder.
std::optional<std::string> installedSample();

/// The folder of the message catalogs (LANG/LC_MESSAGES/verdax.mo): locale/
/// beside the running program in its build folder, else share/locale of the
/// installation; nullopt where the program's path is unknown.
std::optional<std::string> catalogFolder();

} // namespace host

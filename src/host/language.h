// host/language.h: the command line's own messages (usage, help, option
// errors) in the user's language, through GNU gettext's catalogs; the
// reports and the run-time errors keep their one form.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace host {

/// Takes the language of messages from the environment (LC_ALL, then
/// LC_MESSAGES, then LANG, and LANGUAGE as GNU has it) and finds the
/// catalogs installed with the program, or those of its build folder. A
/// language whose locale the system has not generated is still used; without
/// a catalog for it, messages stay English. Call once, before any thread.
void useUserLanguage();

/// The message in the user's language; English, as given, without a
/// translation.
const char* tr(const char* English);

/// tr of a message in which each %s stands for the next of Values, in order
/// (the translation may not reorder them).
std::string trf(const char* English, std::initializer_list<std::string_view> Values);

} // namespace host

// host/language.cpp: the user's language for messages, and their catalogs.
#include "host/language.h"

#include "host/installation.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <libintl.h>

namespace host {

static constexpr const char* Domain = "verdax";

// The value that decides the language of messages, as POSIX orders them.
static const char* messagesLocale() {
  for (const char* Name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* Value = std::getenv(Name); Value && *Value)
      return Value;
  return nullptr;
}

// Whether the environment leaves messages in English: no language asked
// for in LANGUAGE, and the C locale (or none) for messages. gettext then
// translates nothing and the C library's reasons are its own English, so
// a short run need not look for the locale or the catalogs.
static bool leavesMessagesEnglish() {
  if (const char* Language = std::getenv("LANGUAGE"); Language && *Language)
    return false;
  const char* Asked = messagesLocale();
  if (!Asked)
    return true;
  for (const char* English : {"C", "POSIX", "C.UTF-8", "C.utf8"})
    if (std::strcmp(Asked, English) == 0)
      return true;
  return false;
}

void useUserLanguage() {
  if (leavesMessagesEnglish())
    return;
  if (!std::setlocale(LC_MESSAGES, "")) {
    // A locale the system lacks (ja_JP.UTF-8 where no one generated it):
    // gettext ignores every language in the C locale, so the messages take
    // a UTF-8 locale that always exists, and the language from LANGUAGE,
    // which gettext reads first, set to the one asked for where it is not set.
    const char* Asked = messagesLocale();
    const char* Language = std::getenv("LANGUAGE");
    if (Asked && std::strcmp(Asked, "C") != 0 && std::strcmp(Asked, "POSIX") != 0 &&
        std::setlocale(LC_MESSAGES, "C.UTF-8") && !(Language && *Language)) {
      std::string Name(Asked, std::strcspn(Asked, ".@"));  // ja_JP of ja_JP.UTF-8
      ::setenv("LANGUAGE", Name.c_str(), 1);
    }
  }
  if (std::optional<std::string> Folder = catalogFolder())
    ::bindtextdomain(Domain, Folder->c_str());
  // Messages go out in UTF-8 whatever the character type of the locale
  // (the program never sets it); so do the host's reasons (strerror), which
  // come from the C library's own catalog.
  ::bind_textdomain_codeset(Domain, "UTF-8");
  ::bind_textdomain_codeset("libc", "UTF-8");
}

const char* tr(const char* English) { return ::dgettext(Domain, English); }

std::string trf(const char* English, std::initializer_list<std::string_view> Values) {
  std::string_view Format = tr(English);
  std::string Out;
  const std::string_view* Next = Values.begin();
  for (std::size_t At; (At = Format.find("%s")) != std::string_view::npos; Format.remove_prefix(At + 2)) {
    Out.append(Format.substr(0, At));
    if (Next != Values.end())
      Out.append(*Next++);
  }
  Out.append(Format);
  return Out;
}

} // namespace host

#include "host/clock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace host {

// The moment to show, in local time: SOURCE_DATE_EPOCH when it holds a whole
// number of seconds in the years 0-9999, so that printed and written
// headers can be reproduced; the present otherwise.
static std::tm currentTime() {
  std::tm Local{};
  if (const char* Epoch = std::getenv("SOURCE_DATE_EPOCH"); Epoch && *Epoch) {
    char* End = nullptr;
    errno = 0;
    long long Seconds = std::strtoll(Epoch, &End, 10);
    std::time_t Moment = static_cast<std::time_t>(Seconds);
    if (errno == 0 && *End == '\0' && ::localtime_r(&Moment, &Local) &&
        Local.tm_year >= -1900 && Local.tm_year <= 9999 - 1900)  // a four-digit year
      return Local;
  }
  std::time_t Now = std::time(nullptr);
  ::localtime_r(&Now, &Local);
  return Local;
}

std::string dateText() {
  std::tm T = currentTime();
  char Text[32];
  std::snprintf(Text, sizeof Text, "%04d-%02d-%02d", T.tm_year + 1900, T.tm_mon + 1, T.tm_mday);
  return Text;
}

std::string timeText() {
  std::tm T = currentTime();
  char Text[32];
  std::snprintf(Text, sizeof Text, "%02d:%02d:%02d", T.tm_hour, T.tm_min, T.tm_sec);
  return Text;
}

} // namespace host

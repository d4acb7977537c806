// host/clock.h: the date and the time, local time, or the moment that
// SOURCE_DATE_EPOCH gives when it is set.
#pragma once
#include <string>

namespace host {

/// Year-month-day, ten characters: 1995-04-01.
std::string dateText();
/// Hours:minutes:seconds, eight characters: 09:05:30.
std::string timeText();

} // namespace host

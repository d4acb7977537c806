/*
 * Checks the clock's date and time texts under chosen TZ and SOURCE_DATE_EPOCH settings: a usable
 * epoch fixes both texts, an unusable one gives way to the present.
 */
#include "host/clock.h"

#include "testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <string>

namespace {

using testutil::ScopedEnv;

TEST(Clock, SourceDateEpochInLocalTime) {
  struct Case {
    const char* Epoch;
    const char* Zone;
    const char* Date;
    const char* Time;
  };
  // A POSIX zone counts hours west of UTC, so JST-9 is nine hours ahead: 796694730 is 32400
  // seconds below 796727130, yet both read 09:05:30.
  const Case Cases[] = {
      {"796727130", "UTC0", "1995-04-01", "09:05:30"},
      {"796694730", "JST-9", "1995-04-01", "09:05:30"},  // 00:05:30 UTC
      {"796694730", "EST5", "1995-03-31", "19:05:30"},   // the same moment, the day before
      {"0", "UTC0", "1970-01-01", "00:00:00"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Epoch) + " " + C.Zone);
    ScopedEnv Zone("TZ", C.Zone);
    ScopedEnv Epoch("SOURCE_DATE_EPOCH", C.Epoch);
    EXPECT_EQ(host::dateText(), C.Date);
    EXPECT_EQ(host::timeText(), C.Time);
  }
}

TEST(Clock, UnusableEpochFallsBackToNow) {
  ScopedEnv Zone("TZ", "UTC0");
  for (const char* Epoch : {"", "soon", "796727130x", "99999999999999999999", "400000000000" /* past the year 9999 */}) {
    SCOPED_TRACE(Epoch);
    ScopedEnv Setting("SOURCE_DATE_EPOCH", Epoch);
    std::string Date = host::dateText();
    EXPECT_TRUE(std::regex_match(Date, std::regex(R"(\d{4}-\d\d-\d\d)"))) << Date;
    // Dates in this form sort as text. A parser stopping at the x of 796727130x would give
    // 1995-04-01 and fail here.
    EXPECT_GE(Date, "2020-01-01");  // the present, not some moment read from the text
    EXPECT_TRUE(std::regex_match(host::timeText(), std::regex(R"(\d\d:\d\d:\d\d)")));
  }
}

} // namespace

#include "texture/local_clock.h"

#include <chrono>
#include <ctime>

#include "platform/numeric.h"

namespace tbt {
namespace {

constexpr int kDaysFrom1899To1970 = 25569;
constexpr double kMillisecondsPerDay = 86400000.0;

// Day count since 1899-12-30, the time of day as fraction: the fraction is a
// double quotient of the milliseconds of the day, added to the whole days.
double DayCount(const LocalDateTime& t) {
  using namespace std::chrono;
  const year_month_day date{year{t.Year}, month{static_cast<unsigned>(t.Month)}, day{static_cast<unsigned>(t.Day)}};
  const int64_t days = sys_days{date}.time_since_epoch().count() + kDaysFrom1899To1970;
  const int64_t ms = ((int64_t{t.Hour} * 60 + t.Minute) * 60 + t.Second) * 1000 + t.Millisecond;
  return static_cast<double>(days) + static_cast<double>(ms) / kMillisecondsPerDay;
}

}  // namespace

LocalDateTime CurrentLocalDateTime() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     static_cast<int>(ms < 0 ? ms + 1000 : ms)};
}

uint32_t SecondsSince1970(const LocalDateTime& Time) {
  const Extended seconds = (Extended{DayCount(Time)} - kDaysFrom1899To1970) * 86400;
  return static_cast<uint32_t>(Round(seconds));
}

}  // namespace tbt

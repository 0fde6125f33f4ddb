#include "app/core/utc_date.h"

#include <cstdio>
#include <ctime>

namespace tbt {

std::optional<double> DateMilliseconds(const std::string& Date) {
  std::tm utc{};
  int consumed = 0;
  if (Date.size() != 20 ||
      std::sscanf(Date.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                  &utc.tm_min, &utc.tm_sec, &consumed) != 6 ||
      consumed != 20)
    return std::nullopt;
  const std::tm given = utc;
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  const std::time_t seconds = timegm(&utc);
  // timegm carries fields out of their range into the next (February 30 is
  // March 2): a date that is none comes back changed.
  std::tm back{};
  if (!gmtime_r(&seconds, &back) || back.tm_year + 1900 != given.tm_year || back.tm_mon + 1 != given.tm_mon ||
      back.tm_mday != given.tm_mday || back.tm_hour != given.tm_hour || back.tm_min != given.tm_min ||
      back.tm_sec != given.tm_sec)
    return std::nullopt;
  return static_cast<double>(seconds) * 1000;
}

std::optional<std::string> WholeUtcDate(const std::string& Text) {
  std::string whole = Text;
  if (!whole.empty() && whole.back() == 'Z') whole.pop_back();
  // Each shorter form is the whole one cut after its day or minute.
  static const std::string kFullRest = "T00:00:00";
  if (whole.size() == 10) whole += kFullRest;
  else if (whole.size() == 16) whole += ":00";
  whole += 'Z';
  if (!DateMilliseconds(whole)) return std::nullopt;
  return whole;
}

}  // namespace tbt

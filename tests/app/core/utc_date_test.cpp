#include "app/core/utc_date.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tbt {
namespace {

TEST(UtcDate, OnlyRealDatesInTheResultsFormHaveAnInstant) {
  EXPECT_EQ(1767323045000.0, DateMilliseconds("2026-01-02T03:04:05Z"));
  EXPECT_EQ(951782400000.0, DateMilliseconds("2000-02-29T00:00:00Z"));  // a leap day
  for (const char* none :
       {"2026-13-01T00:00:00Z", "2026-02-29T00:00:00Z", "2026-04-31T00:00:00Z", "2026-01-01T24:00:00Z",
        "2026-01-01T00:60:00Z", "2026-01-02T03:04:05Z ", "2026-01-02", "2026-1-02T03:04:05Z", "yesterday"})
    EXPECT_FALSE(DateMilliseconds(none)) << none;
}

// A date typed by a user is made whole, so that it compares with the
// stored dates as an instant: a minute's form keeps that minute's runs.
TEST(UtcDate, ShortFormsOfADateAreWrittenWhole) {
  const struct {
    const char* text;
    std::optional<std::string> whole;
  } cases[] = {
      {"2026-01-01", "2026-01-01T00:00:00Z"},
      {"2026-01-01Z", "2026-01-01T00:00:00Z"},
      {"2026-01-01T05:00", "2026-01-01T05:00:00Z"},
      {"2026-01-01T05:00Z", "2026-01-01T05:00:00Z"},
      {"2026-01-01T05:00:07", "2026-01-01T05:00:07Z"},
      {"2026-01-01T05:00:07Z", "2026-01-01T05:00:07Z"},
      {"2026-13-45", std::nullopt},
      {"2026-01-01T05", std::nullopt},
      {"", std::nullopt},
      {"2026-01-01T05:00:07ZZ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.whole, WholeUtcDate(c.text)) << c.text;
}

}  // namespace
}  // namespace tbt

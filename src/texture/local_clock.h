// The local wall-clock time that texture files are stamped with, and its
// conversion to the stamp: seconds since 1970-01-01 00:00 of the same local
// clock (no time-zone conversion), low 32 bits. The clock is a parameter of
// the writers, so that tests can fix it.
#pragma once

#include <cstdint>
#include <functional>

namespace tbt {

struct LocalDateTime {
  int Year = 1970;
  int Month = 1;  // 1..12
  int Day = 1;    // 1..31
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
};

using LocalClock = std::function<LocalDateTime()>;

// Now, on this machine's local clock, to the millisecond.
LocalDateTime CurrentLocalDateTime();

// The time as a day count since 1899-12-30 with the time of day as fraction
// (a double, as the platform's date values are), minus 25569 (1970-01-01),
// times 86400 in extended precision, rounded halves to even; the low 32 bits.
uint32_t SecondsSince1970(const LocalDateTime& Time);

}  // namespace tbt

// Dates as results write them: UTC in ISO 8601, "2026-01-02T03:04:05Z".
#pragma once

#include <optional>
#include <string>

namespace tbt {

// Milliseconds since 1970 of a date in exactly that form; none for any other
// text, or for a date that is none (month 13, February 30, hour 24).
std::optional<double> DateMilliseconds(const std::string& Date);

// A date given by a user in that form or shorter ("2026-01-02",
// "2026-01-02T03:04", the Z optional) written whole, as results write it:
// dates in that one form compare as text in the order of their instants.
// None for any other text, or for a date that is none.
std::optional<std::string> WholeUtcDate(const std::string& Text);

}  // namespace tbt

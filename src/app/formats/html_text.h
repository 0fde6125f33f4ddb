// Text from outside the program (processor names, file names) placed in an
// HTML page, where it must show as text and never become markup or code.
#pragma once

#include <string>
#include <string_view>

namespace tbt {

// Text for an element's content or a quoted attribute value: &, <, >, " and
// ' written as character references.
std::string HtmlEscaped(std::string_view Text);

// JSON text for a <script type="application/json"> block: every <, > and &
// written as a \u escape, which JSON reads back as the same character, so
// that no "</script>" or "<!--" in a string can end or change the block.
// The JSON must be ASCII (U+2028 and U+2029 already escaped).
std::string ScriptSafeJson(std::string_view Json);

}  // namespace tbt

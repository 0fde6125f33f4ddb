// The HTML report's own style sheet and script (report_page.css and
// report_page.js), built into the program.
#pragma once

namespace tbt {

extern const char* const kReportPageStyle;
extern const char* const kReportPageScript;

}  // namespace tbt

/*
 * Builds the program's command line as a user would meet it and checks the text it prints. One
 * fixture sets up a parser for a given help width; the tests then read its main help, the report
 * command's help and the output of --list as plain strings, line by line or by substring.
 */
#include "app/cli/help_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/cli/options.h"
#include "app/cli/report_command.h"
#include "app/core/bench_core.h"

namespace tbt {
namespace {

// The program's app: every option, --list, and the help's layout.
struct ArrangedApp {
  // The options and report fields live beside the app because parsing writes into them, so they
  // must last as long as it does.
  CLI::App app{"Times the library's blends on noise images and a game scene, and prints the result table."};
  CliOptions options;
  ReportOptions report;
  explicit ArrangedApp(size_t width) {
    AddOptions(app, options);
    AddReportCommand(app, report);
    AddListOption(app);
    // Comes last, once the options and the subcommand it lays out have been added.
    ArrangeHelp(app, width);
  }
};

TEST(HelpLayout, FitsItsWidthAndKeepsTheParsersNotesOut) {
  for (const size_t width : {60, 80, 132}) {
    SCOPED_TRACE(width);
    ArrangedApp arranged(width);
    for (const std::string& help : {arranged.app.help(), arranged.app.get_subcommand("report")->help()}) {
      std::istringstream lines(help);
      for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), width) << line;
      // These are pieces of CLI11's own help notation: relations between options, value maps such
      // as {a->0} and type or validator names.
      for (const char* internal : {"Excludes", "Needs", "->", "{", ":FILE", "TEXT"})
        EXPECT_EQ(std::string::npos, help.find(internal)) << internal;
    }
  }
}

TEST(HelpLayout, EveryOptionSitsInANamedGroupThatShowsAnExample) {
  ArrangedApp arranged(80);
  std::set<std::string> groups;
  for (const CLI::Option* opt : arranged.app.get_options()) {
    EXPECT_NE("Options", opt->get_group()) << opt->get_name() << " has no group of its own";
    groups.insert(opt->get_group());
  }
  const std::string help = arranged.app.help();
  size_t examples = 0;
  // Each search resumes one character past the last hit, so no example is counted twice. Groups
  // are a set, so ten options sharing one group still call for one example.
  for (size_t at = help.find("Example: tbtbench"); at != std::string::npos; at = help.find("Example: ", at + 1))
    ++examples;
  EXPECT_EQ(groups.size(), examples);
  for (const std::string& group : groups) EXPECT_NE(std::string::npos, help.find("\n" + group + ":\n")) << group;
  EXPECT_NE(std::string::npos, help.find("\n  report  ")) << "the main help lists the report command";
  const std::string report = arranged.app.get_subcommand("report")->help();
  EXPECT_NE(std::string::npos, report.find("\nReport:\n")) << report;
  EXPECT_NE(std::string::npos, report.find("Example: tbtbench report ")) << report;
}

TEST(HelpLayout, ListNamesEveryTestWithItsSizeAndCountAndEndsTheProgram) {
  const std::string listing = TestListing();
  std::istringstream lines(listing);
  size_t i = 0;
  for (std::string line; std::getline(lines, line); ++i) {
    // Stops the test before an extra line could index past the end of kTests; the count after the
    // loop catches missing lines.
    ASSERT_LT(i, kTestCount) << line;
    const BenchTest& test = kTests[i];
    // Compares the line's start up to the end of the name, so the first line must begin with "1",
    // two spaces and the name.
    EXPECT_EQ(std::to_string(i + 1) + "  " + test.Name,
              line.substr(0, line.find(test.Name) + std::string(test.Name).size()));
    EXPECT_NE(std::string::npos, line.find(std::to_string(test.Width) + "x" + std::to_string(test.Height) + ", " +
                                           std::to_string(test.Count) + " "))
        << line;
  }
  EXPECT_EQ(kTestCount, i);

  ArrangedApp arranged(80);
  testing::internal::CaptureStdout();
  try {
    // CLI11 expects a vector of arguments in reverse order, which makes no difference for a single
    // one.
    arranged.app.parse(std::vector<std::string>{"--list"});
    ADD_FAILURE() << "--list went on to run";
  } catch (const CLI::Success& e) {
    // Called while stdout is still captured, so text printed by either parse or exit is compared
    // with the listing.
    EXPECT_EQ(0, arranged.app.exit(e));
  }
  EXPECT_EQ(listing, testing::internal::GetCapturedStdout());
}

}  // namespace
}  // namespace tbt

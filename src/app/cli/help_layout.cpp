#include "app/cli/help_layout.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <vector>

#include "app/core/bench_core.h"

namespace tbt {
namespace {

struct HelpGroup {
  const char* Title;
  const char* Example;
  std::vector<const char*> Options;
};

// Every option belongs to one group; the groups show in this order.
const std::vector<HelpGroup>& HelpGroups() {
  static const std::vector<HelpGroup> groups = {
      {"General", "tbtbench", {"--help", "--version"}},
      {"What to run",
       "tbtbench --only 1,2 --isa all --threads 1,2",
       {"--only", "--list", "--isa", "--threads", "--seed", "--assets"}},
      {"How to measure", "tbtbench --repeat 5 --pin 1", {"--repeat", "--pin", "--progress"}},
      {"Outputs",
       "tbtbench --json today.json --chart today.svg",
       {"--format", "--output", "--json", "--csv", "--markdown", "--verbose", "--chart", "--chart-scale"}},
      {"Comparing",
       "tbtbench --against ../main/tbtbench --fail-above 5",
       {"--compare", "--against", "--cross-match", "--fail-above", "--input"}},
      {"Recording", "tbtbench --repeat 5 --record", {"--record", "--db"}},
      {"The frame export", "tbtbench --seed 1 --export frame.png", {"--export"}},
      // The history subcommand's own options.
      {"History", "tbtbench history --routine \"Draw alpha\" --since 2026-12-01", {}},
      // The options of "tbtbench report", which places them itself.
      {"Report", "tbtbench report before.json after.json -o report.html", {}},
  };
  return groups;
}

// Words of text on lines of at most width columns, every line after the
// first indented by indent; a word longer than a line stands alone.
std::string Wrap(const std::string& text, size_t indent, size_t width, size_t firstColumn = 0) {
  std::istringstream words(text);
  std::string out, word;
  size_t column = firstColumn;
  bool lineStart = true;
  while (words >> word) {
    if (!lineStart && column + 1 + word.size() > width) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
      lineStart = true;
    }
    if (!lineStart) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineStart = false;
  }
  return out;
}

// CLI11's layout with the descriptions wrapped, each option's value named by
// its metavariable only (not CLI11's notes on what it excludes or needs, nor
// its validators' names: the descriptions say these in words), and each
// group closed by its example.
class HelpFormatter final : public CLI::Formatter {
 public:
  explicit HelpFormatter(size_t width) : width_(width) { column_width(std::min<size_t>(26, width / 3)); }

  std::string make_option_opts(const CLI::Option* opt) const override {
    if (opt->get_type_size() == 0) return "";
    const std::string type = opt->get_type_name();
    return " " + type.substr(0, type.find(':'));
  }

  std::string make_option(const CLI::Option* opt, bool positional) const override {
    const size_t indent = get_column_width() + 2;
    std::string left = "  " + make_option_name(opt, positional) + make_option_opts(opt);
    if (left.size() + 1 > indent) left += "\n" + std::string(indent, ' ');
    else left.resize(indent, ' ');
    return left + Wrap(make_option_desc(opt), indent, width_, indent) + "\n";
  }

  std::string make_group(std::string group, bool positional, std::vector<const CLI::Option*> opts) const override {
    std::string out = "\n" + group + ":\n";
    for (const CLI::Option* opt : opts) out += make_option(opt, positional);
    for (const HelpGroup& g : HelpGroups())
      if (group == g.Title) out += "  " + Wrap(std::string("Example: ") + g.Example, 4, width_, 2) + "\n";
    return out;
  }

  // The groups in the order of HelpGroups(), then any other group.
  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode /*mode*/) const override {
    std::vector<std::string> titles;
    for (const HelpGroup& g : HelpGroups()) titles.emplace_back(g.Title);
    for (const CLI::Option* opt : app->get_options())
      if (std::find(titles.begin(), titles.end(), opt->get_group()) == titles.end()) titles.push_back(opt->get_group());
    std::string out = make_description(app) + make_usage(app, std::move(name));
    for (const std::string& title : titles) {
      const auto opts = app->get_options([&](const CLI::Option* opt) { return opt->get_group() == title; });
      if (!opts.empty()) out += make_group(title, false, opts);
    }
    return out + make_subcommands(app, CLI::AppFormatMode::Normal) + make_footer(app);
  }

  // A command's name and its description, wrapped as the options are.
  std::string make_subcommand(const CLI::App* sub) const override {
    const size_t indent = get_column_width() + 2;
    std::string left = "  " + sub->get_display_name();
    if (left.size() + 1 > indent) left += "\n" + std::string(indent, ' ');
    else left.resize(indent, ' ');
    return left + Wrap(sub->get_description(), indent, width_, indent) + "\n";
  }

  std::string make_description(const CLI::App* app) const override {
    return Wrap(app->get_description(), 0, width_) + "\n";
  }

 private:
  size_t width_;
};

}  // namespace

void ArrangeHelp(CLI::App& app, size_t width) {
  for (const HelpGroup& group : HelpGroups())
    for (const char* name : group.Options)
      if (CLI::Option* opt = app.get_option_no_throw(name)) opt->group(group.Title);
  const auto formatter = std::make_shared<HelpFormatter>(width);
  app.formatter(formatter);
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) command->formatter(formatter);
}

size_t HelpWidth() {
  winsize size{};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 40) return size.ws_col;
  return 80;
}

std::string TestListing() {
  size_t nameWidth = 0;
  for (const BenchTest& test : kTests) nameWidth = std::max(nameWidth, std::string(test.Name).size());
  std::ostringstream out;
  for (size_t i = 0; i < kTestCount; ++i) {
    const BenchTest& test = kTests[i];
    const bool noise = test.Kind == TestKind::Noise;
    const std::string name = test.Name;
    out << i + 1 << "  " << name << std::string(nameWidth + 2 - name.size(), ' ')
        << (noise ? "noise images " : "game scene   ") << test.Width << "x" << test.Height << ", " << test.Count
        << (noise ? " draws of each blend" : " frames") << "\n";
  }
  return out.str();
}

void AddListOption(CLI::App& app) {
  app.add_flag_callback(
      "--list",
      [&app] {
        // Nothing is measured, so a result would silently not be stored.
        if (const CLI::Option* record = app.get_option_no_throw("--record"); record && record->count() > 0)
          throw CLI::ValidationError("--list", "measures nothing: --record would store nothing");
        std::cout << TestListing();
        throw CLI::Success();
      },
      "Print the tests with their numbers, names, sizes and counts, and run nothing");
}

}  // namespace tbt

// tbtbench-gui: the benchmark window.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

#include "app/core/bench_core.h"
#include "app/gui/form_main.h"
#include "platform/counter.h"
#include "platform/thread.h"

namespace {

// --help and --version are answered before the window system is reached, so
// that they work without a display (over ssh, in a package's checks).
bool AsksForHelpOrVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" || arg == "--version")
      return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QCommandLineParser parser;
  parser.setApplicationDescription("Times the library's blends on noise images and shows the result table.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption seedOption("seed", "Seed of the random generator: the same seed gives the same run.", "N");
  parser.addOption(seedOption);
  if (AsksForHelpOrVersion(argc, argv)) {
    const QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(TBT_VERSION);
    parser.process(app);  // prints the help or the version, and exits
  }

  QApplication app(argc, argv);
  QApplication::setApplicationVersion(TBT_VERSION);
  parser.process(app);

  tbt::BenchOptions options;
  if (parser.isSet(seedOption)) {
    bool ok = false;
    options.Seed = parser.value(seedOption).toULongLong(&ok);
    if (!ok) {
      std::fprintf(stderr, "--seed: not a number: %s\n", qPrintable(parser.value(seedOption)));
      return 2;
    }
  }

  tbt::MonotonicCounter counter;
  tbt::FormMain form([&] { return std::make_unique<tbt::BenchCore>(counter, options); });
  form.show();
  const int status = app.exec();
  tbt::ShutdownThreads();  // a worker still rendering ends before the program
  return status;
}

// tbtbench-gui: the benchmark window.
#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <memory>

#include "app/core/bench_core.h"
#include "app/gui/form_main.h"
#include "platform/counter.h"
#include "platform/thread.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationVersion(TBT_VERSION);

  QCommandLineParser parser;
  parser.setApplicationDescription("Times the library's blends on noise images and shows the result table.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption seedOption("seed", "Seed of the random generator: the same seed gives the same run.", "N");
  parser.addOption(seedOption);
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

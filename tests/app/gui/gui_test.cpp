// The benchmark window: its layout, "Go" showing the core's lines as they
// come and the table after the run, errors shown without ending the window,
// and the save dialog's settings.
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "app/chart/bar_chart.h"
#include "app/chart/chart_drawing.h"
#include "app/core/bench_core.h"
#include "app/gui/form_main.h"
#include "app/gui/save_dialog.h"
#include "app/gui/window_placement.h"
#include "pixel/simd_target.h"
#include "platform/errors.h"
#include "support/fake_counter.h"

namespace {

// The fake counter with a hook on every read of the clock, so that a test can
// look at the window in the middle of a run or make the run fail there.
class HookedCounter final : public tbt::Counter {
 public:
  tbt::FakeCounter Clock;
  std::function<void(int read)> OnRead;

  bool Frequency(int64_t& ticksPerSecond) const override { return Clock.Frequency(ticksPerSecond); }
  int64_t Now() override {
    if (OnRead) OnRead(++reads_);
    return Clock.Now();
  }

 private:
  int reads_ = 0;
};

QStringList LinesOf(const QString& text) { return text.isEmpty() ? QStringList() : text.split('\n'); }

QStringList ToQt(const std::vector<std::string>& lines) {
  QStringList result;
  for (const std::string& line : lines) result << QString::fromStdString(line);
  return result;
}

// The window over a core timed by the hooked counter; errors it shows are
// collected instead of opening a message box.
// The save dialog is answered with `answer` (cancelled when empty).
struct Window {
  HookedCounter counter;
  tbt::BenchCore* core = nullptr;
  QStringList errors;
  QString answer;
  std::string assets;
  tbt::FormMain form;

  explicit Window(std::string assetFolder = TBT_TEST_ASSET_DIR)
      : Window([this] { return MakeCore(); }, std::move(assetFolder)) {}
  explicit Window(tbt::FormMain::CoreFactory makeCore, std::string assetFolder = TBT_TEST_ASSET_DIR)
      : assets(std::move(assetFolder)),
        form(std::move(makeCore), {.ShowError = [this](QWidget*, const QString& m) { errors << m; },
                                   .RunSaveDialog = [this](const tbt::SaveDialog&, QWidget*) -> std::optional<QString> {
                                     if (answer.isEmpty()) return std::nullopt;
                                     return answer;
                                   }}) {}

  std::unique_ptr<tbt::BenchCore> MakeCore() {
    tbt::BenchOptions options;
    options.Seed = 1;
    options.AssetFolder = assets;
    auto made = std::make_unique<tbt::BenchCore>(counter, options);
    core = made.get();
    return made;
  }
  // Frames arrive through the event loop, as the window's worker hands them over.
  bool ModelArrives() {
    return QTest::qWaitFor([this] { return core->Model().Frames.Count() == core->Model().FrameCount; }, 20000);
  }
  QStringList Memo() const { return LinesOf(form.MemoRes->toPlainText()); }
  void ClickGo() { QTest::mouseClick(form.findChild<QPushButton*>("BOK"), Qt::LeftButton); }
};

}  // namespace

class GuiTest : public QObject {
  Q_OBJECT

 private slots:
  void windowHasTheFixedLayout() {
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    QCOMPARE(w.form.windowTitle(), QString("Bench TBT"));
    QCOMPARE(w.form.pos(), QPoint(285, 310));
    QCOMPARE(w.form.size(), QSize(586, 315));
    QCOMPARE(w.form.minimumSize(), w.form.size());
    QCOMPARE(w.form.maximumSize(), w.form.size());
    const Qt::WindowFlags flags = w.form.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    const auto* memo = w.form.findChild<QPlainTextEdit*>("MemoRes");
    QVERIFY(memo);
    QCOMPARE(memo->geometry(), QRect(8, 8, 569, 265));
    QCOMPARE(memo->toPlainText(), QString("MemoRes"));
    QVERIFY(memo->verticalScrollBar()->isVisible());
    QVERIFY(QFontInfo(memo->font()).fixedPitch());
    QCOMPARE(QFontInfo(memo->font()).pixelSize(), 11);

    struct Button {
      const char* name;
      QString text;
      QRect geometry;
    };
    for (const Button& b : {Button{"BOK", "Go", QRect(504, 280, 75, 25)},
                            Button{"BgetCadr", "game test save to BMP", QRect(8, 280, 161, 25)}}) {
      const auto* button = w.form.findChild<QPushButton*>(b.name);
      QVERIFY2(button, b.name);
      QCOMPARE(button->text(), b.text);
      QCOMPARE(button->geometry(), b.geometry);
    }
  }

  void modelLoadShowsItsProgressBetweenTheButtons() {
    Window w;
    w.form.show();
    auto* bar = w.form.findChild<QProgressBar*>("ModelProgress");
    QVERIFY(bar);
    QCOMPARE(bar->geometry(), QRect(177, 283, 319, 19));
    QVERIFY(bar->isVisible());
    QList<int> seen;
    connect(bar, &QProgressBar::valueChanged, [&](int v) { seen << v; });
    QVERIFY(w.ModelArrives());
    QTRY_VERIFY(!bar->isVisible());
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.last(), 100);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
  }

  void tabMovesFromMemoToGoToExport() {
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.form.MemoRes->setFocus();
    for (const char* next : {"BOK", "BgetCadr"}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), QString(next));
    }
  }

  void goShowsProgressThenTheTable() {
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    QVERIFY(w.ModelArrives());
    // The second clock read opens the first timed phase: by then the memo
    // has been cleared and shows the progress lines written so far.
    QStringList duringRun;
    w.counter.OnRead = [&](int read) {
      if (read == 2) duringRun = w.Memo();
    };
    w.ClickGo();

    QVERIFY(w.errors.isEmpty());
    const QString cpu = QString::fromStdString("CPU: " + w.core->CpuName());
    QCOMPARE(duringRun, QStringList({cpu, QString(29, '='), "Running...", "Test 1: noise, 256x256, x2000"}));

    const QStringList memo = w.Memo();
    QCOMPARE(memo, ToQt(w.core->Memo().Lines()));
    QCOMPARE(memo.size(), 32);
    QVERIFY(memo.first().startsWith("|---"));
    for (const QString& line : memo) QCOMPARE(line.size(), memo.first().size());
    // The pane shows the table from its top, though the run ended at its bottom.
    const QScrollBar* scroll = w.form.MemoRes->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    QCOMPARE(scroll->value(), 0);
    // Every title of the run heads a row of the table.
    const auto hasRow = [&](const QString& title) {
      return std::any_of(memo.begin(), memo.end(), [&](const QString& line) { return line.startsWith("| " + title); });
    };
    for (const QString& title : {cpu, QString("Test 1: noise, 256x256, x2000"), QString("Test 2: noise, 512x512, x1000"),
                                 QString("Test 3: noise, 1600x1200, x120"),
                                 QString("Test 4: Game, 640*480 (4L, 4+300 Obj, bump), x100"), QString("Game scene"),
                                 QString("Total time: ")})
      QVERIFY2(hasRow(title), qPrintable(title));

    // The chart of the run opens beside the window: the core's picture of
    // the rows just measured, one bar each.
    // Cairo's pixels, scaled down only to fit the screen.
    tbt::TBT drawn;
    tbt::DrawChart(tbt::LayOutChart(tbt::MakeBarChart({{tbt::ActiveTarget(), w.core->Results()}})), drawn);
    const QImage expected =
        QImage(drawn.Bits, drawn.Width, drawn.Height, drawn.LineSize, QImage::Format_RGBX8888).copy();
    QVERIFY(w.form.ChartWindow->isVisible());
    const QRect screen = w.form.screen()->availableGeometry();
    QVERIFY(screen.contains(w.form.ChartWindow->frameGeometry()));
    const QImage chart = w.form.ChartWindow->Picture->pixmap().toImage().convertToFormat(QImage::Format_RGBX8888);
    QVERIFY(chart.width() <= expected.width() && chart.height() <= expected.height());
    QCOMPARE(chart, expected.scaled(chart.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGBX8888));

    // Enlarged, the window shows the picture larger, scaled from Cairo's pixels.
    const QSize larger = w.form.ChartWindow->size() * 3 / 2;
    w.form.ChartWindow->resize(larger);
    const auto shown = [&] {
      return w.form.ChartWindow->Picture->pixmap().toImage().convertToFormat(QImage::Format_RGBX8888);
    };
    QTRY_VERIFY(shown().width() == larger.width() || shown().height() == larger.height());
    QVERIFY(shown().width() > chart.width());
    QCOMPARE(shown(), expected.scaled(larger, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_RGBX8888));
  }

  void pictureWindowsGoBesideTheWindowOnTheScreenAndApart() {
    // A small screen: room on the right of the main window for one picture,
    // then below it for the next; on a tiny one, apart before all.
    const QRect main(285, 310, 586, 315);
    const QRect laptop(0, 0, 1366, 768);
    const QRect first = tbt::PlaceBeside(QSize(400, 300), laptop, main, {});
    QCOMPARE(first, QRect(879, 310, 400, 300));
    for (const QRect& screen : {laptop, QRect(0, 0, 800, 600), QRect(-200, 40, 1024, 600)}) {
      const QRect chart = tbt::PlaceBeside(QSize(800, 450), screen, main, {});
      const QRect frame = tbt::PlaceBeside(QSize(640, 480), screen, main, {chart});
      QVERIFY(screen.contains(chart));
      QVERIFY(screen.contains(frame));
      QVERIFY(!frame.intersects(chart));
      QVERIFY(frame.width() * 4 >= 640);
      QVERIFY(std::abs(frame.width() * 480 - frame.height() * 640) <= 640);  // its proportions kept
    }

    // The window's own: after a run and an export, both pictures lie on
    // the screen and apart.
    Window w;
    w.form.show();
    QVERIFY(w.ModelArrives());
    w.ClickGo();
    QTemporaryDir folder;
    w.answer = QDir(folder.path()).filePath("frame.png");
    QTest::mouseClick(w.form.findChild<QPushButton*>("BgetCadr"), Qt::LeftButton);
    QVERIFY(w.errors.isEmpty());
    const QRect screen = w.form.screen()->availableGeometry();
    QVERIFY(w.form.ChartWindow->isVisible() && w.form.FrameWindow->isVisible());
    QVERIFY(screen.contains(w.form.ChartWindow->frameGeometry()));
    QVERIFY(screen.contains(w.form.FrameWindow->frameGeometry()));
    QVERIFY(!w.form.ChartWindow->frameGeometry().intersects(w.form.FrameWindow->frameGeometry()));
  }

  void errorInRunIsShownAndTheWindowGoesOn() {
    Window w;
    w.form.show();
    w.counter.OnRead = [](int read) {
      if (read == 2) throw tbt::EListError(7);
    };
    w.ClickGo();
    QCOMPARE(w.errors, QStringList({"List index out of bounds (7)"}));
    // The memo keeps the progress lines written up to the failure.
    QCOMPARE(w.Memo(), ToQt(w.core->Memo().Lines()));
    QCOMPARE(w.Memo().last(), QString("Test 1: noise, 256x256, x2000"));

    // The next "Go" starts afresh; without a counter it leaves the memo empty.
    w.counter.Clock = tbt::FakeCounter(1000, 1'000'000, false);
    w.ClickGo();
    QVERIFY(w.form.isVisible());
    QVERIFY(!w.form.ChartWindow->isVisible());  // nothing measured, no chart
    QCOMPARE(w.errors.size(), 1);
    QCOMPARE(w.form.MemoRes->toPlainText(), QString());
  }

  void errorAtCreationIsShownAndTheWindowIsStillMade() {
    Window w([]() -> std::unique_ptr<tbt::BenchCore> { throw tbt::Exception("no core"); });
    QCOMPARE(w.errors, QStringList({"no core"}));
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    QCOMPARE(w.form.MemoRes->toPlainText(), QString("MemoRes"));
    // "Go" has nothing to run and names the reason again.
    w.ClickGo();
    QCOMPARE(w.errors, QStringList({"no core", "no core"}));
  }

  void aMissingModelIsShownAtCreationAndTheWindowKeepsItsState() {
    QTemporaryDir empty;
    Window w(empty.path().toStdString());
    QVERIFY(w.core);  // the window keeps its state
    QCOMPARE(w.errors.size(), 1);
    QVERIFY(w.errors[0].startsWith("Cannot open file \"" + QDir(empty.path()).filePath("fly.TZRRotateModel")));
    QVERIFY(!w.form.ModelProgress->isVisibleTo(&w.form));
  }

  void exportWritesTheChosenFileAndCancelWritesNothing() {
    Window w;
    QVERIFY(w.ModelArrives());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto clickExport = [&] { QTest::mouseClick(w.form.findChild<QPushButton*>("BgetCadr"), Qt::LeftButton); };
    clickExport();  // cancelled
    QVERIFY(QDir(folder.path()).isEmpty());
    w.answer = QDir(folder.path()).filePath("frame.bmp");
    clickExport();
    QVERIFY(w.errors.isEmpty());
    tbt::TBitmap written;
    written.LoadFromFile(w.answer.toStdString());
    QCOMPARE(written.Width(), 640);
    QCOMPARE(written.Height(), 480);
    QCOMPARE(written.GetPixelFormat(), tbt::PixelFormat::pf32bit);
    // The frame written can be seen beside the window, opaque.
    QVERIFY(w.form.FrameWindow->isVisible());
    QCOMPARE(w.form.FrameWindow->windowTitle(), QString("Bench TBT: frame.bmp"));
    const QImage shown = w.form.FrameWindow->Picture->pixmap().toImage();
    QCOMPARE(shown.size(), QSize(640, 480));
    for (const QPoint p : {QPoint(0, 0), QPoint(176, 152), QPoint(639, 479)}) {
      const uint8_t* bgra = written.ScanLine(p.y()) + 4 * p.x();
      QCOMPARE(shown.pixel(p), qRgb(bgra[2], bgra[1], bgra[0]));
    }
    // A folder that cannot be written: the error is shown, the window goes on.
    w.answer = QDir(folder.path()).filePath("missing/frame.bmp");
    clickExport();
    QCOMPARE(w.errors.size(), 1);
    QVERIFY(w.errors[0].startsWith("Cannot create file"));
  }

  void saveDialogStartsInTheProgramsFolder() {
    Window w;
    QCOMPARE(w.form.SD.DefaultExt, QString("bmp"));
    QCOMPARE(w.form.SD.Filters, QStringList({"bmp (*.bmp)", "all (*.*)"}));
    QCOMPARE(QDir(w.form.SD.InitialDir), QDir(QCoreApplication::applicationDirPath()));

    const std::unique_ptr<QFileDialog> dialog = tbt::MakeFileDialog(w.form.SD, &w.form);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->defaultSuffix(), QString("bmp"));
    QCOMPARE(dialog->nameFilters(), w.form.SD.Filters);
    QCOMPARE(dialog->selectedNameFilter(), QString("bmp (*.bmp)"));
    QCOMPARE(dialog->directory(), QDir(w.form.SD.InitialDir));
  }

  void fileDialogAddsTheDefaultExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("name without extension") << "frame" << true << "frame.bmp";
    QTest::newRow("name with extension") << "frame.png" << true << "frame.png";
    QTest::newRow("cancelled") << "frame" << false << "";
  }

  void fileDialogAddsTheDefaultExtension() {
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, chosen);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    tbt::SaveDialog settings(tbt::RunFileDialog);
    settings.DefaultExt = "bmp";
    settings.Filters = {"bmp (*.bmp)", "all (*.*)"};
    settings.InitialDir = folder.path();

    // Answers the dialog once it is up, as a user would.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      dialog->selectFile(typed);
      // QFileDialog hides the override it applies on accept; reach it through QDialog.
      QDialog* asked = dialog;
      if (accept) asked->accept();
      else asked->reject();
    });
    const std::optional<QString> result = settings.Execute(nullptr);
    if (chosen.isEmpty()) QVERIFY(!result);
    else QCOMPARE(result.value_or(""), QDir(folder.path()).filePath(chosen));
  }
};

QTEST_MAIN(GuiTest)
#include "gui_test.moc"

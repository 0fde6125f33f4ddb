#include "app/gui/form_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>

#include <algorithm>
#include <utility>

#include "app/chart/bar_chart.h"
#include "app/chart/chart_drawing.h"
#include "app/gui/window_placement.h"
#include "pixel/simd_target.h"
#include "platform/executable_folder.h"
#include "platform/thread.h"

namespace tbt {
namespace {

// The layout's fonts are 11 pixels high; the families fall back to the
// system's, the memo's monospaced so that the table's columns line up.
QFont LayoutFont(QFontDatabase::SystemFont kind) {
  QFont font = QFontDatabase::systemFont(kind);
  font.setPixelSize(11);
  return font;
}

}  // namespace

FormMain::FormMain(CoreFactory makeCore, UserPrompts prompts, QWidget* parent)
    : QWidget(parent),
      MemoRes(new QPlainTextEdit(this)),
      BOK(new QPushButton(this)),
      BgetCadr(new QPushButton(this)),
      ModelProgress(new QProgressBar(this)),
      ChartWindow(new ImageWindow(this)),
      FrameWindow(new ImageWindow(this)),
      SD(std::move(prompts.RunSaveDialog)),
      makeCore_(std::move(makeCore)),
      showError_(std::move(prompts.ShowError)) {
  setObjectName("FormMain");
  setWindowTitle("Bench TBT");
  // A fixed border with system menu and minimise; the system menu brings the
  // close button along, as the desktop's own windows have it.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(586, 315);
  move(285, 310);
  setFont(LayoutFont(QFontDatabase::GeneralFont));

  MemoRes->setObjectName("MemoRes");
  MemoRes->setGeometry(8, 8, 569, 265);
  MemoRes->setFont(LayoutFont(QFontDatabase::FixedFont));
  MemoRes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoRes->setReadOnly(true);
  MemoRes->setPlainText("MemoRes");

  BOK->setObjectName("BOK");
  BOK->setText("Go");
  BOK->setGeometry(504, 280, 75, 25);
  connect(BOK, &QPushButton::clicked, this, &FormMain::BOKClick);

  BgetCadr->setObjectName("BgetCadr");
  BgetCadr->setText("game test save to BMP");
  BgetCadr->setGeometry(8, 280, 161, 25);
  connect(BgetCadr, &QPushButton::clicked, this, &FormMain::BgetCadrClick);

  // In the free space between the two buttons.
  ModelProgress->setObjectName("ModelProgress");
  ModelProgress->setGeometry(177, 283, 319, 19);
  ModelProgress->setRange(0, 100);
  ModelProgress->setFormat("Loading the sprite model: %p%");
  ModelProgress->setFocusPolicy(Qt::NoFocus);
  ChartWindow->setObjectName("ChartWindow");
  FrameWindow->setObjectName("FrameWindow");

  setTabOrder(MemoRes, BOK);
  setTabOrder(BOK, BgetCadr);

  SD.DefaultExt = "bmp";
  SD.Filters = {"bmp (*.bmp)", "all (*.*)"};

  FormCreate();
}

FormMain::~FormMain() = default;

void FormMain::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  QCoreApplication::quit();
}

void FormMain::FormCreate() {
  try {
    core_ = makeCore_();
    MirrorMemo();
    SD.InitialDir = QString::fromStdString(ExecutableFolder());
    // The model's worker hands frames over through synchronous calls: wake
    // the event loop to run them whenever one is queued.
    SetSynchronizeWakeUp([] { QMetaObject::invokeMethod(qApp, [] { CheckSynchronize(); }, Qt::QueuedConnection); });
    core_->LoadSpriteModel([this](TZRRotateModel&, int32_t, uint8_t percent) {
      ModelProgress->setValue(percent);
      ModelProgress->setVisible(percent < 100);
    });
  } catch (const std::exception& e) {
    ModelProgress->hide();
    if (!core_) createError_ = std::current_exception();
    ShowError(e);
  }
}

void FormMain::BOKClick() {
  try {
    if (!core_) std::rethrow_exception(createError_);
    core_->RunAll(RunSettings{});  // every test on one thread: the table's meaning
    // The table from its top: the lines appended during the run left the
    // pane scrolled to its bottom.
    MemoRes->moveCursor(QTextCursor::Start);
    if (core_->Results().empty()) return;  // nothing measured, nothing to chart
    TBT chart;
    DrawChart(LayOutChart(MakeBarChart({{ActiveTarget(), core_->Results()}})), chart);
    ShowBeside(*ChartWindow, chart, "Bench TBT: chart");
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void FormMain::BgetCadrClick() {
  try {
    if (!core_) std::rethrow_exception(createError_);
    const std::optional<QString> file = SD.Execute(this);
    if (!file) return;
    core_->ExportFrame(file->toStdString());
    TBitmap written = core_->Frame();
    TBT frame;
    frame.LoadFromBitmap(written);
    ShowBeside(*FrameWindow, frame, "Bench TBT: " + QFileInfo(*file).fileName());
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void FormMain::MirrorMemo() {
  core_->WatchMemo(
      [this](const std::string& line) {
        MemoRes->appendPlainText(QString::fromStdString(line));
        // A run keeps the event loop waiting: paint now so that progress shows.
        MemoRes->viewport()->repaint();
      },
      [this] { MemoRes->clear(); });
}

void FormMain::ShowError(const std::exception& e) { showError_(this, QString::fromUtf8(e.what())); }

void FormMain::ShowBeside(ImageWindow& window, const TBT& image, const QString& title) {
  const QRect screen = this->screen()->availableGeometry();
  // The picture window's decorations, taken to be this window's (none
  // before it is shown).
  const QRect outer = frameGeometry(), inner = geometry();
  const QMargins frame(std::max(0, inner.left() - outer.left()), std::max(0, inner.top() - outer.top()),
                       std::max(0, outer.right() - inner.right()), std::max(0, outer.bottom() - inner.bottom()));
  QSize size(image.Width, image.Height);
  const QSize room = screen.size().shrunkBy(frame);
  if (size.width() > room.width() || size.height() > room.height()) size.scale(room, Qt::KeepAspectRatio);
  std::vector<QRect> taken;
  for (const ImageWindow* other : {ChartWindow, FrameWindow})
    if (other != &window && other->isVisible()) taken.push_back(other->frameGeometry());
  const QRect placed = PlaceBeside(size.grownBy(frame), screen, frameGeometry(), taken);
  window.ShowImage(image, title, placed.topLeft(), placed.size().shrunkBy(frame));
}

}  // namespace tbt

// The benchmark window: the memo, "Go" and the frame-export button, bound to
// the toolkit-free BenchCore. The window only shows what the core writes and
// draws, and the errors that end an action; all measuring happens in the
// core. Beside the fixed layout: a bar between the buttons while the sprite
// model loads, and two windows beside this one, opened by a run (its chart)
// and by an export (the frame written), so that the memo and the buttons
// keep their places.
#pragma once

#include <QWidget>

#include <exception>
#include <functional>
#include <memory>

#include "app/core/bench_core.h"
#include "app/gui/image_window.h"
#include "app/gui/save_dialog.h"
#include "app/gui/user_prompts.h"

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tbt {

class FormMain : public QWidget {
  Q_OBJECT

 public:
  // Makes the window's state; called once, by FormCreate.
  using CoreFactory = std::function<std::unique_ptr<BenchCore>()>;

  // Lays the controls out, then runs FormCreate. An error out of FormCreate
  // is shown and the window is still made.
  explicit FormMain(CoreFactory makeCore, UserPrompts prompts = {}, QWidget* parent = nullptr);
  ~FormMain() override;

  QPlainTextEdit* const MemoRes;
  QPushButton* const BOK;
  QPushButton* const BgetCadr;
  QProgressBar* const ModelProgress;  // visible while the sprite model loads
  ImageWindow* const ChartWindow;
  ImageWindow* const FrameWindow;
  SaveDialog SD;

 protected:
  // Closing this window ends the program, whatever other windows are open.
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void BOKClick();
  // Asks for a file, renders one frame and writes it there.
  void BgetCadrClick();
  // Lets the memo show every line the core writes, as it is written.
  void MirrorMemo();
  void ShowError(const std::exception& e);
  // Opens a picture window beside this one, fully on the screen and clear of
  // the other picture window, scaled down where the screen is too small.
  void ShowBeside(ImageWindow& window, const TBT& image, const QString& title);

  CoreFactory makeCore_;
  ErrorPresenter showError_;
  std::unique_ptr<BenchCore> core_;
  // Why FormCreate failed; "Go" shows it again instead of running.
  std::exception_ptr createError_;
};

}  // namespace tbt

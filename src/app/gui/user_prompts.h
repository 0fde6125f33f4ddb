// What the window asks of the user, behind functions so that tests can answer
// in place of the user. The defaults are the desktop's own dialogs.
#pragma once

#include <QString>

#include <functional>

#include "app/gui/save_dialog.h"

class QWidget;

namespace tbt {

// Shows the message of an error that ended an action.
using ErrorPresenter = std::function<void(QWidget* parent, const QString& message)>;

// The default presenter: a critical message box.
void ShowErrorBox(QWidget* parent, const QString& message);

struct UserPrompts {
  ErrorPresenter ShowError = ShowErrorBox;
  SaveDialog::Runner RunSaveDialog = RunFileDialog;
};

}  // namespace tbt

/*
 * Turns save settings into a Qt dialog and the user's answer into an optional file name. Execute
 * passes the whole object to the stored runner, so RunFileDialog or another function of that shape
 * reads the settings from it.
 */
#include "app/gui/save_dialog.h"

#include <QFileDialog>

#include <utility>

namespace tbt {

SaveDialog::SaveDialog(Runner runner) : runner_(std::move(runner)) {}

std::optional<QString> SaveDialog::Execute(QWidget* parent) const { return runner_(*this, parent); }

std::unique_ptr<QFileDialog> MakeFileDialog(const SaveDialog& settings, QWidget* parent) {
  auto dialog = std::make_unique<QFileDialog>(parent);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile accepts a name that does not exist yet, as a new file's does not.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix(settings.DefaultExt);
  dialog->setNameFilters(settings.Filters);
  dialog->setDirectory(settings.InitialDir);
  return dialog;
}

std::optional<QString> RunFileDialog(const SaveDialog& settings, QWidget* parent) {
  const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(settings, parent);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  return dialog->selectedFiles().first();
}

}  // namespace tbt

// The save-file dialog: its settings and one modal question to the user.
// Who asks is a function, so that tests can answer in place of the user.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace tbt {

class SaveDialog {
 public:
  // Shows the dialog modally; the chosen file name, or nothing when cancelled.
  using Runner = std::function<std::optional<QString>(const SaveDialog& dialog, QWidget* parent)>;

  explicit SaveDialog(Runner runner);

  QString DefaultExt;   // added to a name typed without an extension
  QStringList Filters;  // "name (patterns)" entries; the first is selected
  QString InitialDir;

  std::optional<QString> Execute(QWidget* parent) const;

 private:
  Runner runner_;
};

// A Qt file dialog for saving, configured from the settings.
std::unique_ptr<QFileDialog> MakeFileDialog(const SaveDialog& settings, QWidget* parent);

// The runner that asks the user with the dialog MakeFileDialog builds.
std::optional<QString> RunFileDialog(const SaveDialog& settings, QWidget* parent);

}  // namespace tbt

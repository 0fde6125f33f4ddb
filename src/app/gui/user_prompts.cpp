/*
 * Shows an error in a modal box titled with the application's display name.
 */
#include "app/gui/user_prompts.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace tbt {

void ShowErrorBox(QWidget* parent, const QString& message) {
  QMessageBox::critical(parent, QGuiApplication::applicationDisplayName(), message);
}

}  // namespace tbt

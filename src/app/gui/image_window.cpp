#include "app/gui/image_window.h"

#include <QImage>
#include <QPixmap>
#include <QVBoxLayout>

namespace tbt {

ImageWindow::ImageWindow(QWidget* owner) : QWidget(owner, Qt::Tool), Picture(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Picture);
}

void ImageWindow::ShowImage(const TBT& image, const QString& title, QPoint topLeft, QSize size) {
  const QImage view(image.Bits, image.Width, image.Height, image.LineSize, QImage::Format_RGBX8888);
  // A copy (or a scaled one): the buffer may change or go.
  const QImage shown = size == view.size() ? view.copy() : view.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  Picture->setPixmap(QPixmap::fromImage(shown));
  setFixedSize(shown.size());
  setWindowTitle(title);
  move(topLeft);
  show();
  raise();
}

}  // namespace tbt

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

void ImageWindow::ShowImage(const TBT& image, const QString& title, QPoint topLeft) {
  const QImage view(image.Bits, image.Width, image.Height, image.LineSize, QImage::Format_RGBX8888);
  Picture->setPixmap(QPixmap::fromImage(view.copy()));  // a copy: the buffer may change or go
  setFixedSize(image.Width, image.Height);
  setWindowTitle(title);
  move(topLeft);
  show();
  raise();
}

}  // namespace tbt

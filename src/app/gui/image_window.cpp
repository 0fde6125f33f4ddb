/*
 * Shows a picture in a tool window and refits it whenever the window changes size. ShowImage
 * stores its own copy of the pixels, and FitPicture derives the label's pixmap from that copy, so
 * repeated resizing does not add up losses.
 */
#include "app/gui/image_window.h"

#include <QImage>
#include <QPixmap>
#include <QSizePolicy>
#include <QVBoxLayout>

namespace tbt {

ImageWindow::ImageWindow(QWidget* owner) : QWidget(owner, Qt::Tool), Picture(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Picture);
  // The window may shrink below the picture's size; the picture follows.
  Picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  Picture->setAlignment(Qt::AlignCenter);
}

void ImageWindow::ShowImage(const TBT& image, const QString& title, QPoint topLeft, QSize size) {
  // A copy: the buffer may change or go.
  image_ = QImage(image.Bits, image.Width, image.Height, image.LineSize, QImage::Format_RGBX8888).copy();
  resize(size);
  // Called directly because resize() sends no event when the size stays the same, and the new
  // image would then not appear.
  FitPicture();
  setWindowTitle(title);
  move(topLeft);
  show();
  raise();
}

void ImageWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitPicture();
}

void ImageWindow::FitPicture() {
  // A resize event can arrive before the first ShowImage, when there is nothing to scale.
  if (image_.isNull()) return;
  const QSize room = size();
  Picture->setPixmap(QPixmap::fromImage(
      room == image_.size() ? image_ : image_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace tbt

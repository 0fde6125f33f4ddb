// A small window beside the main one that shows a picture the core drew:
// the chart of the last run, or the last exported frame.
#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

#include "pixel/tzr_bitmap.h"

namespace tbt {

class ImageWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ImageWindow(QWidget* owner);

  // Shows the image's colours (its alpha ignored, as in the exported PNG)
  // under the title, its frame's top-left corner at topLeft, in a window of
  // size (the image's proportions kept). The picture follows the window's
  // size when the user resizes it, always scaled from the full image.
  void ShowImage(const TBT& image, const QString& title, QPoint topLeft, QSize size);
  QLabel* const Picture;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The picture scaled (proportions kept) to fit the window.
  void FitPicture();
  QImage image_;
};

}  // namespace tbt

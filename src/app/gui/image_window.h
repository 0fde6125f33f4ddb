// A small window beside the main one that shows a picture the core drew:
// the chart of the last run, or the last exported frame.
#pragma once

#include <QLabel>
#include <QWidget>

#include "pixel/tzr_bitmap.h"

namespace tbt {

class ImageWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ImageWindow(QWidget* owner);

  // Shows the image's colours (its alpha ignored, as in the exported PNG)
  // under the title, its frame's top-left corner at topLeft, scaled down
  // (keeping its proportions) to size when that is smaller.
  void ShowImage(const TBT& image, const QString& title, QPoint topLeft, QSize size);
  QLabel* const Picture;
};

}  // namespace tbt

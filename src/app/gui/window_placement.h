// Where a window opened beside the main one goes: fully inside the screen's
// available area, clear of the other windows open beside it, and of the main
// window wherever the screen has room for that.
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

namespace tbt {

// The frame (decorations included) of a window of size Frame: right of Main,
// else left of it, below it, above it, or beside one of Taken, moved inside
// Screen, the place that overlaps Taken least, then Main least. Where every
// place overlaps Taken, the frame is shrunk (keeping its proportions, down
// to a quarter) until one does not. Frame must fit in Screen.
QRect PlaceBeside(QSize Frame, const QRect& Screen, const QRect& Main, const std::vector<QRect>& Taken);

}  // namespace tbt

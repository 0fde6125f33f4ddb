#include "app/gui/window_placement.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tbt {
namespace {

constexpr int kGap = 8;

// The rectangle moved (not resized) the least to lie inside the screen.
QRect Inside(QRect r, const QRect& screen) {
  r.moveLeft(std::clamp(r.left(), screen.left(), std::max(screen.left(), screen.right() - r.width() + 1)));
  r.moveTop(std::clamp(r.top(), screen.top(), std::max(screen.top(), screen.bottom() - r.height() + 1)));
  return r;
}

int64_t Area(const QRect& r) { return r.isEmpty() ? 0 : int64_t{r.width()} * r.height(); }

// Of the places beside each occupied rectangle, moved inside the screen, the
// one that overlaps Taken least, then Main least, with those overlaps.
std::pair<QRect, std::pair<int64_t, int64_t>> Best(QSize frame, const QRect& screen, const QRect& main,
                                                   const std::vector<QRect>& taken) {
  std::vector<QRect> occupied{main};
  occupied.insert(occupied.end(), taken.begin(), taken.end());
  QRect best;
  std::pair<int64_t, int64_t> least{std::numeric_limits<int64_t>::max(), 0};
  for (const QRect& o : occupied)
    for (const QPoint at : {QPoint(o.right() + 1 + kGap, o.top()), QPoint(o.left() - kGap - frame.width(), o.top()),
                            QPoint(o.left(), o.bottom() + 1 + kGap), QPoint(o.left(), o.top() - kGap - frame.height())}) {
      const QRect placed = Inside(QRect(at, frame), screen);
      std::pair<int64_t, int64_t> overlap{0, Area(placed.intersected(main))};
      for (const QRect& t : taken) overlap.first += Area(placed.intersected(t));
      if (overlap < least) {
        best = placed;
        least = overlap;
      }
    }
  return {best, least};
}

}  // namespace

QRect PlaceBeside(QSize Frame, const QRect& Screen, const QRect& Main, const std::vector<QRect>& Taken) {
  // Smaller, down to a quarter, rather than on top of another picture.
  const QRect whole = Best(Frame, Screen, Main, Taken).first;
  for (const double scale : {1.0, 0.85, 0.7, 0.6, 0.5, 0.42, 0.34, 0.25}) {
    const QSize size = Frame.scaled(Frame * scale, Qt::KeepAspectRatio);
    const auto [placed, overlap] = Best(size, Screen, Main, Taken);
    if (overlap.first == 0) return placed;
  }
  return whole;
}

}  // namespace tbt

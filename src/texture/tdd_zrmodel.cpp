#include "texture/tdd_zrmodel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/errors.h"
#include "platform/memory_stream.h"
#include "platform/numeric.h"
#include "texture/tdd_zrmodel_worker.h"

namespace tbt {
namespace {

// Progress divides by the frame count: a count below 1 is refused, naming it.
void CheckFrameCount(int32_t FrameCount) {
  if (FrameCount < 1) throw Exception("Invalid frame count (" + std::to_string(FrameCount) + ")");
}

}  // namespace

TZRRotateModel::~TZRRotateModel() { CutWorker(); }

void TZRRotateModel::CutWorker() {
  if (link_) link_->Model = nullptr;
  link_.reset();
}

void TZRRotateModel::LoadFromStream(MemoryStream& Stream) {
  CheckFrameCount(FrameCount);
  // A load still running would interleave its frames with this one's.
  CutWorker();
  FramesDone = 0;
  if (FrameCount < 2) {
    Frames.AddNew().Texture.LoadFromStream(Stream);
    StepProgress(1);
    Percent = 100;
    return;
  }
  Percent = 0;
  auto link = std::make_shared<TModelLink>(this);
  TRotateModelLoadThread::Launch(FrameCount, Stream, link);
  link_ = std::move(link);
}

void TZRRotateModel::LoadFromTexture(TZRTexture& Texture) {
  MemoryStream stream;
  Texture.SaveToStream(stream, "texture", false);
  LoadFromStream(stream);
}

void TZRRotateModel::AddFrame(const TZRTexture& Texture) {
  Frames.AddCopy(Texture);
  StepProgress(1);
}

void TZRRotateModel::StepProgress(int32_t n) {
  CheckFrameCount(FrameCount);
  FramesDone = static_cast<int32_t>(int64_t{FramesDone} + n);
  const int64_t percent = Trunc(Extended(FramesDone) / FrameCount * 100);
  // Only the upper limit can be reached by counting frames; the lower one
  // keeps a negative step from wrapping the byte.
  Percent = static_cast<uint8_t>(std::clamp<int64_t>(percent, 0, 100));
  if (OnProgress) OnProgress(*this, Tag, Percent);
}

int32_t TZRRotateModel::FrameForAngle(double Angle) const {
  const Extended i = Truncated(Extended(FrameCount) * Angle / (2 * ExtendedPi()));
  // Tested in extended precision, so that no angle (a NaN, a huge one) is
  // converted to an integer out of range.
  if (!(i >= 0) || i >= Frames.Count()) return 0;
  const auto frame = static_cast<int32_t>(Trunc(i));
  return frame == FrameCount ? 0 : frame;
}

}  // namespace tbt

// TZRRotateModel: a sprite pre-rendered at FrameCount evenly spaced rotation
// angles, so that drawing it at any angle is a frame lookup. A worker thread
// renders the frames (tdd_zrmodel_worker.h) and hands each one to the model
// on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "tzr_zrtexture_list.h"

namespace tbt {

class MemoryStream;
class TZRRotateModel;

// Called after each progress step with the model, its Tag and the new
// Percent.
using TModelProgressEvent = std::function<void(TZRRotateModel& Sender, int32_t Tag, uint8_t Percent)>;

// The tie between one load's worker and its model. The model cuts it (sets
// Model to null) when it is destroyed or starts another load; the worker
// then delivers nothing more and stops. Model is only ever dereferenced on
// the main thread; the worker merely tests it for null.
struct TModelLink {
  explicit TModelLink(TZRRotateModel* model) : Model(model) {}
  std::atomic<TZRRotateModel*> Model;
};

// The model belongs to the main thread, which must also be the thread that
// runs CheckSynchronize: frames are added there, and it may be destroyed
// there at any time, a running worker included.
class TZRRotateModel {
 public:
  TZRRotateModel() = default;
  ~TZRRotateModel();
  TZRRotateModel(const TZRRotateModel&) = delete;
  TZRRotateModel& operator=(const TZRRotateModel&) = delete;

  // Frames to render per load, set before loading; at least 1.
  int32_t FrameCount = 32;
  // Frames delivered since the last load.
  int32_t FramesDone = 0;
  // The frames in delivery (angle) order; a second load appends.
  TZRTextureList Frames;
  // Load progress, 0 .. 100.
  uint8_t Percent = 0;
  TModelProgressEvent OnProgress;
  int32_t Tag = 0;

  // Starts a load from a stream holding a texture. With FrameCount 1 the
  // texture itself becomes the one frame before the call returns; from 2 on
  // a worker reads the texture here, then renders the frames in the
  // background, and a load still running is superseded (it adds no more
  // frames). The stream is not used after the call. A FrameCount below 1
  // raises "Invalid frame count (%d)" and changes nothing.
  void LoadFromStream(MemoryStream& Stream);
  // Loads from Texture written uncompressed into a memory stream; as the
  // writer does, this leaves Texture's maps with Compressed false.
  void LoadFromTexture(TZRTexture& Texture);

  // Appends a copy of Texture and steps the progress by one.
  void AddFrame(const TZRTexture& Texture);
  // FramesDone += n; Percent = Trunc(FramesDone / FrameCount * 100) in
  // extended precision, limited to 0 .. 100; then OnProgress, if set.
  // A FrameCount below 1 raises "Invalid frame count (%d)" first.
  void StepProgress(int32_t n);
  TZRTexture& GetFrame(int32_t Index) const { return Frames.GetTexture(Index); }
  // i = Trunc(FrameCount * Angle / 2pi) in extended precision; 0 when i is
  // negative, equals FrameCount, or names a frame not present (yet), and for
  // an angle that is not a number.
  int32_t FrameForAngle(double Angle) const;

 private:
  void CutWorker();

  std::shared_ptr<TModelLink> link_;
};

}  // namespace tbt

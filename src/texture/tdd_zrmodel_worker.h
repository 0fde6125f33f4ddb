// TRotateModelLoadThread: the worker that renders a rotation model's frames
// in the background and hands each one to the model on the main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/thread.h"
#include "texture/tdd_zrmodel.h"
#include "texture/tzr_tzrexture.h"

namespace tbt {

class MemoryStream;

class TRotateModelLoadThread final : public Thread {
 public:
  // Reads the sprite from Stream on the calling thread (its errors propagate
  // and no worker runs), then starts rendering FrameCount frames for the
  // model behind Link. The worker deletes itself when it ends; the caller
  // keeps no pointer to it.
  static void Launch(int32_t FrameCount, MemoryStream& Stream, std::shared_ptr<TModelLink> Link);

 protected:
  void Execute() override;

 private:
  TRotateModelLoadThread(int32_t FrameCount, MemoryStream& Stream, std::shared_ptr<TModelLink> Link);

  // Renders and delivers the frames in angle order; stops early once the
  // model has gone.
  void RenderFrames();
  // On the main thread, while the worker waits: the model copies the frame.
  void DeliverFrame();
  bool ModelGone() const { return Link->Model.load() == nullptr; }

  const int32_t FrameCount;
  const std::shared_ptr<TModelLink> Link;
  TZRTexture SourceTexture;
  TZRTexture FrameTexture;  // the frame being rendered, overwritten for each
};

}  // namespace tbt

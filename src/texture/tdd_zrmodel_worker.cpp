#include "texture/tdd_zrmodel_worker.h"

#include <utility>

#include "texture/rotation_frame_renderer.h"

namespace tbt {

TRotateModelLoadThread::TRotateModelLoadThread(int32_t frameCount, MemoryStream& Stream,
                                               std::shared_ptr<TModelLink> link)
    : FrameCount(frameCount), Link(std::move(link)) {
  SourceTexture.LoadFromStream(Stream);
}

void TRotateModelLoadThread::Launch(int32_t FrameCount, MemoryStream& Stream, std::shared_ptr<TModelLink> Link) {
  // Constructed suspended; started only when every field is set. From Start
  // on the worker owns itself.
  (new TRotateModelLoadThread(FrameCount, Stream, std::move(Link)))->Start();
}

void TRotateModelLoadThread::Execute() {
  // Released however the rendering ends: after the last frame, when the
  // model has gone, and after an error (out of memory, or a synchronous call
  // refused at shutdown), which ends the worker silently with the frames
  // delivered so far kept by the model.
  FreeOnTerminate = true;
  RenderFrames();
}

void TRotateModelLoadThread::RenderFrames() {
  RotationFrameRenderer renderer(SourceTexture);
  for (int32_t f = 0; f < FrameCount && !ModelGone(); ++f) {
    renderer.Render(RotationFrameRenderer::FrameAngle(f, FrameCount), FrameTexture);
    Synchronize([this] { DeliverFrame(); });
  }
}

void TRotateModelLoadThread::DeliverFrame() {
  if (TZRRotateModel* model = Link->Model.load()) model->AddFrame(FrameTexture);
}

}  // namespace tbt

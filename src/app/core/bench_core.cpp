/*
 * Times the noise blits and the game scene and turns the times into result rows and a text table.
 * RunAll walks the test table, hands each chosen test to RunBlitTest or RunGameScene, and both end
 * in AddRow, whose rows feed the table rendered into the memo. The clock is read only around
 * drawing; filling, loading, checksums and observer calls stay outside. The sprite model must have
 * been given frames by LoadSpriteModel and WaitForModel before a game scene is drawn. currentTest_
 * is shared state: RunAll sets it, and rows and observer calls read it.
 */
#include "app/core/bench_core.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <utility>
#include <vector>

#include "app/core/asset_folder.h"
#include "app/core/cpu_name.h"
#include "app/core/engine_table.h"
#include "app/core/game_scene.h"
#include "app/core/image_file.h"
#include "app/core/number_text.h"
#include "app/core/work_checksum.h"
#include "pixel/bands.h"
#include "pixel/plain_blits.h"
#include "pixel/streaming_loop.h"
#include "pixel/tzr_bitmap.h"
#include "platform/errors.h"
#include "platform/random.h"
#include "platform/thread.h"

namespace tbt {
namespace {

// The four measured blits of the noise tests, by the code that draws them.
struct BlitRoutines {
  // The y of these four may be negative: a band that starts lower in the destination passes minus
  // its first row, so that the source stays in place.
  void (*transparent)(const TBT& src, PixelView dst, int32_t x, int32_t y, uint32_t key);
  void (*alpha)(const TBT& src, PixelView dst, int32_t x, int32_t y);
  void (*alphaMMX)(const TBT& src, PixelView dst, int32_t x, int32_t y);
  void (*alphaRange)(const TBT& src, PixelView dst, int32_t x, int32_t y, double opacity);
};

// Lambdas without captures convert to plain function pointers, which gives the member functions
// the same signatures as the free functions of the plain table.
constexpr BlitRoutines kKernelBlits{
    [](const TBT& s, PixelView d, int32_t x, int32_t y, uint32_t key) { s.DrawTransparent(d, x, y, key); },
    [](const TBT& s, PixelView d, int32_t x, int32_t y) { s.DrawAlpha(d, x, y); },
    [](const TBT& s, PixelView d, int32_t x, int32_t y) { s.DrawAlphaMMX(d, x, y); },
    [](const TBT& s, PixelView d, int32_t x, int32_t y, double opacity) { s.DrawAlphaRange(d, x, y, opacity); },
};
constexpr BlitRoutines kPlainBlits{plain::DrawTransparent, plain::DrawAlpha, plain::DrawAlphaMMX,
                                   plain::DrawAlphaRange};

}  // namespace

// Index counts from 0 and the title from 1, so index 3 gives "Test 4: Game, 640*480 (...), x100".
// Index must be below kTestCount, as it is not checked here.
std::string TestTitle(size_t Index) {
  const BenchTest& test = kTests[Index];
  const std::string width = std::to_string(test.Width), height = std::to_string(test.Height);
  const std::string subject = test.Kind == TestKind::Noise ? "noise, " + width + "x" + height
                                                           : "Game, " + width + "*" + height + " (4L, 4+" +
                                                                 std::to_string(kSceneSprites) + " Obj, bump)";
  return "Test " + std::to_string(Index + 1) + ": " + subject + ", x" + std::to_string(test.Count);
}

// The seed is tested for presence, not for its value, so a given seed of 0 is still a fixed one.
// Missing assets only leave a message here; LoadSpriteModel and RunGameScene throw it, and the
// noise tests run without any assets.
BenchCore::BenchCore(Counter& counter, const BenchOptions& options) : counter_(counter) {
  if (options.Seed) SetRandomSeed(*options.Seed);
  else Randomize();
  cpuName_ = GetCpuName();
  assetFolder_ = FindAssetFolder(options.AssetFolder);
  missingAssets_ = MissingAssetsMessage(options.AssetFolder);
}

void BenchCore::WatchMemo(std::function<void(const std::string&)> OnAdd, std::function<void()> OnClear) {
  memo_.OnAdd = std::move(OnAdd);
  memo_.OnClear = std::move(OnClear);
}

// Rows, table and memo are emptied first, so a run never mixes with the one before. When a test
// throws, the rows gathered so far stay in results_, while totalSeconds_ still holds the value of
// an earlier complete run.
void BenchCore::RunAll(const RunSettings& Settings, RunObserver* Observer) {
  memo_.Clear();
  report_.Clear();
  results_.clear();
  int64_t frequency = 0;
  if (!counter_.Frequency(frequency)) {
    report_.Render(memo_);
    return;
  }
  const int64_t start = counter_.Now();
  memo_.Add("CPU: " + cpuName_);
  memo_.Add("=============================");
  memo_.Add("Running...");

  for (size_t t = 0; t < kTestCount; ++t) {
    if (!Settings.Tests[t]) continue;
    const BenchTest& test = kTests[t];
    // Set before the test starts, because its rows and observer calls take their title from here.
    currentTest_ = TestTitle(t);
    memo_.Add(currentTest_);
    switch (test.Kind) {
      case TestKind::Noise:
        RunBlitTest(test.Width, test.Height, test.Count, Settings, Observer);
        memo_.Add("Done.");
        break;
      case TestKind::GameScene: RunGameScene(test.Width, test.Height, test.Count, false, Settings, Observer); break;
    }
  }

  // Covers the whole run, with noise filling, asset loading and checksums, so it is more than the
  // sum of the rows' times.
  totalSeconds_ = Seconds(counter_.Now() - start, frequency);
  // The table shows a real thread count, so a setting below 1 is resolved here in the same sense
  // as the settings give it.
  const int32_t threads = Settings.Threads < 1 ? BandRunner::AllThreads() : Settings.Threads;
  AddEngineTable(report_, {cpuName_, totalSeconds_}, threads, results_);
  memo_.Clear();
  report_.Render(memo_);
}

// The order of the draws is part of the result: with a fixed seed, another order would give other
// images and so other checksums.
void BenchCore::FillNoise(int32_t W, int32_t H) {
  TBitmap& src1 = noise_.Source1;
  TBitmap& dst = noise_.Destination;
  TBitmap& src2 = noise_.Source2;
  for (TBitmap* bmp : {&src1, &dst, &src2}) {
    bmp->SetWidth(W);
    bmp->SetHeight(H);
  }
  for (TBitmap* bmp : {&src1, &dst, &src2}) bmp->SetPixelFormat(PixelFormat::pf32bit);

  // Twelve draws per pixel, in this order: bytes 0..2 of the first source,
  // bytes 0..2 of the destination, byte 3 of each, then bytes 0..3 of the
  // second source. One row's draws are taken under one lock.
  const int32_t width = src1.Width();
  // One row's worth of draws, used again for each row: a width of 256 takes 3072 bytes.
  std::vector<uint8_t> draws(static_cast<size_t>(width) * 12);
  for (int32_t r = 0; r < src1.Height(); ++r) {
    RandomFill(255, std::span<uint8_t>(draws));
    uint8_t* s1 = src1.ScanLine(r);
    uint8_t* d = dst.ScanLine(r);
    uint8_t* s2 = src2.ScanLine(r);
    const uint8_t* n = draws.data();
    for (int32_t i = 0; i < width; ++i, n += 12, s1 += 4, d += 4, s2 += 4) {
      s1[0] = n[0], s1[1] = n[1], s1[2] = n[2];
      d[0] = n[3], d[1] = n[4], d[2] = n[5];
      s1[3] = n[6];
      d[3] = n[7];
      s2[0] = n[8], s2[1] = n[9], s2[2] = n[10], s2[3] = n[11];
    }
  }
}

// The images are filled and loaded once and serve all four routines. Without a counter frequency
// the method returns before any row is added.
void BenchCore::RunBlitTest(int32_t W, int32_t H, int32_t Count, const RunSettings& Settings, RunObserver* Observer) {
  AnnouncePhase(Observer, "filling the noise");
  FillNoise(W, H);
  int64_t frequency = 0;
  if (!counter_.Frequency(frequency)) return;
  TBT src1, src2, dst;
  src1.LoadFromBitmap(noise_.Source1);
  src2.LoadFromBitmap(noise_.Source2);
  dst.LoadFromBitmap(noise_.Destination);
  // Each repeat draws both sources, so a Count of 2000 is 1000 repeats of two draws.
  const int32_t repeats = Count / 2;

  // Each phase times only its draw loop; the loop calls the blend with
  // constant arguments (through one pointer per whole-image draw) on each
  // band of the destination (one band, on this thread, for one thread or a
  // draw too small to split).
  BandRunner bands(Settings.Threads);
  // Stays 0 when the limit is not asked for or its time was too short to measure.
  double limit = 0;
  if (Settings.MeasureLimit) {
    // The test's pattern on its buffers and bands: both sources in turn onto
    // the destination, which is restored afterwards.
    AnnouncePhase(Observer, "streaming limit");
    // Both loops are timed and the faster one counts. For 256 x 256 and 2000 draws that is
    // 131,072,000 pixels, so 0.1 s would give about 1.31 billion pixels per second.
    for (const auto loop : {StreamingLoop, PlainStreamingLoop}) {
      const int64_t t0 = counter_.Now();
      for (int32_t i = 0; i < repeats; ++i) {
        bands.Run(dst, [&](PixelView band, int32_t top) { loop(src1, band, top); });
        bands.Run(dst, [&](PixelView band, int32_t top) { loop(src2, band, top); });
      }
      const double seconds = Seconds(counter_.Now() - t0, frequency);
      if (seconds > 0) limit = std::max(limit, static_cast<double>(W) * H * Count / seconds);
    }
    // The first routine below does not restore the destination itself, so it relies on this to
    // start from the noise.
    dst.LoadFromBitmap(noise_.Destination);
  }
  // Runs one routine: announce, restore, time, then add the row. Generic parameters let a phase
  // use two different callables, as the last one does for its two opacities. The results of all
  // draws pile up in dst, so the checksum depends on the whole sequence.
  const auto phase = [&](const char* name, bool restore, auto drawFirst, auto drawSecond) {
    AnnouncePhase(Observer, name);
    if (restore) dst.LoadFromBitmap(noise_.Destination);
    const int64_t t0 = counter_.Now();
    for (int32_t i = 0; i < repeats; ++i) {
      // The band's row 0 is row top of the destination, so the source is shifted up by top. For a
      // band starting at row 128, y is -128 and source row 128 lands on the band's first row.
      bands.Run(dst, [&](PixelView band, int32_t top) { drawFirst(src1, band, -top); });
      bands.Run(dst, [&](PixelView band, int32_t top) { drawSecond(src2, band, -top); });
    }
    // Read before the row is built, which keeps the checksum out of the measured time.
    const int64_t t1 = counter_.Now();
    AddRow({.Test = currentTest_,
            .Routine = name,
            .Width = dst.Width,
            .Height = dst.Height,
            .Pixels = int64_t{dst.Width} * dst.Height,
            .Count = Count,
            .Seconds = Seconds(t1 - t0, frequency),
            .Checksum = WorkChecksum(dst),
            .LimitPixelsPerSecond = limit});
  };
  // Chosen once for the whole test, so that the timed loops hold no test of the setting.
  const BlitRoutines& blit = Settings.Blits == BlitCode::PlainCpp ? kPlainBlits : kKernelBlits;
  const auto transparent = [&blit](const TBT& src, PixelView band, int32_t y) {
    blit.transparent(src, band, 0, y, 255);
  };
  const auto alpha = [&blit](const TBT& src, PixelView band, int32_t y) { blit.alpha(src, band, 0, y); };
  const auto alphaMMX = [&blit](const TBT& src, PixelView band, int32_t y) { blit.alphaMMX(src, band, 0, y); };
  // Returns a callable for one opacity. The opacity is captured by value because the callable
  // outlives this call's parameter.
  const auto alphaRange = [&blit](double opacity) {
    return [&blit, opacity](const TBT& src, PixelView band, int32_t y) { blit.alphaRange(src, band, 0, y, opacity); };
  };
  // The only phase without a restore, since the destination still holds fresh noise here. A phase
  // put before it would have to change that flag.
  phase("Draw (transparent color)", false, transparent, transparent);
  phase("Draw alpha", true, alpha, alpha);
  phase("Draw alpha (MMX)", true, alphaMMX, alphaMMX);
  phase("Draw alpha (+alpha_range)", true, alphaRange(0.5), alphaRange(0.7));
}

// The handler is set before the model is loaded, because loading starts the worker that reports to
// it. A throw for missing assets happens before any file is read.
void BenchCore::LoadSpriteModel(TModelProgressEvent OnProgress) {
  model_.OnProgress = std::move(OnProgress);
  if (!missingAssets_.empty()) throw Exception(missingAssets_);
  TZRTexture sprite;
  sprite.LoadFromFile(assetFolder_ + kModelFile);
  model_.LoadFromTexture(sprite);
}

// Must keep serving synchronous calls while it waits, since the worker hands its frames over
// through them. Complete means both 100 percent and all frames present; if the workers end before
// that, the loop stops and the result is false.
bool BenchCore::WaitForModel() {
  const auto complete = [this] { return model_.Percent == 100 && model_.Frames.Count() >= model_.FrameCount; };
  while (!complete() && LiveThreadCount() > 0) {
    // The wait is bounded, so a worker that ends without another call is noticed at the next look
    // at the thread count.
    WaitForSynchronize(std::chrono::milliseconds(100));
    CheckSynchronize();
  }
  CheckSynchronize();  // a last frame handed over just before its worker ended
  return complete();
}

// Draws the frames in one timed run and keeps the time of each frame as well as the total. A model
// that is still rendering is accepted once it has at least one frame.
void BenchCore::RunGameScene(int32_t W, int32_t H, int32_t NumFrames, bool SaveFrame, const RunSettings& Settings,
                             RunObserver* Observer) {
  // Set-up, not timed.
  AnnouncePhase(Observer, "loading the assets");
  if (!missingAssets_.empty()) throw Exception(missingAssets_);
  GameScene scene(W, H);
  scene.Load(assetFolder_);
  int64_t frequency = 0;
  if (!counter_.Frequency(frequency)) return;
  AnnouncePhase(Observer, "Game scene");
  std::vector<int64_t> frameTicks;
  // Reserved ahead so that the timed loop does not allocate. The clamp keeps a negative count from
  // turning into a huge size.
  frameTicks.reserve(static_cast<size_t>(std::max(NumFrames, 0)));

  // Every sprite is a frame of the model: without one the scene cannot run.
  if (NumFrames > 0 && model_.Frames.Count() == 0)
    throw Exception("The sprite model \"" + assetFolder_ + kModelFile +
                    "\" has no frames: the file is missing or holds no image, or its frames are still being rendered");
  // The threads start, and take what they need of their own, untimed.
  BandRunner bands(Settings.Threads);
  scene.PrepareFor(bands);
  // One counter read closes each frame; the last one is the end of the run.
  const int64_t t0 = counter_.Now();
  // The reading that ends one frame also starts the next, so no time falls between frames.
  // Readings of 100, 130 and 155 give 30 and 25, which add up to the total of 55.
  int64_t frameStart = t0;
  // The model's frames are handed over on this thread, never during a run,
  // so the scene's table of them holds for the whole run.
  if (NumFrames > 0) scene.UseSprites(model_);
  for (int32_t f = 0; f < NumFrames; ++f) {
    scene.DrawFrame(bands, f, NumFrames);
    const int64_t now = counter_.Now();
    frameTicks.push_back(now - frameStart);
    frameStart = now;
  }
  const int64_t t1 = NumFrames > 0 ? frameStart : counter_.Now();

  std::vector<double> frameSeconds;
  // Ticks are converted only after the run, to keep this work out of the frame times.
  for (const int64_t ticks : frameTicks) frameSeconds.push_back(Seconds(ticks, frequency));
  AddRow({.Test = currentTest_,
          .Routine = "Game scene",
          .Width = W,
          .Height = H,
          .Count = NumFrames,
          .Seconds = Seconds(t1 - t0, frequency),
          .Checksum = WorkChecksum(scene.Result()),
          .FrameSeconds = std::move(frameSeconds)});
  if (SaveFrame) scene.Result().SaveToBitmap(frame_);
}

// Goes through the normal scene run with one frame and default settings, so it needs assets and
// model frames too, and it also adds a row to the results.
void BenchCore::ExportFrame(const std::string& FileName) {
  RunGameScene(kTests[kGameTest].Width, kTests[kGameTest].Height, 1, true);
  if (IsPngName(FileName)) {
    TBT frame;
    frame.LoadFromBitmap(frame_);
    SavePng(frame, FileName);
  } else {
    frame_.SaveToFile(FileName);
  }
}

// Both values become double before the division, so 5 ticks at 10 per second give 0.5 and not 0.
// The frequency must not be 0; callers get here only after the counter has reported one.
double BenchCore::Seconds(int64_t ticks, int64_t frequency) {
  return static_cast<double>(ticks) / static_cast<double>(frequency);
}

// Sets Fps from the row's own numbers, whatever it held before: 2000 draws in 0.5 s give 4000.
void BenchCore::AddRow(RowResult row) {
  // A time too short to measure gives no rate.
  row.Fps = row.Seconds > 0 ? row.Count / row.Seconds : 0;
  results_.push_back(std::move(row));
}

// The observer may be null. Callers announce before they read the clock, so a slow observer does
// not change a measured time.
void BenchCore::AnnouncePhase(RunObserver* observer, const std::string& phase) const {
  if (observer) observer->PhaseStarting(currentTest_, phase);
}

}  // namespace tbt

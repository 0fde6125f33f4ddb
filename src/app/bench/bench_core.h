// The benchmark window's state and actions, without any toolkit: what the
// window makes when it is created, the "Go" run with its synthetic noise
// tests, and the text table it leaves in the memo. The window and the
// command line are thin shells over this class.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pixel/tzr_bitmap.h"
#include "platform/bitmap.h"
#include "platform/counter.h"
#include "platform/line_list.h"
#include "report/tzr_report.h"
#include "texture/tdd_zrmodel.h"

namespace tbt {

// Which code draws the noise tests' blits: the library's vector kernels, or
// the plain per-pixel C++ baseline (pixel/plain_blits.h).
enum class BlitCode { Kernels, PlainCpp };

struct BenchOptions {
  // A fixed seed makes the whole run reproducible; none seeds from the clock.
  std::optional<uint64_t> Seed;
  // The folder holding the game scene's assets; found when not given.
  std::optional<std::string> AssetFolder;
};

// The run's four tests by short name, in order: tests 1 to 4.
inline constexpr const char* kTestNames[] = {"noise-256", "noise-512", "noise-1600", "game"};
inline constexpr size_t kTestCount = std::size(kTestNames);
// Which tests a run makes: bit i stands for test i + 1.
using TestSet = std::bitset<kTestCount>;
inline constexpr size_t kGameTest = 3;

// One measured row, as numbers.
struct RowResult {
  std::string Test;     // the test's title
  std::string Routine;  // the row's name
  int32_t Width = 0;    // of the destination each draw or frame covers
  int32_t Height = 0;
  int64_t Pixels = 0;   // pixels per draw; 0 where there is no fill rate
  int32_t Count = 0;    // nominal draws or frames
  double Seconds = 0;
  double Fps = 0;       // 0 when the time was too short to measure
  uint64_t Checksum = 0;  // of the destination after the timed loop
  // The streaming limit at the test's size in the same run, in destination
  // pixels per second; 0 where it was not measured.
  double LimitPixelsPerSecond = 0;
  std::vector<double> FrameSeconds;  // per frame, where a row times frames
};

class BenchCore {
 public:
  // The window's creation: bitmaps, the one seeding of the generator,
  // buffers, the processor name, the report, the model and the asset
  // folder. The sprite model is loaded afterwards by LoadSpriteModel, so
  // that a failed load leaves a usable object.
  BenchCore(Counter& counter, const BenchOptions& options = {});
  BenchCore(const BenchCore&) = delete;
  BenchCore& operator=(const BenchCore&) = delete;

  // The "Go" action: runs every test and leaves the rendered table in
  // MemoRes (nothing when there is no high-resolution counter). An error
  // leaves at once, with the progress lines written so far in MemoRes.
  // Tests left out of the set are skipped with their lines and rows.
  void RunAll(TestSet Tests = TestSet().set());
  // Sizes the three noise bitmaps and fills them with random bytes 0..254.
  void FillNoise(int32_t W, int32_t H);
  // One synthetic test: adds four result rows to Report.
  void RunBlitTest(int32_t W, int32_t H, int32_t Count);
  // The last step of the window's creation: reads the sprite model's file
  // and starts rendering its frames on a worker thread. Frames arrive
  // through CheckSynchronize on this thread.
  void LoadSpriteModel();
  // Serves the model's worker (runs its synchronous calls on this thread)
  // until the model is complete or no worker is left; true when complete.
  bool WaitForModel();
  // The game scene: renders NumFrames frames of W x H and adds the row
  // "Game scene"; with SaveFrame = 1 the last frame goes into BmpFrame.
  void RunGameScene(int32_t W, int32_t H, int32_t NumFrames, int32_t SaveFrame);
  // Renders one 640 x 480 frame into BmpFrame and writes it to a file: an
  // RGB PNG when the name ends in ".png" (any case), else a 32-bit BMP.
  void ExportFrame(const std::string& FileName);

  BlitCode Blits = BlitCode::Kernels;  // what RunBlitTest times
  // Whether RunBlitTest also times the streaming limit (the fastest of
  // pixel/streaming_loop.h's loops) in the test's pattern, before its
  // routines; the rows carry it.
  bool MeasureLimit = false;
  LineList MemoRes;  // the window's text pane
  // Told the test's title and what comes next (a routine's name, or a step
  // of preparation) before each step of a run, outside the timed loops.
  std::function<void(const std::string& Test, const std::string& Phase)> OnPhase;

  TBitmap BmpSrc1, BmpDst, BmpSrc2, BmpFrame;
  std::string CpuName;
  TBT TbtSrc1, TbtSrc2, TbtDst;
  TSReport Report;
  TZRRotateModel Model;
  std::string AssetFolder;  // with a trailing separator, or empty
  std::vector<RowResult> Results;  // the rows of the last run, in order

 private:
  // Adds one result row: name, seconds, fps and fill rate.
  void AddResultRow(const std::string& name, int64_t ticks, int64_t frequency, int32_t count, const TBT& result);
  void AnnouncePhase(const std::string& phase) const;

  Counter& counter_;
  std::string currentTest_;
  double limit_ = 0;  // of the current test, in pixels per second
};

}  // namespace tbt

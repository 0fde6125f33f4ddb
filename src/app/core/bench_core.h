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

#include "app/core/row_result.h"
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

enum class TestKind {
  Noise,      // the four blends on random images
  GameScene,  // frames of the lit, bump-mapped scene
};

// One test of the run: its short name, what it runs, how big and how often;
// its title follows from these (TestTitle).
struct BenchTest {
  const char* Name;  // as the command line's --only takes it
  TestKind Kind;
  int32_t Width, Height;
  int32_t Count;  // draws of each blend, or frames
};

// The run's tests, in order: tests 1 to 4.
inline constexpr BenchTest kTests[] = {
    {"noise-256", TestKind::Noise, 256, 256, 2000},
    {"noise-512", TestKind::Noise, 512, 512, 1000},
    {"noise-1600", TestKind::Noise, 1600, 1200, 120},
    {"game", TestKind::GameScene, 640, 480, 100},
};
inline constexpr size_t kTestCount = std::size(kTests);
// Which tests a run makes: bit i stands for test i + 1.
using TestSet = std::bitset<kTestCount>;
inline constexpr size_t kGameTest = 3;
static_assert(kTests[kGameTest].Kind == TestKind::GameScene);

// The test's title as the table shows it, such as "Test 1: noise, 256x256,
// x2000", from its number (Index + 1), size and count.
std::string TestTitle(size_t Index);

// What one run does: which tests, on how many threads, with which blits,
// and whether it also times the streaming limit. The window's run is the
// default: every test on one thread.
struct RunSettings {
  TestSet Tests = TestSet().set();
  // Synthetic draws and game-scene frames are split into bands drawn on
  // this many threads (below 1: every core); the results are the same bytes
  // for every count.
  int32_t Threads = 1;
  BlitCode Blits = BlitCode::Kernels;  // what the noise tests time
  // Whether each noise test also times the streaming limit (the fastest of
  // pixel/streaming_loop.h's loops) in the test's pattern and bands, before
  // its routines; the rows carry it.
  bool MeasureLimit = false;
};

// Told each step of a run before it starts, outside the timed loops.
class RunObserver {
 public:
  // The test's title and what comes next: a routine's name, or a step of
  // preparation.
  virtual void PhaseStarting(const std::string& Test, const std::string& Phase) = 0;

 protected:
  ~RunObserver() = default;
};

// The three images a noise test blends: two sources onto one destination.
struct NoiseImages {
  TBitmap Source1, Destination, Source2;
};

class BenchCore {
 public:
  // The window's creation: the one seeding of the generator, the processor
  // name and the asset folder. The sprite model is loaded afterwards by
  // LoadSpriteModel, so that a failed load leaves a usable object.
  BenchCore(Counter& counter, const BenchOptions& options = {});
  BenchCore(const BenchCore&) = delete;
  BenchCore& operator=(const BenchCore&) = delete;

  // The "Go" action: runs the settings' tests and leaves the rendered table
  // in the memo (nothing when there is no high-resolution counter). An
  // error leaves at once, with the progress lines written so far in the
  // memo. Tests left out of the set are skipped with their lines and rows.
  // The observer, when given, is told every step.
  void RunAll(const RunSettings& Settings = {}, RunObserver* Observer = nullptr);
  // Sizes the three noise bitmaps and fills them with random bytes 0..254.
  void FillNoise(int32_t W, int32_t H);
  // One synthetic test as the settings describe it: adds four result rows.
  void RunBlitTest(int32_t W, int32_t H, int32_t Count, const RunSettings& Settings = {},
                   RunObserver* Observer = nullptr);
  // The last step of the window's creation: reads the sprite model's file
  // and starts rendering its frames on a worker thread, told to OnProgress.
  // Frames arrive through CheckSynchronize on this thread.
  void LoadSpriteModel(TModelProgressEvent OnProgress = {});
  // Serves the model's worker (runs its synchronous calls on this thread)
  // until the model is complete or no worker is left; true when complete.
  bool WaitForModel();
  // The game scene: renders NumFrames frames of W x H on the settings'
  // threads and adds the row "Game scene"; with SaveFrame the last frame
  // goes into Frame().
  void RunGameScene(int32_t W, int32_t H, int32_t NumFrames, bool SaveFrame, const RunSettings& Settings = {},
                    RunObserver* Observer = nullptr);
  // Renders one frame of the game test's size (640 x 480) into Frame() and writes it to a file: an
  // RGB PNG when the name ends in ".png" (any case), else a 32-bit BMP.
  void ExportFrame(const std::string& FileName);

  // The window's text pane: progress lines during a run, the table after it.
  const LineList& Memo() const { return memo_; }
  // Shows the memo's lines as they are written and its clearing.
  void WatchMemo(std::function<void(const std::string&)> OnAdd, std::function<void()> OnClear);

  const std::vector<RowResult>& Results() const { return results_; }  // the last run's rows, in order
  const TSReport& Report() const { return report_; }                  // the table the memo shows after RunAll
  double TotalSeconds() const { return totalSeconds_; }               // of the last RunAll, as its table shows it
  const NoiseImages& Noise() const { return noise_; }                 // as the last noise test filled them
  const TBitmap& Frame() const { return frame_; }                     // the frame saved by RunGameScene
  const TZRRotateModel& Model() const { return model_; }
  const std::string& CpuName() const { return cpuName_; }
  const std::string& AssetFolder() const { return assetFolder_; }  // with a trailing separator, or empty

 private:
  // Keeps one measured row with the results; Fps follows from Count and
  // Seconds.
  void AddRow(RowResult row);
  static double Seconds(int64_t ticks, int64_t frequency);
  void AnnouncePhase(RunObserver* observer, const std::string& phase) const;

  Counter& counter_;
  std::string cpuName_;
  std::string assetFolder_;
  std::string missingAssets_;  // the error for assets found nowhere, raised before one is read
  TZRRotateModel model_;
  NoiseImages noise_;
  TBitmap frame_;
  LineList memo_;
  TSReport report_;
  std::vector<RowResult> results_;
  double totalSeconds_ = 0;
  std::string currentTest_;
};

}  // namespace tbt

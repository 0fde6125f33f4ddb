/*
 * Times blits over random noise images and records each measurement twice, as text in Report and
 * as numbers in Results. RunAll works through the selected tests in order and sets currentTest_
 * before each, because the phase announcements and the result rows read it. A noise test fills the
 * bitmaps, copies them into the TBT buffers and runs four timed phases, each ending in
 * AddResultRow. The bitmaps keep the untouched noise, so BmpDst can restore TbtDst between phases.
 * The game scene adds to the same report and results.
 */
#include "app/bench/bench_core.h"

#include <algorithm>
#include <span>
#include <vector>

#include "app/bench/asset_folder.h"
#include "app/bench/cpu_name.h"
#include "app/bench/number_text.h"
#include "app/bench/work_checksum.h"
#include "pixel/plain_blits.h"
#include "pixel/streaming_loop.h"
#include "platform/random.h"

namespace tbt {
namespace {

struct SyntheticTest {
  const char* title;
  int32_t width, height, count;
};

constexpr SyntheticTest kSyntheticTests[] = {
    {"Test 1: noise, 256x256, x2000", 256, 256, 2000},
    {"Test 2: noise, 512x512, x1000", 512, 512, 1000},
    {"Test 3: noise, 1600x1200, x120", 1600, 1200, 120},
};

// The four measured blits of the noise tests, by the code that draws them.
struct BlitRoutines {
  void (*transparent)(const TBT& src, TBT& dst, int32_t x, int32_t y, uint32_t key);
  void (*alpha)(const TBT& src, TBT& dst, int32_t x, int32_t y);
  void (*alphaMMX)(const TBT& src, TBT& dst, int32_t x, int32_t y);
  void (*alphaRange)(const TBT& src, TBT& dst, int32_t x, int32_t y, double opacity);
};

// Captureless lambdas convert to function pointers, which gives the member calls the same
// signature as the plain functions, source first.
constexpr BlitRoutines kKernelBlits{
    [](const TBT& s, TBT& d, int32_t x, int32_t y, uint32_t key) { s.DrawTransparent(d, x, y, key); },
    [](const TBT& s, TBT& d, int32_t x, int32_t y) { s.DrawAlpha(d, x, y); },
    [](const TBT& s, TBT& d, int32_t x, int32_t y) { s.DrawAlphaMMX(d, x, y); },
    [](const TBT& s, TBT& d, int32_t x, int32_t y, double opacity) { s.DrawAlphaRange(d, x, y, opacity); },
};
constexpr BlitRoutines kPlainBlits{plain::DrawTransparent, plain::DrawAlpha, plain::DrawAlphaMMX,
                                   plain::DrawAlphaRange};

constexpr const char* kGameTestTitle = "Test 4: Game, 640*480 (4L, 4+300 Obj, bump), x100";

}  // namespace

BenchCore::BenchCore(Counter& counter, const BenchOptions& options) : counter_(counter) {
  // The generator is seeded here and not again in RunAll, so a second run on the same object
  // continues the random sequence instead of repeating it.
  if (options.Seed) SetRandomSeed(*options.Seed);
  else Randomize();
  CpuName = GetCpuName();
  AssetFolder = FindAssetFolder(options.AssetFolder);
}

void BenchCore::RunAll(TestSet Tests) {
  MemoRes.Clear();
  Report.Clear();
  Results.clear();
  int64_t frequency = 0;
  if (!counter_.Frequency(frequency)) {
    Report.Render(MemoRes);
    return;
  }
  const int64_t start = counter_.Now();
  MemoRes.Add("CPU: " + CpuName);
  MemoRes.Add("=============================");
  MemoRes.Add("Running...");
  Report.AddRowCell(kReportTitleRow).Text = "CPU: " + CpuName;
  TReportRow& header = Report.AddRow();
  header.Item.Cell(0).Text = "Test name";
  header.Item.Cell(1).Text = "sec";
  header.Item.Cell(2).Text = "fps";
  header.Item.Cell(3).Text = "fillrate";

  // The table index is also the bit index in Tests: the noise tests take bits 0 to 2, and
  // kGameTest is the next one, 3.
  for (size_t t = 0; t < std::size(kSyntheticTests); ++t) {
    if (!Tests[t]) continue;
    const SyntheticTest& test = kSyntheticTests[t];
    MemoRes.Add(test.title);
    Report.AddRowCell(kReportTitleRow).Text = test.title;
    currentTest_ = test.title;
    RunBlitTest(test.width, test.height, test.count);
    MemoRes.Add("Done.");
  }
  if (Tests[kGameTest]) {
    MemoRes.Add(kGameTestTitle);
    Report.AddRowCell(kReportTitleRow).Text = kGameTestTitle;
    currentTest_ = kGameTestTitle;
    RunGameScene(640, 480, 100, 0);
  }

  // This spans the whole run, including noise filling and asset loading, so it exceeds the sum of
  // the timed rows.
  const double total = static_cast<double>(counter_.Now() - start) / static_cast<double>(frequency);
  Report.AddRowCell(kReportTitleRow).Text = "Total time: " + FormatNum(total, 2) + " sec";
  // The finished table replaces the progress lines.
  MemoRes.Clear();
  Report.Render(MemoRes);
}

void BenchCore::FillNoise(int32_t W, int32_t H) {
  for (TBitmap* bmp : {&BmpSrc1, &BmpDst, &BmpSrc2}) {
    bmp->SetWidth(W);
    bmp->SetHeight(H);
  }
  // The loop below steps four bytes per pixel through each scan line, so all three bitmaps must be
  // 32-bit before it starts.
  for (TBitmap* bmp : {&BmpSrc1, &BmpDst, &BmpSrc2}) bmp->SetPixelFormat(PixelFormat::pf32bit);

  // Twelve draws per pixel, in this order: bytes 0..2 of the first source,
  // bytes 0..2 of the destination, byte 3 of each, then bytes 0..3 of the
  // second source. One row's draws are taken under one lock.
  const int32_t width = BmpSrc1.Width();
  // Holds one row of draws and is reused for the next; a width of 256 needs 3072 bytes.
  std::vector<uint8_t> draws(static_cast<size_t>(width) * 12);
  for (int32_t r = 0; r < BmpSrc1.Height(); ++r) {
    RandomFill(255, std::span<uint8_t>(draws));
    uint8_t* s1 = BmpSrc1.ScanLine(r);
    uint8_t* d = BmpDst.ScanLine(r);
    uint8_t* s2 = BmpSrc2.ScanLine(r);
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

void BenchCore::RunBlitTest(int32_t W, int32_t H, int32_t Count) {
  AnnouncePhase("filling the noise");
  FillNoise(W, H);
  int64_t frequency = 0;
  if (!counter_.Frequency(frequency)) return;
  TbtSrc1.LoadFromBitmap(BmpSrc1);
  TbtSrc2.LoadFromBitmap(BmpSrc2);
  TbtDst.LoadFromBitmap(BmpDst);
  // Each round draws both sources, so a Count of 2000 takes 1000 rounds. Count must be even,
  // because the rates are computed from Count and not from the rounds.
  const int32_t repeats = Count / 2;

  // Each phase times only its draw loop; the loop calls the blend with
  // constant arguments (through one pointer per whole-image draw).
  const auto phase = [&](const char* name, bool restore, auto drawFirst, auto drawSecond) {
    AnnouncePhase(name);
    // Drawing changes the destination, so a restored phase starts from the same noise and its
    // checksum does not depend on the routines before it. The copy is made before the first
    // counter read and is not timed.
    if (restore) TbtDst.LoadFromBitmap(BmpDst);
    const int64_t t0 = counter_.Now();
    for (int32_t i = 0; i < repeats; ++i) {
      drawFirst(TbtSrc1);
      drawSecond(TbtSrc2);
    }
    const int64_t t1 = counter_.Now();
    AddResultRow(name, t1 - t0, frequency, Count, TbtDst);
  };
  // Without MeasureLimit the rows then carry 0 and not the limit of an earlier test.
  limit_ = 0;
  if (MeasureLimit) {
    // The test's pattern on its buffers: both sources in turn onto the
    // destination, which is restored afterwards.
    AnnouncePhase("streaming limit");
    for (const auto loop : {StreamingLoop, PlainStreamingLoop}) {
      const int64_t t0 = counter_.Now();
      for (int32_t i = 0; i < repeats; ++i) {
        loop(TbtSrc1, TbtDst);
        loop(TbtSrc2, TbtDst);
      }
      const int64_t ticks = counter_.Now() - t0;
      // A loop too short to measure is left out, which also avoids a division by zero. For 256x256
      // and a Count of 2000 that is 131,072,000 pixels; in 0.05 seconds this gives about 2.6
      // billion per second.
      if (ticks > 0)
        limit_ = std::max(limit_, static_cast<double>(W) * H * Count * static_cast<double>(frequency) /
                                      static_cast<double>(ticks));
    }
    TbtDst.LoadFromBitmap(BmpDst);
  }
  const BlitRoutines& blit = Blits == BlitCode::PlainCpp ? kPlainBlits : kKernelBlits;
  const auto transparent = [&](const TBT& src) { blit.transparent(src, TbtDst, 0, 0, 255); };
  const auto alpha = [&](const TBT& src) { blit.alpha(src, TbtDst, 0, 0); };
  const auto alphaMMX = [&](const TBT& src) { blit.alphaMMX(src, TbtDst, 0, 0); };
  // No restore is needed here: TbtDst was just loaded, or reloaded after the limit loops.
  phase("Draw (transparent color)", false, transparent, transparent);
  phase("Draw alpha", true, alpha, alpha);
  phase("Draw alpha (MMX)", true, alphaMMX, alphaMMX);
  phase("Draw alpha (+alpha_range)", true, [&](const TBT& src) { blit.alphaRange(src, TbtDst, 0, 0, 0.5); },
        [&](const TBT& src) { blit.alphaRange(src, TbtDst, 0, 0, 0.7); });
}

void BenchCore::AddResultRow(const std::string& name, int64_t ticks, int64_t frequency, int32_t count,
                             const TBT& result) {
  const double seconds = static_cast<double>(ticks) / static_cast<double>(frequency);
  const int64_t pixels = int64_t{BmpSrc1.Width()} * BmpSrc1.Height();
  // The initialisers are positional and must follow the field order of RowResult. The checksum is
  // computed after the ticks were taken, so it costs no measured time.
  Results.push_back({currentTest_, name, BmpSrc1.Width(), BmpSrc1.Height(), pixels, count, seconds,
                     seconds > 0 ? count / seconds : 0, WorkChecksum(result), limit_, {}});
  TReportRow& row = Report.AddRow();
  row.Item.Cell(0).Text = name;
  row.Item.Cell(1).Text = FormatNum(seconds, 2);
  if (seconds > 0) {
    const double fps = count / seconds;
    row.Item.Cell(2).Text = FormatNum(fps, 2);
    row.Item.Cell(3).Text = PixRateText(FillRate(pixels, fps));
  } else {
    // Too short to measure: no rate can be given.
    row.Item.Cell(2).Text = kNoRateText;
    row.Item.Cell(3).Text = kNoRateText;
  }
}

// The callback is optional, and calling an empty std::function would throw.
void BenchCore::AnnouncePhase(const std::string& phase) const {
  if (OnPhase) OnPhase(currentTest_, phase);
}

}  // namespace tbt

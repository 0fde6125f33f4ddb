// tbt_peer_bench: the library's blends side by side with the machine's limit
// (the streaming loop, memcpy) and with the libraries users would pick
// instead (pixman, SDL2), on the same noise images at the benchmark's sizes.
// Every routine runs once per round, rounds interleave the routines, and the
// median round is reported, so that a disturbance hits all of them alike.
#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/core/number_text.h"
#include "pixel/simd_target.h"
#include "pixel/tzr_bitmap.h"
#include "platform/line_list.h"
#include "platform/random.h"
#include "report/tzr_report.h"
#include "pixel/streaming_loop.h"

namespace {

using tbt::TBT;
using Clock = std::chrono::steady_clock;

struct Size {
  int width, height;
};
// The order fixes the report's columns: entry s fills column s + 1 in the header and in the rows
// below it.
constexpr Size kSizes[] = {{256, 256}, {512, 512}, {1600, 1200}};

// One size's images: two noise buffers, and the peers' views of the same
// memory (bytes R, G, B, A: pixman's a8b8g8r8, SDL's ABGR8888).
class Images {
 public:
  // The pixman and SDL views wrap the Bits of src_ and dst_ without copying, so both buffers get
  // their size and noise first and must not be resized while the views exist.
  explicit Images(Size size) {
    for (TBT* b : {&src_, &dst_}) {
      b->SetSize(size.width, size.height);
      std::vector<uint8_t> noise(static_cast<size_t>(b->ByteCount()));
      tbt::RandomFill(255, std::span<uint8_t>(noise));
      std::memcpy(b->Bits, noise.data(), noise.size());
    }
    // The stride is passed in bytes, as SDL's pitch is below. Both format names describe a 32-bit
    // word from its top byte down, which gives R, G, B, A in memory on a little-endian machine.
    pixSrc_ = pixman_image_create_bits(PIXMAN_a8b8g8r8, size.width, size.height,
                                       reinterpret_cast<uint32_t*>(src_.Bits), src_.LineSize);
    pixDst_ = pixman_image_create_bits(PIXMAN_a8b8g8r8, size.width, size.height,
                                       reinterpret_cast<uint32_t*>(dst_.Bits), dst_.LineSize);
    sdlSrc_ = SDL_CreateRGBSurfaceWithFormatFrom(src_.Bits, size.width, size.height, 32, src_.LineSize,
                                                 SDL_PIXELFORMAT_ABGR8888);
    sdlDst_ = SDL_CreateRGBSurfaceWithFormatFrom(dst_.Bits, size.width, size.height, 32, dst_.LineSize,
                                                 SDL_PIXELFORMAT_ABGR8888);
  }
  // Releases only the views: the pixels belong to src_ and dst_, which are destroyed after this
  // body has run, so no view outlives its memory.
  ~Images() {
    pixman_image_unref(pixSrc_);
    pixman_image_unref(pixDst_);
    SDL_FreeSurface(sdlSrc_);
    SDL_FreeSurface(sdlDst_);
  }
  // A copy would hold the same raw view pointers, and the second destructor would release them
  // again.
  Images(const Images&) = delete;
  Images& operator=(const Images&) = delete;

  TBT& Src() { return src_; }
  TBT& Dst() { return dst_; }
  void PixmanComposite(pixman_op_t op) {
    pixman_image_composite32(op, pixSrc_, nullptr, pixDst_, 0, 0, 0, 0, 0, 0, src_.Width, src_.Height);
  }
  // SDL's alpha blend, or its colour-key copy (key: pure red).
  void SdlBlit(bool colourKey) {
    // The blend and colour-key routines share sdlSrc_ and alternate between rounds, so both
    // settings are made on every call; otherwise one routine would run with the other's state.
    // Their cost is part of the timing.
    SDL_SetSurfaceBlendMode(sdlSrc_, colourKey ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetColorKey(sdlSrc_, colourKey ? SDL_TRUE : SDL_FALSE, SDL_MapRGB(sdlSrc_->format, 255, 0, 0));
    SDL_BlitSurface(sdlSrc_, nullptr, sdlDst_, nullptr);
  }

 private:
  TBT src_, dst_;
  pixman_image_t* pixSrc_;
  pixman_image_t* pixDst_;
  SDL_Surface* sdlSrc_;
  SDL_Surface* sdlDst_;
};

struct Routine {
  std::string name;
  std::function<void(Images&)> run;
};

// main relies on this order: entry 0 is the base of the ratios, entries 3 to 5 are the blends of
// the second table and entry 6 is pixman OVER. Adding or moving an entry means adapting those
// indices.
std::vector<Routine> Routines() {
  return {
      {"streaming loop", [](Images& i) { tbt::StreamingLoop(i.Src(), i.Dst()); }},
      {"memcpy", [](Images& i) { std::memcpy(i.Dst().Bits, i.Src().Bits, static_cast<size_t>(i.Src().ByteCount())); }},
      {"DrawTransparent", [](Images& i) { i.Src().DrawTransparent(i.Dst(), 0, 0, 255); }},
      {"DrawAlpha", [](Images& i) { i.Src().DrawAlpha(i.Dst(), 0, 0); }},
      {"DrawAlphaMMX", [](Images& i) { i.Src().DrawAlphaMMX(i.Dst(), 0, 0); }},
      {"DrawAlphaRange", [](Images& i) { i.Src().DrawAlphaRange(i.Dst(), 0, 0, 0.7); }},
      {"pixman OVER", [](Images& i) { i.PixmanComposite(PIXMAN_OP_OVER); }},
      {"pixman SRC", [](Images& i) { i.PixmanComposite(PIXMAN_OP_SRC); }},
      {"SDL2 blend blit", [](Images& i) { i.SdlBlit(false); }},
      {"SDL2 colour-key blit", [](Images& i) { i.SdlBlit(true); }},
  };
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Calls per timing so that one timing lasts about 20 ms.
int CallsFor(const Routine& r, Images& images) {
  // Calibrates from a single call: 3 ms gives 0.02 / 0.003 = 6 calls, and 30 ms gives 0, raised to
  // 1. The 1e-7 floor prevents a division by zero when the clock shows no progress and caps the
  // count at about 200000.
  const auto t0 = Clock::now();
  r.run(images);
  const double once = std::max(Seconds(Clock::now() - t0), 1e-7);
  return std::max(1, static_cast<int>(0.02 / once));
}

// Takes a copy, so sorting leaves the caller's samples in order. Seven values give index 3, the
// middle; four give index 2, the upper of the two middle ones. v must not be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 7;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The condition also selects the target. When that succeeds, control falls to the last branch,
    // whose test lets --isa= through, so only other arguments reach the usage message.
    if (arg.rfind("--isa=", 0) == 0 && !tbt::SelectTarget(arg.substr(6))) {
      std::fprintf(stderr, "Unknown instruction set: %s\n", arg.c_str() + 6);
      return 2;
    } else if (arg.rfind("--rounds=", 0) == 0) {
      // atoi gives 0 for text that is not a number; the minimum of 1 guarantees Median at least
      // one sample.
      rounds = std::max(1, std::atoi(arg.c_str() + 9));
    } else if (arg.rfind("--isa=", 0) != 0) {
      std::fprintf(stderr, "usage: tbt_peer_bench [--isa=NAME] [--rounds=N]\n");
      return 2;
    }
  }
  // Must come before the first Images, whose constructor draws the noise.
  tbt::SetRandomSeed(1);
  const std::vector<Routine> routines = Routines();
  // rate[size][routine]: the median of the rounds, in pixels per second.
  std::vector<std::vector<double>> rate;
  for (const Size size : kSizes) {
    Images images(size);
    std::vector<int> calls;
    // The counts are set once per size and kept for all rounds, so a routine's samples cover equal
    // work. These calls also touch the buffers before the first timed round.
    for (const Routine& r : routines) calls.push_back(CallsFor(r, images));
    std::vector<std::vector<double>> samples(routines.size());
    for (int round = 0; round < rounds; ++round)
      for (size_t r = 0; r < routines.size(); ++r) {
        const auto t0 = Clock::now();
        for (int c = 0; c < calls[r]; ++c) routines[r].run(images);
        // Starting with a double keeps the whole product out of int, which 256 x 256 x 200000
        // would overflow. For example, 100 calls at 256 x 256 in 20 ms are 6553600 / 0.02, about
        // 0.33e9 pixels per second.
        samples[r].push_back(double(size.width) * size.height * calls[r] / Seconds(Clock::now() - t0));
      }
    rate.emplace_back();
    for (auto& s : samples) rate.back().push_back(Median(s));
  }

  tbt::TSReport report;
  report.AddRowCell(tbt::kReportTitleRow).Text = "Instruction set: " + tbt::ActiveTarget() + ", median of " +
                                                 std::to_string(rounds) + " interleaved rounds";
  tbt::TReportRow& header = report.AddRow();
  header.Item.Cell(0).Text = "Routine (Gpix/s, x streaming loop)";
  for (size_t s = 0; s < std::size(kSizes); ++s)
    header.Item.Cell(static_cast<int32_t>(s + 1)).Text =
        std::to_string(kSizes[s].width) + "x" + std::to_string(kSizes[s].height);
  // Gives the speed in Gpix/s with its ratio to the base in brackets: 2e9 against 8e9 yields 2 and
  // 0.25. The base is the same size's streaming loop, so that row shows a ratio of 1.
  const auto cell = [](double value, double base) {
    return tbt::FormatNum(value / 1e9, 2) + " (" + tbt::FormatNum(value / base, 2) + ")";
  };
  for (size_t r = 0; r < routines.size(); ++r) {
    tbt::TReportRow& row = report.AddRow();
    row.Item.Cell(0).Text = routines[r].name;
    for (size_t s = 0; s < rate.size(); ++s)
      row.Item.Cell(static_cast<int32_t>(s + 1)).Text = cell(rate[s][r], rate[s][0]);
  }
  // Our blends against pixman's OVER, the usual alternative.
  const size_t over = 6;
  report.AddRowCell(tbt::kReportTitleRow).Text = "Blends x pixman OVER";
  // Rows 3 to 5 are DrawAlpha, DrawAlphaMMX and DrawAlphaRange. Both rates come from the same
  // size, and a result above 1 means faster than pixman.
  for (size_t r = 3; r <= 5; ++r) {
    tbt::TReportRow& row = report.AddRow();
    row.Item.Cell(0).Text = routines[r].name;
    for (size_t s = 0; s < rate.size(); ++s)
      row.Item.Cell(static_cast<int32_t>(s + 1)).Text = tbt::FormatNum(rate[s][r] / rate[s][over], 2) + "x";
  }
  tbt::LineList lines;
  report.Render(lines);
  for (const std::string& line : lines.Lines()) std::puts(line.c_str());
  return 0;
}

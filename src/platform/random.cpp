/*
 * Serves every draw from one generator behind one mutex, both created on first use. The public
 * functions take the lock once per call, and the generator class itself does no locking. A batch
 * therefore yields the same sequence as single draws, with no other thread's draws mixed in.
 */
#include "platform/random.h"

#include <chrono>
#include <mutex>

namespace tbt {
namespace {

// PCG32 (XSH RR): small state, good statistical quality, fast.
class Pcg32 {
 public:
  // The two steps mix the seed into the state, so that the first draw already depends on it.
  void Seed(uint64_t seed) {
    state_ = 0;
    Next();
    state_ += seed;
    Next();
  }
  uint32_t Next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + kIncrement;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<uint32_t>(old >> 59);
    // Rotates right by the state's top five bits. The mask turns a left shift of 32, undefined for
    // this type, into 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
  }
  // Multiply-shift range reduction: uniform to within 2^-32 for n < 2^31.
  int32_t Below(int32_t n) {
    // Returns without drawing, so the sequence does not advance.
    if (n <= 0) return 0;
    // For n = 6, a draw of 2^31 gives (6 * 2^31) >> 32 = 3.
    return static_cast<int32_t>((uint64_t{Next()} * static_cast<uint64_t>(n)) >> 32);
  }

 private:
  static constexpr uint64_t kIncrement = 1442695040888963407ULL;
  // Without seeding, each run starts from this state and repeats the same sequence.
  uint64_t state_ = 0x853c49e6748fea9bULL;
};

std::mutex& GeneratorMutex() {
  static std::mutex m;
  return m;
}

Pcg32& Generator() {
  static Pcg32 g;
  return g;
}

// Draws Random(ns[0]), Random(ns[1]), ... in turn, from ns[0] again after
// the last, under one lock.
template <class T>
void FillLocked(std::span<const int32_t> ns, std::span<T> out) {
  std::lock_guard lock(GeneratorMutex());
  Pcg32& g = Generator();
  size_t k = 0;
  for (T& v : out) {
    v = static_cast<T>(g.Below(ns[k]));
    if (++k == ns.size()) k = 0;
  }
}

}  // namespace

void Randomize() {
  // The lock is left to SetRandomSeed; the mutex is not recursive, so taking it here too would
  // deadlock.
  SetRandomSeed(static_cast<uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

void SetRandomSeed(uint64_t seed) {
  std::lock_guard lock(GeneratorMutex());
  Generator().Seed(seed);
}

int32_t Random(int32_t n) {
  std::lock_guard lock(GeneratorMutex());
  return Generator().Below(n);
}

void RandomFill(int32_t n, std::span<int32_t> out) { FillLocked({&n, 1}, out); }
void RandomFill(int32_t n, std::span<uint8_t> out) { FillLocked({&n, 1}, out); }
void RandomFill(std::span<const int32_t> ns, std::span<int32_t> out) { FillLocked(ns, out); }

}  // namespace tbt

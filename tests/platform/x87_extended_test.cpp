// X87Extended (MPFR) against the processor's own x87 arithmetic: on x86-64,
// where long double is x87's format, both must give the same bits for every
// operation the library uses, on random values and on the edges.
#include "platform/x87_extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/numeric.h"

namespace tbt {
namespace {

#if TBT_NATIVE_X87_EXTENDED

struct Bits {
  uint64_t significand;
  uint16_t signAndExponent;
  bool operator==(const Bits&) const = default;
};

Bits BitsOf(long double x) {
  Bits b{};
  std::memcpy(&b.significand, &x, 8);
  std::memcpy(&b.signAndExponent, reinterpret_cast<const char*>(&x) + 8, 2);
  return b;
}

long double FromBits(Bits b) {
  long double x = 0;
  std::memcpy(&x, &b.significand, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &b.signAndExponent, 2);
  return x;
}

X87Extended Emulated(long double x) {
  const Bits b = BitsOf(x);
  return X87Extended::FromBits(b.significand, b.signAndExponent);
}

// Same bits, or both NaN (x87's NaN carries a sign that MPFR does not keep).
::testing::AssertionResult Same(long double native, const X87Extended& emulated) {
  const Bits n = BitsOf(native), e{emulated.SignificandBits(), emulated.SignAndExponentBits()};
  if (n == e || (std::isnan(native) && ((e.signAndExponent & 0x7FFF) == 0x7FFF) && (e.significand << 1) != 0))
    return ::testing::AssertionSuccess();
  char text[160];
  std::snprintf(text, sizeof text, "native %La (%04x %016llx), emulated %04x %016llx", native, n.signAndExponent,
                static_cast<unsigned long long>(n.significand), e.signAndExponent,
                static_cast<unsigned long long>(e.significand));
  return ::testing::AssertionFailure() << text;
}

// Values that exercise every rounding path: random significands over the
// whole exponent range and near 1, doubles, integers and halves, subnormals,
// the extremes, zeros of both signs, infinities.
std::vector<long double> Sample(size_t randomCount) {
  constexpr long double kMax = std::numeric_limits<long double>::max();
  constexpr long double kMinNormal = std::numeric_limits<long double>::min();
  constexpr long double kMinSubnormal = std::numeric_limits<long double>::denorm_min();
  std::vector<long double> values = {0.0L, -0.0L, 1.0L, -1.0L, 0.5L, -0.5L, 1.5L, 2.5L, -2.5L, 3.5L,
                                     0x1p63L, 0x1p63L + 0.5L, 0x1p64L, -0x1p63L, 0x1p62L - 0.5L,
                                     kMax, -kMax, kMinNormal, -kMinNormal, kMinSubnormal, -kMinSubnormal,
                                     kMinNormal - kMinSubnormal, 3 * kMinSubnormal,
                                     std::numeric_limits<long double>::infinity(),
                                     -std::numeric_limits<long double>::infinity(),
                                     4294967296.0L, 255.0L, 1e300L, 1e-300L, 0.53L, 53.0L / 100};
  std::mt19937_64 rng(20261215);
  std::uniform_int_distribution<int> kind(0, 5);
  for (size_t i = 0; i < randomCount; ++i) {
    const uint64_t r = rng();
    const bool negative = (rng() & 1) != 0;
    long double v = 0;
    switch (kind(rng)) {
      case 0: v = FromBits({r | 0x8000000000000000u, static_cast<uint16_t>(1 + rng() % 0x7FFE)}); break;
      case 1: v = FromBits({r | 0x8000000000000000u, static_cast<uint16_t>(16383 - 70 + rng() % 140)}); break;
      case 2: v = FromBits({r & 0x7FFFFFFFFFFFFFFFu, 0}); break;  // subnormal
      case 3: {
        double d;
        std::memcpy(&d, &r, sizeof d);
        v = std::isnan(d) ? 0.0L : d;
        break;
      }
      case 4: v = static_cast<long double>(static_cast<int64_t>(r >> (rng() % 64))) + ((rng() & 1) ? 0.5L : 0.0L); break;
      default: v = static_cast<long double>(r % 1000000) / (1 + rng() % 1000); break;
    }
    values.push_back(negative ? -v : v);
  }
  return values;
}

TEST(X87Extended, EncodingRoundTrips) {
  for (long double x : Sample(20000)) ASSERT_TRUE(Same(x, Emulated(x)));
}

TEST(X87Extended, ConversionsRoundOnceAsTheProcessorDoes) {
  std::mt19937_64 rng(7);
  for (long double x : Sample(200000)) {
    const X87Extended e = Emulated(x);
    const double d = static_cast<double>(x);
    const float f = static_cast<float>(x);
    ASSERT_EQ(std::memcmp(&d, &static_cast<const double&>(static_cast<double>(e)), sizeof d), 0) << static_cast<double>(x);
    const float ef = static_cast<float>(e);
    ASSERT_EQ(std::memcmp(&f, &ef, sizeof f), 0) << static_cast<double>(x);
    ASSERT_TRUE(Same(static_cast<long double>(d), X87Extended(d)));
    ASSERT_EQ(tbt::Round(x), tbt::Round(e)) << static_cast<double>(x);
    ASSERT_EQ(tbt::Trunc(x), tbt::Trunc(e)) << static_cast<double>(x);
    ASSERT_EQ(IsFinite(x), IsFinite(e));
    const auto i = static_cast<int64_t>(rng() >> (rng() % 64)) * ((rng() & 1) ? -1 : 1);
    const uint64_t u = rng();
    ASSERT_TRUE(Same(static_cast<long double>(i), X87Extended(i)));
    ASSERT_TRUE(Same(static_cast<long double>(u), X87Extended(u)));
    ASSERT_TRUE(Same(static_cast<long double>(static_cast<int32_t>(i)), X87Extended(static_cast<int32_t>(i))));
  }
}

TEST(X87Extended, ArithmeticAndComparisonsMatchBitForBit) {
  const std::vector<long double> values = Sample(4000);
  std::mt19937_64 rng(11);
  size_t checked = 0;
  for (long double a : values) {
    const X87Extended ea = Emulated(a);
    for (int k = 0; k < 64; ++k) {
      // A random partner, and often one of nearby magnitude (cancellation).
      long double b = values[rng() % values.size()];
      if (k % 4 == 0) b = a * (1 + static_cast<long double>(static_cast<int64_t>(rng() % 2001) - 1000) * 0x1p-60L);
      const X87Extended eb = Emulated(b);
      ASSERT_TRUE(Same(a + b, ea + eb)) << "+";
      ASSERT_TRUE(Same(a - b, ea - eb)) << "-";
      ASSERT_TRUE(Same(a * b, ea * eb)) << "*";
      ASSERT_TRUE(Same(a / b, ea / eb)) << "/";
      ASSERT_TRUE(Same(std::fmod(a, b), Remainder(ea, eb))) << "fmod";
      ASSERT_EQ(a == b, ea == eb);
      ASSERT_EQ(a < b, ea < eb);
      ASSERT_EQ(a <= b, ea <= eb);
      ASSERT_EQ(a > b, ea > eb);
      ASSERT_EQ(a >= b, ea >= eb);
      ++checked;
    }
    ASSERT_TRUE(Same(-a, -ea));
    ASSERT_TRUE(Same(std::fabs(a), Abs(ea)));
    ASSERT_TRUE(Same(std::trunc(a), Truncated(ea)));
    ASSERT_TRUE(Same(std::nearbyint(a), NearestEven(ea)));
  }
  EXPECT_GT(checked, 250000u);
}

TEST(X87Extended, PiIsLongDoublePi) { EXPECT_TRUE(Same(std::numbers::pi_v<long double>, X87Extended::Pi())); }

// Sines and cosines: MPFR rounds them correctly; the C library's x87 sinl
// and cosl are off by one unit in the last place now and then (sin(63 pi /
// 512) is one), so the two may differ there and nowhere by more. What the
// library makes of them agrees: the sine table's single-precision values,
// and the whole-pixel corners that rotated drawing rounds them to.
long double UnitsApart(long double native, const X87Extended& emulated) {
  const long double e = FromBits({emulated.SignificandBits(), emulated.SignAndExponentBits()});
  if (native == e) return 0;
  return std::fabs(native - e) / (std::nextafter(std::fabs(native), INFINITY) - std::fabs(native));
}

TEST(X87Extended, SineAndCosineWithinOneUnitAndTheSameSingles) {
  const long double pi = std::numbers::pi_v<long double>;
  for (int i = 0; i < 1024; ++i) {
    const long double x = static_cast<long double>(i) * pi / 512;
    const X87Extended e = Emulated(x);
    ASSERT_LE(UnitsApart(std::sin(x), Sin(e)), 1) << i;
    ASSERT_LE(UnitsApart(std::cos(x), Cos(e)), 1) << i;
    ASSERT_EQ(static_cast<float>(std::sin(x)), static_cast<float>(Sin(e))) << i;
  }
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> angle(-100.0, 100.0);
  std::uniform_int_distribution<int> centre(-2000, 2000);
  size_t differ = 0;
  for (int i = 0; i < 100000; ++i) {
    const long double x = angle(rng);
    const X87Extended e = Emulated(x);
    ASSERT_LE(UnitsApart(std::sin(x), Sin(e)), 1) << static_cast<double>(x);
    ASSERT_LE(UnitsApart(std::cos(x), Cos(e)), 1) << static_cast<double>(x);
    differ += UnitsApart(std::sin(x), Sin(e)) != 0;
    const int cx = centre(rng), cy = centre(rng);
    ASSERT_EQ(tbt::Round(cy * std::sin(x) - cx * std::cos(x)), tbt::Round(cy * Sin(e) - cx * Cos(e)));
  }
  RecordProperty("sines_one_unit_apart", std::to_string(differ));
}

#else

TEST(X87Extended, NeedsNativeExtendedToCompareWith) { GTEST_SKIP() << "long double is not x87's format here"; }

#endif

}  // namespace
}  // namespace tbt

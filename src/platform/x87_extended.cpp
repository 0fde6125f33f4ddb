/*
 * Does x87 arithmetic by lending a number's own fields to MPFR as a 64-bit variable, with no limb
 * storage allocated for operands or results. Operands become read-only In views; Rounded narrows
 * MPFR's exponent range, lets the given function write into a new X87Extended, and fits tiny
 * results to subnormal precision. That range is MPFR state outside these objects, so Rounded
 * restores it before returning. Comparisons and conversions to double, float or integer just read
 * a view, while FromBits and the two bit getters translate the x87 encoding without MPFR.
 */
#include "platform/x87_extended.h"

#include <bit>
#include <cstdint>  // before mpfr.h: declares its intmax_t functions
#include <limits>

#include <mpfr.h>

namespace tbt {

static_assert(sizeof(mp_limb_t) == sizeof(uint64_t), "one 64-bit limb holds the significand");

// Gives the operations below MPFR views of X87Extended's fields.
struct X87ExtendedAccess {
  static constexpr mpfr_prec_t kPrecision = 64;
  // x87's range in MPFR's terms (significand in [1/2, 1)): the largest
  // finite value is just below 2^16384, the smallest subnormal 2^-16445.
  static constexpr mpfr_exp_t kMinExponent = -16444;
  // With significands from 1/2 up to 1, 2^-16445 is 1/2 * 2^-16444, which gives the minimum above.
  static constexpr mpfr_exp_t kMaxExponent = 16384;
  // The exponent of x87's smallest normal number, 2^-16382.
  static constexpr mpfr_exp_t kMinNormalExponent = -16381;

  // A read-only view of x.
  class In {
   public:
    explicit In(const X87Extended& x) {
      // MPFR keeps the address of x's significand and copies no limb, so x must outlive the view.
      // The const_cast only suits the parameter type: get() hands out a read-only pointer.
      mpfr_custom_init_set(value_, x.kind_, x.exponent_, kPrecision, const_cast<uint64_t*>(&x.significand_));
    }
    mpfr_srcptr get() const { return value_; }

   private:
    mpfr_t value_;
  };

  // result = compute(target), rounded once to the x87 format: MPFR rounds
  // within x87's exponent range, then to a subnormal's precision below it.
  template <class Compute>
  static X87Extended Rounded(const Compute& compute) {
    const mpfr_exp_t savedMin = mpfr_get_emin(), savedMax = mpfr_get_emax();
    mpfr_set_emin(kMinExponent);
    mpfr_set_emax(kMaxExponent);
    X87Extended result;
    mpfr_t out;
    mpfr_custom_init(&result.significand_, kPrecision);
    // out uses result's significand as its limb, so only the kind and exponent need copying back
    // afterwards.
    mpfr_custom_init_set(out, MPFR_ZERO_KIND, 0, kPrecision, &result.significand_);
    const int ternary = compute(out);
    // Must run while the narrowed range is set, since it derives the precision from the minimum
    // exponent: exponent -16444 keeps 1 bit, -16382 keeps 63. The ternary value says which way
    // compute rounded, which prevents a double rounding error.
    mpfr_subnormalize(out, ternary, MPFR_RNDN);
    mpfr_set_emin(savedMin);
    mpfr_set_emax(savedMax);
    result.kind_ = mpfr_custom_get_kind(out);
    if (result.kind_ == MPFR_REGULAR_KIND || result.kind_ == -MPFR_REGULAR_KIND) {
      result.exponent_ = mpfr_custom_get_exp(out);
    } else {
      // Zeros, infinities and NaNs have no meaningful limb; clearing it keeps leftover bits out of
      // the result.
      result.significand_ = 0;
    }
    return result;
  }

  template <class Op>
  static X87Extended Unary(const X87Extended& a, Op op) {
    const In x(a);
    return Rounded([&](mpfr_ptr r) { return op(r, x.get(), MPFR_RNDN); });
  }

  template <class Op>
  static X87Extended Binary(const X87Extended& a, const X87Extended& b, Op op) {
    const In x(a), y(b);
    return Rounded([&](mpfr_ptr r) { return op(r, x.get(), y.get(), MPFR_RNDN); });
  }

  // x87's conversion to a 64-bit integer: the "integer indefinite" INT64_MIN
  // for NaN and values out of range.
  static int64_t ToInt64(const X87Extended& a, mpfr_rnd_t rounding) {
    const In x(a);
    // The test applies the rounding first: 2^63 - 0.5 rounds to 2^63 and does not fit under
    // MPFR_RNDN, but truncates to 2^63 - 1 under MPFR_RNDZ.
    if (!mpfr_fits_intmax_p(x.get(), rounding)) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(mpfr_get_sj(x.get(), rounding));
  }

  static bool IsFinite(const X87Extended& a) { return mpfr_number_p(In(a).get()) != 0; }
  static int32_t Kind(const X87Extended& a) { return a.kind_; }
};

using Access = X87ExtendedAccess;

X87Extended X87Extended::FromInt64(int64_t v) {
  return Access::Rounded([&](mpfr_ptr r) { return mpfr_set_sj(r, v, MPFR_RNDN); });
}

X87Extended X87Extended::FromUint64(uint64_t v) {
  return Access::Rounded([&](mpfr_ptr r) { return mpfr_set_uj(r, v, MPFR_RNDN); });
}

X87Extended::X87Extended(double v)
    : X87Extended(Access::Rounded([&](mpfr_ptr r) { return mpfr_set_d(r, v, MPFR_RNDN); })) {}

X87Extended X87Extended::FromBits(uint64_t significand, uint16_t signAndExponent) {
  const bool negative = (signAndExponent & 0x8000) != 0;
  const int biased = signAndExponent & 0x7FFF;
  const int sign = negative ? -1 : 1;
  X87Extended x;
  if (biased == 0x7FFF) {
    // The shift drops the explicit integer bit, so only fraction bits make a NaN; their payload is
    // not kept.
    x.kind_ = sign * ((significand << 1) == 0 ? MPFR_INF_KIND : MPFR_NAN_KIND);
  } else if (significand == 0) {
    x.kind_ = sign * MPFR_ZERO_KIND;
  } else {
    // Normal numbers have the integer bit set; subnormals (biased 0) scale
    // like the smallest normal exponent.
    const int shift = std::countl_zero(significand);
    x.kind_ = sign * MPFR_REGULAR_KIND;
    x.significand_ = significand << shift;
    // For 1.0 the biased exponent 16383 gives 1, as 1/2 * 2^1. The smallest subnormal, significand
    // 1, shifts by 63 and gets -16381 - 63 = -16444.
    x.exponent_ = (biased == 0 ? Access::kMinNormalExponent : biased - 16382) - shift;
  }
  return x;
}

uint64_t X87Extended::SignificandBits() const {
  switch (kind_ < 0 ? -kind_ : kind_) {
    case MPFR_NAN_KIND: return 0xC000000000000000u;  // the quiet NaN x87 makes
    case MPFR_INF_KIND: return 0x8000000000000000u;
    case MPFR_ZERO_KIND: return 0;
    default:
      // Undoes the normalising shift for subnormals: exponent -16444 shifts right by 63 and yields
      // 1. The bits shifted out are zero, because FromBits and Rounded leave no more precision
      // than the encoding holds.
      return exponent_ >= Access::kMinNormalExponent ? significand_
                                                     : significand_ >> (Access::kMinNormalExponent - exponent_);
  }
}

uint16_t X87Extended::SignAndExponentBits() const {
  const uint16_t sign = kind_ < 0 ? 0x8000 : 0;
  switch (kind_ < 0 ? -kind_ : kind_) {
    case MPFR_NAN_KIND:
    case MPFR_INF_KIND: return sign | 0x7FFF;
    case MPFR_ZERO_KIND: return sign;
    default:
      // The largest exponent, 16384, becomes 0x7FFE, just below the code for infinity and NaN.
      return static_cast<uint16_t>(sign | (exponent_ >= Access::kMinNormalExponent ? exponent_ + 16382 : 0));
  }
}

X87Extended::operator double() const { return mpfr_get_d(Access::In(*this).get(), MPFR_RNDN); }
X87Extended::operator float() const { return mpfr_get_flt(Access::In(*this).get(), MPFR_RNDN); }

X87Extended operator+(const X87Extended& a, const X87Extended& b) { return Access::Binary(a, b, mpfr_add); }
X87Extended operator-(const X87Extended& a, const X87Extended& b) { return Access::Binary(a, b, mpfr_sub); }
X87Extended operator*(const X87Extended& a, const X87Extended& b) { return Access::Binary(a, b, mpfr_mul); }
X87Extended operator/(const X87Extended& a, const X87Extended& b) { return Access::Binary(a, b, mpfr_div); }
// Flips the sign of zero too, which subtracting from +0 would not.
X87Extended operator-(const X87Extended& a) { return Access::Unary(a, mpfr_neg); }

// Comparing fields would be wrong: +0 equals -0 though their kinds differ, and a NaN is unequal
// even to itself.
bool operator==(const X87Extended& a, const X87Extended& b) {
  return mpfr_equal_p(Access::In(a).get(), Access::In(b).get()) != 0;
}
bool operator<(const X87Extended& a, const X87Extended& b) {
  return mpfr_less_p(Access::In(a).get(), Access::In(b).get()) != 0;
}
// Needs its own MPFR call, as negating b < a would give true with a NaN.
bool operator<=(const X87Extended& a, const X87Extended& b) {
  return mpfr_lessequal_p(Access::In(a).get(), Access::In(b).get()) != 0;
}

X87Extended X87Extended::Pi() {
  return Access::Rounded([](mpfr_ptr r) { return mpfr_const_pi(r, MPFR_RNDN); });
}

X87Extended Truncated(const X87Extended& x) {
  return Access::Unary(x, [](mpfr_ptr r, mpfr_srcptr a, mpfr_rnd_t) { return mpfr_trunc(r, a); });
}
// 2.5 gives 2 and 3.5 gives 4.
X87Extended NearestEven(const X87Extended& x) {
  return Access::Unary(x, [](mpfr_ptr r, mpfr_srcptr a, mpfr_rnd_t) { return mpfr_roundeven(r, a); });
}
// The quotient is truncated, so the result takes x's sign: -7 and 3 give -1.
X87Extended Remainder(const X87Extended& x, const X87Extended& y) { return Access::Binary(x, y, mpfr_fmod); }
// MPFR reduces the argument with as much of pi as it needs, so Sin(Pi()) is about -5.0e-20, the
// rounding error of Pi(), and not 0.
X87Extended Sin(const X87Extended& x) { return Access::Unary(x, mpfr_sin); }
X87Extended Cos(const X87Extended& x) { return Access::Unary(x, mpfr_cos); }
X87Extended Abs(const X87Extended& x) {
  return Access::Unary(x, [](mpfr_ptr r, mpfr_srcptr a, mpfr_rnd_t rounding) { return mpfr_abs(r, a, rounding); });
}
bool IsFinite(const X87Extended& x) { return Access::IsFinite(x); }
int64_t Round(const X87Extended& x) { return Access::ToInt64(x, MPFR_RNDN); }
int64_t Trunc(const X87Extended& x) { return Access::ToInt64(x, MPFR_RNDZ); }

}  // namespace tbt

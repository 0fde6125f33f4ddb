// A floating-point number in x87's extended format (sign, 15-bit exponent,
// 64-bit significand, subnormals) whose every operation rounds once to that
// format, to nearest with halves to even: the results long double gives on
// x86-64, computed with MPFR where long double is another format.
#pragma once

#include <concepts>
#include <cstdint>

namespace tbt {

class X87Extended {
 public:
  X87Extended() = default;  // +0
  template <std::signed_integral T>
  X87Extended(T v) : X87Extended(FromInt64(v)) {}
  template <std::unsigned_integral T>
  X87Extended(T v) : X87Extended(FromUint64(v)) {}
  X87Extended(double v);  // exact, as float too

  // The x87 encoding: the 64-bit significand with its explicit integer bit,
  // and the sign with the biased exponent in 16 bits.
  static X87Extended FromBits(uint64_t significand, uint16_t signAndExponent);
  uint64_t SignificandBits() const;
  uint16_t SignAndExponentBits() const;

  // Rounded once, to nearest with halves to even.
  explicit operator double() const;
  explicit operator float() const;

  friend X87Extended operator+(const X87Extended& a, const X87Extended& b);
  friend X87Extended operator-(const X87Extended& a, const X87Extended& b);
  friend X87Extended operator*(const X87Extended& a, const X87Extended& b);
  friend X87Extended operator/(const X87Extended& a, const X87Extended& b);
  friend X87Extended operator-(const X87Extended& a);
  X87Extended& operator+=(const X87Extended& b) { return *this = *this + b; }
  X87Extended& operator-=(const X87Extended& b) { return *this = *this - b; }
  X87Extended& operator*=(const X87Extended& b) { return *this = *this * b; }
  X87Extended& operator/=(const X87Extended& b) { return *this = *this / b; }

  // IEEE comparisons: every one but != is false with a NaN.
  friend bool operator==(const X87Extended& a, const X87Extended& b);
  friend bool operator<(const X87Extended& a, const X87Extended& b);
  friend bool operator<=(const X87Extended& a, const X87Extended& b);
  friend bool operator>(const X87Extended& a, const X87Extended& b) { return b < a; }
  friend bool operator>=(const X87Extended& a, const X87Extended& b) { return b <= a; }

  static X87Extended Pi();

 private:
  static X87Extended FromInt64(int64_t v);
  static X87Extended FromUint64(uint64_t v);
  friend struct X87ExtendedAccess;

  // MPFR's custom representation at 64-bit precision: a kind (NaN, infinity,
  // zero or regular, negative for a negative sign) and, for regular numbers,
  // the normalised significand with value significand / 2^64 * 2^exponent.
  uint64_t significand_ = 0;
  int64_t exponent_ = 0;
  int32_t kind_ = 1;  // MPFR_ZERO_KIND
};

// The operations of <cmath> that the library uses, for X87Extended.
X87Extended Truncated(const X87Extended& x);            // toward zero
X87Extended NearestEven(const X87Extended& x);          // halves to even
X87Extended Remainder(const X87Extended& x, const X87Extended& y);  // fmod
X87Extended Sin(const X87Extended& x);
X87Extended Cos(const X87Extended& x);
X87Extended Abs(const X87Extended& x);
bool IsFinite(const X87Extended& x);
// As x87's conversion to a 64-bit integer: INT64_MIN for NaN and out of range.
int64_t Round(const X87Extended& x);
int64_t Trunc(const X87Extended& x);

}  // namespace tbt

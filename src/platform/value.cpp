/*
 * Builds Values of each kind and converts them to a number, a whole number or text. number() is
 * the common path: integers and reals give themselves, and text counts only when it is a single
 * decimal number. try_int16 and try_int32 check an Integer's range directly and otherwise round
 * number() through to_whole.
 */
#include "platform/value.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/numbers.h"

namespace platform {

namespace {

// A text that holds one decimal number and nothing else (blanks around allowed).
std::optional<double> parse_number_text(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    size_t e = s.find_last_not_of(" \t");
    std::string t = s.substr(b, e - b + 1);
    // Accepting only these characters makes strtod reject texts such as "inf", "nan" or "0x1A"
    // that it would otherwise read.
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // Trailing text fails the end check ("1-2" stops after "1"), and an overflow such as "1e999"
    // fails the finite check.
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

template <typename T>
std::optional<T> to_whole(const std::optional<double>& n) {
    if (!n) return std::nullopt;
    // Halves go to even: 2.5 gives 2, and 32767.5 gives 32768, which fails the int16 range. The
    // negated test also rejects a NaN Real.
    double r = round_half_even(*n);
    if (!(r >= std::numeric_limits<T>::min() && r <= std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(r);
}

}  // namespace

Value Value::integer(int64_t v) {
    Value x;
    x.kind_ = Kind::Integer;
    x.i_ = v;
    return x;
}
Value Value::real(double v) {
    Value x;
    x.kind_ = Kind::Real;
    x.d_ = v;
    return x;
}
Value Value::text(std::string v) {
    Value x;
    x.kind_ = Kind::Text;
    x.s_ = std::move(v);
    return x;
}

std::optional<double> Value::number() const {
    switch (kind_) {
        case Kind::Integer:
            return static_cast<double>(i_);
        case Kind::Real:
            return d_;
        case Kind::Text:
            return parse_number_text(s_);
        case Kind::Null:
            break;
    }
    return std::nullopt;
}

std::optional<int16_t> Value::try_int16() const {
    // Integers skip the double conversion, which would lose precision above 2^53.
    if (kind_ == Kind::Integer) {
        if (i_ < INT16_MIN || i_ > INT16_MAX) return std::nullopt;
        return static_cast<int16_t>(i_);
    }
    return to_whole<int16_t>(number());
}

std::optional<int32_t> Value::try_int32() const {
    if (kind_ == Kind::Integer) {
        if (i_ < INT32_MIN || i_ > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(i_);
    }
    return to_whole<int32_t>(number());
}

std::string Value::str() const {
    switch (kind_) {
        case Kind::Integer:
            return std::to_string(i_);
        case Kind::Real: {
            // Whole reals below 1e15 print without a point (3.0 gives "3"); others use %.15g.
            if (d_ == std::floor(d_) && std::fabs(d_) < 1e15) return std::to_string(static_cast<int64_t>(d_));
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.15g", d_);
            return buf;
        }
        case Kind::Text:
            return s_;
        case Kind::Null:
            break;
    }
    return "";
}

}  // namespace platform

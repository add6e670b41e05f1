#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// One field value of a row: Null, a whole number, a real number or a text.
class Value {
public:
    enum class Kind { Null, Integer, Real, Text };

    Value() = default;
    static Value integer(int64_t v);
    static Value real(double v);
    static Value text(std::string v);

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }
    bool is_number() const { return kind_ == Kind::Integer || kind_ == Kind::Real; }

    // The value as a number: a text that is a whole decimal number (blanks
    // around allowed) counts as that number; Null and other texts give nothing.
    std::optional<double> number() const;
    // The number rounded to the nearest whole number (halves to even) when it
    // fits the width; nothing for Null, a text that is no number, or overflow.
    std::optional<int16_t> try_int16() const;
    std::optional<int32_t> try_int32() const;
    // The same, with 0 in place of nothing.
    int16_t int16() const { return try_int16().value_or(0); }
    int32_t int32() const { return try_int32().value_or(0); }
    double dbl() const { return number().value_or(0.0); }
    // The value as text ("" for Null; numbers in their plain decimal form).
    std::string str() const;

private:
    Kind kind_ = Kind::Null;
    int64_t i_ = 0;
    double d_ = 0;
    std::string s_;
};

}  // namespace platform

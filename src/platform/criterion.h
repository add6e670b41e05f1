#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"

namespace platform {

// A field of the row under test by name; nothing when the rows have no such field.
using FieldLookup = std::function<std::optional<Value>(const std::string& name)>;

// One piece of a criterion text.
struct CriterionToken {
    enum Kind { Name, Number, Text, Op, LParen, RParen, And, Or, Not, End, Bad } kind;
    std::string s;
    double n = 0;
};

// A find criterion ("salto= 12", "frame= 300 AND NOT tipo='a'"), read once and
// tested row by row: field names, numbers and quoted texts compared with =,
// <>, <, >, <=, >=, joined by AND, OR, NOT and parentheses. Numbers compare as
// numbers, everything else as text ignoring case; a comparison with a Null
// field is neither true nor false.
class Criterion {
public:
    explicit Criterion(const std::string& text);
    // False when the text cannot be read into pieces (an unclosed quote, a stray sign).
    bool readable() const;
    // The criterion on one row, whose fields `field` gives: true, false, or
    // nothing when a Null field decides it. ok turns false when the text does
    // not parse or names a field the rows do not have; the result then means nothing.
    std::optional<bool> test(const FieldLookup& field, bool& ok) const;

private:
    std::vector<CriterionToken> tokens_;
};

}  // namespace platform

/*
 * Reads a find criterion into tokens once, then evaluates them row by row with a recursive-descent
 * parser over three-valued logic. tokenize turns the text into names, numbers, quoted texts,
 * operators, keywords and parentheses, closed by an End token; any unreadable character makes the
 * whole list a single Bad token. Evaluation walks the tokens with a position index and asks the
 * FieldLookup for each name. Precedence runs from OR (loosest) through AND and NOT down to
 * comparisons and parentheses. A parse error or an unknown field clears ok, which test returns
 * beside the result.
 */
#include "platform/criterion.h"

#include <cctype>
#include <cstdlib>

#include "platform/strings.h"

namespace platform {

namespace {

using Token = CriterionToken;

// Whitespace separates tokens but is never required, so "a=1" and "a = 1" read the same.
std::vector<Token> tokenize(const std::string& t) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < t.size()) {
        char c = t[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '(') {
            out.push_back({Token::LParen, "("});
            ++i;
        } else if (c == ')') {
            out.push_back({Token::RParen, ")"});
            ++i;
        } else if (c == '=') {
            out.push_back({Token::Op, "="});
            ++i;
        } else if (c == '<' || c == '>') {
            // "<" and ">" each take a following "=", and "<" also takes ">", which gives <=, >=
            // and <>. The text "=<" reads as "=" followed by "<".
            std::string op(1, c);
            if (i + 1 < t.size() && (t[i + 1] == '=' || (c == '<' && t[i + 1] == '>'))) op += t[i + 1];
            out.push_back({Token::Op, op});
            i += op.size();
        } else if (c == '\'' || c == '"') {
            // Either quote opens a text that the same quote ends; a doubled quote inside stands
            // for one, so 'it''s' reads as it's.
            std::string s;
            size_t j = i + 1;
            bool closed = false;
            while (j < t.size()) {
                if (t[j] == c) {
                    if (j + 1 < t.size() && t[j + 1] == c) {
                        s += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                s += t[j++];
            }
            if (!closed) return {{Token::Bad, ""}};
            out.push_back({Token::Text, s});
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+') {
            // A sign or dot starts a number read by strtod, so "-5" and ".5" are numbers; a lone
            // "+" that strtod cannot read makes the text unreadable.
            char* end = nullptr;
            double v = std::strtod(t.c_str() + i, &end);
            if (end == t.c_str() + i) return {{Token::Bad, ""}};
            out.push_back({Token::Number, "", v});
            i = static_cast<size_t>(end - t.c_str());
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '[') {
            // Names may contain dots and brackets, and the brackets are dropped, so "[frame]" asks
            // the lookup for frame. The keywords and, or and not match ignoring case.
            std::string s;
            while (i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_' || t[i] == '.' ||
                                    t[i] == '[' || t[i] == ']')) {
                if (t[i] != '[' && t[i] != ']') s += t[i];
                ++i;
            }
            std::string l = lower(s);
            if (l == "and")
                out.push_back({Token::And, s});
            else if (l == "or")
                out.push_back({Token::Or, s});
            else if (l == "not")
                out.push_back({Token::Not, s});
            else
                out.push_back({Token::Name, s});
        } else {
            // Any other character, such as "!" or "&", makes the whole text unreadable.
            return {{Token::Bad, ""}};
        }
    }
    // The parser never advances past End, so reading t_[p_] stays inside the list.
    out.push_back({Token::End, ""});
    return out;
}

// Three-valued: nothing = Null (a comparison with a Null field).
class Evaluation {
public:
    Evaluation(const std::vector<Token>& toks, const FieldLookup& field) : t_(toks), field_(field) {}
    bool ok() const { return ok_; }
    // All tokens must be consumed up to End; a trailing token, as in "a=1 b", clears ok.
    std::optional<bool> run() {
        p_ = 0;
        ok_ = true;
        auto r = or_expr();
        if (t_[p_].kind != Token::End) ok_ = false;
        return r;
    }

private:
    // True beats Null and Null beats false: Null OR true is true, while Null OR false is Null. The
    // right side is still parsed when the left is already true.
    std::optional<bool> or_expr() {
        auto a = and_expr();
        while (ok_ && t_[p_].kind == Token::Or) {
            ++p_;
            auto b = and_expr();
            if ((a && *a) || (b && *b))
                a = true;
            else if (!a || !b)
                a = std::nullopt;
            else
                a = false;
        }
        return a;
    }
    // False beats Null: Null AND false is false, while Null AND true is Null.
    std::optional<bool> and_expr() {
        auto a = not_expr();
        while (ok_ && t_[p_].kind == Token::And) {
            ++p_;
            auto b = not_expr();
            if ((a && !*a) || (b && !*b))
                a = false;
            else if (!a || !b)
                a = std::nullopt;
            else
                a = true;
        }
        return a;
    }
    // NOT binds tighter than AND and may repeat; NOT of Null stays Null.
    std::optional<bool> not_expr() {
        if (t_[p_].kind == Token::Not) {
            ++p_;
            auto a = not_expr();
            if (!a) return std::nullopt;
            return !*a;
        }
        return primary();
    }
    // A primary is either a parenthesised expression or exactly one comparison of two operands; a
    // bare name with no operator is a parse error.
    std::optional<bool> primary() {
        if (t_[p_].kind == Token::LParen) {
            ++p_;
            auto a = or_expr();
            if (t_[p_].kind != Token::RParen) {
                ok_ = false;
                return std::nullopt;
            }
            ++p_;
            return a;
        }
        Value a = operand();
        if (t_[p_].kind != Token::Op) {
            ok_ = false;
            return std::nullopt;
        }
        std::string op = t_[p_++].s;
        Value b = operand();
        // Both operands are read before the Null check, so parsing continues normally past a Null
        // comparison.
        if (!ok_ || a.is_null() || b.is_null()) return std::nullopt;
        int cmp;
        auto na = a.number(), nb = b.number();
        // Operands compare as numbers only when both give a number; otherwise both are compared as
        // lowercased text, so 'ABC' = 'abc' holds.
        if (na && nb) {
            cmp = *na < *nb ? -1 : (*na > *nb ? 1 : 0);
        } else {
            std::string sa = lower(a.str()), sb = lower(b.str());
            cmp = sa < sb ? -1 : (sa > sb ? 1 : 0);
        }
        if (op == "=") return cmp == 0;
        if (op == "<>") return cmp != 0;
        if (op == "<") return cmp < 0;
        if (op == ">") return cmp > 0;
        if (op == "<=") return cmp <= 0;
        // Only ">=" remains, because the tokenizer produces no other operator.
        return cmp >= 0;
    }
    // A name the lookup does not know clears ok and returns an empty Value as a placeholder.
    Value operand() {
        const Token& k = t_[p_];
        switch (k.kind) {
            case Token::Name:
                ++p_;
                if (auto v = field_(k.s)) return *v;
                ok_ = false;
                return Value();
            case Token::Number:
                ++p_;
                return Value::real(k.n);
            case Token::Text:
                ++p_;
                return Value::text(k.s);
            default:
                ok_ = false;
                return Value();
        }
    }

    const std::vector<Token>& t_;
    const FieldLookup& field_;
    size_t p_ = 0;
    bool ok_ = true;
};

}  // namespace

// Tokenizing happens once here; each call to test parses the tokens again against that row's
// lookup.
Criterion::Criterion(const std::string& text) : tokens_(tokenize(text)) {}

// Only tokenizer failures show here; grammar errors surface through ok in test.
bool Criterion::readable() const { return !tokens_.empty() && tokens_[0].kind != Token::Bad; }

// Each call builds a fresh Evaluation, so no state carries over from one row to the next.
std::optional<bool> Criterion::test(const FieldLookup& field, bool& ok) const {
    Evaluation e(tokens_, field);
    auto r = e.run();
    ok = e.ok();
    return r;
}

}  // namespace platform

#pragma once
// The tokens of C source, as the C frame reader needs them.

#include <cstddef>
#include <string_view>

namespace dogs::convert {

// A letter, a digit or '_'.
bool isIdentifierChar(char c);

struct Token {
  enum Kind { End, Number, Word, Punctuation, Literal, Directive } kind;
  std::string_view text;    // a directive's name ("if", "endif", ...)
  bool neverTaken = false;  // a directive whose condition is a plain 0
};

// Reads C source one token at a time, as the preprocessor leaves it for a
// program that defines nothing: comments and preprocessor lines are left out,
// and of an #if group only one branch is read: none whose condition is a plain
// 0, else the first (the conditions are not evaluated). Nothing is kept
// beyond the position, so a list of millions of numbers costs no memory here.
class Lexer {
 public:
  explicit Lexer(std::string_view source) : s_(source) {}

  Token next();

 private:
  void skipBranches(bool mayTake);
  Token raw();
  std::size_t commentEnd(std::size_t i) const;
  std::size_t gapEnd(std::size_t i) const;
  Token directive();

  std::string_view s_;
  std::size_t i_ = 0;
  bool lineStart_ = true;
};

}  // namespace dogs::convert

#include "convert/c_lexer.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace dogs::convert {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// A backslash that ends its line joins the next line to it; the length of
// that splice at `i` (backslash and line break), 0 if there is none.
std::size_t spliceAt(std::string_view s, std::size_t i) {
  if (i >= s.size() || s[i] != '\\') return 0;
  if (s.compare(i + 1, 1, "\n") == 0) return 2;
  if (s.compare(i + 1, 2, "\r\n") == 0) return 3;
  return 0;
}

// Where the character or string literal opened at `i` ends: after its closing
// quote, or at the end of the line when it is never closed.
std::size_t literalEnd(std::string_view s, std::size_t i) {
  const char quote = s[i++];
  while (i < s.size() && s[i] != quote && s[i] != '\n') i += s[i] == '\\' ? 2U : 1U;
  return i < s.size() && s[i] == quote ? i + 1 : std::min(i, s.size());
}

// A directive that begins an #if group.
bool opensGroup(std::string_view name) {
  return name == "if" || name == "ifdef" || name == "ifndef";
}

}  // namespace

bool isIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

Token Lexer::next() {
  for (;;) {
    const Token token = raw();
    if (token.kind != Token::Directive) return token;
    const std::string_view name = token.text;
    if (opensGroup(name)) {
      if (token.neverTaken) skipBranches(true);
    } else if (name == "elif" || name == "else") {
      skipBranches(false);  // a branch before this one is being read
    }
    // #endif closes the group being read; every other directive has done
    // its part by being left out.
  }
}

// Skips the rest of an #if group from the end of a directive line: at
// `#elif`/`#else` the skipping ends when `mayTake` (no branch read yet) and
// that branch can be taken; at the group's `#endif` it ends in any case.
void Lexer::skipBranches(bool mayTake) {
  int depth = 0;
  for (Token token = raw(); token.kind != Token::End; token = raw()) {
    if (token.kind != Token::Directive) continue;
    const std::string_view name = token.text;
    if (opensGroup(name)) {
      ++depth;
    } else if (name == "endif") {
      if (depth-- == 0) return;
    } else if (depth == 0 && mayTake && (name == "else" || (name == "elif" && !token.neverTaken))) {
      return;
    }
  }
}

Token Lexer::raw() {
  while (i_ < s_.size()) {
    const char c = s_[i_];
    if (c == '\n') {
      lineStart_ = true;
      ++i_;
    } else if (isBlank(c)) {
      ++i_;
    } else if (const std::size_t next = gapEnd(i_); next != i_) {
      i_ = next;
    } else if (c == '#' && lineStart_) {
      return directive();
    } else {
      lineStart_ = false;
      const std::size_t start = i_;
      Token::Kind kind = Token::Punctuation;
      if (c == '"' || c == '\'') {
        kind = Token::Literal;
        i_ = literalEnd(s_, i_);
      } else if (isIdentifierChar(c)) {
        kind = std::isdigit(static_cast<unsigned char>(c)) != 0 ? Token::Number : Token::Word;
        while (i_ < s_.size() && isIdentifierChar(s_[i_])) ++i_;
      } else {
        ++i_;
      }
      return {kind, s_.substr(start, i_ - start)};
    }
  }
  return {Token::End, {}};
}

// The end of a "//" comment: its line, and the lines spliced onto it.
std::size_t Lexer::commentEnd(std::size_t i) const {
  while (i < s_.size() && s_[i] != '\n') i += std::max<std::size_t>(1, spliceAt(s_, i));
  return i;
}

// The end of the line splice or comment that starts at i, or i itself
// when none does.
std::size_t Lexer::gapEnd(std::size_t i) const {
  if (const std::size_t splice = spliceAt(s_, i); splice > 0) return i + splice;
  if (s_.compare(i, 2, "/*") == 0) {
    const std::size_t end = s_.find("*/", i + 2);
    return end == std::string_view::npos ? s_.size() : end + 2;
  }
  if (s_.compare(i, 2, "//") == 0) return commentEnd(i);
  return i;
}

// The preprocessor line at i_, read to its end (its own line and those
// spliced onto it; a comment in it may span lines). Only its name and
// whether its condition is a plain "0" are kept.
Token Lexer::directive() {
  ++i_;  // '#'
  std::string_view name;
  std::string condition;  // without blanks and comments, and only while short
  while (i_ < s_.size() && s_[i_] != '\n') {
    const char c = s_[i_];
    if (const std::size_t next = gapEnd(i_); next != i_) {
      i_ = next;
    } else if (isBlank(c)) {
      ++i_;
    } else if (name.empty() && condition.empty() && isIdentifierChar(c)) {
      const std::size_t start = i_;
      while (i_ < s_.size() && isIdentifierChar(s_[i_])) ++i_;
      name = s_.substr(start, i_ - start);
    } else if (c == '"' || c == '\'') {
      i_ = literalEnd(s_, i_);
      condition += "?";
    } else {
      if (condition.size() < 8) condition += c;
      ++i_;
    }
  }
  // lineStart_ stays set: the line break that ends the directive is next.
  while (condition.size() > 2 && condition.front() == '(' && condition.back() == ')') {
    condition = condition.substr(1, condition.size() - 2);
  }
  return {Token::Directive, name, condition == "0"};
}

}  // namespace dogs::convert

// The 4.0 dialect pre-pass: one pass over the tokens that keeps every line, and every string
// and comment's text. Runs before any Lua call, so it may use the standard containers.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "script/engine/EngineState.h"

namespace {

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// The level of a long bracket opening at text[i] ("[[" 0, "[=[" 1 ...), or -1.
int LongBracketLevel(const char* text, size_t length, size_t i) {
  if (i >= length || text[i] != '[') return -1;
  size_t j = i + 1;
  while (j < length && text[j] == '=') ++j;
  return j < length && text[j] == '[' ? static_cast<int>(j - i - 1) : -1;
}

// What the last significant token was: an operand (a % after it is the remainder) or not.
enum class Last { kNone, kOperand, kOther };

struct ForPending {
  int depth;
  int functions;
};

struct Dialect {
  const char* text = nullptr;
  size_t length = 0;
  size_t i = 0;
  std::string out;
  Last last = Last::kNone;
  int depth = 0;      // (), [] and {}
  int functions = 0;  // function ... end nesting (for the for-in rewrite)
  std::vector<ForPending> fors;
  std::vector<int> endKinds;  // 1 function, 0 other block
  bool forNames = false;      // between "for" and "in" or "="
  int pendingDo = 0;          // while and for loops whose do is still to come

  // A 4.0 long string (nesting [[ ]]) at i, written levelled.
  void LongString4() {
    size_t j = i + 2;
    int nesting = 1;
    while (j < length && nesting > 0) {
      if (text[j] == '[' && j + 1 < length && text[j + 1] == '[') {
        ++nesting;
        j += 2;
      } else if (text[j] == ']' && j + 1 < length && text[j + 1] == ']') {
        --nesting;
        j += 2;
      } else {
        ++j;
      }
    }
    const size_t bodyEnd = nesting == 0 ? j - 2 : length;
    const std::string body(text + i + 2, bodyEnd - (i + 2));
    if (body.find("[[") == std::string::npos) {
      out.append(text + i, j - i);
    } else {
      std::string close = "]=]";
      while (body.find(close) != std::string::npos) close.insert(1, "=");
      std::string open = close;
      open.front() = '[';
      open.back() = '[';
      out += open;
      out += body;
      if (nesting == 0) out += close;
    }
    i = j;
    last = Last::kOperand;
  }

  // A 5.1 long bracket of the level at i (a string or a comment's body), copied.
  void LongBracket(int level) {
    // The text is not terminated and may hold zero bytes: the search keeps to its length.
    const std::string close = "]" + std::string(static_cast<size_t>(level), '=') + "]";
    const std::string_view rest(text, length);
    const size_t end = rest.find(close, i + static_cast<size_t>(level) + 2);
    const size_t stop = end != std::string_view::npos ? end + close.size() : length;
    out.append(text + i, stop - i);
    i = stop;
  }

  void QuotedString() {
    const char quote = text[i];
    size_t j = i + 1;
    while (j < length && text[j] != quote && text[j] != '\n') {
      if (text[j] == '\\' && j + 1 < length) ++j;
      ++j;
    }
    if (j < length && text[j] == quote) ++j;
    out.append(text + i, j - i);
    i = j;
    last = Last::kOperand;
  }

  void Comment() {
    out += "--";
    i += 2;
    if (i < length && text[i] == '[' && LongBracketLevel(text, length, i) >= 0) out += ' ';
    while (i < length && text[i] != '\n') out += text[i++];
  }

  void Word() {
    size_t j = i;
    while (j < length && IsNameChar(text[j])) ++j;
    const std::string_view word(text + i, j - i);
    i = j;
    const bool afterDot = !out.empty() && (out.back() == '.' || out.back() == ':');
    if (!afterDot && (word == "true" || word == "false")) {
      out += word == "true" ? '1' : '0';
      last = Last::kOperand;
      return;
    }
    if (word == "do") {
      const bool closesForIn =
          !fors.empty() && fors.back().depth == depth && fors.back().functions == functions;
      if (closesForIn) fors.pop_back();
      // The do of a while or a for belongs to the block they opened.
      if (pendingDo > 0) --pendingDo;
      else endKinds.push_back(0);
      out += closesForIn ? ") do" : "do";
      last = Last::kOther;
      return;
    }
    if (word == "in" && forNames) {
      forNames = false;
      out += "in __vsiter(";
      fors.push_back({depth, functions});
      last = Last::kOther;
      return;
    }
    if (word == "for" || word == "while") {
      forNames = word == "for";
      ++pendingDo;
      endKinds.push_back(0);
    } else if (word == "if") {
      endKinds.push_back(0);
    } else if (word == "function") {
      ++functions;
      endKinds.push_back(1);
    } else if (word == "end" && !endKinds.empty()) {
      if (endKinds.back() == 1) --functions;
      endKinds.pop_back();
    }
    out += word;
    static constexpr std::string_view kKeywords[] = {"and", "break", "do", "else", "elseif", "for", "function",
                                                     "if", "in", "local", "not", "or", "repeat", "return",
                                                     "then", "until", "while"};
    last = Last::kOperand;
    if (word.size() <= 8)
      for (std::string_view k : kKeywords)
        if (word == k) last = Last::kOther;
  }

  void Number() {
    size_t j = i;
    while (j < length && (IsNameChar(text[j]) || text[j] == '.' ||
                          ((text[j] == '+' || text[j] == '-') && (text[j - 1] == 'e' || text[j - 1] == 'E'))))
      ++j;
    out.append(text + i, j - i);
    i = j;
    last = Last::kOperand;
  }

  void Run() {
    out.reserve(length + length / 16 + 16);
    if (length > 0 && text[0] == '#') {
      out += "--";
      ++i;
    }
    while (i < length) {
      const char c = text[i];
      if (c == '-' && i + 1 < length && text[i + 1] == '-') {
        Comment();
      } else if (c == '[' && LongBracketLevel(text, length, i) == 0) {
        LongString4();
      } else if (c == '[' && LongBracketLevel(text, length, i) > 0) {
        LongBracket(LongBracketLevel(text, length, i));
        last = Last::kOperand;
      } else if (c == '"' || c == '\'') {
        QuotedString();
      } else if (IsNameStart(c)) {
        Word();
      } else if (c >= '0' && c <= '9') {
        Number();
      } else if (c == '.' && i + 1 < length && text[i + 1] >= '0' && text[i + 1] <= '9' &&
                 (out.empty() || out.back() != '.')) {
        Number();
      } else if (c == '%' && last != Last::kOperand && i + 1 < length && IsNameStart(text[i + 1])) {
        ++i;  // 4.0's upvalue: the name itself
      } else {
        if (c == '(' || c == '[' || c == '{') ++depth;
        if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
        if (c == '=' && !(i + 1 < length && text[i + 1] == '=')) forNames = false;
        out += c;
        ++i;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        last = (c == ')' || c == ']' || c == '}') ? Last::kOperand : Last::kOther;
      }
    }
  }
};

}  // namespace

char* TranslateDialect(const char* text, size_t length, size_t* outLength) {
  Dialect dialect;
  dialect.text = text;
  dialect.length = length;
  try {
    dialect.Run();
  } catch (...) {
    return nullptr;
  }
  char* result = static_cast<char*>(std::malloc(dialect.out.size() + 1));
  if (result == nullptr) return nullptr;
  std::memcpy(result, dialect.out.data(), dialect.out.size());
  result[dialect.out.size()] = 0;
  if (outLength != nullptr) *outLength = dialect.out.size();
  return result;
}

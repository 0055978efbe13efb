// The balance command: the block (Lua keywords or brackets) around the selection.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "script/JournalScript.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/sound/IxelBeep.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// Offsets count bytes. A closing bracket carries the shape of its opening one, so
// FindBalancedBlock matches a pair by comparing shapes alone.
struct Token {
  int32_t start, end;  // end excluded
  char kind;           // 'o' opener, 'c' closer, 'w' while/for (takes the next do), 'd' do
  char shape;          // the bracket, 'e' for end blocks, 'r' for repeat ... until
};

bool IsWordByte(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// The level of a long bracket "[==[" at p (its '=' count), or -1.
int LongBracketLevel(const char* t, size_t n, size_t p) {
  if (p >= n || t[p] != '[') return -1;
  size_t q = p + 1;
  while (q < n && t[q] == '=') ++q;
  // For "[==[" at p, q stops at p + 3 and the level is 2; "[[" gives 0. A "[" not followed by this
  // form, as in "t[1]", gives -1 and stays an ordinary bracket.
  return q < n && t[q] == '[' ? static_cast<int>(q - p - 1) : -1;
}

// The offset after the long string or comment opened at p with that level.
size_t SkipLongBracket(const char* t, size_t n, size_t p, int level) {
  // Starts after the opener, which is two brackets plus level '=' signs long.
  for (size_t q = p + static_cast<size_t>(level) + 2; q < n; ++q) {
    if (t[q] != ']') continue;
    size_t r = q + 1;
    int equals = 0;
    while (r < n && t[r] == '=') ++r, ++equals;
    // The number of '=' signs must agree: "]=]" does not close a level 2 string. After a mismatch
    // the search resumes one byte on, so in "]]=]" the second bracket still closes level 1.
    if (equals == level && r < n && t[r] == ']') return r + 1;
  }
  // An unclosed long string or comment takes the rest of the text, so no token after it is seen.
  return n;
}

// Whole words are compared, so "elseif" does not count as "if"; like "then" and "else" it yields
// no token, because it opens no block of its own.
void AddWord(std::vector<Token>* out, const char* t, size_t a, size_t b) {
  const std::string w(t + a, b - a);
  char kind = 0, shape = 'e';
  if (w == "function" || w == "if") kind = 'o';
  else if (w == "while" || w == "for") kind = 'w';
  else if (w == "do") kind = 'd';
  else if (w == "repeat") kind = 'o', shape = 'r';
  else if (w == "end") kind = 'c';
  else if (w == "until") kind = 'c', shape = 'r';
  if (kind != 0) out->push_back(Token{static_cast<int32_t>(a), static_cast<int32_t>(b), kind, shape});
}

// The block words and brackets of a script text, outside comments and strings.
std::vector<Token> BlockTokens(const char* t, size_t n) {
  std::vector<Token> out;
  for (size_t p = 0; p < n;) {
    const unsigned char c = static_cast<unsigned char>(t[p]);
    if (c == '-' && p + 1 < n && t[p + 1] == '-') {
      const int level = LongBracketLevel(t, n, p + 2);
      if (level >= 0) {
        p = SkipLongBracket(t, n, p + 2, level);
      } else {
        while (p < n && t[p] != '\r' && t[p] != '\n') ++p;
      }
    } else if (c == '"' || c == '\'') {
      // A backslash skips the next byte, so an escaped quote does not end the string, and one
      // before a line break carries it on. Otherwise an unclosed string ends with its line, which
      // keeps the damage local.
      for (++p; p < n && static_cast<unsigned char>(t[p]) != c && t[p] != '\r' && t[p] != '\n'; ++p)
        if (t[p] == '\\' && p + 1 < n) ++p;
      if (p < n) ++p;
    } else if (c == '[' && LongBracketLevel(t, n, p) >= 0) {
      p = SkipLongBracket(t, n, p, LongBracketLevel(t, n, p));
    } else if (IsWordByte(c)) {
      const size_t a = p;
      while (p < n && IsWordByte(static_cast<unsigned char>(t[p]))) ++p;
      // A word after a single dot is a field name, so "t.end" is skipped, but after the
      // concatenation ".." it counts. Words starting with a digit are passed over whole.
      if (!(c >= '0' && c <= '9') && (a == 0 || t[a - 1] != '.' || (a >= 2 && t[a - 2] == '.'))) AddWord(&out, t, a, p);
    } else {
      if (c == '(' || c == '[' || c == '{') out.push_back(Token{static_cast<int32_t>(p), static_cast<int32_t>(p + 1), 'o', static_cast<char>(c)});
      if (c == ')' || c == ']' || c == '}')
        out.push_back(Token{static_cast<int32_t>(p), static_cast<int32_t>(p + 1), 'c', c == ')' ? '(' : c == ']' ? '[' : '{'});
      ++p;
    }
  }
  return out;
}

int32_t LineOfOffset(const char* t, int32_t offset) {
  int32_t line = 1;
  for (int32_t i = 0; i < offset; ++i)
    if (t[i] == '\r' || (t[i] == '\n' && (i == 0 || t[i - 1] != '\r'))) ++line;
  return line;
}

}  // namespace

// Openers are stacked and each closer must fit the top one. A mismatch or an unclosed opener
// anywhere in the text takes precedence over a block already found.
BalanceResult FindBalancedBlock(const char* text, size_t length, int32_t selStart, int32_t selEnd) {
  BalanceResult r;
  if (text == nullptr) return r;
  std::vector<Token> stack;
  bool pendingDo = false;  // a while or for waits for its do
  const std::vector<Token> tokens = BlockTokens(text, length);
  for (const Token& k : tokens) {
    if (k.kind == 'w') {
      // Stored as an ordinary opener so that "end" closes it. The loop's own "do" must not open a
      // second block, which pendingDo prevents.
      stack.push_back(Token{k.start, k.end, 'o', 'e'});
      pendingDo = true;
      continue;
    }
    if (k.kind == 'd') {
      if (!pendingDo) stack.push_back(Token{k.start, k.end, 'o', 'e'});
      pendingDo = false;
      continue;
    }
    if (k.kind == 'o') {
      stack.push_back(k);
      continue;
    }
    // The first misplaced closer ends the scan, since the pairs after it could no longer be relied
    // on.
    if (stack.empty() || stack.back().shape != k.shape) {
      r.status = kBalanceUnmatched;
      r.start = k.start;
      r.end = k.end;
      r.line = LineOfOffset(text, k.start);
      return r;
    }
    const Token open = stack.back();
    stack.pop_back();
    // The innermost block holding the selection that is not the selection itself.
    const bool holds = open.start <= selStart && k.end >= selEnd && !(open.start == selStart && k.end == selEnd);
    // Inner blocks close before outer ones, so the first holder found is the innermost; a later
    // one starts further left and fails this test.
    if (holds && (r.status != kBalanceFound || open.start > r.start)) {
      r.status = kBalanceFound;
      r.start = open.start;
      r.end = k.end;
      r.line = LineOfOffset(text, open.start);
    }
  }
  if (!stack.empty()) {
    // The top of the stack is the innermost opener left over, and its own word or bracket becomes
    // the range.
    r.status = kBalanceUnclosed;
    r.start = stack.back().start;
    r.end = stack.back().end;
    r.line = LineOfOffset(text, r.start);
  }
  return r;
}

bool BalanceCommand(ScriptWindowRecord* w) {
  if (w == nullptr || w->te == nullptr) return false;
  const std::string text = ScriptWindowText(w);
  const BalanceResult r = FindBalancedBlock(text.data(), text.size(), (*w->te)->selStart, (*w->te)->selEnd);
  if (r.status == kBalanceNone) {
    SysBeep(1);
    return false;
  }
  if (r.status != kBalanceFound) {
    const std::string word = text.substr(static_cast<size_t>(r.start), static_cast<size_t>(r.end - r.start));
    LogPrintf(r.status == kBalanceUnmatched ? "Balance : '%s' without its opening, line %d"
                                            : "Balance : '%s' never closed, line %d",
              word.c_str(), static_cast<int>(r.line));
    SysBeep(1);
  }
  // Also runs for a fault, so the offending word or bracket is selected and scrolled into view.
  TESetSelect(r.start, r.end, w->te);
  ScrollToOffset(w, r.start, false);
  return r.status == kBalanceFound;
}

// Attribute and style look-ups, path numbers and transform lists of the program's SVG.
#include <strings.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/vector/PDFWriter.h"

namespace {

bool SvpNameChar(char c) {
  return isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_';
}

bool SvpSeparator(char c) {
  return c == '\t' || c == '"' || c == '\'' || c == '(' || c == ')' || c == ',' || c == ':' || c == '<';
}

}  // namespace

// Finds name as a whole word, so "width" does not match inside "stroke-width", and reads the value
// after the next delimiter. name must not be null; value changes only on success.
bool SVGGetAttribute(const char* text, const char* name, std::string* value) {
  const size_t len = strlen(name);
  if (text == nullptr || len == 0) return false;
  const char* at = strstr(text, name);
  while (at != nullptr && ((at > text && SvpNameChar(at[-1])) || SvpNameChar(at[len]))) at = strstr(at + 1, name);
  if (at == nullptr) return false;
  const char* p = at + len;
  while (*p != '\0' && *p != '"' && *p != ':' && *p != ',' && *p != '<' && *p != '\'' && *p != '(' && *p != ')') ++p;
  if (*p == '\0') return false;
  const char open = *p++;
  const char* end = p;
  // The opening character decides the end: a quote runs to the same quote, a colon to the
  // semicolon, so "fill:red;stroke:blue" gives "red" for "fill"; after the others a space or
  // separator ends the value. The end of the text closes any of them.
  if (open == '"' || open == '\'') {
    while (*end != '\0' && *end != open) ++end;
  } else if (open == ':') {
    while (*end != '\0' && *end != ';') ++end;
  } else {
    while (*end != '\0' && *end != ' ' && !SvpSeparator(*end)) ++end;
  }
  value->assign(p, static_cast<size_t>(end - p));
  return true;
}

bool SVGGetAttributeFloat(const char* text, const char* name, float* value) {
  std::string v;
  if (!SVGGetAttribute(text, name, &v)) return false;
  // strtof reads what sscanf's "%f" reads.
  char* end = nullptr;
  const float f = strtof(v.c_str(), &end);
  if (end == v.c_str()) return false;
  *value = f;
  return true;
}

// Reads one number and moves the cursor past it and the separators after it: "12, 7" gives 12 and
// leaves the cursor on 7. At a path letter nothing is collected, so the result is 0 and the letter
// stays for the caller.
float SVGReadPathNumber(const char** cursor) {
  const char* p = *cursor;
  while (*p == ' ') ++p;
  float f = 0;
  char buf[64];
  size_t n = 0;
  while ((isdigit(static_cast<unsigned char>(p[n])) != 0 || p[n] == '-' || p[n] == '.') && n + 1 < sizeof buf) {
    buf[n] = p[n];
    ++n;
  }
  buf[n] = '\0';
  char* end = nullptr;
  if (n > 0) {
    const float read = strtof(buf, &end);
    if (end != buf) f = read;
  }
  p += n;
  while (*p == ' ' || SvpSeparator(*p)) ++p;
  *cursor = p;
  return f;
}

namespace {

// Absent arguments take defaults: scale(2) scales both axes, and rotate uses a centre only when
// all three numbers are given. Names compare without case, so "skewX" matches; an unknown name
// changes nothing.
void SvpApply(PDFMatrix* m, const char* name, const float* v, int n) {
  if (n == 0) return;
  if (strcasecmp(name, "translate") == 0) PDFMatrixTranslate(m, v[0], n > 1 ? v[1] : 0);
  if (strcasecmp(name, "scale") == 0) PDFMatrixScale(m, v[0], n > 1 ? v[1] : v[0]);
  if (strcasecmp(name, "rotate") == 0) PDFMatrixRotate(m, v[0], n > 2 ? v[1] : 0, n > 2 ? v[2] : 0);
  if (strcasecmp(name, "skewx") == 0) PDFMatrixSkewX(m, v[0]);
  if (strcasecmp(name, "skewy") == 0) PDFMatrixSkewY(m, v[0]);
  if (strcasecmp(name, "matrix") == 0) PDFMatrixMultiply(m, v);
}

}  // namespace

// Functions are applied to one matrix in text order, and the result goes to the destination once;
// null or empty text passes on the identity.
void SVGParseTransform(PDFDest d, const char* text) {
  PDFMatrix m;
  PDFMatrixIdentity(&m);
  const char* p = text;
  while (p != nullptr && *p != '\0') {
    while (*p == ' ' || *p == '\t' || *p == ',') ++p;
    char name[32];
    size_t n = 0;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '(' && !SvpSeparator(*p)) {
      if (n + 1 < sizeof name) name[n++] = *p;
      ++p;
    }
    name[n] = '\0';
    while (*p != '\0' && *p != '(') ++p;
    if (*p == '\0') break;
    ++p;
    float v[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    while (*p != '\0' && *p != ')') {
      while (*p == ' ' || *p == '\t' || *p == ',') ++p;
      if (*p == ')' || *p == '\0') break;
      char* end = nullptr;
      const float f = strtof(p, &end);
      // strtof consumed nothing, so one character is skipped; without this step the loop would not
      // end.
      if (end == p) {
        ++p;
        continue;
      }
      if (count < 6) v[count++] = f;
      p = end;
    }
    if (*p == ')') ++p;
    SvpApply(&m, name, v, count);
  }
  PDFConcatMatrix(d, m);
}

void SVGLog(const char* format, ...) {
  char line[1024];
  va_list a;
  va_start(a, format);
  vsnprintf(line, sizeof line, format, a);
  va_end(a);
  // Trailing newlines go, since printf adds one; lines are cut at 1023 characters.
  size_t n = strlen(line);
  while (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
  printf("%s\n", line);
}

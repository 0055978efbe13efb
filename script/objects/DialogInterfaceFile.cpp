// Interface files: a dialog's area, title and items as keyed text lines.
//
//   Begin
//   Title "Panel"
//   Rect top left bottom right
//   ItemBegin
//   Type Button
//   Name "Ok"
//   Title "Push"
//   Rect top left bottom right
//   Script "function Push(dlg, item)\r...\rend\r"
//   ItemEnd
//   End
//
// Quoted texts take the escapes \\ \" \r \n \t. Unknown keys are skipped with their line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "script/objects/ScriptDialog.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr long kIfMaxFileBytes = 4L * 1024 * 1024;
constexpr int32_t kIfMaxItems = 2000;
constexpr int32_t kIfLineMax = 2000;

struct IfReader {
  const char* p;
  const char* end;
};

// The text of a parsed item; methodText is owned until handed to the record.
struct IfItem {
  int32_t kind;
  char name[64];
  char caption[1024];
  Rect rect;
  Handle methodText;
};

void IfSkipBlanks(IfReader* r) {
  while (r->p < r->end && (*r->p == ' ' || *r->p == '\t')) ++r->p;
}

void IfSkipLine(IfReader* r) {
  while (r->p < r->end && *r->p != '\r' && *r->p != '\n') ++r->p;
  while (r->p < r->end && (*r->p == '\r' || *r->p == '\n')) ++r->p;
}

// The next word of the line (at most size - 1 bytes kept); false at the end of the line.
bool IfWord(IfReader* r, char* word, size_t size) {
  IfSkipBlanks(r);
  size_t n = 0;
  while (r->p < r->end && static_cast<uint8_t>(*r->p) > 32) {
    if (n + 1 < size) word[n++] = *r->p;
    ++r->p;
  }
  word[n] = 0;
  return n > 0;
}

bool IfNumber(IfReader* r, int16_t* out) {
  char word[16];
  if (!IfWord(r, word, sizeof word)) return false;
  char* stop = nullptr;
  const long v = std::strtol(word, &stop, 10);
  if (stop == word || *stop != 0 || v < -32768 || v > 32767) return false;
  *out = static_cast<int16_t>(v);
  return true;
}

bool IfRect(IfReader* r, Rect* out) {
  return IfNumber(r, &out->top) && IfNumber(r, &out->left) && IfNumber(r, &out->bottom) && IfNumber(r, &out->right);
}

// A quoted text, cut to limit bytes, into a new handle holding it with a final zero; null when
// it is not quoted, not closed on its line of the file, or holds a zero byte.
Handle IfQuoted(IfReader* r, int32_t limit) {
  IfSkipBlanks(r);
  if (r->p >= r->end || *r->p != '"') return nullptr;
  ++r->p;
  Handle h = IxelNewHandle(0, FourCC("ifst"));
  if (h == nullptr) return nullptr;
  char chunk[256];
  int32_t used = 0;
  int32_t total = 0;
  bool closed = false;
  while (r->p < r->end && *r->p != '\r' && *r->p != '\n') {
    char c = *r->p++;
    if (c == '"') {
      closed = true;
      break;
    }
    if (c == '\\' && r->p < r->end) {
      const char e = *r->p++;
      c = e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
    // Bytes past the limit are read but not kept.
    if (total + used >= limit) continue;
    chunk[used++] = c;
    if (used == static_cast<int32_t>(sizeof chunk)) {
      IxelPtrAndHand(chunk, h, used);
      total += used;
      used = 0;
    }
  }
  if (used > 0) IxelPtrAndHand(chunk, h, used);
  total += used;
  const char zero = 0;
  IxelPtrAndHand(&zero, h, 1);
  if (!closed || IxelGetHandleSize(h) != total + 1 || std::memchr(*h, 0, static_cast<size_t>(total)) != nullptr) {
    IxelDisposeHandle(h);
    return nullptr;
  }
  return h;
}

// A quoted text copied into field (cut to the field's size); false when not a valid text.
bool IfQuotedField(IfReader* r, char* field, size_t size) {
  Handle h = IfQuoted(r, kIfLineMax);
  if (h == nullptr) return false;
  const size_t n = strnlen(*h, size - 1);
  std::memcpy(field, *h, n);
  field[n] = 0;
  IxelDisposeHandle(h);
  return true;
}

void IfFreeItems(IfItem* items, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (items[i].methodText != nullptr) IxelDisposeHandle(items[i].methodText);
}

// One item's keys up to "ItemEnd"; false on a bad or unfinished item.
bool IfReadItem(IfReader* r, IfItem* item) {
  std::memset(item, 0, sizeof *item);
  item->kind = -1;
  char key[32];
  while (r->p < r->end) {
    if (!IfWord(r, key, sizeof key)) {
      IfSkipLine(r);
      continue;
    }
    bool ok = true;
    if (std::strcmp(key, "ItemEnd") == 0) {
      IfSkipLine(r);
      return item->kind >= 0;
    }
    if (std::strcmp(key, "Type") == 0) {
      char word[32];
      ok = IfWord(r, word, sizeof word);
      item->kind = std::strcmp(word, "Dialog") == 0 ? kScriptItemDialog : ItemKindFromName(word);
      if (item->kind == kScriptItemDialog && std::strcmp(word, "Dialog") != 0) ok = false;
    } else if (std::strcmp(key, "Name") == 0) {
      ok = IfQuotedField(r, item->name, sizeof item->name);
    } else if (std::strcmp(key, "Title") == 0) {
      ok = IfQuotedField(r, item->caption, sizeof item->caption);
    } else if (std::strcmp(key, "Rect") == 0) {
      ok = IfRect(r, &item->rect);
    } else if (std::strcmp(key, "Script") == 0) {
      if (item->methodText != nullptr) IxelDisposeHandle(item->methodText);
      item->methodText = IfQuoted(r, static_cast<int32_t>(kIfMaxFileBytes));
      ok = item->methodText != nullptr;
      // Method texts are measured by their size, without the final zero.
      if (ok) IxelSetHandleSize(item->methodText, IxelGetHandleSize(item->methodText) - 1);
    }
    if (!ok) return false;
    IfSkipLine(r);
  }
  return false;
}

struct IfDialog {
  char title[256];
  Rect area;
  IfItem* items;
  int32_t count;
};

// The whole text into out; false on any bad line (nothing is kept then).
bool IfParse(IfReader* r, IfDialog* out) {
  char key[32];
  bool begun = false;
  while (r->p < r->end) {
    if (!IfWord(r, key, sizeof key)) {
      IfSkipLine(r);
      continue;
    }
    bool ok = true;
    if (std::strcmp(key, "Begin") == 0) {
      begun = true;
    } else if (!begun) {
      ok = false;
    } else if (std::strcmp(key, "End") == 0) {
      return true;
    } else if (std::strcmp(key, "Title") == 0) {
      ok = IfQuotedField(r, out->title, sizeof out->title);
    } else if (std::strcmp(key, "Rect") == 0) {
      ok = IfRect(r, &out->area);
    } else if (std::strcmp(key, "ItemBegin") == 0) {
      IfSkipLine(r);
      if (out->count == kIfMaxItems) return false;
      IfItem* item = out->items + out->count;
      const bool read = IfReadItem(r, item);
      if (!read) {
        if (item->methodText != nullptr) IxelDisposeHandle(item->methodText);
        return false;
      }
      ++out->count;
      continue;
    }
    if (!ok) return false;
    IfSkipLine(r);
  }
  return false;
}

// Reads the whole file (at most kIfMaxFileBytes); null when it cannot be read.
Handle IfReadFile(const char* path, long* length) {
  FILE* file = OpenFileByPath(path, "rb");
  if (file == nullptr) return nullptr;
  Handle h = IxelNewHandle(0, FourCC("iftx"));
  char buffer[4096];
  size_t n = 0;
  long total = 0;
  while (h != nullptr && (n = fread(buffer, 1, sizeof buffer, file)) > 0) {
    total += static_cast<long>(n);
    if (total > kIfMaxFileBytes || IxelPtrAndHand(buffer, h, static_cast<int32_t>(n)) != noErr) {
      IxelDisposeHandle(h);
      h = nullptr;
    }
  }
  fclose(file);
  *length = total;
  return h;
}

// The companion script (the same name with extension "vos") sets the floating flags.
void IfReadCompanionMarkers(ScriptDialog* d, const char* path) {
  char companion[1024];
  const size_t n = strnlen(path, sizeof companion - 5);
  std::memcpy(companion, path, n);
  companion[n] = 0;
  char* dot = std::strrchr(companion, '.');
  char* slash = std::strrchr(companion, '/');
  if (dot == nullptr || (slash != nullptr && dot < slash)) return;
  std::strcpy(dot, ".vos");
  long length = 0;
  Handle text = IfReadFile(companion, &length);
  if (text == nullptr) return;
  const char zero = 0;
  IxelPtrAndHand(&zero, text, 1);
  if (IxelGetHandleSize(text) == length + 1) {
    const char* s = *text;
    const size_t size = static_cast<size_t>(length);
    if (memmem(s, size, "--NoPalette", 11) != nullptr) d->floatingAllowed = 0;
    const char* ratio = static_cast<const char*>(memmem(s, size, "--TransluscentRatio", 19));
    if (ratio != nullptr) {
      const long v = std::strtol(ratio + 19, nullptr, 10);
      d->windowEffect = static_cast<int16_t>(v < 0 ? 0 : v > 100 ? 100 : v);
    }
  }
  IxelDisposeHandle(text);
}

void IfAppendQuoted(std::string* out, const char* text, size_t length) {
  *out += '"';
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    switch (c) {
      case '\\': *out += "\\\\"; break;
      case '"': *out += "\\\""; break;
      case '\r': *out += "\\r"; break;
      case '\n': *out += "\\n"; break;
      case '\t': *out += "\\t"; break;
      default:
        // A zero byte would end the text on reading.
        if (c != 0) *out += c;
        break;
    }
  }
  *out += '"';
}

void IfAppendRect(std::string* out, const Rect& r) {
  char line[80];
  snprintf(line, sizeof line, "Rect %d %d %d %d\r", r.top, r.left, r.bottom, r.right);
  *out += line;
}

void IfAppendItem(std::string* out, ScriptDialogItem* it, const char* type) {
  *out += "ItemBegin\rType ";
  *out += type;
  *out += "\rName ";
  IfAppendQuoted(out, it->name, strnlen(it->name, sizeof it->name));
  *out += "\rTitle ";
  IfAppendQuoted(out, it->caption, strnlen(it->caption, sizeof it->caption));
  *out += '\r';
  IfAppendRect(out, it->area);
  if (it->methodText != nullptr && IxelGetHandleSize(it->methodText) > 0) {
    *out += "Script ";
    IfAppendQuoted(out, *it->methodText, static_cast<size_t>(IxelGetHandleSize(it->methodText)));
    *out += '\r';
  }
  *out += "ItemEnd\r";
}

}  // namespace

std::string InterfaceFileText(ScriptDialog* d) {
  std::string out = "Begin\rTitle ";
  IfAppendQuoted(&out, d->title, strnlen(d->title, sizeof d->title));
  out += '\r';
  IfAppendRect(&out, d->area);
  const int32_t n = NbControlesScript(d);
  if (n > 0) IfAppendItem(&out, ScriptDialogItemAt(d, 0), "Dialog");
  for (int32_t i = 1; i < n; ++i) {
    ScriptDialogItem* it = ScriptDialogItemAt(d, i);
    IfAppendItem(&out, it, ItemKindName(it->kind));
  }
  out += "End\r";
  return out;
}

bool WriteInterfaceFile(ScriptDialog* d, const char* path) {
  if (d == nullptr || path == nullptr) return false;
  const std::string text = InterfaceFileText(d);
  SafeReplace replace{};
  if (!BeginSafeReplace(&replace, path)) return false;
  const bool ok = fwrite(text.data(), 1, text.size(), replace.file) == text.size();
  return FinishSafeReplace(&replace, ok);
}

bool ReadInterfaceFile(ScriptDialog* d, const char* path) {
  if (d == nullptr || path == nullptr || d->inited) return false;
  long length = 0;
  Handle text = IfReadFile(path, &length);
  if (text == nullptr) return false;
  const bool ok = ReadInterfaceText(d, *text, static_cast<size_t>(length));
  IxelDisposeHandle(text);
  if (ok) IfReadCompanionMarkers(d, path);
  return ok;
}

bool ReadInterfaceText(ScriptDialog* d, const char* text, size_t length) {
  if (d == nullptr || text == nullptr || d->inited || length > static_cast<size_t>(kIfMaxFileBytes)) return false;
  IfDialog parsed{};
  parsed.items = static_cast<IfItem*>(std::calloc(kIfMaxItems, sizeof(IfItem)));
  bool ok = parsed.items != nullptr;
  if (ok) {
    IfReader r{text, text + length};
    ok = IfParse(&r, &parsed);
  }
  if (ok) {
    std::memcpy(d->title, parsed.title, sizeof d->title);
    d->area = parsed.area;
    d->floatingAllowed = 1;
    for (int32_t i = 0; i < parsed.count; ++i) {
      IfItem& it = parsed.items[i];
      Handle method = it.methodText;
      it.methodText = nullptr;
      AddScriptDialogItem(d, it.kind != kScriptItemDialog, it.kind, it.name, it.caption, it.rect, method);
    }
    GroupRadioButtonsInFrames(d);
  }
  if (parsed.items != nullptr) {
    IfFreeItems(parsed.items, parsed.count);
    std::free(parsed.items);
  }
  return ok;
}

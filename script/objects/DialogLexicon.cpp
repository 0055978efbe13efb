// Lexicons: "key==translation" lines read from a file.
#include <cstdio>
#include <cstring>

#include "script/objects/ScriptDialog.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kLexLineMax = 2000;

struct LexEntry {
  char* key;
  char* translation;
};

LexEntry* LexEntries(Handle lexicon) { return reinterpret_cast<LexEntry*>(*lexicon); }

// A copy of bytes [start, end) without leading and trailing bytes of 32 or less.
char* LexTrimmedCopy(const char* start, const char* end) {
  while (start < end && static_cast<uint8_t>(*start) <= 32) ++start;
  while (end > start && static_cast<uint8_t>(end[-1]) <= 32) --end;
  const int32_t n = static_cast<int32_t>(end - start);
  char* copy = IxelNewPtr(n + 1, FourCC("lexs"));
  if (copy == nullptr) return nullptr;
  if (n > 0) std::memcpy(copy, start, static_cast<size_t>(n));
  copy[n] = 0;
  return copy;
}

void LexAddLine(Handle lexicon, const char* line, int32_t length) {
  const char* end = line + length;
  const char* mark = nullptr;
  for (const char* p = line; p + 1 < end; ++p)
    if (p[0] == '=' && p[1] == '=') {
      mark = p;
      break;
    }
  if (mark == nullptr) return;
  char* key = LexTrimmedCopy(line, mark);
  char* translation = LexTrimmedCopy(mark + 2, end);
  const int32_t old = IxelGetHandleSize(lexicon);
  if (key != nullptr && translation != nullptr) {
    IxelSetHandleSize(lexicon, old + static_cast<int32_t>(sizeof(LexEntry)));
    if (IxelGetHandleSize(lexicon) == old + static_cast<int32_t>(sizeof(LexEntry))) {
      LexEntries(lexicon)[old / static_cast<int32_t>(sizeof(LexEntry))] = LexEntry{key, translation};
      return;
    }
  }
  if (key != nullptr) IxelDisposePtr(key);
  if (translation != nullptr) IxelDisposePtr(translation);
}

const LexEntry* LexFind(Handle lexicon, const char* key) {
  const int32_t n = LexiconCount(lexicon);
  for (int32_t i = 0; i < n; ++i)
    if (std::strcmp(LexEntries(lexicon)[i].key, key) == 0) return &LexEntries(lexicon)[i];
  return nullptr;
}

}  // namespace

Handle ReadLexiconFile(const char* path) {
  if (path == nullptr) return nullptr;
  FILE* file = OpenFileByPath(path, "rb");
  if (file == nullptr) return nullptr;
  Handle lexicon = IxelNewHandle(0, FourCC("lexi"));
  if (lexicon == nullptr) {
    fclose(file);
    return nullptr;
  }
  char line[kLexLineMax + 1];
  int32_t length = 0;
  int c = 0;
  while ((c = fgetc(file)) != EOF) {
    if (c <= 13) {
      LexAddLine(lexicon, line, length);
      length = 0;
      continue;
    }
    if (c < 32) continue;
    if (length == kLexLineMax) {
      LexAddLine(lexicon, line, length);
      length = 0;
    }
    line[length++] = static_cast<char>(c);
  }
  LexAddLine(lexicon, line, length);
  fclose(file);
  return lexicon;
}

int32_t LexiconCount(Handle lexicon) {
  if (lexicon == nullptr) return 0;
  return IxelGetHandleSize(lexicon) / static_cast<int32_t>(sizeof(LexEntry));
}

const char* LexiconKey(Handle lexicon, int32_t i) { return LexEntries(lexicon)[i].key; }

const char* TranslateWithLexicon(Handle lexicon, const char* key) {
  const LexEntry* e = LexFind(lexicon, key);
  return e != nullptr ? e->translation : key;
}

bool LexiconHasKey(Handle lexicon, const char* key) { return LexFind(lexicon, key) != nullptr; }

void DisposeLexicon(Handle lexicon) {
  if (lexicon == nullptr) return;
  const int32_t n = LexiconCount(lexicon);
  for (int32_t i = 0; i < n; ++i) {
    IxelDisposePtr(LexEntries(lexicon)[i].key);
    IxelDisposePtr(LexEntries(lexicon)[i].translation);
  }
  IxelDisposeHandle(lexicon);
}

// The File type's reading and writing methods: text in the file's encoding, characters,
// quoted strings, fixed-size integers and stored paths.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/paths/Dossiers.h"
#include "script/objects/RawTables.h"
#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptTypes.h"
#include "script/objects/ScriptPaths.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/files/IxelFileBasics.h"

namespace {

enum class ModeLectureTexte { kBlock, kWord, kLine, kDelimiter };

bool IsWideEncoding(int32_t encoding) { return encoding == kCharsetUTF16Swapped || encoding == 7; }
// Bytes of one converter unit of the encoding (the toolkit's 16-bit charsets take two).
size_t ConverterUnitBytes(int32_t encoding) { return IsUtf16Charset(encoding & 0x1F) ? 2 : 1; }

// One character of the file: its value and bytes (1 or 2, in file order); false at the end.
bool ReadFileUnit(const ScriptFileRecord* r, uint32_t* value, unsigned char* bytes, int* count) {
  const int a = std::getc(r->stream);
  if (a == EOF) return false;
  bytes[0] = static_cast<unsigned char>(a);
  *count = 1;
  *value = static_cast<uint32_t>(a);
  if (!IsWideEncoding(r->encoding)) return true;
  const int b = std::getc(r->stream);
  if (b == EOF) return false;
  bytes[1] = static_cast<unsigned char>(b);
  *count = 2;
  *value = r->encoding == 7 ? static_cast<uint32_t>(a | (b << 8)) : static_cast<uint32_t>((a << 8) | b);
  return true;
}

// The bytes pushed as the script's text: unchanged with encoding -2, else in UTF-8.
void PushFileText(ScriptState* L, const ScriptFileRecord* r, const char* bytes, size_t length) {
  const int32_t count = static_cast<int32_t>(length / ConverterUnitBytes(r->encoding));
  if (r->encoding == -2 || count <= 0) {
    lua_pushlstring(L, bytes, r->encoding == -2 ? length : 0);
    return;
  }
  int32_t produced = 0;
  const auto from = static_cast<TextEncodingCode>((r->encoding & 0x1F) | (r->lineEnd & 0xE0));
  char* text = static_cast<char*>(ConvertTextEncoding(bytes, 0, count, from, kCharsetUTF8, &produced));
  if (text == nullptr) {
    lua_pushstring(L, "");
    return;
  }
  // A memory error of the push leaves one pooled buffer unreleased; nothing else is held.
  lua_pushlstring(L, text, static_cast<size_t>(produced));
  ReleaseConvertedString(text);
}

// The stored bytes at the top of the stack replaced by their text.
void ConvertTopToUtf8(ScriptState* L, const ScriptFileRecord* r) {
  if (r->encoding == -2) return;
  size_t length = 0;
  const char* bytes = lua_tolstring(L, -1, &length);
  PushFileText(L, r, bytes, length);
  lua_remove(L, -2);
}

// Reads in the mode and pushes the text (converted), or nil when nothing was stored and the
// file ended (block mode always pushes a string).
void ReadFileText(ScriptState* L, const ScriptFileRecord* r, ModeLectureTexte mode, long limit, uint32_t delimiter,
                  int escape) {
  FILE* f = r->stream;
  if (mode == ModeLectureTexte::kBlock) {
    const long at = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    long left = std::ftell(f) - at;
    std::fseek(f, at, SEEK_SET);
    if (left < 0) left = 0;
    if (limit > 0 && limit < left) left = limit;
    // The bytes read at once into memory the state collects (nothing leaks when a push fails).
    char* bytes = static_cast<char*>(lua_newuserdata(L, static_cast<size_t>(left > 0 ? left : 1)));
    const size_t got = left > 0 ? std::fread(bytes, 1, static_cast<size_t>(left), f) : 0;
    PushFileText(L, r, bytes, got);
    lua_remove(L, -2);
    return;
  }
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  bool stored = false, ended = false, escaped = false;
  for (;;) {
    uint32_t value = 0;
    unsigned char bytes[2];
    int count = 0;
    if (!ReadFileUnit(r, &value, bytes, &count)) {
      ended = true;
      break;
    }
    if (mode == ModeLectureTexte::kWord) {
      if (value <= 32) {
        if (stored) break;
        continue;
      }
    } else if (mode == ModeLectureTexte::kLine) {
      if (value == 13 || value == 10) {
        const long after = std::ftell(f);
        uint32_t next = 0;
        unsigned char nb[2];
        int nc = 0;
        if (!(ReadFileUnit(r, &next, nb, &nc) && value == 13 && next == 10)) std::fseek(f, after, SEEK_SET);
        stored = true;
        break;
      }
    } else if (!escaped) {
      if (escape >= 0 && value == static_cast<uint32_t>(escape)) {
        escaped = true;
        continue;
      }
      if (value == delimiter) {
        stored = true;
        break;
      }
    }
    escaped = false;
    luaL_addlstring(&buffer, reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    stored = true;
  }
  luaL_pushresult(&buffer);
  size_t length = 0;
  lua_tolstring(L, -1, &length);
  if (length == 0 && ended && !stored) {
    lua_pop(L, 1);
    lua_pushnil(L);
    return;
  }
  ConvertTopToUtf8(L, r);
}

// One format of Read at argument index pushed as one value.
void ReadOneFormat(ScriptState* L, const ScriptFileRecord* r, int index) {
  if (lua_type(L, index) == LUA_TNUMBER) {
    ReadFileText(L, r, ModeLectureTexte::kBlock, static_cast<long>(lua_tonumber(L, index)), 0, -1);
    return;
  }
  size_t length = 0;
  const char* format = lua_isstring(L, index) ? lua_tolstring(L, index, &length) : "";
  const unsigned char* u = reinterpret_cast<const unsigned char*>(format);
  if (length == 0) {
    lua_pushnil(L);
    return;
  }
  switch (format[0]) {
    case 'n': {
      ReadFileText(L, r, ModeLectureTexte::kWord, 0, 0, -1);
      const char* word = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
      char* end = nullptr;
      double number = std::strtod(word, &end);
      if (end == word) number = 0;
      lua_pop(L, 1);
      lua_pushnumber(L, number);
      return;
    }
    case 'l': ReadFileText(L, r, ModeLectureTexte::kLine, 0, 0, -1); return;
    case 'a': ReadFileText(L, r, ModeLectureTexte::kBlock, 0, 0, -1); return;
    case 'w': ReadFileText(L, r, ModeLectureTexte::kWord, 0, 0, -1); return;
    default: break;
  }
  ReadFileText(L, r, ModeLectureTexte::kDelimiter, 0, u[0], -1);
  lua_pop(L, 1);
  if (length == 1) ReadFileText(L, r, ModeLectureTexte::kDelimiter, 0, u[0], -1);
  else if (length == 2) ReadFileText(L, r, ModeLectureTexte::kDelimiter, 0, u[1], -1);
  else ReadFileText(L, r, ModeLectureTexte::kDelimiter, 0, u[2], u[1]);
}

bool FlagArg(ScriptState* L, int index) {
  return lua_gettop(L) >= index && (static_cast<uint32_t>(static_cast<int64_t>(lua_tonumber(L, index))) & 0xFF) != 0;
}

int PushErrnoText(ScriptState* L) {
  lua_pushstring(L, std::strerror(errno != 0 ? errno : EIO));
  return 1;
}

// The open stream of the method's record, or null (the fixed-size readers answer nothing).
const ScriptFileRecord* OpenSelf(ScriptState* L) {
  const ScriptFileRecord* r = ScriptFileSelf(L);
  return r != nullptr && r->stream != nullptr ? r : nullptr;
}

// Two bytes (Intel: little-endian); nothing with arguments or no stream.
int ReadShort(ScriptState* L, bool intel, bool isSigned) {
  const ScriptFileRecord* r = OpenSelf(L);
  if (r == nullptr || lua_gettop(L) > 1) return 0;
  const int a = std::getc(r->stream), b = std::getc(r->stream);
  const int32_t value = intel ? (a & 0xFF) + 256 * (b & 0xFF) : 256 * (a & 0xFF) + (b & 0xFF);
  lua_pushnumber(L, isSigned && value > 32767 ? value - 65536 : value);
  return 1;
}

int ReadLong(ScriptState* L, bool intel, bool isSigned) {
  const ScriptFileRecord* r = OpenSelf(L);
  if (r == nullptr || lua_gettop(L) > 1) return 0;
  unsigned char b[4] = {0, 0, 0, 0};
  (void)std::fread(b, 1, 4, r->stream);
  const uint32_t value = intel ? (b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24))
                               : ((static_cast<uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
  lua_pushnumber(L, isSigned ? static_cast<double>(static_cast<int32_t>(value)) : static_cast<double>(value));
  return 1;
}

// The bytes written to the stream; the system's text pushed when fewer went out.
int WriteChecked(ScriptState* L, FILE* f, const void* bytes, size_t count) {
  errno = 0;
  if (count == 0 || std::fwrite(bytes, 1, count, f) == count) return 0;
  return PushErrnoText(L);
}

}  // namespace

int VSFileRead(ScriptState* L) {
  const ScriptFileRecord* r = ScriptFileSelf(L);
  if (r == nullptr || r->stream == nullptr) {
    ScriptError("File.Read(...) : attempt to read on a nil File object");
    return 0;
  }
  const int n = lua_gettop(L);
  if (n < 2) {
    ReadFileText(L, r, ModeLectureTexte::kLine, 0, 0, -1);
    return 1;
  }
  luaL_checkstack(L, n + 4, "File.Read");
  for (int i = 2; i <= n; ++i) ReadOneFormat(L, r, i);
  return n - 1;
}

int VSFileReadChar(ScriptState* L) {
  const ScriptFileRecord* r = OpenSelf(L);
  if (r == nullptr) return 0;
  uint32_t value = 0;
  unsigned char bytes[2];
  int count = 0;
  if (!ReadFileUnit(r, &value, bytes, &count)) {
    lua_pushnumber(L, -1);
    return 1;
  }
  if (FlagArg(L, 2) && r->encoding != -2 && count == 1) {
    int32_t n = 0;
    auto* unit = static_cast<UniChar*>(ConvertTextEncoding(bytes, 0, 1, static_cast<TextEncodingCode>(r->encoding & 0x1F), kCharsetUTF16, &n));
    if (unit != nullptr) {
      if (n > 0) value = unit[0];
      ReleaseConvertedString(unit);
    }
  }
  lua_pushnumber(L, value);
  return 1;
}

int VSFileWriteChar(ScriptState* L) {
  const ScriptFileRecord* r = OpenSelf(L);
  if (r == nullptr || lua_gettop(L) < 2) return 0;
  uint32_t value = 0;
  if (lua_type(L, 2) == LUA_TNUMBER) {
    value = static_cast<uint32_t>(static_cast<int64_t>(lua_tonumber(L, 2)));
  } else {
    size_t length = 0;
    const char* text = lua_isstring(L, 2) ? lua_tolstring(L, 2, &length) : "";
    UniChar unit = 0;
    if (length > 0) UTF8CharToUnichar(reinterpret_cast<const unsigned char*>(text), &unit, static_cast<int32_t>(length));
    value = unit;
  }
  if (!FlagArg(L, 3) || r->encoding == -2) {
    const unsigned char byte = static_cast<unsigned char>(value & 0xFF);
    return WriteChecked(L, r->stream, &byte, 1);
  }
  const UniChar unit = static_cast<UniChar>(value);
  int32_t n = 0;
  const auto to = static_cast<TextEncodingCode>((r->encoding & 0x1F) | (r->lineEnd & 0xE0));
  void* out = ConvertTextEncoding(&unit, 0, 1, kCharsetUTF16, to, &n);
  if (out == nullptr) return 0;
  char bytes[16];
  const size_t size = static_cast<size_t>(n) * ConverterUnitBytes(r->encoding);
  const size_t kept = size < sizeof bytes ? size : sizeof bytes;
  std::memcpy(bytes, out, kept);
  ReleaseConvertedString(out);
  return WriteChecked(L, r->stream, bytes, kept);
}

int VSFileWriteString(ScriptState* L) {
  const ScriptFileRecord* r = OpenSelf(L);
  if (r == nullptr || lua_gettop(L) < 2) return 0;
  const bool raw = FlagArg(L, 3);
  size_t length = 0;
  const char* text = lua_isstring(L, 2) ? lua_tolstring(L, 2, &length) : "";
  size_t qn = 0;
  const char* quotes = lua_gettop(L) >= 4 && lua_isstring(L, 4) ? lua_tolstring(L, 4, &qn) : "";
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  if (qn == 1) luaL_addchar(&buffer, quotes[0]);
  else if (qn >= 2) luaL_addchar(&buffer, quotes[0]);
  for (size_t i = 0; i < length; ++i) {
    if (qn >= 3 && (text[i] == quotes[0] || text[i] == quotes[1] || text[i] == quotes[2])) luaL_addchar(&buffer, quotes[1]);
    luaL_addchar(&buffer, text[i]);
  }
  if (qn == 1) luaL_addchar(&buffer, quotes[0]);
  else if (qn == 2) luaL_addchar(&buffer, quotes[1]);
  else if (qn >= 3) luaL_addchar(&buffer, quotes[2]);
  luaL_pushresult(&buffer);
  size_t total = 0;
  const char* whole = lua_tolstring(L, -1, &total);
  if (raw || r->encoding == -2) return WriteChecked(L, r->stream, whole, total);
  if (total == 0) return 0;
  int32_t n = 0;
  const auto to = static_cast<TextEncodingCode>((r->encoding & 0x1F) | (r->lineEnd & 0xE0));
  // With its terminating zero, so that a final CR meets the line-end rule like the others.
  void* out = ConvertTextEncoding(whole, 0, static_cast<int32_t>(total + 1), kCharsetUTF8, to, &n);
  if (out == nullptr) return 0;
  const size_t size = static_cast<size_t>(n > 0 ? n - 1 : 0) * ConverterUnitBytes(r->encoding);
  errno = 0;
  const bool ok = std::fwrite(out, 1, size, r->stream) == size;
  ReleaseConvertedString(out);
  return ok ? 0 : PushErrnoText(L);
}

int VSFileReadSignedChar(ScriptState* L) {
  const ScriptFileRecord* r = OpenSelf(L);
  if (r == nullptr || lua_gettop(L) > 1) return 0;
  const int c = std::getc(r->stream);
  lua_pushnumber(L, c == EOF ? -1 : (c >= 128 ? c - 256 : c));
  return 1;
}

int VSFileReadShortIntel(ScriptState* L) { return ReadShort(L, true, true); }
int VSFileReadUnsignedShortIntel(ScriptState* L) { return ReadShort(L, true, false); }
int VSFileReadShortMotorola(ScriptState* L) { return ReadShort(L, false, true); }
int VSFileReadUnsignedShortMotorola(ScriptState* L) { return ReadShort(L, false, false); }
int VSFileReadLongIntel(ScriptState* L) { return ReadLong(L, true, true); }
int VSFileReadLongMotorola(ScriptState* L) { return ReadLong(L, false, true); }
int VSFileReadUnsignedLongMotorola(ScriptState* L) { return ReadLong(L, false, false); }
int VSFileReadUnsignedLongIntel(ScriptState* L) { return ReadLong(L, true, false); }

namespace {

// The format letters of the table transfers: element size, float, signed, most significant
// byte first.
struct FormatTable {
  int32_t size = 1;
  bool real = false;
  bool sign = true;
  bool msbFirst = false;
};

FormatTable LitFormatTable(const char* format) {
  FormatTable f;
  for (const char* c = format != nullptr ? format : ""; *c != 0; ++c) {
    switch (*c) {
      case 'b': f.size = 1; break;
      case 'w': f.size = 2; break;
      case 'l': f.size = 4; break;
      case 'f': f.real = true, f.size = 4, f.sign = true; break;
      case 's': f.sign = true; break;
      case 'u': f.sign = false; break;
      case 'e': f.msbFirst = false; break;
      case 'E': f.msbFirst = true; break;
      default: break;
    }
  }
  return f;
}

}  // namespace

int VSFileWriteRawTable(ScriptState* L) {
  const ScriptFileRecord* r = OpenSelf(L);
  if (r == nullptr) return 0;
  void* values = nullptr;
  int32_t n = 0;
  int16_t kind = 0;
  if (lua_gettop(L) >= 2) GetRawTableArg(L, 2, &values, &n, &kind);
  if (values == nullptr) {
    lua_pushstring(L, "Wrong parameters");
    return 1;
  }
  const FormatTable f = LitFormatTable(lua_gettop(L) >= 3 && lua_isstring(L, 3) ? lua_tostring(L, 3) : "");
  const int64_t debut = lua_gettop(L) >= 4 ? static_cast<int64_t>(lua_tonumber(L, 4)) : 0;
  if (debut < 0 || debut >= n) {
    lua_pushstring(L, "Out of RawTable range");
    return 1;
  }
  const int64_t compte = lua_gettop(L) >= 5 ? static_cast<int64_t>(lua_tonumber(L, 5)) : n - debut;
  const int64_t fin = std::min<int64_t>(debut + std::max<int64_t>(compte, 0), n);
  for (int64_t i = debut; i < fin; ++i) {
    uint32_t v = 0;
    if (kind == 1) {
      const int32_t e = static_cast<const int32_t*>(values)[i];
      if (f.real) {
        const float x = static_cast<float>(e);
        std::memcpy(&v, &x, 4);
      } else {
        v = static_cast<uint32_t>(e);
      }
    } else {
      const float x = static_cast<const float*>(values)[i];
      if (f.real) std::memcpy(&v, &x, 4);
      else v = static_cast<uint32_t>(static_cast<int32_t>(std::isfinite(x) ? std::clamp<double>(x, INT32_MIN, INT32_MAX) : 0));
    }
    for (int32_t b = 0; b < f.size; ++b) {
      const int32_t octet = f.msbFirst ? f.size - 1 - b : b;
      std::fputc(static_cast<int>((v >> (8 * octet)) & 0xFF), r->stream);
    }
  }
  return 0;
}

int VSFileReadRawTable(ScriptState* L) {
  const ScriptFileRecord* r = OpenSelf(L);
  if (r == nullptr) return 0;
  int64_t limite = lua_gettop(L) >= 2 && lua_isnumber(L, 2) ? static_cast<int64_t>(lua_tonumber(L, 2)) : 0;
  const FormatTable f = LitFormatTable(lua_gettop(L) >= 3 && lua_isstring(L, 3) ? lua_tostring(L, 3) : "");
  const bool reel = f.real || (f.size == 4 && !f.sign);
  const long ici = std::ftell(r->stream);
  if (ici < 0 || std::fseek(r->stream, 0, SEEK_END) != 0) return 0;
  const long bout = std::ftell(r->stream);
  std::fseek(r->stream, ici, SEEK_SET);
  int64_t n = bout > ici ? (bout - ici) / f.size : 0;
  if (limite > 0 && limite < n) n = limite;
  if (n <= 0 || n > INT32_MAX) return 0;
  RawTableRecord* t = NewRawTableRecord(L, static_cast<int32_t>(n), reel ? 0 : 1);
  if (t == nullptr) return 0;
  for (int64_t i = 0; i < n; ++i) {
    uint32_t v = 0;
    for (int32_t b = 0; b < f.size; ++b) {
      const int c = std::getc(r->stream);
      const uint32_t octet = static_cast<uint32_t>(c == EOF ? 0 : c);
      v |= octet << (8 * (f.msbFirst ? f.size - 1 - b : b));
    }
    int64_t signe = v;
    if (f.sign && !f.real && f.size == 1 && v >= 128) signe -= 256;
    if (f.sign && !f.real && f.size == 2 && v > 32767) signe -= 65536;
    if (reel) {
      float x = 0;
      if (f.real) std::memcpy(&x, &v, 4);
      else x = static_cast<float>(v);
      static_cast<float*>(GetRawTableData(t))[i] = x;
    } else {
      static_cast<int32_t*>(GetRawTableData(t))[i] = static_cast<int32_t>(signe);
    }
  }
  PushTaggedObject(L, ScriptTagRawTable(), t);
  return 1;
}

int VSFileWritePathName(ScriptState* L) {
  const ScriptFileRecord* r = OpenSelf(L);
  if (r == nullptr || lua_gettop(L) < 2) return 0;
  char path[kIxelPathBufferSize];
  std::snprintf(path, sizeof path, "%s", GetRawStringArg(L, 2));
  ScriptPathToNative(path);
  AnonymisePathForUSBDevice(path);
  NativePathToScript(path);
  std::fprintf(r->stream, "\"%s\"", path);
  return 0;
}

int VSFileReadPathName(ScriptState* L) {
  const ScriptFileRecord* r = OpenSelf(L);
  if (r == nullptr || lua_gettop(L) > 1) return 0;
  char path[780];
  size_t n = 0;
  int c = std::getc(r->stream);
  const bool quoted = c == '"';
  if (quoted) {
    c = std::getc(r->stream);
    if (c == '"') c = EOF;
  }
  while (c != EOF && c > 32 && !(quoted && c == '"') && n + 1 < sizeof path) {
    path[n++] = static_cast<char>(c);
    c = std::getc(r->stream);
  }
  path[n] = 0;
  ScriptPathToNative(path);
  ConvertPathToCurrentUSBDevice(path, static_cast<int32_t>(sizeof path));
  NativePathToScript(path);
  lua_pushstring(L, path);
  return 1;
}

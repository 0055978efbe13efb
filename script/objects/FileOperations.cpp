// The File type's copying, packing and inflating functions, and SystemCall: a program run
// with an argument vector after the user's confirmation, never through a shell.
#include <strings.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/JournalScript.h"
#include "script/implode/DictionaryExpand.h"
#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptPaths.h"
#include "script/objects/ScriptTypes.h"
#include "toolkit/compress/IxelCompress.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelPrograms.h"
#include "toolkit/files/IxelSafeFiles.h"

namespace {

constexpr int16_t kMessageSystemCommand = 509;
constexpr size_t kCopyBlock = 32000;
constexpr size_t kInflateOutput = 512000;
constexpr int kMaxCommandArguments = 64;
constexpr size_t kCommandTextSize = 4096;

int PushCode(ScriptState* L, int code) {
  lua_pushnumber(L, static_cast<int16_t>(code));
  return 1;
}

// Copies in blocks, every write and the close checked: 0, or -13 when a write failed.
int CopyStream(FILE* in, FILE* out, char* block) {
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(block, 1, kCopyBlock, in);
    if (n > 0 && std::fwrite(block, 1, n, out) != n) ok = false;
    if (n < kCopyBlock || !ok) break;
  }
  if (std::fflush(out) != 0) ok = false;
  return ok ? 0 : -13;
}

int VSCopyFile(ScriptState* L) {
  if (lua_gettop(L) != 2) return PushCode(L, -1);
  char from[kIxelPathBufferSize], to[kIxelPathBufferSize];
  ScriptPathArg(L, 1, from);
  ScriptPathArg(L, 2, to);
  FILE* in = OpenFileByPathAlt(from, "rb");
  if (in == nullptr) return PushCode(L, -10);
  // A refused destination counts as one that cannot be made.
  FILE* out = CheckScriptFileAccess(to) ? OpenFileNoFollow(to, "wb") : nullptr;
  if (out == nullptr) {
    std::fclose(in);
    return PushCode(L, -11);
  }
  char* block = static_cast<char*>(std::malloc(kCopyBlock));
  int code = -12;
  if (block != nullptr) code = CopyStream(in, out, block);
  std::free(block);
  std::fclose(in);
  if (std::fclose(out) != 0 && code == 0) code = -13;
  return PushCode(L, code);
}

int VSPackFile(ScriptState* L) {
  if (lua_gettop(L) < 2) return PushCode(L, -1);
  char from[kIxelPathBufferSize], to[kIxelPathBufferSize];
  ScriptPathArg(L, 1, from);
  ScriptPathArg(L, 2, to);
  if (!CheckScriptFileAccess(to)) return PushCode(L, -11);
  return PushCode(L, CompressFileToFile(from, to));
}

int VSUnpackFile(ScriptState* L) {
  if (lua_gettop(L) < 2) return PushCode(L, -1);
  char from[kIxelPathBufferSize], to[kIxelPathBufferSize];
  ScriptPathArg(L, 1, from);
  ScriptPathArg(L, 2, to);
  const double offset = lua_gettop(L) >= 3 ? lua_tonumber(L, 3) : 0;
  if (!CheckScriptFileAccess(to)) return PushCode(L, -11);
  if (offset < 0 || offset > 2147483647.0) return PushCode(L, -10);
  return PushCode(L, InflateFileToFile(from, to, static_cast<long>(offset)));
}

// The open stream of the File object at argument 1, or null.
FILE* FileObjectArg(ScriptState* L) {
  if (VSTag(L, 1) != ScriptTagFile()) return nullptr;
  const ScriptFileRecord* r = static_cast<const ScriptFileRecord*>(VSToPointer(L, 1));
  return r != nullptr && IsClosedScriptFile(r) == 0 ? r->stream : nullptr;
}

// The common start of F05062009 and F25092005: the destination made and up to the asked count
// of bytes read from the File object into a zero-filled block; 0, or the code to answer.
int StartFileExpansion(ScriptState* L, FILE** out, uint8_t** input, size_t* got) {
  if (lua_gettop(L) < 3) return -1;
  FILE* source = FileObjectArg(L);
  const double asked = lua_tonumber(L, 2);
  char to[kIxelPathBufferSize];
  ScriptPathArg(L, 3, to);
  if (source == nullptr || asked < 0 || asked > 2147483647.0) return -1;
  *out = CheckScriptFileAccess(to) ? OpenFileNoFollow(to, "wb") : nullptr;
  if (*out == nullptr) return -2;
  const size_t length = static_cast<size_t>(asked);
  *input = static_cast<uint8_t*>(std::calloc(length > 0 ? length : 1, 1));
  if (*input == nullptr) {
    std::fclose(*out);
    return -3;
  }
  *got = std::fread(*input, 1, length, source);
  return 0;
}

int VSF05062009(ScriptState* L) {
  FILE* out = nullptr;
  uint8_t* input = nullptr;
  size_t got = 0;
  int code = StartFileExpansion(L, &out, &input, &got);
  if (code != 0) return PushCode(L, code);
  void* output = std::malloc(kInflateOutput);
  code = -3;
  if (output != nullptr) {
    size_t capacity = kInflateOutput;
    code = InflateToStream(out, output, &capacity, input, got);
  }
  std::free(output);
  std::free(input);
  if (std::fclose(out) != 0 && code == 0) code = -13;
  return PushCode(L, code);
}

bool WriteExpandedPiece(void* context, const uint8_t* bytes, size_t n) {
  return std::fwrite(bytes, 1, n, static_cast<FILE*>(context)) == n;
}

int VSF25092005(ScriptState* L) {
  FILE* out = nullptr;
  uint8_t* input = nullptr;
  size_t got = 0;
  int code = StartFileExpansion(L, &out, &input, &got);
  if (code != 0) return PushCode(L, code);
  code = ExpandDictionaryStream(input, got, WriteExpandedPiece, out);
  std::free(input);
  if (std::fclose(out) != 0 && code == kDictionaryExpandDone) code = kDictionaryExpandWriteFailed;
  return PushCode(L, code);
}

// The parameters split at blanks, double quotes grouping words (the quotes dropped), into
// text (words zero-separated) and argv from index 1; the count of argv entries filled.
int SplitCommandParameters(const char* parameters, char* text, size_t size, const char** argv, int first) {
  int count = first;
  size_t n = 0;
  const char* p = parameters;
  while (*p != 0 && count < kMaxCommandArguments) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == 0) break;
    const size_t start = n;
    bool quoted = false;
    while (*p != 0 && (quoted || (*p != ' ' && *p != '\t'))) {
      if (*p == '"') quoted = !quoted;
      else if (n + 1 < size) text[n++] = *p;
      ++p;
    }
    if (n + 1 >= size) break;
    text[n++] = 0;
    argv[count++] = text + start;
  }
  argv[count] = nullptr;
  return count;
}

// The question shown before a command: the arguments, each with blanks quoted, and where
// the output goes.
void DescribeCommand(const char* const* argv, const char* output, bool toStandardError, char* out, size_t size) {
  size_t n = 0;
  out[0] = 0;
  for (int i = 0; argv[i] != nullptr && n + 1 < size; ++i) {
    const bool blank = std::strchr(argv[i], ' ') != nullptr;
    const int w = std::snprintf(out + n, size - n, blank ? "%s\"%s\"" : "%s%s", i > 0 ? " " : "", argv[i]);
    if (w < 0) break;
    n += static_cast<size_t>(w) < size - n ? static_cast<size_t>(w) : size - n - 1;
  }
  if (output != nullptr && n + 1 < size)
    std::snprintf(out + n, size - n, toStandardError ? " 2> \"%s\"" : " > \"%s\"", output);
}

int VSSystemCall(ScriptState* L) {
  const int n = lua_gettop(L);
  if (n < 1) {
    LogPrintf("SystemCall needs a parameter");
    return PushCode(L, -1);
  }
  char program[kIxelPathBufferSize];
  std::snprintf(program, sizeof program, "%s", GetStringArg(L, 1));
  char parameters[kCommandTextSize];
  std::snprintf(parameters, sizeof parameters, "%s", n >= 2 ? GetStringArg(L, 2) : "");
  char output[kIxelPathBufferSize] = "";
  const bool hasOutput = n >= 3 && !lua_isnil(L, 3);
  if (hasOutput) std::snprintf(output, sizeof output, "%s", GetStringArg(L, 3));
  const bool shell = n >= 4 && (static_cast<int64_t>(lua_tonumber(L, 4)) & 0xFF) != 0;
  const bool convert = n < 5 || (static_cast<int64_t>(lua_tonumber(L, 5)) & 0xFF) != 0;
  if (convert) {
    ScriptPathToNative(program);
    ScriptPathToNative(parameters);
    ScriptPathToNative(output);
  }
  const char* argv[kMaxCommandArguments + 1];
  char words[kCommandTextSize];
  argv[0] = program;
  SplitCommandParameters(parameters, words, sizeof words, argv, 1);
  if (program[0] == 0) return PushCode(L, -1);
  if (hasOutput && !CheckScriptFileAccess(output)) return PushCode(L, -1);
  char shown[kCommandTextSize + kIxelPathBufferSize];
  DescribeCommand(argv, hasOutput ? output : nullptr, !shell, shown, sizeof shown);
  char question[sizeof shown + 300];
  FillScriptQuestion(FormatMessage(kMessageSystemCommand, "s", "%s"), shown, question, sizeof question);
  if ((ConfirmeTexte(nullptr, 0, question) & 0xFF) == 0) return PushCode(L, -1);
  if (!shell) std::printf("%s\n", shown);
  const int code = RunProgramToEnd(argv, hasOutput ? output : nullptr, !shell);
  if (!shell) std::printf("result=%d\n", code);
  std::fflush(stdout);
  lua_pushnumber(L, code);
  return 1;
}

constexpr int16_t kMessageOpenWithProgram = 511;
const char* const kApplicationOpensUnasked[] = {"mus", "vor", "mu3", "mux", "mid", "abc", "bmp", "pct", "htm", nullptr};
const char* const kDefaultOpensUnasked[] = {"mus", "vor", "mu3", "mux", "mid", "abc", "svg", "eps",
                                            "bmp", "png", "pct", "jpg", "htm", "html", "pdf", nullptr};

// Whether the file may go to another program: its extension in the list, the preference off,
// or the user's yes to message 511.
bool MayOpenWithProgram(const char* path, const char* const* unasked) {
  const char* slash = std::strrchr(path, '/');
  const char* dot = std::strrchr(slash != nullptr ? slash : path, '.');
  for (int i = 0; dot != nullptr && unasked[i] != nullptr; ++i)
    if (strcasecmp(dot + 1, unasked[i]) == 0) return true;
  if (!ReglagesGeneraux().ScriptaccesControleAuxFichiers) return true;
  char shown[kIxelPathBufferSize];
  std::snprintf(shown, sizeof shown, "%s", path);
  NativePathToScript(shown);
  char question[kIxelPathBufferSize + 300];
  FillScriptQuestion(FormatMessage(kMessageOpenWithProgram, "s", "%s"), shown, question, sizeof question);
  return (ConfirmeTexte(nullptr, 0, question) & 0xFF) != 0;
}

int VSOpenFileWithApplication(ScriptState* L) {
  if (lua_gettop(L) != 2 || lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING) return 0;
  char application[kIxelPathBufferSize], path[kIxelPathBufferSize];
  ScriptPathArg(L, 1, application);
  ScriptPathArg(L, 2, path);
  if (MayOpenWithProgram(path, kApplicationOpensUnasked)) IxelOpenWithApplication(application, path);
  return 0;
}

int VSOpenFileWithDefaultApplication(ScriptState* L) {
  if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING) return 0;
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 1, path);
  if (MayOpenWithProgram(path, kDefaultOpensUnasked)) IxelLaunchDocument(path);
  return 0;
}

int VSOpenFolderOnDesktop(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 1, path);
  const size_t n = std::strlen(path);
  if (n > 1 && path[n - 1] == '/') path[n - 1] = 0;
  IxelRevealInFileManager(path);
  return 0;
}

int VSMoveToTrash(ScriptState* L) {
  if (lua_gettop(L) == 1) {
    char path[kIxelPathBufferSize];
    ScriptPathArg(L, 1, path);
    CheckScriptFileAccess(path);  // the platform has no trash: nothing is moved
  }
  lua_pushnumber(L, 0);
  return 1;
}

const ScriptFileGlobal kOperationGlobals[] = {
    {"CopyFile", VSCopyFile}, {"PackFile", VSPackFile},       {"UnpackFile", VSUnpackFile},
    {"F05062009", VSF05062009}, {"F25092005", VSF25092005}, {"SystemCall", VSSystemCall}, {"OpenFileWithApplication", VSOpenFileWithApplication},
    {"OpenFileWithDefaultApplication", VSOpenFileWithDefaultApplication}, {"OpenFolderOnDesktop", VSOpenFolderOnDesktop},
    {"MoveToTrash", VSMoveToTrash},
};

}  // namespace

void RegisterScriptFileOperations(ScriptState* state) { SetScriptFileGlobals(state, kOperationGlobals); }

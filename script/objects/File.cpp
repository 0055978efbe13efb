// The File script type (handle objects): OpenFile, the members, Close, SetPos, GetPos and
// Flush, and the release of a state's files.
#include "script/objects/ScriptTypes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <lua5.1/lua.hpp>

#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptPaths.h"
#include "script/tools/KeywordDictionary.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"

namespace {

// Gives scripts a File object over a C stream. VSOpenFile checks the mode and the access, opens
// the stream, settles the encoding and the byte mark, and links a heap record at the head of
// gFileType.open; the script holds a tagged pointer to that record. Reading a key goes through
// VXGetValueFile to a member or a method, writing one through VXSetValueFile. Close moves the
// record to the closed list, and ReleaseScriptFiles or ResetFileType frees it later.
// RegisterTypeFile has to run first, because it creates the tag that the handles carry.
int VSFileClose(ScriptState* state);
int VSFileSetPos(ScriptState* state);
int VSFileGetPos(ScriptState* state);
int VSFileFlush(ScriptState* state);
int VSOpenFile(ScriptState* state);

// One instance serves all script states: a record's owner field, not the list it is in, tells
// which state it belongs to.
struct FileTypeState {
  int32_t tag = 0;
  ScriptFileRecord* open = nullptr;    // newest first
  ScriptFileRecord* closed = nullptr;  // closed records, freed with their state
};
FileTypeState gFileType;

ScriptMethodRecord gFileMethods[] = {
    {"Close", VSFileClose, 0},
    {"WriteString", VSFileWriteString, 0},
    {"WriteChar", VSFileWriteChar, 0},
    {"Read", VSFileRead, 0},
    {"ReadChar", VSFileReadChar, 0},
    {"ReadSignedChar", VSFileReadSignedChar, 0},
    {"ReadShortIntel", VSFileReadShortIntel, 0},
    {"ReadUnsignedShortIntel", VSFileReadUnsignedShortIntel, 0},
    {"ReadShortMotorola", VSFileReadShortMotorola, 0},
    {"ReadUnsignedShortMotorola", VSFileReadUnsignedShortMotorola, 0},
    {"ReadLongIntel", VSFileReadLongIntel, 0},
    {"ReadLongMotorola", VSFileReadLongMotorola, 0},
    {"ReadUnsignedLongMotorola", VSFileReadUnsignedLongMotorola, 0},
    {"ReadUnsignedLongIntel", VSFileReadUnsignedLongIntel, 0},
    {"WriteRawTable", VSFileWriteRawTable, 0},
    {"ReadRawTable", VSFileReadRawTable, 0},
    {"WritePathName", VSFileWritePathName, 0},
    {"ReadPathName", VSFileReadPathName, 0},
    {"SetPos", VSFileSetPos, 0},
    {"GetPos", VSFileGetPos, 0},
    {"Flush", VSFileFlush, 0},
    {"XMLParse", VSFileXMLParse, 0},
    {"", nullptr, 0}};

// The order must match FileMember, whose values are compared with the index found in this list.
const char* const kFileMembers[] = {"Position", "EndOfFile", "Encoding", "CREncoding", nullptr};
enum FileMember { kFPosition, kFEndOfFile, kFEncoding, kFCREncoding };

// Closes a stream that is still open and drops the handle before the memory goes, while the
// address still belongs to this record. The walk follows next to the end, so a list handed in must
// not lead to records that are to stay.
void FreeRecordList(ScriptFileRecord* list) {
  while (list != nullptr) {
    ScriptFileRecord* next = list->next;
    if (list->stream != nullptr) std::fclose(list->stream);
    ForgetScriptHandle(list);
    std::free(list);
    list = next;
  }
}

// Frees both lists whatever state owns the records and sets the tag back to 0, so RegisterTypeFile
// has to run again before new handles are pushed.
void ResetFileType() {
  FreeRecordList(gFileType.open);
  FreeRecordList(gFileType.closed);
  gFileType = FileTypeState{};
  ResetScriptMethodTags(gFileMethods);
}
[[maybe_unused]] const bool kFileTypeReset = RegisterStateReset(StateLayer::kUpper, ResetFileType);

// Takes the record off the list; true when it was in it.
bool Unlink(ScriptFileRecord** list, ScriptFileRecord* record) {
  // p points at the link that leads to the record, so the head needs no case of its own. With A,
  // B, C and B asked for, p is the address of A's next, which is then set to C.
  for (ScriptFileRecord** p = list; *p != nullptr; p = &(*p)->next)
    if (*p == record) {
      *p = record->next;
      record->next = nullptr;
      return true;
    }
  return false;
}

// Compares addresses and does not read through the argument, so the record need not be valid to be
// asked about.
bool IsOpenRecord(const ScriptFileRecord* record) {
  for (const ScriptFileRecord* r = gFileType.open; r != nullptr; r = r->next)
    if (r == record) return true;
  return false;
}

// The stream of the method's record, or null.
FILE* SelfStream(ScriptState* L) {
  ScriptFileRecord* r = ScriptFileSelf(L);
  // Also null after Close, which clears the stream but leaves the record reachable.
  return r != nullptr ? r->stream : nullptr;
}

int VSFileClose(ScriptState* L) {
  // Index 1 is the object itself, so a top above 1 means extra arguments: nothing is closed and
  // nothing returned.
  if (lua_gettop(L) > 1) return 0;
  ScriptFileRecord* r = ScriptFileSelf(L);
  // A second Close finds the record gone from the open list and returns -1 without touching it.
  if (r == nullptr || !Unlink(&gFileType.open, r)) {
    lua_pushnumber(L, -1);
    return 1;
  }
  const int result = r->stream != nullptr && std::fclose(r->stream) == 0 ? 0 : -1;
  // The stream is gone even when fclose fails. Left in place, the pointer would be closed again by
  // FreeRecordList.
  r->stream = nullptr;
  // The record stays allocated because script values can still point at it: after Close, Encoding
  // can be read, while Position yields nothing.
  r->next = gFileType.closed;
  gFileType.closed = r;
  lua_pushnumber(L, result);
  return 1;
}

int VSFileSetPos(ScriptState* L) {
  if (lua_gettop(L) != 2) {
    lua_pushnumber(L, 0);
    return 1;
  }
  FILE* f = SelfStream(L);
  const double at = lua_tonumber(L, 2);
  // The range is tested on the double, before the cast, as converting a value that a long cannot
  // hold is undefined. A NaN fails the comparisons and gives 0. Fractions are cut, so 12.9 seeks
  // to 12, and an argument that is no number counts as 0.
  const bool ok = f != nullptr && at >= 0 && at <= 2147483647.0 && std::fseek(f, static_cast<long>(at), SEEK_SET) == 0;
  lua_pushnumber(L, ok ? 1 : 0);
  return 1;
}

int VSFileGetPos(ScriptState* L) {
  FILE* f = SelfStream(L);
  // -1 stands for an extra argument, a closed file or a failure of ftell.
  lua_pushnumber(L, lua_gettop(L) > 1 || f == nullptr ? -1 : static_cast<double>(std::ftell(f)));
  return 1;
}

int VSFileFlush(ScriptState* L) {
  FILE* f = SelfStream(L);
  if (lua_gettop(L) == 1 && f != nullptr) std::fflush(f);
  return 0;
}

// The file's bytes read whole and the stream put back at 0; the detected code.
int DetectStreamEncoding(FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return kCharsetMacRoman;
  const long size = std::ftell(f);
  std::rewind(f);
  // The detector takes a 32-bit length, hence the upper bound. An empty file and a failed ftell
  // fall back to Mac Roman.
  if (size <= 0 || size > 0x7FFFFFFF) return kCharsetMacRoman;
  void* bytes = std::malloc(static_cast<size_t>(size));
  if (bytes == nullptr) return kCharsetMacRoman;
  const size_t n = std::fread(bytes, 1, static_cast<size_t>(size), f);
  // n is passed rather than size, so after a short read just the bytes that arrived are examined.
  const int code = DetectTextEncoding(bytes, static_cast<int32_t>(n), nullptr);
  std::free(bytes);
  std::rewind(f);
  return code;
}

// Reading modes as the toolkit opens them (a second, case-insensitive chance); writing ones
// never through a link as the final component.
FILE* OpenScriptStream(const char* path, const char* mode) {
  // "rb" takes this way, while "r+b" can write and goes through OpenFileNoFollow.
  if (mode[0] == 'r' && std::strchr(mode, '+') == nullptr) return OpenFileByPathAlt(path, mode);
  return OpenFileNoFollow(path, mode);
}

void WriteMark(FILE* f, int encoding) {
  static const unsigned char kUtf8[] = {0xEF, 0xBB, 0xBF}, kBig[] = {0xFE, 0xFF}, kLittle[] = {0xFF, 0xFE};
  if (encoding == kCharsetUTF8) std::fwrite(kUtf8, 1, 3, f);
  else if (encoding == kCharsetUTF16Swapped) std::fwrite(kBig, 1, 2, f);
  else if (encoding == 7) std::fwrite(kLittle, 1, 2, f);
}

// Past the mark the file starts with (only its first byte is tested).
void SkipMark(FILE* f, int encoding) {
  const int first = std::fgetc(f);
  // Without a mark this stays 0 and the seek gives back the byte just read. The seek also clears
  // the end-of-file flag that reading an empty file sets.
  long at = 0;
  if (encoding == kCharsetUTF8 && first == 0xEF) at = 3;
  else if ((encoding == kCharsetUTF16Swapped && first == 0xFE) || (encoding == 7 && first == 0xFF)) at = 2;
  std::fseek(f, at, SEEK_SET);
}

bool ModeWrites(const char* mode) {
  return std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr || std::strchr(mode, '+') != nullptr;
}

// Mirrors the success result of VSOpenFile: nil and a message here, the object and nil there.
int PushOpenFailure(ScriptState* L, const char* message) {
  lua_pushnil(L);
  lua_pushstring(L, message);
  return 2;
}

int VSOpenFile(ScriptState* L) {
  const int n = lua_gettop(L);
  if (n < 1) return 0;
  char path[kIxelPathBufferSize];
  std::snprintf(path, sizeof path, "%s", GetRawStringArg(L, 1));
  ScriptPathToNative(path);
  char mode[16] = "r";
  int32_t encoding = kCharsetMacRoman, lineEnd = 0;
  if (n >= 2) {
    // The limit of 15 keeps at most 14 characters and the terminator, which leaves room for the
    // 'b' appended further down: 14 + 1 + 1 fills the 16 bytes.
    std::snprintf(mode, sizeof mode - 1, "%s", lua_isstring(L, 2) ? lua_tostring(L, 2) : "r");
    if (mode[0] == 0) std::snprintf(mode, sizeof mode, "r");
    // Looks at the script's own mode, before 'b' is added to it: "r" gives Mac Roman, "rb" gives
    // -2. A third argument replaces either.
    encoding = std::strchr(mode, 'b') != nullptr ? -2 : kCharsetMacRoman;
  }
  if (n >= 3) {
    encoding = GetIntArg(L, 3);
    lineEnd = n >= 4 ? GetIntArg(L, 4) : 0;
  }
  if (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a') return PushOpenFailure(L, std::strerror(EINVAL));
  if (std::strchr(mode, 'b') == nullptr) std::strcat(mode, "b");
  // Has to come before the open, since a 'w' mode empties the file as it opens.
  if (ModeWrites(mode) && !CheckScriptFileAccess(path)) return PushOpenFailure(L, "Access forbidden by user.");
  // Asked before the open, because 'a' creates an absent file and the answer would then be true
  // for a new one too. It keeps WriteMark from adding a mark after the text of an existing file.
  const bool existed = FileExists(path);
  FILE* f = OpenScriptStream(path, mode);
  if (f == nullptr) return PushOpenFailure(L, std::strerror(errno));
  if (encoding == -1) {
    if (mode[0] == 'r') {
      const int code = DetectStreamEncoding(f);
      // The detected code packs two answers: the low five bits are the encoding, the kLineEndsCRLF
      // bits the line ends. The latter are taken over if the script asked for their detection.
      encoding = code & 0x1F;
      if (lineEnd == kLineEndsDetectOrKeep) lineEnd = code & kLineEndsCRLF;
    } else {
      encoding = -2;
    }
  }
  if (mode[0] == 'r') SkipMark(f, encoding);
  else if (mode[0] == 'w' || !existed) WriteMark(f, encoding);
  ScriptFileRecord* r = static_cast<ScriptFileRecord*>(std::calloc(1, sizeof(ScriptFileRecord)));
  if (r == nullptr) {
    // No record owns the stream yet, so it has to be closed here.
    std::fclose(f);
    return PushOpenFailure(L, std::strerror(ENOMEM));
  }
  *r = {L, f, encoding, lineEnd, gFileType.open};
  // Linked before the handle is pushed, so the list already owns the stream should the push raise
  // a Lua error.
  gFileType.open = r;
  PushTaggedObject(L, gFileType.tag, r);
  lua_pushnil(L);
  return 2;
}

int ReadFileMember(ScriptState* L, const ScriptFileRecord* r, int member) {
  switch (member) {
    case kFPosition:
      if (r->stream == nullptr) return 0;
      lua_pushnumber(L, static_cast<double>(std::ftell(r->stream)));
      return 1;
    case kFEndOfFile:
      if (r->stream == nullptr) return 0;
      // feof turns true once a read has run into the end: with a 10-byte file this is still 0
      // after exactly 10 bytes and 1 after the next attempt. A stream error counts as the end too.
      lua_pushnumber(L, std::feof(r->stream) || std::ferror(r->stream) ? 1 : 0);
      return 1;
    case kFEncoding: lua_pushnumber(L, r->encoding); return 1;
    default: lua_pushnumber(L, r->lineEnd); return 1;
  }
}

// Names for keyword collection; being listed here does not define a global. CollectKeywordsFile
// stops at the null entry and passes over the names that IsUnlistedGlobal reports.
const char* const kFileGlobalNames[] = {
    "GetMusicFileNameLoad", "GetFileNameLoad", "GetFileNameSave", "GetFolderName", "Load", "FileExist",
    "FileSize", "SplitName", "AddExtension", "ConvertFileExtensionToFileFormat", "BrowseFolder", "CreateFolder",
    "OpenFolderOnDesktop", "IsFolderExist", "GetCurrentPath", "SetCurrentPath", "GetDocumentationPathName",
    "GetTemporaryFilesPathName", "GetPreferencesPathName", "GetUserExportPathName", "GetUserPathName",
    "GetUserMusicPathName", "GetUserSettingsPathName", "GetSystemSettingsPathName", "GetVorlaneDocumentsPathName",
    "AdjustFileName", "AdjustPathName", "OpenFile", "OpenFileWithDefaultApplication", "OpenFileWithApplication",
    "TemporaryFileName", "FileModificationTime", "FileCreationTime", "RemoveFile", "SetFileSize", "RenameFile",
    "UnpackFile", "PackFile", "CopyFile", "F25092005", "F05062009", "SystemCall", "GetFileLabel", "MoveToTrash",
    nullptr};

bool IsUnlistedGlobal(const char* name) {
  for (const char* hidden : {"GetUserPathName", "GetVorlaneDocumentsPathName", "FileCreationTime", "SystemCall"})
    if (std::strcmp(name, hidden) == 0) return true;
  return false;
}

void FileCloseHook(ScriptState* state, bool) { ReleaseScriptFiles(state); }

}  // namespace

ScriptFileRecord* ScriptFileSelf(ScriptState* state) { return static_cast<ScriptFileRecord*>(VSToPointer(state, 1)); }

// Null and an address missing from the open list both give 1.
int IsClosedScriptFile(const ScriptFileRecord* record) { return record != nullptr && IsOpenRecord(record) ? 0 : 1; }

void ReleaseScriptFiles(ScriptState* state) {
  for (ScriptFileRecord** list : {&gFileType.open, &gFileType.closed}) {
    ScriptFileRecord** p = list;
    while (*p != nullptr) {
      ScriptFileRecord* r = *p;
      if (r->owner != state) {
        p = &r->next;
        continue;
      }
      *p = r->next;
      // Cuts the record off from the rest: FreeRecordList follows next and would otherwise free
      // the records behind it, those of other states included.
      r->next = nullptr;
      FreeRecordList(r);
    }
  }
  // Comes last, so that streams on temporary files are closed before the files are deleted.
  ReleaseScriptTemporaryNames(state);
}

int VXGetValueFile(ScriptState* L) {
  if (lua_gettop(L) < 2 || !IsScriptHandleObject(L, 1) || !lua_isstring(L, 2)) {
    ScriptError("VXGetValueFile");
    return 0;
  }
  const ScriptFileRecord* r = static_cast<const ScriptFileRecord*>(VSToPointer(L, 1));
  if (r == nullptr) {
    ScriptError("Deprecated or nil File object");
    return 0;
  }
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  const int member = ScriptFindMember(kFileMembers, key);
  // During keyword collection the handle can be the dummy of CollectKeywordsFile, an int and no
  // file record, so no member is read through it.
  if (member >= 0) return IsScriptKeywordCollection() ? 0 : ReadFileMember(L, r, member);
  if (PushMethodByName(L, r, key, gFileMethods)) return 1;
  ScriptError("Method '%s' is not part of object File", key);
  return 0;
}

int VXSetValueFile(ScriptState* L) {
  if (lua_gettop(L) != 3 || !IsScriptHandleObject(L, 1) || !lua_isstring(L, 2)) {
    IxelCollapse("VXSetValueFile");
    return 0;
  }
  ScriptFileRecord* r = static_cast<ScriptFileRecord*>(VSToPointer(L, 1));
  if (r == nullptr) return 0;
  char key[kScriptMemberKeySize];
  CopyScriptMemberKey(L, key);
  static const char* const kWritable[] = {"Position", "Encoding", "CREncoding", nullptr};
  // An index into kWritable, not a FileMember: Encoding is 1 here and 2 there. EndOfFile is not in
  // the list, so writing it ends in the error below.
  const int member = ScriptFindMember(kWritable, key);
  if (IsScriptKeywordCollection()) return 0;
  if (member == 0) {
    const double at = lua_tonumber(L, 3);
    // Same range as SetPos, but a position outside it or a closed file is passed over silently.
    if (r->stream != nullptr && at >= 0 && at <= 2147483647.0) std::fseek(r->stream, static_cast<long>(at), SEEK_SET);
  } else if (member == 1) {
    // Changes the record alone: no mark is written and the stream does not move.
    r->encoding = GetIntArgInRange(L, -2, 10);
  } else if (member == 2) {
    r->lineEnd = GetIntArgInRange(L, 0, 224);
  } else {
    ScriptError("SetValue : Field '%s' unknown in File", key);
  }
  return 0;
}

void RegisterTypeFile(ScriptState* state) {
  // The tag comes first, as the null global and the handles pushed later are made with it.
  gFileType.tag = NewScriptType(state, VXGetValueFile, VXSetValueFile);
  SetScriptNullGlobal(state, gFileType.tag, "File");
  RegisterMethodTable(state, gFileMethods);
  RegisterScriptFileGlobals(state);
  lua_pushcfunction(state, VSOpenFile);
  lua_setglobal(state, "OpenFile");
  AddScriptCloseHook(FileCloseHook);
}

int32_t ScriptTagFile() { return gFileType.tag; }

void CollectKeywordsFile(ScriptState* state) {
  SetKeywordContext(gFileType.tag, kKeywordAccessRead);
  for (int i = 0; kFileGlobalNames[i] != nullptr; ++i)
    if (!IsUnlistedGlobal(kFileGlobalNames[i])) AddKeyword(kFileGlobalNames[i], kKeywordKindFunction);
  AddKeyword("File", kKeywordKindName);
  // Its address serves as a handle that is not null, which both handlers require before they look
  // at the key. Being static, it keeps that address through both calls.
  static const int dummy = 0;
  const int top = lua_gettop(state);
  lua_pushcfunction(state, VXGetValueFile);
  PushTaggedObject(state, gFileType.tag, &dummy);
  lua_pushstring(state, "????");
  lua_call(state, 2, 0);
  lua_settop(state, top);
  SetKeywordContext(gFileType.tag, kKeywordAccessWrite);
  lua_pushcfunction(state, VXSetValueFile);
  PushTaggedObject(state, gFileType.tag, &dummy);
  lua_pushstring(state, "????");
  // Stands in as the assigned value, because VXSetValueFile insists on exactly three arguments.
  PushTaggedObject(state, gFileType.tag, &dummy);
  lua_call(state, 3, 0);
  lua_settop(state, top);
  ForgetScriptHandle(&dummy);
  SetKeywordContext(0, 0);
}

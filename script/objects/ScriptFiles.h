// The File script type's records, shared by its opening, reading and XML modules, and the
// permission rule that guards every path a script changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "script/engine/ScriptEngine.h"

// One File object's open file (or a closed one, kept until its state closes).
struct ScriptFileRecord {
  ScriptState* owner;
  FILE* stream;        // null once closed
  int32_t encoding;    // -2 raw bytes, else a converter charset code
  int32_t lineEnd;     // line-end bits 0..224
  ScriptFileRecord* next;
};

// True when the script may create, write, replace, rename or delete the file at the native
// path; asks the user (message 504) outside the allowed folders when the preference is on.
bool CheckScriptFileAccess(const char* path);
// Whether a script may read the folder's listing: with the rule on, only inside the allowed
// folders (its real path; nothing is asked).
bool IsScriptFolderAllowed(const char* folder);

// The mail a script sends, through the shell's mailer (installed at start): from the user's
// configured address to the recipient ("" the support's default), the text laid out in lines,
// an attachment (folder and name, "" none), the copy flag and the text of the diagnostic
// block; 0 when sent. The default recipient's address for the question.
struct ScriptMailServices {
  int16_t (*send)(const char* recipient, const char* subject, const char* text, const char* attachFolder,
                  const char* attachName, bool copyToSelf, const char* information) = nullptr;
  void (*defaultRecipient)(char* out, int32_t size) = nullptr;
};
void InstallScriptMailServices(const ScriptMailServices& services);

// 0 when the record is an open file of a script, 1 otherwise.
int IsClosedScriptFile(const ScriptFileRecord* record);
// Closes and frees the files of the state and deletes its temporary files.
void ReleaseScriptFiles(ScriptState* state);

// Argument n as a native path in out (kIxelPathBufferSize bytes); a native path pushed in the
// scripts' form.
void ScriptPathArg(ScriptState* state, int n, char* out);
void PushScriptPathOfNative(ScriptState* state, const char* native);

// A question's text: the message's one "%s" replaced by the text and "%%" by '%', cut to size.
void FillScriptQuestion(const char* format, const char* text, char* out, size_t size);

// A global function of the File type and the storing of a table of them.
struct ScriptFileGlobal {
  const char* name;
  ScriptFunction function;
};
void SetScriptFileGlobals(ScriptState* state, const ScriptFileGlobal* globals, size_t count);
template <size_t N>
void SetScriptFileGlobals(ScriptState* state, const ScriptFileGlobal (&globals)[N]) {
  SetScriptFileGlobals(state, globals, N);
}

// The File type's global functions other than OpenFile.
void RegisterScriptFileGlobals(ScriptState* state);
// BrowseFolder, TemporaryFileName, the extension's format, dates, CreateFolder and the standard
// folders; the release of a state's temporary names (their files deleted).
void RegisterScriptFolderFunctions(ScriptState* state);
void ReleaseScriptTemporaryNames(ScriptState* state);
// CopyFile, PackFile, UnpackFile, F05062009, F25092005 and SystemCall.
void RegisterScriptFileOperations(ScriptState* state);

// The file dialogs, which the shell installs (null members answer cancelled). Each makes the
// chosen folder current and gives the chosen name (path for folder), false when cancelled.
struct ScriptFileDialogServices {
  bool (*musicLoad)(char* name, size_t size) = nullptr;
  // extensions: a comma-separated list, "" for every file.
  bool (*load)(const char* extensions, char* name, size_t size) = nullptr;
  // name holds the proposed name; currentFolder: start in the current folder.
  bool (*save)(char* name, size_t size, bool currentFolder) = nullptr;
  // path holds the start folder ("" for the selector's own).
  bool (*folder)(char* path, size_t size) = nullptr;
};
void InstallScriptFileDialogServices(const ScriptFileDialogServices& services);
// GetMusicFileNameLoad, GetFileNameLoad, GetFileNameSave and GetFolderName; SetCurrentPath
// forgets the folder the load dialog remembers.
void RegisterScriptFileDialogs(ScriptState* state);
void ForgetScriptLoadFolder();

// The record of the File method value at argument 1 (null when none or closed records).
ScriptFileRecord* ScriptFileSelf(ScriptState* state);

// The reading and writing methods.
int VSFileRead(ScriptState* state);
int VSFileReadChar(ScriptState* state);
int VSFileWriteChar(ScriptState* state);
int VSFileWriteString(ScriptState* state);
int VSFileReadSignedChar(ScriptState* state);
int VSFileReadShortIntel(ScriptState* state);
int VSFileReadUnsignedShortIntel(ScriptState* state);
int VSFileReadShortMotorola(ScriptState* state);
int VSFileReadUnsignedShortMotorola(ScriptState* state);
int VSFileReadLongIntel(ScriptState* state);
int VSFileReadLongMotorola(ScriptState* state);
int VSFileReadUnsignedLongMotorola(ScriptState* state);
int VSFileReadUnsignedLongIntel(ScriptState* state);
int VSFileWriteRawTable(ScriptState* state);
int VSFileReadRawTable(ScriptState* state);
int VSFileWritePathName(ScriptState* state);
int VSFileReadPathName(ScriptState* state);
int VSFileXMLParse(ScriptState* state);

// One entry of a folder's listing.
struct WalkEntry {
  char name[256];
  bool folder;
  bool linked;
};
// The folder's entries (its path ending with '/') matching the pattern, folders only when asked,
// sorted by name ignoring case (malloc'd; *count set); null when none or memory runs out.
WalkEntry* ListWalkEntries(const char* folder, const char* pattern, bool folders, int* count);

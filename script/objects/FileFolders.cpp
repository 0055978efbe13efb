// The File type's folder functions: the walk of BrowseFolder, the temporary names a state
// records, the format numbers of extensions, dates, CreateFolder and the standard folders.
#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <lua5.1/lua.hpp>

#include "engine/files/Chargement.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/FichiersTemporaires.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFiles.h"
#include "script/objects/ScriptPaths.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// Backs the script functions that walk folders, name temporary files, map extensions to format
// numbers, report dates, build standard folder paths and load scores. The walk and the standard
// folders work on native paths and convert them with PushScriptPathOfNative when they reach the
// script. Temporary names are kept between calls: VSTemporaryFileName records them with their
// owner, and ReleaseScriptTemporaryNames deletes the files and frees the records. VSLoad changes
// global preferences and switches for the length of one load, so its saving and restoring steps
// must stay paired.
constexpr size_t kMaxFolderPath = 778;
// The starting folder has depth 0 and a subfolder is entered while depth is below 64, so the
// deepest call runs at depth 64. This bounds a recursion in which each level keeps a path buffer
// on the C stack and a table on the Lua stack.
constexpr int kMaxWalkDepth = 64;

// One temporary name recorded for its state.
struct TemporaryName {
  // Compared by address to find the names a closing state has to clean up.
  ScriptState* owner;
  char name[32];
  TemporaryName* next;
};
struct FileFolderState {
  int32_t counter = 0;
  TemporaryName* names = nullptr;
};
FileFolderState gFileFolders;

void ResetFileFolders() {
  // Frees the records without deleting the files they name; ReleaseScriptTemporaryNames does that.
  // Although the counter restarts at 0, names still on disk are passed over, as each candidate is
  // looked up there.
  while (gFileFolders.names != nullptr) {
    TemporaryName* next = gFileFolders.names->next;
    std::free(gFileFolders.names);
    gFileFolders.names = next;
  }
  gFileFolders = FileFolderState{};
}
[[maybe_unused]] const bool kFileFoldersReset = RegisterStateReset(StateLayer::kUpper, ResetFileFolders);

const char* TemporaryFolder() {
  // The folder is set up on first need. The getter is called again for the result, because the
  // setup may change what it returns.
  if (GetCheminDossierTemporaire()[0] == 0) InitDossierTemporaire();
  return GetCheminDossierTemporaire();
}

// Ignores case, so "b" sorts between "A" and "C". Names that differ in case alone compare equal,
// and qsort leaves their order open.
int CompareWalkEntries(const void* a, const void* b) {
  return strcasecmp(static_cast<const WalkEntry*>(a)->name, static_cast<const WalkEntry*>(b)->name);
}

}  // namespace

// The caller owns the array and releases it with std::free. Null with a count of 0 means that no
// entry qualified, the search path did not fit the buffer or the first allocation failed.
WalkEntry* ListWalkEntries(const char* folder, const char* pattern, bool folders, int* count) {
  *count = 0;
  char search[kIxelPathBufferSize];
  if (std::snprintf(search, sizeof search, "%s%s", folder, pattern) >= static_cast<int>(sizeof search)) return nullptr;
  FindFileRec rec{};
  rec.recordSize = kFindFileRecSize;
  if (!IxelFindFirstFile(search, &rec)) return nullptr;
  WalkEntry* entries = nullptr;
  int capacity = 0;
  do {
    const bool isFolder = rec.attribute == kFindAttrFolder;
    // In a do-while loop, continue jumps to the condition, so a skipped entry still moves the
    // search on to the next one.
    if (isFolder && (!folders || rec.name[0] == 0)) continue;
    if (*count == capacity) {
      // Grows 64, 128, 256 and so on; the 65th entry causes the second allocation.
      capacity = capacity == 0 ? 64 : capacity * 2;
      auto* grown = static_cast<WalkEntry*>(std::realloc(entries, static_cast<size_t>(capacity) * sizeof(WalkEntry)));
      // A failed realloc leaves the old block valid, so the entries gathered so far are still
      // sorted and returned.
      if (grown == nullptr) break;
      entries = grown;
    }
    WalkEntry& e = entries[(*count)++];
    std::snprintf(e.name, sizeof e.name, "%s", rec.name);
    e.folder = isFolder;
    e.linked = rec.linked != 0;
  } while (IxelFindNextFile(&rec));
  IxelFindClose(&rec);
  if (entries != nullptr) std::qsort(entries, static_cast<size_t>(*count), sizeof(WalkEntry), CompareWalkEntries);
  return entries;
}

namespace {

// Calls the function at index fn with (path, kind); its numeric result becomes the flag.
int CallWalkFunction(ScriptState* L, int fn, const char* path, int kind, int flag) {
  lua_pushvalue(L, fn);
  PushScriptPathOfNative(L, path);
  lua_pushnumber(L, kind);
  lua_call(L, 2, 1);
  // A result that is no number, nil and false included, leaves the flag as it was, so a function
  // that returns nothing lets the walk go on. A numeric 0 ends it, and so does 0.5, which the cast
  // cuts to 0.
  if (lua_type(L, -1) == LUA_TNUMBER) flag = static_cast<int>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  return flag;
}

// Walks the folder (its path ending with '/'): files first, then folders; the names are kept
// in a Lua table during the calls, so that nothing of C is held when a call raises.
int WalkScriptFolder(ScriptState* L, const char* folder, const char* pattern, int fn, bool recursive,
                     bool withFolders, int depth) {
  int count = 0;
  WalkEntry* entries = ListWalkEntries(folder, pattern, recursive || withFolders, &count);
  // Asked for at each level, since each keeps its table on the stack while deeper ones run.
  lua_checkstack(L, 8);
  lua_newtable(L);
  const int table = lua_gettop(L);
  for (int i = 0; i < count; ++i) {
    // The first letter carries the kind, F for a file, D for a folder and L for a linked folder,
    // and the name follows it: folder c becomes "Dc".
    lua_pushfstring(L, "%c%s", entries[i].folder ? (entries[i].linked ? 'L' : 'D') : 'F', entries[i].name);
    lua_rawseti(L, table, i + 1);
  }
  std::free(entries);
  int flag = 1;
  // Both passes go through the same sorted table. For /a/ holding b.mus and a folder c, the
  // function gets /a/b.mus with 0, then /a/c/ with 1 if folders are wanted, and then c is walked
  // if the walk is recursive. A flag of 0 ends both loops, at outer levels too, since it is passed
  // back up.
  for (int pass = 0; pass < 2 && flag != 0; ++pass)
    for (int i = 1; i <= count && flag != 0; ++i) {
      lua_rawgeti(L, table, i);
      char entry[260];
      std::snprintf(entry, sizeof entry, "%s", lua_tostring(L, -1));
      lua_pop(L, 1);
      const bool isFolder = entry[0] != 'F';
      if (isFolder != (pass == 1)) continue;
      char path[kIxelPathBufferSize];
      const int n = std::snprintf(path, sizeof path, isFolder ? "%s%s/" : "%s%s", folder, entry + 1);
      // A path cut short by snprintf would name something else, so such an entry is skipped. A
      // folder is also skipped when its path is longer than 778 characters.
      if (n < 0 || static_cast<size_t>(n) >= sizeof path || (isFolder && static_cast<size_t>(n) > kMaxFolderPath)) continue;
      if (!isFolder) {
        flag = CallWalkFunction(L, fn, path, 0, flag);
        continue;
      }
      if (withFolders) flag = CallWalkFunction(L, fn, path, 1, flag);
      // A linked folder is reported but not entered, which keeps a link to a parent folder from
      // sending the walk in circles. A function that answers 0 for a folder also prevents its
      // walk.
      if (flag != 0 && recursive && entry[0] == 'D' && depth < kMaxWalkDepth)
        flag = WalkScriptFolder(L, path, pattern, fn, recursive, withFolders, depth + 1);
    }
  lua_settop(L, table - 1);
  return flag;
}

int VSBrowseFolder(ScriptState* L) {
  if (lua_gettop(L) < 3 || !lua_isstring(L, 1) || !lua_isstring(L, 2) || !lua_isfunction(L, 3)) return 0;
  char folder[kIxelPathBufferSize];
  // The reduced size holds back a byte for the '/' appended below, which the walk needs because it
  // joins folder and name directly.
  std::snprintf(folder, sizeof folder - 1, "%s", GetRawStringArg(L, 1));
  ScriptPathToNative(folder);
  const size_t n = std::strlen(folder);
  if (n == 0 || !IsFolder(folder)) return 0;
  if (folder[n - 1] != '/') std::strcat(folder, "/");
  char pattern[64];
  std::snprintf(pattern, sizeof pattern, "%s", lua_tostring(L, 2));
  if (pattern[0] == 0) std::snprintf(pattern, sizeof pattern, "*.*");
  const bool recursive = lua_gettop(L) >= 4 && GetIntArg(L, 4) != 0;
  const bool withFolders = lua_gettop(L) >= 5 && GetIntArg(L, 5) != 0;
  const int flag = WalkScriptFolder(L, folder, pattern, 3, recursive, withFolders, 0);
  // 1 means that the walk ran to its end, 0 that the function stopped it. Wrong arguments or a
  // missing folder return nothing instead.
  lua_pushnumber(L, flag != 0 ? 1 : 0);
  return 1;
}

int VSTemporaryFileName(ScriptState* L) {
  const char* folder = TemporaryFolder();
  char name[32], path[kIxelPathBufferSize];
  // The counter moves past names that exist on disk, but not past the one handed out: with
  // VXtmp0.tmp present the result is VXtmp1.tmp, and it stays so until that file is created.
  for (;; ++gFileFolders.counter) {
    std::snprintf(name, sizeof name, "VXtmp%d.tmp", static_cast<int>(gFileFolders.counter));
    std::snprintf(path, sizeof path, "%s%s", folder, name);
    if (!EntryExists(path)) break;
  }
  bool known = false;
  // The same name can come up again for one state while its file does not exist, so it is recorded
  // once per owner.
  for (const TemporaryName* t = gFileFolders.names; t != nullptr; t = t->next)
    if (t->owner == L && std::strcmp(t->name, name) == 0) known = true;
  if (!known) {
    auto* t = static_cast<TemporaryName*>(std::calloc(1, sizeof(TemporaryName)));
    if (t != nullptr) {
      t->owner = L;
      std::snprintf(t->name, sizeof t->name, "%s", name);
      t->next = gFileFolders.names;
      gFileFolders.names = t;
    }
  }
  lua_pushstring(L, name);
  return 1;
}

struct ExtensionFormat {
  const char* extension;
  int format;
};
const ExtensionFormat kExtensionFormats[] = {
    {"mus", 1},  {"vor", 1},  {"mu3", 3},  {"mux", 2},  {"kar", 6},  {"mid", 5},  {"cmf", 8},
    {"abc", 9},  {"mut", 13}, {"tab", 10}, {"brt", 18}, {"aif", 14}, {"wav", 15}, {"mp3", 21},
    {"ogg", 24}, {"xml", 26}, {"musicxml", 26}, {"mxl", 28}, {"xmz", 27}};

int VSConvertFileExtensionToFileFormat(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  const char* path = GetRawStringArg(L, 1);
  const char* slash = std::strrchr(path, '/');
  // The dot is looked for after the last '/', so "/a.b/song" has no extension and gives -1, while
  // "song.MID" gives 5.
  const char* dot = std::strrchr(slash != nullptr ? slash : path, '.');
  int format = -1;
  for (const ExtensionFormat& e : kExtensionFormats)
    if (format < 0 && dot != nullptr && strcasecmp(dot + 1, e.extension) == 0) format = e.format;
  lua_pushnumber(L, format);
  return 1;
}

int VSAddExtension(ScriptState* L) {
  if (lua_gettop(L) != 2) return 0;
  char name[kIxelPathBufferSize];
  std::snprintf(name, sizeof name, "%s", GetStringArg(L, 1));
  char* slash = std::strrchr(name, '/');
  char* dot = std::strrchr(slash != nullptr ? slash : name, '.');
  // Cuts the old extension, so this replaces rather than adds: "song.old.mus" with "mid" becomes
  // "song.old.mid". A dot in a folder name is left alone, as the search starts at the last '/'.
  if (dot != nullptr) *dot = 0;
  const size_t n = std::strlen(name);
  std::snprintf(name + n, sizeof name - n, ".%s", GetStringArg(L, 2));
  lua_pushstring(L, name);
  return 1;
}

int VSFileModificationTime(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 1, path);
  const int64_t mac = GetFileModDate(path);
  // The script gets seconds counted from the other epoch, as an unsigned 32-bit value; the
  // subtraction is done in 64 bits before the cast.
  lua_pushnumber(L, static_cast<uint32_t>(mac - kMacEpochOffset));
  return 1;
}

int VSFileCreationTime(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 1, path);
  // The date comes from GetFileChangeDate, and an entry that does not exist gives 0.
  lua_pushnumber(L, EntryExists(path) ? static_cast<uint32_t>(GetFileChangeDate(path) - kMacEpochOffset) : 0);
  return 1;
}

int VSGetFileLabel(ScriptState* L) {
  // Looks at the argument alone and at no file: a single string gives -1, anything else 0. A
  // number does not pass for a string, since lua_type is tested.
  lua_pushnumber(L, lua_gettop(L) == 1 && lua_type(L, 1) == LUA_TSTRING ? -1 : 0);
  return 1;
}

int VSCreateFolder(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  char path[kIxelPathBufferSize];
  ScriptPathArg(L, 1, path);
  const size_t n = std::strlen(path);
  // Drops one trailing '/', but leaves "/" itself, which would otherwise become empty.
  if (n > 1 && path[n - 1] == '/') path[n - 1] = 0;
  const int made = path[0] != 0 ? MakeNewFolder(path) : -1;
  // The folder is looked up after the call, so 0 is returned just when it is there; an empty path
  // gives -37.
  lua_pushnumber(L, made >= 0 && IsFolder(path) ? 0 : -37);
  return 1;
}

// The path of a standard folder made current by go, with a trailing '/'; "" when unknown.
void StandardFolder(OSErr (*go)(), char* out, size_t size) {
  out[0] = 0;
  // go changes the current directory, so the push and the pop must stay paired, with no return
  // between them.
  PushPath("ScriptFolders");
  if (go() == noErr) GetCurrentDirPath(out, static_cast<int32_t>(size));
  PopPath("ScriptFolders");
  const size_t n = std::strlen(out);
  // The size test leaves room for both the '/' and the terminator.
  if (n > 0 && out[n - 1] != '/' && n + 1 < size) std::strcat(out, "/");
}

int PushStandardFolder(ScriptState* L, OSErr (*go)(), const char* sub) {
  char path[kIxelPathBufferSize];
  StandardFolder(go, path, sizeof path);
  if (sub != nullptr) {
    const size_t n = std::strlen(path);
    // Appends the subfolder and its closing '/', taking at most 780 characters of the name.
    // "Export/XML" adds "Export/XML/" to the documents folder.
    std::snprintf(path + n, sizeof path - n, "%.780s/", sub);
  }
  PushScriptPathOfNative(L, path);
  return 1;
}

// "Drums" and "Patterns" (and for the installation "Voices") named as their folders are.
const char* SettingsFolderName(const char* sub, bool system) {
  if (strcasecmp(sub, "Drums") == 0) return "Drum Bank";
  if (strcasecmp(sub, "Patterns") == 0) return "Pattern Bank";
  if (system && strcasecmp(sub, "Voices") == 0) return "Vocalith/Voices";
  return sub;
}

int VSGetUserPathName(ScriptState* L) { return PushStandardFolder(L, VaDossierDocuments, nullptr); }
int VSGetUserMusicPathName(ScriptState* L) { return PushStandardFolder(L, VaDossierDocuments, "Music"); }

int VSGetUserExportPathName(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  char sub[800];
  std::snprintf(sub, sizeof sub, "Export/%s", GetStringArg(L, 1));
  return PushStandardFolder(L, VaDossierDocuments, sub);
}

int VSGetUserSettingsPathName(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  return PushStandardFolder(L, VaDossierReglagesUtilisateur, SettingsFolderName(GetStringArg(L, 1), false));
}

int VSGetSystemSettingsPathName(ScriptState* L) {
  if (lua_gettop(L) != 1) return 0;
  return PushStandardFolder(L, VaDossierDepart, SettingsFolderName(GetStringArg(L, 1), true));
}

int VSGetDocumentationPathName(ScriptState* L) { return PushStandardFolder(L, VaDossierDocs, nullptr); }

int VSGetPreferencesPathName(ScriptState* L) {
  char path[kIxelPathBufferSize];
  StandardFolder(VaDossierPreferences, path, sizeof path);
  const size_t n = std::strlen(path);
  std::snprintf(path + n, sizeof path - n, "VorScript/");
  // Unlike the other standard paths, this one is also created, so that a script can write into it
  // at once.
  MakeFolderPath(path);
  PushScriptPathOfNative(L, path);
  return 1;
}

// Load ([path [, fit [, show [, argument 4 [, accept unlocked [, adapt sounds [, audio question
// [, ask instruments [, recent files [, quantize box]]]]]]]]]]): a Score object, or nothing.
// The audio question (7) changes nothing: the loader's audio import asks no question.
int VSLoad(ScriptState* L) {
  const int n = lua_gettop(L);
  char path[kIxelPathBufferSize] = "";
  if (n >= 1 && lua_type(L, 1) == LUA_TSTRING) ScriptPathArg(L, 1, path);
  // An argument that is missing or nil takes the default, so a script can pass nil to reach a
  // later option.
  auto option = [L, n](int k, int32_t absent) { return n >= k && !lua_isnil(L, k) ? GetIntArg(L, k) : absent; };
  ReglagesGenerauxRecord& prefs = ReglagesGeneraux();
  const bool fit = option(2, prefs.IsAutoSizeWindow != 0 ? 1 : 0) != 0;
  const bool show = option(3, 1) != 0;
  const bool acceptUnlocked = option(5, 0) != 0;
  const bool adaptSounds = option(6, 1) != 0;
  const bool askInstruments = option(8, 1) != 0;
  const bool recent = option(9, 1) != 0;
  const int32_t quantize = option(10, -1);
  // The preference block comes back whole after the load (its warning, import and quantize switches).
  const ReglagesGenerauxRecord saved = prefs;
  DocumentPartition* doc = CreeFenetreDocument(0);
  if (doc == nullptr) return 0;
  prefs.IsAutoSizeWindow = fit ? 1 : 0;
  // The default of -1 and values above 2 leave the user's own quantize setting in force.
  if (quantize >= 0 && quantize <= 2) prefs.IsOpenMIDIQuantizeBox = quantize;
  prefs.MIDIImportSplitStaves = prefs.MIDIImportTraiteChorusCommeCourbe = prefs.MIDIImportTraiteVolumeCommeCourbe = 0;
  prefs.ProcesseursEffetsMidi = prefs.MidiVelociteMidi = 0;
  // Without recent files the file stays out of the list for this load.
  const RappelsFichiers rappels = Rappels();
  if (!recent) {
    // A copy with one callback replaced, so the others keep working during the load.
    RappelsFichiers sans = rappels;
    sans.fichierRecent = [](const char*, bool) {};
    InstalleRappelsFichiers(sans);
  }
  // The password and sound-adaptation switches hold for this load only.
  const bool savedAccept = GetAcceptUnlockedDocument();
  const bool savedAdapt = GetSoundAdaptation();
  SetAcceptUnlockedDocument(acceptUnlocked);
  SetSoundAdaptation(adaptSounds);
  // An empty path is passed as null.
  bool loaded = OnLoadSimple(doc, path[0] != 0 ? path : nullptr, show, -1, nullptr, askInstruments);
  // A load without alerts skips the opening lock: the password is asked here.
  if (loaded && IsOuvertureProtegee(doc, false)) loaded = DemandeMotDePasseDocument(doc);
  // The restoring comes before the test of loaded, so a failed load or a refused password puts the
  // settings back as well.
  SetSoundAdaptation(savedAdapt);
  SetAcceptUnlockedDocument(savedAccept);
  if (!recent) InstalleRappelsFichiers(rappels);
  ReglagesGeneraux() = saved;
  if (!loaded) {
    // The window was created before the load, so a failure has to discard it here.
    ScriptDiscardScore(doc);
    return 0;
  }
  // In the single-document mode the window is left as the loader made it.
  const bool kiosk = rappels.modeKiosque();
  const ScriptDocumentServices& services = ScriptScoreServices();
  // Chosen by the second argument, or by the user's window preference when it is absent. A service
  // may be unset, hence the null tests.
  void (*arrange)(DocumentPartition*) = fit ? services.autoSize : services.layOut;
  if (!kiosk && arrange != nullptr) arrange(doc);
  if (!kiosk && services.retitle != nullptr) services.retitle(doc);
  return ScriptAdoptScore(L, doc, show && !kiosk);
}

// Defines the globals; the names collected as keywords are a separate list, kFileGlobalNames, so a
// function added here has to be entered there too to be offered.
const ScriptFileGlobal kFolderGlobals[] = {
    {"Load", VSLoad},
    {"BrowseFolder", VSBrowseFolder},
    {"TemporaryFileName", VSTemporaryFileName},
    {"ConvertFileExtensionToFileFormat", VSConvertFileExtensionToFileFormat},
    {"AddExtension", VSAddExtension},
    {"FileModificationTime", VSFileModificationTime},
    {"FileCreationTime", VSFileCreationTime},
    {"GetFileLabel", VSGetFileLabel},
    {"CreateFolder", VSCreateFolder},
    {"GetUserPathName", VSGetUserPathName},
    {"GetUserMusicPathName", VSGetUserMusicPathName},
    {"GetUserExportPathName", VSGetUserExportPathName},
    {"GetUserSettingsPathName", VSGetUserSettingsPathName},
    {"GetSystemSettingsPathName", VSGetSystemSettingsPathName},
    {"GetDocumentationPathName", VSGetDocumentationPathName},
    {"GetPreferencesPathName", VSGetPreferencesPathName},
};

}  // namespace

void RegisterScriptFolderFunctions(ScriptState* state) { SetScriptFileGlobals(state, kFolderGlobals); }

void ReleaseScriptTemporaryNames(ScriptState* state) {
  // Read directly and not through TemporaryFolder, so closing a state does not set the folder up.
  // If it is empty, the records are freed and no file is deleted.
  const char* folder = GetCheminDossierTemporaire();
  for (TemporaryName** p = &gFileFolders.names; *p != nullptr;) {
    TemporaryName* t = *p;
    if (t->owner != state) {
      p = &t->next;
      continue;
    }
    if (folder[0] != 0) {
      char path[kIxelPathBufferSize];
      std::snprintf(path, sizeof path, "%s%s", folder, t->name);
      DeleteFileByPath(path);
    }
    *p = t->next;
    // p is not moved after a removal, as it already points at the link to the following record.
    std::free(t);
  }
}

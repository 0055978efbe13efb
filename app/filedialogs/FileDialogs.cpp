#include "app/filedialogs/FileDialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/filedialogs/FilePreview.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/prefs/PrefsDialoguesFichiers.h"
#include "toolkit/events/IxelStartup.h"
#include "app/shell/DialoguesApplication.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "script/TypesFichiersScripts.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelMimeTypes.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelKeyMap.h"

namespace {

constexpr OSType kKindAudioExport = FourCC("DIGI");
constexpr OSType kKindScores = FourCC("DREL");
constexpr int16_t kMessageSavePrompt = 48;
constexpr int16_t kMessageOpenPrompt = 288;
constexpr int16_t kScoreFilterResource = 128;
constexpr int16_t kFileTypeMenu = 6;
constexpr size_t kTextSize = 2048;
constexpr Point kDefaultWhere = {-1, -1};
constexpr const char* kEveryFile = "|*.*|*.*|";

struct AudioType {
  const char* label;
  const char* pattern;
  int32_t kind;
};
constexpr AudioType kAudioTypes[] = {
    {"Wave (*.wav)", "*.wav", 15}, {"Aiff (*.aif)", "*.aif", 14},      {"Mpeg (*.mp3)", "*.mp3", 21},
    {"Brut (*.raw)", "*.raw", 18}, {"Vorbis Ogg (*.ogg)", "*.ogg", 24},
};

// What every dialog puts back, whatever its outcome.
struct DialogFrame {
  uint8_t paletteMode;
};

// The kinds of the program's own documents, from the type package in the install folder's
// Desktop/: the selector names a score by them, not by what the machine's database says of
// the same extension.
void AddDocumentKinds() {
  char folder[kIxelPathBufferSize] = "";
  PushPath("AddDocumentKinds");
  if (ChangeToStandardFolder(2) == noErr) GetCurrentFolderPath(folder);
  PopPath("AddDocumentKinds");
  if (!folder[0]) return;
  const size_t n = strlen(folder);
  char package[kIxelPathBufferSize];
  if (snprintf(package, sizeof package, "%s%sDesktop/tessaro.xml", folder, folder[n - 1] == '/' ? "" : "/") <
      static_cast<int>(sizeof package))
    AddOwnMimePackage(package);
}

DialogFrame BeginDialog() {
  AddDocumentKinds();
  FermeBulleAide();
  DialogFrame frame{GetModePalettes()};
  SetModePalettes(0);
  // The file selector is a document-class window: the floating palettes would cover it.
  MontrePalettes(false);
  return frame;
}

void EndDialog(const DialogFrame& frame) {
  MontrePalettes(true);
  SetModePalettes(frame.paletteMode);
  TraiteEvenementsDialogues();
}

void EnterKindFolder(OSType kind) {
  if (kind != kFileKindCurrentFolder) VaDossierTypeFichier(kind);
}

bool PlainDialogs() { return GetPrefsDialoguesFichiers().plainDialogs; }
IxelPreviewProc PreviewProc() { return GetPrefsDialoguesFichiers().previews ? FilePreviewEntry : nullptr; }
bool ShiftHeld() { return IsShiftHeldOnDisplay() || IsKeyCodeDown(kShiftKeyCode); }

// A name that does not fit is refused rather than cut: a cut name would name another file.
bool CopyWhole(char* dst, size_t size, const char* text) {
  if (!dst || size == 0 || strlen(text) >= size) return false;
  strcpy(dst, text);
  return true;
}

// The open dialog over the prompt and filter text; the name into the buffer.
bool RunOpenDialog(char* name, size_t size, const char* promptAndFilter, bool plain, FileFilterProc filter,
                   OSType kind, bool enterKindFolder) {
  const DialogFrame frame = BeginDialog();
  if (enterKindFolder) EnterKindFolder(kind);
  // The open dialog's own remembered folder is set (not the save one), so that it opens there.
  RememberOpenFolder();
  StandardFileReply reply;
  StandardOpenFile(kDefaultWhere, promptAndFilter, &reply, plain, filter, nullptr, PreviewProc(), 0);
  bool ok = reply.good != 0;
  if (ok) {
    reply.name[sizeof reply.name - 1] = 0;
    ok = CopyWhole(name, size, reply.name);
  }
  if (ok) MemoriseDossierTypeFichier(kind);
  EndDialog(frame);
  return ok;
}

// The open prompt and filter of an extension list (both empty for an empty list).
void OpenPromptAndFilter(const char* extensions, char* dst, size_t size) {
  dst[0] = 0;
  if (!extensions || !*extensions) return;
  // The list is a "%s" argument; a translated format with other conversions is not used.
  const char* format = FormatMessage(kMessageOpenPrompt, "ss", "Open a file of type %s (%s)");
  char prompt[kTextSize];
  snprintf(prompt, sizeof prompt, format, extensions, extensions);
  // The message may hold a '|' of its own: the prompt stops there.
  if (char* bar = strchr(prompt, '|')) *bar = 0;
  char filter[kTextSize];
  BuildTypeFilter(extensions, filter, sizeof filter);
  // Cut to the destination's size.
  const std::string both = std::string(prompt) + filter;
  snprintf(dst, size, "%s", both.c_str());
}

}  // namespace

void BuildTypeFilter(const char* extensions, char* dst, size_t size) {
  if (!dst || size == 0) return;
  dst[0] = 0;
  if (!extensions) return;
  char patterns[kTextSize] = "";
  size_t used = 0;
  const char* p = extensions;
  while (*p) {
    const char* comma = strchr(p, ',');
    const size_t n = comma ? static_cast<size_t>(comma - p) : strlen(p);
    const int written = snprintf(patterns + used, sizeof patterns - used, "%s*.%.*s", used ? ";" : "",
                                 static_cast<int>(n), p);
    if (written < 0 || used + static_cast<size_t>(written) >= sizeof patterns) break;
    used += static_cast<size_t>(written);
    p += n;
    if (*p == ',') ++p;
  }
  snprintf(dst, size, "|%s|%s|", extensions, patterns);
}

bool AskSaveFileName(char* name, size_t size, OSType kind, int16_t promptMessage) {
  if (!name || size == 0) return false;
  const DialogFrame frame = BeginDialog();
  EnterKindFolder(kind);
  // The save dialog's own remembered folder is set (not the open one), so that it opens there.
  RememberSaveFolder();
  StandardFileReply reply;
  StandardSaveFileTyped(kDefaultWhere, GetChaineMessage(promptMessage), name, size, "", &reply,
                        PlainDialogs(), PreviewProc(), 0);
  const bool ok = reply.good != 0;
  if (ok) MemoriseDossierTypeFichier(kind);
  EndDialog(frame);
  return ok;
}

bool AskOpenFileName(char* name, size_t size, const char* extensions, FileFilterProc filter, OSType kind) {
  char text[kTextSize];
  OpenPromptAndFilter(extensions, text, sizeof text);
  const bool plain = PlainDialogs() || (extensions && *extensions && ShiftHeld());
  return RunOpenDialog(name, size, text, plain, filter, kind, true);
}

int16_t AskFileNameSaveTyped(char* name, size_t size, const char* typeFilter) {
  if (!name || size == 0) return 0;
  const DialogFrame frame = BeginDialog();
  const int32_t saveFolder = GetSaveFolderID();
  if (saveFolder > 0) SetCurrentFolderByID(kToolkitVolume, saveFolder);
  StandardFileReply reply;
  const int16_t type = StandardSaveFileTyped(kDefaultWhere, GetChaineMessage(kMessageSavePrompt), name, size,
                                             typeFilter ? typeFilter : "", &reply, PlainDialogs(), PreviewProc(), 0);
  EndDialog(frame);
  return reply.good ? type : 0;
}

int32_t AskAudioExportFile(char* name, size_t size) {
  if (!name || size == 0) return -1;
  VaDossierTypeFichier(kKindAudioExport);
  RememberSaveFolder();
  char filter[kTextSize] = "";
  for (const AudioType& t : kAudioTypes) {
    const size_t used = strlen(filter);
    snprintf(filter + used, sizeof filter - used, "|%s|%s", t.label, t.pattern);
  }
  strncat(filter, "|", sizeof filter - strlen(filter) - 1);
  NomFichierNumerote("Export", name, static_cast<int32_t>(size));
  const int16_t type = AskFileNameSaveTyped(name, size, filter);
  if (type < 1 || type > static_cast<int16_t>(sizeof kAudioTypes / sizeof kAudioTypes[0])) return -1;
  const int32_t kind = kAudioTypes[type - 1].kind;
  // The extension is set in a buffer with room for it; a name it would not fit is refused.
  char named[kTextSize + 16];
  if (!CopyWhole(named, kTextSize, name)) return -1;
  ExtensionSelonType(named, kind);
  if (!CopyWhole(name, size, named)) return -1;
  MemoriseDossierTypeFichier(kKindAudioExport);
  return kind;
}

char** AskFileNames(const char* extensions, FileFilterProc filter, OSType kind) {
  char filterText[kTextSize];
  if (extensions && *extensions)
    BuildTypeFilter(extensions, filterText, sizeof filterText);
  else
    snprintf(filterText, sizeof filterText, "%s", kEveryFile);
  const DialogFrame frame = BeginDialog();
  EnterKindFolder(kind);
  RememberOpenFolder();
  char** paths =
      StandardOpenFiles(kDefaultWhere, "", filterText, PlainDialogs(), filter, nullptr, PreviewProc(), 0);
  if (paths) MemoriseDossierTypeFichier(kind);
  EndDialog(frame);
  return paths;
}

bool AskScoreFileName(char* name, size_t size, OSType kind) {
  char text[kTextSize];
  snprintf(text, sizeof text, "%s", GetChaineRessourceC(kScoreFilterResource));
  ScriptFileTypes(text, sizeof text);
  // The file-type menu stands in the hierarchical list while the dialog runs.
  MenuRef types = GetMenu(kFileTypeMenu);
  if (types) InsertMenu(types, -1);
  const bool ok = RunOpenDialog(name, size, text, PlainDialogs(), nullptr, kind, true);
  if (types) {
    DeleteMenu(kFileTypeMenu);
    DisposeMenu(types);
  }
  return ok;
}

bool AskMusicFilePath(char* path, size_t size, const char* extensions) {
  if (!path || size == 0) return false;
  char saved[kIxelPathBufferSize] = "";
  const bool hadFolder = GetCurrentFolderPath(saved) != 0;
  // A path in the buffer opens the dialog in its folder, in place of the kind's.
  bool inPathFolder = false;
  if (path[0]) {
    char folder[kIxelPathBufferSize];
    if (CopyWhole(folder, sizeof folder, path)) {
      if (char* slash = strrchr(folder, '/')) {
        slash[1] = 0;
        inPathFolder = ChangeToFolderPath(folder) != 0;
      }
    }
  }
  char text[kTextSize];
  OpenPromptAndFilter(extensions, text, sizeof text);
  const bool plain = PlainDialogs() || (extensions && *extensions && ShiftHeld());
  char name[kIxelPathBufferSize];
  bool ok = RunOpenDialog(name, sizeof name, text, plain, nullptr, kKindScores, !inPathFolder);
  if (ok) {
    char folder[kIxelPathBufferSize] = "";
    char full[2 * kIxelPathBufferSize];
    ok = GetCurrentFolderPath(folder) != 0;
    if (ok) {
      snprintf(full, sizeof full, "%s%s", folder, name);
      ok = CopyWhole(path, size, full);
    }
  }
  if (hadFolder) ChangeToFolderPath(saved);
  return ok;
}

bool AskFolderName(char* path, size_t size) {
  if (!path || size == 0) return false;
  const DialogFrame frame = BeginDialog();
  char chosen[kIxelPathBufferSize];
  const bool ok = StandardChooseFolder(path[0] ? path : nullptr, chosen, sizeof chosen, PlainDialogs(),
                                       PreviewProc(), 0) &&
                  CopyWhole(path, size, chosen);
  EndDialog(frame);
  return ok;
}

void RememberOpenFolder() {
  int32_t id = 0;
  if (GetCurrentVolAndDir(nullptr, &id) == noErr && id > 0) SetOpenFolderID(id);
}

void RememberSaveFolder() {
  int32_t id = 0;
  if (GetCurrentVolAndDir(nullptr, &id) == noErr && id > 0) SetSaveFolderID(id);
}

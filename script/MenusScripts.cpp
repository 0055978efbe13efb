/*
 * Finds script and interface files in two folder trees, lists them in the script menu and its
 * submenus, and runs them by menu position or by name. A rebuild reads the folders into temporary
 * lists, then FillScriptMenus gives each script its menu and item numbers and copies it into
 * gCatalogue. Lookups by name, position or index search that shared list, so they find nothing
 * before RebuildScriptCatalogue has run. The catalogue pages take another path: they read the
 * folders again and leave the menus and gCatalogue alone.
 */
#include "script/MenusScripts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/drawing/JeuPictures.h"
#include "engine/paths/Dossiers.h"
#include "script/JournalScript.h"
#include "script/engine/ScriptEngine.h"
#include "script/objects/ScriptDialog.h"
#include "script/tools/ScriptWindows.h"
#include "script/tools/manual/ScriptArchive.h"
#include "toolkit/carbon/IxelCarbonHelpers.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

constexpr int kMaxScriptFolders = kLastScriptSubmenu - kFirstScriptSubmenu + 1;
// Items of menu 1010 before the scripts: "Script catalogue", the two new interface items and a
// separator.
constexpr int16_t kFixedScriptItems = 3;
// The fixed items are 1 to 3 and the separator added by FillScriptMenus is 4, so the first script
// is item 5.
constexpr int16_t kFirstScriptItem = kFixedScriptItems + 2;

// menu and item stay 0 until FillScriptMenus numbers the script.
struct CatalogueScript {
  std::string name;  // the file name without its extension
  std::string path;
  int16_t menu = 0;
  int16_t item = 0;
};

struct ScriptFolder {
  std::string name;
  std::vector<CatalogueScript> scripts;
};

struct Catalogue {
  std::vector<CatalogueScript> scripts;  // every script, the top folder's first
  int submenus = 0;                      // submenus made in the menu list
  std::string running;                   // the catalogue script that runs
};
Catalogue gCatalogue;
void ResetCatalogue() { gCatalogue = Catalogue{}; }
[[maybe_unused]] const bool kCatalogueReset = RegisterStateReset(StateLayer::kUpper, ResetCatalogue);

// The length test asks for at least one character before the extension, and case does not count:
// "A.VOS" passes, ".vos" does not.
bool IsScriptFileName(const char* name) {
  const size_t n = std::strlen(name);
  return n > 4 && name[0] != '.' && strcasecmp(name + n - 4, ".vos") == 0;
}

// The plain files (folders false) or the folders of a folder, by name.
std::vector<std::string> FolderEntries(const std::string& folder, bool folders) {
  std::vector<std::string> names;
  // The search changes the current folder, so it is saved here and put back by PopPath, whether or
  // not the folder could be entered.
  PushPath("FolderEntries");
  if (ChangeToFolderPath(folder.c_str())) {
    FindFileRec rec{};
    rec.recordSize = kFindFileRecSize;
    rec.attributeMask = folders ? kFindAttrFolder : 0;
    if (IxelFindFirstFile("*", &rec)) {
      do {
        const bool isFolder = rec.attribute == kFindAttrFolder;
        if (isFolder == folders && rec.name[0] != '.') names.emplace_back(rec.name);
      } while (IxelFindNextFile(&rec));
      IxelFindClose(&rec);
    }
  }
  PopPath("FolderEntries");
  // Sorted by bytes, so the order does not depend on the file system, and capitals come before
  // small letters: "Zeta" precedes "alpha".
  std::sort(names.begin(), names.end());
  return names;
}

// An empty path stays empty. A slash added to it would turn a failure into the root folder.
std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// The path of the folder the call makes current and `sub` in it, "" when it fails or the folder
// found is not named `expected` (a missing optional install folder leaves the install folder
// current).
std::string FolderOf(OSErr (*go)(), const char* sub, const char* expected) {
  std::string path;
  PushPath("FolderOf");
  char buffer[kIxelPathBufferSize] = "";
  if (go() == noErr && GetCurrentFolderPath(buffer) != 0) path = WithSlash(buffer);
  PopPath("FolderOf");
  const size_t n = std::strlen(expected);
  // The leading slash in `expected` makes the whole folder name count: "/Scripts/" accepts a path
  // ending in "/scripts/" but not one ending in "/MyScripts/". An empty `expected` skips the test.
  if (n > 0 && (path.size() < n || strcasecmp(path.c_str() + path.size() - n, expected) != 0)) path.clear();
  if (!path.empty()) path += sub;
  if (!path.empty() && !IsFolder(path.c_str())) path.clear();
  return path;
}

bool IsInterfaceFileName(const char* name) {
  const size_t n = std::strlen(name);
  return n > 4 && name[0] != '.' && strcasecmp(name + n - 4, ".vof") == 0;
}

// `folder` must end with a slash, since file names are joined to it directly.
void AddScripts(const std::string& folder, std::vector<CatalogueScript>* into) {
  const std::vector<std::string> files = FolderEntries(folder, false);
  for (const std::string& file : files) {
    const bool interface = IsInterfaceFileName(file.c_str());
    if (!interface && !IsScriptFileName(file.c_str())) continue;
    // A script beside an interface file of its name is that file's companion.
    if (!interface && IsRegularFile((folder + file.substr(0, file.size() - 4) + ".vof").c_str())) continue;
    CatalogueScript s;
    // Both accepted extensions are four characters long with their dot, so this cut leaves the
    // bare name.
    s.name = file.substr(0, file.size() - 4);
    s.path = folder + file;
    into->push_back(s);
  }
}

bool ByName(const CatalogueScript& a, const CatalogueScript& b) { return a.name < b.name; }

// The catalogue of the two script folders: the top folders' scripts, then one list a subfolder.
void ReadCatalogue(std::vector<CatalogueScript>* top, std::vector<ScriptFolder>* folders) {
  const std::string roots[] = {FolderOf(VaDossierScripts, "", "/Scripts/"),
                               FolderOf(VaDossierReglagesUtilisateur, "Scripts/", "")};
  for (const std::string& root : roots) {
    if (root.empty()) continue;
    AddScripts(root, top);
    for (const std::string& sub : FolderEntries(root, true)) {
      if (strcasecmp(sub.c_str(), "Includes") == 0) continue;
      // Subfolders of the same name in both roots share one list, and so one submenu.
      auto same = std::find_if(folders->begin(), folders->end(), [&](const ScriptFolder& f) { return f.name == sub; });
      if (same == folders->end()) {
        // Each folder needs a submenu id of its own, and the range holds kMaxScriptFolders of
        // them. A folder already listed still receives scripts once the limit is reached.
        if (static_cast<int>(folders->size()) >= kMaxScriptFolders) {
          LogPrintf("Script catalogue: the folder '%s' is left out (%d folders at most)", sub.c_str(), kMaxScriptFolders);
          continue;
        }
        folders->push_back(ScriptFolder{sub, {}});
        // Adding to the vector may move its contents, so the iterator is taken again.
        same = folders->end() - 1;
      }
      AddScripts(WithSlash(root + sub), &same->scripts);
    }
  }
  // The stable sort keeps scripts of equal name in the order of the roots. As ScriptNamed gives
  // the first match, the one from the first root wins within a list.
  std::stable_sort(top->begin(), top->end(), ByName);
  for (ScriptFolder& f : *folders) std::stable_sort(f.scripts.begin(), f.scripts.end(), ByName);
}

void RemoveScriptMenus(MenuRef scripts) {
  // A submenu may be missing from the range when it could not be made, so each handle is tested.
  // It leaves the menu list before it is disposed of.
  for (int i = 0; i < gCatalogue.submenus; ++i) {
    const int16_t id = static_cast<int16_t>(kFirstScriptSubmenu + i);
    if (MenuRef sub = GetMenuHandle(id)) {
      DeleteMenu(id);
      DisposeMenu(sub);
    }
  }
  gCatalogue.submenus = 0;
  if (scripts != nullptr)
    while (CountMenuItems(scripts) > kFixedScriptItems) DeleteMenuItem(scripts, CountMenuItems(scripts));
}

// The numbers given here must follow the items really appended, as ScriptAt finds a script by them
// alone. With two top scripts, these are items 5 and 6 and the first submenu is item 7.
void FillScriptMenus(const std::vector<CatalogueScript>& top, const std::vector<ScriptFolder>& folders) {
  gCatalogue.scripts.clear();
  MenuRef scripts = GetMenuHandle(kMenuScriptsCatalogue);
  RemoveScriptMenus(scripts);
  if (scripts != nullptr && (!top.empty() || !folders.empty())) AppendMenuItemTextUTF8(scripts, "-");
  int16_t item = kFirstScriptItem;
  for (CatalogueScript s : top) {
    s.menu = kMenuScriptsCatalogue;
    s.item = item++;
    if (scripts != nullptr) AppendMenuItemTextUTF8(scripts, s.name.c_str());
    gCatalogue.scripts.push_back(s);
  }
  for (size_t f = 0; f < folders.size(); ++f) {
    const int16_t id = static_cast<int16_t>(kFirstScriptSubmenu + static_cast<int>(f));
    // Without a submenu the folder's scripts still enter the catalogue, so they can be run by
    // name.
    MenuRef sub = scripts != nullptr ? NewMenu(id, folders[f].name.c_str()) : nullptr;
    int16_t subItem = 1;
    for (CatalogueScript s : folders[f].scripts) {
      s.menu = id;
      s.item = subItem++;
      if (sub != nullptr) AppendMenuItemTextUTF8(sub, s.name.c_str());
      gCatalogue.scripts.push_back(s);
    }
    if (sub == nullptr) continue;
    // -1 puts the menu in the list as a submenu, outside the menu bar.
    InsertMenu(sub, -1);
    // Holds the last position used, not a count, so RemoveScriptMenus covers the whole range even
    // with gaps.
    gCatalogue.submenus = static_cast<int>(f) + 1;
    AppendMenuItemTextUTF8(scripts, folders[f].name.c_str());
    SetMenuItemHierarchicalID(scripts, item++, id);
  }
}

// The pointer leads into gCatalogue.scripts and is good only until the next rebuild.
const CatalogueScript* ScriptNamed(const char* name) {
  if (name == nullptr || name[0] == 0) return nullptr;
  for (const CatalogueScript& s : gCatalogue.scripts)
    if (strcasecmp(s.name.c_str(), name) == 0) return &s;
  return nullptr;
}

const CatalogueScript* ScriptAt(int16_t menuId, int16_t item) {
  for (const CatalogueScript& s : gCatalogue.scripts)
    if (s.menu == menuId && s.item == item) return &s;
  return nullptr;
}

void RunCatalogueEntry(const CatalogueScript& s) {
  const std::string path = s.path;  // the catalogue may be rebuilt while it runs
  // A script may start another one: the outer name is kept here and put back after the inner run.
  const std::string outer = gCatalogue.running;
  gCatalogue.running = s.name;
  if (IsInterfaceFileName(path.c_str())) OpenScriptFloatingWindow(path.c_str());
  else RunScriptInNewState(path.c_str(), 0);
  gCatalogue.running = outer;
}

}  // namespace

void RebuildScriptCatalogue() {
  PushPath("RebuildScriptCatalogue");
  char folder[kIxelPathBufferSize] = "";
  if (VaDossierUtilisateur() == noErr && GetCurrentFolderPath(folder) != 0) {
    const std::string cache = WithSlash(folder) + "ScriptCache.dat";
    if (IsRegularFile(cache.c_str())) DeleteFileByPath(cache.c_str());
  }
  PopPath("RebuildScriptCatalogue");
  // The folders are read into local lists first, and the menus change only once the reading is
  // done.
  std::vector<CatalogueScript> top;
  std::vector<ScriptFolder> folders;
  ReadCatalogue(&top, &folders);
  FillScriptMenus(top, folders);
}

void CommandeMenuScript(int16_t menuId, int16_t item) {
  // Item 1 rebuilds the catalogue. Items 2 to 4 match no script, because the scripts start at 5,
  // so they do nothing here.
  if (menuId == kMenuScriptsCatalogue && item == 1) {
    RebuildScriptCatalogue();
    return;
  }
  if (const CatalogueScript* s = ScriptAt(menuId, item)) RunCatalogueEntry(*s);
}

// Catalogue scripts declare no items of other menus yet, so no item has a script attached.
// Least form: no catalogue script declares items of other menus, so no item has a script attached.
void CommandeItemScript(int16_t menuId, int16_t item) {
  if (menuId == kMenuScriptsCatalogue || (menuId >= kFirstScriptSubmenu && menuId <= kLastScriptSubmenu)) return;
  if (const CatalogueScript* s = ScriptAt(menuId, item)) RunCatalogueEntry(*s);
}

// 1 means that the name was found and its script started, not that the script succeeded.
int RunCatalogueScript(const char* name) {
  const CatalogueScript* s = ScriptNamed(name);
  if (s == nullptr) return 0;
  RunCatalogueEntry(*s);
  return 1;
}

int16_t GetNbScriptsCatalogue() { return static_cast<int16_t>(gCatalogue.scripts.size()); }

// n counts from 0. `name` must have room for 256 bytes and `identifier` for 780; both are emptied
// first, so they hold an empty string when n is out of range.
bool GetNomScriptCatalogue(int16_t n, char* name, char* identifier) {
  if (name != nullptr) name[0] = 0;
  if (identifier != nullptr) identifier[0] = 0;
  if (n < 0 || n >= GetNbScriptsCatalogue()) return false;
  const CatalogueScript& s = gCatalogue.scripts[static_cast<size_t>(n)];
  if (name != nullptr) std::snprintf(name, 256, "%s", s.name.c_str());
  if (identifier != nullptr) std::snprintf(identifier, 780, "%s", s.name.c_str());
  return true;
}

bool FindCatalogueScript(const char* name, char* path, int32_t size) {
  const CatalogueScript* s = ScriptNamed(name);
  // A path that does not fit is refused, never cut: 10 characters need a size of 11 for the
  // closing zero. On failure `path` is left untouched.
  if (s == nullptr || path == nullptr || size <= 0 || s->path.size() >= static_cast<size_t>(size)) return false;
  std::memcpy(path, s->path.c_str(), s->path.size() + 1);
  return true;
}

namespace {

// The script's path with the extension given in place of its own.
std::string CheminIconeScript(const char* name, const char* extension) {
  char path[kIxelPathBufferSize];
  if (!FindCatalogueScript(name, path, static_cast<int32_t>(sizeof path))) return {};
  std::string chemin = path;
  const size_t point = chemin.rfind('.'), barre = chemin.rfind('/');
  // The dot counts only after the last slash, so a dot in a folder's name is never taken for the
  // extension. "Essai.vos" with ".bmp" gives "Essai.bmp" in the same folder.
  if (point != std::string::npos && (barre == std::string::npos || point > barre)) chemin.resize(point);
  chemin += extension;
  return FileExists(chemin.c_str()) ? chemin : std::string{};
}

}  // namespace

// The frame is moved to the origin, so only its size is given, and `out` is written only on
// success. A .bmp that cannot be decoded falls through to the .pct.
bool GetCadreIconeScript(const char* name, Rect* out) {
  if (name == nullptr || out == nullptr) return false;
  const std::string bmp = CheminIconeScript(name, ".bmp");
  if (!bmp.empty()) {
    Handle octets = ReadFileToHandle(bmp.c_str());
    PortRecord* image = octets != nullptr ? PortFromImageData(octets) : nullptr;
    // The file's bytes are released whether or not they gave an image.
    if (octets != nullptr) DisposeHandle(octets);
    if (image != nullptr) {
      *out = Rect{0, 0, static_cast<int16_t>(image->portRect.bottom - image->portRect.top),
                  static_cast<int16_t>(image->portRect.right - image->portRect.left)};
      DisposePort(image);
      return true;
    }
  }
  const std::string pct = CheminIconeScript(name, ".pct");
  PicHandle pic = !pct.empty() ? ChargeFichierPicture(pct.c_str()) : nullptr;
  if (pic == nullptr) return false;
  Rect cadre{};
  GetPictureFrame(pic, &cadre);
  KillPicture(pic);
  if (cadre.right <= cadre.left || cadre.bottom <= cadre.top) return false;
  *out = Rect{0, 0, static_cast<int16_t>(cadre.bottom - cadre.top), static_cast<int16_t>(cadre.right - cadre.left)};
  return true;
}

bool DessineIconeScript(const char* name, const Rect* r) {
  if (name == nullptr || r == nullptr) return false;
  const std::string bmp = CheminIconeScript(name, ".bmp");
  // Only a result of 1 counts as drawn; after any other the .pct is tried.
  if (!bmp.empty() && DrawImageFileInRect(bmp.c_str(), r, true, nullptr) == 1) return true;
  const std::string pct = CheminIconeScript(name, ".pct");
  PicHandle pic = !pct.empty() ? ChargeFichierPicture(pct.c_str()) : nullptr;
  if (pic == nullptr) return false;
  DrawPicture(pic, r);
  KillPicture(pic);
  return true;
}

// The buffer must have room for 256 bytes. It receives an empty string when no catalogue script
// runs.
void GetRunningScriptName(char* buffer) {
  if (buffer != nullptr) std::snprintf(buffer, 256, "%s", gCatalogue.running.c_str());
}

int32_t GetRunningScriptVersion() { return 0; }

bool GenerateScriptCataloguePages(const char* folder) {
  std::vector<CatalogueScript> top;
  std::vector<ScriptFolder> folders;
  ReadCatalogue(&top, &folders);
  std::vector<ScriptCatalogueEntry> entries;
  auto add = [&entries](const CatalogueScript& s, const std::string& section) {
    // Splits the path after its last slash: "/Scripts/a.vos" gives the file name "a.vos" and the
    // folder "/Scripts/".
    const size_t slash = s.path.rfind('/');
    ScriptCatalogueEntry e;
    e.fileName = s.path.substr(slash + 1);
    e.displayName = s.name;
    e.folder = s.path.substr(0, slash + 1);
    e.section = section;
    entries.push_back(e);
  };
  for (const CatalogueScript& s : top) add(s, "");
  for (const ScriptFolder& f : folders)
    for (const CatalogueScript& s : f.scripts) add(s, f.name);
  // The first result is kept in a variable and the second page is written before the two are
  // combined, so a failure of the first does not prevent the second.
  const bool english = WriteScriptArchivePage(entries, folder, "vorscripts.htm", 1, "index.htm", BuildProjectArchive);
  return WriteScriptArchivePage(entries, folder, nullptr, 0, "frindex.htm", nullptr) && english;
}

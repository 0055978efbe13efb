#include "toolkit/themes/IxelThemeFolder.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "toolkit/controls/IxelControls.h"
#include "toolkit/digest/IxelDigest.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeBrushes.h"
#include "toolkit/themes/IxelThemeCells.h"
#include "toolkit/themes/IxelThemePng.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/themes/IxelThemeSetup.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/IxelWindowGeometry.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultThemeName = "Ubuntu 9.1";

// Stays across resets: the current theme, loaded once by a program, with its background.
Collection gCurrentTheme = nullptr;
char gCurrentThemeName[256] = "";
Boolean gIsCustomTheme = 0;
char gStartupName[256] = "";
ThemeStartupHook gStartupHook = nullptr;
char gThemeFolderPath[781] = "";

// Stays across resets: the current theme's background.
struct BackgroundCache {
  PortRecord* port = nullptr;
  uint64_t digest = 0;
  int32_t size = -1;
} gBackground;

// The current folder, given back when the scope ends.
struct SavedFolder {
  char path[kIxelPathBufferSize];
  bool saved;
  SavedFolder() { saved = GetCurrentDirPath(path, sizeof path) != nullptr; }
  ~SavedFolder() {
    if (saved) ChdirPath(path);
  }
};

std::string CurrentDir() {
  char path[kIxelPathBufferSize];
  return GetCurrentDirPath(path, sizeof path) ? std::string(path) : std::string();
}

// Theme folders are made 0755 under the umask so that other users cannot plant themes.
bool MakeThemeFolder(const fs::path& path) {
  std::error_code ec;
  if (!fs::create_directory(path, ec) && !fs::is_directory(path, ec)) return false;
  fs::permissions(path, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove,
                  ec);
  return true;
}

bool HoldsSetupFile(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(folder / "setup.txt", ec);
}

// Sub-folders holding "setup.txt", sorted by name.
std::vector<std::string> ThemeFolders(const fs::path& root) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (it->is_directory(ec) && HoldsSetupFile(it->path())) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool CopyThemeFile(const fs::path& from, const fs::path& to) {
  FILE* in = fopen(from.c_str(), "rb");
  if (!in) return false;
  FILE* out = fopen(to.c_str(), "wb");
  if (!out) {
    fclose(in);
    return false;
  }
  char buffer[8192];
  size_t n;
  bool ok = true;
  while ((n = fread(buffer, 1, sizeof buffer, in)) > 0)
    if (fwrite(buffer, 1, n, out) != n) ok = false;
  fclose(in);
  if (fclose(out) != 0) ok = false;
  return ok;
}

// A 32-bit offscreen from picture bytes: PNG, else a picture.
PortRecord* PortFromPicture(const uint8_t* bytes, int32_t size) {
  ThemeImage image;
  if (DecodeThemeImage(bytes, size, &image)) {
    PortRecord* port = nullptr;
    if (image.width <= 32767 && image.height <= 32767)
      port = NewOffscreenPort(static_cast<int16_t>(image.width), static_cast<int16_t>(image.height), 32, 1);
    if (port && port->drawBase) {
      for (int32_t y = 0; y < image.height; ++y)
        memcpy(port->drawBase + static_cast<int64_t>(y) * port->rowBytes,
               image.pixels + static_cast<int64_t>(y) * image.width * 4,
               static_cast<size_t>(image.width) * 4);
    }
    FreeThemeImage(&image);
    return port;
  }
  Handle picture = IxelNewHandle(size, FourCC("Asl2"));
  if (!picture) return nullptr;
  if (size) memcpy(*picture, bytes, static_cast<size_t>(size));
  PortRecord* port = PictureToOffscreen(reinterpret_cast<PicHandle>(picture));
  IxelDisposeHandle(picture);
  return port;
}

}  // namespace

Collection GetCurrentTheme() { return gCurrentTheme; }
const char* GetCurrentThemeName() { return gCurrentThemeName; }
Boolean IsCustomTheme() { return gIsCustomTheme; }

Boolean SetThemeDir() {
  int16_t volume = 0;
  int32_t id = 0;
  if (FindFolder(kUserDomain, FourCC("pref"), 1, &volume, &id) != noErr &&
      FindFolder(kOnSystemDisk, FourCC("pref"), 1, &volume, &id) != noErr)
    return 0;
  if (SetCurrentFolderByID(volume, id) != noErr) printf("SetThemeDir: Can't set preference path\n");
  if (ChangeToFolderPath("Themes")) return 1;
  SetCurrentFolderByID(volume, id);
  if (!MakeThemeFolder(fs::path(CurrentDir()) / "Themes")) return 0;
  return ChangeToFolderPath("Themes") ? 1 : 0;
}

const char* GetThemeFolderPath() {
  SavedFolder saved;
  if (SetThemeDir()) {
    std::string dir = CurrentDir();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    snprintf(gThemeFolderPath, sizeof gThemeFolderPath, "%s%s/", dir.c_str(), gCurrentThemeName);
  }
  return gThemeFolderPath;
}

void InstallThemes() {
  SavedFolder saved;
  if (!SetThemeDir()) return;
  fs::path user = CurrentDir();
  if (ChangeToStandardFolder(kSystemFolder) != noErr || !ChangeToFolderPath("Themes")) return;
  fs::path install = CurrentDir();
  std::error_code ec;
  for (const std::string& theme : ThemeFolders(install)) {
    fs::path target = user / theme;
    if (!fs::is_directory(target, ec) && !MakeThemeFolder(target)) continue;
    for (fs::directory_iterator it(install / theme, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      fs::path to = target / it->path().filename();
      bool copy = !fs::exists(to, ec);
      if (!copy) {
        auto theirs = fs::last_write_time(to, ec);
        auto ours = fs::last_write_time(it->path(), ec);
        copy = !ec && ours > theirs;
      }
      if (copy) CopyThemeFile(it->path(), to);
    }
  }
}

Collection LoadTheme(const char* name, Boolean cut) {
  SavedFolder saved;
  if (!SetThemeDir()) return nullptr;
  Collection theme = NewCollection();
  if (!theme) return nullptr;
  if (ReadThemeConfigFile(name, theme)) {
    if (gStartupHook) gStartupHook(theme);
    if (cut) LoadThemePictures(name, theme);
  }
  return theme;
}

namespace {

// The dark-mode support and the menu-bar metrics follow the current theme.
void RefreshAfterThemeChange() {
  UpdateDarkModeSupport();
  UpdateMenuBarMetrics();
  RefreshPlatformScreen();
}

}  // namespace

int16_t SetCurrentTheme(const char* name) {
  std::string chosen;
  if (!name) {
    SavedFolder saved;
    if (SetThemeDir()) {
      std::vector<std::string> names = ThemeFolders(CurrentDir());
      if (!names.empty()) chosen = names.front();
    }
    if (chosen.empty()) {
      RefreshAfterThemeChange();
      return 0;
    }
    name = chosen.c_str();
  }
  int16_t result = 0;
  if (Collection theme = LoadTheme(name, 1)) {
    DisposeCollection(gCurrentTheme);
    snprintf(gCurrentThemeName, sizeof gCurrentThemeName, "%s", name);
    gCurrentTheme = theme;
    IxelFreeThemeBrushCache();
    ResetSystemFontNum();
    gIsCustomTheme = strcasecmp(gCurrentThemeName, "Classic") != 0;
    result = 1;
  }
  RefreshAfterThemeChange();
  return result;
}

void InitThemes() {
  char name[256] = "";
  {
    SavedFolder saved;
    if (SetThemeDir()) {
      if (gStartupName[0]) {
        snprintf(name, sizeof name, "%s", gStartupName);
      } else if (FILE* f = fopen("settings.txt", "r")) {
        if (fscanf(f, "%255s", name) != 1) name[0] = 0;
        fclose(f);
      }
      if (!name[0]) snprintf(name, sizeof name, "%s", kDefaultThemeName);
    }
    if (name[0] && !SetCurrentTheme(name) && strcmp(name, kDefaultThemeName) != 0 &&
        !SetCurrentTheme(kDefaultThemeName))
      SetCurrentTheme(nullptr);
  }
  RefreshThemeWindows();
}

void SetThemeStartup(const char* name, ThemeStartupHook hook) {
  snprintf(gStartupName, sizeof gStartupName, "%s", name ? name : "");
  gStartupHook = hook;
}

void RefreshThemeWindows() {
  RecalcAllMenus();
  PortRecord* saved = CurrentPort();
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow) {
    WindowTransitionRecord transition;
    GetThemeWindowTransition(w->windowClass, &transition);
    SetWindowEffectValue(w, transition.effectValue);
    SetWindowEffectParam(w, transition.effectParam);
    GetThemeWindowShadow(w->windowClass, &w->shadow);
    // Theme fonts (numbers above 256) are looked up again by name, size and style kept.
    for (ControlHandle c = w->controlList; c != nullptr; c = (*c)->nextControl) {
      if ((*c)->ctlFont <= 256) continue;
      const int16_t procId = (*c)->procId;
      char name[256] = "";
      int16_t size = 0;
      uint8_t style = 0;
      IxelGetThemeFont(procId == 0 || procId == 368 ? 105 : 5, 0, name, &size, &style);
      int16_t number = 0;
      GetFNum(name, &number);
      (*c)->ctlFont = number;
    }
    const int16_t variation = static_cast<int16_t>(w->procID & 0x0F);
    if (w->defProc != nullptr) w->defProc(variation, w, kWindowRegionsMsg, 0);
    const Point at = w->port.globalOrigin;
    const Rect bounds{at.v, at.h, static_cast<int16_t>(at.v + w->port.portRect.bottom),
                      static_cast<int16_t>(at.h + w->port.portRect.right)};
    SetWindowBounds(w, nullptr, &bounds, true, true, true, true);
    SetPort(&w->port);
    ApplyWindowBackground(w);
    EraseRect(&w->port.portRect);
    if (w->defProc != nullptr) w->defProc(variation, w, kWindowDrawMsg, 0);
    InvalRect(&w->port.portRect);
  }
  SetPort(saved);
  if (GetDisplayWindowRecord() != nullptr) DrawThemeDesktopBackground();
  RefreshRootOffscreens();
  DrawMenuBar();
}

OSErr GetThemeScrollBarArrowStyle(int16_t* style) {
  if (style) *style = gIsCustomTheme ? 1 : 0;
  return noErr;
}

OSErr IxelIterateThemes(ThemeIteratorProc proc, void* data) {
  InstallThemes();
  SavedFolder saved;
  if (!SetThemeDir() || !proc) return noErr;
  for (const std::string& name : ThemeFolders(CurrentDir())) {
    Collection theme = LoadTheme(name.c_str(), 0);
    if (!theme) continue;
    Boolean more = proc(name.c_str(), 0, theme, data);
    DisposeCollection(theme);
    if (!more) break;
  }
  return noErr;
}

PortRecord* GetThemeBackgroundPort() {
  int32_t size = 0;
  if (!gCurrentTheme ||
      GetCollectionItem(gCurrentTheme, FourCC("tpct"), 0, &size, nullptr) != noErr || size <= 0)
    return nullptr;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  GetCollectionItem(gCurrentTheme, FourCC("tpct"), 0, &size, bytes.data());
  // The cache is keyed by a digest of the bytes: a byte sum keeps stale pictures.
  uint64_t digest = 0;
  Xxh64OneShot(bytes.data(), bytes.size(), &digest, 2);
  if (!gBackground.port || gBackground.digest != digest || gBackground.size != size) {
    DisposePort(gBackground.port);
    gBackground.port = PortFromPicture(bytes.data(), size);
    gBackground.digest = digest;
    gBackground.size = size;
  }
  return gBackground.port ? CloneOffscreenPort(gBackground.port) : nullptr;
}

void DisposeThemePort(PortRecord* port) { DisposePort(port); }

int32_t DrawThemeBackgroundInto(PortRecord* destination, int16_t width, int16_t height,
                                int16_t menuBarHeight) {
  PortRecord* picture = GetThemeBackgroundPort();
  if (!picture || !destination || !GetPortPixels(picture)) {
    DisposePort(picture);
    return 0;
  }
  // Without a background type the picture is tiled.
  int16_t type = 0;
  int32_t size = 2;
  if (GetCollectionItem(gCurrentTheme, FourCC("tval"), 0, &size, &type) != noErr) type = 0;
  const Rect& src = picture->portRect;
  int16_t pw = static_cast<int16_t>(src.right - src.left), ph = static_cast<int16_t>(src.bottom - src.top);
  int32_t copies = 0;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(destination);
  ForeColor(33);
  BackColor(30);
  BitMap* from = GetPortBitMapForCopyBits(picture);
  BitMap* to = GetPortBitMapForCopyBits(destination);
  if (type == 1) {
    Rect dst = {static_cast<int16_t>(-menuBarHeight), 0, height, width};
    CopyBits(from, to, &src, &dst, kCopyMode, nullptr);
    copies = 1;
  } else if (pw > 0 && ph > 0) {
    for (int32_t y = 0; y < height; y += ph)
      for (int32_t x = 0; x < width; x += pw) {
        Rect dst = {static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + ph),
                    static_cast<int16_t>(x + pw)};
        CopyBits(from, to, &src, &dst, kCopyMode, nullptr);
        ++copies;
      }
  }
  SetPort(saved);
  DisposePort(picture);
  return copies;
}

void DrawThemeDesktopBackground() {
  PortRecord* desktop = GetDesktopPort();
  if (!desktop) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  UpdateGWorld(desktop);
  SetPort(desktop);
  const Rect screen = desktop->portRect;
  int16_t menuBar = 0;
  GetThemeMenuBarHeight(&menuBar);
  if (DrawThemeBackgroundInto(desktop, static_cast<int16_t>(screen.right - screen.left),
                              static_cast<int16_t>(screen.bottom - screen.top), menuBar) == 0) {
    static const uint8_t kDesktopPattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    ForeColor(kBlueColor);
    BackColor(kWhiteColor);
    PenPat(kDesktopPattern);
    PenMode(8);
    PaintRect(&screen);
  }
  SetPort(saved);
}

void DisposeCurrentTheme() {
  DisposeCollection(gCurrentTheme);
  gCurrentTheme = nullptr;
  IxelFreeThemeBrushCache();
  gCurrentThemeName[0] = 0;
  gIsCustomTheme = 0;
  DisposePort(gBackground.port);
  gBackground = BackgroundCache();
  ResetDarkModeSupport();
}

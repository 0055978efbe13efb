/*
 * Stores settings as text lines of the form section|key=value in the file wixel.ini. Each read
 * scans the file afresh; each write rebuilds the whole content in a handle and puts it in place by
 * renaming a temporary file. InitPrefFilePath has to be called first: until then reads give the
 * default and writes return 0. Usage statistics and the window area are built on the same two
 * string functions, with the application's name as section, so that name should be set before they
 * are used. StartUsageStats comes before EndUsageStats, which adds to the total loaded at the
 * start.
 */
#include "toolkit/prefs/IxelPrefs.h"

#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/prefs/ApplicationName.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/platform/IxelPlatformSafeFiles.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/platform/PlatformSystem.h"

namespace {

// Longest line without its ending; line buffers are one byte larger for the closing zero.
constexpr int kLineMax = 2047;
constexpr int32_t kIntValueSize = 1024;

// The file's path, decided by InitPrefFilePath from the home folder it names, and decided
// again when that home changes or the file's folder is gone.
struct PrefsState {
  // Set by InitPrefFilePath and kept by ResetPrefsState. While it is false, PrefPath returns an
  // empty path and touches no folder.
  bool asked = false;
  char path[kIxelPathBufferSize] = "";
  // The home folder that path was decided for, kept to notice a change.
  char home[kIxelPathBufferSize] = "";
  uint32_t startTicks = 0;
  // Seconds of use from earlier runs, as read by StartUsageStats.
  int32_t loadedSeconds = 0;
};
PrefsState gPrefs;

// Reads one line: leading bytes up to ' ' skipped, then at most 2047 characters up to
// LF, CR or the end; the character after the 2047th is dropped.
bool ReadPrefLine(FILE* file, char* line) {
  int c;
  do {
    c = getc(file);
  } while (c != EOF && static_cast<unsigned char>(c) <= ' ');
  if (c == EOF) return false;
  int n = 0;
  while (c != EOF && c != '\n' && c != '\r') {
    if (n == kLineMax) break;
    line[n++] = static_cast<char>(c);
    c = getc(file);
  }
  line[n] = 0;
  return true;
}

// "section|key=" into prefix; false when it does not fit in a line.
bool BuildPrefix(const char* section, const char* key, char* prefix, size_t size) {
  int n = snprintf(prefix, size, "%s|%s=", section, key);
  return n >= 0 && static_cast<size_t>(n) < size;
}

// Returns the number of characters copied, without the closing zero: "hello" into 4 bytes gives
// "hel" and 3. Without a usable buffer it returns 0.
int32_t CopyBounded(const char* source, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  int32_t n = static_cast<int32_t>(strlen(source));
  if (n > size - 1) n = size - 1;
  memcpy(buffer, source, static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

// Reads the number at the start and ignores the words after it, so "12 (executions de
// l'application)" gives 12. Text without a leading number gives 0, and values out of range stop at
// the 32-bit limits.
int32_t LeadingInt(const char* text) {
  errno = 0;
  long value = strtol(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Counts read from the file may already be at the limit: sums stop there.
int32_t SaturatedSum(int32_t a, int64_t b) {
  int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

// There are 60 ticks to a second: 7260 ticks since the start give 121.
int32_t ElapsedSeconds() { return static_cast<int32_t>((TickCount() - gPrefs.startTicks) / 60); }

bool HasAny(const char* text, const char* chars) { return strpbrk(text, chars) != nullptr; }

// Writes the whole content to a temporary file beside the preferences file, then
// renames it over the file, so that a failed write leaves the old file in place.
bool ReplaceFile(const char* path, const char* data, size_t length) {
  // The suffix adds 7 characters and the closing zero, hence the 8 extra bytes.
  char temp[kIxelPathBufferSize + 8];
  if (snprintf(temp, sizeof temp, "%s.XXXXXX", path) >= static_cast<int>(sizeof temp))
    return false;
  FILE* f = PlatformCreateTempFile(temp, 0);
  if (!f) return false;
  bool ok = fwrite(data, 1, length, f) == length;
  // Flushed to disk before the rename, so that the new name does not come to stand for data not
  // yet written.
  if (ok && PlatformSyncStream(f) != 0) ok = false;
  // Closed even after a failed write, and a failing close counts as a failed write because
  // buffered data may be lost there.
  if (fclose(f) != 0) ok = false;
  if (ok && rename(temp, path) != 0) ok = false;
  if (!ok) remove(temp);
  return ok;
}

void SetPrefNumber(const char* key, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats a value and stores it under the application's name. Text beyond 127 characters is cut,
// and the outcome of the write is not passed on.
void SetPrefNumber(const char* key, const char* format, ...) {
  char text[128];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  SetPrefString(GetApplicationName(), key, text);
}

void DecidePrefPath() {
  // Emptied first, so that every early return below leaves "no path" and the next PrefPath call
  // tries again.
  gPrefs.path[0] = 0;
  GetHomeFolder(gPrefs.home, sizeof gPrefs.home);
  int32_t response = 0;
  if (Gestalt(kGestaltFindFolder, &response) != noErr || response == 0) return;
  int16_t volume = 0;
  int32_t folderId = 0;
  if (FindFolder(kOnSystemDisk, FourCC("pref"), true, &volume, &folderId) != noErr) return;
  char path[kIxelPathBufferSize] = "";
  PreservePath();
  GetFolderPathByID(volume, folderId, path);
  RestorePath();
  size_t n = strlen(path);
  if (n == 0) return;
  // Adds a slash only when the folder's path lacks one, so both "/a" and "/a/" lead to
  // "/a/wixel.ini".
  const char* slash = path[n - 1] == '/' ? "" : "/";
  if (snprintf(gPrefs.path, sizeof gPrefs.path, "%s%swixel.ini", path, slash) >=
      static_cast<int>(sizeof gPrefs.path))
    gPrefs.path[0] = 0;
}

bool FolderOfPathExists(const char* path) {
  char folder[kIxelPathBufferSize];
  if (snprintf(folder, sizeof folder, "%s", path) >= static_cast<int>(sizeof folder)) return false;
  char* slash = strrchr(folder, '/');
  if (slash == nullptr) return false;
  // Cuts the path at its last slash, but keeps the slash when it is the first character:
  // "/wixel.ini" must give "/" and not an empty string.
  slash[slash == folder ? 1 : 0] = 0;
  return IsFolder(folder);
}

// The path once asked for, decided again when the home folder changed or the folder
// that held the file is gone; empty when there is none.
const char* PrefPath() {
  if (!gPrefs.asked) return gPrefs.path;
  char home[kIxelPathBufferSize];
  GetHomeFolder(home, sizeof home);
  // These tests run on every call. The returned pointer leads to gPrefs.path, whose text may
  // change whenever the path is decided again.
  if (gPrefs.path[0] == 0 || strcmp(home, gPrefs.home) != 0 || !FolderOfPathExists(gPrefs.path))
    DecidePrefPath();
  return gPrefs.path;
}

// A write that did not reach the file is reported.
int16_t WriteFailed(const char* path) {
  // With no path decided, the message names just the file. The result is always 0, so
  // SetPrefString can return it directly.
  IxelCollapse("Can't write the preferences file '%s'", path[0] ? path : "wixel.ini");
  return 0;
}

}  // namespace

void InitPrefFilePath() {
  gPrefs.asked = true;
  PrefPath();
}

const char* GetPrefFilePath() { return PrefPath(); }

// Clears the path, the start tick and the loaded seconds but keeps asked, so the next access
// decides the path again without another InitPrefFilePath.
void ResetPrefsState() {
  bool asked = gPrefs.asked;
  gPrefs = PrefsState{};
  gPrefs.asked = asked;
}

// Copies the first matching value and returns its length, or does the same with the default when
// the file or the entry is missing. Names are compared exactly, including case.
int32_t GetPrefString(const char* section, const char* key, const char* defaultValue,
                      char* buffer, int32_t size) {
  if (defaultValue == nullptr) defaultValue = "";
  char prefix[kLineMax + 1];
  FILE* file = nullptr;
  const char* prefPath = PrefPath();
  if (prefPath[0] != 0 && section != nullptr && key != nullptr &&
      BuildPrefix(section, key, prefix, sizeof prefix))
    file = fopen(prefPath, "r");
  if (file == nullptr) return CopyBounded(defaultValue, buffer, size);
  size_t prefixLength = strlen(prefix);
  char line[kLineMax + 1];
  // -1 means not found. An entry with an empty value gives 0, so the empty value is returned and
  // not the default.
  int32_t result = -1;
  while (ReadPrefLine(file, line)) {
    if (strncmp(line, prefix, prefixLength) == 0) {
      // For "WIXEL|Chemin=" the prefix is 13 characters long, so the value starts at line + 13.
      result = CopyBounded(line + prefixLength, buffer, size);
      break;
    }
  }
  fclose(file);
  return result >= 0 ? result : CopyBounded(defaultValue, buffer, size);
}

int32_t GetPrefInt(const char* section, const char* key, int32_t defaultValue) {
  char defaultText[16];
  // The default travels as text, so a missing entry takes the same route as a stored one. An entry
  // that is there but does not start with a number gives 0, not the default.
  snprintf(defaultText, sizeof defaultText, "%d", defaultValue);
  char value[kIntValueSize];
  GetPrefString(section, key, defaultText, value, sizeof value);
  return LeadingInt(value);
}

// Returns 1 once the new file is in place, otherwise 0. Unusable names or values, and a call
// before InitPrefFilePath, are refused silently; failures from the path onwards are reported.
int16_t SetPrefString(const char* section, const char* key, const char* value) {
  if (section == nullptr || key == nullptr || value == nullptr) return 0;
  // A line break would add a line, '|' or '=' in a name would shadow another setting.
  if (HasAny(section, "|=\r\n") || HasAny(key, "|=\r\n") || HasAny(value, "\r\n")) return 0;
  char prefix[kLineMax + 1];
  if (!BuildPrefix(section, key, prefix, sizeof prefix)) return 0;
  size_t prefixLength = strlen(prefix);
  size_t valueLength = strlen(value);
  // Longer lines would be read back cut in two.
  if (prefixLength + valueLength > static_cast<size_t>(kLineMax)) return 0;
  if (!gPrefs.asked) return 0;
  const char* prefPath = PrefPath();
  if (prefPath[0] == 0) return WriteFailed(prefPath);

  Handle content = IxelNewHandle(0, FourCC("kelv"));
  if (content == nullptr) return WriteFailed(prefPath);
  bool found = false;
  bool failed = false;
  FILE* file = fopen(prefPath, "r");
  // ENOENT is the normal first write: the content then consists of the new line alone. errno is
  // tested right after fopen, before another call can change it.
  if (file == nullptr && errno != ENOENT) {
    // A file that exists and cannot be read is not replaced by one line.
    IxelDisposeHandle(content);
    return WriteFailed(prefPath);
  }
  if (file != nullptr) {
    char line[kLineMax + 1];
    // The other lines are carried over in their order, but blank lines and leading spaces
    // disappear and each line ends in a single LF.
    while (ReadPrefLine(file, line)) {
      if (strncmp(line, prefix, prefixLength) == 0) {
        // There is no break here: if the entry occurs more than once, each occurrence gets the new
        // value in its own place.
        found = true;
        // A failed append is remembered and not acted on at once. One failure is enough to skip
        // ReplaceFile and keep the old file.
        failed |= IxelPtrAndHand(prefix, content, static_cast<int32_t>(prefixLength)) != noErr;
        failed |= IxelPtrAndHand(value, content, static_cast<int32_t>(valueLength)) != noErr;
      } else {
        failed |= IxelPtrAndHand(line, content, static_cast<int32_t>(strlen(line))) != noErr;
      }
      failed |= IxelPtrAndHand("\n", content, 1) != noErr;
    }
    fclose(file);
  }
  if (!found) {
    failed |= IxelPtrAndHand(prefix, content, static_cast<int32_t>(prefixLength)) != noErr;
    failed |= IxelPtrAndHand(value, content, static_cast<int32_t>(valueLength)) != noErr;
    failed |= IxelPtrAndHand("\n", content, 1) != noErr;
  }
  // *content is read after the last append, since growing the handle may move its block. The text
  // has no closing zero, so its length comes from the handle's size.
  bool written = !failed && ReplaceFile(prefPath, *content,
                                        static_cast<size_t>(IxelGetHandleSize(content)));
  IxelDisposeHandle(content);
  return written ? 1 : WriteFailed(prefPath);
}

Boolean GetIxelSystemPath(char* buffer) {
  if (buffer == nullptr) return false;
  // Writes at most 255 bytes, closing zero included. An entry that exists but is empty gives
  // false, like a missing one.
  return GetPrefString("WIXEL", "Chemin", "", buffer, 255) > 0;
}

void StartUsageStats() {
  const char* app = GetApplicationName();
  gPrefs.startTicks = TickCount();
  char value[kIntValueSize];
  if (GetPrefString(app, "Duree", "", value, sizeof value) > 0) gPrefs.loadedSeconds = LeadingInt(value);
  // "Crash" is set to 1 at the end of this function and back to 0 by EndUsageStats. A value other
  // than 0 here thus means that the previous run did not reach its end, so it must be read before
  // it is set again.
  if (GetPrefInt(app, "Crash", 0) != 0)
    SetPrefNumber("NbCrash", "%d (arrets illegaux de l'application)",
                  SaturatedSum(GetPrefInt(app, "NbCrash", 0), 1));
  SetPrefNumber("NbExec", "%d (executions de l'application)", SaturatedSum(GetPrefInt(app, "NbExec", 0), 1));
  SetPrefString(app, "Crash", "1 (Derniere execution incomplete)");
}

void EndUsageStats() {
  const char* app = GetApplicationName();
  int32_t total = SaturatedSum(gPrefs.loadedSeconds, ElapsedSeconds());
  char text[128];
  // Starts with the plain number, which LeadingInt reads back at the next start; the rest is for
  // people. 3725 seconds give "3725 (1h 2mn 5sec d'utilisation)".
  snprintf(text, sizeof text, "%d (%dh %dmn %dsec d'utilisation)", total, total / 3600,
           total / 60 % 60, total % 60);
  SetPrefString(app, "Duree", text);
  SetPrefString(app, "Crash", "0 (Derniere execution complete)");
}

// Each pointer may be null. The seconds include the current run and need StartUsageStats to have
// set the start tick.
int16_t GetUsageStats(int32_t* seconds, int32_t* runs, int32_t* abnormalEnds) {
  const char* app = GetApplicationName();
  if (seconds != nullptr)
    *seconds = SaturatedSum(gPrefs.loadedSeconds, ElapsedSeconds());
  if (runs != nullptr) *runs = GetPrefInt(app, "NbExec", 0);
  if (abnormalEnds != nullptr) *abnormalEnds = GetPrefInt(app, "NbCrash", 0);
  return 1;
}

// Gives back the area that SaveWindowArea stored, moved and if need be shrunk to fit the screen.
// When the entry is missing or does not hold five numbers, it returns false and leaves both
// results unchanged.
Boolean LoadWindowArea(Rect* area, Boolean* maximised) {
  char value[80];
  if (GetPrefString(GetApplicationName(), "Aire", "", value, sizeof value) == 0) return false;
  int16_t left, top, right, bottom, flag;
  if (sscanf(value, "%hd %hd %hd %hd %hd", &left, &top, &right, &bottom, &flag) != 5)
    return false;
  int32_t scale = GetDisplayScalePercent();
  if (scale <= 0) scale = 100;
  // Coordinates are stored multiplied by the display scale and divided by the current one here:
  // 300 at 150 percent becomes 200.
  int32_t l = left * 100 / scale, t = top * 100 / scale;
  int32_t r = right * 100 / scale, b = bottom * 100 / scale;
  Rect screen;
  GetScreenRect(&screen);
  // The area is moved before it is cut, to keep its size. With a screen from 0 to 1000, an area
  // from 900 to 1200 becomes 700 to 1000.
  if (r > screen.right) {
    l -= r - screen.right;
    r = screen.right;
  }
  if (b > screen.bottom) {
    t -= b - screen.bottom;
    b = screen.bottom;
  }
  // An area wider than the screen ends up here with its left edge outside. It is moved back in,
  // and the part then beyond the right edge is cut off below: -200 to 1000 becomes 0 to 1200, then
  // 0 to 1000.
  if (l < screen.left) {
    r += screen.left - l;
    l = screen.left;
  }
  if (t < screen.top) {
    b += screen.top - t;
    t = screen.top;
  }
  if (r > screen.right) r = screen.right;
  if (b > screen.bottom) b = screen.bottom;
  if (area != nullptr) {
    area->left = static_cast<int16_t>(l);
    area->top = static_cast<int16_t>(t);
    area->right = static_cast<int16_t>(r);
    area->bottom = static_cast<int16_t>(b);
  }
  if (maximised != nullptr) *maximised = flag != 0;
  return true;
}

void SaveWindowArea(const Rect* area, Boolean maximised) {
  if (area == nullptr) return;
  int32_t scale = GetDisplayScalePercent();
  char text[80];
  // The order left, top, right, bottom, maximised must match the sscanf in LoadWindowArea. At 150
  // percent a coordinate of 200 is written as 300.
  snprintf(text, sizeof text, "%hd %hd %hd %hd %hd",
           static_cast<int16_t>(area->left * scale / 100),
           static_cast<int16_t>(area->top * scale / 100),
           static_cast<int16_t>(area->right * scale / 100),
           static_cast<int16_t>(area->bottom * scale / 100), static_cast<int16_t>(maximised ? 1 : 0));
  SetPrefString(GetApplicationName(), "Aire", text);
}

uint16_t GetLocaleDecimalSeparator() { return GetDecimalSeparator(); }

int16_t GetSystemLanguage(char* buffer) {
  if (buffer == nullptr) return 1;
  const char* lang = getenv("LANG");
  // The buffer needs three bytes: two letters and the closing zero. A missing LANG or one shorter
  // than two characters gives "en".
  if (lang != nullptr && strlen(lang) >= 2) {
    buffer[0] = lang[0];
    buffer[1] = lang[1];
  } else {
    buffer[0] = 'e';
    buffer[1] = 'n';
  }
  buffer[2] = 0;
  return 1;
}

void GetSystemVersionName(char* buffer) {
  // A fixed text, not a query of the system; the buffer needs at least 11 bytes.
  if (buffer != nullptr) strcpy(buffer, "Ubuntu 9.1");
}

/*
 * Answers the toolkit's questions about the system it runs on and passes requests on to it:
 * feature selectors, language, decimal separator, opening documents, memory advice, the font
 * dialog and a system description. What has to be remembered between calls sits in gSystem, which
 * the registered reset puts back to its defaults. Documents and folders are opened through
 * OpenWithDesktop and OpenFileWithApplication. The three memory functions share one scheme: they
 * shrink a block to the whole pages inside it before calling madvise.
 */
#include "toolkit/platform/PlatformSystem.h"

#include <sys/mman.h>
#include <unistd.h>
#include <sys/utsname.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/core/IxelEnvironment.h"
#include "toolkit/core/IxelResultCodes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/fontchooser/IxelFontChooser.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelCommands.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/platform/IxelVolumes.h"
#include "toolkit/platform/PlatformSound.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

struct GestaltAnswer {
  OSType selector;
  int32_t answer;
};

// An entry whose answer is 0, such as 'drag', is still a known selector and gives noErr; a
// selector that is not listed gives an error.
constexpr GestaltAnswer kGestaltTable[] = {
    {1, 1},
    {2, 1},
    {3, 10},
    {FourCC("appr"), 1},
    {FourCC("evnt"), 1},
    {FourCC("apvr"), 0x0200},
    {FourCC("cbon"), 0x0140},
    {FourCC("drag"), 0},
    {FourCC("qdtf"), 4},
    {FourCC("sysv"), 0x0999},
};

struct SystemState {
  // The locale may change between resets: the separator is asked again.
  uint16_t decimalSeparator = 0;  // 0 until first asked
  Boolean textSmoothing = false;
  int16_t textSmoothingThreshold = 0;
};
SystemState gSystem;
void ResetSystemState() { gSystem = SystemState{}; }
[[maybe_unused]] const bool kSystemStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetSystemState);

}  // namespace

// response may be null to ask merely whether a selector is known. It is left unchanged when the
// selector is not.
OSErr Gestalt(OSType selector, int32_t* response) {
  for (const GestaltAnswer& a : kGestaltTable) {
    if (a.selector != selector) continue;
    if (response) *response = a.answer;
    return noErr;
  }
  return gestaltUndefSelectorErr;
}

const char* GetEnvironmentValue(const char* name) { return name ? getenv(name) : nullptr; }

// out needs three bytes. "fr_FR" gives "fr"; an unset LANG, or a short one such as "C", gives
// "en".
void GetSystemLanguageCode(char* out) {
  if (!out) return;
  const char* lang = getenv("LANG");
  if (!lang || strlen(lang) < 2) lang = "en";
  out[0] = lang[0];
  out[1] = lang[1];
  out[2] = 0;
}

uint16_t GetDecimalSeparator() {
  // 0 can stand for "not asked yet" because a found separator is never 0: an empty decimal point
  // is replaced by '.'.
  if (gSystem.decimalSeparator == 0) {
    const lconv* conv = localeconv();
    const char* point = conv ? conv->decimal_point : nullptr;
    gSystem.decimalSeparator = point && *point ? static_cast<unsigned char>(*point) : '.';
  }
  return gSystem.decimalSeparator;
}

void GetSystemInternetSettings(char* proxy, char* noProxy) {
  if (proxy) proxy[0] = 0;
  if (noProxy) noProxy[0] = 0;
}

Boolean IsOnRemovableVolume() { return false; }

// path must be a buffer of kIxelPathBufferSize bytes. "/a" and "b" give "/a/b/", with a closing
// slash; a result that would not fit leaves path unchanged, without notice.
void AppendPathComponent(char* path, const char* component) {
  if (!path || !component) return;
  std::string result = path;
  if (result.empty() || result.back() != '/') result += '/';
  result += component;
  if (result.back() != '/') result += '/';
  if (result.size() >= kIxelPathBufferSize) return;
  memcpy(path, result.c_str(), result.size() + 1);
}

// Returns 0 for success, whereas LaunchDocument returns true for the same outcome.
int16_t OpenWithSystemApplication(const char* path) { return OpenWithDesktop(path) ? 0 : 1; }

Boolean LaunchDocument(const char* path) { return OpenWithDesktop(path); }

// Opens the folder that holds the file: "/a/b.txt" opens "/a/". A path that ends in a slash is
// taken as a folder and opened itself.
Boolean RevealInFileManager(const char* path) {
  if (!path) return false;
  size_t length = strlen(path);
  if (length == 0 || path[length - 1] == '/') return OpenWithDesktop(path);
  const char* slash = strrchr(path, '/');
  std::string folder = slash ? std::string(path, static_cast<size_t>(slash - path) + 1) : "";
  return OpenWithDesktop(folder.c_str());
}

int16_t LaunchApplicationWithDocument(const char* program, const char* document) {
  return OpenFileWithApplication(program, document);
}

// The middle argument is ignored, and every failure is reported with the same code.
OSErr RenameFileTo(const char* oldPath, int16_t, const char* newPath) {
  if (!oldPath || !newPath) return kFolderNotFoundErr;
  return RenameFileByPath(oldPath, newPath) == 0 ? noErr : kFolderNotFoundErr;
}

void SetTextSmoothing(Boolean on, int16_t threshold) {
  gSystem.textSmoothing = on;
  gSystem.textSmoothingThreshold = threshold;
}

void GetTextSmoothingThreshold(int16_t* threshold) {
  if (threshold) *threshold = gSystem.textSmoothingThreshold;
}

Boolean GetTextSmoothing() { return gSystem.textSmoothing; }

void AdviseLargeBlock(void* block, size_t size) {
  constexpr uintptr_t kGrande = 2 * 1024 * 1024;
  // Start is rounded up and end down to 2 MB, so only whole large pages are advised. A 4 MB block
  // at address 3 MB gives the range from 4 MB to 6 MB; a block with no whole large page in it is
  // left alone.
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + kGrande - 1) & ~(kGrande - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(kGrande - 1);
  if (block != nullptr && end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void PrefaultBlock(void* block, size_t size) {
#ifdef MADV_POPULATE_WRITE
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
  // Makes the pages present and writable now, so that the first writes do not each cause a page
  // fault. The contents are kept, and a refusal is ignored.
  if (block != nullptr && end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)size;
#endif
}

void ReleaseBlockPages(void* block, size_t size) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  // Rounding inward matters here, since MADV_DONTNEED discards contents: a page shared with a
  // neighbouring block would lose that block's data too. With 4096-byte pages, a block at 4000 of
  // 10000 bytes releases 4096 to 12288, two pages.
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
  if (block != nullptr && end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

// The three arguments carry the starting choice in and the result out. They are written only at
// the end, so a cancelled dialog leaves them unchanged. fontName must hold 256 bytes.
Boolean RunFontChooser(char* fontName, int16_t* fontSize, int16_t* fontStyle) {
  if (fontName == nullptr || fontSize == nullptr || fontStyle == nullptr) return false;
  InitFontTable();
  int16_t number = -1;
  FontChoice choice{};
  // -1 stands for no font, used when the name is empty or not found.
  choice.font = fontName[0] != 0 && GetFNumExact(fontName, &number) ? number : int16_t{-1};
  choice.style = *fontStyle;
  choice.size = *fontSize;
  // Two coordinates of 100 packed into one number, one in the high 16 bits and one in the low.
  constexpr int32_t kAt = (100 << 16) | 100;
  if (!FontChooserDialog(kAt, "Font", 0, 300, &choice,
                         kFontChooserFonts | kFontChooserStyles | kFontChooserSizes))
    return false;
  const char* name = choice.font >= 0 ? FontIDToName(choice.font) : nullptr;
  if (name == nullptr || name[0] == 0) return false;
  std::snprintf(fontName, 256, "%s", name);
  *fontSize = choice.size;
  *fontStyle = choice.style;
  return true;
}

void GetSystemDescription(char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  char distribution[256] = "(Linux)", release[256] = "???";
  const char* const argv[] = {"lsb_release", "-d", nullptr};
  // If the command gives no text, or fewer than two words after the label, the defaults above
  // stay.
  if (Ptr text = ReadCommandOutput(5000, argv)) {
    if (char* end = std::strchr(text, '\n')) *end = 0;
    char a[256], b[256];
    // The label before the description is skipped by %*s, which sscanf does not count, so 2 means
    // that both words were found. They go through a and b so that a half-read line does not mix
    // with the defaults.
    if (std::sscanf(text, "%*s %255s %255s", a, b) == 2) {
      std::snprintf(distribution, sizeof distribution, "%s", a);
      std::snprintf(release, sizeof release, "%s", b);
    }
    IxelDisposePtr(text);
  }
  // Zeroed first, so the fields are empty strings if uname fails.
  utsname u{};
  uname(&u);
  std::snprintf(out, size, "%s %s/ALSA %s/%s %s %s %s", distribution, release, SoundDriverVersion(), u.sysname,
                u.release, u.version, u.machine);
}

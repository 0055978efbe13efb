/*
 * Turns a file name's extension into a MIME type, and the type into a description or an icon, by
 * plain text searches in the database's files. A lookup asks the packages held in gOwn first, then
 * the globs files of the data folders, the user's folder before the machine's. The type found then
 * becomes part of the path of an XML file or an icon. Only the added packages stay in memory; the
 * database's files are read again at each lookup. Type and text buffers need kMimeTextSize bytes,
 * the size CopyOut cuts to.
 */
#include "toolkit/files/IxelMimeTypes.h"

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/images/IxelSvgPictures.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/platform/IxelPlatformFiles.h"

namespace {

void DataFolders(std::string out[3]) {
  char home[kIxelPathBufferSize];
  GetHomeFolder(home, sizeof home);
  out[0] = home;
  // The empty test must precede back(), which is undefined on an empty string. An empty home
  // folder gives "/.local/share/".
  if (out[0].empty() || out[0].back() != '/') out[0] += '/';
  out[0] += ".local/share/";
  out[1] = "/usr/local/share/";
  out[2] = "/usr/share/";
}

// The whole file as a zero-terminated text, or empty when it cannot be read.
bool ReadText(const std::string& path, std::string* text) {
  Handle data = ReadFileToHandle(path.c_str());
  if (!data) return false;
  text->assign(*data, static_cast<size_t>(IxelGetHandleSize(data)));
  IxelDisposeHandle(data);
  return true;
}

// Cuts to kMimeTextSize - 1 bytes and then terminates: n = 300 copies 255 bytes and puts the zero
// at out[255].
void CopyOut(const char* from, size_t n, char* out) {
  if (n >= kMimeTextSize) n = kMimeTextSize - 1;
  memcpy(out, from, n);
  out[n] = 0;
}

// The program's own type packages, read before the machine's database.
struct OwnPackages {
  std::vector<std::string> texts;
};
OwnPackages gOwn;
void ResetOwnPackages() { gOwn = OwnPackages{}; }
[[maybe_unused]] const bool kOwnPackagesReset = RegisterStateReset(StateLayer::kToolkit, ResetOwnPackages);

// The type of a package's mime-type element holding the glob "*.<extension>": true with the
// type and the element's text, else false.
bool FindTypeInPackage(const std::string& xml, const char* extension, char* outType, std::string* element) {
  // The closing quote belongs to the search, so extension "c" does not match pattern="*.cpp".
  const std::string glob = std::string("pattern=\"*.") + extension + "\"";
  for (size_t at = xml.find("<mime-type"); at != std::string::npos; at = xml.find("<mime-type", at + 1)) {
    // Without a closing tag the element runs to the end of the text.
    const size_t end = xml.find("</mime-type>", at);
    const std::string block = xml.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (block.find(glob) == std::string::npos) continue;
    const size_t type = block.find("type=\"");
    if (type == std::string::npos) continue;
    const size_t close = block.find('"', type + 6);
    if (close == std::string::npos) continue;
    CopyOut(block.c_str() + type + 6, close - type - 6, outType);
    if (element) *element = block;
    return true;
  }
  return false;
}

bool FindTypeInOwnPackages(const char* extension, char* outType, std::string* element) {
  for (const std::string& xml : gOwn.texts)
    if (FindTypeInPackage(xml, extension, outType, element)) return true;
  return false;
}

// The file name is the outer loop, so globs2 is tried in the three folders before globs in the
// first: a globs2 in /usr/share/ wins over a globs in the home folder.
int16_t LookUpType(const char* extension, char* outType) {
  if (FindTypeInOwnPackages(extension, outType, nullptr)) return 1;
  std::string folders[3];
  DataFolders(folders);
  for (const char* globs : {"mime/globs2", "mime/globs"})
    for (const std::string& folder : folders)
      if (FindMimeTypeInGlobs((folder + globs).c_str(), extension, outType)) return 1;
  return 0;
}

// The extension of the path's last component, or null.
const char* ExtensionOf(const char* path) {
  // Searching after the last '/' keeps a dot in a folder name from counting: "a.d/file" has no
  // extension, "a.tar.gz" gives "gz" and "name." gives null.
  const char* slash = strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  const char* dot = strrchr(name, '.');
  return dot && dot[1] ? dot + 1 : nullptr;
}

}  // namespace

int16_t FindMimeTypeInGlobsText(const char* text, const char* extension, char* outType) {
  if (!text || !extension || !*extension || !outType) return 0;
  std::string needle = std::string(":*.") + extension;
  for (const char* hit = strstr(text, needle.c_str()); hit; hit = strstr(hit + 1, needle.c_str())) {
    unsigned char after = static_cast<unsigned char>(hit[needle.size()]);
    // The pattern must end here, at a control character, a space or the final zero. For "c", the
    // line "50:text/x-c++src:*.cpp" is passed over because 'p' follows, and so is a pattern with a
    // further field, because ':' is above '!'.
    if (after >= '!') continue;
    // Walks back from the ':' before the pattern to the previous ':' or line end, so
    // "50:text/x-csrc:*.c" and "text/x-csrc:*.c" both give "text/x-csrc".
    const char* start = hit;
    while (start > text && start[-1] != ':' && static_cast<unsigned char>(start[-1]) >= '!') start--;
    CopyOut(start, static_cast<size_t>(hit - start), outType);
    return 1;
  }
  return 0;
}

int16_t FindMimeTypeInGlobs(const char* globsPath, const char* extension, char* outType) {
  std::string text;
  if (!globsPath || !ReadText(globsPath, &text)) return 0;
  return FindMimeTypeInGlobsText(text.c_str(), extension, outType);
}

bool FindMimeComment(const char* xml, char* outText) {
  if (!xml || !outText) return false;
  // The interface's language first: a French description in an English interface reads wrong.
  const bool french = IxelGetLanguage() == kLanguageFrench;
  // The tags with a language stop after its closing quote, so "en" does not match "en_GB" and
  // further attributes may follow before the '>'.
  const char* const order[] = {french ? "<comment xml:lang=\"fr\"" : "<comment xml:lang=\"en\"",
                               "<comment xml:lang=\"en_GB\"", "<comment>",
                               french ? "<comment xml:lang=\"en\"" : "<comment xml:lang=\"fr\""};
  for (const char* tag : order) {
    const char* at = strstr(xml, tag);
    if (!at) continue;
    const char* open = strchr(at, '>');
    if (!open) continue;
    const char* end = strchr(open + 1, '<');
    size_t n = end ? static_cast<size_t>(end - open - 1) : strlen(open + 1);
    CopyOut(open + 1, n, outText);
    return true;
  }
  return false;
}

int16_t GetMimeDescription(const char* extension, char* outText) {
  if (!outText || !extension) return 0;
  char type[kMimeTextSize];
  std::string own;
  // A type from the program's own packages settles the answer: when its element has no usable
  // comment, the type itself is returned and the database's XML is not read.
  if (FindTypeInOwnPackages(extension, type, &own)) {
    if (!FindMimeComment(own.c_str(), outText)) strcpy(outText, type);
    return 1;
  }
  if (!LookUpType(extension, type)) return 0;
  std::string folders[3];
  DataFolders(folders);
  for (const std::string& folder : folders) {
    std::string xml;
    // Type "image/png" reads mime/image/png.xml. A file without a usable comment does not end the
    // search; the next folder is tried.
    if (ReadText(folder + "mime/" + type + ".xml", &xml) && FindMimeComment(xml.c_str(), outText))
      return 1;
  }
  strcpy(outText, type);
  return 1;
}

int16_t DrawFileTypeIcon(const char* path, const Rect* rect) {
  if (!path || !rect) return 0;
  const char* extension = ExtensionOf(path);
  char type[kMimeTextSize];
  if (!extension || !LookUpType(extension, type)) return 0;
  // Icon files are named after the type with '-' for '/': "image/png" becomes "image-png".
  for (char* c = type; *c; c++)
    if (*c == '/') *c = '-';
  std::string folders[3];
  DataFolders(folders);
  // SVG icons come first; the picture reader takes image files it can decode.
  for (const char* suffix : {".svg", ".png"}) {
    for (const std::string& folder : folders) {
      std::string file = folder + "icons/hicolor/64x64/mimetypes/" + type + suffix;
      // An SVG is rendered at the size of rect, while a PNG keeps its own size and is scaled by
      // CopyBits below. The returned port belongs to this function, so each way out from here
      // disposes of it.
      PortRecord* icon = suffix[1] == 's' ? IxelSVGFileToOffscreen(file.c_str(), rect->right - rect->left,
                                                                    rect->bottom - rect->top, 1)
                                          : LoadImageFileOffscreen(file.c_str());
      if (!icon) continue;
      GrafPtr port = GetPort(nullptr);
      if (!port) {
        DisposePort(icon);
        return 0;
      }
      DrawingState state;
      SaveDrawingState(&state);
      IxelPenNormalF(true);
      CopyBits(GetPortBitMapForCopyBits(icon), GetPortBitMapForCopyBits(port), &icon->portRect,
               rect, kCopyModeAlphaFromMask, nullptr);
      RestoreDrawingState(&state);
      DisposePort(icon);
      return 1;
    }
  }
  return 0;
}

bool AddOwnMimePackage(const char* path) {
  std::string text;
  if (!path || !ReadText(path, &text) || text.find("<mime-type") == std::string::npos) return false;
  for (const std::string& known : gOwn.texts)
    if (known == text) return true;
  // The loop above compares contents, not paths, so a copy under another name is not added. New
  // packages go last, so the earliest added one wins when two name the same extension.
  gOwn.texts.push_back(text);
  return true;
}

/*
 * Keeps lists of off-screen pictures that are found by name, and draws them plain, dimmed or with
 * a shadow. A list is one handle holding NamedPicture records back to back, and it owns the
 * pictures in them. Drawing and measuring go through LookUp, which tries the caller's list first,
 * then a shared standard list loaded from disk on first need. Names are compared through
 * FoldedName and NameMatches, so one entry can answer to several names joined by '~'. Pictures
 * handed out stay owned by their list and die with it.
 */
#include "toolkit/namedpictures/IxelNamedPictures.h"

#include <cstdio>
#include <cstring>

#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPlatformFiles.h"
#include "toolkit/render/IxelOffscreenEffects.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

struct NamedPicturesState {
  // Null means not loaded yet; a loaded but empty list is not null, so a missing folder is not
  // searched again at each lookup.
  PictureList standard = nullptr;
};
NamedPicturesState gState;

// The count comes from the handle's size alone, so the handle must hold whole records and nothing
// else.
int32_t EntryCount(PictureList list) {
  return list ? IxelGetHandleSize(list) / static_cast<int32_t>(sizeof(NamedPicture)) : 0;
}

// Read the pointer anew after the list grows, as resizing a handle may move its block.
NamedPicture* Entries(PictureList list) { return reinterpret_cast<NamedPicture*>(*list); }

// The first size - 1 bytes of text at most, not ending inside a UTF-8 character.
void CopyName(char* dst, const char* text, size_t size) {
  size_t n = std::strlen(text);
  if (n >= size) {
    // text[n] is the first byte left out; while it is a continuation byte the cut is inside a
    // character. With size 5 and "abcéx", n starts at 4 on the second byte of é, steps back to 3,
    // and "abc" is kept.
    n = size - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(dst, text, n);
  dst[n] = 0;
}

// The name as MacRoman letters, for the case- and accent-blind comparison.
void FoldedName(char* dst, const char* name) {
  CopyName(dst, name, kPictureNameSize);
  UTF8ToMacRomanInPlace(dst);
}

// True when name is a whole '~'-separated part of entry, at its first occurrence.
bool NameMatches(const char* entry, const char* name) {
  // Entry "open~ouvrir" answers to "ouvrir" but not to "vrir", which follows a 'u'. Both texts
  // must already be folded to one byte per letter, so that the length of name also measures the
  // match in entry.
  const char* at = StrFindNoCaseNoAccent(entry, name);
  if (!at) return false;
  if (at != entry && at[-1] != '~') return false;
  const char after = at[std::strlen(name)];
  return after == 0 || after == '~';
}

// The first entry of list answering to name; its picture may be null.
const NamedPicture* FindEntry(PictureList list, const char* name) {
  if (!list || !*list || !name || !name[0]) return nullptr;
  // No entry holds a longer name.
  if (std::strlen(name) >= static_cast<size_t>(kPictureNameSize)) return nullptr;
  char wanted[kPictureNameSize];
  FoldedName(wanted, name);
  if (!wanted[0]) return nullptr;
  const int32_t count = EntryCount(list);
  for (int32_t i = 0; i < count; ++i) {
    char entry[kPictureNameSize];
    FoldedName(entry, Entries(list)[i].name);
    // The result points into the list's block: use it before the list is changed or disposed. With
    // duplicate names the earliest entry added wins.
    if (NameMatches(entry, wanted)) return &Entries(list)[i];
  }
  return nullptr;
}

// The picture in list, else in the standard list (loaded when needed).
PortRecord* LookUp(PictureList list, const char* name, Rect* outBounds) {
  const NamedPicture* entry = FindEntry(list, name);
  // An entry without a picture counts as not found here, so it does not hide a standard picture of
  // the same name.
  if (!entry || !entry->picture) {
    EnsureStandardPictures();
    entry = FindEntry(gState.standard, name);
  }
  if (!entry || !entry->picture) return nullptr;
  if (outBounds) *outBounds = entry->bounds;
  return entry->picture;
}

// rect, or the picture's size at rect's top-left when rect is empty.
Rect TargetRect(const Rect* rect, const Rect& bounds) {
  Rect target = *rect;
  if (EmptyRect(&target)) {
    // Stored bounds start at 0,0, so right and bottom are the width and height. An empty rect at
    // left 20, top 10 with a 32 by 16 picture becomes right 52, bottom 26.
    target.right = static_cast<int16_t>(target.left + bounds.right);
    target.bottom = static_cast<int16_t>(target.top + bounds.bottom);
  }
  return target;
}

// A copy of the picture at 40 % of its opacity.
PortRecord* DimmedCopy(PortRecord* picture) {
  // The list's picture is shared by later draws, so only a clone is dimmed; the caller disposes
  // it.
  PortRecord* copy = CloneOffscreenPort(picture);
  if (copy) ScaleAlphaChannel(copy, 40);
  return copy;
}

void CopyPicture(PortRecord* picture, const Rect& bounds, PortRecord* destination, const Rect& target) {
  CopyBits(GetPortBitMapForCopyBits(picture), GetPortBitMapForCopyBits(destination), &bounds, &target,
           kCopyMode, nullptr);
}

}  // namespace

PictureList NewPictureList() { return IxelNewHandle(0, FourCC("AWs2")); }

// The list takes over the picture and DisposePictureList disposes it, so the same picture must not
// be put in two lists.
void AddPictureToList(PictureList list, const char* name, PortRecord* picture) {
  if (!list) return;
  NamedPicture entry{};
  CopyName(entry.name, name ? name : "", sizeof entry.name);
  entry.picture = picture;
  if (picture) entry.bounds = picture->portRect;
  OffsetRect(&entry.bounds, static_cast<int16_t>(-entry.bounds.left), static_cast<int16_t>(-entry.bounds.top));
  const int32_t size = IxelGetHandleSize(list);
  IxelSetHandleSize(list, size + static_cast<int32_t>(sizeof entry));
  // The size is read back to learn whether the handle grew; without this check the copy below
  // would write past the block.
  if (IxelGetHandleSize(list) != size + static_cast<int32_t>(sizeof entry)) return;
  std::memcpy(*list + size, &entry, sizeof entry);
}

void AddPictureFileToList(PictureList list, const char* name, const char* path) {
  if (!list || !path) return;
  Handle data = ReadFileToHandle(path);
  if (!data) return;
  PortRecord* picture = PictureToOffscreen(reinterpret_cast<PicHandle>(data));
  // The file's data is needed only until the picture has been rendered off-screen.
  IxelDisposeHandle(data);
  if (picture) AddPictureToList(list, name, picture);
}

// Subfolders are walked recursively into the same flat list, so the folder a picture came from
// plays no part in its name.
void LoadPictureFolder(PictureList list, const char* folderPath) {
  if (!list || !folderPath || !folderPath[0]) return;
  PlatformFolderList* entries = PlatformOpenFolderList(folderPath);
  if (!entries) return;
  const size_t folderLength = std::strlen(folderPath);
  const bool slash = folderPath[folderLength - 1] == '/';
  while (const char* name = PlatformNextFolderEntry(entries)) {
    // This also passes over "." and "..", which would make the recursion go round in circles.
    if (name[0] == '.') continue;
    char path[kIxelPathBufferSize];
    const int n = std::snprintf(path, sizeof path, "%s%s%s", folderPath, slash ? "" : "/", name);
    if (n < 0 || n + 1 >= static_cast<int>(sizeof path)) continue;  // with room for a '/'
    if (IsFolder(path)) {
      std::strcat(path, "/");
      LoadPictureFolder(list, path);
    } else if (IsRegularFile(path)) {
      char pictureName[kPictureNameSize];
      CopyName(pictureName, name, sizeof pictureName);
      char* dot = std::strrchr(pictureName, '.');
      // Only the last extension goes: "open.v2.pict" is listed as "open.v2", and a file named
      // "open~ouvrir.pict" gives an entry with two names.
      if (dot && dot != pictureName) *dot = 0;
      AddPictureFileToList(list, pictureName, path);
    }
  }
  PlatformCloseFolderList(entries);
}

void LoadStandardPictures() {
  char folder[kIxelPathBufferSize] = "";
  PushPath("LoadStandardPictures");
  // If the folder change fails, folder stays empty; the n > 0 test below then skips the loading
  // and protects folder[n - 1].
  if (ChangeToStandardFolder(2) == noErr) GetCurrentFolderPath(folder);
  PopPath("LoadStandardPictures");
  PictureList list = NewPictureList();
  const size_t n = std::strlen(folder);
  char picts[kIxelPathBufferSize];
  if (n > 0 && std::snprintf(picts, sizeof picts, "%s%sPicts/", folder, folder[n - 1] == '/' ? "" : "/") <
                   static_cast<int>(sizeof picts))
    LoadPictureFolder(list, picts);
  // The new list is complete before the old one goes. Any picture pointer obtained from the old
  // standard list is invalid from here on.
  DisposePictureList(gState.standard);
  gState.standard = list;
}

void EnsureStandardPictures() {
  if (!gState.standard) LoadStandardPictures();
}

PictureList GetStandardPictures() { return gState.standard; }

// Returns null so that a caller can dispose and clear its variable in one statement, as
// ResetNamedPictures does.
PictureList DisposePictureList(PictureList list) {
  if (!list) return nullptr;
  const int32_t count = EntryCount(list);
  for (int32_t i = 0; i < count; ++i)
    if (Entries(list)[i].picture) DisposePort(Entries(list)[i].picture);
  IxelDisposeHandle(list);
  return nullptr;
}

// Unlike LookUp, this searches one list only and never loads the standard one: with a null list
// and nothing loaded yet, the answer is null.
PortRecord* FindNamedPicture(PictureList list, const char* name, Rect* outBounds) {
  const NamedPicture* entry = FindEntry(list ? list : gState.standard, name);
  if (!entry || !entry->picture) return nullptr;
  if (outBounds) *outBounds = entry->bounds;
  return entry->picture;
}

int16_t DrawNamedPicture(PictureList list, const char* name, const Rect* rect, Boolean enabled) {
  Rect bounds;
  PortRecord* picture = LookUp(list, name, &bounds);
  PortRecord* destination = CurrentPort();
  if (!picture || !rect || !destination) return 0;
  const Rect target = TargetRect(rect, bounds);
  DrawingState state{};
  SaveDrawingState(&state);
  PenNormal();
  PortRecord* dimmed = enabled ? nullptr : DimmedCopy(picture);
  // If the dimmed copy could not be made, the picture is drawn at full strength rather than not at
  // all.
  CopyPicture(dimmed ? dimmed : picture, bounds, destination, target);
  if (dimmed) DisposePort(dimmed);
  RestoreDrawingState(&state);
  return 1;
}

// Gives 0 by 0 for an unknown name. Asking for a size may itself load the standard pictures.
void GetPictureSize(PictureList list, const char* name, int16_t* outWidth, int16_t* outHeight) {
  Rect bounds{};
  if (!LookUp(list, name, &bounds)) bounds = Rect{};
  if (outWidth) *outWidth = bounds.right;
  if (outHeight) *outHeight = bounds.bottom;
}

int16_t DrawNamedPictureShadow(PortRecord* destination, PictureList list, const char* name,
                               const Rect* rect, Boolean enabled, int16_t dx, int16_t dy,
                               int16_t opacity, int16_t radius) {
  Rect bounds;
  PortRecord* picture = LookUp(list, name, &bounds);
  if (!picture || !rect || !destination) return 0;
  Rect target = TargetRect(rect, bounds);
  PenNormal();
  // Even an enabled picture is cloned, so the shadow is built from a private copy and the list's
  // own stays untouched.
  PortRecord* copy = enabled ? CloneOffscreenPort(picture) : DimmedCopy(picture);
  if (!copy) return 0;
  PortRecord* shadowed = MakeDropShadow(copy, dx, dy, 0, 0, 0, radius, opacity);
  if (shadowed) {
    Rect shadowBounds = shadowed->portRect;
    // The target grows by the pixels the shadow added, unscaled: a 32 wide picture whose shadowed
    // port is 40 wide, drawn into a 64 wide target, gets 72.
    target.right = static_cast<int16_t>(target.right + (shadowBounds.right - shadowBounds.left) - bounds.right);
    target.bottom = static_cast<int16_t>(target.bottom + (shadowBounds.bottom - shadowBounds.top) - bounds.bottom);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(destination);
    CopyPicture(shadowed, shadowBounds, destination, target);
    SetPort(saved);
    DisposePort(shadowed);
  }
  DisposePort(copy);
  return 1;
}

// "ICON:open,Open file" gives the name "open" and the label "Open file"; "ICON:open" gives an
// empty label; any other title returns false with the whole title as label. The label points into
// title and lives only as long as it does. outName needs kPictureNameSize bytes.
Boolean SplitIconTitle(const char* title, char* outName, const char** outLabel) {
  if (outName) outName[0] = 0;
  if (outLabel) *outLabel = title;
  if (!title || std::strncmp(title, "ICON:", 5) != 0 || !title[5]) return false;
  const char* name = title + 5;
  const char* comma = std::strchr(name, ',');
  const size_t length = comma ? static_cast<size_t>(comma - name) : std::strlen(name);
  if (outName) {
    char cut[kPictureNameSize];
    const size_t n = length < sizeof cut ? length : sizeof cut - 1;
    std::memcpy(cut, name, n);
    cut[n] = 0;
    CopyName(outName, cut, kPictureNameSize);
  }
  if (outLabel) *outLabel = comma ? comma + 1 : name + length;
  return true;
}

// Returns the same advance as DrawIconTitlePicture, gap included, so measured and drawn titles
// agree; 0 when there is no picture.
int16_t IconTitlePictureWidth(const char* name) {
  int16_t width = 0, height = 0;
  GetPictureSize(nullptr, name, &width, &height);
  return width > 0 ? static_cast<int16_t>(width + kIconTitleGap) : 0;
}

int16_t DrawIconTitlePicture(const char* name, int16_t left, int16_t top, int16_t bottom, Boolean enabled) {
  int16_t width = 0, height = 0;
  GetPictureSize(nullptr, name, &width, &height);
  if (width <= 0) return 0;
  // Centres the picture vertically: top 10, bottom 40 and height 16 give 10 + 14 / 2 = 17. The
  // rect made from it is empty on purpose, so that TargetRect uses the picture's own size.
  const int16_t v = static_cast<int16_t>(top + (bottom - top - height) / 2);
  Rect at{v, left, v, left};
  DrawNamedPicture(nullptr, name, &at, enabled);
  return static_cast<int16_t>(width + kIconTitleGap);
}

// Leaves the state null, so the next lookup that needs the standard pictures loads them again.
void ResetNamedPictures() { gState.standard = DisposePictureList(gState.standard); }

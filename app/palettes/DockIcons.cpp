/*
 * Gives the Dock's catalogue entries their images and renders them at the sizes the bars ask for.
 * NewDockResources runs DockLoadIcons, which reads the disk cache into a collection, takes each
 * missing image from there or from a file, a text or a drawing, writes the cache back if it
 * changed and then drops it. The icons own their images from then on, until DockReleaseIcons.
 * DockRenderIcon works from those images and keeps its sized pixels in a second cache, which
 * belongs to the DockResources and goes with them.
 */
#include "app/palettes/DockIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/palettes/ListePalettes.h"
#include "engine/chords/Chords.h"
#include "engine/chords/MarquesTablature.h"
#include "engine/drawing/Nuances.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/SlotsObjets.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/cache/IxelBlockCache.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPixPat.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelColorAdjust.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/render/IxelOffscreenEffects.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include "toolkit/render/IxelOffscreenTransform.h"

namespace {

// State shared by the loading functions. The collection exists while icons are being loaded,
// "changed" tells DockLoadIcons whether to write it back, and lastWaitFrame is the tick of the
// last wait frame drawn.
struct EtatIcones {
  Collection cache = nullptr;
  bool changed = false;
  uint32_t lastWaitFrame = 0;
};
EtatIcones gIcones;

// The collection is disposed before the state is overwritten, since the assignment drops the last
// pointer to it.
void ResetEtatIcones() {
  if (gIcones.cache != nullptr) DisposeCollection(gIcones.cache);
  gIcones = EtatIcones{};
}
const bool kEtatIconesReset = RegisterStateReset(StateLayer::kUpper, ResetEtatIcones);

// Fields of an item before its pixels: check value, the name's terminator, width, height.
constexpr int32_t kChampsItem = 4 + 1 + 4 + 4;

// Reads byte by byte because width and height follow a name of any length and so may lie at any
// alignment.
int32_t LitLE32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void EcritLE32(uint8_t* p, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// A well-formed item: a terminated name, 0 < width, height <= 300 and exactly their pixels.
bool ItemValide(const uint8_t* data, int32_t size, int32_t* nameLength, int32_t* width, int32_t* height) {
  if (data == nullptr || size < kChampsItem) return false;
  // The search stops at the end of the item, so a name without its terminator is refused here and
  // later string calls on the name stay inside the data.
  const void* end = std::memchr(data + 4, 0, static_cast<size_t>(size - 4));
  if (end == nullptr) return false;
  int32_t n = static_cast<int32_t>(static_cast<const uint8_t*>(end) - (data + 4));
  // Must precede the two reads below: a terminator near the end leaves no room for width and
  // height. With size 13 and a one-character name, 1 + 13 = 14 exceeds 13 and the item is refused.
  if (int64_t(n) + kChampsItem > size) return false;
  int32_t w = LitLE32(data + 4 + n + 1);
  int32_t h = LitLE32(data + 4 + n + 5);
  if (w <= 0 || h <= 0 || w > kDockIconCanvas || h > kDockIconCanvas) return false;
  // Counted in 64 bits and compared for equality, so surplus bytes are refused too. An empty name
  // with 2 x 2 pixels needs 0 + 13 + 16 = 29 bytes.
  if (int64_t(n) + kChampsItem + int64_t(w) * h * 4 != size) return false;
  *nameLength = n;
  *width = w;
  *height = h;
  return true;
}

void TailleImage(const PortRecord* image, int32_t* width, int32_t* height) {
  Rect scaled{0, 0, 0, 0};
  GetPortPixelsAndAlpha(image, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &scaled);
  *width = scaled.right - scaled.left;
  *height = scaled.bottom - scaled.top;
}

// Returns a fully transparent port that the caller must free, or null. Rect stores top, left,
// bottom, right, hence height before width; both sides must fit in 16 bits.
PortRecord* NouvelleImage(int32_t width, int32_t height) {
  Rect r{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  PortRecord* image = NewAlphaOffscreen(&r);
  if (image != nullptr) AlphaFillRect(image, &r, 0, 0, 0, 0, 2);
  return image;
}

// Accepts null, so callers can free a result without testing it first.
void Libere(PortRecord* image) {
  if (image != nullptr) DisposePort(reinterpret_cast<GrafPtr>(image));
}

// Scaled so that its longer side is at most 100 pixels; otherwise copied.
PortRecord* LimiteA100(PortRecord* image) {
  int32_t w = 0, h = 0;
  TailleImage(image, &w, &h);
  // A copy even when nothing has to shrink: the caller frees its source in both cases and must not
  // lose the result with it.
  if (w <= kDockIconMaxSide && h <= kDockIconMaxSide) return CloneOffscreenPort(image);
  // One factor for both sides keeps the proportions: 250 x 40 gives 0.4 and so 100 x 16. For 300 x
  // 1 the height floors to 0 and is raised to 1, so no side vanishes.
  double f = double(kDockIconMaxSide) / std::max(w, h);
  return ResizeOffscreen(image, 0, std::max(1.0f, float(std::floor(w * f))), std::max(1.0f, float(std::floor(h * f))));
}

// The colours become the tint (or black), the alpha stays.
void Teinte(PortRecord* image, float red, float green, float blue) {
  MixChannels(image, red, 0, 0, 0, green, 0, 0, 0, blue, 0, 0, 0);
}

// Black drawing on white made into a black mask: blur 7, the tone curve, alpha from luminance.
void MasqueNoir(PortRecord* layer) {
  // The order matters. The blur softens the edges, and the steep curve from 200 to 210 makes them
  // firm again. Luminance gives the white ground the high alpha, so the inversion is what makes
  // the drawing opaque. Blackening comes last because it wipes out the luminance the alpha is
  // taken from.
  BlurOffscreen(layer, 7);
  ApplyCurvePoints(layer, kCurveBrightness, 200, 0, 210, 255, -1);
  AlphaFromLuminance(layer);
  InvertAlphaChannel(layer);
  Teinte(layer, 0, 0, 0);
}

// Lays a tinted, faded copy of a catalogue icon over the canvas and leaves the icon itself
// untouched. An icon without an image adds nothing, so an overlay shows up only if its own entry
// was loaded earlier.
void DockOverlayIcon(PortRecord* canvas, const DockIconDef* icon, float red, float green, float blue) {
  if (icon == nullptr || icon->image == nullptr) return;
  PortRecord* overlay = ResizeOffscreen(icon->image, 0, kDockIconCanvas, kDockIconCanvas);
  if (overlay == nullptr) return;
  ScaleAlphaChannel(overlay, 20);
  Teinte(overlay, red, green, blue);
  CompositeOffscreen(overlay, canvas, 0, 0, kCompositeOver);
  Libere(overlay);
}

// The entries whose sub-icons are drawn as marks from a palette table. A new entry of this kind
// has to be listed here, otherwise DessineIconeGeneree gives it an empty picture.
bool EstEntreeMarques(uint32_t id) {
  switch (id) {
    case 172: case 212: case 256: case 307: case 311: case 313: case 343: case 373: return true;
    default: return false;
  }
}

// Draws in the port, then makes the previous one current again.
template <typename F>
void DessineDans(PortRecord* port, F draw) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(reinterpret_cast<GrafPtr>(port));
  draw();
  SetPort(saved);
}

// Draws sub-icon n on the large canvas and then reduces it. An entry id that matches no branch
// yields a transparent image, not null. The caller owns the result and has already checked n
// against subIconCount.
PortRecord* DessineIconeGeneree(DockIconDef* catalogue, const DockIconDef* entry, int32_t n) {
  PortRecord* canvas = NouvelleImage(kDockIconCanvas, kDockIconCanvas);
  if (canvas == nullptr) return nullptr;
  const Rect all{0, 0, kDockIconCanvas, kDockIconCanvas};
  if (EstEntreeMarques(entry->id)) {
    // The microtonal mode is global. It takes the entry's variant while the table is fetched and
    // the mark drawn, and is put back at the end of the branch so that the rest of the program
    // keeps its own mode.
    int16_t effect = GetModeAffichageMicrotonal();
    SetModeAffichageMicrotonal(entry->variant);
    const int16_t* table = GetMarquesPalette(entry->paletteId);
    int16_t m = table != nullptr ? table[n] : 0;
    if (EstMarqueActivable(m)) DockOverlayIcon(canvas, DockFindIconIn(catalogue, 451), 255, 0, 255);
    if (EstMarqueGuitare(m)) DockOverlayIcon(canvas, DockFindIconIn(catalogue, 450), 0, 0, 255);
    // The mark gets a layer of its own because MasqueNoir rewrites the alpha and colour of the
    // whole port. Applied to the canvas, it would blacken the coloured overlays already there.
    PortRecord* layer = NouvelleImage(kDockIconCanvas, kDockIconCanvas);
    if (layer != nullptr) {
      AlphaFillRect(layer, &all, 255, 255, 255, 100, 2);
      DessineDans(layer, [&] {
        RGBColor black{0, 0, 0};
        RGBForeColor(&black);
        DessineMarque(m, &all, 1, 0, 0, 1350);
      });
      MasqueNoir(layer);
      CompositeOffscreen(layer, canvas, 0, 0, kCompositeOver);
      Libere(layer);
    }
    SetModeAffichageMicrotonal(effect);
  } else if (entry->id >= 302 && entry->id <= 306) {
    // Drawn straight on the transparent canvas without the black mask, so the colours stay. The
    // picture depends on the entry's variant and not on n.
    DessineDans(canvas, [&] { DessineModeMicrotonal(&all, entry->variant); });
  } else if (entry->id == 420) {
    AlphaFillRect(canvas, &all, 255, 255, 255, 100, 2);
    DessineDans(canvas, [&] {
      RGBColor black{0, 0, 0};
      RGBForeColor(&black);
      // Cells 0 to 15 show symbols 1 to 16, and any later cell shows symbol 25.
      DessineSymbolePalette(n < 16 ? n + 1 : 25, &all, true, 990, false);
    });
    MasqueNoir(canvas);
  }
  PortRecord* image = ResizeOffscreen(canvas, 0, kDockIconMaxSide, kDockIconMaxSide);
  Libere(canvas);
  return image;
}

// The path below the icon folder with the platform's separator.
void CheminIcone(const char* name, char* out, size_t size) {
  std::snprintf(out, size, "%s/%s", "DockIcon", name);
  char sep = GetPathSeparator();
  // Runs over the finished path, so the slash after the folder and those inside the name are
  // converted together.
  for (char* p = out; *p != '\0'; ++p)
    if (*p == '/') *p = sep;
}

// Tries the cache first and reads and decodes the file only on a miss. On a hit fileData stays
// null, so an icon can have an image without file bytes.
PortRecord* ChargeFichierIcone(DockIconDef* icon) {
  char path[512];
  CheminIcone(icon->imageName, path, sizeof path);
  // The modification date is the check value: once the file is altered, the stored icon no longer
  // matches and is rebuilt. Narrowing to 32 bits is applied before both storing and comparing, so
  // equal dates stay equal.
  auto check = static_cast<int32_t>(GetFileModDate(path));
  if (PortRecord* cached = GetCachedDockIcon(icon->id, icon->imageName, check)) return cached;
  FILE* f = OpenFileByPath(path, "rb");
  if (f == nullptr) return nullptr;
  std::vector<uint8_t> bytes;
  uint8_t buffer[8192];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(f);
  // Handle sizes are 32-bit signed, so larger files are refused before the cast.
  if (bytes.empty() || bytes.size() > INT32_MAX) return nullptr;
  Handle data = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("dpl1"));
  if (data == nullptr) return nullptr;
  std::memcpy(*data, bytes.data(), bytes.size());
  // Stored before decoding, so the icon owns the bytes even if the picture can't be decoded.
  // DockLoadIcons then skips the entry on a later pass, and DockReleaseIcons frees them.
  icon->fileData = data;
  PortRecord* decoded = PictureToOffscreen(reinterpret_cast<PicHandle>(data));
  if (decoded == nullptr) return nullptr;
  PortRecord* image = LimiteA100(decoded);
  Libere(decoded);
  // Stored reduced but without its shadow. FinitImage adds that to cached and fresh images alike,
  // so a stored shadow would be applied twice.
  if (image != nullptr) PutCachedDockIcon(icon->id, icon->imageName, check, image);
  return image;
}

// The wait animation during loading: the image, its centre in the window, its side in pixels and
// the number of the next frame.
struct Attente {
  PortRecord* image;
  int16_t h, v;
  int32_t size;
  int32_t frame;
};

// Paints in the current port, so DockLoadIcons has to make the window current first. The two-tick
// test is repeated from DockDrawWaitFrame because otherwise the grey square would erase the
// picture without a new frame following.
void PasAttente(Attente* a, WindowPtr window) {
  if (window == nullptr || a->size <= 0) return;
  if (TickCount() - gIcones.lastWaitFrame < 2) return;
  // Room for the image at any angle: with size 100 the square reaches 143 pixels from the centre,
  // while a turned corner reaches about 71.
  int32_t half = int32_t(a->size * 1.414) + 2;
  Rect square{static_cast<int16_t>(a->v - half), static_cast<int16_t>(a->h - half), static_cast<int16_t>(a->v + half),
              static_cast<int16_t>(a->h + half)};
  RGBColor grey{32768, 32768, 32768};
  RGBForeColor(&grey);
  PaintRect(&square);
  DockDrawWaitFrame(a->image, a->h, a->v, a->size, a->frame++);
}

// The black test comes before the shadow so that it judges the bare picture.
void FinitImage(DockIconDef* icon) {
  if (icon->image == nullptr) return;
  icon->blackFlag = IsBlackMaskImage(icon->image) ? 1 : 0;
  if (icon->flags & kDockIconShadow) DockAddIconShadow(icon);
}

}  // namespace

// ---- Icon cache ---------------------------------------------------------------------------

uint16_t DockRenderBucket(const DockRenderKey* k) {
  // Spreads the keys over 16 bits; different keys may share a bucket, as the cache also gets the
  // full key. Icon 22 at 40 x 40 without shadow offsets gives 0x2800 ^ 0x280 ^ 0x16 = 0x2A96.
  uint32_t b = uint32_t(k->shadowH | k->shadowV) ^ uint32_t(k->iconId) ^ (uint32_t(k->width) << 8) ^
               ((uint32_t(k->height) << 4) & 0xFF0u);
  return static_cast<uint16_t>(b);
}

int32_t ReadDockIconCacheBytes(const uint8_t* data, size_t size) {
  // An empty collection is put in place before anything is checked, so every refusal below can
  // return 0 and still leave a cache that icons can be added to.
  DisposeDockIconCache();
  gIcones.cache = NewCollection();
  if (data == nullptr || size < 8 || size > INT32_MAX) return 0;
  // The two header fields are big-endian, unlike the numbers inside the items.
  auto be32 = [&](size_t at) {
    return static_cast<int32_t>(uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 |
                                uint32_t(data[at + 3]));
  };
  if (be32(0) != kDockIconCacheVersion) return 0;
  int32_t declared = be32(4);
  // The stream starts at byte 4, on the item count that was just read, because ReadCollection
  // reads that count itself. The copy in "declared" serves to detect a collection that came out
  // shorter.
  OuvreFluxTampon(data + 4, static_cast<int32_t>(size - 4));
  Collection read = ReadCollection();
  RestaureFlux();
  // A cache cut short, or holding anything but well-formed icons, is dropped whole and rebuilt.
  bool damaged = read == nullptr ? declared != 0 : CountCollectionItems(read) != declared;
  for (int32_t i = 1; read != nullptr && !damaged && i <= CountCollectionItems(read); ++i) {
    OSType tag = 0;
    int32_t id = 0, itemSize = 0;
    uint32_t attributes = 0;
    GetIndexedCollectionItemInfo(read, i, &tag, &id, &itemSize, &attributes);
    // A negative size would turn into a huge unsigned one, so it becomes an empty buffer here and
    // the test below refuses it.
    std::vector<uint8_t> item(static_cast<size_t>(std::max(itemSize, 0)));
    int32_t n = itemSize;
    int32_t nameLength = 0, w = 0, h = 0;
    // The conditions run left to right: the size is known to be positive before the item is
    // fetched, and the item is fetched before its contents are examined.
    damaged = tag != kDockIconCacheTag || itemSize <= 0 ||
              GetIndexedCollectionItem(read, i, &n, item.data()) != noErr ||
              !ItemValide(item.data(), itemSize, &nameLength, &w, &h);
  }
  if (read == nullptr) return 0;
  if (damaged) {
    DisposeCollection(read);
    gIcones.changed = true;
    return 0;
  }
  // The empty collection gives way only now that every item has passed.
  DisposeCollection(gIcones.cache);
  gIcones.cache = read;
  return CountCollectionItems(read);
}

// Looks in the current folder, so the caller must have changed to the user folder. A missing file
// still leaves an empty collection.
void LoadDockIconCache() {
  Handle h = ReadFileToHandle(kDockIconCacheFile);
  if (h == nullptr) {
    ReadDockIconCacheBytes(nullptr, 0);
    return;
  }
  ReadDockIconCacheBytes(reinterpret_cast<const uint8_t*>(*h), static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
}

// Writes the form that ReadDockIconCacheBytes expects: the version, then the collection. The
// caller owns the handle.
Handle DockIconCacheBytes() {
  if (gIcones.cache == nullptr) return nullptr;
  Handle h = IxelNewHandle(0, FourCC("dicw"));
  if (h == nullptr) return nullptr;
  OuvreFluxMemoire(h);
  WriteLong(kDockIconCacheVersion);
  // The stream's error flag is read before the stream is closed.
  bool ok = WriteCollection(gIcones.cache) && !GetErreurFlux();
  FermeFluxMemoire();
  return ok ? h : IxelDisposeHandle(h);
}

bool SaveDockIconCache() {
  Handle h = DockIconCacheBytes();
  if (h == nullptr) return false;
  auto n = static_cast<size_t>(IxelGetHandleSize(h));
  SafeReplace r{};
  bool ok = BeginSafeReplace(&r, kDockIconCacheFile);
  // FinishSafeReplace is called after a short write too and is told of the failure, so a begun
  // replacement is always concluded.
  if (ok) ok = FinishSafeReplace(&r, std::fwrite(*h, 1, n, r.file) == n);
  IxelDisposeHandle(h);
  return ok;
}

int32_t CountDockIconCacheItems() { return gIcones.cache != nullptr ? CountCollectionItems(gIcones.cache) : 0; }

// Drops the collection without saving it. Images already handed out have their own pixels and are
// not affected.
void DisposeDockIconCache() {
  if (gIcones.cache != nullptr) DisposeCollection(gIcones.cache);
  gIcones.cache = nullptr;
}

bool DockIconCacheChanged() { return gIcones.changed; }

// Returns a new image that the caller owns, or null if the icon must be made afresh. Size, check
// value and name must all match; for text icons the name carries the text, so altered text misses.
PortRecord* GetCachedDockIcon(uint32_t id, const char* name, int32_t checkValue) {
  if (gIcones.cache == nullptr) return nullptr;
  int32_t size = 0;
  if (GetCollectionItemInfo(gIcones.cache, kDockIconCacheTag, int32_t(id), nullptr, &size, nullptr) != noErr ||
      size <= 0)
    return nullptr;
  std::vector<uint8_t> item(static_cast<size_t>(size));
  int32_t n = size;
  int32_t nameLength = 0, w = 0, h = 0;
  // ItemValide comes before the name comparison because it proves that the name is terminated.
  bool valid = GetCollectionItem(gIcones.cache, kDockIconCacheTag, int32_t(id), &n, item.data()) == noErr &&
               ItemValide(item.data(), size, &nameLength, &w, &h) && LitLE32(item.data()) == checkValue &&
               std::strcmp(reinterpret_cast<const char*>(item.data() + 4), name != nullptr ? name : "") == 0;
  // A stale item is removed and the cache marked as changed, so that it also disappears from the
  // file.
  if (!valid) {
    RemoveCollectionItem(gIcones.cache, kDockIconCacheTag, int32_t(id));
    gIcones.changed = true;
    return nullptr;
  }
  PortRecord* image = NouvelleImage(w, h);
  // The pixels follow the check value, the name with its terminator and the two sizes: for a name
  // of 5 characters they start at 4 + 5 + 1 + 8 = 18.
  if (image != nullptr) WritePortBGRA(image, item.data() + 4 + nameLength + 1 + 8);
  return image;
}

void PutCachedDockIcon(uint32_t id, const char* name, int32_t checkValue, PortRecord* image) {
  if (image == nullptr) return;
  if (gIcones.cache == nullptr) gIcones.cache = NewCollection();
  int32_t w = 0, h = 0;
  TailleImage(image, &w, &h);
  // Sizes that ItemValide refuses must not be stored: one such item would make the next load
  // discard the whole cache.
  if (w <= 0 || h <= 0 || w > kDockIconCanvas || h > kDockIconCanvas) return;
  if (name == nullptr) name = "";
  auto nameLength = static_cast<int32_t>(std::strlen(name));
  // An empty name and 100 x 100 pixels take 13 + 0 + 40000 = 40013 bytes.
  std::vector<uint8_t> item(static_cast<size_t>(kChampsItem + nameLength + w * h * 4));
  EcritLE32(item.data(), checkValue);
  std::memcpy(item.data() + 4, name, static_cast<size_t>(nameLength) + 1);
  EcritLE32(item.data() + 4 + nameLength + 1, w);
  EcritLE32(item.data() + 4 + nameLength + 5, h);
  ReadPortBGRA(image, item.data() + 4 + nameLength + 9);
  if (AddCollectionItem(gIcones.cache, kDockIconCacheTag, int32_t(id), int32_t(item.size()), item.data()) == noErr)
    gIcones.changed = true;
}

// ---- Images -------------------------------------------------------------------------------

int16_t DockTextIconSize(int32_t width) {
  // Shrinks text wider than 240 in proportion, since 2160000 / 40 is 225 x 240. A width of 480
  // gives 112, and 240 or less keeps 225. The width must have been measured at size 225.
  return width > 240 ? static_cast<int16_t>(2160000 / (int64_t(width) * 40)) : 225;
}

// The caller owns the result. A null text gives the blank canvas at its full size, not reduced.
PortRecord* DockMakeTextIcon(const char* text) {
  PortRecord* canvas = NouvelleImage(kDockIconCanvas, kDockIconCanvas);
  if (canvas == nullptr || text == nullptr) return canvas;
  const Rect all{0, 0, kDockIconCanvas, kDockIconCanvas};
  AlphaFillRect(canvas, &all, 255, 255, 255, 100, 2);
  DessineDans(canvas, [&] {
    TextFont(13);
    TextSize(225);
    TextLineMetrics m{};
    // Measured at 225 because DockTextIconSize assumes that size. After a change of size the text
    // is measured again, as the centring below needs the final width, ascent and descent.
    auto w = static_cast<int32_t>(MeasureUTF8TextInfo(text, 0, int32_t(std::strlen(text)), &m));
    int16_t size = DockTextIconSize(w);
    if (size != 225) {
      TextSize(size);
      w = static_cast<int32_t>(MeasureUTF8TextInfo(text, 0, int32_t(std::strlen(text)), &m));
    }
    RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    // Centres the line's box and not its baseline: on a canvas of 300 with ascent 180 and descent
    // 60 the baseline lies at 210, so the box runs from 30 to 270.
    MoveTo(static_cast<int16_t>((kDockIconCanvas - w) / 2),
           static_cast<int16_t>((kDockIconCanvas + m.ascent - m.descent) * 0.5));
    IxelDrawUTF8String(text);
  });
  AlphaFromLuminance(canvas);
  InvertAlphaChannel(canvas);
  PortRecord* image = ResizeOffscreen(canvas, 0, kDockIconMaxSide, kDockIconMaxSide);
  Libere(canvas);
  return image;
}

// Replaces the image, so a second call on the same icon would shadow the shadow. Offsets and blur
// follow the height: 100 pixels give 5 left, 5 down and a blur of 10. If the shadow can't be made,
// the plain image stays.
void DockAddIconShadow(DockIconDef* icon) {
  if (icon == nullptr || icon->image == nullptr) return;
  int32_t w = 0, s = 0;
  TailleImage(icon->image, &w, &s);
  PortRecord* shadowed = MakeDropShadow(icon->image, static_cast<int16_t>(-s / 20), static_cast<int16_t>(s / 20), 0,
                                        0, 0, static_cast<int16_t>(s / 10), 40);
  if (shadowed == nullptr) return;
  Libere(icon->image);
  icon->image = shadowed;
}

void DockGenerateIcon(DockIconDef* catalogue, int32_t entryIndex, int32_t n) {
  DockIconDef* e = &catalogue[entryIndex];
  if (e->subIcons == nullptr || n < 0 || n >= e->subIconCount) return;
  DockIconDef* s = &e->subIcons[n];
  // DockInitSubIcon clears the state while copying the entry's fields, so state and value are
  // carried across the call.
  uint16_t state = s->state;
  int16_t value = s->currentValue;
  DockInitSubIcon(e, n);
  s->state = state;
  s->currentValue = value;
  Libere(s->image);
  // Generated icons are stored with an empty name and check value 0, so nothing in the item
  // reveals that the drawing code was altered. A new look reaches existing caches only through a
  // different kDockIconCacheVersion.
  s->image = GetCachedDockIcon(s->id, "", 0);
  if (s->image == nullptr) {
    s->image = DessineIconeGeneree(catalogue, e, n);
    PutCachedDockIcon(s->id, "", 0, s->image);
  }
  s->blackFlag = s->image != nullptr && IsBlackMaskImage(s->image) ? 1 : 0;
}

// Fills in whatever images the catalogue lacks and leaves existing ones alone, so it can run again
// on a loaded catalogue. With a window it also shows the turning wait image; without one it loads
// silently.
void DockLoadIcons(DockResources* resources, DockIconDef* catalogue) {
  if (catalogue == nullptr) return;
  PushPath("DockLoadIcons");
  if (VaDossierUtilisateur() == noErr) LoadDockIconCache();
  else ReadDockIconCacheBytes(nullptr, 0);
  PopPath("DockLoadIcons");
  gIcones.changed = false;
  WindowPtr window = resources != nullptr ? resources->window : nullptr;
  GrafPtr savedPort = nullptr;
  GetPort(&savedPort);
  Attente wait{catalogue[0].image, 0, 0, 0, 0};
  if (window != nullptr) {
    SetPort(reinterpret_cast<GrafPtr>(window));
    PollPendingEvent();
    GetMouseButtons();
    Rect r = window->port.portRect;
    OffsetRect(&r, static_cast<int16_t>(-r.left), static_cast<int16_t>(-r.top));
    int32_t w = r.right, h = r.bottom;
    // A 400 x 300 window gives a size of 140 centred at (200, 150). If the shorter side is 21
    // pixels or less the size is not positive, and PasAttente draws nothing.
    wait.size = std::min(w, h) / 2 - 10;
    wait.h = static_cast<int16_t>(w / 2);
    wait.v = static_cast<int16_t>(h / 2);
    RGBColor grey{32768, 32768, 32768};
    RGBForeColor(&grey);
    PaintRect(&r);
  }
  PushPath("DockIcons");
  // Without the icon folder, file icons stay without image (nothing is read from elsewhere).
  bool graph = VaDossierGraph() == noErr;
  // The table ends at a null name; an empty name is a valid entry.
  for (int32_t i = 0; catalogue[i].imageName != nullptr; ++i) {
    DockIconDef* e = &catalogue[i];
    // The first entry supplies the wait image and may have received it just now, in the first
    // round, so the pointer is fetched again.
    if (i > 0) wait.image = catalogue[0].image;
    if (e->subIconCount > 0) {
      for (int32_t n = 0; n < e->subIconCount && e->subIcons != nullptr; ++n) {
        if (e->subIcons[n].image != nullptr) continue;
        DockGenerateIcon(catalogue, i, n);
        if (e->subIcons[n].flags & kDockIconShadow) DockAddIconShadow(&e->subIcons[n]);
        if (i > 0) PasAttente(&wait, window);
      }
      // An entry with sub-icons gets no image of its own.
      continue;
    }
    // File bytes without an image mean that decoding failed earlier; the entry is not tried again
    // until it has been released.
    if (e->fileData != nullptr || e->image != nullptr) continue;
    if (e->imageName[0] == '\0') {
      e->image = GetCachedDockIcon(e->id, "", 0);
    } else if (e->imageName[0] == '@') {
      e->image = GetCachedDockIcon(e->id, e->imageName, 0);
      if (e->image == nullptr) {
        e->image = DockMakeTextIcon(e->imageName + 1);
        PutCachedDockIcon(e->id, e->imageName, 0, e->image);
      }
    } else if (graph) {
      e->image = ChargeFichierIcone(e);
    }
    FinitImage(e);
    if (i > 0 && e->image != nullptr) PasAttente(&wait, window);
  }
  PopPath("DockIcons");
  SetPort(savedPort);
  // The current folder may be the icon folder's parent by now or the original one, so the user
  // folder is selected again before writing.
  if (gIcones.changed) {
    PushPath("DockIconCache");
    if (VaDossierUtilisateur() == noErr) SaveDockIconCache();
    PopPath("DockIconCache");
  }
  DisposeDockIconCache();
}

// Clears each pointer after freeing it, so that DockLoadIcons sees the images as missing and can
// load them again. The sub-icon records themselves stay.
void DockReleaseIcons(DockIconDef* catalogue) {
  for (DockIconDef* e = catalogue; e != nullptr && e->imageName != nullptr; ++e) {
    Libere(e->image);
    e->image = nullptr;
    for (int32_t n = 0; n < e->subIconCount && e->subIcons != nullptr; ++n) {
      Libere(e->subIcons[n].image);
      e->subIcons[n].image = nullptr;
    }
    e->fileData = IxelDisposeHandle(e->fileData);
  }
}

// ---- Resources ----------------------------------------------------------------------------

DockResources* NewDockResources(WindowPtr window, DockGroupDef* groupDefs, DockSectionDef* sectionDefs,
                                DockIconDef* catalogue, DockAnimDef* animDefs) {
  auto* r = reinterpret_cast<DockResources*>(IxelNewPtrClear(sizeof(DockResources), FourCC("dock")));
  if (r == nullptr) return nullptr;
  r->window = window;
  r->groupDefs = groupDefs;
  r->sectionDefs = sectionDefs;
  r->catalogue = catalogue;
  r->animDefs = animDefs;
  DockLoadIcons(r, catalogue);
  for (DockAnimDef* a = animDefs; a != nullptr && a->iconId != 0; ++a) {
    // Frame cells that already exist are kept as they are.
    if (a->frames != nullptr) continue;
    int32_t count = 0;
    // Counts with the same test that the filling loop uses, so ids absent from the catalogue take
    // no cell and cellCount ends up equal to count. If none is found, cells stays null and the
    // filling loop doesn't run.
    for (int l = 0; l < kDockAnimFrameLists && a->frameLists[l] != nullptr; ++l)
      for (const uint32_t* id = a->frameLists[l]; *id != 0; ++id)
        if (DockFindIconIn(catalogue, *id) != nullptr) ++count;
    auto* frames = reinterpret_cast<DockSection*>(IxelNewPtrClear(sizeof(DockSection), FourCC("dgib")));
    if (frames == nullptr) continue;
    if (count > 0) frames->cells = reinterpret_cast<DockCell*>(IxelNewPtrClear(count * int32_t(sizeof(DockCell)), FourCC("dgib")));
    for (int l = 0; frames->cells != nullptr && l < kDockAnimFrameLists && a->frameLists[l] != nullptr; ++l)
      for (const uint32_t* id = a->frameLists[l]; *id != 0; ++id)
        if (DockIconDef* icon = DockFindIconIn(catalogue, *id)) {
          // The lists are joined into one row of cells in table order: lists of 2 and 3 known
          // icons give cells 0 to 4.
          DockCell& c = frames->cells[frames->cellCount++];
          c.icon = icon;
          c.section = frames;
        }
    a->frames = frames;
  }
  r->renderCache = NewBlockCache(kDockRenderCacheBytes, kDockRenderCacheEntries, nullptr);
  return r;
}

// Frees the render cache and the frame cells, but not the icons' images, which belong to the
// catalogue and are freed by DockReleaseIcons.
void DisposeDockResources(DockResources* resources) {
  if (resources == nullptr) return;
  if (resources->renderCache != nullptr) DisposeBlockCache(resources->renderCache);
  // The frame lists go with the resources that made them.
  for (DockAnimDef* a = resources->animDefs; a != nullptr && a->iconId != 0; ++a) {
    if (a->frames == nullptr) continue;
    IxelDisposePtr(reinterpret_cast<Ptr>(a->frames->cells));
    IxelDisposePtr(reinterpret_cast<Ptr>(a->frames));
    // Cleared so that a later NewDockResources builds the frames again.
    a->frames = nullptr;
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(resources));
}

// ---- Sized renderings ---------------------------------------------------------------------

PortRecord* DockRenderIcon(DockBar* bar, uint32_t iconId, PortRecord* image, uint8_t blackFlag, const int16_t* margins,
                           int32_t width, int32_t height, int32_t shadowH, int32_t shadowV, int32_t shadowBlur,
                           int32_t shadowOpacity, int32_t variantValue) {
  // Rect coordinates are 16-bit, so larger sizes can't be expressed.
  if (width <= 0 || height <= 0 || image == nullptr || width > 32767 || height > 32767) return nullptr;
  BlockCache* cache = bar != nullptr && bar->resources != nullptr ? bar->resources->renderCache : nullptr;
  // The image, its black flag and the margins are not in the key: icon id and variant value have
  // to stand for them. An image replaced under the same id would still be found in its old
  // rendering.
  DockRenderKey key{int32_t(iconId), width, height, shadowH, shadowV, shadowBlur, shadowOpacity, variantValue};
  uint16_t bucket = DockRenderBucket(&key);
  auto bytes = static_cast<int32_t>(int64_t(width) * height * 4);
  // Asks whether the entry exists before allocating a port and a buffer. If the lookup then
  // doesn't deliver all the bytes, the icon is rendered anew.
  if (cache != nullptr && BlockCacheFind(cache, bucket, sizeof key, &key) != nullptr) {
    PortRecord* hit = NouvelleImage(width, height);
    if (hit == nullptr) return nullptr;
    std::vector<uint8_t> pixels(static_cast<size_t>(bytes));
    if (BlockCacheLookup(cache, bucket, sizeof key, &key, bytes, pixels.data()) == bytes) {
      WritePortBGRA(hit, pixels.data());
      return hit;
    }
    Libere(hit);
  }
  double top = margins != nullptr ? margins[kDockMarginTop] : 0, left = margins != nullptr ? margins[kDockMarginLeft] : 0;
  double bottom = margins != nullptr ? margins[kDockMarginBottom] : 0;
  double right = margins != nullptr ? margins[kDockMarginRight] : 0;
  // Margins are percentages of the drawn picture, not of the cell. A width of 120 with margins of
  // 10 and 10 gives 120 / 1.2 = 100 for the picture and 10 on the left.
  auto innerW = static_cast<int32_t>(std::floor(width / ((left + right) * 0.01 + 1) + 0.5));
  auto innerH = static_cast<int32_t>(std::floor(height / ((top + bottom) * 0.01 + 1) + 0.5));
  PortRecord* inner = ResizeOffscreen(image, blackFlag, float(std::max(innerW, 1)), float(std::max(innerH, 1)));
  if (inner == nullptr) return nullptr;
  auto padLeft = static_cast<int32_t>(left * innerW * 0.01);
  auto padTop = static_cast<int32_t>(top * innerH * 0.01);
  // Right and bottom take what remains, so rounding can't make the sum differ from the cell.
  // Negative margins count as no padding.
  Rect pads{static_cast<int16_t>(std::max(padTop, 0)), static_cast<int16_t>(std::max(padLeft, 0)),
            static_cast<int16_t>(std::max(height - innerH - padTop, 0)),
            static_cast<int16_t>(std::max(width - innerW - padLeft, 0))};
  PortRecord* padded = PadOffscreen(inner, &pads, 0, 0, 0, 0);
  Libere(inner);
  if (padded == nullptr) return nullptr;
  int16_t atH = 0, atV = 0;
  if (shadowOpacity != 0) {
    PortRecord* shadowed = MakeDropShadow(padded, static_cast<int16_t>(shadowH), static_cast<int16_t>(shadowV), 0, 0, 0,
                                          static_cast<int16_t>(shadowBlur), static_cast<int16_t>(shadowOpacity), &atH,
                                          &atV);
    // If the shadow fails, the unshadowed picture is used and atH and atV remain 0.
    if (shadowed != nullptr) {
      Libere(padded);
      padded = shadowed;
    }
  }
  // Exactly width x height, at the unshadowed image's place.
  Rect cut{atV, atH, static_cast<int16_t>(atV + height), static_cast<int16_t>(atH + width)};
  PortRecord* result = CopyOffscreenPart(padded, &cut);
  Libere(padded);
  if (result == nullptr) return nullptr;
  // The cache receives the pixels, while the port itself goes to the caller, who must free it.
  if (cache != nullptr) {
    std::vector<uint8_t> pixels(static_cast<size_t>(bytes));
    ReadPortBGRA(result, pixels.data());
    BlockCacheInsert(cache, bucket, sizeof key, &key, bytes, pixels.data());
  }
  return result;
}

// Passes no bar, so the render cache is bypassed and each call renders the frame afresh.
PortRecord* DockRenderFrame(DockCell* frame, int32_t width, int32_t height, int32_t shadowH, int32_t shadowV,
                            int32_t shadowBlur, int32_t shadowOpacity) {
  if (frame == nullptr || frame->icon == nullptr) return nullptr;
  const DockIconDef* icon = frame->icon;
  return DockRenderIcon(nullptr, icon->id, icon->image, icon->blackFlag, icon->margins, width, height, shadowH, shadowV,
                        shadowBlur, shadowOpacity, icon->variantValue);
}

void DockDrawWaitFrame(PortRecord* waitImage, int16_t centreH, int16_t centreV, int32_t size, int32_t frameNumber) {
  uint32_t now = TickCount();
  // The unsigned difference stays right when the tick counter wraps around.
  if (waitImage == nullptr || size <= 0 || now - gIcones.lastWaitFrame < 2) return;
  gIcones.lastWaitFrame = now;
  PortRecord* sized = ResizeOffscreen(waitImage, 0, float(size), float(size));
  if (sized == nullptr) return;
  // The angle is 4 times the frame number. Turning can enlarge the port, so its size is measured
  // afterwards and the picture is placed by its centre, which keeps it from wandering.
  PortRecord* turned = RotateOffscreen(sized, 0, 0, 0, 0, float(4 * frameNumber));
  Libere(sized);
  if (turned == nullptr) return;
  int32_t w = 0, h = 0;
  TailleImage(turned, &w, &h);
  Rect source{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  Rect dest = source;
  OffsetRect(&dest, static_cast<int16_t>(centreH - w / 2), static_cast<int16_t>(centreV - h / 2));
  CopyBitsAlpha(turned, &source, &dest, 1);
  Libere(turned);
  PollPendingEvent();
}

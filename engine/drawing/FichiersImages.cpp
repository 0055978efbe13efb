/*
 * Writes ports and pictures as PNG files, draws palette buttons and loads picture files into
 * ObjetGraphique records. For PNG, a picture is first drawn into an offscreen port, the installed
 * hook encodes the port into a handle, and EcritEtLibere writes and frees that handle. For
 * loading, the extension gives a kind, the first bytes must agree with it, and only then is the
 * record's old content replaced. The two ChoisitImageFichier overloads put the open dialog in
 * front of that loading.
 */
#include "engine/drawing/FichiersImages.h"

#include <cctype>
#include <cstring>

#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/Offscreens.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/utils/EngineUtils.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kPaletteSansCoin = 6007;
constexpr int16_t kPictureCoin = 317;
constexpr int16_t kPictureCoinEnfonce = 318;

// Until a table is installed, PNG writing returns false because the encoder gives null,
// DessineItemPalette draws nothing because palettes count as themed, and item texts get no veil.
const RappelsImages kDefauts = {
    .portVersPNG = [](PortRecord*, bool, bool, const char* const[4]) -> Handle { return nullptr; },
    .palettesThemees = [] { return true; },
    .modePalettes = [] { return uint8_t{1}; },
};
// Stays across resets: installed once by the shell.
RappelsImages gRappels = kDefauts;

bool Thematisees() { return gRappels.palettesThemees(); }

// Writes the handle's bytes with one fwrite and frees it.
bool EcritEtLibere(Handle png, FILE* file) {
  if (png == nullptr) return false;
  const size_t n = static_cast<size_t>(IxelGetHandleSize(png));
  // A null file counts as a failed write but does not return early, so the handle is still freed
  // below.
  bool ok = file != nullptr && std::fwrite(*png, 1, n, file) == n;
  IxelDisposeHandle(png);
  return ok;
}

Handle Encode(PortRecord* port, const char* const texts[4]) { return PortVersPNG(port, false, false, texts); }

}  // namespace

Handle PortVersPNG(PortRecord* port, bool alpha, bool grey, const char* const texts[4]) {
  static const char* const kVides[4] = {"", "", "", ""};
  // A null table becomes four empty strings, so the encoder can index texts without testing the
  // table itself.
  return gRappels.portVersPNG(port, alpha, grey, texts ? texts : kVides);
}

void InstalleRappelsImages(const RappelsImages& table) { InstalleTableHooks(gRappels, table, kDefauts); }
TableHooks TableRappelsImages() { return {"RappelsImages", &gRappels, &kDefauts, sizeof(RappelsImages)}; }

bool EcritPortPNG(PortRecord* port, FILE* file, const char* const texts[4]) {
  return EcritEtLibere(Encode(port, texts), file);
}

PortRecord* PictureVersOffscreen(PicHandle picture, const Rect* rect) {
  if (rect == nullptr) return nullptr;
  Rect r = *rect;
  // Moves the rect to the origin so that right and bottom become its width and height: left 100,
  // right 300 turns into 0 and 200. The size test and the offscreen below rely on this.
  OffsetRect(&r, static_cast<int16_t>(-r.left), static_cast<int16_t>(-r.top));
  if (r.right <= 0 || r.bottom <= 0) return nullptr;
  PortRecord* port = NewOffscreenPort(r.right, r.bottom, 32, 1);
  if (port == nullptr) return nullptr;
  GrafPtr avant = GetPort(nullptr);
  SetPort(reinterpret_cast<GrafPtr>(port));
  BackPat(gPatWhite);
  RGBColor noir{0, 0, 0}, blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&noir);
  RGBBackColor(&blanc);
  EraseRect(&r);
  // A null picture is not a failure: the caller gets a plain white offscreen.
  if (picture != nullptr) DrawPicture(picture, &r);
  SetPort(avant);
  return port;
}

bool EcritPicturePNG(PicHandle picture, const Rect* rect, FILE* file, int16_t, const char* const texts[4]) {
  PortRecord* port = PictureVersOffscreen(picture, rect);
  if (port == nullptr) return false;
  bool ok = EcritPortPNG(port, file, texts);
  DisposeOffscreenPort(reinterpret_cast<GrafPtr>(port));
  return ok;
}

void EcritPortCourantPNG(const char* path) {
  FILE* f = path != nullptr ? OpenFileByPath(path, "wb") : nullptr;
  if (f == nullptr) return;
  EcritPortPNG(reinterpret_cast<PortRecord*>(GetPort(nullptr)), f, nullptr);
  std::fclose(f);
}

// out must not be null. It is emptied before the tests, so after a false return it holds an empty
// rect and not old values.
bool RectCoinItemPalette(DialogPtr palette, int16_t paletteId, int16_t item, Rect* out) {
  *out = Rect{0, 0, 0, 0};
  if (item == 0 || paletteId == kPaletteSansCoin || palette == nullptr) return false;
  Rect r{};
  GetDialogItemRect(palette, item, &r);
  // The corner is an 8 by 8 square, at the top right of a wide item and at the top left of a tall
  // or square one. For an item 30 wide and 20 high at (0, 0) it spans 20 to 28 across and 1 to 9
  // down; for one 20 by 20, 1 to 9 across and 2 to 10 down.
  if (r.right - r.left > r.bottom - r.top)
    *out = Rect{static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.right - 10), static_cast<int16_t>(r.top + 9),
                static_cast<int16_t>(r.right - 2)};
  else
    *out = Rect{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 10),
                static_cast<int16_t>(r.left + 9)};
  return true;
}

void DessineFondItemPalette(DialogPtr dialog, int16_t paletteId, int16_t item) {
  if (dialog == nullptr) return;
  GrafPtr avant = GetPort(nullptr);
  SetPort(reinterpret_cast<GrafPtr>(&dialog->window));
  Rect r{};
  GetDialogItemRect(dialog, item, &r);
  const uint16_t c = 0xD000;
  // The edge colours derive from c: light lies halfway to white, 0xD000 + 0x3000 / 2 = 0xE800, and
  // dark is half of c, 0x6800.
  RGBColor gris{c, c, c}, clair{static_cast<uint16_t>(c + (0x10000 - c) / 2), static_cast<uint16_t>(c + (0x10000 - c) / 2),
                                static_cast<uint16_t>(c + (0x10000 - c) / 2)},
      fonce{c / 2, c / 2, c / 2}, noir{0, 0, 0};
  Rect dedans = r;
  // Leaves a one-pixel border free for the light and dark edges drawn next.
  InsetRect(&dedans, 1, 1);
  RGBForeColor(&gris);
  PaintRect(&dedans);
  RGBForeColor(&clair);
  // The light edge runs from bottom left up and across to top right. The dark edge has no MoveTo
  // of its own and goes on from there, down and back to bottom left, so the two strokes must stay
  // in this order.
  MoveTo(r.left, static_cast<int16_t>(r.bottom - 1));
  LineTo(r.left, r.top);
  LineTo(static_cast<int16_t>(r.right - 1), r.top);
  RGBForeColor(&fonce);
  LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
  LineTo(r.left, static_cast<int16_t>(r.bottom - 1));
  Rect coin{};
  if (RectCoinItemPalette(dialog, paletteId, item, &coin)) DessinePicture(&coin, kPictureCoin, true);
  RGBForeColor(&noir);
  SetPort(avant);
}

// Draws in the current port without changing it, unlike DessineFondItemPalette; the caller must
// have made the dialog's port current.
void DessineCoinItemPalette(DialogPtr dialog, int16_t paletteId, int16_t item, bool pressed) {
  Rect coin{};
  if (!RectCoinItemPalette(dialog, paletteId, item, &coin)) return;
  DessinePicture(&coin, pressed ? kPictureCoinEnfonce : kPictureCoin, true);
}

void DessineItemPalette(DialogPtr dialog, int16_t paletteId, int16_t item) {
  if (!Thematisees()) DessineFondItemPalette(dialog, paletteId, item);
}

void DessineItemPaletteTexte(DialogPtr dialog, int16_t paletteId, int16_t item, const char* text) {
  if (dialog == nullptr) return;
  // The background comes first because it would cover the text.
  DessineItemPalette(dialog, paletteId, item);
  GrafPtr avant = GetPort(nullptr);
  SetPort(reinterpret_cast<GrafPtr>(&dialog->window));
  PenState pen{};
  GetPenState(&pen);
  RGBColor devant{}, fond{};
  GetForeColor(&devant);
  GetBackColor(&fond);
  Rect r{};
  GetDialogItemRect(dialog, item, &r);
  RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  if (text != nullptr && text[0] != 0) {
    TextFont(GetInterfaceFontNum());
    TextFace(0);
    TextSize(9);
    RGBForeColor(&blanc);
    int16_t w = CStringWidth(text);
    // Centred on the item, with the baseline two pixels above its bottom: left 10, right 50 and a
    // text 20 wide start at (60 - 20) / 2 = 20.
    MoveToDrawCString(static_cast<int16_t>((r.left + r.right - w) / 2), static_cast<int16_t>(r.bottom - 2), text);
  }
  // In mode 0 white is painted through the gray pattern over the whole item, text included, which
  // makes it look faded.
  if (gRappels.modePalettes() == 0) {
    RGBForeColor(&blanc);
    PenPat(gPatGray);
    PenMode(9);
    PaintRect(&r);
  }
  SetPenState(&pen);
  RGBForeColor(&devant);
  RGBBackColor(&fond);
  SetPort(avant);
}

// Bounds are inclusive, so 1 to 5 and 5 to 9 overlap while 1 to 4 and 5 to 9 do not. Each pair
// must be given in ascending order.
bool IntervallesSeChevauchent(int32_t a1, int32_t a2, int32_t b1, int32_t b2) { return b2 >= a1 && a2 >= b1; }

int32_t GenreImageFichier(const char* path) {
  if (path == nullptr) return 1;
  const char* point = std::strrchr(path, '.');
  const char* barre = std::strrchr(path, '/');
  // A point before the last slash belongs to a folder name: "a.png/file" has no extension and
  // gives 1.
  if (point == nullptr || (barre != nullptr && point < barre)) return 1;
  char ext[6] = {};
  const size_t n = std::strlen(point + 1);
  // The buffer holds five letters and the closing zero, which its zero filling supplies. "name."
  // and longer extensions fall back to 1.
  if (n == 0 || n >= sizeof ext) return 1;
  // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
  // have.
  for (size_t i = 0; i < n; ++i) ext[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(point[1 + i])));
  static const struct {
    const char* ext;
    int32_t kind;
  } kGenres[] = {{"bmp", 2}, {"png", 3}, {"jpg", 4}, {"jpeg", 4}, {"gif", 5}, {"fpct", 7}};
  for (const auto& g : kGenres)
    if (std::strcmp(ext, g.ext) == 0) return g.kind;
  return 1;
}

namespace {

// Whether the bytes start as files of the kind do.
bool SignatureConnue(int32_t kind, const uint8_t* b, int32_t n) {
  // Each case tests the length before it looks at the bytes, so a very short or empty file is
  // refused without reading past its end.
  switch (kind) {
    case 2: return n >= 2 && b[0] == 'B' && b[1] == 'M';
    case 3: return n >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0;
    case 4: return n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
    case 5: return n >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0);
    case 7: return n >= 4 && std::memcmp(b, "FPCT", 4) == 0;
    default: return false;
  }
}

// "pct" and "tif" have no entry in GenreImageFichier, so files with those extensions go through
// ChargeFichierPicture as kind 1.
constexpr const char* kFiltreImages = "bmp,pct,fpct,png,jpg,gif,tif";
constexpr int16_t kMessageFormatIlisible = 931;  // "Can't read this file format."

}  // namespace

bool LitImageFichier(const char* path, ObjetGraphique* record) {
  if (path == nullptr || path[0] == 0 || record == nullptr) return false;
  const int32_t kind = GenreImageFichier(path);
  Handle data = nullptr;
  if (kind == 1) {
    data = ChargeFichierPicture(path);
  } else {
    // The file is taken whole and undecoded. A file whose bytes contradict its extension, such as
    // a JPEG named "x.png", is dropped here.
    data = ReadFileToHandle(path);
    if (data != nullptr &&
        !SignatureConnue(kind, reinterpret_cast<const uint8_t*>(*data), IxelGetHandleSize(data)))
      data = IxelDisposeHandle(data);
  }
  if (data == nullptr) return false;
  // From here nothing can fail, which is why the old content is freed only now. The record must
  // come in zeroed or properly filled, since its old handle is disposed. The cached drawing goes
  // as well because it shows the former picture.
  IxelDisposeHandle(record->donnees);
  LibereOffscreen(&record->dessinCache);
  record->donnees = data;
  record->kind = kind;
  return true;
}

bool ChoisitImageFichier(ObjetGraphique* record) {
  if (record == nullptr) return false;
  char dossier[kSavedFolderSize] = "";
  SaveCurrentFolder(dossier);
  char nom[1024] = "";
  bool lu = false;
  // Leaving the dialog without a file returns false with no warning; the alert is kept for a
  // chosen file that cannot be read.
  if (RappelsDialogues().demandeFichierOuvrir(nom, static_cast<int32_t>(sizeof nom), kFiltreImages, FourCC("NONE"))) {
    lu = LitImageFichier(nom, record);
    if (!lu) AvertissementStr(kMessageFormatIlisible);
  }
  SetCurrentFolder(dossier);
  return lu;
}

bool ChoisitImageFichier(PicHandle* out) {
  if (out == nullptr) return false;
  *out = nullptr;
  // Zeroed so that LitImageFichier finds no earlier data or drawing to free.
  ObjetGraphique image{};
  if (!ChoisitImageFichier(&image)) return false;
  LibereOffscreen(&image.dessinCache);
  // For these kinds the data handle passes to the caller, who must dispose it. For the others it
  // is freed here and out stays null.
  if (image.kind == 1 || image.kind == 7) {
    *out = image.donnees;
    return true;
  }
  IxelDisposeHandle(image.donnees);
  return false;
}

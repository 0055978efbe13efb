#include "engine/drawing/FichiersImages.h"

#include <cstring>

#include "engine/hooks/Hooks.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/utils/EngineUtils.h"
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
  bool ok = file != nullptr && std::fwrite(*png, 1, n, file) == n;
  IxelDisposeHandle(png);
  return ok;
}

Handle Encode(PortRecord* port, const char* const texts[4]) {
  static const char* const kVides[4] = {"", "", "", ""};
  return gRappels.portVersPNG(port, false, false, texts ? texts : kVides);
}

}  // namespace

void InstalleRappelsImages(const RappelsImages& table) { InstalleTableHooks(gRappels, table, kDefauts); }
TableHooks TableRappelsImages() { return {"RappelsImages", &gRappels, &kDefauts, sizeof(RappelsImages)}; }

bool EcritPortPNG(PortRecord* port, FILE* file, const char* const texts[4]) {
  return EcritEtLibere(Encode(port, texts), file);
}

PortRecord* PictureVersOffscreen(PicHandle picture, const Rect* rect) {
  if (rect == nullptr) return nullptr;
  Rect r = *rect;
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

bool RectCoinItemPalette(DialogPtr palette, int16_t paletteId, int16_t item, Rect* out) {
  *out = Rect{0, 0, 0, 0};
  if (item == 0 || paletteId == kPaletteSansCoin || palette == nullptr) return false;
  Rect r{};
  GetDialogItemRect(palette, item, &r);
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
  RGBColor gris{c, c, c}, clair{static_cast<uint16_t>(c + (0x10000 - c) / 2), static_cast<uint16_t>(c + (0x10000 - c) / 2),
                                static_cast<uint16_t>(c + (0x10000 - c) / 2)},
      fonce{c / 2, c / 2, c / 2}, noir{0, 0, 0};
  Rect dedans = r;
  InsetRect(&dedans, 1, 1);
  RGBForeColor(&gris);
  PaintRect(&dedans);
  RGBForeColor(&clair);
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
    MoveToDrawCString(static_cast<int16_t>((r.left + r.right - w) / 2), static_cast<int16_t>(r.bottom - 2), text);
  }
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

bool IntervallesSeChevauchent(int32_t a1, int32_t a2, int32_t b1, int32_t b2) { return b2 >= a1 && a2 >= b1; }

// Least form: no picture file is asked for: false.
bool ChoisitImageFichier(PicHandle* out) {
  if (out) *out = nullptr;
  return false;
}

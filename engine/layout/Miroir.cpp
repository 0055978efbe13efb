/*
 * Reflects drawing coordinates left to right around one global pair, a flag and a sum. The Select
 * functions set the pair from a page's area and hand back the previous one, which the caller gives
 * to RestaureMiroir when the page is done. The drawing wrappers read the pair through XMiroir,
 * RectMiroir or the flag and pass on to the ordinary pen calls, unchanged while the flag is off.
 * Link curves go through a replaceable hook.
 */
#include "engine/layout/Miroir.h"

#include <algorithm>

#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/Partition.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

// The two fields are independent: SetDessinMiroir keeps the sum, and turning the flag on while the
// sum is 0 sends x to -x.
struct EtatMiroir {
  bool on = false;
  int16_t somme = 0;
};
EtatMiroir gMiroir;

int16_t S16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

float LargeurPlume() {
  PortRecord* p = CurrentPort();
  if (p == nullptr) return 0;
  // A fractional pen width wins when it is set, else the whole-number pen size is used.
  return p->penSizeF[0] > 0 ? p->penSizeF[0] : static_cast<float>(p->pnSize.h);
}

// Works on a copy because the wrappers take const rectangles that the caller may use again.
Rect Copie(const Rect* r) {
  Rect m = *r;
  RectMiroir(&m);
  return m;
}

// Default link curve: two straight strokes through the middle point, at least 1 thick. The style
// and the parameter are ignored, and the pen ends in its normal state, not the caller's.
void CourbeDroite(int16_t, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx, float, int32_t cy,
                  int32_t epaisseur) {
  const int16_t e = S16(std::max<int32_t>(1, epaisseur));
  PenSize(e, e);
  MoveTo(S16(x1), S16(y1));
  LineTo(S16(cx), S16(cy));
  LineTo(S16(x2), S16(y2));
  PenNormal();
}

const RappelsMiroir kDefauts = {.dessineCourbeLiaison = CourbeDroite};
// Stays across resets: installed once by the shell.
RappelsMiroir gRappels = kDefauts;

// Reads the old pair before replacing it. Switching off also clears the sum.
int16_t Selectionne(bool on, int32_t somme, bool* previous) {
  if (previous != nullptr) *previous = gMiroir.on;
  const int16_t avant = gMiroir.somme;
  gMiroir.on = on;
  gMiroir.somme = on ? S16(somme) : 0;
  return avant;
}

}  // namespace

bool IsDessinMiroir() { return gMiroir.on; }

bool SetDessinMiroir(bool on) {
  const bool avant = gMiroir.on;
  gMiroir.on = on;
  return avant;
}

int16_t SetSommeMiroir(int16_t sum) {
  const int16_t avant = gMiroir.somme;
  gMiroir.somme = sum;
  return avant;
}

int16_t GetSommeMiroir() { return gMiroir.somme; }
int16_t SigneDessinMiroir() { return gMiroir.on ? -1 : 1; }

bool IsMiroirActif(PartitionHandle score) {
  // Both the handle and what it points to are checked, so a disposed or empty score counts as not
  // mirrored.
  return score != nullptr && *score != nullptr && (*score)->horizontalMirror != 0 && (*score)->viewKind != 0;
}

int16_t SelectMiroirEntree(PartitionHandle score, int32_t page, bool* previous) {
  // The page is tested first, so a negative index is never looked up; a page without an entry
  // turns mirroring off. For an area from 36 to 576 the sum is 612, which sends 36 to 576 and
  // back.
  const EntreeMiseEnPage* e = page >= 0 && IsMiroirActif(score) ? GetEntreeMiseEnPage(score, page) : nullptr;
  return Selectionne(e != nullptr, e != nullptr ? e->drawnPrintable.left + e->drawnPrintable.right : 0, previous);
}

int16_t SelectMiroirEntreeExport(PartitionHandle score, int32_t page, bool* previous) {
  const EntreeMiseEnPage* e = page >= 0 && IsMiroirActif(score) ? GetEntreeMiseEnPage(score, page) : nullptr;
  return Selectionne(e != nullptr, e != nullptr ? e->printable[0] + e->printable[1] : 0, previous);
}

int16_t SelectMiroirAuPoint(PartitionHandle score, int16_t h, int16_t v, bool* previous) {
  int32_t page = -1;
  // Stops at the first page that holds the point. Right and bottom edges are excluded, so a point
  // on an edge shared by two pages belongs to one of them.
  for (int32_t p = 0; p < NbEntreesTablePages(score) && page < 0; ++p) {
    const Rect& r = GetEntreeMiseEnPage(score, p)->drawnPage;
    if (h >= r.left && h < r.right && v >= r.top && v < r.bottom) page = p;
  }
  return SelectMiroirEntree(score, page, previous);
}

void RestaureMiroir(int16_t sum, bool on) {
  gMiroir.somme = sum;
  gMiroir.on = on;
}

void ResetMiroir() { gMiroir = EtatMiroir{}; }

int32_t XMiroir(int32_t x) { return gMiroir.on ? gMiroir.somme - x : x; }
float XMiroirF(float x) { return gMiroir.on ? static_cast<float>(gMiroir.somme) - x : x; }

void RectMiroir(Rect* r) {
  if (r == nullptr || !gMiroir.on) return;
  // The edges trade places so that left stays below right: with sum 612, 100..150 becomes
  // 462..512. The new left is held aside because r->left is still needed for the new right.
  const int16_t gauche = S16(gMiroir.somme - r->right);
  r->right = S16(gMiroir.somme - r->left);
  r->left = gauche;
}

// Swaps the ends as RectMiroir does, but without narrowing to 16 bits.
void IntervalleMiroir32(int32_t* first, int32_t* second) {
  if (first == nullptr || second == nullptr || !gMiroir.on) return;
  const int32_t a = gMiroir.somme - *second;
  *second = gMiroir.somme - *first;
  *first = a;
}

int32_t GetPenMiroir(Point* out) {
  Point p{};
  GetPen(&p);
  p.h = S16(XMiroir(p.h));
  if (out != nullptr) *out = p;
  // Packs h in the high half and v in the low half; the unsigned cast keeps a negative v from
  // spreading its sign into h.
  return (static_cast<int32_t>(p.h) << 16) | static_cast<uint16_t>(p.v);
}

void MoveToMiroir(int16_t h, int16_t v) { MoveTo(S16(XMiroir(h)), v); }
void MoveToMiroirF(float h, float v) { IxelMoveToF(XMiroirF(h), v); }

void MoveToMiroirPlume(int16_t h, int16_t v) {
  // The pen draws to the right of its position, so the mirrored stroke starts one pen width
  // further left: with sum 612 and width 2, a stroke over 100..102 goes to 510..512. The width is
  // cut to whole pixels here and kept whole in the F form.
  MoveTo(gMiroir.on ? S16(XMiroir(h) - static_cast<int32_t>(LargeurPlume())) : h, v);
}
void MoveToMiroirPlumeF(float h, float v) {
  IxelMoveToF(gMiroir.on ? XMiroirF(h) - LargeurPlume() : h, v);
}
void LineToMiroirPlume(int16_t h, int16_t v) {
  LineTo(gMiroir.on ? S16(XMiroir(h) - static_cast<int32_t>(LargeurPlume())) : h, v);
}
void LineToMiroirPlumeF(float h, float v) {
  IxelLineToF(gMiroir.on ? XMiroirF(h) - LargeurPlume() : h, v);
}

void MoveMiroir(int16_t dh, int16_t dv) { MoveMiroirF(dh, dv); }
// A relative move only changes sign; the sum plays no part.
void MoveMiroirF(float dh, float dv) { IxelMoveF(gMiroir.on ? -dh : dh, dv); }
void LineMiroir(float dh, float dv) { IxelLineF(gMiroir.on ? -dh : dh, dv); }

void FrameRectMiroir(const Rect* r) {
  if (r == nullptr) return;
  const Rect m = Copie(r);
  FrameRect(&m);
}

void PaintRectMiroir(const Rect* r) {
  if (r == nullptr) return;
  const Rect m = Copie(r);
  PaintRect(&m);
}

void PaintRoundRectMiroir(const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
  if (r == nullptr) return;
  const Rect m = Copie(r);
  PaintRoundRect(&m, ovalWidth, ovalHeight);
}

void PaintOvalMiroir(const Rect* r) {
  if (r == nullptr) return;
  const Rect m = Copie(r);
  PaintOval(&m);
}

void EraseRectMiroir(const Rect* r) {
  if (r == nullptr) return;
  const Rect m = Copie(r);
  EraseRect(&m);
}

void DrawTextMiroir(const char* text, int16_t offset, int16_t length) {
  if (text == nullptr) return;
  // The glyphs are not reversed: the text still runs left to right and ends where the pen stood,
  // so the pen must already be at the mirrored position.
  if (gMiroir.on) IxelMoveF(-static_cast<float>(TextWidth(text, offset, length)), 0);
  IxelDrawText(text, offset, length);
}

void DessineCourbeLiaisonMiroir(int16_t style, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx,
                                float parametre, int32_t cy, int32_t epaisseur) {
  // Only the three x values change; the installed hook receives final coordinates and must not
  // mirror them again.
  gRappels.dessineCourbeLiaison(style, XMiroir(x1), y1, XMiroir(x2), y2, XMiroir(cx), parametre, cy, epaisseur);
}

void InstalleRappelsMiroir(const RappelsMiroir& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }

TableHooks TableRappelsMiroir() { return {"RappelsMiroir", &gRappels, &kDefauts, sizeof(RappelsMiroir)}; }

#include "app/shell/CotesPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/shell/FenetresDocuments.h"
#include "app/shell/HistoriqueAnnulation.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/prefs/UnitesLongueur.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesPage.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

constexpr int16_t kPoliceCote = 14;
constexpr int16_t kTailleCote = 12;
constexpr int32_t kMaxCote = 1000;
constexpr int32_t kMinMarge = -1000;
const RGBColor kRouge{0xFFFF, 0, 0};
constexpr uint8_t kMotifGris[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

void Point1(int16_t h, int16_t v) {
  MoveTo(h, v);
  LineTo(h, v);
}

void Style(const RGBColor* couleur) {
  TextFont(kPoliceCote);
  TextFace(0);
  TextSize(kTailleCote);
  if (couleur != nullptr) RGBForeColor(couleur);
}

// Text turned by 90 degrees, read upwards from (h, v).
void TexteTourne(const char* texte, int16_t h, int16_t v) {
  for (const char* c = texte; *c; ++c) {
    MoveTo(h, v);
    IxelDrawCharRotated(static_cast<uint8_t>(*c), 90.0f);
    const char un[2] = {*c, 0};
    v = static_cast<int16_t>(v - CStringWidth(un));
  }
}

// The label and line of one dimension; horizontal when `h`, else with the axes exchanged.
bool Cote(const Point* hit, Rect* label, int16_t a1, int16_t a2, int16_t at, const RGBColor* couleur, int32_t value,
          bool h) {
  if (a1 > a2) std::swap(a1, a2);
  RGBColor garde{};
  GetForeColor(&garde);
  Style(couleur);
  char texte[32];
  TexteCote(value, texte, sizeof texte);
  const int16_t w = static_cast<int16_t>(CStringWidth(texte) + 6);
  FontInfo fi{};
  GetFontInfo(&fi);
  const bool tient = w < a2 - a1 - 7;
  const int16_t milieu = static_cast<int16_t>((a1 + a2) / 2);
  Rect r{};
  if (tient) {
    const int16_t d = static_cast<int16_t>((a1 + a2 - w) / 2), f = static_cast<int16_t>((a1 + a2 + w) / 2);
    r = h ? Rect{static_cast<int16_t>(at - fi.ascent), d, static_cast<int16_t>(at + fi.descent), f}
          : Rect{d, static_cast<int16_t>(at - fi.ascent), f, static_cast<int16_t>(at + fi.descent)};
  } else {
    const int16_t d = static_cast<int16_t>((a1 + a2 - 12) / 2);
    r = h ? Rect{static_cast<int16_t>(at - w / 2), d, static_cast<int16_t>(at + w / 2), milieu}
          : Rect{d, static_cast<int16_t>(at - w / 2), milieu, static_cast<int16_t>(at + w / 2)};
  }
  if (label != nullptr) *label = r;
  if (hit != nullptr) {
    RGBForeColor(&garde);
    return PtInRect(*hit, &r);
  }
  auto ligne = [h, at](int16_t de, int16_t a, int16_t decale) {
    if (h) {
      MoveTo(de, static_cast<int16_t>(at + decale));
      LineTo(a, static_cast<int16_t>(at + decale));
    } else {
      MoveTo(static_cast<int16_t>(at - decale), de);
      LineTo(static_cast<int16_t>(at - decale), a);
    }
  };
  const int16_t longueur = static_cast<int16_t>(a2 - a1);
  if (longueur > 20) {
    auto fleche = [&](int16_t a, bool fin) {
      if (h) DessineFlecheCote(a, at, false, fin);
      else DessineFlecheCote(at, a, true, fin);
    };
    fleche(a1, false);
    fleche(a2, true);
    if (tient) {
      ligne(a1, h ? r.left : r.top, 0);
      if (h) MoveToDrawCString(static_cast<int16_t>(r.left + 3), static_cast<int16_t>(at + 2), texte);
      else TexteTourne(texte, static_cast<int16_t>(at + 2), static_cast<int16_t>(r.bottom - 3));
      ligne(h ? r.right : r.bottom, a2, 0);
    } else {
      ligne(a1, static_cast<int16_t>(milieu - 6), 0);
      if (h) TexteTourne(texte, static_cast<int16_t>(milieu + 4), static_cast<int16_t>(at + w / 2 - 3));
      else MoveToDrawCString(static_cast<int16_t>(at - w / 2 + 3), static_cast<int16_t>(milieu + 4), texte);
      ligne(static_cast<int16_t>(milieu + 6), a2, 0);
    }
  } else {
    // A short dimension: drawn 4 lower (or further left), a grey leader from its middle.
    const int16_t pied = longueur <= 11 ? a1 : milieu;
    const RGBColor gris{0x8000, 0x8000, 0x8000};
    RGBForeColor(&gris);
    if (h) {
      MoveTo(pied, static_cast<int16_t>(at + 4));
      LineTo(pied, at);
    } else {
      MoveTo(static_cast<int16_t>(at - 4), pied);
      LineTo(at, pied);
    }
    Style(couleur);
    if (h) TexteTourne(texte, static_cast<int16_t>(pied + 5), static_cast<int16_t>(at - 3));
    else MoveToDrawCString(static_cast<int16_t>(at + 5), static_cast<int16_t>(pied - 3), texte);
    ligne(a1, a2, 4);
    if (longueur > 8) {
      if (h) {
        DessineFlecheCote(a1, static_cast<int16_t>(at + 4), false, false);
        DessineFlecheCote(a2, static_cast<int16_t>(at + 4), false, true);
      } else {
        DessineFlecheCote(static_cast<int16_t>(at - 4), a1, true, false);
        DessineFlecheCote(static_cast<int16_t>(at - 4), a2, true, true);
      }
    }
  }
  RGBForeColor(&garde);
  return false;
}

// The four margins of a page: their label, value and the setup field each edits.
struct Marge {
  Rect label;
  int32_t valeur;
  int16_t* champ;
};

// Lays out (and, without a hit point, draws) the margins; the index of the one hit, -1.
int32_t Marges(DocumentPartition* doc, int32_t page, const Point* hit, Marge out[4]) {
  if (doc == nullptr || doc->currentScore == nullptr) return -1;
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(doc->currentScore, page);
  if (e == nullptr || !e->shown || e->pageSetup == nullptr) return -1;
  const PageSetup* setup = e->pageSetup;
  // The page view is laid out by the document's main page setup: edits go there.
  ReglagesPageDocument* doc0 = GetReglagesPageDocument(doc);
  const Rect& papier = e->drawnPage;
  const Rect& marge = e->drawnPrintable;
  const bool echange = setup->SwapLeftRightMargin && page % 2 == 1;
  out[0] = {{}, echange ? setup->RightMargin : setup->LeftMargin,
            doc0 ? (echange ? &doc0->RightMargin : &doc0->LeftMargin) : nullptr};
  out[1] = {{}, echange ? setup->LeftMargin : setup->RightMargin,
            doc0 ? (echange ? &doc0->LeftMargin : &doc0->RightMargin) : nullptr};
  out[2] = {{}, setup->TopMargin, doc0 ? &doc0->TopMargin : nullptr};
  out[3] = {{}, setup->BottomMargin, doc0 ? &doc0->BottomMargin : nullptr};
  int32_t touche = -1;
  auto cote = [&](int32_t k, bool horizontale, int16_t a1, int16_t a2, int16_t at) {
    const bool dedans = horizontale ? DessineCoteHorizontale(hit, &out[k].label, a1, a2, at, &kRouge, out[k].valeur)
                                    : DessineCoteVerticale(hit, &out[k].label, a1, a2, at, &kRouge, out[k].valeur);
    if (dedans && touche < 0) touche = k;
  };
  cote(0, true, papier.left, marge.left, marge.top);
  cote(1, true, marge.right, papier.right, marge.top);
  cote(2, false, papier.top, marge.top, marge.left);
  cote(3, false, marge.bottom, papier.bottom, marge.left);
  return touche;
}

// The page of the layout whose paper holds the point, -1 when none.
int32_t PageAuPoint(DocumentPartition* doc, Point p) {
  const int32_t n = NbEntreesTablePages(doc->currentScore);
  for (int32_t i = 0; i < n; ++i) {
    const EntreeMiseEnPage* e = GetEntreeMiseEnPage(doc->currentScore, i);
    if (e != nullptr && e->shown && PtInRect(p, &e->drawnPage)) return i;
  }
  return -1;
}

bool OverlayActif(DocumentPartition* doc) {
  return doc != nullptr && doc->currentScore != nullptr && doc->pageDimensions && IsVueMode1(doc->currentScore);
}

}  // namespace

void TexteCote(int32_t value, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  std::snprintf(out, size, "%.2f", IsCm() ? value * 0.01 : value / 254.0);
}

int32_t ValeurCoteTapee(double typed, int32_t minimum) {
  const double dixiemes = typed * (IsCm() ? 100.0 : 254.0);
  const double borne = std::clamp(dixiemes, -1e6, 1e6);
  return std::min<int32_t>(std::max<int32_t>(static_cast<int32_t>(std::lround(borne)), minimum), kMaxCote);
}

void DessineFlecheCote(int16_t x, int16_t y, bool vertical, bool end) {
  RGBColor avant{};
  GetForeColor(&avant);
  const RGBColor clair{static_cast<uint16_t>(avant.red / 4 + 49151), static_cast<uint16_t>(avant.green / 4 + 49151),
                       static_cast<uint16_t>(avant.blue / 4 + 49151)};
  const int16_t s = end ? -1 : 1;
  // Offsets along the line and across it, both sides.
  auto pixel = [&](int16_t le, int16_t travers) {
    for (int16_t cote : {static_cast<int16_t>(-travers), travers}) {
      if (vertical) Point1(static_cast<int16_t>(x + cote), static_cast<int16_t>(y + s * le));
      else Point1(static_cast<int16_t>(x + s * le), static_cast<int16_t>(y + cote));
    }
  };
  RGBForeColor(&clair);
  pixel(1, 1);
  pixel(4, 1);
  pixel(3, 2);
  RGBForeColor(&avant);
  pixel(2, 1);
  pixel(3, 1);
  pixel(4, 2);
}

bool DessineCoteHorizontale(const Point* hit, Rect* label, int16_t x1, int16_t x2, int16_t y, const RGBColor* colour,
                            int32_t value) {
  return Cote(hit, label, x1, x2, y, colour, value, true);
}

bool DessineCoteVerticale(const Point* hit, Rect* label, int16_t y1, int16_t y2, int16_t x, const RGBColor* colour,
                          int32_t value) {
  return Cote(hit, label, y1, y2, x, colour, value, false);
}

// Least form: the value is typed in the one-field text dialog over the label, not in place.
int32_t EditeValeurCote(const Rect* label, int32_t value, int32_t minimum) {
  if (label != nullptr) {
    const int16_t ch = static_cast<int16_t>((label->left + label->right) / 2);
    const int16_t cv = static_cast<int16_t>((label->top + label->bottom) / 2);
    Rect boite{static_cast<int16_t>(cv - 8), static_cast<int16_t>(ch - 15), static_cast<int16_t>(cv + 4),
               static_cast<int16_t>(ch + 15)};
    InsetRect(&boite, -4, -4);
    EraseRect(&boite);
    ForeColor(33);
    FrameRect(&boite);
  }
  char texte[32];
  TexteCote(value, texte, sizeof texte);
  if (!AskText("", texte, 31)) return value;
  char* fin = nullptr;
  for (char* c = texte; *c; ++c)
    if (*c == ',') *c = '.';
  const double tape = std::strtod(texte, &fin);
  if (fin == texte) return value;
  return ValeurCoteTapee(tape, minimum);
}

// Least form: only the page margins are dimensioned and edited; the systems' indents, the distances
//   and lines of the staves, the bar widths, the staves' objects and marks and the staff groups are
//   not (the per-bar settings' `ChangeReglageMesures` is missing), and no mouse dispatcher hands
//   clicks to `ModifieCotePage` yet.
void DessineCotesPage(DocumentPartition* doc, int32_t page) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(doc->currentScore, page);
  if (e == nullptr || !e->shown) return;
  // The margin lines across the page, in red with the grey pattern.
  RGBColor garde{};
  GetForeColor(&garde);
  RGBForeColor(&kRouge);
  PenPat(kMotifGris);
  const Rect& p = e->drawnPage;
  const Rect& m = e->drawnPrintable;
  for (int16_t x : {m.left, m.right}) {
    MoveTo(x, p.top);
    LineTo(x, p.bottom);
  }
  for (int16_t y : {m.top, m.bottom}) {
    MoveTo(p.left, y);
    LineTo(p.right, y);
  }
  PenNormal();
  RGBForeColor(&garde);
  Marge marges[4];
  Marges(doc, page, nullptr, marges);
}

// Least form: only the page margins are dimensioned and edited; the systems' indents, the distances
//   and lines of the staves, the bar widths, the staves' objects and marks and the staff groups are
//   not (the per-bar settings' `ChangeReglageMesures` is missing), and no mouse dispatcher hands
//   clicks to `ModifieCotePage` yet.
bool ChercheCotePage(DocumentPartition* doc, Point p) {
  if (!OverlayActif(doc)) return false;
  const int32_t page = PageAuPoint(doc, p);
  Marge marges[4];
  return page >= 0 && Marges(doc, page, &p, marges) >= 0;
}

// Least form: only the page margins are dimensioned and edited; the systems' indents, the distances
//   and lines of the staves, the bar widths, the staves' objects and marks and the staff groups are
//   not (the per-bar settings' `ChangeReglageMesures` is missing), and no mouse dispatcher hands
//   clicks to `ModifieCotePage` yet.
void ModifieCotePage(DocumentPartition* doc, Point p) {
  if (!OverlayActif(doc)) return;
  const int32_t page = PageAuPoint(doc, p);
  Marge marges[4];
  const int32_t k = page >= 0 ? Marges(doc, page, &p, marges) : -1;
  if (k < 0) return;
  RememberUndoStep(doc, 512, 156, 1);
  const int32_t nouveau = EditeValeurCote(&marges[k].label, marges[k].valeur, kMinMarge);
  if (nouveau != marges[k].valeur && marges[k].champ != nullptr) {
    *marges[k].champ = static_cast<int16_t>(nouveau);
    InvalideCalculsPartition(doc->currentScore, RecalculPages);
    RecalculeDocument(doc);
  }
  ActiveDocument(doc, nullptr);
  RedessineDocument(doc);
}

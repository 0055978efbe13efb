/*
 * Draws the dimensions of a page over the page view and lets a click edit some of them. Parcourt
 * walks the page in one fixed order for both uses: without a hit point it draws, with one it only
 * places the labels and keeps the first one touched as a Cible. ModifieCotePage then asks for a
 * new value, and Applique writes it to the page setup, the bar settings, a bar's width or a
 * dynamic. Values are tenths of a millimetre and positions are drawn pixels; the scale held by the
 * Parcours links the two.
 */
#include "app/shell/CotesPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "engine/dialogs/common/DialoguesCommuns.h"
#include "engine/files/ScoreFiles.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/drawing/SignesGroupes.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/VuePage.h"
#include "engine/prefs/UnitesLongueur.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TableMesures.h"
#include "engine/score/Partition.h"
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
const RGBColor kAzur{0, 0x8000, 0xFFFF};
const RGBColor kBleu{0, 0, 0xFFFF};
const RGBColor kVert{0, 0xD000, 0};
const RGBColor kGris{0x8000, 0x8000, 0x8000};
const RGBColor kMagenta{0xD000, 0, 0xD000};
const RGBColor kOrange{0xE000, 0x7000, 0};
const RGBColor kBrun{0x8000, 0x4000, 0};
constexpr uint8_t kMotifGris[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

// Positions are computed in 32 bits and drawn in 16: clamping sends 40000 to 32767, where a plain
// cast would wrap round to a negative position.
int16_t C16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

void Point1(int16_t h, int16_t v) {
  MoveTo(h, v);
  LineTo(h, v);
}

// A null colour keeps the current foreground.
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
    // The cast to unsigned keeps character codes above 127 from becoming negative. Each character
    // then moves v up by its own unturned width, measured through a one-character string.
    IxelDrawCharRotated(static_cast<uint8_t>(*c), 90.0f);
    const char un[2] = {*c, 0};
    v = static_cast<int16_t>(v - CStringWidth(un));
  }
}

// The label and line of one dimension; horizontal when `h`, else with the axes exchanged.
bool Cote(const Point* hit, Rect* label, int16_t a1, int16_t a2, int16_t at, const RGBColor* couleur, int32_t value,
          bool h) {
  // The ends may come in either order. Only the positions are swapped: the value is shown as
  // given, so it can be negative.
  if (a1 > a2) std::swap(a1, a2);
  RGBColor garde{};
  GetForeColor(&garde);
  // The font is set before the hit test too, because the label's size, and so the clickable
  // rectangle, comes from the text's width.
  Style(couleur);
  char texte[32];
  TexteCote(value, texte, sizeof texte);
  // The 6 extra pixels leave 3 on each side of the text, which is why it is drawn 3 pixels inside
  // the rectangle.
  const int16_t w = static_cast<int16_t>(CStringWidth(texte) + 6);
  FontInfo fi{};
  GetFontInfo(&fi);
  // A text 24 pixels wide gives w = 30, so it fits along the line from a length of 38 on (30 <
  // 31); at 37 it is turned across the line instead.
  const bool tient = w < a2 - a1 - 7;
  const int16_t milieu = static_cast<int16_t>((a1 + a2) / 2);
  Rect r{};
  if (tient) {
    // The label is centred on the line: from 100 to 200 with w = 30 it runs from 135 to 165.
    const int16_t d = static_cast<int16_t>((a1 + a2 - w) / 2), f = static_cast<int16_t>((a1 + a2 + w) / 2);
    r = h ? Rect{static_cast<int16_t>(at - fi.ascent), d, static_cast<int16_t>(at + fi.descent), f}
          : Rect{d, static_cast<int16_t>(at - fi.ascent), f, static_cast<int16_t>(at + fi.descent)};
  } else {
    // Turned across the line, the label covers w pixels in the other direction but only the 6
    // pixels before the middle along the line.
    const int16_t d = static_cast<int16_t>((a1 + a2 - 12) / 2);
    r = h ? Rect{static_cast<int16_t>(at - w / 2), d, static_cast<int16_t>(at + w / 2), milieu}
          : Rect{d, static_cast<int16_t>(at - w / 2), milieu, static_cast<int16_t>(at + w / 2)};
  }
  if (label != nullptr) *label = r;
  // With a hit point the work ends here, after the label has been placed and before anything is
  // drawn. The caller's colour is put back on this way out as well.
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
  // Above 20 pixels the line is drawn in two parts that leave room for the label, with an
  // arrowhead at each end.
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
    // Up to 11 pixels the leader starts at the first end of the dimension, and from 12 to 20 at
    // its middle.
    RGBForeColor(&kGris);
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
    // Each arrowhead reaches 4 pixels inwards from its end, so at a length of 8 the two would meet
    // on the same pixel; they are left out up to that length.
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

// What a label edits when clicked.
enum class Edition : uint8_t { Aucune, Marge, RetraitGauche, RetraitDroit, DistancePortee, LargeurMesure, PlaceNuance };

// A label found under the point, with what Applique needs to edit it. Which fields count depends
// on the edition: a margin uses champ, while an indent uses item, staff and pxParDoc. A dimension
// passed to Cote without a target keeps Aucune: it is shown but cannot be edited.
struct Cible {
  Edition edition = Edition::Aucune;
  // Points into the document's page setup and does not own it; when null, Applique refuses the
  // change.
  int16_t* champ = nullptr;  // a margin of the page setup
  int32_t item = -1;         // the system among the page's items
  int16_t staff = -1;
  int16_t mesure = -1;
  int32_t objet = -1;        // a dynamics object of the staff
  double pxParDoc = 0.0;     // drawn pixels per document unit on the system
  int32_t minimum = kMinMarge;
  Rect label{};
  // The value shown on the label, in tenths of a millimetre. Edits are applied as a difference
  // from it or a ratio to it.
  int32_t valeur = 0;
};

// One pass over a page's dimensions, in the drawing order: drawn without a hit point, else
// only placed, the first label under the point kept.
struct Parcours {
  DocumentPartition* doc = nullptr;
  int32_t page = 0;
  const Point* hit = nullptr;
  double canevas = 1.0;  // drawn pixels per point of paper
  int32_t precedente = 0;  // the base line of the staff above, the printable top at first
  bool touche = false;
  Cible trouvee;

  // An inch is 72 points or 254 tenths of a millimetre: at a scale of 1, 72 pixels give 254, and
  // at a scale of 2 they give 127.
  int32_t Dixiemes(int32_t px) const { return static_cast<int32_t>(std::lround(px * 254.0 / (72.0 * canevas))); }
  void Cote(bool horizontale, int32_t a1, int32_t a2, int32_t at, const RGBColor& couleur, int32_t valeur,
            Cible c = {}) {
    Rect label{};
    const int16_t b1 = C16(a1), b2 = C16(a2), en = C16(at);
    const bool dedans = horizontale ? DessineCoteHorizontale(hit, &label, b1, b2, en, &couleur, valeur)
                                    : DessineCoteVerticale(hit, &label, b1, b2, en, &couleur, valeur);
    if (!dedans || touche) return;
    touche = true;
    // The label's place and value join the target so that the edit box can be centred on the label
    // and the change measured from what was shown.
    c.label = label;
    c.valeur = valeur;
    trouvee = c;
  }
  // A dashed grey guide, drawn only.
  void Guide(int32_t h1, int32_t v1, int32_t h2, int32_t v2) const {
    if (hit != nullptr) return;
    RGBColor garde{};
    GetForeColor(&garde);
    RGBForeColor(&kGris);
    // The dashes are 8 pixels long with gaps of 8, counted along the longer axis: a length of 20
    // gives 0 to 8 and 16 to 20. For a length of zero the loop does not run, which also avoids
    // dividing by n.
    const int32_t n = std::max(std::abs(h2 - h1), std::abs(v2 - v1));
    for (int32_t t = 0; t < n; t += 16) {
      const int32_t u = std::min(t + 8, n);
      MoveTo(C16(h1 + (h2 - h1) * t / n), C16(v1 + (v2 - v1) * t / n));
      LineTo(C16(h1 + (h2 - h1) * u / n), C16(v1 + (v2 - v1) * u / n));
    }
    RGBForeColor(&garde);
  }
};

// The margins of the page, and the setup field each edits.
void Marges(Parcours& w, const EntreeMiseEnPage* e) {
  const PageSetup* setup = e->pageSetup;
  // The page view is laid out by the document's main page setup: edits go there.
  ReglagesPageDocument* doc0 = GetReglagesPageDocument(w.doc);
  const Rect& papier = e->drawnPage;
  const Rect& marge = e->drawnPrintable;
  // The sides are exchanged on odd page indexes, counted from 0, so first on the second page.
  const bool echange = setup->SwapLeftRightMargin && w.page % 2 == 1;
  auto champ = [&](int16_t ReglagesPageDocument::*f) {
    Cible c;
    c.edition = Edition::Marge;
    c.champ = doc0 != nullptr ? &(doc0->*f) : nullptr;
    return c;
  };
  auto G = &ReglagesPageDocument::LeftMargin, D = &ReglagesPageDocument::RightMargin;
  // Value and field are exchanged together: on a swapped page the left label shows RightMargin and
  // edits RightMargin. The stored margins are already in the labels' unit and need no conversion.
  w.Cote(true, papier.left, marge.left, marge.top, kRouge, echange ? setup->RightMargin : setup->LeftMargin,
         champ(echange ? D : G));
  w.Cote(true, marge.right, papier.right, marge.top, kRouge, echange ? setup->LeftMargin : setup->RightMargin,
         champ(echange ? G : D));
  w.Cote(false, papier.top, marge.top, marge.left, kRouge, setup->TopMargin, champ(&ReglagesPageDocument::TopMargin));
  w.Cote(false, marge.bottom, papier.bottom, marge.left, kRouge, setup->BottomMargin,
         champ(&ReglagesPageDocument::BottomMargin));
}

// The dimensions of one object of a staff (its drawn rectangle o): vertically from the staff's
// top down to it when it lies above the staff's middle, else from the staff's bottom; across
// from its bar's start, the one that c edits.
void DessineCotesObjet(Parcours& w, const Rect& o, int32_t xBarre, int32_t haut, int32_t bas, Cible c) {
  // With a scale of 1, an object ending at 80 above a staff top at 100 shows 20 pixels, or 71
  // tenths. The value turns negative when the object reaches into the staff. The vertical
  // dimension gets no target, so a click cannot edit it.
  const int32_t milieu = (o.left + o.right) / 2, centre = (o.top + o.bottom) / 2;
  if (centre < (haut + bas) / 2) w.Cote(false, o.bottom, haut, milieu, kOrange, w.Dixiemes(haut - o.bottom));
  else w.Cote(false, bas, o.top, milieu, kOrange, w.Dixiemes(o.top - bas));
  w.Guide(xBarre, std::min(haut, centre), xBarre, std::max(bas, centre));
  w.Cote(true, xBarre, o.left, centre, kOrange, w.Dixiemes(o.left - xBarre), c);
}

// The staff's dynamics that start in the system's bars, with their dimensions.
void CotesNuancesSysteme(Parcours& w, const ItemMiseEnPage* it, int16_t staff, int32_t x0, int32_t haut, int32_t bas) {
  PartitionHandle score = w.doc->currentScore;
  PorteeHandle p = (*score)->staves[staff];
  // The interval includes its start and excludes its end, so a dynamic that begins exactly where
  // the next system starts is not shown here as well.
  const int32_t debut = GetTempsDebutMesure(score, it->firstMeasure), fin = GetTempsDebutMesure(score, it->endMeasure);
  for (int32_t i = 0; i < NbNuances(p); ++i) {
    const NuanceRecord* d = GetNuance(p, i);
    LongRect lr{};
    if (d == nullptr || d->AreaLeft < debut || d->AreaLeft >= fin || !GetRectNuancePage(w.doc, p, i, &lr)) continue;
    const Rect o{C16(lr.top), C16(lr.left), C16(lr.bottom), C16(lr.right)};
    const int16_t mesure = static_cast<int16_t>(GetMesureAtTemps(score, d->AreaLeft));
    Cible c;
    c.edition = Edition::PlaceNuance;
    c.staff = staff;
    c.objet = i;
    c.minimum = -1000;
    // Bar positions are counted along the score, so the system's first bar is subtracted: with x0
    // = 500, a bar at 620 and a frame starting at 40, the bar starts at 160 on the page.
    DessineCotesObjet(w, o, it->displayFrame.left + GetXDebutMesure(score, mesure) - x0, haut, bas, c);
  }
}

// The staves of one system: the distance above each, its text lines, its dynamics, the bar
// widths on the first staff and the staff names.
void DessineCotesSysteme(Parcours& w, int32_t item, const ItemMiseEnPage* it, const Rect& marge, const Rect& papier) {
  PartitionHandle score = w.doc->currentScore;
  const Rect& r = it->displayFrame;
  // A reference, so that the base line carries over to the next system: its first staff is
  // measured from the last staff drawn before it.
  int32_t& precedente = w.precedente;
  const int32_t n = NbLignesItem(it);
  for (int32_t k = 0; k < n; ++k) {
    const LignePorteeMiseEnPage* l = GetLigneItem(it, k);
    if (l == nullptr || l->staff < 0 || l->staff >= (*score)->staffCount || (*score)->staves[l->staff] == nullptr)
      continue;
    const PorteeRecord* s = *(*score)->staves[l->staff];
    const int32_t haut = l->displayArea.top, hauteur = l->displayArea.bottom - l->displayArea.top;
    // Lines without height are skipped; a zero height would also make the ratio below a division
    // by zero.
    if (l->height <= 0 || hauteur <= 0) continue;
    const double ratio = static_cast<double>(hauteur) / l->height;
    auto Y = [&](int32_t doc) { return haut + static_cast<int32_t>(std::lround(doc * ratio)); };
    const int32_t base = Y(l->baseLine);
    const int32_t dessus = base - static_cast<int32_t>(std::lround(s->lineCount * s->lineSpacing * ratio));
    const int32_t x = marge.left - 20;
    w.Guide(x, precedente, r.left, precedente);
    w.Guide(x, dessus, r.left, dessus);
    Cible distance;
    distance.edition = Edition::DistancePortee;
    distance.item = item;
    distance.staff = l->staff;
    distance.pxParDoc = ratio;
    w.Cote(false, precedente, dessus, x, kVert, w.Dixiemes(dessus - precedente), distance);
    // The lyrics and chord line distances are passed without a target, so they are for reading
    // only.
    if (s->lyricsFlag) w.Cote(false, base, Y(l->lyricsLine), r.left - 8, kVert, w.Dixiemes(Y(l->lyricsLine) - base));
    if (s->secondTextLine)
      w.Cote(false, Y(l->chordLine), dessus, r.left - 8, kVert, w.Dixiemes(dessus - Y(l->chordLine)));
    const int32_t x0 = GetXDebutMesure(score, it->firstMeasure);
    CotesNuancesSysteme(w, it, l->staff, x0, dessus, base);
    if (k == 0) {
      for (int16_t m = it->firstMeasure; m < it->endMeasure; ++m) {
        const int32_t x1 = r.left + GetXDebutMesure(score, m) - x0, x2 = r.left + GetXDebutMesure(score, m + 1) - x0;
        Cible barre;
        barre.edition = Edition::LargeurMesure;
        barre.mesure = m;
        // A typed bar width is raised to at least 10 tenths, that is 1 mm.
        barre.minimum = 10;
        w.Cote(true, x1, x2, dessus + 8, kMagenta, w.Dixiemes(x2 - x1), barre);
      }
    }
    if (!EmptyRect(&l->nameArea)) {
      const int32_t y = (l->nameArea.top + l->nameArea.bottom) / 2;
      w.Cote(true, papier.left, l->nameArea.left, y, kGris, w.Dixiemes(l->nameArea.left - papier.left));
      w.Cote(true, l->nameArea.right, r.left, y, kGris, w.Dixiemes(r.left - l->nameArea.right));
    }
    // Reached only for a staff that was drawn: after a skipped one, the next distance still starts
    // from the last drawn base line.
    precedente = base;
  }
}

// The staff groups whose title stands by the system: from the paper's edge to the title and
// from the title to the system in grey, and the group's stored offset left of the staves in
// brown.
void CotesGroupesSysteme(Parcours& w, const ItemMiseEnPage* it, const Rect& papier) {
  PartitionHandle score = w.doc->currentScore;
  const Rect& r = it->displayFrame;
  // Group indexes are tried from 0 until GetGroupePortees returns null. A group without a title on
  // this system is passed over and the search goes on.
  for (int16_t g = 0; const GroupePortees* groupe = GetGroupePortees(score, g); ++g) {
    Rect titre{};
    int16_t angle = 0;
    if (!GetRectTitreGroupe(w.doc, it, g, &titre, &angle) || EmptyRect(&titre)) continue;
    const int32_t y = (titre.top + titre.bottom) / 2;
    w.Cote(true, papier.left, titre.left, y, kGris, w.Dixiemes(titre.left - papier.left));
    w.Cote(true, titre.right, r.left, y, kGris, w.Dixiemes(r.left - titre.right));
    Rect signe{};
    if (groupe->HorizontalOffset <= 0 || !GetRectSigneGroupe(w.doc, it, g, &signe)) continue;
    // The offset is in points of paper: 36 points at a scale of 2 make 72 pixels, which Dixiemes
    // turns back into 127 tenths.
    const auto decalage = static_cast<int32_t>(std::lround(groupe->HorizontalOffset * w.canevas));
    w.Cote(true, r.left - decalage, r.left, signe.bottom + 6, kBrun, w.Dixiemes(decalage));
  }
}

// Every dimension of the page, margins first.
void Parcourt(Parcours& w) {
  if (w.doc == nullptr || w.doc->currentScore == nullptr) return;
  PartitionHandle score = w.doc->currentScore;
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, w.page);
  if (e == nullptr || !e->shown || e->pageSetup == nullptr) return;
  // The floor keeps the scale above zero, since Dixiemes divides by it.
  w.canevas = std::max(0.01f, EchelleCanevasPages(w.doc));
  Marges(w, e);
  const Rect& m = e->drawnPrintable;
  // Must be set before the items are walked: the first staff of the page is measured from the
  // printable top.
  w.precedente = m.top;
  const int32_t n = NbItemsPage(score, w.page);
  for (int32_t i = 0; i < n; ++i) {
    const ItemMiseEnPage* it = GetItemPage(score, w.page, i);
    if (it == nullptr || EmptyRect(&it->displayFrame)) continue;
    const Rect& r = it->displayFrame;
    const int32_t milieuV = (r.top + r.bottom) / 2, milieuH = (r.left + r.right) / 2;
    if (it->kind == ItemSysteme) {
      // The indents are the per-bar settings of the system's first staff.
      Cible gauche;
      gauche.edition = Edition::RetraitGauche;
      gauche.item = i;
      if (const LignePorteeMiseEnPage* l = GetLigneItem(it, 0)) {
        gauche.staff = l->staff;
        // With no usable height pxParDoc stays 0, and DeltaDoc then answers 0 whatever is typed.
        if (l->height > 0) gauche.pxParDoc = static_cast<double>(l->displayArea.bottom - l->displayArea.top) / l->height;
      }
      // Copied once gauche is complete, so that the right indent has the same item, staff and
      // ratio.
      Cible droite = gauche;
      droite.edition = Edition::RetraitDroit;
      w.Cote(true, m.left, r.left, milieuV, kAzur, w.Dixiemes(r.left - m.left), gauche);
      w.Cote(true, r.right, m.right, milieuV, kAzur, w.Dixiemes(m.right - r.right), droite);
      DessineCotesSysteme(w, i, it, m, e->drawnPage);
      CotesGroupesSysteme(w, it, e->drawnPage);
    } else if (it->kind == ItemTitre || it->kind == ItemCompositeur || it->kind == ItemRemarques ||
               it->kind == ItemObjetGraphique) {
      // Titles and the like are measured from one margin on each axis, chosen by where their left
      // and top edges lie: with margins at 50 and 550, a left edge at 200 is measured from the
      // left. These dimensions have no target either.
      if (r.left < (m.left + m.right) / 2) w.Cote(true, m.left, r.left, milieuV, kBleu, w.Dixiemes(r.left - m.left));
      else w.Cote(true, r.right, m.right, milieuV, kBleu, w.Dixiemes(m.right - r.right));
      if (r.top < (m.top + m.bottom) / 2) w.Cote(false, m.top, r.top, milieuH, kBleu, w.Dixiemes(r.top - m.top));
      else w.Cote(false, r.bottom, m.bottom, milieuH, kBleu, w.Dixiemes(m.bottom - r.bottom));
    }
  }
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

// Guards the search for a label under the point; DessineCotesPage does not make this test itself.
bool OverlayActif(DocumentPartition* doc) {
  return doc != nullptr && doc->currentScore != nullptr && doc->pageDimensions && IsVueMode1(doc->currentScore);
}

// The label under the point; false when none.
bool CoteAuPoint(DocumentPartition* doc, const Point* p, Parcours* w) {
  if (!OverlayActif(doc)) return false;
  w->doc = doc;
  w->page = PageAuPoint(doc, *p);
  if (w->page < 0) return false;
  w->hit = p;
  Parcourt(*w);
  // The point belongs to the caller, so its address is dropped once the walk is over; trouvee
  // already holds the result.
  w->hit = nullptr;
  return w->touche;
}

// A change of a drawn distance, in document units of the system.
int32_t DeltaDoc(const Parcours& w, const Cible& c, int32_t nouveau) {
  // The reverse of Dixiemes, then a division by the system's ratio: from 254 to 381 at a scale of
  // 1 is 127 tenths, or 36 pixels, and with a ratio of 0.5 that makes 72 document units.
  if (c.pxParDoc <= 0.0) return 0;
  const double px = (nouveau - c.valeur) * 72.0 * w.canevas / 254.0;
  return static_cast<int32_t>(std::lround(px / c.pxParDoc));
}

// Applies an edited value; true when the score or the setup changed.
bool Applique(Parcours& w, const Cible& c, int32_t nouveau) {
  // Also covers a cancelled dialog, for which EditeValeurCote gives back the value it received.
  if (nouveau == c.valeur) return false;
  PartitionHandle score = w.doc->currentScore;
  switch (c.edition) {
    case Edition::Marge:
      if (c.champ == nullptr) return false;
      *c.champ = static_cast<int16_t>(nouveau);
      // The new margin alone does not move anything: the page layout has to be marked for
      // recalculation, which RecalculeDocument is then called to do.
      InvalideCalculsPartition(score, RecalculPages);
      return true;
    case Edition::RetraitGauche:
    case Edition::RetraitDroit:
    case Edition::DistancePortee: {
      const ItemMiseEnPage* it = GetItemPage(score, w.page, c.item);
      if (it == nullptr || c.staff < 0 || c.staff >= (*score)->staffCount) return false;
      const int16_t code = c.edition == Edition::RetraitGauche ? 'G' : c.edition == Edition::RetraitDroit ? 'D' : 'H';
      // The stored setting is shifted by the change rather than replaced by the typed value,
      // because the label shows a drawn distance and the setting is kept in document units.
      const int32_t valeur = GetMeasureEventValue((*score)->staves[c.staff], code, it->firstMeasure, it->firstMeasure);
      return ChangeReglageMesures(score, c.staff, w.page, c.item, code, valeur + DeltaDoc(w, c, nouveau));
    }
    case Edition::LargeurMesure: {
      if (c.valeur <= 0) return false;
      // The stored width is scaled by the ratio of the values: 300 stored, 200 shown and 250 typed
      // give 375. A shown value of zero or less is refused above, since it is the divisor.
      const double largeur = GetLargeurMesureStockee(score, c.mesure) * static_cast<double>(nouveau) / c.valeur;
      // Bounded before the cast, so that a large ratio cannot overflow 16 bits and a small one
      // cannot bring the width to zero.
      ChangeLargeurMesure(score, c.mesure, static_cast<int16_t>(std::clamp<double>(std::lround(largeur), 1, 32767)));
      InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
      return true;
    }
    case Edition::PlaceNuance: {
      // The object keeps its width; its left moves by the change, in view units of the staff.
      if (c.staff < 0 || c.staff >= (*score)->staffCount) return false;
      PorteeHandle p = (*score)->staves[c.staff];
      LongRect vue{}, page{};
      // The same object is measured in the view and on the page, and the ratio of the widths
      // converts the move: 10 page pixels, for a width of 50 on the page and 100 in the view, give
      // 20 units.
      GetRectNuance(w.doc, p, c.objet, &vue);
      if (!GetRectNuancePage(w.doc, p, c.objet, &page) || page.right <= page.left) return false;
      const double px = (nouveau - c.valeur) * 72.0 * w.canevas / 254.0;
      const int32_t dx = static_cast<int32_t>(std::lround(px * (vue.right - vue.left) / (page.right - page.left)));
      // A move that rounds to nothing counts as no change, so the document is not recalculated.
      if (dx == 0) return false;
      vue.left += dx;
      vue.right += dx;
      SetRectNuance(p, c.objet, &vue);
      return true;
    }
    case Edition::Aucune: break;
  }
  return false;
}

}  // namespace

// The value 254 reads "2.54" in centimetres and "1.00" in inches.
void TexteCote(int32_t value, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  std::snprintf(out, size, "%.2f", IsCm() ? value * 0.01 : value / 254.0);
}

int32_t ValeurCoteTapee(double typed, int32_t minimum) {
  const double dixiemes = typed * (IsCm() ? 100.0 : 254.0);
  // Bounded before rounding, so that a huge number cannot overflow the 32-bit cast. The minimum is
  // applied next and the maximum last: in inches, 3 gives 762, while 5 gives 1270 and is brought
  // down to 1000.
  const double borne = std::clamp(dixiemes, -1e6, 1e6);
  return std::min<int32_t>(std::max<int32_t>(static_cast<int32_t>(std::lround(borne)), minimum), kMaxCote);
}

void DessineFlecheCote(int16_t x, int16_t y, bool vertical, bool end) {
  RGBColor avant{};
  GetForeColor(&avant);
  // A quarter of the colour plus three quarters of white: a component of 0 becomes 49151 and 65535
  // becomes 65534, so the sum stays within 16 bits.
  const RGBColor clair{static_cast<uint16_t>(avant.red / 4 + 49151), static_cast<uint16_t>(avant.green / 4 + 49151),
                       static_cast<uint16_t>(avant.blue / 4 + 49151)};
  // The head is built from the tip at (x, y) towards the inside of the line, so the far end counts
  // its offsets backwards.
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
  // Returns to the caller's colour for the remaining dots, and leaves it set on return.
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
  // Without a label no box is drawn and the value is simply asked for. Otherwise the box is 30 by
  // 12 pixels around the label's centre, widened by 4 on each side to 38 by 20.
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
  if (!AskText("", texte, sizeof texte)) return value;
  char* fin = nullptr;
  // A decimal comma is accepted by turning it into a point before strtod reads the text: "1,5" is
  // read as 1.5.
  for (char* c = texte; *c; ++c)
    if (*c == ',') *c = '.';
  const double tape = std::strtod(texte, &fin);
  // Text that does not start with a number leaves the value unchanged. Whatever follows a number
  // is ignored, so a unit typed after it has no effect.
  if (fin == texte) return value;
  return ValeurCoteTapee(tape, minimum);
}

// Least form: the text blocks and pictures of the staves and the marks of notes get no
//   dimensions.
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
  // The lines follow the margins but cross the whole sheet, from one paper edge to the other.
  for (int16_t x : {m.left, m.right}) {
    MoveTo(x, p.top);
    LineTo(x, p.bottom);
  }
  for (int16_t y : {m.top, m.bottom}) {
    MoveTo(p.left, y);
    LineTo(p.right, y);
  }
  // Pen and colour are put back before the dimensions are drawn, otherwise the pattern would carry
  // over to their lines.
  PenNormal();
  RGBForeColor(&garde);
  Parcours w;
  w.doc = doc;
  w.page = page;
  Parcourt(w);
}

// True for any label under the point, including those that ModifieCotePage refuses because they
// have no target.
bool ChercheCotePage(DocumentPartition* doc, Point p) {
  Parcours w;
  return CoteAuPoint(doc, &p, &w);
}

void ModifieCotePage(DocumentPartition* doc, Point p) {
  Parcours w;
  if (!CoteAuPoint(doc, &p, &w) || w.trouvee.edition == Edition::Aucune) return;
  // Recorded before the value is asked for and applied, so that the step comes ahead of the change
  // it has to undo.
  RememberUndoStep(doc, 512, 156, 1);
  const Cible c = w.trouvee;
  // The recalculation runs only after a real change, but the redraw below runs in both cases,
  // because the edit box was drawn over the page.
  if (Applique(w, c, EditeValeurCote(&c.label, c.valeur, c.minimum))) RecalculeDocument(doc);
  ActiveDocument(doc, nullptr);
  RedessineDocument(doc);
}

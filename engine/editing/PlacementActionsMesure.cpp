// Where a bar action lies: its barline and text rectangles relative to its anchor, in the
// views and on the page, the stacking of the texts at one boundary and the room of opening
// barlines.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/editing/ActionsMesure.h"
#include "engine/editing/Editing.h"
#include "engine/editing/TextesActionsMesure.h"
#include "engine/files/ScoreFiles.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/files/ActionsMesures.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/LargeursActionsMesure.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Tablature.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct EtatPages {
  bool pages = false;         // a page is being drawn
  bool toutesPortees = true;  // the system shows bar actions on all its staves
  uint8_t porteuses[32] = {}; // staves (by index) that carry them otherwise
};
EtatPages gEtat;

// Points straight into the handle's block, so it is good only until the list is resized. The score
// must have a list; callers compare their index with NbActions first.
ActionMesure* Liste(PartitionHandle score) { return reinterpret_cast<ActionMesure*>(*(*score)->barActions); }

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, so heights above and below the base line
// round alike.
int32_t Arrondi(double v) { return static_cast<int32_t>(std::lround(v)); }

// Points to the unit family of the rectangles.
int32_t Unites(bool vue, PartitionHandle score, int32_t points) {
  // The flag tells the editing view from the page. The page branch is the one using the ViewUnits
  // functions, so the two families must not be mixed in one rectangle.
  return vue ? DocToScreen(points) : PointsToViewUnits(score, points);
}
float UnitesF(bool vue, PartitionHandle score, float points) {
  return vue ? DocToScreenF(points) : PointsToViewUnitsF(score, points);
}

// Without a staff a size of 72 stands in, which gives 6 points between lines in Interligne.
int32_t TaillePortee(PorteeHandle staff) { return staff != nullptr ? TailleDiviseurPortee(staff) : 72; }

// y of the staff's base line in the view.
int32_t YBase(PorteeHandle staff) { return (*staff)->frame.top + (*staff)->formesBande.ligneBaseEcran; }

// In the view the staff knows its spacing. On the page its scale is used once set; otherwise a
// twelfth of the staff size is converted.
float Interligne(bool vue, PartitionHandle score, PorteeHandle staff) {
  if (staff != nullptr && vue) return InterlignePortee(*staff);
  if (staff != nullptr && (*staff)->metriquesVue.echelle > 0) return (*staff)->metriquesVue.echelle;
  return UnitesF(vue, score, TaillePortee(staff) / 12.0f);
}

// Null for any staff that is not a tablature, so callers can use the result as the test for one.
TablatureRecord** Partie(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->kind != TypePorteeTablature) return nullptr;
  return GetPartStaffRecord(staff);
}
// Flag 4 makes the text of a tablature staff follow the rule of an ordinary staff, here and in
// GetRectTexteActionMesure; both places have to agree.
bool PartieMarquee(TablatureRecord** p) { return p != nullptr && ((*p)->flags & 4) != 0; }

// Header start and notes start of a bar, relative to its start.
void DebutsMesure(bool vue, PartitionHandle score, int32_t bar, int32_t* entete, int32_t* notes) {
  if (vue) {
    *notes = GetDecalageNotesMesure(score, bar);
    *entete = *notes - GetDecalageNotesApresEntete(score, bar);
    return;
  }
  // A bar outside the measure table has no header and starts its notes 16 points in.
  if (bar >= 0 && bar < NbEntreesTableMesures(score)) {
    *notes = BarHeaderWidthOrDefault(score, bar);
    *entete = BarHeaderWidth(score, bar);
  } else {
    *notes = PointsToViewUnits(score, 16);
    *entete = 0;
  }
}

// Position 1 anchors at the header, 2 at the notes, and others at 0. For position 3 that 0 is the
// end of the bar, which the callers add as the bar's width or the next bar's start.
int32_t Ancre(bool vue, PartitionHandle score, const ActionMesure* a) {
  if (a->BarlinePosition != 1 && a->BarlinePosition != 2) return 0;
  int32_t entete = 0, notes = 0;
  DebutsMesure(vue, score, a->Bar, &entete, &notes);
  return a->BarlinePosition == 1 ? entete : notes;
}

StyleTexte StyleAction(const ActionMesure* a) {
  const TextStyleRecord& s = a->TextStyle;
  return StyleTexte{s.font, s.face, s.size, s.red, s.green, s.blue, s.spacing};
}

// The height above the baseline: the text style's ascent, or a quarter of the music font's
// ascent at the size of each sign or corner when larger.
int32_t HauteurTexte(PartitionHandle score, PorteeHandle staff, const ActionMesure* a) {
  // Measuring needs the style set in the current port, so this changes the port's font and leaves
  // the interface font selected on return.
  const StyleTexte style = StyleAction(a);
  SetTextStyleScaled(score, &style);
  FontInfo info{};
  GetFontInfo(&info);
  int32_t h = info.ascent;
  DrawingState etat{};
  SaveDrawingState(&etat);
  std::vector<MorceauActionMesure> morceaux;
  DevelopeTexteActionMesure(a, static_cast<int16_t>(TaillePortee(staff)), false, &morceaux);
  for (const MorceauActionMesure& m : morceaux) {
    // Plain text and pass numbers are already covered by the style's ascent; only the remaining
    // pieces use the music font.
    if (m.genre == MorceauTexte || m.genre == MorceauPasses) continue;
    ChoisitPolice(staff, m.taille);
    FontInfo musique{};
    GetFontInfo(&musique);
    // With a text ascent of 12 and a music ascent of 80 the height becomes 20.
    h = std::max<int32_t>(h, musique.ascent / 4);
  }
  RestoreDrawingState(&etat);
  TextFont(GetInterfaceFontNum());
  return h;
}

// y grows downwards, so the bottom is negative above the base line. With an offset of -10, a
// spacing of 6 and equal units, an ordinary staff gives -10 - 30 = -40. A piano roll counts from
// its upper limit instead, and an unmarked tablature from 8 points above its top.
int32_t BasTexte(bool vue, PartitionHandle score, PorteeHandle staff, const ActionMesure* a) {
  const int32_t dy = Unites(vue, score, a->TextYOffset);
  TablatureRecord** p = Partie(staff);
  const float il = Interligne(vue, score, staff);
  if (staff != nullptr && (*staff)->kind == TypePorteePianoRoll)
    return dy - Unites(vue, score, 4) - Arrondi((*staff)->pianoRoll.limiteHaute * il);
  if (p != nullptr && !PartieMarquee(p)) return dy - Unites(vue, score, 8);
  return dy - Arrondi(5 * il);
}

void RectBarre(bool vue, PartitionHandle score, PorteeHandle staff, const ActionMesure* a, int32_t t, LongRect* r) {
  const int32_t d = LargeurBarreActionMesure(vue, score, a);
  r->left = t;
  r->right = t + d;
  // A third of the size is four line spaces: 72 / 3 = 24 points, with 6 points per space.
  r->top = -Unites(vue, score, TaillePortee(staff) / 3);
  r->bottom = 0;
  // A tablature hangs below its base line, so the rectangle runs from 0 downwards. Its height
  // comes in screen units and is taken back to points before the page conversion.
  if (TablatureRecord** p = Partie(staff)) {
    r->top = 0;
    const int32_t h = GetHauteurTablaturePartie(p);
    r->bottom = vue ? h : PointsToViewUnits(score, ScreenToDoc(h));
  } else if (staff != nullptr && (*staff)->kind == TypePorteePianoRoll) {
    const float il = Interligne(vue, score, staff);
    r->top = -Arrondi((*staff)->pianoRoll.limiteHaute * il);
    r->bottom = -Arrondi((*staff)->pianoRoll.limiteBasse * il);
  }
  // A closing barline ends on the boundary, so it moves left by its own width.
  if (a->BarlinePosition == 3) {
    r->left -= d;
    r->right -= d;
  }
}

// A page offset Z of a text from its anchor, carried into the view's layout zone by zone.
int32_t XTexteVue(PartitionHandle score, const ActionMesure* a, int32_t z) {
  const int32_t dernier = std::max(NbEntreesTableMesures(score) - 1, 0);
  // A text at the end of a bar is measured from the start of the next bar, held to the last table
  // entry.
  const int32_t n = std::min(a->Bar + (a->BarlinePosition == 3 ? 1 : 0), dernier);
  // There is no bar before the first one to reach into.
  if (n == 0 && z < 0) return 0;
  if (z < 0) {
    // A negative offset reaches back into the previous bar; invisible ones are passed over to find
    // the bar whose widths count.
    int32_t g = n - 1;
    const auto* table = (*score)->measureTables[0] != nullptr
                            ? reinterpret_cast<const MesureRecord*>(*(*score)->measureTables[0])
                            : nullptr;
    while (g > 0 && table != nullptr && g < NbEntreesTableMesures(score) && table[g].invisible == 1) --g;
    const int32_t f = GetBarTrailingWidth(score, g), p = BarContentWidth(score, g);
    const int32_t finVue = GetEspaceFinMesure(score, g), notesVue = GetLargeurNotesMesure(score, g);
    // Beyond the trailing space the offset lies among the notes. With f 10, p 100, finVue 20 and
    // notesVue 200, z = -60 gives -20 + 200 * -50 / 100 = -120, while z = -5 stays in the trailing
    // space and gives -10.
    if (z < -f) {
      if (p == 0) return -finVue;
      return static_cast<int32_t>(-finVue + static_cast<int64_t>(notesVue) * (z + f) / p);
    }
    return f == 0 ? 0 : Arrondi(static_cast<double>(z) * finVue / f);
  }
  int32_t h = 0, nn = 0, hv = 0, nv = 0;
  DebutsMesure(false, score, n, &h, &nn);
  DebutsMesure(true, score, n, &hv, &nv);
  // Three zones follow: header, space before the notes, notes, each scaled by its own ratio. An
  // end text exactly at h counts as header, so with h = 0 it stays on the boundary instead of
  // jumping to the view's header start.
  if (z < h || (a->BarlinePosition == 3 && z == h)) return h == 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(hv) * z / h);
  if (z < nn) return hv + (nn == h ? 0 : static_cast<int32_t>(static_cast<int64_t>(nv - hv) * (z - h) / (nn - h)));
  const int32_t pw = BarContentWidth(score, n);
  // With nn 20, nv 30, pw 100 and a view width of 200, z = 70 gives 30 + 200 * 50 / 100 = 130. The
  // product is 64-bit so that long bars do not overflow it.
  return nv + (pw == 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(GetLargeurNotesMesure(score, n)) * (z - nn) / pw));
}

int16_t Borne16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32767, 32767)); }

bool NonVide(const LongRect& r) { return r.left < r.right && r.top < r.bottom; }

}  // namespace

void CalculeRectsActionMesure(bool vue, bool aligneDroite, PartitionHandle score, PorteeHandle staff,
                              const ActionMesure* a, LongRect* barre, LongRect* texte) {
  // Without an action both rectangles come back empty, all zeros.
  LongRect b{}, t{};
  if (a == nullptr) {
    if (barre) *barre = b;
    if (texte) *texte = t;
    return;
  }
  const int32_t ancre = Ancre(vue, score, a);
  RectBarre(vue, score, staff, a, ancre, &b);
  const int32_t largeur = DessineTexteActionMesure(score, staff, a, static_cast<int16_t>(TaillePortee(staff)), false, false);
  t.bottom = BasTexte(vue, score, staff, a);
  t.top = t.bottom - HauteurTexte(score, staff, a);
  if (vue) {
    LongRect page{};
    // The page position is worked out first and then mapped, so the text keeps its place among the
    // notes when the view spaces them differently. The call passes vue as false, so it recurses
    // only once. Right alignment is left out here, because it is applied below with the width
    // measured for this view.
    CalculeRectsActionMesure(false, false, score, staff, a, nullptr, &page);
    t.left = score != nullptr ? XTexteVue(score, a, page.left) : page.left;
  } else {
    t.left = ancre + PointsToViewUnits(score, a->TextXOffset);
  }
  // Only an end text is aligned this way: its right edge then lies at the offset instead of its
  // left.
  if (aligneDroite && a->BarlinePosition == 3) t.left -= largeur;
  t.right = t.left + largeur;
  if (barre) *barre = b;
  if (texte) *texte = t;
}

void GetRectsActionMesure(PartitionHandle score, PorteeHandle staff, const ActionMesure* a, Rect* barre, Rect* texte) {
  LongRect b{}, t{};
  CalculeRectsActionMesure(true, false, score, staff, a, &b, &t);
  // Rect is ordered top, left, bottom, right, but LongRect left, right, top, bottom, so the fields
  // are named one by one.
  auto Vers16 = [](const LongRect& r, Rect* out) {
    if (out) *out = Rect{Borne16(r.top), Borne16(r.left), Borne16(r.bottom), Borne16(r.right)};
  };
  Vers16(b, barre);
  Vers16(t, texte);
}

void GetRectTexteActionMesure(PartitionHandle score, PorteeHandle staff, int32_t scroll, const ActionMesure* a,
                              int32_t bar, LongRect* r) {
  if (r == nullptr) return;
  *r = LongRect{};
  if (score == nullptr || a == nullptr) return;
  LongRect t{};
  CalculeRectsActionMesure(true, false, score, staff, a, nullptr, &t);
  const int32_t origine = staff != nullptr ? (*staff)->frame.left : 0;
  // From bar-relative to view coordinates: the staff's left edge plus the bar's start, less the
  // scroll.
  int32_t dx = origine + GetXDebutMesure(score, bar) - scroll;
  if (a->BarlinePosition == 3) dx += GetLargeurMesure(score, bar);
  int32_t dy = 0;
  if (staff != nullptr) {
    TablatureRecord** p = Partie(staff);
    // An unmarked tablature counts from its band rather than from the staff frame; BasTexte makes
    // the same distinction for the height.
    dy = p != nullptr && !PartieMarquee(p) ? Arrondi((*staff)->metriquesVue.bande.top) + (*staff)->formesBande.ligneBaseEcran
                                            : YBase(staff);
  }
  // The sums are made in 64 bits and then held within 16-bit coordinates, so a bar far out of view
  // cannot wrap round into it.
  auto B = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -32000, 32000)); };
  *r = LongRect{B(int64_t{t.left} + dx), B(int64_t{t.right} + dx), B(int64_t{t.top} + dy), B(int64_t{t.bottom} + dy)};
}

bool GetRectsActionMesurePage(DocumentPartition* doc, PorteeHandle staff, int32_t index, LongRect* barre,
                              LongRect* texte) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  // Left 0 with right -1, and top 0 with bottom -1, marks an empty rectangle. The result is true
  // even then, so a caller has to test the rectangles and not the return value.
  LongRect b{0, -1, 0, -1}, t{0, -1, 0, -1};
  if (score != nullptr && index >= 0 && index < NbActions(score)) {
    const ActionMesure a = Liste(score)[index];
    CalculeRectsActionMesure(false, true, score, staff, &a, &b, &t);
    // An end action takes the start of the next bar as its boundary.
    const int32_t dx = BarStartX(score, a.Bar + (a.BarlinePosition == 3 ? 1 : 0));
    int32_t dy = 0;
    if (staff != nullptr) dy = (*staff)->metriquesVue.bande.top + (*staff)->formesBande.ligneBaseVue;
    for (LongRect* r : {&b, &t}) {
      r->left += dx;
      r->right += dx;
      r->top += dy;
      r->bottom += dy;
    }
  }
  if (barre) *barre = b;
  if (texte) *texte = t;
  return true;
}

void AligneTextesActionsMesure(PartitionHandle score, int32_t index) {
  if (score == nullptr || index < 0 || index >= NbActions(score)) return;
  const int32_t n = NbActions(score);
  const int16_t bar = Liste(score)[index].Bar;
  const bool fin = Liste(score)[index].BarlinePosition == 3;
  // Actions share a boundary when they have the same bar and are both at its end or both not.
  auto Ici = [&](const ActionMesure& a) { return a.Bar == bar && (a.BarlinePosition == 3) == fin; };
  int32_t c = 0, volta = -1;
  for (int32_t i = 0; i < n; ++i) {
    // Measured on a copy, so nothing here depends on the list's block staying put. The last
    // non-empty text of class 1 or 4 sets the level.
    const ActionMesure a = Liste(score)[i];
    const int32_t genre = ClasseActionMesure(&a);
    if (!Ici(a) || (genre != 1 && genre != 4)) continue;
    LongRect t{};
    CalculeRectsActionMesure(false, false, score, nullptr, &a, nullptr, &t);
    if (!NonVide(t)) continue;
    c = t.top;
    volta = i;
  }
  // The top is in page units; the offset is in points (the same at 100 %).
  const int16_t decalage = static_cast<int16_t>(std::clamp(ViewUnitsToPoints(score, c), -32768, 32767));
  int32_t s = 0;
  for (int32_t i = 0; i < n; ++i) {
    ActionMesure& a = Liste(score)[i];
    if (!Ici(a) || i == volta) continue;
    // Assigned, not added, so repeating the alignment does not pile up offsets. Without a class 1
    // or 4 text the offset becomes 0.
    a.TextYOffset = decalage;
    const int32_t genre = ClasseActionMesure(&a);
    if ((genre == 0 || genre == 5) && a.Text[0] != 0) {
      const ActionMesure copie = a;
      LongRect t{};
      CalculeRectsActionMesure(false, false, score, nullptr, &copie, nullptr, &t);
      if (NonVide(t)) s = t.bottom - t.top;
    }
  }
  if (s == 0) return;
  const int32_t montee = ViewUnitsToPoints(score, s);
  for (int32_t i = 0; i < n; ++i) {
    ActionMesure& a = Liste(score)[i];
    const int32_t genre = ClasseActionMesure(&a);
    // Classes 2 and 3 go above the other texts: with a level of -60 and a text height of 12 points
    // they end at -72. The second loop must be finished first, as it sets the -60 this starts
    // from.
    if (Ici(a) && (genre == 2 || genre == 3))
      a.TextYOffset = static_cast<int16_t>(std::clamp(a.TextYOffset - montee, -32768, 32767));
  }
}

// The staff restriction counts only while a page is drawn. Under it, a missing staff shows
// nothing.
bool MontreActionsMesure(PartitionHandle, PorteeHandle staff) {
  if (!gEtat.pages || gEtat.toutesPortees) return true;
  const int32_t i = staff != nullptr ? (*staff)->index : -1;
  return i >= 0 && i < 256 && (gEtat.porteuses[i / 8] >> (i % 8) & 1) != 0;
}

// Starts from an empty state, so staves of the previous system do not linger. Staff 10 sets bit 2
// of byte 1; indexes outside 0 to 255 are ignored, and the list may be null.
void SetPageActionsMesure(bool pages, bool toutesPortees, const int16_t* porteuses, int32_t n) {
  gEtat = EtatPages{};
  gEtat.pages = pages;
  gEtat.toutesPortees = toutesPortees;
  for (int32_t k = 0; porteuses != nullptr && k < n; ++k)
    if (porteuses[k] >= 0 && porteuses[k] < 256) gEtat.porteuses[porteuses[k] / 8] |= static_cast<uint8_t>(1 << (porteuses[k] % 8));
}

void ResetPlacementActionsMesure() { gEtat = EtatPages{}; }

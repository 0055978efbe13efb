/*
 * Places and draws the signs that join staves at the left of a system, together with the group
 * titles. Drawing starts from the group list: a sign's rectangle is computed first, from the
 * staves the system really shows, and the title's rectangle is then derived from it, so a group
 * without a visible sign has no title either. A null system stands for the scrolled view, where
 * the staves' own frames replace the lines of the page layout. Sizes and offsets pass through
 * DocToScreen, which relies on the zoom that GetRectSigneGroupe sets at its start.
 */
#include "engine/drawing/SignesGroupes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/drawing/Accolades.h"
#include "engine/drawing/FormesTournees.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/Groupes.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/PagesPortee.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

constexpr int32_t kNoir = 33;

// Index of the group whose guides DessineGroupesPortees adds; -1 matches none, as its loop starts
// at 0.
struct EtatSignes {
  int16_t enEdition = -1;
};
EtatSignes gEtat;

PartitionHandle Score(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

PorteeHandle PorteeN(PartitionHandle score, int32_t i) {
  return score != nullptr && (*score)->staves != nullptr && i >= 0 && i < (*score)->staffCount ? (*score)->staves[i]
                                                                                             : nullptr;
}

// Any mode but 0 counts as a page here; DessineSigneGroupe tells the modes apart.
bool VuePage(PartitionHandle score) { return GetVueMode(score) != 0; }

// The staff's line on the given system, else on the one that shows `measure`; null when the
// staff record is prepared for the measure instead or the system has no line of it.
const LignePorteeMiseEnPage* LigneSurSysteme(PorteeHandle staff, int32_t measure, const ItemMiseEnPage* system) {
  // The staff is prepared only when no system is given; with one, its lines are searched directly
  // and the measure is not used.
  if (system == nullptr && PreparePorteePourMesure(staff, measure, 0, nullptr)) return nullptr;
  PartitionHandle score = (*staff)->score;
  if (system == nullptr && score != nullptr)
    system = TrouveSystemePorteeMesure((*score)->document, (*staff)->index, measure);
  for (int32_t l = 0; system != nullptr && l < NbLignesItem(system); ++l)
    if (GetLigneItem(system, l)->staff == (*staff)->index) return GetLigneItem(system, l);
  return nullptr;
}

// Line spacings from the bottom line up to the top line; -1 for the kinds that place their
// top otherwise.
int32_t InterlignesAuDessus(PorteeHandle staff) {
  // Counts spacings, not lines: a staff of five lines has 4. The -1 sends Extension to its branch
  // for the other kinds.
  switch ((*staff)->kind) {
    case TypePorteeNotation:
    case TypePorteeSansArmure: return 4;
    case TypePorteeBatterie: return 2;
    case TypePorteePlainChant: return 3;
    default: return -1;
  }
}

// Gives the vertical span of a staff in screen coordinates. Either output may be null, so a caller
// can take the top from one staff and the bottom from another.
void Extension(PorteeHandle staff, int32_t measure, const ItemMiseEnPage* system, int32_t* top, int32_t* bottom) {
  // Measures the head staff of the staff's own group, or the staff itself when it has none.
  PorteeHandle h = GetTeteGroupePortee(staff);
  if (h == nullptr) h = staff;
  PartitionHandle score = (*h)->score;
  const LignePorteeMiseEnPage* ligne =
      score != nullptr && VuePage(score) ? LigneSurSysteme(h, measure, system) : nullptr;
  const int32_t interlignes = InterlignesAuDessus(h);
  if (interlignes > 0) {
    // On a page the staff record keeps its scrolled metrics: the system's line gives the
    // bottom line (points below the line's top); in the scrolled view the staff's frame and
    // its screen bottom line, where its lines are drawn. The staff size gives the spacing.
    const int32_t base = ligne != nullptr ? ligne->displayArea.top + DocToScreen(ligne->baseLine)
                                          : (*h)->frame.top + (*h)->formesBande.ligneBaseEcran;
    // Rounds once, after multiplying, so the error doesn't add up per spacing: 4 spacings of 6.4
    // pixels give 26, where rounding each one first would give 24.
    if (top != nullptr)
      *top = base - static_cast<int32_t>(std::lround(interlignes * DocToScreenF(EchelleModelePortee(h))));
    if (bottom != nullptr) *bottom = base;
    return;
  }
  // The remaining kinds measure down from the top of the line's area or of the staff's frame.
  const Rect f = ligne != nullptr ? ligne->displayArea : (*h)->frame;
  if (top != nullptr) *top = f.top + GetYLigneHautePortee(h);
  if (bottom == nullptr) return;
  const int32_t kind = (*h)->kind;
  TablatureRecord** tab = GetPartStaffRecord(h);
  if (kind == TypePorteeType3 || kind == TypePorteeAudio) {
    *bottom = f.bottom;
  } else if (tab != nullptr && (*tab)->ops.slots[OpTabHauteurEcran] != nullptr) {
    // The slot's result is a height counted from t, the top after the scaled extra space, so t is
    // added back to get the bottom.
    const int32_t t = f.top + DocToScreen((*tab)->extraSpace);
    *bottom = t + static_cast<int32_t>((*tab)->ops.slots[OpTabHauteurEcran](reinterpret_cast<intptr_t>(h), 0, t, 0, 0, 0, 0));
  } else {
    *bottom = f.top + (*h)->baseLine;
  }
}

// At the zoom the page is drawn with, as the staff names and the music are.
TextStyle StyleDe(const StyleTexte& s) {
  TextStyle t{};
  t.font = s.font;
  t.face = static_cast<uint8_t>(s.face);
  // A size of zero or less falls back to 12 before the zoom is applied, so the default scales like
  // a real size.
  t.size = BorneCoord16(DocToScreen(s.size > 0 ? s.size : 12));
  t.color = RGBColor{s.red, s.green, s.blue};
  return t;
}

}  // namespace

int16_t GetGroupeEnEdition() { return gEtat.enEdition; }
void SetGroupeEnEdition(int16_t group) { gEtat.enEdition = group; }
void ResetSignesGroupes() { gEtat = EtatSignes{}; }

void GetExtensionVerticalePortee(PorteeHandle staff, int32_t measure, int32_t* top, int32_t* bottom) {
  // A null staff leaves both outputs untouched, so callers should set them beforehand.
  if (staff == nullptr) return;
  Extension(staff, measure, nullptr, top, bottom);
}

int32_t BordGaucheSignesGroupes(DocumentPartition* doc, const ItemMiseEnPage* system) {
  if (system != nullptr) return system->displayFrame.left;
  PartitionHandle score = Score(doc);
  const int32_t marge = (doc != nullptr ? doc->rectVue.left : 0) + (IsIconeZoomAffichee() ? 24 : 12);
  // The staves' left edge: right of the header column at the score's start; once scrolled
  // their lines run under the reminder of the header from the margin on.
  if (score == nullptr || (doc != nullptr && GetTempsOfX(score, EngineXDefilement(doc)) > 0)) return marge;
  return marge + (*score)->widestHeader;
}

bool GetRectSigneGroupe(DocumentPartition* doc, const ItemMiseEnPage* system, int16_t group, Rect* out) {
  // Cleared first, so each failure below leaves an empty rectangle.
  if (out != nullptr) *out = Rect{0, 0, 0, 0};
  PartitionHandle score = Score(doc);
  const GroupePortees* g = GetGroupePortees(score, group);
  if (g == nullptr || out == nullptr) return false;
  // Must come before the DocToScreen calls below and in Extension, which would otherwise use
  // whatever zoom was last set.
  SetZoomFromView(score);
  const int16_t hb = GetIndexTeteGroupe(score, g->StaffBegin), he = GetIndexTeteGroupe(score, g->StaffEnd);
  int16_t haut = hb, bas = he;
  const bool page = VuePage(score) && system != nullptr;
  if (VuePage(score) && system == nullptr) return false;
  if (page) {
    // Finds the first and last lines of the group that this system shows, as some staves may be
    // absent. If each staff is its own head, a group of staves 2 to 5 on a system showing 1, 3, 4
    // and 6 gets ligneHaut at staff 3; no line reaches staff 5, so ligneBas falls back to
    // derniere, staff 4.
    int32_t ligneHaut = -1, ligneBas = -1, avantHb = -1, derniere = -1;
    for (int32_t l = 0; l < NbLignesItem(system); ++l) {
      const int16_t s = GetLigneItem(system, l)->staff;
      if (s < g->StaffBegin || s > g->StaffEnd) continue;
      if (s >= hb && ligneHaut < 0) ligneHaut = l;
      if (s < hb) avantHb = l;
      if (s >= he && ligneBas < 0) ligneBas = l;
      derniere = l;
    }
    // A line before the head staff serves only when no later one is shown. Its head is looked up
    // next, and the group is dropped if that head lies above hb.
    if (ligneHaut < 0) ligneHaut = avantHb;
    if (ligneBas < 0) ligneBas = derniere;
    if (ligneHaut < 0 || ligneBas < 0) return false;
    haut = GetIndexTeteGroupe(score, GetLigneItem(system, ligneHaut)->staff);
    bas = GetIndexTeteGroupe(score, GetLigneItem(system, ligneBas)->staff);
    if (haut < hb) return false;
  }
  PorteeHandle ph = PorteeN(score, haut), pb = PorteeN(score, bas);
  // A group reduced to one staff, by its definition or by the system, shows its sign only with
  // AllowOnSingleStaff.
  if (ph == nullptr || pb == nullptr || bas < haut || (!g->AllowOnSingleStaff && haut == bas)) return false;
  const int32_t droite = BordGaucheSignesGroupes(doc, page ? system : nullptr);
  int32_t largeur = DocToScreen(g->Symbol == SigneAccolade ? 10 : 4);
  if (g->Symbol == SigneAccolade && haut == bas) largeur /= 2;
  const int32_t decalage = DocToScreen(g->HorizontalOffset);
  int32_t gauche = droite - largeur - decalage;
  // The offset moves the other signs whole but only widens the square bracket, whose right edge
  // stays on the staves. At a scale of 1, with the edge at 100 and an offset of 3, a brace over
  // several staves spans 87 to 97 and a square bracket 93 to 100.
  const int32_t d = g->Symbol == SigneCrochetCarre ? droite : droite - decalage;
  const int32_t mesure = page ? system->firstMeasure : 0;
  int32_t top = 0, bottom = 0;
  Extension(ph, mesure, page ? system : nullptr, &top, nullptr);
  Extension(pb, mesure, page ? system : nullptr, nullptr, &bottom);
  // The vertical offsets are left out for a single staff and for the square bracket, which keep
  // the exact height of the staves.
  if (haut != bas && g->Symbol != SigneCrochetCarre) {
    top += DocToScreen(g->VerticalTopOffset);
    bottom += DocToScreen(g->VerticalBottomOffset);
  }
  *out = Rect{BorneCoord16(top), BorneCoord16(gauche), BorneCoord16(bottom), BorneCoord16(d)};
  return true;
}

const char* TexteTitreGroupe(const GroupePortees* g, const ItemMiseEnPage* system, bool* shortTitle) {
  // An empty short title falls back to the full one here, while GetRectTitreGroupe shows nothing
  // in that case. g must not be null.
  const bool court = system != nullptr && !system->firstSystem && g->ShortTitle[0] != '\0';
  if (shortTitle != nullptr) *shortTitle = court;
  return court ? g->ShortTitle : g->Title;
}

bool GetRectTitreGroupe(DocumentPartition* doc, const ItemMiseEnPage* system, int16_t group, Rect* out,
                        int16_t* angle) {
  Rect signe{};
  const bool montre = GetRectSigneGroupe(doc, system, group, &signe);
  const int16_t milieu = BorneCoord16((signe.top + signe.bottom) / 2);
  // Until a title is found, the output is an empty rectangle at the middle of the sign's left
  // edge, and it stays so when the result is false.
  if (out != nullptr) *out = Rect{milieu, signe.left, milieu, signe.left};
  if (angle != nullptr) *angle = 0;
  const GroupePortees* g = GetGroupePortees(Score(doc), group);
  if (!montre || g == nullptr) return false;
  // The first system (and the score view) shows the title, the others the short title.
  const bool premier = system == nullptr || system->firstSystem;
  const char* texte = premier ? g->Title : g->ShortTitle;
  if (texte[0] == '\0') return false;
  const TextStyle style = StyleDe(premier ? g->TitleStyle : g->ShortTitleStyle);
  const int16_t rotation = premier ? g->TitleRotation : g->ShortTitleRotation;
  int32_t w = 0, h = 0;
  MesureTexteStyle(texte, static_cast<int32_t>(strnlen(texte, 255)), &style, &w, &h, false);
  Rect tourne{};
  const Rect droit{0, 0, BorneCoord16(h), BorneCoord16(w)};
  RectEnglobantTourneF(&droit, rotation, &tourne);
  // The turned height widens the gap to the sign by a quarter, so a tall upright title stands
  // further away than a level one.
  const int32_t r = tourne.bottom - tourne.top;
  // The title's turned box ends at x, left of the sign, however wide the title is.
  const int32_t x = signe.left + DocToScreen((premier ? g->TitleXOffset : g->ShortTitleXOffset) - 6) - r / 4;
  // A title 60 by 12, a sign at 87, no offset and a scale of 1: level, x is 87 - 6 - 3 = 78 and
  // the centre 48; after a quarter turn the box is 12 wide, x is 87 - 6 - 15 = 66 and the centre
  // 60.
  const int32_t centre = x - (tourne.right - tourne.left) / 2;
  const int32_t y = milieu + DocToScreen(premier ? g->TitleYOffset : g->ShortTitleYOffset);
  // This is the unturned rectangle around the centre, to be drawn with angle, so it may overlap
  // the sign when the turned text doesn't. Adding h after subtracting h / 2 keeps an odd height
  // whole: 13 gives 6 above and 7 below.
  if (out != nullptr)
    *out = Rect{BorneCoord16(y - h / 2), BorneCoord16(centre - w / 2), BorneCoord16(y - h / 2 + h),
                BorneCoord16(centre - w / 2 + w)};
  if (angle != nullptr) *angle = rotation;
  return true;
}

void DessineSigneGroupe(DocumentPartition* doc, const Rect* r, int32_t symbol) {
  if (r == nullptr) return;
  const GraphicSetup* gs = GetGraphicSetupCourant();
  switch (symbol) {
    case SigneAccolade:
      DessineAccolade(r, BorneCoord16(DocToScreen(gs->BraceWidth)), BorneCoord16(DocToScreen(gs->BraceCenterOffset)));
      break;
    case SigneCrochet:
    case SigneCrochetHaut:
    case SigneCrochetBas:
    case SigneTrait: {
      // The four symbols share one routine and differ only in which ends are hooked; SigneTrait
      // has neither and stays a plain line.
      const bool haut = symbol == SigneCrochet || symbol == SigneCrochetHaut;
      const bool bas = symbol == SigneCrochet || symbol == SigneCrochetBas;
      DessineAccoladeGroupe(r, haut, bas, gs->BracketWidth, BorneCoord16(DocToScreen(gs->BracketEdgeOffset)));
      break;
    }
    case SigneInvisible: {
      // Shown only on screen, and in the page view only with the control handles on.
      PartitionHandle score = Score(doc);
      const int32_t mode = GetVueMode(score);
      // These breaks leave only the switch, so the pen is still reset at the end. Mode 0 passes
      // both tests and always paints the sign.
      if (mode == 2 || mode == 3) break;
      if (mode == 1 && (doc == nullptr || !doc->fichier.IsDisplayControlHandles)) break;
      PaletteForeColor(247);
      PaintRect(r);
      break;
    }
    case SigneCrochetCarre: DessineCrochetDroit(r); break;
    default: break;
  }
  PenNormal();
}

namespace {
// The title (first system, score view) or short title of group i, where it is shown.
void DessineNomGroupe(DocumentPartition* doc, const ItemMiseEnPage* system, int16_t i) {
  const GroupePortees* g = GetGroupePortees(Score(doc), i);
  Rect titre{};
  int16_t angle = 0;
  if (g == nullptr || !GetRectTitreGroupe(doc, system, i, &titre, &angle)) return;
  // This choice of text and style must match the one in GetRectTitreGroupe, or the text would be
  // drawn in a rectangle measured for another.
  const bool premier = system == nullptr || system->firstSystem;
  const char* texte = premier ? g->Title : g->ShortTitle;
  const TextStyle style = StyleDe(premier ? g->TitleStyle : g->ShortTitleStyle);
  DessineTexteStyleBrut(texte, static_cast<int32_t>(strnlen(texte, 255)), &titre, 0, &style, angle, true);
}
}  // namespace

// Draws the titles without their signs; each is still placed from its sign's rectangle, computed
// anew.
void DessineNomsGroupes(DocumentPartition* doc, const ItemMiseEnPage* system) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  const int16_t n = NbGroupesPortees((*score)->staffGroups);
  ForeColor(kNoir);
  for (int16_t i = 0; i < n; ++i) DessineNomGroupe(doc, system, i);
}

void DessineGroupesPortees(DocumentPartition* doc, const ItemMiseEnPage* system) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  const int16_t n = NbGroupesPortees((*score)->staffGroups);
  for (int16_t i = 0; i < n; ++i) {
    const GroupePortees* g = GetGroupePortees(score, i);
    Rect signe{};
    // Success also proves that g is not null, which is why g->Symbol is read without a test.
    if (!GetRectSigneGroupe(doc, system, i, &signe)) continue;
    ForeColor(kNoir);
    DessineSigneGroupe(doc, &signe, g->Symbol);
    DessineNomGroupe(doc, system, i);
    // The guides need a system's frame, so the scrolled view has none.
    if (system != nullptr && i == gEtat.enEdition) {
      // Guides of the group being dragged: its ends to the system's left, and the system's height.
      PaletteForeColor(247);
      const Rect& s = system->displayFrame;
      MoveTo(signe.right, signe.top);
      LineTo(s.left, signe.top);
      MoveTo(signe.right, signe.bottom);
      LineTo(s.left, signe.bottom);
      MoveTo(signe.right, s.top);
      LineTo(signe.right, s.bottom);
    }
    // The guides and the invisible sign change the colour, so black and the normal pen are
    // restored before the next group.
    ForeColor(kNoir);
    PenNormal();
  }
}

// Clamps instead of wrapping: 40000 becomes 32767, where a bare cast would turn it negative. The
// lower bound is -32767, so a result can be negated and still fit.
int16_t BorneCoord16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32767, 32767)); }

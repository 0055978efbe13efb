/*
 * Handles the chord diagram tool's clicks on a staff. CliqueDiagramme looks for a diagram under
 * the point: none leads to Insere, one leads to Edite, which drags it or opens its dialog.
 * Inserted and dialog-edited diagrams finish in Termine, while drags go through Deplace. Both
 * routes copy the result into one shared model, from which the next insertion starts. Sorting
 * comes last, because an index found before it may then designate another diagram.
 */
#include "engine/click/OutilDiagramme.h"

#include <algorithm>

#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/editing/Editing.h"
#include "engine/hooks/Hooks.h"
#include "engine/layout/Layout.h"
#include "engine/prefs/Prefs.h"
#include "engine/score/Score.h"
#include "engine/tools/ScoreTools.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/DiagrammesObjets.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MetriquesVue.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeQueries.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/score/Portee.h"
#include "engine/layout/BarGeometry.h"
#include "engine/prefs/EtatOutils.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr int16_t kAnnulNouveauDiagramme = 210, kAnnulDiagramme = 211, kAnnulSupprimeDiagramme = 212;

// The model is filled on first use, and cree tells whether that has happened. A reset clears both,
// so the next use starts from the defaults again.
struct EtatOutilDiagramme {
  bool cree = false;
  DiagrammePortee modele{};
} gEtat;

void ResetOutilDiagramme() { gEtat = EtatOutilDiagramme{}; }
[[maybe_unused]] const bool kOutilDiagrammeReset = RegisterStateReset(StateLayer::kEngine, ResetOutilDiagramme);

DiagrammePortee& Modele() {
  if (!gEtat.cree) {
    gEtat.modele = DiagrammePortee{};
    gEtat.modele.IsFixedScale = 1;
    gEtat.modele.AreaRight = 1664;  // 52 points in 1/32 point
    // Unlike the right edge, the height is in whole points: 1664 / 32 = 52, so the default diagram
    // is 52 points square.
    gEtat.modele.AreaBottom = 52;
    gEtat.modele.AfficheNom = 1;
    gEtat.cree = true;
  }
  return gEtat.modele;
}

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give the negative
// index -25536.
int16_t I16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

void Selectionne(PorteeHandle staff, int32_t i, bool v) { SetEtatSelectDiagramme(staff, I16(i), v); }
void RectObjet(PorteeHandle staff, int32_t i, LongRect* out) { RectDiagrammeVue(staff, I16(i), out); }
// Returns the diagram's index on the target staff, which may differ from i. The moved diagram
// becomes the model, with EtatDiagramme cleared in the model only.
int32_t Deplace(PorteeHandle staff, PorteeHandle target, int32_t i, const LongRect* r) {
  const int16_t k = DeplaceDiagrammePortee(staff, target, I16(i), r);
  if (const DiagrammePortee* d = GetDiagrammePorteeObjet(target, k)) {
    Modele() = *d;
    Modele().EtatDiagramme = 0;
  }
  return k;
}
bool Choisi(PorteeHandle staff, int32_t i, bool* selected) {
  int16_t etat = 0;
  return EstDiagrammeSelectionne(staff, I16(i), selected, &etat);
}
int32_t Nombre(PorteeHandle staff) { return NbDiagrammes(staff); }
// The entries are positional and must follow the order of OpsObjetsSuivis; the fourth is left
// without a callback.
const OpsObjetsSuivis kOpsDiagrammes{Selectionne, RectObjet, Deplace, nullptr, Choisi, Nombre};

// Diagrams edited with the mouse are shown.
void MontreDiagrammes(DocumentPartition* doc, PorteeHandle staff) {
  if (!(*staff)->fichier.IsHideChordDiagram) return;
  (*staff)->fichier.IsHideChordDiagram = 0;
  InvalideZonePartition(doc, 15);
}

// The accepted diagram stored in entry n and kept as the next one's model.
void Termine(DocumentPartition* doc, PorteeHandle staff, int16_t n, DiagrammePortee d) {
  // Keeps a width of at least 8 units: left 100 with right 105 becomes 108, while right 108 is
  // left alone.
  if (int64_t{d.AreaLeft} + 7 >= d.AreaRight) d.AreaRight = d.AreaLeft + 8;
  if (DiagrammePortee* e = GetDiagrammePorteeObjet(staff, n)) *e = d;
  Modele() = d;
  Modele().EtatDiagramme = 0;
  InvalideZonePartition(doc, 15);
  EngineActiveDocument(doc, staff);
  // Sorting can change the order, so n is not to be used past this point.
  TrieDiagrammes(staff);
  EngineMetAJourPalettes();
}

// A plain click: over the notes under the diagram's width.
void PlaceAuDessusNotes(PorteeHandle staff, const LongRect& vue, DiagrammePortee* d) {
  PartitionHandle score = (*staff)->score;
  const bool page = IsVueMode1(score);
  // The two view modes need different conversions from x to time. Times before the start of the
  // score are brought to 0.
  auto temps = [&](int32_t x) { return std::max(page ? PixelToTime(score, x) : GetTempsOfX(score, x), 0); };
  PlaceDiagrammeAuDessusNotes(staff, temps(static_cast<int32_t>(vue.left)), temps(static_cast<int32_t>(vue.right)), true, d);
}

bool Insere(DocumentPartition* doc, PorteeHandle staff, Point click) {
  PartitionHandle score = doc->currentScore;
  MontreDiagrammes(doc, staff);
  DiagrammePortee d = Modele();
  d.Selectionne = 1;
  // The dialog works on a copy and comes before the undo step and the new entry, so cancelling
  // adds no diagram.
  if (!GetDialogHooks().diagrammePortee(doc, staff, &d)) return false;
  EngineRememberUndoStepForPart(staff, kAnnulNouveauDiagramme);
  const int16_t n = AjouteDiagramme(staff);
  if (n < 0) return false;
  // With a fixed scale the edges are in 1/32 point; otherwise they are times, and the width is the
  // distance between their x positions. Either way at least 8 view units remain.
  const int32_t w = std::max(d.IsFixedScale ? PointsToViewUnits(score, d.AreaRight - d.AreaLeft) / 32
                                            : GetXOfTemps(score, d.AreaRight) - GetXOfTemps(score, d.AreaLeft),
                             8);
  const int32_t h = std::max(d.AreaBottom - d.AreaTop, 8);
  const int32_t hv = PointsToViewUnits(score, h);
  // Centred on the click. For v = 100 and hv = 53 the box runs from 74 to 127: adding hv to the
  // top keeps the full height when hv is odd.
  const LongRect vue{click.h - w / 2, click.h + w / 2, click.v - hv / 2, click.v - hv / 2 + hv};
  LongRect model{};
  int16_t resteGauche = 0, resteDroite = 0;  // the packed record's fields are not aligned
  ZoomedPointToModel(staff, &vue, d.IsFixedScale != 0, &model, &resteGauche, &resteDroite);
  d.ResteGauche = resteGauche;
  d.ResteDroite = resteDroite;
  d.AreaLeft = model.left;
  d.AreaRight = model.right;
  // Kept inside the staff's band (edges from the base line).
  const int32_t base = (*staff)->baseLine;
  // With base 60, staff height 100 and h 52, the top stays within -60 to -12. For h 120 the upper
  // bound would be -80; the max lifts it to -60, since std::clamp needs its bounds in order, and
  // the diagram sits at the top.
  d.AreaTop = std::clamp<int32_t>(model.top, -base, std::max<int32_t>((*staff)->staffHeight - base - h, -base));
  d.AreaBottom = d.AreaTop + h;
  // Shift keeps the diagram exactly where it was clicked.
  if (!IsShiftDown()) PlaceAuDessusNotes(staff, vue, &d);
  Termine(doc, staff, n, d);
  return true;
}

// The drag on a page: the pointer read on the diagram's own staff, on the line under it (the
// score point of the page may belong to another staff or system), so that the drawn diagram
// follows the mouse at the line's scale.
bool SuitDiagrammePage(DocumentPartition* doc, PorteeHandle staff, int16_t n, int16_t bord) {
  EngineRememberUndoStepForPart(staff, kAnnulDiagramme);
  for (int16_t i = 0; i < NbDiagrammes(staff); ++i) SetEtatSelectDiagramme(staff, i, i == n);
  LongRect depart{};
  if (!RectDiagrammeVue(staff, n, &depart)) return false;
  Point souris{};
  GetMouse(&souris);
  auto point = [&](Point p) { return PointPorteeFenetre(doc, staff, PackePointFenetre(p.h, p.v)); };
  const Point debut = point(souris);
  Rect zone{};
  ZonePartition(doc, 0, &zone);
  Point avant = souris;
  bool bouge = false;
  while (StillDownWait(&souris)) {
    if (souris.h == avant.h && souris.v == avant.v) continue;
    avant = souris;
    const Point p = point(souris);
    // The rectangle is computed from the starting one and the whole offset since the press, not
    // from the previous step, so rounding does not build up during the drag.
    const LongRect r = RectObjetSuivi(depart, bord, p.h - debut.h, p.v - debut.v);
    Deplace(staff, staff, n, &r);
    // Stays true once the pointer has moved, even if it comes back to its starting point.
    bouge = bouge || p.h != debut.h || p.v != debut.v;
    // Mirrored drawing is switched off for this redraw only, then put back to whatever it was.
    const bool miroir = SetDessinMiroir(false);
    RedrawScoreArea(doc, &zone);
    SetDessinMiroir(miroir);
  }
  if (bouge) RangeObjetsSousPortees(doc, staff, kOpsDiagrammes);
  EngineActiveDocument(doc, nullptr);
  return bouge;
}

bool Edite(DocumentPartition* doc, PorteeHandle staff, int16_t n, int16_t bord) {
  MontreDiagrammes(doc, staff);
  const int16_t choix = AskChoiceOrDefault(0);
  if (choix < 0) return false;
  // 0 is the drag, a negative answer gives up, and another choice opens the dialog below.
  if (choix == 0) {
    SetEtatSelectDiagramme(staff, n, true);
    const bool page = doc->currentScore != nullptr && IsVueMode1(doc->currentScore);
    const bool bouge = page ? SuitDiagrammePage(doc, staff, n, bord)
                            : SuitDeplacementObjets(doc, bord, 0, staff, n, kAnnulDiagramme, kOpsDiagrammes);
    TrieDiagrammes(staff);
    InvalideZonePartition(doc, 15);
    EngineMetAJourPalettes();
    return bouge;
  }
  DiagrammePortee d = *GetDiagrammePorteeObjet(staff, n);
  // Changing this flag changes the unit of the left and right edges, so the old value is kept to
  // detect it after the dialog.
  const uint8_t fixe = d.IsFixedScale;
  d.Selectionne = 1;
  if (!GetDialogHooks().diagrammePortee(doc, staff, &d)) return false;
  EngineRememberUndoStepForPart(staff, kAnnulDiagramme);
  if (d.IsFixedScale != fixe) {
    // Where it stands now, expressed in the new mode: the diagram does not move.
    LongRect vue{};
    // This reads the entry still stored in the staff, with its old mode, so it has to run before
    // Termine overwrites it. Only the horizontal edges are converted.
    RectDiagrammeVue(staff, n, &vue);
    LongRect model{};
    int16_t resteGauche = 0, resteDroite = 0;
    ZoomedPointToModel(staff, &vue, d.IsFixedScale != 0, &model, &resteGauche, &resteDroite);
    d.ResteGauche = resteGauche;
    d.ResteDroite = resteDroite;
    d.AreaLeft = model.left;
    d.AreaRight = model.right;
  }
  Termine(doc, staff, n, d);
  return true;
}

}  // namespace

// The reference is to the shared model itself, so its contents change with the next insertion,
// edit or move.
const DiagrammePortee& GetDiagrammeModele() { return Modele(); }

bool CliqueDiagramme(DocumentPartition* doc, int16_t staffIndex, Point click, const Point* window) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  if (staffIndex < 0 || staffIndex >= (*score)->staffCount || (*score)->staves == nullptr) return false;
  PorteeHandle staff = (*score)->staves[staffIndex];
  if (staff == nullptr) return false;
  Modele();
  int16_t bord = 0;
  // With a window point the search uses it as well as the score point; without one, the score
  // point alone decides. A negative index means no diagram there.
  const int16_t n = window != nullptr ? TrouveDiagrammeClic(doc, staff, *window, click, &bord)
                                      : TrouveDiagrammePoint(staff, click, &bord);
  return n < 0 ? Insere(doc, staff, click) : Edite(doc, staff, n, bord);
}

void SupprimeDiagrammeClic(DocumentPartition* doc, PorteeHandle staff, int16_t n) {
  // The entry is checked before the undo step, so a missing diagram leaves no empty step behind.
  if (doc == nullptr || staff == nullptr || GetDiagrammePorteeObjet(staff, n) == nullptr) return;
  EngineRememberUndoStepForPart(staff, kAnnulSupprimeDiagramme);
  SupprimeDiagramme(staff, n);
  EngineActiveDocument(doc, nullptr);
  RedessinePartition(doc, 15);
}

#include "engine/tools/click/OutilGraphique.h"

#include <algorithm>

#include "engine/drawing/Drawing.h"
#include "engine/editing/Editing.h"
#include "engine/hooks/Hooks.h"
#include "engine/layout/Layout.h"
#include "engine/score/Score.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr int16_t kAnnulNouvelObjet = 213, kAnnulObjet = 214;
constexpr int16_t kRessourceLigne = 999;
constexpr int32_t kLargeurLigne = 120, kHauteurLigne = 8;  // a graphic line's natural size, points

// The object the next new one starts from: cleared, at fixed scale.
struct ModeleGraphique {
  bool cree = false;
  ObjetGraphique objet{};
} gModele;
[[maybe_unused]] const bool kModeleGraphiqueReset =
    RegisterStateReset(StateLayer::kEngine, [] { gModele = ModeleGraphique{}; });

ObjetGraphique& Modele() {
  if (!gModele.cree) {
    gModele.objet = ObjetGraphique{};
    gModele.objet.fixedScale = 1;
    gModele.cree = true;
  }
  return gModele.objet;
}

// The template becomes the object handled, without its data or cache.
void PrendModele(const ObjetGraphique& o) {
  Modele() = o;
  Modele().donnees = nullptr;
  Modele().dessinCache = OffscreenSlot{};
  Modele().selected = 0;
}

// The first object (list order) whose view rectangle holds the point; -1 when none.
int32_t ObjetAuPoint(DocumentPartition* doc, PorteeHandle staff, Point click) {
  for (int32_t i = 0; i < NbGraphiquesPortee(staff); ++i) {
    LongRect r{};
    if (RectGraphique(doc, staff, i, &r) && PtInLongRect(LongPoint{click.h, click.v}, &r)) return i;
  }
  return -1;
}

void Termine(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  if (const ObjetGraphique* o = GetGraphiquePortee(staff, n)) PrendModele(*o);
  TrieGraphiquesPortee(staff);
  InvalideZonePartition(doc, 15);
  EngineActiveDocument(doc, staff);
  EngineMetAJourPalettes();
}

// A new line at the click: the dialog on it, then one undo step; nothing when cancelled.
int16_t NouvelleLigne(DocumentPartition* doc, PorteeHandle staff, Point click) {
  PartitionHandle score = doc->currentScore;
  ObjetGraphique copie = Modele();
  copie.resource = kRessourceLigne;
  copie.kind = 0;
  copie.beginY = copie.endY = 0;
  copie.top = 0;
  copie.bottom = kHauteurLigne;
  copie.selected = 1;
  int16_t n = AjouteGraphiquePortee(staff);
  if (n < 0) return 1;
  *GetGraphiquePortee(staff, n) = copie;
  const bool ok = GetDialogHooks().objetLigne(score, staff, n);
  if (const ObjetGraphique* o = GetGraphiquePortee(staff, n)) copie = *o;
  copie.dessinCache = OffscreenSlot{};
  // The step is taken without the object, which is appended again after it.
  DeleteObjetGraphique(staff, n);
  if (!ok) return 1;
  EngineRememberUndoStepForPart(staff, kAnnulNouvelObjet);
  n = AjouteGraphiquePortee(staff);
  if (n < 0) return 1;
  *GetGraphiquePortee(staff, n) = copie;
  const int32_t w = PointsToViewUnits(score, kLargeurLigne), h = PointsToViewUnits(score, kHauteurLigne);
  const LongRect vue{click.h, click.h + w, click.v - h / 2, click.v - h / 2 + h};
  SetRectGraphique(staff, n, &vue);
  // Kept inside the staff's band.
  ObjetGraphique* o = GetGraphiquePortee(staff, n);
  const int32_t hauteur = o->bottom - o->top;
  o->top = std::clamp<int32_t>(o->top, 0, std::max<int32_t>((*staff)->staffHeight - hauteur, 0));
  o->bottom = o->top + hauteur;
  AjusteLigneGraphique(o);
  Termine(doc, staff, n);
  return 1;
}

}  // namespace

// Least form: only the graphic-line tool: the picture tool (graphicLine false), the layer menu of
//   the second button and the drag of a clicked object are missing (a click selects it).
int16_t OutilGraphique(DocumentPartition* doc, int16_t staffIndex, Point click, bool graphicLine) {
  if (doc == nullptr || doc->currentScore == nullptr || staffIndex < 0) return 0;
  PartitionHandle score = doc->currentScore;
  if (staffIndex >= (*score)->staffCount || (*score)->staves == nullptr) return 0;
  PorteeHandle staff = (*score)->staves[staffIndex];
  if (staff == nullptr || !graphicLine) return 0;
  if ((*staff)->fichier.IsHideGraphic) {
    (*staff)->fichier.IsHideGraphic = 0;
    InvalideZonePartition(doc, 15);
  }
  const int32_t h = ObjetAuPoint(doc, staff, click);
  const int16_t choix = AskChoiceOrDefault(0);
  if (choix < 0) return 1;
  if (h < 0) return NouvelleLigne(doc, staff, click);
  const ObjetGraphique* o = GetGraphiquePortee(staff, h);
  if (choix == 0 || o->resource != kRessourceLigne) {
    SetEtatSelectGraphique(staff, h, 1);
    InvalideZonePartition(doc, 15);
    return 1;
  }
  // The dialog edits the object in place: the step is taken from its state before, after OK.
  const ObjetGraphique avant = *o;
  if (!GetDialogHooks().objetLigne(score, staff, static_cast<int16_t>(h))) return 1;
  ObjetGraphique apres = *GetGraphiquePortee(staff, h);
  *GetGraphiquePortee(staff, h) = avant;
  EngineRememberUndoStepForPart(staff, kAnnulObjet);
  if (ObjetGraphique* e = GetGraphiquePortee(staff, h)) {
    *e = apres;
    AjusteLigneGraphique(e);
  }
  Termine(doc, staff, h);
  return 1;
}

#include "engine/score/PreserveObjets.h"

#include "app/shell/Shell.h"
#include "engine/chords/Chords.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/editing/Editing.h"
#include "engine/text/OSTTEXT.h"
#include "engine/links/ScoreLinks.h"
#include "engine/tools/ScoreTools.h"
#include "toolkit/core/IxelTypes.h"

namespace {

constexpr int16_t kParEvenement = 1;
constexpr int16_t kParPlace = 0;

uint8_t gActif = 1;
int32_t gNiveau = 0;
Handle gTextes1 = nullptr;  // staff texts of kind 1, while the outermost save is open
Handle gTextes2 = nullptr;  // and of kind 2

}  // namespace

void SetPreserveObjetsActif(uint8_t v) { gActif = v; }

uint8_t GetPreserveObjetsActif() { return gActif; }

bool SetPreservationObjets(bool on) {
  bool old = gActif != 0;
  gActif = on ? 1 : 0;
  return old;
}

int32_t GetNiveauPreserveObjets() { return gNiveau; }

void PreserveObjetsPartitionAvantChangement(PartitionHandle score) {
  if (gActif == 0) return;
  if (gNiveau++ != 0) return;
  if (gTextes1 != nullptr) {
    Collapse("PreserveObjetsPartitionAvantChangement: reentrance");
    return;
  }
  NumeroteEvenementsPartition(score);
  gTextes1 = SauveTextesPortees(score, 1);
  gTextes2 = SauveTextesPortees(score, 2);
  PreserveAncragesDiagrammes(score, kParEvenement);
  PreserveAncragesGraphiques(score, kParEvenement);
  PreserveAncragesTextes(score, kParEvenement);
  PreserveAncragesNuances(score, kParEvenement);
  PreserveAncragesEffets(score, kParEvenement);
}

void RestaureObjetsPartitionApresChangement(PartitionHandle score) {
  if (gActif == 0) return;
  if (gNiveau-- != 1) return;
  if (gTextes1 == nullptr) {
    Collapse("RestaureObjetsPartitionApresChangement: no save");
    return;
  }
  RestaureAncragesDiagrammes(score, kParEvenement);
  RestaureAncragesGraphiques(score, kParEvenement);
  RestaureAncragesNuances(score, kParEvenement);
  RestaureAncragesTextes(score, kParEvenement);
  RestaureAncragesEffets(score, kParEvenement);
  Handle liste = gTextes1;
  gTextes1 = nullptr;
  RestaureTextesPortees(score, 1, liste);
  liste = gTextes2;
  gTextes2 = nullptr;
  RestaureTextesPortees(score, 2, liste);
}

void SauveAncresObjets(PartitionHandle score) {
  PreserveAncragesDiagrammes(score, kParPlace);
  PreserveAncragesGraphiques(score, kParPlace);
}

void RestaureAncresObjets(PartitionHandle score) {
  RestaureAncragesDiagrammes(score, kParPlace);
  RestaureAncragesGraphiques(score, kParPlace);
}

// Pasting clef and key changes ('Arma'): any scrap data changes settings entries of the
// destination staves inside the score, or nothing when it is refused.
#include "FuzzSupport.h"
#include "FuzzScore.h"

#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/score/Document.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/tools/settings/ReglagesSelection.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

std::vector<int16_t> Reglages(PorteeHandle staff) {
  std::vector<int16_t> v;
  for (int16_t i = 0; i < (*staff)->settingsCount; ++i)
    v.push_back(reinterpret_cast<const PorteeDescription*>(*(*staff)->settings)[i].measure);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Input in{data, size};
  const int16_t at = static_cast<int16_t>(in.Byte() % 10);
  const int32_t dans = in.Byte() * 160;
  if (in.size > INT32_MAX) return 0;
  fuzzsupport::FuzzScore s(10);
  DocumentPartition doc{};
  doc.currentScore = s.score;
  (*s.score)->document = &doc;
  std::vector<std::pair<int, int>> notes(10, {60, 80640});  // the first five measures
  PorteeHandle a = s.AddStaff(0, notes), b = s.AddStaff(0, notes);
  for (PorteeHandle p : {a, b}) {
    (*p)->shown = 1;
    ArmureRecord k;
    InitArmureDefaut(&k);
    ClefRecord c;
    InitClefDefaut(&c);
    SetReglagePorteeMesure(p, 0, &k, &c, 7, 0, -1);
  }
  (*s.score)->selectionStart = GetTempsDebutMesure(s.score, at) + dans;
  (*s.score)->selectionEnd = (*s.score)->selectionStart + 1;
  (*s.score)->firstSelectedStaff = (*s.score)->lastSelectedStaff = at % 2;
  const int16_t mesures = (*s.score)->measureCount;
  ZeroScrap();
  PutScrap(static_cast<int32_t>(in.size), FourCC("Arma"), in.data);
  const std::vector<int16_t> avantA = Reglages(a), avantB = Reglages(b);
  if (ColleReglages(s.score) == 0) {
    // Refused, or nothing to paste: the staves are as they were.
    FUZZ_CHECK(Reglages(a) == avantA && Reglages(b) == avantB);
  }
  FUZZ_CHECK((*s.score)->measureCount == mesures);
  for (PorteeHandle p : {a, b})
    for (int16_t m : Reglages(p)) FUZZ_CHECK(m >= 0 && m < mesures);
  // What is there now copies and pastes again.
  (*s.score)->selectionStart = 0;
  (*s.score)->selectionEnd = GetTempsDebutMesure(s.score, mesures);
  (*s.score)->firstSelectedStaff = 0;
  (*s.score)->lastSelectedStaff = 1;
  CopieReglagesSelection(s.score);
  ColleReglages(s.score);
  ZeroScrap();
  for (PorteeHandle p : {a, b}) {
    LibereReglagesPortee(p);
    LibereObjetsPortee(p);
    LibereGraphiquesPortee(p);
  }
  // A split measure asks the document's page settings, which are made on first use.
  LibereChampsFichierDocument(&doc.fichier);
  return 0;
}

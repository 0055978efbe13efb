// A piano score as the default model makes it, with music: a treble and a bass staff under a
// brace, `measures` 4/4 measures of quarters, the right hand on C5 D5 E5 F5 and the left hand
// on C3 D3 E3 F3, in a document of no window with a new document's page setups.
#pragma once

#include <string>

#include "engine/editing/Metrique.h"
#include "engine/files/DocumentFichier.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/ReglagesPortee.h"
#include "support/PartitionGravee.h"
#include "support/ProgrammeTessaro.h"

namespace testsupport {

inline constexpr int kAigusPiano[4] = {72, 74, 76, 77};
inline constexpr int kGravesPiano[4] = {48, 50, 52, 53};

// A treble and a bass staff under a brace in 4/4 (in the key when one is given, shown at the
// start of each staff), `measures` measures of the four quarters of each hand.
inline DocumentPartition* GenereDeuxPortees(int16_t measures, const int (&aigus)[4], const int (&graves)[4],
                                            const ArmureRecord* armure = nullptr) {
  PartitionHandle score = nullptr;
  DocumentPartition* doc = NouveauDocumentMesures(measures, &score);
  if (score == nullptr) return doc;
  InitReglagesPageDocument(doc);
  SetSignaturePartition(score, 4, 4);
  if (armure != nullptr) SetArmurePartition(score, armure, 0);
  PorteeHandle droite = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  PorteeHandle gauche = CreePorteeAvecClef(score, TypePorteeNotation, ClefFa, false);
  if (droite != nullptr && gauche != nullptr) {
    if (armure != nullptr)
      for (PorteeHandle s : {droite, gauche})
        SetReglagePorteeMesure(s, 0, armure, nullptr, ReglageClef | ReglageArmure | ReglageSignature, 0, -1);
    for (int16_t m = 0; m < measures; ++m) {
      for (int k = 0; k < 4; ++k) {
        AjouteNotesGravees(droite, {{aigus[k], kNoire}});
        AjouteNotesGravees(gauche, {{graves[k], kNoire}});
      }
    }
    AjouteGroupePorteesSansTitre(score, SigneAccolade, 1, 0, 1, 0);
  }
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  return doc;
}

inline DocumentPartition* GenerePartitionPiano(int16_t measures) {
  return GenereDeuxPortees(measures, kAigusPiano, kGravesPiano);
}

// The piano score written to the native file; false when it did not write.
inline bool EcritPartitionPiano(const std::string& path, int16_t measures) {
  DocumentPartition* doc = GenerePartitionPiano(measures);
  return doc != nullptr && doc->currentScore != nullptr && EcritEtLibereDocument(path, doc);
}

}  // namespace testsupport

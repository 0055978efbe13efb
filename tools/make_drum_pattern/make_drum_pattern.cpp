// Writes the default rhythm pattern through the engine's native writer:
// make_drum_pattern <DefaultDrumPattern.vor>. One bar of 4/4 on three drum staves: bass drum
// on beats 1 and 3, snare on 2 and 4, closed hi-hat in eighths.
#include <cstdio>

#include "engine/devices/Devices.h"
#include "engine/files/ScoreFiles.h"
#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/layout/Layout.h"
#include "engine/score/Score.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stream/Stream.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

constexpr int32_t kNoire = 40320, kCroche = 20160;

struct Frappe {
  bool note;
  int32_t duree;
};

struct Ligne {
  const char* nom;
  int16_t touche;  // General MIDI drum key
  Frappe frappes[8];
  int nb;
};

const Ligne kLignes[] = {
    {"Bass drum", 36, {{true, kNoire}, {false, kNoire}, {true, kNoire}, {false, kNoire}}, 4},
    {"Snare", 38, {{false, kNoire}, {true, kNoire}, {false, kNoire}, {true, kNoire}}, 4},
    {"Closed hi-hat", 42,
     {{true, kCroche}, {true, kCroche}, {true, kCroche}, {true, kCroche}, {true, kCroche}, {true, kCroche},
      {true, kCroche}, {true, kCroche}},
     8},
};

bool Motif(DocumentPartition* doc) {
  PartitionHandle score = doc->currentScore;
  if (NbEntreesTableMesures(score) < 1 && AgranditTableMesures(score, 1) == 0) return false;
  SetSignaturePartition(score, 4, 4);
  for (const Ligne& l : kLignes) {
    PorteeHandle staff = AjoutePorteeAvecClef(score, TypePorteeBatterie, ClefSol);
    if (staff == nullptr) return false;
    StrCopyN((*staff)->name, l.nom, sizeof (*staff)->name);
    const int16_t instrument = CreeInstrumentNumero(score, NumeroInstrumentPercussion(0, l.touche), l.nom, 0);
    if (instrument < 0) return false;
    (*staff)->instrumentIndex = instrument;
    (*staff)->instrument = &(*score)->instruments[instrument];
    for (int i = 0; i < l.nb; ++i) {
      const int32_t n = (*staff)->eventCount;
      if (!InsereEvenement(staff, n)) return false;
      // Drum hits carry pitch 0, as the drum staff's entry gives them.
      InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n, l.frappes[i].note ? 0 : HauteurSilence,
                  l.frappes[i].duree);
    }
    InvalideDebutsEvenements(staff, 0);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_drum_pattern PATTERN.vor\n");
    return 2;
  }
  ObservateursModele observateurs{};
  observateurs.miseEnPagePortee = [](PorteeHandle staff) { InitMiseEnPagePortee(staff); };
  InstalleObservateurs(observateurs);
  DocumentPartition* doc = NouvelEnregistrementDocument();
  if (doc == nullptr || NouvellePartition(doc) == nullptr) {
    std::fprintf(stderr, "make_drum_pattern: no memory for a document\n");
    return 1;
  }
  InitReglagesPageDocument(doc);
  bool ok = Motif(doc) && OuvreFichier(argv[1], "wb");
  if (ok) {
    ok = WriteNativeScore(doc, false, 0, 0, false, false);
    ok = CloseFile() == 0 && ok;
  }
  for (int16_t i = 0; i < doc->scoreCount; ++i) LibereInstrumentsSon(doc->scores[i]);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposeHandle(doc->views);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  if (!ok) {
    std::fprintf(stderr, "make_drum_pattern: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

// Writes the drum bank's patterns through the engine's native writer into the folder given:
// make_drum_pattern <Drum Bank folder>. Each is one bar on drum staves, one a drum: the default
// groove (bass drum on beats 1 and 3, snare on 2 and 4, closed hi-hat in eighths), then Rock,
// Waltz, Shuffle and Bossa nova.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/files/ScoreFiles.h"
#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/devices/CartesMidi.h"
#include "engine/editing/Metrique.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/score/Portee.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

constexpr int32_t kCroche = 20160;

// One line of a pattern: its drum and its hits on a grid of eighths ('x' a hit, '.' none).
struct Ligne {
  const char* nom;
  int16_t touche;  // General MIDI drum key
  const char* grille;
};

struct Motif {
  const char* fichier;
  int32_t numerateur, denominateur;
  Ligne lignes[4];
  int nb;
};

// The default groove first (the first pattern of a score loads it, the choosers never list it),
// then the drum bank's library.
const Motif kMotifs[] = {
    {"DefaultDrumPattern.vor", 4, 4,
     {{"Bass drum", 36, "x...x..."}, {"Snare", 38, "..x...x."}, {"Closed hi-hat", 42, "xxxxxxxx"}}, 3},
    {"Rock.vor", 4, 4,
     {{"Bass drum", 36, "x...xx.."}, {"Snare", 38, "..x...x."}, {"Closed hi-hat", 42, "xxxxxxxx"}}, 3},
    {"Waltz.vor", 3, 4, {{"Bass drum", 36, "x....."}, {"Closed hi-hat", 42, "..x.x."}}, 2},
    {"Shuffle.vor", 12, 8,
     {{"Bass drum", 36, "x.....x....."}, {"Snare", 38, "...x.....x.."}, {"Ride cymbal", 51, "x.xx.xx.xx.x"}}, 3},
    {"Bossa nova.vor", 4, 4,
     {{"Bass drum", 36, "x..xx..x"}, {"Side stick", 37, "x..x..x."}, {"Closed hi-hat", 42, "xxxxxxxx"}}, 3},
};

// Eighths as written values: a half, a dotted quarter, a quarter or an eighth.
int Valeur(int huitiemes) { return huitiemes >= 4 ? 4 : huitiemes >= 2 ? (huitiemes == 3 ? 3 : 2) : 1; }

bool Ajoute(PorteeHandle staff, int16_t pitch, int huitiemes) {
  while (huitiemes > 0) {
    const int v = Valeur(huitiemes);
    const int32_t n = (*staff)->eventCount;
    if (!InsereEvenement(staff, n)) return false;
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n, pitch, v * kCroche);
    huitiemes -= v;
    pitch = HauteurSilence;  // what a held hit leaves over is rest
  }
  return true;
}

bool Remplit(DocumentPartition* doc, const Motif& m) {
  PartitionHandle score = doc->currentScore;
  if (NbEntreesTableMesures(score) < 1 && AgranditTableMesures(score, 1) == 0) return false;
  SetSignaturePartition(score, m.numerateur, m.denominateur);
  for (int k = 0; k < m.nb; ++k) {
    const Ligne& l = m.lignes[k];
    PorteeHandle staff = AjoutePorteeAvecClef(score, TypePorteeBatterie, ClefSol);
    if (staff == nullptr) return false;
    StrCopyN((*staff)->name, l.nom, sizeof (*staff)->name);
    const int16_t instrument = CreeInstrumentNumero(score, NumeroInstrumentPercussion(0, l.touche), l.nom, 0);
    if (instrument < 0) return false;
    (*staff)->instrumentIndex = instrument;
    (*staff)->instrument = &(*score)->instruments[instrument];
    // Each hit lasts to the next one on its line, at most a beat (a quarter, a dotted quarter in
    // eighths' metres), or a dotted quarter before an eighth; rests fill the rest.
    const int temps = m.denominateur == 8 ? 3 : 2;
    const std::string g = l.grille;
    const int n = static_cast<int>(g.size());
    int i = 0;
    while (i < n && g[i] != 'x') ++i;
    if (!Ajoute(staff, HauteurSilence, i)) return false;
    while (i < n) {
      int j = i + 1;
      while (j < n && g[j] != 'x') ++j;
      // Drum hits carry pitch 0, as the drum staff's entry gives them.
      const int tenue = j - i == 3 ? 3 : std::min(j - i, temps);
      if (!Ajoute(staff, 0, tenue) || !Ajoute(staff, HauteurSilence, j - i - tenue)) return false;
      i = j;
    }
    InvalideDebutsEvenements(staff, 0);
  }
  return true;
}

void Libere(DocumentPartition* doc) {
  for (int16_t i = 0; i < doc->scoreCount; ++i) LibereInstrumentsSon(doc->scores[i]);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposeHandle(doc->views);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

bool Ecrit(const Motif& m, const std::string& dossier) {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  if (doc == nullptr || NouvellePartition(doc) == nullptr) {
    std::fprintf(stderr, "make_drum_pattern: no memory for a document\n");
    return false;
  }
  InitReglagesPageDocument(doc);
  const std::string chemin = dossier + "/" + m.fichier;
  bool ok = Remplit(doc, m) && OuvreFichier(chemin.c_str(), "wb");
  if (ok) {
    ok = WriteNativeScore(doc, false, 0, 0, false, false);
    ok = CloseFile() == 0 && ok;
  }
  Libere(doc);
  if (!ok) std::fprintf(stderr, "make_drum_pattern: cannot write %s\n", chemin.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_drum_pattern DRUM_BANK_FOLDER\n");
    return 2;
  }
  ObservateursModele observateurs{};
  observateurs.miseEnPagePortee = [](PorteeHandle staff) { InitMiseEnPagePortee(staff); };
  InstalleObservateurs(observateurs);
  for (const Motif& m : kMotifs)
    if (!Ecrit(m, argv[1])) return 1;
  return 0;
}

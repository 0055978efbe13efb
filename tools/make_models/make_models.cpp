// Writes the model scores the program starts from, through the engine's native writer:
// make_models <piano.vor> <empty.vor> [<staves folder>]. "Piano.vor" is a grand staff in 4/4
// with empty measures; the empty model is one treble staff in 4/4 with empty measures, played by
// a piano; the staves folder gets the
// staff models (Strings/ Violin, Viola and Cello, Keyboards/ Piano, and Voice at the top); its
// folders Strings/ and Keyboards/ must exist.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/editing/Metrique.h"
#include "engine/files/DescriptionModele.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/score/Portee.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

constexpr int16_t kMesuresPiano = 16;
// The grand piano's sound number: program 0 in the general bank (bank digits 00).
constexpr int16_t kSonPiano = 0;

bool Ecrit(DocumentPartition* doc, const char* path) {
  if (!OuvreFichier(path, "wb")) return false;
  bool ok = WriteNativeScore(doc, false, 0, 0, false, false);
  return CloseFile() == 0 && ok;
}

void Libere(DocumentPartition* doc) {
  // Without the program's observers the scores' instruments are freed here.
  for (int16_t i = 0; i < doc->scoreCount; ++i) LibereInstrumentsSon(doc->scores[i]);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposeHandle(doc->views);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

// n measures, in the table and in the score's count (growing the table alone leaves the count
// at the new score's one measure).
bool Mesures(PartitionHandle score, int16_t n) {
  const int16_t avant = (*score)->measureCount;
  if (n > avant) InsereEntreesMesures(score, avant, static_cast<int16_t>(n - avant), false, nullptr);
  return (*score)->measureCount == n;
}

// Bar numbers over the first staff only, right of the clef, key and time signature.
void NumerosAuDessus(PartitionHandle score) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    ReglagesNumerotationMesures& n = (*(*score)->staves[i])->barNumbering;
    if (i > 0) n.type = 0;
    n.afterKey = 1;
  }
}

// A treble and a bass staff under a brace, in 4/4. The two stay separate staves, each on its own
// lines: a joined group would lay the bass over the treble.
bool Piano(DocumentPartition* doc) {
  PartitionHandle score = doc->currentScore;
  if (!Mesures(score, kMesuresPiano)) return false;
  SetSignaturePartition(score, 4, 4);
  PorteeHandle haut = AjoutePorteeAvecClef(score, TypePorteeNotation, ClefSol);
  PorteeHandle bas = AjoutePorteeAvecClef(score, TypePorteeNotation, ClefFa);
  if (haut == nullptr || bas == nullptr) return false;
  NumerosAuDessus(score);
  // Both staves play one piano, so the new score plays.
  const int16_t piano = CreeInstrumentNumero(score, kSonPiano, "Piano", 0);
  if (piano < 0) return false;
  for (PorteeHandle staff : {haut, bas}) {
    (*staff)->instrumentIndex = piano;
    (*staff)->instrument = &(*score)->instruments[piano];
  }
  // The brace of the grand staff, its bar lines drawn through both staves.
  return AjouteGroupePorteesSansTitre(score, SigneAccolade, 1, 0, 1, 0) >= 0;
}

// One treble staff in 4/4, played by a piano: a score with a staff to write on.
bool Vide(DocumentPartition* doc) {
  PartitionHandle score = doc->currentScore;
  if (!Mesures(score, kMesuresPiano)) return false;
  SetSignaturePartition(score, 4, 4);
  PorteeHandle staff = AjoutePorteeAvecClef(score, TypePorteeNotation, ClefSol);
  if (staff == nullptr) return false;
  NumerosAuDessus(score);
  const int16_t piano = CreeInstrumentNumero(score, kSonPiano, "Piano", 0);
  if (piano < 0) return false;
  (*staff)->instrumentIndex = piano;
  (*staff)->instrument = &(*score)->instruments[piano];
  return true;
}

// One staff model: its title, and per staff a name, a clef and an instrument (sound number, that is
// the MIDI program times 100, and name).
struct PorteeModele {
  const char* nom;
  int16_t clef;
  int32_t son;
  const char* instrument;
};

bool Modele(DocumentPartition* doc, const char* titre, std::initializer_list<PorteeModele> portees) {
  PartitionHandle score = doc->currentScore;
  if (AgranditTableMesures(score, 4) == 0) return false;
  SetSignaturePartition(score, 4, 4);
  StrCopyN(doc->fichier.titles[0].text, titre, sizeof doc->fichier.titles[0].text);
  int16_t instrument = -1;
  for (const PorteeModele& p : portees) {
    PorteeHandle staff = AjoutePorteeAvecClef(score, TypePorteeNotation, p.clef);
    if (staff == nullptr) return false;
    StrCopyN((*staff)->name, p.nom, sizeof (*staff)->name);
    // The staves of one model with the same instrument share its slot.
    if (instrument < 0 || std::string((*score)->instruments[instrument].nom) != p.instrument)
      instrument = CreeInstrumentNumero(score, p.son, p.instrument, 0);
    if (instrument < 0) return false;
    (*staff)->instrumentIndex = instrument;
    (*staff)->instrument = &(*score)->instruments[instrument];
  }
  return true;
}

bool ModelesPortees(const std::string& dossier) {
  struct Fichier {
    const char* chemin;
    const char* titre;
    std::initializer_list<PorteeModele> portees;
    bool accolade;
  } const fichiers[] = {
      {"Strings/Violin.mus", "Violin", {{"Violin", ClefSol, 4000, "Violin"}}, false},
      {"Strings/Viola.mus", "Viola", {{"Viola", ClefUt, 4100, "Viola"}}, false},
      {"Strings/Cello.mus", "Cello", {{"Cello", ClefFa, 4200, "Cello"}}, false},
      {"Keyboards/Piano.mus", "Piano", {{"Piano", ClefSol, kSonPiano, "Piano"}, {"Piano", ClefFa, kSonPiano, "Piano"}}, true},
      {"Voice.mus", "Voice", {{"Voice", ClefSol, 5200, "Voice"}}, false},
  };
  for (const Fichier& f : fichiers) {
    DocumentPartition* doc = NouvelEnregistrementDocument();
    if (doc == nullptr || NouvellePartition(doc) == nullptr) return false;
    bool ok = Modele(doc, f.titre, f.portees);
    if (ok && f.accolade) ok = AjouteGroupePorteesSansTitre(doc->currentScore, SigneAccolade, 1, 0, 1, 0) >= 0;
    if (ok) NumerosAuDessus(doc->currentScore);
    ok = ok && Ecrit(doc, (dossier + "/" + f.chemin).c_str());
    Libere(doc);
    if (!ok) {
      std::fprintf(stderr, "make_models: cannot write %s/%s\n", dossier.c_str(), f.chemin);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: make_models PIANO.vor EMPTY.vor [STAVES]\n");
    return 2;
  }
  // New staves get the band height and bottom line of their kind, as in the program.
  ObservateursModele observateurs{};
  observateurs.miseEnPagePortee = [](PorteeHandle staff) { InitMiseEnPagePortee(staff); };
  InstalleObservateurs(observateurs);
  const char* paths[2] = {argv[1], argv[2]};
  for (int i = 0; i < 2; ++i) {
    DocumentPartition* doc = NouvelEnregistrementDocument();
    if (doc == nullptr || NouvellePartition(doc) == nullptr) {
      std::fprintf(stderr, "make_models: no memory for a document\n");
      return 1;
    }
    // A new document's page setups, which the scores made from the model start with.
    InitReglagesPageDocument(doc);
    // A short score's last page keeps its systems at the top rather than spread down the page.
    if (ReglagesPageDocument* pages = GetReglagesPageDocument(doc))
      for (int k = 0; k < kNbReglagesPage; ++k) pages[k].justifyFlags |= 2;
    // The model's description: its titles in French and English, its priority.
    DescriptionModele d{};
    d.optionK = true;
    StrCopyN(d.titres[0], i == 0 ? "Piano" : "Partition vide", sizeof d.titres[0]);
    StrCopyN(d.titres[1], i == 0 ? "Piano" : "Empty score", sizeof d.titres[1]);
    d.priorite = i == 0 ? 20 : 10;
    StrCopyN(doc->fichier.titles[2].text, EcritDescriptionModele(d).c_str(), sizeof doc->fichier.titles[2].text);
    bool ok = (i == 0 ? Piano(doc) : Vide(doc)) && Ecrit(doc, paths[i]);
    // The piano model is also offered in the models folder, beside the empty one.
    std::string modele = paths[1];
    modele = modele.substr(0, modele.find_last_of('/') + 1) + "Piano.vor";
    if (ok && i == 0) ok = Ecrit(doc, modele.c_str());
    Libere(doc);
    if (!ok) {
      std::fprintf(stderr, "make_models: cannot write %s\n", paths[i]);
      return 1;
    }
  }
  return argc == 4 && !ModelesPortees(argv[3]) ? 1 : 0;
}

// The staves that play a chord-name line: for each symbol the chord's notes (its diagram's on a
// fretted neck), a block chord or an arpeggio lasting until the next symbol.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chordlines/LigneAccordsPortee.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/language/Messages.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Tablature.h"
#include "engine/score/TempsEvenements.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/diagrams/DoigtesDiagrammes.h"
#include "engine/diagrams/Manches.h"
#include "toolkit/core/StateResets.h"

namespace {

constexpr int32_t kOrigineJeuAccords = 5;
constexpr int16_t kMessageAccords = 51;  // "Chords", after the source staff's name
constexpr int32_t kClefSol = 2;
constexpr int32_t kRonde = 161280;
constexpr int32_t kMaxHauteurs = 128;
constexpr int32_t kPartieAccordeon = 3000;

bool PasJouee(PartitionHandle) { return false; }
bool (*const kDefautEstJouee)(PartitionHandle) = PasJouee;
bool (*gEstJouee)(PartitionHandle) = PasJouee;
void ResetJeu() { gEstJouee = PasJouee; }
[[maybe_unused]] const bool kJeuReset = RegisterStateReset(StateLayer::kEngine, ResetJeu);

// The pitches the entry sounds, at most 128, up to the first negative one.
std::vector<int16_t> Hauteurs(PorteeHandle staff, const EntreeAccordPortee& e) {
  std::vector<int16_t> h;
  const ReglagesFichierPortee& f = (*staff)->fichier;
  // An accordion's button names have no root but the buttons' own notes.
  const bool sansRacine = e.accord.RootNote > 6;
  if (sansRacine && e.hauteurs[0] < 0) return h;
  if (!sansRacine && f.IsDrawChordDiagram && f.ChordDiagramNeck != kNeckPiano) {
    int32_t decalage = 0;
    const PartieAccord accord = e.accord;  // the entry is packed
    const int32_t n = FindAccordDocument(staff, &accord, &decalage, false);
    const AccordRecord* a = n >= 0 ? GetAccord(staff, n) : nullptr;
    if (a == nullptr) return h;
    int16_t notes[32];
    std::fill(std::begin(notes), std::end(notes), -1);
    CalcNotesDiagramme(a, static_cast<int16_t>(decalage), nullptr, notes);
    for (int i = 0; i < 32 && notes[i] >= 0; ++i) h.push_back(notes[i]);
    return h;
  }
  for (int i = 0; i < 7 && e.hauteurs[i] >= 0; ++i) h.push_back(static_cast<int16_t>(e.hauteurs[i]));
  if (h.size() > kMaxHauteurs) h.resize(kMaxHauteurs);
  return h;
}

// The staff's events from index `debut` on that start at `temps` (the notes of one chord).
std::vector<int32_t> EvenementsAuTemps(PorteeHandle staff, int32_t temps) {
  std::vector<int32_t> out;
  const int32_t n = (*staff)->eventCount;
  for (int32_t i = 0; i < n; ++i)
    if (GetDebutEvenement(staff, i) == temps) out.push_back(i);
  return out;
}

// An accordion staff's chord-length limit: its window of left-hand chords when the right hand
// follows them (the flag and the window in ticks of its part), else 0.
int32_t LimiteAccordsAccordeon(PorteeHandle staff) {
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr || *part == nullptr || (*part)->partKind < kPartieAccordeon) return 0;
  const DonneesAccordeon* a = DonneesAccordeonPartie(*part);
  if (a == nullptr || a->ComputeRightHandAlongLeftHand == 0) return 0;
  return std::max<int32_t>(a->LeftHandChordDuration, 0);
}

}  // namespace

void PoseEtatLectureAccords(bool (*estJouee)(PartitionHandle score)) {
  gEstJouee = estJouee != nullptr ? estJouee : PasJouee;
}
TableHooks TableEtatLectureAccords() {
  return {"EtatLectureAccords", &gEstJouee, &kDefautEstJouee, sizeof(gEstJouee)};
}

PorteeHandle GenerePorteeAccords(PorteeHandle staff, bool permanent) {
  if (staff == nullptr || !(*staff)->fichier.IsPlayChord || (*staff)->score == nullptr) return nullptr;
  PartitionHandle score = (*staff)->score;
  ConstruitListeAccordsPortee(staff);
  int32_t nb = 0;
  const EntreeAccordPortee* c = CellulesAccords(staff, &nb);
  if (c == nullptr || nb <= 0) return nullptr;
  // Entries of places without any syllable do not end the chord before them.
  std::vector<EntreeAccordPortee> entrees;
  for (int32_t i = 0; i < nb; ++i)
    if (c[i].accord.name[0] != 0 || c[i].extension != 0) entrees.push_back(c[i]);
  if (entrees.empty()) return nullptr;
  char source[256];
  CopieNomPortee(staff, source);
  const int16_t origine = GetIndexPorteeOrigine(score, staff);
  const int16_t instrument = (*staff)->fichier.ParamAccords5;
  const bool tenus = (*staff)->fichier.HeldChords != 0;
  PorteeHandle jeu = permanent ? CreePorteeAvecClef(score, TypePorteeNotation, kClefSol, false)
                               : AjoutePorteeAvecClef(score, TypePorteeNotation, kClefSol);
  if (jeu == nullptr) return nullptr;
  // "%s (%s)" with the names as arguments, never as a format; at most 255 characters.
  std::string nom = std::string(source) + " (" + GetChaineMessage(kMessageAccords) + ")";
  if (nom.size() > 255) nom.resize(255);
  SetNomPortee(jeu, nom.c_str());
  (*jeu)->value8a = permanent ? 1 : 0;
  (*jeu)->sourceIndex = origine;
  (*jeu)->origin = permanent ? 0 : kOrigineJeuAccords;
  if (!permanent) (*jeu)->value16a = -1;
  (*jeu)->instrumentIndex = instrument;
  (*jeu)->instrument = instrument >= 0 && instrument < (*score)->instrumentCount && (*score)->instruments != nullptr
                           ? (*score)->instruments + instrument
                           : nullptr;
  const int32_t limite = LimiteAccordsAccordeon(staff);
  int32_t longueurSuivante = kRonde;
  int32_t dernierAccord = -1;  // time of the last chord written
  for (size_t i = 0; i < entrees.size(); ++i) {
    const EntreeAccordPortee& e = entrees[i];
    if (i + 1 < entrees.size()) longueurSuivante = std::max(entrees[i + 1].temps - e.temps, 1);
    const int32_t longueur = limite > 0 ? std::min(longueurSuivante, limite) : longueurSuivante;
    const std::vector<int16_t> h = Hauteurs(staff, e);
    if (!h.empty()) {
      const int16_t arpege = e.arpege;
      for (size_t k = 0; k < h.size(); ++k) {
        EvenementRecord r{};
        const size_t j = arpege >= 0 ? k : h.size() - 1 - k;
        InitSymbole(&r, h[j], longueur);
        r.startDelay = static_cast<float>(k) * static_cast<float>(std::abs(arpege));
        AjouteNoteAuTemps(jeu, &r, e.temps, false);
      }
      dernierAccord = e.temps;
      continue;
    }
    if (!tenus || dernierAccord < 0 || e.extension == 0) continue;
    // A held chord: its notes take this place's length, the rest after them gives it up.
    const std::vector<int32_t> notes = EvenementsAuTemps(jeu, dernierAccord);
    if (notes.empty()) continue;
    auto* ev = reinterpret_cast<EvenementRecord*>(*(*jeu)->events);
    for (int32_t n : notes) ev[n].duration += longueur;
    const int32_t suivant = notes.back() + 1;
    if (suivant < (*jeu)->eventCount && ev[suivant].pitch < 0 && ev[suivant].pitch >= -2) {
      ev[suivant].duration -= longueur;
      if (ev[suivant].duration <= 0) SupprimeEvenement(jeu, suivant);
    }
    InvalideDebutsEvenements(jeu, notes.front());
  }
  return jeu;
}

void GenerePorteesAccords(PartitionHandle score, bool permanent) {
  if (score == nullptr) return;
  std::vector<PorteeHandle> sources;
  for (int16_t k = 0; k < (*score)->staffCount; ++k)
    if ((*(*score)->staves[k])->origin == 0) sources.push_back((*score)->staves[k]);
  for (PorteeHandle s : sources) GenerePorteeAccords(s, permanent);
}

void RegenerePorteesAccords(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->score == nullptr || !gEstJouee((*staff)->score)) return;
  PartitionHandle score = (*staff)->score;
  DebutBlocageMaj(score);
  SupprimePorteesParOrigine(score, kOrigineJeuAccords);
  GenerePorteesAccords(score, false);
  FinBlocageMaj(score);
}

// A MIDI file (a recording kept in a temporary file) inserted into the current score: read into
// a hidden document, its staves given destination staves in dialog 1126, their notes copied
// measure by measure, replacing or mixing with what the measures held.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/chords/NotesAccords.h"
#include "engine/devices/Recording.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/editing/PorteesGenerees.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/files/ImportInstruments.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/instruments/Instruments.h"
#include "engine/language/Messages.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/ModesVue.h"
#include "engine/links/NuancesVelocites.h"
#include "engine/playback/PedalesSustain.h"
#include "engine/score/Evenements.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/tools/fit/FinitionMidi.h"
#include "engine/score/Document.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/midi/FichiersMidi.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/lists/IxelLists.h"

namespace {
namespace insertionmidi {

constexpr int16_t kDialogue = 1126;
enum : int16_t {
  kOK = 1,
  kAnnuler = 2,
  kReglages = 3,
  kMesure = 4,
  kNbPortees = 5,
  kSepareAuto = 6,
  kSepareNote = 7,
  kNoteSeparation = 8,
  kEditeNote = 9,
  kRemplace = 10,
  kMelange = 11,
  kSeparateur = 12,
  kListe = 14,
};
constexpr int16_t kMessageNouvelles = 410;
constexpr uint32_t kPorteeAnnulation = 512;
constexpr int16_t kLabelAnnulation = 131;

OptionsInsertionMidi gOptions;
void ResetOptions() { gOptions = OptionsInsertionMidi{}; }
[[maybe_unused]] const bool kOptionsReset = RegisterStateReset(StateLayer::kUpper, ResetOptions);

// The current score's staves of standard notes, in order: the dialog's rows.
std::vector<int16_t> PorteesNotes(PartitionHandle score) {
  std::vector<int16_t> v;
  for (int16_t i = 0; i < (*score)->staffCount && (*score)->staves != nullptr; ++i)
    if ((*(*score)->staves[i])->kind == TypePorteeNotation) v.push_back(i);
  return v;
}

// The music's end in the hidden score: the latest end of its staves' notes (the reader pads
// the last measure with rests).
int32_t FinMusique(PartitionHandle source) {
  int32_t fin = 0;
  for (int16_t i = 0; i < (*source)->staffCount; ++i) {
    PorteeHandle s = (*source)->staves[i];
    for (int32_t k = 0; k < (*s)->eventCount; ++k) {
      const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*s)->events)[k];
      if (e.pitch >= 0) fin = std::max(fin, GetDebutEvenement(s, k) + e.duration);
    }
  }
  return fin;
}

int16_t Transposition(PartitionHandle score, PorteeHandle staff) {
  const int16_t inst = (*staff)->instrumentIndex;
  return inst >= 0 && inst < (*score)->instrumentCount && (*score)->instruments != nullptr
             ? (*score)->instruments[inst].transposition
             : int16_t{0};
}

bool NomPris(PartitionHandle score, const char* nom) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if (std::strcmp((*(*score)->staves[i])->name, nom) == 0) return true;
  for (int16_t i = 0; i < (*score)->instrumentCount && (*score)->instruments != nullptr; ++i)
    if ((*score)->instruments[i].enService && std::strcmp((*score)->instruments[i].nom, nom) == 0) return true;
  return false;
}

// A new staff numbers its bars as the score's staves below the first do; under a single staff
// the numbers stay over that staff.
void NumerotationNouvellePortee(PartitionHandle score, PorteeHandle copie) {
  for (int16_t k = static_cast<int16_t>(GetIndexPortee(score, copie) - 1); k >= 1; --k) {
    PorteeHandle s = (*score)->staves[k];
    if (s == nullptr || (*s)->kind != TypePorteeNotation) continue;
    (*copie)->barNumbering = (*s)->barNumbering;
    (*copie)->fichier.barNumberStyle = (*s)->fichier.barNumberStyle;
    return;
  }
  (*copie)->barNumbering.type = 0;
}

// A read staff copied into the score, emptied: the destination of a staff without one. The
// read marks and the reader's effect presets are dropped with the notes; the pedal marks come
// back later, placed in the range.
PorteeHandle NouvellePorteeDestination(PartitionHandle score, PartitionHandle source, PorteeHandle lue) {
  PorteeRecord& s = **lue;
  NomUniqueInsertion(score, s.name, sizeof s.name);
  const int16_t inst = s.instrumentIndex;
  if (inst >= 0 && inst < (*source)->instrumentCount && (*source)->instruments != nullptr)
    NomUniqueInsertion(score, (*source)->instruments[inst].nom, sizeof (*source)->instruments[inst].nom);
  CalculeNomAbregePortee(lue);
  int32_t politique = ConflitGardeTout;
  PorteeHandle copie = ImportePortee(source, lue, score, &politique);
  if (copie == nullptr) return nullptr;
  VideSymbolesPortee(copie);
  for (int32_t i = NbNuances(copie) - 1; i >= 0; --i) SupprimeNuance(copie, i, false);
  LibereFX(copie);
  NumerotationNouvellePortee(score, copie);
  InsereSilencesMesure(copie, 0, (*score)->measureCount, -1);
  MarquePorteeModifiee(copie);
  return copie;
}

// The events of the staff that start in [debut, fin) marked and deleted, one measure rest in
// their place.
void VideMesure(PorteeHandle staff, int32_t debut, int32_t fin) {
  // The measure rest goes with the rest of the measure, which one new rest then fills: strict
  // measures would keep it and give it the deleted time too.
  const bool strict = SetEditeMesureStrict(false);
  const int32_t n = (*staff)->eventCount;
  int32_t premier = -1;
  for (int32_t i = std::max<int32_t>(GetEvenementAtTemps(staff, debut) - 1, 0); i < n; ++i) {
    const int32_t t = GetDebutEvenement(staff, i);
    if (t >= fin) break;
    if (t < debut) continue;
    if (premier < 0) premier = i;
    MarqueSymboleASupprimer(staff, i);
  }
  if (premier >= 0) {
    SupprimeSymbolesMarques(staff);
    InsereSilencesMesure(staff, premier, 1, -1);
  }
  SetEditeMesureStrict(strict);
}

// Measures appended (the count follows) until the score runs past `temps`.
void AssureDuree(PartitionHandle score, int32_t temps) {
  for (int32_t garde = 0; garde < kMaxMesuresPartition; ++garde) {
    const int32_t n = (*score)->measureCount;
    if (n >= kMaxMesuresPartition || GetTempsDebutMesure(score, n) > temps) return;
    if (AjouteMesuresFin(score, 1) <= 0) return;
    (*score)->measureCount = n + 1;
  }
}

// One measure of the range: the measure, where it starts and how long it is, and where it lies
// in the read music's time.
struct PositionPlage {
  int32_t mesure, debut, longueur, lu;
};

// The measure whose span holds t exactly (the measure search allows a tick of slack).
int32_t MesureContenant(PartitionHandle score, int32_t t) {
  const int32_t n = (*score)->measureCount;
  int32_t m = std::clamp<int32_t>(GetMesureAtTemps(score, t), 0, std::max(n - 1, 0));
  while (m > 0 && GetTempsDebutMesure(score, m) > t) --m;
  while (m + 1 < n && GetTempsDebutMesure(score, m + 1) <= t) ++m;
  return m;
}

// The range: with the selection played, its measures (the music read from the selection's
// start); else the play-order positions from the start time to the music's end.
std::vector<PositionPlage> PlageInsertion(PartitionHandle score, int32_t debut, int32_t fin, bool selection) {
  std::vector<PositionPlage> v;
  auto ajoute = [&](int32_t m, int32_t lu) {
    const int32_t a = GetTempsDebutMesure(score, m);
    v.push_back({m, a, GetTempsDebutMesure(score, m + 1) - a, lu});
  };
  if (selection) {
    const int32_t lo = std::max(std::min((*score)->selectionStart, (*score)->selectionEnd), 0);
    const int32_t hi = std::max((*score)->selectionStart, (*score)->selectionEnd);
    const int32_t premiere = MesureContenant(score, lo);
    const int32_t derniere = std::max(MesureContenant(score, hi - 1), premiere);
    for (int32_t m = premiere; m <= derniere; ++m) ajoute(m, GetTempsDebutMesure(score, m) - debut);
    return v;
  }
  int32_t decalage = 0;
  const int32_t premiere = std::max<int32_t>(MapTempsIndex(score, debut, &decalage), 0);
  const int32_t derniere = std::max<int32_t>(MapTempsIndex(score, debut + std::max(fin, 1) - 1, &decalage), premiere);
  for (int32_t p = premiere; p <= derniere; ++p) {
    const int32_t m = GetMesureOrdreJeu(score, p);
    if (m < 0 || m >= (*score)->measureCount) break;
    ajoute(m, GetDureeMesures(score, p) - debut);
  }
  return v;
}

// The read staff's pedal marks (kinds 23 and 24) as new dynamics of the destination, each at
// its place in the first measure of the range that holds it.
void CopiePedales(PorteeHandle lue, PorteeHandle cible, const std::vector<PositionPlage>& plage) {
  for (int32_t i = 0; i < NbNuances(lue); ++i) {
    const NuanceRecord* d = GetNuance(lue, i);
    if (d == nullptr || (d->Type != kNuancePedaleBas && d->Type != kNuancePedaleHaut)) continue;
    const NuanceRecord r = *d;
    auto ou = std::find_if(plage.begin(), plage.end(), [&](const PositionPlage& p) {
      return r.AreaLeft >= p.lu && r.AreaLeft < p.lu + p.longueur;
    });
    if (ou == plage.end()) continue;
    const int32_t k = AjouteNuance(cible);
    if (k < 0) return;
    NuanceRecord* n = GetNuance(cible, k);
    if (n == nullptr) return;
    *n = r;
    const int32_t ecart = ou->debut - ou->lu;
    n->AreaLeft += ecart;
    n->AreaRight += ecart;
    n->IsSelected = 0;
    n->Etat = 0;
  }
}

// A brace over the two staves a split single staff went to, unless one is there already.
void GroupeSeparation(PartitionHandle score, PorteeHandle haut, PorteeHandle bas) {
  if (haut == nullptr || bas == nullptr) return;
  int16_t a = GetIndexPortee(score, haut), b = GetIndexPortee(score, bas);
  if (a < 0 || b < 0 || a == b) return;
  if (a > b) std::swap(a, b);
  for (int16_t g = 0; g < NbGroupesPortees((*score)->staffGroups); ++g) {
    const GroupePortees* r = GetGroupePortees(score, g);
    if (r != nullptr && r->StaffBegin == a && r->StaffEnd == b) return;
  }
  AjouteGroupePorteesSansTitre(score, SigneAccolade, 1, a, b, LargeurSignesGroupes(score, nullptr, 0, a, b));
}

}  // namespace insertionmidi
}  // namespace

using namespace insertionmidi;

OptionsInsertionMidi& GetOptionsInsertionMidi() { return gOptions; }

void NomUniqueInsertion(PartitionHandle score, char* name, size_t size) {
  if (score == nullptr || name == nullptr || size < 2) return;
  for (int garde = 0; garde < 1000 && NomPris(score, name); ++garde) {
    size_t l = std::strlen(name);
    size_t chiffres = l;
    while (chiffres > 0 && std::isdigit(static_cast<unsigned char>(name[chiffres - 1]))) --chiffres;
    char nouveau[512];
    if (chiffres < l) {
      const long v = std::strtol(name + chiffres, nullptr, 10);
      std::snprintf(nouveau, sizeof nouveau, "%.*s%ld", static_cast<int>(chiffres), name, v + 1);
    } else {
      std::snprintf(nouveau, sizeof nouveau, "%s- 1", name);
    }
    std::snprintf(name, size, "%s", nouveau);
  }
}

DocumentPartition* LitFichierMidiCache(int16_t slot) {
  const FichierTemporaire* f = GetSlotTemporaire(slot);
  if (f == nullptr || !f->enService) return nullptr;
  // The slot's own file, by its path only.
  char chemin[782];
  FermeFichierTemporaire(slot);
  GetNomFichierTemporaire(slot, chemin);
  if (chemin[0] == 0) return nullptr;
  ReglagesGenerauxRecord& g = ReglagesGeneraux();
  const uint8_t velocites = g.MidiVelociteMidi;
  g.MidiVelociteMidi = 0;
  DocumentPartition* cache = CreeFenetreDocument(0);
  bool ok = cache != nullptr && OuvreFichier(chemin, "rb");
  if (ok) {
    std::snprintf(cache->path, sizeof cache->path, "%s", chemin);
    ok = EstFichierMidi() && LitFichierMidi(cache, false, nullptr, false, false);
    CloseFile();
  }
  g.MidiVelociteMidi = velocites;
  if (!ok || cache->currentScore == nullptr) {
    if (cache != nullptr) FermeDocumentCache(cache);
    return nullptr;
  }
  PartitionHandle source = cache->currentScore;
  SupprimePorteesVides(source, false, false);
  AppliqueInstruments(cache, true);
  return cache;
}

bool InserePartitionMidi(DocumentPartition* doc, PartitionHandle source, int16_t premiereLigne, bool melange,
                         int32_t debut, bool separee) {
  if (doc == nullptr || doc->currentScore == nullptr || source == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  const int16_t n = (*source)->staffCount;
  if (n <= 0) return false;
  EngineRememberUndoStep(doc, kPorteeAnnulation, kLabelAnnulation, 1);
  const uint8_t velocites = ReglagesGeneraux().MidiVelociteMidi;
  const bool selection = (*score)->playbackOptions[OptionModePlageLecture] == 1;

  // Destinations: the standard staves from the first chosen row on, then new staves.
  const std::vector<int16_t> lignes = PorteesNotes(score);
  std::vector<PorteeHandle> cibles(static_cast<size_t>(n), nullptr);
  bool nouvelles = false;
  const int32_t fin = FinMusique(source);
  debut = std::max(debut, 0);
  if (!selection) AssureDuree(score, debut + fin);
  for (int16_t k = 0; k < n; ++k) {
    const int32_t ligne = premiereLigne + k;
    if (premiereLigne >= 0 && ligne < static_cast<int32_t>(lignes.size()))
      cibles[static_cast<size_t>(k)] = (*score)->staves[lignes[static_cast<size_t>(ligne)]];
    else {
      cibles[static_cast<size_t>(k)] = NouvellePorteeDestination(score, source, (*source)->staves[k]);
      nouvelles = nouvelles || cibles[static_cast<size_t>(k)] != nullptr;
    }
  }
  if (separee && n == 2) GroupeSeparation(score, cibles[0], cibles[1]);

  const std::vector<PositionPlage> plage = PlageInsertion(score, debut, fin, selection);
  // The read notes of each staff with their starts, in time order.
  struct NoteLue {
    int32_t debut, index;
  };
  std::vector<std::vector<NoteLue>> lues(static_cast<size_t>(n));
  for (int16_t k = 0; k < n; ++k) {
    PorteeHandle lue = (*source)->staves[k];
    for (int32_t i = 0; i < (*lue)->eventCount; ++i)
      if (reinterpret_cast<const EvenementRecord*>(*(*lue)->events)[i].pitch >= 0)
        lues[static_cast<size_t>(k)].push_back({GetDebutEvenement(lue, i), i});
  }
  SuspendCalculs(score);
  // In range order: the events after each edit are the measures not reached yet (one rest each
  // when empty). Replacing, a measure played twice keeps what its last pass brings.
  for (const PositionPlage& pos : plage) {
    for (int16_t k = 0; k < n; ++k) {
      PorteeHandle cible = cibles[static_cast<size_t>(k)];
      if (cible == nullptr) continue;
      if (!melange) VideMesure(cible, pos.debut, pos.debut + pos.longueur);
      PorteeHandle lue = (*source)->staves[k];
      // The notes keep their sound: written for the destination's transposition.
      const int32_t ecart = Transposition(source, lue) - Transposition(score, cible);
      const std::vector<NoteLue>& notes = lues[static_cast<size_t>(k)];
      auto it = std::lower_bound(notes.begin(), notes.end(), pos.lu,
                                 [](const NoteLue& a, int32_t t) { return a.debut < t; });
      for (; it != notes.end() && it->debut < pos.lu + pos.longueur; ++it) {
        EvenementRecord c = reinterpret_cast<const EvenementRecord*>(*(*lue)->events)[it->index];
        c.objectSlot = -1;
        c.secondLink = -1;
        c.eventId = 0;
        c.pitch = static_cast<int8_t>(std::clamp(c.pitch + ecart, 0, 127));
        AjouteNoteAuTemps(cible, &c, pos.debut + (it->debut - pos.lu), false);
      }
      MarquePorteeModifiee(cible);
    }
  }
  ReprendCalculs(score);
  for (int16_t k = 0; k < n; ++k) {
    PorteeHandle cible = cibles[static_cast<size_t>(k)];
    if (cible == nullptr) continue;
    CopiePedales((*source)->staves[k], cible, plage);
    if (velocites) GenereNuancesDepuisVelocites(score, cible);
  }
  // New staves and a new group change the systems too; new staves' names stay on the paper.
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
  RecalculePartition(score, 7);
  if (nouvelles && AjusteNomsPorteesEnUnePasse(doc) != 0) {
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
    RecalculePartition(score, 7);
  }

  // The inserted range ends selected on the first destination.
  PorteeHandle premiereCible = nullptr;
  for (PorteeHandle c : cibles)
    if (c != nullptr && premiereCible == nullptr) premiereCible = c;
  if (premiereCible != nullptr && !plage.empty()) {
    const int16_t i = GetIndexPortee(score, premiereCible);
    int16_t dernier = i;
    for (PorteeHandle c : cibles)
      if (c != nullptr) dernier = std::max(dernier, GetIndexPortee(score, c));
    int32_t a = plage.front().debut, b = plage.front().debut + plage.front().longueur;
    for (const PositionPlage& pos : plage) {
      a = std::min(a, pos.debut);
      b = std::max(b, pos.debut + pos.longueur);
    }
    SetScoreSelection(doc, i, a, b, dernier, 0);
  }
  RedessineDocument(doc);
  return true;
}

namespace {
namespace insertionmidi {

// The list of the open dialog, for its drawing.
ListHandle gListe = nullptr;
void ResetListe() { gListe = nullptr; }
[[maybe_unused]] const bool kListeReset = RegisterStateReset(StateLayer::kUpper, ResetListe);
void DessineListeDestinations(DialogPtr d, int16_t) { DessineListe(d, gListe); }

struct EtatDialogue {
  ListHandle liste = nullptr;
  int16_t lignes = 0;  // rows, the last one the new staves
  int16_t n = 0;
};

// The staves the read ones become: a single staff split into two when asked.
int16_t NbDestinations(const EtatDialogue& e) {
  return static_cast<int16_t>(e.n == 1 && gOptions.separation != 0 ? 2 : e.n);
}

// The destination rows from the first selected one: n rows (the new-staves row takes the rest).
void SelectionneDestinations(EtatDialogue& e, int16_t premiere) {
  if (e.liste == nullptr) return;
  DeselectTouteListe(e.liste);
  const int16_t n = NbDestinations(e);
  for (int16_t r = premiere; r < premiere + n && r < e.lignes; ++r) SelectListeCellule(e.liste, r);
  if (premiere + n > e.lignes - 1) SelectListeCellule(e.liste, static_cast<int16_t>(e.lignes - 1));
}

// Items 6 to 8 from the options: the two split boxes and the split note's name.
void AfficheSeparation(DialogPtr d) {
  SetValItem(d, kSepareAuto, gOptions.separation == 1 ? 1 : 0);
  SetValItem(d, kSepareNote, gOptions.separation == 2 ? 1 : 0);
  char nom[32] = "";
  NomDeNoteUTF8(gOptions.noteSeparation, 2, -99, nom);
  SetTexteItemUTF(d, kNoteSeparation, nom);
}

}  // namespace insertionmidi
}  // namespace

bool InsereFichierMidi(DocumentPartition* doc, int16_t staff, int16_t slot, int16_t measure, int32_t start) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  DocumentPartition* cache = LitFichierMidiCache(slot);
  if (cache == nullptr) return false;
  PartitionHandle source = cache->currentScore;
  EtatDialogue e;
  e.n = (*source)->staffCount;
  if (e.n <= 0) {
    FermeDocumentCache(cache);
    return false;
  }
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) {
    FermeDocumentCache(cache);
    return false;
  }
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  SetValTexteItem(d, kMesure, static_cast<int16_t>(measure + 1));
  SetValTexteItem(d, kNbPortees, e.n);
  DefAfficheItem(d, kSeparateur, ProcItemLigne);
  // The two-staff treatments and the split note's editor only for a single staff read.
  if (e.n != 1) MontreItems(d, false, kSepareAuto, kSepareNote, kNoteSeparation, kEditeNote, -1);
  AfficheSeparation(d);
  SetRadioGroupe(d, kRemplace, kMelange, gOptions.melange ? kMelange : kRemplace);
  const std::vector<int16_t> lignes = PorteesNotes(score);
  e.liste = CreeListeItem(d, kListe, DessineListeDestinations, nullptr, nullptr, nullptr, nullptr);
  gListe = e.liste;
  int16_t premiere = static_cast<int16_t>(lignes.size());
  if (e.liste != nullptr) {
    for (size_t r = 0; r < lignes.size(); ++r) {
      const char* nom = (*(*score)->staves[lignes[r]])->name;
      char texte[300];
      if (nom[0] != 0) std::snprintf(texte, sizeof texte, "%s", nom);
      else std::snprintf(texte, sizeof texte, "<...>");
      AjouteListeLigne(e.liste, texte);
      if (lignes[r] == staff) premiere = static_cast<int16_t>(r);
    }
    AjouteListeLigne(e.liste, GetChaineMessage(kMessageNouvelles));
    e.lignes = static_cast<int16_t>(lignes.size() + 1);
    SelectionneDestinations(e, premiere);
    LSetDrawingMode(true, e.liste);
  }
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item == kOK || item == kAnnuler || item <= 0) break;
    if (item == kRemplace || item == kMelange) SetRadioGroupe(d, kRemplace, kMelange, item);
    if (item == kReglages) GetDialogHooks().pagePreferences("Midi Import");
    if (item == kSepareAuto || item == kSepareNote) {
      const int16_t choisi = item == kSepareAuto ? 1 : 2;
      gOptions.separation = gOptions.separation == choisi ? int16_t{0} : choisi;
      AfficheSeparation(d);
      SelectionneDestinations(e, premiere);
    }
    if (item == kEditeNote) {
      int16_t note = gOptions.noteSeparation;
      if (DialogueReglagesEnregistrement(&note)) {
        gOptions.noteSeparation = note;
        gOptions.separation = 2;
        AfficheSeparation(d);
        SelectionneDestinations(e, premiere);
      }
    }
    if (item == kListe && e.liste != nullptr) {
      Point ou{};
      GetMouse(&ou);
      const bool double_ = ClicListe(e.liste, kListe, true, ou);
      const int16_t r = GetListeSelection(e.liste);
      if (r >= 0) premiere = r;
      SelectionneDestinations(e, premiere);
      if (double_) {
        item = kOK;
        break;
      }
    }
  }
  const bool melange = GetRadioGroupe(d, kRemplace, kMelange) == kMelange;
  gListe = nullptr;
  if (e.liste != nullptr) DisposeListe(&e.liste);
  FermeDialog(d);
  bool ok = false;
  if (item == kOK) {
    gOptions.melange = melange;
    // A single staff read split into two first, as asked.
    if (e.n == 1 && gOptions.separation == 2) ScindePortee(cache, (*source)->staves[0], gOptions.noteSeparation);
    else if (e.n == 1 && gOptions.separation == 1) ScindePorteeAuto(cache, (*source)->staves[0]);
    const bool separee = e.n == 1 && gOptions.separation != 0 && (*source)->staffCount == 2;
    ok = InserePartitionMidi(doc, source, premiere < static_cast<int16_t>(lignes.size()) ? premiere : int16_t{-1},
                             melange, start, separee);
  }
  FermeDocumentCache(cache);
  if (ok) EngineActiveDocument(doc, nullptr);
  return ok;
}

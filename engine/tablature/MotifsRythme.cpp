// Rhythm patterns made, loaded from score files, stored from an editing score, merged into a
// percussion staff and edited in their own window (source file SGSTRYTH).
#include "engine/tablature/MotifsRythme.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/misc/Misc.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/Curseurs.h"
#include "engine/editing/Metrique.h"
#include "engine/editing/PorteesLois.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLois.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/score/Clef.h"
#include "engine/score/FinPortee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SubdivisionGrille.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/stafftypes/Ligatures.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/IxelFunctionTables.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/windows/IxelWindows.h"

namespace {
namespace motifsrythme {

constexpr const char* kSource = "SGSTRYTH";
constexpr int16_t kGenreFenetre = 2;
// The item that makes EditeMotifRythme store the edited pattern; the loop ending on another item
// discards the edit.
constexpr int16_t kCodeGarder = 5;
constexpr int16_t kCurseurFleche = 40;
constexpr int16_t kLargeurMesure = 1200;
constexpr int32_t kHauteurMin = 220;  // pixels of a new window's content
constexpr int16_t kInviteNom = 36;     // list 1000: the name prompt
constexpr int16_t kNomPris = 145;      // list 1000: the name is taken
constexpr int16_t kAlerteNomPris = 135;  // an imported pattern's name is taken
constexpr size_t kLongueurNomInstrument = 76;

// Stand in until hooks are installed. The default loop turn ends at once with item 0, so an edit
// closes without storing, and the text and file prompts answer as if cancelled.
const RappelsMotifsRythme kDefauts{
    .tourDeBoucle = [](int16_t* item) {
      if (item != nullptr) *item = 0;
      return false;
    },
    .fermeDocument = FermeDocumentCache,
    .metAJourMenus = [] {},
    .demandeTexte = [](const char*, char*, int32_t) { return false; },
    .dialogueMotif = [](DocumentPartition*, Handle) -> int16_t { return 0; },
    .choisitFichierBanque = [](char*, int32_t) { return false; },
};
RappelsMotifsRythme gRappels = kDefauts;

// The window while it is open, and its bounds kept between openings.
struct Edition {
  // The pointers below count only while this is true; the queries on the edit window test it
  // first.
  bool enCours = false;
  bool fin = false;                      // asked to end at its next turn, as Cancel
  DocumentPartition* motif = nullptr;    // the window's document
  DocumentPartition* principal = nullptr;  // the document of the edited score
  Rect fenetre{0, 0, 0, 0};
};
Edition gEdition;

void Reset() { gEdition = Edition{}; gRappels = kDefauts; }
[[maybe_unused]] const bool kReset = RegisterStateReset(StateLayer::kEngine, Reset);

// The stored count is held to what the handle can contain, so a count larger than the block cannot
// lead a loop past its end.
int32_t NbLignes(const MotifRythme& r) {
  if (r.variants == nullptr) return 0;
  const int32_t n = r.variantCount;  // packed record: read by value
  return std::clamp<int32_t>(n, 0, IxelGetHandleSize(r.variants) / static_cast<int32_t>(sizeof(VarianteMotif)));
}

int32_t NbEvenements(const VarianteMotif& v) {
  if (v.events == nullptr) return 0;
  const int32_t n = v.eventCount;
  return std::clamp<int32_t>(n, 0, IxelGetHandleSize(v.events) / static_cast<int32_t>(sizeof(EvenementRecord)));
}

// The result points into the score's instrument table and is good only until that table moves.
// Callers fetch it again after adding a slot.
InstrumentRecord* Instrument(PartitionHandle score, int16_t n) {
  if (score == nullptr || (*score)->instruments == nullptr || n < 0 || n >= (*score)->instrumentCount) return nullptr;
  return (*score)->instruments + n;
}

// Each staff holds both an instrument index and a pointer. The index is the lasting one; this
// rebuilds the pointers and must run after the table has moved or been exchanged.
void RelieInstruments(PartitionHandle score) {
  for (int16_t i = 0; score != nullptr && (*score)->staves != nullptr && i < (*score)->staffCount; ++i)
    if (PorteeHandle s = (*score)->staves[i]) (*s)->instrument = Instrument(score, (*s)->instrumentIndex);
}

// The first name of base, "base-1", "base-2"... that `pris` does not refuse.
template <typename Pris>
std::string NomLibre(const std::string& base, Pris pris) {
  // With "Rock" and "Rock-1" refused the result is "Rock-2"; the number is always added to the
  // base, not to the last name tried.
  std::string nom = base;
  for (int k = 1; pris(nom); ++k) nom = base + "-" + std::to_string(k);
  return nom;
}

// The file's name without its folder and extension.
std::string NomFichierSeul(const char* path) {
  std::string nom = path;
  if (const size_t barre = nom.find_last_of('/'); barre != std::string::npos) nom.erase(0, barre + 1);
  // The last point only is cut, and not one that opens the name: "Rock.8.abc" gives "Rock.8" and
  // ".abc" stays whole.
  if (const size_t point = nom.find_last_of('.'); point != std::string::npos && point > 0) nom.erase(point);
  return nom;
}

// Cut to `max` bytes, never inside a UTF-8 character.
std::string Coupe(std::string s, size_t max) {
  if (s.size() <= max) return s;
  // s[n] is the first byte to be dropped. If it continues a character, the cut moves back to that
  // character's first byte: "aé" cut to 2 bytes becomes "a", since é takes two.
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
  return s;
}

// The staff's instrument in the target score: one of the same sound, else a copy in a new slot
// named "pattern-instrument"; -1 when the staff has none or memory runs out.
int16_t InstrumentCible(PartitionHandle source, PorteeHandle staff, PartitionHandle score, const std::string& motif) {
  const InstrumentRecord* lu = Instrument(source, (*staff)->instrumentIndex);
  if (lu == nullptr || !lu->enService) return -1;
  // A match on `numero` avoids a second copy of the same sound, whatever its name in the target
  // score.
  const int16_t trouve = ChercheInstrumentNumero(score, lu->numero);
  if (trouve >= 0) return trouve;
  const int16_t n = AllocInstrumentSlot(score);
  if (n < 0) return -1;
  InstrumentRecord* cible = Instrument(score, n);
  // The copy overwrites the whole slot, so the slot's own index is saved first and put back after,
  // together with a use count of zero.
  const int16_t slot = cible->indexSlot;
  const InstrumentRecord copie = *Instrument(source, (*staff)->instrumentIndex);
  if (!CopieInstrument(&copie, cible, false)) return -1;
  cible = Instrument(score, n);
  cible->indexSlot = slot;
  cible->nbUtilisations = 0;
  cible->enService = 1;
  std::string nom = motif + "-" + copie.nom;
  std::replace(nom.begin(), nom.end(), '(', ' ');
  std::replace(nom.begin(), nom.end(), ')', ' ');
  // Cut before the search for a free name, so that names equal only after cutting are still told
  // apart by their suffix.
  nom = Coupe(nom, kLongueurNomInstrument);
  nom = NomLibre(nom, [&](const std::string& t) { return FindInstrumentByName(score, t.c_str(), n) >= 0; });
  SetNomInstrument(score, n, nom.c_str());
  return n;
}

// The notes of a staff with their start times, in order.
struct NoteTemps {
  // `objet` means something only when `aObjet` is true. The records are copies, so they outlast
  // changes to the staff they came from.
  EvenementRecord note;
  ObjetPortee objet;
  bool aObjet;
  int32_t temps;
};

// Rests are dropped without losing the rhythm, since each note carries its own start time.
std::vector<NoteTemps> NotesPortee(PorteeHandle s) {
  std::vector<NoteTemps> notes;
  for (int32_t k = 0; k < (*s)->eventCount; ++k) {
    const EvenementRecord e = reinterpret_cast<const EvenementRecord*>(*(*s)->events)[k];
    if (e.pitch < 0) continue;
    NoteTemps n{e, ObjetPortee{}, false, GetDebutEvenement(s, k)};
    if (const ObjetPortee* o = GetObjetSymbole(s, k)) {
      n.objet = *o;
      n.aObjet = true;
    }
    notes.push_back(n);
  }
  return notes;
}

bool AUneNote(PorteeHandle s) {
  for (int32_t k = 0; k < (*s)->eventCount; ++k)
    if (reinterpret_cast<const EvenementRecord*>(*(*s)->events)[k].pitch >= 0) return true;
  return false;
}

// The new staff's sound map for an instrument: one of the same sound and program, else one
// that no note uses with an instrument of the same sound, else a new one; -1 when none.
int16_t CartePour(PartitionHandle score, PorteeHandle cible, int16_t instrument) {
  // The wanted values are copied out before the searches, as adding a map comes later and the
  // record pointer is not needed again.
  const InstrumentRecord* ins = Instrument(score, instrument);
  if (ins == nullptr) return -1;
  const int32_t numero = ins->numero;
  const int16_t programme = ins->programme;
  const OSType source = ins->source;
  for (int16_t k = 0; k < GetNbLoisPortee(cible); ++k) {
    const InstrumentRecord* a = Instrument(score, GetLoiPortee(cible, k)->AppliedInstrument);
    if (a != nullptr && a->numero == numero && a->programme == programme) return k;
  }
  // A map with the same sound but another program can be taken over only if no note relies on it.
  for (int16_t k = 0; k < GetNbLoisPortee(cible); ++k) {
    const InstrumentRecord* a = Instrument(score, GetLoiPortee(cible, k)->AppliedInstrument);
    if (a != nullptr && a->numero == numero && !LoiUtiliseeDansPortee(cible, k)) return k;
  }
  const int16_t k = AjouteLoiSon(cible, numero, source);
  // A drum sound takes the place the default drum rules give it when no other map holds it.
  int16_t forme = 0, hauteur = 0;
  // Sounds from 20000 up are reduced to a number from 0 to 124: 20036 and 20161 both give 36. The
  // standard shape and height are then taken only if no other map of the staff has that same pair,
  // as two maps with equal criteria could not be told apart by them.
  if (k >= 0 && numero >= 20000 && PositionPercussionStandard(static_cast<int16_t>((numero - 20000) % 125), &forme, &hauteur)) {
    bool pris = false;
    for (int16_t j = 0; j < GetNbLoisPortee(cible); ++j) {
      const LoiRecord* l = GetLoiPortee(cible, j);
      pris = pris || (j != k && l->ShapeCriterion == forme && l->PitchCriterion == hauteur);
    }
    if (!pris) {
      LoiRecord* l = GetLoiPortee(cible, k);
      l->ShapeCriterion = forme;
      l->PitchCriterion = hauteur;
      l->ColorCriterion = -1;
    }
  }
  return k;
}

// Line copies of the pattern as drum staves of the editing score.
bool AjouteLignes(PartitionHandle motif, PartitionHandle score, int16_t n) {
  const MotifRythme* r = GetRythme(score, n);
  if (r == nullptr) return false;
  const int32_t lignes = NbLignes(*r);
  for (int32_t i = 0; i < lignes; ++i) {
    r = GetRythme(score, n);
    const VarianteMotif v = reinterpret_cast<const VarianteMotif*>(*r->variants)[i];
    // A line without an instrument gets no staff.
    if (v.value < 0) continue;
    PorteeHandle s = CreePorteeAvecClef(motif, TypePorteeBatterie, ClefSol, false);
    if (s == nullptr) return false;
    // The stored name may fill its field with no terminator, hence the extra byte.
    char nom[sizeof v.name + 1];
    std::memcpy(nom, v.name, sizeof v.name);
    nom[sizeof v.name] = 0;
    SetNomPortee(s, nom);
    (*s)->shown = 1;
    (*s)->hidden = 0;
    (*s)->instrumentIndex = v.value;
    (*s)->instrument = Instrument(motif, v.value);
    const int32_t ne = NbEvenements(v);
    if (ne > 0) {
      // The copy is trimmed to the events counted by NbEvenements, which never exceeds the block.
      // The staff's first handle is released only once the copy exists, and a line with no events
      // keeps it.
      Handle copie = IxelHandToHand(v.events, FourCC("crp1"));
      if (copie == nullptr) return false;
      IxelSetHandleSize(copie, ne * static_cast<int32_t>(sizeof(EvenementRecord)));
      IxelDisposeHandle((*s)->events);
      (*s)->events = copie;
      (*s)->eventCount = ne;
    }
    if (v.slots != nullptr && v.slotCount > 0) {
      Handle objets = DupliqueTableObjets(v.slots, v.slotCount);
      if (objets == nullptr) return false;
      if ((*s)->objectSlots != nullptr) LibereTableObjets((*s)->objectSlots, (*s)->objectSlotCount);
      (*s)->objectSlots = objets;
      (*s)->objectSlotCount = v.slotCount;
    } else {
      // The copied events name no slot of a table the line does not have.
      for (int32_t k = 0; k < (*s)->eventCount; ++k) reinterpret_cast<EvenementRecord*>(*(*s)->events)[k].objectSlot = -1;
    }
    // The events were put in directly, so the start times, end time and grid worked out for the
    // empty staff have to be renewed.
    InvalideDebutsEvenements(s, 0);
    (*s)->cachedEndTime = -1;
    (*s)->gridSubdivision = static_cast<int16_t>(CalculeSubdivisionPortee(s, 4));
  }
  return true;
}

}  // namespace motifsrythme
}  // namespace

using namespace motifsrythme;

void InstalleRappelsMotifsRythme(const RappelsMotifsRythme& r) { InstalleTableHooks(gRappels, r, kDefauts); }
const RappelsMotifsRythme& RappelsMotifsRythmeInstalles() { return gRappels; }
TableHooks TableRappelsMotifsRythme() {
  return {"RappelsMotifsRythme", &gRappels, &kDefauts, sizeof(RappelsMotifsRythme)};
}

// `path` is emptied first, so a failure leaves an empty string. The terminator must fit too: a
// buffer of 10 bytes takes a path of at most 9.
bool CheminMotifRythmeDefaut(char* path, int32_t size) {
  if (path == nullptr || size <= 0) return false;
  path[0] = 0;
  PushPath("CheminMotifRythmeDefaut");
  char dossier[1024] = "";
  const bool ok = VaDossierBatteries() == noErr && GetCurrentFolderPath(dossier) != 0;
  PopPath("CheminMotifRythmeDefaut");
  if (!ok) return false;
  std::string chemin = dossier;
  if (!chemin.empty() && chemin.back() != '/') chemin += '/';
  chemin += kMotifRythmeDefaut;
  if (chemin.size() >= static_cast<size_t>(size)) return false;
  std::memcpy(path, chemin.c_str(), chemin.size() + 1);
  return true;
}

// Adds a pattern and returns its index, or -1 when none could be added. With `copyLines` it starts
// with an empty line for each instrument the other patterns use, or with the default pattern when
// they have no line.
int16_t GetMotifRythmePortee(PartitionHandle score, bool copyLines) {
  if (score == nullptr) return -1;
  // The instruments of the other patterns' lines, in order of first use, with their names.
  std::vector<VarianteMotif> lignes;
  if (copyLines)
    for (int16_t i = 0; i < NbRythmes(score); ++i) {
      const MotifRythme r = *GetRythme(score, i);
      for (int32_t t = 0; t < NbLignes(r); ++t) {
        const VarianteMotif v = reinterpret_cast<const VarianteMotif*>(*r.variants)[t];
        bool vu = false;
        // Lines are told apart by instrument alone: lines on instruments 3, 5 and 3 give two, the
        // first one's name being kept.
        for (const VarianteMotif& l : lignes) vu = vu || l.value == v.value;
        if (vu) continue;
        VarianteMotif ligne{};
        std::memcpy(ligne.name, v.name, sizeof ligne.name);
        ligne.value = v.value;
        lignes.push_back(ligne);
      }
    }
  const int16_t n = AjouteRythme(score, 0);
  if (n < 0) return -1;
  SignatureMesure signature{};
  GetSignatureInitiale(score, &signature);
  MotifRythme* r = GetRythme(score, n);
  // values[0] is the number of bars, values[1] and values[2] the time signature; a signature that
  // is not positive is not written.
  r->values[0] = 1;
  if (signature.ActualTimeSignatureNumerator > 0 && signature.ActualTimeSignatureDenominator > 0) {
    r->values[1] = signature.ActualTimeSignatureNumerator;
    r->values[2] = signature.ActualTimeSignatureDenominator;
  }
  if (lignes.empty()) {
    char chemin[1024];
    // The result is not used: when the default pattern cannot be loaded, the new pattern is still
    // returned, just without lines.
    if (copyLines && CheminMotifRythmeDefaut(chemin, sizeof chemin)) ImporteMotifRythme(chemin, score, n);
    return n;
  }
  Handle h = IxelNewHandleClear(static_cast<int32_t>(lignes.size() * sizeof(VarianteMotif)), FourCC("T149"));
  if (h == nullptr) return n;
  for (size_t i = 0; i < lignes.size(); ++i) {
    lignes[i].events = IxelNewHandleClear(0, FourCC("T148"));
    reinterpret_cast<VarianteMotif*>(*h)[i] = lignes[i];
  }
  // Fetched again because the pointer from before the allocations may no longer be good.
  r = GetRythme(score, n);
  r->variants = h;
  r->variantCount = static_cast<int16_t>(lignes.size());
  return n;
}

int16_t NouveauRythme(PartitionHandle score) {
  const int16_t n = GetMotifRythmePortee(score, true);
  if (n < 0) return -1;
  // The default pattern names it after its file; any other gets a free default name.
  if (GetRythme(score, n)->name[0] == 0) NommeMotifRythme(score, n, nullptr);
  MajPaletteRythmes(score);
  return n;
}

bool RenommeMotifRythme(PartitionHandle score, int16_t n, const Rect*, int16_t option) {
  if (GetRythme(score, n) == nullptr) return false;
  char nom[sizeof MotifRythme::name];
  std::snprintf(nom, sizeof nom, "%s", GetRythme(score, n)->name);
  for (;;) {
    // Asks until the name is free or the user cancels. An empty name just asks again, and the
    // pattern's own name is accepted, since `autre` is then `n`.
    if (!gRappels.demandeTexte(GetChaineMessage(kInviteNom), nom, static_cast<int32_t>(sizeof nom))) return false;
    if (nom[0] == 0) continue;
    const int16_t autre = ChercheMotifRythme(score, nom);
    if (autre < 0 || autre == n) break;
    AvertissementStr(kNomPris);
  }
  // The undo step is taken once the name is settled but before the change, so a cancelled prompt
  // leaves no step behind.
  if (option != 0 && (*score)->document != nullptr) EngineRememberUndoStep((*score)->document, 0xFFFFFFFFu, 0, 1);
  NommeMotifRythme(score, n, nom);
  MajPaletteRythmes(score);
  return true;
}

// Fills pattern `n`, or a new one when `n` is negative, from the score in the file. On a failed
// load it returns `n` as given, so -1 stays -1 and a valid index stays valid with its pattern
// unchanged.
int16_t ImporteMotifRythme(const char* path, PartitionHandle score, int16_t n) {
  if (path == nullptr || path[0] == 0 || score == nullptr) return n;
  DocumentPartition* doc = CreeDocumentCache();
  if (doc == nullptr) return n;
  PushPath("ImporteMotifRythme");
  const bool lu = OnLoadSimple(doc, path, false, kFichierInconnu, nullptr, false) && doc->currentScore != nullptr;
  PopPath("ImporteMotifRythme");
  if (!lu) {
    FermeDocumentCache(doc);
    return n;
  }
  int16_t k = n;
  if (k < 0) k = AjouteRythme(score, 0);
  if (k < 0) {
    FermeDocumentCache(doc);
    return k;
  }
  std::string nom = Coupe(NomFichierSeul(path), sizeof MotifRythme::name - 1);
  // The pattern's own current name is no conflict, so importing the same file again into it adds
  // no suffix.
  nom = NomLibre(nom, [&](const std::string& t) {
    const int16_t autre = ChercheMotifRythme(score, t.c_str());
    return autre >= 0 && autre != k;
  });
  NommeMotifRythme(score, k, nom.c_str());
  // Read back after naming, so that new instruments are prefixed with the name as it was really
  // stored.
  const std::string motif = GetRythme(score, k)->name;
  PartitionHandle source = doc->currentScore;
  // The staves name the score's instruments while they are stored, theirs again before closing.
  std::vector<int16_t> avant;
  for (int16_t i = 0; i < (*source)->staffCount; ++i) {
    PorteeHandle s = (*source)->staves[i];
    avant.push_back((*s)->instrumentIndex);
    (*s)->instrumentIndex = InstrumentCible(source, s, score, motif);
  }
  // Storing copies each staff's instrument index into its line, which is why the indexes had to
  // name the target score's instruments beforehand.
  StockeMotifRythme(source, score, k);
  for (int16_t i = 0; i < (*source)->staffCount && i < static_cast<int16_t>(avant.size()); ++i)
    (*(*source)->staves[i])->instrumentIndex = avant[static_cast<size_t>(i)];
  // The source is bound to its own table again before it closes; the target is bound after, as new
  // instruments may have moved its table.
  RelieInstruments(source);
  FermeDocumentCache(doc);
  RelieInstruments(score);
  return k;
}

int16_t ImporteMotifRythmeFichier(PartitionHandle score) {
  char chemin[1024] = "";
  if (score == nullptr || !gRappels.choisitFichierBanque(chemin, static_cast<int32_t>(sizeof chemin))) return -1;
  // Remembered after the file is chosen and before the import, so that cancelling the choice
  // leaves the undo list alone.
  if ((*score)->document != nullptr) EngineRememberUndoStep((*score)->document, 0xFFFFFFFFu, 0, 1);
  return ImporteMotifRythme(chemin, score, -1);
}

// Returns the number of patterns copied, or -1 when the user stops at a name conflict; patterns
// copied before that stay in the score. Running out of memory ends the loop with the count so far.
int32_t ImporteMotifsDe(PartitionHandle score, PartitionHandle source) {
  if (score == nullptr || source == nullptr || score == source) return 0;
  int32_t copies = 0;
  int16_t toujours = 0;  // 3 every later conflict skipped, 2 replaced
  for (int16_t i = 0; i < NbRythmes(source); ++i) {
    const std::string nom(GetRythme(source, i)->name, strnlen(GetRythme(source, i)->name, sizeof MotifRythme::name));
    const int16_t existant = ChercheMotifRythme(score, nom.c_str());
    if (existant >= 0) {
      int16_t reponse = toujours;
      if (reponse == 0) reponse = EngineAlerteRessource(kAlerteNomPris, nom.c_str());
      // Answers 4 and 5 mean 3 and 2 for this pattern and all later conflicts, so the alert is not
      // shown again. 2 replaces, 3 skips, and 1 or less stops.
      if (reponse == 4) toujours = reponse = 3;
      if (reponse == 5) toujours = reponse = 2;
      if (reponse <= 1) {
        copies = -1;
        break;
      }
      if (reponse != 2) continue;
      SupprimeMotifRythme(score, existant);
    }
    const int16_t k = AjouteRythme(score, 0);
    if (k < 0) break;
    if (!CopieMotifRythme(GetRythme(source, i), GetRythme(score, k))) {
      // A pattern whose copy failed is taken out again, so no half-filled entry remains.
      SupprimeMotifRythme(score, k);
      break;
    }
    // Each line names this score's instrument: the one of the same name, else a copy.
    const int32_t lignes = NbLignes(*GetRythme(score, k));
    for (int32_t t = 0; t < lignes; ++t) {
      // The line and its pattern are looked up afresh at each use, because adding instruments in
      // between can move memory.
      const int16_t avant = reinterpret_cast<const VarianteMotif*>(*GetRythme(score, k)->variants)[t].value;
      const InstrumentRecord* lu = Instrument(source, avant);
      int16_t cible = -1;
      if (lu != nullptr && lu->enService) {
        const InstrumentRecord copie = *lu;
        // Matched by name here, unlike InstrumentCible, which matches by sound. A line whose
        // instrument is missing or cannot be copied ends with -1.
        cible = FindInstrumentByName(score, copie.nom, -1);
        if (cible < 0 && (cible = AllocInstrumentSlot(score)) >= 0) {
          InstrumentRecord* nouveau = Instrument(score, cible);
          const int16_t slot = nouveau->indexSlot;
          if (CopieInstrument(&copie, nouveau, false)) {
            nouveau = Instrument(score, cible);
            nouveau->indexSlot = slot;
            nouveau->nbUtilisations = 0;
            nouveau->enService = 1;
          } else {
            cible = -1;
          }
        }
      }
      reinterpret_cast<VarianteMotif*>(*GetRythme(score, k)->variants)[t].value = cible;
    }
    ++copies;
  }
  RelieInstruments(score);
  TestErreurMemoire();
  MajPaletteRythmes(score);
  return copies;
}

// Turns the staves of `editing` into the lines of pattern `n`. Everything is copied before the old
// pattern is released, so a failed allocation leaves the old lines in place. `editing` itself
// changes: a merged staff is split and object tables are compacted.
bool StockeMotifRythme(PartitionHandle editing, PartitionHandle score, int16_t n) {
  if (editing == nullptr || GetRythme(score, n) == nullptr) return false;
  // A merged pattern's staves come back from its percussion staff named by the split: the
  // lines keep the names they had for their instruments.
  std::vector<std::pair<int16_t, std::string>> noms;
  // A non-zero `octet` marks a pattern edited as one merged percussion staff. Its line names are
  // saved here, while the old lines still exist, and given back below by instrument.
  const bool fusionne = GetRythme(score, n)->octet != 0;
  for (int32_t i = 0; fusionne && i < NbLignes(*GetRythme(score, n)); ++i) {
    const VarianteMotif& v = reinterpret_cast<const VarianteMotif*>(*GetRythme(score, n)->variants)[i];
    noms.emplace_back(v.value, std::string(v.name, strnlen(v.name, sizeof v.name)));
  }
  if (fusionne) {
    for (int16_t i = 0; i < (*editing)->staffCount; ++i) {
      PorteeHandle s = (*editing)->staves[i];
      if ((*s)->kind != TypePorteeSansArmure) continue;
      EclatePorteeParLois(editing, s, false);
      // Goes from the last staff down so that a removal does not shift those still to be visited.
      // One staff is always left, even without notes.
      for (int16_t j = static_cast<int16_t>((*editing)->staffCount - 1); j >= 0; --j)
        if (!AUneNote((*editing)->staves[j]) && (*editing)->staffCount > 1) SupprimePortee(editing, j, 0);
      break;
    }
  }
  for (int16_t i = 0; i < (*editing)->staffCount; ++i) RappelsParticulieres().convertitSilencesMesure((*editing)->staves[i]);
  std::vector<VarianteMotif> lignes;
  bool ok = true;
  int32_t longueur = 0;
  for (int16_t i = 0; ok && i < (*editing)->staffCount; ++i) {
    PorteeHandle s = (*editing)->staves[i];
    // A tempo staff is not a line, and its length does not count towards the number of bars.
    if ((*s)->kind == TypePorteeTempo) continue;
    longueur = std::max(longueur, GetTempsFinPortee(s, 0));
    CompacteObjetsPortee(s);
    VarianteMotif v{};
    std::snprintf(v.name, sizeof v.name, "%s", StyledTextPlainPart((*s)->name));
    v.value = (*s)->instrumentIndex;
    for (const auto& [instrument, nom] : noms)
      if (instrument == v.value) std::snprintf(v.name, sizeof v.name, "%s", nom.c_str());
    // Bounded by the handle's real size, so that the trimming below can only shorten the copied
    // block.
    const int32_t ne = std::clamp<int32_t>((*s)->eventCount, 0,
                                           (*s)->events ? IxelGetHandleSize((*s)->events) / static_cast<int32_t>(sizeof(EvenementRecord)) : 0);
    v.events = (*s)->events != nullptr ? IxelHandToHand((*s)->events, FourCC("Cpr1")) : IxelNewHandleClear(0, FourCC("Cpr1"));
    if (v.events != nullptr) IxelSetHandleSize(v.events, ne * static_cast<int32_t>(sizeof(EvenementRecord)));
    v.eventCount = ne;
    if ((*s)->objectSlots != nullptr && (*s)->objectSlotCount > 0) {
      v.slots = DupliqueTableObjets((*s)->objectSlots, (*s)->objectSlotCount);
      v.slotCount = v.slots != nullptr ? (*s)->objectSlotCount : 0;
    }
    // A staff without objects is no failure; one whose objects could not be copied is. The line is
    // added to the list either way, so that the cleanup finds what it did allocate.
    ok = v.events != nullptr && ((*s)->objectSlots == nullptr || (*s)->objectSlotCount <= 0 || v.slots != nullptr);
    lignes.push_back(v);
  }
  Handle h = nullptr;
  if (ok && !lignes.empty()) {
    h = IxelNewHandleClear(static_cast<int32_t>(lignes.size() * sizeof(VarianteMotif)), FourCC("T149"));
    ok = h != nullptr;
  }
  if (!ok) {
    for (VarianteMotif& v : lignes) {
      IxelDisposeHandle(v.events);
      if (v.slots != nullptr) LibereTableObjets(v.slots, v.slotCount);
    }
    return false;
  }
  // The handles pass to the new block with the bytes, so from here the vector's copies must not be
  // released.
  for (size_t i = 0; i < lignes.size(); ++i) reinterpret_cast<VarianteMotif*>(*h)[i] = lignes[i];
  SignatureMesure signature{};
  GetSignatureInitiale(editing, &signature);
  const int32_t mesure = GetDureePremiereMesure(editing);
  MotifRythme* r = GetRythme(score, n);
  // Releases the old lines only now that the new block is complete.
  LibereRythme(r);
  r->variants = h;
  r->variantCount = static_cast<int16_t>(lignes.size());
  // Rounds up to whole bars, with at least one: a length of 3100 in bars of 1000 gives 4099 /
  // 1000, so 4, and an empty pattern gives 1.
  r->values[0] = static_cast<int16_t>(mesure > 0 ? std::clamp<int32_t>((longueur + mesure - 1) / mesure, 1, INT16_MAX) : 1);
  if (signature.ActualTimeSignatureNumerator > 0 && signature.ActualTimeSignatureDenominator > 0) {
    r->values[1] = signature.ActualTimeSignatureNumerator;
    r->values[2] = signature.ActualTimeSignatureDenominator;
  }
  MajPaletteRythmes(score);
  return true;
}

bool EditionMotifRythmeOuverte() { return gEdition.enCours; }

// True for either side of the edit, the pattern's window or the score it belongs to;
// EstFenetreEditionMotif tells the window alone.
bool DocumentEditionMotif(const DocumentPartition* doc) {
  return gEdition.enCours && doc != nullptr && (doc == gEdition.motif || doc == gEdition.principal);
}

bool EstFenetreEditionMotif(const DocumentPartition* doc) { return gEdition.enCours && doc != nullptr && doc == gEdition.motif; }

void FermeEditionMotifRythme() {
  // Only asks for the end. The loop in EditeMotifRythme sees it after its current turn and leaves
  // with code 0, so nothing is stored.
  if (gEdition.enCours) gEdition.fin = true;
}

// Gathers staves `first` to `last` into one new percussion staff, one sound map for each
// instrument as needed, and then deletes them. A range outside the score gives null and changes
// nothing.
PorteeHandle FusionnePorteesMotif(PartitionHandle score, const char* name, int16_t first, int16_t last) {
  if (score == nullptr || first < 0 || last < first || last >= (*score)->staffCount) return nullptr;
  PorteeHandle cible = CreePorteeAvecClef(score, TypePorteeSansArmure, ClefSol, false);
  if (cible == nullptr) return nullptr;
  SetNomPortee(cible, name != nullptr ? name : "");
  (*cible)->shown = 1;
  (*cible)->hidden = 0;
  (*cible)->textStyles[0].font = GetInterfaceFontNum();
  for (int16_t i = first; i <= last; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s == nullptr || (*s)->eventCount <= 0) continue;
    const int16_t instrument = (*s)->instrumentIndex;
    const int16_t carte = CartePour(score, cible, instrument);
    if (carte < 0) continue;
    GetLoiPortee(cible, carte)->AppliedInstrument = instrument;
    for (NoteTemps& n : NotesPortee(s)) {
      // Chord and beam flags tie a note to the next event of its old staff; among the notes of
      // other staves they would tie it to the wrong one.
      n.note.flags = static_cast<uint8_t>(n.note.flags & ~(EvtChaine | EvtLigature));
      AppliqueCriteresLoi(cible, &n.note, carte);
      // Inserted by start time, so notes of different staves fall into place whatever the order in
      // which the staves are read.
      InsereNoteGeneree(&n.note, n.aObjet ? &n.objet : nullptr, cible, n.temps);
    }
  }
  // The copies lost their beams with their chord flags: the merged staff is beamed again by
  // the beat groups of its bars, so that its eighths do not each stand with a flag.
  if ((*cible)->eventCount > 0) LigatureAutoPlage(cible, 0, (*cible)->eventCount, true, true, false);
  // Deleted from the last to the first, so that the indexes still to come keep naming the same
  // staves.
  for (int16_t i = last; i >= first; --i) SupprimePortee(score, i, 0);
  SetHauteurPortee(cible, 200);
  SetLigneBasePortee(cible, 100);
  return cible;
}

// Opens the pattern in a window of its own and runs a loop until the user ends it, then stores it
// if asked. Both scores share one instrument table meanwhile: it is lent to the pattern's score,
// and must go back and be detached there before that document closes.
void EditeMotifRythme(PartitionHandle score, int16_t n) {
  const MotifRythme* r = GetRythme(score, n);
  if (r == nullptr) {
    EngineBigBadError(kSource, __LINE__);
    return;
  }
  // The edit state is a single global and the instrument table is lent once, so a second edit
  // cannot start during the first.
  if (gEdition.enCours) return;
  StoppeLecture(1, 0);
  DocumentPartition* doc = CreeFenetreDocument(kGenreFenetre);
  PartitionHandle motif = doc != nullptr ? doc->currentScore : nullptr;
  if (motif == nullptr) {
    if (doc != nullptr) gRappels.fermeDocument(doc);
    return;
  }
  gEdition.enCours = true;
  gEdition.fin = false;
  gEdition.motif = doc;
  gEdition.principal = (*score)->document;
  (*motif)->tempo = (*score)->tempo;
  CopieReglagesMetronome(score, motif);
  std::memcpy((*motif)->playbackOptions, (*score)->playbackOptions, sizeof (*motif)->playbackOptions);
  // The pattern score plays with the edited score's instruments, the table lent for the edit.
  LibereInstrumentsSon(motif);
  (*motif)->instruments = (*score)->instruments;
  (*motif)->instrumentCount = (*score)->instrumentCount;
  // The pattern is looked up again, since a document has been created since the first lookup.
  r = GetRythme(score, n);
  const int16_t mesures = std::max<int16_t>(r->values[0], 1);
  if (r->values[1] > 0 && r->values[2] > 0) SetSignaturePartition(motif, r->values[1], r->values[2]);
  // Removes the staves the new document came with, so that the pattern's lines are its only ones.
  SupprimeToutesPortees(motif);
  AjouteLignes(motif, score, n);
  // A merged pattern is shown as one percussion staff; StockeMotifRythme splits it into lines
  // again.
  if (GetRythme(score, n)->octet != 0 && (*motif)->staffCount > 0)
    FusionnePorteesMotif(motif, GetRythme(score, n)->name, 0, static_cast<int16_t>((*motif)->staffCount - 1));
  // Empty bars after the last note are wanted too, so the table grows to the stored bar count.
  if (NbEntreesTableMesures(motif) < mesures) AgranditTableMesures(motif, static_cast<int16_t>(mesures - NbEntreesTableMesures(motif)));
  for (int16_t m = 0; m < NbEntreesTableMesures(motif); ++m) SetLargeurMesure(motif, m, kLargeurMesure);
  RelieInstruments(motif);
  RecalculePortees(motif);
  InvalideCalculsPartition(motif, 7);
  RelieLiaisons(motif);
  if (doc->barreDefilementH != nullptr) SetControlValue(doc->barreDefilementH, 0);
  if (doc->barreDefilementV != nullptr) SetControlValue(doc->barreDefilementV, 0);
  if (WindowPtr w = doc->window != nullptr ? &doc->window->window : nullptr) {
    const Rect& b = gEdition.fenetre;
    const Rect* principal = GetMainScreenRect();
    const Rect ecran = principal != nullptr ? *principal : Rect{0, 0, 0, 0};
    // The kept bounds serve again only if they are not empty and lie wholly on the main screen. At
    // the first opening they are all zero, so the window is fitted instead.
    const bool garde = b.right - b.left > 0 && b.bottom - b.top > 0 && b.left >= ecran.left && b.top >= ecran.top &&
                       b.right <= ecran.right && b.bottom <= ecran.bottom;
    // The shell lays the window's panes out: on the kept bounds, else fitted to the staves.
    Rappels().placeFenetre(doc, garde ? &b : nullptr);
    if (!garde) {
      // Room under the staves for one more: the fitted window leaves the last one under its
      // scroll bar.
      Rect r{};
      GetWindowContentBounds(w, &r);
      // Adds 60 pixels, keeps the minimum height and stops at the screen's bottom. For top 100 and
      // bottom 200 it takes the larger of 260 and 320, so 320 if the screen reaches that far.
      r.bottom = static_cast<int16_t>(std::min<int32_t>(ecran.bottom, std::max<int32_t>(r.bottom + 60, r.top + kHauteurMin)));
      Rappels().placeFenetre(doc, &r);
    }
    IxelSetWindowClass(w, kModalClass);
    IxelShowWindow(w);
    IxelSelectWindow(w);
  }
  gRappels.metAJourMenus();
  EngineMetAJourPalettes();

  int16_t code = 0;
  int16_t portees = (*score)->staffCount;
  for (;;) {
    int16_t item = 0;
    // A false turn ends the edit with the item it gave. When the edit is ended by `fin`, `code`
    // keeps its 0.
    if (!gRappels.tourDeBoucle(&item)) {
      code = item;
      break;
    }
    if (gEdition.fin) break;
    // The lent table is the pattern score's while the window is open: when it moved (an
    // instrument added in the window) or the main score's staves changed, both scores' staves
    // point into it again.
    if ((*score)->staffCount != portees || (*score)->instruments != (*motif)->instruments) {
      portees = (*score)->staffCount;
      (*score)->instruments = (*motif)->instruments;
      (*score)->instrumentCount = (*motif)->instrumentCount;
      RelieInstruments(score);
      RelieInstruments(motif);
    }
  }
  StoppeEcouteNotes(true);
  // Playback uses the pattern's staves and instruments, so it ends before they are stored,
  // detached and closed.
  if (EstPartitionJouee(motif)) StoppeLecture(1, 0);
  // The pattern is looked up again, since the loop let other work run and it may be gone. Storing
  // comes before the table goes back, while the staves' indexes and the table still belong
  // together.
  if (code == kCodeGarder && GetRythme(score, n) != nullptr) StockeMotifRythme(motif, score, n);
  // The lent table goes back with what the edit added to it.
  (*score)->instruments = (*motif)->instruments;
  (*score)->instrumentCount = (*motif)->instrumentCount;
  RelieInstruments(score);
  (*motif)->instruments = nullptr;
  (*motif)->instrumentCount = 0;
  // With its table set to null, the pattern score's staves lose their instrument pointers, so
  // closing the document cannot reach the instruments that now belong to the main score again.
  RelieInstruments(motif);
  // Read before the window closes, for the next opening.
  if (doc->window != nullptr) GetWindowContentBounds(&doc->window->window, &gEdition.fenetre);
  gRappels.fermeDocument(doc);
  // Cleared only after the document has closed, so that the queries still recognise the window
  // while it is closing.
  gEdition.enCours = false;
  gEdition.fin = false;
  gEdition.motif = gEdition.principal = nullptr;
  SetCurseurNum(kCurseurFleche);
  gRappels.metAJourMenus();
  EngineMetAJourPalettes();
}

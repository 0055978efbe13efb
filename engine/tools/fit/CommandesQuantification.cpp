// The records of a staff for the quantization engine, the writing back, the time map and
// the split of spread chords.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/files/ScoreFiles.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Portee.h"
#include "engine/score/SelectionPartition.h"
#include "engine/selection/Selection.h"
#include "engine/tools/fit/FinitionMidi.h"
#include "engine/tools/fit/Quantification.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/links/Voix.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Evenements.h"
#include "engine/score/TableMesures.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/selection/TransformationsSelection.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

using namespace acces_evenements;

namespace {
namespace commandesquantif {

// Ticks in a quarter note. A startDelay counts 256 to the same quarter, so a delay of 64 is 64 *
// 40320 / 256 = 10080 ticks.
constexpr int32_t kNoire = 40320;
constexpr int32_t kNotesDepart = 64;  // records of a new array
// Half of the 32-bit range, so a start and a duration that each stay within it can be added
// without overflowing an int32_t.
constexpr int64_t kFinMaxPartition = INT32_MAX / 2;

// One point of the time map: a played time and the quantized time it was moved to. The staff's
// handle holds these pairs back to back, both members strictly rising from one pair to the next.
struct PaireTemps {
  int32_t joue, ecrit;
};

// Reads through the handle without testing it, so NbPaires must have answered more than 0 first.
PaireTemps* Paires(PorteeHandle staff) { return reinterpret_cast<PaireTemps*>(*(*staff)->carteTempsQuantif); }
int32_t NbPaires(PorteeHandle staff) {
  Handle h = (*staff)->carteTempsQuantif;
  return h == nullptr ? 0 : IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(PaireTemps));
}

bool EstTypeSansJeu(int32_t kind) { return kind == 8 || kind == 2; }

// Detached objects: the links to other objects cut.
void CoupeLiens(ObjetPortee* o) {
  // Links use 0 for none, but staves are numbered from 0, so an absent staff has to be -1.
  o->liaison.lienSortant = 0;
  o->liaison.lienEntrant = 0;
  o->liaison.porteeSortante = -1;
  o->liaison.porteeEntrante = -1;
  o->ligature.lienSortant = 0;
  o->ligature.lienEntrant = 0;
  o->ligature.porteeSortante = -1;
  o->ligature.porteeEntrante = -1;
  o->proprietaire = -1;
}

}  // namespace commandesquantif
}  // namespace
using namespace commandesquantif;

// Takes a note out of the staff for quantizing. The delay is folded into the start and the played
// percentage into the duration, so the record holds what is heard. The staff changes too: the
// note's object moves into the record, which then owns it.
void PrepareNoteQuantif(PorteeHandle staff, int32_t n, NoteAQuantifier* record) {
  if (record == nullptr) return;
  std::memset(record, 0, sizeof(*record));
  if (staff == nullptr || n < 0 || n >= Nb(staff)) return;
  EvenementRecord e = Ev(staff, n);
  const int32_t debut = GetDebutEvenement(staff, n);
  const int64_t decalage = MulDivRound(static_cast<int32_t>(e.startDelay), kNoire, 256);
  // In these records cachedStart holds the played start, delay included, and no longer the written
  // one.
  e.cachedStart = static_cast<int32_t>(std::clamp<int64_t>(debut + decalage, 0, INT32_MAX));
  e.startDelay = 0.0f;
  // The played length is a percentage of the written one: 50 on a quarter gives 50 * 40320 / 100 =
  // 20160 ticks. A negative or overflowing result falls back to a quarter.
  const int64_t joue = static_cast<int64_t>(static_cast<int32_t>(e.playedLength)) * e.duration / 100;
  e.duration = joue < 0 || joue > INT32_MAX ? kNoire : static_cast<int32_t>(joue);
  e.playedLength = 100.0f;
  record->evenement = e;
  record->debutQuantifie = -1;
  if (e.objectSlot >= 0) {
    ObjetPortee* slot = GetSlotPortee(staff, e.objectSlot);
    if (slot != nullptr && !slot->libre) {
      record->objet = reinterpret_cast<ObjetPortee*>(IxelNewPtr(sizeof(ObjetPortee), FourCC("T263")));
      // If the allocation fails, the object simply stays in its slot on the staff and the record
      // goes on without it.
      if (record->objet != nullptr) {
        *record->objet = *slot;
        slot->marques = slot->suite = nullptr;  // now the detached copy's
        MarqueObjetLibre(staff, e.objectSlot);
        Evts(staff)[n].objectSlot = -1;
      }
    }
  }
  // Cleared even when no object was taken, because the slot number belongs to the staff and means
  // nothing in the record.
  record->evenement.objectSlot = -1;
}

// Appends a shallow copy of the record. On true the array owns the record's object; on false
// nothing has changed and the caller must still free that object.
bool AjouteNoteQuantif(const NoteAQuantifier* record, NoteAQuantifier** array, int32_t* count) {
  if (record == nullptr || array == nullptr || count == nullptr || *count < 0) return false;
  if (*array == nullptr && *count != 0) return false;
  // The array holds 64 records, then twice as many each time it is full: its room follows
  // from the count alone (the block's size is not known outside the memory check mode).
  const int32_t n = *count;
  // Full exactly when the count is a power of two from 64 up: at 64 the block grows to 128 places,
  // at 65 to 127 nothing happens, at 128 it grows to 256. An array must therefore grow only
  // through this function.
  const bool plein = *array == nullptr || (n >= kNotesDepart && (n & (n - 1)) == 0);
  if (plein) {
    const int64_t places = *array == nullptr ? std::max<int64_t>(kNotesDepart, int64_t{n} + 1) : int64_t{n} * 2;
    const int64_t octets = places * static_cast<int64_t>(sizeof(NoteAQuantifier));
    if (octets > INT32_MAX) return false;
    // The new block is obtained before the old one is released, so a failure leaves the caller's
    // array and count usable.
    Ptr p = IxelNewPtr(static_cast<int32_t>(octets), FourCC("T262"));
    if (p == nullptr) return false;
    if (*array != nullptr) {
      std::memcpy(p, *array, static_cast<size_t>(n) * sizeof(NoteAQuantifier));
      IxelDisposePtr(reinterpret_cast<Ptr>(*array));
    }
    *array = reinterpret_cast<NoteAQuantifier*>(p);
  }
  (*array)[n] = *record;
  ++*count;
  return true;
}

// Frees the objects still held by the records, then the block. Objects already placed on the staff
// were set to null by EcritNotesQuantifiees and are passed over.
void LibereNotesQuantif(NoteAQuantifier** array, int32_t* count) {
  if (array == nullptr) return;
  if (*array != nullptr && count != nullptr)
    for (int32_t i = 0; i < *count; ++i) {
      ObjetPortee* o = (*array)[i].objet;
      if (o == nullptr) continue;
      LibereObjetData(o);
      IxelDisposePtr(reinterpret_cast<Ptr>(o));
      (*array)[i].objet = nullptr;
    }
  if (*array != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(*array));
  *array = nullptr;
  if (count != nullptr) *count = 0;
}

// Inserts the quantized notes into the staff, whose old notes the caller has already removed.
// Objects that find a slot are handed over and nulled in the record; the others remain for
// LibereNotesQuantif.
void EcritNotesQuantifiees(NoteAQuantifier* records, int32_t count, PorteeHandle staff, int32_t base) {
  if (records == nullptr || staff == nullptr) return;
  for (int32_t i = 0; i < count; ++i)
    if (records[i].objet != nullptr) CoupeLiens(records[i].objet);
  // Rounds the base to the nearest multiple of 2520, a sixteenth of a quarter: 3000 gives 2520,
  // and 3780, halfway, gives 5040.
  const int32_t origine = ((std::max(base, 0) + 1260) / 2520) * 2520;
  const bool accords = (*staff)->kind == 8;
  const bool sansJeu = EstTypeSansJeu((*staff)->kind);
  for (int32_t i = 0; i < count; ++i) {
    NoteAQuantifier& r = records[i];
    // The length test also protects the division by dureeQuantifiee below.
    if (r.principale != 0 || r.dureeQuantifiee <= 0) continue;
    EvenementRecord e = r.evenement;
    // The heard length is kept before the quantized one replaces it; the new percentage is
    // computed from it.
    const int32_t joue = e.duration;
    e.duration = r.dureeQuantifiee;
    e.objectSlot = -1;
    e.cachedStart = -1;
    // The flag tied the note to the event that followed it in the old order, which no longer
    // holds.
    e.flags = static_cast<uint8_t>(e.flags & ~EvtChaine);
    if (sansJeu) {
      e.playedLength = 100.0f;
    } else {
      // A note heard for 20160 ticks and written as 40320 gets 50 percent; 2 percent is the floor.
      const int32_t pourcent = MulDivRound(joue, 100, r.dureeQuantifiee);
      e.playedLength = static_cast<float>(pourcent > 2 ? pourcent : 2);
    }
    // What quantizing moved becomes the delay, so the note still sounds where it was played: 630
    // ticks late gives 630 * 256 / 40320 = 4. Both times count from the same base, which cancels
    // out.
    e.startDelay = static_cast<float>(MulDivRound(r.evenement.cachedStart - r.debutQuantifie, 256, kNoire));
    // Written notes stay within the score's time range.
    const int64_t temps = std::max<int64_t>(static_cast<int64_t>(origine) + r.debutQuantifie, 0);
    // A note starting at or past the limit is dropped, while one that only runs over it is
    // shortened.
    if (temps >= kFinMaxPartition) continue;
    if (temps + e.duration > kFinMaxPartition) e.duration = static_cast<int32_t>(kFinMaxPartition - temps);
    const int32_t t = static_cast<int32_t>(temps);
    const int32_t n = accords ? InsereNoteDansAccord(staff, &e, t) : AjouteNoteAuTemps(staff, &e, t, true);
    if (r.objet != nullptr && n >= 0 && n < Nb(staff)) {
      const int16_t slot = AjouteObjetPortee(staff);
      if (slot >= 0) {
        r.objet->libre = 0;
        r.objet->proprietaire = n;
        SetObjetPortee(staff, slot, r.objet);  // the slot takes a copy of the marks
        LibereObjetData(r.objet);
        IxelDisposePtr(reinterpret_cast<Ptr>(r.objet));
        r.objet = nullptr;
        Evts(staff)[n].objectSlot = slot;
      }
    }
  }
}

// Builds the map that ConvertitTempsQuantifie reads, from records already quantized. The old map
// goes first, so with no usable pair or no memory the staff has none and times convert to
// themselves.
void ConstruitCarteTemps(PorteeHandle staff, const NoteAQuantifier* records, int32_t count) {
  if (staff == nullptr) return;
  LibereCarteTempsPortee(staff);
  if (records == nullptr) return;
  std::vector<PaireTemps> paires;
  int32_t i = 0;
  while (i < count && records[i].principale != 0) ++i;
  PaireTemps dernier{-9999, -9999};
  for (; i < count; ++i) {
    const PaireTemps p{records[i].evenement.cachedStart, records[i].debutQuantifie};
    // Both times must rise strictly. Chord notes sharing a quantized start leave one pair, and the
    // interpolation never divides by zero.
    if (p.joue > dernier.joue && p.ecrit > dernier.ecrit) {
      paires.push_back(p);
      dernier = p;
    }
  }
  if (paires.empty()) return;
  const int32_t taille = static_cast<int32_t>(paires.size() * sizeof(PaireTemps));
  Handle h = IxelNewHandle(taille, FourCC("tqph"));
  if (h == nullptr) return;
  std::memcpy(*h, paires.data(), static_cast<size_t>(taille));
  (*staff)->carteTempsQuantif = h;
}

// Turns a quantized time back into the played one, by interpolating between the pairs around it.
int32_t ConvertitTempsQuantifie(PorteeHandle staff, int32_t t) {
  if (staff == nullptr || (*staff)->carteTempsQuantif == nullptr) return t;
  const int32_t n = NbPaires(staff);
  if (n <= 0) return t;
  const PaireTemps* p = Paires(staff);
  // Resumes from the segment found last time when time has not gone back, so a forward run of
  // calls does not search from the start each time.
  int32_t k = t >= (*staff)->carteTempsDernier ? std::clamp((*staff)->carteTempsSegment, 0, n) : 0;
  while (k < n && p[k].ecrit <= t) ++k;
  (*staff)->carteTempsDernier = t;
  (*staff)->carteTempsSegment = k > 0 ? k - 1 : 0;
  // Before the first pair the time is scaled from zero; a first quantized time of 0 cannot be
  // divided by, so the time is returned as it is.
  if (k == 0) return p[0].ecrit == 0 ? t : MulDivRound(t, p[0].joue, p[0].ecrit);
  // Past the last pair the time keeps that pair's shift.
  if (k == n) return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(t) + p[n - 1].joue - p[n - 1].ecrit, INT32_MIN, INT32_MAX));
  const PaireTemps& a = p[k - 1];
  const PaireTemps& b = p[k];
  // With pairs played 10, written 0 and played 110, written 200, a time of 50 gives 10 + 50 * 100
  // / 200 = 35.
  return a.joue + MulDivRound(t - a.ecrit, b.joue - a.joue, b.ecrit - a.ecrit);
}

int32_t NbPairesCarteTemps(PorteeHandle staff) { return staff == nullptr ? 0 : NbPaires(staff); }

void LibereCarteTempsPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->carteTempsQuantif = IxelDisposeHandle((*staff)->carteTempsQuantif);
  (*staff)->carteTempsDernier = 0;
  (*staff)->carteTempsSegment = 0;
}

void LibereCartesTempsPartition(PartitionHandle score) {
  if (score == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) LibereCarteTempsPortee((*score)->staves[i]);
}

// Quantizes a whole staff. The notes must be collected before the staff is emptied, and it must be
// emptied before they are written back. Events of negative pitch are not collected.
void QuantifiePortee(PartitionHandle score, PorteeHandle staff) {
  if (staff == nullptr) return;
  NoteAQuantifier* notes = nullptr;
  int32_t nb = 0;
  for (int32_t i = 0; i < Nb(staff); ++i) {
    if (Ev(staff, i).pitch < 0) continue;
    NoteAQuantifier r{};
    PrepareNoteQuantif(staff, i, &r);
    if (!AjouteNoteQuantif(&r, &notes, &nb) && r.objet != nullptr) {
      LibereObjetData(r.objet);
      IxelDisposePtr(reinterpret_cast<Ptr>(r.objet));
    }
  }
  if (nb > 0) QuantifieNotes(score, notes, nb, EstTypeSansJeu((*staff)->kind));
  ConstruitCarteTemps(staff, notes, nb);
  VideContenuPortee(staff);
  EcritNotesQuantifiees(notes, nb, staff, 0);
  LibereNotesQuantif(&notes, &nb);
}

int32_t RemetDureesJoueesSelection(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return 0;
  const int32_t premiere = std::max<int32_t>(std::min((*score)->firstSelectedStaff, (*score)->lastSelectedStaff), 0);
  const int32_t derniere =
      std::min<int32_t>(std::max((*score)->firstSelectedStaff, (*score)->lastSelectedStaff), (*score)->staffCount - 1);
  int32_t changees = 0;
  for (int32_t i = premiere; i <= derniere; ++i) {
    int32_t a = 0, b = 0;
    PorteeHandle staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(i), &a, &b);
    if (staff == nullptr || a >= b) continue;
    int32_t premier = -1, dernier = -1;
    for (int32_t n = a; n < b && n < Nb(staff); ++n) {
      EvenementRecord& e = Evts(staff)[n];
      // Notes already at 100 percent with no delay are skipped, so the answer counts real changes
      // only.
      if (e.pitch < 0 || EstSilence(e) || (e.playedLength == 100.0f && e.startDelay == 0.0f)) continue;
      e.playedLength = 100.0f;
      e.startDelay = 0.0f;
      ++changees;
      if (premier < 0) premier = n;
      dernier = n;
    }
    if (premier >= 0) MarqueElementsAMettreAJour(staff, premier, dernier + 1);
  }
  return changees;
}

// Quantizes the selection staff by staff. False means no score or an interrupted run; staves
// finished before the interruption stay quantized.
bool QuantifieSelection(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return false;
  // The loop narrows the score's selection to one staff at a time for the calls that act on it, so
  // the user's selection is saved here and restored after the loop, interrupted or not.
  const SelectionSauvee sauvee = SauveSelection(score);
  const int32_t debutSelection = (*score)->selectionStart, premiereSelection = (*score)->firstSelectedStaff,
                derniereSelection = (*score)->lastSelectedStaff, nbPortees = (*score)->staffCount;
  const int32_t base = std::max(debutSelection, 0);
  const int32_t premiere = std::max(premiereSelection, 0);
  const int32_t derniere = std::min(derniereSelection, nbPortees - 1);
  bool resultat = true;
  DebutProgression(0, std::max(derniere - premiere + 1, 1), 34);
  for (int32_t i = premiere; i <= derniere; ++i) {
    (*score)->firstSelectedStaff = i;
    (*score)->lastSelectedStaff = i;
    int32_t a = 0, b = 0;
    PorteeHandle staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(i), &a, &b);
    const int32_t kind = staff != nullptr ? (*staff)->kind : 0;
    if (staff != nullptr && kind != 2 && kind != 3 && kind != 4 && a < b) {
      NoteAQuantifier* notes = nullptr;
      int32_t nb = 0;
      for (int32_t n = a; n < b && n < Nb(staff); ++n) {
        if (Ev(staff, n).pitch < 0) continue;
        NoteAQuantifier r{};
        PrepareNoteQuantif(staff, n, &r);
        // Times are made relative to the selection's start; EcritNotesQuantifiees adds the rounded
        // base back.
        r.evenement.cachedStart -= base;
        if (!AjouteNoteQuantif(&r, &notes, &nb) && r.objet != nullptr) {
          LibereObjetData(r.objet);
          IxelDisposePtr(reinterpret_cast<Ptr>(r.objet));
        }
      }
      if (nb > 0) {
        QuantifieNotes(score, notes, nb, kind == 8);
        ConstruitCarteTemps(staff, notes, nb);
        // Nothing follows a selection that reaches the staff's end, so it can be deleted;
        // otherwise rests take its place to hold the later events where they are.
        if (b >= Nb(staff)) SupprimeSymbolesSelection(score);
        else TransformeSelectionEnSilences(score);
        EcritNotesQuantifiees(notes, nb, staff, base);
        if (AccrocheAuto()) {
          MarqueElementsAMettreAJour(staff, 0, Nb(staff));
          ActualiseVoixPartition(score, 1);
        }
      }
      LibereNotesQuantif(&notes, &nb);
    }
    if (AvanceProgression(i - premiere + 1, 34)) {
      resultat = false;
      break;
    }
  }
  FinProgression(34);
  RestaureSelection(score, sauvee);
  AjusteNbMesures(score, true);
  return resultat;
}

namespace {
namespace eclateaccords {

constexpr int32_t kPasDecalage = 16;  // offsets rounded to 1/16 of a quarter

int32_t Arrondi16(float decalage) {
  const int32_t v = static_cast<int32_t>(std::clamp(decalage, -32768.0f, 32768.0f));
  return ((v + kPasDecalage / 2) / kPasDecalage) * kPasDecalage;
}
// One rounding step of 16 is 16 * 40320 / 256 = 2520 ticks.
int64_t EnTicks(int32_t decalage) { return static_cast<int64_t>(decalage) * kNoire / 256; }

// Splits the chord [a, b]; false when it was left as it was.
bool EclateAccord(PorteeHandle staff, int32_t a, int32_t b) {
  // Works on copies, so every early return leaves the staff untouched.
  std::vector<EvenementRecord> notes;
  std::vector<int32_t> decalages;
  for (int32_t i = a; i <= b; ++i) {
    notes.push_back(Ev(staff, i));
    decalages.push_back(Arrondi16(notes.back().startDelay));
  }
  bool differents = false;
  for (size_t i = 1; i < decalages.size(); ++i) differents = differents || decalages[i] != decalages[0];
  if (!differents) return false;
  std::vector<size_t> ordre(notes.size());
  for (size_t i = 0; i < ordre.size(); ++i) ordre[i] = i;
  // A stable sort keeps notes with equal offsets in their chord order.
  std::stable_sort(ordre.begin(), ordre.end(), [&](size_t x, size_t y) { return decalages[x] < decalages[y]; });
  const int64_t longueur = notes.back().duration;
  const int32_t premier = decalages[ordre.front()];
  const int64_t etendue = EnTicks(decalages[ordre.back()]) - EnTicks(premier);
  // A chord of 5040 ticks with offsets 0 and 32 spreads over 5040, so it lacks 5040 + 2520 - 5040
  // = 2520.
  int64_t manque = etendue + 2520 - longueur;  // the last sub-chord keeps a sixty-fourth at least
  const int32_t suivant = b + 1;
  if (manque > 0) {
    // The missing time can only come from a rest right after the chord, and that rest must be
    // strictly longer so that some of it remains.
    if (suivant >= Nb(staff) || Ev(staff, suivant).pitch != HauteurSilence || Ev(staff, suivant).duration <= manque)
      return false;
  } else {
    manque = 0;
  }
  const int64_t total = longueur + manque;
  std::vector<EvenementRecord> resultat;
  std::vector<int32_t> slots;
  for (size_t k = 0; k < ordre.size(); ++k) {
    const int32_t d = decalages[ordre[k]];
    size_t fin = k;
    while (fin + 1 < ordre.size() && decalages[ordre[fin + 1]] == d) ++fin;
    const int64_t debut = EnTicks(d) - EnTicks(premier);
    // Each sub-chord lasts until the next begins, the last until the total. Offsets 0, 0 and 32 in
    // a quarter give two notes of 5040 ticks, then one of 35280.
    const int64_t finSous = fin + 1 < ordre.size() ? EnTicks(decalages[ordre[fin + 1]]) - EnTicks(premier) : total;
    for (size_t j = k; j <= fin; ++j) {
      EvenementRecord e = notes[ordre[j]];
      e.duration = static_cast<int32_t>(finSous - debut);
      // The spread now lies in the written durations, so all notes keep just the earliest offset
      // as their common delay.
      e.startDelay = static_cast<float>(premier);
      e.flags = static_cast<uint8_t>(e.flags & ~EvtChaine);
      // Within a sub-chord every note but the last is chained, which makes them start together.
      if (j < fin) e.flags = static_cast<uint8_t>(e.flags | EvtChaine);
      e.cachedStart = -1;
      resultat.push_back(e);
    }
    k = fin;
  }
  // The number of notes is unchanged, so they are overwritten in place and the events outside the
  // chord keep their indices. Sorting may have moved a note, hence the new owner index in its
  // object.
  for (size_t i = 0; i < resultat.size(); ++i) {
    const int32_t n = a + static_cast<int32_t>(i);
    Evts(staff)[n] = resultat[i];
    if (resultat[i].objectSlot >= 0)
      if (ObjetPortee* o = GetSlotPortee(staff, resultat[i].objectSlot)) o->proprietaire = n;
  }
  // The rest gives up exactly what the chord gained, so later events keep their start times.
  if (manque > 0) Evts(staff)[suivant].duration = static_cast<int32_t>(Ev(staff, suivant).duration - manque);
  return true;
}

}  // namespace eclateaccords
}  // namespace

void EclateAccordsArpeges(PorteeHandle staff) {
  if (staff == nullptr) return;
  bool change = false;
  for (int32_t i = 0; i < Nb(staff);) {
    int32_t b = i;
    while (b + 1 < Nb(staff) && (Ev(staff, b).flags & EvtChaine) != 0) ++b;
    // Single events and groups holding a negative pitch are left alone.
    bool notes = b > i;
    for (int32_t k = i; k <= b && notes; ++k) notes = Ev(staff, k).pitch >= 0;
    if (notes && eclateaccords::EclateAccord(staff, i, b)) change = true;
    i = b + 1;
  }
  // Start times are invalidated once, after all the chords, because splitting changes the
  // durations they are summed from.
  if (change) InvalideDebutsEvenements(staff, 0);
}

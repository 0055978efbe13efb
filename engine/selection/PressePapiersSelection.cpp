/*
 * Moves score selections to and from the scrap, where symbols travel as a 'Note' list of records
 * beside a 'Selc' extent. Copying writes each symbol with its start relative to the selection and
 * its staff relative to the first one. Pasting reads a copy of the list to check and measure it,
 * then reopens the list for each target staff and inserts the records that belong there. A single
 * global reader holds the open list, so one list must be read to its end or closed before the next
 * is opened. Other kinds of content are handed to their own modules, mostly according to the bits
 * of the clipboard filter.
 */
#include "engine/selection/PressePapiersSelection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/links/ScoreLinks.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/selection/ScrapSon.h"
#include "engine/selection/OutilsGraphiques.h"
#include "engine/selection/PressePapiersAccompagnements.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionSymboles.h"
#include "engine/selection/TextesPressePapiers.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/editing/NotesPianoRoll.h"
#include "engine/editing/PressePapiersMesures.h"
#include "engine/files/ActionsMesures.h"
#include "engine/files/PartitionFichier.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLois.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TimeModel.h"
#include "engine/score/TableMesures.h"
#include "engine/stafftypes/GrillePortee.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Partition.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

using acces_evenements::DebutMesure;
using acces_evenements::Evts;
using acces_evenements::FinMesure;
using acces_evenements::MesureDe;
using acces_evenements::Nb;
using acces_evenements::Sature;

namespace {

constexpr OSType kTypeSelc = FourCC("Selc");
constexpr OSType kTypeNote = FourCC("Note");
constexpr int32_t kSignatureNotes = FourCC("Not3");
// Longest symbol and furthest offset a pasted record may carry.
constexpr int32_t kDureeMaxCollee = 64 * kTicksRonde;
constexpr int32_t kDecalageMaxColle = kMaxMesuresPartition * kTicksRonde;
// The fixed fields of a record and the smallest symbol, to bound a list's count.
constexpr int32_t kOctetsNoteMin = 18 + 30;

// Gates symbols on both sides: with the bit off, a copy writes no 'Note' list and a paste ignores
// one that is there.
bool MasqueSymboles() { return (FiltreContenuPressePapiers & 0x0001) != 0; }
// Free texts, sung lyrics and chord names: one 'TXTS' entry for any of them.
constexpr uint16_t kMasqueTextes = 0x000E;

// A symbol flagged EvtChaine shares its start with the one after it, so of a chord's members just
// the last one, which lacks the flag, moves time forward.
bool AvanceTemps(const EvenementRecord& e) { return !(e.flags & EvtChaine); }

// ---- Note-list reader ---------------------------------------------------------------

struct LecteurNotes {
  // Owned by the reader while a list is open. Null means that none is open, which is what
  // LitNoteSuivante and FermeLectureNotes test.
  Handle liste = nullptr;
  int32_t nombre = 0;
  int32_t lus = 0;
  // The read version in force before the list set its own; closing the list puts it back.
  int32_t versionAvant = 0;
};
// OuvreLectureNotes starts from a blank reader without closing a former list, so whoever opens one
// must read until LitNoteSuivante returns false or call FermeLectureNotes.
LecteurNotes gLecteur;
// The list is freed; the stream and the read version have resets of their own.
void ResetLecteurNotes() {
  IxelDisposeHandle(gLecteur.liste);
  gLecteur = LecteurNotes{};
}
[[maybe_unused]] const bool kLecteurNotesReset = RegisterStateReset(StateLayer::kEngine, ResetLecteurNotes);

// Start of the symbol that covers t on the staff, -1 when none.
int32_t DebutSymboleCouvrant(PorteeHandle staff, int32_t t) {
  int32_t n = Nb(staff);
  int32_t trouve = -1;
  for (int32_t i = 0; i < n; ++i) {
    int32_t d = GetDebutEvenement(staff, i);
    // Symbols are in time order, so nothing after the first start beyond t can cover it.
    if (d > t) break;
    const EvenementRecord& e = Evts(staff)[i];
    if (!AvanceTemps(e)) continue;
    // The end is exclusive: with symbols of 960 ticks at 0 and 960, t = 1000 gives 960 and t =
    // 1920 gives -1. The sum is made in 64 bits so that a large duration cannot wrap.
    if (static_cast<int64_t>(d) + e.duration > t) trouve = d;
  }
  return trouve;
}

// The values come from the scrap, so they are bounded before they serve as times or staff numbers.
// The offset may be negative, being relative to the selection's start; the two staff numbers may
// not.
bool NoteSaine(const NotePressePapiers& n) {
  return n.symbole.duration >= 0 && n.symbole.duration <= kDureeMaxCollee && n.decalage >= -kDecalageMaxColle &&
         n.decalage <= kDecalageMaxColle && n.porteeRelative >= 0 && n.porteeRelative < kMaxPorteesPartition &&
         n.portee >= 0 && n.portee < kMaxPorteesPartition;
}

// Every record of a copy of the list, read whole before anything changes; false on
// damaged data.
template <typename F>
bool PourChaqueNote(Handle list, F f) {
  if (list == nullptr) return false;
  // The reader takes ownership of the handle it opens and disposes of it at the end, so it gets a
  // copy and the caller's list stays usable.
  Handle copie = IxelHandToHand(list, FourCC("gmto"));
  if (copie == nullptr) return false;
  // A list that OuvreLectureNotes refuses counts 0 records: f never runs and the result is true.
  // Callers that need at least one record check what f gathered.
  int32_t n = OuvreLectureNotes(copie);
  NotePressePapiers note;
  for (int32_t i = 0; i < n; ++i) {
    // With no slot and no rule passed, the reader frees the record's marks and rule data itself.
    // When it returns false it has already closed the list, so no close is needed here.
    if (!LitNoteSuivante(nullptr, &note, nullptr, nullptr)) return false;
    if (!NoteSaine(note)) {
      FermeLectureNotes(true);
      return false;
    }
    f(note);
  }
  // The count was reached: the next read closes the list.
  if (gLecteur.liste != nullptr) FermeLectureNotes(true);
  return true;
}

// Gives a new handle that the caller owns, or hands it to OuvreLectureNotes, which consumes it.
// Each pass over the clipboard's list therefore fetches its own.
Handle NotesPressePapiers() {
  Handle h = IxelNewHandle(0, FourCC("T176"));
  if (h == nullptr) return nullptr;
  int32_t offset = 0;
  if (GetScrapData(h, kTypeNote, &offset) <= 0) return IxelDisposeHandle(h);
  return h;
}

bool LitSelc(int32_t* longueur, int32_t* portees) {
  Handle h = IxelNewHandle(0, FourCC("T176"));
  if (h == nullptr) return false;
  int32_t offset = 0;
  int32_t taille = GetScrapData(h, kTypeSelc, &offset);
  // The entry is two longs, so anything under 8 bytes is refused and the outputs are left unset;
  // callers must use them only after a true result.
  bool ok = taille >= 8;
  if (ok) {
    OuvreFluxTampon(*h, taille);
    *longueur = ReadLong();
    *portees = ReadLong();
    RestaureFlux();
  }
  IxelDisposeHandle(h);
  return ok;
}

// ---- Copy -------------------------------------------------------------------------

// The note record of symbol i of a staff.
void EcritSymbole(PartitionHandle score, PorteeHandle staff, int32_t i, int16_t relatif, int32_t debutSelection,
                  bool dernier) {
  // Works on a copy of the symbol, so the changes made for the clipboard (start, flags, pitch)
  // never reach the staff.
  NotePressePapiers note{};
  const bool batterie = (*staff)->kind == TypePorteeBatterie;
  note.porteeRelative = relatif;
  note.batterie = batterie ? 1 : 0;
  note.symbole = Evts(staff)[i];
  int32_t debut = GetDebutEvenement(staff, i);
  note.decalage = Sature(static_cast<int64_t>(debut) - debutSelection);
  // The cached start belongs to the source staff's timeline and means nothing where the record
  // will be pasted.
  note.symbole.cachedStart = -1;
  // Range copies set `dernier` for the last symbol of each staff. CopieSymbolesSelectionnes passes
  // false throughout, so its symbols keep the flag.
  if (dernier) note.symbole.flags = static_cast<uint8_t>(note.symbole.flags & ~EvtLigature);
  const ObjetPortee* slot = GetObjetSymbole(staff, i);
  // -1 says that the staff's own instrument plays the note; the paste then looks for no rule.
  // Symbols of a drum staff are given their instrument's number instead of this shortcut.
  note.instrument = !batterie && SymboleJoueParInstrumentPortee(staff, &note.symbole, debut)
                        ? -1
                        : GetNumeroInstrumentSymbole(staff, &note.symbole, slot, debut);
  // The index has meaning only in this staff's rule table, so the rule record itself is written
  // after the symbol. An index outside the table counts as no rule.
  note.loi = ChercheLoiApplicable(staff, 0, &note.symbole, slot, debut);
  const LoiRecord* loi = nullptr;
  if (note.loi >= 0 && note.loi < (*staff)->ruleCount && (*staff)->rules != nullptr)
    loi = reinterpret_cast<const LoiRecord*>(*(*staff)->rules) + note.loi;
  else
    note.loi = -1;
  // Without a rule the note goes as it sounds on a transposing instrument.
  if (loi == nullptr && note.symbole.pitch >= 0 && ReglagesGeneraux().AppliqueInstrumentTranspositeurCopieColle)
    note.symbole.pitch = static_cast<int8_t>(std::clamp<int32_t>(AjouteDecalageInstrument(score, staff, note.symbole.pitch), 0, 127));
  EcritNotePressePapiers(staff, &note, loi);
}

// With a null staff the record is written with staff number 0 and no object slot. Its instrument
// of -1 keeps a filler from marking its staff as carrying instruments in ConstruitTableCollage.
void EcritSilenceRemplissage(int16_t relatif, int16_t batterie, int32_t duree, int32_t decalage) {
  NotePressePapiers note{};
  note.porteeRelative = relatif;
  note.batterie = batterie;
  note.instrument = -1;
  note.loi = -1;
  note.decalage = decalage;
  InitSymbole(&note.symbole, HauteurSilence, duree);
  EcritNotePressePapiers(nullptr, &note, nullptr);
}

// The records of one staff; how many were written.
int32_t EcritNotesPortee(PartitionHandle score, int16_t k, int16_t relatif, int32_t debut, int32_t fin) {
  int32_t f, e;
  PorteeHandle staff = GetPlageSelectionPorteeNumero(score, k, &f, &e);
  if (staff == nullptr || !IsPorteeAffichee(score, k)) return 0;
  // A staff that gives no records still uses up its relative number. ConstruitTableCollage sees
  // the gap and skips a target staff for it.
  if ((*staff)->kind == TypePorteeTempo || (*staff)->displayMode == 1 || (*staff)->curveKey != 0) return 0;
  int32_t n = 0;
  const bool grille = (*staff)->kind == TypePorteeBatterie || (*staff)->kind == TypePorteePianoRoll;
  if (!grille) {
    for (int32_t i = f; i < e; ++i, ++n) EcritSymbole(score, staff, i, relatif, debut, i == e - 1);
    return n;
  }
  // On grid staves both edges of the selection are snapped to the grid, and the two loops below
  // drop symbols that start before the first edge or end after the second. What remains lies
  // wholly between g1 and g2.
  int32_t g1 = CaleTempsGrillePortee(staff, Sature(static_cast<int64_t>(debut) + 2), nullptr);
  int32_t g2 = CaleTempsGrillePortee(staff, Sature(static_cast<int64_t>(fin) - 1), nullptr);
  while (f < e && GetDebutEvenement(staff, f) < g1) ++f;
  while (e > f && static_cast<int64_t>(GetDebutEvenement(staff, e - 1)) + Evts(staff)[e - 1].duration > g2) --e;
  if (e <= f) return 0;
  const int16_t batterie = (*staff)->kind == TypePorteeBatterie ? 1 : 0;
  int32_t premier = GetDebutEvenement(staff, f);
  // CollePistePianoRoll places symbols by adding up durations, so empty time ahead of the first
  // one has to travel as a rest: g1 = 960 and a first symbol at 1200 give a rest of 240.
  if (premier > g1) {
    // Drum copies always begin with a filler rest, drum flag set.
    EcritSilenceRemplissage(relatif, 1, premier - g1, premier - debut);
    ++n;
  }
  for (int32_t i = f; i < e; ++i, ++n) EcritSymbole(score, staff, i, relatif, debut, i == e - 1);
  // The start of index e is the end of the last copied symbol, and for the index past the last
  // symbol it is the end of the staff.
  int32_t t = GetDebutEvenement(staff, e);
  int32_t decalageFin = Sature(static_cast<int64_t>(t) - debut);
  // The time left up to g2 is filled with rests cut at the bar lines. With bars of 3840, t = 3000
  // and g2 = 7680 give rests of 840 and 3840.
  while (t < g2) {
    int32_t b = std::min(FinMesure(score, t), g2);
    EcritSilenceRemplissage(relatif, batterie, b - t, decalageFin);
    ++n;
    t = b;
  }
  return n;
}

// The extent of times [debut, fin) over staves premiere..derniere.
void EcritSelc(int32_t debut, int32_t fin, int32_t premiere, int32_t derniere) {
  Handle h = IxelNewHandle(0, kTypeSelc);
  if (h == nullptr) return;
  OuvreFluxMemoire(h);
  // The stored length is two ticks more than the range, so 0 to 3840 is written as 3842.
  // CollePressePapiers adds it to the paste's start to find how many measures to insert.
  WriteLong(Sature(static_cast<int64_t>(fin) - debut + 2));
  // Both staves are included: staves 2 to 4 are written as 3.
  WriteLong(Sature(static_cast<int64_t>(derniere) - premiere + 1));
  FermeFluxMemoire();
  PoseScrapData(h, kTypeSelc);
  IxelDisposeHandle(h);
}

// Closes a list being written; puts it on the clipboard when it holds records.
bool PoseListeNotes(Handle h, int32_t n) {
  // The error state is read while this list's stream is still open, before the close gives it up.
  bool erreur = ErreurFlux();
  FermeFluxMemoire();
  bool pose = n > 0 && !erreur;
  if (pose) {
    auto u = static_cast<uint32_t>(n);
    // The count was unknown when the header was written, so it goes over the leading zero now,
    // high byte first: 258 becomes 0, 0, 1, 2.
    for (int i = 0; i < 4; i++) (*h)[i] = static_cast<char>(u >> (24 - 8 * i));
    PoseScrapData(h, kTypeNote);
  }
  IxelDisposeHandle(h);
  return pose;
}

// Leaves the memory stream open on the new handle after ten bytes of header: count, signature and
// version. The caller writes its records and must then call PoseListeNotes, which closes the
// stream, fills in the count and disposes of the handle.
Handle OuvreListeNotes() {
  Handle h = IxelNewHandle(0, FourCC("T176"));
  if (h == nullptr) return nullptr;
  OuvreFluxMemoire(h);
  WriteLong(0);
  WriteLong(kSignatureNotes);
  // OuvreLectureNotes makes this the read version, so the records are parsed in the form they were
  // written in.
  WriteShort(static_cast<int16_t>(GetWriteVersion()));
  return h;
}

// The individually selected symbols, relative to the first staff and earliest start.
void CopieSymbolesSelectionnes(PartitionHandle score) {
  int16_t premiere = -1, derniere = -1;
  int32_t debut = -1, fin = -1;
  GetPositionCollageSymboles(score, &premiere, &derniere, &debut, &fin);
  if (premiere < 0) return;
  // The extent goes along, as the paste of symbols needs it.
  EcritSelc(debut, fin, premiere, derniere);
  Handle h = OuvreListeNotes();
  if (h == nullptr) return;
  int32_t n = 0;
  for (int16_t k = premiere; k < (*score)->staffCount; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    // The staff's flag spares a walk through its symbols; it must be set whenever one of them
    // carries MarqueSelection, or that symbol is not copied.
    if (!(*staff)->selectedSymbols) continue;
    for (int32_t i = 0; i < Nb(staff); ++i) {
      // The chosen symbols may have others between them. Each record carries its own offset from
      // the earliest start, so the gaps survive the copy.
      if (!(Evts(staff)[i].marks & MarqueSelection)) continue;
      EcritSymbole(score, staff, i, static_cast<int16_t>(k - premiere), debut, false);
      ++n;
    }
  }
  PoseListeNotes(h, n);
}

// ---- Paste ------------------------------------------------------------------------

// What a paste's cut changed, to take it back when nothing could be pasted after it.
struct CoupeCollage {
  int32_t temps = 0;    // the time cut off
  int32_t index = -1;   // the symbol cut
  bool note = false;    // a rest closing its chord was added after it
  EvenementRecord avant{};
};

// Cuts the staff so that its symbol before t ends at t. A rest is shortened; a note sounds
// on, a rest up to t closing its chord.
CoupeCollage CoupeAvant(PorteeHandle staff, int32_t t) {
  CoupeCollage c;
  // Index i is meant to be the symbol after the one that t falls in; the probe two ticks early
  // keeps a start at t itself from being taken for the one to cut.
  int32_t i = GetEvenementAtTemps(staff, t - 2);
  if (i <= 0 || i > Nb(staff)) return c;
  // w is where symbol i - 1 ends. When that is at or before t nothing overlaps, and the result
  // keeps its index of -1, which tells DefaitCoupe that there is nothing to undo.
  int32_t w = GetDebutEvenement(staff, i);
  if (i < Nb(staff) && t >= w) return c;
  if (i == Nb(staff) && w <= t) return c;
  int32_t d0 = GetDebutEvenement(staff, i - 1);
  if (d0 >= t) return c;
  c.avant = Evts(staff)[i - 1];
  c.note = c.avant.pitch >= 0;
  if (c.note) {
    if (!InsereEvenement(staff, i)) return c;
    // The note keeps its full length and is chained to this rest, so the pair moves time on by the
    // rest alone. A note at 960 lasting 1920, cut at 1920, gets a rest of 960 and leaves 960 ticks
    // to account for in `temps`.
    InitSymbole(&Evts(staff)[i], HauteurSilence, t - d0);
    Evts(staff)[i - 1].flags |= EvtChaine;
  } else {
    EvenementRecord& e = Evts(staff)[i - 1];
    // Once shortened, the rest no longer fills its measure, so it becomes an ordinary one.
    if (e.pitch == HauteurSilenceMesure) {
      e.pitch = HauteurSilence;
      e.writtenPitch = 0;
    }
    e.duration = t - d0;
  }
  // Starts are cached, and the ones from the cut symbol on are now wrong.
  InvalideDebutsEvenements(staff, i - 1);
  c.temps = w - t;
  c.index = i - 1;
  return c;
}

void DefaitCoupe(PorteeHandle staff, const CoupeCollage& c) {
  // The index names the cut symbol only while nothing has been inserted before it, so
  // ColleSymbolesPortee calls this just when no record went in.
  if (c.index < 0 || c.index >= Nb(staff)) return;
  // The rest added after a note goes first. If it cannot be removed the note stays chained to it,
  // as unchaining it would make both count in time.
  if (c.note && !SupprimeEvenement(staff, c.index + 1)) return;
  EvenementRecord& e = Evts(staff)[c.index];
  e.pitch = c.avant.pitch;
  e.writtenPitch = c.avant.writtenPitch;
  e.duration = c.avant.duration;
  // Only the EvtChaine bit is taken back; the other flags stay as they are now.
  e.flags = static_cast<uint8_t>((e.flags & ~EvtChaine) | (c.avant.flags & EvtChaine));
  InvalideDebutsEvenements(staff, c.index);
}

// Rests from `debut` for `duree` ticks, cut at the bar lines, put in without taking room from
// the staff: what follows keeps its times.
void BoucheTemps(PartitionHandle score, PorteeHandle staff, int32_t debut, int32_t duree) {
  int32_t i = GetEvenementAtTemps(staff, debut);
  const int32_t fin = Sature(static_cast<int64_t>(debut) + duree);
  // The index moves with the time, so each rest lands after the one before. With bars of 3840,
  // 2000 ticks from 3000 become rests of 840 and 1160.
  for (int32_t t = debut; t < fin; ++i) {
    const int32_t b = std::min(FinMesure(score, t), fin);
    if (!InsereEvenement(staff, i)) return;
    InitSymbole(&Evts(staff)[i], HauteurSilence, b - t);
    InvalideDebutsEvenements(staff, i);
    t = b;
  }
}

// Fills the staff from its end up to t: ghost rests for whole measures, a rest for the rest.
void CompleteJusqua(PartitionHandle score, PorteeHandle staff, int32_t t) {
  // The start of the index past the last symbol is the staff's end. With bars of 3840, an empty
  // staff filled up to 9000 gets two whole-measure rests and then one of 1320 ticks.
  int32_t e = GetDebutEvenement(staff, Nb(staff));
  while (e < t) {
    int32_t b = FinMesure(score, e);
    EvenementRecord r;
    if (b <= t) {
      InitSymbole(&r, HauteurSilenceMesure, b - e);
      r.writtenPitch = 0xFE;
    } else {
      InitSymbole(&r, HauteurSilence, t - e);
    }
    int32_t i = Nb(staff);
    if (!InsereEvenement(staff, i)) return;
    Evts(staff)[i] = r;
    InvalideDebutsEvenements(staff, i);
    // Stopping at t when the bar line lies beyond it is what ends the loop.
    e = std::min(b, t);
  }
}

// A new slot of the staff holding the copied one, its links renumbered for the copy.
void RecreeObjet(PorteeHandle staff, EvenementRecord* symbole, ObjetPortee* slot, int16_t source) {
  // Takes over the marks held by `slot`: they pass to the staff's new slot, or are freed when none
  // can be made. The symbol is detached first, so in that second case it simply has no slot.
  symbole->objectSlot = -1;
  int16_t i = AjouteObjetPortee(staff);
  ObjetPortee* o = GetSlotPortee(staff, i);
  if (o == nullptr) {
    LibereObjetData(slot);
    return;
  }
  PartitionHandle score = (*staff)->score;
  // A link that crosses staves keeps its distance. A symbol copied from staff 2 with a link to
  // staff 3 and pasted on staff 5 has a shift of 3, so its link now goes to staff 6.
  int16_t ecart = static_cast<int16_t>((*staff)->index - source);
  // The slot is a packed record: its fields are read and written whole, never through pointers.
  auto lien = [&](int32_t id, int16_t* portee) {
    // An id of 0 is no link, and neither it nor its staff number is changed.
    if (id == 0) return id;
    // A linked staff shifted outside the score (the record's staff number came from the
    // scrap) links to none.
    if (*portee >= 0) {
      const int32_t cible = *portee + ecart;
      *portee = static_cast<int16_t>(score == nullptr || (cible >= 0 && cible < (*score)->staffCount) ? cible : -1);
    }
    return TraduitIdLiaison(score, id);
  };
  int16_t portee = slot->liaison.porteeSortante;
  slot->liaison.lienSortant = lien(slot->liaison.lienSortant, &portee);
  slot->liaison.porteeSortante = portee;
  portee = slot->liaison.porteeEntrante;
  slot->liaison.lienEntrant = lien(slot->liaison.lienEntrant, &portee);
  slot->liaison.porteeEntrante = portee;
  portee = slot->ligature.porteeSortante;
  slot->ligature.lienSortant = lien(slot->ligature.lienSortant, &portee);
  slot->ligature.porteeSortante = portee;
  portee = slot->ligature.porteeEntrante;
  slot->ligature.lienEntrant = lien(slot->ligature.lienEntrant, &portee);
  slot->ligature.porteeEntrante = portee;
  slot->libre = 0;
  *o = *slot;  // the slot's marks now belong to the staff
  // The symbol names the slot only now that the slot has been filled.
  symbole->objectSlot = i;
}

int32_t CompareEntreesCollage(const void* a, const void* b) {
  // The subtraction cannot overflow, since NoteSaine has kept both numbers between 0 and
  // kMaxPorteesPartition.
  return static_cast<const EntreeCollage*>(a)->porteeRelative - static_cast<const EntreeCollage*>(b)->porteeRelative;
}

bool PorteeCollable(PartitionHandle score, int16_t k) {
  return (*(*score)->staves[k])->kind != TypePorteeTempo && IsPorteeAffichee(score, k);
}

void SelectionneApresCollage(PartitionHandle score, int32_t debut, int32_t fin) {
  PartitionRecord* p = *score;
  p->selectionStart = debut;
  // The selection is at least one tick long. When no staff took anything `fin` is still -1, and
  // the result is a caret at `debut`.
  p->selectionEnd = std::max(fin, debut + 1);
}

}  // namespace

// ---- Note list ----------------------------------------------------------------------

void EcritNotePressePapiers(PorteeHandle staff, const NotePressePapiers* note, const LoiRecord* rule) {
  if (note == nullptr) return;
  // LitNoteSuivante reads these fields in the same order and widths, so a change here must be made
  // there too, and in kOctetsNoteMin when the size changes.
  WriteShort(staff != nullptr ? (*staff)->index : 0);
  WriteShort(note->porteeRelative);
  WriteShort(note->batterie);
  WriteLong(note->instrument);
  WriteShort(note->loi);
  WriteShort(0);
  WriteLong(note->decalage);
  // With no staff the table stays null and the count 0, as for the filler rests, whose symbols
  // have no slot.
  const ObjetPortee* table = nullptr;
  int32_t count = 0;
  if (staff != nullptr && (*staff)->objectSlots != nullptr) {
    table = reinterpret_cast<const ObjetPortee*>(*(*staff)->objectSlots);
    count = (*staff)->objectSlotCount;
  }
  WriteSymbole(&note->symbole, table, count);
  WriteCar(rule != nullptr ? 1 : 0);
  if (rule != nullptr) WriteLoi(rule);
  // The staff graphic objects the slot's marks name, one for each mark.
  ObjetPortee* slot = staff != nullptr ? GetSlotPortee(staff, note->symbole.objectSlot) : nullptr;
  // The reader compares this count with the marks of the slot it has just read and treats a
  // difference as damage, so it must come from the same slot that WriteSymbole wrote.
  const int16_t objets = slot != nullptr ? NbMarquesGraphiques(slot) : 0;
  WriteShort(objets);
  if (objets > 0) EcritGraphiquesObjetPortee(staff, note->symbole.objectSlot);
}

// Takes ownership of the handle: a refused list is disposed of here, an accepted one when the
// reader closes. On success the current stream and the read version belong to the list until then.
int32_t OuvreLectureNotes(Handle h) {
  if (h == nullptr) return 0;
  gLecteur = LecteurNotes{};
  OuvreFluxHandle(h);
  int32_t nombre = ReadLong();
  int32_t signature = ReadLong();
  // Read as unsigned, because a word with its high bit set would otherwise be negative and pass
  // the test against kVersionCourante.
  int32_t version = static_cast<uint16_t>(ReadShort());
  // The count in the header is not relied on: if it says 1000 and 480 bytes follow, at most 10
  // records are read.
  int32_t possibles = std::max(OctetsRestantsFlux(), 0) / kOctetsNoteMin;
  // A version this program does not write or read is refused: its records cannot be parsed.
  if (signature != kSignatureNotes || nombre <= 0 || possibles <= 0 || version == 0 || version > kVersionCourante) {
    RestaureFlux();
    IxelDisposeHandle(h);
    return 0;
  }
  gLecteur.liste = h;
  gLecteur.nombre = std::min(nombre, possibles);
  gLecteur.versionAvant = SetReadVersion(version);
  return gLecteur.nombre;
}

// Reading consumes the list, so the pasting loops call this again for each staff and filter the
// records by relative staff.
int32_t OuvreLectureNotesPressePapiers() {
  Handle h = NotesPressePapiers();
  return h != nullptr ? OuvreLectureNotes(h) : 0;
}

// May be called with no list open, which just leaves the reader blank; the early exits of the
// paste functions rely on this.
void FermeLectureNotes(bool restore) {
  if (gLecteur.liste != nullptr) {
    // The stream reads from the list's handle, so it is put back before the handle is disposed of.
    if (restore) RestaureFlux();
    SetReadVersion(gLecteur.versionAvant);
    IxelDisposeHandle(gLecteur.liste);
  }
  gLecteur = LecteurNotes{};
}

bool LitNoteSuivante(PorteeHandle staff, NotePressePapiers* out, ObjetPortee* slot, LoiRecord* rule) {
  // After a refused or empty clipboard no list is open, so a paste loop ends on its first read.
  if (gLecteur.liste == nullptr) return false;
  // The end of the list closes it, so a caller that reads until false has nothing to clean up.
  if (gLecteur.lus >= gLecteur.nombre || OctetsRestantsFlux() <= 0) {
    FermeLectureNotes(true);
    return false;
  }
  ++gLecteur.lus;
  NotePressePapiers scratch;
  NotePressePapiers& n = out != nullptr ? *out : scratch;
  n = NotePressePapiers{};
  n.portee = ReadShort();
  n.porteeRelative = ReadShort();
  n.batterie = ReadShort();
  n.instrument = ReadLong();
  n.loi = ReadShort();
  n.reserve = ReadShort();
  n.decalage = ReadLong();
  ObjetPortee objet;
  std::memset(&objet, 0, sizeof objet);
  ReadSymbole(nullptr, 0, &n.symbole, &objet);
  n.symbole.cachedStart = -1;
  // The selection and deletion marks described the source symbol in its own score; a pasted symbol
  // starts without them.
  n.symbole.marks = static_cast<uint8_t>(n.symbole.marks & ~(int{MarqueASupprimer} | int{MarqueSelection}));
  // From here objectSlot is a signal and not an index: 0 means that marks came with the record, -1
  // that there are none. A caller that passed `slot` and sees 0 must store the marks with
  // RecreeObjet or free them.
  if (n.symbole.objectSlot != 0) n.symbole.objectSlot = -1;
  const bool garde = n.symbole.objectSlot == 0 && slot != nullptr;
  n.aLoi = ReadCar() == 1 ? 1 : 0;
  if (n.aLoi) {
    auto loi = std::make_unique<LoiRecord>();
    std::memset(loi.get(), 0, sizeof(LoiRecord));
    ReadLoi(loi.get());
    // The rule's data goes to the caller with the copied record, or is freed here when no place
    // was given for it.
    if (rule != nullptr)
      std::memcpy(rule, loi.get(), sizeof(LoiRecord));
    else
      LibereDonneesLoi(loi.get());
  }
  // A record cut short left fewer bytes than its last field.
  bool coupe = OctetsRestantsFlux() < 2;
  const int16_t objets = ReadShort();
  // One object per graphic mark of the slot, each under a fresh id of the staff; a count that
  // does not match is a damaged record.
  const int16_t marques = n.symbole.objectSlot == 0 ? NbMarquesGraphiques(&objet) : 0;
  // A count that differs from the marks is rejected before any object is read. The staff is passed
  // only when the slot is kept, since no slot would be left to name the objects otherwise.
  if (objets != marques || (objets > 0 && !LitGraphiquesObjetPortee(garde ? staff : nullptr, &objet))) coupe = true;
  if (garde)
    *slot = objet;
  else
    LibereObjetData(&objet);
  // The checks wait until the whole record is read, so that whatever it allocated is known and can
  // be released. A bad record also closes the list: the ones after it are never read.
  if (coupe || !NoteSaine(n)) {
    // The staff's objects are found through the slot's marks, so they go before those marks are
    // freed.
    if (garde) SupprimeGraphiquesNommes(staff, slot);
    if (n.symbole.objectSlot == 0 && slot != nullptr) LibereObjetData(slot);
    if (n.aLoi && rule != nullptr) LibereDonneesLoi(rule);
    FermeLectureNotes(true);
    return false;
  }
  return true;
}

// Gives the smallest offset of the list, which the pastes subtract so that the earliest symbol
// lands on the paste point, and puts the covered time in `span`. Symbols at 240 lasting 480 and at
// 960 lasting 960 give 240 and a span of 1680. A failure gives 0 for both, which is also a
// possible true result.
int32_t LitEtenduePressePapiers(int32_t* span, Handle list) {
  if (span) *span = 0;
  int32_t l, s;
  if (!MasqueSymboles() || !LitSelc(&l, &s)) return 0;
  Handle h = list != nullptr ? list : NotesPressePapiers();
  if (h == nullptr) return 0;
  int64_t plusPetit = INT64_MAX, plusGrand = INT64_MIN;
  bool ok = PourChaqueNote(h, [&](const NotePressePapiers& n) {
    plusPetit = std::min<int64_t>(plusPetit, n.decalage);
    plusGrand = std::max<int64_t>(plusGrand, static_cast<int64_t>(n.decalage) + n.symbole.duration);
  });
  // Disposes only of the list it fetched itself; one passed in stays with the caller.
  if (list == nullptr) IxelDisposeHandle(h);
  // The initial value is still there when no record was read.
  if (!ok || plusPetit == INT64_MAX) return 0;
  if (span) *span = Sature(plusGrand - plusPetit);
  return static_cast<int32_t>(plusPetit);
}

// ---- Copy and cut -------------------------------------------------------------------

namespace {

// The chord grid, rhythms and accompaniment of the selected measures; the first that fails
// empties the clipboard and says so.
void CopieBandesMesures(PartitionHandle score) {
  int16_t premiere = 0, derniere = 0;
  GetMesuresSelection(score, &premiere, &derniere, 0);
  CopieGrillePresse(score, premiere, derniere);
  const char* echec = nullptr;
  if (!EngineCopieRythmesMesures(score, premiere, derniere))
    echec = "Can't copy rythms";
  else if (!CopieAccompagnements(score, premiere, derniere))
    echec = "Can't copy accompaniment";
  if (echec == nullptr) return;
  // This empties the whole scrap, so the symbols and the extent placed earlier in the same copy go
  // too.
  ZeroScrap();
  IxelCollapse("%s", echec);
}

// The same kinds pasted over the selected measures, added to what is there with `ajoute`: for
// a measure selection in a score window when the clipboard carries its instruments.
void ColleBandesMesures(PartitionHandle score, bool ajoute) {
  if (!(*score)->measureSelection || EstSelectionEvenements(score)) return;
  if ((*score)->document == nullptr || (*score)->document->kind != 0) return;
  int32_t offset = 0;
  // With no handle passed, the call serves only to learn whether the entry is there.
  if (GetScrap(nullptr, FourCC("INST"), &offset) <= 0) return;
  int16_t premiere = 0, derniere = 0;
  GetMesuresSelection(score, &premiere, &derniere, 0);
  const uint16_t masque = FiltreContenuPressePapiers;
  // The chord grid has no adding form: its cells are replaced whether `ajoute` is set or not.
  if (masque & 0x1000) ColleGrillePresse(score, premiere, derniere);
  if (masque & 0x4000) EngineColleRythmes(score, premiere, derniere, ajoute);
  if (masque & 0x2000) ColleAccompagnements(score, premiere, derniere, ajoute);
}

}  // namespace

int32_t CopieSelectionPressePapiers(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return 1;
  // The sound of audio tracks goes to the sound scrap.
  if (SelectionContientPisteAudio(score)) CopieSelectionScrapSon(score);
  ZeroScrap();
  // The write version is shared state, so both ways out below must put the former one back.
  int32_t versionAvant = SetWriteVersion(0);
  // With no active range, what can be copied is the individually selected symbols, texts,
  // graphics, dynamics and diagrams. The kinds tied to measures need the range handled further
  // down.
  if (!EstSelectionActive(score)) {
    if (EstSelectionEvenements(score) && MasqueSymboles()) CopieSymbolesSelectionnes(score);
    if (FiltreContenuPressePapiers & kMasqueTextes) CopieTextesSelection(score);
    if (FiltreContenuPressePapiers & 0x0020) CopieGraphiquesPressePapiers(score);
    if (FiltreContenuPressePapiers & 0x0040) EngineCopieNuances(score);
    CopieDiagrammesPresse(score);
    SetWriteVersion(versionAvant);
    return 1;
  }
  EcritSelc((*score)->selectionStart, (*score)->selectionEnd, (*score)->firstSelectedStaff, (*score)->lastSelectedStaff);
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  if (MasqueSymboles()) {
    Handle h = OuvreListeNotes();
    if (h != nullptr) {
      int32_t n = 0;
      // Relative numbers count from the first staff of the normalised selection, so staves 3 to 5
      // become 0 to 2.
      for (int32_t k = s.premiere; k <= s.derniere; ++k)
        n += EcritNotesPortee(score, static_cast<int16_t>(k), static_cast<int16_t>(k - s.premiere), s.debut, s.fin);
      // When no staff gave a record, no 'Note' entry is placed and the selection is snapped to a
      // symbol instead.
      if (!PoseListeNotes(h, n)) CaleSelectionSurEvenement(score);
    }
  }
  if ((*score)->measureSelection && MasqueSymboles()) CopieInstrumentsPressePapiers(score);
  if ((*score)->measureSelection) CopieBandesMesures(score);
  const uint16_t masque = FiltreContenuPressePapiers;
  if (masque & 0x0400) CopieSignaturesPressePapiers(score);
  if (masque & 0x0800) EngineCopieReglagesSelection(score);
  if (masque & 0x0200) CopieActionsMesurePressePapiers(score);
  if (masque & 0x0100) CopiePropMesuresPressePapiers(score);
  if (masque & kMasqueTextes) CopieTextesSelection(score);
  if (masque & 0x0020) CopieGraphiquesPressePapiers(score);
  if (masque & 0x0040) EngineCopieNuances(score);
  if (SelectionACourbes(score)) CopieCourbesPressePapiers(score);
  CopieFXPressePapiers(score);
  CopieDiagrammesPresse(score);
  SetWriteVersion(versionAvant);
  return 1;
}

int32_t CoupeSelection(PartitionHandle score) {
  if (score == nullptr) return 1;
  CopieSelectionPressePapiers(score);
  int32_t debut = (*score)->selectionStart;
  if (MasqueSymboles() && (*score)->staffCount > 0) {
    int32_t fin = (*score)->selectionEnd;
    // Snapping moves both ends of the selection, but the cut wants only the new start: the symbol
    // under it goes whole, while the end stays where it was set.
    CaleSelectionSurEvenement(score);
    debut = (*score)->selectionStart;
    (*score)->selectionEnd = fin;
  }
  EffaceSelection(score, 0);
  // What remains after the cut is a caret where the removed range began.
  if (EstSelectionActive(score) && !EstSelectionEvenements(score)) {
    (*score)->selectionStart = debut;
    (*score)->selectionEnd = debut + 1;
  }
  return 1;
}

namespace {

// The nearest symbol start to t proposed by the selected staves, -1 when none.
int32_t ProposeTemps(PartitionHandle score, int32_t t) {
  if (!MasqueSymboles() || (*score)->staves == nullptr) return -1;
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  int32_t meilleur = -1;
  int64_t ecart = INT64_MAX;
  for (int32_t k = s.premiere; k <= s.derniere; ++k) {
    PorteeHandle staff = (*score)->staves[k];
    int32_t kind = (*staff)->kind;
    if (kind == TypePorteeType3 || kind == TypePorteeTempo || kind == TypePorteeAudio || kind == TypePorteePianoRoll)
      continue;
    // A drum staff proposes a time of its grid, the others the start of the symbol that covers t.
    // A staff with nothing there proposes none.
    int32_t p = kind == TypePorteeBatterie ? CaleTempsGrillePortee(staff, t, nullptr) : DebutSymboleCouvrant(staff, t);
    if (p < 0) continue;
    int64_t d = std::abs(static_cast<int64_t>(p) - t);
    // The comparison is strict, so of two equally near proposals the upper staff's wins. For t =
    // 1000, proposals of 960 and 720 give 960.
    if (d < ecart) ecart = d, meilleur = p;
  }
  return meilleur;
}

}  // namespace

void CaleSelectionSurEvenement(PartitionHandle score) {
  if (score == nullptr) return;
  PartitionRecord* p = *score;
  int32_t t = p->selectionStart;
  // Three ticks of tolerance: with bars of 3840, a start at 3837 already counts as the next
  // measure.
  int32_t m = MesureDe(score, Sature(static_cast<int64_t>(t) + 3));
  int32_t debut = ProposeTemps(score, t);
  // A symbol held over from an earlier measure would pull the start back across the bar line, so
  // the start of the measure is taken instead.
  if (debut >= 0 && MesureDe(score, debut) < m) debut = DebutMesure(score, m);
  // Past the symbols, a caret up to three ticks before a bar line stands at it.
  if (debut < 0) debut = DebutMesure(score, m) > t ? DebutMesure(score, m) : t;
  // Ranges under 1260 ticks collapse to a caret at the new start; longer ones have their end
  // snapped as well.
  int32_t fin = static_cast<int64_t>(p->selectionEnd) - t >= 1260 ? CaleTempsSurEvenement(score, p->selectionEnd, 0)
                                                                 : debut + 1;
  // The record is fetched from the handle again, in case the calls above moved it.
  p = *score;
  p->selectionStart = debut;
  p->selectionEnd = fin;
}

int32_t CaleTempsSurEvenement(PartitionHandle score, int32_t t, int16_t flag) {
  if (score == nullptr || (*score)->staffCount <= 0 || !MasqueSymboles()) return t;
  int32_t m = MesureDe(score, Sature(static_cast<int64_t>(t) + 3));
  int32_t n = m;
  int32_t dm = DebutMesure(score, m);
  // Past the middle of the measure the next bar line becomes the fallback. In a measure from 3840
  // to 7680, t = 6000 lies 2160 in, over the half of 1920, so the fallback is 7680.
  if (flag == 0 && (DebutMesure(score, m + 1) - dm) / 2 < static_cast<int64_t>(t) - dm) n = m + 1;
  int32_t p = ProposeTemps(score, t);
  if (p < 0) return t;
  // The fallback serves only when the covering symbol starts in an earlier measure; a start within
  // the measure is returned as it is.
  if (MesureDe(score, p) < m) p = DebutMesure(score, n);
  return p;
}

// ---- Paste --------------------------------------------------------------------------

namespace {
constexpr int16_t kMessageCollageRefuse = 527;  // some symbols could not be pasted
}  // namespace

// Least form: a pasted symbol is not adapted to a tablature staff's strings and frets, and the
//   special symbols are not fitted to their bar lines after each record.
bool ColleSymbolesPortee(PartitionHandle score, PorteeHandle staff, int16_t relative, int16_t merge, int32_t m0,
                         int32_t span, int32_t* outStart, int32_t* outEnd, RappelCollage callback, void* arg) {
  if (score == nullptr || staff == nullptr) {
    FermeLectureNotes(true);
    return false;
  }
  // Adding from a selection that starts before the score (-2) places from time 0.
  const int32_t t0 = merge ? std::max((*score)->selectionStart, 0) : (*score)->selectionStart;
  // Both outputs are set before the first read, so a list that is empty or refused still gives a
  // usable range.
  if (outStart) *outStart = t0;
  if (outEnd) *outEnd = Sature(static_cast<int64_t>(t0) + span);
  if ((*staff)->kind == TypePorteePianoRoll) merge = 1;
  // Asking for the shift of pitch 0 gives the staff's transposition itself. The copy added its own
  // staff's shift to the pitch, and this one is subtracted further down.
  const int32_t decalageInstrument =
      ReglagesGeneraux().AppliqueInstrumentTranspositeurCopieColle ? AjouteDecalageInstrument(score, staff, 0) : 0;
  bool premier = true, echec = false, chainePrecedent = false;
  // Warned of: a refused symbol other than a ghost rest, or records left after it.
  bool echecFantome = false, resteApresEchec = false;
  int32_t tempsPlace = t0;
  CoupeCollage coupe;
  bool place = false;  // a record of the staff went in
  int64_t etendue = 0;
  NotePressePapiers note;
  ObjetPortee slot;
  while (true) {
    std::memset(&slot, 0, sizeof slot);
    // A slot returned with objectSlot 0 now belongs to this loop, so each branch that drops the
    // record has to release it.
    if (!LitNoteSuivante(staff, &note, &slot, nullptr)) break;
    EvenementRecord& e = note.symbole;
    if (note.porteeRelative != relative) {
      // The reader has already made the record's graphic objects on this staff, so they are
      // removed along with the marks.
      if (e.objectSlot == 0) SupprimeGraphiquesNommes(staff, &slot), LibereObjetData(&slot);
      if (echec) resteApresEchec = true;
      if (callback && e.pitch >= 0) callback(staff, &note, tempsPlace, arg);
      continue;
    }
    // After a refusal the loop keeps reading without inserting: this lets the reader reach the end
    // and close the list, and it releases what each record holds.
    if (echec) {
      if (e.objectSlot == 0) SupprimeGraphiquesNommes(staff, &slot), LibereObjetData(&slot);
      resteApresEchec = true;
      continue;
    }
    int64_t decalage = static_cast<int64_t>(note.decalage) - m0;
    if (note.batterie && e.pitch >= 0 && (*staff)->kind != TypePorteeBatterie) e.pitch = 60;
    int32_t t = Sature(static_cast<int64_t>(t0) + decalage);
    // Room is made once, at the first record for this staff: a symbol that runs over t is cut, or
    // a staff that ends before t is filled up to it. The time cut off is added back after the
    // loop.
    if (premier && !merge) {
      coupe = CoupeAvant(staff, t);
      if (static_cast<int64_t>(GetDebutEvenement(staff, Nb(staff))) < t) CompleteJusqua(score, staff, t);
    }
    premier = false;
    int32_t ici = merge ? std::max(DebutSymboleCouvrant(staff, t), 0) : t;
    // The callback runs before the insertion and on the record itself, so a change it makes, such
    // as the selection mark, goes into the staff with the symbol.
    if (callback && e.pitch >= 0) callback(staff, &note, ici, arg);
    const bool fantome = e.pitch == HauteurSilenceMesure;
    if (fantome) {
      e.pitch = HauteurSilence;
      e.writtenPitch = 0;
      // A whole-measure rest takes the length of the measure it lands in: one of 3840 ticks pasted
      // at the start of a 2880-tick measure becomes 2880.
      if (!merge) e.duration = FinMesure(score, std::max(t, 0)) - std::max(t, 0);
    }
    // This must come before the rule step, which looks up the symbol's slot by its index on this
    // staff.
    if (e.objectSlot == 0) RecreeObjet(staff, &e, &slot, note.portee);
    // A sounding pitch written for a transposing instrument.
    if (e.pitch >= 0 && note.instrument == -1 && decalageInstrument != 0)
      e.pitch = static_cast<int8_t>(std::clamp<int32_t>(e.pitch - decalageInstrument, 0, 127));
    if (e.pitch >= 0 && note.instrument != -1 && UtiliseLois(staff)) {
      // The copied sound: a rule of the staff plays it, made when the copy carried one.
      ObjetPortee* o = GetSlotPortee(staff, e.objectSlot);
      // The staff's existing rules are tried first. A new one is added only when none applies and
      // the copy carried a rule, or when a drum hit goes to a TypePorteeSansArmure staff; it is
      // then applied by a second try.
      if (!AppliqueLoiInstrument(staff, &e, o, t, note.instrument) &&
          (note.aLoi || (note.batterie && (*staff)->kind == TypePorteeSansArmure))) {
        if (AjouteLoiSon(staff, note.instrument, 0) >= 0 &&
            !AppliqueLoiInstrument(staff, &e, GetSlotPortee(staff, e.objectSlot), t, note.instrument))
          IxelCollapse("Can't create logical rule");
      }
    }
    // Tracks the furthest end reached. Chained members are left out, since the chord's last member
    // carries the time it takes.
    if (AvanceTemps(e)) etendue = std::max(etendue, decalage + e.duration);
    bool membre = chainePrecedent;
    chainePrecedent = !AvanceTemps(e);
    int32_t r = 0;
    // The rest of a chord joins its first member at the time that one really got, which may differ
    // from the time computed for this record.
    if (membre && !merge) {
      r = InsereSymboleAuTemps(staff, &e, tempsPlace, false, true, 1);
    } else if (e.duration == 0 && !membre) {
      continue;
    } else if (!merge) {
      // The insertion searches from two ticks before t, and the start actually obtained is read
      // back for the chord members that follow.
      r = InsereSymboleAuTemps(staff, &e, t - 2, false, true, 1);
      if (r >= 0) tempsPlace = GetDebutEvenement(staff, r);
    } else if (e.pitch >= 0 && e.duration > 0) {
      // Adding merges notes only: rests leave what the staff holds.
      r = AjouteNoteAuTemps(staff, &e, std::max(t, 0), false);
    }
    if (r < 0) {
      // The slot made for the refused symbol has no user left.
      if (e.objectSlot >= 0) LibereObjetSiVide(staff, e.objectSlot);
      echec = true;
      echecFantome = fantome;
    } else {
      place = true;
    }
  }
  // The paste must fill its span plus the time that CoupeAvant took off, or what follows would
  // move back. With a span of 3840, 960 cut off and symbols reaching 2880, a rest of 1920 is
  // added.
  int64_t total = static_cast<int64_t>(span) + coupe.temps;
  if (echec && !place) {
    // Nothing went in: the staff is left as it was, its cut taken back.
    DefaitCoupe(staff, coupe);
  } else if (!merge && etendue < total) {
    EvenementRecord r;
    InitSymbole(&r, HauteurSilence, Sature(total - etendue));
    const int32_t fin = Sature(static_cast<int64_t>(t0) + etendue);
    // A bar with no room left still gets the time the paste cut off.
    if (InsereSymboleAuTemps(staff, &r, fin - 2, false, true, 1) < 0 && !echec) BoucheTemps(score, staff, fin, r.duration);
  }
  if (echec && (!echecFantome || resteApresEchec) && !IsChargementSilencieux()) AvertissementStr(kMessageCollageRefuse);
  // False means that some record was refused, but those inserted before it remain in the staff.
  return !echec;
}

// Gives a table that the caller must dispose of, one entry per relative staff with its target, or
// null when the clipboard holds no readable record. `span` is both read and enlarged.
Handle ConstruitTableCollage(PartitionHandle score, int32_t m0, int32_t* span) {
  if (score == nullptr || (*score)->staves == nullptr) return nullptr;
  Handle liste = NotesPressePapiers();
  if (liste == nullptr) return nullptr;
  std::vector<EntreeCollage> v;
  bool ok = PourChaqueNote(liste, [&](const NotePressePapiers& n) {
    auto it = std::find_if(v.begin(), v.end(), [&](const EntreeCollage& c) { return c.porteeRelative == n.porteeRelative; });
    if (it == v.end()) {
      EntreeCollage c{};
      c.porteeRelative = n.porteeRelative;
      c.batterie = n.batterie ? 1 : 0;
      c.premierDecalage = Sature(static_cast<int64_t>(n.decalage) - m0);
      c.finMax = c.premierDecalage;
      c.cible = -1;
      v.push_back(c);
      it = v.end() - 1;
    }
    it->finMax = std::max(it->finMax, Sature(static_cast<int64_t>(n.decalage) - m0 + n.symbole.duration));
    if (n.instrument != -1) it->aInstrument = 1;
  });
  IxelDisposeHandle(liste);
  if (!ok || v.empty()) return nullptr;
  // Records may come in any staff order, while the matching below compares each entry with the one
  // before it.
  std::qsort(v.data(), v.size(), sizeof(EntreeCollage), CompareEntreesCollage);
  SelectionNormalisee s;
  GetSelectionNormalisee(score, &s);
  // Each entry takes the next staff that can receive symbols, skipping as many such staves
  // as relative staves are missing from the clipboard.
  int32_t k = s.premiere;
  auto suivante = [&]() {
    while (k <= s.derniere && k < (*score)->staffCount && !PorteeCollable(score, static_cast<int16_t>(k))) ++k;
    return k <= s.derniere && k < (*score)->staffCount ? k++ : -1;
  };
  // With relative staves 0 and 2 and target staves 4, 5 and 6, staff 0 takes 4, 5 is skipped for
  // the missing 1, and 2 takes 6. The same kind of skip is made here for numbers missing before
  // the first entry.
  for (int32_t saut = 0; saut < v[0].porteeRelative; ++saut) suivante();
  for (size_t i = 0; i < v.size(); ++i) {
    if (i > 0) {
      const EntreeCollage& p = v[i - 1];
      // Successive drum entries may share one staff whose rules can tell their sounds apart.
      // partagePortee later becomes the `merge` argument, so the second entry is added over the
      // first and does not push it along.
      if (p.cible >= 0 && p.batterie && v[i].batterie && UtiliseLois((*score)->staves[p.cible])) {
        v[i].cible = p.cible;
        v[i].partagePortee = 1;
        continue;
      }
      for (int32_t saut = 0; saut < v[i].porteeRelative - p.porteeRelative - 1; ++saut) suivante();
    }
    // A target of -1 means that the selection ran out of staves; CollePressePapiers skips such
    // entries.
    v[i].cible = static_cast<int16_t>(suivante());
  }
  int32_t cmax = 0;
  for (int16_t j = 0; j < (*score)->staffCount; ++j) cmax = std::max(cmax, (*(*score)->staves[j])->cutLength);
  int64_t sp = span ? *span : 0;
  // The span is enlarged until no staff needs a negative filling, counting how much less a staff
  // was cut than the one cut most.
  for (const EntreeCollage& c : v)
    if (c.cible >= 0)
      sp = std::max<int64_t>(sp, static_cast<int64_t>(cmax) - std::max((*(*score)->staves[c.cible])->cutLength, 0) + c.finMax);
  // The filling makes finMax + remplissage - cutLength the same for each target. With a span of
  // 3840, a largest cut of 960 and two staves reaching 2880, the uncut one is filled with 0 and
  // the one cut by 960 with 960, so both grow by 2880.
  for (EntreeCollage& c : v)
    if (c.cible >= 0)
      c.remplissage = Sature(sp + std::max((*(*score)->staves[c.cible])->cutLength, 0) - c.finMax - cmax);
  if (span) *span = Sature(sp);
  // The number of entries is not stored: the caller gets it by dividing the handle's size by that
  // of an entry.
  Handle table = IxelNewHandle(static_cast<int32_t>(v.size() * sizeof(EntreeCollage)), FourCC("lcpt"));
  if (table != nullptr) std::memcpy(*table, v.data(), v.size() * sizeof(EntreeCollage));
  return table;
}

void MarqueSymboleColleSelectionne(PorteeHandle staff, NotePressePapiers* note, int32_t, void*) {
  if (staff == nullptr || note == nullptr) return;
  note->symbole.marks = static_cast<uint8_t>(note->symbole.marks | MarqueSelection);
  (*staff)->selectedSymbols = 1;
}

namespace {

// The next record of relative staff `piste` of the open note list (its notes only with
// `notesSeules`), a note's object slot made again on the staff; the marks of the records
// passed over (all of them once `sauter` is set) are freed. False after the last record.
bool LitNotePiste(PorteeHandle staff, int16_t piste, bool notesSeules, bool sauter, NotePressePapiers* note) {
  ObjetPortee slot;
  while (true) {
    std::memset(&slot, 0, sizeof slot);
    if (!LitNoteSuivante(staff, note, &slot, nullptr)) return false;
    EvenementRecord& e = note->symbole;
    const bool aSlot = e.objectSlot == 0;
    // Once `sauter` is set no record passes this test, so the loop runs through the rest of the
    // list and the reader closes it.
    const bool garde = !sauter && note->porteeRelative == piste && !(notesSeules && e.pitch < 0);
    if (garde && aSlot && e.pitch >= 0) {
      RecreeObjet(staff, &e, &slot, note->portee);
      return true;
    }
    if (aSlot) LibereObjetData(&slot);
    if (!garde) continue;
    e.objectSlot = -1;
    return true;
  }
}

}  // namespace

bool ColleNotesBatterie(PartitionHandle score, PorteeHandle staff, int16_t source, int32_t shift, int32_t* rangeStart,
                        int32_t* rangeEnd) {
  if (score == nullptr || staff == nullptr) {
    FermeLectureNotes(true);
    return false;
  }
  // Hits are placed from a time on the grid, and never before the start of the score.
  const int32_t t0 = CaleTempsGrillePortee(staff, std::max((*score)->selectionStart, 0), nullptr);
  // The range is widened and never replaced, so the caller must give it a starting value.
  if (rangeStart != nullptr) *rangeStart = std::min(*rangeStart, t0);
  // The finest grid while the hits go in; the staff then takes the finest one they need.
  const int16_t division = (*staff)->fichier.DefaultDrumDivision;
  (*staff)->fichier.DefaultDrumDivision = 48;
  DebutBlocageMaj(score);
  bool echec = false;
  NotePressePapiers note;
  while (LitNotePiste(staff, source, true, echec, &note)) {
    EvenementRecord& e = note.symbole;
    // Each hit goes at its own copied time (moved back by the shift), not after the one
    // before: the hits of a copied chord stay together.
    const int32_t t = Sature(static_cast<int64_t>(t0) + note.decalage - shift);
    e.pitch = 0;
    if (InsereSymboleAuTemps(staff, &e, t, true, true, 1) < 0) {
      if (e.objectSlot >= 0) LibereObjetSiVide(staff, e.objectSlot);
      // The next read is told to skip, which empties the list, and the grid and update lock below
      // are still put right.
      echec = true;
      continue;
    }
    if (rangeEnd != nullptr) *rangeEnd = std::max(*rangeEnd, Sature(static_cast<int64_t>(t) + e.duration));
  }
  (*staff)->fichier.DefaultDrumDivision = static_cast<int16_t>(CalculeSubdivisionPortee(staff, division));
  (*staff)->gridSubdivision = (*staff)->fichier.DefaultDrumDivision;
  // The events are rebuilt once the final grid is known and while updates are still held back.
  ReconstruitEvenements(staff, 0);
  FinBlocageMaj(score);
  return !echec;
}

void CollePistePianoRoll(PartitionHandle score, PorteeHandle staff, int16_t track, int32_t shift,
                         int32_t* rangeStart, int32_t* rangeEnd) {
  if (score == nullptr || staff == nullptr) {
    FermeLectureNotes(true);
    return;
  }
  EngineMarkPartSungDirty(staff);
  int32_t t = CaleTempsGrillePortee(staff, std::max((*score)->selectionStart, 0), nullptr);
  if (rangeStart != nullptr) *rangeStart = std::min(*rangeStart, t);
  DebutBlocageMaj(score);
  bool echec = false;
  NotePressePapiers note;
  // Unlike the drum paste, this asks for rests too, because the position is built up from
  // durations and the rests hold the gaps.
  while (LitNotePiste(staff, track, false, echec, &note)) {
    EvenementRecord& e = note.symbole;
    note.decalage -= shift;
    if (e.pitch >= 0 && AjouteEvenementPianoRoll(staff, &e, t, 0) < 0) {
      if (e.objectSlot >= 0) LibereObjetSiVide(staff, e.objectSlot);
      echec = true;
      continue;
    }
    // Chained members leave t where it is, so a chord shares one start. A rest of 240 followed by
    // a chord puts the chord 240 ticks after the paste point.
    if (AvanceTemps(e)) t = Sature(static_cast<int64_t>(t) + e.duration);
    if (e.pitch >= 0 && rangeEnd != nullptr) *rangeEnd = std::max(*rangeEnd, t);
  }
  // In free time the roll keeps its notes off the grid, so the grid is recomputed only when that
  // is off.
  if ((*staff)->pianoRoll.rollFreeTime == 0) {
    (*staff)->fichier.DefaultDrumDivision =
        static_cast<int16_t>(CalculeSubdivisionPortee(staff, (*staff)->gridSubdivision));
    (*staff)->gridSubdivision = (*staff)->fichier.DefaultDrumDivision;
    ReconstruitEvenements(staff, 0);
  }
  FinBlocageMaj(score);
}

int32_t CollePressePapiers(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return 1;
  if (HasScrapSound() && SelectionContientPisteAudio(score)) InsereScrapSonSelection(score, nullptr);
  DebutBlocageMaj(score);
  SetDebutCollageEnAttente(-9999);
  int32_t span = 0;
  int32_t m0 = LitEtenduePressePapiers(&span, nullptr);
  int32_t debut = (*score)->selectionStart, fin = -1;
  int32_t longueur, portees;
  const bool symboles = MasqueSymboles() && LitSelc(&longueur, &portees);
  // Individually selected symbols are merged into the staves at the earliest one's time, while an
  // active range has symbols inserted at its start.
  if (symboles && EstSelectionEvenements(score)) {
    int16_t premiere = -1;
    int32_t t = -1;
    GetPositionCollageSymboles(score, &premiere, nullptr, &t, nullptr);
    // The table is built only as a check that the list can be read, and is disposed of at once.
    // This happens before the selection is touched, so bad data leaves it alone.
    Handle table = premiere >= 0 ? ConstruitTableCollage(score, m0, nullptr) : nullptr;
    if (table != nullptr) {
      IxelDisposeHandle(table);
      // ColleSymbolesPortee takes its paste point from selectionStart, so the field is lent for
      // the loop and put back after it. The old symbols are deselected first, as the callback
      // selects the pasted ones.
      DeselectionneSymboles(score);
      (*score)->selectionStart = t;
      for (int16_t k = premiere; k < (*score)->staffCount; ++k) {
        if (!IsPorteeAffichee(score, k)) continue;
        OuvreLectureNotesPressePapiers();
        int32_t a, b;
        if (!ColleSymbolesPortee(score, (*score)->staves[k], static_cast<int16_t>(k - premiere), 1, m0, 0, &a, &b,
                                 MarqueSymboleColleSelectionne, nullptr))
          break;
      }
      (*score)->selectionStart = debut;
    }
    RelieLiaisons(score);
    UpdateSymbolSelectionFlags(score);
  } else if (symboles && EstSelectionActive(score)) {
    Handle table = ConstruitTableCollage(score, m0, &span);
    if (table != nullptr && SelectionMajoritePortees(score)) {
      // Over most of the staves the paste makes room: as many measures as it covers.
      int16_t m1 = 0;
      GetMesuresSelection(score, &m1, nullptr, 0);
      // A paste that starts inside a measure inserts the new ones after it.
      if (GetTempsDebutMesure(score, m1) < debut) ++m1;
      // With bars of 3840, a paste at 3840 with a stored length of 3842 reaches 7685, one measure
      // further on, so one measure is inserted.
      int32_t m2 = MesureDe(score, Sature(static_cast<int64_t>(debut) + longueur + 3));
      if (m2 > m1)
        InsereMesures(score, m1, static_cast<int16_t>(m2 - m1), false, nullptr, true, true, InsertionTout, true);
    }
    if (table != nullptr) {
      int32_t n = IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(EntreeCollage));
      for (int32_t i = 0; i < n; ++i) {
        // The entry is copied out of the handle, whose block could move during the calls that
        // follow.
        EntreeCollage c = reinterpret_cast<const EntreeCollage*>(*table)[i];
        if (c.cible < 0) continue;
        PorteeHandle staff = (*score)->staves[c.cible];
        if ((*staff)->kind == TypePorteeType3 || (*staff)->kind == TypePorteeAudio) continue;
        // Each staff needs its own pass, since the one before consumed the list.
        OuvreLectureNotesPressePapiers();
        if ((*staff)->kind == TypePorteeBatterie) {
          // `a` starts at the paste point and `b` at -1 because the drum and piano roll functions
          // only widen the range they are given.
          int32_t a = (*score)->selectionStart, b = -1;
          ColleNotesBatterie(score, staff, c.porteeRelative, m0, &a, &b);
          fin = std::max(fin, b);
          continue;
        }
        if ((*staff)->kind == TypePorteePianoRoll) {
          int32_t a = (*score)->selectionStart, b = -1;
          CollePistePianoRoll(score, staff, c.porteeRelative, m0, &a, &b);
          fin = std::max(fin, b);
          continue;
        }
        int32_t a, b;
        // partagePortee goes in as `merge`, and the span is the entry's own extent plus the
        // filling that keeps the staves level.
        ColleSymbolesPortee(score, staff, c.porteeRelative, c.partagePortee, m0,
                            Sature(static_cast<int64_t>(c.finMax) + c.remplissage), &a, &b, nullptr, nullptr);
        fin = std::max(fin, b);
      }
      IxelDisposeHandle(table);
      // The link ids are kept until the last staff is done, so that the two ends of a link pasted
      // on different staves can get the same new id. The links are then joined again.
      LibereTableIdsLiaisons();
      RelieLiaisons(score);
    }
  }
  // The pasted symbols may reach past the last measure, so the number of measures is adjusted
  // before the kinds that attach to measures are pasted.
  AjusteNbMesures(score, true);
  const uint16_t masque = FiltreContenuPressePapiers;
  if (masque & 0x0200) ColleActionsMesure(score);
  if (masque & 0x0400) ColleSignatures(score);
  if (masque & 0x0800) EngineColleReglages(score);
  if (masque & 0x0100) CollePropMesures(score);
  if (masque & kMasqueTextes) ColleTextes(score);
  if (masque & 0x0020) CollePressePapiersGraphiques(score);
  if (masque & 0x0040) EngineColleNuances(score);
  if (EstSelectionActive(score) && !EstSelectionEvenements(score)) ColleCourbesPressePapiers(score);
  ColleFXPressePapiers(score);
  ColleDiagrammesPresse(score);
  ColleBandesMesures(score, false);
  FinBlocageMaj(score);
  // `fin` is the furthest end reached by a staff, so the selection afterwards covers what was
  // pasted.
  if (EstSelectionActive(score) && !EstSelectionEvenements(score)) SelectionneApresCollage(score, debut, fin);
  if ((*score)->document) InvalideZonePartition((*score)->document, 0);
  return 1;
}

int32_t AjoutePressePapiers(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return 1;
  if (HasScrapSound() && SelectionContientPisteAudio(score)) MixeScrapSonSelection(score);
  DebutBlocageMaj(score);
  SetDebutCollageEnAttente(-9999);
  int32_t span = 0;
  int32_t m0 = LitEtenduePressePapiers(&span, nullptr);
  int32_t l, s;
  ColleBandesMesures(score, true);
  Handle liste = MasqueSymboles() && LitSelc(&l, &s) ? NotesPressePapiers() : nullptr;
  // Damaged data adds nothing: every record is read once before any staff changes.
  bool sain = liste != nullptr && PourChaqueNote(liste, [](const NotePressePapiers&) {});
  IxelDisposeHandle(liste);
  if (sain && EstSelectionActive(score)) {
    SelectionNormalisee sel;
    GetSelectionNormalisee(score, &sel);
    // No table is built here: relative staff r goes to the r-th staff of the selection. A tempo
    // staff takes nothing but still uses up its number.
    for (int32_t k = sel.premiere; k <= sel.derniere; ++k) {
      PorteeHandle staff = (*score)->staves[k];
      if ((*staff)->kind == TypePorteeTempo) continue;
      OuvreLectureNotesPressePapiers();
      int32_t a, b;
      // Merging with a span of 0 neither cuts nor fills: notes are laid over what the staff holds,
      // and the time that follows does not move.
      ColleSymbolesPortee(score, staff, static_cast<int16_t>(k - sel.premiere), 1, m0, 0, &a, &b, nullptr, nullptr);
    }
    LibereTableIdsLiaisons();
    RelieLiaisons(score);
  }
  const uint16_t masque = FiltreContenuPressePapiers;
  if (masque & 0x0200) ColleActionsMesure(score);
  if (masque & 0x0400) ColleSignatures(score);
  if (masque & 0x0800) EngineColleReglages(score);
  if (masque & 0x0100) CollePropMesures(score);
  if (masque & kMasqueTextes) ColleTextes(score);
  if (masque & 0x0020) CollePressePapiersGraphiques(score);
  if (masque & 0x0040) EngineColleNuances(score);
  ColleFXPressePapiers(score);
  ColleDiagrammesPresse(score);
  FinBlocageMaj(score);
  if ((*score)->document) InvalideZonePartition((*score)->document, 0);
  return 1;
}

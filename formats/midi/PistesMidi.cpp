// Reading the tracks of a MIDI file into a score: notes paired and placed on the staff of
// their track and channel, tempo marks, signatures, markers, lyrics and staff names.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/editing/Editing.h"
#include "engine/text/OSTTEXT.h"
#include "engine/chords/Dynamiques.h"
#include "engine/devices/CartesMidi.h"
#include "engine/dialoghelpers/Progression.h"
#include "engine/editing/Metrique.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/links/NuancesVelocites.h"
#include "engine/playback/PedalesSustain.h"
#include "engine/playback/TableTempo.h"
#include "engine/prefs/Interruption.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/PorteesParticulieres.h"
#include "engine/score/Portee.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/midi/FichiersMidi.h"
#include "formats/midi/LectureMidiInterne.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/errors/IxelErrors.h"

namespace midifichier {

namespace {

// Longest text event kept, in bytes: TexteEvenement cuts there before it logs or uses the text.
constexpr int32_t kMaxTexte = 254;
constexpr int32_t kMaxChamp = 1021;
constexpr int32_t kDureeMinimale = 2520;  // a sixty-fourth
// A longer note is cut into pieces by CreeNoteMidi. Since notes end by kFinMaxPartition, about
// 1.07 billion, two pieces are the most a note can need.
constexpr int32_t kDureeMaxEvenement = 1000000000;
// Notes end before this score time, so that a staff's summed durations and the rests that
// complete its last measure stay within 32 bits.
constexpr int64_t kFinMaxPartition = INT32_MAX / 2;
// A marker's text block spans a measure of 4/4.
constexpr int32_t kDureeMarqueur = 161280;

// One track's cursor and everything that belongs to the track rather than to a channel. The index
// is the track's position in gL.pistes, and notes and staves refer back to the track through it.
struct PisteLue {
  int16_t index = 0;
  LecteurPiste lecteur{nullptr, 0};
  int16_t port = 0;
  std::string nom, nomInstrument, paroles;
  // Made by the first lyric of the track and null until then. The pending text in paroles starts
  // at tempsParoles, a file time, and becomes a block when a later syllable or the end of the
  // reading closes it.
  PorteeHandle porteeParoles = nullptr;
  int64_t tempsParoles = 0;
  bool tablature = false;
  uint8_t nbCordes = 0, octetAccordage = 0, canalTablature = 0;
  uint8_t cordes[16] = {};
  // String, effect and extra byte announced by meta 0x11 for the next note-on of the tablature
  // channel; 255 means that no string is announced.
  uint8_t cordeSuivante = 255, effetSuivant = 0, extraSuivant = 0;
  int16_t dernierePedale = -1;
};

// A note goes through three states: sounding (actif, fin negative), closed (actif, fin set by
// NoteOff) and free (not actif), when its place in gL.notes can be taken again. Program, bank and
// tuning are copied at the note-on, so a change made while it sounds does not move it to another
// staff.
struct NoteAttente {
  bool actif = false;
  uint8_t canal = 0;
  int16_t programme = -1;
  int16_t banque = -1;
  uint8_t cle = 0, velocite = 0;
  int16_t piste = 0;
  int64_t debut = 0, fin = -1;
  int8_t corde = -1, frette = -1;
  uint8_t effet = 0, extra = 0;
  int8_t decalage = 0;  // semitones of the coarse tuning at the note-on
};

// Ties a staff to the track it was made for, so that PorteePourCanal can find it again; the tempo
// staff carries track -1.
struct PorteeLue {
  PorteeHandle staff;
  int16_t piste;
};

// The pedal marks the reader laid on a staff: while the staff holds only those, made in time
// order, a new event's scan starts at the marks near its time.
struct PedalesLues {
  PorteeHandle staff;
  int32_t marques;  // the staff's mark count after the last event; -1: scan them all
  int32_t dernier;  // the last event's time
};

struct TempoLu {
  int32_t temps;  // score ticks
  double tempo;   // beats per minute
};

// Kept after use: staves made later in the reading receive the whole list, so that they carry the
// same keys as the older ones.
struct ArmureLue {
  int16_t mesure;
  ArmureRecord armure;
};

// The reader of one file; one reading runs at a time, on the main thread.
struct Lecture {
  PartitionHandle score = nullptr;
  int32_t division = kDivisionDefaut;
  int32_t typeParoles = kParolesMidi;
  int32_t canalBatterie = 9;  // 0-based; -2 automatic (8 and 9); -1 none
  std::vector<PisteLue> pistes;
  std::vector<NoteAttente> notes;
  std::vector<PorteeLue> portees;
  std::vector<PedalesLues> pedales;
  std::vector<TempoLu> tempos;
  std::vector<ArmureLue> armures;
  // Shared by all tracks: a program or bank change read in one track applies to the later notes of
  // the same channel in another.
  CanalMidiLu canaux[16];
  // Last signature and key placed, so that repeats are skipped. The key starts at -999 because -1
  // is a real value, one flat.
  int32_t signature[2] = {-1, -1};
  int32_t armure[2] = {-999, -999};
  bool avertiMeta = false;
  bool instrumentRefuse = false;
  // The undecoded text events, one per line feed, from which ChoisitCodePage picks the code page.
  std::string journal;
  CrochetInstrumentMidi crochet = nullptr;
  // With an outside reader's hook, the program each slot was made for as the file names it
  // (the slot holds the hooked program).
  std::vector<int16_t> programmesLus;
  Handle carte = nullptr;  // the import instrument map, not owned
  // Text blocks wait for the code page of the file's texts, chosen once all are read.
  struct BlocAttente {
    PorteeHandle staff;
    int32_t kind, top, start, end;
    std::string texte;
  };
  std::vector<BlocAttente> blocs;
};

Lecture gL;
ChampsMidi gChamps;
// Ticks a quarter for data read without a header, which cannot give its own division.
int32_t gDivisionExterne = kDivisionDefaut;
[[maybe_unused]] const bool kPistesMidiDivisionExterneReset = RegisterStateReset(StateLayer::kUpper, [] {
  gL = Lecture{};
  gChamps = ChampsMidi{};
  gDivisionExterne = kDivisionDefaut;
});

// The score time of a file time; -1 past the score's time limit, where no mark is made.
int32_t TempsDansPartition(int64_t temps) {
  const int32_t t = VersTicksPartition(temps, gL.division);
  return t >= kFinMaxPartition ? -1 : t;
}

// The beats a minute of a tempo event's microseconds a quarter, within what a score holds.
double TempoDansPartition(uint32_t microsecondes) {
  // A tempo event of 500000 gives 120 beats a minute. The caller leaves out zero, which would
  // divide by zero.
  return std::clamp(60000000.0 / microsecondes, static_cast<double>(kTempoMin), static_cast<double>(kTempoMax));
}

// With canalBatterie at -1 no channel from 0 to 15 matches, so no staff is made a drum staff.
bool EstBatterie(int32_t canal) {
  if (gL.canalBatterie == -2) return canal == 8 || canal == 9;
  return canal == gL.canalBatterie;
}

std::string Coupe(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// A text that does not fit with its trailing space is dropped whole, not cut: a field of 1000
// bytes takes 20 more but not 21.
void AjouteAuChamp(std::string* champ, const std::string& texte) {
  if (champ->size() + texte.size() + 1 <= static_cast<size_t>(kMaxChamp)) {
    *champ += texte;
    *champ += ' ';
  }
}

// Drum programs are 125 apart from 20000, those from 64 up falling back to 20000: program 8 gives
// 21000. Otherwise the high seven bits of the bank fill the last two digits with units and tens
// exchanged, and the hundreds are dropped: program 5 with high bank 12 gives 521, and with 127
// gives 572.
int32_t NumeroInstrumentDefaut(int16_t programme, int16_t banque, bool batterie) {
  const int32_t p = programme < 0 ? 0 : programme;
  if (batterie) return 20000 + (p >= 64 ? 0 : p) * 125;
  const int32_t m = banque < 0 ? 0 : (banque >> 7) & 0x7F;
  return p * 100 + m % 10 * 10 + m / 10 - m / 100 * 10;
}

// Null when the staff has no score, no instrument table or an index outside it. The result points
// into the score's table, so take it again after a slot has been added.
InstrumentRecord* InstrumentPortee(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  const int16_t n = (*staff)->instrumentIndex;
  if (score == nullptr || (*score)->instruments == nullptr || n < 0 || n >= (*score)->instrumentCount) return nullptr;
  return &(*score)->instruments[n];
}

// Fills a slot from the channel's state. A negative program is stored as 0 with valeur 1, which
// lets PorteePourCanal complete the same slot once the program is known. A negative bank means
// that none was sent, which is kept apart from an explicit bank 0.
void InitInstrumentCanal(PartitionHandle score, int16_t slot, int16_t port, int16_t canal, int16_t programme,
                         int16_t banque) {
  InstrumentRecord& r = (*score)->instruments[slot];
  r.canal = canal;
  r.port = port >= 0 && port < 12 ? port : 0;
  r.source = FourCC("midi");
  r.valeur = programme < 0 ? 1 : 0;  // program still unknown
  r.programme = static_cast<int16_t>(programme < 0 ? 0 : programme);
  r.IsMidiBankChange = banque >= 0 ? 1 : 0;
  r.MidiBankChange = static_cast<int16_t>(banque < 0 ? 0 : banque);
  r.batterie = EstBatterie(canal) ? 1 : 0;
  // An outside reader's hook gives the program before the number is made from it.
  if (gL.crochet != nullptr) {
    // The program is remembered as the file gave it, because r.programme is about to be replaced
    // by the hook's answer. Slots skipped when the list grows hold -1, meaning that nothing is
    // remembered.
    if (slot >= 0 && slot < 4096) {
      if (gL.programmesLus.size() <= static_cast<size_t>(slot)) gL.programmesLus.resize(static_cast<size_t>(slot) + 1, -1);
      gL.programmesLus[static_cast<size_t>(slot)] = r.programme;
    }
    // The hook receives the program as read, -1 included, and the bank twice: first with a missing
    // bank turned into 0, then as read.
    r.programme = gL.crochet(score, slot, canal, programme, static_cast<int16_t>(banque < 0 ? 0 : banque), banque);
  }
  r.numero = NumeroInstrumentDefaut(gL.crochet != nullptr ? r.programme : programme, banque, r.batterie != 0);
  r.noteBatterie = 0;
  // The import instrument map, when the settings name one, gives the number.
  if (gL.carte != nullptr) CalculeNumeroInstrumentMidi(gL.carte, &r);
}

// The index is the lasting link between staff and instrument; the pointer is derived from it. An
// index outside the table gives a null pointer.
void RattacheInstruments(PartitionHandle score) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    const int16_t n = (*s)->instrumentIndex;
    (*s)->instrument = n >= 0 && n < (*score)->instrumentCount ? &(*score)->instruments[n] : nullptr;
  }
}

// A plain staff for the track, with an instrument slot (without channel when canal < 0).
PorteeHandle NouvellePorteePiste(PartitionHandle score, int32_t kind, int16_t piste, int16_t canal, int16_t programme,
                                 int16_t banque) {
  // Returns null when either the slot or the staff is refused. The failure is reported once per
  // reading, since every following note would run into it again.
  const int16_t slot = AllocInstrumentSlot(score);
  if (slot < 0) {
    if (!gL.instrumentRefuse) IxelCollapse("Impossible de creer l'instrument");
    gL.instrumentRefuse = true;
    return nullptr;
  }
  PorteeHandle staff = CreePorteeAvecClef(score, kind, 1, false);
  if (staff == nullptr) {
    if (!gL.instrumentRefuse) IxelCollapse("Impossible de creer l'instrument");
    gL.instrumentRefuse = true;
    return nullptr;
  }
  (*staff)->instrumentIndex = slot;
  (*staff)->cleImport = piste;
  // Every staff is linked again, not just the new one, because the others hold direct pointers
  // into the table that has just received a slot.
  RattacheInstruments(score);
  if (canal >= 0) {
    const int16_t port = piste >= 0 && piste < static_cast<int16_t>(gL.pistes.size()) ? gL.pistes[piste].port : 0;
    InitInstrumentCanal(score, slot, port, canal, programme, banque);
  } else {
    (*score)->instruments[slot].canal = -1;
  }
  // Keys read before this staff existed are replayed on it; without this, a track whose first note
  // comes after the key signature would be left without it.
  for (const ArmureLue& a : gL.armures) {
    ChangeArmurePortee(score, staff, a.mesure, &a.armure, 0);
    if (PorteeAvecArmure(staff)) AppliqueAuxPortees(score, staff, a.mesure, ReglageArmure, ReglageArmure);
  }
  // Listed last, once the staff is complete; from here on PorteePourCanal can return it.
  gL.portees.push_back(PorteeLue{staff, piste});
  return staff;
}

// Finds the staff for a note or pedal, or makes one. Melodic staves match on track, channel,
// program and bank; drum staves ignore the track, so that drums spread over several tracks meet on
// one staff. For example, notes sent before any program open a staff, program 40 then takes that
// staff over, and a later program 41 opens a second one.
PorteeHandle PorteePourCanal(PartitionHandle score, int16_t piste, int16_t canal, int16_t programme, int16_t banque) {
  const bool batterie = EstBatterie(canal);
  for (const PorteeLue& p : gL.portees) {
    const int32_t kind = (*p.staff)->kind;
    if (kind == TypePorteeType3 || kind == TypePorteeTempo) continue;
    InstrumentRecord* r = InstrumentPortee(p.staff);
    if (r == nullptr || r->canal != canal) continue;
    if (!batterie && p.piste != piste) continue;
    // With no program known yet, the first staff of this channel will do, whatever its instrument.
    if (programme < 0) return p.staff;
    // The slot was made before the program was known, so it is completed in place and the earlier
    // notes take the new instrument too.
    if (r->valeur == 1) {
      InitInstrumentCanal(score, (*p.staff)->instrumentIndex, r->port, canal, programme, banque);
      return p.staff;
    }
    // A channel that never sent a bank matches only a slot without one; an explicit bank 0 counts
    // as a different instrument.
    const bool banques = banque < 0 ? r->IsMidiBankChange == 0 : r->IsMidiBankChange != 0 && r->MidiBankChange == banque;
    // A hooked slot answers to the program the file named, not to the one the hook gave.
    const size_t slot = static_cast<size_t>(std::max<int16_t>((*p.staff)->instrumentIndex, 0));
    const int16_t lu = gL.crochet != nullptr && slot < gL.programmesLus.size() && gL.programmesLus[slot] >= 0
                           ? gL.programmesLus[slot]
                           : r->programme;
    if (lu == programme && banques) return p.staff;
  }
  const PisteLue* t = piste >= 0 && piste < static_cast<int16_t>(gL.pistes.size()) ? &gL.pistes[piste] : nullptr;
  // Only the channel named by meta 0x10 gets a tablature; the track's other channels stay on
  // ordinary staves.
  const bool tab = t != nullptr && t->tablature && t->canalTablature == canal;
  PorteeHandle staff = NouvellePorteePiste(score, tab ? TypePorteeTablature : TypePorteeNotation, piste, canal,
                                           programme, banque);
  return staff;
}

// Enough measures for a time.
void AssureMesures(PartitionHandle score, int32_t temps) {
  // Adds measures one at a time until the start of the measure after the last lies beyond the
  // time. The comparison is strict, so a time exactly on the closing bar line gets a measure of
  // its own: in 4/4, time 161280 needs two measures. The measure limit stops the loop even when
  // the time has not been reached.
  for (int guard = 0; guard < kMaxMesuresPartition; ++guard) {
    const int32_t n = (*score)->measureCount;
    if (n >= kMaxMesuresPartition || GetTempsDebutMesure(score, n) > temps) return;
    const int32_t ancien = n;
    AjouteMesuresFin(score, 1);
    (*score)->measureCount = ancien + 1;
  }
}

// The note mark kind of a meta 0x11 effect code, 0 for none.
int16_t KindEffetMidi(uint8_t code) {
  static constexpr int16_t kKinds[27] = {0, 1, 2, 4, 5, 0, 0, 19, 20, 35, 21, 31, 8, 11, 11, 16, 10, 9, 9, 15, 14, 17, 18, 0, 35, 21, 31};
  // A code past the end of the table gives 0, like the entries that hold 0, and CreeNoteMidi then
  // adds no mark.
  return code < 27 ? kKinds[code] : 0;
}

// Places a closed note on its staff in score ticks. False means that the staff or the event was
// refused; a note starting past the time limit is left out but returns true, so that
// VideNotesFermees goes on with the others.
bool CreeNoteMidi(PartitionHandle score, const NoteAttente& n) {
  PorteeHandle staff = PorteePourCanal(score, n.piste, n.canal, n.programme, n.banque);
  if (staff == nullptr) return false;
  int64_t duree = VersTicksPartition(n.fin - n.debut, gL.division);
  // A note closed at its own start, or too short to make one score tick, is still written, as a
  // sixty-fourth.
  if (duree < 1) duree = kDureeMinimale;
  int64_t debut = VersTicksPartition(n.debut, gL.division);
  if (debut >= kFinMaxPartition) return true;
  // Cut so that start plus length never passes the limit, which also keeps the conversions to 32
  // bits below in range.
  duree = std::min<int64_t>(duree, kFinMaxPartition - debut);
  bool premier = true;
  while (duree > 0) {
    const int32_t d = static_cast<int32_t>(std::min<int64_t>(duree, kDureeMaxEvenement));
    EvenementRecord rec{};
    // The coarse tuning is added here, and the sum is held within the MIDI keys: key 120 raised by
    // 12 becomes 127.
    InitSymbole(&rec, std::clamp(n.cle + n.decalage, 0, 127), d);
    rec.velocity = n.velocite;
    rec.volume = 100;
    // String in the high byte, fret in the low one: string 2, fret 5 gives 517. Without a string
    // the link stays 0.
    if (n.corde >= 0) rec.secondLink = static_cast<int16_t>(n.corde * 256 + (n.frette & 0xFF));
    const int32_t index = AjouteNoteAuTemps(staff, &rec, static_cast<int32_t>(debut), false);
    if (index < 0) return false;
    // The effect of meta 0x11 marks the note's first piece.
    if (const int16_t kind = KindEffetMidi(n.effet); kind != 0 && premier) {
      if (AjouteMarqueEvenement(staff, index, kind, 0, 0, 0, false) >= 0 && (kind == 1 || kind == 2))
        SetValeurObjetSymbole(staff, index, 250);
    }
    premier = false;
    duree -= d;
    debut += d;
    if (debut > INT32_MAX) break;
  }
  return true;
}

// Turns the closed notes of a channel into events; false when one was refused.
bool VideNotesFermees(PartitionHandle score, int32_t canal) {
  for (NoteAttente& n : gL.notes) {
    // A negative channel empties all of them, as at the end of the reading. Notes still sounding
    // are passed over.
    if (!n.actif || n.fin < 0 || (canal >= 0 && n.canal != canal)) continue;
    // Freed before the note is created, so a refused note is not tried again on the next call.
    n.actif = false;
    if (!CreeNoteMidi(score, n)) return false;
  }
  return true;
}

// Opens a note, after first turning the closed notes of its channel into events. This regular
// emptying is what lets gL.notes stay small and its places be reused. When one of those notes is
// refused, the new one is dropped as well.
void NoteOn(PartitionHandle score, PisteLue& t, uint8_t canal, uint8_t cle, uint8_t velocite, int64_t temps) {
  if (!VideNotesFermees(score, canal)) return;
  NoteAttente n;
  n.actif = true;
  n.canal = canal;
  n.programme = gL.canaux[canal].programme;
  n.banque = gL.canaux[canal].banque;
  n.cle = cle & 0x7F;
  // Coarse tuning moves the sounding pitch by whole semitones.
  n.decalage = static_cast<int8_t>(std::clamp((gL.canaux[canal].accordGrossier - 8192) / 128, -127, 127));
  n.velocite = velocite & 0x7F;
  n.piste = t.index;
  n.debut = temps;
  // The announced string counts only if it exists in the tuning. The fret is the distance from the
  // open string: key 64 on a string tuned to 59 is fret 5.
  if (t.tablature && t.canalTablature == canal && t.cordeSuivante != 255 && t.cordeSuivante < t.nbCordes) {
    n.corde = static_cast<int8_t>(t.cordeSuivante);
    n.frette = static_cast<int8_t>(static_cast<int32_t>(n.cle) - t.cordes[t.cordeSuivante]);
    n.effet = t.effetSuivant;
    n.extra = t.extraSuivant;
  }
  // Cleared even when the string was out of range, so that one meta 0x11 never reaches a second
  // note.
  if (t.tablature && t.canalTablature == canal) {
    t.cordeSuivante = 255;
    t.effetSuivant = 0;
    t.extraSuivant = 0;
  }
  for (NoteAttente& s : gL.notes)
    if (!s.actif) {
      s = n;
      return;
    }
  gL.notes.push_back(n);
}

void NoteOff(const PisteLue& t, uint8_t canal, uint8_t cle, int64_t temps) {
  cle &= 0x7F;
  // The note's own track comes first, and only one note is closed, so that two tracks playing the
  // same key on the same channel each keep their own length.
  for (NoteAttente& n : gL.notes)
    if (n.actif && n.fin < 0 && n.canal == canal && n.cle == cle && n.piste == t.index) {
      n.fin = temps;
      return;
    }
  // Reached when the track holds no such note: the note-off then closes this key wherever it
  // sounds on the channel, for files that put the two ends in different tracks.
  for (NoteAttente& n : gL.notes)
    if (n.actif && n.fin < 0 && n.canal == canal && n.cle == cle) n.fin = temps;
}

// Moves the pending lyrics to gL.blocs, ending one tick before the next syllable. Both times come
// in as file times. Does nothing without a staff or text.
void PlaceParolesAttente(PisteLue& t, int64_t fin) {
  if (t.porteeParoles == nullptr || t.paroles.empty()) return;
  const int32_t debut = TempsDansPartition(t.tempsParoles);
  // Lyrics starting past the time limit are dropped; clearing them keeps them from being joined to
  // a later syllable.
  if (debut < 0) {
    t.paroles.clear();
    return;
  }
  int32_t f = static_cast<int32_t>(std::min<int64_t>(VersTicksPartition(fin, gL.division), kFinMaxPartition) - 1);
  // Two file times can fall on the same score tick, which would put the end before the start.
  if (f < debut) f = debut;
  gL.blocs.push_back({t.porteeParoles, gL.typeParoles == kParolesStyle ? 0 : 1, 16, debut, f, t.paroles});
  t.paroles.clear();
}

// Gathers syllables of the same time into one text and closes it when a later one arrives. The
// text is taken by value because line marks are rewritten in it.
void Syllabe(PartitionHandle score, PisteLue& t, std::string texte, int64_t temps) {
  if (t.porteeParoles == nullptr) {
    t.porteeParoles = CreePorteeAvecClef(score, TypePorteeType3, 1, false);
    if (t.porteeParoles == nullptr) return;
    (*t.porteeParoles)->selected = 0;
    (*t.porteeParoles)->cleImport = t.index;
    (*t.porteeParoles)->instrumentIndex = -1;
    gL.portees.push_back(PorteeLue{t.porteeParoles, t.index});
  }
  // Texts starting with @ are file information, not sung words. The lyric staff has already been
  // made by then.
  if (!texte.empty() && texte[0] == '@') return;
  if (gL.typeParoles == kParolesKaraoke && !texte.empty()) {
    // The mark becomes one or two returns (in place: GCC 12 warns wrongly on "..." + string).
    if (texte[0] == '\\') {
      texte[0] = '\r';
      texte.insert(texte.begin(), '\r');
    } else if (texte[0] == '/') {
      texte[0] = '\r';
    }
  }
  for (char& c : texte)
    if (c == '\n') c = '\r';
  // The pending text is closed before the new time is stored, since its block needs the old start
  // and takes the new syllable's time as its end.
  if (temps > t.tempsParoles && !t.paroles.empty()) PlaceParolesAttente(t, temps);
  if (t.paroles.empty()) t.tempsParoles = temps;
  // A syllable that would take the text past 253 bytes is left out whole.
  if (t.paroles.size() + texte.size() <= 253) t.paroles += texte;
}

PorteeHandle PremierePortee(PartitionHandle score, int16_t piste) {
  // A staff made with channel -1 is never matched by PorteePourCanal, whose channels run from 0 to
  // 15, so notes do not land on it.
  if ((*score)->staffCount < 2) NouvellePorteePiste(score, TypePorteeNotation, piste, -1, -1, -1);
  return (*score)->staffCount > 0 ? (*score)->staves[0] : nullptr;
}

// Sorts a text event by type and by the lyric mode: in karaoke mode the syllables come from type
// 0x01, in style mode from 0x06, otherwise from 0x05. The rest goes to the track names, the title
// fields or a marker block.
void TexteEvenement(PartitionHandle score, PisteLue& t, uint8_t type, std::string texte, int64_t temps) {
  texte = Coupe(texte, kMaxTexte);
  // Logged before any sorting, so that every text counts in the choice of the code page, even one
  // that is not shown.
  gL.journal += texte;
  gL.journal += '\n';
  // Handled as plain text from here on, its first byte replaced by a space.
  if (type == 0x4B && !texte.empty()) {
    texte[0] = ' ';
    type = 0x01;
  }
  if (type == 0x01) {
    // This header switches the mode for all tracks from here on. The fields are emptied because a
    // track name read earlier may have filled the title, and the @T lines below only write to
    // empty fields.
    if (strcasecmp(texte.c_str(), "@KMIDI KARAOKE FILE") == 0) {
      gL.typeParoles = kParolesKaraoke;
      gChamps.titre.clear();
      gChamps.second.clear();
      gChamps.troisieme.clear();
    }
    if (!texte.empty() && texte[0] == '@') {
      if (t.nom.empty()) t.nom = "Paroles";
      // Successive @T lines fill title, second and third field in order, each taking the first one
      // still empty; once all three are filled, further ones are ignored.
      if (texte.rfind("@T", 0) == 0) {
        std::string* champs[] = {&gChamps.titre, &gChamps.second, &gChamps.troisieme};
        for (std::string* c : champs)
          if (c->empty()) {
            *c = texte.substr(2);
            break;
          }
      } else if (texte.rfind("@I", 0) == 0) {
        AjouteAuChamp(&gChamps.troisieme, texte.substr(2));
      }
      if (gL.typeParoles == kParolesKaraoke) Syllabe(score, t, texte, temps);
      return;
    }
    if (gL.typeParoles == kParolesStyle) return;
    if (t.nom.empty()) t.nom = texte;
    if (t.index == 0) AjouteAuChamp(&gChamps.troisieme, texte);
    if (gL.typeParoles == kParolesKaraoke) Syllabe(score, t, texte, temps);
    return;
  }
  switch (type) {
    case 0x02:
      if (t.index == 0 && gChamps.second.empty()) gChamps.second = texte;
      break;
    case 0x03:
      t.nom = texte;
      if (t.index == 0 && gChamps.titre.empty()) gChamps.titre = texte;
      break;
    case 0x04:
      t.nomInstrument = texte;
      break;
    case 0x05:
      if (gL.typeParoles == kParolesMidi) Syllabe(score, t, texte, temps);
      break;
    case 0x06:
      if (gL.typeParoles == kParolesStyle) {
        Syllabe(score, t, texte, temps);
      } else if (const int32_t d = TempsDansPartition(temps); d < 0) {
        break;
      } else if (PorteeHandle s = PremierePortee(score, t.index)) {
        const int32_t f = static_cast<int32_t>(std::min<int64_t>(int64_t{d} + kDureeMarqueur, kFinMaxPartition));
        gL.blocs.push_back({s, 0, -40, d, f, texte});
      }
      break;
    default:
      break;
  }
}

// Places a time signature from the numerator and the power of two of the denominator: bytes 6 and
// 3 give 6/8. A numerator of 0 or above 16 is read as 4.
void Signature(PartitionHandle score, PisteLue& t, const std::string& d, int64_t temps) {
  if (d.size() < 2) return;
  int32_t num = static_cast<uint8_t>(d[0]);
  const int32_t puissance = static_cast<uint8_t>(d[1]) & 0x1F;
  if (puissance > 6) return;  // beyond a 64th note
  if (num == 0 || num > 16) num = 4;
  const int32_t den = 1 << puissance;
  if (num == gL.signature[0] && den == gL.signature[1]) return;
  const int32_t s = TempsDansPartition(temps);
  // Tested before the signature is remembered, so one past the limit does not count as placed.
  if (s < 0) return;
  gL.signature[0] = num;
  gL.signature[1] = den;
  if ((*score)->staffCount < 2) NouvellePorteePiste(score, TypePorteeNotation, t.index, -1, -1, -1);
  // The measures must reach the time before GetMesureAtTemps can name the one that holds it. The
  // signature applies to that whole measure, even when the event falls inside it.
  AssureMesures(score, s);
  const int32_t m = GetMesureAtTemps(score, s);
  SetSignatureMesure(score, static_cast<int16_t>(std::max(0, m)), num, den);
}

void Armure(PartitionHandle score, PisteLue& t, const std::string& d, int64_t temps) {
  if (d.size() < 2) return;
  // The byte is signed: 0xFD reads as -3, three flats.
  const int32_t sharps = static_cast<int8_t>(d[0]);
  const int32_t mode = d[1] != 0 ? 1 : 0;
  if (sharps == gL.armure[0] && mode == gL.armure[1]) return;
  const int32_t s = TempsDansPartition(temps);
  if (s < 0) return;
  gL.armure[0] = sharps;
  gL.armure[1] = mode;
  // Made before the key joins gL.armures; otherwise the new staff would get this key from the
  // replay in NouvellePorteePiste and again from the loop below.
  if ((*score)->staffCount <= 1) NouvellePorteePiste(score, TypePorteeNotation, t.index, -1, -1, -1);
  AssureMesures(score, s);
  ArmureLue a{};
  a.mesure = static_cast<int16_t>(std::max(0, GetMesureAtTemps(score, s)));
  InitArmure(IndexArmureMidi(sharps), mode == 0 ? ModeMajeur : ModeMineur, &a.armure);
  // The loop that follows serves the staves that exist now; the stored copy serves those made
  // later.
  gL.armures.push_back(a);
  for (int16_t i = 0; i < (*score)->staffCount; ++i) ChangeArmurePortee(score, (*score)->staves[i], a.mesure, &a.armure, 0);
  // The key is drawn at its bar: with the clef and time at the first bar, later beside a time
  // signature the first standard staff shows there.
  int32_t montre = ReglageArmure;
  if (a.mesure == 0) {
    montre = ReglageClef | ReglageArmure | ReglageSignature;
  } else {
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      if (IsPorteeNotesStandard((*score)->staves[i])) {
        if (GetFlagsPortee((*score)->staves[i], a.mesure) & ReglageSignature) montre |= ReglageSignature;
        break;
      }
  }
  AppliqueAuxPortees(score, nullptr, a.mesure, montre, a.mesure == 0 ? 7 : ReglageArmure | ReglageSignature);
}

void Meta(PartitionHandle score, PisteLue& t, const EvenementMidi& e) {
  const std::string& d = e.donnees;
  switch (e.meta) {
    case 0x00: case 0x08: case 0x09: case 0x12: case 0x20: case 0x54: case 0x62: case 0x7F: case 0x2F: case 0x07:
      break;
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x4B:
      TexteEvenement(score, t, e.meta, d, e.temps);
      break;
    case 0x10:
      // The first two bytes are the channel and a tuning byte, and each following byte is the open
      // key of one string, 16 at most. The size test also keeps the subtraction below from going
      // under zero.
      if (d.size() >= 2) {
        t.tablature = true;
        t.canalTablature = static_cast<uint8_t>(d[0]) & 0x0F;
        t.octetAccordage = static_cast<uint8_t>(d[1]);
        t.nbCordes = static_cast<uint8_t>(std::min<size_t>(d.size() - 2, 16));
        for (uint8_t i = 0; i < t.nbCordes; ++i) t.cordes[i] = static_cast<uint8_t>(d[2 + i]);
      }
      break;
    case 0x11:
      if (!d.empty()) {
        // Waits in the track for the next note-on of the tablature channel, which uses it and
        // clears it.
        t.cordeSuivante = static_cast<uint8_t>(d[0]);
        t.effetSuivant = d.size() > 1 ? static_cast<uint8_t>(d[1]) : 0;
        t.extraSuivant = d.size() > 2 ? static_cast<uint8_t>(d[2]) : 0;
      }
      break;
    case 0x21:
      // Reaches only the instruments made after this event, as the port is copied when the staff
      // is created.
      if (!d.empty()) t.port = static_cast<uint8_t>(d[0]);
      break;
    case 0x51:
      if (d.size() >= 3) {
        // Three bytes, highest first: 07 A1 20 makes 500000 microseconds a quarter, which is 120
        // beats a minute.
        const uint32_t v = (static_cast<uint32_t>(static_cast<uint8_t>(d[0])) << 16) |
                           (static_cast<uint32_t>(static_cast<uint8_t>(d[1])) << 8) | static_cast<uint8_t>(d[2]);
        const int32_t temps = TempsDansPartition(e.temps);
        if (v != 0 && temps >= 0) gL.tempos.push_back(TempoLu{temps, TempoDansPartition(v)});
      }
      break;
    case 0x58:
      Signature(score, t, d, e.temps);
      break;
    case 0x59:
      Armure(score, t, d, e.temps);
      break;
    default:
      // Unknown types are skipped, with a single warning for the whole file.
      if (!gL.avertiMeta) {
        char m[128];
        std::snprintf(m, sizeof m, "Bad meta event FF [0x%02x] %lx. Next errors will be ignored.", e.meta,
                      static_cast<unsigned long>(d.size()));
        Avertissement(nullptr, 0, m);
        gL.avertiMeta = true;
      }
      break;
  }
}

// Controller 64: a pedal mark at the time on the staff of the track and channel; its flag says
// whether the pedal went down or up since the track's last pedal event.
void Pedale(PartitionHandle score, PisteLue& t, uint8_t canal, int32_t valeur, int64_t temps) {
  // Compared as down or up, not as exact levels: a half-pedal change while the pedal is down is no
  // change of state. The -1 of a new track counts as up.
  const int16_t niveau = NiveauPedaleControleur(valeur);
  const bool change = (niveau > 0) != (t.dernierePedale > 0);
  t.dernierePedale = niveau;
  const int64_t debut = VersTicksPartition(temps, gL.division);
  if (debut >= kFinMaxPartition) return;
  PorteeHandle staff = PorteePourCanal(score, t.index, canal, gL.canaux[canal].programme, gL.canaux[canal].banque);
  if (staff == nullptr) return;
  const int32_t tick = static_cast<int32_t>(debut);
  auto it = std::find_if(gL.pedales.begin(), gL.pedales.end(), [&](const PedalesLues& p) { return p.staff == staff; });
  if (it == gL.pedales.end()) {
    // A staff that already holds marks starts at -1, because their order is not known here.
    gL.pedales.push_back({staff, NbNuances(staff) == 0 ? 0 : -1, tick});
    it = gL.pedales.end() - 1;
  }
  // The count differs when something else added or removed marks, and the time goes back when
  // tracks sharing a drum staff are read one after the other. In both cases this staff keeps the
  // full scan for the rest of the reading, as nothing sets the count back from -1.
  if (it->marques != NbNuances(staff) || tick < it->dernier) it->marques = -1;
  // Each mark lies within a tick or two of its event's time: those older than a few windows
  // can neither take this level nor share its time.
  int32_t premier = 0;
  if (it->marques >= 0) {
    premier = it->marques;
    while (premier > 0 && GetNuance(staff, premier - 1)->AreaLeft >= tick - 4 * kFenetrePedale) --premier;
  }
  AjoutePedaleDepuis(staff, premier, tick, niveau, 4, change ? 1 : 0);
  if (it->marques >= 0) {
    it->marques = NbNuances(staff);
    it->dernier = tick;
  }
}

void Evenement(PartitionHandle score, PisteLue& t, const EvenementMidi& e) {
  const uint8_t s = e.status;
  if (s == 0xFF) {
    Meta(score, t, e);
    return;
  }
  // Only channel messages go further; data bytes and system messages are ignored.
  if (s < 0x80 || s >= 0xF0) return;
  const uint8_t canal = s & 0x0F;
  CanalMidiLu& c = gL.canaux[canal];
  switch (s & 0xF0) {
    case 0x90:
      // By MIDI convention a note-on of velocity 0 is a note-off, so it goes on to the next case;
      // the value 255 is treated the same way.
      if (e.d2 > 0 && e.d2 != 255) {
        NoteOn(score, t, canal, static_cast<uint8_t>(e.d1), static_cast<uint8_t>(e.d2), e.temps);
        break;
      }
      [[fallthrough]];
    case 0x80:
      NoteOff(t, canal, static_cast<uint8_t>(e.d1), e.temps);
      break;
    case 0xC0:
      c.programme = static_cast<int16_t>(e.d1 & 0x7F);
      break;
    case 0xE0:
      // The two 7-bit halves make one value from 0 to 16383, with 64 and 0 giving 8192, the
      // centre. The time stays in file ticks, held within 32 bits.
      if (ReglagesGeneraux().MidiEffets)
        EnregistreControleurMidi(kPitchBendMidi, static_cast<int32_t>(std::min<int64_t>(e.temps, INT32_MAX)), canal, 0,
                                 (e.d2 & 0x7F) * 128 + (e.d1 & 0x7F));
      break;
    case 0xB0: {
      const int32_t v = e.d2 & 0x7F;
      const int32_t temps = static_cast<int32_t>(std::min<int64_t>(e.temps, INT32_MAX));
      // The streams keep every controller but the parameter selections and data entries.
      const bool effets = ReglagesGeneraux().MidiEffets != 0;
      if (effets && e.d1 != 6 && e.d1 != 38 && (e.d1 < 98 || e.d1 > 101))
        EnregistreControleurMidi(kControleurMidi, temps, canal, static_cast<int16_t>(e.d1 & 0x7F), v);
      switch (e.d1) {
        // Each controller replaces its own seven bits and keeps the others, a bank never sent
        // counting as 0: controller 0 at 1, then controller 32 at 5, gives 128, then 133.
        case 0: c.banque = static_cast<int16_t>((std::max<int16_t>(c.banque, 0) & 0x7F) | (v << 7)); break;
        case 32: c.banque = static_cast<int16_t>((std::max<int16_t>(c.banque, 0) & ~0x7F) | v); break;
        case 64: Pedale(score, t, canal, v, e.temps); break;
        case 10: c.pan = static_cast<int16_t>(v); break;
        case 91: c.reverb = static_cast<int16_t>(v); break;
        case 93: c.chorus = static_cast<int16_t>(v); break;
        case 101: c.parametreMsb = static_cast<uint8_t>(v); c.parametre = c.parametreMsb * 128 + c.parametreLsb; break;
        case 100: c.parametreLsb = static_cast<uint8_t>(v); c.parametre = c.parametreMsb * 128 + c.parametreLsb; break;
        // With -1 the data entries that follow change neither the bend range nor the tuning, and
        // are not recorded.
        case 99: case 98: c.parametre = -1; break;  // non-registered data is not kept
        case 6: case 38: {
          // Controller 6 gives the high part and counts the low one as 0; controller 38 then
          // completes it. For parameter 2, a data value of 66 gives 8448, and NoteOn turns (8448 -
          // 8192) / 128 into two semitones up.
          if (e.d1 == 6) c.donneeMsb = static_cast<uint8_t>(v);
          const int32_t valeur = c.donneeMsb * 128 + (e.d1 == 38 ? v : 0);
          if (c.parametre == 0) c.plageBend = valeur;
          if (c.parametre == 2) c.accordGrossier = valeur;
          if (effets && c.parametre >= 0)
            EnregistreControleurMidi(kParametreMidi, temps, canal, static_cast<int16_t>(c.parametre), valeur);
          break;
        }
        // The peak follows the product of volume and expression, so either controller can raise
        // it; it never goes down during a reading.
        case 7: c.volume = v; c.volumeMax = std::max(c.volumeMax, c.volume * c.expression); break;
        case 11: c.expression = v; c.volumeMax = std::max(c.volumeMax, c.volume * c.expression); break;
        default: break;
      }
      break;
    }
    default:
      break;
  }
}

// Reads the track's events up to time T; false when it has ended.
bool LitJusqua(PartitionHandle score, PisteLue& t, int64_t T) {
  // Events at T itself are included, so after a true return the next event lies after T.
  while (t.lecteur.Prochain() && t.lecteur.TempsProchain() <= T) {
    EvenementMidi e;
    t.lecteur.Lit(&e);
    Evenement(score, t, e);
  }
  return !t.lecteur.Termine();
}

// Tempo marks from the tempo list.
void PlaceTempos(PartitionHandle score) {
  if (gL.tempos.empty()) return;
  (*score)->tempo = static_cast<int16_t>(gL.tempos[0].tempo);
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeTempo, 1, false);
  if (staff == nullptr) return;
  (*staff)->instrumentIndex = -1;
  (*staff)->cleImport = 99;
  // The tempo of the last point handled; -1 before the first, which keeps a gradual change from
  // starting at the very first tempo.
  double p = -1;
  bool place = false;
  int32_t dernier = 0;
  int16_t marque = -1;
  const std::vector<TempoLu>& v = gL.tempos;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].tempo == p) continue;
    if (p >= 1) {
      size_t j = i;
      // Extends a run from point i while neighbours are less than a quarter note (40320 ticks)
      // apart and move in the same direction as the step that led into i, or stay level.
      while (j + 1 < v.size() && v[j + 1].temps - v[j].temps <= 40319 &&
             (v[j + 1].tempo - v[j].tempo) * (v[i].tempo - p) >= 0) {
        // every point inside stays within 10% of the line from the first to the candidate last
        bool droit = true;
        for (size_t k = i + 1; k <= j && droit; ++k) {
          const double span = v[j + 1].temps - v[i].temps;
          const double f = span > 0 ? (v[k].temps - v[i].temps) / span : 0;
          const double ligne = v[i].tempo + f * (v[j + 1].tempo - v[i].tempo);
          droit = ligne > 0 && std::fabs(v[k].tempo - ligne) <= 0.1 * ligne;
        }
        if (!droit) break;
        ++j;
      }
      // Four points or more and over 3 beats of difference make one gradual mark. After 120, the
      // tempos 116, 112, 108 and 104 an eighth note apart become a single "Rit." that starts at
      // 116, aims at 104 and ends at the last point. Shorter or flatter runs are handled point by
      // point.
      if (j - i + 1 > 3 && std::fabs(v[j].tempo - v[i].tempo) > 3) {
        const int16_t n = AjouteNuanceAuTemps(score, staff, v[i].temps, static_cast<float>(v[j].tempo));
        if (n >= 0) {
          NuanceRecord* r = reinterpret_cast<NuanceRecord*>(*(*staff)->dynamics) + n;
          r->IsTempoSoftChange = 1;
          r->IsTempoDrawLine = 1;
          r->AreaRight = v[j].temps;
          SetTitreNuance(r, v[j].tempo < p ? "Rit." : "Acc.");
          marque = n;
          dernier = v[i].temps;
          place = true;
        }
        // The whole run is consumed, and the next point is compared with its final tempo.
        p = v[j].tempo;
        i = j;
        continue;
      }
    }
    // A change less than an eighth note (20160 ticks) after the last mark corrects that mark
    // instead of adding one: 120 at time 0 followed by 100 at time 10000 leaves a single mark of
    // 100 at 0.
    if (!place || v[i].temps - dernier > 20159) {
      marque = AjouteNuanceAuTemps(score, staff, v[i].temps, static_cast<float>(v[i].tempo));
      dernier = v[i].temps;
      // When the mark was refused, the next change tries to place a new one rather than correct
      // one that does not exist.
      place = marque >= 0;
    } else if (marque >= 0) {
      SetTempoCentiemes(staff, marque, static_cast<float>(v[i].tempo));
    }
    p = v[i].tempo;
  }
  gL.portees.push_back(PorteeLue{staff, -1});
}

// The tempo marks go to the first sounding staff with events; the tempo staff is removed.
void DeplaceMarquesTempo(PartitionHandle score) {
  PorteeHandle tempo = nullptr, cible = nullptr;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if ((*s)->kind == TypePorteeTempo && (*s)->cleImport == 99) {
      if (tempo == nullptr) tempo = s;
    } else if (cible == nullptr && (*s)->kind != TypePorteeTempo && (*s)->kind != TypePorteeType3 &&
               (*s)->eventCount > 0) {
      cible = s;
    }
  }
  // With no staff to receive them, the marks stay on the tempo staff. The target needs events, so
  // the notes must have been written before this call.
  if (tempo == nullptr || cible == nullptr || (*tempo)->dynamicsCount <= 0) return;
  const int16_t n = (*tempo)->dynamicsCount;
  for (int16_t i = 0; i < n; ++i) {
    const NuanceRecord r = reinterpret_cast<NuanceRecord*>(*(*tempo)->dynamics)[i];
    const int16_t k = AjouteNuanceAuTemps(score, cible, r.AreaLeft, GetTempoCentiemes(&r));
    if (k >= 0) {
      NuanceRecord* d = reinterpret_cast<NuanceRecord*>(*(*cible)->dynamics) + k;
      // The vertical place worked out for the target staff is kept; everything else, including the
      // end and title of a gradual change, comes from the original mark.
      const int32_t top = d->AreaTop, bottom = d->AreaBottom;
      *d = r;
      d->AreaTop = top;
      d->AreaBottom = bottom;
    }
  }
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*score)->staves[i] == tempo) {
      // Taken off the list before the staff is deleted, since NommePorteesMidi later goes through
      // every listed staff.
      gL.portees.erase(std::remove_if(gL.portees.begin(), gL.portees.end(),
                                      [&](const PorteeLue& p) { return p.staff == tempo; }),
                       gL.portees.end());
      SupprimePortee(score, i, 0);
      break;
    }
}

// Weighs a code page by the line ends found in the texts: some groups gain when lone carriage
// returns occur, others when return and line feed pairs do. Codes outside the groups get 0.
int32_t BonusCodePage(int32_t code, bool paires, bool simples) {
  if ((code >= 2 && code <= 6) || code == 8 || code == 9) return simples ? 6 : 5;
  if (code == 7) return simples ? 12 : 10;
  if (code == 11 || code == 12 || (code >= 14 && code <= 19)) return paires ? 6 : 5;
  if (code == 13 || code == 20) return paires ? 13 : 11;
  if (code >= 21 && code <= 38) return 2;
  return 0;
}

// Returns the bytes unchanged when there is nothing to convert, the page is negative or the
// conversion fails. The converted buffer is copied before it is released.
std::string DepuisCodePage(int32_t page, const std::string& s) {
  if (s.empty() || page < 0) return s;
  int32_t n = 0;
  char* u = CodePageToUTF8(page, s.data(), 0, static_cast<int32_t>(s.size()), &n);
  if (u == nullptr) return s;
  std::string r(u, static_cast<size_t>(std::max(0, n)));
  ReleaseConvertedString(u);
  return r;
}

// Names staves and instruments from the sound bank or from the track's texts, as the settings ask.
// It needs gL.pistes and gL.portees, so it has to run before they are cleared.
void NommePorteesMidi(PartitionHandle score, int32_t page) {
  const bool conserve = ReglagesGeneraux().MIDIImportConserveNomPortee != 0;
  for (const PorteeLue& p : gL.portees) {
    PorteeHandle s = p.staff;
    InstrumentRecord* r = InstrumentPortee(s);
    const PisteLue* t = p.piste >= 0 && p.piste < static_cast<int16_t>(gL.pistes.size()) ? &gL.pistes[p.piste] : nullptr;
    const int32_t c = r != nullptr && r->canal >= 0 ? r->canal + 1 : 1;
    std::string nomInstrument = t != nullptr ? DepuisCodePage(page, t->nomInstrument) : "";
    // A name that already carries the channel suffix written further down loses it here; otherwise
    // it would end up with two.
    const size_t ch = nomInstrument.find("[Ch");
    if (ch != std::string::npos) nomInstrument.resize(ch);
    // The sound bank's name replaces the one from the file, unless the settings keep file names
    // and the track gives an instrument name.
    if (r != nullptr && !(conserve && !nomInstrument.empty())) {
      char nom[256] = {};
      // Without an installed sound bank the track names the staff rather than "???".
      if (FindNearestSoundBaseEntry(r->numero, nom))
        nomInstrument = nom;
      else if (t != nullptr && !t->nom.empty())
        nomInstrument = DepuisCodePage(page, t->nom);
    }
    std::string nom = conserve && t != nullptr && !t->nom.empty() ? DepuisCodePage(page, t->nom) : nomInstrument;
    const size_t a = nom.find_first_not_of(' ');
    nom = a == std::string::npos ? "" : nom.substr(a, nom.find_last_not_of(' ') - a + 1);
    if ((*s)->kind != TypePorteeType3 && (*s)->kind != TypePorteeTempo) {
      std::snprintf((*s)->name, sizeof (*s)->name, "%s", nom.c_str());
      // Later systems show the short name derived from it.
      CalculeNomAbregePortee(s);
    }
    if (r != nullptr) {
      char n[96];
      // Channels are shown from 1: "Piano" on channel 0 becomes "Piano[Ch1]". Cutting the name at
      // 70 bytes leaves room for the suffix.
      std::snprintf(n, sizeof n, "%s[Ch%d]", Coupe(nomInstrument, 70).c_str(), c);
      SetNomInstrument(score, (*s)->instrumentIndex, n);
    }
  }
}

}  // namespace

// The fields live until TermineLecture or the next PrepareLecture empties them, so read them
// before that.
ChampsMidi& ChampsLecture() { return gChamps; }
// Unlike the fields, the channels outlast TermineLecture; the next PrepareLecture resets them.
const CanalMidiLu* CanauxLecture() { return gL.canaux; }

int32_t ChoisitCodePage(const std::string& journal) {
  bool paires = false, simples = false;
  for (size_t i = 0; i < journal.size(); ++i) {
    if (journal[i] == '\r' && i + 1 < journal.size() && journal[i + 1] == '\n') {
      paires = true;
      ++i;
    } else if (journal[i] == '\r') {
      simples = true;
    }
  }
  // Every text event is logged with a line feed of the reader's own: only carriage returns
  // and the pairs they make tell the file's line ends.
  int32_t meilleur = 0, score = 0, bonus = BonusCodePage(0, paires, simples);
  // With equal text scores the line ends decide, and the strict comparison leaves ties to the
  // lower code. Texts with only lone returns give code 7 (12 against 11 for code 13); texts with
  // pairs, or with no return at all, give code 13, ahead of code 20, which has the same bonus.
  for (int32_t code = 1; code < kCodePageCount; ++code) {
    const int32_t s = 0;  // the language model scores every text 0
    const int32_t b = BonusCodePage(code, paires, simples);
    if (s > score || (s == score && b > bonus)) {
      meilleur = code;
      score = s;
      bonus = b;
    }
  }
  return meilleur;
}

// Call before each reading: it resets the channels and title fields, forgets the controllers
// recorded earlier and sets the hook and map that InitInstrumentCanal uses.
void PrepareLecture(PartitionHandle score, CrochetInstrumentMidi crochet, Handle map) {
  gChamps = ChampsMidi{};
  for (CanalMidiLu& c : gL.canaux) c = CanalMidiLu{};
  gL.crochet = crochet;
  gL.programmesLus.clear();
  gL.carte = map;
  gL.score = score;
  OublieControleursMidi();
}

// Drops the score, hook and map, which belong to the caller, so that none is used after the
// reading.
void TermineLecture() {
  gChamps = ChampsMidi{};
  gL.crochet = nullptr;
  gL.programmesLus.clear();
  gL.carte = nullptr;
  gL.score = nullptr;
}

// Reads all tracks, then finishes the score. Returns 1 when the progress display cancels,
// otherwise 0, even when UserAbortRequested stopped it; in each case what has been read so far is
// still completed.
int32_t LitPistesOctets(PartitionHandle score, const uint8_t* data, size_t size, const EnteteMidi* entete,
                        int32_t typeParoles, int16_t* codePage) {
  gL.pistes.clear();
  gL.notes.clear();
  gL.notes.reserve(16);
  gL.portees.clear();
  gL.pedales.clear();
  gL.tempos.clear();
  gL.armures.clear();
  gL.journal.clear();
  gL.blocs.clear();
  gL.signature[0] = gL.signature[1] = -1;
  gL.armure[0] = gL.armure[1] = -999;
  gL.avertiMeta = false;
  gL.instrumentRefuse = false;
  gL.typeParoles = typeParoles;
  const ReglagesGenerauxRecord& g = ReglagesGeneraux();
  // The setting counts channels from 1: 10 becomes 9, 0 becomes -1 for none, and -1 becomes -2 for
  // automatic.
  gL.canalBatterie = typeParoles == kParolesStyle ? -2 : g.CanalMIDIBatterie - 1;
  // Staves already in the score count as the first track's, so its notes can land on them when the
  // instrument matches.
  for (int16_t i = 0; i < (*score)->staffCount; ++i) gL.portees.push_back(PorteeLue{(*score)->staves[i], 0});
  if (entete != nullptr) {
    gL.division = entete->division;
    for (size_t i = 0; i < entete->pistes.size(); ++i) {
      PisteLue t;
      t.index = static_cast<int16_t>(i);
      t.lecteur = LecteurPiste(data + entete->pistes[i].debut, entete->pistes[i].longueur);
      gL.pistes.push_back(std::move(t));
    }
  } else {
    // Without a header the whole buffer is one track, and its division comes from SetDivisionMidi.
    gL.division = gDivisionExterne > 0 ? gDivisionExterne : kDivisionDefaut;
    PisteLue t;
    t.lecteur = LecteurPiste(data, size);
    gL.pistes.push_back(std::move(t));
  }

  int32_t resultat = 0;
  int64_t T = 0;
  size_t i = 0;
  int64_t tours = 0;
  bool stop = false;
  // The first tracks alone, one after the other, while each ends at time 0.
  for (; i < gL.pistes.size() && !stop; ++i) {
    PisteLue& t = gL.pistes[i];
    while (LitJusqua(score, t, T)) {
      if (T % 100 == 0 && UserAbortRequested()) stop = true;
      if (stop) break;
      const int64_t n = t.lecteur.TempsProchain();
      // Jumps to the next event, and always by at least one tick, so the loop cannot stand still.
      T = n > T ? n : T + 1;
    }
    // T is not set back. The remaining tracks each catch up to this time one after the other in
    // the first round below, and move in step only after that.
    if (T > 0) {
      ++i;
      break;
    }
  }
  // The others together, in time order.
  while (!stop && i < gL.pistes.size()) {
    bool reste = false;
    int64_t suivant = INT64_MAX;
    for (size_t k = i; k < gL.pistes.size(); ++k) {
      PisteLue& t = gL.pistes[k];
      if (t.lecteur.Termine()) continue;
      if (LitJusqua(score, t, T)) {
        reste = true;
        const int64_t n = t.lecteur.TempsProchain();
        if (n > T && n < suivant) suivant = n;
      }
    }
    if (!reste) break;
    // The progress display is asked every 256 rounds, with the bytes read over all tracks.
    if (++tours % 256 == 0) {
      int32_t lu = 0;
      for (const PisteLue& t : gL.pistes) lu += static_cast<int32_t>(t.lecteur.Position());
      if (AvanceProgression(lu, 0)) {
        resultat = 1;
        break;
      }
    }
    if (T % 100 == 0 && UserAbortRequested()) break;
    // Goes to the earliest waiting event, but at most 9999 ticks at once; a long silence takes
    // several rounds, each of which can notice a cancel.
    T = suivant == INT64_MAX ? T + 1 : std::min(suivant, T + 9999);
  }

  PlaceTempos(score);
  // Notes never released end where the reading stopped; without an end VideNotesFermees would pass
  // them over.
  for (NoteAttente& n : gL.notes)
    if (n.actif && n.fin < 0) n.fin = T;
  VideNotesFermees(score, -1);
  gL.notes.clear();
  ReconstruitCartesTempo(score);
  // Follows the writing of the last notes, because it looks for a staff that has events.
  DeplaceMarquesTempo(score);
  // The last lyrics have no next syllable to end them, so they get 16 file ticks. They must be
  // queued before the blocks are written below.
  for (PisteLue& t : gL.pistes) PlaceParolesAttente(t, t.tempsParoles + 16);
  // A page set by the user wins; a negative setting leaves the choice to the texts, which have all
  // been logged by now.
  const int32_t page = g.MidiImportCodePage >= 0 ? g.MidiImportCodePage : ChoisitCodePage(gL.journal);
  if (codePage != nullptr) *codePage = static_cast<int16_t>(page);
  for (const Lecture::BlocAttente& b : gL.blocs)
    AjouteBlocTexteDefaut(b.staff, b.kind, b.top, b.start, b.end, DepuisCodePage(page, b.texte).c_str());
  gL.blocs.clear();
  if ((*score)->staffCount < 2) NouvellePorteePiste(score, TypePorteeNotation, 0, -1, -1, -1);
  NommePorteesMidi(score, page);
  gL.pistes.clear();
  gL.portees.clear();
  gL.pedales.clear();
  return resultat;
}

}  // namespace midifichier

using namespace midifichier;

// Used only by readings without a header; zero or less falls back to kDivisionDefaut.
void SetDivisionMidi(int32_t division) { gDivisionExterne = division; }

// Opens a reading driven from outside, without an instrument map; FinLectureMidiExterne closes it.
void DebutLectureMidiExterne(PartitionHandle score, CrochetInstrumentMidi hook) { PrepareLecture(score, hook); }

void FinLectureMidiExterne(PartitionHandle) { TermineLecture(); }

// Reads the rest of the current stream as MIDI. Returns 1 for a null score, an unusable header or
// a cancelled reading, otherwise 0. The channel state is taken as it stands, so it must have been
// prepared beforehand.
int32_t LitPistesMidi(PartitionHandle score, int32_t lyricType, bool singleTrack, int16_t* codePage) {
  if (score == nullptr) return 1;
  std::vector<uint8_t> octets;
  const int32_t reste = OctetsRestantsFlux();
  if (reste > 0) {
    octets.resize(static_cast<size_t>(reste));
    // Shrinks the buffer to what was really read; a negative result counts as nothing.
    octets.resize(static_cast<size_t>(std::max(0, LitBlocFlux(octets.data(), reste))));
  }
  if (singleTrack) return LitPistesOctets(score, octets.data(), octets.size(), nullptr, lyricType, codePage);
  EnteteMidi entete;
  if (AnalyseEnteteMidi(octets.data(), octets.size(), &entete, true) != kEnteteOk) return 1;
  return LitPistesOctets(score, octets.data(), octets.size(), &entete, lyricType, codePage);
}

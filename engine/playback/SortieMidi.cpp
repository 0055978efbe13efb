// The MIDI output back end: channel state per port, notes in the channel's slots (24 live,
// one per key in a file export), and whole, well-formed messages only.
#include <algorithm>
#include <cstring>

#include "engine/hooks/EngineHooks.h"
#include "engine/playback/ActiviteMidi.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortiesSon.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/devices/CartesMidi.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"

namespace {

// Turns a score staff's notes, controllers, pedal and clock into MIDI messages for one port and
// channel. InstalleSortieMidi puts these functions in the staff's output slots: the open clears
// the shared table gMidi when no open has done so since the last close, a note start fills a slot
// and sends it, the end of a step brings the controllers up to date, and the close silences the
// channel. The table is indexed by port and channel, so staves on the same channel share its notes
// and last sent values. The Midi primitives further down send without consulting that table, and
// the preview at the end keeps a port, channel and program of its own.
constexpr int kNbPortsMidi = 12;
constexpr int kNbCanaux = 16;
constexpr int kNbNotesCanal = 128;       // one per key: a channel sounds no more
constexpr int kNbNotesCanalDirect = 24;  // what a live channel keeps

// One note held by a channel. evenement decides whether the slot is free; note keeps the pitch
// really sent, after transposition, so the note-off matches the note-on. velocite is reused as the
// release velocity.
struct NoteMidi {
  PorteeHandle staff;
  EvenementRecord* evenement;  // null: a free slot
  int16_t velocite;
  int16_t note;                // -1 free
  uint8_t envoyee;
  uint8_t nouvelle;
  int32_t cle;                 // the note's key among its event's notes
};

// What one channel was asked for (the Canal fields) beside what the port last received (the Envoye
// fields): a controller goes out only when the two differ. A value of -1 means not known yet,
// which forces the first send.
struct EtatCanalMidi {
  int16_t programme, banque;
  int16_t volumeCanal, panCanal;
  int16_t reverb, chorus, modulation;
  int16_t volumeEnvoye, panEnvoye, bendEnvoye;
  int16_t volumeEnveloppe;
  uint8_t initialise;
  // A high-water mark, not a count: slots below it may be free again. It lets the loops stop early
  // instead of scanning all 128 slots.
  int16_t occupees;  // slots below this index have been used in this play
  NoteMidi notes[kNbNotesCanal];
};

// Fixed before play: nothing here allocates on the timer thread.
struct TableSortieMidi {
  EtatCanalMidi canaux[kNbPortsMidi][kNbCanaux];
  // Score position of the last clock sent on the port. Negative means the clock is not running: -1
  // after a reset or an install, -2 once a close has dealt with it.
  int32_t marqueHorloge[kNbPortsMidi];
  // Set when the end of a step has handled the channel, so other staves on it do not repeat the
  // work; cleared by InitialiseCanaux and ReinitControleursMidi.
  uint8_t etatEnvoye[kNbPortsMidi][kNbCanaux];
  bool horlogePort[kNbPortsMidi];
  bool initialiseeCeJeu;
};
TableSortieMidi gMidi;

void ResetMidi() {
  std::memset(&gMidi, 0, sizeof gMidi);
  for (int32_t& m : gMidi.marqueHorloge) m = -1;
}
[[maybe_unused]] const bool kMidiReset = RegisterStateReset(StateLayer::kEngine, ResetMidi);
// Also run once at start-up, because a zeroed mark would pass for a clock already running at
// position 0, and a play from there would send no Start.
[[maybe_unused]] const bool kMidiInit = (ResetMidi(), true);

// -1 when there is no instrument or the port is out of range. Callers test this before CanalDe,
// which reads the instrument without a null test.
int16_t PortDe(const PorteeRecord* bloc) {
  if (bloc == nullptr || bloc->instrument == nullptr) return -1;
  const int32_t p = MidiPortFromTag(bloc->instrument->source, bloc->instrument->port);
  return p >= 0 && p < kNbPortsMidi ? static_cast<int16_t>(p) : -1;
}

int16_t CanalDe(const PorteeRecord* bloc) {
  return static_cast<int16_t>(std::clamp<int>(bloc->instrument->canal, 0, kNbCanaux - 1));
}

uint8_t Donnee(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 127)); }

// Takes one to three bytes, as b has room for no more. The message goes to the output hook first,
// then to the level meter.
void Envoie(PorteeHandle staff, int16_t port, std::initializer_list<uint8_t> octets) {
  uint8_t b[3];
  int32_t n = 0;
  for (uint8_t o : octets) b[n++] = o;
  GetCrochetsSortieMidi().message(staff, port, n, b);
  SignaleMessageVuMetre(port, n, b);
}

void Controle(PorteeHandle staff, int16_t port, int16_t ch, int32_t cc, int32_t v) {
  Envoie(staff, port, {static_cast<uint8_t>(0xB0 | ch), Donnee(cc), Donnee(v)});
}

void NoteOff(PorteeHandle staff, int16_t port, int16_t ch, int32_t note, int32_t velocite) {
  Envoie(staff, port, {static_cast<uint8_t>(0x80 | ch), Donnee(note), Donnee(velocite)});
}

void Bend(PorteeHandle staff, int16_t port, int16_t ch, int32_t v) {
  // The signed bend becomes 14 bits, low seven first: 0 gives 8192, sent as 0 then 64; -8192 gives
  // 0, 0 and 8191 gives 127, 127.
  v = std::clamp(v, -8192, 8191) + 8192;
  Envoie(staff, port, {static_cast<uint8_t>(0xE0 | ch), static_cast<uint8_t>(v & 0x7F), static_cast<uint8_t>(v >> 7)});
}

void Systeme(PorteeHandle staff, int16_t port, uint8_t octet) { Envoie(staff, port, {octet}); }

// Forgets everything known of every channel on every port, so the first note on each sends its
// settings again. The clock marks and the per-port clock switches are left alone.
void InitialiseCanaux() {
  for (auto& port : gMidi.canaux) {
    for (EtatCanalMidi& c : port) {
      c = EtatCanalMidi{};
      c.programme = c.banque = -1;
      c.volumeCanal = c.panCanal = -1;
      c.reverb = c.chorus = c.modulation = -1;
      c.volumeEnvoye = c.panEnvoye = -1;
      // Outside the bend range, so it differs from any real value and the first update sends a
      // centred bend.
      c.bendEnvoye = -10000;
      for (NoteMidi& n : c.notes) n.note = -1;
    }
  }
  std::memset(gMidi.etatEnvoye, 0, sizeof gMidi.etatEnvoye);
  gMidi.initialiseeCeJeu = true;
}

// The channel's changed controllers, then its pending note-ons.
void EnvoieEtatCanal(bool dejaEnvoye, PorteeHandle staff, int16_t port, int16_t ch) {
  EtatCanalMidi& c = gMidi.canaux[port][ch];
  // initialise is set by the first note on the channel, so a channel that has played nothing
  // receives no controllers from here.
  if (!c.initialise || dejaEnvoye) return;
  const int16_t volume = static_cast<int16_t>(std::min(127, MulDivRound(std::max<int16_t>(c.volumeCanal, 0), 64, 64)));
  c.volumeEnveloppe = volume;
  if (c.volumeCanal >= 0 && volume != c.volumeEnvoye) {
    Controle(staff, port, ch, 7, volume);
    c.volumeEnvoye = volume;
  }
  // Happens once after the channels are initialised. Bends from the staff's curves do not touch
  // bendEnvoye, so this does not pull them back to the centre at each step.
  if (c.bendEnvoye != 0) {
    Bend(staff, port, ch, 0);
    c.bendEnvoye = 0;
  }
  if (c.panCanal >= 0 && c.panCanal != c.panEnvoye) {
    Controle(staff, port, ch, 10, c.panCanal);
    c.panEnvoye = c.panCanal;
  }
  // Notes come after the controllers so that they start with the right volume, bend and pan.
  for (int i = 0; i < c.occupees; ++i) {
    NoteMidi& n = c.notes[i];
    if (n.evenement == nullptr || n.envoyee) continue;
    if (n.staff != nullptr && (*n.staff)->kind == TypePorteeTempo) continue;
    if (GetCrochetsSortieMidi().note != nullptr) GetCrochetsSortieMidi().note(n.staff, n.evenement, n.note);
    Envoie(n.staff, port, {static_cast<uint8_t>(0x90 | ch), Donnee(n.note), Donnee(n.velocite)});
    n.envoyee = 1;
  }
}

bool OuvreSortieMidiPortee(PorteeHandle staff, PorteeRecord* bloc, EvenementRecord*, int32_t) {
  // Only the first staff opened gets here with the flag down; a later one must not wipe the state
  // of channels already opened. FermeSortieMidiPortee lowers it again for the next play.
  if (!gMidi.initialiseeCeJeu) InitialiseCanaux();
  const int16_t port = PortDe(bloc);
  if (port < 0) return false;
  if (GetCrochetsSortieMidi().ouverture != nullptr && !GetCrochetsSortieMidi().ouverture(staff, port)) return false;
  EnvoieInitCarteMidi(port);
  return true;
}

void JoueNoteMidi(PorteeHandle staff, PorteeRecord* bloc, EvenementRecord* ev, int32_t cle, int16_t hauteur,
                  int16_t velocite, uint8_t nouvelle, int32_t) {
  const int16_t port = PortDe(bloc);
  if (port < 0 || ev == nullptr) return;
  const InstrumentRecord& ins = *bloc->instrument;
  const int16_t ch = CanalDe(bloc);
  EtatCanalMidi& c = gMidi.canaux[port][ch];
  // Bit 15 set, that is a negative value, means take the pitch from the event itself; the velocity
  // below follows the same convention.
  const int32_t pitch = (hauteur & 0x8000) ? HauteurSonnee(*ev) : hauteur;
  if (pitch < 0) return;
  // Bank and program, only when they change.
  if (ins.IsMidiBankChange && ins.MidiBankChange != c.banque) {
    // A bank number is split into two seven-bit halves: 300 goes out as 2 on controller 0 and 44
    // on controller 32. The bank precedes the program because a MIDI device applies it at the next
    // program change.
    Controle(staff, port, ch, 0, ins.MidiBankChange >> 7);
    Controle(staff, port, ch, 32, ins.MidiBankChange & 0x7F);
    c.banque = ins.MidiBankChange;
  }
  if (ins.programme != c.programme) {
    Envoie(staff, port, {static_cast<uint8_t>(0xC0 | ch), Donnee(ins.programme)});
    c.programme = ins.programme;
  }
  // Volume and pan bookkeeping.
  if (!ins.IsVolume) {
    // Marking 127 as already sent means an instrument without a volume setting causes no volume
    // message. Pan differs: without a setting it becomes 64 and is sent if the channel had another
    // value.
    c.volumeEnvoye = c.volumeCanal = c.volumeEnveloppe = 127;
  } else if (ins.Volume != c.volumeCanal) {
    c.volumeCanal = ins.Volume;
    // Makes the sent value unknown, so EnvoieEtatCanal sends the new volume ahead of the note.
    c.volumeEnvoye = -1;
    c.volumeEnveloppe = 0;
  }
  if (!ins.IsPanning) {
    c.panCanal = 64;
  } else {
    c.panCanal = ins.Panning;
  }
  if (ins.IsReverberation && ins.Reverberation != c.reverb) {
    Controle(staff, port, ch, 91, ins.Reverberation);
    c.reverb = ins.Reverberation;
  }
  if (ins.IsChorus && ins.Chorus != c.chorus) {
    Controle(staff, port, ch, 93, ins.Chorus);
    c.chorus = ins.Chorus;
  }
  // Note and velocity.
  const int32_t note = ins.batterie ? ins.noteBatterie : pitch + ins.transposition + GetTranspositionJeu();
  int32_t v = (velocite & 0x8000) ? ev->velocity : velocite;
  // An instrument never given its velocity settings plays the velocity as it is.
  const int32_t profondeur = ins.VelocityDepth == 0 && ins.VelocityOffset == 0 ? 127 : ins.VelocityDepth;
  // Depth scales and offset shifts: velocity 100 with depth 64 and offset 20 gives 20 + 6400 / 127
  // = 70. The result is then held to 0 to 127.
  v = ins.VelocityOffset + v * profondeur / 127;
  v = note >= 128 || v < 0 ? 0 : std::min(v, 127);
  if (note < 0 || note >= 128) return;
  // A tie's continuation takes the slot of its first note over: no new note-on.
  if (!nouvelle && staff != nullptr) {
    if (const EvenementRecord* premier = PremierEvenementLiaison(staff, ev)) {
      for (int i = 0; i < c.occupees; ++i) {
        NoteMidi& n = c.notes[i];
        if (n.evenement != premier || n.note != note || !n.envoyee) continue;
        // The slot must carry the continuation's event and key, since ArreteNoteMidi searches by
        // them: the sound now ends with this event, and a stop for the first one no longer finds
        // it.
        n.staff = staff;
        n.evenement = ev;
        n.cle = cle;
        n.nouvelle = nouvelle;
        EnvoieEtatCanal(false, staff, port, ch);
        return;
      }
    }
  }
  // A live channel keeps 24 notes; a file export (the offline play) writes every one.
  const int places = GetModeJoue() == 2 ? kNbNotesCanal : kNbNotesCanalDirect;
  NoteMidi* libre = nullptr;
  for (int i = 0; i < places; ++i) {
    if (c.notes[i].evenement == nullptr) {
      libre = &c.notes[i];
      // Raised before the slot is filled, so that the loop below and EnvoieEtatCanal both reach
      // it.
      c.occupees = static_cast<int16_t>(std::max(int{c.occupees}, i + 1));
      break;
    }
  }
  if (libre == nullptr) return;  // a 25th live note on the channel is dropped
  // A sounding note of the same pitch ends first.
  for (int i = 0; i < c.occupees; ++i) {
    NoteMidi& n = c.notes[i];
    if (&n == libre || n.evenement == nullptr || n.note != note) continue;
    // The note-off has to leave before the new note-on; sent after it, it would cut the new note,
    // as both have the same key. A note still waiting to be sent just loses its slot.
    if (n.envoyee) NoteOff(staff, port, ch, note, 64);
    n = NoteMidi{};
    // An empty NoteMidi has note 0, which is a real key, so the free mark is written separately.
    n.note = -1;
  }
  *libre = NoteMidi{staff, ev, static_cast<int16_t>(v), static_cast<int16_t>(note), 0, nouvelle, cle};
  if (!c.initialise) {
    // Controllers 101 and 100 at 0 select the pitch bend range and controller 6 sets it to 24
    // semitones. Done once per initialised channel; raising the flag here also lets the next call
    // send.
    Controle(staff, port, ch, 101, 0);
    Controle(staff, port, ch, 100, 0);
    Controle(staff, port, ch, 6, 24);
    c.initialise = 1;
  }
  EnvoieEtatCanal(false, staff, port, ch);
}

// Ends the event's note of that key; a key with bit 15 set ends all the event's notes.
void ArreteNoteMidi(PorteeHandle staff, PorteeRecord* bloc, EvenementRecord* ev, int32_t cle, uint8_t, int32_t) {
  if (staff == nullptr || bloc == nullptr) return;
  const int16_t port = PortDe(bloc);
  if (port < 0) return;
  const int16_t ch = CanalDe(bloc);
  EtatCanalMidi& c = gMidi.canaux[port][ch];
  for (int i = 0; i < c.occupees; ++i) {
    NoteMidi& n = c.notes[i];
    if (n.evenement == nullptr || n.evenement != ev || !n.envoyee) continue;
    if (!(cle & 0x8000) && n.cle != cle) continue;
    // The pitch comes from the slot and is not worked out again, so a transposition changed while
    // the note sounds still releases the right key.
    NoteOff(staff, port, ch, n.note, n.velocite);
    n = NoteMidi{};
    n.note = -1;
  }
}

bool FinPasMidi(PorteeHandle staff, PorteeRecord* bloc) {
  const int16_t port = PortDe(bloc);
  if (port < 0) return true;
  const int16_t ch = CanalDe(bloc);
  // Several staves may share the channel: the first to end its step updates it and the others
  // pass. Note starts pass false instead, so they are never held back by this flag.
  EnvoieEtatCanal(gMidi.etatEnvoye[port][ch] != 0, staff, port, ch);
  gMidi.etatEnvoye[port][ch] = 1;
  return true;
}

// The messages the staff's MIDI curves built this step, one whole message at a time.
void EnvoieMessagesCourbes(PorteeHandle staff, PorteeRecord* bloc, int16_t port) {
  const ValeursEffets& r = bloc->valeursEffets;
  if (!r.present || r.longueurMidi == 0) return;
  for (int i = 0; i < r.longueurMidi;) {
    // Program change and channel pressure (0xC0 to 0xDF) take two bytes, the other channel
    // messages three.
    const int n = r.midi[i] >= 0xC0 && r.midi[i] <= 0xDF ? 2 : 3;
    // Stops at the first byte that is not a channel status or at a message cut short, dropping the
    // rest. With B0 07 64 E0 00, the volume message goes out and the incomplete bend does not.
    if (r.midi[i] < 0x80 || r.midi[i] > 0xEF || i + n > r.longueurMidi) return;
    GetCrochetsSortieMidi().message(staff, port, n, r.midi + i);
    i += n;
  }
}

void SynchroMidi(PorteeHandle staff, PorteeRecord* bloc, int32_t position) {
  const int16_t port = PortDe(bloc);
  // Curve messages do not depend on the port's clock being enabled. Position -2 is the request to
  // stop the clock and carries no curves.
  if (port >= 0 && position != -2) EnvoieMessagesCourbes(staff, bloc, port);
  if (port < 0 || !gMidi.horlogePort[port]) return;
  int32_t& m = gMidi.marqueHorloge[port];
  if (position == -2) {
    Systeme(staff, port, 0xFC);
    return;
  }
  // The clock starts afresh when it is not running, when the position went back, or when it jumped
  // more than 40320 units, a quarter note (24 clocks of 1680), so a long jump does not release a
  // burst of late clocks.
  if (m < 0 || position < m || position > m + 40320) {
    Systeme(staff, port, 0xFC);
    if (position < 1) {
      Systeme(staff, port, 0xFA);
    } else {
      // The song position counts sixteenths of 10080 units in 14 bits: position 100800 gives 10,
      // sent as 10 then 0. It goes between Stop and Continue, because a receiver relocates while
      // stopped.
      const int32_t seizieme = std::min(position / 10080, 0x3FFF);
      Envoie(staff, port, {0xF2, static_cast<uint8_t>(seizieme & 0x7F), static_cast<uint8_t>(seizieme >> 7)});
      Systeme(staff, port, 0xFB);
    }
    Systeme(staff, port, 0xF8);
    m = position;
    return;
  }
  // Catches up one clock at a time and keeps the remainder: from mark 0 to position 5000 it sends
  // two clocks and leaves the mark at 3360. The mark moves by whole clocks, not to the position,
  // so no drift builds up.
  while (m + 1680 < position) {
    Systeme(staff, port, 0xF8);
    m += 1680;
  }
}

void PedaleMidi(PorteeHandle staff, PorteeRecord* bloc, int16_t pourcent) {
  const int16_t port = PortDe(bloc);
  if (port < 0) return;
  // Remembered so that the close can release a pedal left down.
  bloc->pedaleBaissee = pourcent > 0 ? 1 : 0;
  // Percent is rounded to the nearest of 0 to 127: 50 gives 64 and 100 gives 127.
  Controle(staff, port, CanalDe(bloc), 64, (std::clamp<int>(pourcent, 0, 100) * 127 + 50) / 100);
}

bool FermeSortieMidiPortee(PorteeHandle staff, PorteeRecord* bloc) {
  gMidi.initialiseeCeJeu = false;
  const int16_t port = PortDe(bloc);
  if (port < 0) return true;
  const int16_t ch = CanalDe(bloc);
  // Stop must be sent while the mark still shows a running clock. The mark then becomes -2, so
  // another staff closing on the same port sends no second Stop.
  if (gMidi.marqueHorloge[port] >= 0 && bloc->sortieSon.ops[kSlotParPas] != nullptr) SynchroMidi(staff, bloc, -2);
  gMidi.marqueHorloge[port] = -2;
  // All notes off, then all sound off, which also cuts releases. This is why the slots below can
  // be emptied without a note-off for each.
  Controle(staff, port, ch, 123, 0);
  Controle(staff, port, ch, 120, 0);
  EffaceCanalVuMetre(port, ch);
  if (bloc->pedaleBaissee) {
    Controle(staff, port, ch, 64, 0);
    bloc->pedaleBaissee = 0;
  }
  for (NoteMidi& n : gMidi.canaux[port][ch].notes) {
    n = NoteMidi{};
    n.note = -1;
  }
  gMidi.canaux[port][ch].occupees = 0;
  return true;
}

void RienMidi(PorteeHandle, PorteeRecord*) {}

}  // namespace

void CoupeNotesMidi(PartitionHandle score) {
  if (score == nullptr) return;
  bool envoye[kNbPortsMidi][kNbCanaux] = {};
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    // The close function in the slot identifies staves that play through this back end; the others
    // are passed over.
    if (staff == nullptr || (*staff)->sortieSon.ops[kSlotFerme] != reinterpret_cast<void (*)(void)>(&FermeSortieMidiPortee))
      continue;
    const int16_t port = PortDe(*staff);
    if (port < 0) continue;
    const int16_t ch = CanalDe(*staff);
    // Staves sharing a channel cause one message only. The note slots are not changed here.
    if (envoye[port][ch]) continue;
    envoye[port][ch] = true;
    Controle(staff, port, ch, 123, 0);
  }
}

bool InstalleSortieMidi(PorteeRecord* bloc) {
  if (bloc == nullptr) return false;
  SetSlotSortie(bloc, kSlotOuvre, &OuvreSortieMidiPortee);
  SetSlotSortie(bloc, kSlotJoueNote, &JoueNoteMidi);
  SetSlotSortie(bloc, kSlotArreteNote, &ArreteNoteMidi);
  SetSlotSortie(bloc, kSlotFinPas, &FinPasMidi);
  SetSlotSortie(bloc, kSlotFerme, &FermeSortieMidiPortee);
  SetSlotSortie(bloc, kSlotParPas, &SynchroMidi);
  SetSlotSortie(bloc, kSlotPedale, &PedaleMidi);
  // Slots 7 and 8 receive a function that does nothing, so they are not left empty.
  SetSlotSortie(bloc, 7, &RienMidi);
  SetSlotSortie(bloc, 8, &RienMidi);
  const int16_t port = PortDe(bloc);
  // Makes the next SynchroMidi on this port start the clock afresh.
  if (port >= 0) gMidi.marqueHorloge[port] = -1;
  return true;
}

namespace {
// A primitive's message: the status, the controller number when there is one, then the value,
// left out when it is above 255; nothing for a port or channel out of range.
void EnvoiePrimitive(PorteeHandle staff, int16_t port, int16_t ch, uint8_t statut, int32_t controle, int32_t value) {
  if (port < 0 || port >= kNbPortsMidi || ch < 0 || ch >= kNbCanaux) return;
  uint8_t b[3];
  int32_t n = 0;
  b[n++] = static_cast<uint8_t>(statut | ch);
  if (controle >= 0) b[n++] = Donnee(controle);
  // Values from 128 to 255 still go out, held to 127 by Donnee, and negative ones as 0; only from
  // 256 up is the byte left out.
  if (value <= 255) b[n++] = Donnee(value);
  GetCrochetsSortieMidi().message(staff, port, n, b);
  SignaleMessageVuMetre(port, n, b);
}
// Channel of the last instrument given to SetCanalThruMidi, or -1 when there is none.
int32_t gCanalThru = -1;
void ResetCanalThru() { gCanalThru = -1; }
[[maybe_unused]] const bool kCanalThruReset = RegisterStateReset(StateLayer::kEngine, ResetCanalThru);
}  // namespace

// Programs, bank selects and pitch bends go out only where the advanced MIDI settings allow them.
void MidiBanque(PorteeHandle staff, int16_t port, int16_t channel, int32_t value) {
  // The last argument names the kind of message to be allowed: 0 for a program, 1 for a bank, 2
  // for a bend.
  if (!EngineMessageMidiPermis(port, channel, 1)) return;
  EnvoiePrimitive(staff, port, channel, 0xB0, 0, value >> 7);
  EnvoiePrimitive(staff, port, channel, 0xB0, 32, value & 0x7F);
}
void MidiProgramme(PorteeHandle staff, int16_t port, int16_t channel, int32_t value) {
  if (!EngineMessageMidiPermis(port, channel, 0)) return;
  // Controller -1 leaves that byte out, giving the two-byte form a program change needs.
  EnvoiePrimitive(staff, port, channel, 0xC0, -1, value);
}
void MidiNoteOn(PorteeHandle staff, int16_t port, int16_t channel, int32_t note, int32_t velocity) {
  EnvoiePrimitive(staff, port, channel, 0x90, note, velocity);
}
void MidiNoteOff(PorteeHandle staff, int16_t port, int16_t channel, int32_t note, int32_t velocity) {
  EnvoiePrimitive(staff, port, channel, 0x80, note, velocity);
}
void MidiChorus(PorteeHandle staff, int16_t port, int16_t channel, int32_t value) {
  EnvoiePrimitive(staff, port, channel, 0xB0, 93, value);
}
void MidiReverb(PorteeHandle staff, int16_t port, int16_t channel, int32_t value) {
  EnvoiePrimitive(staff, port, channel, 0xB0, 91, value);
}
void MidiPedale(PorteeHandle staff, int16_t port, int16_t channel, int32_t percent) {
  // Above 255 the percentage is passed unscaled, so that EnvoiePrimitive still leaves the value
  // byte out; scaling 256 would give 325 and hide nothing, but 150 gives 191, sent as 127.
  EnvoiePrimitive(staff, port, channel, 0xB0, 64, percent > 255 ? percent : (percent * 127 + 50) / 100);
}
void MidiModulation(PorteeHandle staff, int16_t port, int16_t channel, int32_t value) {
  EnvoiePrimitive(staff, port, channel, 0xB0, 1, value);
}
void MidiVolume(PorteeHandle staff, int16_t port, int16_t channel, int32_t value) {
  EnvoiePrimitive(staff, port, channel, 0xB0, 7, value);
}
void MidiPan(PorteeHandle staff, int16_t port, int16_t channel, int32_t value) {
  EnvoiePrimitive(staff, port, channel, 0xB0, 10, value);
}
void MidiBend(PorteeHandle staff, int16_t port, int16_t channel, int32_t value) {
  if (!EngineMessageMidiPermis(port, channel, 2)) return;
  const int32_t v = std::clamp(value, -8192, 8191) + 8192;
  // The low seven bits travel in the controller's place and the high seven as the value, which is
  // the byte order of a bend.
  EnvoiePrimitive(staff, port, channel, 0xE0, v & 0x7F, v >> 7);
}

// Changes the instrument record only; no message is sent.
void EffaceProgrammeMidi(InstrumentRecord* instrument) {
  if (instrument == nullptr) return;
  instrument->programme = 0;
  instrument->MidiBankChange = 0;
  instrument->IsMidiBankChange = 0;
}

void SetCanalThruMidi(const InstrumentRecord* instrument) {
  if (instrument == nullptr) return;
  EnvoieProgrammeThru(instrument);
  gCanalThru = instrument->canal;
}
void OublieCanalThruMidi() { gCanalThru = -1; }
int32_t GetCanalThruMidi() { return gCanalThru; }

void SetCrochetEnveloppesMidi(int32_t (*hook)(PorteeHandle staff)) { GetCrochetsSortieMidi().rythmeControleurs = hook; }

// Lets the next end of step look at every channel again. The sent values are kept, so only
// controllers that changed go out.
void ReinitControleursMidi() { std::memset(gMidi.etatEnvoye, 0, sizeof gMidi.etatEnvoye); }

void SetHorlogeMidiPort(int16_t port, bool envoie) {
  // An unknown port is ignored. The switch outlives a play, since neither the open nor the close
  // changes it.
  if (port >= 0 && port < kNbPortsMidi) gMidi.horlogePort[port] = envoie;
}

bool GetHorlogeMidiPort(int16_t port) { return port >= 0 && port < kNbPortsMidi && gMidi.horlogePort[port]; }

namespace {
// The port, channel and program of the instrument a preview plays on MIDI.
struct EcouteMidi {
  int16_t port = -1;
  int16_t canal = 0;
  int16_t programme = -1;
  // Stays false until OuvreEcouteMidi succeeds; until then the preview's notes are dropped.
  bool ouverte = false;
};
EcouteMidi gEcouteMidi;
[[maybe_unused]] const bool kEcouteMidiReset = RegisterStateReset(StateLayer::kEngine, [] { gEcouteMidi = EcouteMidi{}; });

// A preview is heard at once, whatever the play's queues do: each message goes directly.
void EnvoieEcouteMidi(uint8_t statut, int32_t a, int32_t b) {
  // Data bytes are masked here, not clamped, so callers check the pitch range first. The 0xFF
  // after the message marks its end, as no length is passed along.
  const uint8_t octets[4] = {static_cast<uint8_t>(statut | gEcouteMidi.canal), static_cast<uint8_t>(a & 0x7F),
                             static_cast<uint8_t>(b & 0x7F), 0xFF};
  if (statut == 0xC0) {
    const uint8_t programme[3] = {octets[0], octets[1], 0xFF};
    EnvoieOctetsMidi(gEcouteMidi.port, kTickJamais, programme);
    return;
  }
  EnvoieOctetsMidi(gEcouteMidi.port, kTickJamais, octets);
  SignaleMessageVuMetre(gEcouteMidi.port, 3, octets);
}

void OuvreEcouteMidi(PorteeHandle staff, const EvenementRecord*, int16_t) {
  CrochetsSortieMidi& c = GetCrochetsSortieMidi();
  // Without an opening hook the port counts as open.
  gEcouteMidi.ouverte = c.ouverture == nullptr || c.ouverture(staff, gEcouteMidi.port);
  if (gEcouteMidi.ouverte && gEcouteMidi.programme >= 0) EnvoieEcouteMidi(0xC0, gEcouteMidi.programme, 0);
}
void NoteOnEcouteMidi(PorteeHandle, const EvenementRecord*, int16_t pitch, uint8_t, uint8_t, float, int32_t,
                      uint8_t velocity) {
  // A note-on with velocity 0 means note-off in MIDI, so 0 is replaced by 64 to make the preview
  // audible.
  if (gEcouteMidi.ouverte && pitch >= 0 && pitch <= 127) EnvoieEcouteMidi(0x90, pitch, velocity == 0 ? 64 : velocity);
}
void NoteOffEcouteMidi(PorteeHandle, const EvenementRecord*, int16_t pitch, int16_t) {
  if (gEcouteMidi.ouverte && pitch >= 0 && pitch <= 127) EnvoieEcouteMidi(0x80, pitch, 0);
}
}  // namespace

bool AttacheEcouteMidi(const InstrumentRecord* instrument, SortieEcoute* out) {
  if (instrument == nullptr || out == nullptr) return false;
  const int32_t port = MidiPortFromTag(instrument->source, instrument->port);
  // A channel out of range is refused here, whereas CanalDe clamps it. On refusal neither the
  // current preview nor out is changed.
  if (port < 0 || port >= kNbPortsMidi || instrument->canal < 0 || instrument->canal >= kNbCanaux) return false;
  // There is a single preview state, so attaching another instrument replaces the previous one and
  // requires ouvre to be called again before any note.
  gEcouteMidi = EcouteMidi{static_cast<int16_t>(port), instrument->canal, instrument->programme, false};
  *out = SortieEcoute{};
  out->ouvre = OuvreEcouteMidi;
  out->noteOn = NoteOnEcouteMidi;
  out->noteOff = NoteOffEcouteMidi;
  return true;
}

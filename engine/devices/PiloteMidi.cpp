/*
 * Plays and records MIDI through a sequencer client reached by a table of functions, with the
 * state in one global record. Each output slot owns a port and a queue; a message becomes an event
 * that is either stamped with a queue tick of 5 ms or sent directly. A timer task steps the score
 * while the digital output is not initialised, and its step count is then the time base of the
 * messages. Pausing slows the queues almost to a stop instead of closing them. The input has one
 * port and one queue, and reaches the recording code through the driver table that InitPiloteMidi
 * fills.
 */
#include "engine/devices/PiloteMidi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/devices/Peripheriques.h"
#include "engine/devices/SortiePcm.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/EtatOutils.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/prefs/ApplicationName.h"
#include "toolkit/sound/IxelSequencer.h"
#include "toolkit/sound/IxelMidiBytes.h"

namespace {

constexpr uint32_t kTempoGele = 900000000u;  // a frozen queue: 900 s per tick
constexpr uint32_t kTempoCourant = 5000u;    // 5 ms per tick
// The offset is subtracted from a message's step, so step 0 falls on tick 20, 100 ms ahead at 5 ms
// a tick.
constexpr int32_t kOffsetOuverture = -20;

struct SortieMidi {
  int32_t port;
  int32_t queue;
  // Step less queue tick: with an offset of 30, a message for step 100 goes on tick 70.
  int32_t offset;
  int32_t destClient;
  int32_t destPort;
  // A second port connected from the destination; -1 when it could not be made, which the output
  // tolerates.
  int32_t sparePort;
  // 1 at the playing tempo, 0 while frozen.
  int16_t tempoRunning;
};

struct EntreeMidiRecord {
  int32_t port;
  int32_t offset;
  SeqAdresse source;
};

struct EtatPiloteMidi {
  SeqClient* client = nullptr;
  const SeqApi* api = nullptr;  // the table the client was opened with
  // Set at the first attempt, whether it works or not. FermeClientMidi leaves it set, so the
  // client is not opened again before ReinitPiloteMidi.
  bool ouvert = false;
  char erreur[1024] = {0};
  // The latest tick scheduled, shared by the slots. While it is kTickJamais, messages are sent
  // directly.
  int32_t dernierTick = 0;
  SortieMidi slots[kNbSlotsMidi] = {};
  bool slotOuvert[kNbSlotsMidi] = {};
  EntreeMidiRecord entree = {};
  bool entreeOuverte = false;
  int32_t queueEntree = -1;  // kept across closes and reused
  // Steps of 5 ms counted by TacheMidi.
  int32_t pasMidi = 0;
  // 0 means not started: the next run of the task takes the current time as its origin.
  uint32_t dernierTemps = 0;
  // The offset measured by SynchroniseSortiesMidi for RecaleSortiesMidi to use; kTickJamais when
  // there is none.
  int32_t offsetEnAttente = kTickJamais;
  // The furthest recording time given out so far, in units of 192 a quarter note.
  int32_t precedentEnregistrement = 0;
  bool tacheInstallee = false;
};
EtatPiloteMidi gMidi;

// Stay across resets: installed at start-up.
// One member, the record in use: unwired, an empty one (every service missing).
const ServicesJeuMidi kSansServices{};
const ServicesJeuMidi* const kDefautServices = &kSansServices;
// Stays across resets: wired once at start-up (the services, the output clock, the senders).
const ServicesJeuMidi* gServices = kDefautServices;
TempsSortieDigitProc gTempsSortieDigit = nullptr;
TimerTask gTache{};
EnvoisMidi gEnvois{};

}  // namespace

// The task goes first, while tacheInstallee still tells that it is installed, and the client is
// closed with the table it was opened with. The new record then forgets slots, queues and steps at
// once.
void ReinitPiloteMidi() {
  if (gMidi.tacheInstallee) RmvTime(&gTache);
  if (gMidi.client != nullptr && gMidi.api != nullptr) gMidi.api->ferme(gMidi.client);
  gMidi = EtatPiloteMidi{};
}

namespace {
[[maybe_unused]] const bool kPiloteMidiReset = RegisterStateReset(StateLayer::kEngine, ReinitPiloteMidi);

bool DigitInitialisee() {
  return gServices != nullptr && gServices->sortieDigitInitialisee != nullptr &&
         gServices->sortieDigitInitialisee();
}

// Keeps the last error alone, and GetErreurMidi hands out this same buffer, so a later error
// changes the text a caller still points to.
void Erreur(const char* operation, int32_t code) {
  const char* texte = gMidi.api != nullptr ? gMidi.api->texteErreur(code) : "";
  std::snprintf(gMidi.erreur, sizeof(gMidi.erreur), "MIDI ERROR in %s (%s)", operation,
                texte != nullptr ? texte : "");
}

bool SlotValide(int16_t slot) { return slot >= 0 && slot < kNbSlotsMidi; }

// Null for a slot out of range as well as for a closed one, so callers need a single test.
SortieMidi* Slot(int16_t slot) {
  return SlotValide(slot) && gMidi.slotOuvert[slot] ? &gMidi.slots[slot] : nullptr;
}

// The address text of a device table entry.
void AdresseEntree(int16_t entry, char* out, size_t size) {
  SlotPeripherique p{};
  PeripheriquesConfiguration(entry, &p);
  std::snprintf(out, size, "%s", p.internalName);
}

// The output conversion of a status byte and its data into an event; false when count holds
// fewer bytes than the status needs.
bool Convertit(int32_t count, const uint8_t* bytes, SeqEvenement* ev) {
  if (count < 1 || bytes == nullptr) return false;
  const int32_t donnees = MidiDataBytes(bytes[0]);
  // Checked before bytes[1] and bytes[2] are read: a note on needs a count of 3, a program change
  // 2.
  if (count < 1 + donnees) return false;
  const uint8_t canal = bytes[0] & 0x0F;
  ev->canal = canal;
  switch (bytes[0] & 0xF0) {
    case 0x80: ev->genre = kSeqNoteOff; ev->note = bytes[1]; ev->velocite = bytes[2]; break;
    case 0x90: ev->genre = kSeqNoteOn; ev->note = bytes[1]; ev->velocite = bytes[2]; break;
    case 0xA0: ev->genre = kSeqPressionNote; ev->note = bytes[1]; ev->velocite = bytes[2]; break;
    case 0xB0: ev->genre = kSeqControleur; ev->parametre = bytes[1]; ev->valeur = bytes[2]; break;
    case 0xC0: ev->genre = kSeqProgramme; ev->valeur = bytes[1]; break;
    case 0xD0: ev->genre = kSeqPressionCanal; ev->valeur = bytes[1]; break;
    // Two 7-bit halves, the low one first, centred on 0: bytes 0 and 64 give 64 * 128 - 8192 = 0,
    // bytes 127 and 127 give 8191.
    case 0xE0: ev->genre = kSeqPitchBend; ev->valeur = bytes[2] * 128 + bytes[1] - 8192; break;
    // The low half of a system status is not a channel, so the one set above is taken back.
    default: ev->genre = kSeqSysteme; ev->canal = 0; break;
  }
  return true;
}

int32_t DelaiSortie(int16_t n) {
  // Milliseconds to 5 ms steps, the rest dropped: 23 ms gives 4. n counts from 1, unlike the
  // slots.
  const int32_t d = GetRetardMidi(n) / 5;
  return d;
}

// A direct event carries no queue and no tick. The callers have checked that the client is open.
void Envoie(SortieMidi* s, SeqEvenement* ev, bool direct, int32_t tick) {
  ev->source = {gMidi.api->numeroClient(gMidi.client), s->port};
  ev->dest = {s->destClient, s->destPort};
  ev->queue = direct ? -1 : s->queue;
  ev->tick = direct ? 0 : static_cast<uint32_t>(tick);
  int32_t err = gMidi.api->envoie(gMidi.client, ev);
  if (err < 0) {
    Erreur("send note", err);
    return;
  }
  // Drained after each event, so that it does not wait in the client's buffer for a later one.
  err = gMidi.api->vide(gMidi.client);
  if (err < 0) Erreur("drain start", err);
}

// Schedules the bytes on the slot at time (5 ms steps).
void EnvoieAuTemps(int16_t slot, int64_t time, int32_t count, const uint8_t* bytes) {
  SortieMidi* s = Slot(slot);
  if (s == nullptr || gMidi.client == nullptr) return;
  SeqEvenement ev{};
  if (!Convertit(count, bytes, &ev)) return;
  bool direct = false;
  int64_t tick = 0;
  // Here kTickJamais asks for sending now. Storing it in dernierTick also makes the messages after
  // it go directly, until RelanceQueues, RecaleSortiesMidi or a reset puts 0 back.
  if (time == kTickJamais) {
    gMidi.dernierTick = kTickJamais;
    direct = true;
  } else {
    tick = time - s->offset;
    // The queue is already past this moment. The message goes out at once and dernierTick stays as
    // it is.
    if (tick < 0) {
      direct = true;
    } else {
      // Ticks do not go back: after 120, a message worked out for 118 is scheduled on 120, so a
      // later message cannot overtake an earlier one.
      if (tick > gMidi.dernierTick) gMidi.dernierTick = tick > kTickJamais ? kTickJamais : static_cast<int32_t>(tick);
      tick = gMidi.dernierTick;
      direct = gMidi.dernierTick == kTickJamais;
    }
  }
  Envoie(s, &ev, direct, static_cast<int32_t>(tick));
}

// Controller 127 is a MIDI channel mode message that also turns the channel's notes off. It is
// sent directly on the 16 channels, without waiting for the queue.
void Panique(int16_t slot) {
  SortieMidi* s = Slot(slot);
  if (s == nullptr) return;
  for (uint8_t canal = 0; canal < 16; ++canal) {
    // Leaves the messages that follow direct as well, on the other slots too, until dernierTick is
    // set back to 0.
    gMidi.dernierTick = kTickJamais;
    SeqEvenement ev{};
    ev.genre = kSeqControleur;
    ev.canal = canal;
    ev.parametre = 127;
    ev.valeur = 0;
    Envoie(s, &ev, true, 0);
  }
}

// Slowing the tempo rather than stopping the queue keeps its tick position, from which
// RelanceQueues lets it run on.
void GeleQueue(SortieMidi* s) {
  gMidi.api->tempoQueue(gMidi.client, s->queue, kTempoGele, 1);
  s->tempoRunning = 0;
}

// Undoes the connections in the directions CreeSortie made them, the spare port from the
// destination and the main port to it, each before its port is deleted.
void SupprimePortsSortie(const SortieMidi& s) {
  const SeqAdresse dest{s.destClient, s.destPort};
  if (s.sparePort >= 0) {
    gMidi.api->deconnecteDepuis(gMidi.client, s.sparePort, dest);
    gMidi.api->supprimePort(gMidi.client, s.sparePort);
  }
  if (s.port >= 0) {
    gMidi.api->deconnecteVers(gMidi.client, s.port, dest);
    gMidi.api->supprimePort(gMidi.client, s.port);
  }
}

// What an output failing half way made: deleted, so that retries do not pile them up.
void AbandonneSortie(const char* operation, int32_t code, const SortieMidi& s) {
  Erreur(operation, code);
  // Members still at -1 were not made and are skipped, which is why CreeSortie starts them at that
  // value.
  if (s.sparePort >= 0) gMidi.api->supprimePort(gMidi.client, s.sparePort);
  if (s.port >= 0) gMidi.api->supprimePort(gMidi.client, s.port);
  if (s.queue >= 0) gMidi.api->libereQueue(gMidi.client, s.queue);
}

bool CreeSortie(int16_t slot) {
  char adresse[256];
  // The through slot takes its address from device entry 2, slots 0 to 11 from entries 4 to 15.
  AdresseEntree(slot == kSlotThru ? 2 : static_cast<int16_t>(slot + 4), adresse, sizeof(adresse));
  SortieMidi s{-1, -1, 0, 0, 0, -1, 0};
  char nom[300];
  std::snprintf(nom, sizeof(nom), "%s OUT %d", GetApplicationName(), slot + 1);
  int32_t r = gMidi.api->creePort(gMidi.client, nom, kSeqCapLecture | kSeqCapAbonnementLecture,
                                  kSeqTypeMidiGenerique);
  if (r < 0) {
    AbandonneSortie("Create Port", r, s);
    return false;
  }
  s.port = r;
  SeqAdresse dest{};
  r = gMidi.api->analyseAdresse(gMidi.client, &dest, adresse);
  if (r < 0) {
    AbandonneSortie("invalid destination address", r, s);
    return false;
  }
  s.destClient = dest.client;
  s.destPort = dest.port;
  r = gMidi.api->creePort(gMidi.client, "Spare", kSeqCapLecture, kSeqTypeMidiGenerique);
  // A failure here is not an error: sparePort stays at -1 and the output works without it.
  if (r >= 0) {
    s.sparePort = r;
    gMidi.api->connecteDepuis(gMidi.client, s.sparePort, dest);
  }
  r = gMidi.api->alloueQueue(gMidi.client, nullptr);
  if (r < 0) {
    AbandonneSortie("alloc queue", r, s);
    return false;
  }
  s.queue = r;
  r = gMidi.api->connecteVers(gMidi.client, s.port, dest);
  if (r < 0) {
    // AbandonneSortie deletes ports without disconnecting them, so the spare port's connection is
    // cut here.
    if (s.sparePort >= 0) gMidi.api->deconnecteDepuis(gMidi.client, s.sparePort, dest);
    AbandonneSortie("subscribe", r, s);
    return false;
  }
  r = gMidi.api->tailleReserves(gMidi.client, 100, 100, 100);
  if (r < 0) {
    // Both connections exist by now, so the cleanup has to disconnect as well as delete.
    SupprimePortsSortie(s);
    gMidi.api->libereQueue(gMidi.client, s.queue);
    Erreur("pool", r);
    return false;
  }
  // Stored when complete, so that a failure on the way leaves the slot closed.
  gMidi.slots[slot] = s;
  gMidi.slotOuvert[slot] = true;
  return true;
}

void CloseSlot(int16_t slot, bool garder) {
  SortieMidi* s = Slot(slot);
  if (s == nullptr) return;
  // The notes are silenced even when the slot is kept open.
  Panique(slot);
  if (garder) return;
  SupprimePortsSortie(*s);
  gMidi.slotOuvert[slot] = false;
  gMidi.slots[slot] = SortieMidi{};
}

// Gives 0 both without a queue and on a failed reading, so an offset computed from it stays
// defined.
int32_t TicksEntree() {
  if (gMidi.queueEntree < 0) return 0;
  uint32_t tick = 0;
  if (gMidi.api->tickQueue(gMidi.client, gMidi.queueEntree, &tick) < 0) return 0;
  return static_cast<int32_t>(tick);
}

}  // namespace

void InstalleServicesJeuMidi(const ServicesJeuMidi* services) {
  // Null installs the empty table, so that GetServicesJeuMidi still has a record to refer to.
  gServices = services != nullptr ? services : kDefautServices;
}
const ServicesJeuMidi& GetServicesJeuMidi() { return *gServices; }
TableHooks TableServicesJeuMidi() { return {"ServicesJeuMidi", &gServices, &kDefautServices, sizeof(gServices)}; }
void SetTempsSortieDigitProc(TempsSortieDigitProc proc) { gTempsSortieDigit = proc; }

EnvoisMidi* GetEnvoisMidi() { return &gEnvois; }

// Fills the table that GetEnvoisMidi hands out, so senders reach this driver through it.
void InstalleEnvoiMidi() {
  gEnvois.ouvre = OuvreSortieMidi;
  gEnvois.envoie = EnvoieMessageMidi;
  gEnvois.ferme = FermeSortieMidi;
  gEnvois.autres[0] = nullptr;
  gEnvois.autres[1] = nullptr;
}

const char* GetErreurMidi() { return gMidi.erreur; }

void OuvreClientMidi() {
  if (gMidi.ouvert) return;
  gMidi.ouvert = true;
  const SeqApi* api = GetSeqApi();
  // Stored before the opening, because Erreur needs the table to turn a code into text.
  gMidi.api = api;
  SeqClient* client = nullptr;
  if (api->ouvre(&client) < 0 || client == nullptr) return;
  char nom[300];
  std::snprintf(nom, sizeof(nom), "%s MIDI", GetApplicationName());
  api->nommeClient(client, nom);
  int32_t r = api->nonBloquant(client, 1);
  if (r < 0) {
    Erreur("block_mode", r);
    api->ferme(client);
    return;
  }
  r = api->tailleReserves(client, 300, 300, 300);
  // Recorded but not fatal: the client is kept with the reserves it has.
  if (r < 0) Erreur("pool", r);
  // Set last, so that a non-null client is one already in non-blocking mode.
  gMidi.client = client;
}

void FermeClientMidi() {
  if (gMidi.client == nullptr) return;
  gMidi.api->ferme(gMidi.client);
  gMidi.client = nullptr;
}

bool IsClientMidiOuvert() { return gMidi.client != nullptr; }
SeqClient* GetClientMidi() { return gMidi.client; }

bool OuvreSortieMidi(int16_t slot) {
  if (!SlotValide(slot)) return false;
  OuvreClientMidi();
  // Both step counts go back to 0 before the client is tested, so this happens on a failed opening
  // too.
  if (gServices != nullptr && gServices->setPasSynthe != nullptr) gServices->setPasSynthe(0);
  gMidi.pasMidi = 0;
  gMidi.dernierTemps = 0;
  if (gMidi.client == nullptr) return false;
  // A slot kept open by the setting is used again with its port and queue.
  if (!gMidi.slotOuvert[slot] && !CreeSortie(slot)) return false;
  SortieMidi* s = &gMidi.slots[slot];
  s->offset = kOffsetOuverture;
  // Frozen before it is started: the queue runs but stays near its tick until RelanceQueues gives
  // it the playing tempo.
  GeleQueue(s);
  gMidi.api->controleQueue(gMidi.client, s->queue, kSeqDemarreQueue);
  gMidi.api->vide(gMidi.client);
  return true;
}

// With the keep-open setting this silences the slot and leaves its port and queue in place.
void FermeSortieMidi(int16_t slot) { CloseSlot(slot, GetMidiAlwaysOpen()); }

void FermeSortiesMidi() {
  for (int16_t slot = 0; slot < 12; ++slot) {
    SortieMidi* s = Slot(slot);
    if (s == nullptr) continue;
    gMidi.api->controleQueue(gMidi.client, s->queue, kSeqArreteQueue);
    FermeSortieMidi(slot);
  }
}

// Clears the keep-open setting for the length of the call, since FermeSortieMidi reads it, then
// puts the user's value back.
void ForceFermeSortiesMidi() {
  const bool toujours = GetMidiAlwaysOpen();
  SetMidiAlwaysOpen(false);
  FermeSortiesMidi();
  SetMidiAlwaysOpen(toujours);
}

bool IsSortieMidiOuverte(int16_t slot) { return Slot(slot) != nullptr; }

// Does nothing when stop is false; there is no restart here.
void ArreteQueuesMidi(bool stop) {
  if (!stop || gMidi.client == nullptr) return;
  for (int16_t slot = 0; slot < 12; ++slot) {
    SortieMidi* s = Slot(slot);
    if (s == nullptr) continue;
    gMidi.api->controleQueue(gMidi.client, s->queue, kSeqArreteQueue);
    gMidi.api->jetteSortie(gMidi.client);
  }
}

namespace {
// The frozen queues run again and the step task comes back.
void RelanceQueues() {
  for (int16_t slot = 0; slot < 12; ++slot) {
    SortieMidi* s = Slot(slot);
    // A queue already at the playing tempo is left alone, so calling this twice does no harm to
    // it.
    if (s == nullptr || s->tempoRunning) continue;
    gMidi.api->tempoQueue(gMidi.client, s->queue, kTempoCourant, 1);
    s->tempoRunning = 1;
  }
  if (!gMidi.tacheInstallee) {
    // The routine has to be in the task before it is installed and primed.
    gTache.routine = TacheMidi;
    InsXTime(&gTache);
    gMidi.tacheInstallee = true;
  }
  // Makes the task take a new origin. Kept from before a pause of 10 s, the old time would have it
  // run 2000 steps at once.
  gMidi.dernierTemps = 0;
  PrimeTime(&gTache, 5);
  // Lets messages be scheduled again after a panic has left kTickJamais here.
  gMidi.dernierTick = 0;
}
}  // namespace

// A start from the beginning: the steps and the recording's time return to 0, which
// ReprendQueuesMidi leaves as they are.
void StartMidiQueues() {
  gMidi.pasMidi = 0;
  RelanceQueues();
  gMidi.precedentEnregistrement = 0;
}

// The queues stood frozen at the pause's step: the steps count on from it, so the messages
// keep the queues' time (counting from 0 again put them in the queues' past).
void ReprendQueuesMidi() { RelanceQueues(); }

void PauseQueuesMidi() {
  // The task goes first, so that no step is counted while the queues are being frozen one after
  // the other.
  if (gMidi.tacheInstallee) {
    RmvTime(&gTache);
    gMidi.tacheInstallee = false;
  }
  for (int16_t slot = 0; slot < 12; ++slot) {
    SortieMidi* s = Slot(slot);
    if (s == nullptr || !s->tempoRunning) continue;
    GeleQueue(s);
  }
}

void TacheMidi(TimerTask* task) {
  // Armed again before any of the returns, or the task would end the first time nothing is
  // playing.
  if (task != nullptr) PrimeTime(task, 5);
  // Once initialised, the digital output makes the steps, and EnvoieMessageMidi takes its time
  // from them.
  if (DigitInitialisee()) return;
  if (gServices == nullptr || gServices->enLecture == nullptr || !gServices->enLecture()) return;
  const SeqApi* api = gMidi.api != nullptr ? gMidi.api : GetSeqApi();
  const uint32_t now = api->millisecondes();
  if (gMidi.dernierTemps == 0) {
    gMidi.dernierTemps = now;
  } else {
    // The steps run under the sound lock, as the digital output's do.
    VerrouilleSon();
    // One call makes up for lateness: 23 ms gives 4 steps and leaves 3 ms for the next. The signed
    // difference holds when the clock wraps: from 4294967293 to 3 it is 6, one step.
    while (static_cast<int32_t>(now - gMidi.dernierTemps) > 4) {
      gMidi.dernierTemps += 5;
      if (gServices->avanceHorlogeJeu != nullptr) gServices->avanceHorlogeJeu();
      if (gServices->enregistrePositionJeu != nullptr) gServices->enregistrePositionJeu(TickCount());
      if (gServices->pasSequenceur != nullptr) gServices->pasSequenceur();
      // Counted last, so a message sent from within the sequencer's step still carries that step's
      // own number.
      ++gMidi.pasMidi;
    }
    DeverrouilleSon();
  }
  if (gMidi.entreeOuverte) gMidi.entree.offset = 20;
}

// The message's time is the current step plus a lead. Each output waits for the difference between
// the largest delay and its own: with delays of 50 ms and 20 ms the leads are 10 - 10 = 0 and 10 -
// 4 = 6 steps, so both devices sound together.
void EnvoieMessageMidi(void*, int16_t slot, int32_t count, const uint8_t* bytes) {
  if (Slot(slot) == nullptr) return;
  int64_t now = 0;
  int32_t lead = 0;
  if (DigitInitialisee()) {
    const int32_t pas = gServices->getPasSynthe != nullptr ? gServices->getPasSynthe() : 0;
    // 4810 synthesizer steps count as 4800 here. The 64-bit product matters beyond 4473924 steps,
    // where 32 bits would overflow.
    now = static_cast<int64_t>(pas) * 480 / 481;
    // The digital output's delay takes the place of the largest MIDI delay, in the same 5 ms
    // steps.
    lead = gServices->deltaTimeDigit != nullptr ? gServices->deltaTimeDigit() / 5 : 0;
  } else {
    now = gMidi.pasMidi;
    lead = GetRetardMidiMax();
  }
  lead = static_cast<int16_t>(lead - DelaiSortie(static_cast<int16_t>(slot + 1)));
  EnvoieAuTemps(slot, now + lead, count, bytes);
}

bool MessageEnEvenementMidi(int32_t count, const uint8_t* bytes, SeqEvenement* event) {
  return event != nullptr && Convertit(count, bytes, event);
}

// Sends directly from a port the caller owns, with no slot involved. The destination's port comes
// before its client here, the reverse of the order in SeqAdresse.
void SendRawMidiData(int32_t port, int32_t destPort, int32_t destClient, int32_t count,
                     const uint8_t* bytes) {
  if (gMidi.client == nullptr) return;
  SeqEvenement ev{};
  if (!Convertit(count, bytes, &ev)) return;
  ev.source = {gMidi.api->numeroClient(gMidi.client), port};
  ev.dest = {destClient, destPort};
  ev.queue = -1;
  int32_t err = gMidi.api->envoie(gMidi.client, &ev);
  if (err < 0) {
    Erreur("SendRawMidiData", err);
    return;
  }
  err = gMidi.api->vide(gMidi.client);
  if (err < 0) Erreur("SendRawMidiData drain start", err);
}

void EnvoieOctetsMidi(int16_t slot, int32_t time, const uint8_t* bytes) {
  if (bytes == nullptr) return;
  // At most three bytes, ended early by 0xFF: {0xC0, 5, 0xFF} gives 2, and a full three-byte
  // message needs no end mark.
  int32_t count = 0;
  while (count < 3 && bytes[count] != 0xFF) ++count;
  EnvoieAuTemps(slot, time, count, bytes);
}

void CoupeToutesNotesMidi() {
  const bool curseur = gServices != nullptr && gServices->curseurNum != nullptr;
  if (curseur) gServices->curseurNum(39);
  for (int16_t slot = 0; slot < 12; ++slot) Panique(slot);
  if (curseur) gServices->curseurNum(40);
}

// In 5 ms steps, not milliseconds, and 0 at least even if the delays are negative. The through
// device's delay, number 13, is not counted.
int32_t GetRetardMidiMax() {
  int32_t max = 0;
  for (int16_t n = 1; n <= 12; ++n) {
    const int32_t d = DelaiSortie(n);
    if (d > max) max = d;
  }
  return max;
}

bool UtiliseRetardMidi() { return true; }

// Gives the open outputs one common offset, the pending one if there is any and 10 otherwise, then
// uses it up. Setting dernierTick to 0 allows scheduling from the new origin.
void RecaleSortiesMidi() {
  const int32_t offset = gMidi.offsetEnAttente != kTickJamais ? gMidi.offsetEnAttente : 10;
  gMidi.dernierTick = 0;
  for (int16_t slot = 0; slot < 12; ++slot)
    if (SortieMidi* s = Slot(slot)) s->offset = offset;
  gMidi.offsetEnAttente = kTickJamais;
}

void SynchroniseSortiesMidi() {
  if (gMidi.client == nullptr) return;
  const int32_t pas = (gTempsSortieDigit != nullptr ? gTempsSortieDigit() : GetTempsSortieDigit()) / 5;
  for (int16_t slot = 0; slot < 12; ++slot) {
    SortieMidi* s = Slot(slot);
    if (s == nullptr) continue;
    uint32_t tick = 0;
    if (gMidi.api->tickQueue(gMidi.client, s->queue, &tick) < 0) continue;
    // With the digital output at 1000 ms, pas is 200; a queue at tick 150 gets the offset 50, and
    // step 210 then falls on tick 160.
    s->offset = pas - static_cast<int32_t>(tick);
    // The first queue that has moved sets the pending offset, and later ones do not replace it.
    if (tick != 0 && gMidi.offsetEnAttente == kTickJamais) gMidi.offsetEnAttente = s->offset;
  }
  if (gMidi.entreeOuverte) gMidi.entree.offset = pas - TicksEntree();
}

bool GetEtatSortieMidi(int16_t slot, EtatSortieMidi* out) {
  SortieMidi* s = Slot(slot);
  if (s == nullptr || out == nullptr) return false;
  *out = {s->port, s->queue, s->offset, s->destClient, s->destPort, s->sparePort, s->tempoRunning};
  return true;
}
int32_t GetDernierTickMidi() { return gMidi.dernierTick; }
int32_t GetOffsetEnAttenteMidi() { return gMidi.offsetEnAttente; }
int32_t GetOffsetEntreeMidi() { return gMidi.entree.offset; }
int32_t GetPasMidi() { return gMidi.pasMidi; }

void CrochetArretLecture() {}
void CrochetDebutSynthe1() {}
void CrochetDebutSynthe2() {}
void CrochetDebutEnregistrement(PartitionHandle, int32_t) {}
void CrochetFinEnregistrement() {}
void CrochetEntree1() {}
void CrochetEntree2() {}
bool CrochetEnvoiInstalle() { return true; }

namespace {

bool AnalyseAdresseEntree(int16_t entry, SeqAdresse* out, int32_t* err) {
  char texte[256];
  AdresseEntree(entry, texte, sizeof(texte));
  // No configured name: refused here without asking the sequencer, with an error code for the
  // caller's message.
  if (texte[0] == 0) {
    *err = -22;
    return false;
  }
  *err = gMidi.api->analyseAdresse(gMidi.client, out, texte);
  return *err >= 0;
}

// The input conversion of an event: the record's kind and the recording's bytes.
int32_t ConvertitEntree(const SeqEvenement& ev, int32_t* kind, uint8_t bytes[3]) {
  const uint8_t canal = ev.canal & 0x0F;
  switch (ev.genre) {
    // In MIDI a note on with velocity 0 is a note off: on channel 3 it becomes kind 2 with the
    // status byte 0x83.
    case kSeqNoteOn:
      *kind = ev.velocite > 0 ? 1 : 2;
      bytes[0] = static_cast<uint8_t>((ev.velocite > 0 ? 0x90 : 0x80) + canal);
      bytes[1] = ev.note & 0x7F;
      bytes[2] = ev.velocite & 0x7F;
      return 3;
    case kSeqNoteOff:
    case kSeqPressionNote:
      *kind = ev.genre == kSeqNoteOff ? 2 : 0xA0;
      bytes[0] = static_cast<uint8_t>((ev.genre == kSeqNoteOff ? 0x80 : 0xA0) + canal);
      bytes[1] = ev.note & 0x7F;
      bytes[2] = ev.velocite & 0x7F;
      return 3;
    case kSeqControleur:
      *kind = 0xB0;
      bytes[0] = static_cast<uint8_t>(0xB0 + canal);
      bytes[1] = static_cast<uint8_t>(ev.parametre & 0x7F);
      bytes[2] = static_cast<uint8_t>(ev.valeur & 0x7F);
      return 3;
    case kSeqProgramme:
    case kSeqPressionCanal:
      *kind = ev.genre == kSeqProgramme ? 0xC0 : 0xD0;
      bytes[0] = static_cast<uint8_t>(*kind + canal);
      bytes[1] = static_cast<uint8_t>(ev.valeur & 0x7F);
      // Two bytes count, but the third is set because LitEvenementMidi copies it whatever the
      // length.
      bytes[2] = 0;
      return 2;
    case kSeqPitchBend: {
      // The reverse of Convertit: 0 becomes 8192, bytes 0 and 64. The sum is taken in 64 bits and
      // then held to the 14 bits that two data bytes can carry.
      int64_t v = static_cast<int64_t>(ev.valeur) + 8192;
      if (v < 0) v = 0;
      if (v > 16383) v = 16383;
      *kind = 0xE0;
      bytes[0] = static_cast<uint8_t>(0xE0 + canal);
      bytes[1] = static_cast<uint8_t>(v % 128);
      bytes[2] = static_cast<uint8_t>(v / 128);
      return 3;
    }
    default:
      *kind = 0;
      // The first byte is the bare channel here, not a status byte; kind 0 tells the two apart.
      bytes[0] = canal;
      bytes[1] = ev.note & 0x7F;
      bytes[2] = ev.velocite & 0x7F;
      return 3;
  }
}

// One input event, the poll at most 1 ms; false on an error or when none waits.
bool PrendEntree(SeqEvenement* ev) {
  // The wait comes before the reading, so that a call with nothing to read returns within about a
  // millisecond.
  if (gMidi.client == nullptr) return false;
  if (gMidi.api->attendEntree(gMidi.client, 1) <= 0) return false;
  return gMidi.api->litEntree(gMidi.client, ev) > 0;
}

// Fills the slots that have no work to do: the callers take a null operation for a failure.
bool PiloteVrai(PiloteEntree*) { return true; }
// The MIDI input hears no level: the probe gives a fixed level and note.
int32_t PiloteSonde(PiloteEntree*, int16_t* level, int16_t* note) {
  if (level != nullptr) *level = 64;
  if (note != nullptr) *note = 70;
  return 100;
}
bool PiloteSetHorloge(PiloteEntree*, int32_t ms) {
  SetTimerMilliseconds(ms);
  return true;
}
int32_t PiloteGetHorloge(PiloteEntree*) { return GetTimerMilliseconds(); }
bool PilotePauseHorloge(PiloteEntree*) {
  StopTimer1000();
  return true;
}
bool PiloteReprendHorloge(PiloteEntree*) {
  StartTimer1000();
  return true;
}

}  // namespace

bool InitPiloteMidi(PiloteEntree* pilote) {
  if (pilote == nullptr) return false;
  pilote->operations[0] = OuvreEntreeMidi;
  pilote->operations[1] = FermeEntreeMidi;
  SetLecturePilote(pilote, LitEvenementMidi);
  // Fills slots 4 to 11 first; the lines below then replace those with an operation of their own
  // and would be lost if they came before.
  for (int16_t i = kOperationDemarre; i < 12; ++i) pilote->operations[i] = PiloteVrai;
  SetOperationsHorlogePilote(pilote, PiloteSonde, PiloteSetHorloge, PiloteGetHorloge);
  pilote->operations[kOperationPauseHorloge] = PilotePauseHorloge;
  pilote->operations[kOperationReprendHorloge] = PiloteReprendHorloge;
  return true;
}

bool OuvreEntreeMidi(PiloteEntree*) {
  if (!gMidi.entreeOuverte) {
    OuvreClientMidi();
    if (gMidi.client == nullptr) return false;
    SeqAdresse source{};
    int32_t err = 0;
    if (!AnalyseAdresseEntree(3, &source, &err)) {
      Erreur("invalid destination address", err);
      return false;
    }
    // A queue left by an earlier opening, even one that failed later on, is used again.
    if (gMidi.queueEntree < 0) {
      err = gMidi.api->alloueQueue(gMidi.client, "VorlaneMidiInQueue");
      if (err < 0) {
        Erreur("alloc queue", err);
        return false;
      }
      gMidi.queueEntree = err;
    }
    // One tick is 5 ms, on which the conversion of event times to milliseconds depends.
    gMidi.api->tempoQueue(gMidi.client, gMidi.queueEntree, kTempoCourant, 1);
    char nom[300];
    std::snprintf(nom, sizeof(nom), "%s IN", GetApplicationName());
    // The queue is given with the port because the recording takes an event's time from its tick.
    err = gMidi.api->creePortEntree(gMidi.client, nom, kSeqCapEcriture | kSeqCapAbonnementEcriture,
                                    kSeqTypeMidiGenerique | kSeqTypeApplication, gMidi.queueEntree);
    if (err < 0) {
      Erreur("Create Port", err);
      return false;
    }
    const int32_t port = err;
    err = gMidi.api->connecteDepuis(gMidi.client, port, source);
    if (err < 0) {
      Erreur("subscribe", err);
      // Deleted here, since entree does not hold the port yet and nothing else could release it.
      gMidi.api->supprimePort(gMidi.client, port);
      return false;
    }
    gMidi.entree = {port, 0, source};
    gMidi.entreeOuverte = true;
  }
  // Also reached when the port was kept open, so its queue is started again.
  const int32_t err = gMidi.api->controleQueue(gMidi.client, gMidi.queueEntree, kSeqDemarreQueue);
  if (err < 0) {
    Erreur("starting input queue", err);
    return false;
  }
  gMidi.api->vide(gMidi.client);
  // A failed through connection is noted as an error but does not make the opening fail.
  EtablitConnexionThru();
  return true;
}

bool FermeEntreeMidi(PiloteEntree*) {
  // An input not open, or kept open by the setting, counts as success.
  if (!gMidi.entreeOuverte || GetMidiAlwaysOpen()) return true;
  CoupeConnexionThru();
  gMidi.api->deconnecteDepuis(gMidi.client, gMidi.entree.port, gMidi.entree.source);
  gMidi.api->supprimePort(gMidi.client, gMidi.entree.port);
  // The queue is not released: queueEntree keeps it for the next opening.
  gMidi.entreeOuverte = false;
  gMidi.entree = EntreeMidiRecord{};
  return true;
}

bool IsEntreeMidiOuverte() { return gMidi.entreeOuverte; }

bool LitEvenementMidi(PiloteEntree*, EvenementEntree* event) {
  if (event == nullptr) return false;
  SeqEvenement ev{};
  if (!PrendEntree(&ev)) return false;
  // Tested after the event has been taken off the input, so events arriving while this is off are
  // dropped and do not pile up.
  if (!GetEvtOrginAutorise()) return false;
  uint8_t bytes[3];
  int32_t kind = 0;
  ConvertitEntree(ev, &kind, bytes);
  event->taken = 1;
  // The moment of reading, not of arrival. LitEvenementEnregistrementMidi uses the queue's tick
  // instead.
  event->time = static_cast<int64_t>(gMidi.api->millisecondes());
  const bool joue = gServices != nullptr && gServices->enLecture != nullptr && gServices->enLecture();
  event->playTime = joue && gServices->tempsJeuCourant != nullptr ? gServices->tempsJeuCourant() : -1;
  event->kind = kind;
  event->channel = ev.canal & 0x0F;
  event->data1 = bytes[1];
  event->data2 = bytes[2];
  return true;
}

bool LitEvenementEnregistrementMidi(PartitionHandle score, int32_t* count, uint8_t* bytes, int32_t* delta) {
  if (!gMidi.entreeOuverte || count == nullptr || bytes == nullptr || delta == nullptr) return false;
  SeqEvenement ev{};
  if (!PrendEntree(&ev)) return false;
  const ServicesJeuMidi& s = GetServicesJeuMidi();
  // Tick 420 with an offset of 20 gives 400 ticks, 2000 ms. The count-in is then taken off, so a
  // note played during it has a negative time.
  int64_t ms = (static_cast<int64_t>(ev.tick) - gMidi.entree.offset) * 5;
  if (s.dureeDecompte != nullptr) ms -= s.dureeDecompte();
  // Held to 32 bits before the casts below.
  if (ms < -0x7FFFFFFF) ms = -0x7FFFFFFF;
  if (ms > 0x7FFFFFFF) ms = 0x7FFFFFFF;
  const bool option = s.optionLecture != nullptr && score != nullptr ? s.optionLecture(score) == 0 : true;
  // Without the service, 2000 ms at 120 a minute gives 161280 ticks, four quarter notes of 40320.
  int64_t ticks = s.millisecondesEnTicks != nullptr ? s.millisecondesEnTicks(score, static_cast<int32_t>(ms), option)
                                                    : ms * 40320 * 2 / 1000;  // 120 a minute
  if (s.mapTemps != nullptr) ticks = s.mapTemps(score, static_cast<int32_t>(ticks));
  // To 192 a quarter note, rounded to the nearest: 161280 gives 768. Division truncates towards
  // zero, so a negative time is rounded on its absolute value to mirror the positive ones.
  const int64_t valeur = ticks >= 0 ? (ticks * 192 + 20160) / 40320 : -((-ticks * 192 + 20160) / 40320);
  *delta = static_cast<int32_t>(valeur - gMidi.precedentEnregistrement);
  // A value that goes back (the count-in, the time map) leaves the stream's time where it is,
  // so that the events after it keep their own times.
  if (valeur > gMidi.precedentEnregistrement) gMidi.precedentEnregistrement = static_cast<int32_t>(valeur);
  int32_t kind = 0;
  *count = ConvertitEntree(ev, &kind, bytes);
  return true;
}

bool IsThruDefini() {
  SlotPeripherique p{};
  PeripheriquesConfiguration(2, &p);
  return p.internalName[0] != 0;
}

namespace {
bool AdressesThru(SeqAdresse* entree, SeqAdresse* thru) {
  SlotPeripherique e{}, t{};
  PeripheriquesConfiguration(3, &e);
  PeripheriquesConfiguration(2, &t);
  // A through or input without an address is an ordinary setup, so no error is recorded.
  if (e.internalName[0] == 0 || t.internalName[0] == 0 || gMidi.client == nullptr) return false;
  int32_t err = gMidi.api->analyseAdresse(gMidi.client, entree, e.internalName);
  if (err < 0) {
    Erreur("Parse addr Through input", err);
    return false;
  }
  err = gMidi.api->analyseAdresse(gMidi.client, thru, t.internalName);
  if (err < 0) {
    Erreur("Parse addr Through output", err);
    return false;
  }
  return true;
}
}  // namespace

void EtablitConnexionThru() {
  SeqAdresse entree{}, thru{};
  if (!AdressesThru(&entree, &thru)) return;
  // 0 means the subscription was found. It is left as it is, and the error text tells of it.
  if (gMidi.api->chercheAbonnement(gMidi.client, entree, thru) == 0) {
    Erreur("Through connection aleady set", 0);
    return;
  }
  const int32_t err = gMidi.api->abonne(gMidi.client, entree, thru);
  if (err < 0) Erreur("Impossible to establish Through connection", err);
}

void CoupeConnexionThru() {
  SeqAdresse entree{}, thru{};
  if (!AdressesThru(&entree, &thru)) return;
  int32_t err = gMidi.api->chercheAbonnement(gMidi.client, entree, thru);
  if (err < 0) {
    Erreur("Through connection not found", err);
    return;
  }
  err = gMidi.api->desabonne(gMidi.client, entree, thru);
  if (err < 0) Erreur("Through disconnection failed", err);
}

// Works on a port and a queue of its own, made for this call and released at its end, so it needs
// no open slot.
void EnvoieProgrammeThru(const InstrumentRecord* instrument) {
  if (instrument == nullptr || !IsThruDefini()) return;
  OuvreClientMidi();
  if (gMidi.client == nullptr) return;
  char nom[300];
  std::snprintf(nom, sizeof(nom), "%s THROUGHOUT", GetApplicationName());
  int32_t port = gMidi.api->creePort(gMidi.client, nom, kSeqCapLecture | kSeqCapAbonnementLecture, kSeqTypeApplication);
  if (port < 0) {
    Erreur("Create Port", port);
    return;
  }
  char adresse[256];
  AdresseEntree(2, adresse, sizeof(adresse));
  SeqAdresse dest{};
  int32_t err = gMidi.api->analyseAdresse(gMidi.client, &dest, adresse);
  // Stays at -1 until allocated. The failures below meet at the common cleanup, which frees the
  // queue only if there is one.
  int32_t queue = -1;
  if (err < 0) {
    Erreur("invalid destination address", err);
  } else if ((queue = gMidi.api->alloueQueue(gMidi.client, nullptr)) < 0) {
    Erreur("alloc queue", queue);
  } else if ((err = gMidi.api->connecteVers(gMidi.client, port, dest)) < 0) {
    Erreur("subscribe", err);
  } else {
    const uint8_t canal = static_cast<uint8_t>(instrument->canal & 0x0F);
    if (instrument->IsMidiBankChange) {
      // A negative bank counts as 0. Bank 1000 is split into 1000 / 128 = 7 and 1000 % 128 = 104.
      const int32_t bank = instrument->MidiBankChange < 0 ? 0 : instrument->MidiBankChange;
      const uint8_t msb[3] = {static_cast<uint8_t>(0xB0 | canal), 0, static_cast<uint8_t>((bank / 128) & 0x7F)};
      const uint8_t lsb[3] = {static_cast<uint8_t>(0xB0 | canal), 32, static_cast<uint8_t>(bank % 128)};
      // Controllers 0 and 32 are the two halves of the MIDI bank select. They go before the
      // program change, which is what makes a device apply the bank.
      SendRawMidiData(port, dest.port, dest.client, 3, msb);
      SendRawMidiData(port, dest.port, dest.client, 3, lsb);
    }
    const uint8_t programme[2] = {static_cast<uint8_t>(0xC0 | canal), static_cast<uint8_t>(instrument->programme & 0x7F)};
    SendRawMidiData(port, dest.port, dest.client, 2, programme);
    gMidi.api->deconnecteVers(gMidi.client, port, dest);
  }
  // The queue goes with the port, so that repeated calls do not pile them up.
  if (queue >= 0) gMidi.api->libereQueue(gMidi.client, queue);
  gMidi.api->supprimePort(gMidi.client, port);
}

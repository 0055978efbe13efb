// The MIDI driver on the sequencer: one client, twelve output slots and the through device's
// slot with their queues ticking 5 ms, the panic, the MIDI timer task, the input port with
// its queue and the through connection.
#pragma once

#include <cstdint>

#include "engine/devices/EntreesEnregistrement.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/PorteeOps.h"

struct ReglagesDigit;
struct TimerTask;

constexpr int16_t kNbSlotsMidi = 13;     // outputs 1 to 12, then the through device
constexpr int16_t kSlotThru = 12;
constexpr int32_t kTickJamais = 0x7FFFFFFF;  // "never": send directly until cleared

// The play engine's services the driver steps and reads; each member may be null (no
// digital output, nothing playing). The play engine installs them at start-up.
struct ServicesJeuMidi {
  bool (*sortieDigitInitialisee)();
  int32_t (*getPasSynthe)();
  void (*setPasSynthe)(int32_t steps);
  bool (*enLecture)();                       // a score is playing
  void (*avanceHorlogeJeu)();                // one 5 ms step of the play clock
  void (*enregistrePositionJeu)(uint32_t ticks);
  void (*pasSequenceur)();                   // emits the due events
  int32_t (*tempsJeuCourant)();              // the latency-corrected play time
  int32_t (*deltaTimeDigit)();               // the digital output's lead in milliseconds
  int32_t (*dureeDecompte)();                // the count-in in milliseconds
  int32_t (*millisecondesEnTicks)(PartitionHandle score, int32_t ms, bool flag);
  int32_t (*mapTemps)(PartitionHandle score, int32_t ticks);
  uint8_t (*optionLecture)(PartitionHandle score);  // the score's playback option
  void (*curseurNum)(int16_t n);             // the busy cursor (39) and back (40)
  // What the PCM feed calls: the play's render step (whole 5 ms blocks, at most frames, in the
  // format of the settings; the frames rendered), the sound service, the output-failed flag.
  int32_t (*rendBlocs)(const ReglagesDigit* settings, void* buffer, int32_t frames);
  void (*serviceAudio)(int32_t mode);
  bool (*erreurSortie)();
  void (*setErreurSortie)(bool failed);
};
// The installed services (never null: an empty table until installed).
const ServicesJeuMidi& GetServicesJeuMidi();
void InstalleServicesJeuMidi(const ServicesJeuMidi* services);
// Another clock in place of the PCM output's (GetTempsSortieDigit) for the MIDI outputs'
// keeping in step; null puts it back.
typedef int32_t (*TempsSortieDigitProc)();
void SetTempsSortieDigitProc(TempsSortieDigitProc proc);

// The MIDI-out senders the play engine's MIDI output calls: open a slot, send one message on
// a slot (`EnvoiMidiSortie`: context, slot, byte count, bytes), close a slot, and two other
// senders that the install clears. Tests put a capture in their place.
typedef void (*EnvoiMidiSortieProc)(void* context, int16_t slot, int32_t count, const uint8_t* bytes);
struct EnvoisMidi {
  bool (*ouvre)(int16_t slot);
  EnvoiMidiSortieProc envoie;
  void (*ferme)(int16_t slot);
  EnvoiMidiSortieProc autres[2];
};
EnvoisMidi* GetEnvoisMidi();
// Makes EnvoieMessageMidi the sender (with OuvreSortieMidi and FermeSortieMidi) and clears
// the two other senders.
void InstalleEnvoiMidi();

// The last failure, "MIDI ERROR in %s (%s)", empty when none.
const char* GetErreurMidi();

void OuvreClientMidi();
void FermeClientMidi();
// Everything closed and forgotten, so that the next use opens a client of the sequencer
// table in use (after another table was installed).
void ReinitPiloteMidi();
// True when the client has a handle (after OuvreClientMidi).
bool IsClientMidiOuvert();
// The client of the sequencer table in use, null when none is open.
struct SeqClient;
SeqClient* GetClientMidi();
// Opens or reopens a slot (0 to 12); true when the slot has its record.
bool OuvreSortieMidi(int16_t slot);
void FermeSortieMidi(int16_t slot);
void FermeSortiesMidi();
void ForceFermeSortiesMidi();
bool IsSortieMidiOuverte(int16_t slot);
void ArreteQueuesMidi(bool stop);
void StartMidiQueues();
// After PauseQueuesMidi: the queues and the steps go on from where they stopped.
void ReprendQueuesMidi();
void PauseQueuesMidi();
void TacheMidi(TimerTask* task);
// Schedules one message on a slot; the status byte decides how many bytes are used, and a
// count below that sends nothing.
void EnvoieMessageMidi(void* context, int16_t slot, int32_t count, const uint8_t* bytes);
// The sequencer event of a message (status byte and data); false when count holds fewer bytes
// than the status needs.
struct SeqEvenement;
bool MessageEnEvenementMidi(int32_t count, const uint8_t* bytes, SeqEvenement* event);
// One message at once from our port to a device.
void SendRawMidiData(int32_t port, int32_t destPort, int32_t destClient, int32_t count,
                     const uint8_t* bytes);
// As EnvoieMessageMidi at an explicit time (kTickJamais: at once) and with no lead; the
// bytes end with 0xFF.
void EnvoieOctetsMidi(int16_t slot, int32_t time, const uint8_t* bytes);
void CoupeToutesNotesMidi();
int32_t GetRetardMidiMax();
bool UtiliseRetardMidi();
void RecaleSortiesMidi();
void SynchroniseSortiesMidi();

// The input driver: the MIDI operations of a recording input table, the input port with its
// queue (kept across closes and reused) and the through connection.
bool InitPiloteMidi(PiloteEntree* pilote);
bool OuvreEntreeMidi(PiloteEntree* pilote);
bool FermeEntreeMidi(PiloteEntree* pilote);
bool LitEvenementMidi(PiloteEntree* pilote, EvenementEntree* event);
bool IsEntreeMidiOuverte();
// The next input event for MIDI recording of the score: its bytes, their count and the delta
// from the previous one in 192ths of a quarter; false when the input is closed or has none.
bool LitEvenementEnregistrementMidi(PartitionHandle score, int32_t* count, uint8_t* bytes,
                                    int32_t* delta);
void EtablitConnexionThru();
void CoupeConnexionThru();
bool IsThruDefini();
// Sends the instrument's bank (when its flag is set) and program to the through device.
void EnvoieProgrammeThru(const InstrumentRecord* instrument);

// The empty hooks of the other subsystems' fixed moments.
void CrochetArretLecture();
void CrochetDebutSynthe1();
void CrochetDebutSynthe2();
void CrochetDebutEnregistrement(PartitionHandle score, int32_t position);
void CrochetFinEnregistrement();
void CrochetEntree1();
void CrochetEntree2();
bool CrochetEnvoiInstalle();

// For tests: a slot's record fields (false when the slot is empty).
struct EtatSortieMidi {
  int32_t port, queue, offset, destClient, destPort, sparePort;
  int16_t tempoRunning;
};
bool GetEtatSortieMidi(int16_t slot, EtatSortieMidi* out);
int32_t GetDernierTickMidi();
int32_t GetOffsetEnAttenteMidi();
int32_t GetOffsetEntreeMidi();
int32_t GetPasMidi();

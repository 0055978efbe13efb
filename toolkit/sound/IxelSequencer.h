// The MIDI sequencer as the program sees it: one table of operations on one sequencer
// client (ports, connections, queues, events), with the ALSA sequencer behind it in the
// program and a recording fake in tests and test runs.
#pragma once

#include <cstdint>

// An address on the sequencer: a client and one of its ports.
struct SeqAdresse {
  int32_t client;
  int32_t port;
};

// Kinds of the events the program sends and reads.
enum SeqGenre : int16_t {
  kSeqSysteme = 0,   // anything else (system event, data zero)
  kSeqNoteOn = 1,
  kSeqNoteOff = 2,
  kSeqPressionNote = 3,
  kSeqControleur = 4,
  kSeqProgramme = 5,
  kSeqPressionCanal = 6,
  kSeqPitchBend = 7,
};

// One event. Outgoing: queue -1 sends it directly, else at the absolute tick on that queue;
// source is our port (its client is ours), dest the device. Incoming: source is the sender,
// tick the time stamp on the receiving port's queue.
struct SeqEvenement {
  int16_t genre;
  uint8_t canal;
  uint8_t note;        // note fields: note and velocity
  uint8_t velocite;
  uint32_t parametre;  // controller fields: parameter and value
  int32_t valeur;
  int32_t queue;
  uint32_t tick;
  SeqAdresse source;
  SeqAdresse dest;
};

// A port of the sequencer as the device lists show it.
struct SeqInfoPort {
  SeqAdresse adresse;
  uint32_t capacites;  // SND_SEQ_PORT_CAP_* bits
  uint32_t type;
  char nomClient[64];
  char nomPort[64];
};

// Port capability and type bits (the sequencer's own values).
constexpr uint32_t kSeqCapLecture = 1u << 0;
constexpr uint32_t kSeqCapEcriture = 1u << 1;
constexpr uint32_t kSeqCapAbonnementLecture = 1u << 5;
constexpr uint32_t kSeqCapAbonnementEcriture = 1u << 6;
constexpr uint32_t kSeqTypeMidiGenerique = 1u << 1;
constexpr uint32_t kSeqTypeApplication = 1u << 20;
// Queue control events.
constexpr int32_t kSeqDemarreQueue = 30;
constexpr int32_t kSeqArreteQueue = 32;

struct SeqClient;

// Every operation answers 0 or more on success and a negative error code (the sequencer's)
// on failure, unless said otherwise.
struct SeqApi {
  int32_t (*ouvre)(SeqClient** out);  // duplex, blocking, on "default"
  void (*ferme)(SeqClient* client);
  int32_t (*nommeClient)(SeqClient* client, const char* name);
  int32_t (*nonBloquant)(SeqClient* client, int32_t on);
  int32_t (*tailleReserves)(SeqClient* client, int32_t output, int32_t input, int32_t room);
  int32_t (*numeroClient)(SeqClient* client);
  // A simple port: its number.
  int32_t (*creePort)(SeqClient* client, const char* name, uint32_t caps, uint32_t type);
  // An input port: 16 MIDI channels, time-stamped on that queue.
  int32_t (*creePortEntree)(SeqClient* client, const char* name, uint32_t caps, uint32_t type,
                            int32_t queue);
  int32_t (*supprimePort)(SeqClient* client, int32_t port);
  int32_t (*analyseAdresse)(SeqClient* client, SeqAdresse* out, const char* text);
  int32_t (*connecteDepuis)(SeqClient* client, int32_t port, SeqAdresse source);
  int32_t (*connecteVers)(SeqClient* client, int32_t port, SeqAdresse dest);
  int32_t (*deconnecteDepuis)(SeqClient* client, int32_t port, SeqAdresse source);
  int32_t (*deconnecteVers)(SeqClient* client, int32_t port, SeqAdresse dest);
  // A queue (named when name is not null): its number.
  int32_t (*alloueQueue)(SeqClient* client, const char* name);
  int32_t (*libereQueue)(SeqClient* client, int32_t queue);
  int32_t (*tempoQueue)(SeqClient* client, int32_t queue, uint32_t microsecondsPerTick, int32_t ppq);
  int32_t (*controleQueue)(SeqClient* client, int32_t queue, int32_t kind);
  int32_t (*tickQueue)(SeqClient* client, int32_t queue, uint32_t* tick);
  int32_t (*envoie)(SeqClient* client, const SeqEvenement* event);
  int32_t (*vide)(SeqClient* client);  // drains the output
  int32_t (*jetteSortie)(SeqClient* client);
  // Waits at most timeout ms for input: more than 0 when an event waits, 0 when none.
  int32_t (*attendEntree)(SeqClient* client, int32_t timeoutMs);
  // Takes one input event: 1 when taken, 0 when none.
  int32_t (*litEntree)(SeqClient* client, SeqEvenement* out);
  // Subscriptions between two other ports (no queue, not exclusive, no time update): 0 when
  // it exists.
  int32_t (*chercheAbonnement)(SeqClient* client, SeqAdresse source, SeqAdresse dest);
  int32_t (*abonne)(SeqClient* client, SeqAdresse source, SeqAdresse dest);
  int32_t (*desabonne)(SeqClient* client, SeqAdresse source, SeqAdresse dest);
  // The ports of every other client, at most max of them: their count.
  int32_t (*listePorts)(SeqClient* client, SeqInfoPort* out, int32_t max);
  const char* (*texteErreur)(int32_t code);
  // The millisecond clock the driver's task counts with.
  uint32_t (*millisecondes)();
};

// The ALSA sequencer.
const SeqApi* AlsaSeqApi();
// The table in use: the ALSA one until another is installed; null puts ALSA back.
const SeqApi* GetSeqApi();
void SetSeqApi(const SeqApi* api);

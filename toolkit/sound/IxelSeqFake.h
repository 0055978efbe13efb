// A recording sequencer behind the sequencer table, for tests and test runs: the other
// clients and their ports are set up front, every event sent is kept (and appended to a
// file when one is given), queue ticks and the clock are set by hand, input events are fed.
#pragma once

#include <cstdint>

#include "toolkit/sound/IxelSequencer.h"

// One event sent by the program: the slot is the output number less 1 of our port named
// "... OUT n", 12 for the through port, -1 for another port.
struct SeqEnvoiEnregistre {
  SeqEvenement evenement;
  int32_t slot;
};

// Clears the fake (no other client, no port, no queue, nothing sent, clock 0, no failure)
// and installs it as the sequencer table.
void InstalleSeqFake();
// Puts the ALSA sequencer back (the fake's records stay readable).
void RetireSeqFake();
// The fake set up as the test runs' device: client 128 "Tessaro Test" with the writable
// port 0 "Port 0" and the readable port 1 "Port 1"; the clock is the real one.
void InstalleSeqFakeTest();

void SeqFakeAjoutePort(int32_t client, int32_t port, const char* nomClient, const char* nomPort,
                       uint32_t capacites);
// The operation (the table's field name, "ouvre" to "abonne") fails with code from now on.
void SeqFakeEchec(const char* operation, int32_t code);
void SeqFakeSetTick(int32_t queue, uint32_t tick);
// A fixed millisecond clock (the real one until set).
void SeqFakeSetHorloge(uint32_t ms);
// An existing subscription between two other ports.
void SeqFakeAjouteAbonnement(SeqAdresse source, SeqAdresse dest);
bool SeqFakeAbonnementExiste(SeqAdresse source, SeqAdresse dest);
// Input: events waiting (given from our port's side), and a source asked when none waits.
void SeqFakeAjouteEntree(const SeqEvenement& event);
// The source gives how many milliseconds ago its event arrived (0: now); the test runs'
// device stamps the event with the tick of that moment.
void SeqFakeSetSourceEntree(bool (*source)(SeqEvenement* out, uint32_t* retardMs));
// Every event sent from now on is appended to the file as one line:
//   "<slot> <tick|direct> <bytes in hex>"
void SeqFakeSetFichier(const char* path);

int32_t SeqFakeNbEnvois();
// Event n of the sent ones (from 0); null past the end.
bool SeqFakeEnvoi(int32_t n, SeqEnvoiEnregistre* out);
void SeqFakeEffaceEnvois();
// Our ports and queues alive now, and how many were ever made.
int32_t SeqFakeNbPorts();
int32_t SeqFakeNbQueues();
int32_t SeqFakeNbQueuesAllouees();
// Our port of that name, -1 when none.
int32_t SeqFakePortNomme(const char* name);
bool SeqFakeConnecte(int32_t port, SeqAdresse autre);
// The last tempo set on a queue (microseconds per tick), 0 when none.
uint32_t SeqFakeTempo(int32_t queue);
// Queue control events given (kSeqDemarreQueue, kSeqArreteQueue) on a queue.
int32_t SeqFakeNbControles(int32_t queue, int32_t kind);
int32_t SeqFakeNbVidages();
bool SeqFakeOuvert();

// The MIDI bytes of an event (status and data): their count, 0 for a system event.
int32_t SeqOctetsEvenement(const SeqEvenement& event, uint8_t out[3]);

// The scripted MIDI input of test runs: raw MIDI bytes that another process appends to a
// file, read by a thread as they come and handed to the MIDI driver as its sequencer input's
// events, stamped with the moment they were read.
#pragma once

#include <cstdint>

// A MIDI byte stream cut into channel messages: running status kept, real-time bytes
// skipped, system exclusive and system common messages dropped.
struct AnalyseurMidi {
  uint8_t statut;     // the running status, 0 when none
  uint8_t attendus;   // data bytes the status takes
  uint8_t recus;      // data bytes received so far
  uint8_t donnees[2];
  uint8_t exclusif;   // inside a system exclusive message
};
static_assert(sizeof(AnalyseurMidi) == 6);

// Takes one byte; true when it completes a channel message, given in message (status and
// two data bytes, the second 0 for one-byte messages).
bool AjouteOctetMidi(AnalyseurMidi* analyseur, uint8_t octet, uint8_t message[3]);

// Raw messages (status byte and two data bytes; false when none waits) as the events of the
// sequencer's input: the test sequencer stands in for the ALSA one when that is in use, and
// its readable port 128:1 becomes the MIDI input when none is set. Null takes the source away.
typedef bool (*SourceEntreeMidi)(uint8_t bytes[3]);
void SetSourceEntreeMidi(SourceEntreeMidi source);

// Installs the file's messages as the sequencer input (SetSourceEntreeMidi), from its first
// byte on; false when the path is empty or too long.
bool OuvreEntreeMidiScriptee(const char* path);
void FermeEntreeMidiScriptee();
bool IsEntreeMidiScripteeOuverte();
// The source: the next message of the file, false when none has come yet.
bool LitMessageMidiScripte(uint8_t bytes[3]);
// Messages read from the file and not yet given.
int32_t NbMessagesMidiScriptesEnAttente();

// Grace notes, arpeggios, ornament pitches, linked notes and fingering kept
// in object slots.
#pragma once

#include <cstdint>

#include "engine/score/Armure.h"
#include "engine/score/ObjetsPortee.h"

// Grace notes.
int32_t AjouteAppogiature(PorteeHandle staff, int32_t n, uint8_t isAfter, int8_t pitchOffset,
                          uint8_t accidental, bool firstNoteOption, int32_t position);
int32_t NbAppogiaturesObjet(PorteeHandle staff, const EvenementRecord* ev);
int16_t SupprimeAppogiature(PorteeHandle staff, int32_t n, int32_t i);
int16_t RetireAppogiatureSlot(ObjetPortee* o, int32_t i);
int16_t SupprimeAppogiaturesSymbole(PorteeHandle staff, int32_t n);
void EffaceAppogiaturesObjet(ObjetPortee* o);
void EffaceUsageAppogiatures(ObjetPortee* o);
int32_t HauteurMidiAppogiature(PorteeHandle staff, const EvenementRecord* ev, int32_t n,
                               int32_t pitchOffset, int32_t accidental, const ArmureRecord* key);

// The grace notes of an object as they sound: the used entries in order, split into those
// before and those after the note. Each has its pitch, velocity (-1 the event's), length in
// ticks and chord bit (the next one sounds with it). The length is the object's grace length
// (256ths of a quarter) divided by the entry's length code: 0 the whole, 1 a half, 2 a third,
// 3 a quarter; codes 4 to 8 halve on from an eighth (4) to a 128th (8). Never below 1 tick.
struct NoteAgrement {
  int16_t hauteur;
  int16_t velocite;
  int32_t duree;
  uint8_t accord;
};
struct NotesAgrement {
  NoteAgrement avant[16];
  int16_t nbAvant;
  NoteAgrement apres[16];
  int16_t nbApres;
};
void ExpandeNotesAgrement(PorteeHandle staff, const ObjetPortee* o, const EvenementRecord* ev, int32_t n,
                          int32_t noire, NotesAgrement* out);
int32_t DureeNoteAgrement(const ObjetPortee* o, const Appogiature& a, int32_t noire);

// Arpeggios.
void EtaleArpegeAccord(EvenementRecord* events, int32_t n, int32_t count, int32_t start,
                       int32_t step, bool downward);
void EffaceArpegeEvenements(EvenementRecord* events, int32_t n, int32_t count);
void EffaceArpegeAccord(PorteeHandle staff, int32_t n);
void RecalculeArpegeAccord(PorteeHandle staff, int32_t n);
void RecalculeArpegesPortee(PorteeHandle staff);

// Ornaments and linked notes.
void ActualiseOrnementsNote(PartitionHandle score, PorteeHandle staff, const EvenementRecord* ev,
                            int32_t n);
void ActualiseOrnementsObjet(PartitionHandle score, PorteeHandle staff,
                             const EvenementRecord* ev, int32_t n);
int32_t ActualiseOrnementsPartition(PartitionHandle score);
int32_t IntervalleTrille(PorteeHandle staff, const EvenementRecord* ev, int32_t n, int32_t kind);
void MordentIntervalles(PartitionHandle score, PorteeHandle staff, const EvenementRecord* ev,
                        int32_t n, const ArmureRecord* key, int32_t kind, int16_t out[4]);

// Fingering: finger 0-5 of the event's first fingering mark, -1 none.
int32_t GetDoigtSymbole(PorteeHandle staff, const EvenementRecord* ev);

// Clears the outgoing link id of symbol n (not its other end); 0 when it has no object slot.
int16_t SupprimeIdLiaisonSortante(PorteeHandle staff, int32_t n);
int16_t SupprimeLienLigatureSymbole(PorteeHandle staff, int32_t n);

// Playing values over a chord (events n .. its last member, at most end - 1).
void SetJeuAccord(EvenementRecord* events, int32_t n, int32_t end, int32_t velocity,
                  int32_t length);
void RemplaceJeuAccord(EvenementRecord* events, int32_t n, int32_t end, int32_t velocity,
                       int32_t oldVelocity, int32_t length, int32_t oldLength);
int16_t AppliqueJeuMarqueAccord(EvenementRecord* events, int32_t n, int32_t end, int32_t kind);

// Events of a staff: initialisers, raw insertion and deletion, chords,
// insertion at a time, measure rests giving and taking time, stems.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/threads/IxelLocks.h"

// The player reads event starts from the timer thread, whose tasks run under
// this lock: the event handle is resized (and its records shifted) only while
// it is held, so a playing score never reads a moved block.
constexpr int32_t kVerrouLecteur = kLockEvents;

// Events are allocated in steps of this many records.
constexpr int32_t kPasEvenements = 1024;

// Strict measure editing: measure rests absorb what is inserted into their
// measure and receive what is deleted from it. Returns the previous value.
bool EditeMesureStrict();
bool SetEditeMesureStrict(bool on);
// The option applies to the staff (it is on and the staff is not exempt).
bool EditionStricte(PorteeHandle staff);

// Raw array operations; each invalidates start times from the index and runs
// the insertion epilogue.
bool InsereEvenement(PorteeHandle staff, int32_t index);
// How many records the insertions into event tables have added so far: a caller compares two
// readings to learn whether any record was inserted between them.
uint64_t InsertionsEvenements();
bool SupprimeEvenement(PorteeHandle staff, int32_t index);
// Removes the events [debut, fin) at once, as SupprimeEvenement one by one would.
bool SupprimeEvenementsPlage(PorteeHandle staff, int32_t debut, int32_t fin);
// Removes every event marked for deletion in one pass, as SupprimeEvenement on each would;
// the number removed.
int32_t SupprimeEvenementsMarques(PorteeHandle staff);
// Same music: pitch, duration, played length, velocity, flag bits 0 and 1 and marks byte, and
// either no object slot on both or two slots of the staves' object tables (handles) that compare
// equal. A slot outside its table reads as none.
bool CompareEvenements(const EvenementRecord* a, Handle objetsA, const EvenementRecord* b, Handle objetsB);
// A measure rest of `ticks` at the index (negative: its measure's length).
bool InsereSilenceMesure(PorteeHandle staff, int32_t index, int32_t ticks);
// After the event at the index, starting at `temps`, was made `excedent` ticks longer, what
// follows keeps its times: the rests after it give up the excess; a note that follows makes
// it sound on (chained) over a rest of its former advance; a last event gets a rest up to the
// next measure start (an ordinary rest with silencesSimples, else a measure rest). False when
// an insertion failed.
bool RecaleEvenementsSuivants(PartitionHandle score, PorteeHandle staff, int32_t index, int32_t temps,
                     int32_t excedent, bool silencesSimples);
// Largest content end over the staves that make sound, minus 2; 0 without any or when they all
// end before 2.
int32_t GetTempsFinPortees(PartitionHandle score, int32_t flag);

// Initialisers.
void InitSymbole(EvenementRecord* rec, int32_t pitch, int32_t duration);
void InitSymboleNote(PorteeHandle staff, EvenementRecord* rec, int32_t pitch,
                     int32_t duration);

// Chords.
int32_t GetDebutAccord(PorteeHandle staff, int32_t n);
int32_t TrieNotesAccord(PorteeHandle staff, int32_t n, bool supprimeSilenceFinal);
void TrieAccordsPortee(PorteeHandle staff);

// Insertion.
int32_t InsereEvenementAuTemps(PorteeHandle staff, const EvenementRecord* rec, int32_t temps,
                               bool silencesSimples, int32_t modeAuto);
int32_t InsereNoteDansAccord(PorteeHandle staff, const EvenementRecord* rec, int32_t temps);
int32_t AjouteNoteAuTemps(PorteeHandle staff, const EvenementRecord* rec, int32_t temps,
                          bool silencesSimples);
int32_t InsereSymboleAuTemps(PorteeHandle staff, const EvenementRecord* rec, int32_t temps,
                             bool remplace, bool hampes, int32_t optionPianoRoll);
int32_t InsereSymboleAuTempsNormal(PorteeHandle staff, const EvenementRecord* rec,
                                   int32_t temps, bool remplace, bool hampes);
bool InsereSilencesMesure(PorteeHandle staff, int32_t index, int32_t n, int32_t duree);
int32_t InsereSilences(PorteeHandle staff, int32_t index, int32_t temps, int32_t total);

// Time structure.
void CaleSymbolesMesure(PorteeHandle staff, bool avant);
bool CompleteDerniereMesure(PorteeHandle staff, bool* ajoute);
bool PrendDureeSilencesMesure(PorteeHandle staff, int32_t index, int32_t ticks,
                              bool depuisDecalage);
bool RendDureeSilencesMesure(PorteeHandle staff, int32_t index, int32_t ticks,
                             bool depuisDecalage);

// Stems: `direction` non-zero puts the stems of a one-duration chord down.
void CalculeHampesAccord(PorteeHandle staff, int32_t n, int32_t direction);
void MarqueHampeAccord(PorteeHandle staff, int32_t n);

// Editing state of a staff.
void RazEditionPortee(PorteeHandle staff);
void FinEditionPortee(PorteeHandle staff);
// Clears the editing flag of a selected staff only.
void FinEditionSiSelection(PorteeHandle staff);

// Numbers the events of every staff 1..n (per staff) in their event-id field.
void NumeroteEvenementsPartition(PartitionHandle score);

// Clears the changed flag of every event of the score.
void EffaceEtatSymboles(PartitionHandle score);

// Chord diagrams in lists: the library's list (shared by every document) and the staves'
// own lists hold AccordRecords back to back in a handle (null: empty). The list operations,
// the sounding frets of a fingering, fingers added and removed, and the library's sort.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ValeursAccords.h"
#include "toolkit/core/IxelTypes.h"

struct ArmureRecord;

// The library's list; null until loaded.
Handle GetListeAccords();
// Replaces the library's list (the previous one is disposed unless it is the same).
void SetListeAccords(Handle list);

// The fingering fields of a diagram, as a library record or a staff diagram object holds them.
struct DoigteDiagramme {
  const uint8_t* strings;  // 6 bytes
  int32_t firstCase;
  int32_t count;
  const DoigtAccord* fingers;
};
DoigteDiagramme DoigteDe(const AccordRecord* record);

int32_t GetNbAccords(Handle list);
// Appends a new record (no seventh or ninth, first case 1), making the list when null; its index.
int32_t GetNbAccordsAlloue(Handle* list);
void DeleteAccord(Handle list, int32_t index);
void LibereListeAccords(Handle* list);
void SupprimeAccordsNeck(Handle list, int32_t neck);
int32_t FindAccordParCle(Handle list, int32_t key);  // -1 when absent
void AjouteAccordSiNouveau(Handle list, const AccordRecord* record);
// The n-th record of a neck (n <= 0 the first; the strict form gives -1 for a negative n).
int32_t GetIndexAccordNeck(Handle list, int32_t neck, int32_t n);
int32_t GetIndexAccordNeckStrict(Handle list, int32_t neck, int32_t n);
// Strings of a diagram: its neck's, 6 for neck 0, an unknown neck or a negative index; at most 6.
int32_t GetNbCordesAccord(Handle list, int32_t index);
int32_t GetNbCordesDiagramme(const AccordRecord* record);

// Sounding fret of a diagram string: -1 not played, 0 open, else first case plus the highest
// case of the fingers covering it.
int32_t GetCaseCordeAccord(const AccordRecord* record, int32_t string);
int32_t GetCaseCordeListe(Handle list, int32_t index, int32_t string);
// The fret of the fingers alone: -1 when none covers the string.
int32_t GetCaseCorde(const DoigteDiagramme& d, int32_t string);
bool CordeCouverte(const DoigteDiagramme& d, int32_t string);
bool EstCordeAVide(const DoigteDiagramme& d, int32_t string);
bool DoigtCouvre(const DoigteDiagramme& d, int32_t string, int32_t fingerCase);
// The first finger at that case covering the string; -1 none.
int32_t GetDoigtCorde(const DoigteDiagramme& d, int32_t fingerCase, int32_t string);
// Appends a finger; its index, -1 when the diagram has five already.
int32_t AjouteDoigt(AccordRecord* record, int32_t fingerCase, int32_t firstString, int32_t lastString);
void SupprimeDoigt(Handle list, int32_t index, int32_t finger);

// The key of a diagram's content (CleAccord): names, octave, inversion and flags take no part.
int32_t SignatureAccord(const AccordRecord* record);
// Two diagrams finger alike: neck (all 32 bits), first case, finger count and fingers.
bool MemeDoigte(const AccordRecord* a, const AccordRecord* b);
// The record of that name on that neck, the preferred one first; -1 none.
int32_t ChercheAccordNomNeck(Handle list, const char* name, int32_t neck);

// Sorts by neck, root (signed), name, preferred, first case, fully fingered, finger count; the
// selected index (may be null) follows its record's key (the last of equal keys); then every open
// document's chord lines and diagrams follow the sorted list.
void TrieListeAccords(Handle list, int32_t* selected);

// ---- Lookup. Numbers below 10000 index the library, from 10000 a staff's (or score's) list.
constexpr int32_t kNumeroListePropre = 10000;
// The record a number addresses (the library's for 10000 and more without a staff); null none.
const AccordRecord* GetAccord(PorteeHandle staff, int32_t number);
const AccordRecord* GetAccordPartition(PartitionHandle score, int32_t number);
// The record of the chord's name on its neck (any neck for -1), the preferred one first; -1 none.
int32_t ChercheAccordListe(Handle list, const PartieAccord* chord);
int32_t ChercheAccordPortee(PorteeHandle staff, const PartieAccord* chord);
// The best record for the chord's kind and root: an exact one (shift 0), else a fully fingered
// one of the same kind moved by the smallest shift that stays on the neck. With `movable` only
// full barres count. -1 none (the shift 9999 for an empty list).
int32_t ChercheAccordProche(Handle list, const PartieAccord* chord, int32_t* shift, bool movable);
// ChercheAccordProche for the chord the text names (spelt in the key, null for none) on neck 0;
// -1 when the text has no root.
int32_t ChercheDiagrammeNomAccord(Handle list, const char* text, const ArmureRecord* key, int32_t* shift);
// The number of the chord's diagram in the staff's list or the library; -1 none.
int32_t FindAccordDocument(PorteeHandle staff, const PartieAccord* chord, int32_t* shift, bool movableFirst);
int32_t FindAccordPartition(PartitionHandle score, const PartieAccord* chord, int32_t* shift, bool movableFirst);

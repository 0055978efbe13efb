// The library filled neck by neck (a neck's chord file of the install's "Chords/" folder, else
// 161 diagrams fingered automatically), the diagrams of chords played on a tablature staff (its
// own list first), and the documents refreshed after the library changed.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ValeursAccords.h"
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

// The generation's chord names: '?' stands for the root letter A to G.
constexpr int32_t kNbMotifsAccords = 23;
constexpr int32_t kNbAccordsGeneres = 7 * kNbMotifsAccords;
const char* GetMotifAccord(int32_t index);  // null outside 0..22

// Fingers the 161 chords of a neck into the list (appended, pattern order; a record whose
// fingering is not found keeps none), behind the progress display (owner 35). False when the
// user cancelled: every record of the neck is then removed again.
bool GenereDiagrammesNeck(Handle* list, int32_t neck);
// A known neck's chord file merged from the install's "Chords/", else its generation; the
// neck's diagrams-loaded flag set (cleared when cancelled). accguit.dat of the user data folder
// is rewritten only when the list is the library's.
void ChargeDiagrammesNeck(Handle* list, int32_t neck);
// ChargeDiagrammesNeck unless the neck is known, not negative and its diagrams loaded.
void VerifieDiagrammesNeck(Handle* list, int32_t neck);
// The library holds the diagrams of every neck the document's current score uses (nothing in
// kiosk mode or before the library is loaded).
void ChargeDiagrammesDocument(DocumentPartition* doc);
// Removes the neck's records from the list and clears its diagrams-loaded flag.
void RazDiagrammesNeck(Handle list, int32_t neck);

// A note of a chord played on a tablature; a list of them ends with a negative pitch.
struct NoteDiagramme {
  int16_t pitch;
  int16_t fret;    // 0 or less: the open string
  int16_t string;  // the neck's string number (0 the first tab line)
};
// The first record of that neck (all 32 bits) that sounds the notes on their strings (other
// strings may play too); an empty list matches the neck's first record. Null when none.
const AccordRecord* ChercheDiagrammeJoue(Handle list, int32_t neck, const NoteDiagramme* notes);
// The diagram of a chord played on the staff: its own list first, then the library; created
// in its own list with `create` when none matches. Marked in use; null when none.
AccordRecord* GetDiagrammePortee(PorteeHandle staff, const NoteDiagramme* notes, bool create, bool allMuted);
// A diagram for the notes appended to the staff's own list, named after the chord recognised
// ("name(1)", "name(2)" ... when the list holds that name), marked automatic. Null when the
// notes cannot be fingered.
AccordRecord* CreeDiagrammePortee(PorteeHandle staff, const NoteDiagramme* notes, bool allMuted);
// The record the notes make on the staff's neck (strings without a note muted with
// allMuted); false when the notes cannot be fingered with five fingers.
bool ConstruitDiagrammeJoue(PorteeHandle staff, const NoteDiagramme* notes, bool allMuted, AccordRecord* out);
// Clears inUse in the staff's own list when its chord names come from its tablature.
void RazUtilisationDiagrammesPortee(PorteeHandle staff);
// Removes from the staff's own list every automatic diagram no chord uses.
void PurgeDiagrammesPortee(PorteeHandle staff);
// Regenerates the automatic chord-name lines of the document's current score and redraws.
void RafraichitDiagrammesDocument(DocumentPartition* doc);
void RafraichitDiagrammesDocuments();

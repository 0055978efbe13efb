// What the click target gives when nothing is clicked: the cursor and the help text for
// the target under the mouse, and the wheel turning the object under it.
#pragma once

#include <cstdint>

#include "engine/click/CibleClic.h"

// The help text of the target; nothing for kinds above 165 and kinds without a help.
void AfficheAideCibleClic(DocumentPartition* doc, const CibleClic* cible);
// The cursor number of the target; -1 for kinds above 165.
int16_t GetCurseurCibleClic(DocumentPartition* doc, const CibleClic* cible);
// With Option down, turns the object under the window point (packed h high, v low) by
// `degrees`: 1 when one turned (the caller recomputes, activates and redraws), else 0.
int16_t TourneObjetSousSouris(DocumentPartition* doc, int32_t windowPoint, int16_t degrees);
// The wheel over the score: the object under the point turned by the wheel's delta, with
// the document redrawn and made current; 1 when one took the wheel.
int16_t MoletteSurObjet(DocumentPartition* doc, int32_t windowPoint, int32_t delta);
// An angle plus a turn, kept in 0..359.
int16_t TourneAngle(int16_t angle, int32_t degrees);

// Item n of list 1026 after the note under the target and its staff's name (no prefix
// when the target is not a note); nothing without a staff.
void AfficheAideAvecNote(int16_t item, const CibleClic* cible);
// Item n with the staff's name; the item alone for a staff without a name.
void AfficheAideAvecNomPortee(int16_t item, const CibleClic* cible);
// The note prefix, then item n as a format with the name of the target's mark; nothing
// without a staff or a symbol.
void AfficheAideMarqueSymbole(int16_t item, const CibleClic* cible);
// The note the click would add at the pointer's pitch and the note it joins; empty when no
// note is at the point's time.
void AfficheAideNoteAccord(DocumentPartition* doc, const CibleClic* cible);

// The cursor and, with `help`, the help text of what lies under the window point of the
// document's pane; the target's kind into `kind` (0 when none), its staff and score point.
int16_t CurseurEtAideSouris(DocumentPartition* doc, int32_t windowPoint, bool help, int32_t* kind,
                            PorteeHandle* staff, PointPartition* scorePoint);

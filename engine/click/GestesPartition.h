// The score area's gestures and popups that the click dispatcher runs by click kind: the
// selection gestures on empty staff space (with the script event "OnInjectScore"), the
// selection popup and the background popup, symbols in edit mode 4, the note insertion with
// its chord, the object gesture with its remembered selection, the deletion of a staff, and
// playing the selection.
#pragma once

#include <cstdint>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

// A click as the dispatcher took it when it began.
struct ClicGeste {
  DocumentPartition* doc = nullptr;
  int16_t kind = 0;              // the click target's kind
  PorteeHandle staff = nullptr;  // the target staff, null when none
  PointPartition point{};        // score point: x from the score's start, y in the stack of staves
  int32_t windowPoint = 0;       // packed window point (h high, v low)
  int16_t layoutEntry = -1;      // page-layout entry under the point, -1 in the scrolled view
  int32_t symbol = -1;           // symbol under the point, -1 when none
  LongRect symbolRect{};
  uint8_t markFlag = 0;
  int16_t extraClicks = 0;       // 0 single, 1 double, 2 triple, 3 and more: four clicks or more
  bool shift = false;
  bool secondButton = false;     // second or third button in the mask taken at the start
  bool buttonDown = false;       // a button was down at the start
  int16_t editMode = 1;
};

// Kinds 9, 10, 17 and 28: bar, bar-with-lines and staff selection by double, triple and
// fourfold clicks; a single click tracks a range (edit mode 3 asks "OnInjectScore" first),
// the selection popup or the symbol rubber band; then 10 erases, 28 plays, 17 applies the
// palettes to the selection.
void GestesSelection(const ClicGeste& clic);
// The script event "OnInjectScore" for the click: the scripts' answer, 1 when none handles it.
int32_t EvenementInjectScore(const ClicGeste& clic);
// String list 1116 at the mouse, its choice sent as a menu command; the item or 0.
int16_t PopupSelectionPartition(const ClicGeste& clic);
// String list 1091 (kind 0 with Shift or the second button); the item or 0.
int16_t PopupFondPartition(const ClicGeste& clic);
// A menu command sent as the menu bar sends it.
void CommandeMenuGestes(int16_t menu, int16_t item);
// Kind 66: a symbol in edit mode 4 (drag, toggle, flag or settings dialog).
void ClicSymboleSelection(const ClicGeste& clic);
// Kinds 28 and 89: stops playback; a range longer than 4 ticks is then played alone.
void JoueSelectionClic(DocumentPartition* doc);
// Kinds 70 to 73: a stem end, an accidental (with the second button its menu, whose first
// item opens the symbol's settings) and a beam follow the mouse.
void GesteHampeOuAlteration(const ClicGeste& clic, int32_t lastOfBeam);
// The object tools (kinds 124 to 126, 129 to 131, 133 to 135, 139 to 141, 144 to 146),
// before their handler: a single click remembers and resets the selection, another click
// gives the remembered one back.
void GesteObjet(const ClicGeste& clic);
// Kind 81: a note at the point; a second-button click on a plain staff offers the chords at
// the pitch on a hold, or builds the current chord on the note.
void InsereNotePartition(const ClicGeste& clic);
// Kind 92: the staff deleted, with its undo step, once the user confirms a staff that holds
// something.
void SupprimePorteeClic(const ClicGeste& clic);
// The tools that take a clef, key or time change away at the bar under score x on a staff,
// or with no staff on every standard-notes staff.
typedef void (*OutilSuppressionReglage)(DocumentPartition* doc, PorteeHandle staff, int32_t x);
// Kinds 42, 47, 50, 51, 54 and 55: the tool of the kind on the target staff (42, 50, 54) or
// on every staff (47, 51, 55), as one undo step, then the score recomputed and redrawn.
void SupprimeReglagePorteeClic(const ClicGeste& clic, OutilSuppressionReglage outil);
// The remembered range selection of the document set again when its start lies before its end.
void RetablitSelectionMemorisee(DocumentPartition* doc);
// Remembers the range selection of the document's score.
void MemoriseSelection(DocumentPartition* doc);

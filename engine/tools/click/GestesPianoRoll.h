// The piano roll's mouse gestures (note tool, edge drags, scissors, glue, velocity view,
// keyboard), its note menus and the kind-11 context action.
#pragma once

#include <cstdint>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The key under a window point on the staff's keyboard (rollLow..rollHigh), -1 when none.
int32_t ToucheAuPointPianoRoll(PorteeHandle staff, Point p);
// Plays the keyboard while the button is down: each key the mouse enters goes down (the one
// before up) and is heard; every key is up after the release.
void ClicClavierPianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t value);

// Per-symbol callback: adds *(int32_t*)difference to the note's velocity within 0..127; the
// flag tells a change.
int32_t AjouteVelociteNote(PorteeHandle staff, int32_t n, void* difference, uint8_t* changed);
// The velocity view: a rubber band on empty space (second button), the values dialog, or a
// vertical drag that moves every selected note's velocity by the pixels moved up. True when
// the click was taken.
bool ClicValeursPianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t n, int32_t value,
                          PointPartition point, bool shift, bool secondButton);

// The background popup of a piano-roll staff (string list 1158): its choice sent as a menu
// command; the item or 0.
int16_t MenuFondPianoRoll();
// The popup of note n's link (string list 1157): the link kind, or the link removed.
void MenuLiaisonPianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t n);

// The kind-11 context action on event n (-1: the point alone) with the caller's working
// record: the note command menu, or the staff's rules at the point. *store tells the caller
// to store the record back; *mark (may be null) receives the first mark of an applied rule.
bool ActionEvenementPianoRoll(PorteeHandle staff, Point point, int32_t n, EvenementRecord* record,
                              uint8_t* store, int32_t* mark, bool noNoteMenu);
// The same with the shape of the staff-kind slot.
int32_t ActionPianoRollVue(PorteeHandle staff, int32_t x, int32_t y, int32_t n, char key, EvenementRecord* ev,
                           uint8_t* consumed, int32_t* mark, bool noPopup);

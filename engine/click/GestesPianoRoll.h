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

// The note tool: a click on a note replaces it by the current symbol (keeping its object
// slot); Shift opens the note or track menu, a double click the note's settings, a hold the
// link gesture; a press held on empty space then dragged right sets the new note's length.
void ClicInsertionPianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t value, int32_t windowPoint,
                            bool shift, bool secondButton);
// Drags the right (or left) edge of note n, whose view rectangle is noteRect; the note, or
// every selected note, takes the new width's ratio to the old one.
void DoClickRetailleNotePianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t n, int32_t,
                                  const LongRect* noteRect, uint8_t rightEdge, uint8_t withUndo);
// The edge tracker's drawing of one note and its questions on the notes of a staff.
void DessineRetailleNote(const Rect* r, int16_t colour);
bool RectEcranNotePianoRoll(PorteeHandle staff, int32_t n, Rect* out);
bool EstNoteSelectionneePianoRoll(PorteeHandle staff, int32_t n, uint8_t* selected, int32_t* zero);
// Scissors: a note is cut at the time under the click; on empty space a vertical cut line is
// drawn while the button is held and every note it crosses on the active tracks is cut.
void ClicCiseauxPianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t windowPoint, PointPartition point);
// Glue: a note is joined with the previous note of its pitch (click in its first half) or the
// next one; on empty space, the notes of a rubber band are joined forward.
void ClicJointurePianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t value, PointPartition point);
// The chord-note tool: an extra note added to note n (-1: the note under the point) before it
// (click in its left half) or after it, at the packed window point; held, it follows the mouse.
void ClicAccordPianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t n, int32_t windowPoint,
                         PointPartition point);

// The note command menu (string list 1159) on note n and its working record.
void MenuCommandesNote(PorteeHandle staff, int32_t n, EvenementRecord* record);
// The note menu (string list 1156) of Shift-click on note n.
void MenuNotePianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t value, PointPartition point, int32_t n);

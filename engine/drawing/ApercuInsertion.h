// The insertion preview drawn at the mouse over the staff under it, and the help-line
// texts of the time and note under the mouse.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct PointPartition;

// Draws the preview of what a click at point would insert; point (-1, -1) with nothing to
// show removes it.
void ApercuInsertion(DocumentPartition* pane, PorteeHandle staff, Point point, int32_t time,
                     const void* group, int16_t dynamic, const EvenementRecord* symbol,
                     const void* staffObject, bool echo);
void UpdateEditCursor(DocumentPartition* pane);
// The window rectangle the preview of the symbol at the point and time covers, kept as the
// preview's.
void RectApercuInsertion(DocumentPartition* pane, PorteeHandle staff, Point point, int32_t time,
                         const EvenementRecord* symbol);
bool ApercuInsertionVisible();
// Forgets the preview of that pane, and the pane, without drawing.
void OublieApercuPanneau(DocumentPartition* pane);
// The pitch byte of the previewed symbol and the byte after it.
int16_t GetHauteurApercu();
// The time and point the preview was drawn for.
int32_t GetTempsApercu();
Point GetPointApercu();

// "<time text>" of the milliseconds, with " <-- mm ss.hh -->" of the distance to a
// non-negative reference.
void AfficheTempsAide(int32_t milliseconds, int32_t reference);
void AfficheTempsAideSiPositif(int32_t milliseconds, int32_t reference);
// " <label> '<name>'" of the staff, empty when it has no name.
void LibelleNomPortee(PorteeHandle staff, char* out, int32_t size);
// The pitch's name in the spelling kind, with " (Transp -> <sounding name>)" when the staff's
// instrument transposes; empty for a pitch of 0 or less.
void NomNoteTranspose(PorteeHandle staff, int16_t pitch, int16_t kind, char* out, int32_t size);
// " <note> <staff label>" of the two above, at most size bytes.
void LibelleNoteNomPortee(PorteeHandle staff, int16_t pitch, int16_t kind, char* out, int32_t size);

// Hover help of the note a click would insert on the staff at the time (or of the symbol given);
// undo: the undo text may follow.
void AfficheAideNote(PorteeHandle staff, int32_t time, const EvenementRecord* symbol, int16_t undo);
// Hover help over an audio track at the score point: the time under it.
void AfficheAidePisteAudio(DocumentPartition* doc, PorteeHandle staff, PointPartition point);
// The played time of the track's sample under the window point; false (nothing shown) when no
// sample lies there.
bool AfficheTempsEchantillon(DocumentPartition* doc, PorteeHandle staff, Point point);

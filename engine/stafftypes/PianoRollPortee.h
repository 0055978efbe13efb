// The piano-roll staff (kind 11): one row per semitone centred on the middle of the shown
// range, each note a bar from its start to its end. The body, the symbols and the edit
// action are the piano-roll view's; this is the kind's installer, rows, extents, measure
// backgrounds, metrics and staff menu. Also the audio-track staff's (kind 10) empty members.
#pragma once

#include <cstdint>

#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

// Installs kind 11's operations and display settings (InstalleOpsPianoRoll does the same).
void InstallePianoRoll(PorteeHandle staff);
// The display bytes, floats and colours of the installer, set again.
void ReglagesAffichagePianoRoll(PorteeHandle staff);
// The middle row: (lowest + highest) / 2.
int32_t MilieuPianoRoll(PorteeHandle staff);
// The left edge of the notes area (the staff's left plus the score's header width): the
// keyboard's right edge and the range handles' column.
int32_t XEntetePianoRoll(PorteeHandle staff);
// The keyboard under a window point: the group's reference staff of the first kind-11 staff
// showing its keyboard there; false in the page view or when none.
bool EstSurClavierPianoRoll(DocumentPartition* doc, Point pt, PorteeHandle* staff);
// The baseline and line spacing in window units.
void LigneBasePianoRoll(PorteeHandle staff, int32_t* base, float* interligne);
// The top of the pitch's row: screen units (accidental out 2), view units (out always 2).
int32_t YHauteurPianoRoll(PorteeHandle staff, int32_t time, int32_t mode, EvenementRecord* ev, int8_t* out);
int32_t YHauteurPianoRollVue(PorteeHandle staff, int32_t time, int32_t index, EvenementRecord* ev, int32_t* out);
// The pitch of the row under a view point, written to ev when given.
int32_t HauteurAuPointPianoRoll(PorteeHandle staff, int32_t x, int32_t y, uint8_t display, EvenementRecord* ev,
                                bool refresh);
// Start and end ticks of event n as the roll shows it; 1 (0 out of range).
int32_t GetBornesEvenementPianoRoll(PorteeHandle staff, int32_t index, int32_t* start, int32_t* end);
// The view rectangle of event n; 0 for a symbol that has none.
int32_t RectEvenementPianoRoll(PorteeHandle staff, int32_t index, LongRect* out, int32_t option);
// The grey header area of the measure between the highest and lowest rows, then the
// measure start of the plain staff; the x after it.
int32_t DessineFondMesurePianoRoll(PorteeHandle staff, int32_t measure, int32_t x, int32_t top,
                                   int32_t firstMeasure, int32_t continuation);
void MetriquesPianoRoll(PorteeHandle staff);
// The drawn note box's left x, and that x from the measure x, kept in the event.
void CacheXNotePianoRoll(EvenementRecord& e, int16_t x, int16_t xMesure);
void RemplitMenuPianoRoll(PorteeHandle staff, void* menu);
int32_t TraiteMenuPianoRoll(PorteeHandle staff, int32_t item);
// The keyboard's key-state queue, held by the group head. NoteOn and SignaleNoteOff are
// safe from the timer thread; AppliqueCles (main thread) drains the queue, true when a key
// changed; ReinitClavier puts every key up.
void PianoRollNoteOn(PorteeHandle staff, int32_t pitch);
void PianoRollNoteOff(PorteeHandle staff, int32_t pitch);
void SignaleNoteOffPianoRoll(PorteeHandle staff, int32_t pitch);
void SignaleControlePianoRoll(PorteeHandle staff);
bool AppliqueClesPianoRoll(PorteeHandle staff);
// The staff kind's apply-changes slot: the same queue drained.
inline bool AppliqueChangementsPianoRoll(PorteeHandle staff) {
  return AppliqueClesPianoRoll(staff);
}
void ReinitClavierPianoRoll(PorteeHandle staff);

// Audio-track members: no height, no pitch (-2), nothing drawn.
int32_t YEvenementPisteAudio(PorteeHandle staff, int32_t time, int32_t mode, EvenementRecord* ev, int8_t* out);
int32_t HauteurAuPointPisteAudio(PorteeHandle staff, int32_t x, int32_t y, uint8_t display, EvenementRecord* ev,
                                 bool refresh);
void DessineCorpsPisteAudio(PorteeHandle staff, const Rect* area, int32_t xNotes, const Rect* clip,
                            int32_t startTime, int32_t scoreStart);
int32_t DessineSymbolePisteAudio(PorteeHandle staff, int32_t x, int32_t measureX, EvenementRecord* events,
                                 int32_t time, int32_t n, int32_t count, int32_t measure, int16_t link,
                                 int32_t option1, int32_t option2);

// The offscreen image of a group head: a copy of it, and its release (the staff's own too).
void* ClonePortGroupe(PorteeHandle staff);
void LiberePortGroupe(PorteeHandle staff);
void InitRangeesHauteurs(PorteeHandle staff);

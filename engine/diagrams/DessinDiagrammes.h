// Chord diagrams painted into a rectangle: the fretted picture (grid, nut or first fret
// number, fingers and barres, string marks, name) and the keyboard of two octaves with the
// chord's keys pressed; the colours of chord components; the piano chord list.
#pragma once

#include <cstdint>

#include "engine/diagrams/Diagrammes.h"
#include "engine/score/ValeursAccords.h"
#include "toolkit/core/IxelTypes.h"

// The colour of a pitch class (CouleurNote) or of an interval above the root
// (CouleurIntervalle), with its sign character (0 none) and whether its label is light.
RGBColor CouleurNote(int32_t pitchClass, char* sign, bool* lightText);
RGBColor CouleurIntervalle(int32_t semitones, char* sign, bool* lightText);
// One finger dot of the chord's component on diagram string `string` at fret `fret` (-1 open),
// its colour from the ComposantesEnCouleur preference; `frame` outlines it in white.
void DessinePointComposante(const AccordRecord* chord, int32_t fret, int32_t string, bool frame, const Rect* r);

// The fretted diagram of the record (null: a crossed box with "?") in r, its own fingering or
// `fingering`, moved up the neck by `shift` semitones; colours are palette colours. The text
// sizes are at least minTextSize points.
void DessineDiagrammeAccord(const AccordRecord* chord, const DoigteDiagramme* fingering, int32_t shift, const Rect* r,
                            bool showName, int16_t lineColour, int16_t fingerColour, int16_t textColour,
                            int16_t minTextSize);
// Diagram n of the staff's numbering (the library below 10000, the staff's list from it), or of
// the library alone.
void DessineAccordPorteeNumero(PorteeHandle staff, int32_t n, const DoigteDiagramme* fingering, int32_t shift,
                               const Rect* r, bool showName, int16_t lineColour, int16_t fingerColour,
                               int16_t textColour, int16_t minTextSize);
// The same in the score's numbering (its chord grid's own list from 10000).
void DessineAccordPartitionNumero(PartitionHandle score, int32_t n, const DoigteDiagramme* fingering, int32_t shift,
                                  const Rect* r, bool showName, int16_t lineColour, int16_t fingerColour,
                                  int16_t textColour, int16_t minTextSize);
void DessineAccordGlobalNumero(int32_t n, const DoigteDiagramme* fingering, int32_t shift, const Rect* r,
                               bool showName, int16_t lineColour, int16_t fingerColour, int16_t textColour,
                               int16_t minTextSize);

// The keyboard of the chord's pitches (CalcNotesAccord) with its name above or below.
void DessineDiagrammePiano(const PartieAccord* chord, const Rect* r, bool showName, bool nameAbove, int16_t lineColour,
                           int16_t keyColour, int16_t textColour);
// Two octaves from the first pitch's octave with the listed pitches (ended by a negative one)
// pressed; nothing for an empty list.
void DessineClavierAccord(const Rect* r, const char* name, const int16_t* pitches, bool showName, bool nameAbove,
                          int16_t lineColour, int16_t keyColour, int16_t textColour);
// The piano chords (18 roots x the suffixes that parse), built on the first call and kept.
Handle GetListeDiagrammesPiano();
void LibereListeDiagrammesPiano();

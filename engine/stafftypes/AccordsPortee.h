// Chords of standard staves: one chord (the symbols that start together) cut into tied pieces
// at bar lines, its heads, stems, dots and accidentals, and the stem-list entries that the
// beam drawing turns into beams; the voice passes over a staff and the grace notes of a
// symbol's object slot.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct TablatureRecord;

// One drawn head of the current chord (tag 'T097', grows by 16 entries).
struct TeteAccord {
  int16_t piece;
  float x, y;
  int16_t nbPoints;
  float xPoint, yPoint;
  uint8_t pointDeplace;
  int32_t dureePiece;
  uint8_t alteration;  // 2 none
  float xAlteration, yAlteration;
  uint8_t naturelAvant;
  int16_t decalageAlteration;
  uint8_t parenthese;
  int16_t echelle;
  RGBColor couleur;
};
int32_t NbTetesAccord();
const TeteAccord* GetTeteAccord(int32_t i);
void VideTetesAccord();
// Appends a head; false when memory runs out.
bool AjouteTeteAccord(const TeteAccord& t);
// A tie arc between two heads at height y, below or above them.
void DessineArcLiaison(float x1, float x2, float y, bool below, float lineSpacing);

// Symbol fields the chord drawing reads and writes.
constexpr uint8_t kTeteDecaleeAffichee = 0x01;  // fourth byte: the head was drawn on the other side
constexpr uint8_t kSymboleSelectionne = 0x04;
constexpr uint8_t kLiaisonInversee = EvtLiaisonInversee;  // flag byte
constexpr uint8_t kAlterationCachee = 0x20;     // accidental byte: the accidental is not shown
// The head x, the head x from the measure x and the hit-test x from the measure x (32000
// out of range), cached by the drawing.
int16_t GetXTeteCache(const EvenementRecord& e);
int16_t GetXTeteMesureCache(const EvenementRecord& e);
int16_t GetXTestCache(const EvenementRecord& e);
// The head x, with the x from the measure x kept as both cached measure x and hit-test x.
void SetXTeteCache(EvenementRecord& e, int16_t x, int16_t xMesure);

// Head y of a symbol; info gets the accidental kind in bits 0-2 (2 none) and bit 6 when a
// natural comes first.
typedef int32_t (*HauteurSymboleProc)(PorteeHandle staff, int32_t time, int32_t index,
                                      EvenementRecord* symbol, int8_t* info);

// Head shape of a note of written step `step` (0 = C) against the key's tonic step for
// head-shape system 1 to 6; -1 for other systems.
int16_t FormeNoteSysteme(int32_t system, int32_t step, int32_t tonicStep);

struct ParamsAccord {
  float x = 0;
  int32_t measureX = -32768;  // -32768: no measure x
  EvenementRecord* symbols = nullptr;
  int32_t count = 0;
  int32_t time = 0;
  int32_t measure = -1;       // negative: no measure context
  bool withAttachments = false;
  int32_t pass = 0;           // 0 stems up, 1 stems down
  bool linkedPass = false;
  int32_t drawOption = 0;
  HauteurSymboleProc heightOf = nullptr;
  int16_t slotIndex = -1;
  bool foreign = false;
  bool previousBeamed = false;
  Handle rects = nullptr;     // receives one Rect per symbol of the chord
  int32_t stemOption = 0;
  bool rhythmOnly = false;    // a tablature's rhythm: stems and beams, no heads or ledger lines
};
// Lays out and draws the chord at *index; *index moves past it. 1 when beamed to the next.
int32_t DessineAccordPortee(PorteeHandle staff, const ParamsAccord& p, int32_t* index);

// Draws from *index until a chord not beamed to the next; returns the index reached.
// stemLayout 0 normal, 1 all up, -1 all down.
int32_t DessineVoixPortee(PorteeHandle staff, float x, int32_t measureX, EvenementRecord* symbols,
                          int32_t index, int32_t count, int32_t measure, bool withAttachments,
                          int32_t pass, bool linkedPass, bool useStaffHeight, int16_t slotIndex,
                          bool foreign, int32_t stemLayout, const TablatureRecord* description);
// The two passes of a staff whose tablature part shows rhythm.
void DessineSymbolesPortee(PorteeHandle staff, float x, int32_t measureX, EvenementRecord* symbols,
                           int32_t start, int32_t count, int32_t measure, bool foreign);
// The four passes of the symbol callback, then the tuplet signs; the index the second reached.
int32_t DessineSymbolesEtNolets(PorteeHandle staff, float x, int32_t measureX,
                                EvenementRecord* symbols, int32_t start, int32_t count,
                                int32_t measure, bool withAttachments, int16_t slotIndex,
                                bool foreign, int32_t stemLayout, const TablatureRecord* description);

// What hangs on a symbol (grace notes, links); the grace entry hit or -1. accidental: the
// kind its head shows (0 to 5, 2 none).
int32_t DessineAttachesSymbole(PorteeHandle staff, int32_t time, float x, int32_t measureX,
                               uint8_t accidental, float y, int32_t index, EvenementRecord* symbol,
                               bool useCallback, int16_t slotIndex, bool withMarks, bool withLinks);
// Width of the accidental glyph of a kind (0 to 5; 0 for 2, none) at a symbol's scale.
float LargeurAlterationTete(PorteeHandle staff, uint8_t kind, int32_t scale);
// The grace notes before and after a symbol; with hitPoint, nothing is drawn and the entry
// under the point (or -1) is returned. Those before end left of the head at x and of the
// accidental (kind 0 to 5, 2 none) it shows.
int32_t DessineNotesGraces(PorteeHandle staff, int32_t time, float x, int32_t measureX,
                           uint8_t accidental, float y, int32_t index, EvenementRecord* symbol,
                           int16_t slotIndex, Handle hitRects, const Point* hitPoint);

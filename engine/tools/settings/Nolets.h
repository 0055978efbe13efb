// Tuplet groups of a staff: the ten tuplet fields of an event, the group rules, where the
// symbol's ends sit, the symbol under the mouse, and its editing (drag, dialog 1043, popup 1108).
#pragma once

#include <cstdint>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Bits of the tuplet flags byte.
enum : uint8_t {
  IsTupletFull = 0x01,
  IsTupletBracket = 0x02,
  IsTupletSlur = 0x04,
  IsTupletDontDisplayNumber = 0x08,
  IsTupletDontDisplayBeam = 0x10,
  IsTupletInvertedSymbol = 0x20,
};
// The flag bits a group shares (all but IsTupletDontDisplayBeam).
constexpr uint8_t kDrapeauxNoletPartages = 0x2F;

// The tuplet fields of an event, gathered in one record.
#pragma pack(push, 1)
struct ChampsNolet {
  uint8_t ratio;  // low nibble TupletMult, high nibble TupletDiv; 0x11 no tuplet
  uint8_t flags;
  int8_t TupletSymbolHorizontalOffset;  // points, this end of the symbol
  int8_t TupletSymbolVerticalOffset;    // points, downward
  int8_t TupletSymbolVerticalSize;      // hook length, points
  int8_t TupletSymbolCurveTension;      // 0 to 100
  int8_t TupletValueVerticalOffset;     // number offset, points
  uint8_t headSide;    // 1: the symbol sits on the note-head side
  uint8_t groupStart;  // 1 on the first event of a group
  uint8_t groupEnd;    // 1 on the last event of a group
};
#pragma pack(pop)
static_assert(sizeof(ChampsNolet) == 10);

inline int32_t TupletMult(const ChampsNolet& t) { return t.ratio & 0x0F; }
inline int32_t TupletDiv(const ChampsNolet& t) { return t.ratio >> 4; }

void LitChampsNolet(const EvenementRecord& e, ChampsNolet* out);
// The tuplet fields of event n of the staff.
ChampsNolet ChampsNoletEvenement(PorteeHandle staff, int32_t n);
void EcritChampsNolet(EvenementRecord& e, const ChampsNolet& t);
// The event is in a tuplet: TupletMult at least 2 and TupletDiv at least 1.
bool EstNoteNolet(const EvenementRecord& e);

// First and last event index of n's group, -1 when none.
int32_t DebutGroupeNolet(PorteeHandle staff, int32_t n);
int32_t FinGroupeNolet(PorteeHandle staff, int32_t n);
// Copies the shared fields (flag bits 0 to 3 and 5, head side, vertical size, number offset).
void CopieReglagesNolet(const ChampsNolet* source, ChampsNolet* destination);
// Copies n's shared fields to every event of its group; true when the group's last event
// was reached.
bool PropageReglagesNolet(PorteeHandle staff, int32_t n);
// Copies the shared fields of the group's first event to n; false when n has no group start.
bool AligneSurDebutNolet(PorteeHandle staff, int32_t n);

// The symbol sits below the notes of the group that starts at `first`.
bool NoletDessous(PorteeHandle staff, int32_t first);
// The anchor of the symbol at event n of the group that starts at `first`, in view units.
void PositionExtremiteNolet(DocumentPartition* doc, PorteeHandle staff, int32_t first, int32_t n, int32_t* x,
                            int32_t* y);
// The tuplet symbol under the staff point (view units); its event, or -1. `part`: 0 nothing
// hit, 1 the symbol, 2 a hook, 3 the number; `help` the help item of list 1026.
int32_t TrouveNolet(DocumentPartition* doc, PorteeHandle staff, PointPartition point, int32_t bar, int32_t* part,
                    int16_t* help);
// Inverts the handles of the tuplet group under the window point (packed); true when one
// was found.
bool SurvolNolet(DocumentPartition* doc, int32_t windowPoint);
// The hover: the handles shown while the mouse rests there with no button down.
void SurvolNoletSouris(DocumentPartition* doc, int32_t windowPoint);

// One drag step: part 1 moves an end (A vertical, B horizontal offset), 2 sets the hook
// length (A), 3 moves the number (A).
struct ParametreNolet {
  int16_t valeurA;
  int16_t valeurB;
  int32_t part;
};
static_assert(sizeof(ParametreNolet) == 8);

// Applies a step (clamped, the clamped values written back) to event n and its group; 0.
// Also the per-symbol callback of ForEachSelectedSymbol (value: a ParametreNolet).
int32_t AjusteReglageNolet(PorteeHandle staff, int32_t n, void* parametre, uint8_t* flag);
// The drag from the click (staff point, view units).
void OutilDeplaceNolet(DocumentPartition* doc, PorteeHandle staff, int32_t n, PointPartition clic, int32_t part);
// Dialog 1043 on the fields; written back on OK; true when OK was hit.
bool DialogueNolet(ChampsNolet* tuplet, bool avecRatio);
// The dialog with ratio on the event's group.
void OutilDialogueNolet(DocumentPartition* doc, PorteeHandle staff, int32_t n);
// Popup 1108 on the event's group.
void MenuNolet(DocumentPartition* doc, PorteeHandle staff, int32_t n);

// Note marks: kinds, the seven origins, default origins and offsets, twin kinds and kind groups.
//
// Public headers of engine/marks/:
//   Marks.h
#pragma once

#include <cstdint>

#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/SlotsObjets.h"

// Origin codes: bit 0x40 means below, bit 0x80 relative to the staff.
constexpr uint8_t kOrigineDessusNote = 0;
constexpr uint8_t kOrigineDecalageX = 16;
constexpr uint8_t kOrigineGauche = 32;
constexpr uint8_t kOrigineDessousNote = 64;
constexpr uint8_t kOrigineDroite = 96;
constexpr uint8_t kOrigineDessusPortee = 128;
constexpr uint8_t kOrigineDessousPortee = 192;
constexpr int32_t kNbOriginesMarque = 7;
// String list of the origin names (string 0: an unknown origin).
constexpr int16_t kListeNomsOrigines = 1048;

// 32 for a microtonal accidental, the table's origin for kinds 1 to 104, -1 otherwise.
int16_t GetOrigineDefautMarque(int32_t kind);
// The name the native reader of old files uses.
inline int16_t ValeurDefautMarque(int32_t kind) { return GetOrigineDefautMarque(kind); }
// Position of the code in the origin list, -1 when it is not there.
int32_t GetIndexOrigineMarque(int32_t origin);
// The code at a list position; 128 outside positions 0 to 6.
uint8_t GetOrigineMarqueIndex(int32_t position);
// The next code of the list (128 after 16 and for a code not in the list).
uint8_t OrigineMarqueSuivante(int32_t origin);
// The icon picture of the origin (260 for a code not in the list).
int16_t GetIconeOrigineMarque(int32_t origin);
// The origin's name from string list 1048 (string 0 for a code not in the list).
void GetNomOrigineMarque(int32_t origin, char* buffer, int32_t size);

// XOffset and YOffset of the kind and origin's defaults (6-point spacing), tablature offsets 0.
void DecalagesDefautMarque(MarqueRecord* mark, bool stemDown);
// An along-stem mark takes the twin kind of the stem direction.
inline void RetourneMarqueSelonTige(int32_t stemDown, MarqueRecord* mark) { AdapteMarqueHampe(stemDown, mark); }
// Whether the kind has a twin for the other stem direction.
bool EstMarqueAvecJumeau(int32_t kind);

// Kinds drawn by the mark drawing: 1 to 112 and the microtonal accidentals 1000 to 1357.
bool EstTypeMarqueValide(int32_t kind);
bool EstMarqueTexteOuGraphique(int32_t kind);  // 99, 100, 106
bool EstMarqueRedimensionnable(int32_t kind);  // 31 to 34, 98, 106, 110
bool EstMarqueTechnique(int32_t kind);         // 1 to 11
// Technique marks a legato slur shows on its first note: 1 to 5, 7 to 10.
bool EstMarqueLiaisonCoulee(int32_t kind);
// Marks kept off staff and ledger lines: 28, 59 to 64, 94, 101, 102, microtonal accidentals.
bool EstMarqueEviteLignes(int32_t kind);

// What the event's slot keeps for its marks: the trill's wave count, the arpeggio's wave
// count, its arrow flag and direction (0 up).
inline int16_t ExtensionTrilleSlot(const ObjetPortee* o) { return o != nullptr ? o->extensionTrille : 1; }
inline int16_t LongueurArpegeSlot(const ObjetPortee* o) { return o != nullptr ? o->longueurArpege : 0; }
inline int16_t FlecheArpegeSlot(const ObjetPortee* o) { return o != nullptr ? o->arpegeSensDonne : 0; }
inline int16_t SensFlecheArpegeSlot(const ObjetPortee* o) { return o != nullptr ? o->arpegeDescendant : 0; }

// The slot starts a legato slur (which labels its technique marks itself).
bool PorteLiaisonCoulee(const ObjetPortee* slot);

// Hidden marks are drawn in view mode 0, and in view mode 1 when the document shows them.
bool MontreMarquesInvisibles(PartitionHandle score);

// The mark palettes' own offsets for a new mark: true when a palette claimed the mark.
typedef bool (*DecalagesPalettesMarques)(MarqueRecord* mark);
void InstalleDecalagesPalettesMarques(DecalagesPalettesMarques claim);
bool AppliqueDecalagesPalettesMarques(MarqueRecord* mark);

// A computed offset held to the 8-bit field.
int8_t BorneDecalageMarque(int32_t value);

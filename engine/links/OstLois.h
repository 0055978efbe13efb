// Logical rules of a staff: which symbols a rule catches (criteria) and what it
// does to them (the instrument that plays them and a template of changes).
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeOps.h"

#pragma pack(push, 1)
struct LoiRecord {
  char Title[256];
  int16_t ShapeCriterion;      // head shape 0..27, -1 none
  int16_t PitchCriterion;      // MIDI pitch, -1 none; 60 + interval for a root-relative rule
  int16_t ColorCriterion;      // colour index, -1 none
  int16_t AppliedInstrument;   // score instrument, -1 none
  uint8_t IsSeparateBuffer;
  EvenementRecord applique;    // changes made to a matching symbol
  ObjetPortee objetApplique;   // its mark list (AppliedOrnaments) is owned by the rule
  int32_t TitleDisplayMode;    // 0..4
  uint8_t IsDefaultInstrument;
  uint8_t IsAnyOctave;
  uint8_t IsKeyRelative;
  uint8_t IsDifferentiateEnharmonics;
  uint8_t PitchCriterionAccidental;  // 0 none, 1 sharp, 2 natural, 3 flat, 4 ##, 5 bb
  uint8_t IsContinueProcessing;
  uint8_t IsVelocityCriterion;
  int16_t MinVelocityCriterion;
  int16_t MaxVelocityCriterion;
  int16_t AppliedMinVelocity;
  int16_t AppliedMaxVelocity;
  uint8_t IsOrnamentCriterion;
  int16_t OrnamentCriterion;
  uint8_t IsOrnamentCriterionNotPlayed;
  uint8_t IsRootNote;
  uint8_t IsRootRelative;
  uint8_t reserve[12];
};
#pragma pack(pop)
static_assert(sizeof(LoiRecord) == 612);

// Table upkeep.
int16_t NouvelleLoi(PorteeHandle staff);
Handle DupliqueLoisPortee(PorteeHandle staff);
void LibereDonneesLoi(LoiRecord* rule);
void SupprimeLoi(PorteeHandle staff, int16_t n);
void LibereTableLois(Handle table, int16_t n);
void LibereLoisPortee(PorteeHandle staff);
// The default drum rules (36 rows) for kit `kit`; nothing when the staff has rules.
void CreeLoisPercussion(PorteeHandle staff, OSType source, int16_t kit);
void CreeLoisPercussionDefaut(PorteeHandle staff, OSType source, int16_t kit);
// Gives a percussion staff (kind 8) without rules the default drum rules of the kit (0 the
// standard one; negative asks for it) and sound source (0 the score's); nothing otherwise.
void InitPercussionPortee(PorteeHandle staff, int32_t kit, int32_t source);
void SupprimeLoisInutilisees(PorteeHandle staff);
// Rule n of the staff, null outside the table (valid until the table changes).
LoiRecord* GetLoiPortee(PorteeHandle staff, int16_t n);

// Queries.
bool UtiliseLois(PorteeHandle staff);
bool PartitionUtiliseLois(PartitionHandle score);
int16_t ChercheLoiIdentique(PorteeHandle staff, const LoiRecord* rule);
bool LoiCorrespondSymbole(PorteeHandle staff, const EvenementRecord* symbol,
                          const ObjetPortee* slot, const LoiRecord* rule, int32_t time);
int16_t GetNoteFondamentale(PartitionHandle score, int32_t time);
int16_t ChercheLoiApplicable(PorteeHandle staff, int16_t start, const EvenementRecord* symbol,
                             const ObjetPortee* slot, int32_t time);
bool LoiUtiliseeDansPortee(PorteeHandle staff, int16_t n);
int16_t GetInstrumentSymbole(PorteeHandle staff, const EvenementRecord* symbol,
                             const ObjetPortee* slot, int32_t time);
int32_t GetNumeroInstrumentSymbole(PorteeHandle staff, const EvenementRecord* symbol,
                                   const ObjetPortee* slot, int32_t time);
bool SymboleJoueParInstrumentPortee(PorteeHandle staff, const EvenementRecord* symbol,
                                    int32_t time);
int16_t ChercheLoiNotePercussion(PartitionHandle score, PorteeHandle staff, int16_t note);
// Popup of the staff's rules at the mouse: 0 first item, n + 1 rule n, -1 none.
int16_t PopupLoisSymbole(PorteeHandle staff, const EvenementRecord* symbol, int32_t time);

// Changes to symbols and rules.
void AppliqueLoiSymbole(PorteeHandle staff, EvenementRecord* symbol, ObjetPortee* slot,
                        int16_t n, int32_t time);
bool AppliqueCriteresLoi(PorteeHandle staff, EvenementRecord* symbol, int16_t n);
bool AppliqueLoiInstrument(PorteeHandle staff, EvenementRecord* symbol, ObjetPortee* slot,
                           int32_t time, int32_t number);
int16_t AjouteLoiSon(PorteeHandle staff, int32_t number, OSType source);
// The head shape and pitch the default drum rules give drum key `note`; false for a key they
// do not list.
bool PositionPercussionStandard(int16_t note, int16_t* shape, int16_t* pitch);

// Staves groups of a score: ranges of consecutive staves drawn with one sign (brace, bracket,
// line) and an optional title, their upkeep when staves come, go, move or join, the width
// their signs take at the left of the staves and the bar-line joins they give.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/StylesTexte.h"
#include "toolkit/core/IxelTypes.h"

enum : int32_t {
  SigneAccolade = 0,          // brace
  SigneCrochet = 1,           // bracket hooked at both ends
  SigneCrochetHaut = 2,       // top hook only
  SigneCrochetBas = 3,        // bottom hook only
  SigneTrait = 4,             // straight line
  SigneInvisible = 5,         // printed as nothing
  SigneCrochetCarre = 6,      // thin square bracket
};

// One group; the score's block 'grou' holds them back to back.
struct GroupePortees {
  int32_t Symbol;             // Signe...
  int32_t JoinMode;           // 0 none, 1 all bar lines through, 2 plain ones between staves only
  int16_t StaffBegin;
  int16_t StaffEnd;           // head of its multi-staff group
  int16_t HorizontalOffset;   // points left of the staves, never negative
  int16_t VerticalTopOffset;
  int16_t VerticalBottomOffset;
  char Title[256];
  int16_t TitleXOffset, TitleYOffset;
  StyleTexte TitleStyle;
  int16_t TitleRotation;      // degrees
  char ShortTitle[256];       // on the systems after the first
  int16_t ShortTitleXOffset, ShortTitleYOffset;
  StyleTexte ShortTitleStyle;
  int16_t ShortTitleRotation;
  uint8_t AllowOnSingleStaff; // kept and drawn over a single staff
  uint8_t reserved[5];
};
static_assert(sizeof(GroupePortees) == 576);

// Records of a block (0 for null).
int16_t NbGroupesPortees(Handle block);
// Record i of the score, null when out of range.
GroupePortees* GetGroupePortees(PartitionHandle score, int16_t i);
// Appends a group (titles cut to 255 bytes, null leaves them empty; both title styles text
// style preference 2); its index, -1 when memory is short.
int16_t AjouteGroupePortees(PartitionHandle score, int32_t symbol, int32_t joinMode, int16_t first,
                            int16_t last, int16_t horizontalOffset, const char* title,
                            const char* shortTitle);
int16_t AjouteGroupePorteesSansTitre(PartitionHandle score, int32_t symbol, int32_t joinMode,
                                     int16_t first, int16_t last, int16_t horizontalOffset);
// Removes group i (past the end: the last one).
void SupprimeGroupePortees(PartitionHandle score, int16_t index);
void LibereGroupesPortees(PartitionHandle score);
// Gives dst a copy of src's groups ('dPG1'); false when memory is short.
bool DupliqueGroupesPortees(PartitionHandle src, PartitionHandle dst);
// Drops the groups that cover less than two staves, unless they allow a single staff.
void SupprimeGroupesInvalides(PartitionHandle score);

// Upkeep of the staff list: the staff is about to be removed; a staff was inserted at index;
// a staff moves from oldIndex to newIndex. The document's views follow.
void GroupesPorteeSupprimee(PorteeHandle staff);
void GroupesPorteeInseree(PartitionHandle score, int16_t index);
void GroupesPorteeDeplacee(PartitionHandle score, int16_t oldIndex, int16_t newIndex);
// After staves were joined, duplicated or imported: both ends of every group go to the
// first staff of their multi-staff group.
void MajGroupesPortees(PartitionHandle score);
// Before the multi-staff group starting at head is split up: the groups that end on it
// reach its last staff.
void AjusteFinGroupesDegroupement(PartitionHandle score, int16_t head);
// The staff joins the multi-staff group of the previous one: it shares its bar-line joins.
void CopieMiseEnPageGroupe(PorteeHandle previous, PorteeHandle staff);

// Groups of a file before 2320, from the group marks its staves carry (bit 0 first staff,
// bit 1 last): brackets, then braces, each new sign left of the ones it overlaps.
void ConvertitGroupesAnciens(PartitionHandle score);

// Width in points to reserve left of staves first..last for the group signs. With a system
// (the staff index of each of its lines, in order), a group counts only when two or more of
// its staves are in it, or when it allows a single staff.
int16_t LargeurSignesGroupes(PartitionHandle score, const int16_t* systemStaves, int16_t lineCount,
                             int16_t first, int16_t last);
// The offset a new group over staves first..last takes by default: the signs' width there
// (2 when no group covers them); the system is none for the whole score.
int16_t NiveauGroupePortees(PartitionHandle score, const int16_t* systemStaves, int16_t first, int16_t last);

// Bar-line joins. Codes: 0 top of the staff rectangle, 1 upper bar-line limit, 2 lower
// bar-line limit, 3 bottom of the rectangle, 4 bottom line of the nearest earlier staff with
// a rectangle.
enum : int32_t { LienHautCadre = 0, LienLimiteHaute = 1, LienLimiteBasse = 2, LienBasCadre = 3, LienLignePrecedente = 4 };
float PositionLienPortee(PorteeHandle staff, int32_t code);
// Sets the staff's four join values (bar line top and bottom, styled bar line top and
// bottom) from the groups; the last value set.
float CalculeLiensGroupePortee(PorteeHandle staff);

// The four codes of one staff line of a page system, in the order the line keeps them.
struct LiensLigneSysteme {
  int32_t barreHaut, barreBas, barreStyleeBas, barreStyleeHaut;
};
// Codes of every line of a system (the staff index of each line, in order) into out.
void LiensLignesSysteme(PartitionHandle score, const int16_t* systemStaves, int16_t lineCount,
                        LiensLigneSysteme* out);

// Braces (symbol 0) at a staff.
bool EstDebutAccolade(PorteeHandle staff);
bool EstFinAccolade(PorteeHandle staff);
bool EstDansAccolade(PorteeHandle staff);
// Multi-staff units of the first brace holding the staff, 0 when none holds it.
int16_t NbUnitesAccolade(PorteeHandle staff);
// The non-empty title of the first group holding the staff into buffer (256 bytes).
bool GetTitreGroupePortee(PorteeHandle staff, char* buffer);

// Graphic objects placed on a staff: pictures and graphic lines, tied to score time or to
// fixed x positions, and the operations on a staff's list of them.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/drawing/Offscreens.h"
#include "engine/score/PorteeOps.h"

enum : int16_t {
  kRessourceLigneGraphique = 999,  // resource field of a graphic line
  kMarqueGraphique = 106,          // mark kind naming a linked graphic object
};

struct ObjetGraphique {
  int32_t kind;             // 0 none, 1 PICT, 2 BMP, 3 PNG, 4 JPEG, 5 GIF, 6 TIFF, 7 FPCT, 8 SVG
  Handle donnees;           // owned picture or file bytes; null for lines and resource pictures
  OffscreenSlot dessinCache;  // rendered bitmap kinds, never shared by a copy
  int16_t resource;         // without data: 'PICT' id, or 999 for a graphic line
  int32_t layer;            // -1 behind the lines, 0 under the symbols, 1 in front
  int32_t left, right;      // ticks, or 1/32 point when fixed scale
  int32_t top, bottom;      // points from the staff's origin
  int16_t leftOffset, rightOffset;  // points added to time-tied edges
  int16_t rotation;
  int16_t colour;           // palette index
  uint8_t fixedScale;
  uint8_t eraseBackground;
  uint8_t selected;
  int32_t lineKind, beginKind, endKind;
  int16_t lineWidth;
  int16_t beginY, endY;     // from the middle of top and bottom
  int16_t bracketSize;
  int16_t curveWidth, curveHeight;
  int32_t linkId;           // 0, or the id a staff object's kind-106 mark names
  int32_t anchor, anchorOffset;
  char tag[128];
};

// ---- The list of a staff ----

// Index of a cleared graphic object ('T141') appended to the staff's list, negative on failure.
int16_t AjouteGraphiquePortee(PorteeHandle staff);
void DeleteObjetGraphique(PorteeHandle staff, int32_t index);
void LibereGraphiquesPortee(PorteeHandle staff);
// Frees the first count objects' data and caches, then the list.
void LibereObjetsGraphiquesListe(Handle list, int16_t count);
// A copy of the staff's list ('Dgr1') with its own data ('Dgr2') and no caches; null when none.
Handle DupliqueGraphiquesPortee(PorteeHandle staff);
// Copies the record; the data is duplicated ('Cgr1'), the cache cleared. False when the
// data could not be copied (the destination then has none).
bool CopieObjetGraphique(const ObjetGraphique* source, ObjetGraphique* destination);
ObjetGraphique* GetGraphiquePortee(PorteeHandle staff, int32_t index);  // null outside the list
int16_t NbGraphiquesPortee(PorteeHandle staff);

// Smaller left first, then smaller top, then smaller bottom; 0 only when all three are equal.
int CompareGraphiques(const ObjetGraphique* a, const ObjetGraphique* b);
void TrieGraphiquesPortee(PorteeHandle staff);

void SetEtatSelectGraphique(PorteeHandle staff, int32_t index, uint8_t state);
bool EstGraphiqueBitmap(int32_t kind);
bool EstGraphiqueVectoriel(int32_t kind);
void SetRotationGraphique(ObjetGraphique* object, int16_t angle);

// The object's horizontal range as ticks (fixed-scale edges converted through the view).
void GetTempsGraphique(PartitionHandle score, const ObjetGraphique* object, int32_t* start,
                       int32_t* end);
bool GraphiqueChevaucheTemps(PartitionHandle score, const ObjetGraphique* object, int32_t start,
                             int32_t end);

// ---- Selection of a score ----

// Sets the selected byte of every object of the score's staves; with selectionOnly and a
// selection wider than one tick, only those overlapping it.
void SelectionneGraphiques(PartitionHandle score, uint8_t state, bool selectionOnly);
bool GraphiqueSelectionne(PartitionHandle score);
// True when the object belongs to the selection: inside an active range selection, or selected.
bool GraphiqueDansSelection(PartitionHandle score, int16_t staffIndex, const ObjetGraphique* o);
struct LongRect;
void UnionSelectionGraphiques(PartitionHandle score, LongRect* rect);
// Adds the time range and staff of each selected graphic object of the staves to the box
// (time across, staff index down; left > right is empty).
void UnionSelectionObjetsPortee(PartitionHandle score, LongRect* rect);
void EffaceGraphiquesSelection(PartitionHandle score);
void SetCouleurGraphiquesSelection(PartitionHandle score, int16_t colour);

// ---- Bar edits ----

void DecaleGraphiquesInsertion(PorteeHandle staff, int32_t bar, int32_t count, int32_t ticks);
void SupprimeGraphiquesPlage(PorteeHandle staff, int32_t start, int32_t end, bool keep);
void SupprimeGraphiquesMesures(PorteeHandle staff, int32_t bar, int32_t count);
// Anchors of every staff's graphic objects: 1 tied to events, 0 measure index x 10000
// plus the fraction of the measure width. Only the outermost pair converts.
void PreserveAncragesGraphiques(PartitionHandle score, int16_t flag);
void RestaureAncragesGraphiques(PartitionHandle score, int16_t flag);

// ---- Objects linked to staff objects ----

int32_t NouvelIdGraphique(PorteeHandle staff);
int32_t IndexGraphiqueParId(PorteeHandle staff, int32_t id);
ObjetGraphique* ChercheGraphiqueParId(PorteeHandle staff, int32_t id);
void SupprimeGraphiqueParId(PorteeHandle staff, int32_t id);
// Deletes the objects named by the kind-106 marks of staff object `slot` (-1 nothing).
void SupprimeGraphiquesEvenement(PorteeHandle staff, int32_t slot);
void SupprimeGraphiquesObjetsPortee(PorteeHandle staff);
void RenumeroteGraphiquesLies(PorteeHandle staff, bool deleteOrphans);
void RenumeroteGraphiquesPartition(PartitionHandle score, bool deleteOrphans);
// Appends to the destination a copy of the source's object with that id under a fresh id;
// the new id, 0 when not found.
int32_t CopieGraphiqueLie(PorteeHandle source, PorteeHandle destination, int32_t id);
// Asks for a picture file; read, it replaces the object with that id (when id != 0) as a new
// object under a fresh id, which is returned; 0 when cancelled or unreadable.
int32_t ChargeGraphiqueLie(PorteeHandle staff, int32_t id);
// Copies the objects named by the slot's kind-106 marks and writes the new ids into them.
struct ObjetPortee;
void CopieGraphiquesObjetPortee(PorteeHandle source, PorteeHandle destination, ObjetPortee* slot);
// The slot's kind-106 marks; one record written for each, a cleared one for an id that names
// no object of the staff.
int16_t NbMarquesGraphiques(ObjetPortee* slot);
void EcritGraphiquesObjetPortee(PorteeHandle staff, int32_t slot);
// Reads one object per kind-106 mark; with a staff appends each under a fresh id written into
// its mark (a cleared record names none). False when a record failed to read.
bool LitGraphiquesObjetPortee(PorteeHandle staff, ObjetPortee* slot);
// Deletes from the staff the objects the slot's marks name (a slot that is not the staff's).
void SupprimeGraphiquesNommes(PorteeHandle staff, ObjetPortee* slot);

// Graphic objects placed on the pages of a score (texts, pictures, excerpts of another
// score, drawn shapes): the score's 'objl' list, its operations and its file block.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/drawing/Offscreens.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/score/PorteeOps.h"

enum : int32_t {
  AncrageBas = 1,     // vertical position measured upward from the page's bottom edge
  AncrageDroite = 2,  // horizontal position measured leftward from the page's right edge
};

enum : int32_t {
  ObjetTexte = 0,
  ObjetImage = 1,
  ObjetExtrait = 2,  // a page of another score rendered as a picture
  ObjetForme = 3,    // 3 to 20: drawn shapes
};

enum : int32_t { kTailleCheminObjet = 780, kTailleNomObjet = 128 };

struct ObjetGraphiquePage {
  int32_t kind;
  int32_t linkState;          // 0 no linked file, 1 unchanged, 2 newer, 3 not found; never stored
  uint32_t linkedFileDate;    // seconds since 1904, 0 unknown
  int32_t folderId;
  int16_t volume;
  char folderPath[kTailleCheminObjet];
  char filePath[kTailleCheminObjet];
  Handle data;                // text (zero-terminated), picture file bytes or rendered excerpt
  OffscreenSlot offscreen;    // decoded bitmap of a kind-1 picture; never stored
  int32_t pageMode;           // 0..7, see GetPageObjetGraphique
  int16_t pageNumber;
  Rect frame;                 // tenths of a millimetre from the page's corner
  int32_t anchors;            // AncrageBas, AncrageDroite
  uint8_t behindMusic;
  uint8_t hiddenInPreviews;
  uint8_t locked;
  TextStyleRecord textStyle;  // face bit 0x80: the frame's height follows the text
  uint8_t alignment;
  uint8_t option;             // text: no wrapping; bitmap: tiled at its natural size
  int16_t rotation;
  int32_t pictureFormat;      // 1, 7, 8 vector; 2 to 6 bitmap (3 PNG); 0 none
  int16_t colour;
  int16_t thickness;
  int16_t excerptPage;
  int16_t excerptView;        // -1 the excerpted score's default view
  uint8_t selected;
  int32_t viewId;             // 0 every view, -1 the default only, -3 all but the default
  char name[kTailleNomObjet];
};

int32_t NbObjetsGraphiques(PartitionHandle score);
// Object n of the score's list (re-read after any call that may move memory), null outside.
ObjetGraphiquePage* GetObjetGraphique(PartitionHandle score, int32_t n);
void LibereOffscreenObjetGraphique(ObjetGraphiquePage* objet);

// Appends a new object of a kind to the document's current score; its index, negative on failure.
int32_t AjouteObjetGraphique(DocumentPartition* doc, int32_t kind);
// Appends a copy of the record, taking its data handle over; its index, negative on failure.
int32_t AjouteCopieObjetGraphique(PartitionHandle score, const ObjetGraphiquePage* record);
// A copy of object n with its own data, moved 20 right and 20 down; negative on failure.
int32_t DupliqueObjetGraphique(PartitionHandle score, int32_t n);
void SupprimeObjetGraphique(PartitionHandle score, int32_t n);
// Whether the object shows in the document's current view (by its view id).
bool IsObjetGraphiqueDansVue(DocumentPartition* doc, const ObjetGraphiquePage* object);
// Deletes the current score's objects of that view id.
void SupprimeObjetsGraphiquesVue(DocumentPartition* doc, int32_t viewId);
void LibereObjetsGraphiques(PartitionHandle score);
// A copy of the list ('dpO2') sharing no data and no offscreen; null when there is none.
Handle DupliqueObjetsGraphiques(PartitionHandle score);
void SelectionneObjetGraphique(PartitionHandle score, int32_t n);
// The link state of graphic object n, stored in it: 0 no linked file (kinds other than 1
// and 2, or no path), 1 unchanged, 2 newer than the stored date, 3 not found.
int32_t EtatLienObjetGraphique(PartitionHandle score, int32_t n);
void PrepareImageObjetGraphique(ObjetGraphiquePage* objet);
bool EstTexteOuImage(const ObjetGraphiquePage* objet);
// The page of object n for page modes 0, 1 and 7 (P pages of music), at least 0.
int32_t GetPageObjetGraphique(PartitionHandle score, int32_t pageCount, int32_t n);

// The score's block of the native file on the current stream.
bool WriteObjetsGraphiques(PartitionHandle score);
// False when an object's data cannot be allocated or the block is damaged.
bool ReadObjetsGraphiques(PartitionHandle score);

// Places object n on the page rectangle for layout entry m; the number of layout entries.
int32_t AjouteObjetGraphiqueMiseEnPage(DocumentPartition* doc, int16_t view, const Rect* page,
                                       int32_t n, int32_t m, bool atEnd);
// The same at `position` among the entry's items (-1: at the end); whether it was placed.
bool PlaceObjetGraphiqueMiseEnPage(DocumentPartition* doc, const Rect* page, int32_t n, int32_t m, int32_t position);

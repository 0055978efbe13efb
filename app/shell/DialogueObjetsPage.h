// The dialog of a score's graphic objects placed on its pages (1145): the list of objects,
// their files, kind, page, anchoring, position, size, rotation, colour and flags; and the
// helpers that load, check and size an object's file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct ObjetGraphiquePage;

// The dialog on object n (-1: the first) of the document's current score; true on OK.
// Without noUndo an undo step is recorded first and Cancel undoes every change.
bool DialogueObjetsPage(DocumentPartition* doc, int32_t n, bool noUndo);
void InstalleDialogueObjetsPage();

// Loads object n's file into its data (pictures: only bytes of a known format; a page of
// another score: that native score's page, in its source view, rendered as a picture; a file
// outside the score's own folder only after the user agreed once for the score); true on
// success.
bool ChargeImageObjet(PartitionHandle score, int32_t n);
// The format a file name's extension gives: 2 bmp, 3 png, 4 jpg, 5 gif, 6 tif, 8 svg, 1 pct,
// 7 anything else (any case).
int32_t FormatSelonExtension(const char* name);
// Whether the bytes begin as a file of that picture format does.
bool SignatureImageValide(int32_t format, const uint8_t* bytes, size_t size);
// Records the file's folder and full path in object n, and its date when it has one.
void SetFichierObjet(PartitionHandle score, const char* path, int32_t n);
// The frame's right and bottom from the picture's natural size; false without a picture.
bool AjusteTailleObjet(PartitionHandle score, int32_t n);
// Object n's file is found: at its own path or, by its name, in the score's folder.
bool FichierObjetExiste(PartitionHandle score, int32_t n);
// The link state (1 unchanged, 2 newer, 3 missing, 0 no file) of the file where it is found;
// true when the file is newer.
bool EtatFichierObjet(PartitionHandle score, int32_t n);
// The picture of a link state in the list (327 to 329), 0 for none.
int16_t PictureEtatFichier(int32_t state);

// Deletes, from the last object to the first, every object standing on one of the pages
// (numbers from 1) of a score laid out on pageCount pages; the number deleted.
int32_t SupprimeObjetsDesPages(PartitionHandle score, const int16_t* pages, int32_t count, int32_t pageCount);
// A typed width (or height, when height is set) for a frame: at least 10 and at most limit;
// with keep proportions the other side follows ratio (width / height when selected).
void ChangeTailleCadre(Rect* frame, bool height, int32_t value, int32_t limit, bool keepProportions, float ratio);
// The text of object n's row: kind, page, front or back, then its file or its text.
void TexteLigneObjet(PartitionHandle score, int32_t n, char* out, size_t size);

// Pictures drawn by name: lists of offscreen pictures, each under one or more names, and
// the standard list loaded on first use from the "Picts" folder of the toolkit's
// system-files folder. Dialogs and the toolkit's own buttons and titles ("ICON:name,label")
// draw their icons through it.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

constexpr int32_t kPictureNameSize = 256;  // at most 255 bytes and a zero

// One entry of a list. The name may hold alternative names separated by '~'; the list owns
// the picture.
struct NamedPicture {
  char name[kPictureNameSize];
  PortRecord* picture;
  Rect bounds;  // the picture's bounds: top and left 0, bottom the height, right the width
};
static_assert(sizeof(NamedPicture) == 272);

// A relocatable block (tag 'AWs2') of NamedPicture entries in the order they were added.
typedef Handle PictureList;

PictureList NewPictureList();
// Appends an entry with the name (cut to 255 bytes at a character boundary) and the port.
void AddPictureToList(PictureList list, const char* name, PortRecord* picture);
// Reads the file (opened with the case-insensitive fallback) and appends it as a picture
// (PictureToOffscreen); a file that cannot be read or converted adds nothing.
void AddPictureFileToList(PictureList list, const char* name, const char* path);
// Adds every picture of the folder and, recursively, of its subfolders; each named after
// its file name without the part from the last '.' (a name whose only '.' comes first is
// taken whole). Entries whose paths do not fit a path buffer are skipped.
void LoadPictureFolder(PictureList list, const char* folderPath);
// The standard list, from "<system-files folder>Picts/"; made anew on each call.
void LoadStandardPictures();
void EnsureStandardPictures();
// The standard list, null until loaded.
PictureList GetStandardPictures();
// Disposes of every entry's picture, then of the list; null.
PictureList DisposePictureList(PictureList list);

// The picture of the first entry answering to name (case and accents ignored; the name
// must be a whole '~'-separated part of the entry's name, at its first occurrence), and its
// bounds; null when none. A null list is the standard list as it is (not loaded here).
PortRecord* FindNamedPicture(PictureList list, const char* name, Rect* outBounds);
// Draws the picture into rect of the current port, scaled to fill it; an empty rect draws it
// at its natural size at rect's top-left; disabled draws it at 40 % opacity. Looks in list,
// then in the standard list (loaded when needed). 1 when drawn, 0 when not found.
int16_t DrawNamedPicture(PictureList list, const char* name, const Rect* rect, Boolean enabled);
// The picture's width and height (looked up as DrawNamedPicture does); 0 by 0 when not found.
void GetPictureSize(PictureList list, const char* name, int16_t* outWidth, int16_t* outHeight);
// The picture over a black drop shadow moved by (dx, dy), blurred by radius at opacity
// percent, into destination; rect grows at its right and bottom by what the shadow adds.
int16_t DrawNamedPictureShadow(PortRecord* destination, PictureList list, const char* name,
                               const Rect* rect, Boolean enabled, int16_t dx, int16_t dy,
                               int16_t opacity, int16_t radius);

// Captions "ICON:name,label" of buttons and titles: true with the picture's name (at most
// 255 bytes) and outLabel at the text after the comma (the end of the text when there is
// none); false for other texts, with an empty name and outLabel at the text itself. A caption
// made of outside text (a name from the disk) is prefixed with "ICON:," so that it is shown
// as written, never read as a picture code.
Boolean SplitIconTitle(const char* title, char* outName, const char** outLabel);
// Space between a caption's picture and its label.
constexpr int16_t kIconTitleGap = 4;
// Draws the standard list's picture at its natural size with its left edge at left, centred
// between top and bottom; the width taken (the picture's and kIconTitleGap), 0 when there is
// no such picture.
int16_t DrawIconTitlePicture(const char* name, int16_t left, int16_t top, int16_t bottom, Boolean enabled);
// The width DrawIconTitlePicture takes for the picture, without drawing.
int16_t IconTitlePictureWidth(const char* name);

// Forgets the standard list (disposing of it); for the toolkit's reset.
void ResetNamedPictures();

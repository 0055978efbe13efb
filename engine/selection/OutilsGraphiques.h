// Placing staff graphic objects and their clipboard type 'IMAG'.
#pragma once

#include <cstdint>

#include "engine/drawing/ObjetGraphique.h"

enum : uint32_t { kMagicGraphiques = 0xCAFEDECAu };

// The process-wide template of new objects (fixed scale set), made on first use.
ObjetGraphique* GetModeleGraphique();
// The template becomes a copy of the object without its data and cache.
void SetModeleGraphique(const ObjetGraphique* object);

// Appends a new object made from `model` at view point (x, y): natural size scaled by the
// percentages, at most 200 x 100 points; kept within the staff's height. Its index, -1 on
// failure. The model's data handle passes to the new object.
int32_t PlaceNouveauGraphique(PorteeHandle staff, const ObjetGraphique* model, int32_t x, int32_t y,
                              int32_t naturalWidth, int32_t naturalHeight, int32_t hScale,
                              int32_t vScale);
// Brings a rotation into 0..359.
int16_t NormaliseRotationGraphique(int16_t angle);

void CopieGraphiquesPressePapiers(PartitionHandle score);
// Reading: the count (0 when the clipboard holds no valid 'IMAG'), then one object per call
// (0 and the end of reading once all were read), then the end.
int32_t DebutLectureGraphiquesPressePapiers();
int32_t LitGraphiquePressePapiers(int16_t* staffOffset, ObjetGraphique* out);
void FinLectureGraphiquesPressePapiers(bool restoreStream);
int32_t NbGraphiquesPressePapiers();
// Pastes at the paste position; objects whose staff offset finds no shown staff are dropped.
int32_t CollePressePapiersGraphiques(PartitionHandle score);

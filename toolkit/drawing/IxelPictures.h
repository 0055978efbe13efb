// Recorded pictures: a frame and the drawing calls made while the picture was open.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

typedef Handle PicHandle;  // 'PICT': the frame, then the recorded calls as text lines

// Starts recording into a new picture of that frame (one picture open at a time).
PicHandle OpenPicture(const Rect* frame);
void ClosePicture();
// Draws a picture into the rectangle: while another picture is open, it is recorded there.
void DrawPicture(PicHandle picture, const Rect* r);
void KillPicture(PicHandle picture);
void GetPictureFrame(PicHandle picture, Rect* out);
// The recorded calls ("" for none).
void GetPictureTexte(PicHandle picture, char* out, int32_t size);

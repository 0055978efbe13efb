// Ports and pictures saved as image files, image files read into ports or drawn into
// rectangles, and the cursor description turned into X cursors.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;
struct CursorDescription;

// format "png", "bmp" (24-bit), "bmp8" (8-bit over the port's colour table), "tga" or "jpg";
// resolution has no effect; quality x 50 is the encoder's
// quality. 1 when written, 0 when the format is unknown, the port has no 32-bit pixels or
// encoding or writing fails.
int16_t SavePortImageToFile(const char* format, PortRecord* port, int16_t resolution, FILE* file,
                            int16_t quality);
// The picture played into destRect (moved with frameRect to the origin) on white.
int16_t SavePictureImageToFile(const char* format, Handle picture, const Rect* frameRect,
                               const Rect* destRect, int16_t resolution, FILE* file,
                               int16_t quality);

// A new 32-bit offscreen (scale 1) of the image file held in the handle, with an alpha
// channel unless every pixel is opaque; null when the bytes do not decode.
PortRecord* PortFromImageData(Handle data);
// A png, jpg, jpeg or bmp file as an offscreen of the rectangle's size (fitted and centred
// with keepAspect); null when it cannot be read.
PortRecord* LoadImageFileToOffscreen(const char* path, const Rect* rect, Boolean keepAspect);
// Thumbnails read only regular files of at most this many bytes (a FIFO or a device never
// blocks the caller); the decoder refuses images larger than an outside offscreen may be.
constexpr int64_t kThumbnailMaxFileBytes = 12288 * 1024;
// A png, jpg, jpeg or bmp file (told by its extension) as a 32-bit offscreen of the rect's
// size with an alpha channel: the image fitted into it with its aspect kept, centred when
// centre is set (else at the top-left), transparent around it. Null for other files, files
// that are not regular or are too large, and images that do not decode.
PortRecord* LoadImageThumbnail(const char* path, const Rect* rect, Boolean centre);
// Draws such a file into the rectangle of the current port; 1 when drawn (outRect, when not
// null, gets the rectangle used).
int16_t DrawImageFileInRect(const char* path, const Rect* rect, Boolean keepAspect, Rect* outRect);
// The same for the bytes of an image file held in a handle (png, jpg, bmp, tga, gif), its
// colours as they are whatever the port's colours; 0 when they do not decode.
int16_t DrawImageDataInRect(Handle data, const Rect* rect, Boolean keepAspect, Rect* outRect);
// The rectangle a width x height picture takes in rect when its aspect is kept.
void FitImageRect(int32_t width, int32_t height, const Rect* rect, Rect* out);

void SetStandardCursor(int16_t number);
Boolean SetBitmapCursor();
// A colour cursor of the description, resampled to the display's cursor size; 1.
int16_t SetColorCursorFromBitmap(const CursorDescription* cursor);
void SetPortImageCursor(const PortRecord* port, Point hotSpot);

// The resampling of SetColorCursorFromBitmap: n x n pixels of blue, green, red, 0 and an n x n
// mask of 0 or 255.
int32_t ColorCursorSize(float windowScale, float cursorScale);
void ResampleColorCursor(const CursorDescription* cursor, int32_t n, float cursorScale,
                         uint8_t* image, uint8_t* mask);

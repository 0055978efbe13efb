// PostScript documents of float pictures: each page replayed through the picture player
// into paths, clips, lines, texts and images that call the procedures of the prolog file
// ("Setup.ps"), with the fonts of the texts embedded in the setup. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelFloatGeometry.h"
#include "toolkit/drawing/IxelPictPlayer.h"

struct EPSPageList;

EPSPageList* NewEPSPageList();
// Appends a copy of the picture; the rects in the caller's units at the resolution (stored
// in points); 1.
int16_t AddEPSPage(EPSPageList* list, Handle picture, const Rect* paper, const Rect* target, int16_t resolution,
                   bool portrait);
int32_t EPSPageCount(const EPSPageList* list);
// The document (tag 'Aep5', the caller's), or null for an empty list; the list is consumed.
// prolog: the prolog file's path, or null for "Setup.ps" of the data folder.
Handle WriteEPSDocument(EPSPageList* list, const char* prolog);
// One page body into the current output: the picture played into its frame, scaled to the
// target and moved by the paper's origin (points); 1.
int16_t WriteEPSPage(Handle picture, const RectF* frame, const Rect* paper, const Rect* target, bool portrait);
// Frees a list that is not written.
void DisposeEPSPageList(EPSPageList* list);

// A document written as its pages come, one page held at a time: each page added is played at
// once and its PostScript handed to body; the end hands body the trailer and head the comments,
// prolog and the fonts the pages used. The reader puts head before body. A sink answers false
// when it cannot write; the stream then fails. Main thread only, one stream at a time.
using EPSSink = bool (*)(void* ref, const char* bytes, size_t count);
struct EPSStream;
// Null without both sinks. prolog: as WriteEPSDocument's.
EPSStream* BeginEPSStream(EPSSink body, EPSSink head, void* ref, const char* prolog);
// The picture is played, not kept; 1, or 0 once a sink has failed.
int16_t AddEPSStreamPage(EPSStream* stream, Handle picture, const Rect* paper, const Rect* target,
                         int16_t resolution, bool portrait);
int32_t EPSStreamPageCount(const EPSStream* stream);
// Ends and frees the stream; true when write asked for, a page was added and every sink wrote.
// write false (an abandoned job) hands the sinks nothing more.
bool EndEPSStream(EPSStream* stream, bool write);

// The picture player's callbacks of a page, writing into the output set by EPSSetOutput
// (null: the silent pass) with y taken from base.
uint8_t EPSPathCallback(void* ref, int32_t kind, int32_t verb, const void* shape, const float color[3],
                        const float back[3], const uint8_t pattern[8], int16_t mode, float penW, float penH,
                        const GradientSpec* gradient);
uint8_t EPSLineCallback(void* ref, const RectF* line, const float color[3], const uint8_t pattern[8], int16_t mode,
                        float penW, float penH);
void EPSClipCallback(void* ref, const RectF* rects, int32_t count, RgnHandle scaled, float angle);
void EPSImageCallback(void* ref, PortRecord* image, const RectF* src, const RectF* dst, float hRes, float vRes);
void EPSTextCallback(void* ref, const char* utf8, int32_t count, int16_t font, int16_t face, int16_t mode, float x,
                     float y, float size, float spaceExtra, float angle, float one, const float* ratio,
                     const float color[3], uint8_t symbolMapping);
void EPSSetOutput(std::string* out, float base);
// The fonts of the font list into the output.
void EPSEmbedFonts();
// A .pfb file's bytes as the program the setup embeds (text segments as they are, binary ones
// in hexadecimal lines) and its /FontName as a PostScript name; false unless every 0x80
// marker and segment length holds within the bytes up to the end or an end marker, and a
// text segment names the font.
bool EPSReadPfb(const char* bytes, size_t size, std::string* program, std::string* psName);

// The writer's font list (families and styles met since the start), for tests.
struct EPSFontEntry {
  std::string family;
  int16_t style = 0;
  bool standard = false;
  int16_t matched = 0;
  std::string psName;
  int32_t file = -1;
};
int32_t EPSFontCount();
const EPSFontEntry* EPSFontAt(int32_t index);

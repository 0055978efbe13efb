// Not for use outside toolkit/drawing/: state shared by the drawing modules.
#pragma once

#include <initializer_list>

#include "toolkit/drawing/IxelPorts.h"

// Each drawing file's process-wide settings back as at start (called by ResetDrawingState).
void ResetRasterState();
void ResetCopyBufferCache();
void ResetDisplayScaleState();
void ResetTextStateSettings();
void ResetFloatTextState();
void ResetFloatPictureState();
void ResetPortPixelsState();
void ResetBitmapFontState();

// True when a drawing call goes to the record of drawing calls: no current port, a
// picture being recorded, or the trace on.
bool CallIsRecorded();
// The current port when it is a float port (its shape calls go to the float shapes).
PortRecord* FloatPortDrawing();
// The current port when it draws through the integer rasterizer with its pen visible.
PortRecord* ClassicPortDrawing();
// Sets a classic colour constant on the port as ForeColor/BackColor do, unrecorded.
void SetPortColorConstant(PortRecord* port, int32_t constant, bool fore);

// Records a region operand (clip 0x01, region shapes 0x80..0x84) into the classic
// picture of the current port.
void RecordPictRegion(int16_t opcode, RgnHandle rgn);
// Picture kinds: the native classic form, and the text picture of float ports.
Boolean IsNativePicture(Handle picture);
Boolean IsTextPicture(Handle picture);
// Records an opcode into the classic picture of the current port, when it records
// one: operands as little-endian 16-bit words, one 32-bit value, or bytes.
void RecordPictWords(int16_t opcode, std::initializer_list<int32_t> words);
void RecordPictLong(int16_t opcode, int32_t value);
void RecordPictBytes(int16_t opcode, const void* bytes, uint32_t length);
// A shape opcode with its rectangle (and the angles of arcs).
void RecordPictShape(int16_t opcode, const Rect* r);
// Calls run (left, y, right) for each row of the oval inscribed in r (oval) or of the rounded
// rectangle of r (ow, oh), as the frame and fill calls of a 1 x 1 pen cover it.
void ForEachShapeRow(bool oval, const Rect& r, int16_t ow, int16_t oh, void (*run)(void*, int32_t, int32_t, int32_t),
                     void* ref);
// The RGB of a classic colour constant in the standard colour table; false without
// a table or a slot for the constant.
Boolean ClassicColorRGB(int32_t constant, RGBColor* out);

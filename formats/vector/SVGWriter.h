// SVG 1.1 documents of float pictures, written into memory handles: pages side by side
// between page-start and page-end comments, clip paths and gradients defined once, text as
// references to glyph outlines where the family has an SVG font. One document at a time.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// A whole one-page document of the picture over rect into out (an empty handle); 1.
int16_t IxelPictureToSVG(Handle picture, const Rect* rect, Handle out);
// A document of several pages: begin into out, one page a picture (frame in the order of
// SetRect), then end, after which out holds exactly the document.
void IxelSVGBeginDocument(Handle out);
int16_t IxelSVGAddPage(Handle picture, int32_t left, int32_t top, int32_t right, int32_t bottom);
void IxelSVGEndDocument();
// While a listener is set, the body of each document begun after it (all but the definitions
// that the end puts before it) is told to it as it is made, in order: after each page and at
// the end. Null stops it.
using SVGBodyListener = void (*)(const char* bytes, int32_t n, void* context);
void IxelSVGListenBody(SVGBodyListener listener, void* context);
// The bytes told of the last document ended, which are the last bytes of its handle; -1 when
// its body was not told whole.
int64_t IxelSVGToldBody();

// The SVG fonts: the ".svg" files of the current folder loaded once (the callers make the
// installation's fonts folder current), fonts made from the family's TrueType file, and the
// fail-safe files of "SVGFailSafe" in the fonts folder.
void ChargeFichiersSVG();
// Index of a usable SVG font for the family and the style bits face & 3, or negative.
int32_t NumSVGFont(const char* family, int16_t face);
// The scale size / units per em, or 0 when the character has no glyph in an SVG font (key
// -1 then); key, advance (scaled) and whether the glyph has an outline.
float GetSVGChar(const char* family, int32_t code, int16_t face, int32_t* keyOut, float* advanceOut,
                 bool* hasOutlineOut, float size);

// The installation's fonts folder loaded by ChargeFichiersSVG, the current folder kept; false
// when the folder is unknown.
bool ChargePolicesSVGInstallation();
// The writer of the engine's page export (engine/files/PagesSVG.h).
void InstalleDocumentSVG();

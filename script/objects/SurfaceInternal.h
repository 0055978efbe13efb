// Inside the Surface type: its record and the methods of its filters. Not for use outside
// script/objects/.
#pragma once

#include "script/engine/ScriptEngine.h"

struct PortRecord;

struct SurfaceRecord {
  PortRecord* port;    // 32-bit with an alpha channel
  ScriptState* owner;  // released when this state closes
};

// The live surface of the method value at argument 1, or of the Surface at index; null when
// there is none (the singleton, a disposed surface, another value).
SurfaceRecord* SurfaceSelf(ScriptState* L);
SurfaceRecord* SurfaceArg(ScriptState* L, int index);
// A picture file (bmp, png, jpg, gif, tif, svg, pct) as a new 32-bit port; null when unreadable.
PortRecord* SurfaceLoadPictureFile(const char* path);
// The picture replaced (the old port released).
void SurfaceReplacePort(SurfaceRecord* s, PortRecord* port);
// The source laid over the destination at its top-left.
void CompositeOffscreenOver(PortRecord* source, PortRecord* destination);

int SurfaceResize(ScriptState* L);
int SurfaceScale(ScriptState* L);
int SurfaceCrop(ScriptState* L);
int SurfaceAddMargins(ScriptState* L);
int SurfaceMirror(ScriptState* L);
int SurfaceFlip(ScriptState* L);
int SurfaceRotate(ScriptState* L);
int SurfaceRLSkew(ScriptState* L);
int SurfaceDUSkew(ScriptState* L);
int SurfacePerspective(ScriptState* L);
int SurfaceDistort(ScriptState* L);
int SurfaceHighlight(ScriptState* L);
int SurfaceGlow(ScriptState* L);
int SurfaceAdjustBCS(ScriptState* L);
int SurfaceAdjustHSL(ScriptState* L);
int SurfaceBrightnessCurve(ScriptState* L);
int SurfaceComponentCurve(ScriptState* L);
int SurfaceChannelMixer(ScriptState* L);
int SurfaceDropShadow(ScriptState* L);
int SurfaceDropInnerShadow(ScriptState* L);
int SurfaceBlur(ScriptState* L);
int SurfaceRectangle(ScriptState* L);
int SurfaceEmbed(ScriptState* L);
int SurfaceOpacitySet(ScriptState* L);
int SurfaceOpacityFade(ScriptState* L);
int SurfaceOpacityProgressiveFade(ScriptState* L);
int SurfaceOpacityBlur(ScriptState* L);
int SurfaceOpacityInnerBlur(ScriptState* L);
int SurfaceOpacityInvert(ScriptState* L);
int SurfaceOpacityCompute(ScriptState* L);
int SurfaceOpacityFromColor(ScriptState* L);
int SurfaceOpacityFromLuminance(ScriptState* L);
int SurfaceOpacityToLuminance(ScriptState* L);

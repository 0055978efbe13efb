// A growing text buffer over a handle: an append that does not fit grows the block by the
// bytes asked for and the increment, or half its size when that is more, so large documents
// cost few reallocations.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct SVGBuffer {
  Handle handle;
  int32_t size;       // bytes allocated
  int32_t used;       // bytes filled
  int32_t increment;  // extra growth, 100000
};

// A new handle of `reserve` bytes (tag 'svgh'), empty; false when memory is short.
bool SVGBufferNew(SVGBuffer* b, int32_t reserve);
// An existing handle as the storage: its bytes count as filled.
void SVGBufferAttach(SVGBuffer* b, Handle h);
// False when memory is short (the buffer is then unchanged) or the buffer has no handle.
bool SVGBufferAppend(SVGBuffer* b, const char* bytes, int32_t n);
bool SVGBufferAppendText(SVGBuffer* b, const char* text);
bool SVGBufferAppendByte(SVGBuffer* b, char c);
bool SVGBufferPrepend(SVGBuffer* b, const char* bytes, int32_t n);
const char* SVGBufferData(const SVGBuffer* b);
// The handle shrunk to the filled bytes; the record is cleared.
Handle SVGBufferFinish(SVGBuffer* b);
// Frees the handle and clears the record.
void SVGBufferDispose(SVGBuffer* b);

// Inside the RawTable type: its methods spread over files. Not for use outside script/objects/.
#pragma once

#include <cstdint>

#include "script/objects/RawTables.h"

// The longest path NewRawTable accepts, its end byte included.
constexpr int kRawTablePathSize = 4096;

// A value truncated toward zero and saturated to 32 bits (not a number gives 0).
int32_t RawTableToInt(double v);
// The live table of the method value at argument 1; raises "Deprecated or nil RawTable
// object" and gives null when it is gone.
RawTableRecord* RawTableSelf(ScriptState* L);

// Operation code 3 over t[start, start + count) with the kernel s[from, from + kernel); false
// without memory.
bool RawTableConvolve(RawTableRecord* t, int32_t start, int32_t count, RawTableRecord* s, int32_t from, int32_t kernel,
                      bool centred);
// Operation code 4 on a real table from s[from, from + length); false without memory.
bool RawTableResample(RawTableRecord* t, int32_t start, int32_t count, RawTableRecord* s, int32_t from, int32_t length);

// The transform size of n values (the power of two nearest n), 2 for n <= 2.
int32_t RawTableFFTSize(int32_t n);

int RawTableApplyWindow(ScriptState* L);
int RawTableFFT(ScriptState* L);
int RawTableIFFT(ScriptState* L);
int RawTableCepstrum(ScriptState* L);
int RawTableICepstrum(ScriptState* L);
int RawTableSineSynth(ScriptState* L);
int RawTableToBase64(ScriptState* L);
int RawTableFromBase64(ScriptState* L);

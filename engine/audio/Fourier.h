// Frequency analysis: a radix-2 complex transform on float arrays and the analysis windows.
// The tables of the last length are kept until LibereFFT. Main thread only.
#pragma once

#include <cstdint>

// Transforms the N = 2^n complex values (re[i], im[i]) in place: forward unscaled, inverse
// scaled by 1/N. n outside 0..24 or a null array changes nothing.
void TransformeeFourier(float* re, float* im, int32_t n, bool inverse);
// Multiplies the N values by window kind 1 (triangular), 2 (Welch), 3 (Hann) or 4 (Hamming);
// any other kind, a null array or N <= 0 leave them as they are.
void FenetreFFT(float* values, int32_t N, int32_t kind);
// Frees the kept tables and forgets their length.
void LibereFFT();

// The names the script objects use.
inline void ComputeFFT(float* re, float* im, int32_t n, bool inverse) { TransformeeFourier(re, im, n, inverse); }
inline void ApplyFFTWindow(float* values, int32_t N, int32_t kind) { FenetreFFT(values, N, kind); }

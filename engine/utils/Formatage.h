// Numbers, byte sizes, durations, counts and dates as the texts dialogs and palettes show;
// the words come from string list 6202 of the interface language.
#pragma once

#include <cstddef>
#include <cstdint>

// "%f" without its trailing zeros and point, the locale's separator in place of the point.
char* FloatToString(char* out, size_t size, float value);
// The number typed (a comma is the decimal separator under a comma locale, else it ends
// the number); 0 for null. Callers wanting an integer round it themselves.
float StringToFloat(const char* text);
// The locale's decimal separator, or the one set (0: back to the locale's).
uint16_t SeparateurDecimalFormatage();
void SetSeparateurDecimalFormatage(uint16_t separator);
char* ShortToDecimalString(char* out, uint16_t value);
// "<1 sec", else weeks and days (list 6202), then "1h 02mn 05sec".
char* FormatDuration(uint32_t seconds, char* out, size_t size);
// The time left from the start tick and the counts done and in all; items 16 and 17 of list
// 6202 when it cannot be told or the work is done.
char* FormatRemainingTime(int32_t startTick, int32_t done, int32_t total, char* out, size_t size);
// The scaled size with two decimals and its unit word; item 10 and no unit for zero or less.
void FormatByteSize(char* number, size_t numberSize, char* unit, size_t unitSize, float bytes);
char* FormatCountFirstKind(int32_t count, char* out, size_t size);
char* FormatCountSecondKind(int32_t count, char* out, size_t size);
char* FormatCountBothKinds(int32_t first, int32_t second, char* out, size_t size);
// Seconds since 1904 as weekday, day, month, year and time, laid out for the interface
// language; the names in the language given.
char* FormatDateTime(uint32_t seconds, char* out, size_t size, int16_t language);
// Mixer and transport labels (at most five characters and a zero).
void GetVolumeLabel(int16_t language, char* out);
void GetTempoLabel(int16_t language, char* out);
void GetLeftInitial(int16_t language, char* out);
void GetRightInitial(int16_t language, char* out);
void GetPanLabel(int16_t language, char* out);
void GetPanLabelAlt(int16_t language, char* out);
void ResetFormatage();

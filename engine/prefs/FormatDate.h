// Dates written out in a language of the interface: built-in layouts, user templates of
// $-codes and the system's date text.
#pragma once

#include <cstdint>

// Languages of the date texts: fr 0, en 1, it 2, de 3, sp 4, jp 5, pt 6, nl 7, ar 8.

// The format (null: the default "%d %B %Y") takes %d %m %Y %y %B %b %A %a %H %M %S %%.
// At most size - 1 bytes and a zero.
void FormateDatePourcent(uint32_t secondes1904, const char* format, int16_t langue, char* out, int32_t size);

// The date in the language (template empty or null: its own layout; else the template with
// its $-codes replaced: $A $a $e $B $b $m $H $M $S $Y $y, in that order, numbers without
// leading zeros, no time added), with the time when `withTime` (before the date in Arabic
// when Arabic is the interface language). With allowSystem, the preference
// UseSystemDateRepresentation on and `langue` the interface language, the system's date text
// alone. Names come from string lists 300, 320 and 340 + language (9998, 9999: the Japanese
// suffixes).
void FormateDate(uint32_t secondes1904, const char* modele, char* out, int32_t size, bool withTime, int16_t langue,
                 bool allowSystem);
// FormateDate of now, without the time, the system's text allowed.
void FormateDateCourante(char* out, int32_t size, const char* modele, int16_t langue);
// Today's date in date format n of the interface language (English without one); format 1 is
// "weekday, month day, year", the others the language's own layout.
void TexteDateCourante(int16_t format, char* out, int32_t size);
// The time now as "%2d:%02d:%02d".
void FormateHeureCourante(char* out, int32_t size);
// The date now in the language's layout (or the system's text when the preference asks for
// it and `langue` is the interface language), a blank and the time; a buffer that the next
// call overwrites.
const char* DateHeureCourante(int16_t langue);

// Dates written out in a language of the interface.
#pragma once

#include <cstdint>

// Languages of the date texts: fr 0, en 1, it 2, de 3, sp 4, jp 5, pt 6, nl 7, ar 8.
// The format (null: the default "%d %B %Y") takes %d %m %Y %y %B %b %A %a %H %M %S %%.
// At most size - 1 bytes and a zero.
void FormateDate(uint32_t secondes1904, const char* format, int16_t langue, char* out, int32_t size);

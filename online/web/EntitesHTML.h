// HTML character entities in the program's 8-bit text.
#pragma once

// The MacRoman character of an entity named without its "&" and ";": a name of the table,
// "#NNN" or "#xHH"; '?' for anything else.
unsigned char DecodeEntiteHTML(const char* name);

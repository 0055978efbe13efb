// Mac OS Roman to UTF-8 in place for the string lists and the resource
// folder names. Internal to the toolkit; the text encodings module takes over.
#pragma once

// Converts s in its own buffer (room for three bytes per character); a
// string that begins with the UTF-8 mark EF BB BF only loses the mark.
char* RomanTextToUTF8InPlace(char* s);

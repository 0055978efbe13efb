// Menu texts.
#pragma once

// Removes in place '^' and the menu metacharacters CR, '!', '(', '-', '/', ';', '<'.
void StripMenuMetaChars(char* text);

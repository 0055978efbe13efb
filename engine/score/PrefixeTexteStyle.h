// The style block of a styled text: a zero-terminated string with an optional block (first
// byte 1, up to and including a 0x02 byte) before the plain UTF-8 text. The conversions to
// and from the text editor's style records are in engine/text/TexteStyle.h.
#pragma once

#include <cstdint>

// Prefix operations: no allocation; a null text is a plain empty text.
bool IsStyledText(const char* text);
int32_t StyledTextStyleLength(const char* text);
const char* StyledTextPlainPart(const char* text);
const char* StyledTextPlainPartLength(const char* text, int32_t length, int32_t* plainLength);
int32_t StyledTextPlainLength(const char* text);

// String helpers on terminated Mac OS Roman strings, length-prefixed
// strings, counted texts and text held in handles.
#pragma once

#include <cstddef>

#include "toolkit/core/IxelTypes.h"

// Bounded copies; n is the size of the destination buffer.
char* StrCopyN(char* dst, const char* src, int32_t n);
char* StrCatN(char* dst, const char* src, int32_t n);
char* StrDupPtr(const char* s);  // pointer block tagged 'astr', or null

// In-place edits.
char* StrToLowerASCII(char* s);
char* StrToUpperNoAccent(char* s);
unsigned char CharToUpperNoAccent(unsigned char c);
void TrimSpaces(char* s);
void TrimWhitespace(char* s);
void RemoveSpaces(char* s);
void ReplaceChars(char* s, const char* from, const char* to);
void SanitizeFileName(char* s);
Boolean IsBlankString(const char* s);

// Tokenising copies: dst is terminated; the result is where the scan ended.
const char* CopyUntilChar(char* dst, const char* src, char c);
const char* CopyUntilCharN(char* dst, const char* src, char c, uint16_t n);
const char* CopyUntilAnyOf(char* dst, const char* src, const char* set);
const char* CopyUntilAnyOfN(char* dst, const char* src, const char* set, uint16_t n);

// printf-style appends to a terminated string in a buffer of size bytes; the
// result is cut to fit and always terminated.
void CatSprintf(char* dst, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void PrependFormat(char* dst, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void AppendListFormat(char* dst, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void AppendFormatToHandle(Handle h, int16_t asText, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Comparison and search.
int16_t StrCompareNoCaseNoAccent(const char* a, const char* b, int32_t len);
const char* StrFindNoCaseNoAccent(const char* text, const char* pattern);
int16_t StrCompareNatural(const char* a, const char* b);
int16_t PStrCompare(ConstStringPtr a, ConstStringPtr b);
int16_t PStrCompareNoCase(ConstStringPtr a, ConstStringPtr b);
int16_t TextCompare(const char* a, const char* b, uint16_t lengthA, uint16_t lengthB);
int16_t TextCompareNoCase(const char* a, const char* b, uint16_t lengthA, uint16_t lengthB);
// Equal when only the case of the letters A to Z differs.
bool StrEqualNoCaseASCII(const char* a, const char* b);

// Replacement of every occurrence of a pattern inside a handle, from start.
Handle ReplaceInHandle(Handle h, const char* pattern, Handle replacement, int32_t start);
Handle ReplaceStringInHandle(Handle h, const char* pattern, const char* replacement, int32_t start);
Handle ReplaceInHandleText(Handle h, const char* pattern, Handle replacement, int32_t start);

// Web-page text helpers: MacRoman text written as HTML, character entities, an HTML file read
// as plain text, HTML-charset text converted to MacRoman. Other parts of the program know
// some of them by other names, mapped at the end.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// A new pointer block (tag 'cvch') with the HTML text: the five markup characters and the
// accented letters as entities, other bytes as UTF-8; with escapeSpaces a space is "%20",
// with lineBreaks a carriage return is "<BR>".
Ptr TextToHtml(const char* text, bool escapeSpaces, bool lineBreaks);
// The MacRoman character of an entity named without "&" and ";" (table names, "#NNN"
// decimal or "#xHH"); '?' for anything else.
unsigned char HtmlEntityToChar(const char* name);
// The file's text with tags dropped, line ends as spaces and entities decoded (a new handle,
// tag 'tuto', zero-terminated) when it contains pattern; null otherwise or when the file is
// missing.
Handle HtmlFileToText(const char* path, const char* pattern);
// The text (of the HTML charset) converted to MacRoman into out (size bytes); out.
char* ConvertWebText(const char* text, char* out, int32_t size);

// The names other parts use.
inline unsigned char DecodeEntiteHTML(const char* name) { return HtmlEntityToChar(name); }
inline Handle LitTexteHtml(const char* path, const char* marker) { return HtmlFileToText(path, marker); }
inline Ptr HtmlEscape(const char* text) { return TextToHtml(text, false, false); }
// 0 when the reference is unknown (a "?" text reference itself stays "?").
unsigned char DecodeHtmlEntity(const char* name);

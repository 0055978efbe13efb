// The score information dialog: the title, composer and remarks texts, the classification
// entries, the author's web page and e-mail, the album name, the show-at-opening switch and
// the document's dates and editing time; edited, or shown read-only sized to its content.
#pragma once

#include <cstdint>

struct DocumentPartition;

// The editing form when editing is wanted and the author's protection allows it, else the
// read-only form. True when the editing form was confirmed.
bool DialogueTitresDocument(DocumentPartition* doc, bool edit);

// The classification entries as stored: a repeat of an earlier entry goes, the empty ones
// (-1) come last.
void RangeClassements(int32_t entries[3]);
// The path of a classification entry in the tree of list 1078, levels joined by " / ";
// message 471 for none.
void TexteClassement(int32_t value, char* out, int32_t size);
// A web page the test button may open: http, https or a bare address.
bool AdresseWebPermise(const char* text);
// An e-mail address given as a mailto address: no scheme, query or blank of its own.
bool AdresseCourrielPermise(const char* text);

// The current help text: what lies under the mouse, described by the item setters from
// list 1026 or by a composed text.
#pragma once

#include <cstdint>

struct DocumentPartition;

// Sets the text (cut to 4499 bytes); `raw` keeps it as given, else it is taken from the
// resource encoding. `fitPalette` asks the help palette to fit the text.
void AfficheAideTexte(const char* text, bool raw, bool fitPalette);
// Item n of list 1026.
void AfficheAideItem(int16_t n);
// Item n, then a return and item 278.
void AfficheAideItemEtendue(int16_t n);
// Item n; when the document's current view keeps its own settings of category `option`
// (0 to 7; any other value counts as kept), message 590 with the view's name; with
// `withHint` a return and item 278. At most 1023 bytes.
void AfficheAideVue(DocumentPartition* doc, int16_t option, int16_t n, bool withHint);
// The text as shown.
const char* GetTexteAide();

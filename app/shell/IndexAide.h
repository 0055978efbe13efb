// The help index: one flat text file in a temporary slot, written from the interface's
// resources or from the printable manual, scanned by the help search. Entries are text
// between tags in braces: {N...} page name, {T...} title, {M...} page anchor, {A...}
// command anchor, {E} end of entry; a 0 byte ends the file.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

constexpr int16_t kListeEtiquettesAide = 1104;
constexpr int32_t kTailleBlocIndexAide = 131072;

// Formats like printf and appends the text to the index in the slot.
void EcritIndexAide(int16_t slot, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The interface index: menus, dialog items, popup lists, shortcuts; its slot (0 when the
// temporary file cannot be made) and its size in *size.
int16_t ConstruitIndexInterface(int32_t* size);
// The manual index from printable.htm of the interface language (xmlprintable.htm of
// language 1 next); slot 0 and size 0 when neither opens.
int16_t ConstruitIndexManuel(int32_t* size);
// The manual index of the printable file at path; slot 0 when it cannot be opened.
int16_t ConstruitIndexManuelDe(const char* path, int32_t* size);

// One menu's entries and, below them, its submenus'.
void IndexeMenu(int16_t slot, const char* parentPath, int16_t menuId);

// What the help search knows of a dialog: the menu command that opens it (-1 none), its
// path in the interface (256 bytes), its description (512 bytes), the palette tab that
// shows it ("????" when none, "?" when no tab set lists its tab; 64 bytes) and the item
// answered automatically on the way (dialog 0 when none).
struct ContexteAide {
  int32_t commande;
  char chemin[256];
  char description[512];
  char onglet[64];
  int16_t dialogueReponse;
  int16_t itemReponse;
};
void ContexteDialogueAide(int16_t dialogId, ContexteAide* out);

// A page's text with its entities decoded and its bytes as MacRoman.
struct CurseurHTML {
  const char* p;
  const char* fin;
};
// The next character of the page; 0 at its end.
unsigned char LitCarHTML(CurseurHTML* cursor);
// A page's body as index text appended to out (tags dropped, <br> a carriage return,
// blanks folded).
void ConvertitCorpsHTML(const char* body, char* out, int32_t size, int32_t* length);

// The text of item n in an 'Aidm' help table (a big-endian count, then entries of a big-endian
// item number and a zero-terminated text), or null when the table has none.
const char* AideItem(Handle aidm, int16_t n);

// The rows of the online library's Files and Messages pages: sizes, dates, comments and
// message counts drawn after the names.
#pragma once

#include <cstdint>
#include <string>

#include "engine/dialogs/common/NavigateurFichiers.h"

// Installs the page's row drawing on the browser (messages: the Messages page).
void InstalleLignesDrel(NavigateurFichiers* browser, bool messages);
// The pages' list item: the browser's rows, message 613 on an empty Files page.
void DessineListeDrel(DialogPtr dialog, int16_t item);
// The comment or message box: the selected row's text as marked-up text in a framed box,
// message 618 when it has none.
void DessineBoiteTexteDrel(DialogPtr dialog, int16_t item);
// The message's text in a grey box (the dialog's background) filling r.
void DessineMessageBoiteDrel(int16_t message, const Rect* r, int16_t just);
// A comment without its bracketed markup, at most 127 bytes.
std::string CommentaireLigneDrel(const char* markup);
// The texts drawn after a row's name, in order (tests read them): a folder row's counts and
// comment; a file's size, date and comment; a score's message count and comment; a message's
// sender, date and text.
std::string TexteLigneDossierDrel(const NavigateurFichiers* browser, const DossierNavigateur* folder, bool messages);
std::string TexteLigneEntreeDrel(const EntreeNavigateur* entry, bool messages, int16_t language);

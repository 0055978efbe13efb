// Help pages: the page of a language in the documentation folder, shown by the desktop's
// opener, and the round help button of the application dialogs that have a page.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct ContexteDialogue;

constexpr int32_t kTailleCheminAide = 1024;
constexpr int16_t kMessageIndexAideIntrouvable = 289;

// The folder of a language's pages (string 4 of the language's list; Japanese uses the
// English folder, Arabic the French one) into out (256 bytes).
void DossierPagesLangue(int16_t langue, char* out);
// The full path of a page of the language into out (kTailleCheminAide bytes); the current
// folder is the same afterwards.
void CheminPageAide(int16_t langue, const char* page, char* out);
// Shows the page (null: "index.htm") of the interface language; false when it could not be
// opened (after the warning "Can't open file '%s'").
bool OuvrePageAide(const char* page);
// Shows index.htm of the interface language; alert 289 when it cannot.
bool OuvreIndexAide();

// The dialog's page from its 'Htmh' resource: the help flag set and the name kept, or the
// flag cleared.
void ChargePageAideDialogue(ContexteDialogue* ctx, int16_t dialogId);
// The help button's rectangle in the dialog's port: bottom left, bottom right in
// right-to-left layouts.
Rect RectBoutonAideDialogue(const ContexteDialogue* ctx);
void DessineBoutonAideDialogue(ContexteDialogue* ctx);
// A click at the local point: true (the page shown) when it is on the help button of a
// dialog that has a page.
bool ClicBoutonAideDialogue(ContexteDialogue* ctx, Point where);

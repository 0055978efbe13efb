/*
 * Passes commands on to the handlers held in one table, and finds menu items and edit codes by
 * name in the generated lists. Running a command by name looks among the menu items first, then
 * among the edit codes, and hands the match to the registered handler. A handler that is null is
 * skipped, and an edit then answers 0.
 */
#include "workspace/Workspace.h"

#include <cstring>
#include <strings.h>

#include "toolkit/core/StateResets.h"

namespace {

// Stays across resets: the shell registers its handlers once, at start-up.
ExecuteursCommandes gExecuteurs{};

}  // namespace

void EnregistreExecuteursCommandes(const ExecuteursCommandes& executeurs) { gExecuteurs = executeurs; }

void ExecuteItemMenu(ItemMenu commande) {
  if (gExecuteurs.menu != nullptr) gExecuteurs.menu(commande);
}

int16_t ExecuteEdition(DocumentPartition* doc, int32_t code, const char* data, bool autoRepeat, uint16_t keyMessage) {
  return gExecuteurs.edition != nullptr ? gExecuteurs.edition(doc, code, data, autoRepeat, keyMessage) : int16_t{0};
}

bool CodeEditionServi(int16_t code) { return gExecuteurs.codeServi != nullptr && gExecuteurs.codeServi(code); }

const ItemMenuNomme* CommandeMenuDeNom(const char* nom) {
  if (nom == nullptr) return nullptr;
  for (const ItemMenuNomme& i : kItemsMenus)
    if (!i.separateur && std::strcmp(i.nom, nom) == 0) return &i;
  return nullptr;
}

const CodeEditionNomme* CodeEditionDeNom(const char* nom) {
  if (nom == nullptr) return nullptr;
  for (const CodeEditionNomme& c : kCodesEdition)
    if (std::strcmp(c.nom, nom) == 0) return &c;
  // The texts are tried only after every name has failed, so an exact name wins over another
  // entry's text.
  for (const CodeEditionNomme& c : kCodesEdition)
    if (strcasecmp(c.texte, nom) == 0) return &c;
  return nullptr;
}

// Indexes the list directly, which works only while its codes rise by one from entry to entry: the
// first code plus 3 gives entry 3.
const CodeEditionNomme* CodeEditionNommeDe(int16_t code) {
  constexpr int32_t kPremier = kCodesEdition[0].code;
  constexpr int32_t kNombre = static_cast<int32_t>(sizeof kCodesEdition / sizeof kCodesEdition[0]);
  const int32_t i = code - kPremier;
  return i >= 0 && i < kNombre ? &kCodesEdition[i] : nullptr;
}

// True means that the name was found, not that a handler ran or a note went in.
bool ExecuteCommandeNommee(const char* nom) {
  if (const ItemMenuNomme* i = CommandeMenuDeNom(nom)) {
    ExecuteItemMenu(i->item);
    return true;
  }
  if (const CodeEditionNomme* c = CodeEditionDeNom(nom)) {
    ExecuteEdition(DocumentDevant(), c->code);
    return true;
  }
  return false;
}

// The online library's Files page: its context menu, the rows dragged, the comments edited,
// and the Messages page's popup.
#pragma once

#include <cstdint>
#include <string>

#include "engine/dialogs/common/NavigateurFichiers.h"
#include "online/userspace/Drel.h"
#include "toolkit/core/IxelTypes.h"

enum : int16_t {
  kMenuDrelNouveauDossier = 1, kMenuDrelEnvoieFichiers, kMenuDrelEnvoieDossier, kMenuDrelRenomme,
  kMenuDrelTelecharge, kMenuDrelSupprime, kMenuDrelCommentaire, kMenuDrelConvertit, kMenuDrelRien,
  kMenuDrelStyleCommentaires, kMenuDrelRecharge, kMenuDrelConvertitTout, kMenuDrelSupprimeTout
};

// Which of items 1 to 13 are enabled for the row (-1: none); actifs[0] unused.
void ItemsMenuFichiersDrel(const NavigateurFichiers* browser, int16_t rowId, bool actifs[14]);
// The texts of items 1 to 13 for the row (-1: none); texts[0] unused. A row without a name
// gives texts without its place and the space before it.
void TextesMenuFichiersDrel(NavigateurFichiers* browser, int16_t rowId, std::string texts[14]);
// The files menu at the click point (list row under it, -1 none), its command carried out,
// then the space line shown again.
void MenuFichiersDrel(NavigateurFichiers* browser, DrelUserDescription* user, int16_t rowId, int16_t row,
                      Point where);
// Runs one command of the files menu (tests choose it; the menu gives it).
void CommandeFichiersDrel(NavigateurFichiers* browser, DrelUserDescription* user, int16_t rowId, int16_t row,
                          int16_t command, const char* typed);
// The name a renamed file gets: when the old one holds a dot, the typed text's extension is
// dropped, the rest cleaned and the old one's put back; else the typed text cleaned.
std::string NouveauNomFichierDrel(const char* oldName, const char* typed);
// A row dragged from sourceId onto destId (-1 with above: above the first row), sent.
void DeposeLigneDrel(NavigateurFichiers* browser, uint8_t tilde, int16_t sourceId, int16_t destId, bool above);
// The marked-up text editor on the row's comment, sent when changed; true when sent.
bool EditeCommentaireDrel(NavigateurFichiers* browser, uint8_t tilde, int16_t rowId);
// The comment the editor would change (tests give the text): sent, the row's block updated.
bool EnvoieCommentaireDrel(NavigateurFichiers* browser, uint8_t tilde, int16_t rowId, const char* text);
// The messages popup on a row: a message row offers new, edit, delete and reload, a score row
// reload only.
void MenuMessagesDrel(NavigateurFichiers* browser, uint8_t tilde, int16_t rowId, Point where);
void CommandeMessagesDrel(NavigateurFichiers* browser, uint8_t tilde, int16_t rowId, int16_t command);

#include "app/shell/ShellDialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/language/Messages.h"
#include "toolkit/drawing/IxelDrawLog.h"

namespace {
int32_t gNbAvertissements = 0;
char gDernierAvertissement[256] = "";
}  // namespace

DialogPtr OuvreDialog(int16_t id) { return IxelNewDialog(id); }

int16_t DialogueModal(DialogPtr dialog) { return IxelModalDialogStep(dialog); }

void FermeDialog(DialogPtr dialog) {
  if (dialog == nullptr) return;
  // The styled fields hold edit records drawn in the dialog's port: they go with it.
  LibereTextesStyleDialogue(dialog);
  IxelDisposeDialog(dialog);
}

void AjouteTexteAuTitre(DialogPtr dialog, const char* text) {
  if (dialog == nullptr || text == nullptr) return;
  std::string title = std::string(dialog->window.title) + ": " + text;
  if (title.size() > 255) title.resize(255);
  SetWTitleUTF8(&dialog->window, title.c_str());
}

void Avertissement(void*, int16_t, const char* text) {
  gNbAvertissements++;
  std::snprintf(gDernierAvertissement, sizeof gDernierAvertissement, "%s", text ? text : "");
}

void AvertissementStr(int16_t message) { Avertissement(nullptr, 1, GetChaineMessage(message)); }

int32_t GetNbAvertissements() { return gNbAvertissements; }
const char* GetDernierAvertissement() { return gDernierAvertissement; }

void MarqueVocalisesPortee(PorteeRecord**) {}

#include "toolkit/menus/IxelMenus.h"

namespace {
bool gApplicationActive = true;
}

void AjouteItemMenu(MenuRecord* menu, const char* text, bool checked) {
  if (menu == nullptr) return;
  int16_t n = InsertMenuItemText(menu, text, CountMenuItems(menu));
  if (n <= 0) return;
  if (text != nullptr && std::strcmp(text, "-") == 0) DisableMenuItem(menu, n);
  if (checked) CheckItem(menu, n, true);
}

bool EstApplicationActive() { return gApplicationActive; }
void SetApplicationActive(bool active) { gApplicationActive = active; }

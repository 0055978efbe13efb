#include "app/shell/ShellDialogs.h"

#include <cstdio>
#include <cstring>

#include "engine/dialoghelpers/Messages.h"
#include "toolkit/drawing/IxelDrawLog.h"

namespace {
int32_t gNbAvertissements = 0;
char gDernierAvertissement[256] = "";
}  // namespace

DialogPtr OuvreDialog(int16_t id) { return IxelNewDialog(id); }

int16_t DialogueModal(DialogPtr dialog) { return IxelModalDialogStep(dialog); }

void FermeDialog(DialogPtr dialog) { IxelDisposeDialog(dialog); }

void AjouteTexteAuTitre(DialogPtr dialog, const char* text) {
  if (dialog == nullptr || text == nullptr) return;
  size_t used = std::strlen(dialog->title);
  std::snprintf(dialog->title + used, sizeof dialog->title - used, ": %s", text);
}

void Avertissement(void*, int16_t, const char* text) {
  gNbAvertissements++;
  std::snprintf(gDernierAvertissement, sizeof gDernierAvertissement, "%s", text ? text : "");
}

void AvertissementStr(int16_t message) { Avertissement(nullptr, 1, GetChaineMessage(message)); }

int32_t GetNbAvertissements() { return gNbAvertissements; }
const char* GetDernierAvertissement() { return gDernierAvertissement; }

void InvalideRectDocument(DocumentPartition* doc, const Rect* r) {
  if (doc == nullptr || r == nullptr) return;
  IxelDrawLogAppend("InvalideRect %d %d %d %d", r->left, r->top, r->right, r->bottom);
}

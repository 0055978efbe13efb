/*
 * Runs a modal dialog over a settings record and turns the result into a parameter string. The
 * record is loaded first; each pass then flips the clicked switch in it, reads the typed fields
 * back and shows the whole state again. Item 1 accepts: the caller gets the string and the page
 * size limit, and the settings are written; another way out returns false and writes nothing.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "formats/audio/KitLecteur.h"
#include "player/GluePlayer.h"

namespace {

constexpr int16_t kDialogueIntegration = 1141;
enum : int16_t {
  kItemLargeur = 3,
  kItemHauteur = 4,
  kItemTitre = 5,
  kItemDuree = 7,
  kItemMenu = 9,
  kItemSuivant = 19,
  kItemExtra = 20,
  kItemParametres = 21,
  kItemTaillePage = 22
};

// The switches of items 5 to 19 in item order (item 7, the duration, is not stored).
uint8_t* InterrupteurIntegration(ReglagesIntegration* r, int16_t item) {
  // The index is the item number less 5, so the order here must follow the dialog: item 9 gives
  // index 4, the menu switch.
  uint8_t* const champs[] = {&r->title, &r->name,  &r->duration, &r->time,  &r->menu,
                             &r->play,  &r->tempo, &r->print,    &r->save,  &r->transp,
                             &r->info,  &r->timeSlider, &r->page, &r->ratio, &r->next};
  return item >= kItemTitre && item <= kItemSuivant ? champs[item - kItemTitre] : nullptr;
}

int16_t NombreItemIntegration(DialogPtr d, int16_t item) {
  char t[32] = "";
  GetTexteItem(d, item, t, sizeof t);
  // Text without a number gives 0, a negative number also 0, and 40000 is held to 32767.
  return static_cast<int16_t>(std::clamp(std::atol(t), 0L, 32767L));
}

void LitItemsIntegration(DialogPtr d, ReglagesIntegration* r) {
  r->width = NombreItemIntegration(d, kItemLargeur);
  r->height = NombreItemIntegration(d, kItemHauteur);
  r->pageSizeKb = NombreItemIntegration(d, kItemTaillePage);
  GetTexteItem(d, kItemExtra, r->extra, static_cast<int32_t>(sizeof r->extra));
}

void MontreItemsIntegration(DialogPtr d, const ReglagesIntegration& r) {
  ReglagesIntegration copie = r;
  for (int16_t item = kItemTitre; item <= kItemSuivant; ++item) SetValItem(d, item, *InterrupteurIntegration(&copie, item));
  const bool titre = r.title != 0, menu = r.menu != 0, grand = PageRatioActifs(r);
  for (int16_t item = kItemTitre + 1; item <= kItemTitre + 3; ++item) ActiveItem(d, item, titre);
  for (int16_t item = kItemMenu + 1; item <= kItemMenu + 6; ++item) ActiveItem(d, item, menu);
  ActiveItem(d, kItemSuivant - 2, grand);
  ActiveItem(d, kItemSuivant - 1, grand && r.page != 0);
  char parametres[600];
  ConstruitParametresIntegration(r, parametres, sizeof parametres);
  SetTexteItem(d, kItemParametres, parametres);
}

}  // namespace

bool DialogueSetupPlug(char* buffer, size_t size, int32_t* pageSizeLimit) {
  ReglagesIntegration r{};
  ChargeSetupPlug(&r);
  DialogPtr d = OuvreDialog(kDialogueIntegration);
  if (d == nullptr) return false;
  SetValTexteItem(d, kItemLargeur, r.width);
  SetValTexteItem(d, kItemHauteur, r.height);
  SetValTexteItem(d, kItemTaillePage, r.pageSizeKb);
  SetTexteItem(d, kItemExtra, r.extra);
  int16_t item = 0;
  for (;;) {
    // The first pass has item 0, which has no switch, so it fills the dialog without changing a
    // setting.
    if (uint8_t* v = InterrupteurIntegration(&r, item)) *v = *v != 0 ? 0 : 1;
    LitItemsIntegration(d, &r);
    MontreItemsIntegration(d, r);
    item = DialogueModal(d);
    if (item == 1 || item == 2 || item <= 0) break;
  }
  // Takes in text typed since the last pass.
  LitItemsIntegration(d, &r);
  FermeDialog(d);
  if (item != 1) return false;
  char parametres[600];
  ConstruitParametresIntegration(r, parametres, sizeof parametres);
  if (buffer != nullptr && size > 0) std::snprintf(buffer, size, "%s", parametres);
  EcritSetupPlug(r);
  // Widened before the product: 32767 gives 33553408, which 16 bits could not hold.
  const int32_t limite = static_cast<int32_t>(r.pageSizeKb) * 1024;
  if (pageSizeLimit != nullptr) *pageSizeLimit = limite;
  SetValeursIntegrationKit(parametres, limite);
  return true;
}

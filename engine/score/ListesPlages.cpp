/*
 * Creates, copies, frees and reads range lists. A list is one handle holding a ListePlages header
 * followed directly by its Plage records; the header also owns a separate effects handle, which
 * has to be copied and freed along with it.
 */
#include "engine/score/ListesPlages.h"

#include <algorithm>

#include "engine/score/Observateurs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kEntete = static_cast<int32_t>(sizeof(ListePlages));
constexpr int32_t kTaillePlage = static_cast<int32_t>(sizeof(Plage));

ListePlages* Entete(Handle list) { return reinterpret_cast<ListePlages*>(*list); }

}  // namespace

Handle NouvelleListePlages(int32_t kind) {
  Handle h = IxelNewHandleClear(kEntete, FourCC("T154"));
  if (h == nullptr) return nullptr;
  ListePlages* l = Entete(h);
  l->kind = kind;
  l->selected = -1;
  Observateurs().listePlagesCreee(h, kind);
  return h;
}

Handle NouvelleListePlagesAccompagnements() {
  Handle h = NouvelleListePlages(0);
  if (h == nullptr) return nullptr;
  ListePlages* l = Entete(h);
  l->bandHeight = 42;
  l->rowHeight = 14;
  l->backgroundColour = 246;
  l->gridColour = 248;
  l->frameColour = 254;
  l->textColour = 240;
  l->fillColour = 2;
  return h;
}

void LibereListePlages(Handle* list) {
  if (list == nullptr || *list == nullptr) return;
  // Goes first, because the effects handle is stored in the block freed next.
  IxelDisposeHandle(Entete(*list)->effects);
  *list = IxelDisposeHandle(*list);
}

Handle DupliquePlages(Handle list) {
  if (list == nullptr) return nullptr;
  Handle copy = IxelHandToHand(list, FourCC("dpm1"));
  if (copy == nullptr) return nullptr;
  Handle effets = Entete(copy)->effects;
  // The raw copy still names the original's effects. Clearing the field keeps the two lists from
  // owning the same handle.
  Entete(copy)->effects = nullptr;
  if (effets != nullptr) {
    Handle e = IxelHandToHand(effets, FourCC("dpm2"));
    if (e == nullptr) {
      IxelDisposeHandle(copy);
      return nullptr;
    }
    Entete(copy)->effects = e;
  }
  return copy;
}

int16_t GetHauteurPlages(Handle list) { return list ? Entete(list)->bandHeight : 0; }

Plage* PlagesDe(Handle list) {
  return list ? reinterpret_cast<Plage*>(*list + kEntete) : nullptr;
}

int32_t NbPlages(Handle list) {
  if (list == nullptr) return 0;
  // Limits the stored count to the records that fit: a count of 10 with room for 6 gives 6, and a
  // negative count gives 0.
  int32_t room = (IxelGetHandleSize(list) - kEntete) / kTaillePlage;
  return std::clamp<int32_t>(Entete(list)->count, 0, std::max(room, 0));
}

#include "engine/stafftypes/EntreesHampes.h"

#include "engine/stafftypes/SymbolesPortee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct ListeHampes {
  Handle entrees = nullptr;  // kMaxEntreesHampes entries, made on the first append
  int32_t nb = 0;
};
ListeHampes gListe;

}  // namespace

int32_t AjouteEntreeHampe(const EntreeHampe& entree) {
  // A full list refuses the entry instead of writing past its end.
  if (gListe.nb >= kMaxEntreesHampes) return -1;
  if (gListe.entrees == nullptr) {
    gListe.entrees = IxelNewHandleClear(kMaxEntreesHampes * static_cast<int32_t>(sizeof(EntreeHampe)),
                                        FourCC("queu"));
    if (gListe.entrees == nullptr) return -1;
  }
  reinterpret_cast<EntreeHampe*>(*gListe.entrees)[gListe.nb] = entree;
  return gListe.nb++;
}

EntreeHampe* GetEntreeHampe(int32_t i) {
  if (gListe.entrees == nullptr || i < 0 || i >= gListe.nb) return nullptr;
  return reinterpret_cast<EntreeHampe*>(*gListe.entrees) + i;
}

int32_t NbEntreesHampes() { return gListe.nb; }

// The entries' block stays for the next chord (every drawn chord empties the list): only
// entries below the count are ever read.
void VideEntreesHampes() { gListe.nb = 0; }

void ResetListeHampes() {
  gListe.entrees = IxelDisposeHandle(gListe.entrees);
  gListe.nb = 0;
}

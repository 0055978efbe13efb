// Tabbed dialogs: a dialog whose content is one item list per tab, with the tabs as a
// row across the top or as a list on the left. 'Tong' lists a dialog's tabs, 'Ongl' is
// one tab (its title and item list).
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct OngletRecord {
  int16_t index;    // position in the 'Tong' list
  char title[64];
  int16_t ditl;
  Rect rect;        // in the tab row (tab form)
  uint8_t mark;     // list form
  uint8_t spare;
};
static_assert(sizeof(OngletRecord) == 78);

// What a tabbed dialog's callbacks receive first.
struct ContexteOnglets {
  DialogPtr dialog;
  int16_t ditlId;     // the shown tab's item list
  Handle aide;        // the shown tab's 'Aidm', null when none
  void* user;
};

typedef void (*OngletAfficheProc)(ContexteOnglets* ctx, int16_t tab, OngletRecord* tabs);
typedef bool (*OngletQuitteProc)(ContexteOnglets* ctx, int16_t tab, bool accept);
typedef void (*OngletItemProc)(ContexteOnglets* ctx, int16_t tab, int16_t item, Point where);
typedef void (*OngletIdleProc)(ContexteOnglets* ctx, int16_t tab, OngletRecord* tabs);
typedef bool (*OngletFiltreProc)(ContexteOnglets* ctx, int16_t position);
typedef bool (*OngletToucheProc)(ContexteOnglets* ctx, int16_t tab, uint16_t message, uint16_t modifiers);
typedef bool (*OngletMarqueProc)(ContexteOnglets* ctx, int16_t tab);
typedef void (*OngletFermeProc)(ContexteOnglets* ctx);

struct RappelsOnglets {
  OngletAfficheProc affiche;
  OngletQuitteProc quitte;
  OngletItemProc item;
  OngletIdleProc idle;
  OngletFiltreProc filtre;
  OngletToucheProc touche;   // tab form
  OngletMarqueProc marque;   // list form
  OngletFermeProc ferme;
};

// 'Tong' bytes: the entry count (at most max ids stored), -1 when too short.
int32_t DecodeTong(const uint8_t* data, size_t size, int16_t* ids, int32_t max);
// 'Ongl' bytes: the title (cut to 63 characters) and the item list id; false when the
// bytes end before them.
bool DecodeOngl(const uint8_t* data, size_t size, char title[64], int16_t* ditl);

// The item replaced by a shown tab control of count tabs, tab selected (from 0) chosen;
// null when it cannot be made.
ControlHandle CreeControleOnglets(DialogPtr dialog, int16_t item, int16_t selected, const OngletRecord* tabs,
                                  int16_t count);

void SetOngletSuivant(int16_t tab);
void SetOngletSuivantNom(const char* title);
int16_t TrouveOngletNom(int16_t tongId, const char* title);
int16_t GetOngletSuivantNom(int16_t tongId);
int16_t PrendOngletInitial(int16_t tongId);

// The tabs of 'Tong' id (a block of OngletRecord, tag 'T239', or null) and their count;
// initial is lowered past skipped entries. False when an 'Ongl' is missing (reported).
bool ChargeOnglets(int16_t tongId, ContexteOnglets* ctx, OngletFiltreProc filtre, Handle* block,
                   int16_t* count, int16_t* initial);

bool DialogueOnglets(WindowPtr parent, int16_t dlogId, int16_t tongId, int16_t option, int16_t* current,
                     const RappelsOnglets& rappels, bool returnCloses, Rect* windowRect);
bool DialogueOngletsFront(int16_t dlogId, int16_t tongId, int16_t option, int16_t* current,
                          const RappelsOnglets& rappels, bool returnCloses, Rect* windowRect);
bool DialogueOngletsListe(int16_t dlogId, int16_t tongId, int16_t option, int16_t* current,
                          const RappelsOnglets& rappels, Rect* windowRect);

void AfficheOnglet(ContexteOnglets* ctx, int16_t tab, OngletAfficheProc affiche);
void AfficheOngletListe(ContexteOnglets* ctx, int16_t tab, OngletAfficheProc affiche);
Boolean FiltreFlechesOnglets(DialogPtr dialog, EventRecord* event, int16_t* item);
void DessineOngletsItem(DialogPtr dialog, int16_t item);
void DessineOnglet(const OngletRecord* tab, bool front);
void DessineListeOngletsItem(DialogPtr dialog, int16_t item);
// One row of the tab list in r: its background by row and selection, the title after it.
void DessineLigneOnglet(const OngletRecord* tab, int16_t row, const Rect* r, bool selected);

// The shown tab of the running dialog of that form (-1 when none), for callbacks and tests.
int16_t GetOngletCourant(bool listForm);
int16_t GetNbOnglets(bool listForm);

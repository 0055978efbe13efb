// Page 2002 of the instrument dialog, the sample set: opened on an instrument (the edit of its
// set starts), its items handled (zone and layer menus, the waveform view and its mouse, the
// edit and transform menus, the preview), its fields read into the set, and closed (the edit
// ends and writes the set back). The host dialog calls these four; the page can also be run
// on its own.
#pragma once

#include <cstdint>

#include "engine/score/InstrumentRecord.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"

constexpr int16_t kDialoguePageEchantillons = 2002;

// Page items of the sample set.
enum : int16_t {
  kItemVolumeSons = 28,
  kItemValeur29 = 29,
  kItemFiltrageVelocite = 30,
  kItemCouchesVelocite = 31,
  kItemBoucleInfinie = 32,
  kItemToucheHaute = 33,
  kItemToucheEnregistree = 34,
  kItemGroupeSons = 35,
  kItemAttaque = 36,
  kItemDecroissance = 37,
  kItemRelache = 38,
  kItemFractionBoucle = 39,
  kItemMenuZone = 40,
  kItemMenuEdition = 44,
  kItemMenuTransformation = 45,
  kItemEcoute = 46,
  kItemEnregistre = 47,
  kItemBoucleEcoute = 48,
  kItemMenuCouche = 51,
  kItemDialogueCouches = 52,
  kItemAttenteBoucle = 54,
  kItemRapportDecroissance = 55,
};
// The whole-instrument preview of item 46: in ticks, with Command and with Shift.
constexpr int32_t kDureeEcouteLongue = 2580480, kDureeEcouteCourte = 322560;

// After the page opened: the edit starts on the instrument's set and the view is set up.
// False when the edit cannot start.
bool OuvrePageEchantillons(DialogPtr page, InstrumentRecord* instrument);
// The page's view, scroll bar, zoom knob and item procedures; the first zone and layer current. 1.
int16_t InstallePanneauSon(DialogPtr page);
// An item hit (item 0 at every idle turn; where in the page's coordinates). 1 when the
// instrument changed, else 0.
int16_t CommandePageEchantillons(DialogPtr page, InstrumentRecord* instrument, int16_t item, Point where,
                                 int16_t modifiers);
// The instrument's dialogs that items 31 and 52 open (their folders lie above this one): the
// velocity filtering (dialog 1157) and the velocity layers (dialog 1167); true when confirmed.
struct RappelsDialoguesPageEchantillons {
  bool (*filtrageVelocite)(InstrumentRecord* instrument) = nullptr;
  bool (*couchesVelocite)(InstrumentRecord* instrument) = nullptr;
};
void InstalleRappelsDialoguesPageEchantillons(const RappelsDialoguesPageEchantillons& table);

// A key event of the page (the host's event filter passes them): true when consumed.
bool TouchePageEchantillons(DialogPtr page, const EventRecord* event);
// The page's fields into the instrument, whose stored bank then holds the edited set (a copy of
// it takes the set as it is); false when a field is invalid (its warning shown).
bool LitPageEchantillons(DialogPtr page, InstrumentRecord* instrument);
// Ends the edit (the set written back when it is the instrument's own) and drops the undo copy.
void FermePageEchantillons(DialogPtr page, InstrumentRecord* instrument);

// The page's fields from the edit: the zone's keys and values and the set's.
void AfficheToucheZone(DialogPtr page, Handle sample);
void EcritChampsZone(DialogPtr page);
void EcritChampsSet(DialogPtr page);
// The fields back to their defaults: recorded key 60, decay, release and group 0, volume 1000,
// the three check boxes off.
void ReinitChampsZone(DialogPtr page);
// Items 29 to 31 while there are fewer than two layers, 52 from two.
void ActiveItemsCouches(DialogPtr page);
// Fields 36 to 38, 32, 54 and 55 into the current zone and 28 to 30 and 35 into the set, each
// change marking the set custom; the recorded key into the working sample. False (the field
// selected, message 283) for a recorded key that is not a note name.
bool LitChampsZone(DialogPtr page);
// Item 33 read as a note; false (the field selected, message 282) when it is no note name up to 127.
bool LitToucheHaute(DialogPtr page, int16_t* pitch);

// The zone and layer pop-ups (items 40 and 51); true when the zone changed.
bool ChoisitZoneCouche(DialogPtr page, int16_t choice);
bool ChoisitCoucheVelocite(DialogPtr page, int16_t choice);

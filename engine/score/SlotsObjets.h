// Marks of object slots: the mark list, the kind sets, the slot flags and the
// playing values that marks give to their events.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Ornements.h"  // arpeggio upkeep used alongside the marks

// Kind sets consulted by the mark palette and dialogs (true for every
// microtonal id, except the last set).
bool EstMarqueActivable(int32_t kind);
bool EstMarqueAvecOption(int32_t kind);
bool EstMarqueAppliquableSelection(int32_t kind);

// Mark lists.
int32_t AjouteMarqueSlot(ObjetPortee* o, int16_t kind);
int32_t AjouteMarqueObjet(ObjetPortee* o, const MarqueRecord* mark);
// Swaps a stem-following mark's kind for the variant of the other stem direction.
void AdapteMarqueHampe(int32_t stemDown, MarqueRecord* mark);
int32_t AjouteMarqueEvenement(PorteeHandle staff, int32_t n, int16_t kind, int8_t xOffset,
                              int8_t yOffset, uint8_t origin, bool userDefaults);
int16_t SupprimeMarqueListe(PorteeHandle staff, Handle list, int32_t i);
int16_t SupprimeMarqueSymbole(PorteeHandle staff, int32_t n, int32_t i);
int16_t SupprimeToutesMarquesSymbole(PorteeHandle staff, int32_t n);
void SupprimeMarquesPortee(PorteeHandle staff);
// Removes a mark of the same kind (kind 99: same text) or attaches a copy;
// returns the index of the new mark, -1 when one was removed or none could be added.
int32_t BasculeMarqueSymbole(PorteeHandle staff, int32_t n, const MarqueRecord* mark,
                             bool apply);
int32_t NbMarques(Handle list);
int32_t NbMarquesObjet(const ObjetPortee* o);
int32_t NbMarquesSymbole(PorteeHandle staff, const EvenementRecord* ev);
int32_t NbMarquesTypeSymbole(PorteeHandle staff, int32_t n, int16_t kind);
// Mark i of a list, null outside it; valid until the list is resized.
MarqueRecord* GetMarqueListe(Handle list, int32_t i);
int16_t ChercheMarqueObjet(const ObjetPortee* o, int16_t kind, uint8_t* isPlayed);
int32_t ChercheIndexMarque(const ObjetPortee* o, int16_t kind);
Handle DupliqueListeMarques(Handle list);
void LibereHandleEtRaz(Handle* h);
int16_t EgaliteObjetsPortee(const ObjetPortee* a, const ObjetPortee* b);
int16_t ValeurMicrotonaleAncienne(int32_t kind);
int16_t SetValeurObjetSymbole(PorteeHandle staff, int32_t n, int16_t v);
void FusionneObjetSymbole(PorteeHandle staff, int32_t n, const ObjetPortee* o);

// Slot flags and playing values.
int16_t RecalculeFlagsObjet(ObjetPortee* o);
int16_t AppliqueMarqueObjet(ObjetPortee* o, EvenementRecord* events, int32_t n, int32_t count,
                            int16_t kind);
void ReporteParametresMarque(PorteeHandle staff, int32_t n, int16_t kind, const ObjetPortee* o);
int16_t AppliqueJeuMarqueEvenement(EvenementRecord* ev, int32_t kind);
bool AppliqueJeuMarquesPortee(PorteeHandle staff);
void RetablitJeuSansMarque(EvenementRecord* events, int32_t n, int32_t count, int32_t kind);

// The about box: the version, the machine and sound base, the usage times and the scrolling
// credits; the build number.
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"

// Dialog 3001 over the front window; the item that closed it (1).
int16_t DialogueAPropos();

// The scrolling text of a dialog's user item from 'TEXT' (and 'styl') resource id: true when
// its image was made. Each DefileTexte step (2 ticks apart) moves it up one pixel, from the
// bottom of the item to past its top, then again. One at a time.
bool PrepareTexteDefilant(DialogPtr dialog, int16_t item, int16_t resourceId);
void DefileTexte(DialogPtr dialog);
// The step at a tick time (DefileTexte takes the clock's).
void DefileTexteA(DialogPtr dialog, uint32_t ticks);
// The item drawn where the text stands now: no step, no events polled.
void DessineEtapeDefilant(DialogPtr dialog);
void LibereTexteDefilant();
// The scroll offset in pixels and the image's height (tests).
int32_t GetDecalageTexteDefilant();
int32_t GetHauteurTexteDefilant();

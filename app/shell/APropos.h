// The about box: the version, the machine and sound base, the usage times and the scrolling
// credits; the build number.
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"

// The build number of a build date ("Sep 22 2023", as the compiler writes it) and time
// ("10:00:00"): the months since December 2005 (16-bit) times 768, plus 24 per day and the
// hour, so that it grows with every build.
int32_t NumeroCompilation(const char* date, const char* time);
// This build's number in upper-case hexadecimal ("%lX") into buffer (16 bytes); the buffer.
char* GetNumeroCompilation(char* buffer);

// Dialog 3001 over the front window; the item that closed it (1).
int16_t DialogueAPropos();

// The scrolling text of a dialog's user item from 'TEXT' (and 'styl') resource id: true when
// its image was made. Each DefileTexte step (2 ticks apart) moves it up one pixel, from the
// bottom of the item to past its top, then again. One at a time.
bool PrepareTexteDefilant(DialogPtr dialog, int16_t item, int16_t resourceId);
void DefileTexte(DialogPtr dialog);
// The step at a tick time (DefileTexte takes the clock's).
void DefileTexteA(DialogPtr dialog, uint32_t ticks);
void LibereTexteDefilant();
// The scroll offset in pixels and the image's height (tests).
int32_t GetDecalageTexteDefilant();
int32_t GetHauteurTexteDefilant();

// The general preferences in GENERAL.CFG (the DebutPref ... FinPref block of the tagged
// settings format) and the background picture in desktopbackground.dat, both in the user
// data folder, and the saving of every preferences file after a change.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Reads GENERAL.CFG and desktopbackground.dat into the record and pushes the display settings
// to the toolkit; false when GENERAL.CFG is missing (the defaults stand). A damaged file (bytes
// that are not text, no FinPref, a value out of range) keeps the keys read before the damage,
// is copied beside itself as "GENERAL.CFG.damaged" and is reported once.
bool ChargeReglagesGeneraux();
// The block reading of a GENERAL.CFG text into the record; false when the text is damaged.
bool LitTexteReglagesGeneraux(const char* text, size_t size);
// The per-token callback of the block; always true.
bool LitClePreference(const char* key);
bool LitCleReglageGeneral(const char* key);
// Writes the block, from its empty first line to FinPref, to the current settings target.
void EcritBlocReglagesGeneraux();
// The block's text as written (a new handle, null when memory runs out).
Handle TexteBlocReglagesGeneraux();

// desktopbackground.dat: kind (16 bits), length (32 bits), the bytes, big-endian. False for a
// length past the data; the record keeps no picture then.
bool LitDonneesFondBureau(const uint8_t* data, size_t size);

// Writes SetupTheme.cfg, GENERAL.CFG and desktopbackground.dat, each replaced whole through a
// temporary file (never in place): 0, or -1 when one of them could not be written (the old
// file stays).
int32_t EcritFichiersPreferences();
// Installs EcritFichiersPreferences as the preferences' writer.
void InstalleRappelsReglages();

// After a switch of the interface language: in Japanese the preferences are read again, every
// text style takes the interface font and the preferences are saved.
void ChangeLangueStylesPref(int16_t ancienneLangue);
// Removes, in place, the bytes at or below the blank at both ends.
void SupprimeBlancsExtremes(char* text);

// Effect settings as text (the ".fx" preset files and the "DebutParamFx" blocks of settings
// texts) and in the native byte stream.
#pragma once

#include <cstdint>

#include "engine/score/ObjetFXRecord.h"
#include "toolkit/core/IxelTypes.h"

// Every unit off (activities 0), each setting at its default.
void InitParamFx(ParamFx* settings);

// Reads every "Debut" ... "Fin" preset of the file into the record, over what it holds; the
// multiband levels not read become 0. False when the file does not open.
bool LitPresetFx(const char* path, ObjetFX* fx);
// Searches the current folder and its subfolders (depth first, at most 8 levels, links not
// followed) for the file name, ignoring letter case, and reads it as LitPresetFx does.
bool ChercheEtLitPresetFx(const char* name, ObjetFX* fx);
// The "DebutParamFx" blocks of a settings text over the defaults; always true.
bool LitBlocParamFx(Handle settings, ParamFx* out);
// The settings as a "DebutParamFx" block / the whole preset to the settings codec's target.
bool EcritParamFx(const ParamFx* settings);
bool EcritPresetFx(const ObjetFX* fx);
// Writes the preset into the file at path; false when it does not open.
bool EcritFichierPresetFx(const char* path, const ObjetFX* fx);
// The save dialog (the preset's name, cut to 25 characters, as ".fx"; "effect-N.fx" without a
// name), then the file written with the ".fx" extension; the current folder kept. False when
// cancelled or when the file does not open.
bool SauvePresetFx(const ObjetFX* fx);
// The key callback of a preset's section (context: the ObjetFX).
bool LitClePresetFx(const char* token, void* fx);

// The settings in the native stream by the stream's read or write version.
bool WriteParamFx(const ParamFx* settings);
bool ReadParamFx(ParamFx* settings);

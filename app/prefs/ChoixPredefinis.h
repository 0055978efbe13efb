// The library choosers: a ready-made effect preset from the installation's effects folder,
// listed by the presets' names, with the arrangement kept in "PredefFx.cfg"; an accordion model
// from its Accordions folder, kept in "PredefAccordeon.cfg".
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct EntreeNavigateur;

constexpr int16_t kDialogueEffetPredefini = 10003;

// The browser's filter: files ending in ".fx" that read as a preset, titled by the preset's
// name (else the file name without extension).
bool FiltreEffetPredefini(const char* fileName, EntreeNavigateur* entry, char* title);
// Dialog 10003: true with the chosen file's full path (at most size bytes).
bool ChoisitEffetPredefini(char* path, int32_t size);
constexpr int16_t kDialogueAccordeonPredefini = 1136;
// Files ending in ".acc" that read as an accordion definition, titled by its French name for a
// French interface, its English name for an English one, else (or without that name) the file
// name without extension.
bool FiltreAccordeonPredefini(const char* fileName, EntreeNavigateur* entry, char* title);
// Dialog 1136: true with the chosen file's full path.
bool ChoisitAccordeonPredefini(char* path, int32_t size);
constexpr int16_t kDialoguePatternBatterie = 1149;
constexpr const char* kPatternBatterieDefaut = "DefaultDrumPattern.vor";
// Files ending in ".mus", ".vor" or ".mid" but "DefaultDrumPattern.vor", titled by their names
// without extension.
bool FiltrePatternBatterie(const char* fileName, EntreeNavigateur* entry, char* title);
// Dialog 1149 over the drum bank folder, with its listening switch (item 4): true with the
// chosen file's full path.
bool ChoisitPatternBatterie(char* path, int32_t size);
struct DocumentPartition;
// A drum pattern read into a hidden document for listening: its staves of rules made the real
// staves of their instruments, then every staff but the drum and piano-roll staves deleted. Null
// when the file cannot be read; the caller closes it (FermeDocumentCache).
DocumentPartition* ChargePatternBatterie(const char* path);
// The listening switch, and the document heard (null when none).
bool EstEcoutePatternBatterie();
DocumentPartition* GetDocumentEcoutePatternBatterie();
constexpr int16_t kDialogueDeuxDossiers = 1232;
// Dialog 1232 over the files ending in "." + extension of two folders (the first, then the
// second; a folder that cannot be reached is left out), titled by message `titleMessage` and
// listed by their names without extension, the arrangement kept in `index`: true with the
// chosen file's full path.
bool ChoisitFichierDeuxDossiers(const char* extension, OSErr (*first)(), OSErr (*second)(), const char* index,
                                int16_t titleMessage, char* path, int32_t size);
// The effect editor's library button and the accordion settings' model button go to the choosers;
// the engine's dialogs open the preferences at a page.
void InstalleChoixPredefinis();

// The library choosers: a ready-made effect preset from the installation's effects folder,
// listed by the presets' names, with the arrangement kept in "PredefFx.cfg".
#pragma once

#include <cstdint>

struct EntreeNavigateur;

constexpr int16_t kDialogueEffetPredefini = 10003;

// The browser's filter: files ending in ".fx" that read as a preset, titled by the preset's
// name (else the file name without extension).
bool FiltreEffetPredefini(const char* fileName, EntreeNavigateur* entry, char* title);
// Dialog 10003: true with the chosen file's full path (at most size bytes).
bool ChoisitEffetPredefini(char* path, int32_t size);
// The effect editor's library button goes to the chooser.
void InstalleChoixPredefinis();

// The tune dialog (1074) of an ABC file of several tunes: the list of the tunes, a preview
// played in a window of its own, and the choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The chosen 0-based tune, -1 for Cancel.
int32_t ChoisitMorceauAbc(const std::vector<std::string>& titles);
// The row text of a tune: its 1-based position and its title, control characters as blanks.
std::string LigneMorceauAbc(int32_t index, const std::string& title);
// Installs the dialog as the ABC reader's choice and as the zip archive's entry choice (the
// latter without the preview).
void InstalleChoixMorceauAbc();

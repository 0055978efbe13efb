// The open of a file as a user's File > Open takes it: the bytes are written to a file of the
// given name, the kind detected, read by the installed reader with the shipped preferences,
// non-interactively, with the engine's and the shell's services and the fonts installed as the
// program installs them at start (the music font from the installation's folders, the build
// tree's resources); the score is then laid out and its first pages drawn into an offscreen.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

enum OptionsOuverture : uint32_t {
  kOuvertureSimple = 0,
  // The first byte toggles the MIDI import's settings (bit 0 split staves, 1 ornaments, 2 merged
  // voices, 3 piano roll, 4 effect processors, 5 staff names kept) against the shipped ones.
  kOuvertureReglagesMidi = 1,
  // The first byte picks the file's name among a native score's names.
  kOuvertureNomNatif = 2,
};

int OuvreCommeUtilisateur(const uint8_t* data, size_t size, const char* name, uint32_t options);
// The file previewed in the player: the first byte picks its extension among the loader's.
int OuvreDansLePlayer(const uint8_t* data, size_t size);

}  // namespace fuzzsupport

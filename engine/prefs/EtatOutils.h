// The keys held down at this moment, read from the toolkit's key map (key codes 0 to 127),
// and the recording setting of the preferences.
#pragma once

#include <cstdint>

constexpr int16_t kToucheCommande = 0x37;  // either Control key
constexpr int16_t kToucheShift = 0x38;     // left Shift; the right one is 0x3C
constexpr int16_t kToucheOption = 0x3A;    // left Alt; the right one is 0x3D
constexpr int16_t kToucheEspace = 0x31;
constexpr int16_t kToucheEchap = 0x35;
constexpr int16_t kToucheVirgule = 0x2B;
constexpr int16_t kTouchePoint = 0x2F;

// The bit of key code k (false outside 0 to 127), in the current map or in one the caller holds.
bool IsKeyDown(int16_t k);
bool IsKeyDownInMap(const uint8_t map[16], int16_t k);
bool IsCommandDown();
bool IsShiftDown();
bool IsOptionDown();
bool IsSpaceDown();
// Always false: the Control keys act as Command.
bool IsControlDown();
// The forced value while a Shift state is forced, else IsShiftDown.
bool IsShiftDownOrForced();
void ForceShiftState(bool down);
void ReleaseShiftState();
// On forces Shift down, off ends the forced state.
void SetShiftForce(bool on);
// A score tool's forced state for the length of a search: the previous one is kept and given
// back by RetablitEtatShift.
void ForceEtatShift(bool down);
void RetablitEtatShift();
// False while the toolkit's wide-text mode is off, else IsOptionDown.
bool IsOptionDownIfEnabled();
// Shift, Control and Alt of the modifier word; each output optional.
void GetModifiersClavier(bool* shift, bool* control, bool* alt);

// "EvtOrginAutorise": the recording setting of the recording palette.
bool GetEvtOrginAutorise();
// Stores the setting and refreshes the palette; the previous setting.
bool SetEvtOrginAutorise(bool on);
// Inverts it, refreshes the palette and saves the preferences.
void BasculeEvtOrginAutorise();

// The forced Shift state ended.
void ResetEtatOutils();

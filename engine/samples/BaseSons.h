// Entries of the installed sound bank.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Copies the name (at most 254 characters) of the entry nearest to a sound number into
// `name` (255 bytes); "???" and false when the bank is empty.
bool FindNearestSoundBaseEntry(int32_t number, char* name);
// "%s (Vers %s)" with the installed sound base's name ("<Not inited>" when none was set up)
// and its version, into buffer (256 bytes).
void GetTexteBaseDeSon(char* buffer);

// The instrument sound list: general instrument sounds (ids below 20000), then the records
// of the bank's own sounds (ids from 20000 up).
struct SonInstrument {
  int32_t kind;  // 0 plain; 1 and 2 special kinds
  char name[64];
  int16_t id;
  int16_t replacement;  // -1 for none
};
// An entry of the bank: its sounds have ids from 20000 + 125 x number.
struct EntreeBanqueSons {
  uint8_t installed;
  char name[64];
  int16_t number;
};
constexpr int16_t kPremierSonBanque = 20000;
constexpr int16_t kSonsParEntree = 125;

// The instrument sound list (an array of SonInstrument), null when no bank is loaded.
Handle GetListeSonsInstruments();
int16_t NbEntreesBanqueSons();
const EntreeBanqueSons* GetEntreeBanqueSons(int16_t index);
// The current bank's file name, "<Not inited>" when none.
const char* GetSoundBaseName();
// The index in the instrument sound list of the bank sound the key falls in; -1 when none.
int16_t FindSoundBaseEntry(int32_t key);
// The bank entry index of a sound id ((id - 20000) / 125 as an entry number); -1 when none.
int16_t SoundIdToBaseIndex(int32_t id);
// Loads the bank again: every sound back to its own (no replacement).
void RechargeBanqueSons();
// Sets the loaded bank (tests): its name, its sound list and its entries, copied.
void DefinitBanqueSons(const char* name, const SonInstrument* sons, int16_t nbSons,
                       const EntreeBanqueSons* entrees, int16_t nbEntrees);

// The user's own defaults per mark kind ("MarksUserSetting.dat" in the user data folder): the
// mark-parameter words of a staff object slot, kept per kind, loaded on first use and written
// at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"

struct ObjetPortee;

// One kind's defaults: word 0 the kind, words 1-28 slot parameter words 1-5, 7-10, 12-15,
// 17-22, 24, 25, 31, 34, 35, 36-39.
struct ReglageMarqueUtilisateur {
  int16_t mots[29];
};
static_assert(sizeof(ReglageMarqueUtilisateur) == 58);

constexpr uint32_t kMagicReglagesMarques = 0xCAFE0001;
constexpr uint32_t kTailleReglageMarque = 58;
constexpr const char* kFichierReglagesMarques = "MarksUserSetting.dat";

enum : int32_t {
  kReglagesMarquesIgnores = 0,    // another magic or record size: no table, nothing said
  kReglagesMarquesLus = 1,
  kReglagesMarquesEndommages = 2  // header too short or lengths that do not match the file
};
// The file's bytes: on kReglagesMarquesLus *table is a new handle (tag 'kmpt') of the whole
// records, else null.
int32_t LitOctetsReglagesMarques(const uint8_t* data, size_t size, Handle* table);
// The file's bytes for a table (the 12-byte header alone for null or empty).
std::string OctetsReglagesMarques(Handle table);

// The byte offset in the slot of slot parameter word `mot` (1-39); -1 outside 1-39 and for
// the summary flags (words 6, 11, 16, 23, 30, 32, 33), which the slot keeps as bytes.
int32_t PlaceMotParametreMarque(int32_t mot);
// The word, 0 where it has no place; a set there does nothing.
int16_t GetMotParametreMarque(const ObjetPortee* o, int32_t mot);
void SetMotParametreMarque(ObjetPortee* o, int32_t mot, int16_t value);

// Copies the kind's stored words into the slot; nothing when the kind has none.
void AppliqueReglageUtilisateurMarque(ObjetPortee* o, int16_t kind);
// Stores the slot's parameter words as the kind's default (in place when it has one).
void StockeReglageUtilisateurMarque(const ObjetPortee* o, int16_t kind);
void OublieReglageUtilisateurMarque(int16_t kind);
// An empty table in place of the stored one.
void OublieTousReglagesMarques();
// Writes the file (nothing when no table was made); false when it could not be replaced.
bool SauveReglagesUtilisateurMarques();
// The records held (loading them first); for the marks tab and tests.
int32_t NbReglagesUtilisateurMarques();

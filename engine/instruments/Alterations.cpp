/*
 * Gives the accidental kinds of kListeAlterations their display names from a string list, finds a
 * kind again by building the same names and comparing them, and holds the palettes' vertical
 * shifts.
 */
#include "engine/instruments/Alterations.h"

#include <strings.h>

#include <cstdio>

#include "engine/language/Messages.h"
#include "engine/score/Microtons.h"

namespace {
constexpr int16_t kListeNomsAlterations = 201;
}  // namespace

void NomAlteration(int32_t kind, bool withDeviation, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  const int32_t i = IndexAlteration(kind);
  if (i < 0) return;
  // The strings count from 1: the kind at place 0 takes string 1.
  const char* nom = GetChaineListe(kListeNomsAlterations, static_cast<int16_t>(i + 1));
  if (nom == nullptr) nom = "";
  if (withDeviation)
    std::snprintf(out, static_cast<size_t>(size), "%s (%d)", nom, static_cast<int>(CentsAlteration(kind)));
  else
    std::snprintf(out, static_cast<size_t>(size), "%s", nom);
}

void NomAlterationMicrotonale(int32_t kind, char* out, int32_t size) { NomAlteration(kind, false, out, size); }

int32_t AlterationParNom(const char* name) {
  if (name == nullptr || name[0] == 0) return 0;
  for (int32_t i = 0; i < NbAlterations(); ++i) {
    char nom[256];
    NomAlteration(kListeAlterations[i], false, nom, sizeof nom);
    // An unnamed kind is passed over, and the first match in list order wins when two kinds share
    // a name.
    if (nom[0] != 0 && strcasecmp(nom, name) == 0) return kListeAlterations[i];
  }
  return 0;
}

int32_t DecalageVerticalAlteration(int32_t kind) {
  switch (kind) {
    case 52: case 53: return 2;
    case 101: return -3;
    case 207: case 213: case 215: return 3;
    case 216: return -2;
    case 222: return -1;
    default: break;
  }
  // 222 lies between the two ranges because the switch has already answered it with -1.
  if ((kind >= 217 && kind <= 221) || (kind >= 223 && kind <= 229)) return 3;
  if (kind >= 300 && kind <= 307) return 2;
  if (kind >= 308 && kind <= 315) return 3;
  return 0;
}

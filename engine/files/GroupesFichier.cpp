/*
 * Turns the staves groups of a score into a count followed by one record per group, and back into
 * a 'grou' block. EcritGroupe and LitGroupe must keep the same field order and widths, since
 * nothing in the stream names a field. The reader fills a local cleared record and copies it to
 * the block only when it was read whole and, with a score, fits the staff list. One damaged group
 * discards the whole block.
 */
#include "engine/files/GroupesFichier.h"

#include <algorithm>

#include "engine/files/ChainesFichier.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Partition.h"
#include "engine/stream/ChampsFlux.h"
#include "toolkit/memory/IxelMemory.h"

using enregistrements::CompteAccepte;
using enregistrements::EcritOctet;
using enregistrements::Octet;

namespace {

const char* const kLecteur = "LitGroupesPortees";
// The version from which a group holds its short-title style and both rotations.
constexpr int32_t kVersionRotations = 2336;
// Bytes of a group with empty titles and the shortest text style.
constexpr int32_t kOctetsMinimum = 36;

void EcritStyle(const StyleTexte& s) {
  TextStyleRecord t;
  enregistrements::StyleVersTexte(s, &t);
  WriteTextStyle(&t);
}

void LitStyle(StyleTexte* s) {
  TextStyleRecord t;
  ReadTextStyle(&t);
  enregistrements::TexteVersStyle(t, s);
}

void EcritGroupe(const GroupePortees& g) {
  WriteShort(static_cast<int16_t>(g.Symbol));
  WriteShort(static_cast<int16_t>(g.JoinMode));
  for (int16_t x : {g.StaffBegin, g.StaffEnd, g.HorizontalOffset, g.VerticalTopOffset, g.VerticalBottomOffset})
    WriteShort(x);
  WriteString(g.Title);
  WriteShort(g.TitleXOffset);
  WriteShort(g.TitleYOffset);
  WriteString(g.ShortTitle);
  WriteShort(g.ShortTitleXOffset);
  WriteShort(g.ShortTitleYOffset);
  EcritStyle(g.TitleStyle);
  EcritStyle(g.ShortTitleStyle);
  WriteShort(g.TitleRotation);
  WriteShort(g.ShortTitleRotation);
  EcritOctet(g.AllowOnSingleStaff);
  // LitGroupe skips the same 15 bytes; a field put here must take its bytes from both counts.
  WriteZeros(15);
}

// Reads one group into a cleared record; false when damaged.
bool LitGroupe(GroupePortees* g) {
  g->Symbol = ReadShort();
  g->JoinMode = ReadShort();
  for (int16_t* x : {&g->StaffBegin, &g->StaffEnd, &g->HorizontalOffset, &g->VerticalTopOffset,
                     &g->VerticalBottomOffset})
    *x = ReadShort();
  if (g->HorizontalOffset < 0) g->HorizontalOffset = 0;
  if (!ReadStringNormalisee(g->Title, sizeof g->Title)) return false;
  g->TitleXOffset = ReadShort();
  g->TitleYOffset = ReadShort();
  if (!ReadStringNormalisee(g->ShortTitle, sizeof g->ShortTitle)) return false;
  g->ShortTitleXOffset = ReadShort();
  g->ShortTitleYOffset = ReadShort();
  LitStyle(&g->TitleStyle);
  // For earlier versions the short title's style and both rotations keep the cleared record's
  // values.
  if (GetReadVersion() >= kVersionRotations) {
    LitStyle(&g->ShortTitleStyle);
    g->TitleRotation = ReadShort();
    g->ShortTitleRotation = ReadShort();
  }
  g->AllowOnSingleStaff = Octet();
  SkipBytes(15);
  // Done last because each check needs a rotation, and those stand in the stream after both
  // titles.
  if (GetReadVersion() >= kVersionRotations) {
    VerifieConversionTexte(g->Title, g->TitleRotation);
    VerifieConversionTexte(g->ShortTitle, g->ShortTitleRotation);
  }
  return !EstLectureEndommagee();
}

// Both ends within the staff list (the end alone is not enough: a begin past the list or
// below 0 would index outside it).
bool GardeDansListe(GroupePortees* g, int16_t count) {
  // With 4 staves the last index is 3: a group 2..9 becomes 2..3 and stays, while 5..9 becomes
  // 3..3 and stays only with AllowOnSingleStaff. An empty list clamps both ends to 0.
  const int16_t dernier = static_cast<int16_t>(std::max(count - 1, 0));
  g->StaffBegin = std::clamp<int16_t>(g->StaffBegin, 0, dernier);
  g->StaffEnd = std::clamp<int16_t>(g->StaffEnd, 0, dernier);
  return g->AllowOnSingleStaff || g->StaffBegin < g->StaffEnd;
}

}  // namespace

void EcritGroupesPortees(Handle block) {
  const int16_t n = NbGroupesPortees(block);
  WriteShort(n);
  for (int16_t i = 0; i < n; ++i) EcritGroupe(reinterpret_cast<GroupePortees*>(*block)[i]);
}

Handle LitGroupesPortees(PartitionHandle score) {
  const int16_t n = ReadShort();
  // The count is checked against the least size of a group before any memory is asked for.
  if (!CompteAccepte(n, 0x7FFF, kOctetsMinimum, kLecteur) || n == 0) return nullptr;
  Handle h = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(GroupePortees)), FourCC("grou"));
  if (h == nullptr) return nullptr;
  // A score without a staff list counts as 0 staves, so only its single-staff groups remain.
  const int16_t portees = score != nullptr && (*score)->staves != nullptr ? (*score)->staffCount : 0;
  int16_t gardes = 0;
  for (int16_t i = 0; i < n; ++i) {
    GroupePortees g{};
    if (!LitGroupe(&g)) {
      // A count of -1 is refused, which marks the load as damaged.
      CompteAccepte(-1, 0, 0, kLecteur);
      return IxelDisposeHandle(h);
    }
    if (score != nullptr && !GardeDansListe(&g, portees)) continue;
    // Kept groups are packed: if the second of three is dropped, the third goes to slot 1.
    reinterpret_cast<GroupePortees*>(*h)[gardes++] = g;
  }
  if (gardes == 0) return IxelDisposeHandle(h);
  IxelSetHandleSize(h, gardes * static_cast<int32_t>(sizeof(GroupePortees)));
  return h;
}

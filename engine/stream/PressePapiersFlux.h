// Clipboard entries written and read through the memory streams: a count patched in
// front of the entries, and the scrap's data of a type read into a new block.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/stream/ChampsFlux.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace presse_papiers_flux {

inline void EcritLongEn(Handle h, int32_t position, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; i++) (*h)[position + i] = static_cast<char>(u >> (24 - 8 * i));
}

// Writes a count placeholder, the header through `entete` and the entries through
// `entrees` (which returns how many it wrote) into a new 'SNot' block; patches the
// count and puts the block on the clipboard under `type` when an entry was written.
template <typename Entete, typename Entrees>
void CopieVersPressePapiers(OSType type, Entete entete, Entrees entrees) {
  Handle h = IxelNewHandle(0, FourCC("SNot"));
  if (h == nullptr) return;
  OuvreFluxMemoire(h);
  WriteLong(0);
  entete();
  int32_t n = entrees();
  bool erreur = ErreurFlux();
  FermeFluxMemoire();
  if (n > 0 && !erreur) {
    EcritLongEn(h, 0, n);
    PoseScrapData(h, type);
  }
  IxelDisposeHandle(h);
}

// The clipboard's data of a type in a new block; null when there is none.
inline Handle LitPressePapiers(OSType type, int32_t* taille) {
  Handle h = IxelNewHandle(0, FourCC("SNot"));
  if (h == nullptr) return nullptr;
  int32_t offset = 0;
  *taille = GetScrapData(h, type, &offset);
  if (*taille < 0) return IxelDisposeHandle(h);
  return h;
}

// Foreign data: counts are bounded by what the data can hold.
inline int32_t BorneEntrees(int32_t annonce, int32_t taille, int32_t entete, int32_t entree) {
  int32_t possibles = taille > entete ? (taille - entete) / entree : 0;
  return std::clamp(annonce, 0, possibles);
}

// A clipboard block read one entry at a time.
struct LecteurEntrees {
  Handle data = nullptr;
  int32_t taille = 0, position = 0, count = 0, lus = 0, version = 0;
};

// Opens the clipboard's data of a type into an empty reader: the header (count, marker,
// version; the entries start at `entete`), the count bounded by what the data can hold. 0,
// the reader left empty, when there is no such data, it is shorter than `tailleMin`, its
// marker is not `marqueur` or, with `unAuMoins`, it announces no entry; else the count, which
// may be 0 with the data held.
inline int32_t OuvreLecteurEntrees(LecteurEntrees* lecteur, OSType type, int32_t tailleMin, int32_t entete,
                                   int32_t entree, int32_t marqueur, bool unAuMoins) {
  int32_t taille = 0;
  Handle h = LitPressePapiers(type, &taille);
  if (h == nullptr) return 0;
  if (taille < tailleMin) {
    IxelDisposeHandle(h);
    return 0;
  }
  OuvreFluxTampon(*h, taille);
  const int32_t annonce = ReadLong();
  const int32_t lu = ReadLong();
  const int32_t version = static_cast<uint16_t>(ReadShort());
  RestaureFlux();
  if (lu != marqueur || (unAuMoins && annonce < 1)) {
    IxelDisposeHandle(h);
    return 0;
  }
  lecteur->data = h;
  lecteur->taille = taille;
  lecteur->position = entete;
  lecteur->version = version;
  lecteur->count = BorneEntrees(annonce, taille, entete, entree);
  return lecteur->count;
}

// Reads the clipboard's entries of a type: the header (count, selection length, version made
// the read version while the entries are read), then `lit` once per entry, the count bounded
// by what the data can hold. False when the clipboard holds no such data; `taille` receives
// the data's size.
template <typename Lit>
bool LitEntreesPressePapiers(OSType type, int32_t entete, int32_t entree, int32_t* taille, int32_t* longueur,
                             Lit lit) {
  Handle h = LitPressePapiers(type, taille);
  if (h == nullptr) return false;
  OuvreFluxTampon(*h, *taille);
  int32_t annonce = ReadLong();
  *longueur = ReadLong();
  // Read unsigned: 0x9960 read signed would send every paste down the old-version path.
  int32_t version = static_cast<uint16_t>(ReadShort());
  int32_t versionAvant = GetReadVersion();
  SetReadVersion(version);
  int32_t n = BorneEntrees(annonce, *taille, entete, entree);
  for (int32_t i = 0; i < n && OctetsRestantsFlux() > 0; i++) lit();
  SetReadVersion(versionAvant);
  RestaureFlux();
  IxelDisposeHandle(h);
  return true;
}

}  // namespace presse_papiers_flux

/*
 * Saves the two filtered copies of an instrument's samples as one flat run of bytes and brings
 * them back. CheminCacheFiltre picks the file for reading, writing and deleting a temporary cache;
 * InvalideCacheFiltre starts from a bank entry number and builds the same name itself, so the two
 * must change together. The file holds no zone numbers: reader and writer both walk the zones that
 * have a working sample, so those samples must be in place before either runs.
 */
#include "engine/samples/CacheFiltres.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/samples/BaseSons.h"
#include "engine/utils/FichiersTemporaires.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr char kMagie[4] = {'0', '0', '1', 'C'};
constexpr int32_t kEntete = 22;                      // a sample block's header
constexpr int64_t kCacheMax = int64_t{1} << 30;      // bytes read at most

struct EtatCaches {
  uint32_t numeroSession = 0;  // the tick count at the first temporary name
  int32_t compteur = 0;        // the last number given to an instrument
};
EtatCaches gCaches;
void ResetCaches() { gCaches = EtatCaches{}; }
[[maybe_unused]] const bool kCachesReset = RegisterStateReset(StateLayer::kEngine, ResetCaches);

// Shifts keep the file's byte order the same on every host. A length with its top bit set comes
// out negative, which LitCacheFiltre refuses.
int32_t Lit32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void Ecrit32(std::vector<uint8_t>* out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) out->push_back(static_cast<uint8_t>(u >> (8 * k)));
}

// The frame count of a block's header, -1 without a header.
int32_t TramesBloc(Handle h) {
  if (h == nullptr || IxelGetHandleSize(h) < kEntete) return -1;
  int32_t n = 0;
  std::memcpy(&n, *h + 18, 4);
  return n;
}

void LibereBanques(InstrumentRecord* ins) {
  for (Handle* banque : ins->sons.derives)
    for (int32_t z = 0; z < kZonesSonsMax; ++z) banque[z] = IxelDisposeHandle(banque[z]);
}

// A stored block agrees with its own header and with its zone's sample.
bool BlocValide(const uint8_t* b, int32_t longueur, int32_t tramesZone) {
  if (longueur < kEntete) return false;
  int32_t debut = 0, fin = 0, trames = 0;
  std::memcpy(&debut, b + 10, 4);
  std::memcpy(&fin, b + 14, 4);
  std::memcpy(&trames, b + 18, 4);
  fin &= 0x00FFFFFF;
  // A block is the 22-byte header and two bytes per frame, so 1000 frames need exactly 2022 bytes;
  // the sum is done in 64 bits so that a huge count cannot wrap round to a matching length. A zone
  // whose sample has no header gives -1 frames here and accepts no block.
  if (trames < 0 || trames != tramesZone || int64_t{kEntete} + 2 * int64_t{trames} != longueur) return false;
  return debut >= 0 && debut <= fin && fin <= trames;
}

// The bank file's name part: its last path element, without a folder separator.
std::string NomBase() {
  std::string n = GetSoundBaseName();
  const size_t barre = n.find_last_of('/');
  if (barre != std::string::npos) n = n.substr(barre + 1);
  return n.empty() ? std::string("Base") : n;
}

}  // namespace

bool CheminCacheFiltre(InstrumentRecord* ins, char* out, size_t taille) {
  if (ins == nullptr || out == nullptr || taille == 0) return false;
  out[0] = 0;
  std::string dossier;
  char nom[256];
  if (ins->sons.IsCustomDigitalSounds) {
    if (GetCheminDossierTemporaire()[0] == 0 && !InitDossierTemporaire()) return false;
    dossier = GetCheminDossierTemporaire();
    // The low bit is forced on so that the session number is never 0, the mark for not chosen yet.
    // The instrument keeps its own number, so later calls give the same path: session 0x1a2b3 and
    // instrument 3 give "Tess-0001a2b3-00000003.tmp".
    if (gCaches.numeroSession == 0) gCaches.numeroSession = TickCount() | 1u;
    if (ins->numeroCache == 0) ins->numeroCache = ++gCaches.compteur;
    std::snprintf(nom, sizeof nom, "%s-%08x-%08x.tmp", "Tess", gCaches.numeroSession,
                  static_cast<uint32_t>(ins->numeroCache));
  } else {
    dossier = CheminDossierDigitUser();
    std::snprintf(nom, sizeof nom, "%s-%d.tmp", NomBase().c_str(), static_cast<int>(ins->numero));
  }
  if (dossier.empty()) return false;
  if (dossier.back() != '/') dossier += '/';
  const std::string chemin = dossier + nom;
  if (chemin.size() + 1 > taille) return false;
  std::memcpy(out, chemin.c_str(), chemin.size() + 1);
  return true;
}

int32_t LitCacheFiltre(const uint8_t* octets, int64_t taille, InstrumentRecord* ins) {
  if (ins == nullptr) return kCacheARefaire;
  // The old banks go first, so they are lost on each failure below too, a foreign magic included.
  LibereBanques(ins);
  if (octets == nullptr || taille < 4) return kCacheARefaire;
  if (std::memcmp(octets, kMagie, 4) != 0) return kCacheAutre;
  int64_t pos = 4;
  SonsNumeriques& s = ins->sons;
  for (int32_t z = 0; z < kZonesSonsMax; ++z) {
    if (s.travail[z] == nullptr) continue;
    const int32_t trames = TramesBloc(s.travail[z]);
    for (int32_t b = 0; b < 2; ++b) {
      if (taille - pos < 4) {
        LibereBanques(ins);
        return kCacheARefaire;
      }
      const int32_t l = Lit32(octets + pos);
      pos += 4;
      if (l == 0) continue;
      // The length is compared with the bytes left before BlocValide looks at the header, so no
      // read passes the end of the buffer.
      if (l < 0 || l > taille - pos || !BlocValide(octets + pos, l, trames)) {
        LibereBanques(ins);
        return kCacheARefaire;
      }
      Handle h = IxelNewHandle(l, FourCC("cach"));
      if (h == nullptr) {
        LibereBanques(ins);
        return kCacheARefaire;
      }
      std::memcpy(*h, octets + pos, static_cast<size_t>(l));
      s.derives[b][z] = h;
      pos += l;
    }
  }
  // Left-over bytes refuse the file, for instance one written when more zones had a sample.
  if (pos != taille) {
    LibereBanques(ins);
    return kCacheARefaire;
  }
  return kCacheLu;
}

int32_t LitFichierCacheFiltre(InstrumentRecord* ins) {
  char chemin[kIxelPathBufferSize];
  if (!CheminCacheFiltre(ins, chemin, sizeof chemin)) return kCacheARefaire;
  bool refuse = false;
  FILE* f = OpenProtectedFile(chemin, &refuse);
  if (f == nullptr) return kCacheARefaire;
  std::vector<uint8_t> octets;
  uint8_t tampon[65536];
  size_t n = 0;
  while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0 && static_cast<int64_t>(octets.size()) < kCacheMax)
    octets.insert(octets.end(), tampon, tampon + n);
  std::fclose(f);
  return LitCacheFiltre(octets.data(), static_cast<int64_t>(octets.size()), ins);
}

bool EcritCacheFiltre(InstrumentRecord* ins) {
  char chemin[kIxelPathBufferSize];
  if (!CheminCacheFiltre(ins, chemin, sizeof chemin)) return false;
  std::vector<uint8_t> octets(kMagie, kMagie + 4);
  const SonsNumeriques& s = ins->sons;
  for (int32_t z = 0; z < kZonesSonsMax; ++z) {
    if (s.travail[z] == nullptr) continue;
    for (int32_t b = 0; b < 2; ++b) {
      Handle h = s.derives[b][z];
      const int32_t l = h != nullptr ? IxelGetHandleSize(h) : 0;
      // A missing copy still writes its zero length, which keeps the reader in step: one zone of
      // 1000 frames with only its first copy takes 4 + 4 + 2022 + 4 = 2034 bytes.
      Ecrit32(&octets, l);
      if (l > 0) octets.insert(octets.end(), reinterpret_cast<const uint8_t*>(*h), reinterpret_cast<const uint8_t*>(*h) + l);
    }
  }
  if (ins->sons.IsCustomDigitalSounds) {
    // An exclusive creation fails on an existing file, so the previous cache has to go first.
    DeleteFileByPath(chemin);
    FILE* f = CreateFileExclusive(chemin);
    if (f == nullptr) return false;
    const bool ok = std::fwrite(octets.data(), 1, octets.size(), f) == octets.size();
    // fclose comes first in the test so that the file is closed after a failed write too, and
    // because buffered bytes may fail only there.
    return std::fclose(f) == 0 && ok;
  }
  SafeReplace r{};
  if (!BeginSafeReplace(&r, chemin, false)) return false;
  const bool ok = std::fwrite(octets.data(), 1, octets.size(), r.file) == octets.size();
  return FinishSafeReplace(&r, ok) != 0 && ok;
}

void SupprimeCacheFiltre(InstrumentRecord* ins) {
  // Without the test for 0, CheminCacheFiltre would hand out a fresh number just to delete a file
  // that was never written.
  if (ins == nullptr || !ins->sons.IsVelocityFiltering || !ins->sons.IsCustomDigitalSounds || ins->numeroCache == 0)
    return;
  char chemin[kIxelPathBufferSize];
  if (CheminCacheFiltre(ins, chemin, sizeof chemin)) DeleteFileByPath(chemin);
}

void InvalideCacheFiltre(const char* path, int32_t entree) {
  if (path == nullptr) return;
  const int64_t date = GetFileModTime(path);
  if (date <= 0) return;
  const std::string dossier = CheminDossierDigitUser();
  if (dossier.empty()) return;
  char nom[256];
  std::snprintf(nom, sizeof nom, "%s-%d.tmp", NomBase().c_str(), static_cast<int>(entree));
  const std::string chemin = dossier + (dossier.back() == '/' ? "" : "/") + nom;
  const int64_t cache = GetFileModTime(chemin.c_str());
  // Equal times keep the cache: a file dated 105 removes a cache dated 100 but not one dated 105.
  if (cache > 0 && cache < date) DeleteFileByPath(chemin.c_str());
}

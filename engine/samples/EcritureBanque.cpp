/*
 * Builds the bytes of a sound base in memory and writes them out as a resource file. OctetsSon and
 * OctetsChaine make the data of single resources, and a caller wraps these in RessourceBanque
 * entries for EcritFichierRessourcesBanque, which replaces the file at the path.
 * AjouteEnregistrementRsd instead appends records to a byte buffer that the caller saves. The byte
 * builders write multi-byte numbers most significant byte first on any host.
 */
#include "engine/samples/EcritureBanque.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

bool EcritFichierRessourcesBanque(const char* path, std::vector<RessourceBanque> resources) {
  std::stable_sort(resources.begin(), resources.end(), [](const RessourceBanque& a, const RessourceBanque& b) {
    return a.type != b.type ? a.type < b.type : a.id < b.id;
  });
  std::remove(path);
  if (CreateResFile(path) != noErr) return false;
  const int16_t ref = OpenResFile(path);
  if (ref < 0) return false;
  const int16_t previous = CurResFile();
  UseResFile(ref);
  bool ok = true;
  for (const RessourceBanque& r : resources) {
    Handle h = IxelNewHandle(static_cast<int32_t>(r.data.size()), FourCC("rsrc"));
    // An empty resource may have a handle without a block, so a null master pointer counts as a
    // failure only when there are bytes to copy.
    if (h == nullptr || (!r.data.empty() && *h == nullptr)) {
      ok = false;
      break;
    }
    if (!r.data.empty()) std::memcpy(*h, r.data.data(), r.data.size());
    AddResource(h, r.type, r.id, r.name.c_str());
    if (ResError() != noErr) {
      ok = false;
      break;
    }
  }
  // The file is closed even after a failed resource, since it must not stay open when it is
  // removed below.
  if (CloseResFile(ref) != noErr) ok = false;
  if (previous > 0 && previous != ref) UseResFile(previous);
  if (!ok) std::remove(path);
  return ok;
}

std::vector<uint8_t> OctetsSon(const EnteteEchantillon& header, const int16_t* samples, int32_t count) {
  std::vector<uint8_t> out(kTailleEnteteEchantillon + (samples ? 2 * static_cast<size_t>(count) : 0));
  EnteteVersGrosBoutiste(header, out.data());
  if (samples != nullptr)
    for (int32_t i = 0; i < count; ++i) {
      out[kTailleEnteteEchantillon + 2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(samples[i]) >> 8);
      out[kTailleEnteteEchantillon + 2 * i + 1] = static_cast<uint8_t>(samples[i]);
    }
  return out;
}

std::vector<uint8_t> OctetsChaine(const char* text) {
  std::vector<uint8_t> out(text, text + std::strlen(text));
  out.push_back(0);
  return out;
}

void AjouteEnregistrementRsd(std::vector<uint8_t>* file, int16_t id, const std::vector<uint8_t>& bytes) {
  const uint32_t n = static_cast<uint32_t>(bytes.size());
  // Id 1 with 300 bytes gives the head 00 01 00 00 01 2C.
  const uint8_t head[6] = {static_cast<uint8_t>(static_cast<uint16_t>(id) >> 8), static_cast<uint8_t>(id),
                           static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                           static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
  file->insert(file->end(), head, head + 6);
  file->insert(file->end(), bytes.begin(), bytes.end());
}

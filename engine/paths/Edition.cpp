#include "engine/paths/Edition.h"

#include <cstdio>
#include <cstring>

#include "engine/paths/Dossiers.h"
#include "engine/paths/VersionApplication.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

char gIdentifiant[64] = "";
void ResetIdentifiant() { gIdentifiant[0] = 0; }
[[maybe_unused]] const bool kIdentifiantReset = RegisterStateReset(StateLayer::kEngine, ResetIdentifiant);

struct Produit {
  const char* nom;
  int16_t code;
  const char* court;
};

// Longer names before their prefixes: the first name the product name begins with wins.
const Produit kProduits[] = {
    {"Tessaro", 0, "TS"},      {"Ariolet Player", 4, "AP"}, {"Ariolet", 1, "AL"},
    {"Paltrix Pro", 3, "PLXP"}, {"Paltrix", 2, "PLXS"},      {"Brenvik", 5, "BK"},
};

const Produit* ProduitCourant() {
  char nom[256];
  CopieNomProduit(nom, sizeof nom);
  for (const Produit& p : kProduits)
    if (std::strncmp(nom, p.nom, std::strlen(p.nom)) == 0) return &p;
  return nullptr;
}

}  // namespace

const char* GetIdentifiantInstallation() {
  int16_t volume = 0;
  int32_t dossier = 0;
  GetCurrentVolAndDir(&volume, &dossier);
  bool ici = VaDossierPreferences() == noErr;
  FILE* f = ici ? OpenFileByPath("setup.cfg", "rb") : nullptr;
  bool lu = false;
  if (f != nullptr) {
    char mot[64];
    lu = std::fscanf(f, "%63s", mot) == 1;
    if (lu) std::snprintf(gIdentifiant, sizeof gIdentifiant, "%s", mot);
    std::fclose(f);
  }
  if (!lu) {
    uint32_t secondes = 0;
    GetDateTime(&secondes);
    uint32_t unix = secondes - static_cast<uint32_t>(kMacEpochOffset);
    std::snprintf(gIdentifiant, sizeof gIdentifiant, "%08x%08x", static_cast<unsigned>(TickCount()),
                  static_cast<unsigned>(unix));
    FILE* w = ici && f == nullptr ? OpenFileByPath("setup.cfg", "wb") : nullptr;
    if (w != nullptr) {
      std::fputs(gIdentifiant, w);
      std::fclose(w);
    }
  }
  SetCurrentFolderByID(volume, dossier);
  return gIdentifiant;
}

int16_t GetCodeEdition() {
  const Produit* p = ProduitCourant();
  return p ? p->code : 6;
}

const char* GetCodeCourtEdition() {
  const Produit* p = ProduitCourant();
  return p ? p->court : "";
}

bool EcritTexteFichier(const char* path, TEHandle text, TextEncodingCode source, TextEncodingCode target) {
  FILE* f = path ? OpenFileByPath(path, "wb") : nullptr;
  if (f == nullptr) return false;
  if (text && (*text)->hText && (*text)->length > 0) {
    Handle h = (*text)->hText;
    int32_t n = 0;
    void* converted = ConvertTextEncoding(*h, 0, (*text)->length, source, target, &n);
    if (converted != nullptr) {
      // Counts are units for UTF-16 targets.
      size_t unite = IsUtf16Charset(target) ? 2 : 1;
      std::fwrite(converted, unite, static_cast<size_t>(n > 0 ? n : 0), f);
      ReleaseConvertedString(converted);
    }
  }
  std::fclose(f);
  return true;
}

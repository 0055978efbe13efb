/*
 * Converts the karaoke settings to and from one config section, limiting the numbers as they are
 * read, and uses the jukebox's file functions for the disk. Reading lays the keys found over the
 * values already in the structure, so a caller sets defaults first and then loads. The text
 * functions borrow the current Cfg handle and give it back before they free their own.
 */
#include "jukebox/ReglagesKaraoke.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/paths/FichiersCfg.h"
#include "jukebox/ReglagesJukebox.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr char kFichierKaraokeCfg[] = "Karaoke.cfg";
// Settings store the index, not the points: index 4 gives 18.
constexpr int16_t kTaillesKaraoke[kNbTaillesKaraoke] = {9, 10, 12, 14, 18, 24, 36, 48, 64};
constexpr int16_t kHauteurMaxKaraoke = 4000;

// Same contract as the jukebox's key reader: false only at the end key. An out-of-range number is
// brought to the nearest limit, so a line height of 5 becomes 12 and a size index of 20 becomes 8.
bool LitCleKaraoke(const char* key, ReglagesKaraoke* r) {
  if (std::strcmp(key, "FinKaraoke") == 0) return false;
  if (std::strcmp(key, "Aire") == 0) {
    CfgLitShorts(&r->aire);
  } else if (std::strcmp(key, "TailleCar") == 0) {
    r->tailleCar = BorneTailleCarKaraoke(CfgLitShort());
  } else if (std::strcmp(key, "IsAffichePositionNote") == 0) {
    // Only the low byte is kept; the writer puts back 0 or 1.
    r->affichePositionNote = static_cast<uint8_t>(CfgLitShort() & 0xFF);
  } else if (std::strcmp(key, "TailleLigneAirePortee") == 0) {
    r->hauteurPortee = std::clamp<int16_t>(CfgLitShort(), 0, kHauteurMaxKaraoke);
  } else if (std::strcmp(key, "TailleLigneDefilanteKaraoke") == 0) {
    r->hauteurLigne = std::clamp<int16_t>(CfgLitShort(), 12, kHauteurMaxKaraoke);
  }
  return true;
}

}  // namespace

// The fields not set here are zero: no area, note position off, and size index 0, which is 9
// points.
void ReglagesKaraokeDefaut(ReglagesKaraoke* r) {
  *r = ReglagesKaraoke{};
  r->hauteurPortee = 64;
  r->hauteurLigne = 24;
}

int16_t BorneTailleCarKaraoke(int16_t index) { return std::clamp<int16_t>(index, 0, kNbTaillesKaraoke - 1); }

int16_t TailleCarKaraoke(int16_t index) { return kTaillesKaraoke[BorneTailleCarKaraoke(index)]; }

// r is not cleared, so it must hold valid values before the call. Text over 1 MB is cut to its
// first megabyte, where the jukebox parser refuses it.
bool LitTexteKaraokeCfg(const std::string& text, ReglagesKaraoke* r) {
  if (text.empty()) return false;
  Handle h = IxelNewHandle(static_cast<int32_t>(std::min<size_t>(text.size(), 1 << 20)), FourCC("kacf"));
  if (h == nullptr) return false;
  // The length is the handle's, not the text's, since the handle may be the shorter of the two.
  std::memcpy(*h, text.data(), static_cast<size_t>(IxelGetHandleSize(h)));
  Handle avant = CfgOuvreHandle(h);
  bool lu = false;
  while (CfgChercheCle("DebutKaraoke", nullptr)) {
    lu = true;
    char cle[64];
    while (CfgLitMot(cle, sizeof cle) && LitCleKaraoke(cle, r)) {
    }
  }
  CfgOuvreHandle(avant);
  IxelDisposeHandle(h);
  return lu;
}

std::string TexteKaraokeCfg(const ReglagesKaraoke& r) {
  Handle h = IxelNewHandle(0, FourCC("kacf"));
  if (h == nullptr) return std::string();
  Handle avant = CfgOuvreHandle(h);
  CfgDebutSection("DebutKaraoke");
  CfgEcritRect("Aire", &r.aire);
  CfgEcritEntier("TailleCar", r.tailleCar);
  CfgEcritEntier("IsAffichePositionNote", r.affichePositionNote ? 1 : 0);
  CfgEcritEntier("TailleLigneAirePortee", r.hauteurPortee);
  CfgEcritEntier("TailleLigneDefilanteKaraoke", r.hauteurLigne);
  CfgFinSection("FinKaraoke");
  CfgEcritCar('\n');
  CfgOuvreHandle(avant);
  std::string texte(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  return texte;
}

// On false from a missing file or section, r is untouched.
bool LitKaraokeCfg(ReglagesKaraoke* r) {
  std::string texte;
  return LitFichierReglagesJukebox(kFichierKaraokeCfg, &texte) && LitTexteKaraokeCfg(texte, r);
}

bool EcritKaraokeCfg(const ReglagesKaraoke& r) { return EcritFichierReglagesJukebox(kFichierKaraokeCfg, TexteKaraokeCfg(r)); }

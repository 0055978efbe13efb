/*
 * Turns the text of Digit.cfg into a ReglagesDigit record and back. Reading hands each key to one
 * function that stores its value when acceptable, then sets the channel count from the speaker
 * mask and recomputes the derived sizes. Both directions work through the Cfg functions' current
 * handle, which is shared state, so each one puts its own handle in place and restores the
 * previous one before disposing of it. Saving builds the whole text in memory first and then
 * replaces the file in the user's folder.
 */
#include "engine/devices/SortiePcm.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersCfg.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr const char* kFichierDigit = "Digit.cfg";

// The test runs on the 64-bit value, before it is narrowed to the field's type, so a number too
// large for the field cannot wrap into the range.
template <typename T>
void Range(T* champ, int64_t v, int64_t min, int64_t max) {
  if (v >= min && v <= max) *champ = static_cast<T>(v);
}

// 61440 is 0xF000, so a shifted rate stays below 0xF0000000 and the two forms never overlap: 44100
// gives 0xAC440000, 96000 gives 0xF0017700.
uint32_t CodeFrequence(int32_t hz) {
  return hz < 61440 ? static_cast<uint32_t>(hz) << 16 : 0xF0000000u + static_cast<uint32_t>(hz);
}

}  // namespace

// The cut points are tested from the highest: 47000 gives 44100, 44000 gives 22050, and anything
// up to 20000, zero and negatives included, gives 11025.
int32_t FrequenceLueDigit(int32_t hz) {
  if (hz >= 96000) return 96000;
  if (hz >= 47001) return 48000;
  if (hz >= 44001) return 44100;
  if (hz >= 20001) return 22050;
  return 11025;
}

// An unknown key also returns true, without its value being read here, so the section goes on
// after it.
bool LitCleReglagesDigit(const char* cle, ReglagesDigit* r) {
  auto est = [cle](const char* nom) { return std::strcmp(cle, nom) == 0; };
  if (est("FinCfgDigit")) return false;
  if (est("SampleRateV2") || est("SampleRate")) {
    r->sampleRate = CodeFrequence(FrequenceLueDigit(CfgLitEntier()));
  } else if (est("NbBits")) {
    const int16_t v = CfgLitShort();
    // A size of 24 becomes 16; zero or a negative one keeps the field.
    if (v > 0) r->bits = static_cast<int16_t>(v <= 8 ? 8 : 16);
  } else if (est("StereoV2") || est("Stereo")) {
    // Only the low byte counts: -1 becomes 255 and is refused, 256 becomes 0 and is stored.
    Range(&r->stereo, CfgLitShort() & 0xFF, 0, 8);
  } else if (est("SpeakerMask")) {
    Range(&r->SpeakerMask, CfgLitEntier(), 1, 0x3FFFF);
  } else if (est("NbVoix")) {
    Range(&r->NbVoix, CfgLitShort(), 1, 4096);
  } else if (est("Qualite")) {
    Range(&r->Qualite, CfgLitShort(), 0, 3);
  } else if (est("FX")) {
    Range(&r->FX, CfgLitShort() & 0xFF, 0, 1);
  } else if (est("MasterTune")) {
    Range(&r->MasterTune, CfgLitShort(), 0, 32767);
  } else if (est("BoucleSample")) {
    Range(&r->BoucleSample, CfgLitShort() & 0xFF, 0, 1);
  } else if (est("DeltaTime")) {
    Range(&r->DeltaTime, CfgLitEntier(), 0, 10000);
  } else if (est("NbTampons")) {
    Range(&r->NbTampons, CfgLitShort(), 1, 64);
  } else if (est("TailleTampons")) {
    Range(&r->TailleTampons, CfgLitShort(), 5, 10000);
  } else if (est("OverflowVoix")) {
    Range(&r->OverflowVoix, CfgLitShort() & 0xFF, 0, 1);
  }
  return true;
}

void CanauxSelonMasque(ReglagesDigit* r) {
  if (r == nullptr) return;
  const int32_t bits = std::popcount(r->SpeakerMask);
  // The field holds the count minus 1: mask 63 has six bits set and gives 5. An empty mask leaves
  // the field as it was.
  if (bits > 0) r->stereo = static_cast<uint8_t>(bits - 1);
  CompteCanauxHautParleurs(r);
}

uint32_t MasqueSelonCanaux(int32_t stereo) {
  // Entry i has i + 1 bits set, so CanauxSelonMasque gives i back: 51 has four bits and is entry
  // 3.
  static const uint32_t kMasques[9] = {4, 3, 11, 51, 59, 63, 319, 1599, 1855};
  return stereo >= 0 && stereo <= 8 ? kMasques[stereo] : 0;
}

bool LitTexteReglagesDigit(const char* text, int32_t size, ReglagesDigit* r) {
  if (text == nullptr || size < 0 || r == nullptr) return false;
  Handle h = IxelNewHandle(size, FourCC("dcfg"));
  if (h == nullptr) return false;
  if (size > 0) std::memcpy(*h, text, static_cast<size_t>(size));
  Handle avant = CfgOuvreHandle(h);
  bool lu = false;
  // Each section found is applied in turn, so a key repeated in a later section replaces the
  // earlier value.
  while (CfgChercheCle("DebugCfgDigit", nullptr)) {
    lu = true;
    char cle[64];
    while (CfgLitMot(cle, sizeof cle) && LitCleReglagesDigit(cle, r)) {
    }
  }
  CfgOuvreHandle(avant);
  IxelDisposeHandle(h);
  // The speaker mask decides the channel count.
  CanauxSelonMasque(r);
  // This comes last because the channel count must be settled first; it also runs when no section
  // was found.
  CalculeFormatSortie(r);
  return lu;
}

std::string TexteReglagesDigit(const ReglagesDigit& r) {
  Handle h = IxelNewHandle(0, FourCC("dcfg"));
  if (h == nullptr) return {};
  Handle avant = CfgOuvreHandle(h);
  const int32_t hz = FrequenceDepuisCode(r.sampleRate);
  CfgDebutSection("DebugCfgDigit");
  // Any rate but the four others is written as 11127, which reads back as 11025.
  CfgEcritLong("SampleRateV2", hz == 96000 || hz == 48000 || hz == 44100 || hz == 22050 ? hz : 11127);
  CfgEcritEntier("NbBits", r.bits);
  CfgEcritEntier("StereoV2", r.stereo);
  CfgEcritEntier("NbVoix", r.NbVoix);
  CfgEcritEntier("Qualite", static_cast<int16_t>(r.Qualite));
  CfgEcritEntier("FX", r.FX);
  CfgEcritEntier("MasterTune", r.MasterTune);
  CfgEcritEntier("BoucleSample", r.BoucleSample);
  CfgEcritLong("DeltaTime", r.DeltaTime);
  CfgEcritEntier("NbTampons", r.NbTampons);
  CfgEcritEntier("TailleTampons", r.TailleTampons);
  CfgEcritEntier("OverflowVoix", r.OverflowVoix);
  CfgEcritEntier("SpeakerMask", static_cast<int16_t>(r.SpeakerMask));
  CfgFinSection("FinCfgDigit");
  CfgEcritCar('\n');
  CfgOuvreHandle(avant);
  // The text is copied out before the handle that holds it is disposed.
  std::string texte(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  return texte;
}

bool EcritReglagesDigit() {
  const std::string texte = TexteReglagesDigit(*GetReglagesDigit());
  bool ok = false;
  SafeReplace r{};
  PushPath("EcritReglagesDigit");
  // The file name has no folder, so the move to the user's folder must succeed before the
  // replacement begins.
  if (!texte.empty() && VaDossierUtilisateur() == noErr && BeginSafeReplace(&r, kFichierDigit)) {
    ok = std::fwrite(texte.data(), 1, texte.size(), r.file) == texte.size();
    // The call stands before the && so that a short write still ends the replacement, with the
    // failure passed to it.
    ok = FinishSafeReplace(&r, ok) && ok;
  }
  PopPath("EcritReglagesDigit");
  return ok;
}

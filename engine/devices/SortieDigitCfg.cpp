#include "engine/devices/SortiePcm.h"

#include <cstdlib>
#include <cstring>

#include "engine/paths/Paths.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The next word as a number (decimal, or hexadecimal after "0x"); false when none.
bool LitNombre(int64_t* out) {
  char mot[64];
  if (!CfgLitMot(mot, sizeof mot)) return false;
  char* fin = nullptr;
  const int64_t v = std::strtoll(mot, &fin, 0);
  if (fin == mot) return false;
  *out = v;
  return true;
}

template <typename T>
void Range(T* champ, int64_t v, int64_t min, int64_t max) {
  if (v >= min && v <= max) *champ = static_cast<T>(v);
}

}  // namespace

bool LitTexteReglagesDigit(const char* text, int32_t size, ReglagesDigit* r) {
  if (text == nullptr || size < 0 || r == nullptr) return false;
  Handle h = IxelNewHandle(size, FourCC("dcfg"));
  if (h == nullptr) return false;
  if (size > 0) std::memcpy(*h, text, static_cast<size_t>(size));
  Handle avant = CfgOuvreHandle(h);
  bool lu = false;
  char cle[64];
  while (CfgLitMot(cle, sizeof cle)) {
    int64_t v = 0;
    const char* k = cle;
    auto est = [k](const char* nom) { return std::strcmp(k, nom) == 0; };
    if (!(est("SampleRateV2") || est("NbBits") || est("StereoV2") || est("SpeakerMask") || est("NbVoix") ||
          est("Qualite") || est("FX") || est("MasterTune") || est("BoucleSample") || est("DeltaTime") ||
          est("NbTampons") || est("TailleTampons") || est("OverflowVoix")))
      continue;
    if (!LitNombre(&v)) continue;
    lu = true;
    if (est("SampleRateV2")) {
      // Only the rates the output knows: 8000 to 96000 Hz in either form.
      const uint32_t code = static_cast<uint32_t>(v);
      const int32_t hz = FrequenceDepuisCode(code);
      if (v >= 0 && v <= 0xFFFFFFFFll && hz >= 8000 && hz <= 96000) r->sampleRate = code;
    } else if (est("NbBits")) {
      if (v == 8 || v == 16) r->bits = static_cast<int16_t>(v);
    } else if (est("StereoV2")) {
      Range(&r->stereo, v, 0, 1);
    } else if (est("SpeakerMask")) {
      Range(&r->SpeakerMask, v, 0, 0x3FFFF);
    } else if (est("NbVoix")) {
      Range(&r->NbVoix, v, 1, 4096);
    } else if (est("Qualite")) {
      Range(&r->Qualite, v, 0, 3);
    } else if (est("FX")) {
      Range(&r->FX, v, 0, 1);
    } else if (est("MasterTune")) {
      Range(&r->MasterTune, v, 0, 32767);
    } else if (est("BoucleSample")) {
      Range(&r->BoucleSample, v, 0, 1);
    } else if (est("DeltaTime")) {
      Range(&r->DeltaTime, v, 0, 10000);
    } else if (est("NbTampons")) {
      Range(&r->NbTampons, v, 1, 64);
    } else if (est("TailleTampons")) {
      Range(&r->TailleTampons, v, 5, 10000);
    } else if (est("OverflowVoix")) {
      Range(&r->OverflowVoix, v, 0, 1);
    }
  }
  CfgOuvreHandle(avant);
  IxelDisposeHandle(h);
  CompteCanauxHautParleurs(r);
  CalculeFormatSortie(r);
  return lu;
}


// Converts a SoundFont 2 bank into the program's folder sound base:
//   make_soundbank <bank.sf2> <sound folder> [<copyright file>]
// writes <sound folder>/Lumo.sdb/ (Lumo.rsr with the version text, one "*.rsl" bank file per
// General MIDI family and per drum kit, "%05d.rsd" sample files for the sounds of one family)
// and <sound folder>/DIZezaru.rsr, and copies the copyright file beside the base.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/samples/EcritureBanque.h"
#include "engine/samples/SoundFont.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// Raised whenever the converter's output changes, so that users' copies are copied again.
constexpr const char* kVersionBanque = "1.0.3";
// The family whose samples lie in "%05d.rsd" files (programs 9 to 16: chromatic percussion).
constexpr int kFamilleFichiersRsd = 1;

struct FichierBanque {
  std::vector<RessourceBanque> resources;
  // ' son' ids by the sample range and header, shared by the sounds of the file.
  std::map<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, int, int, int, int>, int16_t> sons;
  std::map<std::string, int16_t> zonesVues;  // the zone lists written, for references
  int16_t prochainSon = 1;
};

std::vector<int16_t> gDonnees;  // the whole "smpl" chunk

// The speed of the most curved ramp that falls at the slope of a SoundFont ramp of that speed.
// The SoundFont's ramp falls 100 dB in its time; the curved one falls evenly in decibels over
// 20 log10((32767 + 256) / 256) = 42.2 dB, then to nothing, so it takes that share of the time.
int16_t RampeCourbee(int16_t vitesseSoundFont) {
  if (vitesseSoundFont <= 0) return vitesseSoundFont;
  const double chute = 20.0 * std::log10((32767.0 + 256.0) / 256.0);
  return static_cast<int16_t>(std::lround(std::min(9000.0, vitesseSoundFont * 100.0 / chute)));
}

bool LitDonnees(FILE* f, const TablesSoundFont& t) {
  gDonnees.resize(static_cast<size_t>(t.nbEchantillons));
  if (fseeko(f, static_cast<off_t>(t.debutEchantillons), SEEK_SET) != 0) return false;
  std::vector<uint8_t> bytes(gDonnees.size() * 2);
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) return false;
  for (size_t i = 0; i < gDonnees.size(); ++i)
    gDonnees[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return true;
}

EnteteEchantillon Entete(const ZoneConvertieSF& z, bool withData) {
  EnteteEchantillon h{};
  h.flags = kEchantillonPlain;
  h.bits = 16;
  h.rate = z.rate < 61440 ? z.rate << 16 : (z.rate | 0xF0000000u);
  h.octetA = static_cast<int8_t>(z.recordedPitch);
  h.octetB = static_cast<int8_t>(z.rangeMaxPitch);
  h.valeurs[0] = static_cast<int32_t>(z.loopStart);
  h.valeurs[1] = static_cast<int32_t>(z.loopEnd);
  h.valeurs[2] = withData ? static_cast<int32_t>(z.end - z.start) : 0;
  return h;
}

// The level of the bank's samples: the mix adds voices at full scale, so a chord of a few
// notes would clip; the samples keep the headroom a score of several parts needs, at the level
// SoundFont players give the same notes.
constexpr double kNiveauBanque = 0.1;

// The zone's samples at the bank's level less the zone's attenuation (taken at 0.4 of its
// value, as SoundFont players do).
std::vector<int16_t> Niveaux(const ZoneConvertieSF& z) {
  const double g = kNiveauBanque * std::pow(10.0, -0.4 * z.attenuation / 200.0);
  std::vector<int16_t> out(gDonnees.begin() + z.start, gDonnees.begin() + z.end);
  for (int16_t& v : out) v = static_cast<int16_t>(std::lround(std::clamp(v * g, -32768.0, 32767.0)));
  return out;
}

std::vector<uint8_t> Octets(const ZoneConvertieSF& z, bool withData) {
  const std::vector<int16_t> donnees = withData ? Niveaux(z) : std::vector<int16_t>();
  return OctetsSon(Entete(z, withData), withData ? donnees.data() : nullptr, withData ? static_cast<int32_t>(donnees.size()) : 0);
}

bool EcritOctets(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Adds one sound to its bank file: its ' son' samples (or its "%05d.rsd" records), its 'Dgig'
// template (a reference to an earlier sound of the file with the same zones) and its name.
bool AjouteSon(const SonConvertiSF& s, FichierBanque* fb, const std::string& base) {
  const bool rsd = !s.percussion && s.numero / 800 == kFamilleFichiersRsd;
  SampleTemplate tpl{};
  tpl.reference = -1;
  tpl.entete[2] = 1000;
  std::vector<uint8_t> cle;
  std::vector<uint8_t> rsdFile;
  for (int i = 0; i < 256; ++i) tpl.zones[i] = ZoneTemplateVide();
  for (size_t i = 0; i < s.zones.size(); ++i) {
    const ZoneConvertieSF& z = s.zones[i];
    const auto key = std::make_tuple(z.start, z.end, z.loopStart, z.loopEnd, z.rate, z.recordedPitch,
                                     z.rangeMaxPitch, rsd ? 1 : 0, z.attenuation);
    auto it = fb->sons.find(key);
    int16_t id;
    if (it == fb->sons.end()) {
      id = fb->prochainSon++;
      fb->sons[key] = id;
      fb->resources.push_back({FourCC(" son"), id, Octets(z, !rsd), ""});
    } else {
      id = it->second;
    }
    if (rsd) AjouteEnregistrementRsd(&rsdFile, id, Octets(z, true));
    ZoneTemplate& zt = tpl.zones[i];
    zt.sampleId = id;
    zt.AttackSpeed = 9999;
    zt.DecaySpeed = RampeCourbee(z.decaySpeed);
    zt.ReleaseSpeed = RampeCourbee(z.releaseSpeed);
    zt.IsInfiniteLoop = z.isInfiniteLoop;
    // The SoundFont's volume envelope falls evenly in decibels: its decay and release become the
    // most curved ramps the envelope knows, not straight lines, at the SoundFont's slope.
    zt.LogDecayRatio = 100;
    zt.Layer = z.layer;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&zt);
    cle.insert(cle.end(), p, p + sizeof zt);
  }
  tpl.NumberOfDigitalSounds = static_cast<int16_t>(s.zones.size());
  // A melodic sound with the zones of an earlier one borrows them (its samples stay that
  // sound's).
  if (!rsd && !s.percussion) {
    const std::string zones(cle.begin(), cle.end());
    auto seen = fb->zonesVues.find(zones);
    if (seen != fb->zonesVues.end()) {
      tpl.reference = seen->second;
      tpl.NumberOfDigitalSounds = 0;
      for (int i = 0; i < 256; ++i) tpl.zones[i] = ZoneTemplateVide();
    } else {
      fb->zonesVues[zones] = s.numero;
    }
  }
  std::vector<uint8_t> dgig(kTailleTemplate);
  TemplateVersDgig(tpl, dgig.data());
  // The zones past the count are left out of the resource; the loader completes them.
  dgig.resize(92 + 18 * static_cast<size_t>(tpl.NumberOfDigitalSounds));
  fb->resources.push_back({FourCC("Dgig"), s.numero, std::move(dgig), s.name});
  fb->resources.push_back({FourCC("STRc"), s.numero, OctetsChaine(s.name), ""});
  if (rsd) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.rsd", s.numero);
    if (!EcritOctets(base + "/" + name, rsdFile)) return false;
  }
  return true;
}

bool EstCategorieStandard(int kit) {
  for (int k : {0, 8, 16, 24, 25, 26, 32, 40, 48, 56})
    if (k == kit) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_soundbank <bank.sf2> <sound folder> [<copyright file>]\n");
    return 2;
  }
  FILE* f = std::fopen(argv[1], "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "make_soundbank: cannot read %s\n", argv[1]);
    return 1;
  }
  TablesSoundFont tables;
  const int16_t lu = LitTablesSoundFontDans(f, &tables);
  if (lu != 1 || tables.debutEchantillons < 0 || tables.phdr.empty() ||
      tables.shdr.empty() || !LitDonnees(f, tables)) {
    std::fprintf(stderr, "make_soundbank: %s is not a usable SoundFont 2 bank\n", argv[1]);
    std::fclose(f);
    return 1;
  }
  std::fclose(f);
  const std::vector<SonConvertiSF> sons = ConvertitPresetsSF(tables);

  const std::string dossier = argv[2];
  const std::string base = dossier + "/Lumo.sdb";
  MakeFolderPath(base.c_str());
  std::map<std::string, FichierBanque> fichiers;
  std::map<int, std::string> nomsKits;
  std::map<int16_t, bool> numeros;
  for (const SonConvertiSF& s : sons) {
    // Two presets of one sound number: the first is kept.
    if (numeros[s.numero]) continue;
    numeros[s.numero] = true;
    char name[32];
    if (s.percussion) {
      std::snprintf(name, sizeof name, "Kit%03d.rsl", s.kit);
      for (const EnregistrementPresetSF& p : tables.phdr)
        if (p.bank == 128 && p.program == s.kit) nomsKits[s.kit] = p.name;
    } else {
      std::snprintf(name, sizeof name, "Family%02d.rsl", s.numero / 800);
    }
    if (!AjouteSon(s, &fichiers[name], base)) {
      std::fprintf(stderr, "make_soundbank: cannot write the sample files of sound %d\n", s.numero);
      return 1;
    }
  }
  for (auto& [kit, nom] : nomsKits) {
    if (EstCategorieStandard(kit)) continue;
    char name[32];
    std::snprintf(name, sizeof name, "Kit%03d.rsl", kit);
    fichiers[name].resources.push_back({FourCC("Dset"), static_cast<int16_t>(kit), OctetsChaine(nom.c_str()), ""});
  }
  bool ok = EcritFichierRessourcesBanque((base + "/Lumo.rsr").c_str(),
                                         {{FourCC("STRc"), 1000, OctetsChaine(kVersionBanque), ""}});
  for (auto& [name, fb] : fichiers) ok = ok && EcritFichierRessourcesBanque((base + "/" + name).c_str(), fb.resources);
  ok = ok && EcritFichierRessourcesBanque((dossier + "/DIZezaru.rsr").c_str(), {});
  if (ok && argc > 3) {
    FILE* in = std::fopen(argv[3], "rb");
    std::vector<uint8_t> bytes;
    if (in != nullptr) {
      uint8_t buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
      std::fclose(in);
    }
    ok = in != nullptr && EcritOctets(dossier + "/Lumo-copyright.txt", bytes);
  }
  if (!ok) {
    std::fprintf(stderr, "make_soundbank: cannot write the base in %s\n", base.c_str());
    return 1;
  }
  std::printf("make_soundbank: %zu sounds in %zu bank files\n", sons.size(), fichiers.size());
  return 0;
}

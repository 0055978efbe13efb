// ABC files: the first byte chooses the reading (low two bits: the whole file with the tune
// choice answering the row of bits 2-7, one tune by the index of bits 2-7, a tune search by the
// title of the file's first T: line, and the music alone behind a header of its own); the
// rest is the text. A file that builds a score is exported, and the export read again.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzDocument.h"
#include "engine/stream/FluxMemoire.h"
#include "formats/abc/FichiersAbc.h"

namespace {
int32_t gLigne = 0;
int32_t ChoixFuzz(const std::vector<std::string>& titres) {
  return titres.empty() ? -1 : gLigne % static_cast<int32_t>(titres.size() + 1) - 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choix = data[0];
  std::string texte(reinterpret_cast<const char*>(data + 1), size - 1);
  const int32_t mode = choix & 3;
  if (mode == 2) {
    const std::string chemin = fuzzsupport::HomeFile("search.abc");
    FILE* f = std::fopen(chemin.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(texte.data(), 1, texte.size(), f);
    std::fclose(f);
    const size_t t = texte.find("T:");
    const std::string titre = t == std::string::npos ? "x" : texte.substr(t + 2, texte.find('\n', t) - t - 2);
    const int32_t n = ChercheMorceauAbc(chemin.c_str(), titre.c_str());
    FUZZ_CHECK(n >= -1);
    return 0;
  }
  if (mode == 3) texte = "X:1\nT:Fuzz\nM:4/4\nL:1/8\nK:C\n" + texte;
  gLigne = choix >> 2;
  SetChoixMorceauAbc(ChoixFuzz);
  DocumentPartition* doc = fuzzsupport::NewDocument();
  std::snprintf(doc->path, sizeof doc->path, "%s", fuzzsupport::HomeFile("in.abc").c_str());
  PartitionHandle avant = doc->currentScore;
  OuvreFluxTampon(texte.data(), static_cast<int32_t>(texte.size()));
  const bool lu = LibereDataPartie(doc, mode == 1 ? static_cast<int16_t>(choix >> 2) : -1, nullptr);
  RestaureFlux();
  FUZZ_CHECK(doc->currentScore == avant);
  if (lu) {
    Handle h = IxelNewHandle(0, FourCC("fuzz"));
    OuvreFluxMemoire(h);
    const bool ecrit = ExporteAbc(doc);
    const int32_t n = FermeFluxMemoire();
    FUZZ_CHECK(ecrit);
    if (n > 0) {
      std::vector<char> octets(*h, *h + n);
      DocumentPartition* encore = fuzzsupport::NewDocument();
      std::snprintf(encore->path, sizeof encore->path, "%s", fuzzsupport::HomeFile("again.abc").c_str());
      OuvreFluxTampon(octets.data(), n);
      LibereDataPartie(encore, -1, nullptr);
      RestaureFlux();
      fuzzsupport::FreeDocument(encore, true);
    }
    IxelDisposeHandle(h);
  }
  SetChoixMorceauAbc(nullptr);
  fuzzsupport::FreeDocument(doc, true);
  return 0;
}

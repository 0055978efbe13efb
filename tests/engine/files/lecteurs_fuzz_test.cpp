// Replays the seed corpora of the score-file readers (tests/corpus/<reader>/) and
// seeded mutations of them and of writer-made seeds through the fuzz targets; the
// sanitizers watch for every fault.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FuzzLecteurs.h"
#include "engine/paths/FichiersCfg.h"
#include "support/Mutator.h"
#include "support/TestEnvironment.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Target = std::function<void(const uint8_t*, size_t)>;

// A missing folder gives an empty list rather than an error here; Replay is what turns that into a
// test failure. A file that cannot be opened is skipped.
std::vector<Bytes> Corpus(const std::string& reader) {
  std::string dir = testsupport::SourceDir() + "/tests/corpus/" + reader;
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.' && std::string(e->d_name) != "README") names.push_back(e->d_name);
    closedir(d);
  }
  // readdir gives names in no set order. Replay picks seeds by index, so without the sort the same
  // mutation sequence would hit different files from one machine to the next.
  std::sort(names.begin(), names.end());
  std::vector<Bytes> files;
  for (const std::string& n : names) {
    FILE* f = fopen((dir + "/" + n).c_str(), "rb");
    if (f == nullptr) continue;
    Bytes b;
    // The int keeps EOF apart from a data byte of 0xFF, which would otherwise end the read early.
    for (int c; (c = getc(f)) != EOF;) b.push_back(static_cast<unsigned char>(c));
    fclose(f);
    files.push_back(b);
  }
  return files;
}

// Each seed first runs unchanged, then come the mutated rounds. The mutator starts from a
// constant, so a failing round comes back on the next run as long as the seeds and their order are
// the same.
void Replay(const std::string& reader, std::vector<Bytes> seeds, const Target& target, int rounds) {
  std::vector<Bytes> corpus = Corpus(reader);
  EXPECT_FALSE(corpus.empty()) << "tests/corpus/" << reader;
  seeds.insert(seeds.end(), corpus.begin(), corpus.end());
  // EXPECT_FALSE does not stop the function, and the modulo below would divide by zero with no
  // seeds.
  if (seeds.empty()) return;
  for (const Bytes& s : seeds) target(s.data(), s.size());
  testsupport::Mutator m(20261217);
  for (int i = 0; i < rounds; ++i) {
    const Bytes& seed = seeds[m.Next() % seeds.size()];
    Bytes v = m.Mutate(seed);
    target(v.data(), v.size());
  }
}

Bytes CodedLZW(const Bytes& data) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buffer, &size);
  DebutCodageLZW();
  for (unsigned char b : data) EcritCarLZW(b, f);
  TermineCodageLZW(f);
  // open_memstream settles buffer and size only on a flush or close, so both are read after this;
  // the buffer is then ours to free.
  fclose(f);
  Bytes out(buffer, buffer + size);
  free(buffer);
  return out;
}

Bytes Packed(const Bytes& data) {
  Bytes source = data;
  PackedStream* in = NouveauCodeurPtr(source.data(), static_cast<int32_t>(source.size()), 0, false);
  Handle h = IxelNewHandle(0, FourCC("test"));
  PackedStream* out = NouveauCodeurHandle(h, 0, true);
  CompresseFluxRappel(in, static_cast<int32_t>(data.size()), out);
  LibereAvecFermeture(out);
  LibereAvecFermeture(in);
  // Read after both streams are released: the handle started at size 0, and its block can move as
  // it grows.
  Bytes packed(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + IxelGetHandleSize(h));
  IxelDisposeHandle(h);
  return packed;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(LecteursFuzz, DecodeurLZW) {
  std::mt19937 r(3);
  Bytes random(3000);
  for (auto& b : random) b = static_cast<unsigned char>(r() % 4);
  // Four byte values make repeats frequent. ABABABA splits in LZW into A, B, AB, ABA, where the
  // last code is used as soon as it is defined.
  Replay("lzw", {CodedLZW(random), CodedLZW(Text("ABABABA"))}, fuzz::DecodeurLZW, 3000);
}

TEST(LecteursFuzz, LecteurCfg) {
  Handle h = IxelNewHandle(0, FourCC("test"));
  Handle before = CfgOuvreHandle(h);
  CfgDebutSection("Debut");
  CfgEcritEntier("a", -5);
  CfgEcritChaine("b", "text");
  CfgEcritHex("c", "0123456789", 10);
  CfgEcritCleOctets("d", "xyz", 3);
  CfgEcritCleDonneesEchappees("e", h);
  CfgFinSection("Fin");
  // Puts the previous handle back before h is disposed of, so the writer is not left on freed
  // memory.
  CfgOuvreHandle(before);
  Bytes written(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + IxelGetHandleSize(h));
  IxelDisposeHandle(h);
  Replay("cfg", {written}, fuzz::LecteurCfg, 4000);
}

TEST(LecteursFuzz, DecodeurTexteStyle) {
  testing::internal::CaptureStdout();  // damaged blocks print their message
  Replay("styled_text", {}, fuzz::DecodeurTexteStyle, 4000);
  // Ends the capture and drops the text; googletest allows one stdout capture at a time, and the
  // next test starts its own.
  testing::internal::GetCapturedStdout();
}

TEST(LecteursFuzz, LecteurChamps) {
  testing::internal::CaptureStdout();  // damaged styled strings print their message
  Replay("fields", {}, fuzz::LecteurChamps, 3000);
  testing::internal::GetCapturedStdout();
}

TEST(LecteursFuzz, ExpanseurPacked) {
  std::mt19937 r(9);
  Bytes random(2500);
  for (auto& b : random) b = static_cast<unsigned char>(r());
  // With blocks of 1200 bytes, 2500 gives two full blocks and 100 bytes, 1201 a full block and a
  // single byte, and the empty input no block.
  Replay("packed", {Packed(random), Packed({}), Packed(Bytes(1201, 7))}, fuzz::ExpanseurPacked, 1500);
}

}  // namespace

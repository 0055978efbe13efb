// A block's last piece parsed on the packer's worker thread while the main thread makes its bytes
// page by page. Built with ThreadSanitizer (TESSARO_TSAN), a race found fails the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/files/CompressionBlocs.h"
#include "support/UnSeulCoeur.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Drawing lines of one page: the same words with other numbers.
Bytes Page(size_t n, uint32_t seed) {
  Bytes v;
  char ligne[96];
  uint32_t x = seed | 1;
  while (v.size() < n) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const int k = std::snprintf(ligne, sizeof ligne, "<path d=\"M%u %u L%u %u\"/>\r\n", x % 1000, (x >> 10) % 700,
                                (x >> 3) % 1000, (x >> 20) % 9);
    v.insert(v.end(), ligne, ligne + k);
  }
  return v;
}

Bytes BytesOf(Handle h) {
  if (h == nullptr) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(p, p + IxelGetHandleSize(h));
}

// The pages go to the worker as they are made (more at once than it may hold: the maker waits
// for it); the block packed with its parse is the block packed alone and unpacks to the bytes.
TEST(PaquetEnCours, PagesParsedBesideTheirMakingPackAsTheBlockAlone) {
  PaquetEnCours* paquet = OuvrePaquetEnCours(64 << 10);
  if (paquet == nullptr) GTEST_SKIP() << "one core";
  const Bytes entete = Page(30000, 99);
  Bytes corps;
  for (uint32_t p = 1; corps.size() < (5u << 20); ++p) {
    const Bytes page = Page(40000 + (p * 7919) % 200000, p);
    AjoutePaquetEnCours(paquet, page.data(), static_cast<int32_t>(page.size()));
    corps.insert(corps.end(), page.begin(), page.end());
  }
  int64_t longueur = 0;
  AnalyseSuiteLZH* analyse = FermePaquetEnCours(paquet, &longueur);
  ASSERT_NE(analyse, nullptr);
  EXPECT_EQ(longueur, static_cast<int64_t>(corps.size()));
  Bytes image = entete;
  image.insert(image.end(), corps.begin(), corps.end());
  const Bytes avant = Page(63, 5), apres = Page(20, 6);
  const void* pieces[3] = {avant.data(), image.data(), apres.data()};
  const int32_t longueurs[3] = {static_cast<int32_t>(avant.size()), static_cast<int32_t>(image.size()),
                                static_cast<int32_t>(apres.size())};
  Handle seul = CompresseBlocLZHPieces(3, pieces, longueurs);
  Handle suite = CompresseBlocLZHPiecesSuite(3, pieces, longueurs, 1, analyse);
  // The same block packed on a worker while this thread allocates and frees handles.
  BlocEnFond* fond = LanceBlocLZHPiecesSuite(3, pieces, longueurs, 1, analyse);
  ASSERT_NE(fond, nullptr);
  for (int k = 0; k < 2000; ++k) IxelDisposeHandle(IxelNewHandle(1000 + k, FourCC("test")));
  Handle enFond = TermineBlocEnFond(fond);
  LibereAnalysePaquet(analyse);
  ASSERT_NE(seul, nullptr);
  ASSERT_NE(suite, nullptr);
  EXPECT_TRUE(BytesOf(seul) == BytesOf(suite));
  EXPECT_TRUE(BytesOf(seul) == BytesOf(enFond));
  IxelDisposeHandle(enFond);
  Handle h = DecodeAR(*suite, IxelGetHandleSize(suite));
  Bytes tout = avant;
  tout.insert(tout.end(), image.begin(), image.end());
  tout.insert(tout.end(), apres.begin(), apres.end());
  EXPECT_TRUE(BytesOf(h) == tout);
  for (Handle x : {seul, suite, h}) IxelDisposeHandle(x);
}

// Fewer bytes than the threshold start no worker, and a process held to one core gets no
// packing beside nor a block packed on a worker: the caller packs in place.
TEST(PaquetEnCours, FewBytesOrOneCorePackInPlace) {
  PaquetEnCours* paquet = OuvrePaquetEnCours(1 << 20);
  if (paquet != nullptr) {
    const Bytes page = Page(5000, 3);
    AjoutePaquetEnCours(paquet, page.data(), static_cast<int32_t>(page.size()));
    int64_t longueur = 0;
    EXPECT_EQ(FermePaquetEnCours(paquet, &longueur), nullptr);
    EXPECT_EQ(longueur, -1);
  }
  testsupport::UnSeulCoeur un;
  ASSERT_TRUE(un.tenu);
  EXPECT_EQ(OuvrePaquetEnCours(0), nullptr);
  const Bytes page = Page(5000, 4);
  const void* piece = page.data();
  const int32_t n = static_cast<int32_t>(page.size());
  EXPECT_EQ(LanceBlocLZHPiecesSuite(1, &piece, &n, -1, nullptr), nullptr);
}

}  // namespace

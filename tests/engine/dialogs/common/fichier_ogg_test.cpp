// An Ogg Vorbis file decoded into a temporary file: named by its extension in any case, its
// samples those of the decoder, and nothing left behind when it does not decode.
#include "engine/dialogs/common/FichierOgg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/codecs/Codecs.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/utils/FichiersTemporaires.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

namespace fs = std::filesystem;

// Counts only regular files, so a subfolder in the temporary directory does not change the number.
// The test compares one count with another taken after the failed loads, which makes files already
// lying there harmless.
size_t FichiersTemporaires() {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(GetCheminDossierTemporaire())) n += e.is_regular_file() ? 1 : 0;
  return n;
}

// Reads the slot from its start in one go. A negative size is taken as 0, and an empty file, a
// failed seek or a short read gives an empty vector, which cannot equal the non-empty reference.
std::vector<uint8_t> Contenu(int16_t slot) {
  std::vector<uint8_t> v(static_cast<size_t>(std::max(TailleFichierTemporaire(slot), 0)));
  if (v.empty() || SetPosFichierTemporaire(slot, 0) != 0 ||
      LitFichierTemporaire(v.data(), 1, static_cast<int32_t>(v.size()), slot) != static_cast<int32_t>(v.size()))
    v.clear();
  return v;
}

TEST(FichierOgg, TheOggExtensionInAnyCaseDecodesAndADamagedFileLeavesNothing) {
  for (const char* p : {"sox", "oggenc"})
    if (!fs::exists(std::string("/usr/bin/") + p)) GTEST_SKIP() << p << " is not installed";
  ASSERT_TRUE(InitDossierTemporaire());
  testsupport::TempFolder dir;
  ASSERT_EQ(testsupport::RunProgram({"sox", "-n", "-r", "22050", "-b", "16", "-c", "2", dir.Sub("t.wav"), "synth",
                                     "0.5", "sine", "440"},
                                    "", dir.Sub("sox.err")),
            0);
  ASSERT_EQ(testsupport::RunProgram({"oggenc", "-Q", "-o", dir.Sub("t.ogg"), dir.Sub("t.wav")}, "", dir.Sub("oggenc.err")), 0);
  const std::vector<uint8_t> octets = testsupport::ReadFile(dir.Sub("t.ogg"));
  ASSERT_FALSE(octets.empty());
  // The two copies differ only in name: one has the extension in capitals, the other ends in the
  // same three letters without a dot.
  fs::copy_file(dir.Sub("t.ogg"), dir.Sub("x.OGG"));
  fs::copy_file(dir.Sub("t.ogg"), dir.Sub("xogg"));

  // The samples are the decoder's, with its format.
  int32_t rateMemoire = 0;
  bool stereoMemoire = false;
  Handle attendu = DecodeOggMemoire(octets.data(), static_cast<int32_t>(octets.size()), 1 << 24, &rateMemoire, &stereoMemoire);
  ASSERT_NE(attendu, nullptr);
  // The samples are copied out before the handle is disposed of, as the pointers into it are of no
  // use afterwards.
  const std::vector<uint8_t> reference(reinterpret_cast<uint8_t*>(*attendu), reinterpret_cast<uint8_t*>(*attendu) + IxelGetHandleSize(attendu));
  IxelDisposeHandle(attendu);
  int32_t rate = 0;
  bool stereo = false, sign = false;
  int16_t bits = 0;
  const int16_t slot = ChargeFichierOgg(dir.Sub("x.OGG").c_str(), &rate, &stereo, &bits, &sign);
  ASSERT_GT(slot, 0);
  EXPECT_EQ(rate, 22050);
  EXPECT_TRUE(stereo);
  EXPECT_EQ(bits, 16);
  EXPECT_TRUE(sign);
  EXPECT_EQ(Contenu(slot), reference);
  // The slot is given back before the count below is taken, so that the comparison concerns the
  // three refused loads alone.
  TempDispose(slot);

  // No dot before "ogg", a missing file and damaged bytes: nothing, and no temporary file left.
  const size_t avant = FichiersTemporaires();
  EXPECT_EQ(ChargeFichierOgg(dir.Sub("xogg").c_str(), &rate, &stereo, &bits, &sign), 0);
  EXPECT_EQ(ChargeFichierOgg(dir.Sub("absent.ogg").c_str(), &rate, &stereo, &bits, &sign), 0);
  // The first page of a Vorbis stream takes 58 bytes (27 of header, one segment length, 30 of
  // identification), so 60 bytes keep it whole and the filler damages what follows. The file thus
  // starts as a real one and fails further on.
  std::vector<uint8_t> abime(octets.begin(), octets.begin() + 60);
  abime.resize(4096, 0x5A);
  testsupport::WriteFile(dir.Sub("abime.ogg"), abime);
  EXPECT_EQ(ChargeFichierOgg(dir.Sub("abime.ogg").c_str(), &rate, &stereo, &bits, &sign), 0);
  EXPECT_EQ(FichiersTemporaires(), avant);
}

}  // namespace

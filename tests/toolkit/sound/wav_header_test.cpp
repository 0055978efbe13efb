// The toolkit's WAV header calls are the one reader and writer: the plain and extensible
// forms and the loop chunks are made and read back alike, and an outside reader takes them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/FichiersWav.h"
#include "toolkit/sound/IxelWav.h"

TEST(EnteteWavBoiteAOutils, HeadersMadeAndReadByTheOneWavModule) {
  struct Cas {
    int32_t rate;
    int16_t bits, channels;
    int32_t loopStart, loopEnd;
    size_t taille;  // header bytes
  };
  const Cas cas[] = {
      {44100, 16, 2, 0, 0, 44},
      {22050, 8, 1, 0, 0, 44},
      {48000, 16, 2, 0, 0, 68},  // extensible above 44100 Hz
      {44100, 24, 1, 0, 0, 68},
      {44100, 16, 4, 0, 0, 68},
      {44100, 16, 1, 1000, 5000, 44 + 144},  // cue points and a sampler loop
  };
  testsupport::TempFolder dossier;
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.rate) + "/" + std::to_string(c.bits) + "/" + std::to_string(c.channels));
    const int32_t trames = 100;
    int32_t octets = 0;
    Handle h = MakeWavHeader(c.rate, c.bits, c.channels, 0, trames, c.loopStart, c.loopEnd, 0, &octets);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(static_cast<size_t>(IxelGetHandleSize(h)), c.taille);
    EXPECT_EQ(octets, trames * c.channels * c.bits / 8);
    std::vector<uint8_t> image(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + IxelGetHandleSize(h));
    IxelDisposeHandle(h);
    image.resize(image.size() + static_cast<size_t>(octets), 0);
    const uint8_t* p = image.data();
    int32_t taille = 0, rate = 0;
    int16_t bits = 0, canaux = 0;
    ASSERT_TRUE(ParseWavHeader(&p, static_cast<int32_t>(image.size()), &taille, &rate, &bits, &canaux));
    EXPECT_EQ(p - image.data(), static_cast<ptrdiff_t>(c.taille));
    EXPECT_EQ(taille, octets);
    EXPECT_EQ(rate, c.rate);
    EXPECT_EQ(bits, c.bits);
    EXPECT_EQ(canaux, c.channels);
    InfosEnteteWav e;
    ASSERT_EQ(LitEnteteWavMemoire(image.data(), image.size(), &e), ErreurWav::kAucune);
    if (c.loopEnd != 0) {
      EXPECT_EQ(e.debutBoucle, c.loopStart);
      EXPECT_EQ(e.finBoucle & 0xFFFFFF, c.loopEnd);
      // Outside readers take the sampler loop's end and the second cue point as the loop's
      // last sample.
      const auto le32 = [&image](size_t at) {
        return image[at] | image[at + 1] << 8 | image[at + 2] << 16 | static_cast<uint32_t>(image[at + 3]) << 24;
      };
      const auto chunk = [&image](const char* id) {
        for (size_t i = 12; i + 4 <= image.size(); ++i)
          if (std::memcmp(image.data() + i, id, 4) == 0) return i;
        return size_t{0};
      };
      ASSERT_GT(chunk("loop"), 0u);
      EXPECT_EQ(le32(chunk("loop") + 12), static_cast<uint32_t>(c.loopEnd - 1));
      EXPECT_EQ(le32(chunk("cue ") + 12 + 24 + 20), static_cast<uint32_t>(c.loopEnd - 1));
      EXPECT_EQ(le32(chunk("smpl") + 8 + 36 + 8), static_cast<uint32_t>(c.loopStart));
      EXPECT_EQ(le32(chunk("smpl") + 8 + 36 + 12), static_cast<uint32_t>(c.loopEnd - 1));
    }
    // sox reads every header written.
    const std::string chemin = dossier.File("h.wav");
    FILE* f = std::fopen(chemin.c_str(), "wb");
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    if (testsupport::RunProgram({"sh", "-c", "command -v sox >/dev/null"}) == 0) {
      EXPECT_EQ(testsupport::RunProgram({"sox", "--i", "-r", chemin}, dossier.File("r.out"), dossier.File("r.err")), 0);
      EXPECT_EQ(testsupport::ReadFileText(dossier.File("r.out")), std::to_string(c.rate) + "\n");
    }
  }
  // A data chunk before the format chunk reads all the same.
  std::vector<uint8_t> inverse = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 4, 0, 0, 0,
                                  1, 2, 3, 4, 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0,
                                  0x88, 0x58, 1, 0, 2, 0, 16, 0};
  const uint8_t* q = inverse.data();
  int32_t taille = 0, rate = 0;
  int16_t bits = 0, canaux = 0;
  ASSERT_TRUE(ParseWavHeader(&q, static_cast<int32_t>(inverse.size()), &taille, &rate, &bits, &canaux));
  EXPECT_EQ(q - inverse.data(), 20);
  EXPECT_EQ(taille, 4);
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(canaux, 1);
  // Bytes that are not a WAV image, or are cut before their data, are refused.
  const uint8_t texte[] = "RIFF\x10\0\0\0WAVEfmt ";
  const uint8_t* p = texte;
  EXPECT_FALSE(ParseWavHeader(&p, sizeof texte - 1, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(p, texte);
}

// The format body alone: plain PCM in 16 bytes, the extensible form in 40 with the speaker
// mask given; the header's own body is the same bytes.
TEST(EnteteWavBoiteAOutils, FormatBodiesPlainAndExtensible) {
  Handle plain = FormatWav(22050, 16, 2, 3);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(IxelGetHandleSize(plain), 16);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*plain);
  EXPECT_EQ(p[0] | p[1] << 8, 1);
  EXPECT_EQ(p[12] | p[13] << 8, 4);  // block align
  Handle etendu = FormatWav(96000, 24, 1, 1);
  ASSERT_NE(etendu, nullptr);
  ASSERT_EQ(IxelGetHandleSize(etendu), 40);
  const uint8_t* q = reinterpret_cast<const uint8_t*>(*etendu);
  EXPECT_EQ(q[0] | q[1] << 8, 0xFFFE);
  EXPECT_EQ(q[20], 1);
  const std::vector<uint8_t> entete = ConstruitEnteteWav(96000, 24, 1, 10, 0, 0, -1, nullptr);
  const std::vector<uint8_t> attendu = CorpsFormatWav(96000, 24, 1, 4);
  ASSERT_GE(entete.size(), 20 + attendu.size());
  EXPECT_EQ(std::vector<uint8_t>(entete.begin() + 20, entete.begin() + 20 + static_cast<ptrdiff_t>(attendu.size())), attendu);
  testsupport::TempFolder dossier;
  const std::string chemin = dossier.Sub("h.bin");
  FILE* f = std::fopen(chemin.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(EcritHandleFichier(etendu, f));
  EXPECT_FALSE(EcritHandleFichier(nullptr, f));
  std::fclose(f);
  EXPECT_EQ(testsupport::ReadFile(chemin).size(), 40u);
  IxelDisposeHandle(plain);
  IxelDisposeHandle(etendu);
}

// The header in a handle: the given speaker mask in the extensible format, a unity note of 0
// written as 60 with a loop, the data size given back, and a file read back whole.
TEST(EnteteWavBoiteAOutils, HeaderHandleWithItsSpeakerMaskAndUnityNote) {
  int32_t taille = -1;
  Handle h = EnteteWav(48000, 24, 2, 0x33, 5, 1, 4, 0, &taille);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(taille, 30);
  const std::vector<uint8_t> octets(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + IxelGetHandleSize(h));
  const std::vector<uint8_t> format = CorpsFormatWav(48000, 24, 2, 0x33);
  ASSERT_GE(octets.size(), 20 + format.size());
  EXPECT_EQ(std::vector<uint8_t>(octets.begin() + 20, octets.begin() + 20 + static_cast<ptrdiff_t>(format.size())), format);
  const std::string texte(octets.begin(), octets.end());
  const size_t smpl = texte.find("smpl");
  ASSERT_NE(smpl, std::string::npos);
  EXPECT_EQ(octets[smpl + 8 + 12], 60);
  EXPECT_EQ(texte.substr(octets.size() - 8, 4), "data");
  std::vector<uint8_t> image = octets;
  image.resize(octets.size() + 30, 0);
  InfosEnteteWav lu;
  ASSERT_EQ(LitEnteteWavMemoire(image.data(), image.size(), &lu), ErreurWav::kAucune);
  EXPECT_EQ(lu.frequence, 48000);
  EXPECT_EQ(lu.canaux, 2);
  EXPECT_EQ(lu.tailleDonnees, 30);
  EXPECT_EQ(lu.hauteurEnregistree, 60);
  IxelDisposeHandle(h);
  // Without a loop and with a plain format: the bytes of the vector form.
  Handle simple = EnteteWav(22050, 16, 1, 0x4, 7, 0, 0, 0, nullptr);
  ASSERT_NE(simple, nullptr);
  const std::vector<uint8_t> attendu = ConstruitEnteteWav(22050, 16, 1, 7, 0, 0, -1, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(*simple), reinterpret_cast<uint8_t*>(*simple) + IxelGetHandleSize(simple)), attendu);
  IxelDisposeHandle(simple);
}

// A whole file's samples come back in a handle with its format; a file that is no WAV file,
// or a missing one, gives none.
TEST(EnteteWavBoiteAOutils, SampleBytesOfAFile) {
  testsupport::TempFolder dossier;
  const std::string chemin = dossier.Sub("s.wav");
  int32_t octets = 0;
  std::vector<uint8_t> image = ConstruitEnteteWav(22050, 8, 2, 3, 0, 0, -1, &octets);
  ASSERT_EQ(octets, 6);
  const uint8_t echantillons[6] = {1, 2, 3, 4, 5, 6};
  image.insert(image.end(), echantillons, echantillons + 6);
  testsupport::WriteFile(chemin, image);
  int32_t rate = 0;
  bool stereo = false, sign = true;
  int16_t bits = 0;
  Handle h = ChargeDonneesWav(chemin.c_str(), &rate, &stereo, &bits, &sign);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + IxelGetHandleSize(h)),
            std::vector<uint8_t>(echantillons, echantillons + 6));
  EXPECT_EQ(rate, 22050);
  EXPECT_TRUE(stereo);
  EXPECT_EQ(bits, 8);
  EXPECT_FALSE(sign);
  IxelDisposeHandle(h);
  testsupport::WriteFile(chemin, std::vector<uint8_t>(60, 'x'));
  EXPECT_EQ(ChargeDonneesWav(chemin.c_str(), &rate, &stereo, &bits, &sign), nullptr);
  EXPECT_EQ(ChargeDonneesWav(dossier.Sub("none.wav").c_str(), &rate, &stereo, &bits, &sign), nullptr);
}

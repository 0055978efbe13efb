// The MP3 and Ogg Vorbis writers of a render, checked by outside readers: ffprobe's codec,
// channels and rate, mpg123 and mp3val on the MP3 files, ogginfo's nominal rate and oggdec's
// length on the Ogg files; the chunks fed to the encoder and the qualities' descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/samples/Samples.h"
#include "engine/utils/FichiersTemporaires.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"

namespace {

bool Present(const char* p) { return std::filesystem::exists(std::string("/usr/bin/") + p); }

// Two seconds of a 440 Hz tone, 16-bit, interleaved.
std::vector<int16_t> Ton(int32_t rate, int32_t channels, double secondes = 2.0) {
  const int32_t n = static_cast<int32_t>(rate * secondes);
  std::vector<int16_t> s(static_cast<size_t>(n) * channels);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t c = 0; c < channels; ++c)
      s[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * (c + 1) * i / rate));
  return s;
}

// Writes the samples in blocks of 10000 bytes through a writer's three calls.
bool EcritCompresse(const std::string& path, int32_t kind, int32_t quality, int32_t rate, int32_t channels,
                    const std::vector<int16_t>& s) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  SortieFichierAudio out{nullptr, static_cast<int16_t>(channels - 1), channels == 1 ? 4 : 3,
                         CodeFrequenceEchantillon(rate), 16, static_cast<uint32_t>(quality), f};
  const bool mp3 = kind == kTypeAudioMp3;
  bool ok = mp3 ? DebutMP3Rendu(&out) : DebutOgg(&out);
  const auto* b = reinterpret_cast<const uint8_t*>(s.data());
  const int32_t total = static_cast<int32_t>(s.size() * 2);
  for (int32_t at = 0; ok && at < total; at += 10000) {
    const int32_t n = std::min(10000, total - at);
    ok = mp3 ? EncodeBlocMP3(&out, b + at, n) : EcritBlocOgg(&out, b + at, n);
  }
  ok = ok && (mp3 ? FinMP3(&out) : FinOgg(&out, nullptr));
  return std::fclose(f) == 0 && ok;
}

// One value of ffprobe for the first audio stream ("codec_name", "channels", ...).
std::string Ffprobe(const testsupport::TempFolder& dir, const std::string& path, const std::string& cle) {
  if (testsupport::RunProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                               "stream=" + cle, "-of", "default=nw=1:nk=1", path},
                              dir.Sub("probe.out"), dir.Sub("probe.err")) != 0)
    return "refused";
  std::string t = testsupport::ReadFileText(dir.Sub("probe.out"));
  while (!t.empty() && t.back() == '\n') t.pop_back();
  return t;
}

TEST(EcrituresCompressees, Mp3FilesAreReadByOutsideDecodersForEachQuality) {
  if (!Present("ffprobe") || !Present("mpg123")) GTEST_SKIP() << "ffprobe or mpg123 is not installed";
  testsupport::TempFolder dir;
  const std::vector<int16_t> stereo = Ton(44100, 2);
  for (int32_t q = 0; q <= 4; ++q) {
    SCOPED_TRACE(q);
    const std::string p = dir.Sub("q" + std::to_string(q) + ".mp3");
    ASSERT_TRUE(EcritCompresse(p, kTypeAudioMp3, q, 44100, 2, stereo));
    EXPECT_EQ(Ffprobe(dir, p, "codec_name"), "mp3");
    // Quality 0 is mono at a constant 48 kbit/s whatever the input.
    EXPECT_EQ(Ffprobe(dir, p, "channels"), q == 0 ? "1" : "2");
    if (q <= 1) {
      // 90 kbit/s is not a rate of the format: the encoder takes the next, 96.
      EXPECT_EQ(Ffprobe(dir, p, "bit_rate"), q == 0 ? "48000" : "96000");
    }
    EXPECT_EQ(testsupport::RunProgram({"mpg123", "-q", "-t", p}, dir.Sub("m.out"), dir.Sub("m.err")), 0)
        << testsupport::ReadFileText(dir.Sub("m.err"));
    if (Present("mp3val")) {
      testsupport::RunProgram({"mp3val", p}, dir.Sub("v.out"), dir.Sub("v.err"));
      const std::string v = testsupport::ReadFileText(dir.Sub("v.out"));
      // Its only warning may be that the file has no tags.
      std::istringstream lignes(v);
      for (std::string l; std::getline(lignes, l);)
        EXPECT_TRUE(l.find("WARNING") == std::string::npos || l.find("No supported tags") != std::string::npos) << l;
      EXPECT_EQ(v.find("ERROR"), std::string::npos) << v;
    }
    // A variable rate starts with the encoder's header frame.
    const auto b = testsupport::ReadFile(p);
    const std::string debut(b.begin(), b.begin() + std::min<size_t>(b.size(), 200));
    EXPECT_EQ(debut.find("Xing") != std::string::npos, q >= 2);
    // About two seconds decoded.
    testsupport::RunProgram({"mpg123", "-q", "-w", dir.Sub("d.wav"), p}, "", dir.Sub("w.err"));
    const std::string duree = Ffprobe(dir, dir.Sub("d.wav"), "duration");
    EXPECT_NEAR(std::atof(duree.c_str()), 2.0, 0.1) << duree;
  }
  // A block of 10000 bytes goes to the encoder as 4608, 4608 and 784.
  ASSERT_TRUE(EcritCompresse(dir.Sub("b.mp3"), kTypeAudioMp3, 2, 44100, 2, std::vector<int16_t>(5000)));
  EXPECT_EQ(GetMorceauxMP3(), (std::vector<int32_t>{4608, 4608, 784}));
}

TEST(EcrituresCompressees, Mp3QualitiesDescribeTheirRatesAndAnInvalidOneIsRefused) {
  InfosQualiteAudio info{};
  struct Cas {
    int32_t q;
    int16_t nominal, constant, canaux;
  };
  for (const Cas& c : {Cas{0, 48, 48, 1}, Cas{1, 90, 90, 2}, Cas{2, 128, 0, 2}, Cas{3, 160, 0, 2}, Cas{4, 202, 0, 2}}) {
    ASSERT_TRUE(InfosQualiteMP3(c.q, 44100, 16, 2, &info));
    EXPECT_EQ(info.KbitsNominal, c.nominal);
    EXPECT_EQ(info.KbitsConstant, c.constant);
    EXPECT_EQ(info.NbCanaux, c.canaux);
    // The encoder's delay, measured by decoding: more than the decoder's own lead-in, under a frame set.
    EXPECT_GT(info.Retard, 0) << c.q;
    EXPECT_LT(info.Retard, 4000) << c.q;
  }
  static std::string collapse;
  IxelAppHooks avant = IxelHooks(), h = avant;
  h.collapse = [](const char* m) { collapse = m; };
  InstallIxelHooks(h);
  EXPECT_FALSE(InfosQualiteMP3(5, 44100, 16, 2, &info));
  InstallIxelHooks(avant);
  EXPECT_EQ(collapse, "Invalid MP3 quality");
  // The nearest nominal rate picks the quality; the first on ties.
  EXPECT_EQ(ChoisitQualiteExport(kTypeAudioMp3, 150, 44100, 16, 2), 3);
  EXPECT_EQ(ChoisitQualiteExport(kTypeAudioMp3, 0, 44100, 16, 2), 0);
}

TEST(EcrituresCompressees, OggFilesAreAcceptedAndDecodeToTheirLength) {
  if (!Present("ogginfo") || !Present("oggdec")) GTEST_SKIP() << "vorbis-tools is not installed";
  testsupport::TempFolder dir;
  struct Cas {
    int32_t q, channels;
    const char* nominal;
  };
  for (const Cas& c : {Cas{0, 2, "48.000000"}, Cas{4, 2, "320.000000"}, Cas{2, 1, "128.000000"}}) {
    SCOPED_TRACE(c.q);
    const std::vector<int16_t> s = Ton(44100, c.channels);
    const std::string p = dir.Sub("q" + std::to_string(c.q) + ".ogg");
    ASSERT_TRUE(EcritCompresse(p, kTypeAudioOgg, c.q, 44100, c.channels, s));
    EXPECT_EQ(testsupport::RunProgram({"ogginfo", p}, dir.Sub("i.out"), dir.Sub("i.err")), 0);
    const std::string info = testsupport::ReadFileText(dir.Sub("i.out"));
    EXPECT_NE(info.find(std::string("Nominal bitrate: ") + c.nominal + " kb/s"), std::string::npos) << info;
    EXPECT_NE(info.find("serial: 0000006f"), std::string::npos) << info;
    EXPECT_EQ(testsupport::RunProgram({"oggdec", "-Q", "-o", dir.Sub("d.wav"), p}, "", dir.Sub("d.err")), 0);
    EXPECT_EQ(std::filesystem::file_size(dir.Sub("d.wav")), 44 + s.size() * 2);
  }
  // No temporary file stays.
  const std::string tmp = GetCheminDossierTemporaire();
  if (!tmp.empty()) {
    for (const auto& e : std::filesystem::directory_iterator(tmp))
      EXPECT_EQ(e.path().filename().string().find("Ogg"), std::string::npos) << e.path();
  }
}

TEST(EcrituresCompressees, AnOggRateTheEncoderRefusesFallsToTheHighestItTakes) {
  InfosQualiteAudio info{};
  ASSERT_TRUE(InfosQualiteOgg(4, 44100, 16, 2, &info));
  EXPECT_EQ(info.KbitsNominal, 320);
  ASSERT_TRUE(InfosQualiteOgg(4, 44100, 16, 1, &info));
  EXPECT_LT(info.KbitsNominal, 320);
  EXPECT_GE(info.KbitsNominal, 192);
  // Mono at 320 kbit/s still writes a file.
  testsupport::TempFolder dir;
  EXPECT_TRUE(EcritCompresse(dir.Sub("m.ogg"), kTypeAudioOgg, 4, 44100, 1, Ton(44100, 1, 0.5)));
  EXPECT_GT(std::filesystem::file_size(dir.Sub("m.ogg")), 1000u);
}

}  // namespace

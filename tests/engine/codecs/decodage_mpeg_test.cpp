// MPEG audio decoding in memory: files of the outside encoders decode to the samples of the
// reference decoder, from their first frame header past tags and stray bytes; MPEG 2.5 streams,
// streams without a header and a second decoding inside the first are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <tuple>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/codecs/Codecs.h"
#include "engine/audio/DecodageMpegFlux.h"
#include "engine/audio/Flux.h"
#include "engine/hooks/ServicesDialogues.h"
#include "support/FluxBytes.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace {

// Each test builds its MPEG bytes with outside programs or by hand, decodes them and checks
// samples, rate, channels and result code. The decoders hand their samples to a callback with a
// user pointer. Collecte is the usual callback and gathers them in a Decode, and Decode1 wraps
// that for bytes in memory. Ton and CoucheII leave their files in the fixture's temporary folder.
// The confirmation answer and the question count live outside the fixture, so tests set the answer
// before decoding and TearDown resets both.
struct Decode {
  std::vector<int16_t> valeurs;
  std::vector<int32_t> blocs;
  int32_t rate = 0;
  bool stereo = false;
  int32_t resultat = 0;
};

// The count is in single int16 values, not sample frames, so a stereo block of 576 frames arrives
// as 1152. Each call's count is kept in blocs to let a test check how the output was cut up.
void Collecte(const int16_t* samples, int32_t values, void* user) {
  auto* d = static_cast<Decode*>(user);
  d->valeurs.insert(d->valeurs.end(), samples, samples + values);
  d->blocs.push_back(values);
}

// The result code is stored, not asserted, because several tests expect a refusal. The same object
// receives the samples, through Collecte, and the rate and channel flag, through the pointers.
Decode Decode1(const std::vector<uint8_t>& b) {
  Decode d;
  d.resultat = DecodeMpegMemoire(b.data(), static_cast<int32_t>(b.size()), Collecte, &d, &d.rate, &d.stereo);
  return d;
}

// The 16-bit samples of a WAV file that mpg123 wrote (its data chunk found by name).
std::vector<int16_t> EchantillonsWav(const std::vector<uint8_t>& w) {
  // The first chunk starts after the 12 bytes of the RIFF header, and the condition guarantees
  // that the 8 bytes of name and size can be read.
  for (size_t at = 12; at + 8 <= w.size();) {
    // Only the top byte needs the cast: a value of 128 or more shifted by 24 would not fit the int
    // it is promoted to.
    const uint32_t n = w[at + 4] | w[at + 5] << 8 | w[at + 6] << 16 | static_cast<uint32_t>(w[at + 7]) << 24;
    if (std::string(w.begin() + static_cast<long>(at), w.begin() + static_cast<long>(at) + 4) == "data") {
      std::vector<int16_t> s;
      // Both the end of the file and the declared chunk size bound the loop, so a size larger than
      // the file stops at the last whole sample.
      for (size_t i = at + 8; i + 1 < w.size() && i + 1 < at + 8 + n; i += 2)
        s.push_back(static_cast<int16_t>(w[i] | w[i + 1] << 8));
      return s;
    }
    // RIFF chunks are padded to an even length: one of 5 bytes is passed by adding 8 + 5 + 1.
    at += 8 + n + (n & 1);
  }
  return {};
}

// The shell's command -v exits with 0 when the program is found on the PATH.
bool Present(const char* p) { return testsupport::RunProgram({"sh", "-c", std::string("command -v ") + p}) == 0; }

class DecodageMpeg : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  // This runs after a skipped SetUp too, so an answer set by one test cannot reach the next.
  void TearDown() override { ResetServicesDialogues(); }
  void SetUp() override {
    for (const char* p : {"sox", "lame", "mpg123", "ffmpeg"})
      if (!Present(p)) GTEST_SKIP() << p << " is not installed";
  }
  // A two-second sweep at the rate and channels, as WAV.
  std::string Ton(int32_t rate, int canaux) {
    // Rate and channels are part of the name, so sweeps of different layouts can coexist in the
    // folder. The checks below are EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    const std::string wav = dir.Sub("t" + std::to_string(rate) + "_" + std::to_string(canaux) + ".wav");
    EXPECT_EQ(testsupport::RunProgram({"sox", "-n", "-r", std::to_string(rate), "-b", "16", "-c",
                                       std::to_string(canaux), wav, "synth", "2", "sine", "300-3000", "vol", "0.5"},
                                      "", dir.Sub("sox.err")),
              0);
    return wav;
  }
  // The bytes ffmpeg's Layer II encoder writes of a tone at the rate, channels and kbit/s.
  std::vector<uint8_t> CoucheII(int32_t rate, int canaux, int32_t kbits) {
    // The name depends on the bit rate alone. A second call at the same bit rate replaces the
    // file, which -y allows, but the bytes returned earlier are a separate copy.
    const std::string wav = Ton(rate, canaux), mp = dir.Sub("l2_" + std::to_string(kbits) + ".mp2");
    EXPECT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "mp2", "-b:a",
                                       std::to_string(kbits) + "k", "-f", "mp2", mp},
                                      "", dir.Sub("enc.err")),
              0)
        << testsupport::ReadFileText(dir.Sub("enc.err"));
    return testsupport::ReadFile(mp);
  }
};

TEST_F(DecodageMpeg, OutsideEncodersFilesDecodeToTheReferenceSamples) {
  struct Cas {
    const char* nom;
    int32_t rate, canaux;
    std::vector<std::string> encodeur;  // the program and its options, before input and output
    // The rate the decoder must report. It differs from rate where lame resamples, as in l22:
    // 44100 in, 22050 out.
    int32_t rateLue;
  };
  const Cas cas[] = {
      {"l44s", 44100, 2, {"lame", "--quiet", "-b", "192", "-m", "s"}, 44100},
      {"l44j", 44100, 2, {"lame", "--quiet", "-b", "128", "-m", "j"}, 44100},
      {"l48m", 48000, 1, {"lame", "--quiet", "-b", "96", "-m", "m"}, 48000},
      {"l32v", 32000, 2, {"lame", "--quiet", "-V", "4"}, 32000},
      {"l44tag", 44100, 2, {"lame", "--quiet", "-b", "160", "--tt", "Titre", "--ta", "Auteur", "--add-id3v2"}, 44100},
      {"l22", 44100, 2, {"lame", "--quiet", "--resample", "22.05", "-b", "64"}, 22050},
      {"l24", 48000, 1, {"lame", "--quiet", "--resample", "24", "-b", "48"}, 24000},
      {"l16", 32000, 2, {"lame", "--quiet", "--resample", "16", "-b", "32"}, 16000},
      {"f44", 44100, 2, {"ffmpeg", "-v", "error", "-y", "-c:a", "mp2", "-b:a", "192k", "-f", "mp2"}, 44100},
      {"f48", 48000, 2, {"ffmpeg", "-v", "error", "-y", "-c:a", "mp2", "-b:a", "384k", "-f", "mp2"}, 48000},
      {"f48m", 48000, 1, {"ffmpeg", "-v", "error", "-y", "-c:a", "mp2", "-b:a", "64k", "-f", "mp2"}, 48000},
      {"f22", 22050, 2, {"ffmpeg", "-v", "error", "-y", "-c:a", "mp2", "-b:a", "64k", "-f", "mp2"}, 22050},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const std::string wav = Ton(c.rate, c.canaux), mp = dir.Sub(std::string(c.nom) + ".mp3");
    std::vector<std::string> args = c.encodeur;
    if (args[0] == "ffmpeg") {
      // The first four strings are ffmpeg, -v, error and -y. The input has to go right after them,
      // since ffmpeg applies options to the next file named and the codec options belong to the
      // output.
      args.insert(args.begin() + 4, {"-i", wav});
      args.push_back(mp);
    } else {
      args.push_back(wav);
      args.push_back(mp);
    }
    ASSERT_EQ(testsupport::RunProgram(args, "", dir.Sub("enc.err")), 0) << testsupport::ReadFileText(dir.Sub("enc.err"));
    // Without --no-gapless, mpg123 trims the encoder's delay and padding where lame recorded them,
    // and the sample counts compared below would differ.
    ASSERT_EQ(testsupport::RunProgram({"mpg123", "-q", "--no-gapless", "-w", dir.Sub("ref.wav"), mp}, "",
                                      dir.Sub("ref.err")),
              0);
    const std::vector<int16_t> ref = EchantillonsWav(testsupport::ReadFile(dir.Sub("ref.wav")));
    const Decode d = Decode1(testsupport::ReadFile(mp));
    ASSERT_EQ(d.resultat, 0);
    EXPECT_EQ(d.rate, c.rateLue);
    EXPECT_EQ(d.stereo, c.canaux == 2);
    // This has to be fatal, because the loop below indexes the decoded samples up to the
    // reference's size.
    ASSERT_EQ(d.valeurs.size(), ref.size());
    double somme = 0;
    for (size_t i = 0; i < ref.size(); ++i) somme += std::pow(static_cast<double>(d.valeurs[i]) - ref[i], 2);
    // The root mean square error must stay under 32.768 steps of a 16-bit sample. The maximum with
    // 1 keeps an empty reference from dividing by zero.
    EXPECT_LT(std::sqrt(somme / std::max<size_t>(1, ref.size())), 32768.0 / 1000);
    // Blocks of 576 sample frames but the last.
    for (size_t i = 0; i + 1 < d.blocs.size(); ++i) ASSERT_EQ(d.blocs[i], 576 * c.canaux) << i;
  }
}

TEST_F(DecodageMpeg, StrayBytesBeforeTheFirstHeaderAreSkippedAndACutStreamGivesWhatArrived) {
  const std::string wav = Ton(44100, 1), mp = dir.Sub("m.mp3");
  ASSERT_EQ(testsupport::RunProgram({"lame", "--quiet", "-b", "128", wav, mp}, "", dir.Sub("enc.err")), 0);
  const std::vector<uint8_t> b = testsupport::ReadFile(mp);
  const Decode net = Decode1(b);
  ASSERT_EQ(net.resultat, 0);
  // Text and a run of 0xFF bytes first: the same samples.
  const std::string texte = "garbage before the stream ";
  std::vector<uint8_t> sale(texte.begin(), texte.end());
  // Two 0xFF bytes in a row already carry the eleven sync bits, so the search must reject
  // candidates by their other header fields. The last of the run also touches the real first
  // header.
  sale.insert(sale.end(), 40, 0xFF);
  sale.insert(sale.end(), b.begin(), b.end());
  const Decode d = Decode1(sale);
  ASSERT_EQ(d.resultat, 0);
  EXPECT_EQ(d.valeurs, net.valeurs);
  // Cut in the middle of a frame: what arrived, and success.
  const Decode coupe = Decode1(std::vector<uint8_t>(b.begin(), b.begin() + static_cast<long>(b.size() / 2 + 100)));
  EXPECT_EQ(coupe.resultat, 0);
  // About half the bytes should give about half the samples, and a third leaves room for tags and
  // the lost frame.
  EXPECT_GT(coupe.valeurs.size(), net.valeurs.size() / 3);
  EXPECT_LT(coupe.valeurs.size(), net.valeurs.size());
  // Bytes without any header.
  EXPECT_EQ(Decode1(std::vector<uint8_t>(4000, 0xFF)).resultat, -1);
  // Zeros hold no sync at all, whereas the 0xFF bytes above have one everywhere but with an
  // invalid bit rate and sampling rate.
  EXPECT_EQ(Decode1(std::vector<uint8_t>(4000, 0x00)).resultat, -1);
}

TEST_F(DecodageMpeg, AnMpeg25StreamIsRefused) {
  const std::string wav = Ton(8000, 1), mp = dir.Sub("8k.mp3");
  // lame writes 8 kHz as MPEG 2.5.
  ASSERT_EQ(testsupport::RunProgram({"lame", "--quiet", "-b", "16", wav, mp}, "", dir.Sub("enc.err")), 0);
  const Decode d = Decode1(testsupport::ReadFile(mp));
  EXPECT_EQ(d.resultat, -1);
  EXPECT_TRUE(d.valeurs.empty());
}

// Carries the bytes into the callback by pointer, so they must outlive the outer decoding.
// interieur starts at 1, which is neither success (0) nor refusal (-1), so a nested call that
// never ran shows up.
struct Imbrique {
  const std::vector<uint8_t>* octets;
  int32_t interieur = 1;
  bool fait = false;
};

void DecodeDansLeBloc(const int16_t*, int32_t, void* user) {
  auto* i = static_cast<Imbrique*>(user);
  // The callback runs for each block, but one nested attempt is enough.
  if (i->fait) return;
  i->fait = true;
  Decode d;
  i->interieur = DecodeMpegMemoire(i->octets->data(), static_cast<int32_t>(i->octets->size()), Collecte, &d, &d.rate,
                                   &d.stereo);
}

TEST_F(DecodageMpeg, ASecondDecodingWhileOneRunsIsRefusedAndTheFirstGoesOn) {
  const std::string wav = Ton(44100, 2), mp = dir.Sub("s.mp3");
  ASSERT_EQ(testsupport::RunProgram({"lame", "--quiet", wav, mp}, "", dir.Sub("enc.err")), 0);
  const std::vector<uint8_t> b = testsupport::ReadFile(mp);
  Imbrique i{&b};
  int32_t rate = 0;
  bool stereo = false;
  EXPECT_EQ(DecodeMpegMemoire(b.data(), static_cast<int32_t>(b.size()), DecodeDansLeBloc, &i, &rate, &stereo), 0);
  EXPECT_TRUE(i.fait);
  EXPECT_EQ(i.interieur, -1);
  EXPECT_EQ(rate, 44100);
  // Once it ended, the next decoding runs.
  EXPECT_EQ(Decode1(b).resultat, 0);
}

TEST_F(DecodageMpeg, LayerIIFramesTakeTheirAllocationTableByRateAndBitRatePerChannel) {
  struct Cas {
    // The high four bits of the third byte give the bit rate index and the next two the sampling
    // rate; the top two bits of the fourth give the mode. In 0xA4, 0x80 these are index 10 (192
    // kbit/s), 48 kHz and dual channel, so 96 a channel.
    uint8_t octets[4];
    // The expected table letter, or 0 when the header selects none.
    char table;
  };
  // MPEG-1 Layer II without CRC: bit rate index, rate index, mode.
  const Cas cas[] = {
      {{0xFF, 0xFD, 0x80, 0x00}, 'a'},  // 44.1 kHz stereo 128: 64 a channel
      {{0xFF, 0xFD, 0xA0, 0x00}, 'b'},  // 44.1 kHz stereo 192
      {{0xFF, 0xFD, 0x44, 0x00}, 'c'},  // 48 kHz stereo 64
      {{0xFF, 0xFD, 0x44, 0xC0}, 'a'},  // 48 kHz mono 64
      {{0xFF, 0xFD, 0xA4, 0x80}, 'a'},  // 48 kHz dual channel 192
      {{0xFF, 0xFD, 0x10, 0x00}, 0},    // 44.1 kHz stereo 32: 16 a channel
      {{0xFF, 0xFD, 0xE0, 0xC0}, 0},    // 44.1 kHz mono 384
      {{0xFF, 0xFD, 0x88, 0x00}, 0},    // 32 kHz
      {{0xFF, 0xF5, 0x80, 0x00}, 'l'},  // MPEG-2 LSF
      {{0xFF, 0xFB, 0x90, 0x00}, 0},    // Layer III
      {{0xFF, 0xFD, 0xF0, 0x00}, 0},    // bit rate index 15
  };
  for (const Cas& c : cas) EXPECT_EQ(TableAllocationCoucheII(c.octets), c.table) << int(c.octets[2]);
  // What the outside encoder writes reads the same.
  for (auto [rate, kbits, table] : {std::tuple{44100, 128, 'a'}, {44100, 192, 'b'}, {48000, 64, 'c'}}) {
    const std::vector<uint8_t> b = CoucheII(rate, 2, kbits);
    // A frame header takes four bytes, so shorter output must stop here.
    ASSERT_GE(b.size(), 4u);
    EXPECT_EQ(TableAllocationCoucheII(b.data()), table) << rate << " " << kbits;
  }
}

TEST_F(DecodageMpeg, A32kHzLayerIIStreamAsksForEachFrameAndDecodesNothing) {
  const std::vector<uint8_t> b = CoucheII(32000, 2, 192);
  // 144000 * 192 / 32000 bytes a frame, no padding at this rate.
  ASSERT_EQ(b.size() % 864, 0u);
  SetReponseConfirmeTexte(1);
  Decode d = Decode1(b);
  EXPECT_EQ(d.resultat, 0);
  EXPECT_TRUE(d.valeurs.empty());
  EXPECT_EQ(d.rate, 32000);
  // The remainder check above makes this division the exact number of frames.
  EXPECT_EQ(GetNbQuestionsConfirmees(), static_cast<int32_t>(b.size() / 864));
  EXPECT_STREQ(GetDerniereQuestionConfirmee(), "Impossible to process this frame  (unknown sample rate). Skip ?");
  // No: the first frame fails the decoding.
  ResetServicesDialogues();
  SetReponseConfirmeTexte(0);
  EXPECT_EQ(Decode1(b).resultat, -1);
  // The reset cleared the earlier count, so 1 means that the decoding stopped at its first
  // question.
  EXPECT_EQ(GetNbQuestionsConfirmees(), 1);
  // A bit rate per channel without a table at 44.1 kHz asks its own question.
  ResetServicesDialogues();
  SetReponseConfirmeTexte(1);
  const std::vector<uint8_t> bas = CoucheII(44100, 2, 32);
  d = Decode1(bas);
  EXPECT_EQ(d.resultat, 0);
  EXPECT_TRUE(d.valeurs.empty());
  // An exact count is not derived here: at 44.1 kHz a 32 kbit/s frame averages 144000 * 32 / 44100
  // = 104.49 bytes, so padding makes lengths vary between 104 and 105.
  EXPECT_GT(GetNbQuestionsConfirmees(), 10);
  EXPECT_STREQ(GetDerniereQuestionConfirmee(), "Impossible to process this frame (unknown bitrate#1). Skip ?");
}

TEST_F(DecodageMpeg, LayerIFramesGiveNoOutput) {
  const std::vector<uint8_t> b = CoucheII(44100, 1, 128);
  const Decode net = Decode1(b);
  ASSERT_EQ(net.resultat, 0);
  ASSERT_FALSE(net.valeurs.empty());
  // A silent MPEG-1 Layer I mono frame at 44.1 kHz and 128 kbit/s, with a CRC: 136 bytes.
  std::vector<uint8_t> trame(136, 0);
  trame[0] = 0xFF;
  trame[1] = 0xFE;
  trame[2] = 0x40;
  trame[3] = 0xC0;
  std::vector<uint8_t> mixte;
  for (int i = 0; i < 3; ++i) mixte.insert(mixte.end(), trame.begin(), trame.end());
  mixte.insert(mixte.end(), b.begin(), b.end());
  for (int i = 0; i < 2; ++i) mixte.insert(mixte.end(), trame.begin(), trame.end());
  const Decode d = Decode1(mixte);
  EXPECT_EQ(d.resultat, 0);
  EXPECT_EQ(d.valeurs, net.valeurs);
  // Only Layer I frames: success without output.
  const Decode seul = Decode1(std::vector<uint8_t>(mixte.begin(), mixte.begin() + 3 * 136));
  EXPECT_EQ(seul.resultat, 0);
  EXPECT_TRUE(seul.valeurs.empty());
  EXPECT_EQ(seul.rate, 44100);
  EXPECT_FALSE(seul.stereo);
}

TEST_F(DecodageMpeg, AStreamDecodingWritesTheExpectedCountAfterTheDroppedSamplesFadedIn) {
  const std::string wav = Ton(44100, 1), mp = dir.Sub("f.mp3");
  ASSERT_EQ(testsupport::RunProgram({"lame", "--quiet", "-b", "128", wav, mp}, "", dir.Sub("enc.err")), 0);
  const std::vector<uint8_t> b = testsupport::ReadFile(mp);
  const Decode ref = Decode1(b);
  ASSERT_EQ(ref.resultat, 0);
  const int32_t total = static_cast<int32_t>(ref.valeurs.size());
  struct Cas {
    // Samples already in the flux, samples the decoding must add, and decoded samples to drop
    // first. Dropping 1105 takes one block of 576 and 529 samples of the next. With total + 1000
    // expected and 576 dropped, the last 1576 must be silence.
    int32_t avant, attendus, sautes;
  };
  // More data than expected (the drop spans blocks), less (silence after), none dropped.
  for (const Cas& c : {Cas{0, 5000, 1105}, Cas{200, total + 1000, 576}, Cas{0, 300, 0}}) {
    SCOPED_TRACE(c.attendus);
    const int16_t flux = CreeFlux("mp", 0, 1, 44100, 16);
    ASSERT_NE(flux, 0);
    // These samples put the write position past zero, so the decoding has to append after them.
    std::vector<int32_t> zeros(static_cast<size_t>(c.avant), 7);
    if (c.avant > 0) {
      ASSERT_EQ(WriteFlux32b(zeros.data(), c.avant, flux), c.avant);
    }
    int32_t r = 1;
    const std::vector<unsigned char> octets(b.begin(), b.end());
    // DecodeMpegFlux receives a byte count but no data, so it has to run inside LitOctets, which
    // supplies the bytes.
    const auto decode = [&] { r = DecodeMpegFlux(flux, static_cast<int32_t>(b.size()), c.attendus, c.sautes); };
    EXPECT_EQ(testsupport::LitOctets(octets, decode), 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(PositionFlux(flux), c.avant + c.attendus);
    std::vector<int32_t> v(static_cast<size_t>(c.attendus));
    ASSERT_EQ(ReadFlux32Pos(flux, c.avant, v.data(), c.attendus), c.attendus);
    for (int32_t i = 0; i < c.attendus; ++i) {
      const int32_t k = i + c.sautes;
      const int32_t s = k < total ? ref.valeurs[static_cast<size_t>(k)] : 0;
      // The first 104 samples kept are faded in with integer division, and the product by 65536
      // moves a 16-bit value to the top of 32 bits. For i = 52 and s = 1000 that is 500 * 65536 =
      // 32768000.
      ASSERT_EQ(v[static_cast<size_t>(i)], (i < 104 ? i * s / 104 : s) * 65536) << i;
    }
    LibereFlux(flux);
  }
  // Bytes without a header fail.
  const std::vector<unsigned char> vide(500, 0);
  const int16_t flux = CreeFlux("mp", 0, 1, 44100, 16);
  // Starting from 0 makes sure the -1 checked below was written by the call.
  int32_t r = 0;
  testsupport::LitOctets(vide, [&] { r = DecodeMpegFlux(flux, 500, 100, 0); });
  EXPECT_EQ(r, -1);
  LibereFlux(flux);
}

TEST_F(DecodageMpeg, AnOpenFileDecodesAsItsBytesDo) {
  const std::string wav = Ton(48000, 2), mp = dir.Sub("o.mp3");
  ASSERT_EQ(testsupport::RunProgram({"lame", "--quiet", "-b", "160", wav, mp}, "", dir.Sub("enc.err")), 0);
  const Decode ref = Decode1(testsupport::ReadFile(mp));
  ASSERT_EQ(ref.resultat, 0);
  FILE* f = std::fopen(mp.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  Decode d;
  d.resultat = DecodeMpegFichier(f, Collecte, &d, &d.rate, &d.stereo);
  // The caller still owns the file after decoding and closes it itself.
  std::fclose(f);
  EXPECT_EQ(d.resultat, 0);
  EXPECT_EQ(d.rate, 48000);
  EXPECT_TRUE(d.stereo);
  EXPECT_EQ(d.valeurs, ref.valeurs);
  // An empty file has no header.
  f = std::fopen(dir.Sub("vide.mp3").c_str(), "wb+");
  ASSERT_NE(f, nullptr);
  // The wb+ mode created the file empty but readable, so the refusal comes from finding no data.
  EXPECT_EQ(DecodeMpegFichier(f, Collecte, &d, &d.rate, &d.stereo), -1);
  std::fclose(f);
}

}  // namespace

/*
 * Exercises reading WAV files into sample handles and writing samples back out as WAV. Input comes
 * from sox, from a stored corpus file, or from bytes that Riff, Fmt and Donnees16 assemble, which
 * allows malformed files as well. Written files are read back with the same reader and also
 * checked by outside programs. The fixture owns the temporary folder and the sample handles, so a
 * test that stops early still cleans up.
 */
#include "engine/samples/FichiersEchantillons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/samples/Echantillons.h"
#include "toolkit/sound/FichiersWav.h"
#include "support/FilesAndPrograms.h"
#include "support/TestEnvironment.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class FichiersWav : public ::testing::Test {
 protected:
  testsupport::TempFolder dossier;
  // The helpers register each handle they create here, and TearDown disposes of it even when an
  // ASSERT has ended the test. A test must not dispose of such a handle itself.
  std::vector<Handle> handles;
  void TearDown() override {
    for (Handle h : handles) IxelDisposeHandle(h);
    // Puts the dialogue services back, so nothing a test changed there carries over to the next
    // one.
    ResetServicesDialogues();
  }
  std::string Chemin(const std::string& nom) { return dossier.path + "/" + nom; }
  // A sample handle with the pitches 69 and 100 and one byte of data.
  Handle Echantillon() {
    Handle h = IxelNewHandleClear(kTailleEnteteEchantillon + 1, FourCC("tsmp"));
    EnteteEchantillon e{};
    e.octetA = 69;
    e.octetB = 100;
    std::memcpy(*h, &e, sizeof e);
    handles.push_back(h);
    return h;
  }
  // Builds a 16-bit sample. The loop values go into the header as given, so a caller can put a
  // fraction byte on top of the end.
  Handle Echantillon16(int32_t hertz, const std::vector<int16_t>& v, int32_t loopStart, int32_t loopEnd) {
    Handle h = IxelNewHandleClear(kTailleEnteteEchantillon + static_cast<int32_t>(v.size()) * 2, FourCC("tsmp"));
    EnteteEchantillon e{};
    e.bits = 16;
    // 96000 shifted left by 16 does not fit in 32 bits, so the rate goes through its own encoding,
    // which HertzFrequenceEchantillon turns back into hertz.
    e.rate = CodeFrequenceEchantillon(hertz);
    e.octetA = 60;
    e.valeurs[0] = loopStart;
    e.valeurs[1] = loopEnd;
    e.valeurs[2] = static_cast<int32_t>(v.size());
    std::memcpy(*h, &e, sizeof e);
    // An empty vector may give a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (!v.empty()) std::memcpy(*h + kTailleEnteteEchantillon, v.data(), v.size() * 2);
    handles.push_back(h);
    return h;
  }
  static EnteteEchantillon Entete(Handle h) {
    EnteteEchantillon e;
    std::memcpy(&e, *h, sizeof e);
    return e;
  }
  // Takes the count from the header, so the block must really hold that many 16-bit samples.
  static std::vector<int16_t> Valeurs16(Handle h) {
    std::vector<int16_t> v(static_cast<size_t>(Entete(h).valeurs[2]));
    if (!v.empty()) std::memcpy(v.data(), *h + kTailleEnteteEchantillon, v.size() * 2);
    return v;
  }
  // Runs a program with its output sent to a file and returns that text without trailing newlines
  // and spaces, ready for an exact comparison. A nonzero exit gives "failed", which matches no
  // expected value.
  static std::string Sortie(std::vector<std::string> args, const std::string& out) {
    if (testsupport::RunProgram(std::move(args), out) != 0) return "failed";
    std::string t = testsupport::ReadFileText(out);
    while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
    return t;
  }
};

// Assembles a RIFF file in memory from chunks in the order given. Nothing is validated, so a chunk
// can be left out or have a wrong size on purpose.
std::vector<uint8_t> Riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
  std::vector<uint8_t> corps = {'W', 'A', 'V', 'E'};
  for (const auto& [tag, body] : chunks) {
    corps.insert(corps.end(), tag.begin(), tag.end());
    const uint32_t n = static_cast<uint32_t>(body.size());
    // Sizes are written lowest byte first, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) corps.push_back(static_cast<uint8_t>(n >> (8 * i)));
    corps.insert(corps.end(), body.begin(), body.end());
    // A body of odd length gets a zero byte that its size does not count: the 3 bytes of "junk"
    // take 4 in the file.
    if (n & 1) corps.push_back(0);
  }
  std::vector<uint8_t> f = {'R', 'I', 'F', 'F'};
  // The outer size covers "WAVE" and the chunks, but not the 8 bytes that come before them.
  const uint32_t n = static_cast<uint32_t>(corps.size());
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(n >> (8 * i)));
  f.insert(f.end(), corps.begin(), corps.end());
  return f;
}

// Builds the 16-byte body of a format chunk. The block size and byte rate are derived: 2 channels
// of 16 bits at 8000 Hz give 4 and 32000. The fields are copied in the machine's own order, so
// this relies on a little-endian machine.
std::vector<uint8_t> Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::vector<uint8_t> b(16);
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  const uint32_t debit = rate * align;
  std::memcpy(b.data(), &tag, 2);
  std::memcpy(b.data() + 2, &channels, 2);
  std::memcpy(b.data() + 4, &rate, 4);
  std::memcpy(b.data() + 8, &debit, 4);
  std::memcpy(b.data() + 12, &align, 2);
  std::memcpy(b.data() + 14, &bits, 2);
  return b;
}

std::vector<uint8_t> Donnees16(const std::vector<int16_t>& v) {
  std::vector<uint8_t> b(v.size() * 2);
  if (!v.empty()) std::memcpy(b.data(), v.data(), b.size());
  return b;
}

}  // namespace

TEST_F(FichiersWav, FilesFromSoxReadAsMonoAtTheirRate) {
  struct Cas {
    int rate, bits, channels;
    // The depth after reading: 8 bits stay 8, while 24-bit files arrive as 16.
    uint16_t bitsLus;
  } cas[] = {
      {22050, 8, 1, 8}, {22050, 16, 2, 16}, {44100, 16, 1, 16}, {48000, 24, 2, 16}, {96000, 24, 1, 16},
  };
  for (const Cas& c : cas) {
    const std::string f = Chemin("s.wav");
    // sox must be installed. It synthesises 0.1 second, so a file holds a tenth of its rate in
    // frames, for example 2205 at 22050 Hz.
    ASSERT_EQ(testsupport::RunProgram({"sox", "-q", "-n", "-r", std::to_string(c.rate), "-b", std::to_string(c.bits),
                                       "-c", std::to_string(c.channels), f, "synth", "0.1", "sine", "440"}),
              0);
    Handle h = Echantillon();
    ASSERT_EQ(LitFichierWav(f.c_str(), h), 1) << c.rate << " " << c.bits << " " << c.channels;
    const EnteteEchantillon e = Entete(h);
    EXPECT_EQ(e.bits, c.bitsLus);
    EXPECT_EQ(HertzFrequenceEchantillon(e.rate), c.rate);
    EXPECT_EQ(e.valeurs[2], c.rate / 10);
    // The handle is resized to fit the mono data exactly: 4800 frames of the 48000 Hz stereo file
    // take 9600 bytes after the header.
    EXPECT_EQ(IxelGetHandleSize(h), kTailleEnteteEchantillon + c.rate / 10 * c.bitsLus / 8);
    EXPECT_EQ(e.octetA, 69);  // the pitches stay
    EXPECT_EQ(e.octetB, 100);
  }
}

TEST_F(FichiersWav, ChunksAreWalkedWithTheirPadBytesAndChannelsAveraged) {
  const std::vector<int16_t> stereo = {100, 300, -100, -301, 32767, 32767};
  // Each frame becomes the average of its channels. In stereo, -100 and -301 sum to -401 and give
  // -200. With three channels, -301 + 32767 + 32767 is 65233, which gives 21744; that sum is
  // already past the 16-bit range.
  struct Cas {
    std::vector<uint8_t> fichier;
    std::vector<int16_t> attendu;
  } cas[] = {
      {Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"junk", {1, 2, 3}}, {"data", Donnees16({5, -6})}}), {5, -6}},
      {Riff({{"fmt ", Fmt(1, 2, 8000, 16)}, {"data", Donnees16(stereo)}}), {200, -200, 32767}},  // truncated toward 0
      {Riff({{"fmt ", Fmt(1, 3, 8000, 16)}, {"data", Donnees16(stereo)}}), {100, 21744}},  // all three averaged
  };
  for (const Cas& c : cas) {
    const std::string f = Chemin("c.wav");
    ASSERT_TRUE(testsupport::WriteFile(f, c.fichier));
    Handle h = Echantillon();
    ASSERT_EQ(LitFichierWav(f.c_str(), h), 1);
    EXPECT_EQ(Valeurs16(h), c.attendu);
  }
}

TEST_F(FichiersWav, RefusedFilesWarnAndLeaveTheSample) {
  std::vector<uint8_t> coupe = Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"LIST", std::vector<uint8_t>(10)}, {"data", {1, 2}}});
  // Byte 40 is the low byte of the LIST size: 12 bytes of opening, 24 of format chunk and 4 of tag
  // come before it. The size goes from 10 to 255, while the whole file has 64 bytes.
  coupe[40] = 0xFF;  // the LIST chunk claims more than the file holds
  // 14 bytes are two short of the 16 that Fmt writes.
  std::vector<uint8_t> fmtCourt = Riff({{"fmt ", std::vector<uint8_t>(14)}, {"data", {1, 2}}});
  struct Cas {
    std::vector<uint8_t> fichier;
    const char* message;  // null: refused silently
  } cas[] = {
      {{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, nullptr},
      {coupe, "Wav file : bad data"},
      {fmtCourt, "Wav file : bad chunk header size"},
      {Riff({{"fmt ", Fmt(1, 1, 8000, 16)}}), "Wav File : no data found"},
      {Riff({{"data", {1, 2}}}), "Wav File : no header found"},
      {Riff({{"fmt ", Fmt(3, 1, 8000, 32)}, {"data", {1, 2, 3, 4}}}), "Wav File : Compression mode '3' not supported."},
      {Riff({{"fmt ", Fmt(1, 0, 8000, 16)}, {"data", {1, 2}}}), "Wav file : bad data"},  // no channel
      {Riff({{"fmt ", Fmt(1, 1, 8000, 12)}, {"data", {1, 2}}}), "Wav file : bad data"},
  };
  for (const Cas& c : cas) {
    const std::string f = Chemin("r.wav");
    ASSERT_TRUE(testsupport::WriteFile(f, c.fichier));
    Handle h = Echantillon();
    // The count carries over from one case to the next, so a silent refusal is recognised by its
    // not moving.
    const int32_t avant = GetNbAvertissements();
    EXPECT_EQ(LitFichierWav(f.c_str(), h), 0);
    // This is still the size that Echantillon gave, so the refused file did not resize the sample.
    EXPECT_EQ(IxelGetHandleSize(h), kTailleEnteteEchantillon + 1);
    if (c.message == nullptr) {
      EXPECT_EQ(GetNbAvertissements(), avant);
    } else {
      EXPECT_STREQ(GetDernierAvertissement(), c.message);
    }
  }
}

TEST_F(FichiersWav, LoopsComeFromTheSamplerOrCueChunks) {
  const std::string chemin = testsupport::SourceDir() + "/tests/corpus/wav_file/smpl_loop.wav";
  Handle h = Echantillon();
  ASSERT_EQ(LitFichierWav(chemin.c_str(), h), 1);
  EXPECT_EQ(Entete(h).valeurs[0], 2);
  // The sampler loop ends on its sample 6, so the loop ends before 7; the fraction byte on top.
  EXPECT_EQ(static_cast<uint32_t>(Entete(h).valeurs[1]), 0x80000007u);
  // The header reader gives the sampler chunk's note; LitFichierWav leaves the pitch alone.
  FILE* f = std::fopen(chemin.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Starts at 60, so that the 69 expected below can only come from the file.
  int16_t hauteur = 60;
  int32_t debut = 0, fin = 0;
  EXPECT_TRUE(LitEnteteWav(f, nullptr, nullptr, nullptr, nullptr, &debut, &fin, &hauteur));
  std::fclose(f);
  EXPECT_EQ(hauteur, 69);
  EXPECT_EQ(Entete(h).octetA, 69);
}

TEST_F(FichiersWav, ASelectionIsWrittenWithItsLoopRelativeToIt) {
  std::vector<int16_t> v(100);
  // A ramp from -500 to 490 without repeated values, so a selection shifted by even one frame is
  // noticed.
  for (int i = 0; i < 100; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(i * 10 - 500);
  // The loop is given in positions of the whole sample and expected relative to the first written
  // frame. With first 20, a start of 30 becomes 10 and an end of 70 becomes 50; 50 does not fit in
  // 40 frames, so it is lowered to 39. A loop that starts past the range, or is empty, reads back
  // as 0 and 0.
  struct Cas {
    int32_t loopStart, loopEnd, first, frames;
    int32_t debut, fin;
  } cas[] = {
      {30, 70, 20, 40, 10, 39},                 // the end lies past the range: its last frame
      {30, 70, 20, 60, 10, 50},
      {70, 90, 20, 40, 0, 0},                   // the loop starts after the range
      {10, 0x40000050, 0, 0, 10, 0x40000050},   // the fraction byte travels with the end
      {50, 50, 0, 0, 0, 0},
  };
  for (const Cas& c : cas) {
    Handle h = Echantillon16(22050, v, c.loopStart, c.loopEnd);
    const std::string f = Chemin("w.wav");
    ASSERT_EQ(EcritFichierWav(f.c_str(), h, c.first, c.frames), 1);
    Handle r = Echantillon();
    ASSERT_EQ(LitFichierWav(f.c_str(), r), 1);
    // A frame count of 0 means everything from the first frame to the end of the sample.
    const int32_t n = c.frames == 0 ? 100 - c.first : c.frames;
    EXPECT_EQ(Entete(r).valeurs[2], n);
    EXPECT_EQ(Entete(r).valeurs[0], c.debut) << c.loopStart << " " << c.first;
    EXPECT_EQ(Entete(r).valeurs[1], c.fin) << c.loopStart << " " << c.first;
    const std::vector<int16_t> lu = Valeurs16(r);
    EXPECT_EQ(lu, std::vector<int16_t>(v.begin() + c.first, v.begin() + c.first + n));
  }
}

TEST_F(FichiersWav, WrittenFilesReadBackInOutsideReaders) {
  struct Cas {
    int32_t hertz;
    int16_t bits;
    int32_t loopStart, loopEnd;
  } cas[] = {{22050, 16, 0, 0}, {44100, 8, 100, 900}, {48000, 16, 10, 500}, {96000, 16, 0, 0}};
  for (const Cas& c : cas) {
    Handle h = nullptr;
    if (c.bits == 16) {
      // 1001 is odd, so the 8-bit case has a data chunk of odd length, and the readers must still
      // report exactly 1001 frames.
      h = Echantillon16(c.hertz, std::vector<int16_t>(1001, 1000), c.loopStart, c.loopEnd);
    } else {
      h = IxelNewHandleClear(kTailleEnteteEchantillon + 1001, FourCC("tsmp"));
      handles.push_back(h);
      EnteteEchantillon e{};
      e.bits = 8;
      e.rate = CodeFrequenceEchantillon(c.hertz);
      e.valeurs[0] = c.loopStart;
      e.valeurs[1] = c.loopEnd;
      e.valeurs[2] = 1001;
      std::memcpy(*h, &e, sizeof e);
      // 128 is silence for unsigned 8-bit samples.
      std::memset(*h + kTailleEnteteEchantillon, 128, 1001);
    }
    const std::string f = Chemin("o.wav"), out = Chemin("out.txt");
    ASSERT_EQ(EcritFichierWav(f.c_str(), h, 0, 0), 1);
    EXPECT_EQ(Sortie({"sox", "--i", "-r", f}, out), std::to_string(c.hertz));
    EXPECT_EQ(Sortie({"sox", "--i", "-c", f}, out), "1");
    EXPECT_EQ(Sortie({"sox", "--i", "-b", f}, out), std::to_string(c.bits));
    EXPECT_EQ(Sortie({"sox", "--i", "-s", f}, out), "1001");
    // ffprobe is optional and skipped when it is not at this path, whereas the sox checks above
    // always run.
    if (std::filesystem::exists("/usr/bin/ffprobe")) {
      EXPECT_EQ(Sortie({"ffprobe", "-v", "error", "-show_entries", "stream=sample_rate,channels,duration_ts", "-of",
                        "csv=p=0", f},
                       out),
                std::to_string(c.hertz) + ",1,1001");
    }
  }
}

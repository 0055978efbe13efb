// Sound files imported into the edited zone and exported from it, on files that sox makes and
// on hand-made headers.
#include "engine/dialogs/samples/ImportFichiersSon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelErrorBox.h"

namespace {

// The hook lambda in SetUp captures nothing, so it finds the running test's message list through
// this pointer. SetUp points it at the fixture's vector before installing the hook, and TearDown
// clears it after the hooks are replaced, so the lambda has no null pointer to push through.
std::vector<std::string>* gMessagesImport = nullptr;

// Opens an editing session on a fresh record whose zones are blank. The tests then import into the
// session's current sound and read it back through SonCourant().
class ImportFichiersSon : public ::testing::Test {
 protected:
  testsupport::TempFolder dossier;
  std::unique_ptr<InstrumentRecord> ins = std::make_unique<InstrumentRecord>();
  std::vector<std::string> messages;
  void SetUp() override {
    gMessagesImport = &messages;
    IxelAppHooks hooks{};
    hooks.collapse = [](const char* m) { gMessagesImport->push_back(m); };
    InstallIxelHooks(hooks);
    ins->sons.IsCustomDigitalSounds = 1;
    // The zones are blanked before DebuteEditionSon runs, so the session starts from the blank
    // templates and not from zero-filled ones.
    for (ZoneTemplate& z : ins->sons.modele.zones) z = ZoneTemplateVide();
    ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  }
  void TearDown() override {
    // The session is reset while the record's handles still exist, and the handles go afterwards.
    // What IxelDisposeHandle returns is written back over each slot.
    ResetEditionSon();
    for (Handle& h : ins->sons.echantillons) h = IxelDisposeHandle(h);
    ResetServicesDialogues();
    InstallIxelHooks(IxelAppHooks{});
    gMessagesImport = nullptr;
  }
  std::string Chemin(const std::string& nom) { return dossier.path + "/" + nom; }
  // Copies the header out of the handle's block as bytes. The copy does not follow a later import,
  // so tests call this again after installing something.
  static EnteteEchantillon Entete() {
    EnteteEchantillon e;
    std::memcpy(&e, *SonCourant(), sizeof e);
    return e;
  }
  // Runs a program with its output sent to the file `out` and returns that text without trailing
  // newlines and spaces. A non-zero exit gives "failed", which then shows up as the actual value
  // in the caller's comparison.
  static std::string Sortie(std::vector<std::string> args, const std::string& out) {
    if (testsupport::RunProgram(std::move(args), out) != 0) return "failed";
    std::string t = testsupport::ReadFileText(out);
    while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
    return t;
  }
  // Writes a tenth of a second of a 440 Hz sine, for instance `sox -q -n -r 48000 -b 24 -c 2 a.wav
  // synth 0.1 sine 440`. A failed ASSERT leaves this helper and not the calling test, which goes
  // on to its next line.
  void Sox(const std::string& f, int rate, int bits, int channels, const char* type = nullptr) {
    std::vector<std::string> a = {"sox", "-q", "-n", "-r", std::to_string(rate), "-b", std::to_string(bits), "-c",
                                  std::to_string(channels)};
    if (type != nullptr) {
      a.push_back("-t");
      a.push_back(type);
    }
    // In sox, format options apply to the file name that follows them, so the optional type has to
    // be pushed before the output name, and the synth effect comes after it.
    a.insert(a.end(), {f, "synth", "0.1", "sine", "440"});
    ASSERT_EQ(testsupport::RunProgram(a), 0) << f;
  }
};

TEST_F(ImportFichiersSon, FilesFromSoxBecomeMonoAtAStandardRate) {
  struct Cas {
    const char* nom;
    const char* type;
    int rate, bits, channels;
    // The first three numbers are what sox writes, the last two what the zone must hold. 16500 is
    // the highest rate that still goes down to 11025, since 16501 goes up to 22050. A 24-bit file
    // comes in at 16 bits, while 8-bit files stay at 8.
    int rateLu, bitsLus;
  } cas[] = {
      {"a.wav", nullptr, 48000, 24, 2, 48000, 16}, {"b.wav", nullptr, 32000, 16, 1, 22050, 16},
      {"c.wav", nullptr, 16500, 8, 1, 11025, 8},   {"d.wav", nullptr, 16501, 16, 2, 22050, 16},
      {"e.aiff", nullptr, 44100, 16, 2, 44100, 16}, {"f.aiff", nullptr, 22050, 8, 1, 22050, 8},
      {"g.aifc", "aifc", 44100, 16, 1, 44100, 16},
  };
  for (const Cas& c : cas) {
    const std::string f = Chemin(c.nom);
    Sox(f, c.rate, c.bits, c.channels, c.type);
    ASSERT_TRUE(ImporteFichierSonChemin(nullptr, f.c_str())) << c.nom;
    const EnteteEchantillon e = Entete();
    EXPECT_EQ(HertzFrequenceEchantillon(e.rate), c.rateLu) << c.nom;
    EXPECT_EQ(e.bits, c.bitsLus) << c.nom;
    // Resampling must keep the duration: b.wav has 3200 frames at 32000 Hz and must end near 2205
    // at 22050 Hz. The margin is about one percent, here 22 frames.
    EXPECT_NEAR(e.valeurs[2], c.rateLu / 10, c.rateLu / 1000) << c.nom;
    // A 440 Hz sine: the signal is there, not silence.
    int32_t pic = 0;
    for (int32_t i = 0; i < e.valeurs[2]; ++i) {
      const uint8_t* d = reinterpret_cast<const uint8_t*>(*SonCourant()) + kTailleEnteteEchantillon;
      int16_t v = 0;
      // Stored 8-bit samples are unsigned around 128. Moving the centre to zero and multiplying by
      // 256 puts them on the 16-bit scale, so 0 gives -32768, 255 gives 32512, and one threshold
      // serves both depths.
      if (e.bits == 8) v = static_cast<int16_t>((d[i] - 128) * 256);
      else std::memcpy(&v, d + 2 * i, 2);
      pic = std::max<int32_t>(pic, std::abs(v));
    }
    // 16000 is just under half of the 16-bit range, which leaves room for losses from resampling
    // and mixing but not for a nearly silent result.
    EXPECT_GT(pic, 16000) << c.nom;
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(ImportFichiersSon, TheInstallerMixesEveryChannelAndReadsABadDepthAs16) {
  // Three channels at 16 bits: each frame is the mean of the three.
  std::vector<uint8_t> d;
  // Low byte first. The cast to uint16_t makes the shift work on the bit pattern: -30 is 0xFFE2
  // and is stored as E2 FF. The two frames are (300, 600, 900) and (-30, -60, -90), with means 600
  // and -60.
  for (int16_t v : {300, 600, 900, -30, -60, -90}) {
    d.push_back(static_cast<uint8_t>(v));
    d.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
  }
  // Depth and byte order are not set here, so the defaults apply, and the expected values show
  // them to be 16 bits, low byte first.
  FormatInstallation f;
  f.canaux = 3;
  f.frequence = 44100;
  f.trames = 2;
  ASSERT_TRUE(InstalleEchantillon(nullptr, d, f));
  int16_t v[2];
  std::memcpy(v, *SonCourant() + kTailleEnteteEchantillon, 4);
  EXPECT_EQ(v[0], 600);
  EXPECT_EQ(v[1], -60);
  // Big-endian 24 bits keep their two most significant bytes.
  std::vector<uint8_t> be = {0x12, 0x34, 0x56};
  // A new value and not an edit of the old one, so that the three channels and two frames of the
  // first case do not carry over.
  f = FormatInstallation{};
  f.petitBoutiste = false;
  f.bits = 24;
  f.trames = 1;
  ASSERT_TRUE(InstalleEchantillon(nullptr, be, f));
  std::memcpy(v, *SonCourant() + kTailleEnteteEchantillon, 2);
  EXPECT_EQ(v[0], 0x1234);
  // Four bytes announced as two 12-bit frames. The installer reports the depth, then goes on at 16
  // bits and still succeeds, which gives two frames of two bytes.
  std::vector<uint8_t> douze = {1, 0, 2, 0};
  f = FormatInstallation{};
  f.bits = 12;
  f.trames = 2;
  ASSERT_TRUE(InstalleEchantillon(nullptr, douze, f));
  // A count of exactly one also shows that the three-channel and 24-bit installs before it
  // reported nothing.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Mauvais nombre de bits");
  EXPECT_EQ(Entete().bits, 16);
  EXPECT_EQ(Entete().valeurs[2], 2);
}

// A hand-made AIFF or AIFF-C file around a "COMM" body.
std::vector<uint8_t> Aiff(const char* form, const std::vector<uint8_t>& comm, const std::vector<uint8_t>& ssnd,
                          bool avecSsnd = true) {
  // The four zero bytes are the FORM size, which is never filled in. The cases that expect 1
  // therefore also show that ImporteAiff does not depend on that field.
  std::vector<uint8_t> v = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
  v.insert(v.end(), form, form + 4);
  // Appends the identifier, the body's size with the high byte first, then the body. An odd body
  // is followed by a zero byte that the size does not count, so the next chunk starts at an even
  // distance from this one.
  auto chunk = [&v](const char* id, const std::vector<uint8_t>& body) {
    v.insert(v.end(), id, id + 4);
    const uint32_t n = static_cast<uint32_t>(body.size());
    for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(n >> (8 * i)));
    v.insert(v.end(), body.begin(), body.end());
    if (n & 1) v.push_back(0);
  };
  chunk("COMM", comm);
  if (avecSsnd) chunk("SSND", ssnd);
  return v;
}

// Lays out the COMM body with the high byte first: channels at bytes 0 and 1, frames at 2 to 5,
// bits at 6 and 7, the 80-bit rate at 8 to 17, and for AIFF-C the four-letter compression at 18.
// Tests patch the rate through these positions.
std::vector<uint8_t> Comm(uint16_t channels, uint32_t frames, uint16_t bits, int32_t hz, const char* compression) {
  std::vector<uint8_t> c = {static_cast<uint8_t>(channels >> 8), static_cast<uint8_t>(channels)};
  for (int i = 3; i >= 0; --i) c.push_back(static_cast<uint8_t>(frames >> (8 * i)));
  c.push_back(static_cast<uint8_t>(bits >> 8));
  c.push_back(static_cast<uint8_t>(bits));
  uint8_t ext[10];
  ExtendedDepuisHertz(hz, ext);
  c.insert(c.end(), ext, ext + 10);
  if (compression != nullptr) c.insert(c.end(), compression, compression + 4);
  return c;
}

// When memory is short the user is asked (message 232): no keeps the zone's sample as it was,
// yes installs what the largest free block holds, and a second refusal installs nothing.
TEST_F(ImportFichiersSon, ShortMemoryAsksBeforeTheSoundGoesIn) {
  std::vector<uint8_t> d;
  for (int16_t v : {100, -100, 200, -200}) {
    d.push_back(static_cast<uint8_t>(v));
    d.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
  }
  FormatInstallation f;
  f.trames = 4;
  // The header before any attempt. Its frame count is what a refused install must leave behind.
  const EnteteEchantillon avant = Entete();
  // Each allocation is tried twice before it fails; its report shows no box.
  SetBoxesToStandardError(true);
  SetReponseConfirmation(false);
  // Two failed tries make one failed allocation, which is enough to bring up the question. The
  // answer was set to no just before, so the install stops there.
  SetAllocationFailure(1, 2);
  EXPECT_FALSE(InstalleEchantillon(nullptr, d, f));
  // Failures are switched off as soon as the call returns, so that the checks and the next install
  // start with allocation working normally.
  SetAllocationFailure(0);
  EXPECT_EQ(GetDernierMessageConfirme(), 232);
  EXPECT_EQ(Entete().valeurs[2], avant.valeurs[2]);
  SetReponseConfirmation(true);
  SetAllocationFailure(1, 2);
  ASSERT_TRUE(InstalleEchantillon(nullptr, d, f));
  SetAllocationFailure(0);
  EXPECT_EQ(GetDernierMessageConfirme(), 232);
  EXPECT_EQ(Entete().valeurs[2], 4);
  int16_t v[4];
  std::memcpy(v, *SonCourant() + kTailleEnteteEchantillon, sizeof v);
  // The last of the four samples is checked because a shortened install would lose the end first.
  // Here the block found after the yes is large enough for the whole sound.
  EXPECT_EQ(v[3], -200);
  // The answer is still yes from the previous step. Four failed tries use up two allocations, the
  // first one and the one made after the yes, so the call fails and the four frames already in the
  // zone stay.
  SetAllocationFailure(1, 4);
  EXPECT_FALSE(InstalleEchantillon(nullptr, d, f));
  SetAllocationFailure(0);
  SetBoxesToStandardError(false);
  EXPECT_EQ(Entete().valeurs[2], 4);
}

TEST_F(ImportFichiersSon, AiffFilesAreCheckedAgainstTheirBytes) {
  // The SSND body opens with a four-byte data offset and a four-byte block size, both zero here,
  // followed by two 16-bit samples, 0x1000 and 0x2000.
  const std::vector<uint8_t> ssnd = {0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x00, 0x20, 0x00};
  std::vector<uint8_t> infini = Comm(1, 2, 16, 44100, nullptr);
  // Bytes 8 and 9 of the COMM body are the sign and exponent of the rate. With the exponent bits
  // all set, the 80-bit form no longer holds a finite number.
  infini[8] = 0x7F;
  infini[9] = 0xFF;
  std::vector<uint8_t> decalage = ssnd;
  // Sets the data offset to 64, although only four bytes of samples follow the two leading fields.
  decalage[3] = 0x40;
  // The results fall into three kinds: 1 installs a sound, 0 refuses the file with a message, and
  // -1 ends without a message because there was no complete frame to install.
  struct Cas {
    const char* name;
    std::vector<uint8_t> file;
    int16_t result;
    const char* message;
  } cas[] = {
      {"plain", Aiff("AIFF", Comm(1, 2, 16, 44100, nullptr), ssnd), 1, nullptr},
      {"aifc none", Aiff("AIFC", Comm(1, 2, 16, 44100, "NONE"), ssnd), 1, nullptr},
      {"aifc ulaw", Aiff("AIFC", Comm(1, 2, 16, 44100, "ulaw"), ssnd), 0,
       "This is a compressed AIFF Type C: Can't decompress this file"},
      {"ends after COMM", Aiff("AIFF", Comm(1, 2, 16, 44100, nullptr), ssnd, false), -1, nullptr},
      {"zero rate", Aiff("AIFF", Comm(1, 2, 16, 0, nullptr), ssnd), 0, "Loading AIFF : Bad header"},
      {"infinite rate", Aiff("AIFF", infini, ssnd), 0, "Loading AIFF : Bad header"},
      {"no channel", Aiff("AIFF", Comm(0, 2, 16, 44100, nullptr), ssnd), 0, "Loading AIFF : Bad header"},
      {"offset past the chunk", Aiff("AIFF", Comm(1, 2, 16, 44100, nullptr), decalage), 0, "Loading AIFF : Bad header"},
      {"other form", Aiff("WAVE", Comm(1, 2, 16, 44100, nullptr), ssnd), 0, "Loading AIFF : Bad header"},
      {"huge frame count", Aiff("AIFF", Comm(1, 0xFFFFFFFF, 16, 44100, nullptr), ssnd), 1, nullptr},
      {"no frame", Aiff("AIFF", Comm(1, 0, 16, 44100, nullptr), ssnd), -1, nullptr},
      {"empty sound chunk", Aiff("AIFF", Comm(1, 2, 16, 44100, nullptr), {0, 0, 0, 0, 0, 0, 0, 0}), -1, nullptr},
      {"less than a frame", Aiff("AIFF", Comm(2, 2, 16, 44100, nullptr), {0, 0, 0, 0, 0, 0, 0, 0, 1, 2}), -1, nullptr},
      {"rate outside the list", Aiff("AIFF", Comm(1, 2, 16, 8000, nullptr), ssnd), 1, nullptr},
  };
  for (const Cas& c : cas) {
    messages.clear();
    ResetServicesDialogues();
    // Warnings are judged by how far the counter moves during the import, so the check does not
    // depend on the value it starts from.
    const int32_t avantAvertissements = GetNbAvertissements();
    const std::string f = Chemin("t.aif");
    ASSERT_TRUE(testsupport::WriteFile(f, c.file.data(), c.file.size()));
    // A full copy of the current sound, header and samples, taken before the import. A result
    // other than 1 must leave the zone identical to it byte for byte.
    Handle avant = IxelHandToHand(SonCourant(), FourCC("test"));
    EXPECT_EQ(ImporteAiff(nullptr, f.c_str()), c.result) << c.name;
    // A refusal can arrive through the collapse hook or through the warning service. The hook's
    // message is taken first, and an empty string means that neither of them spoke.
    const std::string vu = !messages.empty() ? messages[0] : GetNbAvertissements() > avantAvertissements ? GetDernierAvertissement() : "";
    EXPECT_EQ(vu, c.message != nullptr ? c.message : "") << c.name;
    if (c.result != 1) {
      ASSERT_EQ(IxelGetHandleSize(SonCourant()), IxelGetHandleSize(avant)) << c.name;
      EXPECT_EQ(std::memcmp(*SonCourant(), *avant, IxelGetHandleSize(avant)), 0) << c.name;
    } else {
      // The file announcing 0xFFFFFFFF frames also comes through here: its count cannot be
      // believed, as the chunk carries four bytes, which is two frames.
      EXPECT_GE(Entete().valeurs[2], 1) << c.name;
      const int32_t hz = HertzFrequenceEchantillon(Entete().rate);
      EXPECT_TRUE(hz == 11025 || hz == 22050 || hz == 44100 || hz == 48000 || hz == 96000) << c.name << " " << hz;
    }
    IxelDisposeHandle(avant);
  }
}

TEST_F(ImportFichiersSon, AnOddAiffExportGetsAPadByteAndOutsideReadersAgree) {
  std::vector<uint8_t> d(44101);
  // A sawtooth from 103 to 152 around the unsigned centre of 128. The length of 44101 is odd, so
  // the exported sound chunk needs a pad byte.
  for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint8_t>(128 + (i % 50) - 25);
  FormatInstallation f;
  f.bits = 8;
  f.frequence = 22050;
  f.trames = 44101;
  ASSERT_TRUE(InstalleEchantillon(nullptr, d, f));
  const std::string out = Chemin("x.aif");
  ASSERT_EQ(EcritFichierAiff(out.c_str(), SonCourant(), 0, 0), 1);
  const std::vector<uint8_t> b = testsupport::ReadFile(out);
  // The samples start at 54: 12 bytes of FORM header, 26 for the COMM chunk, then 16 for the SSND
  // header with its offset and block size. The final 1 is the pad byte.
  ASSERT_EQ(b.size(), 54u + 44101u + 1u);
  auto be32 = [&b](size_t at) { return static_cast<uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]); };
  // The FORM size counts the pad byte, but the SSND size at byte 42 does not: 44101 samples plus
  // the 8 bytes of offset and block size give 44109.
  EXPECT_EQ(be32(4), b.size() - 8);
  EXPECT_EQ(be32(42), 44109u);
  // AIFF stores 8-bit samples as signed, so the first one, 103 in the zone, is written as -25, the
  // byte 0xE7.
  EXPECT_EQ(b[54], static_cast<uint8_t>(d[0] - 128));
  EXPECT_EQ(b.back(), 0);
  const std::string t = Chemin("sox.txt");
  EXPECT_EQ(Sortie({"sox", "--i", "-r", out}, t), "22050");
  EXPECT_EQ(Sortie({"sox", "--i", "-c", out}, t), "1");
  EXPECT_EQ(Sortie({"sox", "--i", "-b", out}, t), "8");
  EXPECT_EQ(Sortie({"sox", "--i", "-s", out}, t), "44101");
  // Read back: the same samples.
  Handle avant = IxelHandToHand(SonCourant(), FourCC("test"));
  ASSERT_EQ(ImporteAiff(nullptr, out.c_str()), 1);
  ASSERT_EQ(IxelGetHandleSize(SonCourant()), IxelGetHandleSize(avant));
  EXPECT_EQ(std::memcmp(*SonCourant() + kTailleEnteteEchantillon, *avant + kTailleEnteteEchantillon, 44101), 0);
  IxelDisposeHandle(avant);
  // A 16-bit range reads back in sox with its length.
  std::vector<uint8_t> s16(2000, 0);
  for (size_t i = 0; i < s16.size(); i += 2) s16[i + 1] = static_cast<uint8_t>(i % 64);
  f = FormatInstallation{};
  f.trames = 1000;
  ASSERT_TRUE(InstalleEchantillon(nullptr, s16, f));
  // The last two arguments are the first frame and the number of frames. The earlier 0, 0 exported
  // the whole sample, while this call writes 300 frames from frame 100 over the same file.
  ASSERT_EQ(EcritFichierAiff(out.c_str(), SonCourant(), 100, 300), 1);
  EXPECT_EQ(Sortie({"sox", "--i", "-s", out}, t), "300");
  EXPECT_EQ(Sortie({"sox", "--i", "-b", out}, t), "16");
}

TEST_F(ImportFichiersSon, CompressedFilesGoThroughTheirDecoders) {
  const std::string ogg = Chemin("s.ogg");
  // GTEST_SKIP leaves the whole test, so when sox cannot write Ogg Vorbis the MPEG half below does
  // not run either.
  if (testsupport::RunProgram({"sox", "-q", "-n", "-r", "44100", "-c", "2", ogg, "synth", "0.2", "sine", "440"}) != 0)
    GTEST_SKIP() << "sox writes no Ogg Vorbis here";
  ASSERT_TRUE(ImporteFichierSonChemin(nullptr, ogg.c_str()));
  EXPECT_EQ(HertzFrequenceEchantillon(Entete().rate), 44100);
  EXPECT_NEAR(Entete().valeurs[2], 8820, 100);
  // An MPEG stream named ".MPGA" is decoded as MPEG audio.
  const std::string mp3 = Chemin("s.mp3"), mpga = Chemin("S.MPGA");
  if (testsupport::RunProgram({"ffmpeg", "-loglevel", "quiet", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.2",
                               "-ar", "22050", mp3}) != 0)
    GTEST_SKIP() << "no MPEG writer here";
  // ffmpeg picks its output format from the extension, so the file is first written as .mp3 and
  // then renamed.
  ASSERT_EQ(std::rename(mp3.c_str(), mpga.c_str()), 0);
  ASSERT_EQ(ImporteMp3(nullptr, mpga.c_str()), 1);
  EXPECT_EQ(HertzFrequenceEchantillon(Entete().rate), 22050);
  // 0.2 s at 22050 Hz is 4410 frames. Only a lower bound is set, because MPEG coding works in
  // whole frames and can add padding.
  EXPECT_GT(Entete().valeurs[2], 4000);
}

TEST_F(ImportFichiersSon, EveryExportKindIsReadBackByOutsideReaders) {
  // One second of a 440 Hz tone at 22050 Hz, 16 bits, a loop inside the second half.
  std::vector<uint8_t> d(2 * 22050);
  for (int32_t i = 0; i < 22050; ++i) {
    const int16_t v = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * i / 22050.0));
    d[2 * i] = static_cast<uint8_t>(v);
    d[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  }
  FormatInstallation f;
  f.frequence = 22050;
  f.trames = 22050;
  f.debutBoucle = 15000;
  f.finBoucle = 20000;
  ASSERT_TRUE(InstalleEchantillon(nullptr, d, f));
  // The exporter replaces the extension of this path according to the kind, which is why the
  // results are looked for under out.wav, out.aif, out.mp3, out.brt and out.ogg.
  const std::string base = Chemin("out.txt"), t = Chemin("reader.txt");
  // The whole sample in each kind.
  ASSERT_EQ(ExporteSonVers(base.c_str(), SonCourant(), 0, 0, TypeExportSon::kWav), 1);
  ASSERT_EQ(ExporteSonVers(base.c_str(), SonCourant(), 0, 0, TypeExportSon::kAiff), 1);
  ASSERT_EQ(ExporteSonVers(base.c_str(), SonCourant(), 0, 0, TypeExportSon::kMp3), 1);
  ASSERT_EQ(ExporteSonVers(base.c_str(), SonCourant(), 0, 0, TypeExportSon::kBrut), 1);
  ASSERT_EQ(ExporteSonVers(base.c_str(), SonCourant(), 0, 0, TypeExportSon::kOgg), 1);
  const std::string wav = Chemin("out.wav"), aif = Chemin("out.aif"), mp3 = Chemin("out.mp3"), brt = Chemin("out.brt"),
                    ogg = Chemin("out.ogg");
  for (const std::string& w : {wav, aif}) {
    EXPECT_EQ(Sortie({"sox", "--i", "-r", w}, t), "22050") << w;
    EXPECT_EQ(Sortie({"sox", "--i", "-c", w}, t), "1") << w;
    EXPECT_EQ(Sortie({"sox", "--i", "-s", w}, t), "22050") << w;
    EXPECT_EQ(Sortie({"sox", "--i", "-b", w}, t), "16") << w;
  }
  // The raw file holds the samples byte for byte.
  const std::vector<uint8_t> brut = testsupport::ReadFile(brt);
  ASSERT_EQ(brut.size(), d.size());
  EXPECT_EQ(std::memcmp(brut.data(), *SonCourant() + kTailleEnteteEchantillon, d.size()), 0);
  // MPEG at 44100 Hz, Ogg Vorbis at the sample's rate, each about a second long.
  EXPECT_EQ(Sortie({"ffprobe", "-v", "error", "-show_entries", "stream=sample_rate,channels", "-of", "csv=p=0", mp3}, t),
            "44100,1");
  EXPECT_EQ(Sortie({"ffprobe", "-v", "error", "-show_entries", "stream=sample_rate,channels", "-of", "csv=p=0", ogg}, t),
            "22050,1");
  EXPECT_EQ(testsupport::RunProgram({"mpg123", "-q", "-t", mp3}), 0);
  EXPECT_EQ(testsupport::RunProgram({"ogginfo", "-q", ogg}, t), 0);
  for (const std::string& c : {mp3, ogg}) {
    const double duree = std::stod(Sortie({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                                           "csv=p=0", c}, t));
    // The margin allows for encoder padding: one MPEG frame of 1152 samples at 44100 Hz already
    // lasts about 0.026 s.
    EXPECT_NEAR(duree, 1.0, 0.08) << c;
  }
  // A selection as WAV: loop points relative to it; a loop past its end is dropped.
  ASSERT_EQ(ExporteSonVers(base.c_str(), SonCourant(), 14000, 7000, TypeExportSon::kWav), 1);
  Handle relu = IxelNewHandleClear(kTailleEnteteEchantillon, FourCC("test"));
  ASSERT_EQ(LitFichierWav(wav.c_str(), relu), 1);
  EnteteEchantillon e;
  std::memcpy(&e, *relu, sizeof e);
  EXPECT_EQ(e.valeurs[2], 7000);
  EXPECT_EQ(e.valeurs[0], 1000);
  // The loop end is compared on the low 24 bits of this field, leaving its top byte out of the
  // check.
  EXPECT_EQ(e.valeurs[1] & 0xFFFFFF, 6000);
  ASSERT_EQ(ExporteSonVers(base.c_str(), SonCourant(), 0, 10000, TypeExportSon::kWav), 1);
  ASSERT_EQ(LitFichierWav(wav.c_str(), relu), 1);
  std::memcpy(&e, *relu, sizeof e);
  EXPECT_EQ(e.valeurs[0], 0);
  EXPECT_EQ(e.valeurs[1], 0);
  IxelDisposeHandle(relu);
}

TEST(ExtendedAiff, RatesGoThroughTheEightyBitForm) {
  for (int32_t hz : {1, 8000, 11025, 22050, 44100, 48000, 96000, 192000}) {
    uint8_t b[10];
    ExtendedDepuisHertz(hz, b);
    int32_t lu = 0;
    ASSERT_TRUE(HertzDepuisExtended(b, &lu)) << hz;
    EXPECT_EQ(lu, hz);
  }
  const uint8_t nan[10] = {0x7F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0};
  // The 80-bit form of 44100 begins 40 0E AC 44. Setting the sign bit turns the first byte into C0
  // and the rate into -44100, which must be refused.
  const uint8_t negatif[10] = {0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
  const uint8_t zero[10] = {};
  int32_t lu = 0;
  EXPECT_FALSE(HertzDepuisExtended(nan, &lu));
  EXPECT_FALSE(HertzDepuisExtended(negatif, &lu));
  EXPECT_FALSE(HertzDepuisExtended(zero, &lu));
  EXPECT_EQ(FrequenceStandard(16500), 11025);
  EXPECT_EQ(FrequenceStandard(16501), 22050);
  // 72000 lies halfway between 48000 and 96000, so this is the first whole rate nearer to the
  // upper one.
  EXPECT_EQ(FrequenceStandard(72001), 96000);
}

}  // namespace

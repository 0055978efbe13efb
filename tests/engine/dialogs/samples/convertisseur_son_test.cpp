// Files of other kinds: a FLAC file from sox goes through the outside converter when it runs,
// else through the raw-data dialog 1070; the converter gets every value as one argument and
// only our own child is ever stopped; raw data is read in each of its formats.
#include "engine/dialogs/samples/ConvertisseurSon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/dialogs/samples/ImportFichiersSon.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "support/DialogScript.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/files/IxelPrograms.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class ConvertisseurSon : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder dossier;
  std::unique_ptr<InstrumentRecord> ins = std::make_unique<InstrumentRecord>();
  void SetUp() override {
    ResetServicesDialogues();
    ins->sons.IsCustomDigitalSounds = 1;
    for (ZoneTemplate& z : ins->sons.modele.zones) z = ZoneTemplateVide();
    ASSERT_EQ(DebuteEditionSon(nullptr, ins.get()), 1);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetProgrammeConvertisseur(nullptr);
    ResetEditionSon();
    for (Handle& h : ins->sons.echantillons) h = IxelDisposeHandle(h);
    ResetServicesDialogues();
  }
  std::string Chemin(const std::string& nom) const { return dossier.path + "/" + nom; }
  static EnteteEchantillon EnteteCv() {
    EnteteEchantillon e;
    std::memcpy(&e, *SonCourant(), sizeof e);
    return e;
  }
  static std::vector<int16_t> Valeurs() {
    const EnteteEchantillon e = EnteteCv();
    std::vector<int16_t> v(static_cast<size_t>(e.valeurs[2]));
    if (e.bits == 16 && !v.empty()) std::memcpy(v.data(), *SonCourant() + kTailleEnteteEchantillon, 2 * v.size());
    return v;
  }
  // The private folders of conversions left in the temporary folder.
  static int Restes() {
    char temp[1024];
    const char* base = GetTemporaryFolderPath(temp, sizeof temp);
    std::string b = base != nullptr && base[0] != 0 ? base : "/tmp";
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(b, ec))
      n += e.path().filename().string().rfind("conversion", 0) == 0;
    return n;
  }
};

TEST_F(ConvertisseurSon, AFileOfAnotherKindGoesThroughTheConverterElseTheRawDialog) {
  if (!ConvertisseurExternePresent()) GTEST_SKIP() << "ffmpeg is not installed";
  // A 0.5 s FLAC tone named like a wma file, and a copy whose name starts with "-".
  const std::string flac = Chemin("tone.wma"), tiret = Chemin("-i.flac");
  ASSERT_EQ(testsupport::RunProgram({"sox", "-q", "-n", "-r", "44100", "-b", "16", "-c", "1", "-t", "flac", flac,
                                     "synth", "0.5", "sine", "440"}),
            0);
  std::filesystem::copy_file(flac, tiret);
  const int avant = Restes();
  for (const std::string& f : {flac, tiret}) {
    ASSERT_TRUE(ImporteFichierSonChemin(nullptr, f.c_str())) << f;
    const EnteteEchantillon e = EnteteCv();
    EXPECT_EQ(HertzFrequenceEchantillon(e.rate), 44100) << f;
    // The MP3 round trip keeps the length to within its encoder's padding.
    EXPECT_NEAR(e.valeurs[2], 22050, 2400) << f;
  }
  EXPECT_EQ(Restes(), avant);  // each conversion's folder is gone
  // Without the converter the raw dialog is asked: its defaults (16 bits, mono, the whole file)
  // take every byte as data.
  SetProgrammeConvertisseur("/nonexistent/converter");
  EXPECT_FALSE(ConvertisseurExternePresent());
  testsupport::ScriptDialogue s;
  int32_t fin = -1;
  s.pas = {{1, [&fin](DialogPtr d) { fin = GetValTexteItemLong(d, 12); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  ASSERT_TRUE(ImporteFichierSonChemin(nullptr, flac.c_str()));
  const int64_t taille = static_cast<int64_t>(std::filesystem::file_size(flac));
  EXPECT_EQ(fin, taille);
  EXPECT_EQ(EnteteCv().valeurs[2], taille / 2);
  // Cancelling the dialog installs nothing.
  const std::vector<int16_t> garde = Valeurs();
  s.pas = {{2, nullptr}};
  s.pos = 0;
  EXPECT_FALSE(ImporteFichierSonChemin(nullptr, flac.c_str()));
  EXPECT_EQ(Valeurs(), garde);
}

TEST_F(ConvertisseurSon, OnlyOurOwnChildIsStopped) {
  // Another program of the same name, started apart, still runs after ours is stopped.
  const char* autre[] = {"sleep", "30", nullptr};
  const int32_t pid = StartWatchedProgram(autre, "");
  ASSERT_GT(pid, 0);
  SetProgrammeConvertisseur("sleep");
  int appels = 0;
  const int32_t r = LanceCommandeExterne({"30"}, nullptr, [](void* u) { return ++*static_cast<int*>(u) < 3; }, &appels);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(appels, 3);
  int code = 0;
  EXPECT_EQ(WaitWatchedProgram(pid, false, &code), 0);  // still running
  EXPECT_TRUE(StopWatchedProgram(pid));
  // A program that ends gives its exit status; one that cannot start gives -1.
  SetProgrammeConvertisseur("false");
  EXPECT_EQ(LanceCommandeExterne({}, nullptr, nullptr, nullptr), 1);
  SetProgrammeConvertisseur("true");
  EXPECT_EQ(LanceCommandeExterne({"; rm -rf /", "$(id)"}, nullptr, nullptr, nullptr), 0);
  SetProgrammeConvertisseur("/nonexistent/converter");
  EXPECT_EQ(LanceCommandeExterne({}, nullptr, nullptr, nullptr), -1);
}

TEST_F(ConvertisseurSon, RawDataIsReadInEachFormatAndItsRangeChecked) {
  const std::string f = Chemin("data.raw");
  // Bytes 0..7: 0x01 0x02 0x80 0x00 0xFF 0x7F 0x10 0x20.
  ASSERT_TRUE(testsupport::WriteFile(f, std::vector<uint8_t>{0x01, 0x02, 0x80, 0x00, 0xFF, 0x7F, 0x10, 0x20}));
  struct Cas {
    const char* name;
    FormatBrut format;
    std::vector<int16_t> out;
  };
  auto fmt = [](int16_t bits, bool little, bool sign, bool mono, int64_t start, int64_t end) {
    FormatBrut b;
    b.frequence = 44100;
    b.bits = bits;
    b.petitBoutiste = little;
    b.signe = sign;
    b.mono = mono;
    b.debut = start;
    b.fin = end;
    return b;
  };
  const std::vector<Cas> cases = {
      {"16 signed little-endian", fmt(16, true, true, true, 0, 8), {0x0201, 0x0080, 0x7FFF, 0x2010}},
      {"16 signed big-endian", fmt(16, false, true, true, 0, 8), {0x0102, -0x8000, -0x81, 0x1020}},
      {"16 unsigned little-endian", fmt(16, true, false, true, 0, 8), {0x0201 - 0x8000, 0x0080 - 0x8000, -0x0001, 0x2010 - 0x8000}},
      {"16 stereo averaged", fmt(16, true, true, false, 0, 8), {(0x0201 + 0x0080) / 2, (0x7FFF + 0x2010) / 2}},
      {"range from byte 2, end past the file", fmt(16, true, true, true, 2, 1000), {0x0080, 0x7FFF, 0x2010}},
      {"odd range leaves the half frame", fmt(16, true, true, true, 1, 6), {-0x7FFE, -0x0100}},
  };
  for (const Cas& c : cases) {
    ASSERT_EQ(ImporteBrutFormat(nullptr, f.c_str(), c.format), 1) << c.name;
    EXPECT_EQ(Valeurs(), c.out) << c.name;
  }
  // 8 bits: signed bytes get 128 added, unsigned ones stay.
  ASSERT_EQ(ImporteBrutFormat(nullptr, f.c_str(), fmt(8, true, true, true, 0, 4)), 1);
  const EnteteEchantillon e = EnteteCv();
  ASSERT_EQ(e.bits, 8);
  const uint8_t* d = reinterpret_cast<const uint8_t*>(*SonCourant()) + kTailleEnteteEchantillon;
  EXPECT_EQ(std::vector<uint8_t>(d, d + 4), (std::vector<uint8_t>{0x81, 0x82, 0x00, 0x80}));
  // A negative start or an end before the start is a cancel: the sample stays.
  const std::vector<uint8_t> garde(d, d + 4);
  for (const FormatBrut& b : {fmt(16, true, true, true, -2, 8), fmt(16, true, true, true, 6, 4)}) {
    FormatBrut v = b;
    EXPECT_FALSE(ValideFormatBrut(8, &v));
    EXPECT_EQ(ImporteBrutFormat(nullptr, f.c_str(), b), 0);
  }
  d = reinterpret_cast<const uint8_t*>(*SonCourant()) + kTailleEnteteEchantillon;
  EXPECT_EQ(std::vector<uint8_t>(d, d + 4), garde);
}

}  // namespace

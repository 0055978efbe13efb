// The sound base: finding, copying, choosing and loading it with its cache, and loading an
// instrument's samples from it, on a tiny base written by the bank writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/instruments/Instruments.h"
#include "engine/paths/FolderFixture.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/paths/Dossiers.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/EcritureBanque.h"
#include "support/BanqueMinuscule.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Finds the folder by going there: it enters the user's sound folder and reads the current
// directory, then PopPath with the same tag puts the caller's directory back. A path that can't be
// read comes back as an empty string.
std::string DossierUtilisateurSons() {
  PushPath("t");
  VaDossierDigitUtilisateur();
  char p[kIxelPathBufferSize];
  std::string s = GetCurrentDirPath(p, sizeof p) ? p : "";
  PopPath("t");
  return s;
}
// A file that can't be opened gives an empty string, so a missing cache shows up as a wrong size
// or content and not as an error here.
std::string Lit(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void Ecrit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Fixture with three places a base can come from: the installation folder, the user's folder under
// config and a system folder. Tests put a tiny base in some of them, call Demarre and then
// ReinitialiseBaseDeSon, and look at what was chosen, copied and cached.
class BaseSons : public dialogtest::FakeInstall {
 protected:
  void SetUp() override {
    FakeInstall::SetUp();
    systeme = dir.MakeFolder("systeme");
    // Both system folders are pointed at empty folders of the test, so a base installed on the
    // machine that runs it has no part in the results.
    DefinitDossiersSystemeBase(systeme.c_str(), dir.MakeFolder("systeme2").c_str());
    installation = app + "/ZOVurev";
  }
  void TearDown() override {
    // The base is closed before FakeInstall::TearDown runs. Folders, sample positions and hooks
    // are reset because they outlive the fixture: a hook left in place would go on writing to this
    // file's globals during later tests.
    FermeBaseDeSon();
    DefinitDossiersSystemeBase(nullptr, nullptr);
    OubliePositionsEchantillons();
    InstalleRappelsBaseSons({});
    FakeInstall::TearDown();
  }
  std::string User() { return dir.path + "/config/Vorlane/ZOVurev"; }
  std::string Cache() { return User() + "/Cache/Lumo-FileCache.dat"; }
  // Comes before a test writes below User(), since this start leaves that folder in place. A
  // failed ASSERT in here ends this helper, not the test that called it.
  void Demarre() {
    ASSERT_EQ(Start(), kDossiersOK);
    InitCheminDigitUser();
    ASSERT_TRUE(std::filesystem::is_directory(User()));
  }
  // The fixture owns the record, so the pointer is valid until the next call. Handles loaded into
  // the previous record have to be released first with LibereEchantillons, because replacing the
  // record drops the pointers to them.
  InstrumentRecord* Instrument(int32_t sound) {
    ins = std::make_unique<InstrumentRecord>();
    *ins = InstrumentRecord{};
    ins->numero = sound;
    return ins.get();
  }
  void LibereEchantillons() {
    // ins is null in tests that never asked for a record. What IxelDisposeHandle returns goes back
    // into the slot, because the destructor walks the same slots again after a test has released
    // them itself.
    if (ins)
      for (Handle& h : ins->sons.echantillons) h = IxelDisposeHandle(h);
  }
  ~BaseSons() override { LibereEchantillons(); }
  std::string systeme, installation;
  std::unique_ptr<InstrumentRecord> ins;
};

TEST_F(BaseSons, FirstStartCopiesTheBaseWritesTheCacheAndASecondStartReadsIt) {
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(installation, "1.2.3"));
  Demarre();
  EXPECT_STREQ(GetSoundBaseName(), "<Not inited>");
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  EXPECT_STREQ(GetSoundBaseName(), "Lumo.sdb");
  char texte[256];
  GetSoundBaseDescription(texte);
  EXPECT_STREQ(texte, "Lumo.sdb (Vers 1.2.3)");
  EXPECT_TRUE(std::filesystem::exists(User() + "/Lumo.sdb/Melodic.rsl"));
  EXPECT_TRUE(std::filesystem::exists(User() + "/Lumo.sdb/00800.rsd"));
  EXPECT_STREQ(CheminDossierBase(), (User() + "/Lumo.sdb").c_str());
  const std::string cache = Lit(Cache());
  ASSERT_GE(cache.size(), 16u);
  // The length 6 is given because the fifth byte is zero and would otherwise end the string.
  EXPECT_EQ(cache.substr(0, 6), std::string("\x70\x09\x01\x10\x00\x4E", 6));
  // Three bank files, six sounds, ten built-in categories.
  EXPECT_EQ(cache.size(), 12u + 3 * 272 + 4 + 6 * 78 + 4 + 10 * 134);
  // The size above adds up to 12 + 816 + 4 + 468 + 4 + 1340 = 2644 bytes; its 6 and 10 are the
  // counts checked here.
  EXPECT_EQ(GetNbSonsBase(), 6);
  EXPECT_EQ(GetNbCategories(), 10);
  // The journal names the base's folder once.
  std::string journal;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path))
    if (e.path().string().ends_with("-log.txt")) journal = Lit(e.path().string());
  EXPECT_NE(journal.find("InitBaseDeSon [" + User() + "/Lumo.sdb] Success\n"), std::string::npos) << journal;

  // A second start reads the cache: the file keeps its bytes and time.
  const auto avant = std::filesystem::last_write_time(Cache());
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  EXPECT_EQ(Lit(Cache()), cache);
  // Equal bytes alone would not prove that the cache was read, since a rebuild from the same files
  // gives the same bytes. The unchanged time shows that nothing was written.
  EXPECT_EQ(std::filesystem::last_write_time(Cache()), avant);
  EXPECT_EQ(GetNbSonsBase(), 6);
}

// The hooks are lambdas without captures, so what they see has to go through globals.
std::vector<std::string> gProgression;
std::string gDossierCopie;

TEST_F(BaseSons, ACopyShowsItsProgressOneStepPerFileAndALoadedCopyShowsNone) {
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(installation));
  int32_t fichiers = 0;
  for (const auto& e : std::filesystem::directory_iterator(installation + "/Lumo.sdb"))
    fichiers += e.path().extension() == ".rsr" || e.path().extension() == ".rsl" || e.path().extension() == ".rsd";
  ASSERT_GE(fichiers, 3);
  gProgression.clear();
  InstalleRappelsBaseSons({
      [](int16_t m, int32_t max, int32_t o) { gProgression.push_back("debut " + std::to_string(m) + " " + std::to_string(max) + " " + std::to_string(o)); },
      [] { gProgression.push_back("affiche"); },
      [](int32_t v, int32_t o) {
        // Each step comes after the file it counts is in the user's copy.
        int32_t copies = 0;
        // Counts the files in the copy at the time of the step. If step 2 finds one file, the
        // entry gets " early" added and no longer matches the expected list.
        for (const auto& e : std::filesystem::directory_iterator(gDossierCopie))
          copies += !e.is_directory();
        gProgression.push_back("avance " + std::to_string(v) + " " + std::to_string(o) + (copies >= v ? "" : " early"));
        return false;
      },
      [](int32_t o) { gProgression.push_back("fin " + std::to_string(o)); },
      nullptr,
      nullptr,
  });
  // Set before the start, because the step hook lists this folder while the copy runs.
  gDossierCopie = User() + "/Lumo.sdb";
  Demarre();
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  std::vector<std::string> attendu = {"debut 0 " + std::to_string(fichiers) + " 40", "affiche"};
  for (int32_t i = 1; i <= fichiers; ++i) attendu.push_back("avance " + std::to_string(i) + " 40");
  attendu.push_back("fin 40");
  EXPECT_EQ(gProgression, attendu);
  // A second start finds its copy current: no copy, no progress.
  gProgression.clear();
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  EXPECT_TRUE(gProgression.empty());
}

// Each change is followed by a new start and a look at the cache. premier is the reference: once
// the bank files and the language are back to their first state, the rebuilt cache must match it
// byte for byte.
TEST_F(BaseSons, TheCacheIsRebuiltWhenABankFileComesOrGoesOrTheLanguageChanges) {
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(installation));
  Demarre();
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  const std::string premier = Lit(Cache());
  // Another bank file in the user's copy.
  ASSERT_TRUE(EcritFichierRessourcesBanque((User() + "/Lumo.sdb/More.rsl").c_str(),
                                           {{FourCC("Dgig"), 4000, testsupport::Dgig(-1, {1})},
                                            {FourCC(" son"), 1, OctetsSon(testsupport::EnteteSinus(4), testsupport::Sinus(4).data(), 4)}}));
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  EXPECT_EQ(GetNbSonsBase(), 7);
  EXPECT_NE(Lit(Cache()), premier);
  std::filesystem::remove(User() + "/Lumo.sdb/More.rsl");
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  EXPECT_EQ(GetNbSonsBase(), 6);
  EXPECT_EQ(Lit(Cache()), premier);
  // Written under another language: discarded and written again.
  std::string autre = premier;
  // Byte 7 lies in the first 12 bytes of the cache. Adding one makes it differ from the current
  // language while the size and the other bytes stay right.
  autre[7] = static_cast<char>(autre[7] + 1);
  Ecrit(Cache(), autre);
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  EXPECT_EQ(Lit(Cache()), premier);
  // Damaged: counts past the bytes.
  Ecrit(Cache(), premier.substr(0, 300));
  // The cut left 300 bytes, fewer than the 3 x 272 = 816 that the bank file records alone take, so
  // the cache has to be made again.
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  EXPECT_EQ(Lit(Cache()), premier);
}

TEST_F(BaseSons, AUserCopyIsCopiedAgainOnlyWhenOlderThanTheInstallation) {
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(installation, "1.0.1"));
  Demarre();
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(User(), "1.0.0"));
  const std::string copie = User() + "/Lumo.sdb/Melodic.rsl";
  // An old file time serves as a marker. If the file is copied again its time moves past 1000000;
  // if it is left alone the value stays exactly as set. It has to be set after the file is
  // written.
  struct utimbuf vieux = {1000000, 1000000};
  utime(copie.c_str(), &vieux);
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  EXPECT_STREQ(GetSoundBaseVersion(), "1.0.1");
  struct stat st {};
  stat(copie.c_str(), &st);
  EXPECT_GT(st.st_mtime, 1000000);
  // An equal version is loaded as it is.
  utime(copie.c_str(), &vieux);
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  stat(copie.c_str(), &st);
  EXPECT_EQ(st.st_mtime, 1000000);
}

TEST_F(BaseSons, BasesAreTriedByKindAndListedOnce) {
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(installation));
  for (const char* n : {"RAZOREVU.RSR", "ZEVAZUZO.RSR"})
    ASSERT_TRUE(EcritFichierRessourcesBanque((installation + "/" + n).c_str(), {}));
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(systeme));
  Demarre();
  ListeBasesInstallees();
  // Four bases on disk give three entries: Lumo.sdb, present in two folders, counts once, and the
  // path below shows that the installation's is the one kept.
  ASSERT_EQ(NbBasesInstallees(), 3);
  EXPECT_STREQ(GetBaseInstallee(0)->fileName, "Lumo.sdb");
  EXPECT_STREQ(GetBaseInstallee(1)->fileName, "ZEVAZUZO.RSR");
  EXPECT_STREQ(GetBaseInstallee(2)->fileName, "RAZOREVU.RSR");
  EXPECT_EQ(std::string(GetBaseInstallee(0)->path), installation + "/Lumo.sdb");
  EXPECT_EQ(TypeBase("razorevu.rsr"), 1);
  EXPECT_EQ(TypeBase("Lumo.sdb"), 7);
}

TEST_F(BaseSons, AStoredChoiceThatCannotBeUsedIsDroppedAndTheAutomaticChoiceRuns) {
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(installation));
  Demarre();
  const std::string cfg = dir.path + "/config/Vorlane/SoundBase.cfg";
  // One name has no base behind it, the other climbs out of the folder. Both end the same way: the
  // stored choice is deleted, so a later start doesn't try it again, and Lumo.sdb is loaded.
  for (const char* nom : {"Missing.sdb", "../../etc.sdb"}) {
    Ecrit(cfg, nom);
    ASSERT_TRUE(ReinitialiseBaseDeSon()) << nom;
    EXPECT_FALSE(std::filesystem::exists(cfg)) << nom;
    EXPECT_STREQ(GetSoundBaseName(), "Lumo.sdb");
  }
}

TEST_F(BaseSons, WithNoBaseTheProgramRunsWithoutSampledSounds) {
  Demarre();
  EXPECT_FALSE(ReinitialiseBaseDeSon());
  EXPECT_STREQ(GetSoundBaseName(), "<Not inited>");
  char texte[256];
  GetSoundBaseDescription(texte);
  EXPECT_STREQ(texte, "<Not inited> (Vers )");
  EXPECT_FALSE(ChargeEchantillonsInstrument(Instrument(0)));
}

TEST_F(BaseSons, PathBaseIsWrittenAs781BytesAndReadBack) {
  Demarre();
  char path[781];
  const std::string longue(900, 'a');
  // 780 characters and the ending zero fill the 781 bytes, so a source of 900 characters is cut to
  // 780.
  DecodePathBase(reinterpret_cast<const uint8_t*>(longue.data()), 900, path);
  EXPECT_EQ(std::strlen(path), 780u);
  const std::string autre = dir.MakeFolder("ailleurs");
  // The stored text ends in "%s", which must not turn up in the folder read back. Zeros fill the
  // record to its full size.
  std::string bytes = autre + "%s";
  bytes.resize(781, '\0');
  Ecrit(dir.path + "/config/Vorlane/PathBase.cfg", bytes);
  InitCheminDigitUser();
  EXPECT_EQ(DossierUtilisateurSons(), autre + "/");
  // The record written now has no "%s". Comparing by c_str stops at the first zero, so the path is
  // checked and the padding is not.
  EcritCheminDigitUser();
  const std::string ecrit = Lit(dir.path + "/config/Vorlane/PathBase.cfg");
  ASSERT_EQ(ecrit.size(), 781u);
  EXPECT_STREQ(ecrit.c_str(), autre.c_str());
}

TEST_F(BaseSons, ReplacementLinesReachTheIndex) {
  ReconstruitCategories();
  for (int16_t n : {20125, 20163, 20249, 20250, 2400})
    AjouteEntreeBase(0, n, -1, 0, "x", 0, 0);
  AppliqueTableRemplacement("20125 20250\nbad line\n2400 2500\n");
  // No line of the table names 20163. It lies 38 past 20125 and moves along with it, to 20250 + 38
  // = 20288.
  EXPECT_EQ(GetRemplacementSon(20163), 20288);
  EXPECT_EQ(GetRemplacementSon(20125), 20250);
  EXPECT_EQ(GetRemplacementSon(20250), 20250);  // kit 2: unchanged
  EXPECT_EQ(GetRemplacementSon(2400), 2500);
  LibereIndexBase();
}

TEST_F(BaseSons, InstrumentSamplesLoadFromTheBase) {
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(installation));
  Demarre();
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  struct Cas {
    int32_t sound;
    int16_t prepared;
    int32_t count;  // samples of zone 0
  } const cas[] = {{0, 0, 4410}, {100, 100, 4410}, {800, 800, 4410}, {20036, 20036, 4410}};
  for (const Cas& c : cas) {
    InstrumentRecord* r = Instrument(c.sound);
    ASSERT_TRUE(ChargeEchantillonsInstrument(r)) << c.sound;
    EXPECT_EQ(r->sonPrepare, c.prepared);
    ASSERT_EQ(r->sons.modele.NumberOfDigitalSounds, 1) << c.sound;
    ASSERT_NE(r->sons.echantillons[0], nullptr) << c.sound;
    EnteteEchantillon h;
    std::memcpy(&h, *r->sons.echantillons[0], sizeof h);
    EXPECT_EQ(h.valeurs[2], c.count);
    EXPECT_EQ(h.bits, 16);
    EXPECT_EQ(h.octetA, 69);
    EXPECT_EQ(h.rate, 44100u << 16);
    EXPECT_EQ(h.flags, kEchantillonPlain);
    // A header of 22 bytes and two bytes a sample: 22 + 2 x 4410 = 8842.
    EXPECT_EQ(IxelGetHandleSize(r->sons.echantillons[0]), 22 + 2 * c.count);
    EXPECT_EQ(r->sons.modele.zones[0].ReleaseSpeed, 50);
    EXPECT_EQ(r->sons.modele.zones[1].AttackSpeed, 9999);  // an empty zone
    LibereEchantillons();
  }
  // An old 'Dgit' template: its zone count ends after the last sample.
  InstrumentRecord* old = Instrument(1200);
  ASSERT_TRUE(ChargeEchantillonsInstrument(old));
  // The last sample is in zone 3, so the count is 4 although zone 2 is empty.
  EXPECT_EQ(old->sons.modele.NumberOfDigitalSounds, 4);
  EXPECT_EQ(old->sons.modele.zones[0].ReleaseSpeed, 40);
  EXPECT_NE(old->sons.echantillons[3], nullptr);
  EXPECT_EQ(old->sons.echantillons[2], nullptr);
  LibereEchantillons();
  // A missing sample falls back to the sound the base offers (without the language's names no
  // entry is primary: sound 0).
  InstrumentRecord* r = Instrument(900);
  // The load still succeeds; sonPrepare, 0 and not 900, tells which sound was really used.
  EXPECT_TRUE(ChargeEchantillonsInstrument(r));
  EXPECT_EQ(r->sonPrepare, 0);
}

// A score's standard sounds become custom instruments holding the base's samples; an instrument
// that already has samples of its own and a free slot are left alone.
TEST_F(BaseSons, AScoresInstrumentsTakeTheirSamplesFromTheBase) {
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(installation));
  Demarre();
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  DocumentUnePartition d;
  ASSERT_NE(d.score, nullptr);
  ASSERT_EQ(AllocInstrumentSlot(d.score), 1);
  InstrumentRecord* slots = (*d.score)->instruments;
  slots[0].numero = 800;
  slots[1].numero = 100;
  // Slot 1 is marked as having its own samples although no handle is loaded. The flag alone must
  // keep the conversion away, and the null handle checked below shows that nothing was put there.
  slots[1].sons.IsCustomDigitalSounds = 1;
  EXPECT_EQ(ConvertitInstrumentsNumeriques(d.doc), 1);
  // The score's block may have moved during the conversion, so the pointer is taken again from the
  // handle.
  slots = (*d.score)->instruments;
  EXPECT_TRUE(slots[0].sons.IsCustomDigitalSounds);
  EXPECT_TRUE(slots[0].IsCustomInstrument);
  EXPECT_NE(slots[0].sons.echantillons[0], nullptr);
  EXPECT_EQ(slots[1].sons.echantillons[0], nullptr);
  EXPECT_FALSE(slots[1].IsCustomInstrument);
  EXPECT_FALSE(slots[2].sons.IsCustomDigitalSounds);
  EXPECT_EQ(ConvertitInstrumentsNumeriques(d.doc), 0) << "converted once";
}

std::vector<std::string> gEffets;

TEST_F(BaseSons, ASoundBringsItsVibratoTremoloAndEffectsUnlessTheInstrumentHasItsOwn) {
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(installation));
  Demarre();
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  gEffets.clear();
  InstalleRappelsBaseSons({nullptr, nullptr, nullptr, nullptr,
                           [](ParamFx* b) {
                             gEffets.push_back("reset");
                             *b = ParamFx{};
                           },
                           [](Handle h, ParamFx* b) {
                             gEffets.push_back(std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))));
                             b->ReverbType = 42;
                           }});
  struct Cas {
    int32_t sound;
    bool custom;
    int16_t vibrato, tremolo;  // the first value after the load
    int32_t kind;
    std::vector<std::string> calls;
  } const cas[] = {
      {0, false, 1, 5, 42, {"reset", "DebutParamFx\nReverbPower 60\nDebutFinParamFx\n"}},
      {100, false, 0, 0, 0, {"reset"}},  // no settings of its own: cleared
      {0, true, -9, -9, -9, {}},         // the instrument's own settings stay
  };
  for (const Cas& c : cas) {
    InstrumentRecord* r = Instrument(c.sound);
    r->IsCustomVibrato = r->IsCustomTremolo = r->IsCustomFXProcessor = c.custom;
    // -9 marks a field as untouched. That tells settings which were left alone, still -9 after the
    // load, from settings that were cleared to 0.
    r->VibratoDelay = r->TremoloDelay = -9;
    r->VibratoDepth = -9;
    r->FXProcessor.ReverbType = -9;
    gEffets.clear();
    ASSERT_TRUE(ChargeEchantillonsInstrument(r)) << c.sound;
    EXPECT_EQ(r->VibratoDelay, c.vibrato) << c.sound;
    EXPECT_EQ(r->VibratoDepth, c.custom ? -9 : c.vibrato ? 4 : 0) << c.sound;
    EXPECT_EQ(r->TremoloDelay, c.tremolo) << c.sound;
    EXPECT_EQ(r->FXProcessor.ReverbType, c.kind) << c.sound;
    EXPECT_EQ(gEffets, c.calls) << c.sound;
    LibereEchantillons();
  }
}

TEST_F(BaseSons, OneSettingOrTheTemplateLoadsAloneAndACheckFailsOnlyForASoundWithNeither) {
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(installation));
  Demarre();
  InstrumentRecord* r = Instrument(0);
  EXPECT_EQ(ChargeTemplateSon(0, r), -1);  // no base yet
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  struct Cas {
    int16_t sound;
    bool custom, check, answer;
    int16_t vibrato;  // the first value after the load
  } const cas[] = {
      {0, false, true, true, 1},      // its own block
      {100, false, true, true, 0},    // a template without a block: cleared
      {5555, false, true, false, -9}, // neither: nothing changes
      {5555, false, false, true, -9},
      {0, true, true, true, -9},      // the instrument's own setting
  };
  // The two 5555 rows differ in check alone: the same missing sound answers false when checked and
  // true when not, and both times the fields keep their -9.
  for (const Cas& c : cas) {
    r->IsCustomVibrato = r->IsCustomTremolo = c.custom;
    r->VibratoDelay = r->TremoloDelay = -9;
    EXPECT_EQ(ChargeVibratoSon(c.sound, r, c.check), c.answer) << c.sound;
    EXPECT_EQ(ChargeTremoloSon(c.sound, r, c.check), c.answer) << c.sound;
    EXPECT_EQ(r->VibratoDelay, c.vibrato) << c.sound;
    EXPECT_EQ(r->TremoloDelay, c.vibrato == 1 ? 5 : c.vibrato) << c.sound;
  }
  r->IsCustomFXProcessor = true;
  r->FXProcessor.ReverbType = -9;
  EXPECT_TRUE(ChargeEffetsSon(0, r, true));
  EXPECT_EQ(r->FXProcessor.ReverbType, -9);
  // A template borrowing sound 0's zones.
  r->sons.modele.NumberOfDigitalSounds = 0;
  // The answer has three meanings in this test: above zero for a template that was loaded, -1 for
  // an unknown sound or no base, and 0 when the instrument has its own samples.
  EXPECT_GT(ChargeTemplateSon(100, r), 0);
  EXPECT_EQ(r->sons.modele.NumberOfDigitalSounds, 1);
  EXPECT_EQ(r->sons.modele.zones[0].sampleId, 1);
  EXPECT_EQ(r->sons.modele.zones[1].sampleId, -1);
  EXPECT_EQ(ChargeTemplateSon(5555, r), -1);
  r->sons.IsCustomDigitalSounds = true;
  EXPECT_EQ(ChargeTemplateSon(0, r), 0);
}

TEST_F(BaseSons, BankNamesTemplatesTheLumoBaseAndTheRenderedFilesOfTheCache) {
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(installation, "2.1.0"));
  Demarre();
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  char name[256];
  GetNomSonBanque(0, name);
  EXPECT_STREQ(name, "Sine");
  GetNomSonBanque(100, name);
  // Sound 100 has no name, and the buffer must then hold an empty string and not the name left by
  // the call before.
  EXPECT_STREQ(name, "");
  EXPECT_TRUE(SonADefinition(0));
  EXPECT_TRUE(SonADefinition(20036));
  EXPECT_FALSE(SonADefinition(5555));
  EXPECT_TRUE(BaseLumoInstallee());
  EXPECT_STREQ(VersionBaseLumo(), "2.1.0");
  const std::string cache = User() + "/Cache";
  Ecrit(cache + "/Lumo-0.tmp", "x");
  Ecrit(cache + "/Lumo-100.tmp", "x");
  SupprimeSonsTemporaires();
  EXPECT_FALSE(std::filesystem::exists(cache + "/Lumo-0.tmp"));
  EXPECT_FALSE(std::filesystem::exists(cache + "/Lumo-100.tmp"));
  EXPECT_TRUE(std::filesystem::exists(Cache()));
  PushPath("t");
  ASSERT_EQ(VaDossierCache(), noErr);
  char here[kIxelPathBufferSize];
  ASSERT_TRUE(GetCurrentDirPath(here, sizeof here));
  EXPECT_EQ(std::filesystem::canonical(here), std::filesystem::canonical(cache));
  ASSERT_EQ(VaDossierBase(), noErr);
  ASSERT_TRUE(GetCurrentDirPath(here, sizeof here));
  EXPECT_EQ(std::filesystem::canonical(here), std::filesystem::canonical(User() + "/Lumo.sdb"));
  PopPath("t");
  FermeBaseDeSon();
  SetTableRemplacementLue(false);
}

TEST_F(BaseSons, AForcedInstallCopiesEveryFileAgainWithoutLoading) {
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(installation));
  Demarre();
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  const std::string copy = User() + "/Lumo.sdb/Melodic.rsl";
  const std::string original = Lit(copy);
  // The versions are equal, so an ordinary start would keep this damaged copy; it takes the forced
  // install to replace it.
  Ecrit(copy, "damaged");
  FermeBaseDeSon();
  EXPECT_TRUE(ForceInstalleBase("Lumo.sdb"));
  EXPECT_EQ(Lit(copy), original);
  // The base was closed before the install, so it could be ready here only if the install had
  // loaded it.
  EXPECT_FALSE(BaseDeSonPrete());
}

TEST_F(BaseSons, TheSystemFoldersAreNeverWritten) {
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(systeme));
  Demarre();
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  // The base is loaded in place from the system folder, with no user's copy in between, so
  // DesinstalleBase is tried on the very folder that must survive it.
  EXPECT_STREQ(CheminDossierBase(), (systeme + "/Lumo.sdb").c_str());
  DesinstalleBase();
  EXPECT_TRUE(std::filesystem::exists(systeme + "/Lumo.sdb/Lumo.rsr"));
  EXPECT_TRUE(std::filesystem::exists(systeme + "/Lumo.sdb/Melodic.rsl"));
}

}  // namespace

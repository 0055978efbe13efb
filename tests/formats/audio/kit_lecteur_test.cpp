// The player kit over its hidden document: the play range by part numbers and measures, the
// instruments' volumes, the conversions by extension read back by outside readers, the length
// of a file, the quality keywords of play, the error log and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/devices/SortiePcm.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/files/ArchivePartitions.h"
#include "engine/files/EcritureNative.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/instruments/Instruments.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FolderFixture.h"
#include "engine/playback/FluxAudio.h"
#include "engine/playback/Playback.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/synth/Synthe.h"
#include "engine/playback/Lecteur.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "formats/audio/RenduAudio.h"
#include "formats/audio/KitLecteur.h"
#include "support/DialogScript.h"
#include "support/FichiersMidiCsv.h"
#include "support/FilesAndPrograms.h"
#include "support/PartitionGravee.h"
#include "support/PartitionsGenerees.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "support/TempFolder.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// Builds small native score files and drives the player kit over them through its free functions,
// which share one hidden document, so what a call leaves loaded is what the next one sees. The
// fixture prepares a sound base, an error hook and a score of three parts, then undoes all of it
// after each test. Each test loads, converts or plays that file and reads the result from the
// kit's getters, the score records or the written files. Loading comes first wherever a range,
// volume or tempo is set.
constexpr int32_t kMesuresKit = 4;

// A hook that is a plain function pointer cannot capture the fixture, so the running test's report
// list is reached through this pointer. It is null outside a test.
std::vector<std::string>* sRapportsKit = nullptr;

class KitLecteur : public dialogtest::FakeInstall {
 protected:
  std::string sons;
  // Stays false when SetUp skips for lack of a sound base, and TearDown then leaves untouched what
  // was never set up.
  bool pret = false;
  testsupport::TempFolder dir;
  std::string fichier;
  // The hooks found at the start, put back by TearDown. SetUp changes a copy, so this one keeps
  // the original collapse entry.
  IxelAppHooks hooks{};
  std::vector<std::string> rapports;

  void SetUp() override {
    const char* w = std::getenv("WIXEL");
    sons = w ? std::string(w) + "ZOVurev" : std::string();
    if (sons.empty() || !std::filesystem::exists(sons + "/Lumo.sdb/Lumo.rsr"))
      GTEST_SKIP() << "no converted sound base in the build (install timgm6mb-soundfont and rebuild)";
    FakeInstall::SetUp();
    DefinitDossiersSystemeBase(sons.c_str(), nullptr);
    ASSERT_EQ(Start(), kDossiersOK);
    InitCheminDigitUser();
    ASSERT_TRUE(ReinitialiseBaseDeSon());
    testsupport::InstalleServicesLectureSynthe();
    ResetRenduAudio();
    SetRenduSilencieux(true);
    hooks = IxelHooks();
    IxelAppHooks h = hooks;
    sRapportsKit = &rapports;
    h.collapse = [](const char* m) { sRapportsKit->push_back(m); };
    InstallIxelHooks(h);
    // Set before the score is written, so a failure in EcritPartition still gets the full
    // clean-up.
    pret = true;
    fichier = dir.Sub("air.vor");
    EcritPartition(fichier, {1, 2, 3}, false);
  }
  void TearDown() override {
    if (!pret) return;
    // Playback stops before the document it may be reading is released.
    StoppeLecture(1, 0);
    LibereDocumentKit();
    // The original hooks return before the pointer is cleared, because the test's collapse entry
    // would otherwise write through null.
    InstallIxelHooks(hooks);
    sRapportsKit = nullptr;
    SetRenduSilencieux(false);
    ResetRenduAudio();
    ResetServicesLecture();
    FermeBaseDeSon();
    DefinitDossiersSystemeBase(nullptr, nullptr);
    OubliePositionsEchantillons();
    FakeInstall::TearDown();
  }

  // Four bars at 120 on one staff per part number given (a piano, then basses), written as a
  // native file; protected against export with "pw" when asked.
  static void EcritPartition(const std::string& path, const std::vector<int32_t>& parts, bool protege) {
    PartitionHandle score = nullptr;
    DocumentPartition* doc = testsupport::NouveauDocumentMesures(kMesuresKit, &score);
    ASSERT_NE(score, nullptr);
    for (size_t p = 0; p < parts.size(); ++p) {
      PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, static_cast<int16_t>(p == 0 ? 1 : 2), false);
      ASSERT_GE(NouvelInstrument(staff), 0);
      InstrumentRecord& ins = (*score)->instruments[(*staff)->instrumentIndex];
      ins.source = FourCC("exmo");
      ins.numero = static_cast<int16_t>(p == 0 ? 0 : 32);
      const int pitch = p == 0 ? 60 : 36;
      // Sixteen quarter notes fill the four bars, the pitch cycling over four semitones: 60, 61,
      // 62, 63, then 60 again.
      for (int k = 0; k < 4 * kMesuresKit; ++k) testsupport::AjouteEvenement(staff, pitch + k % 4, kTicksNoire);
      // The part number travels as a four-byte item in the staff's collection. SetPlageKit is
      // given these numbers, not staff indexes, so the list {1, 2, 3} puts part 2 on staff 1.
      int32_t part = parts[p];
      if ((*staff)->collection == nullptr) (*staff)->collection = NewCollection();
      AddCollectionItem((*staff)->collection, FourCC("XML "), static_cast<int32_t>(FourCC("part")), 4, &part);
    }
    // One tempo event spans all the bars. SetTempoEvenement addresses the first event of the
    // staff, which is right only while this event is the sole one.
    PorteeHandle tempo = CreePorteeTempo(score);
    testsupport::AjouteEvenement(tempo, 60, kMesuresKit * kTicksRonde);
    SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*tempo)->events), 120.0f);
    (*score)->tempo = 120;
    ReprendCalculs(score);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    if (protege) {
      ASSERT_TRUE(PoseVerrouDocument(doc, "pw"));
      // Besides the password, two bytes of the protection record are raised, the first and the one
      // for export. The conversion test for protected files depends on this setup.
      doc->fichier.protection[0] = 1;
      doc->fichier.protection[GardeExport] = 1;
    }
    // Opening and closing a file work on a shared stream state with no handle passed. It is set
    // aside and emptied here, then restored, so a stream the caller had open is not disturbed.
    EtatFlux garde;
    CopieEtatFlux(&garde);
    EtatFlux vide{};
    RetablitEtatFlux(&vide);
    ASSERT_TRUE(OuvreFichier(path.c_str(), "wb"));
    EXPECT_TRUE(WriteNativeScore(doc, false, 0, 0, false, true));
    CloseFile();
    RetablitEtatFlux(&garde);
    testsupport::LiberePartitionGravee(doc);
  }

  // Runs an outside program and returns its standard output. A non-zero exit gives "failed", which
  // matches no expected text, so the comparison reports it.
  static std::string Sortie(const testsupport::TempFolder& d, const std::vector<std::string>& args) {
    if (testsupport::RunProgram(args, d.Sub("out.txt"), d.Sub("err.txt")) != 0) return "failed";
    return testsupport::ReadFileText(d.Sub("out.txt"));
  }
};

TEST_F(KitLecteur, TheRangeGoesByPartNumbersAndMeasures) {
  ASSERT_TRUE(ChargeDocumentKit(fichier.c_str(), nullptr, 0));
  PartitionHandle score = GetPartitionKit();
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(std::string(GetCheminKit()), fichier);
  // Start at or after the end: stored, inactive.
  SetPlageKit(2, 3, 5000, 5000);
  int32_t a = 0, b = 0, debut = 0, fin = 0;
  // An inactive range returns false yet still fills the four outputs, so callers must test the
  // result and not the values.
  EXPECT_FALSE(GetPlageKit(&a, &b, &debut, &fin));
  EXPECT_EQ(a, 2);
  EXPECT_EQ(debut, 5000);
  EXPECT_EQ(fin, 5000);
  SetPlageKit(2, 3, 1000, 5000);
  EXPECT_TRUE(GetPlageActiveKit());
  EXPECT_EQ((*score)->playbackOptions[OptionModePlageLecture], 1);
  EXPECT_EQ((*score)->firstSelectedStaff, 1) << "part 2 is the second staff";
  EXPECT_EQ((*score)->lastSelectedStaff, 2);
  EXPECT_EQ((*score)->selectionStart, 1000);
  EXPECT_EQ((*score)->selectionEnd, 5000);
  // Measures 1 to 2: from the start of bar 1 to the start of bar 3.
  SetPlageMesuresKit(1, 1, 1, 2);
  EXPECT_TRUE(GetPlageKit(&a, &b, &debut, &fin));
  EXPECT_EQ(debut, GetTempsDebutMesure(score, 1));
  // The end is exclusive: the range stops where bar 3 starts, so bar 2 is played whole.
  EXPECT_EQ(fin, GetTempsDebutMesure(score, 3));
  EXPECT_EQ((*score)->firstSelectedStaff, 0);
  EXPECT_EQ((*score)->lastSelectedStaff, 0);
  EXPECT_EQ(GetPlageKitCourante().mesures[2], 1);
  EXPECT_EQ(GetPlageKitCourante().mesures[3], 2);
  // Both measures negative: every value -1, inactive.
  SetPlageMesuresKit(1, 1, -1, -1);
  EXPECT_FALSE(GetPlageKit(&a, &b, &debut, &fin));
  // The part numbers passed as 1 and 1 are dropped as well, not just the measures.
  EXPECT_EQ(std::vector<int32_t>({a, b, debut, fin}), std::vector<int32_t>(4, -1));
  // The loop option goes into the score.
  SetBouclePlageKit(true);
  EXPECT_EQ((*score)->playbackOptions[OptionBoucleLecture], 1);
}

TEST_F(KitLecteur, InstrumentVolumesAbove127BecomeABoost) {
  ASSERT_TRUE(ChargeDocumentKit(fichier.c_str(), nullptr, 0));
  PartitionHandle score = GetPartitionKit();
  struct Cas {
    int16_t valeur, volume, boost;
  };
  // Volume stops at 127 and the excess goes to the boost: 200 gives 127 + 73, and 128 is the first
  // value with a boost, 127 + 1.
  for (const Cas& c : {Cas{200, 127, 73}, Cas{100, 100, 0}, Cas{127, 127, 0}, Cas{128, 127, 1}}) {
    SetVolumeInstrumentsKit(c.valeur);
    for (int16_t i = 0; i < 3; ++i) {
      const InstrumentRecord& ins = (*score)->instruments[(*(*score)->staves[i])->instrumentIndex];
      EXPECT_EQ(ins.Volume, c.volume) << c.valeur;
      EXPECT_EQ(ins.VolumeBoost, c.boost) << c.valeur;
      EXPECT_EQ(ins.IsVolume, 1);
    }
  }
  SetVolumePrincipalKit(50);
  EXPECT_EQ(GetVolumePrincipalKit(), 50);
  // The getter speaks the caller's scale and the document stores another: 50 is held as 64.
  EXPECT_EQ(GetDocumentKit()->fichier.postTraitement.Volume, 64);
}

TEST_F(KitLecteur, ConversionsByExtensionAreReadByOutsideReaders) {
  // Each outside reader is optional. Without it the format is still converted and its file must
  // exist, but the content goes unread.
  const bool midicsv = std::filesystem::exists("/usr/bin/midicsv");
  const bool sox = std::filesystem::exists("/usr/bin/sox");
  const bool ffprobe = std::filesystem::exists("/usr/bin/ffprobe");
  const uint8_t compacte = ReglagesGeneraux().IsCompacteSave;
  // Compact saving is switched off first, so the byte checked in the "vor" case can only come from
  // the export itself.
  ReglagesGeneraux().IsCompacteSave = 0;
  for (const char* ext : {"mid", "kar", "wav", "aif", "mp3", "ogg", "vor"}) {
    SCOPED_TRACE(ext);
    const std::string nom = std::string("sortie.") + ext;
    ASSERT_TRUE(ExporteFichierKit(fichier.c_str(), dir.path.c_str(), "sortie", ext, -1, -1, nullptr));
    const std::string chemin = dir.Sub(nom);
    ASSERT_TRUE(std::filesystem::exists(chemin));
    const std::string e = ext;
    if ((e == "mid" || e == "kar") && midicsv) {
      const std::string csv = testsupport::CsvDepuisMidi(dir, chemin);
      EXPECT_NE(csv.find("Note_on_c"), std::string::npos);
    } else if ((e == "wav" || e == "aif") && sox) {
      EXPECT_EQ(Sortie(dir, {"sox", "--i", "-r", chemin}), "44100\n");
      // Sixteen beats of half a second make exactly 8 s, so the conversion adds no tail after the
      // last bar.
      EXPECT_EQ(Sortie(dir, {"sox", "--i", "-D", chemin}), "8.000000\n");
    } else if ((e == "mp3" || e == "ogg") && ffprobe) {
      EXPECT_EQ(Sortie(dir, {"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                             "stream=codec_name", "-of", "default=nw=1:nk=1", chemin}),
                e == "mp3" ? "mp3\n" : "vorbis\n");
    } else if (e == "vor") {
      // The compact save (its compression byte after the signature, version and identification),
      // whatever the user's setting, which stays as it was.
      const std::string octets = testsupport::ReadFileText(chemin);
      // Guards the read of byte 15 just below.
      ASSERT_GT(octets.size(), 16u);
      EXPECT_EQ(octets[15], 1);
      EXPECT_EQ(ReglagesGeneraux().IsCompacteSave, 0);
      ASSERT_TRUE(ChargeDocumentKit(chemin.c_str(), nullptr, 0));
      PartitionHandle relu = GetPartitionKit();
      EXPECT_EQ((*relu)->measureCount, kMesuresKit);
      EXPECT_GE((*relu)->instrumentClic, 0) << "the metronome's instrument";
    }
  }
  ReglagesGeneraux().IsCompacteSave = compacte;
  // An unknown extension: false, nothing written, the kit empty.
  EXPECT_FALSE(ExporteFichierKit(fichier.c_str(), dir.path.c_str(), "sortie", "xyz", -1, -1, nullptr));
  EXPECT_FALSE(std::filesystem::exists(dir.Sub("sortie.xyz")));
  // The last pass of the loop left the reloaded "vor" file in the kit, so this shows that a
  // refused export empties it. The document record itself remains, with no score in it.
  EXPECT_EQ(GetPartitionKit(), nullptr);
  EXPECT_EQ(GetDocumentKit()->scoreCount, 0);
}

TEST_F(KitLecteur, AProtectedDocumentIsNotConvertedWithoutItsPassword) {
  const std::string protege = dir.Sub("protege.vor");
  EcritPartition(protege, {1}, true);
  RappelsProtection r{};
  static int demandes = 0;
  // The counter is static so that lambdas without captures can reach it, and is reset because it
  // outlives one run of the test.
  demandes = 0;
  r.motDePasse = [](const char*, char out[32]) {
    ++demandes;
    out[0] = 0;
    return false;
  };
  InstalleRappelsProtection(r);
  EXPECT_FALSE(ExporteFichierKit(protege.c_str(), dir.path.c_str(), "p", "mid", -1, -1, nullptr));
  // One refusal ends the conversion: the password is not asked for again.
  EXPECT_EQ(demandes, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.Sub("p.mid")));
  r.motDePasse = [](const char*, char out[32]) {
    ++demandes;
    std::snprintf(out, 32, "pw");
    return true;
  };
  InstalleRappelsProtection(r);
  EXPECT_TRUE(ExporteFichierKit(protege.c_str(), dir.path.c_str(), "p", "mid", -1, -1, nullptr));
  EXPECT_TRUE(std::filesystem::exists(dir.Sub("p.mid")));
  // An empty set of callbacks replaces the test's own, so they do not answer in later tests.
  InstalleRappelsProtection(RappelsProtection{});
}

TEST_F(KitLecteur, LengthQualityKeywordsAndRefusals) {
  EXPECT_DOUBLE_EQ(DureeFichierKit(fichier.c_str(), nullptr, 0), 8.0);
  // At 120 a quarter lasts 500 ms, so 2000 ms is four quarters, a whole note.
  EXPECT_EQ(MsEnTicksKit(2000), kTicksRonde);
  testsupport::WriteFileText(dir.Sub("bad.vor"), "not a score");
  // Unreadable content and a path that does not exist both give -1, which no real length can
  // equal.
  EXPECT_EQ(DureeFichierKit(dir.Sub("bad.vor").c_str(), nullptr, 0), -1);
  EXPECT_EQ(DureeFichierKit(dir.Sub("air.txt").c_str(), nullptr, 0), -1);
  EXPECT_EQ(GetPartitionKit(), nullptr);
  // The tempo scales the length.
  ASSERT_TRUE(ChargeDocumentKit(fichier.c_str(), nullptr, 0));
  SetTempoKit(60);
  // Half the tempo doubles the length: 8 s becomes 16000 ms.
  EXPECT_EQ(DureeMsKit(), 16000);

  *GetReglagesDigit() = ReglagesDigitDefaut();
  EXPECT_FALSE(JoueFichierKit(fichier.c_str(), nullptr, 0, "MIDI", -1, -1, 0, 0));
  EXPECT_EQ(GetPartitionJouee(), nullptr);
  // The rate sits in the upper 16 bits: 0xAC44 is 44100, and 0x5622 further down is 22050.
  EXPECT_EQ(GetReglagesDigit()->sampleRate, 0xAC440000u) << "MIDI leaves the output alone";
  ASSERT_TRUE(JoueFichierKit(fichier.c_str(), nullptr, 0, "DIGIT_VITESSE", 80, -1, 2, 0));
  EXPECT_EQ(GetReglagesDigit()->sampleRate, 0x56220000u);
  EXPECT_TRUE(EstPartitionJouee(GetPartitionKit()));
  EXPECT_EQ(GetVolumePrincipalKit(), 80);
  PartitionHandle score = GetPartitionKit();
  // This reference points into the loaded score, so it must not be read once LiberePartitionKit
  // has run.
  const InstrumentRecord& ins = (*score)->instruments[(*(*score)->staves[0])->instrumentIndex];
  // The file was written with the source "exmo", so starting playback has changed the instrument
  // in the loaded score.
  EXPECT_EQ(ins.source, FourCC("obsn"));
  EXPECT_EQ(ins.transposition, 2);
  // A second shift starts from the unshifted value.
  DecaleTranspositionKit(-1);
  // Shifts do not add up: after +2, asking for -1 gives -1 and not 1.
  EXPECT_EQ(ins.transposition, -1);
  LiberePartitionKit(1);
  EXPECT_EQ(GetPartitionJouee(), nullptr);
  EXPECT_EQ(GetPartitionKit(), nullptr);
  *GetReglagesDigit() = ReglagesDigitDefaut();

  EXPECT_FALSE(ExporteVorWebMusicXMLKit(nullptr, 29, fichier.c_str(), dir.Sub("w.bin").c_str()));
  // The list has collected reports since SetUp, so equality also proves that the bad file, the
  // missing one and the MIDI refusal reported nothing through the hook.
  EXPECT_EQ(rapports, std::vector<std::string>{"Error: ExportVorWebFromMusicXML: config null"});
}

TEST_F(KitLecteur, TheErrorLogGetsADatedLineWithTheLastPath) {
  ASSERT_TRUE(ChargeDocumentKit(fichier.c_str(), nullptr, 0));
  // The %s must reach the log as typed, which shows that the message is not used as a format
  // string.
  LogErreurKit("first %s");
  LogErreurKit("second");
  // Going to the preferences folder changes the current folder, so the push and pop with the same
  // tag bracket it.
  PushPath("test");
  ASSERT_EQ(VaDossierPreferences(), noErr);
  char dossier[1024] = {};
  GetCurrentFolderPath(dossier);
  PopPath("test");
  // The name is appended directly, so the folder path has to end with its separator.
  const std::string texte = testsupport::ReadFileText(std::string(dossier) + "VorlaneError.txt");
  const size_t a = texte.find(":[" + fichier + "]:first %s\n");
  const size_t b = texte.find(":[" + fichier + "]:second\n");
  ASSERT_NE(a, std::string::npos) << texte;
  EXPECT_NE(b, std::string::npos);
  // Lines are appended: the earlier message stands first.
  EXPECT_LT(a, b);
  // Day/month/year hour:minute:second before the path.
  int j = 0, m = 0, y = 0, h = 0, mi = 0, s = 0;
  EXPECT_EQ(std::sscanf(texte.c_str(), "%d/%d/%d %d:%d:%d:[", &j, &m, &y, &h, &mi, &s), 6);
  // The year is written in full, not as a count from 1900.
  EXPECT_GE(y, 2000);
}

}  // namespace

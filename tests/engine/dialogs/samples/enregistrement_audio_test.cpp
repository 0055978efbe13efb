// Audio recording through the capture fake: the record start plays the score and captures the
// input; the stop of play hands the capture to the audio-track dialog, which writes it where it
// was heard (the lead span and the input's delay taken off); abandoned, refused and failed
// recordings leave nothing behind. The audio-track dialog's preview, export and import.
#include "engine/playback/EnregistrementAudio.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/playback/Playback.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/audio/Flux.h"
#include "engine/audio/TempsLecture.h"
#include "engine/devices/EntreeNumerique.h"
#include "engine/devices/Peripheriques.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/playback/EnregistrementMidi.h"
#include "engine/playback/EntreeDigitale.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/dialogs/samples/EditeurPisteAudio.h"
#include "engine/dialogs/samples/InsertionAudio.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "support/TempFolder.h"
#include "toolkit/sound/IxelPcmFake.h"

namespace {
namespace t_enregistrement_audio {

int16_t gReponse = 1;  // the audio-track dialog's answer
int32_t gDialogues = 0;

bool ImportePiste(DocumentPartition* doc, PorteeHandle track, int16_t slot, int32_t position, int32_t, int32_t rate,
                  int16_t bits, bool stereo) {
  return ImportePisteAudio(doc, "", track, slot, 0, position, rate, bits, stereo, true);
}

class EnregistrementAudio : public ::testing::Test {
 protected:
  testsupport::TempFolder temporaire;
  RessourcesApplication res;
  testsupport::SortiesLecture sorties;
  PcmFake* fake = nullptr;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  ServicesDialogues dialogues{};  // the table in force before the test
  void SetUp() override {
    ResetEngineGlobals();
    ResetServicesDialogues();
    SetDossierTemporairePrefere(temporaire.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    fake = InstallePcmFake();
    SetPeripheriqueConfiguration(0, "Test output", "test_out");
    SetPeripheriqueConfiguration(1, "Test input", "test_in");
    GetReglagesEntreeNumerique()->Stereo = 0;
    GetReglagesEntreeNumerique()->Delai = 0;
    gReponse = 1;
    gDialogues = 0;
    dialogues = MembresInstalles<ServicesDialogues>(TableServicesDialogues());
    ServicesDialogues sd = dialogues;
    sd.dialogueModal = [](DialogPtr) {
      ++gDialogues;
      return gReponse;
    };
    InstalleServicesDialogues(sd);
    SetImportPisteEnregistree(ImportePiste);
    doc = NouvelEnregistrementDocument();
    score = NouvellePartition(doc);
    doc->currentScore = score;
    (*score)->document = doc;
    ASSERT_EQ(AjouteEntreesTableMesures(score, 4), 1);  // play needs measures
    (*score)->measureCount = 4;
    CreePortee(score, 0);
  }
  void TearDown() override {
    StoppeLecture(0, 0);
    ArreteSortieSonDirect(true);
    FermeEntreeDigitaleNo(0, true);
    SetImportPisteEnregistree(nullptr);
    RetirePcmFake();
    SupprimePartitionDuDocument(doc, score);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    InstalleServicesDialogues(dialogues);
    ResetServicesDialogues();
    LibereFichiersTemporaires();
    ResetFichiersTemporaires();
    SetDossierTemporairePrefere("");
  }
  // A 16-bit mono ramp of that many frames (distinct values, so an offset shows).
  static std::vector<uint8_t> Rampe(int32_t frames) {
    std::vector<uint8_t> b(static_cast<size_t>(frames) * 2);
    for (int32_t i = 0; i < frames; ++i) {
      const int16_t v = static_cast<int16_t>(i % 20000 - 10000);
      b[static_cast<size_t>(2 * i)] = static_cast<uint8_t>(v & 0xFF);
      b[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    return b;
  }
  static std::vector<int32_t> Lit(int16_t f) {
    std::vector<int32_t> v(static_cast<size_t>(std::max(LongueurFlux(f), 0)));
    if (!v.empty()) ReadFlux32Pos(f, 0, v.data(), static_cast<int32_t>(v.size()));
    return v;
  }
  // The ramp from frame `from`, as the 16-bit track's 32-bit values.
  static std::vector<int32_t> Attendu(int32_t frames, int32_t from) {
    std::vector<int32_t> v;
    for (int32_t i = from; i < frames; ++i) v.push_back((i % 20000 - 10000) * 65536);
    return v;
  }
  // Runs the input's flow until the fake has given everything.
  void Capture() {
    for (int pas = 0; fake->positionEntree < fake->entree.size() && pas < 500; ++pas) ServiceEntreeDigitale();
    ASSERT_EQ(fake->positionEntree, fake->entree.size());
  }
  static int32_t SlotsEnService() {
    int32_t n = 0;
    for (int16_t s = 1; s < 64; ++s) {
      const FichierTemporaire* t = GetSlotTemporaire(s);
      n += t != nullptr && t->enService ? 1 : 0;
    }
    return n;
  }
};

TEST_F(EnregistrementAudio, TheCaptureGoesIntoTheTrackWhereItWasHeard) {
  constexpr int32_t kTrames = 50000;
  PorteeHandle piste = NouvellePisteAudio(score, 44100, 16, 64);
  ASSERT_NE(piste, nullptr);
  // An input delay of 10 (440 frames at 5 ms a block of 220): what was heard at the music's
  // start reached the file 440 frames in.
  GetReglagesEntreeNumerique()->Delai = 10;
  fake->entree = Rampe(kTrames);
  const int32_t slotsAvant = SlotsEnService();
  ASSERT_TRUE(DemarreEnregistrementAudioPartition(doc));
  EXPECT_TRUE(IsAudioRecording());
  EXPECT_EQ(GetModeJoue(), 1);
  EXPECT_EQ(GetPartitionJouee(), score);
  Capture();
  // The stop of play ends the recording: the dialog (OK) writes it over the track.
  StoppeLecture(0, 0);
  EXPECT_FALSE(IsAudioRecording());
  EXPECT_FALSE(EntreeDigitaleOuverte(0));
  EXPECT_EQ(gDialogues, 1);
  EXPECT_EQ(LongueurFlux((*piste)->streamNumber), kTrames - 440);
  EXPECT_EQ(Lit((*piste)->streamNumber), Attendu(kTrames, 440));
  EXPECT_EQ(SlotsEnService(), slotsAvant) << "the captured file is left behind";
  // The score's measures hold the whole track.
  EXPECT_GE(TicksEnMillisecondes(score, GetTempsDebutMesure(score, (*score)->measureCount), 0),
            (kTrames - 440) * 1000 / 44100);
}

TEST_F(EnregistrementAudio, WithoutATrackTheRecordingMakesOneAndCancelWritesNothing) {
  constexpr int32_t kTrames = 30000;
  const int16_t avant = (*score)->staffCount;
  for (const int16_t reponse : {int16_t{2}, int16_t{1}}) {
    SCOPED_TRACE(reponse);
    gReponse = reponse;
    fake->entree = Rampe(kTrames);
    fake->positionEntree = 0;
    ASSERT_TRUE(DemarreEnregistrementAudioPartition(doc));
    Capture();
    // A second start while recording stops the play, which ends the recording.
    EXPECT_FALSE(DemarreEnregistrementAudioPartition(doc));
    EXPECT_FALSE(IsAudioRecording());
    EXPECT_EQ(GetPartitionJouee(), nullptr);
  }
  ASSERT_EQ((*score)->staffCount, avant + 1) << "Cancel wrote a track, or OK none";
  PorteeHandle nouvelle = (*score)->staves[avant];
  EXPECT_EQ((*nouvelle)->kind, TypePorteeAudio);
  EXPECT_EQ((*nouvelle)->pan, 64);
  EXPECT_EQ(FrequenceFlux((*nouvelle)->streamNumber), 44100);
  EXPECT_EQ(Lit((*nouvelle)->streamNumber), Attendu(kTrames, 0));
}

// A capture file that takes no more (its 32-bit positions at their end) stops the capture
// without stopping the play; nothing writes past it.
TEST_F(EnregistrementAudio, ACaptureFileThatTakesNoMoreStopsTheCapture) {
  fake->entree = Rampe(100000);  // more than one of the input's one-second buffers
  ASSERT_TRUE(DemarreEnregistrementAudioPartition(doc));
  EntreeDigitale* e = GetEntreeDigitale(0);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(SetPosFichierTemporaire(e->file, INT32_MAX - 100), 0);
  for (int step = 0; step < 50 && e->capturing != 0; ++step) ServiceEntreeDigitale();
  EXPECT_EQ(e->capturing, 0);
  EXPECT_EQ(GetPosFichierTemporaire(e->file), INT32_MAX - 100);
  EXPECT_TRUE(IsAudioRecording()) << "the recording goes on to the stop of play";
  SetAbandonEnregistrement(true);
  StoppeLecture(0, 0);
  SetAbandonEnregistrement(false);
  EXPECT_FALSE(IsAudioRecording());
}

TEST_F(EnregistrementAudio, AbandonedRefusedAndFailedRecordingsLeaveNothing) {
  PorteeHandle piste = NouvellePisteAudio(score, 44100, 16, 64);
  ASSERT_NE(piste, nullptr);
  const int32_t slotsAvant = SlotsEnService();
  // Abandoned: nothing asked, nothing written, the file gone.
  fake->entree = Rampe(5000);
  ASSERT_TRUE(DemarreEnregistrementAudioPartition(doc));
  Capture();
  SetAbandonEnregistrement(true);
  StoppeLecture(0, 0);
  SetAbandonEnregistrement(false);
  EXPECT_EQ(gDialogues, 0);
  EXPECT_EQ(LongueurFlux((*piste)->streamNumber), 0);
  EXPECT_EQ(SlotsEnService(), slotsAvant);
  // Nothing captured: nothing imported.
  fake->entree.clear();
  fake->positionEntree = 0;
  ASSERT_TRUE(DemarreEnregistrementAudioPartition(doc));
  StoppeLecture(0, 0);
  EXPECT_EQ(gDialogues, 0);
  EXPECT_EQ(SlotsEnService(), slotsAvant);
  // A device that cannot capture: no recording, no play.
  fake->refuses = {"test_in", "plughw:0,0"};
  EXPECT_FALSE(DemarreEnregistrementAudioPartition(doc));
  EXPECT_FALSE(IsAudioRecording());
  EXPECT_EQ(GetPartitionJouee(), nullptr);
  EXPECT_EQ(SlotsEnService(), slotsAvant);
  fake->refuses.clear();
  // A read failure while recording: the input closes, the flag clears, the play goes on.
  fake->entree = Rampe(2000);
  fake->positionEntree = 0;
  ASSERT_TRUE(DemarreEnregistrementAudioPartition(doc));
  ServiceEntreeDigitale();
  fake->lectures = {-EIO};
  ServiceEntreeDigitale();
  EXPECT_FALSE(IsAudioRecording());
  EXPECT_FALSE(EntreeDigitaleOuverte(0));
  EXPECT_EQ(GetPartitionJouee(), score);
  StoppeLecture(0, 0);
  EXPECT_EQ(gDialogues, 0);
  EXPECT_EQ(SlotsEnService(), slotsAvant);
}

// The dialog's preview, export and import, on the editor's state.
class EditeurPisteAudio : public EnregistrementAudio {
 protected:
  std::vector<int16_t> flux;
  void TearDown() override {
    StoppeApercuEditeurPiste();
    SetLectureFichierAudioEditeur(nullptr);
    GetEtatEditeurPiste().gauche = GetEtatEditeurPiste().droite = 0;
    ResetEditeurPiste();
    for (int16_t f : flux) LibereFlux(f);
    EnregistrementAudio::TearDown();
  }
  int16_t Flux(const std::vector<int32_t>& samples, int32_t rate = 44100, int16_t bits = 16) {
    const int16_t f = CreeFlux("e", 0, 1, rate, bits);
    EXPECT_NE(f, 0);
    if (!samples.empty()) WriteFlux32b(samples.data(), static_cast<int32_t>(samples.size()), f);
    flux.push_back(f);
    return f;
  }
  // What sox --i says of the file (one line, without its end).
  std::string Sox(const std::string& option, const std::string& path) {
    const std::string out = temporaire.path + "/sox.txt";
    testsupport::RunProgram({"sox", "--i", option, path}, out);
    std::string t = testsupport::ReadFileText(out);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
  }
  static std::vector<int32_t> Valeurs(int32_t n, int32_t from) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < n; ++i) v.push_back((from + i) * 65536);
    return v;
  }
};

TEST_F(EditeurPisteAudio, ThePreviewPlaysTheSelectionOnAHiddenScoreOfOneOrTwoTracks) {
  const Rect vue{0, 0, 200, 600};
  const int16_t g = Flux(Valeurs(8000, 0)), d = Flux(Valeurs(8000, 10000));
  for (const int16_t mode : {int16_t{1}, int16_t{2}}) {
    SCOPED_TRACE(mode);
    PrepareEditeurPiste(g, d, 0, 0, mode, &vue);
    DefinitSelectionPiste(1000, 3000);
    ASSERT_TRUE(DemarreApercuEditeurPiste());
    EXPECT_TRUE(ApercuEditeurPisteJoue());
    PartitionHandle apercu = GetPartitionApercuEditeurPiste();
    ASSERT_NE(apercu, nullptr);
    EXPECT_EQ(GetPartitionJouee(), apercu);
    EXPECT_GE(TrameApercuEditeurPiste(), 1000);
    EXPECT_LT(TrameApercuEditeurPiste(), 3000);
    std::vector<PorteeHandle> pistes;
    for (int16_t i = 0; i < (*apercu)->staffCount; ++i)
      if ((*(*apercu)->staves[i])->kind == TypePorteeAudio) pistes.push_back((*apercu)->staves[i]);
    if (mode == 1) {
      // A stereo pair: left and right, each the selection of its stream.
      ASSERT_EQ(pistes.size(), 2u);
      EXPECT_EQ((*pistes[0])->pan, 0);
      EXPECT_EQ((*pistes[1])->pan, 127);
      EXPECT_EQ(Lit((*pistes[0])->streamNumber), Valeurs(2000, 1000));
      EXPECT_EQ(Lit((*pistes[1])->streamNumber), Valeurs(2000, 11000));
    } else {
      // Difference: one centred track of right - left.
      ASSERT_EQ(pistes.size(), 1u);
      EXPECT_EQ((*pistes[0])->pan, 64);
      EXPECT_EQ(Lit((*pistes[0])->streamNumber), std::vector<int32_t>(2000, 10000 * 65536));
    }
    for (PorteeHandle p : pistes) EXPECT_EQ((*p)->volume, 64);
    StoppeApercuEditeurPiste();
    EXPECT_FALSE(ApercuEditeurPisteJoue());
    EXPECT_EQ(GetPartitionApercuEditeurPiste(), nullptr);
    EXPECT_EQ(GetPartitionJouee(), nullptr);
    EXPECT_EQ(TrameApercuEditeurPiste(), -1);
  }
  // Without a selection the whole stretch plays.
  PrepareEditeurPiste(g, 0, 500, 0, 0, &vue);
  ASSERT_TRUE(DemarreApercuEditeurPiste());
  PartitionHandle apercu = GetPartitionApercuEditeurPiste();
  ASSERT_NE(apercu, nullptr);
  int32_t longueur = -1;
  for (int16_t i = 0; i < (*apercu)->staffCount; ++i)
    if ((*(*apercu)->staves[i])->kind == TypePorteeAudio) longueur = LongueurFlux((*(*apercu)->staves[i])->streamNumber);
  EXPECT_EQ(longueur, 7500);
}

TEST_F(EditeurPisteAudio, TheStretchExportsToAFileAndAFileImportsInItsPlace) {
  if (testsupport::RunProgram({"sh", "-c", "command -v sox >/dev/null"}) != 0) GTEST_SKIP() << "sox missing";
  const Rect vue{0, 0, 200, 600};
  // The editor owns these streams: the import frees them, undo gives copies back.
  const int16_t g = Flux(Valeurs(44100, 0), 44100, 16), d = Flux(Valeurs(44100, 5), 44100, 16);
  flux.clear();
  PrepareEditeurPiste(g, d, 4100, 0, 1, &vue);
  // The pair, from base to the end: 40000 stereo frames that sox reads.
  const std::string wav = temporaire.path + "/range.wav";
  ASSERT_TRUE(ExporteEditeurPiste(wav.c_str()));
  EXPECT_EQ(Sox("-s", wav), "40000");
  EXPECT_EQ(Sox("-c", wav), "2");
  EXPECT_EQ(Sox("-r", wav), "44100");
  // The mono mix alone in mono mode.
  GetEtatEditeurPiste().mode = 0;
  ASSERT_TRUE(ExporteEditeurPiste(wav.c_str()));
  EXPECT_EQ(Sox("-c", wav), "1");
  // An import: a 22050 Hz stereo file becomes a pair at the streams' 44100 Hz, base 0; undo
  // gives the former streams back.
  SetLectureFichierAudioEditeur([](const char* path, int32_t* rate, bool* stereo, int16_t* bits, bool* isSigned) {
    if (std::string(path).find("absent") != std::string::npos) return int16_t{0};
    const int16_t slot = CreeFichierTemporaire("t", 0);
    const std::vector<int16_t> frames(2 * 11025, 300);
    EcritFichierTemporaire(frames.data(), 2, static_cast<int32_t>(frames.size()), slot);
    *rate = 22050;
    *stereo = true;
    *bits = 16;
    *isSigned = true;
    return slot;
  });
  GetEtatEditeurPiste().mode = 1;
  EXPECT_FALSE(ImporteFichierEditeurPiste("absent.wav"));
  EXPECT_EQ(GetEtatEditeurPiste().gauche, g);
  ASSERT_TRUE(ImporteFichierEditeurPiste("take.wav"));
  EtatEditeurPiste& e = GetEtatEditeurPiste();
  EXPECT_NE(e.gauche, g);
  ASSERT_NE(e.droite, 0);
  EXPECT_EQ(e.mode, 1);
  EXPECT_EQ(e.base, 0);
  EXPECT_EQ(e.fin, 22050);
  EXPECT_EQ(FrequenceFlux(e.gauche), 44100);
  EXPECT_EQ(LongueurFlux(e.droite), 22050);
  CommandeEditeurPiste(nullptr, 1);
  EXPECT_EQ(e.base, 4100);
  EXPECT_EQ(e.fin, 44100);
  EXPECT_EQ(Lit(e.gauche), Valeurs(44100, 0));
  flux.push_back(e.gauche);
  flux.push_back(e.droite);
  e.gauche = e.droite = 0;
}

}  // namespace t_enregistrement_audio
}  // namespace

// A score rendered into WAV, AIFF and raw files through the render without its dialog: the
// file holds the music's exact length, its samples are those of the offline play loop, the
// caps and failures end as the user is told, and what the render changed comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/editing/EffetsPortees.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/editing/LignesParoles.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/instruments/Instruments.h"
#include "engine/paths/FolderFixture.h"
#include "engine/playback/FluxAudio.h"
#include "engine/playback/Playback.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/synth/Synthe.h"
#include "engine/text/OSTTEXT.h"
#include "formats/audio/ImportAudio.h"
#include "formats/audio/RenduAudio.h"
#include "formats/export/ExportVideo.h"
#include "engine/utils/FichiersTemporaires.h"
#include "support/TempFolder.h"
#include "engine/audio/EcrituresAudio.h"
#include "engine/audio/ExportVideo.h"
#include "engine/audio/Flux.h"
#include "engine/audio/TagsID3.h"
#include "engine/devices/SortiePcm.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EffetsFX.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/prefs/Interruption.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "support/DialogScript.h"
#include "support/FakePrograms.h"
#include "support/FilesAndPrograms.h"
#include "support/PartitionGravee.h"
#include "support/PartitionsGenerees.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "support/ScriptPopup.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr int32_t kMesures = 4;
constexpr int32_t kOctetsMusique = 8000 * 44100 / 1000 * 4;  // four bars of 4/4 at 120

uint32_t Le32Rendu(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

class RenduAudio : public dialogtest::FakeInstall {
 protected:
  std::string sons;
  bool pret = false;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;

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
    // The playback services as the program wires them.
    testsupport::InstalleServicesLectureSynthe();
    ResetRenduAudio();
    SetRenduSilencieux(true);
    pret = true;
    doc = testsupport::NouveauDocumentMesures(kMesures, &score);
    ASSERT_NE(score, nullptr);
    // A piano playing a chord a bar and a bass a note a beat, at 120.
    const int pitches[2][4] = {{60, 64, 67, 72}, {36, 43, 38, 41}};
    for (int p = 0; p < 2; ++p) {
      PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, static_cast<int16_t>(p == 0 ? 1 : 2), false);
      ASSERT_GE(NouvelInstrument(staff), 0);
      InstrumentRecord& ins = (*score)->instruments[(*staff)->instrumentIndex];
      ins.source = FourCC("exmo");
      ins.numero = static_cast<int16_t>(p == 0 ? 0 : 32);
      for (int m = 0; m < kMesures; ++m)
        for (int k = 0; k < 4; ++k) testsupport::AjouteEvenement(staff, pitches[p][(m + k) % 4], kTicksNoire);
    }
    PorteeHandle tempo = CreePorteeTempo(score);
    testsupport::AjouteEvenement(tempo, 60, kMesures * kTicksRonde);
    SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*tempo)->events), 120.0f);
    ReprendCalculs(score);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  }
  void TearDown() override {
    if (!pret) return;
    SetRenduSilencieux(false);
    ResetRenduAudio();
    ResetServicesLecture();
    for (int16_t i = 0; score != nullptr && i < (*score)->instrumentCount; ++i)
      LibereEchantillonsInstrument(&(*score)->instruments[i]);
    testsupport::LiberePartitionGravee(doc);
    FermeBaseDeSon();
    DefinitDossiersSystemeBase(nullptr, nullptr);
    OubliePositionsEchantillons();
    FakeInstall::TearDown();
  }

  static OptionsRendu Options() {
    OptionsRendu o{};
    o.SampleRate = 44100u << 16;
    o.NbBits = 16;
    o.Stereo = 1;
    o.VolumeRendu = 128;
    o.TailleStricte = 1;
    return o;
  }

  // The offline play loop on the default settings: bytes of 16-bit stereo at 44100 Hz.
  std::vector<uint8_t> BoucleHorsLigne(size_t octets) {
    *GetReglagesDigit() = ReglagesDigitDefaut();
    doc->fichier.postTraitement.Volume = 128;
    std::vector<uint8_t> out;
    SetDrapeauRendu(true);
    EXPECT_TRUE(DemarreLecturePartition(score, 0));
    const ReglagesDigit& r = GetEtatSynthe().reglages;
    std::vector<uint8_t> bloc(static_cast<size_t>(r.octetsParBloc));
    while (out.size() < octets) {
      AvanceHorlogeBloc();
      PlaySequencerStep();
      VerrouilleSon();
      MixeVoicesLecture(bloc.data(), r.octetsParBloc);
      DeverrouilleSon();
      out.insert(out.end(), bloc.begin(), bloc.end());
    }
    StoppeLecture(0, 0);
    ArreteSortieSonDirect(true);
    SetDrapeauRendu(false);
    out.resize(octets);
    return out;
  }
};

TEST_F(RenduAudio, AStrictWavHoldsTheMusicExactlyAsTheOfflineLoopPlaysIt) {
  EXPECT_EQ(DureeMusiqueRendu(score), 8000);
  *GetReglagesDigit() = ReglagesDigitDefaut();
  doc->fichier.postTraitement.Volume = 100;
  const ReglagesDigit avant = *GetReglagesDigit();
  const int32_t profondeur = GetFolderStackDepth();
  const std::string chemin = dir.Sub("rendu.wav");
  OptionsRendu o = Options();
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioWav, &o, chemin.c_str(), 0)) << GetDernierAvertissement();
  const auto b = testsupport::ReadFile(chemin);
  ASSERT_EQ(b.size(), 44u + kOctetsMusique);
  EXPECT_EQ(Le32Rendu(b, 4), b.size() - 8);
  EXPECT_EQ(Le32Rendu(b, 40), static_cast<uint32_t>(kOctetsMusique));
  // What the render changed is back.
  EXPECT_EQ(std::memcmp(GetReglagesDigit(), &avant, sizeof avant), 0);
  EXPECT_EQ(doc->fichier.postTraitement.Volume, 100);
  EXPECT_EQ(GetFolderStackDepth(), profondeur);
  EXPECT_FALSE(EstRenduEnCours());
  const std::vector<uint8_t> musique(b.begin() + 44, b.end());
  const std::vector<uint8_t> boucle = BoucleHorsLigne(musique.size());
  // The loop's samples, the last 5 ms faded out to silence.
  const size_t fondu = 44100 / 200 * 4;
  ASSERT_GT(musique.size(), fondu);
  EXPECT_TRUE(std::equal(musique.begin(), musique.end() - fondu, boucle.begin()));
  for (size_t i = musique.size() - fondu; i + 1 < musique.size(); i += 2) {
    const size_t k = (i - (musique.size() - fondu)) / 4;
    const double g = static_cast<double>(fondu / 4 - 1 - k) / (fondu / 4);
    const int16_t v = static_cast<int16_t>(musique[i] | musique[i + 1] << 8), w = static_cast<int16_t>(boucle[i] | boucle[i + 1] << 8);
    EXPECT_LE(std::abs(v - w * g), 1.0) << i;
  }
  // Not silence.
  int32_t crete = 0;
  for (size_t i = 0; i + 1 < musique.size(); i += 2)
    crete = std::max(crete, std::abs(static_cast<int16_t>(musique[i] | musique[i + 1] << 8)));
  EXPECT_GT(crete, 1000);
  if (std::filesystem::exists("/usr/bin/sox")) {
    EXPECT_EQ(testsupport::RunProgram({"sox", "--i", "-D", chemin}, dir.Sub("d.out"), dir.Sub("d.err")), 0);
    EXPECT_EQ(testsupport::ReadFileText(dir.Sub("d.out")), "8.000000\n");
  }
}

// The render and the live output play through one render step: the same score rendered into
// a file and played live into the file driver, on the settings the render uses, gives the same
// samples from the music's first sound to the render's fade.
TEST_F(RenduAudio, TheRenderHearsWhatTheLiveOutputPlays) {
  doc->fichier.postTraitement.Volume = 128;
  const std::string exporte = dir.Sub("rendu.wav"), direct = dir.Sub("direct.wav");
  OptionsRendu o = Options();
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioWav, &o, exporte.c_str(), 0)) << GetDernierAvertissement();
  const auto b = testsupport::ReadFile(exporte);
  ASSERT_EQ(b.size(), 44u + kOctetsMusique);
  // The output set as the render sets its synthesizer, into a WAV file paced as a device.
  ReglagesDigit* r = GetReglagesDigit();
  r->sampleRate = 44100u << 16;
  r->bits = 16;
  r->stereo = 1;
  r->SpeakerMask = 3;
  r->NbTampons = 2;
  r->TailleTampons = 2048;
  r->FX = 1;
  r->NbVoix = 2048;
  r->Qualite = 1;
  CompteCanauxHautParleurs(r);
  CalculeFormatSortie(r);
  SetSortieDigitFichier(direct.c_str());
  // The output's render step and its timer thread, as the program starts them.
  CableServicesMidi();
  StartTimer1000();
  ASSERT_TRUE(DemarreLecture(doc));
  // The timer thread plays the score to its end, and a second more.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const auto attend = [&](auto condition) {
    while (!condition() && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return condition();
  };
  ASSERT_TRUE(attend([] { return GetEtatLecture().finAtteinte.load(); }));
  const int32_t fin = GetTramesRendues();
  ASSERT_TRUE(attend([&] { return GetTramesRendues() >= fin + 44100; }));
  StoppeLecture(0, 0);
  StopTimer1000();
  SetSortieDigitFichier(nullptr);
  const auto d = testsupport::ReadFile(direct);
  ASSERT_GT(d.size(), 44u);
  const std::vector<uint8_t> musique(b.begin() + 44, b.end()), joue(d.begin() + 44, d.end());
  const auto premier = [](const std::vector<uint8_t>& v) {
    return static_cast<size_t>(std::find_if(v.begin(), v.end(), [](uint8_t x) { return x != 0; }) - v.begin()) / 4 * 4;
  };
  const size_t m = premier(musique), l = premier(joue);
  ASSERT_LT(m, 44100u * 4 / 10) << "the music sounds at once";
  // Up to the render's last 5 ms, which it fades out.
  const size_t n = musique.size() - 44100 / 200 * 4 - m;
  ASSERT_GE(joue.size(), l + n);
  size_t ecart = 0;
  while (ecart < n && musique[m + ecart] == joue[l + ecart]) ++ecart;
  EXPECT_EQ(ecart, n) << "the first difference at frame " << ecart / 4 << " of the music";
}

// A movie's sound track follows the whole score as its frames do, whatever the play start and
// the played range: the first bar sounds at the movie's start and the last bar at its end.
TEST_F(RenduAudio, AVideoSoundTrackFollowsTheWholeScoreWhateverThePlayStart) {
  testsupport::TempFolder sortie;
  testsupport::FakePrograms fakes;
  fakes.Add("ffmpeg", "for a in \"$@\"; do case \"$a\" in *.wav) cp \"$a\" '" + sortie.path +
                          "/sound.wav';; esac; done\nexit 0\n");
  doc->rectVue = Rect{0, 0, 120, 200};
  (*score)->playStartMeasure = 2;
  (*score)->playStartPass = 0;
  ReglagesExportVideo r{};
  DefautsReglagesVideo(&r);
  r.fadeDuration = 0;
  r.crossFadeDuration = 0;
  r.fps = 2;
  ASSERT_TRUE(ExporteVideoDocument(doc, &r, sortie.File("m.mp4").c_str(), -1));
  EXPECT_EQ((*score)->playStartMeasure, 2);
  const std::string son = testsupport::ReadFileText(sortie.File("sound.wav"));
  const size_t data = son.find("data");
  ASSERT_NE(data, std::string::npos);
  const auto* p = reinterpret_cast<const int16_t*>(son.data() + data + 8);
  const size_t n = (son.size() - data - 8) / 4;
  auto niveau = [&](double from, double to) {
    double somme = 0;
    const size_t a = static_cast<size_t>(from * 44100), b = std::min(n, static_cast<size_t>(to * 44100));
    for (size_t i = a; i < b; ++i) somme += std::abs(p[2 * i]) + std::abs(p[2 * i + 1]);
    return b > a ? somme / static_cast<double>(b - a) : 0.0;
  };
  ASSERT_GE(n, static_cast<size_t>(7.5 * 44100));
  // Four bars of two seconds.
  EXPECT_GT(niveau(0.1, 1.9), 100);
  EXPECT_GT(niveau(6.1, 7.5), 100);
}

TEST_F(RenduAudio, TheOutputIsAtMostStereo44100AndTheCapsEndTheFileCleanly) {
  // 96000 Hz and five channels in the settings still give 44100 Hz stereo; a cap ends the
  // file there, its sizes set; silence before the music and 2 s after it when not strict.
  struct Cas {
    uint32_t rate;
    uint8_t stereo;
    int16_t strict;
    int32_t avant;
    uint32_t cap;
    int64_t octets;
  };
  const Cas cas[] = {
      {CodeFrequenceEchantillon(96000), 4, 1, 0, 0, kOctetsMusique},
      {CodeFrequenceEchantillon(48000), 1, 1, 0, 40000, 40000},
      {44100u << 16, 1, 0, 0, 0, kOctetsMusique + 2000 * 44100 / 1000 * 4},
      {44100u << 16, 1, 1, 500, 0, kOctetsMusique + 500 * 44100 / 1000 * 4},
      {22050u << 16, 0, 1, 0, 0, 8000 * 22050 / 1000 * 2},
  };
  for (const Cas& c : cas) {
    OptionsRendu o = Options();
    o.SampleRate = c.rate;
    o.Stereo = c.stereo;
    o.TailleStricte = c.strict;
    o.DureeAvant = c.avant;
    const std::string chemin = dir.Sub("c.wav");
    ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioWav, &o, chemin.c_str(), c.cap)) << GetDernierAvertissement();
    const auto b = testsupport::ReadFile(chemin);
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(b.size(), 44u + static_cast<size_t>(c.octets)) << c.rate << " " << int(c.stereo);
    EXPECT_EQ(Le32Rendu(b, 4), b.size() - 8);
    EXPECT_EQ(Le32Rendu(b, 24), static_cast<uint32_t>(std::min(44100, FrequenceDepuisCode(c.rate))));
    EXPECT_EQ(b[22], c.stereo > 0 ? 2 : 1);
    if (c.avant > 0) {
      // The silence before is zeros, the music after it is not.
      EXPECT_TRUE(std::all_of(b.begin() + 44, b.begin() + 44 + 500 * 44100 / 1000 * 4, [](uint8_t x) { return x == 0; }));
    }
  }
}

// An effect object with a long reverb on the piano staff: the render's two seconds after the
// music hold a tail that the render without it has not.
TEST_F(RenduAudio, AReverbEffectObjectLeavesATailAfterTheMusic) {
  auto queue = [&](const char* nom) {
    OptionsRendu o = Options();
    o.TailleStricte = 0;
    const std::string chemin = dir.Sub(nom);
    EXPECT_TRUE(RenduAudioFichier(doc, kTypeAudioWav, &o, chemin.c_str(), 0)) << GetDernierAvertissement();
    const auto b = testsupport::ReadFile(chemin);
    // The mean level from 0.4 s to 2 s after the music's end.
    const size_t debut = 44 + kOctetsMusique + 400 * 44100 / 1000 * 4, fin = b.size();
    double somme = 0;
    size_t n = 0;
    for (size_t i = debut; i + 1 < fin; i += 2, ++n) somme += std::abs(static_cast<int16_t>(b[i] | b[i + 1] << 8));
    return n > 0 ? somme / static_cast<double>(n) : 0.0;
  };
  *GetReglagesDigit() = ReglagesDigitDefaut();
  const double sec = queue("sec.wav");
  PorteeHandle piano = (*score)->staves[0];
  const int16_t k = AjouteFX(piano);
  ASSERT_GE(k, 0);
  ObjetFX* fx = GetFX(piano, k);
  InitFX(fx);
  fx->AreaLeft = 0;
  fx->AreaRight = kMesures * kTicksRonde;
  fx->paramFx.ReverbType = 4;
  fx->paramFx.ReverbTime = 3000;
  fx->paramFx.ReverbPower = 60;
  const double reverbere = queue("reverb.wav");
  LibereFXPortee(piano);
  EXPECT_GT(reverbere, 4 * sec + 2) << "dry " << sec << ", with the reverb " << reverbere;
}

TEST_F(RenduAudio, AiffAndRawCarryTheSameMusic) {
  OptionsRendu o = Options();
  const std::string wav = dir.Sub("m.wav"), aif = dir.Sub("m.aif"), brt = dir.Sub("m.brt");
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioWav, &o, wav.c_str(), 0));
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioAiff, &o, aif.c_str(), 0));
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioBrut, &o, brt.c_str(), 0));
  const auto w = testsupport::ReadFile(wav), a = testsupport::ReadFile(aif), r = testsupport::ReadFile(brt);
  ASSERT_EQ(r.size(), static_cast<size_t>(kOctetsMusique));
  EXPECT_TRUE(std::equal(r.begin(), r.end(), w.begin() + 44));
  ASSERT_EQ(a.size(), 54u + kOctetsMusique);
  bool pareil = true;
  for (size_t i = 0; i + 1 < r.size() && pareil; i += 2) pareil = a[54 + i] == r[i + 1] && a[54 + i + 1] == r[i];
  EXPECT_TRUE(pareil);
  if (std::filesystem::exists("/usr/bin/sox")) {
    EXPECT_EQ(testsupport::RunProgram({"sox", "--i", "-r", aif}, dir.Sub("a.out"), dir.Sub("a.err")), 0);
    EXPECT_EQ(testsupport::ReadFileText(dir.Sub("a.out")), "44100\n");
  }
}

// One value of ffprobe for the first audio stream.
std::string ValeurFfprobe(const testsupport::TempFolder& dir, const std::string& path, const std::string& cle) {
  if (testsupport::RunProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                               "stream=" + cle, "-of", "default=nw=1:nk=1", path},
                              dir.Sub("probe.out"), dir.Sub("probe.err")) != 0)
    return "refused";
  std::string t = testsupport::ReadFileText(dir.Sub("probe.out"));
  while (!t.empty() && t.back() == '\n') t.pop_back();
  return t;
}

TEST_F(RenduAudio, Mp3IsAt44100HzAndOggDecodesToTheMusicsLength) {
  for (const char* p : {"ffprobe", "mpg123", "oggdec"})
    if (!std::filesystem::exists(std::string("/usr/bin/") + p)) GTEST_SKIP() << p << " is not installed";
  OptionsRendu o = Options();
  o.SampleRate = 22050u << 16;
  o.NbBits = 8;
  o.QualiteExport = 2;
  const std::string mp3 = dir.Sub("r.mp3"), ogg = dir.Sub("r.ogg");
  std::snprintf(doc->fichier.titles[0].text, sizeof doc->fichier.titles[0].text, "%s", "Duo");
  SetOptionsID3Rendu(0);
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioMp3, &o, mp3.c_str(), 0)) << GetDernierAvertissement();
  // The tags before and after the audio.
  const auto octets = testsupport::ReadFile(mp3);
  ASSERT_GT(octets.size(), 200u);
  EXPECT_EQ(std::string(octets.begin(), octets.begin() + 3), "ID3");
  EXPECT_EQ(std::string(octets.end() - 128, octets.end() - 125), "TAG");
  EXPECT_EQ(ValeurFfprobe(dir, mp3, "codec_name"), "mp3");
  EXPECT_EQ(ValeurFfprobe(dir, mp3, "codec_name"), "mp3");
  EXPECT_EQ(ValeurFfprobe(dir, mp3, "sample_rate"), "44100");
  EXPECT_EQ(ValeurFfprobe(dir, mp3, "channels"), "2");
  EXPECT_EQ(testsupport::RunProgram({"mpg123", "-q", "-t", mp3}, "", dir.Sub("m.err")), 0);
  o.SampleRate = 44100u << 16;
  o.NbBits = 16;
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioOgg, &o, ogg.c_str(), 0)) << GetDernierAvertissement();
  EXPECT_EQ(ValeurFfprobe(dir, ogg, "codec_name"), "vorbis");
  ASSERT_EQ(testsupport::RunProgram({"oggdec", "-Q", "-o", dir.Sub("d.wav"), ogg}, "", dir.Sub("d.err")), 0);
  EXPECT_EQ(std::filesystem::file_size(dir.Sub("d.wav")), 44u + kOctetsMusique);
}

// The piano staff sings four syllables a bar, one on each of its quarter notes.
void ChantePiano(PartitionHandle score) {
  PorteeHandle piano = (*score)->staves[0];
  (*piano)->lyricsFlag = 1;
  const char* paroles[] = {"do re mi fa", "sol la si do", "[1]re=mi fa sol", "la si do re"};
  for (int16_t m = 0; m < kMesures; ++m) InsertTextBlock(piano, m, 0, BlocTexteParoles, paroles[m], nullptr);
}

TEST_F(RenduAudio, AnMp3TagCarriesTheLyricsStaffsSyllablesAtTheirTimesAndItsText) {
  if (!std::filesystem::exists("/usr/bin/mpg123")) GTEST_SKIP() << "mpg123 is not installed";
  ChantePiano(score);
  OptionsRendu o = Options();
  const std::string mp3 = dir.Sub("chant.mp3");
  SetOptionsID3Rendu(1);
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioMp3, &o, mp3.c_str(), 0)) << GetDernierAvertissement();
  const auto octets = testsupport::ReadFile(mp3);
  const TagsLus t = LitTagsId3Octets(octets.data(), octets.size());
  ASSERT_TRUE(t.lu);
  ASSERT_EQ(t.synchro.size(), 1u);
  const std::vector<SyllabeId3>& y = t.synchro[0].syllabes;
  // One syllable a quarter note at 120, 500 ms apart; "[1]re=mi" is one syllable, its bracket
  // dropped and its '=' a blank, so the last quarter of bar 3 has none.
  std::string vus;
  for (const SyllabeId3& x : y) vus += "|" + x.texte + "@" + std::to_string(x.ms);
  EXPECT_EQ(vus, "|do@0|re@500|mi@1000|fa@1500|sol@2000|la@2500|si@3000|do@3500|re mi@4000|fa@4500|sol@5000|"
                 "la@6000|si@6500|do@7000|re@7500");
  ASSERT_EQ(t.paroles.size(), 1u);
  EXPECT_NE(t.paroles[0].find("sol la si do"), std::string::npos) << t.paroles[0];
  EXPECT_EQ(testsupport::RunProgram({"mpg123", "-q", "-t", mp3}, "", dir.Sub("m.err")), 0);
  // Only synchronised lyrics asked: no plain text.
  SetOptionsID3Rendu(0, true, false);
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioMp3, &o, mp3.c_str(), 0)) << GetDernierAvertissement();
  const auto sync = testsupport::ReadFile(mp3);
  const TagsLus ts = LitTagsId3Octets(sync.data(), sync.size());
  EXPECT_EQ(ts.synchro.size(), 1u);
  EXPECT_TRUE(ts.paroles.empty());
  // Without its lyrics line the staff sings nothing: neither frame.
  (*(*score)->staves[0])->lyricsFlag = 0;
  SetOptionsID3Rendu(0);
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioMp3, &o, mp3.c_str(), 0)) << GetDernierAvertissement();
  const auto sans = testsupport::ReadFile(mp3);
  const TagsLus t0 = LitTagsId3Octets(sans.data(), sans.size());
  ASSERT_TRUE(t0.lu);
  EXPECT_TRUE(t0.synchro.empty());
  EXPECT_TRUE(t0.paroles.empty());
}

TEST_F(RenduAudio, APlayedSelectionTimesItsSyllablesFromItsStart) {
  ChantePiano(score);
  PorteeHandle piano = (*score)->staves[0];
  (*score)->selectionStart = GetTempsDebutMesure(score, 1);
  (*score)->selectionEnd = GetTempsDebutMesure(score, 3);
  (*score)->playbackOptions[OptionModePlageLecture] = 1;
  const ParolesID3 p = ParolesTagRendu(score, piano, true, false);
  (*score)->playbackOptions[OptionModePlageLecture] = 0;
  EXPECT_TRUE(p.synchro);
  EXPECT_FALSE(p.brut);
  ASSERT_EQ(p.syllabes.size(), 7u);
  EXPECT_EQ(p.syllabes[0].texte, "sol");
  EXPECT_EQ(p.syllabes[0].ms, 0u);
  EXPECT_EQ(p.syllabes[6].texte, "sol");
  EXPECT_EQ(p.syllabes[6].ms, 3000u);
  // Kinds that can sing: plain notation with its lyrics line, plainchant always, tempo never.
  EXPECT_TRUE(EstPorteeChantable(piano));
  EXPECT_FALSE(EstPorteeChantable((*score)->staves[1]));
  EXPECT_TRUE(PartitionAParoles(doc));
  (*piano)->lyricsFlag = 0;
  EXPECT_FALSE(PartitionAParoles(doc));
  int32_t kind = -1;
  (*(*score)->staves[1])->kind = TypePorteePlainChant;
  EXPECT_TRUE(EstPorteeChantable((*score)->staves[1], &kind));
  EXPECT_EQ(kind, TypePorteePlainChant);
  (*(*score)->staves[1])->kind = TypePorteeNotation;
}

TEST_F(RenduAudio, TheNormalisingPassSetsTheVolumeFromThePeak) {
  OptionsRendu o = Options();
  o.NormaliseVolume = 1;
  doc->fichier.postTraitement.Volume = 100;
  const int32_t v = CalculeVolumeNormalisation(doc, nullptr);
  ASSERT_GT(v, 0);
  EXPECT_LE(v, 255);
  EXPECT_EQ(doc->fichier.postTraitement.Volume, 100);
  // The render normalises: whatever the volume given, it plays at the measured volume (the
  // bank's headroom keeps it at the largest, 255, for this score).
  o.VolumeRendu = 20;
  auto crete = [&](const char* nom) {
    const std::string chemin = dir.Sub(nom);
    EXPECT_TRUE(RenduAudioFichier(doc, kTypeAudioWav, &o, chemin.c_str(), 0));
    EXPECT_EQ(doc->fichier.postTraitement.Volume, 100);
    const auto b = testsupport::ReadFile(chemin);
    EXPECT_EQ(b.size(), 44u + kOctetsMusique);
    int32_t c = 0;
    for (size_t i = 44; i + 1 < b.size(); i += 2) c = std::max(c, std::abs(static_cast<int16_t>(b[i] | b[i + 1] << 8)));
    return c;
  };
  const int32_t normalisee = crete("n.wav");
  o.NormaliseVolume = 0;
  const int32_t auVolume20 = crete("v20.wav");
  EXPECT_NEAR(normalisee, auVolume20 * v / 20.0, 0.1 * normalisee) << v;
  EXPECT_LE(normalisee, 32767);
}

TEST_F(RenduAudio, FailuresEndWithTheirMessageAndChangeNothing) {
  OptionsRendu o = Options();
  doc->fichier.postTraitement.Volume = 90;
  const ReglagesDigit avant = *GetReglagesDigit();
  // A folder that does not exist.
  const std::string perdu = dir.Sub("nulle/part.wav");
  EXPECT_FALSE(RenduAudioFichier(doc, kTypeAudioWav, &o, perdu.c_str(), 0));
  EXPECT_EQ(std::string(GetDernierAvertissement()), "Can't open file '" + perdu + "', maybe the file is in use.");
  EXPECT_EQ(std::memcmp(GetReglagesDigit(), &avant, sizeof avant), 0);
  EXPECT_EQ(doc->fichier.postTraitement.Volume, 90);
  // The "snd" kind has no writer: refused, no file made.
  const std::string snd = dir.Sub("x.snd");
  EXPECT_FALSE(RenduAudioFichier(doc, kTypeAudioSnd, &o, snd.c_str(), 0));
  EXPECT_FALSE(std::filesystem::exists(snd));
  // A silent score: the normalising pass finds nothing and keeps the document's volume.
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if ((*staff)->kind != TypePorteeNotation) continue;
    auto* e = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
    for (int32_t k = 0; k < (*staff)->eventCount; ++k)
      if (e[k].pitch >= 0) e[k].pitch = HauteurSilence;
  }
  EXPECT_EQ(CalculeVolumeNormalisation(doc, nullptr), 0);
  // A render that normalises it writes its silence at the volume it was given, with no division by zero.
  o.NormaliseVolume = 1;
  const std::string muet = dir.Sub("muet.wav");
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioWav, &o, muet.c_str(), 0));
  EXPECT_EQ(std::filesystem::file_size(muet), 44u + kOctetsMusique);
  EXPECT_EQ(doc->fichier.postTraitement.Volume, 90);
}

TEST_F(RenduAudio, AStopDuringTheWritingPassLeavesAPartialFileAndTheWarning) {
  // Escape is seen at the first look, after the first fill.
  OptionsRendu o = Options();
  const std::string chemin = dir.Sub("s.wav");
  SimuleDemandeArret(1);
  const bool ok = RenduAudioFichier(doc, kTypeAudioWav, &o, chemin.c_str(), 0);
  ResetInterruption();
  EXPECT_FALSE(ok);
  EXPECT_STREQ(GetDernierAvertissement(), "Abort while file saving, the file might be corrupted.");
  ASSERT_TRUE(std::filesystem::exists(chemin));
  EXPECT_LT(std::filesystem::file_size(chemin), 44u + kOctetsMusique);
  EXPECT_FALSE(EstRenduEnCours());
}

namespace {

// 16-bit little-endian values of bytes.
std::vector<int16_t> Valeurs16(const std::vector<uint8_t>& b) {
  std::vector<int16_t> v(b.size() / 2);
  if (!v.empty()) std::memcpy(v.data(), b.data(), v.size() * 2);
  return v;
}

// The best correlation of b against a over lags of at most 300 samples either way, over the
// first two seconds of music.
double CorrelationAuMieux(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int* lagOut) {
  double best = -1;
  const size_t debut = 300, fin = std::min<size_t>({a.size(), b.size(), 2 * 44100}) - 300;
  for (int lag = -300; lag <= 300; ++lag) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = debut; i < fin; ++i) {
      const double x = a[i], y = b[static_cast<size_t>(static_cast<int64_t>(i) + lag)];
      ab += x * y;
      aa += x * x;
      bb += y * y;
    }
    const double c = aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
    if (c > best) {
      best = c;
      *lagOut = lag;
    }
  }
  return best;
}

}  // namespace

// A staff replaced by its sound: the track holds what the staff played (with the staves
// attached to it, without the others), at 44100 Hz mono whatever the settings say, and what
// the conversion changed comes back.
class ConversionPiste : public RenduAudio {
 protected:
  void Verifie(bool attachee) {
    PorteeHandle piano = (*score)->staves[0], basse = (*score)->staves[1];
    // The mono renders of the piano alone and of both staves, as references.
    const auto rendu = [this, basse](bool avecBasse) {
      const uint8_t garde = (*basse)->playbackSwitch2;
      if (!avecBasse) (*basse)->playbackSwitch2 = 0;
      OptionsRendu o = Options();
      o.Stereo = 0;
      const std::string chemin = dir.Sub(avecBasse ? "deux.brt" : "seul.brt");
      EXPECT_TRUE(RenduAudioFichier(doc, kTypeAudioBrut, &o, chemin.c_str(), 0)) << GetDernierAvertissement();
      (*basse)->playbackSwitch2 = garde;
      return Valeurs16(testsupport::ReadFile(chemin));
    };
    const std::vector<int16_t> seul = rendu(false), deux = rendu(true);
    ASSERT_EQ(seul.size(), 8u * 44100u);
    int lag = 0;
    ASSERT_LT(CorrelationAuMieux(deux, seul, &lag), 0.95);  // the bass is heard in the mix
    if (attachee) {
      (*basse)->lienPortee = 5;  // a doubling of the piano
      (*basse)->indexLienPortee = (*piano)->index;
    }
    // Settings at 22050 Hz: the conversion is at 44100 Hz all the same.
    GetReglagesDigit()->sampleRate = 22050u << 16;
    const ReglagesDigit avant = *GetReglagesDigit();
    const uint8_t jeuBasse = (*basse)->playbackSwitch2;
    doc->fichier.postTraitement.Volume = 128;
    ASSERT_TRUE(ConvertitPorteeEnAudio(piano));
    EXPECT_EQ((*piano)->kind, TypePorteeAudio);
    EXPECT_EQ((*piano)->eventCount, 0);
    EXPECT_EQ((*piano)->sampleRate, 44100);
    EXPECT_EQ((*piano)->sampleBits, 16);
    const int16_t flux = (*piano)->streamNumber;
    ASSERT_GT(flux, 0);
    EXPECT_EQ(FrequenceFlux(flux), 44100);
    ASSERT_EQ(LongueurFlux(flux), 8 * 44100);
    std::vector<int16_t> piste(static_cast<size_t>(LongueurFlux(flux)));
    ReadFluxPos(flux, 0, piste.data(), static_cast<int32_t>(piste.size()));
    // The render's effect chain (off in the conversion) delays it by at most a block.
    EXPECT_GE(CorrelationAuMieux(attachee ? deux : seul, piste, &lag), 0.99);
    EXPECT_LE(std::abs(lag), 221) << lag;
    EXPECT_LT(CorrelationAuMieux(attachee ? seul : deux, piste, &lag), 0.95);
    EXPECT_EQ(std::memcmp(GetReglagesDigit(), &avant, sizeof avant), 0);
    EXPECT_EQ((*basse)->playbackSwitch2, jeuBasse);
    EXPECT_FALSE(EstRenduEnCours());
    // A track is not converted again.
    EXPECT_FALSE(ConvertitPorteeEnAudio(piano));
  }
};

TEST_F(ConversionPiste, AStaffConvertedIntoAnAudioTrackHoldsItsOwnSoundAlone) { Verifie(false); }
TEST_F(ConversionPiste, AStaffAttachedToTheConvertedOneIsHeardInTheTrack) { Verifie(true); }

// A play that cannot start: false, and the staff keeps its notes, its kind and its stream.
TEST_F(RenduAudio, AConversionWhosePlayCannotStartLeavesTheStaffAsItWas) {
  PorteeHandle piano = (*score)->staves[0];
  const int32_t evenements = (*piano)->eventCount;
  const int16_t kind = (*piano)->kind, flux = (*piano)->streamNumber;
  const ReglagesDigit avant = *GetReglagesDigit();
  SetDemarrageLectureReussit(false);
  const bool ok = ConvertitPorteeEnAudio(piano);
  SetDemarrageLectureReussit(true);
  EXPECT_FALSE(ok);
  EXPECT_EQ((*piano)->kind, kind);
  EXPECT_EQ((*piano)->eventCount, evenements);
  EXPECT_GT(evenements, 0);
  EXPECT_EQ((*piano)->streamNumber, flux);
  EXPECT_EQ(std::memcmp(GetReglagesDigit(), &avant, sizeof avant), 0);
  EXPECT_FALSE(EstRenduEnCours());
  // Once the play starts again the staff converts.
  EXPECT_TRUE(ConvertitPorteeEnAudio(piano));
}

TEST_F(RenduAudio, AStopDuringAConversionLeavesTheSoundRenderedSoFar) {
  PorteeHandle piano = (*score)->staves[0];
  // Fills of 64 KiB (under half a second); the stop is seen after the first.
  const int32_t taille = ReglagesGeneraux().tailleBufferNumerique;
  ReglagesGeneraux().tailleBufferNumerique = 65536;
  SimuleDemandeArret(1);
  const bool ok = ConvertitPorteeEnAudio(piano);
  ResetInterruption();
  ReglagesGeneraux().tailleBufferNumerique = taille;
  EXPECT_TRUE(ok);
  EXPECT_EQ((*piano)->kind, TypePorteeAudio);
  const int32_t n = LongueurFlux((*piano)->streamNumber);
  EXPECT_EQ(n, 65536 / 440 * 220);  // the whole 5 ms blocks of the first fill
  EXPECT_FALSE(EstRenduEnCours());
}

// Installing the render keeps the score writers installed before it: File > Save as MusicXML or
// MIDI still writes (the render's installation had wiped them, "This format cannot be written").
TEST(RenduAudioInstallation, TheRenderJoinsTheWritersInstalledBefore) {
  const RappelsSauvegarde avant = *static_cast<const RappelsSauvegarde*>(TableRappelsSauvegarde().courante);
  RappelsSauvegarde ecrivain{};
  ecrivain.ecritFlux = [](DocumentPartition*, int32_t) -> int32_t { return 1; };
  InstalleRappelsSauvegarde(ecrivain);
  InstalleRenduAudio();
  const auto* r = static_cast<const RappelsSauvegarde*>(TableRappelsSauvegarde().courante);
  EXPECT_EQ(r->ecritFlux(nullptr, 30), 1);
  EXPECT_NE(r->renduAudio, nullptr);
  InstalleRappelsSauvegarde(avant);
}

TEST_F(RenduAudio, APlayedSelectionRendersItsSpanAndAShortOneRunsToTheEnd) {
  // Bars 2 and 3 of the four; a span below 1260 ticks plays from its start to the end.
  (*score)->playbackOptions[OptionModePlageLecture] = 1;
  const int32_t mesure2 = GetTempsDebutMesure(score, 1), mesure4 = GetTempsDebutMesure(score, 3);
  struct Cas {
    int32_t debut, fin;
    int32_t ms;
  };
  const Cas cas[] = {{mesure4, mesure2, 4000}, {mesure2, mesure2 + 1259, 6000}, {-50, 1000, 8000}};
  for (const Cas& c : cas) {
    (*score)->selectionStart = c.debut;
    (*score)->selectionEnd = c.fin;
    EXPECT_NEAR(DureeMusiqueRendu(score), c.ms, 1) << c.debut << " " << c.fin;
    OptionsRendu o = Options();
    const std::string chemin = dir.Sub("sel.wav");
    ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioWav, &o, chemin.c_str(), 0)) << GetDernierAvertissement();
    EXPECT_NEAR(static_cast<double>(std::filesystem::file_size(chemin) - 44), c.ms * 176.4, 4 * 2);
  }
  // The selection's render starts at its first bar: the second bar's chord, not the first's.
  (*score)->selectionStart = mesure2;
  (*score)->selectionEnd = mesure4;
  OptionsRendu o = Options();
  const std::string sel = dir.Sub("b.wav");
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioWav, &o, sel.c_str(), 0));
  (*score)->playbackOptions[OptionModePlageLecture] = 0;
  const std::string tout = dir.Sub("t.wav");
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioWav, &o, tout.c_str(), 0));
  const auto s = testsupport::ReadFile(sel), t = testsupport::ReadFile(tout);
  ASSERT_EQ(t.size(), 44u + kOctetsMusique);
  const size_t barre = 2000 * 44100 / 1000 * 4;
  EXPECT_FALSE(std::equal(s.begin() + 44, s.begin() + 44 + barre / 2, t.begin() + 44));
}

TEST_F(RenduAudio, InstrumentsOnOutsideOutputsPlayOnTheSynthesizerForTheRenderOnly) {
  OptionsRendu o = Options();
  const std::string synthe = dir.Sub("synthe.wav"), midi = dir.Sub("midi.wav");
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioWav, &o, synthe.c_str(), 0));
  InstrumentRecord& piano = (*score)->instruments[0];
  piano.source = FourCC("midi");
  piano.port = 3;
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioWav, &o, midi.c_str(), 0)) << GetDernierAvertissement();
  EXPECT_EQ(piano.source, FourCC("midi"));
  EXPECT_EQ(piano.port, 3);
  const auto a = testsupport::ReadFile(synthe), b = testsupport::ReadFile(midi);
  ASSERT_EQ(a.size(), 44u + kOctetsMusique);
  ASSERT_EQ(b.size(), a.size());
  // The piano sounds in the file as it does on the synthesizer.
  EXPECT_TRUE(a == b);
}

// A score holding only audio tracks: no staff plays on the synthesizer, yet the render opens the
// digital output for the tracks and the file holds the tone from its start.
TEST_F(RenduAudio, AScoreOfAudioTracksAloneRendersItsTone) {
  if (testsupport::RunProgram({"sh", "-c", "command -v sox >/dev/null"}) != 0) GTEST_SKIP() << "sox missing";
  testsupport::TempFolder temporaire;
  SetDossierTemporairePrefere(temporaire.path.c_str());
  DocumentPartition* pistes = nullptr;
  // The tracks' temporary files go before their folder, however the test ends.
  struct Fin {
    DocumentPartition** doc;
    ~Fin() {
      testsupport::LiberePartitionGravee(*doc);
      LibereFichiersTemporaires();
      ResetFichiersTemporaires();
      SetDossierTemporairePrefere("");
    }
  } fin{&pistes};
  ASSERT_TRUE(InitDossierTemporaire());
  const std::string ton = dir.Sub("ton.wav");
  ASSERT_EQ(testsupport::RunProgram({"sox", "-n", "-r", "48000", "-c", "1", "-b", "16", ton, "synth", "2", "sine",
                                     "440", "vol", "0.5"}),
            0);
  pistes = NouvelEnregistrementDocument();
  NouvellePartition(pistes);
  ASSERT_EQ(ImporteAudioDocument(pistes, ton.c_str(), false, 0), 1);
  PartitionHandle s = pistes->currentScore;
  ASSERT_EQ((*s)->staffCount, 1);
  ASSERT_EQ((*(*s)->staves[0])->kind, TypePorteeAudio);
  pistes->fichier.postTraitement.Volume = 128;
  // The streams feed their channels as the program wires them.
  InstalleFluxAudioSynthe();
  OptionsRendu o = Options();
  const std::string chemin = dir.Sub("pistes.wav");
  EXPECT_TRUE(RenduAudioFichier(pistes, kTypeAudioWav, &o, chemin.c_str(), 0)) << GetDernierAvertissement();
  const auto b = testsupport::ReadFile(chemin);
  ASSERT_GT(b.size(), 44u + 44100u * 4);
  // The left channel over the tone's second half second: loud, and 440 Hz by its upward crossings.
  std::vector<int16_t> g;
  for (size_t i = 44 + 4 * 22050; i + 4 <= 44 + 4 * 44100; i += 4)
    g.push_back(static_cast<int16_t>(b[i] | b[i + 1] << 8));
  int32_t crete = 0, montees = 0, premiere = -1, derniere = -1;
  for (size_t i = 1; i < g.size(); ++i) {
    crete = std::max(crete, std::abs(static_cast<int32_t>(g[i])));
    if (g[i - 1] < 0 && g[i] >= 0) {
      if (premiere < 0) premiere = static_cast<int32_t>(i);
      derniere = static_cast<int32_t>(i);
      ++montees;
    }
  }
  EXPECT_GT(crete, 4000);
  ASSERT_GT(montees, 100);
  EXPECT_NEAR((montees - 1) * 44100.0 / (derniere - premiere), 440.0, 1.0);
}

// The render dialog over the same fixture, with the application's resources.
class DialogueRendu : public RenduAudio {
 protected:
  std::optional<RessourcesApplication> res;
  void SetUp() override {
    res.emplace();
    ASSERT_GT(res->ref, 0);
    RenduAudio::SetUp();
    if (!pret) return;
    SetRenduSilencieux(false);
    ReglagesGeneraux().NormaliseVolume = 0;
    ReglagesGeneraux().TailleStricte = 1;
    ReglagesGeneraux().dureeAvantExportNumerique = 0;
    ReglagesGeneraux().dureeApresExportNumerique = 0;
    ReglagesGeneraux().nbMesuresMetronomeExportNumerique = 0;
    *GetReglagesDigit() = ReglagesDigitDefaut();
    doc->fichier.postTraitement.Volume = 128;
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetPopUpMenuScript(nullptr, nullptr);
    res.reset();
    RenduAudio::TearDown();
  }
};

TEST_F(DialogueRendu, OkRendersWithWhatTheDialogSetAndKeepsItsTimesCancelWritesNothing) {
  const ReglagesDigit avant = *GetReglagesDigit();
  const std::string chemin = dir.Sub("d.wav");
  // Cancel: no file, nothing changed.
  testsupport::ScriptDialogue annule{{{2, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  EXPECT_FALSE(RenduAudioFichier(doc, kTypeAudioWav, nullptr, chemin.c_str(), 0));
  EXPECT_FALSE(std::filesystem::exists(chemin));
  // 22050 Hz from the rate pop-up, 500 ms before the music, then OK.
  testsupport::ScriptPopup frequence{2, {}};
  SetPopUpMenuScript(testsupport::RepondPopup, &frequence);
  std::string estimation;
  testsupport::ScriptDialogue ok{{{4, nullptr},
                                  {1, [&](DialogPtr d) {
                                     SetTexteItem(d, 21, "500");
                                     estimation = testsupport::DialogItemText(d, 13);
                                   }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioWav, nullptr, chemin.c_str(), 0)) << GetDernierAvertissement();
  // 11025, 22050 and 44100 Hz can be chosen, 48000 and 96000 are dimmed; 44100 is current.
  EXPECT_EQ(frequence.items, (std::vector<std::string>{"11025 Hz+", "22050 Hz+", "44100 Hz+*", "48000 Hz", "96000 Hz"}));
  const auto b = testsupport::ReadFile(chemin);
  ASSERT_GE(b.size(), 44u);
  EXPECT_EQ(Le32Rendu(b, 24), 22050u);
  EXPECT_EQ(b.size(), 44u + (8000 + 500) * 22050 / 1000 * 4);
  // The estimate the dialog showed once the rate was chosen: KiB, then hundreds of the bytes left.
  constexpr int32_t kOctets22050 = kOctetsMusique / 2;
  EXPECT_EQ(estimation, std::to_string(kOctets22050 / 1024) + "." + std::to_string(kOctets22050 % 1024 / 100));
  EXPECT_EQ(ReglagesGeneraux().dureeAvantExportNumerique, 500);
  EXPECT_EQ(std::memcmp(GetReglagesDigit(), &avant, sizeof avant), 0);
  EXPECT_EQ(GetDialogueRendu(), nullptr);
  EXPECT_FALSE(GetModeRendu());
}

// Kind -1: after OK the export file dialog gives the name and the kind; its cancel returns to
// the render dialog, and the chosen kind is what the file holds.
std::string gNomAudio;
int32_t gKindAudio = -1;
int gDemandesAudio = 0;
TEST_F(DialogueRendu, KindMinusOneTakesTheKindFromTheExportFileDialog) {
  gNomAudio = dir.Sub("choisi.aif");
  gDemandesAudio = 0;
  InstalleDemandeFichierAudio([](char* name, size_t size) {
    // The first answer is a cancel.
    if (++gDemandesAudio == 1) return int32_t{-1};
    std::snprintf(name, size, "%s", gNomAudio.c_str());
    return gKindAudio;
  });
  gKindAudio = kTypeAudioAiff;
  int dialogues = 0;
  testsupport::ScriptDialogue ok{{{1, [&](DialogPtr) { ++dialogues; }}, {1, [&](DialogPtr) { ++dialogues; }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  ASSERT_TRUE(RenduAudioFichier(doc, -1, nullptr, nullptr, 0)) << GetDernierAvertissement();
  EXPECT_EQ(dialogues, 2);
  EXPECT_EQ(gDemandesAudio, 2);
  const auto b = testsupport::ReadFile(gNomAudio);
  ASSERT_GE(b.size(), 12u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "FORM");
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "AIFF");
  InstalleDemandeFichierAudio(nullptr);
}

TEST_F(DialogueRendu, ItsItemsFollowTheKind) {
  struct Cas {
    int32_t kind;
    bool format, qualite, id3;
  };
  const Cas cas[] = {{kTypeAudioWav, true, false, false},
                     {kTypeAudioAiff, true, false, false},
                     {kTypeAudioMp3, false, true, true},
                     {kTypeAudioOgg, true, true, false}};
  for (const Cas& c : cas) {
    bool vu = false;
    testsupport::ScriptDialogue s{{{2, [&](DialogPtr d) {
                                      vu = true;
                                      for (int16_t item : {3, 4, 5, 7, 8, 10})
                                        EXPECT_EQ(IsItemVisible(d, item), c.format) << c.kind << " " << item;
                                      EXPECT_EQ(IsItemVisible(d, 18), c.qualite) << c.kind;
                                      EXPECT_EQ(IsItemVisible(d, 25), c.id3) << c.kind;
                                      // No staff sings: the lyrics options stay hidden.
                                      EXPECT_FALSE(IsItemVisible(d, 26));
                                      // The buttons rise with the shrunk window (for MP3, also
                                      // by the three rows of the format).
                                      Rect r{};
                                      GetItemRect(d, 1, &r);
                                      EXPECT_EQ(r.top, c.id3 ? 432 - 60 - 84 : 432 - 80) << c.kind;
                                    }}}};
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    EXPECT_FALSE(RenduAudioFichier(doc, c.kind, nullptr, dir.Sub("k.x").c_str(), 0));
    EXPECT_TRUE(vu);
  }
}

TEST_F(DialogueRendu, TheLyricsOptionsShowForAnMp3OfAScoreWithLyrics) {
  ChantePiano(score);
  ReglagesGeneraux().id3Data = 0;
  const std::string chemin = dir.Sub("chant.mp3");
  // Plain lyrics unticked, then OK: the only staff that sings is taken without asking.
  testsupport::ScriptDialogue s{{{26, [](DialogPtr d) {
                                    EXPECT_TRUE(IsItemVisible(d, 26));
                                    EXPECT_TRUE(IsItemVisible(d, 27));
                                    Rect r{};
                                    GetItemRect(d, 1, &r);
                                    EXPECT_EQ(r.top, 432 - 84);
                                  }},
                                 {1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  ASSERT_TRUE(RenduAudioFichier(doc, kTypeAudioMp3, nullptr, chemin.c_str(), 0)) << GetDernierAvertissement();
  const auto octets = testsupport::ReadFile(chemin);
  const TagsLus t = LitTagsId3Octets(octets.data(), octets.size());
  ASSERT_TRUE(t.lu);
  EXPECT_EQ(t.synchro.size(), 1u);
  EXPECT_TRUE(t.paroles.empty());
  bool synchro = false, brutes = true;
  GetOptionsParolesRendu(&synchro, &brutes);
  EXPECT_TRUE(synchro);
  EXPECT_FALSE(brutes);
  // No tag: the lyrics rows hide.
  ReglagesGeneraux().id3Data = -1;
  testsupport::ScriptDialogue sans{{{2, [](DialogPtr d) { EXPECT_FALSE(IsItemVisible(d, 26)); }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &sans);
  EXPECT_FALSE(RenduAudioFichier(doc, kTypeAudioMp3, nullptr, chemin.c_str(), 0));
}

TEST_F(DialogueRendu, StopDuringTheWritingPassEndsWithTheWarningAndAPartialFile) {
  const std::string chemin = dir.Sub("stop.wav");
  // OK, and a click on the button that the render turns into "Stop!".
  testsupport::ScriptDialogue s{{{1, [](DialogPtr d) {
                                   PostDialogItemClick(d, 1);
                                   PostDialogItemClick(d, 2);
                                 }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  ReglagesGeneraux().tailleBufferNumerique = 65536;
  EXPECT_FALSE(RenduAudioFichier(doc, kTypeAudioWav, nullptr, chemin.c_str(), 0));
  SetDialogScript(nullptr, nullptr);
  EXPECT_STREQ(GetDernierAvertissement(), "Abort while file saving, the file might be corrupted.");
  ASSERT_TRUE(std::filesystem::exists(chemin));
  EXPECT_LT(std::filesystem::file_size(chemin), 44u + kOctetsMusique / 2);
  EXPECT_FALSE(EstRenduEnCours());
  EXPECT_EQ(GetDialogueRendu(), nullptr);
}

}  // namespace

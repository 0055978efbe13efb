// The video export: its settings file and checks, the movie's size, the title screens' texts,
// the encoder check's questions, and the export core run with a fake encoder (its argument
// vector, its failure shown with its output) and with Debian's (the movie's length read back).
#include "formats/export/ExportVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/TempsLecture.h"
#include "engine/score/OrdreJeu.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/movie/IxelMovie.h"
#include "engine/playback/TableTempo.h"
#include "support/DialogScript.h"
#include "support/FakePrograms.h"
#include "support/FilesAndPrograms.h"
#include "support/PartitionGravee.h"
#include "support/ScriptPopup.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/ExportVideo.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Potards.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::TempFolder;

std::string TexteDe(const ReglagesExportVideo& r) {
  TempFolder t;
  const std::string chemin = t.File("ExportVideo.cfg");
  EXPECT_TRUE(EcritReglagesVideo(chemin.c_str(), r));
  return testsupport::ReadFileText(chemin);
}

TEST(ReglagesVideo, TheFileReadsBackAndTheChecksBoundWhatItHolds) {
  ReglagesExportVideo r{};
  DefautsReglagesVideo(&r);
  EXPECT_EQ(r.sizeX, 640);
  EXPECT_EQ(r.sizeY, 480);
  EXPECT_STREQ(r.destFileFormat, "mp4");
  r.mode = kExportGrilleAccords;
  r.fps = 30;
  std::snprintf(r.avant[1], sizeof r.avant[1], "Before two");
  std::snprintf(r.apres[2], sizeof r.apres[2], "The end");
  r.couleurFond = RGBColor{1, 2, 3};
  const std::string texte = TexteDe(r);
  // The keys in the file's order, the texts in their blocks.
  EXPECT_LT(texte.find("sourceFileFormat"), texte.find("destFileFormat"));
  EXPECT_LT(texte.find("multiProcesseur"), texte.find("fadeDuration"));
  EXPECT_NE(texte.find("debutStrAfter"), std::string::npos);
  ReglagesExportVideo lu{};
  ASSERT_TRUE(LitTexteReglagesVideo(texte.data(), static_cast<int32_t>(texte.size()), &lu));
  EXPECT_EQ(lu.mode, kExportGrilleAccords);
  EXPECT_FLOAT_EQ(lu.fps, 30);
  EXPECT_STREQ(lu.avant[0], "");
  EXPECT_STREQ(lu.avant[1], "Before two");
  EXPECT_STREQ(lu.apres[2], "The end");
  EXPECT_EQ(lu.couleurFond.blue, 3);

  // fps 1 gives 25, a width of 20 gives 32, durations stop at 16, and a text colour equal to
  // the background gets its red inverted.
  const std::string court = "Debut\n\tfps 1.0\n\tsize_x_video 20\n\tsize_y_video 2000\n\ttextDuration 40\n"
                            "\tcouleurTexteGenerique 10 20 30\n\tcouleurFondGenerique 10 20 30\nFin\n";
  ASSERT_TRUE(LitTexteReglagesVideo(court.data(), static_cast<int32_t>(court.size()), &lu));
  EXPECT_FLOAT_EQ(lu.fps, 1);
  EXPECT_EQ(lu.sizeY, 2000);
  VerifieReglagesVideo(&lu);
  EXPECT_FLOAT_EQ(lu.fps, 25);
  EXPECT_EQ(lu.sizeX, 32);
  EXPECT_FLOAT_EQ(lu.textDuration, 16);
  EXPECT_EQ(lu.couleurTexte.red, static_cast<uint16_t>(~10));
  EXPECT_EQ(lu.couleurTexte.green, 20);
  // At most three texts of each kind; a damaged file keeps the defaults for the rest.
  std::string quatre = "Debut\n";
  for (int i = 0; i < 4; ++i) quatre += "\tdebutStrBefore\n\t\tstr \"T" + std::to_string(i) + "\"\n\tfinStr\n";
  quatre += "Fin\n";
  ASSERT_TRUE(LitTexteReglagesVideo(quatre.data(), static_cast<int32_t>(quatre.size()), &lu));
  EXPECT_STREQ(lu.avant[2], "T2");
  EXPECT_FLOAT_EQ(lu.fps, 25);
  EXPECT_FALSE(LitTexteReglagesVideo("nothing", 7, &lu));
  EXPECT_EQ(lu.sizeX, 640);
}

TEST(TailleFilm, TheScoreAreaGivesAnEvenSize) {
  const struct {
    Rect zone;
    int16_t w, h;
  } cas[] = {{{0, 0, 481, 641}, 642, 482}, {{20, 16, 480, 640}, 640, 480}, {{0, 0, 1, 1}, 2, 2}};
  for (const auto& c : cas) {
    int16_t w = 0, h = 0;
    TailleFilmZone(&c.zone, &w, &h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

// A document of one bar of four quarter notes.
struct VideoFixture : ::testing::Test {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  TempFolder tmp, out;
  std::string savedTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  ReglagesExportVideo r{};
  PorteeHandle staff = nullptr;
  void SetUp() override { Construit(1); }
  // Bars of four quarter notes at 120 a quarter: two seconds a bar.
  void Construit(int16_t bars) {
    setenv("TMPDIR", tmp.path.c_str(), 1);
    ResetFolderChoices();
    ResetMovie();
    ResetExportVideo();
    ResetServicesDialogues();
    doc = testsupport::NouveauDocumentMesures(bars, &score);
    ASSERT_NE(score, nullptr);
    staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    for (int k = 0; k < 4 * bars; ++k) testsupport::AjouteEvenement(staff, 60 + k % 4, kTicksNoire);
    PorteeHandle tempo = CreePorteeTempo(score);
    for (int k = 0; k < bars; ++k) testsupport::AjouteEvenement(tempo, 60, kTicksRonde);
    SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*tempo)->events), 120.0f);
    ReprendCalculs(score);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    doc->rectVue = Rect{0, 0, 120, 200};
    DefautsReglagesVideo(&r);
    r.addAudioTrack = 0;
    r.fadeDuration = 0;
    r.crossFadeDuration = 0;
    r.fps = 10;
  }
  void TearDown() override {
    testsupport::LiberePartitionGravee(doc);
    ResetExportVideo();
    ResetServicesDialogues();
    ResetMovie();
    if (savedTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", savedTmp.c_str(), 1);
    ResetFolderChoices();
  }
  bool NothingLeft() const { return std::filesystem::is_empty(tmp.path); }
};

TEST_F(VideoFixture, TitleScreensComeFromTheTitlesOnlyWithIsInfos) {
  char textes[6][1100];
  EXPECT_EQ(TextesGenerique(&r, doc, 0, textes), 0);
  std::snprintf(doc->fichier.titles[0].text, 1025, "The title");
  std::snprintf(doc->fichier.titles[1].text, 1025, "The composer");
  std::snprintf(r.avant[2], sizeof r.avant[2], "Third before");
  std::snprintf(r.apres[0], sizeof r.apres[0], "After");
  ASSERT_EQ(TextesGenerique(&r, doc, 0, textes), 3);
  EXPECT_STREQ(textes[0], "The composer");
  EXPECT_STREQ(textes[1], "The title");
  EXPECT_STREQ(textes[2], "Third before");
  r.isInfos = 0;
  ASSERT_EQ(TextesGenerique(&r, doc, 0, textes), 1);
  ASSERT_EQ(TextesGenerique(&r, doc, -1, textes), 1);
  EXPECT_STREQ(textes[0], "After");
}

TEST_F(VideoFixture, AnOldOrMissingEncoderStopsTheCheckAfterItsQuestions) {
  testsupport::FakePrograms fakes;
  fakes.Add("ffmpeg", "echo 'ffmpeg version 3.4.8 Copyright'\n");
  SetReponseConfirmation(false);
  EXPECT_EQ(VerifieEncodeurVideo(false), 0);
  EXPECT_EQ(GetDernierMessageConfirme(), 715);
  SetReponseConfirmation(true);
  EXPECT_EQ(VerifieEncodeurVideo(false), 1);
  EXPECT_EQ(VerifieEncodeurVideo(true), 0);
  // A development build counts as recent.
  fakes.Add("ffmpeg", "echo 'ffmpeg version N-109 Copyright'\n");
  EXPECT_EQ(VerifieEncodeurVideo(true), 1);
  // Missing: the question, then the locating, which the user cancels.
  SetEncodeurFilm(tmp.File("none").c_str());
  fakes.Add("ffmpeg", "exit 127\n");
  EXPECT_EQ(VerifieEncodeurVideo(true), 0);
  SetReponseConfirmation(true);
  EXPECT_EQ(VerifieEncodeurVideo(false), 0);
  EXPECT_EQ(GetDernierMessageConfirme(), 711);
}

std::string gTitreMontre;
TEST_F(VideoFixture, TheFakeEncoderGetsOnlyPrivateFilesAndItsFailureIsShown) {
  testsupport::FakePrograms fakes;
  const std::string record = out.File("argv.txt");
  fakes.AddRecorder("recorder", record);
  fakes.Add("ffmpeg", "recorder \"$@\"\necho 'broken pipe' >&2\nexit 1\n");
  gTitreMontre.clear();
  RappelsExportVideo rappels{};
  rappels.montreTexte = [](const char* title, const char*) { gTitreMontre = title; };
  InstalleRappelsExportVideo(rappels);
  SetReponseConfirmeTexte(1);
  const std::string dest = out.File("movie.mp4");
  EXPECT_FALSE(ExporteVideoDocument(doc, &r, dest.c_str(), -1));
  const std::string args = testsupport::ReadFileText(record);
  const std::string premiere = args.substr(0, args.find('\n'));
  // No audio input: one "-i" and the frames inside the movie's private folder.
  EXPECT_EQ(premiere.find("[-i]"), premiere.rfind("[-i]")) << premiere;
  EXPECT_NE(premiere.find("[" + tmp.path + "/movie"), std::string::npos) << premiere;
  EXPECT_NE(premiere.find("[" + dest + "]"), std::string::npos) << premiere;
  EXPECT_NE(std::string(GetDerniereQuestionConfirmee()).find("ffmpeg error = "), std::string::npos);
  EXPECT_NE(std::string(GetDerniereQuestionConfirmee()).find("broken pipe"), std::string::npos);
  EXPECT_EQ(gTitreMontre, "Ffmpeg error");
  EXPECT_TRUE(NothingLeft());
  EXPECT_FALSE(std::filesystem::exists(dest + ".txt"));
}

TEST_F(VideoFixture, APreviewLongerThanTheScoreLastsTheMusicAndTheTitles) {
  if (testsupport::RunProgram({"ffprobe", "-version"}, "/dev/null", "/dev/null") != 0) GTEST_SKIP() << "no ffmpeg";
  std::snprintf(r.avant[0], sizeof r.avant[0], "Opening");
  r.textDuration = 1;
  const double musique = TicksEnMillisecondes(score, GetTempsFinPartition(score), 1) / 1000.0;
  ASSERT_GT(musique, 1);
  const std::string dest = out.File("preview.mp4");
  ASSERT_TRUE(ExporteVideoDocument(doc, &r, dest.c_str(), static_cast<float>(musique + 2)));
  const std::string probe = out.File("probe.txt");
  ASSERT_EQ(testsupport::RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,duration", "-of",
                                     "compact", dest},
                                    probe),
            0);
  const std::string info = testsupport::ReadFileText(probe);
  EXPECT_EQ(info.find("aac"), std::string::npos) << info;
  const size_t at = info.find("duration=");
  ASSERT_NE(at, std::string::npos) << info;
  // One title screen of a second, then the music alone.
  EXPECT_NEAR(std::atof(info.c_str() + at + 9), 1 + musique, 0.15) << info;
  EXPECT_TRUE(NothingLeft());
}

TEST_F(VideoFixture, AnUnwritableDestinationIsRefusedBeforeAnythingIsMade) {
  EXPECT_FALSE(ExporteVideoDocument(doc, &r, out.File("no/such/folder/m.mp4").c_str(), -1));
  EXPECT_NE(std::string(GetDernierAvertissement()).find("no/such/folder"), std::string::npos);
  EXPECT_TRUE(NothingLeft());
}

// A title screen shows the background picture fitted to the frame under its text.
TEST_F(VideoFixture, TheBackgroundPictureFillsTheTitleScreen) {
  std::vector<uint8_t> rouge(4 * 4 * 4);
  for (size_t i = 0; i < rouge.size(); i += 4) {
    rouge[i] = 255;
    rouge[i + 3] = 255;
  }
  size_t n = 0;
  uint8_t* png = EncodeImageFile(rouge.data(), 4, 4, "png", 0, &n);
  ASSERT_NE(png, nullptr);
  const std::string image = out.File("fond.png");
  testsupport::WriteFile(image, png, n);
  std::free(png);
  std::snprintf(r.imageFond, sizeof r.imageFond, "%s", image.c_str());
  std::snprintf(r.avant[0], sizeof r.avant[0], "Title");
  r.isInfos = 0;
  PortRecord* frame = NewOffscreenPort(64, 48, 32, 1);
  std::vector<uint8_t> rgba(64 * 48 * 4);
  for (uint8_t fit : {0, 1}) {
    r.imageFitFrame = fit;
    MovieRecord* movie = NouveauFilm(64, 48, 10);
    ASSERT_NE(movie, nullptr);
    const int32_t piste = AjoutePisteFilm(movie, kPisteFilmImage);
    const float fin = CreeGenerique(&r, doc, movie, piste, frame, 0);
    EXPECT_TRUE(ComposeImageFilm(movie, fin - 0.5, rgba.data()));
    LibereFilm(movie);
    IxelDisposePtr(reinterpret_cast<Ptr>(movie));
    // Unfitted, the 4 x 4 picture sits in the middle on the background colour; fitted, it
    // fills the corner too.
    EXPECT_EQ(rgba[0], 255) << int(fit);
    EXPECT_EQ(rgba[2], fit ? 0 : 0xE0) << int(fit);
    const size_t milieu = (24 * 64 + 31) * 4;
    EXPECT_EQ(rgba[milieu + 1], 0) << int(fit);
  }
  DisposeOffscreenPort(frame);
}

// Dialog 1185: Save writes the items as a settings file, Load puts a file's settings into the
// items, Cancel keeps the record, OK stores the items checked.
std::string gFichierReglages;
TEST_F(VideoFixture, TheDialogSavesLoadsAndStoresItsSettings) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  gFichierReglages = out.File("Mine.export_video_cfg");
  RappelsExportVideo rappels{};
  rappels.nomReglages = [](char* name, size_t size) {
    std::snprintf(name, size, "%s", gFichierReglages.c_str());
    return true;
  };
  rappels.fichierReglages = [](char* path, size_t size) {
    std::snprintf(path, size, "%s", gFichierReglages.c_str());
    return true;
  };
  rappels.fichierImage = [](char* path, size_t size) {
    std::snprintf(path, size, "%s", "/pictures/back.png");
    return true;
  };
  InstalleRappelsExportVideo(rappels);
  const ReglagesExportVideo avant = r;
  testsupport::ScriptDialogue sauve{{{6, [](DialogPtr d) {
                                        SetTexteItem(d, 14, "12");
                                        SetTexteItem(d, 18, "Saved text");
                                      }},
                                     {2, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &sauve);
  EXPECT_EQ(DialogueExportVideo(doc, &r, false), 2);
  EXPECT_EQ(std::memcmp(&r, &avant, sizeof r), 0);
  ReglagesExportVideo lu{};
  ASSERT_TRUE(LitReglagesVideo(gFichierReglages.c_str(), &lu));
  EXPECT_FLOAT_EQ(lu.fps, 12);
  EXPECT_STREQ(lu.avant[0], "Saved text");
  // Load, then OK with a frame rate out of bounds and a wider movie.
  std::string vu;
  testsupport::ScriptDialogue charge{{{5, nullptr},
                                      {41, nullptr},
                                      {1, [&](DialogPtr d) {
                                         vu = testsupport::DialogItemText(d, 18);
                                         SetTexteItem(d, 14, "500");
                                         SetTexteItem(d, 11, "20");
                                       }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &charge);
  EXPECT_EQ(DialogueExportVideo(doc, &r, true), 1);
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(vu, "Saved text");
  EXPECT_STREQ(r.avant[0], "Saved text");
  EXPECT_FLOAT_EQ(r.fps, 25);
  EXPECT_EQ(r.sizeX, 32);
  EXPECT_STREQ(r.imageFond, "/pictures/back.png");
}

// The frames of the music at the movie's rate.
size_t ImagesMusique(PartitionHandle score, float fps) {
  const double secondes = TicksEnMillisecondes(score, GetTempsFinPartition(score), 1) / 1000.0;
  return static_cast<size_t>(std::ceil(secondes * fps - 1e-6));
}

// Two bars; a fake encoder copies the frames it is given into the output folder.
struct VideoImages : VideoFixture {
  testsupport::FakePrograms fakes;
  void SetUp() override {
    Construit(2);
    fakes.Add("ffmpeg", "for a in \"$@\"; do case \"$a\" in *.png) d=$(dirname \"$a\");; *.wav) cp \"$a\" '" +
                            out.path + "/sound.wav';; esac; done\ncp \"$d\"/*.png '" + out.path + "/'\nexit 0\n");
  }
  // The frames written, in order.
  std::vector<std::string> Images() const {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(out.path))
      if (e.path().extension() == ".png") v.push_back(e.path().string());
    std::sort(v.begin(), v.end());
    return v;
  }
  // Frame i's pixels (red first) and size.
  std::vector<uint8_t> Image(size_t i, int32_t* w, int32_t* h) const {
    const std::vector<std::string> v = Images();
    if (i >= v.size()) return {};
    const std::string octets = testsupport::ReadFileText(v[i]);
    uint8_t* rgba = DecodeImageFile(reinterpret_cast<const uint8_t*>(octets.data()), octets.size(), nullptr, w, h);
    if (rgba == nullptr) return {};
    std::vector<uint8_t> px(rgba, rgba + static_cast<size_t>(*w) * *h * 4);
    std::free(rgba);
    return px;
  }
};

// The frames follow the whole score whatever its play start and played range, which come back
// after the export (the sound track's range: the render's tests).
TEST_F(VideoImages, TheMovieFollowsTheWholeScoreWhateverThePlayStart) {
  (*score)->playStartMeasure = 1;
  (*score)->playStartPass = 0;
  (*score)->playbackOptions[OptionModePlageLecture] = 1;
  ASSERT_TRUE(ExporteVideoDocument(doc, &r, out.File("m.mp4").c_str(), -1));
  EXPECT_EQ(Images().size(), ImagesMusique(score, r.fps));
  EXPECT_EQ((*score)->playStartMeasure, 1);
  EXPECT_EQ((*score)->playStartPass, 0);
  EXPECT_EQ((*score)->playbackOptions[OptionModePlageLecture], 1);
}

int32_t Compte(const std::vector<uint8_t>& px, int32_t w, int32_t top, int32_t bottom,
               bool (*test)(const uint8_t*)) {
  int32_t n = 0;
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = 0; x < w; ++x) n += test(&px[(static_cast<size_t>(y) * w + x) * 4]) ? 1 : 0;
  return n;
}

// The chord grid on the background colour: the played bar's number in green, the boxes black,
// or white when inverted; the score view on white.
TEST_F(VideoImages, TheChordGridModeDrawsTheGridOnTheBackgroundWithThePlayedBarMarked) {
  (*staff)->fichier.InChordGrid = 1;
  r.couleurFond = RGBColor{0x2000, 0x4000, 0x6000};
  const struct {
    int32_t mode;
    uint8_t invert;
    uint8_t coin[3];
    bool vert, blanc;
  } cas[] = {{kExportGrilleAccords, 0, {0x20, 0x40, 0x60}, true, false},
             {kExportGrilleAccords, 1, {0x20, 0x40, 0x60}, true, true},
             {kExportPartition, 0, {0xFF, 0xFF, 0xFF}, false, true}};
  for (const auto& c : cas) {
    for (const std::string& f : Images()) std::filesystem::remove(f);
    r.mode = c.mode;
    r.invertVideo = c.invert;
    ASSERT_TRUE(ExporteVideoDocument(doc, &r, out.File("m.mp4").c_str(), -1));
    int32_t w = 0, h = 0;
    const std::vector<uint8_t> px = Image(5, &w, &h);
    ASSERT_FALSE(px.empty());
    for (int k = 0; k < 3; ++k) EXPECT_EQ(px[4 + k], c.coin[k]) << c.mode << " " << int(c.invert);
    // The marked bar number is green, its bitwise inverse when inverted.
    const int32_t verts =
        c.invert ? Compte(px, w, 0, h * 2 / 3, [](const uint8_t* p) { return p[1] < 0x50 && p[0] > 0xF0 && p[2] > 0xF0; })
                 : Compte(px, w, 0, h * 2 / 3, [](const uint8_t* p) { return p[1] > 0xB0 && p[0] < 0x40 && p[2] < 0x40; });
    const int32_t blancs = Compte(px, w, 8, h * 2 / 3, [](const uint8_t* p) { return p[0] > 0xF0 && p[1] > 0xF0 && p[2] > 0xF0; });
    EXPECT_EQ(verts > 0, c.vert) << c.mode << " " << int(c.invert) << " " << verts;
    EXPECT_EQ(blancs > 0, c.blanc) << c.mode << " " << int(c.invert) << " " << blancs;
  }
}

// The lyrics display: the sung bar's lyrics in the text colour, the next bar's paler below
// them; in the last bar nothing follows.
TEST_F(VideoImages, TheLyricsModeShowsTheSungBarAndTheNextOne) {
  (*staff)->lyricsFlag = 1;
  InsertTextBlock(staff, 0, 0, BlocTexteParoles, "MMM MMM", nullptr);
  InsertTextBlock(staff, 1, 0, BlocTexteParoles, "WWW WWW", nullptr);
  r.mode = kExportParoles;
  r.couleurFond = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  r.couleurTexte = RGBColor{0, 0, 0};
  ASSERT_TRUE(ExporteVideoDocument(doc, &r, out.File("m.mp4").c_str(), -1));
  const size_t n = ImagesMusique(score, r.fps);
  ASSERT_EQ(Images().size(), n);
  auto sombre = [](const uint8_t* p) { return p[0] < 0x40 && p[1] < 0x40 && p[2] < 0x40; };
  auto pale = [](const uint8_t* p) { return p[0] > 0x60 && p[0] < 0xA0 && p[1] > 0x60 && p[1] < 0xA0; };
  int32_t w = 0, h = 0;
  std::vector<uint8_t> px = Image(5, &w, &h);
  ASSERT_FALSE(px.empty());
  // The current line sits around 45 % of the height, the next one around 65 %.
  EXPECT_GT(Compte(px, w, h * 3 / 10, h * 47 / 100, sombre), 20);
  EXPECT_GT(Compte(px, w, h * 50 / 100, h * 67 / 100, pale), 20);
  px = Image(n - 2, &w, &h);
  ASSERT_FALSE(px.empty());
  EXPECT_GT(Compte(px, w, h * 3 / 10, h * 47 / 100, sombre), 20);
  EXPECT_EQ(Compte(px, w, h * 50 / 100, h * 67 / 100, pale), 0);
}

// An encoder this program still runs for another movie: question 718, and a yes stops that
// encoder (and only it) before the export goes on.
TEST_F(VideoFixture, AnEncoderStillRunningIsStoppedAfterQuestion718) {
  testsupport::FakePrograms fakes;
  const std::string drapeau = out.File("first");
  fakes.Add("ffmpeg", "if [ -e '" + drapeau + "' ]; then exit 0; fi\ntouch '" + drapeau +
                          "'\nwhile true; do sleep 0.05; done\n");
  MovieRecord* autre = NouveauFilm(32, 32, 10);
  ASSERT_NE(autre, nullptr);
  const int32_t piste = AjoutePisteFilm(autre, kPisteFilmImage);
  PortRecord* image = NewOffscreenPort(32, 32, 32, 1);
  const int32_t clip = AjouteClipImage(autre, piste, 100, 0, 0, 0.2f);
  ASSERT_GT(AjouteImageClip(autre, piste, clip, image, 0, 0), 0);
  int16_t resultat = 99;
  std::thread t([&] { resultat = IxelMovieGenerate(autre, out.File("other.mp4").c_str(), nullptr, 1, nullptr); });
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!EncodeurFilmEnCours() && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(EncodeurFilmEnCours());
  SetReponseConfirmation(true);
  EXPECT_TRUE(ExporteVideoDocument(doc, &r, out.File("m.mp4").c_str(), -1));
  t.join();
  EXPECT_EQ(GetDernierMessageConfirme(), 718);
  EXPECT_EQ(resultat, -2);
  EXPECT_FALSE(EncodeurFilmEnCours());
  LibereFilm(autre);
  IxelDisposePtr(reinterpret_cast<Ptr>(autre));
  DisposeOffscreenPort(image);
}

// Dialog 1185's display mode (the lyrics only with a lyrics staff), lyrics staff and size,
// header codes typed into the title being edited, picture scale and offsets, the picture
// dragged in the preview and shown in the file manager.
std::string gMontre;
TEST_F(VideoFixture, TheDialogSetsTheModeTheLyricsTheCodesAndThePicture) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  std::vector<uint8_t> rouge(4 * 4 * 4, 255);
  size_t n = 0;
  uint8_t* png = EncodeImageFile(rouge.data(), 4, 4, "png", 0, &n);
  ASSERT_NE(png, nullptr);
  const std::string image = out.File("fond.png");
  testsupport::WriteFile(image, png, n);
  std::free(png);
  gMontre.clear();
  RappelsExportVideo rappels{};
  rappels.montreDansDossier = [](const char* path) {
    gMontre = path;
    return true;
  };
  InstalleRappelsExportVideo(rappels);
  testsupport::ScriptPopup popup;
  SetPopUpMenuScript(testsupport::RepondPopup, &popup);
  // Without a lyrics staff the lyrics display is offered disabled and refused.
  std::vector<std::string> vus;
  testsupport::ScriptDialogue sans{{{8, [&](DialogPtr) { popup.answer = 3; }}, {1, [&](DialogPtr) { vus = popup.items; }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &sans);
  EXPECT_EQ(DialogueExportVideo(doc, &r, true), 1);
  ASSERT_EQ(vus.size(), 3u);
  EXPECT_EQ(vus[0].back(), '*');
  EXPECT_EQ(vus[2].find('+'), std::string::npos) << vus[2];
  EXPECT_EQ(r.mode, kExportPartition);

  for (int k = 0; k < 2; ++k) {
    PorteeHandle chant = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    (*chant)->lyricsFlag = 1;
  }
  std::snprintf(r.imageFond, sizeof r.imageFond, "%s", image.c_str());
  r.imageFitFrame = 1;
  r.imageRespectRatio = 1;
  r.useWindowSize = 0;
  std::string texte;
  bool porteeVisible = false;
  const Point glisse[] = {{50, 50}, {50, 60}, {50, 60}};
  testsupport::ScriptDialogue avec{{{8, [&](DialogPtr) { popup.answer = 3; }},
                                    {25, [&](DialogPtr d) {
                                       porteeVisible = IsItemVisible(d, 25);
                                       popup.answer = 2;
                                     }},
                                    {17, [&](DialogPtr d) {
                                       SetTexteItem(d, 19, "Page ");
                                       // As a click in the field: the focus and the caret after the text.
                                       d->focusItem = 19;
                                       SelectTexteItem(d, 19);
                                       SelectDialogItemText(d, 19, 5, 5);
                                       popup.answer = 1;
                                     }},
                                    {33, [&](DialogPtr) { SetSuiviSouris(glisse, 3); }},
                                    {43, nullptr},
                                    {1, [&](DialogPtr d) {
                                       SetSuiviSouris(nullptr, 0);
                                       texte = testsupport::DialogItemText(d, 19);
                                       TournePotard(d, 26, 350);
                                       SetTexteItem(d, 37, "150");
                                       SetTexteItem(d, 40, "-20");
                                     }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &avec);
  EXPECT_EQ(DialogueExportVideo(doc, &r, true), 1);
  SetDialogScript(nullptr, nullptr);
  SetPopUpMenuScript(nullptr, nullptr);
  EXPECT_EQ(r.mode, kExportParoles);
  EXPECT_TRUE(porteeVisible);
  EXPECT_EQ(r.lyricsStaffIndex, 1);
  EXPECT_FLOAT_EQ(r.lyricsTextScale, 3.5f);
  EXPECT_EQ(texte, "Page $P");
  EXPECT_STREQ(r.avant[1], "Page $P");
  EXPECT_FLOAT_EQ(r.imageScale, 1.5f);
  EXPECT_FLOAT_EQ(r.imageYOffset, -0.2f);
  // Ten pixels right in the preview move the picture by that part of its scaled width there.
  EXPECT_GT(r.imageXOffset, 0.05f);
  EXPECT_LT(r.imageXOffset, 0.3f);
  EXPECT_EQ(gMontre, image);
}

// The movie's size: the score area of the window, the set size with use_window_size off (the
// view back after), and in page view the window's view rather than the endless page area.
TEST_F(VideoImages, TheMovieTakesTheSetSizeOrTheWindowsViewInPageView) {
  const struct {
    uint8_t fenetre;
    int32_t vue;
    int32_t w, h;
  } cas[] = {{0, 0, 300, 200}, {1, 2, 200, 120}};
  for (const auto& c : cas) {
    for (const std::string& f : Images()) std::filesystem::remove(f);
    r.useWindowSize = c.fenetre;
    r.sizeX = 300;
    r.sizeY = 200;
    const int32_t vueAvant = (*score)->viewKind;
    (*score)->viewKind = static_cast<decltype((*score)->viewKind)>(c.vue);
    ASSERT_TRUE(ExporteVideoDocument(doc, &r, out.File("m.mp4").c_str(), -1));
    (*score)->viewKind = static_cast<decltype((*score)->viewKind)>(vueAvant);
    int32_t w = 0, h = 0;
    ASSERT_FALSE(Image(3, &w, &h).empty());
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(doc->rectVue.right, 200);
    EXPECT_EQ(doc->rectVue.bottom, 120);
  }
}

}  // namespace

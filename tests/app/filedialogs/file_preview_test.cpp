// The application's preview procedure: the files it loads, its answers to the set-up
// commands, the help page, the date templates and the player state it puts back.
#include "app/filedialogs/FilePreview.h"

#include <gtest/gtest.h>

#include "app/prefs/PrefsDialoguesFichiers.h"

#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "dialogs/selector/SelectorViews.h"
#include "engine/files/Chargement.h"
#include "engine/language/Messages.h"
#include "engine/playback/Lecteur.h"
#include "player/GluePlayer.h"
#include "support/TempFolder.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

int gReads = 0;
// -2 means no read yet: -1 stands for the whole file and 0 for the first tune, so neither can be
// the starting value.
int16_t gTuneRead = -2;
bool gQuietDuringRead = false;
// A file of one tune: a second tune is refused.
bool ReadScore(DocumentPartition*, const char*, int16_t tune, bool) {
  ++gReads;
  gTuneRead = tune;
  // Taken during the read because the silent state ends with the load and cannot be seen
  // afterwards.
  gQuietDuringRead = IsChargementSilencieux();
  return tune <= 0;
}

bool ProbeScore(const char* path) {
  const size_t n = strlen(path);
  // The length test keeps the subtraction inside the string and refuses a path that is nothing but
  // the extension. The comparison is case-sensitive.
  return n > 4 && strcmp(path + n - 4, ".abc") == 0;
}

std::string gOpened;
bool Opened(const char* url) {
  // Keeps the address for the test, and true reports it as opened, so no browser starts.
  gOpened = url;
  return true;
}

// Only size and name matter, since ReadScore never looks at the content.
void WriteBytes(const std::string& path, size_t size) {
  std::ofstream f(path, std::ios::binary);
  f << std::string(size, 'x');
}

uint8_t Send(int32_t command, const char* path = "", const Rect* rect = nullptr, void* record = nullptr,
             void* point = nullptr) {
  return FilePreviewEntry(command, path, rect, record, point, 0);
}

class FilePreview : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  int16_t language = 1;
  void SetUp() override {
    gReads = 0;
    gTuneRead = -2;
    gQuietDuringRead = false;
    // The interface language is a global shared with other tests, so it is saved here and put back
    // in TearDown.
    language = LangueProgramme;
    InstalleLecteurFormat(kFichierAbc, ProbeScore, ReadScore);
    SetOpenURLHandler(Opened);
  }
  void TearDown() override {
    InstalleLecteurFormat(kFichierAbc, nullptr, nullptr);
    SetOpenURLHandler(nullptr);
    LangueProgramme = language;
  }
};

}  // namespace

// Only the last extension counts, and it needs its dot: "a.vor.pdf" and a bare "vor" are refused,
// while "c.bak" counts as a score.
TEST(PreviewableScore, TellsScoreKindsWhateverTheCase) {
  const struct {
    const char* name;
    bool score;
  } cases[] = {{"song.vor", true}, {"SONG.MID", true}, {"a.MusicXML", true}, {"b.kar", true},
               {"c.bak", true},    {"notes.txt", false}, {"vor", false},    {"a.vor.pdf", false}};
  for (const auto& c : cases) EXPECT_EQ(IsPreviewableScore(c.name), c.score) << c.name;
}

TEST_F(FilePreview, LoadsRegularScoreFilesUpToTheLimitSilently) {
  const Rect pane = {0, 0, 300, 200};
  const std::string fits = dir.File("fits.abc"), over = dir.File("over.abc"), text = dir.File("notes.txt");
  // The limit is exclusive: 409600 is 400 * 1024 bytes and is refused, one byte less is loaded.
  WriteBytes(fits, 409599);
  WriteBytes(over, 409600);
  WriteBytes(text, 10);
  // The folder and the pipe carry the right extension, so only their file type can rule them out.
  // Opening a pipe that has no writer would block the preview.
  const std::string folder = dir.MakeFolder("folder.abc");
  const std::string fifo = dir.File("pipe.abc");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  const struct {
    std::string path;
    uint8_t handled;
    int reads;
  } cases[] = {{fits, 1, 2}, {over, 0, 0}, {text, 0, 0}, {folder, 0, 0}, {fifo, 0, 0}};  // a second tune probed first
  // Command 0 opens the preview and 15 closes it. The player is shared, so a test that loads a
  // score has to end with 15.
  Send(0);
  for (const auto& c : cases) {
    gReads = 0;
    EXPECT_EQ(Send(2, c.path.c_str(), &pane), c.handled) << c.path;
    EXPECT_EQ(gReads, c.reads) << c.path;
  }
  // Still holds the value from the first case, the only one that reached ReadScore.
  EXPECT_TRUE(gQuietDuringRead);
  EXPECT_FALSE(IsChargementSilencieux());
  // The loaded score stays until another entry is chosen.
  EXPECT_EQ(Send(2, fits.c_str(), &pane), 1);
  EXPECT_NE(GetEmbeddedPlayer()->document, nullptr);
  Send(2, text.c_str(), &pane);
  EXPECT_EQ(GetEmbeddedPlayer()->document, nullptr);
  Send(15);
}

TEST_F(FilePreview, AScoreWhoseLoadingCrashedIsNotLoadedAgain) {
  const Rect pane = {0, 0, 300, 200};
  const std::string score = dir.File("crash.abc");
  WriteBytes(score, 100);
  // A load that never came back leaves its path in the crash-safe file; the next start bans it.
  LoadCrashSafeList();
  // This call and the next play the interrupted load and the following start without a real crash;
  // the assertion confirms that the path is then banned before the preview is tried.
  RemoveFromCrashSafeList(score.c_str());
  LoadCrashSafe();
  ASSERT_TRUE(IsInCrashSafeList(score.c_str()));
  EXPECT_EQ(Send(2, score.c_str(), &pane), 0);
  EXPECT_EQ(gReads, 0);
  // Lifts the ban, or the second half would be refused for the same path.
  ClearCrashSafeList();
  // A load that returns leaves no crash-safe file behind.
  LoadCrashSafeList();
  EXPECT_EQ(Send(2, score.c_str(), &pane), 1);
  LoadCrashSafe();
  EXPECT_FALSE(IsInCrashSafeList(score.c_str()));
  ClearCrashSafeList();
  Send(15);
}

TEST_F(FilePreview, SetUpCommandsAnswerThroughTheirRecord) {
  // The record's type depends on the command: int16_t for 0, int32_t for 1, int64_t for 12, a char
  // pointer for 5 and a date request for 14. A smaller variable would be overrun by the write.
  int16_t opening = 0;
  EXPECT_EQ(Send(0, "", nullptr, &opening), 1);
  EXPECT_EQ(opening, 1);
  int32_t limit = 0;
  EXPECT_EQ(Send(1, "", nullptr, &limit), 1);
  EXPECT_EQ(limit, 400);
  EXPECT_EQ(Send(9), 0);
  // The error text goes to standard output, so the capture must start before the unknown command
  // is sent.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Send(20), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "IxelErreur:[VectKelvoFilePreview : unknown command]\n");
  Send(15);
}

TEST_F(FilePreview, ThePlayerStateSavedAtOpeningIsPutBackAtClosing) {
  // A frame unlike both the cleared one and the pane, so finding it after closing can only mean it
  // was put back.
  const Rect before = {10, 20, 110, 220}, pane = {0, 0, 300, 200};
  PlayerSetFrame(&before);
  Send(0);
  Rect frame;
  PlayerGetFrame(&frame);
  const Rect cleared = {0, 0, 0, 0};
  EXPECT_TRUE(EqualRect(&frame, &cleared));
  const std::string score = dir.File("a.abc");
  WriteBytes(score, 100);
  EXPECT_EQ(Send(2, score.c_str(), &pane), 1);
  int64_t end = 0;
  EXPECT_EQ(Send(12, "", nullptr, &end), 1);
  EXPECT_GE(end, 250);
  EXPECT_EQ(Send(15), 1);
  PlayerGetFrame(&frame);
  EXPECT_TRUE(EqualRect(&frame, &before));
  EXPECT_EQ(GetEmbeddedPlayer()->document, nullptr);
}

TEST_F(FilePreview, IconsNeedAStoredPreviewOrTheRenderedIconsPreference) {
  const std::string score = dir.File("plain.abc");
  WriteBytes(score, 100);
  const Rect icon = {0, 0, 32, 32}, small = {0, 0, 16, 32};
  // The file holds only filler, so it has no stored preview. Both shapes are refused without a
  // single read.
  EXPECT_EQ(Send(4, score.c_str(), &icon), 0);
  EXPECT_EQ(Send(4, score.c_str(), &small), 0);
  EXPECT_EQ(gReads, 0);
  // Durations only with their preference.
  PrefsDialoguesFichiers prefs = GetPrefsDialoguesFichiers();
  prefs.durationText = false;
  SetPrefsDialoguesFichiers(prefs);
  // Starts null so that a refused request can be seen to leave it alone.
  char* information = nullptr;
  EXPECT_EQ(Send(5, score.c_str(), nullptr, &information), 0);
  EXPECT_EQ(information, nullptr);
}

// The whole file (tune -1) would ask which tune of several, a modal wait in the selector's idle.
TEST_F(FilePreview, ADurationReadsTheFirstTuneOfAnAbcFileSilently) {
  const std::string score = dir.File("tunes.abc");
  WriteBytes(score, 100);
  PrefsDialoguesFichiers prefs = GetPrefsDialoguesFichiers();
  prefs.durationText = true;
  SetPrefsDialoguesFichiers(prefs);
  char* information = nullptr;
  EXPECT_EQ(Send(5, score.c_str(), nullptr, &information), 1);
  // One read is enough here; loading for display takes two because it first probes for a second
  // tune.
  EXPECT_EQ(gReads, 1);
  EXPECT_EQ(gTuneRead, 0);
  EXPECT_TRUE(gQuietDuringRead);
  ASSERT_NE(information, nullptr);
  EXPECT_GT(strlen(information), 0u);
  // The text belongs to the caller, who frees it with the toolkit's call.
  IxelDisposePtr(information);
}

// An audio file shows in the player as a score of whole bars; its duration would be theirs.
TEST_F(FilePreview, AnAudioFileGetsNoDuration) {
  PrefsDialoguesFichiers prefs = GetPrefsDialoguesFichiers();
  prefs.durationText = true;
  SetPrefsDialoguesFichiers(prefs);
  // These readers accept any path and ReadScore would succeed, so a refusal cannot come from a
  // lack of reader; gReads at 0 shows the file was turned down before loading.
  for (int32_t genre : {kFichierWav, kFichierAif, kFichierMp3, kFichierOgg})
    InstalleLecteurFormat(genre, [](const char*) { return true; }, ReadScore);
  for (const char* nom : {"take.mp3", "take.wav", "take.aif", "TAKE.OGG"}) {
    const std::string audio = dir.File(nom);
    WriteBytes(audio, 100);
    gReads = 0;
    char* information = nullptr;
    EXPECT_EQ(Send(5, audio.c_str(), nullptr, &information), 0) << nom;
    EXPECT_EQ(information, nullptr) << nom;
    EXPECT_EQ(gReads, 0) << nom;
  }
  // TearDown removes only the abc reader, so these go here. The loop above uses EXPECT, which lets
  // the test reach this line after a failure.
  for (int32_t genre : {kFichierWav, kFichierAif, kFichierMp3, kFichierOgg}) InstalleLecteurFormat(genre, nullptr, nullptr);
}

TEST_F(FilePreview, HelpOpensThePageOfTheInterfaceLanguage) {
  // 0 selects the French page; 3 shows that a language without its own page here falls back to
  // English.
  for (int16_t lang : {int16_t{1}, int16_t{0}, int16_t{3}}) {
    LangueProgramme = lang;
    gOpened.clear();
    EXPECT_EQ(Send(7), 1);
    const std::string page = lang == 0 ? "/resources/docs/tessaro/francais/selector.htm"
                                       : "/resources/docs/tessaro/english/selector.htm";
    // Guards the unsigned subtraction below: with a shorter address it would wrap round and substr
    // would throw.
    ASSERT_GE(gOpened.size(), page.size());
    EXPECT_EQ(gOpened.substr(gOpened.size() - page.size()), page);
    EXPECT_EQ(gOpened.rfind("https://", 0), 0u);
  }
}

TEST_F(FilePreview, DateTemplatesFollowTheStyleAndTheLanguage) {
  // Style 3 gives an empty pattern. With a time, the language sets the joining word and the order:
  // "at" for 1, "a" for 0, time first for 8, a plain space for 3.
  const struct {
    int32_t style;
    bool withTime;
    int16_t language;
    const char* pattern;
  } cases[] = {
      {4, false, 1, "$A $e $B $Y"},           {2, false, 1, "$e $b $Y"},
      {1, false, 0, "$e/$m/$y"},              {3, false, 1, ""},
      {1, true, 1, "$e/$m/$y at $H:$M:$S"},   {1, true, 0, "$e/$m/$y a $H:$M:$S"},
      {2, true, 8, "$H:$M:$S $e $b $Y"},      {2, true, 3, "$e $b $Y $H:$M:$S"},
  };
  for (const auto& c : cases) {
    char out[128];
    PreviewDateTemplate(c.style, c.withTime, c.language, out, sizeof out);
    EXPECT_STREQ(out, c.pattern) << c.style << " " << c.language;
  }
  // The request of the list view: 2 January 2024, 13:04:05, English.
  LangueProgramme = 1;
  SelectorDateRequest request = {};
  request.style = 1;
  request.withTime = 1;
  // Seconds from the start of 1904, which is 2082844800 before the Unix epoch. The remainder,
  // 1704200645, is 47045 seconds into its day: 13 * 3600 + 4 * 60 + 5.
  request.time = 3787045445u;
  EXPECT_EQ(Send(14, "", nullptr, &request), 1);
  // $e writes the day without a leading zero, while $m and $y give two digits.
  EXPECT_STREQ(request.text, "2/01/24 at 13:04:05");
}

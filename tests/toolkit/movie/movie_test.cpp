/*
 * Builds small movies in memory and checks what the movie toolkit makes of them: composed frames,
 * mixed sound, the encoder's command line and the log. MovieFixture points TMPDIR at a private
 * folder, so a test can list what is left there after it releases the movie. EncoderFixture adds a
 * scripted ffmpeg that writes down its arguments, so most encoder tests run without a real one.
 * The last test uses the installed ffmpeg and ffprobe, and is skipped if ffmpeg does not run.
 */
#include "toolkit/movie/IxelMovie.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../render/RenderTestSupport.h"
#include "support/FakePrograms.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelWav.h"

namespace {

using rendertest::Offscreen;
using testsupport::TempFolder;

// Movies made in a temporary folder of the test's own, so that leftovers show.
struct MovieFixture : ::testing::Test {
  TempFolder tmp;
  // Empty stands for a variable that was not set, in which case TearDown unsets it again.
  std::string savedTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  MovieRecord* movie = nullptr;
  void SetUp() override {
    // The variable changes before the folder choices are reset, here and in TearDown, so no choice
    // made under the old value outlives the switch.
    setenv("TMPDIR", tmp.path.c_str(), 1);
    ResetFolderChoices();
    ResetMovie();
  }
  void TearDown() override {
    Release();
    ResetMovie();
    if (savedTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", savedTmp.c_str(), 1);
    ResetFolderChoices();
  }
  // LibereFilm gives up what the movie holds, then the record itself is disposed of. Clearing the
  // pointer makes a second call harmless: tests release early to look for leftovers, and TearDown
  // calls this again.
  void Release() {
    if (movie == nullptr) return;
    LibereFilm(movie);
    IxelDisposePtr(reinterpret_cast<Ptr>(movie));
    movie = nullptr;
  }
  // Every file left under the test's temporary folder.
  std::vector<std::string> Leftovers() const {
    // Subfolders are listed as well as files, so an empty folder left behind also counts. A test
    // that writes its own files into tmp cannot expect an empty result.
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tmp.path)) out.push_back(e.path().string());
    return out;
  }
  // A clip of solid images of the given 0xAARRGGBB colours.
  int32_t SolidClip(int32_t track, std::initializer_list<uint32_t> colours, float start, float duration,
                    int32_t flags = 0) {
    // The movie must exist already, since its size is used for the images. The number returned is
    // the clip's, as AjouteImageClip expects it.
    const int32_t clip = AjouteClipImage(movie, track, 100, flags, start, duration);
    for (uint32_t c : colours) {
      Offscreen o(movie->width, movie->height, 1, true);
      o.Fill(c);
      EXPECT_GT(AjouteImageClip(movie, track, clip, o.port, 0, 0), 0);
    }
    return clip;
  }
  std::vector<uint8_t> Frame(double t) {
    // The buffer starts at 7, a value no test expects, so bytes that the composer leaves untouched
    // do not pass for black or full colour.
    std::vector<uint8_t> rgba(static_cast<size_t>(movie->width) * movie->height * 4, 7);
    EXPECT_TRUE(ComposeImageFilm(movie, t, rgba.data()));
    return rgba;
  }
};

// A WAV file of 16-bit samples.
void WriteWav(const std::string& path, int32_t rate, int16_t channels, const std::vector<int16_t>& samples) {
  // The header wants the number of frames, not of samples: 200 stereo samples make 100 frames. A
  // failed ASSERT leaves this helper only, and the calling test goes on.
  int32_t length = 0;
  Handle header = MakeWavHeader(rate, 16, channels, channels == 2 ? 3 : 4,
                                static_cast<int32_t>(samples.size() / channels), -1, -1, 0, &length);
  ASSERT_NE(header, nullptr);
  std::ofstream f(path, std::ios::binary);
  f.write(*header, IxelGetHandleSize(header));
  f.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
  IxelDisposeHandle(header);
}

// ParseWavHeader moves data forward to the first sample and sets size to the bytes of sound, so
// the copy starts past the header. Stereo samples come back interleaved, left then right.
std::vector<int16_t> ReadWavSamples(const std::string& path, int32_t* rate, int16_t* channels) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const uint8_t* data = bytes.data();
  int32_t size = 0;
  int16_t bits = 0;
  EXPECT_TRUE(ParseWavHeader(&data, static_cast<int32_t>(bytes.size()), &size, rate, &bits, channels));
  std::vector<int16_t> out(static_cast<size_t>(size / 2));
  std::memcpy(out.data(), data, out.size() * 2);
  return out;
}

TEST(MovieSlices, WorkerCountsAndFrameSlices) {
  // Zero and negative requests fall back to 8 workers, large ones are capped at 256, and a count
  // in between is kept.
  EXPECT_EQ(NbTachesFilm(0), 8);
  EXPECT_EQ(NbTachesFilm(-3), 8);
  EXPECT_EQ(NbTachesFilm(1000), 256);
  EXPECT_EQ(NbTachesFilm(4), 4);
  // The bounds are k * 10 / 4 rounded down: 0, 2.5, 5, 7.5 and 10 give 0, 2, 5, 7 and 10. Each
  // slice ends where the next begins, so no frame is made twice or missed.
  const int32_t expected[4][2] = {{0, 2}, {2, 5}, {5, 7}, {7, 10}};
  for (int32_t k = 0; k < 4; ++k) {
    int32_t first = -1, end = -1;
    TrancheFilm(k, 4, 10, &first, &end);
    EXPECT_EQ(first, expected[k][0]) << k;
    EXPECT_EQ(end, expected[k][1]) << k;
  }
}

TEST_F(MovieFixture, CrossFadedClipShowsAnImageAloneOrABlend) {
  movie = NouveauFilm(8, 6, 25);
  ASSERT_NE(movie, nullptr);
  const int32_t track = AjoutePisteFilm(movie, kPisteFilmImage);
  // With the cross-fade flag, three images over 2 s are each reached at 0, 1 and 2 s. At 1.0 the
  // green one stands alone, and at 0.5 red and green are mixed half and half.
  SolidClip(track, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 0, 2, kFilmFonduImages);
  EXPECT_FLOAT_EQ(DureeFilm(movie), 2.0f);
  std::vector<uint8_t> at1 = Frame(1.0);
  EXPECT_EQ(at1[0], 0);
  EXPECT_EQ(at1[1], 255);
  EXPECT_EQ(at1[2], 0);
  std::vector<uint8_t> half = Frame(0.5);
  EXPECT_NEAR(half[0], 128, 2);
  EXPECT_NEAR(half[1], 127, 2);
  EXPECT_EQ(half[2], 0);
  EXPECT_EQ(half[3], 255);
  // Without the flag the images follow each other in thirds.
  const int32_t plain = AjoutePisteFilm(movie, kPisteFilmImage);
  (void)plain;
  // The first movie must be released before the pointer is reused, or nothing would free it.
  Release();
  movie = NouveauFilm(8, 6, 25);
  const int32_t t2 = AjoutePisteFilm(movie, kPisteFilmImage);
  SolidClip(t2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 0, 3);
  EXPECT_EQ(Frame(0.5)[0], 255);
  EXPECT_EQ(Frame(1.5)[1], 255);
  EXPECT_EQ(Frame(2.9)[2], 255);
}

TEST_F(MovieFixture, TransitionsFadeFromColourAndCrossFadeShortensTheTrack) {
  movie = NouveauFilm(4, 4, 10);
  ASSERT_NE(movie, nullptr);
  const int32_t track = AjoutePisteFilm(movie, kPisteFilmImage);
  const RGBColor black{0, 0, 0};
  // The transition is added before the clip it leads into, and the one on line's other side, the
  // cross-fade, after the clip it leaves.
  AjouteTransition(movie, track, kTransitionDepuisCouleur, &black, 1);
  SolidClip(track, {0xFFFFFFFF}, -1, 4);
  AjouteTransition(movie, track, kTransitionEnchainement, nullptr, 1);
  // The clip lasts 4 s, but the 1 s cross-fade pulls the track's end back to 3 s. A start of -1
  // places the next clip at that end, so 3 + 2 gives the 5 s expected below.
  EXPECT_FLOAT_EQ(DureePisteFilm(movie, track), 4.0f);
  EXPECT_FLOAT_EQ(FinPisteFilm(movie, track), 3.0f);
  // Half way through the fade in: half white over black.
  EXPECT_NEAR(Frame(0.5)[0], 127, 2);
  EXPECT_EQ(Frame(2.0)[0], 255);
  // The next clip starts where the cross-fade began.
  const int32_t next = SolidClip(track, {0xFF000000}, -1, 2);
  (void)next;
  EXPECT_FLOAT_EQ(DureeFilm(movie), 5.0f);
}

TEST_F(MovieFixture, SoundClipsAreResampledAndSaturated) {
  movie = NouveauFilm(4, 4, 10);
  ASSERT_NE(movie, nullptr);
  const int32_t images = AjoutePisteFilm(movie, kPisteFilmImage);
  // The half second of images sets the length of the mix: 0.5 * 44100 = 22050 frames, or 44100
  // samples on two channels. The four-sample sound is followed by more frames up to that length.
  SolidClip(images, {0xFFFFFFFF}, 0, 0.5f);
  const int32_t sons = AjoutePisteFilm(movie, kPisteFilmSon);
  // 22050 Hz mono: each sample twice, on both channels.
  const std::string slow = tmp.File("slow.wav");
  WriteWav(slow, 22050, 1, {100, 200, 300, 400});
  EXPECT_GE(AjouteClipSon(movie, sons, slow.c_str(), 0, 1, 100), 0);
  char path[1024];
  ASSERT_TRUE(MixeSonFilm(movie, path, sizeof path));
  int32_t rate = 0;
  int16_t channels = 0;
  std::vector<int16_t> mixed = ReadWavSamples(path, &rate, &channels);
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(channels, 2);
  ASSERT_EQ(mixed.size(), 22050u * 2);
  // Four samples, each doubled by the change of rate and written to both channels, fill the first
  // 16 values.
  const std::vector<int16_t> head(mixed.begin(), mixed.begin() + 16);
  EXPECT_EQ(head, (std::vector<int16_t>{100, 100, 100, 100, 200, 200, 200, 200, 300, 300, 300, 300, 400, 400, 400, 400}));
  std::remove(path);
  // Two full-scale clips at 100 % stop at 32767.
  const std::string loud = tmp.File("loud.wav");
  WriteWav(loud, 44100, 2, std::vector<int16_t>(200, 30000));
  EXPECT_GE(AjouteClipSon(movie, sons, loud.c_str(), 0, 1, 100), 0);
  EXPECT_GE(AjouteClipSon(movie, sons, loud.c_str(), 0, 1, 100), 0);
  ASSERT_TRUE(MixeSonFilm(movie, path, sizeof path));
  mixed = ReadWavSamples(path, &rate, &channels);
  // Index 20 is the left side of frame 10 and 21 its right. The slow clip, still in the movie,
  // covers indexes 0 to 15 only, so just the two loud clips add up here: 60000, held at 32767.
  EXPECT_EQ(mixed[20], 32767);
  EXPECT_EQ(mixed[21], 32767);
  std::remove(path);
  // A file that is not there and a track of the wrong kind are both refused with -1; clip numbers
  // start at 0.
  EXPECT_EQ(AjouteClipSon(movie, sons, tmp.File("missing.wav").c_str(), 0, 1, 100), -1);
  EXPECT_EQ(AjouteClipSon(movie, images, loud.c_str(), 0, 1, 100), -1);
}

// The fake encoder records its arguments and answers with the status the test gives it.
struct EncoderFixture : MovieFixture {
  testsupport::FakePrograms fakes;
  // Kept apart from tmp, so that the record, the WAV files and the finished movies do not count as
  // leftovers.
  TempFolder out;
  std::string record = out.File("argv.txt");
  void Encoder(int status) {
    fakes.AddRecorder("recorder", record);
    // The quoted "$@" hands each argument on whole, even one with spaces. The message goes to the
    // error output, where the log test looks for it.
    fakes.Add("ffmpeg", "recorder \"$@\"\necho 'bad frame' >&2\nexit " + std::to_string(status) + "\n");
  }
  // Reads the first recorded line, so the record has to be removed between two runs. Each text
  // between brackets is one argument: "[-y][-r]" gives "-y" and "-r". An argument holding a
  // closing bracket would be cut short.
  std::vector<std::string> Arguments() const {
    std::ifstream f(record);
    std::string line;
    std::getline(f, line);
    std::vector<std::string> args;
    for (size_t at = 0; (at = line.find('[', at)) != std::string::npos;) {
      const size_t end = line.find(']', at);
      args.push_back(line.substr(at + 1, end - at - 1));
      at = end;
    }
    return args;
  }
  // Two seconds at 5 images a second make 10 frames. The optional sound is 44100 mono samples at
  // 44100 Hz, thus 1 s long.
  void TwoSecondMovie(bool sound) {
    movie = NouveauFilm(16, 8, 5);
    ASSERT_NE(movie, nullptr);
    SolidClip(AjoutePisteFilm(movie, kPisteFilmImage), {0xFF204060}, 0, 2);
    if (sound) {
      const std::string wav = out.File("tone.wav");
      WriteWav(wav, 44100, 1, std::vector<int16_t>(44100, 1000));
      AjouteClipSon(movie, AjoutePisteFilm(movie, kPisteFilmSon), wav.c_str(), 0, 1, 100);
    }
  }
};

TEST_F(EncoderFixture, ArgumentsNameOnlyTheMovieFolderAndTheDestination) {
  Encoder(0);
  for (bool sound : {false, true}) {
    std::remove(record.c_str());
    TwoSecondMovie(sound);
    const std::string folder = movie->folder;
    // The spaces and the semicolon would break the name up if a shell read it unquoted; it has to
    // arrive as one last argument.
    const std::string dest = out.File("my movie; rm -rf.mp4");
    EXPECT_EQ(IxelMovieGenerate(movie, dest.c_str(), nullptr, 3, nullptr), 0);
    EXPECT_EQ(movie->threads, 3);
    const std::vector<std::string> args = Arguments();
    std::vector<std::string> expected = {"-y", "-r", "5", "-i", folder + movie->name + "-%06d.png"};
    if (sound) {
      // The size is asserted first because the next lines index args directly.
      ASSERT_GE(args.size(), 7u);
      EXPECT_EQ(args[5], "-i");
      // The mixed sound's file name is not known beforehand, so the test checks that its path
      // begins with the movie's folder and then takes it over into the expected list.
      EXPECT_EQ(args[6].rfind(folder, 0), 0u) << args[6];
      expected.push_back("-i");
      expected.push_back(args[6]);
    }
    for (const char* a : {"-c:a", "aac", "-b:a", "128K", "-pix_fmt", "yuv420p"}) expected.push_back(a);
    expected.push_back(dest);
    EXPECT_EQ(args, expected) << sound;
    // Frames and the mixed sound are gone; the images go with the movie.
    Release();
    // GoogleTest evaluates the streamed message on failure only, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
  }
}

TEST_F(EncoderFixture, AFailingEncoderIsRetriedAndItsOutputLogged) {
  Encoder(1);
  TwoSecondMovie(false);
  Handle log = IxelNewHandleClear(0, FourCC("TEXT"));
  const std::string dest = out.File("m.mp4");
  // The result is the encoder's own exit status, here 1.
  EXPECT_EQ(IxelMovieGenerate(movie, dest.c_str(), log, 1, nullptr), 1);
  std::ifstream f(record);
  const std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Three tries and the version query.
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 4);
  EXPECT_NE(all.find("[-version]"), std::string::npos);
  // The text is taken by the handle's size, without counting on a closing zero.
  const std::string text(*log, static_cast<size_t>(IxelGetHandleSize(log)));
  EXPECT_NE(text.find("Command send : [ffmpeg -y -r 5"), std::string::npos) << text;
  EXPECT_NE(text.find("Log received :  [bad frame"), std::string::npos) << text;
  IxelDisposeHandle(log);
  std::remove((dest + ".txt").c_str());
}

// A progress function that returns false asks for a stop.
Boolean StopAtOnce(int32_t) { return false; }
int gCalls = 0;
// Lets the first call pass and stops at the second. The counter is global because the callback is
// a plain function, so the test zeroes it before use.
Boolean StopOnSecondCall(int32_t) { return ++gCalls < 2; }

TEST_F(EncoderFixture, AStopDuringTheFramesLeavesNothingBehind) {
  Encoder(0);
  for (int16_t threads : {1, 4}) {
    TwoSecondMovie(true);
    // A stopped movie returns -43 whether one worker makes the frames or four.
    EXPECT_EQ(IxelMovieGenerate(movie, out.File("m.mp4").c_str(), nullptr, threads, StopAtOnce), -43) << threads;
    Release();
    EXPECT_TRUE(Leftovers().empty()) << threads;
  }
  // One worker asks at its 16th frame: the frames made before are removed too.
  movie = NouveauFilm(16, 8, 5);
  // Eight seconds at 5 images a second make 40 frames, enough to get past the 16th.
  SolidClip(AjoutePisteFilm(movie, kPisteFilmImage), {0xFF204060}, 0, 8);
  gCalls = 0;
  EXPECT_EQ(IxelMovieGenerate(movie, out.File("m.mp4").c_str(), nullptr, 1, StopOnSecondCall), -43);
  EXPECT_EQ(gCalls, 2);
  Release();
  EXPECT_TRUE(Leftovers().empty());
  // No record means that the encoder was not started in any of the three runs.
  EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(EncoderFixture, VersionIsTheWordAfterTheBannerAndTheChosenEncoderRuns) {
  char version[256];
  fakes.Add("ffmpeg", "echo 'ffmpeg version 5.1.6-0+deb12u1 Copyright (c)'\n");
  EXPECT_EQ(GetVersionFFmpeg(version), 0);
  EXPECT_STREQ(version, "5.1.6-0+deb12u1");
  // The program succeeds here, but without the expected banner its output yields no version and
  // the result is -1.
  fakes.Add("ffmpeg", "echo 'something else'\n");
  EXPECT_EQ(GetVersionFFmpeg(version), -1);
  // Add returns where the program was put, and that full path is what selects it in place of
  // ffmpeg.
  const std::string located = fakes.Add("my-encoder", "echo 'ffmpeg version N-1234 Copyright'\n");
  SetEncodeurFilm(located.c_str());
  EXPECT_EQ(GetVersionFFmpeg(version), 0);
  EXPECT_STREQ(version, "N-1234");
  SetEncodeurFilm(tmp.File("nowhere").c_str());
  EXPECT_EQ(GetVersionFFmpeg(version), -1);
}

TEST_F(MovieFixture, TheMovieLogWritesDatedLinesAboveItsThreshold) {
  const std::string path = tmp.File("log.txt");
  // The threshold is 5, and a line at that very level is written; level 4 is dropped.
  DebutLogFilm(path.c_str(), 5, true);
  EXPECT_TRUE(EstLogFilmActif());
  LogFilm(4, "hidden");
  LogFilm(5, "shown %d", 7);
  // A null path closes the log, which has to happen before the file is read back for its end line
  // to be there.
  DebutLogFilm(nullptr, -1, false);
  EXPECT_FALSE(EstLogFilmActif());
  std::ifstream f(path);
  const std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all.find("hidden"), std::string::npos);
  EXPECT_NE(all.find("\t5\tshown 7\r\n"), std::string::npos) << all;
  EXPECT_NE(all.find("------- Movie Log Start -------"), std::string::npos);
  EXPECT_NE(all.find("------- Movie Log End -------"), std::string::npos);
}

// The real encoder makes an h264 movie with aac sound of the frames' size and rate.
TEST_F(MovieFixture, DebianEncoderMakesAMovieThatFfprobeReads) {
  if (testsupport::RunProgram({"ffmpeg", "-version"}, "/dev/null", "/dev/null") != 0) GTEST_SKIP() << "no ffmpeg";
  movie = NouveauFilm(64, 48, 25);
  ASSERT_NE(movie, nullptr);
  const int32_t track = AjoutePisteFilm(movie, kPisteFilmImage);
  // One second at 25 images a second, shared by two images.
  const int32_t clip = AjouteClipImage(movie, track, 100, 0, 0, 1);
  for (int i = 0; i < 2; ++i) {
    Offscreen o(64, 48);
    o.Fill(i == 0 ? 0xFF2060A0 : 0xFFA06020);
    AjouteImageClip(movie, track, clip, o.port, 0, 0);
  }
  TempFolder out;
  const std::string wav = out.File("tone.wav");
  std::vector<int16_t> tone(44100);
  // The sign flips every 50 samples, a square wave with a period of 100 samples, or 441 Hz.
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>((i / 50) % 2 ? 8000 : -8000);
  WriteWav(wav, 44100, 1, tone);
  AjouteClipSon(movie, AjoutePisteFilm(movie, kPisteFilmSon), wav.c_str(), 0, 1, 100);
  const std::string dest = out.File("movie.mp4");
  ASSERT_EQ(IxelMovieGenerate(movie, dest.c_str(), nullptr, 2, nullptr), 0);
  const std::string probe = out.File("probe.txt");
  ASSERT_EQ(testsupport::RunProgram({"ffprobe", "-v", "error", "-show_entries",
                                     "stream=codec_name,pix_fmt,width,height,r_frame_rate", "-of", "compact", dest},
                                    probe),
            0);
  std::ifstream f(probe);
  const std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // ffprobe prints the fields in its own order, not the one asked for, so width and height come
  // before pix_fmt here.
  EXPECT_NE(all.find("codec_name=h264|width=64|height=48|pix_fmt=yuv420p|r_frame_rate=25/1"), std::string::npos) << all;
  EXPECT_NE(all.find("codec_name=aac"), std::string::npos) << all;
  Release();
  EXPECT_TRUE(Leftovers().empty());
}

}  // namespace

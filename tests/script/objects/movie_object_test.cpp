// The Movie type through script text: the sound compression on this platform, the playing
// calls reaching the movie layer in order, closed movies, the protection of an exported score,
// and videos made from pictures, read back by ffprobe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Flux.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/score/Document.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptTypes.h"
#include "support/FilesAndPrograms.h"
#include "tests/script/objects/ShownScoreFixture.h"
#include "toolkit/movie/IxelMovie.h"

namespace {

using Texts = std::vector<std::string>;

// Stands in for the movie layer and notes which playing calls reach it, in order. The list is
// static because the callbacks capture nothing and can reach only static data.
struct MovieLayerCalls {
  static inline std::vector<std::string> calls;
  static void Install() {
    // The list lives as long as the program, so calls noted by an earlier test must go first.
    calls.clear();
    ScriptMovieLayer layer;
    layer.start = [](const char*) { calls.push_back("start"); };
    layer.pause = [](const char*) { calls.push_back("pause"); };
    layer.resume = [](const char*) { calls.push_back("resume"); };
    InstallScriptMovieLayer(layer);
  }
};

// Adds the noting movie layer and the folder variable p to the shown score, for scripts that make
// movies in the test's own folder.
class MovieObject : public ShownScoreFixture {
 protected:
  void SetUp() override {
    ShownScoreFixture::SetUp();
    MovieLayerCalls::Install();
    // Goes before the test's scripts, which can then write p .. 'a.mov'; the slash at the end is
    // part of p.
    prefix = "local p = '" + dir.path + "/' ";
  }
  void TearDown() override {
    // A default layer replaces the noting one before the base fixture is taken down.
    InstallScriptMovieLayer(ScriptMovieLayer{});
    ShownScoreFixture::TearDown();
  }
  // ffprobe's value of one stream entry of the file's video stream.
  std::string Probe(const std::string& file, const std::string& entry) {
    const std::string out = dir.File("probe.txt");
    // The options leave bare values, one to a line: no section wrappers and no key names.
    const int code = testsupport::RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                              entry, "-of", "default=noprint_wrappers=1:nokey=1", file},
                                             out);
    std::string text = testsupport::ReadFileText(out);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // A failed run gives "exit" and its code, so a failing comparison shows the reason instead of
    // an empty text. Only line ends at the end are trimmed, so two entries stay separated, as in
    // "64\n48".
    return code == 0 ? text : "exit " + std::to_string(code);
  }
};

TEST_F(MovieObject, CompressionPlayingAndClosing) {
  EXPECT_EQ(Values("return SelectSoundCompression(1, 22050, 1, 8, 64)"), (Texts{"1", "22050", "1", "8", "64", ""}));
  // Without arguments the first result is nil; the parentheses drop whatever follows it.
  EXPECT_EQ(Values("return (SelectSoundCompression())"), (Texts{"nil"}));
  // m is a global on purpose: the scripts below use it again. A new movie starts with 44100 Hz, 2
  // channels, 16 bits and 128.
  EXPECT_EQ(Values("m = CreateMovieFile(p .. 'a.mov') return m.GetSoundCompression()"),
            (Texts{"0", "44100", "2", "16", "128"}));
  Values("m.Play() m.Pause() m.Resume() n = OpenMovieFile(p .. 'b.mov') n.Pause()");
  // The last two entries come from n: Pause on a movie that was never played starts it first and
  // then pauses it.
  EXPECT_EQ(MovieLayerCalls::calls, (Texts{"start", "pause", "resume", "start", "pause"}));
  // play is fetched before Close and called after it: the kept function must do nothing, as the
  // unchanged count of 5 confirms. Members of the closed movie read as nil, while n still answers.
  EXPECT_EQ(Values("local play = m.Play m.Close() play() return m.Duration, m.Play, n.Duration"),
            (Texts{"nil", "nil", "0"}));
  EXPECT_EQ(MovieLayerCalls::calls.size(), 5u);
  // Movie itself is the type and no opened movie, so reading a field from it raises an error.
  EXPECT_NE(Error("return Movie.Duration").find("Deprecated or nil Movie object"), std::string::npos);
  EXPECT_NE(Error("n.Colour = 1").find("SetValue : Field 'Colour' unknown in Movie"), std::string::npos);
  EXPECT_NE(Error("return n.Colour").find("Member 'Colour' is not part of 'Movie' object type"), std::string::npos);
  // A state's movies close with it.
  ScriptState* other = NewScriptState(true, false);
  // The movie is left open in a second state, so closing that state has to deal with it. The first
  // state's n must still work afterwards.
  ASSERT_EQ(RunTestScript("kept = CreateMovieFile('x.mov')", other).code, 0);
  CloseScriptState(other);
  // m was closed above; a closed movie as argument gives -1 and raises nothing.
  EXPECT_EQ(Values("return n.AddVideo(m)"), (Texts{"-1"}));
}

TEST_F(MovieObject, ExportingAProtectedScoreRaisesAndKeepsItsName) {
  // A recognisable path, so that a name changed for the export and not put back would show.
  std::snprintf(d->path, sizeof d->path, "%s", "/tmp/kept-name.vor");
  d->fichier.protection[0] = 1;
  // The save guard counts together with entry 0: clearing entry 0 alone, further down, is enough
  // to allow the export again.
  d->fichier.protection[GardeSauvegarde] = 1;
  EXPECT_NE(Error("local m = CreateMovieFile(p .. 'a.mov') m.ExportDigitalTrack(FrontScore())")
                .find("Can't save this score because it is not allowed by its author."),
            std::string::npos);
  EXPECT_STREQ(d->path, "/tmp/kept-name.vor");
  d->fichier.protection[0] = 0;
  // The score is allowed now but has no notes, and the second call has no score at all; both give
  // -1 and no error.
  EXPECT_EQ(Values("local m = CreateMovieFile(p .. 'a.mov') return m.ExportDigitalTrack(FrontScore()), "
                   "m.ExportDigitalTrack()"),
            (Texts{"-1", "-1"}))
      << "a score without notes renders no sound";
}

// The rendering the score service gives (a tone made by sox, written where the document's path
// says), the kind asked and the path the document had meanwhile.
struct RenduFilmVu {
  // Static, because the replacement service captures nothing and has to find the tone and leave
  // its notes somewhere the test can read.
  static inline std::string wav;
  static inline int32_t kind = 0;
  static inline std::string path;
};

// The score's sound goes into a movie's sound track beside its video, or makes the sound of a
// movie not written yet; the document keeps its name; a sound that cannot be made gives -1.
TEST_F(MovieObject, ExportedScoreSoundBecomesTheMoviesSoundTrack) {
  ASSERT_EQ(testsupport::RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "1", dir.File("tone.wav"), "synth", "1",
                                     "sine", "440"}),
            0);
  RenduFilmVu::wav = dir.File("tone.wav");
  // A copy of the installed services, put back at the end; sv changes only the one entry this test
  // replaces.
  const ScriptDocumentServices kept = ScriptScoreServices();
  ScriptDocumentServices sv = kept;
  // Plays the part of the renderer: copies the tone to the document's path of that moment and
  // succeeds when cp exits with 0.
  sv.musicExport = [](DocumentPartition* doc, int32_t kind, bool, const ScriptAudioSettings*, char*) {
    RenduFilmVu::kind = kind;
    RenduFilmVu::path = doc->path;
    return testsupport::RunProgram({"cp", RenduFilmVu::wav, doc->path}) == 0;
  };
  InstallScriptDocumentServices(sv);
  std::snprintf(d->path, sizeof d->path, "%s", "/tmp/kept-name.vor");
  // Ten pictures at 5 per second make a video of two seconds.
  Values("pics = {} for i = 1, 10 do pics[i] = Surface.New(64, 48, i * 20, 0, 0) end "
         "CreateMovieFromPictures(p .. 'video.mp4', pics, 5)");
  // Sample rate of the first sound stream. A file without one makes ffprobe print nothing, so the
  // empty text means no sound; the exit code is not looked at.
  auto audio = [&](const std::string& file) {
    const std::string out = dir.File("audio.txt");
    testsupport::RunProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=sample_rate",
                             "-of", "default=noprint_wrappers=1:nokey=1", file},
                            out);
    std::string text = testsupport::ReadFileText(out);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  };
  ASSERT_EQ(audio(dir.File("video.mp4")), "") << "the pictures alone have no sound";
  EXPECT_EQ(Values("return OpenMovieFile(p .. 'video.mp4').ExportDigitalTrack(FrontScore(), 1, 0, 44100, 2, 16, 22050)"),
            (Texts{"0"}));
  EXPECT_EQ(RenduFilmVu::kind, 15);
  // During the rendering the document carried the path of a temporary sound file; the next check
  // shows that its own name is back afterwards.
  EXPECT_NE(RenduFilmVu::path.find("/MovieExport.wav"), std::string::npos);
  EXPECT_STREQ(d->path, "/tmp/kept-name.vor");
  // The tone was made at 44100 Hz, so 22050 shows that the rate asked for in the call was applied.
  EXPECT_EQ(audio(dir.File("video.mp4")), "22050");
  EXPECT_EQ(Probe(dir.File("video.mp4"), "stream=codec_type"), "video") << "the video is kept";
  // This movie has no file yet, so the export has to create it, with the default rate of 44100.
  EXPECT_EQ(Values("return CreateMovieFile(p .. 'sound.mov').ExportDigitalTrack(FrontScore())"), (Texts{"0"}));
  EXPECT_EQ(audio(dir.File("sound.mov")), "44100");
  // Installed again after the change, so that the next export fails inside the service.
  sv.musicExport = [](DocumentPartition*, int32_t, bool, const ScriptAudioSettings*, char*) { return false; };
  InstallScriptDocumentServices(sv);
  EXPECT_EQ(Values("return OpenMovieFile(p .. 'video.mp4').ExportDigitalTrack(FrontScore())"), (Texts{"-1"}));
  InstallScriptDocumentServices(kept);
}

TEST_F(MovieObject, ImportedSoundBecomesAudioTrackStaves) {
  // Half a second at 22050 Hz is 11025 samples per channel; the import doubles that to 22050 at
  // 44100 Hz.
  ASSERT_EQ(testsupport::RunProgram({"sox", "-n", "-r", "22050", "-b", "16", "-c", "2", dir.File("stereo.wav"), "synth",
                                     "0.5", "sine", "440", "sine", "660"}),
            0);
  ASSERT_EQ(testsupport::RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "1", dir.File("mono.wav"), "synth",
                                     "0.25", "sine", "440"}),
            0);
  // The name says sound but the content does not, so the import must fail on what it reads.
  ASSERT_TRUE(testsupport::WriteFileText(dir.File("text.wav"), "no sound here"));
  const int16_t before = (*Score())->staffCount;
  // Stereo gives two staves and so two results; mono, below, gives one and leaves b nil.
  EXPECT_EQ(Values("local a, b = OpenMovieFile(p .. 'stereo.wav').ImportDigitalTrack(FrontScore()) "
                   "return a ~= nil, b ~= nil"),
            (Texts{"true", "true"}));
  // Stops the test before StaffAt is asked for staves that were not added.
  ASSERT_EQ((*Score())->staffCount, before + 2);
  PorteeHandle left = StaffAt(before), right = StaffAt(before + 1);
  EXPECT_EQ((*left)->kind, TypePorteeAudio);
  // The left channel is panned to 0 and the right to 127; the mono staff sits in the middle at 64.
  EXPECT_EQ((*left)->pan, 0);
  EXPECT_EQ((*right)->pan, 127);
  // Converted to 44100 Hz: half a second.
  EXPECT_NEAR(LongueurFluxPiste(left), 22050, 50);
  EXPECT_NEAR(LongueurFluxPiste(right), 22050, 50);
  EXPECT_EQ(Values("local a, b = OpenMovieFile(p .. 'mono.wav').ImportDigitalTrack(FrontScore()) "
                   "return a ~= nil, b == nil"),
            (Texts{"true", "true"}));
  ASSERT_EQ((*Score())->staffCount, before + 3);
  EXPECT_EQ((*StaffAt(before + 2))->pan, 64);
  EXPECT_EQ(Values("return (OpenMovieFile(p .. 'text.wav').ImportDigitalTrack(FrontScore()))"), (Texts{"nil"}));
  // The failed import must not leave an empty staff behind.
  EXPECT_EQ((*Score())->staffCount, before + 3);
}

TEST_F(MovieObject, PicturesBecomeAVideoAtTheirRate) {
  // pics and files are globals, used by the scripts below. The colours stay within a byte: i * 5
  // reaches 250 at the fiftieth picture.
  Values("pics = {} for i = 1, 50 do local s = Surface.New(64, 48, i * 5, 0, 255 - i * 5) pics[i] = s end "
         "local f = Surface.New(64, 48, 0, 255, 0) f.SavePicture(p .. 'frame.png') files = {p .. 'frame.png', p .. 'frame.png'}");
  // A rate of 0 means one picture per second, so 50 pictures last 50 seconds. Without a rate it is
  // 25 per second, so the same pictures last 2.
  EXPECT_EQ(Values("return CreateMovieFromPictures(p .. 'slow.mp4', pics, 0), CreateMovieFromPictures(p .. 'fast.mp4', pics)"),
            (Texts{"1", "1"}));
  EXPECT_EQ(Probe(dir.File("slow.mp4"), "stream=r_frame_rate"), "1/1");
  EXPECT_EQ(Probe(dir.File("fast.mp4"), "stream=r_frame_rate"), "25/1");
  EXPECT_EQ(Probe(dir.File("slow.mp4"), "stream=width,height"), "64\n48");
  EXPECT_NEAR(std::stod(Probe(dir.File("slow.mp4"), "format=duration")), 50.0, 0.5);
  EXPECT_NEAR(std::stod(Probe(dir.File("fast.mp4"), "format=duration")), 2.0, 0.2);
  // Picture files, and tables that give no picture.
  EXPECT_EQ(Values("return CreateMovieFromPictures(p .. 'files.mp4', files, 2), "
                   "(CreateMovieFromPictures(p .. 'none.mp4', {})), (CreateMovieFromPictures(p .. 'bad.mp4', {5, {}})), "
                   "(CreateMovieFromPictures(p .. 'one.mp4'))"),
            (Texts{"1", "nil", "nil", "nil"}));
  EXPECT_NEAR(std::stod(Probe(dir.File("files.mp4"), "format=duration")), 1.0, 0.2);
}

// The sound the score service renders (here a tone made by sox) and the document it was given.
struct SonFilmVu {
  // Static for the same reason as in RenduFilmVu: the service below captures nothing.
  static inline std::string wav;
  static inline DocumentPartition* doc = nullptr;
};

TEST_F(MovieObject, AScoreAsFourthArgumentGivesTheMovieItsSound) {
  ASSERT_EQ(testsupport::RunProgram({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", dir.File("tone.wav"), "synth",
                                     "2", "sine", "440"}),
            0);
  SonFilmVu::wav = dir.File("tone.wav");
  SonFilmVu::doc = nullptr;
  const ScriptDocumentServices kept = ScriptScoreServices();
  ScriptDocumentServices sv = kept;
  // Adds the tone to the track it is given and reports success when the clip was accepted, that
  // is, when the answer is not negative.
  sv.movieSound = [](DocumentPartition* doc, MovieRecord* movie, int32_t track) {
    SonFilmVu::doc = doc;
    return AjouteClipSon(movie, track, SonFilmVu::wav.c_str(), 0, -1, 100) >= 0;
  };
  InstallScriptDocumentServices(sv);
  Values("pics = {} for i = 1, 10 do pics[i] = Surface.New(64, 48, i * 20, 0, 0) end");
  // Ten pictures at 5 per second last two seconds, the length of the tone.
  EXPECT_EQ(Values("return CreateMovieFromPictures(p .. 'scored.mp4', pics, 5, FrontScore())"), (Texts{"1"}));
  // The service must receive the very document that FrontScore() stands for, not a copy.
  EXPECT_EQ(SonFilmVu::doc, d);
  const std::string out = dir.File("audio.txt");
  ASSERT_EQ(testsupport::RunProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                     "stream=codec_type", "-of", "default=noprint_wrappers=1:nokey=1",
                                     dir.File("scored.mp4")},
                                    out),
            0);
  // Only the first five characters are compared, which leaves out the line end ffprobe prints.
  EXPECT_EQ(testsupport::ReadFileText(out).substr(0, 5), "audio");
  // A sound that cannot be had makes no movie.
  sv.movieSound = [](DocumentPartition*, MovieRecord*, int32_t) { return false; };
  InstallScriptDocumentServices(sv);
  EXPECT_EQ(Values("return (CreateMovieFromPictures(p .. 'silent.mp4', pics, 5, FrontScore()))"), (Texts{"nil"}));
  // Puts the real services back, since they are shared with the tests that follow.
  InstallScriptDocumentServices(kept);
}

}  // namespace

// The Surface type through script text: the forms of New, pixels, copies, Compare, Dispose,
// SavePicture read back by outside readers, and the filters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/ScriptRun.h"
#include "support/ScriptStateFixture.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/images/IxelPortImages.h"

namespace {

using Texts = std::vector<std::string>;

class Surfaces : public testsupport::ScriptStateFixture {
 protected:
  void SetUp() override {
    // Graphics are initialised before the script state opens, so they are ready for the first
    // Surface a script creates.
    IxelInitGraphics(nullptr, 0);
    ScriptStateFixture::SetUp();
  }
  // The output of a program run on a file.
  std::string Output(std::vector<std::string> args) {
    // Every run overwrites the same file, so it is read back at once.
    const std::string out = dir_.File("out.txt");
    const int code = testsupport::RunProgram(std::move(args), out);
    std::string text = testsupport::ReadFileText(out);
    // A failing program's exit code goes in front of its text. An expected empty output can then
    // not match a failure, and the message appears in the test report.
    return code == 0 ? text : "exit " + std::to_string(code) + ": " + text;
  }
  // Holds the pictures and program output of one test, apart from those of the others.
  testsupport::TempFolder dir_;
};

TEST_F(Surfaces, NewFormsAndPixels) {
  // A single number makes a square, opaque black surface.
  EXPECT_EQ(Values("s = Surface.New(10) return s.Width, s.Height, s.GetPixel(3, 4)"),
            (Texts{"10", "10", "0", "0", "0", "255"}));
  // Opacity is given in percent and stored out of 255, rounded down: 50 percent of 255 is 127.5,
  // kept as 127.
  EXPECT_EQ(Values("r = Surface.New(10, 20, 255, 0, 0, 50) return r.Width, r.Height, r.GetPixel(9, 19)"),
            (Texts{"10", "20", "255", "0", "0", "127"}));
  // A numeric string counts as a number, and colours keep their low byte: 256 + 9 gives 9.
  EXPECT_EQ(Values("return Surface.New('12').Width, Surface.New(256 + 7, 1, 256 + 9).GetPixel(0, 0)"),
            (Texts{"12", "9", "0", "0", "255"}));
  // Sizes that cannot be made give nil, not an error: none, zero, a side of 40000, or 20000 by
  // 20000, where each side would be allowed alone. The parentheses cut the last result to one
  // value.
  EXPECT_EQ(Values("return Surface.New(), Surface.New(0), Surface.New(40000, 1), Surface.New(20000, 20000), "
                   "(Surface.New(3, {}))"),
            (Texts{"nil", "nil", "nil", "nil", "nil"}));
  // The longest side accepted, next to the refused 40000 above.
  EXPECT_EQ(Values("return Surface.New(32767, 2).Width"), (Texts{"32767"}));
  // A table as the first argument raises an error, whereas one in second place only gave nil.
  ExpectError("Surface.New({})", "Surface.New(...): unknown parameter type");
  // Outside the surface all four values are 0, alpha included, which sets it apart from an opaque
  // black pixel.
  EXPECT_EQ(Values("return s.GetPixel(-1, 0)"), (Texts{"0", "0", "0", "0"}));
  // Columns run from 0 to Width - 1, so Width itself is already outside.
  EXPECT_EQ(Values("return s.GetPixel(s.Width, 0)"), (Texts{"0", "0", "0", "0"}));
  // Red 300 wraps to 44, and alpha is 255 unless given. The write at column 99 is ignored. The
  // transparent pixel left at (2, 1) matters to the average below: 99 * 255 / 100 is 252 once
  // rounded down.
  EXPECT_EQ(Values("s.SetPixel(1, 1, 300, 2, 3) local a = {s.GetPixel(1, 1)} s.SetPixel(2, 1, 1, 2, 3, 0) "
                   "local b = {s.GetPixel(2, 1)} s.SetPixel(99, 1, 1, 1, 1) return a[1], a[4], b[1], b[4]"),
            (Texts{"44", "255", "1", "0"}));
  // A copy is independent.
  EXPECT_EQ(Values("c = Surface.New(s) c.SetPixel(0, 0, 9, 9, 9) d = s.Duplicate() "
                   "return (s.GetPixel(0, 0)), (c.GetPixel(0, 0)), d.Compare(s), s.Compare(s)"),
            (Texts{"0", "9", "100", "100"}));
  // Writing a read-only member, writing an unknown one and reading an unknown one each have their
  // own message.
  ExpectError("s.Width = 5", "You cannot set the 'Width' member of a 'Surface' object");
  ExpectError("s.Nothing = 5", "Field 'Nothing' of 'Surface' object type does not exist.");
  ExpectError("return s.Nothing", "Member 'Nothing' is not part of 'Surface' object type");
  ExpectError("s.GetPixel(1)", "Surface.GetPixel : wrong number of parameters");
  ExpectError("s.SetPixel(1, 1, 1, 1)", "Surface.SetPixel : wrong number of parameters");
  ExpectError("s.Compare({})", "Surface.Compare : invalid surface object");
  // 99 opaque pixels and a transparent one.
  EXPECT_EQ(Values("return s.GetAverageRGB()"), (Texts{"0", "0", "0", "252"}));
}

TEST_F(Surfaces, DisposedSurfacesAndTheirMethodValuesGiveNothing) {
  // p and d are fetched before the surface is disposed of. Calling Dispose again does no harm, and
  // members of the dead surface read as nil, except New, which still gives a value.
  EXPECT_EQ(Values("s = Surface.New(4) p = s.GetPixel d = s.Dispose d() d() "
                   "return s.Width, s.GetPixel, type(s.New), Surface.Width"),
            (Texts{"nil", "nil", "userdata", "nil"}));
  // The method value survives, but it checks its surface at the call and raises an error.
  ExpectError("p(0, 0)", "Surface.GetPixel : invalid surface object");
  // A write to a disposed surface is an error, although a read gives nil.
  ExpectError("s.Width = 1", "Field 'Width' : deprecated 'Surface' object.");
  // A new surface never takes the old one's identity.
  EXPECT_EQ(Values("t = Surface.New(4) return rawequal(s, t), (p ~= nil)"), (Texts{"false", "true"}));
}

TEST_F(Surfaces, FromTablesPicturesAndIcons) {
  // Six values in two rows give a width of 3. The range runs from -1 to 1, so the -1 in the first
  // cell becomes opaque black.
  EXPECT_EQ(Values("t = NewRawTable(6) t.Fill(1) t[0] = -1 u = Surface.New(t, -1, 1, 2) "
                   "return u.Width, u.Height, u.GetPixel(0, 0)"),
            (Texts{"3", "2", "0", "0", "0", "255"}));
  // A range of no width, 0 to 0, and a row count of 0 both give nil.
  EXPECT_EQ(Values("return (Surface.New(t, 0, 0)), (Surface.New(t, -1, 1, 0))"), (Texts{"nil", "nil"}));
  // With one more argument of 1, the top of the range comes out as red, 254.
  EXPECT_EQ(Values("d = NewRawTable(3) d[0] = 1 return Surface.New(d, 0, 1, 1, 1).GetPixel(0, 0)"),
            (Texts{"254", "0", "0", "255"}));
  // Pictures made by ImageMagick, with their alpha.
  ASSERT_EQ(testsupport::RunProgram({"/usr/bin/convert-im6.q16", "-size", "5x3", "xc:rgba(0,0,255,0.5)",
                                     dir_.File("blue.png")}),
            0);
  ASSERT_EQ(testsupport::RunProgram({"/usr/bin/convert-im6.q16", "-size", "4x4", "xc:#00FF00", dir_.File("green.jpg")}), 0);
  // GetPixel returns red, green, blue and alpha in that order, so the third name, r, receives the
  // blue channel and reads 255. Half opacity may be rounded either way, hence the tolerance of 1
  // around 128.
  EXPECT_EQ(Values("local p = Surface.New('" + dir_.File("blue.png") + "') local b, g, r, a = p.GetPixel(1, 1) "
                   "return p.Width, p.Height, r, math.abs(a - 128) <= 1"),
            (Texts{"5", "3", "255", "true"}));
  // JPEG is lossy, so the green is only required to be above 240. A missing file gives nil.
  EXPECT_EQ(Values("local j = Surface.New('" + dir_.File("green.jpg") + "') local r, g = j.GetPixel(2, 2) "
                   "return j.Width, g > 240, (Surface.New('" + dir_.File("missing.png") + "'))"),
            (Texts{"4", "true", "nil"}));
  // A successful load replaces the size, 2 becoming 5. A failed one returns 0 and leaves the
  // surface with the picture it had.
  EXPECT_EQ(Values("local s = Surface.New(2) return s.LoadPicture('" + dir_.File("blue.png") + "'), s.Width, "
                   "s.LoadPicture('" + dir_.File("missing.png") + "'), s.Width"),
            (Texts{"1", "5", "0", "5"}));
}

TEST_F(Surfaces, FileTypeIconsFromTheThemeFolders) {
  // HOME points into the temporary folder, so icons installed on the machine cannot change the
  // result.
  const std::string home = dir_.MakeFolder("home");
  const std::string data = home + "/.local/share";
  // Copied into a string before setenv runs, because the text getenv points to may change with it.
  const std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(Values("return (Surface.New(64, 'x.mid'))"), (Texts{"nil"})) << "no icon theme";
  // The program's image decoder, as the shell installs it.
  const IxelAppHooks saved = IxelHooks();
  // A changed copy is installed and the original kept, so that only the decoder differs and
  // everything can be put back.
  IxelAppHooks hooks = saved;
  hooks.decodeImage = PortFromImageData;
  InstallIxelHooks(hooks);
  std::filesystem::create_directories(data + "/mime");
  std::filesystem::create_directories(data + "/icons/hicolor/64x64/mimetypes");
  // This line gives *.mid the type audio/midi. The icon's file name is that type with the slash
  // turned into a dash: audio-midi.png.
  testsupport::WriteFileText(data + "/mime/globs2", "50:audio/midi:*.mid\n");
  // A red square from 16 to 47 on a transparent ground. Pixel (32, 32) falls inside it and (1, 1)
  // outside, so the next check sees both the colour and the alpha.
  ASSERT_EQ(testsupport::RunProgram({"/usr/bin/convert-im6.q16", "-size", "64x64", "xc:none", "-fill", "#FF0000",
                                     "-draw", "rectangle 16,16 47,47",
                                     data + "/icons/hicolor/64x64/mimetypes/audio-midi.png"}),
            0);
  EXPECT_EQ(Values("local i = Surface.New(64, 'x.mid') local r, g, b, a = i.GetPixel(32, 32) local _, _, _, edge = i.GetPixel(1, 1) "
                   "return i.Width, r, a, edge"),
            (Texts{"64", "255", "255", "0"}));
  // Hooks and HOME belong to the whole process; both are put back for the tests that follow.
  InstallIxelHooks(saved);
  setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(Surfaces, SavedPicturesReadByOutsideReaders) {
  // The extension chooses the format, so one surface is saved under three names.
  const std::string png = dir_.File("s.png"), jpg = dir_.File("s.jpg"), bmp = dir_.File("s.bmp");
  EXPECT_EQ(Values("s = Surface.New(6, 4, 255, 0, 0, 50) return s.SavePicture('" + png + "'), s.SavePicture('" + jpg +
                   "', 1), s.SavePicture('" + bmp + "')"),
            (Texts{"1", "1", "1"}));
  EXPECT_NE(Output({"/usr/bin/pngcheck", png}).find("OK:"), std::string::npos);
  // The 50 percent opacity was stored as 127, and 127 / 255 is the 0.498039 that the reader
  // reports.
  EXPECT_EQ(Output({"/usr/bin/convert-im6.q16", png, "-format", "%w %h %[pixel:p{1,1}]", "info:"}), "6 4 srgba(255,0,0,0.498039)");
  // The decoded picture goes to its own file, so empty output means that djpeg succeeded without
  // complaint.
  EXPECT_EQ(Output({"/usr/bin/djpeg", "-outfile", dir_.File("s.ppm"), jpg}), "");
  EXPECT_EQ(Output({"/usr/bin/convert-im6.q16", bmp, "-format", "%w %h", "info:"}), "6 4");
  // The extension is checked before anything is made: nothing written, nothing returned.
  EXPECT_EQ(Values("return (s.SavePicture('" + dir_.File("big.PNG") + "'))"), (Texts{"nil"}));
  // The upper-case extension is not accepted, and no empty file is left behind.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("big.PNG")));
  // A folder that does not exist raises an error, unlike the unknown extension, which gives nil.
  ExpectError("s.SavePicture('" + dir_.File("none/x.png") + "')", "Surface.SavePicture(...): Impossible to open target pct file");
  // An existing file is replaced whole, never left half written.
  testsupport::WriteFileText(png, "old");
  EXPECT_EQ(Values("return s.SavePicture('" + png + "')"), (Texts{"1"}));
  EXPECT_NE(Output({"/usr/bin/pngcheck", png}).find("OK:"), std::string::npos);
  // Looks through the whole folder for leftover temporary files after all the saves above.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path))
    EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(Surfaces, OpacityFilters) {
  // Every case starts from its own white, opaque 4 by 4 surface. The marked pixel at (0, 0) has a
  // different value in each channel, so mixed-up channels would show.
  const std::string setup = "s = Surface.New(4, 4, 255, 255, 255) s.SetPixel(0, 0, 10, 20, 30) ";
  struct Case {
    // A single Lua call on s. Only its first result is kept, as the first expected value.
    const char* call;
    // A list of Lua expressions read after the call, so it sees the filtered surface. select(4,
    // ...) picks the alpha.
    const char* check;
    // The call's result, then the checked values, as text. The reversed curve 0 to 255, 255 to 0
    // turns red 10 into 245 and leaves 20 and 30 alone, while the curve through 128, 128 changes
    // nothing. Highlight by 200 doubles 10, 20, 30 to 20, 40, 60. Embedding something that is not
    // a surface returns 0 and leaves the white pixel.
    Texts values;
  } const cases[] = {
      {"s.OpacitySet(0)", "select(4, s.GetPixel(2, 2))", {"1", "0"}},
      {"s.OpacitySet(100)", "select(4, s.GetPixel(2, 2))", {"1", "255"}},
      {"s.OpacityFade(100)", "select(4, s.GetPixel(2, 2))", {"1", "255"}},
      {"s.OpacityFromColor(255, 255, 255)", "select(4, s.GetPixel(2, 2)), select(4, s.GetPixel(0, 0))", {"1", "0", "255"}},
      {"s.OpacityBlur(0)", "select(4, s.GetPixel(2, 2))", {"1", "255"}},
      {"s.OpacityInvert()", "select(4, s.GetPixel(2, 2))", {"1", "0"}},
      {"s.ComponentCurve(3, 0, 255, 255, 0)", "s.GetPixel(0, 0)", {"1", "245", "20", "30", "255"}},
      {"s.ComponentCurve(7, 0, 255, 255, 0)", "s.GetPixel(0, 0)", {"1", "245", "20", "30", "255"}},
      {"s.BrightnessCurve(128, 128)", "s.GetPixel(0, 0)", {"1", "10", "20", "30", "255"}},
      {"s.Embed(Surface.New(2, 2, 0, 0, 255), 1, 1, 9)", "s.GetPixel(1, 1)", {"1", "255", "255", "255", "255"}},
      {"s.Embed(Surface.New(2, 2, 0, 0, 255), 1, 1, 0)", "s.GetPixel(1, 1)", {"1", "0", "0", "255", "255"}},
      {"s.Embed({}, 1, 1, 0)", "s.GetPixel(1, 1)", {"0", "255", "255", "255", "255"}},
      {"s.Rectangle(2, 2, 40, 40, 0, 255, 0, 100, 2)", "s.GetPixel(3, 3)", {"1", "0", "255", "0", "255"}},
      {"s.Highlight(200)", "s.GetPixel(0, 0)", {"0", "20", "40", "60", "255"}},
  };
  // The inserted parenthesis closes after the call and cuts its results to one, so extra results
  // cannot shift the values that follow. The call text is printed when a case fails.
  for (const Case& c : cases)
    EXPECT_EQ(Values(setup + "local r = " + std::string(c.call).insert(0, "(") + ") return r, " + c.check), c.values)
        << c.call;
  // The shadow needs room beyond the picture, so both sides must grow; by how much is not checked.
  EXPECT_EQ(Values(setup + "local w, h = s.Width, s.Height local r = s.DropShadow(3, 3, 0, 0, 0, 2, 50) "
                           "return r, s.Width > w, s.Height > h"),
            (Texts{"1", "true", "true"}));
  // White doubled would be 510; each channel stops at 255.
  EXPECT_EQ(Values(setup + "s.Highlight(200) return s.GetPixel(2, 2)"), (Texts{"255", "255", "255", "255"}));
  // 40 percent is stored as 102, and a fade to 50 percent halves it to 51.
  EXPECT_EQ(Values("local f = Surface.New(2, 2, 0, 0, 0, 40) f.OpacityFade(50) return select(4, f.GetPixel(1, 1))"),
            (Texts{"51"}));
  // Too few arguments are an error, and so is the extra one given to OpacityToLuminance in the
  // next check.
  ExpectError(setup + "s.OpacitySet()", "Surface.OpacitySet : wrong number of parameters");
  ExpectError(setup + "s.OpacityToLuminance(1)", "Surface.OpacityToLuminance : wrong number of parameters");
  // A method fetched before Dispose still checks its surface when it is called.
  ExpectError(setup + "f = s.OpacityFade s.Dispose() f(3)", "Surface.OpacityFade : invalid surface object");
  ExpectError(setup + "s.OpacityCompute({}, 0)", "Surface.OpacityCompute : invalid surface object");
  // The curves differ from the other filters: without enough points they return nil and raise
  // nothing.
  EXPECT_EQ(Values(setup + "return (s.ComponentCurve(3)), (s.BrightnessCurve())"), (Texts{"nil", "nil"}));
}

TEST_F(Surfaces, GeometrySizesAndBackgrounds) {
  // A 100 x 50 opaque green picture with one marked pixel.
  const std::string setup = "s = Surface.New(100, 50, 0, 200, 0) s.SetPixel(0, 0, 9, 8, 7) ";
  // Like the table of the opacity test, except that the call may give several results and all of
  // them are compared.
  struct Case {
    // Distances and corners go left, top, right, bottom. Crop(10, 10, 20, 30) leaves out its right
    // and bottom edges and gives 10 by 20; AddMargins(1, 2, 3, 4) gives 100 + 1 + 3 by 50 + 2 + 4,
    // or 104 by 56.
    const char* call;
    // Read after the call, inside a Lua table. Only the last expression may give several values
    // there; the ones before it are cut to one. A select(3, ...) stands in parentheses so that the
    // alpha after it is not added.
    const char* check;
    // Follow the marked pixel: Mirror takes it from column 0 to 99, Flip from row 0 to 49. In the
    // crop from 95 to 105, columns 0 to 4 come from the picture and the rest are transparent. A
    // crop with its right edge before its left returns 0 and keeps the 100 by 50 size.
    Texts values;
  } const cases[] = {
      {"s.Resize(200, 100)", "s.Width, s.Height", {"1", "200", "100"}},
      {"s.Resize(1, 100)", "s.Width, s.Height", {"1", "0", "0"}},
      {"s.Scale(50, 50)", "s.Width, s.Height", {"1", "50", "25"}},
      {"s.Scale(100, 100)", "s.Width, s.Height, s.GetPixel(0, 0)", {"1", "100", "50", "9", "8", "7", "255"}},
      {"s.Crop(10, 10, 20, 30)", "s.Width, s.Height, s.GetPixel(0, 0)", {"1", "10", "20", "0", "200", "0", "255"}},
      // Past the right edge: a transparent band.
      {"s.Crop(95, 0, 105, 10)", "s.Width, select(4, s.GetPixel(4, 0)), select(4, s.GetPixel(6, 0))",
       {"1", "10", "255", "0"}},
      {"s.Crop(20, 10, 10, 30)", "s.Width, s.Height", {"0", "100", "50"}},
      {"s.AddMargins(5, 5, 5, 5)", "s.Width, s.Height, select(4, s.GetPixel(0, 0)), s.GetPixel(5, 5)",
       {"1", "110", "60", "0", "9", "8", "7", "255"}},
      {"s.AddMargins(5, 5, 5, 5, 255, 255, 255, 100)", "s.GetPixel(0, 0)", {"1", "255", "255", "255", "255"}},
      {"s.AddMargins(1, 2, 3, 4, 255, 255, 255)", "s.Width, s.Height, select(4, s.GetPixel(0, 0))", {"1", "104", "56", "0"}},
      {"s.Mirror()", "s.GetPixel(99, 0)", {"1", "9", "8", "7", "255"}},
      {"s.Flip()", "s.GetPixel(0, 49)", {"1", "9", "8", "7", "255"}},
      {"s.Rotate(90)", "s.Width, s.Height, select(4, s.GetPixel(0, 0)), select(4, s.GetPixel(49, 99))",
       {"1", "50", "100", "255", "255"}},
      // Opaque corners (the resampling's 8-bit weights leave an alpha of 254 or 255).
      {"s.Rotate(45, 255, 0, 0, 255)", "select(4, s.GetPixel(0, 0)) >= 254, (s.GetPixel(0, 0)), (select(3, s.GetPixel(0, 0)))",
       {"1", "true", "255", "0"}},
      {"s.Rotate(10, 0, 0, 255, 255)", "select(4, s.GetPixel(0, 0)) >= 254, (s.GetPixel(0, 0)), (select(3, s.GetPixel(0, 0)))",
       {"1", "true", "0", "255"}},
      {"s.Rotate(30)", "select(4, s.GetPixel(0, 0))", {"1", "0"}},
      {"s.Perspective(0)", "s.Width, s.Height, s.GetPixel(0, 0)", {"0", "1", "100", "50", "9", "8", "7", "255"}},
  };
  // r is filled by the call before the check list is evaluated, so the checks see the changed
  // surface. Their values are then added behind the call's own results. ipairs stops at the first
  // nil, so a missing value shows up as a shorter list.
  for (const Case& c : cases)
    EXPECT_EQ(Values(setup + "local r = {" + c.call + "} for _, v in ipairs({" + c.check +
                             "}) do r[#r + 1] = v end return unpack(r)"),
              c.values) << c.call;
  // Twice restores exactly; a skew beyond 45 degrees shears as 45.
  EXPECT_EQ(Values(setup + "local c = s.Duplicate() s.Mirror() s.Mirror() s.Flip() s.Flip() return s.Compare(c)"),
            (Texts{"100"}));
  // At 45 degrees the shift equals the height, so the width grows from 100 by 50 to 150. Compare
  // gives 100 for identical surfaces, which shows that 60 degrees did the same.
  EXPECT_EQ(Values(setup + "local c = s.Duplicate() s.RLSkew(60) c.RLSkew(45) "
                           "return s.Width, s.Height, s.Compare(c), s.Width == 150"),
            (Texts{"150", "50", "100", "true"}));
  // The vertical skew shifts by the width instead: 50 + 100 makes a height of 150.
  EXPECT_EQ(Values(setup + "local c = s.Duplicate() s.DUSkew(60) c.DUSkew(45) return s.Height, s.Compare(c)"),
            (Texts{"150", "100"}));
  // With a real angle the first result is above 0, where the angle 0 in the table gave 0. The
  // surface keeps its size.
  EXPECT_EQ(Values(setup + "local top, ok = s.Perspective(30) return top > 0, ok, s.Width, s.Height"),
            (Texts{"true", "1", "100", "50"}));
  // Too few arguments raise an error in each of these methods; nothing is filled in for the
  // missing ones.
  ExpectError(setup + "s.Resize(1)", "Surface.Resize : wrong number of parameters");
  ExpectError(setup + "s.Crop(1, 2, 3)", "Surface.Crop : wrong number of parameters");
  ExpectError(setup + "s.AddMargins(1, 2, 3)", "Surface.AddMargins : wrong number of parameters");
  ExpectError(setup + "s.Rotate()", "Surface.Rotate : wrong number of parameters");
  // Methods kept past Dispose refuse the dead surface here too, whether they take arguments or
  // not.
  ExpectError(setup + "f = s.Mirror s.Dispose() f()", "Surface.Mirror : invalid surface object");
  ExpectError(setup + "f = s.Perspective s.Dispose() f(10)", "Surface.Perspective : invalid surface object");
}

}  // namespace

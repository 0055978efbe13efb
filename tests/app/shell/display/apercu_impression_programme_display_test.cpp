// The real program shows a score's pages in the print preview on Ctrl+P: the paper on the
// preview's grey ground, smaller after Ctrl+- and back after Ctrl+0; Escape closes the preview
// without printing, leaves the score unchanged, and Ctrl+Q ends the program at once.
// TESSARO_KEEP_PAGE=<file> keeps the open preview as a PNG.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <string>

#include "support/Display.h"
#include "support/ProgrammeTessaro.h"

namespace {

class ApercuProgramme : public testsupport::ProgrammeSousX {};

// Pixels of the preview's grey ground (RGB 0xD0D0D0).
int PixelsGrisApercu(const testsupport::Image& image) {
  int n = 0;
  for (uint32_t p : image.pixels) n += (p & 0xFFFFFF) == 0xD0D0D0;
  return n;
}

TEST_F(ApercuProgramme, CtrlPShowsThePreviewWhoseZoomKeysResizeThePaper) {
  testsupport::Programme p;
  p.Prepare();
  const std::string chemin = p.home.path + "/Apercu.vor";
  ASSERT_TRUE(testsupport::EcritPartitionQuatreNoires(chemin));
  Window w = testsupport::LanceEtAttend(p, {chemin});
  ASSERT_NE(w, 0u) << p.TexteErreurs();
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(testsupport::OutsideDisplay(), w, &a));
  auto ecran = [&] { return testsupport::Capture(w, 0, 0, a.width, a.height); };
  ASSERT_TRUE(testsupport::AttendQue([&] { return !ecran().pixels.empty(); }));
  EXPECT_LT(PixelsGrisApercu(ecran()), 1000);

  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+p"});
  int gris = 0;
  ASSERT_TRUE(testsupport::AttendQue([&] { return (gris = PixelsGrisApercu(ecran())) > 20000; }))
      << "no preview\n" << p.TexteSortie() << p.TexteErreurs();
  testsupport::AttendStable(ecran);
  const int ouvert = PixelsGrisApercu(ecran());
  if (const char* garde = getenv("TESSARO_KEEP_PAGE")) testsupport::WritePng(garde, ecran());

  // Four steps of 0.05 down: more of the ground shows around the paper.
  for (int i = 0; i < 4; ++i) testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+minus"});
  int reduit = 0;
  EXPECT_TRUE(testsupport::AttendQue([&] { return (reduit = PixelsGrisApercu(ecran())) > ouvert + 2000; }))
      << ouvert << " then " << reduit;
  testsupport::Xdotool({"key", "--window", std::to_string(w), "ctrl+0"});
  EXPECT_TRUE(testsupport::AttendQue([&] { return std::abs(PixelsGrisApercu(ecran()) - ouvert) < 500; }))
      << ouvert << " then " << PixelsGrisApercu(ecran());

  testsupport::Xdotool({"key", "--window", std::to_string(w), "Escape"});
  EXPECT_TRUE(testsupport::AttendQue([&] { return PixelsGrisApercu(ecran()) < 1000; })) << "the preview stayed";
  testsupport::QuitteProprement(p, w);
}

}  // namespace

// Alerts under the test X server, answered with keys typed by xdotool: Return ends dialog
// 128 of a report, Escape refuses a confirmation.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "app/shell/Alertes.h"
#include "app/shell/Shell.h"
#include "engine/language/Messages.h"
#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/ScoreHelpers.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/x11/IxelX11Internal.h"

namespace {

using testsupport::Xdotool;

struct Langue {
  int16_t avant = LangueProgramme;
  explicit Langue(int16_t n) { LangueProgramme = n; }
  ~Langue() { LangueProgramme = avant; }
};

// Runs show while xdotool, started beforehand (no thread forks meanwhile), types the key
// into the display window after a second.
template <typename F>
void AvecTouche(const char* key, F show) {
  const std::string id = std::to_string(X11DisplayWindow());
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", id}));
  FlushEvents(everyEvent, 0);
  std::vector<std::string> args = {"timeout", "10", "xdotool", "sleep", "1", "key", "--window", id, key};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawnp(&pid, "timeout", nullptr, nullptr, argv.data(), environ), 0);
  show();
  int status = 0;
  waitpid(pid, &status, 0);
  FlushEvents(everyEvent, 0);
}

TEST(AlertesDisplay, ReturnEndsTheReportAndEscapeRefusesTheConfirmation) {
  TESSARO_NEED_DISPLAY();
  if (!testsupport::HasXdotool()) GTEST_SKIP() << "xdotool is missing";
  testsupport::OpenTestDisplayWindowWithFonts("Tessaro Alerts");
  RessourcesApplication res;
  {
    Langue langue(-1);
    testing::internal::CaptureStderr();
    AvecTouche("Return", [] { Collapse("Lost staff %d", 4); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Collapse : 'Lost staff 4'"), std::string::npos) << err;
    EXPECT_EQ(GetDialogueAlerteCourant(), nullptr);
    EXPECT_FALSE(IsAlerteEnCours());
  }
  {
    Langue langue(1);
    bool oui = true;
    AvecTouche("Escape", [&oui] { oui = DemandeConfirmation(nullptr, true, "Delete the staff?"); });
    EXPECT_FALSE(oui);
    AvecTouche("Return", [&oui] { oui = DemandeConfirmation(nullptr, true, "Delete the staff?"); });
    EXPECT_TRUE(oui);
  }
}

}  // namespace

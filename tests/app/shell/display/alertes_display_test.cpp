// Alerts under the test X server, answered with keys typed by xdotool: Return ends dialog
// 128 of a report, Escape refuses a confirmation.
#include <gtest/gtest.h>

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

// Runs show while a thread answers the alert with the key once it is drawn.
template <typename F>
void AvecTouche(const char* key, F show) {
  FlushEvents(everyEvent, 0);
  testsupport::AnswerWhenShown(key, show);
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

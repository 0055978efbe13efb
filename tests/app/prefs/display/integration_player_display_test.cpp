// The player's embed settings dialog as the test X server shows it: its switches, fields and
// the parameter string of the defaults.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/shell/Shell.h"
#include "player/GluePlayer.h"
#include "support/CouchesHooks.h"
#include "support/Display.h"
#include "support/DisplayWindow.h"
#include "support/DossierUtilisateur.h"
#include "support/GoldenImage.h"
#include "support/ScoreHelpers.h"
#include "support/ThemeHome.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/themes/IxelThemeFolder.h"

namespace {

int gAppelsIntegration = 0;
testsupport::Image gImageIntegration;

// Each wait reads the dialog; once two reads agree the drawing has settled and Cancel ends it.
void SourceIntegration(DialogPtr d, void*) {
  const Rect& port = d->window.port.portRect;
  const Point o = d->window.port.globalOrigin;
  const testsupport::Image image = testsupport::ReadDisplayWindow(
      Rect{o.v, o.h, static_cast<int16_t>(o.v + port.bottom - port.top), static_cast<int16_t>(o.h + port.right - port.left)});
  // A dialog not drawn yet is of one colour.
  const bool dessine = !image.pixels.empty() &&
                       std::any_of(image.pixels.begin(), image.pixels.end(), [&](uint32_t p) { return p != image.pixels[0]; });
  const bool stable = dessine && image.pixels == gImageIntegration.pixels;
  gImageIntegration = image;
  if (stable || ++gAppelsIntegration > 500) PostDialogItemClick(d, 2);
}

// The shipped theme the program starts with.
class IntegrationPlayerDisplay : public testsupport::ThemeHome {
 protected:
  void SetUp() override {
    ThemeHome::SetUp();
    InstallThemes();
    ASSERT_EQ(SetCurrentTheme("Ubuntu 9.1"), 1);
  }
};

TEST_F(IntegrationPlayerDisplay, TheEmbedSettingsDialogShowsTheDefaults) {
  TESSARO_NEED_DISPLAY();
  testsupport::OpenTestDisplayWindowWithFonts("Tessaro Embed");
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  testsupport::TablesHooksSauvees hooks;
  InstallShellHooks();
  gAppelsIntegration = 0;
  gImageIntegration = testsupport::Image{};
  SetModalEventSource(SourceIntegration, nullptr);
  char texte[600] = "";
  int32_t limite = 0;
  EXPECT_FALSE(DialogueSetupPlug(texte, sizeof texte, &limite));
  SetModalEventSource(nullptr, nullptr);
  utilisateur.Retire();
  ASSERT_FALSE(gImageIntegration.pixels.empty());
  // Below the width field, whose caret blinks.
  EXPECT_TRUE(testsupport::MatchesGolden("player/embed_settings_dialog",
                                         testsupport::Decoupe(gImageIntegration, 0, 58, gImageIntegration.width,
                                                              gImageIntegration.height - 58)));
}

}  // namespace

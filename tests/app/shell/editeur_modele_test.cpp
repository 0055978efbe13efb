// The online template area editor against a loopback server: no areas end it, the preview and
// its areas are read, and clicks outside every area send nothing.
#include "app/shell/EditeurModele.h"
#include "engine/CablageMoteur.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/DialoguesApplication.h"
#include "app/shell/Shell.h"
#include "support/DialogScript.h"
#include "app/shell/DialoguesApplication.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/ServeurHttps.h"
#include "support/TempFolder.h"
#include "online/web/RequeteWeb.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/images/IxelImageCodec.h"

namespace {

// A 4 x 2 BMP file.
std::string ImageBMP() {
  std::vector<uint8_t> rgba(4 * 2 * 4, 200);
  size_t n = 0;
  uint8_t* bmp = EncodeImageFile(rgba.data(), 4, 2, "bmp", 0, &n);
  std::string s(reinterpret_cast<char*>(bmp), n);
  std::free(bmp);
  return s;
}

// The answer of a fetch: a picture area and a text area, then the preview.
std::string ReponseZones() {
  const std::string bmp = ImageBMP();
  return "#00 OK\ninverted 1\n"
         "area\tphoto\tpicture\tYour photo\t20\t20\t120\t220\t1\n"
         "area\ttitle\ttext\tThe title\t150\t20\t190\t400\t1\t3\t1\t24\t0\t0\t0\t1\n"
         "data " +
         std::to_string(bmp.size()) + "\n" + bmp;
}

class EditeurModele : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::ServeurHttps serveur;
  testsupport::ScriptDialogue script;
  int alertes = 0;

  IxelAppHooks avant = IxelHooks();
  void SetUp() override {
    ASSERT_NE(serveur.port, 0);
    InstalleHooksMoteur();
    InstallShellHooks();
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstallIxelHooks(avant);
  }
  // The editor on the script: each step's action, then its item hit without a mouse event;
  // past the last step Cancel. Alerts are answered with their item 1.
  bool Lance() {
    SetModalEventSource(
        [](DialogPtr d, void* user) {
          auto* self = static_cast<EditeurModele*>(user);
          ContexteDialogue* ctx = ContexteScriptDeFenetre(&d->window);
          if (ctx != nullptr && ctx->dialogId == kDialogueModele) {
            int16_t item = 2;
            if (self->script.pos < self->script.pas.size()) {
              testsupport::PasDialogue& pas = self->script.pas[self->script.pos++];
              if (pas.avant) pas.avant(d);
              item = pas.item;
            }
            if (item > 0) SimuleClicItem(item, 0);
            return;
          }
          self->alertes++;
          PostDialogItemClick(d, 1);
        },
        this);
    const bool ok = EditeModeleServeur(3);
    SetModalEventSource(nullptr, nullptr);
    return ok;
  }
  // A click at (v, h) of item 8, with the modifiers.
  static void Clic(DialogPtr d, int16_t v, int16_t h, uint16_t modifiers) {
    Rect r;
    GetDialogItemRect(d, 8, &r);
    Point where{static_cast<int16_t>(r.top + v - d->window.port.portRect.top + d->window.port.globalOrigin.v),
                static_cast<int16_t>(r.left + h - d->window.port.portRect.left + d->window.port.globalOrigin.h)};
    PostEventFull(mouseDown, 0, static_cast<uint16_t>(activeFlag | btnState | modifiers), TickCount(), &where);
    PostEventFull(mouseUp, 0, static_cast<uint16_t>(activeFlag | modifiers), TickCount(), &where);
  }
};

TEST_F(EditeurModele, NoAreasEndsTheEditorAfterTheReport) {
  serveur.Reponse("#00 OK\ninverted 0\n");
  EXPECT_FALSE(Lance());
  EXPECT_EQ(alertes, 1);
  EXPECT_EQ(serveur.Chemin(1),
            "/cgi-bin/template.pl?request=setareadatagz&connection=3&area=&width=620&height=406&inverted=-1");
  EXPECT_FALSE(serveur.Recue(2));
}

// A Shift click and a plain click outside every area, and a Shift click on the text area, send
// nothing; OK validates.
TEST_F(EditeurModele, ClicksOutsideEveryAreaDoNothing) {
  serveur.Reponse(ReponseZones(), 1);
  int32_t zones = 0, apercu = 0;
  script.pas = {{0, [&](DialogPtr d) {
                   zones = NbZonesModele();
                   apercu = TailleApercuModele();
                   Clic(d, 300, 500, shiftKey);
                 }},
                {0, [](DialogPtr d) { Clic(d, 300, 500, 0); }},
                {0, [](DialogPtr d) { Clic(d, 160, 30, shiftKey); }},
                {1, nullptr}};
  EXPECT_TRUE(Lance());
  EXPECT_EQ(zones, 2);
  EXPECT_EQ(apercu, static_cast<int32_t>(ImageBMP().size()));
  EXPECT_EQ(serveur.Chemin(2), "/cgi-bin/template.pl?request=validateareadata&connection=3&value=1");
  EXPECT_FALSE(serveur.Recue(3));
  EXPECT_EQ(alertes, 0);
}

}  // namespace

namespace {

// The template's file goes up whole and comes down without the status line; a refusal gives
// nothing.
TEST(RequetesModele, UploadAndDownloadCarryTheFileBytes) {
  testsupport::ServeurHttps serveur;
  ASSERT_NE(serveur.port, 0);
  testsupport::TempFolder d;
  const std::string octets("TPL\0\x01\x02 end", 11);
  testsupport::WriteFile(d.File("a.tpl"), octets.data(), octets.size());
  EXPECT_TRUE(TeleverseModele(7, d.File("a.tpl").c_str()));
  EXPECT_EQ(serveur.Chemin(1), "/cgi-bin/template.pl?request=uploadtemplate&connection=7");
  EXPECT_EQ(serveur.Corps(1), octets);
  EXPECT_FALSE(TeleverseModele(7, d.File("absent.tpl").c_str()));
  serveur.Reponse("#00 OK\n" + octets, 2);
  Handle h = TelechargeModele(7);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::string(*h, static_cast<size_t>(GetHandleSize(h))), octets);
  DisposeHandle(h);
  serveur.Reponse("#30 No template\n", 3);
  EXPECT_EQ(TelechargeModele(7), nullptr);
}

}  // namespace

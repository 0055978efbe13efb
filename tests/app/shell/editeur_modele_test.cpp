// The online template area editor against the loopback user-space peer: no areas end it, the
// preview and its areas are read, and clicks outside every area send nothing.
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
#include "support/PairDrel.h"
#include "support/TableCles.h"
#include "online/userspace/Drel.h"
#include "online/userspace/MDTable.h"
#include "toolkit/compress/IxelDataCodecs.h"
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

using testsupport::TexteTable;

// A scripted answer of the peer, its plain text inside a JSON string.
std::string Reponse(const char* action, const std::string& param) {
  const std::string json = testsupport::JsonTexte(TexteTable({{"result", "yes"}, {"param", param}}));
  return std::string(R"({"action": ")") + action + R"(", "reply": ")" + json + "\"}";
}

// The answer of a fetch: a picture area and a text area, then the preview.
std::string ReponseZones() {
  const std::string bmp = ImageBMP();
  Handle b = Base64EncodeToHandle(bmp.data(), static_cast<long>(bmp.size()));
  const std::string data(*b);
  DisposeHandle(b);
  const std::string zones =
      TexteTable({{"photo", TexteTable({{"kind", "picture"}, {"info", "Your photo"}, {"top", "20"}, {"left", "20"},
                                        {"bottom", "120"}, {"right", "220"}, {"weight", "1"}})},
                  {"title", TexteTable({{"kind", "text"}, {"info", "The title"}, {"top", "150"}, {"left", "20"},
                                        {"bottom", "190"}, {"right", "400"}, {"weight", "1"}})}});
  const std::string styles = TexteTable({{"title", TexteTable({{"size", "24"}, {"face", "1"}, {"align", "1"}})}});
  return Reponse("setareadatagz",
                 TexteTable({{"data", data}, {"area", zones}, {"styles", styles}, {"invertedContrast", "1"}}));
}

class EditeurModele : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::PairDrel peer;
  testsupport::ScriptDialogue script;
  int alertes = 0;

  IxelAppHooks avant = IxelHooks();
  void SetUp() override {
    ASSERT_NE(peer.port, 0);
    peer.Comptes(R"({"alice": {"password": "pw"}})");
    ASSERT_EQ(DrelLoginAs("alice", "pw"), kDrelOui);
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
  peer.Script("[" + Reponse("setareadatagz", TexteTable({{"invertedContrast", "0"}})) + "]");
  EXPECT_FALSE(Lance());
  EXPECT_EQ(alertes, 1);
  const std::vector<std::string> r = peer.Requetes();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NE(r[1].find(R"("action": "setareadatagz", "pairs": [["data", "name{}\nxsize{620}\nysize{406}\nfileName{}\ndata{}\n"]])"),
            std::string::npos)
      << r[1];
}

// A Shift click and a plain click outside every area, and a Shift click on the text area, send
// nothing; OK validates.
TEST_F(EditeurModele, ClicksOutsideEveryAreaDoNothing) {
  peer.Script("[" + ReponseZones() + "]");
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
  const std::vector<std::string> r = peer.Requetes();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NE(r[2].find(R"("action": "validateareadata", "pairs": [["param", "1"]])"), std::string::npos) << r[2];
  EXPECT_EQ(alertes, 0);
}

}  // namespace

namespace {

// The template's text goes up whole and comes down as the space keeps it; a space without
// a template file gives nothing.
TEST(RequetesModele, UploadAndDownloadCarryTheTemplateText) {
  testsupport::PairDrel peer;
  ASSERT_NE(peer.port, 0);
  peer.Comptes(R"({"alice": {"password": "pw"}})");
  ASSERT_EQ(DrelLoginAs("alice", "pw"), kDrelOui);
  testsupport::TempFolder d;
  const std::string texte = "<template> a & b {x}\n</template>";
  testsupport::WriteFileText(d.File("a.tpl"), texte);
  EXPECT_TRUE(TeleverseModele(1, d.File("a.tpl").c_str()));
  EXPECT_NE(peer.Requetes().back().find(R"("id": "alice~")"), std::string::npos);
  EXPECT_FALSE(TeleverseModele(1, d.File("absent.tpl").c_str()));
  Handle h = TelechargeModele(1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::string(*h, static_cast<size_t>(GetHandleSize(h))), texte);
  DisposeHandle(h);
  peer.Script(R"([{"action": "downloadtemplate", "reply": "result{no}\n"}])");
  EXPECT_EQ(TelechargeModele(1), nullptr);
}

}  // namespace

// The support mail dialog driven through the event queue: its refusals and where they leave
// the keyboard, Internet.cfg rewritten on every close, the archive folder's files listed,
// removable and sent in a zip archive to a loopback server, and a failed archive keeping the
// dialog open, and the body's scroll bar stepping the text.
#include "app/shell/CourrierSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/DialoguesApplication.h"
#include "app/shell/Menus.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "support/DialogScript.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/ServeurHttps.h"
#include "support/TempFolder.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

using testsupport::ReadFileText;
using testsupport::RunProgram;

class CourrierSupport : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::DossierUtilisateur utilisateur;
  ServicesDialogues services{};
  testsupport::ScriptDialogue script;
  int alertes = 0;

  void SetUp() override {
    services = *static_cast<const ServicesDialogues*>(TableServicesDialogues().courante);
    InstalleServicesDialogues(ServicesDialogues{});  // warnings kept, not shown
    ResetServicesDialogues();
    utilisateur.Installe();
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstalleServicesDialogues(services);
    utilisateur.Retire();
  }
  // Runs the dialog on the script; other dialogs (the alerts) are answered with their item 1.
  void Lance(const DemandeCourrier& demande) {
    Script();
    DialogueCourrierSupport(demande);
  }
  void Script() {
    SetDialogScript(
        [](DialogPtr d, void* user) -> int16_t {
          auto* self = static_cast<CourrierSupport*>(user);
          ContexteDialogue* ctx = ContexteScriptDeFenetre(&d->window);
          if (ctx == nullptr || ctx->dialogId != kDialogueCourrier) {
            self->alertes++;
            return 1;
          }
          return testsupport::JoueScriptDialogue(d, &self->script);
        },
        this);
  }
  static void Tape(const char* text) {
    for (const char* c = text; *c; c++) PostEventFull(keyDown, static_cast<uint8_t>(*c), activeFlag, TickCount(), nullptr);
  }
  static std::string Champ(DialogPtr d, int16_t item) {
    char t[1024];
    GetTexteStyleItemBrut(d, item, t, sizeof t);
    return t;
  }
};

// Three characters are refused with entry 29 and the keyboard in the text; a sender without a
// dot with entry 25 and the keyboard in the sender's field, its text selected. Cancel still
// rewrites Internet.cfg.
TEST_F(CourrierSupport, RefusalsKeepTheDialogOpenWithTheKeyboardInTheField) {
  std::string avertissement1, avertissement2;
  int16_t clavier1 = 0, clavier2 = 0;
  int32_t selection = -1;
  script.pas = {{1, [](DialogPtr d) {
                   SetTexteStyleItem(d, 3, "me@example.org");
                   SetTexteStyleItem(d, 4, "Help");
                   ActiveTexteStyleItem(d, 5);
                   Tape("abc");
                 }},
                {1, [&](DialogPtr d) {
                   avertissement1 = GetDernierAvertissement();
                   clavier1 = GetChampClavierCourrier();
                   EXPECT_EQ(Champ(d, 5), "abc");
                   SetTexteStyleItem(d, 3, "me@example");
                   Tape("d");
                 }},
                {2, [&](DialogPtr d) {
                   avertissement2 = GetDernierAvertissement();
                   clavier2 = GetChampClavierCourrier();
                   TEHandle te = GetTexteStyleActif(d);
                   selection = te ? (*te)->selEnd - (*te)->selStart : -1;
                 }}};
  DemandeCourrier demande;
  Lance(demande);
  EXPECT_EQ(avertissement1, GetChaineListe1004(29));
  EXPECT_EQ(clavier1, 5);
  EXPECT_EQ(avertissement2, GetChaineListe1004(25));
  EXPECT_EQ(clavier2, 3);
  EXPECT_EQ(selection, 10);
  EXPECT_EQ(GetNbAvertissements(), 2);
  const std::string cfg = ReadFileText(utilisateur.Fichier("Internet.cfg"));
  EXPECT_NE(cfg.find("DebutInternet"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("EMail \"me@example\""), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("CopyToSelf 0"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("FinInternet"), std::string::npos) << cfg;

  // The address comes back at the next opening, the keyboard then in the subject.
  script = testsupport::ScriptDialogue{};
  int16_t clavier = 0;
  std::string adresse;
  script.pas = {{2, [&](DialogPtr d) {
                   clavier = GetChampClavierCourrier();
                   adresse = Champ(d, 3);
                 }}};
  Lance(demande);
  EXPECT_EQ(adresse, "me@example");
  EXPECT_EQ(clavier, 4);
}

// Of 25 files the first 20 not larger than 20971519 bytes are listed; the user removes one and
// the other 19 reach the server in an archive that unzip finds sound.
TEST_F(CourrierSupport, TheArchiveFolderSendsTheListedFilesInASoundArchive) {
  testsupport::TempFolder secours;
  for (int i = 0; i < 25; i++) {
    char nom[32];
    std::snprintf(nom, sizeof nom, "SOS-%02d.vor", i);
    const std::string chemin = secours.File(nom);
    testsupport::WriteFileText(chemin, std::string("score ") + nom);
    // Two files one byte too large, one at the limit.
    const off_t taille = i == 3 || i == 7 ? 20971520 : i == 5 ? 20971519 : 0;
    if (taille) {
      ASSERT_EQ(truncate(chemin.c_str(), taille), 0);
    }
  }
  const std::vector<std::string> fichiers = FichiersArchiveCourrier(secours.path.c_str());
  ASSERT_EQ(fichiers.size(), 20u);
  EXPECT_EQ(fichiers.front(), secours.File("SOS-00.vor"));
  EXPECT_EQ(fichiers[3], secours.File("SOS-04.vor"));
  EXPECT_EQ(fichiers[4], secours.File("SOS-05.vor"));
  EXPECT_EQ(fichiers.back(), secours.File("SOS-21.vor"));

  testsupport::ServeurHttps serveur;
  ASSERT_NE(serveur.port, 0);
  std::vector<std::string> lignes;
  std::string retire;
  // The capture button (disabled without a capture) clicks nothing; the list's middle is row 3.
  script.pas = {{13, [&](DialogPtr) {
                   for (int16_t i = 0; i < NbPiecesJointesCourrier(); i++) lignes.push_back(GetPieceJointeCourrier(i));
                 }},
                {8, nullptr},
                {11, [&](DialogPtr) { retire = GetPieceJointeCourrier(3); }},
                {1, [&](DialogPtr d) {
                   SetTexteStyleItem(d, 3, "me@example.org");
                   SetTexteStyleItem(d, 5, "It stopped.");
                 }}};
  DemandeCourrier demande;
  demande.subject = "Crash";
  demande.archiveFolder = secours.path.c_str();
  demande.attachmentsAllowed = true;
  demande.forced = true;
  Lance(demande);
  EXPECT_EQ(lignes, fichiers);
  ASSERT_TRUE(serveur.Recue(1));
  EXPECT_EQ(serveur.Chemin(1), "/cgi-bin/mailer3.pl?FORCED=support");
  const std::string corps = serveur.Corps(1);
  testsupport::WriteFileText(serveur.dossier.File("mail.txt"), corps);
  const std::string zip = serveur.dossier.File("archive.zip");
  ASSERT_EQ(RunProgram({"python3", "-c",
                        "import sys, email\n"
                        "m = email.message_from_binary_file(open(sys.argv[1], 'rb'))\n"
                        "p = m.get_payload()[1]\n"
                        "assert p.get_filename().startswith('archive_'), p.get_filename()\n"
                        "open(sys.argv[2], 'wb').write(p.get_payload(decode=True))\n",
                        serveur.dossier.File("mail.txt"), zip}),
            0);
  EXPECT_EQ(RunProgram({"unzip", "-tq", zip}, serveur.dossier.File("t.out")), 0) << ReadFileText(serveur.dossier.File("t.out"));
  ASSERT_EQ(RunProgram({"unzip", "-Z1", zip}, serveur.dossier.File("l.out")), 0);
  const std::string noms = ReadFileText(serveur.dossier.File("l.out"));
  int n = 0;
  for (char c : noms) n += c == '\n';
  EXPECT_EQ(n, 19) << noms;
  EXPECT_EQ(retire, secours.File("SOS-04.vor"));
  EXPECT_EQ(noms.find("SOS-04"), std::string::npos);
  EXPECT_EQ(noms.find("SOS-03"), std::string::npos);
  EXPECT_NE(noms.find("SOS-05.vor\n"), std::string::npos);
  // Nothing of the send is left in the temporary folder.
  char temp[kIxelPathBufferSize] = "";
  GetTemporaryFolderPath(temp, sizeof temp);
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(temp, ec))
    EXPECT_NE(e.path().filename().string().rfind("mail_", 0), 0u) << e.path();
}

// A mail to an address (a theme's author) opens the program's form with the subject; sent, it
// goes to the mailer with that address as its recipient.
TEST_F(CourrierSupport, AMailToAnAddressOpensTheFormAndGoesToThatAddress) {
  testsupport::ServeurHttps serveur;
  ASSERT_NE(serveur.port, 0);
  std::string sujet;
  script.pas = {{1, [&](DialogPtr d) {
    sujet = Champ(d, 4);
    SetTexteStyleItem(d, 3, "me@example.org");
    SetTexteStyleItem(d, 5, "A question about the colours.");
  }}};
  Script();
  EnvoieCourrier("author@example.org", "About your skin");
  EXPECT_EQ(sujet, "About your skin");
  ASSERT_TRUE(serveur.Recue(1));
  EXPECT_EQ(serveur.Chemin(1), "/cgi-bin/mailer3.pl?MAIL=author%40example.org");
  EXPECT_NE(serveur.Corps(1).find("A question about the colours."), std::string::npos);
}

// An attachment that cannot be added: "Error creating zip archive", nothing sent, and the
// dialog stays open with the typed text.
TEST_F(CourrierSupport, AFailedArchiveKeepsTheDialogAndItsText) {
  testsupport::ServeurHttps serveur;
  ASSERT_NE(serveur.port, 0);
  testsupport::TempFolder d;
  std::string texte;
  int alertesVues = -1;
  script.pas = {{1, [](DialogPtr dlg) {
                   SetTexteStyleItem(dlg, 3, "me@example.org");
                   SetTexteStyleItem(dlg, 4, "Help");
                   SetTexteStyleItem(dlg, 5, "Please look at this.");
                 }},
                {2, [&](DialogPtr dlg) {
                   texte = Champ(dlg, 5);
                   alertesVues = alertes;
                 }}};
  DemandeCourrier demande;
  demande.extraFolder = d.path.c_str();
  demande.extraName = "gone.txt";
  demande.attachmentsAllowed = true;
  Lance(demande);
  EXPECT_EQ(alertesVues, 1);
  EXPECT_EQ(texte, "Please look at this.");
  EXPECT_FALSE(serveur.Recue(1));
}

// A click on the body's down arrow scrolls the text 4 pixels; one below the thumb a visible
// height. The mouse is up when the click arrives, so the tracking steps once.
TEST_F(CourrierSupport, TheBodysScrollBarStepsTheTextByArrowAndPage) {
  auto decalage = [](DialogPtr d) {
    TEHandle te = TrouveTexteStyleItem(d, 5);
    return te ? (*te)->viewRect.top - static_cast<int32_t>((*te)->destRect.top) : -1;
  };
  auto clique = [](DialogPtr d, int16_t depuisBas) {
    Rect r;
    GetDialogItemRect(d, 6, &r);
    Point p{static_cast<int16_t>(r.bottom - depuisBas), static_cast<int16_t>((r.left + r.right) / 2)};
    p.h = static_cast<int16_t>(p.h - d->window.port.portRect.left + d->window.port.globalOrigin.h);
    p.v = static_cast<int16_t>(p.v - d->window.port.portRect.top + d->window.port.globalOrigin.v);
    UpdatePlatformInputState(0, p, 0);
    PostEventFull(mouseDown, 0, activeFlag | btnState, TickCount(), &p);
    PostEventFull(mouseUp, 0, activeFlag, TickCount(), &p);
  };
  int32_t avant = -1, apresFleche = -1, apresPage = -1, page = 0;
  script.pas = {{9,
                 [](DialogPtr d) {
                   std::string t;
                   for (int i = 0; i < 120; ++i) t += "Line " + std::to_string(i) + "\r";
                   SetTexteStyleItem(d, 5, t.c_str());
                 }},
                {9,
                 [&](DialogPtr d) {
                   avant = decalage(d);
                   clique(d, 6);
                 }},
                {9,
                 [&](DialogPtr d) {
                   apresFleche = decalage(d);
                   clique(d, 40);
                 }},
                {2, [&](DialogPtr d) {
                   apresPage = decalage(d);
                   TEHandle te = TrouveTexteStyleItem(d, 5);
                   page = (*te)->viewRect.bottom - (*te)->viewRect.top;
                 }}};
  Lance(DemandeCourrier{});
  EXPECT_EQ(avant, 0);
  EXPECT_EQ(apresFleche, 4);
  ASSERT_GT(page, 0);
  EXPECT_EQ(apresPage, 4 + page);
}

}  // namespace

// The search window without a display: the melody area's clicks and text, the header's local
// sort, the settings written at closing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/shell/ObservateursShell.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/ObservateursMoteur.h"
#include "online/search/ApercuRecherche.h"
#include "online/search/FenetreRecherche.h"
#include "online/search/RechercheQuintle.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "support/ScriptPopup.h"
#include "support/ServeurHttps.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/resources/IxelResources.h"

namespace fenetre_recherche_test {

class FenetreRecherche : public ::testing::Test {
 protected:
  void SetUp() override {
    InstalleObservateursMoteur();
    InstalleObservateursModele();
    ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    ASSERT_GT(ref, 0);
    // The window's settings at their defaults: no file of another test.
    SupprimeFichierApplication("TessaroQuintle.cfg");
  }
  void TearDown() override {
    FermeFenetreRecherche();
    SupprimeFichierApplication("TessaroQuintle.cfg");
    CloseResFile(ref);
  }
  int16_t ref = 0;
};

TEST_F(FenetreRecherche, MelodyTextClicksAndLimits) {
  OuvreFenetreRecherche(nullptr, "3c1c3eff");
  ASSERT_NE(::FenetreRecherche(), nullptr);
  const auto& m = ReglagesFenetreRecherche().melody;
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].pitch, 60);
  EXPECT_EQ(m[0].ticks, 28 * 630);
  EXPECT_EQ(m[1].pitch, 62);
  EXPECT_EQ(m[1].ticks, 256 * 630);
  Rect barre{}, portee{}, clavier{};
  ASSERT_TRUE(RectsMelodie(&barre, &portee, &clavier));
  // The clear button (the third), then play with an empty melody does nothing.
  ClicFenetreRecherche(2, Point{static_cast<int16_t>(barre.top + 10), static_cast<int16_t>(barre.left + 64 + 10)});
  EXPECT_EQ(NbNotesMelodie(), 0);
  ClicFenetreRecherche(2, Point{static_cast<int16_t>(barre.top + 10), static_cast<int16_t>(barre.left + 32 + 10)});
  EXPECT_FALSE(MelodieApercuJoue());
  EXPECT_EQ(NbNotesApercu(), 0);
  // Two clicks on the staff enter two notes; the melody stops growing at the staff's width.
  const Point sur{static_cast<int16_t>((portee.top + portee.bottom) / 2), static_cast<int16_t>(portee.left + 45)};
  ClicFenetreRecherche(2, sur);
  ClicFenetreRecherche(2, Point{sur.v, static_cast<int16_t>(sur.h + 28)});
  EXPECT_EQ(NbNotesMelodie(), 2);
  for (int i = 0; i < 200; i++) ClicFenetreRecherche(2, Point{static_cast<int16_t>(clavier.top + 20), static_cast<int16_t>(clavier.left + 40)});
  const int32_t plein = NbNotesMelodie();
  EXPECT_EQ(plein, (portee.right - portee.left - 40) / 28);
  ClicFenetreRecherche(2, Point{static_cast<int16_t>(clavier.top + 20), static_cast<int16_t>(clavier.left + 40)});
  EXPECT_EQ(NbNotesMelodie(), plein);
}

// The keyboard is a piano's: thirty-five white keys of one width, the black keys over their
// upper part between them.
TEST_F(FenetreRecherche, TheKeyboardIsLaidOutAsAPiano) {
  OuvreFenetreRecherche(nullptr, nullptr);
  Rect barre{}, portee{}, clavier{};
  ASSERT_TRUE(RectsMelodie(&barre, &portee, &clavier));
  const int w = (clavier.right - clavier.left - 32) / 35;
  const int x0 = clavier.left + 16 + (clavier.right - clavier.left - 32 - 35 * w) / 2;
  const int haut = clavier.top + 10, bas = clavier.bottom - 12;
  struct Cas {
    int x, y;
    int16_t pitch;
  } const cas[] = {{x0 + w / 2, bas, 36},          {x0 + w, haut, 37},          {x0 + w + w / 2, bas, 38},
                   {x0 + 3 * w - 2, haut, 40},        {x0 + 3 * w + w / 2, haut, 41}, {x0 + 34 * w + w / 2, bas, 95},
                   {x0 + 7 * w + w / 2, bas, 48}};
  for (const Cas& c : cas) {
    ClicFenetreRecherche(2, Point{static_cast<int16_t>(c.y), static_cast<int16_t>(c.x)});
    ASSERT_FALSE(ReglagesFenetreRecherche().melody.empty()) << c.x;
    EXPECT_EQ(ReglagesFenetreRecherche().melody.back().pitch, c.pitch) << c.x << "," << c.y;
  }
}

// The candidate note under the mouse: the column stops after the last note, the staff's top band
// and the places beyond the range give none.
TEST_F(FenetreRecherche, TheCandidateNoteIsTheOneAClickWouldEnter) {
  OuvreFenetreRecherche(nullptr, "3c1c3eff");
  Rect barre{}, portee{}, clavier{};
  ASSERT_TRUE(RectsMelodie(&barre, &portee, &clavier));
  const int16_t m = static_cast<int16_t>((portee.top + portee.bottom) / 2 + 8);
  const int x0 = portee.left + 40;
  struct Cas {
    int x, y;
    bool vu;
    int colonne;
    int16_t pitch;
  } const cas[] = {{x0 + 1, m, true, 0, 64},            {x0 + 14 + 1, m - 4, true, 1, 65},
                   {x0 + 14 * 30, m, true, 4, 64},      {x0 + 1, portee.top + 4, false, 0, 0},
                   {x0 - 20, m, false, 0, 0},           {x0 + 1, barre.top + 4, false, 0, 0}};
  for (const Cas& c : cas) {
    int colonne = -9;
    int16_t pitch = -9;
    EXPECT_EQ(CandidatMelodie(Point{static_cast<int16_t>(c.y), static_cast<int16_t>(c.x)}, &colonne, &pitch), c.vu) << c.x << "," << c.y;
    if (!c.vu) continue;
    EXPECT_EQ(colonne, c.colonne) << c.x;
    EXPECT_EQ(pitch, c.pitch) << c.y;
  }
}

TEST_F(FenetreRecherche, AHeaderClickWithAllResultsSortsWithoutARequest) {
  testsupport::ServeurHttps serveur;
  serveur.Script(R"([{"path": "/cgi-bin/quintle/search.pl", "body": "#OK 2\n1|50|h/a.mid|h|a.mid\n2|90|h/b.mid|h|b.mid\n"},
                     {"path": "/cgi-bin/quintle/preview.pl", "status": 404, "body": ""}])");
  OuvreFenetreRecherche(nullptr, nullptr);
  LanceRecherche();
  ASSERT_EQ(GetSessionRecherche().results.size(), 2u);
  EXPECT_EQ(GetSessionRecherche().results[0].identifier, 2);
  const std::string journal = serveur.Journal();
  // The relevance column: the second of the header (after the type's 24 pixels).
  Rect entete{};
  GetDialogItem(::FenetreRecherche(), 6, nullptr, nullptr, &entete);
  ClicFenetreRecherche(6, Point{static_cast<int16_t>(entete.top + 4), static_cast<int16_t>(entete.left + 30)});
  EXPECT_EQ(GetSessionRecherche().results[0].identifier, 1);  // ascending now
  EXPECT_EQ(serveur.Journal().find("search.pl", journal.size()), std::string::npos);
  // The source and report pages go to the desktop's browser, one address each.
  static std::vector<std::string> ouvertes;
  ouvertes.clear();
  SetOpenURLHandler([](const char* url) {
    ouvertes.push_back(url);
    return true;
  });
  SelectionneResultatRecherche(0);
  ClicFenetreRecherche(10, Point{0, 0});
  ClicFenetreRecherche(9, Point{0, 0});
  SetOpenURLHandler(nullptr);
  ASSERT_EQ(ouvertes.size(), 2u);
  EXPECT_EQ(ouvertes[0], "http://h");
  EXPECT_EQ(ouvertes[1], serveur.Hote() + "/cgi-bin/quintle/report.pl?id=1&lang=EN");
}

// The header's columns: a shift-drag moves a column (a drop on the first puts it second), a
// press near a right edge takes the mouse's place as width (16 to 600), the popup at the
// header's left shows or hides a column.
TEST_F(FenetreRecherche, HeaderColumnsMoveResizeAndShowOrHide) {
  OuvreFenetreRecherche(nullptr, nullptr);
  DialogPtr d = ::FenetreRecherche();
  ASSERT_NE(d, nullptr);
  Rect entete{};
  GetDialogItem(d, 6, nullptr, nullptr, &entete);
  const int16_t v = static_cast<int16_t>(entete.top + 4);
  auto global = [&](int16_t h) {
    return Point{static_cast<int16_t>(v - d->window.port.portRect.top + d->window.port.globalOrigin.v),
                 static_cast<int16_t>(h - d->window.port.portRect.left + d->window.port.globalOrigin.h)};
  };
  auto gauche = [&](int p) {
    int h = entete.left;
    for (int i = 0; i < p; ++i)
      if (ColonnesFenetreRecherche()[i].shown) h += ColonnesFenetreRecherche()[i].width;
    return static_cast<int16_t>(h);
  };
  auto genres = [] {
    std::vector<int32_t> g;
    for (int i = 0; i < kNbColonnesRecherche; ++i) g.push_back(ColonnesFenetreRecherche()[i].kind);
    return g;
  };
  ASSERT_EQ(genres(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  for (int p = 0; p < 4; ++p) ASSERT_TRUE(ColonnesFenetreRecherche()[p].shown) << p;
  // Column 3 dropped on column 1, then column 2 (kind 1 now) dropped on column 0.
  UpdatePlatformInputState(shiftKey, global(static_cast<int16_t>(gauche(1) + 4)), 0);
  ClicFenetreRecherche(6, Point{v, static_cast<int16_t>(gauche(3) + 4)});
  EXPECT_EQ(genres(), (std::vector<int32_t>{0, 3, 1, 2, 4, 5, 6, 7, 8}));
  UpdatePlatformInputState(shiftKey, global(static_cast<int16_t>(entete.left + 12)), 0);
  ClicFenetreRecherche(6, Point{v, static_cast<int16_t>(gauche(2) + 4)});
  EXPECT_EQ(genres(), (std::vector<int32_t>{0, 1, 3, 2, 4, 5, 6, 7, 8}));
  // Widths: a press 3 pixels left of column 2's right edge, the mouse then 50 pixels past its left.
  for (const auto& [souris, largeur] : {std::pair{50, 50}, std::pair{2, 16}, std::pair{900, 600}}) {
    UpdatePlatformInputState(0, global(static_cast<int16_t>(gauche(2) + souris)), 0);
    ClicFenetreRecherche(6, Point{v, static_cast<int16_t>(gauche(3) - 3)});
    EXPECT_EQ(ColonnesFenetreRecherche()[2].width, largeur) << souris;
  }
  // The popup lists the nine titles in display order, ticked when shown; the fourth is hidden.
  testsupport::ScriptPopup popup;
  popup.answer = 4;
  SetPopUpMenuScript(testsupport::RepondPopup, &popup);
  UpdatePlatformInputState(0, global(static_cast<int16_t>(entete.left + 2)), 0);
  ClicFenetreRecherche(6, Point{v, static_cast<int16_t>(entete.left + 2)});
  SetPopUpMenuScript(nullptr, nullptr);
  ASSERT_EQ(popup.items.size(), 9u);
  EXPECT_NE(popup.items[0].find('*'), std::string::npos) << popup.items[0];
  EXPECT_FALSE(ColonnesFenetreRecherche()[3].shown);
}

// The type pictures by code, and stars as whole ones and a partial fifth (the cap at 4).
TEST(IconesRecherche, TypesAndStars) {
  const std::pair<int32_t, int16_t> types[] = {{1, 9000}, {6, 9012}, {26, 9010}, {1000, 9005}, {1005, 9011}, {2, 0}, {-1, 0}};
  for (const auto& [code, icone] : types) EXPECT_EQ(IconeTypeRecherche(code), icone) << code;
  struct Cas {
    double v;
    int16_t whole, partial;
  } const cas[] = {{0, 0, 0}, {0.19, 0, 0}, {0.2, 0, 9100}, {1.9, 1, 9103}, {3.6, 3, 9102}, {4, 4, 0}, {9.5, 4, 0}, {-2, 0, 0}};
  for (const Cas& c : cas) {
    int16_t whole = -1, partial = -1;
    EtoilesRecherche(c.v, &whole, &partial);
    EXPECT_EQ(whole, c.whole) << c.v;
    EXPECT_EQ(partial, c.partial) << c.v;
  }
}

std::string gDossierChoisi;
bool ChoisitDossierTest(const char*, char* result, size_t size, IxelPreviewProc, uint64_t) {
  std::snprintf(result, size, "%s", gDossierChoisi.c_str());
  return true;
}

// The options dialog driven step by step: a popup item gets its press alone (the popup's own
// click ends it), other items a whole click; past the last step, Cancel.
struct EtapeOptions {
  int16_t item, choix;
  bool shift;
  std::function<void(DialogPtr)> avant;
};
std::vector<EtapeOptions> gEtapes;
size_t gEtape = 0;
testsupport::ScriptPopup gPopup;
void SourceOptions(DialogPtr d, void*) {
  if (gEtape >= gEtapes.size()) {
    PostDialogItemClick(d, 2);
    return;
  }
  const EtapeOptions& e = gEtapes[gEtape++];
  if (e.avant) e.avant(d);
  gPopup.answer = e.choix;
  const uint16_t touches = e.shift ? shiftKey : 0;
  UpdatePlatformInputState(touches, Point{0, 0}, 0);
  if (e.item != 3 && e.item != 4) {
    PostDialogItemClick(d, e.item);
    return;
  }
  Rect r{};
  GetDialogItemRect(d, e.item, &r);
  Point ou{static_cast<int16_t>((r.top + r.bottom) / 2 - d->window.port.portRect.top + d->window.port.globalOrigin.v),
           static_cast<int16_t>((r.left + r.right) / 2 - d->window.port.portRect.left + d->window.port.globalOrigin.h)};
  PostEventFull(mouseDown, 0, static_cast<uint16_t>(activeFlag | btnState | touches), TickCount(), &ou);
}

// The types fields are popups of sixteen extensions (Shift ticks or clears them all), the save
// folder comes from the folder chooser; both change at once, kept even when the dialog is
// cancelled, while the other fields wait for OK.
TEST_F(FenetreRecherche, TheOptionsPopupsAndFolderChooserChangeAtOnce) {
  testsupport::TempFolder dossier;
  gDossierChoisi = dossier.path;
  IxelAppHooks hooks{};
  hooks.chooseFolderTyped = ChoisitDossierTest;
  InstallIxelHooks(hooks);
  OuvreFenetreRecherche(nullptr, nullptr);
  SetPopUpMenuScript(testsupport::RepondPopup, &gPopup);
  std::vector<std::string> vus;
  auto note = [&](DialogPtr) { vus.push_back(ReglagesFenetreRecherche().filesIncluded + "|" + ReglagesFenetreRecherche().filesExcluded); };
  gEtape = 0;
  gEtapes = {{3, 5, false, nullptr}, {3, 4, false, note}, {4, 5, true, note}, {4, 2, true, note}, {11, 0, false, note},
             {5, 0, false, [](DialogPtr d) { SetTexteItem(d, 5, "20000"); }}};
  SetModalEventSource(SourceOptions, nullptr);
  EXPECT_FALSE(DialogueOptionsRecherche());
  SetModalEventSource(nullptr, nullptr);
  SetPopUpMenuScript(nullptr, nullptr);
  InstallIxelHooks(IxelAppHooks{});
  EXPECT_EQ(vus, (std::vector<std::string>{"mid |", "abc mid |", "abc mid |pdf vor mus abc mid tab kar mod mxl xml s3m tef gtp nwc sty enc ",
                                           "abc mid |"}));
  EXPECT_EQ(gPopup.items.size(), 16u);
  const ReglagesRecherche& r = ReglagesFenetreRecherche();
  EXPECT_EQ(r.filesIncluded, "abc mid ");
  EXPECT_EQ(r.savePath, dossier.path);
  EXPECT_EQ(r.maxResults, 100) << "cancelled: the maximum stays";
}

}  // namespace fenetre_recherche_test

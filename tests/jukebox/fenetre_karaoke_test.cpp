// The karaoke window driven through its modal loop: the lyrics of a tune and its sung syllable,
// the keys (size, centring, tempo, transposition), what closing gives back, and the jukebox
// playing an entry with lyrics through it.
#include "jukebox/FenetreKaraoke.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/layout/CompteurLecture.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "jukebox/CommandesJukebox.h"
#include "jukebox/LectureJukebox.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/ProgrammeJukebox.h"
#include "jukebox/ReglagesKaraoke.h"
#include "support/DialogScript.h"
#include "support/FilesAndPrograms.h"
#include "support/SortiesLecture.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/resources/IxelResources.h"

namespace fenetre_karaoke_test {

const char kAirParoles[] =
    "X:1\nT:Sung Air\nM:4/4\nL:1/4\nQ:1/4=120\nK:C\nCDEF|GABc|\nw:Hel-lo my friend and good night to you\n";

EventRecord Touche(uint8_t c) {
  EventRecord e{};
  e.what = keyDown;
  e.message = c;
  return e;
}

// Half a second of the score played on the test's clock.
void Avance() {
  for (int k = 0; k < 100 && GetPartitionCourante() != nullptr && !GetEtatLecture().finAtteinte.load(); ++k) {
    PlaySequencerStep();
    AdvancePlayClock();
  }
}

class FenetreKaraokeTest : public jukeboxtest::ProgrammeJukebox {
 protected:
  void SetUp() override {
    ProgrammeJukebox::SetUp();
    testsupport::SortieSyntheMuette();
    ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    ASSERT_GT(ref, 0);
    SupprimeFichierApplication("Karaoke.cfg");
    testsupport::WriteFileText(dir.File("chant.abc"), kAirParoles);
    SetReponseConfirmation(false);  // the ABC file as one entry
    ASSERT_GT(AjouteFichierJukebox("chant.abc", false, false), 0);
    SetReponseConfirmation(true);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    StoppeJukebox();
    StoppeLecture(0, 0);
    if (doc != nullptr) FermePartitionTemporaire(doc);
    SupprimeFichierApplication("Karaoke.cfg");
    CloseResFile(ref);
    ProgrammeJukebox::TearDown();
  }
  DocumentPartition* Charge() {
    doc = ChargePartitionEntree(EntreeJukebox(GetListeJukebox(), 0), true);
    return doc;
  }
  int16_t ref = 0;
  DocumentPartition* doc = nullptr;
};

// The tune's lyrics show with the syllable being sung; Page Up stops at 64 points, "c" leaves
// the text flush left, the tempo and transposition keys change them, and closing gives back
// the tempo and transposition 0 and keeps the size in Karaoke.cfg.
TEST_F(FenetreKaraokeTest, TheSungSyllableFollowsAndClosingGivesBackWhatKeysChanged) {
  ASSERT_NE(Charge(), nullptr);
  ASSERT_TRUE(APorteeParolesKaraoke(doc));
  const int16_t tempo = (*doc->currentScore)->tempo;
  int32_t syllabes = 0;
  std::string premiere, plusTard;
  testsupport::ScriptDialogue script{{
      {2, [&](DialogPtr) {
         EXPECT_EQ(NbPorteesKaraoke(), 1);
         EXPECT_NE(TexteParolesKaraoke().find("Hello"), std::string::npos);
         for (int i = 0; i < 12; ++i) {
           const EventRecord haut = Touche(11);
           EXPECT_TRUE(ToucheKaraoke(&haut));
         }
         EXPECT_EQ(TailleCarCouranteKaraoke(), 64);
         const EventRecord c = Touche('c'), droite = Touche(29), monte = Touche(30);
         EXPECT_FALSE(ToucheKaraoke(&c));
         EXPECT_FALSE(ParolesCentreesKaraoke());
         EXPECT_TRUE(ToucheKaraoke(&droite));
         EXPECT_TRUE(ToucheKaraoke(&monte));
         EXPECT_EQ((*doc->currentScore)->tempo, tempo + 1);
         EXPECT_EQ(GetTranspositionJeu(), 1);
         Avance();
       }},
      {2, [&](DialogPtr) {
         int16_t l = 0;
         const int32_t o = SyllabeKaraoke(&l);
         if (o >= 0) ++syllabes, premiere = TexteParolesKaraoke().substr(static_cast<size_t>(o), static_cast<size_t>(l));
         Avance();
         Avance();
       }},
      {1, [&](DialogPtr) {
         int16_t l = 0;
         const int32_t o = SyllabeKaraoke(&l);
         if (o >= 0) ++syllabes, plusTard = TexteParolesKaraoke().substr(static_cast<size_t>(o), static_cast<size_t>(l));
       }},
  }};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_FALSE(FenetreKaraoke(doc, false, false, false));
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(script.pos, 3u);
  EXPECT_EQ(syllabes, 2);
  EXPECT_EQ(premiere, "Hel");
  EXPECT_NE(plusTard, premiere);
  EXPECT_FALSE(IsKaraokeOuvert());
  EXPECT_EQ((*doc->currentScore)->tempo, tempo);
  EXPECT_EQ(GetTranspositionJeu(), 0);
  ReglagesKaraoke r{};
  ReglagesKaraokeDefaut(&r);
  ASSERT_TRUE(LitKaraokeCfg(&r));
  EXPECT_EQ(r.tailleCar, 8);
}

// The play counter drawn over the score while the window played is repainted away on closing:
// the invalidated area holds its box.
TEST_F(FenetreKaraokeTest, ClosingRedrawsTheScoreUnderThePlayCounter) {
  ASSERT_NE(Charge(), nullptr);
  doc->rectVue = Rect{40, 10, 400, 600};
  // What is invalidated from the last turn of the window on.
  testsupport::ScriptDialogue script{{{1, [&](DialogPtr) {
    Avance();
    IxelDrawLogClear();
  }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  FenetreKaraoke(doc, false, false, false);
  SetDialogScript(nullptr, nullptr);
  ASSERT_EQ(script.pos, 1u);
  Rect compteur{};
  GetRectCompteurLecture(doc, &compteur);
  const std::string log = IxelDrawLogText();
  bool couvert = false;
  for (size_t p = log.find("InvalideRect "); p != std::string::npos; p = log.find("InvalideRect ", p + 1)) {
    int l = 0, t = 0, r = 0, b = 0;
    if (std::sscanf(log.c_str() + p, "InvalideRect %d %d %d %d", &l, &t, &r, &b) == 4)
      couvert = couvert || (l <= compteur.left && t <= compteur.top && r >= compteur.right && b >= compteur.bottom);
  }
  EXPECT_TRUE(couvert) << log;
}

// The tempo, size, transposition and volume controls turned with the mouse: to the right
// each takes a value in the upper half of its range, to the left the lower half, applied at
// once; closing gives back the tempo, the volume and transposition 0.
TEST_F(FenetreKaraokeTest, TheValueControlsFollowTheMouse) {
  ASSERT_NE(Charge(), nullptr);
  PartitionHandle score = doc->currentScore;
  PorteeHandle staff = (*score)->staves[0];
  const int16_t tempo = (*score)->tempo, volume = (*staff)->volume;
  struct Cas {
    int16_t item;
    int32_t minimum, maximum;
    std::function<int32_t()> valeur;
  };
  const std::vector<Cas> cas = {
      {5, 10, 400, [&] { return int32_t{(*score)->tempo}; }},
      {8, 0, 8, [] { return int32_t{TailleCarCouranteKaraoke()}; }},
      {11, -24, 24, [] { return GetTranspositionJeu(); }},
      {12, 0, 127, [&] { return int32_t{(*staff)->volume}; }},
  };
  const int16_t tailles[] = {9, 10, 12, 14, 18, 24, 36, 48, 64};
  std::vector<Point> souris(1);
  // A turn's result, checked before the next click.
  auto verifie = [&](const Cas& c, int sens) {
    SCOPED_TRACE(c.item);
    int32_t milieu = (c.minimum + c.maximum) / 2, haut = c.maximum;
    if (c.item == 8) milieu = tailles[milieu], haut = tailles[c.maximum];
    if (sens > 0) EXPECT_GT(c.valeur(), milieu);
    else EXPECT_LT(c.valeur(), milieu);
    EXPECT_LE(c.valeur(), haut);
  };
  std::vector<testsupport::PasDialogue> pas;
  const Cas* avant = nullptr;
  int sensAvant = 0;
  for (const Cas& c : cas) {
    for (const int sens : {1, -1}) {
      pas.push_back({c.item, [&, avant, sensAvant, item = c.item, sens](DialogPtr d) {
                       if (avant != nullptr) verifie(*avant, sensAvant);
                       Rect r{};
                       GetItemRect(d, item, &r);
                       const auto cy = static_cast<int16_t>((r.top + r.bottom) / 2);
                       const auto cx = static_cast<int16_t>((r.left + r.right) / 2);
                       souris[0] = Point{cy, static_cast<int16_t>(cx + sens * 30)};
                       SetSuiviSouris(souris.data(), 1);
                     }});
      avant = &c;
      sensAvant = sens;
    }
  }
  pas.push_back({1, [&, avant, sensAvant](DialogPtr) { verifie(*avant, sensAvant); }});
  testsupport::ScriptDialogue script{pas};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  FenetreKaraoke(doc, false, false, false);
  SetDialogScript(nullptr, nullptr);
  SetSuiviSouris(nullptr, 0);
  EXPECT_EQ((*score)->tempo, tempo);
  EXPECT_EQ((*staff)->volume, volume);
  EXPECT_EQ(GetTranspositionJeu(), 0);
}

// From the jukebox: Escape stops the playlist; item 1 closes the window and the next entry
// plays at the next idle turn.
TEST_F(FenetreKaraokeTest, TheJukeboxPlaysAnEntryWithLyricsThroughTheWindow) {
  testsupport::WriteFileText(dir.File("autre.abc"), "X:1\nT:Other\nM:4/4\nL:1/4\nK:C\nCDEF|\n");
  SetReponseConfirmation(false);
  ASSERT_GT(AjouteFichierJukebox("autre.abc", false, false), 0);
  SetReponseConfirmation(true);
  JukeboxList* l = GetListeJukebox();
  ASSERT_EQ(l->count, 2);
  ASSERT_TRUE(EntreeJukebox(l, 0)->lyrics);
  l->karaoke = 1;
  l->intro = 0;
  SelectionneLigneJukebox(0);
  testsupport::ScriptDialogue echap{{{0, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &echap);
  EXPECT_TRUE(JukeboxJoue());
  EXPECT_EQ(GetDocumentJoueJukebox(), nullptr) << "Escape stops the playlist";
  testsupport::ScriptDialogue ferme{{{1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ferme);
  SelectionneLigneJukebox(0);
  JukeboxJoue();
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(ferme.pos, 1u);
  IdleJukeBox();
  EXPECT_EQ(l->selected, 1) << "the next entry plays";
  EXPECT_NE(GetDocumentJoueJukebox(), nullptr);
}

// Three sung staves show together with the next-staff button, Tab going through them; asked
// for one staff, the window shows the one chosen in the staff chooser without the button, and
// does not open when the chooser is cancelled.
TEST_F(FenetreKaraokeTest, SeveralStavesAreCycledByTab) {
  testsupport::WriteFileText(dir.File("trio.abc"),
                             "X:1\nT:Trio\nM:4/4\nL:1/4\nK:C\nV:1\nCDEF|\nw:a b c d\nV:2\nEFGA|\nw:e f g h\nV:3\nGABc|\nw:i j k l\n");
  SetReponseConfirmation(false);
  ASSERT_GT(AjouteFichierJukebox("trio.abc", false, false), 0);
  SetReponseConfirmation(true);
  doc = ChargePartitionEntree(EntreeJukebox(GetListeJukebox(), 1), true);
  ASSERT_NE(doc, nullptr);
  std::vector<int16_t> courantes;
  testsupport::ScriptDialogue trois{{{1, [&](DialogPtr) {
    EXPECT_EQ(NbPorteesKaraoke(), 3);
    EXPECT_TRUE(BoutonPorteeSuivanteKaraoke());
    const EventRecord tab = Touche(9);
    for (int i = 0; i < 3; ++i) {
      courantes.push_back(PorteeCouranteKaraoke());
      EXPECT_FALSE(ToucheKaraoke(&tab));
    }
    courantes.push_back(PorteeCouranteKaraoke());
  }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &trois);
  FenetreKaraoke(doc, false, false, false);
  EXPECT_EQ(courantes, (std::vector<int16_t>{0, 1, 2, 0}));
  const DialogHooks avant = GetDialogHooks();
  DialogHooks h = avant;
  // The chooser offers the three sung staves and the user takes the second.
  h.choixPortees = [](DocumentPartition* d, bool multiple, bool, bool, bool (*filter)(PorteeHandle), int16_t) {
    PartitionHandle s = d->currentScore;
    int16_t offertes = 0;
    for (int16_t i = 0; i < (*s)->staffCount; ++i) {
      PorteeHandle p = (*s)->staves[i];
      const bool offerte = filter != nullptr && filter(p);
      (*p)->value8a = offerte && ++offertes == 2 ? 1 : 0;
    }
    return !multiple && offertes == 3;
  };
  InstallDialogHooks(h);
  testsupport::ScriptDialogue une{{{1, [&](DialogPtr) {
    EXPECT_EQ(NbPorteesKaraoke(), 1);
    EXPECT_FALSE(BoutonPorteeSuivanteKaraoke());
    EXPECT_NE(TexteParolesKaraoke().find('e'), std::string::npos) << TexteParolesKaraoke();
  }}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &une);
  FenetreKaraoke(doc, false, false, true);
  EXPECT_EQ(une.pos, 1u);
  h.choixPortees = [](DocumentPartition*, bool, bool, bool, bool (*)(PorteeHandle), int16_t) { return false; };
  InstallDialogHooks(h);
  testsupport::ScriptDialogue aucune{{{1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &aucune);
  EXPECT_FALSE(FenetreKaraoke(doc, false, false, true));
  EXPECT_EQ(aucune.pos, 0u) << "a cancelled chooser opens no window";
  InstallDialogHooks(avant);
}

}  // namespace fenetre_karaoke_test

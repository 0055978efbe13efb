// The document information report: its headings and styles, the indentation of its blocks,
// the staves' counts and the play-order table cut after 199 positions.
#include "app/shell/InfosDocument.h"
#include "engine/language/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/files/OrdreLecture.h"
#include "engine/score/Document.h"
#include "app/shell/VisualiseurTexte.h"
#include "support/DialogScript.h"
#include "support/DrawingPort.h"
#include "support/ScoreFixture.h"
#include "support/TexteLignes.h"
#include "support/ScoreHelpers.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "support/TempFolder.h"

namespace {

class InfosDocument : public ScoreFixture {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;

  void SetUp() override {
    MakeScore(125);
    doc = NouvelEnregistrementDocument();
    doc->currentScore = score;
    std::snprintf(doc->title, sizeof doc->title, "Song");
  }
  void TearDown() override {
    if ((*score)->barActions) IxelDisposeHandle((*score)->barActions);
    if ((*score)->playOrder) IxelDisposeHandle((*score)->playOrder);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    ScoreFixture::TearDown();
  }

  // The report's text with its line ends as '\n'; the record's style at a text when asked.
  std::string Rapport(int16_t selector, std::string* title = nullptr, const char* at = nullptr,
                      TextStyle* style = nullptr) {
    char t[256];
    TEHandle te = ConstruitInfosDocument(doc, selector, t);
    if (te == nullptr) return "(none)";
    Handle h = TEGetText(te);
    std::string s(*h, static_cast<size_t>((*te)->length));
    if (at && style) {
      int16_t height, ascent;
      TEGetStyle(static_cast<int32_t>(s.find(at)), style, &height, &ascent, te);
    }
    TEDispose(te);
    if (title) *title = t;
    for (char& c : s)
      if (c == '\r') c = '\n';
    return s;
  }

  void UneActionMesure() {
    (*score)->barActions = IxelNewHandleClear(sizeof(ActionMesure), FourCC("T098"));
    reinterpret_cast<ActionMesure*>(*(*score)->barActions)->Bar = 124;
    (*score)->barActionCount = 1;
  }
};

bool Contient(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// A score read back from its file is named and timed at its tempo (8 quarters at 120: 4 s).
TEST_F(InfosDocument, AScoreReadFromItsFileIsTimedAtItsTempo) {
  testsupport::TempFolder dossier;
  DocumentPartition* d = NouvelEnregistrementDocument();
  PartitionHandle s = NouvellePartition(d);
  (*s)->tempo = 120;  // a new score's own tempo is 60
  PorteeHandle p = CreePorteeAvecClef(s, TypePorteeNotation, 1, false);
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(InsereEvenement(p, i));
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*p)->events) + i, static_cast<int8_t>(60 + i), 40320);
  }
  const std::string chemin = dossier.File("lu.vor");
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
  ASSERT_TRUE(WriteNativeScore(d, false, 0, 0, false, false));
  CloseFile();
  DocumentPartition* lu = NouvelEnregistrementDocument();
  NouvellePartition(lu);
  std::snprintf(lu->title, sizeof lu->title, "lu.vor");
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "rb"));
  ASSERT_TRUE(LitFichierPartition(lu, true, false, false));
  CloseFile();
  DocumentPartition* garde = doc;
  doc = lu;
  const std::string r = Rapport(0);
  doc = garde;
  EXPECT_TRUE(Contient(r, "Document: lu.vor")) << r;
  EXPECT_TRUE(Contient(r, "Length: 0 min 04 s")) << r;
  for (DocumentPartition* x : {d, lu}) {
    while (x->scoreCount > 0) SupprimePartitionDuDocument(x, x->scores[0]);
    LibereChampsFichierDocument(&x->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(x));
  }
}

// Selector 6: the memory heading alone, in the heading style, and not a figure after it.
TEST_F(InfosDocument, TheMemorySelectorGivesOneHeadingAndNoFigures) {
  std::string titre;
  TextStyle titreStyle{}, texteStyle{};
  const std::string r = Rapport(6, &titre, "Memory", &titreStyle);
  EXPECT_EQ(titre, "Information: Song");
  EXPECT_EQ(r, "\n1) Memory\n     ");
  EXPECT_EQ(titreStyle.face, 1 | 4);
  EXPECT_EQ(titreStyle.size, 10);
  Rapport(-1, nullptr, "Number of staves", &texteStyle);
  EXPECT_EQ(texteStyle.face, 0);
  EXPECT_EQ(texteStyle.size, 12);
  // Every section in order, the memory total last.
  const std::string tout = Rapport(-1);
  const char* titres[] = {"1) General", "2) Staves", "3) Measures and repeats", "4) Instruments",
                          "5) MIDI channels", "6) Accordions and lists", "7) Memory\n     Memory used: "};
  size_t at = 0;
  for (const char* t : titres) {
    const size_t p = tout.find(t, at);
    EXPECT_NE(p, std::string::npos) << t << "\n" << tout;
    if (p != std::string::npos) at = p;
  }
  EXPECT_EQ(Rapport(2).find("1) Measures and repeats\n     No repeats or jumps\n"), 1u);
}

// 250 positions: the runs up to position 199, then the line of dots.
TEST_F(InfosDocument, APlayOrderOf250PositionsStopsAfter199) {
  UneActionMesure();
  const char* ordre = "1-125,1-125";
  ASSERT_TRUE(SetOrdreJeuTexte(score, ordre, static_cast<int32_t>(std::strlen(ordre)), nullptr));
  ASSERT_EQ((*score)->playOrderCount, 250);
  (*score)->playOrderValue = 1;  // a list given as text stays as it is
  const std::string r = Rapport(2);
  EXPECT_TRUE(Contient(r, "\n     Repeats and jumps: 1\n          Bar 125: ")) << r;
  // The action's line is its sentence from the bar actions' texts.
  reinterpret_cast<ActionMesure*>(*(*score)->barActions)->Action = 1;
  const std::string dc = Rapport(2);
  EXPECT_TRUE(Contient(dc, std::string("\n          Bar 125: ") + GetChaineListe(1064, 16) + ".")) << dc;
  EXPECT_TRUE(Contient(r, "\n     Number of measures: 125\n     Number of played positions: 250\n"
                          "     Played positions and their measures:\n"
                          "     1-125  1-125\n     126-199  1-74\n     ...          ...\n"))
      << r;
}

// A staff without events counts 0 notes and lists no short measures; inside a staff's block
// (level 2) each line starts with 10 blanks.
TEST_F(InfosDocument, StaffBlocksAreIndentedTenBlanksAndAnEmptyStaffHasNoNotes) {
  PorteeHandle vide = AddStaff();
  std::snprintf((*vide)->name, sizeof (*vide)->name, "Empty");
  PorteeHandle pleine = AddStaff({{60, 480}, {255, 480}, {62, 480}});
  std::snprintf((*pleine)->name, sizeof (*pleine)->name, "Full");
  const std::string r = Rapport(1);
  EXPECT_TRUE(Contient(r, "\n     Staff: Empty\n          Shown staff\n          Events: 0\n          Notes: 0\n"))
      << r;
  EXPECT_TRUE(Contient(r, "\n     Staff: Full\n          Shown staff\n          Events: 3\n          Notes: 2\n"))
      << r;
  EXPECT_FALSE(Contient(r, "Short measure rests"));
  // A measure rest shorter than its 4/4 measure is listed by its measure number.
  AddStaff({{HauteurSilenceMesure, kTicksRonde}, {HauteurSilenceMesure, kTicksRonde / 4}, {60, kTicksRonde * 3 / 4}});
  EXPECT_TRUE(Contient(Rapport(1), "\n          Short measure rests in the measures: 2 \n")) << Rapport(1);
  EXPECT_TRUE(Contient(r, "\n     Events in all: 3\n     Memory of the events: 306 bytes\n")) << r;
  // Every line between a staff's name and the next is at level 2 or back at level 1.
  const size_t debut = r.find("Staff: Empty");
  for (size_t p = r.find('\n', debut); p != std::string::npos && p + 1 < r.size(); p = r.find('\n', p + 1)) {
    const std::string ligne = r.substr(p + 1, r.find('\n', p + 1) - p - 1);
    if (ligne.empty() || ligne.find_first_not_of(' ') == std::string::npos) continue;
    const size_t blancs = ligne.find_first_not_of(' ');
    EXPECT_TRUE(blancs == 10 || (blancs == 5 && (ligne.rfind("     Staff: ", 0) == 0 || ligne.rfind("     Events in", 0) == 0 ||
                                                 ligne.rfind("     Memory of", 0) == 0)))
        << "[" << ligne << "]";
  }
}

}  // namespace

// A report longer than the viewer scrolls with the viewer's scroll bar; the record comes back
// to its own port when the viewer closes.
TEST(VisualiseurTexte, ALongReportScrollsWithTheScrollBar) {
  RessourcesApplication res;
  testsupport::CurrentDrawingPort port(200, 200);
  TEHandle te = testsupport::TexteDeLignes(Rect{0, 0, 100, 300}, 200, "Line ");
  ASSERT_NE(te, nullptr);
  PortRecord* avant = (*te)->port;
  auto barre = [](DialogPtr d) {
    int16_t genre = 0;
    Handle h = nullptr;
    Rect zone;
    GetDialogItem(d, 3, &genre, &h, &zone);
    return reinterpret_cast<ControlHandle>(h);
  };
  int32_t maximum = 0, decalage = 0, valeur = 0;
  testsupport::ScriptDialogue script;
  // A click in the scroll bar's track, then OK.
  script.pas = {{3, [&](DialogPtr d) {
                   ASSERT_NE(barre(d), nullptr);
                   maximum = GetControl32BitMaximum(barre(d));
                 }},
                {1, [&](DialogPtr d) {
                   decalage = (*te)->viewRect.top - (*te)->destRect.top;
                   valeur = GetControlValue(barre(d));
                 }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  AfficheTexteVisualiseur(te, "Report", 65000);
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(script.pos, 2u);
  EXPECT_GT(maximum, 1000) << "200 lines are taller than the viewer";
  EXPECT_GT(valeur, 0);
  EXPECT_EQ(decalage, valeur) << "the text shows the scroll bar's place";
  EXPECT_EQ((*te)->port, avant);
  TEDispose(te);
}

#include "engine/chordlines/LigneAccordsPortee.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/editing/EditionParoles.h"
#include "engine/score/Armure.h"
#include "engine/score/Evenements.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

constexpr int32_t kNoire = 40320, kMesure = 161280;

class LigneAccordsPortee : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(4);
    InstalleLigneAccordsPortee();
  }
  void TearDown() override {
    InstalleRappelsLigneAccords(RappelsLigneAccords{});
    for (PorteeHandle s : staves) {
      DisposeTextBlocks(s);
      (*s)->chordCache = IxelDisposeHandle((*s)->chordCache);
    }
    ScoreFixture::TearDown();
  }
  // A staff of quarter notes with a chord-name line whose places are its notes.
  PorteeHandle Portee(std::initializer_list<Evt> notes) {
    PorteeHandle s = AddStaff(notes);
    (*s)->fichier.IsChord = 1;
    (*s)->secondTextLine = 1;
    return s;
  }
  static std::vector<EntreeAccordPortee> Entrees(PorteeHandle s) {
    int32_t n = 0;
    const EntreeAccordPortee* e = CellulesAccords(s, &n);
    return std::vector<EntreeAccordPortee>(e, e + n);
  }
  static std::string Texte(PorteeHandle s, int16_t mesure) {
    char t[512];
    GetTextBlockPlain(s, 2, mesure, 0, t, nullptr);
    return t;
  }
};

TEST(EtiquettesAccord, TagsAreRemovedAndTheirValuesRead) {
  struct Cas {
    const char* texte;
    const char* symbole;
    int16_t octave, arpege, renversement;
  } cas[] = {
      {"[o3]C", "C", 3, 10, -1},        {"[O2a-30]Am", "Am", 2, -30, -1}, {"[r1]F", "F", 4, 10, 1},
      {"[i 2]G7", "G7", 4, 10, 2},      {"[o!a!]D", "D", 4, 7, -1},      {"[a=5]E", "E", 4, -5, -1},
      {"[x9]B", "B", 4, 10, -1},        {"[o99]C", "C", 9, 10, -1},      {"C[o3", "C", 3, 10, -1},
      {"[]Dm", "Dm", 4, 10, -1},        {"[r]E", "E", 4, 10, -1},        {"[o2][r3]C", "C", 2, 10, 3},
  };
  for (const Cas& c : cas) {
    char s[64];
    std::strcpy(s, c.texte);
    int16_t octave = 4, arpege = 10, renversement = -1;
    if (std::strstr(c.texte, "!") != nullptr) octave = 6, arpege = 10;
    LitEtiquettesAccord(s, &octave, &arpege, &renversement, 7);
    EXPECT_STREQ(s, c.symbole) << c.texte;
    EXPECT_EQ(octave, c.octave) << c.texte;
    EXPECT_EQ(arpege, c.arpege) << c.texte;
    EXPECT_EQ(renversement, c.renversement) << c.texte;
  }
}

TEST_F(LigneAccordsPortee, TheCacheReadsTagsSlashesAndExtensions) {
  PorteeHandle s = Portee({{60, kNoire}, {62, kNoire}, {64, kNoire}, {65, kNoire},
                           {60, kNoire}, {62, kNoire}, {64, kNoire}, {65, kNoire}});
  ASSERT_GE(InsertTextBlock(s, 0, 0, 2, "[o3]C [r1]C F\\A G_", nullptr), 0);
  ASSERT_GE(InsertTextBlock(s, 1, 0, 2, "[o!]F/A Xq  C", nullptr), 0);
  const std::vector<EntreeAccordPortee> e = Entrees(s);
  ASSERT_EQ(e.size(), 16u);  // the empty measures have their beats
  // The octave tag holds for the following symbols; root C in octave 3 is 36.
  EXPECT_EQ(e[0].octave, 3);
  EXPECT_EQ(e[0].hauteurs[0], 36);
  EXPECT_STREQ(e[0].accord.name, "C");
  // The inversion tag is this symbol's alone.
  EXPECT_EQ(e[1].renversement, 1);
  EXPECT_EQ(e[1].accord.Inversion, 1);
  EXPECT_NE(e[1].hauteurs[0], 36);
  EXPECT_EQ(e[2].renversement, -1);
  // Stored with a backslash or a slash, F over A: the same chord, named with a slash.
  EXPECT_STREQ(e[2].accord.name, "F/A");
  EXPECT_STREQ(e[4].accord.name, "F/A");
  EXPECT_EQ(e[2].accord.Inversion, e[4].accord.Inversion);
  EXPECT_NE(e[2].accord.Inversion, 0);
  EXPECT_EQ(e[2].hauteurs[0] % 12, 9);  // A sounds lowest
  EXPECT_EQ(e[3].extension, 1);
  EXPECT_EQ(e[4].octave, 4);
  EXPECT_EQ(e[4].hauteurs[0], e[2].hauteurs[0] + 12);  // octave 4 again
  // An unreadable symbol and an empty place keep their entries without a chord.
  EXPECT_EQ(e[5].accord.RootNote, 255);
  EXPECT_EQ(e[5].hauteurs[0], -1);
  EXPECT_EQ(e[6].accord.RootNote, 255);
  EXPECT_STREQ(e[7].accord.name, "C");
  EXPECT_EQ(e[7].temps, kMesure + 3 * kNoire);
  EXPECT_EQ(e[7].mesure, 1);
  EXPECT_EQ(e[7].syllabe, 3);
  EntreeAccordPortee t{};
  EXPECT_EQ(GetEntreeAccordAuTemps(s, kMesure + 1, 2 * kNoire, &t), 1);
  EXPECT_EQ(t.syllabe, 1);
  EXPECT_EQ(GetEntreeAccordAuTemps(s, kMesure + 1, 10, &t), 0);
  EXPECT_EQ(GetEntreeAccordAuTemps(s, kMesure + 1, -1, &t), 1);
  EXPECT_EQ(t.syllabe, 1);
}

TEST_F(LigneAccordsPortee, TheAutomaticLineNamesTheNotesOfEachWindow) {
  // C E G C, A C E A, F A C F, G B D F: one name per measure covering its four places.
  PorteeHandle s = Portee({{60, kNoire}, {64, kNoire}, {67, kNoire}, {72, kNoire},
                           {57, kNoire}, {60, kNoire}, {64, kNoire}, {69, kNoire},
                           {53, kNoire}, {57, kNoire}, {60, kNoire}, {65, kNoire},
                           {55, kNoire}, {59, kNoire}, {62, kNoire}, {65, kNoire}});
  ReglagesFichierPortee& f = (*s)->fichier;
  f.IsAutoChord = 1, f.IsAutoChordOnePerBar = 1, f.AutoChordNumberOfNotes = 4, f.AutoChordComputationMode = 1;
  const std::vector<EntreeAccordPortee> e = Entrees(s);
  ASSERT_EQ(e.size(), 16u);
  EXPECT_EQ(Texte(s, 0), "C ");
  EXPECT_EQ(Texte(s, 1), "Am ");
  EXPECT_EQ(Texte(s, 2), "F ");
  EXPECT_EQ(Texte(s, 3), "G7 ");
  EXPECT_EQ((*s)->editingState, 1);
  // Up to date: a second reading generates nothing, an edit of the staff makes it again.
  DeleteTextBlockByKey(s, 2);
  LibereListeAccordsPortee(s);
  Entrees(s);
  EXPECT_EQ(Texte(s, 0), "");
  RazEditionPortee(s);
  LibereListeAccordsPortee(s);
  Entrees(s);
  EXPECT_EQ(Texte(s, 0), "C ");
  // Without one name per measure each note names its own window: a single A is an A chord.
  f.IsAutoChordOnePerBar = 0;
  RazEditionPortee(s);
  LibereListeAccordsPortee(s);
  Entrees(s);
  const std::string m1 = Texte(s, 1);
  EXPECT_EQ(m1.rfind("A ", 0), 0u) << m1;
  EXPECT_EQ(std::count(m1.begin(), m1.end(), ' '), 4) << m1;
}

TEST_F(LigneAccordsPortee, TypedSymbolsFollowATranspositionOnlyWhenTheStaffSaysSo) {
  PorteeHandle suit = Portee({{60, kMesure}});
  PorteeHandle reste = Portee({{60, kMesure}});
  PorteeHandle autoLigne = Portee({{60, kNoire}, {64, kNoire}, {67, kNoire}, {72, kNoire}});
  (*suit)->fichier.IsAutoTranspose = 1;
  (*autoLigne)->fichier.IsAutoTranspose = 1;
  (*autoLigne)->fichier.IsAutoChord = 1;
  (*autoLigne)->fichier.IsAutoChordOnePerBar = 1;
  ASSERT_GE(InsertTextBlock(suit, 0, 0, 2, "[o3]C/E", nullptr), 0);
  ASSERT_GE(InsertTextBlock(reste, 0, 0, 2, "C/E", nullptr), 0);
  Entrees(autoLigne);
  const std::string avant = Texte(autoLigne, 0);
  ArmureRecord cle{};
  InitArmure(0, 1, &cle);
  TransposeAccordsPortees(score, 0, 0, -1, 2, 2, &cle);
  EXPECT_EQ(Texte(suit, 0), "[o3]D/F#");
  EXPECT_EQ(Texte(reste, 0), "C/E");
  EXPECT_EQ(Texte(autoLigne, 0), avant);
  // A B chord moved up a semitone keeps its tags; the time range leaves the others.
  ASSERT_GE(InsertTextBlock(suit, 1, 0, 2, "Bm7", nullptr), 0);
  LibereListeAccordsPortee(suit);
  TransposeAccordsPortees(score, kMesure, 0, 2 * kMesure, 0, 1, &cle);
  EXPECT_EQ(Texte(suit, 0), "[o3]D/F#");
  EXPECT_EQ(Texte(suit, 1), "Cm7");
}

TEST_F(LigneAccordsPortee, RenamingWritesTypedSymbolsInTheCurrentNoteNames) {
  PorteeHandle s = Portee({{60, kNoire}, {62, kNoire}});
  (*s)->fichier.IsAutoTranspose = 1;
  ASSERT_GE(InsertTextBlock(s, 0, 0, 2, "Do Lam", nullptr), 0);
  const uint8_t avant = ReglagesGeneraux().NoteAmericaine;
  ReglagesGeneraux().NoteAmericaine = 1;
  RemplitNomsNotes();
  RenommeAccordsPartition(score);
  ReglagesGeneraux().NoteAmericaine = avant;
  RemplitNomsNotes();
  EXPECT_EQ(Texte(s, 0), "C Am");
}

// A chord repeated right after itself keeps the voicing before it; a tagged inversion is kept
// with its tag; keep only drops the basses.
TEST_F(LigneAccordsPortee, VoicingsHoldTheVoicesAndKeepTaggedInversions) {
  PorteeHandle s = Portee({{60, kNoire}, {62, kNoire}, {64, kNoire}, {65, kNoire}, {60, kMesure}});
  (*s)->fichier.ParamAccords1 = 2, (*s)->fichier.ParamAccords2 = 8, (*s)->fichier.ParamAccords3 = 8;
  ASSERT_GE(InsertTextBlock(s, 0, 0, 2, "[r1]C C F [o3]G7/B", nullptr), 0);
  OptimiseVoicingsPortee(s, 0, 0, 99999);
  // C over E held; F nearest in root position (E G C to F A C); G7 over F holds the bass F
  // (F G B D: 0 - 1 + 2 + 1 against 6 for root position).
  EXPECT_EQ(Texte(s, 0), "[r1]C\\E C\\E F [o3]G7\\F ");
  // The cache reads the basses back.
  const std::vector<EntreeAccordPortee> e = Entrees(s);
  ASSERT_GE(e.size(), 4u);
  EXPECT_STREQ(e[1].accord.name, "C/E");
  EXPECT_EQ(e[1].hauteurs[0] % 12, 4);
  OptimiseVoicingsPortee(s, 1, 0, 99999);
  EXPECT_EQ(Texte(s, 0), "[r1]C C F [o3]G7 ");
}

// A range ending inside a measure leaves the symbols after it as typed.
TEST_F(LigneAccordsPortee, VoicingsOfARangeLeaveTheSymbolsAfterIt) {
  PorteeHandle s = Portee({{60, kNoire}, {62, kNoire}, {64, kNoire}, {65, kNoire}});
  ASSERT_GE(InsertTextBlock(s, 0, 0, 2, "C/G Am/C F/A", nullptr), 0);
  OptimiseVoicingsPortee(s, 0, 0, 1);
  EXPECT_EQ(Texte(s, 0), "C Am/C F/A ");
}

// Symbols past a measure's places are kept as typed, and a measure without text or chords gets no
// block of its own.
TEST_F(LigneAccordsPortee, VoicingsKeepTheSymbolsPastAMeasuresPlaces) {
  PorteeHandle s = Portee({{60, 2 * kNoire}, {62, 2 * kNoire}, {60, kMesure}});
  (*s)->fichier.ParamAccords1 = 2, (*s)->fichier.ParamAccords2 = 8, (*s)->fichier.ParamAccords3 = 8;
  ASSERT_GE(InsertTextBlock(s, 0, 0, 2, "C Am F G7", nullptr), 0);
  OptimiseVoicingsPortee(s, 0, 0, 99999);
  EXPECT_EQ(Texte(s, 0), "C Am\\C F G7 ");
  EXPECT_EQ(Texte(s, 1), "");
}

namespace {
std::string gAlerteVoicings;
int16_t NoteAlerteVoicings(int16_t, const char* text) {
  gAlerteVoicings = text != nullptr ? text : "";
  return 1;
}
uint32_t gTicks = 0;
uint32_t Horloge() { return gTicks += 240; }
}  // namespace

// A choice of 4 s or more says so with the staff's name (a name holding "%s" is not a format).
TEST_F(LigneAccordsPortee, ALongVoicingChoiceIsReportedWithTheStaffsName) {
  RessourcesApplication res;
  PorteeHandle s = Portee({{60, kMesure}});
  SetNomPortee(s, "Lead %s");
  ASSERT_GE(InsertTextBlock(s, 0, 0, 2, "C", nullptr), 0);
  EngineHooks h{};
  h.alerteRessource = NoteAlerteVoicings;
  InstallEngineHooks(h);
  gAlerteVoicings.clear();
  gTicks = 0;
  PoseHorlogeVoicings([] { return gTicks += 100; });
  OptimiseVoicingsPortee(s, 0, 0, 99999);
  EXPECT_TRUE(gAlerteVoicings.empty()) << "100 ticks are not 4 s";
  PoseHorlogeVoicings(Horloge);
  OptimiseVoicingsPortee(s, 0, 0, 99999);
  PoseHorlogeVoicings(nullptr);
  InstallEngineHooks(EngineHooks{});
  EXPECT_NE(gAlerteVoicings.find("Lead %s"), std::string::npos) << "[" << gAlerteVoicings << "]";
}

// The pop-up of "[o3]C\E": item 1 strips the tags, the rotations C, C/E, C/G with C/E checked;
// choosing C/G writes the octave tag, the inversion and the backslash; an unreadable symbol gives
// no menu, so dismissing or failing leaves the syllable as typed.
TEST_F(LigneAccordsPortee, TheVoicingPopupListsTheRotationsAndWritesTheChosenOne) {
  PorteeHandle s = Portee({{60, kMesure}});
  std::vector<std::string> items;
  int32_t coche = -2;
  bool etiquettes = false;
  ASSERT_TRUE(MenuVoicingAccord(s, 0, "[o3]C\\E", &items, &coche, &etiquettes));
  EXPECT_EQ(items, (std::vector<std::string>{"C", "C/E", "C/G"}));
  EXPECT_EQ(coche, 1);
  EXPECT_TRUE(etiquettes);
  std::string t;
  ASSERT_TRUE(TexteVoicingAccord(s, 0, "[o3]C\\E", 4, &t));
  EXPECT_EQ(t, "[o3][r2]C\\G");
  ASSERT_TRUE(TexteVoicingAccord(s, 0, "[o3]C\\E", 1, &t));
  EXPECT_EQ(t, "C/E");
  EXPECT_FALSE(TexteVoicingAccord(s, 0, "[o3]C\\E", 5, &t));
  ASSERT_TRUE(MenuVoicingAccord(s, 0, "c", &items, &coche, &etiquettes));
  EXPECT_EQ(coche, 0);  // case ignored
  EXPECT_FALSE(etiquettes);
  EXPECT_FALSE(MenuVoicingAccord(s, 0, "[r1]Xq", &items, &coche, &etiquettes));
  char texte[256] = "[r1]Xq";
  EXPECT_FALSE(PopupVoicingAccord(s, 0, texte));
  EXPECT_STREQ(texte, "[r1]Xq");
}

// With degree names (naming flag 0x001) a bass is the scale degree of the key as a small roman
// numeral: G7's rotations in C major are G7, G7/vii, G7/ii, G7/iv.
TEST_F(LigneAccordsPortee, DegreeNamesWriteTheBassAsTheKeysScaleDegree) {
  PorteeHandle s = Portee({{60, kMesure}});
  const int32_t avant = (*score)->chordNaming.style;
  (*score)->chordNaming.style = 0x001;
  std::vector<std::string> items;
  int32_t coche = -1;
  bool etiquettes = false;
  ASSERT_TRUE(MenuVoicingAccord(s, 0, "G7", &items, &coche, &etiquettes));
  EXPECT_EQ(items, (std::vector<std::string>{"G7", "G7/vii", "G7/ii", "G7/iv"}));
  std::string t;
  ASSERT_TRUE(TexteVoicingAccord(s, 0, "G7", 3, &t));
  EXPECT_EQ(t, "[r1]G7\\vii");
  (*score)->chordNaming.style = avant;
  ASSERT_TRUE(MenuVoicingAccord(s, 0, "C", &items, &coche, &etiquettes));
  EXPECT_EQ(items, (std::vector<std::string>{"C", "C/E", "C/G"})) << "letter names without the flag";
}

namespace {
TEHandle RecordTexte(const std::string& texte) {
  Rect r{0, 0, 300, 500};
  TEHandle te = TEStyleNew(&r, &r);
  TEInsert(texte.data(), static_cast<int32_t>(texte.size()), te);
  TESetSelect(0, 0, te);
  return te;
}
std::string TexteDe(TEHandle te) {
  return std::string(reinterpret_cast<const char*>(*(*te)->hText), static_cast<size_t>((*te)->length));
}
}  // namespace

// The chord line's menu in the text editor: its title, help and settings numbers; the range of a
// selection in syllables and the items it enables; choosing the voicings of the second measure
// alone, the line read back with the selection around the same syllables; removing the basses of
// the whole text; removing the tags of the selection only.
TEST_F(LigneAccordsPortee, TheTextEditorsChordLineMenuWorksOnTheSelectedSyllables) {
  PorteeHandle s = Portee({{60, kNoire}, {62, kNoire}, {64, kNoire}, {65, kNoire},
                           {60, kNoire}, {62, kNoire}, {64, kNoire}, {65, kNoire}});
  (*s)->fichier.ParamAccords1 = 2, (*s)->fichier.ParamAccords2 = 8, (*s)->fichier.ParamAccords3 = 8;
  EXPECT_EQ(MenuLigneAccords(s, 0, nullptr), 726);
  EXPECT_EQ(MenuLigneAccords(s, 3, nullptr), 1192);
  TEHandle te = RecordTexte("C G C G/C Am F C/");
  int32_t premiere = -1, derniere = -1;
  bool basses = true, etiquettes = true;
  EtatMenuLigneAccords(s, te, &premiere, &derniere, &basses, &etiquettes);
  EXPECT_EQ(premiere, 0);
  EXPECT_EQ(derniere, 7);
  EXPECT_FALSE(basses);
  EXPECT_FALSE(etiquettes);
  TESetSelect(8, 16, te);  // "C Am F C" of the second measure
  EtatMenuLigneAccords(s, te, &premiere, &derniere, nullptr, nullptr);
  EXPECT_EQ(premiere, 4);
  EXPECT_EQ(derniere, 7);
  // Item 1 through the pop-up: the first measure keeps its symbols, A minor goes over C.
  static std::vector<bool> gActifs;
  gActifs.clear();
  SetPopUpMenuScript(
      [](MenuRef menu, void*) -> int16_t {
        for (int16_t i = 1; i <= CountMenuItems(menu); ++i) gActifs.push_back(IsMenuItemEnabled(menu, i));
        return 1;
      },
      nullptr);
  EXPECT_EQ(MenuLigneAccords(s, 1, te), 1);
  SetPopUpMenuScript(nullptr, nullptr);
  EXPECT_EQ(gActifs, (std::vector<bool>{true, false, true, false})) << "no slash bass, no tag";
  const std::string choisi = TexteDe(te);
  EXPECT_EQ(choisi.substr(0, choisi.find('/')), "C G C G");
  EXPECT_NE(choisi.find("Am\\C"), std::string::npos) << choisi;
  EXPECT_EQ(Texte(s, 0).substr(0, 7), "C G C G");
  // The selection: the second measure's symbols, without the blank after the last one.
  const size_t mesure2 = choisi.find('/') + 1;
  std::string symboles = choisi.substr(mesure2, choisi.find('/', mesure2) - mesure2);
  while (!symboles.empty() && symboles.back() == ' ') symboles.pop_back();
  EXPECT_EQ((*te)->selStart, static_cast<int32_t>(mesure2)) << choisi;
  EXPECT_EQ((*te)->selEnd, static_cast<int32_t>(mesure2 + symboles.size())) << choisi;
  TESetSelect(0, 0, te);
  EtatMenuLigneAccords(s, te, nullptr, nullptr, &basses, nullptr);
  EXPECT_TRUE(basses);
  // Item 2 over the whole text: no slash bass is left.
  ASSERT_TRUE(AppliqueMenuLigneAccords(s, 2, te));
  EXPECT_EQ(TexteDe(te).find('\\'), std::string::npos) << TexteDe(te);
  EXPECT_EQ(Texte(s, 1).find('\\'), std::string::npos);
  // Item 4: the tags of the selection go, the others stay.
  TEDispose(te);
  te = RecordTexte("[o3]C G/[r1]F C/");
  TESetSelect(0, 7, te);
  ASSERT_TRUE(AppliqueMenuLigneAccords(s, 4, te));
  EXPECT_EQ(TexteDe(te), "C G/[r1]F C/");
  TEDispose(te);
}

}  // namespace

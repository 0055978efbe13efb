// A staff's text lines: hyphens and extenders, syllable widths, rows, headers and heights.
// They run among the drawing tests, whose font table (the test fonts and the music font)
// they draw with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/chords/ReglagesGravure.h"
#include "engine/text/LignesTexte.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/PageLayout.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/score/Document.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/HitsFixture.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

using drawingtest::WhitePort;

// Runs of ink along a row band.
int32_t InkRunCount(const WhitePort& port, int top, int bottom, int x0, int x1, int32_t* inked = nullptr) {
  int32_t runs = 0, n = 0;
  bool in = false;
  for (int x = x0; x < x1; x++) {
    bool ink = port.Ink(Rect{static_cast<int16_t>(top), static_cast<int16_t>(x), static_cast<int16_t>(bottom),
                             static_cast<int16_t>(x + 1)}) > 0;
    if (ink) n++;
    if (ink && !in) runs++;
    in = ink;
  }
  if (inked) *inked = n;
  return runs;
}

class LignesTexteTest : public ::testing::Test {
 protected:
  PorteeHandle staff = nullptr;
  void SetUp() override {
    SetZoomResolution(72);
    ActiveReglagesPartition(nullptr);
    ReglagesGravure* g = GetReglagesGravure();
    g->longueurTiret = 8;
    g->espacementTirets = 36;
    g->epaisseurTiret = 4;
    g->epaisseurExtension = 4;
    staff = testsupport::NewBareStaff();
    (*staff)->staffHeight = 72;
    (*staff)->lyricsFlag = 1;
    (*staff)->frame = Rect{100, 0, 160, 400};
  }
  void TearDown() override {
    ActiveReglagesPartition(nullptr);
    IxelDisposeHandle(reinterpret_cast<Handle>(staff));
  }
};

TEST_F(LignesTexteTest, HyphenRuns) {
  WhitePort port(400, 40);
  struct Cas {
    int32_t x1, x2, minGap;
    int32_t runs;
  } cas[] = {
      {10, 14, 6, 0},     // narrower than the minimum gap
      {10, 20, 6, 1},     // a little more than a hyphen: one, shortened
      {10, 118, 6, 4},    // 108 / 36 + 1
      {10, 370, 6, 11},
  };
  for (const Cas& c : cas) {
    port.Clear();
    DessineTiretsParoles(c.x1, c.x2, c.x2, 30, kConnecteurTiret, 0, c.minGap, 2);
    int32_t inked = 0;
    EXPECT_EQ(InkRunCount(port, 0, 40, 0, 400, &inked), c.runs) << c.x2;
    if (c.runs == 1) {
      EXPECT_LE(inked, 6);  // gap 10 less both margins
      EXPECT_GE(inked, 1);
    }
  }
  port.Clear();
  DessineTiretsParoles(10, 100, 100, 30, kConnecteurTiret | kConnecteurSeul, 0, 0, 2);
  EXPECT_EQ(InkRunCount(port, 0, 40, 0, 400), 1);
}

TEST_F(LignesTexteTest, ZeroSpacingOrThicknessDrawsNothing) {
  WhitePort port(400, 40);
  GetReglagesGravure()->espacementTirets = 0;
  DessineTiretsParoles(10, 200, 200, 30, kConnecteurTiret, 0, 0, 2);
  EXPECT_EQ(port.Ink(Rect{0, 0, 40, 400}), 0);
  GetReglagesGravure()->epaisseurExtension = 0;
  DessineTiretsParoles(10, 10, 200, 30, kConnecteurExtension, 0, 0, 2);
  EXPECT_EQ(port.Ink(Rect{0, 0, 40, 400}), 0);
  Point pen;
  GetPen(&pen);
  EXPECT_EQ(pen.h, 0);  // the pen is put back
}

TEST_F(LignesTexteTest, ExtenderRunsToTheHeldNoteEnd) {
  WhitePort port(400, 40);
  DessineTiretsParoles(40, 40, 300, 30, kConnecteurExtension, 0, 0, 2);
  Rect box{};
  ASSERT_GT(port.Ink(Rect{0, 0, 40, 400}, &box), 0);
  EXPECT_EQ(box.left, 40);
  EXPECT_GE(box.right, 300);
  EXPECT_LE(box.right, 306);
}

TEST_F(LignesTexteTest, SyllableWidths) {
  WhitePort port(100, 40);
  TextFont(0);
  TextSize(12);
  EXPECT_EQ(LargeurSyllabe(1, " ab", false), 0);
  EXPECT_EQ(LargeurSyllabe(1, "ab[xyz]c-d", false), TextWidth("abc", 0, 3));
  EXPECT_EQ(LargeurSyllabe(1, "ab-cd", false), TextWidth("ab", 0, 2));
  EXPECT_EQ(LargeurSyllabe(2, "ab-cd", false), TextWidth("ab-cd", 0, 5));  // '-' joins on a chord line
  EXPECT_EQ(LargeurSyllabe(1, "a\r\rb_c", false), TextWidth("ab", 0, 2));
}

TEST_F(LignesTexteTest, CharactersAndHexColours) {
  char out[8];
  EXPECT_EQ(LongueurCaractere("\xC3\xA9t\xC3\xA9", out, true), 2);
  EXPECT_STREQ(out, "\xC3\xA9");
  EXPECT_EQ(LongueurCaractere("\xC3\xA9", nullptr, false), 1);
  EXPECT_EQ(DebutCaracterePrecedent("a\xC3\xA9", 3, true), 1);
  EXPECT_EQ(DebutCaracterePrecedent("abc", 3, false), 2);
  RGBColor c;
  LitCouleurHexa("ff8001]", &c);
  EXPECT_EQ(c.red, 0xFF00);
  EXPECT_EQ(c.green, 0x8000);
  EXPECT_EQ(c.blue, 0x0100);
}

TEST_F(LignesTexteTest, RowsUnderAPoint) {
  LigneTextePortee* l = GetSousRecordPortee(staff, 1);
  ASSERT_NE(l, nullptr);
  // The rows start where the staff drawing puts the lyrics line.
  (*staff)->formesBande.yParolesEcran = 40;
  l->hauteurLigne = 20;
  int16_t m = 0, row = -5;
  LigneRangAuPoint(nullptr, staff, 1, 100 + 42 + 1, 10, &m, &row);
  EXPECT_EQ(row, 0);
  LigneRangAuPoint(nullptr, staff, 1, 100 + 42 + 21, 10, &m, &row);
  EXPECT_EQ(row, 1);
  l->hauteurLigne = 0;  // no division by zero
  LigneRangAuPoint(nullptr, staff, 1, 100 + 42 + 21, 10, &m, &row);
  EXPECT_EQ(row, 0);
  LigneRangAuPoint(nullptr, staff, 2, 150, 10, &m, &row);  // no chord line
  EXPECT_EQ(row, -1);
  EXPECT_EQ(m, -1);
}

TEST_F(LignesTexteTest, EmptyHeaderKeepsItsWidth) {
  WhitePort port(200, 100);
  LigneTextePortee* l = GetSousRecordPortee(staff, 1);
  l->hauteurLigne = 14;
  DessineEnteteLigne(staff, 10, 20, 1);
  // At the first row's drawn place, where the blocks and the clicks find it.
  const int16_t haut = static_cast<int16_t>(20 + OrigineLigneTexte(staff, 1) + DocToScreen(2));
  EXPECT_EQ(l->rectEntete.left, 15);
  EXPECT_EQ(l->rectEntete.top, haut);
  EXPECT_EQ(l->rectEntete.right - l->rectEntete.left, 32);
  EXPECT_EQ(l->rectEntete.bottom - l->rectEntete.top, 14);
  PorteeHandle found = staff;
  EXPECT_TRUE(ChercheEnteteLigne(nullptr, &found, Point{static_cast<int16_t>(haut + 4), 40}));
  EXPECT_EQ(found, staff);
  EXPECT_FALSE(ChercheEnteteLigne(nullptr, &found, Point{static_cast<int16_t>(haut + 20), 40}));
}

// The header dialog's answer (null: cancelled) and how often it opened.
const char* gEnteteReponse = nullptr;
int gEnteteOuvertures = 0;
char* RepondEntete(const char*, const char*, OptionsTexteDialogue* options) {
  ++gEnteteOuvertures;
  if (gEnteteReponse == nullptr) return nullptr;
  options->style.size = 18;
  const size_t n = std::strlen(gEnteteReponse) + 1;
  char* p = reinterpret_cast<char*>(IxelNewPtr(static_cast<int32_t>(n), FourCC("test")));
  std::memcpy(p, gEnteteReponse, n);
  return p;
}

// A click on the header opens the dialog; a confirmed text (cut at 255) and style are stored as
// the staff's lyrics title (which the file keeps), a cancel keeps them, and a point off every
// header opens nothing.
TEST_F(LignesTexteTest, TheHeaderUnderThePointIsEditedInTheTextDialog) {
  WhitePort port(200, 100);
  LigneTextePortee* l = GetSousRecordPortee(staff, 1);
  l->hauteurLigne = 14;
  std::strcpy((*staff)->fichier.LyricsTitle, "Verse");
  (*staff)->fichier.lyricsTitleStyle.size = 10;
  DessineEnteteLigne(staff, 10, 20, 1);
  DocumentPartition doc{};
  DialogHooks h{};
  h.editeTexte = RepondEntete;
  InstallDialogHooks(h);
  gEnteteOuvertures = 0;
  gEnteteReponse = nullptr;
  const Point dedans{static_cast<int16_t>(l->rectEntete.top + 4), 20};
  EXPECT_TRUE(EditeEnteteLigne(&doc, staff, dedans));
  EXPECT_STREQ((*staff)->fichier.LyricsTitle, "Verse");
  EXPECT_EQ((*staff)->fichier.lyricsTitleStyle.size, 10);
  const std::string long_(300, 'a');
  gEnteteReponse = long_.c_str();
  EXPECT_TRUE(EditeEnteteLigne(&doc, staff, dedans));
  EXPECT_EQ(std::strlen((*staff)->fichier.LyricsTitle), 255u);
  EXPECT_EQ((*staff)->fichier.lyricsTitleStyle.size, 18);
  EXPECT_FALSE(EditeEnteteLigne(&doc, staff, Point{90, 20}));
  EXPECT_EQ(gEnteteOuvertures, 2);
  gEnteteReponse = nullptr;
  InstallDialogHooks(DialogHooks{});
}

TEST_F(LignesTexteTest, RowHeightFollowsTheFont) {
  LigneTextePortee* l = GetSousRecordPortee(staff, 1);
  l->style.size = 12;
  int16_t small = CalculeHauteurLigneParoles(staff, 1);
  EXPECT_GT(small, 12);
  EXPECT_EQ(l->hauteurLigne, small);
  EXPECT_GT(l->decalageLigneBase, 0);
  EXPECT_LT(l->decalageLigneBase, small);
  l->style.size = 24;
  EXPECT_GT(CalculeHauteurLigneParoles(staff, 1), small);
  EXPECT_EQ(CalculeHauteurLigneParoles(staff, 2), 0);  // no chord line
}

// One block of the lyrics line, rows 20 high, drawn into a cleared port; its ink box.
int32_t DessineBloc(const WhitePort& port, PorteeHandle staff, const char* text, bool raw, Rect* box = nullptr,
                    int16_t size = 12, int16_t font = 0) {
  LigneTextePortee* l = GetSousRecordPortee(staff, 1);
  Rect block{20, 10, 45, 390};
  TextStyleRecord style{font, 0, size, 0, 0, 0, 0};
  port.Clear();
  DessineTexteLigneMesure(staff, l, 0, &block, text, &style, raw, nullptr);
  return port.Ink(Rect{0, 0, 60, 400}, box);
}

TEST_F(LignesTexteTest, SyllablesAndHyphensUnderTheBlock) {
  WhitePort port(400, 60);
  LigneTextePortee* l = GetSousRecordPortee(staff, 1);
  l->hauteurLigne = 20;
  l->decalageLigneBase = 5;
  Rect syllable{}, hyphen{};
  ASSERT_GT(DessineBloc(port, staff, "mi", false, &syllable), 0);
  EXPECT_GE(syllable.left, 10);
  // The hyphen still pending at the end is drawn after the syllable.
  ASSERT_GT(DessineBloc(port, staff, "mi-", false, &hyphen), 0);
  EXPECT_GT(hyphen.right, syllable.right);
  // A row height of 0 draws nothing.
  l->hauteurLigne = 0;
  EXPECT_EQ(DessineBloc(port, staff, "la-la", false), 0);
}

// The line's texts are UTF-8: an accented letter is one character (it drew as two bytes).
TEST_F(LignesTexteTest, AnAccentedSyllableIsOneCharacter) {
  WhitePort port(400, 60);
  LigneTextePortee* l = GetSousRecordPortee(staff, 1);
  l->hauteurLigne = 20;
  l->decalageLigneBase = 5;
  EXPECT_EQ(l->utf8, 1);
  // As in the program, 8-bit text is read as Mac Roman.
  const Boolean avant = GetSymbolFontMapping();
  const uint8_t genre = GetFontMappingKind(20);
  SetSymbolFontMapping(true);
  SetFontMappingKind(20, 1);
  Rect plain{}, accented{};
  EXPECT_GT(DessineBloc(port, staff, "Rem7", false, &plain, 12, 20), 0);
  EXPECT_GT(DessineBloc(port, staff, "R\xC3\xA9m7", false, &accented, 12, 20), 0);
  SetSymbolFontMapping(avant);
  SetFontMappingKind(20, genre);
  EXPECT_LE(std::abs((accented.right - accented.left) - (plain.right - plain.left)), 2);
}

TEST_F(LignesTexteTest, MarkupIsHiddenUnlessRaw) {
  WhitePort port(400, 60);
  LigneTextePortee* l = GetSousRecordPortee(staff, 1);
  l->hauteurLigne = 20;
  l->decalageLigneBase = 5;
  int32_t plain = DessineBloc(port, staff, "ab", false);
  DessineBloc(port, staff, "[%ff0000]ab", false);
  // The band is painted red: dark in no channel but red.
  const uint8_t* p = reinterpret_cast<const uint8_t*>(port->drawBase) + 30 * port->rowBytes + 200 * 4;
  EXPECT_GT(p[2], 200);
  EXPECT_LT(p[1], 60);
  EXPECT_EQ(DessineBloc(port, staff, "[xy]ab", false), plain);
  EXPECT_GT(DessineBloc(port, staff, "[xy]ab", true), plain);
  // '^' is a blank, with an elision arc under it when the staff has an arc height.
  // (At 12 points the blank leaves the arc no width, so the arc is looked for at 24.)
  int32_t blank = DessineBloc(port, staff, "a b", false, nullptr, 24);
  EXPECT_EQ(DessineBloc(port, staff, "a^b", false, nullptr, 24), blank);
  (*staff)->fichier.UnbreakableSpaceSlurWidth = 4;
  EXPECT_GT(DessineBloc(port, staff, "a^b", false, nullptr, 24), blank);
  (*staff)->fichier.UnbreakableSpaceSlurWidth = 0;
  // A line break draws nothing, but a return mark in the raw text.
  EXPECT_EQ(DessineBloc(port, staff, "ab\r", false), plain);
  EXPECT_GT(DessineBloc(port, staff, "ab\r", true), plain);
}

TEST_F(LignesTexteTest, VerticalTextSpacesItsCharactersByTheLineHeight) {
  WhitePort port(400, 60);
  LigneTextePortee* l = GetSousRecordPortee(staff, 1);
  l->hauteurLigne = 20;
  l->decalageLigneBase = 5;
  Rect flat{}, upright{};
  DessineBloc(port, staff, "iiii", false, &flat);
  l->texteVertical = 1;
  DessineBloc(port, staff, "iiii", false, &upright);
  TextFont(0);
  TextSize(12);
  FontInfo fi{};
  GetFontInfo(&fi);
  EXPECT_GT(upright.right - upright.left, flat.right - flat.left);
  EXPECT_GE(upright.right - upright.left, 3 * (fi.ascent + fi.descent + fi.leading));
}


// Measures 200 units wide, quarters 40 units apart.
class TextLineLayout : public HitsFixture {
 protected:
  // A lyrics staff over `measures` laid-out measures, rows 20 high.
  LigneTextePortee* LyricsStaff(int measures, std::initializer_list<Evt> notes) {
    SetZoomResolution(72);
    ActiveReglagesPartition(nullptr);
    Layout(measures);
    staff = AddStaff(notes);
    (*staff)->staffHeight = 72;
    (*staff)->lyricsFlag = 1;
    LigneTextePortee* l = GetSousRecordPortee(staff, 1);
    l->hauteurLigne = 20;
    l->decalageLigneBase = 5;
    return l;
  }
  // A system of measures first..end-1 on the page, with one line for staff 0.
  void AjouteSysteme(int32_t page, int16_t first, int16_t end, Rect frame, Rect area, int16_t lyricsLine = 0) {
    ItemMiseEnPage it{};
    InitItemMiseEnPage(&it);
    it.kind = ItemSysteme;
    it.firstMeasure = first;
    it.endMeasure = end;
    it.displayFrame = frame;
    LignePorteeMiseEnPage ligne{};
    ligne.staff = 0;
    ligne.lyricsLine = lyricsLine;
    ligne.displayArea = area;
    it.staffLines = IxelNewHandle(sizeof ligne, FourCC("test"));
    std::memcpy(*it.staffLines, &ligne, sizeof ligne);
    ASSERT_GE(AjouteItemPage(score, page, &it, 0, false), 0);
    IxelDisposeHandle(it.staffLines);
  }
  PorteeHandle staff = nullptr;
};

TEST_F(TextLineLayout, ConnectorsAcrossTheBarLine) {
  LigneTextePortee* l = LyricsStaff(2, {{60, 161280}, {62, 161280}});
  WhitePort port(400, 60);
  Rect block{0, 100, 25, 300};  // the first row
  TextStyleRecord style{0, 0, 12, 0, 0, 0, 0};
  auto ink = [&](const char* previous) {
    DisposeTextBlocks(staff);
    ASSERT_GE(InsertTextBlock(staff, 0, 0, BlocTexteParoles, previous, nullptr), 0);
    port.Clear();
    DessineTexteLigneMesure(staff, l, 1, &block, " b", &style, false, nullptr);
  };
  ink("a");
  Rect plain{};
  port.Ink(Rect{0, 0, 60, 400}, &plain);
  ink("a-");
  Rect carried{};
  port.Ink(Rect{0, 0, 60, 400}, &carried);
  EXPECT_LT(carried.left, plain.left);  // the hyphen before the first syllable
  EXPECT_EQ(carried.right, plain.right);
  // The next measure's text begins with a blank: the syllable is held to the end.
  DisposeTextBlocks(staff);
  ASSERT_GE(InsertTextBlock(staff, 1, 0, BlocTexteParoles, " b", nullptr), 0);
  port.Clear();
  DessineTexteLigneMesure(staff, l, 0, &block, "la", &style, false, nullptr);
  Rect held{};
  port.Ink(Rect{0, 0, 60, 400}, &held);
  EXPECT_GE(held.right, 299);
  EXPECT_LE(held.right, 301);
  // Across a system break the hyphen is carried whatever the text begins with.
  auto left = [&](const char* previous) {
    DisposeTextBlocks(staff);
    EXPECT_GE(InsertTextBlock(staff, 0, 0, BlocTexteParoles, previous, nullptr), 0);
    port.Clear();
    DessineTexteLigneMesure(staff, l, 1, &block, "b", &style, false, nullptr);
    Rect box{};
    port.Ink(Rect{0, 0, 60, 400}, &box);
    return box.left;
  };
  EXPECT_EQ(left("a-"), left("a"));
  Mesure(score, 1).IsFirstOfLine = 1;
  EXPECT_LT(left("a-"), left("a"));
  DisposeTextBlocks(staff);
}

TEST_F(TextLineLayout, AnUnderscoreAloneOnAChordLineHoldsItsColumn) {
  // The importers write a bar's names one word a column, "_" for a column without a name.
  LyricsStaff(1, {{60, 40320}, {62, 40320}, {64, 40320}, {65, 40320}});
  (*staff)->lyricsFlag = 0;
  (*staff)->secondTextLine = 1;
  (*staff)->fichier.IsChord = 1;
  LigneTextePortee* l = GetSousRecordPortee(staff, 2);
  ASSERT_NE(l, nullptr);
  l->hauteurLigne = 20;
  l->decalageLigneBase = 5;
  WhitePort port(800, 60);
  Rect block{20, 0, 45, 800};
  TextStyleRecord style{0, 0, 12, 0, 0, 0, 0};
  static std::vector<int16_t> colonnes;
  auto draw = [&](const char* text) {
    port.Clear();
    colonnes.clear();
    DessineTexteLigneMesure(staff, l, 0, &block, text, &style, false,
                            [](PorteeHandle, int16_t, int16_t x, int16_t) { colonnes.push_back(x); });
    Rect box{};
    port.Ink(Rect{0, 0, 60, 800}, &box);
    return box;
  };
  draw("x x x x");
  const std::vector<int16_t> notes = colonnes;
  ASSERT_EQ(notes.size(), 4u);
  ASSERT_LT(notes[0], notes[1]);
  struct Cas {
    const char* text;
    int note;  // where the last name starts
  } cas[] = {{"G", 0}, {"C G", 1}, {"C _ G", 2}, {"C _ _ G", 3}, {"_ G", 1}, {"C_ G", 1}};
  for (const Cas& c : cas) {
    const Rect box = draw(c.text);
    // The last name's ink begins at its note, not before the one it follows.
    EXPECT_GE(box.right, notes[static_cast<size_t>(c.note)]) << c.text;
    EXPECT_LT(box.right, c.note + 1 < 4 ? notes[static_cast<size_t>(c.note) + 1] : 800) << c.text;
    EXPECT_EQ(colonnes.back(), notes[static_cast<size_t>(c.note)]) << c.text;
  }
}

// The syllable on the score's last note draws whether a bar follows it or not.
TEST_F(TextLineLayout, TheLastBarsSyllablesDrawWithOrWithoutABarAfter) {
  for (const int mesures : {2, 1}) {
    LyricsStaff(mesures, {{60, 80640}, {62, 80640}, {64, 80640}, {65, 80640}});
    DisposeTextBlocks(staff);
    const int16_t last = static_cast<int16_t>(mesures - 1);
    ASSERT_GE(InsertTextBlock(staff, last, 0, BlocTexteParoles, "a b", nullptr), 0);
    WhitePort port(800, 300);
    const int32_t fin = GetTempsDebutMesure(score, mesures);
    EXPECT_TRUE(DessineParolesPortee(staff, nullptr, 0, fin, 0)) << mesures;
    Rect box{};
    const int32_t ink = port.Ink(Rect{0, 0, 300, 800}, &box);
    EXPECT_GT(ink, 0) << mesures;
    // Both syllables, under the bar's two notes.
    EXPECT_GE(box.left, 200 * last) << mesures;
    EXPECT_GE(box.right - box.left, 60) << mesures;
    DisposeTextBlocks(staff);
  }
}

TEST_F(TextLineLayout, SyllablesUnderTheirNotesWithHyphensInTheGaps) {
  LigneTextePortee* l = LyricsStaff(1, {{60, 40320}, {62, 40320}, {64, 40320}, {65, 40320}});
  WhitePort port(800, 60);
  Rect block{20, 0, 45, 800};
  TextStyleRecord style{0, 0, 12, 0, 0, 0, 0};
  auto draw = [&](const char* text, Rect* box) {
    port.Clear();
    DessineTexteLigneMesure(staff, l, 0, &block, text, &style, false, nullptr);
    return port.Ink(Rect{0, 0, 60, 800}, box);
  };
  Rect words{}, syllables{}, one{};
  draw("a", &one);
  int32_t apart = draw("a b c d", &words);
  // Each syllable under its own note: the four spread over the measure.
  EXPECT_GE(words.right - words.left, 120);
  int32_t joined = draw("a-b-c-d", &syllables);
  EXPECT_GT(joined, apart);  // the hyphens of the three gaps
  EXPECT_EQ(syllables.left, words.left);
  EXPECT_EQ(syllables.right, words.right);
  // Every separator takes a note: two in a row leave one without a syllable.
  Rect skipped{}, third{};
  draw("a  b", &skipped);
  draw("a x b", &third);
  EXPECT_EQ(skipped.right, third.right);
  // More syllables than notes: the extra ones follow the last.
  Rect extra{};
  draw("a b c d e f", &extra);
  EXPECT_GT(extra.right, words.right);
}

// The hyphens between two syllables half a measure apart follow the score's graphic setup:
// as a new score has it, the gap holds one hyphen (its spacing is the largest distance
// between two hyphens); a smaller spacing set in the score gives more.
TEST_F(TextLineLayout, HyphensFollowTheScoresGraphicSetup) {
  LigneTextePortee* l = LyricsStaff(1, {{60, 80640}, {62, 80640}});
  WhitePort port(400, 60);
  Rect block{20, 0, 45, 400};
  TextStyleRecord style{0, 0, 12, 0, 0, 0, 0};
  auto runs = [&](const char* text) {
    port.Clear();
    DessineTexteLigneMesure(staff, l, 0, &block, text, &style, false, nullptr);
    return InkRunCount(port, 0, 60, 0, 400);
  };
  GraphicSetup& g = (*score)->graphicSetup;
  InitGraphicSetup(&g);
  const struct {
    int16_t spacing;
    int32_t hyphens;
  } cas[] = {{g.LyricMaximalSpaceBetweenDashLine, 1}, {30, 3}};
  for (const auto& c : cas) {
    g.LyricMaximalSpaceBetweenDashLine = c.spacing;
    ActiveReglagesPartition(score);
    EXPECT_EQ(GetReglagesGravure()->espacementTirets, c.spacing);
    EXPECT_EQ(runs("a-b") - runs("a b"), c.hyphens) << "spacing " << c.spacing;
  }
  ActiveReglagesPartition(nullptr);
}

// The staff whose text line lies under a point in the scrolled views: the lyrics band below the
// staff is found past the staff's frame, the chord line by its own band; a greyed or hidden
// staff, or a point left of the staff, finds none.
TEST_F(TextLineLayout, TheStaffWhoseLineLiesUnderThePoint) {
  LigneTextePortee* l = LyricsStaff(1, {{60, 80640}});
  l->nbLignes = 2;
  PorteeHandle autre = Staff({{62, 80640}});
  (*autre)->staffHeight = 72;
  (*autre)->lyricsFlag = 1;
  (*autre)->secondTextLine = 1;
  GetSousRecordPortee(autre, 1)->hauteurLigne = 20;
  LigneTextePortee* accords = GetSousRecordPortee(autre, 2);
  ASSERT_NE(accords, nullptr);
  accords->hauteurLigne = 16;
  (*staff)->frame = Rect{0, 10, 100, 400};
  (*autre)->frame = Rect{300, 10, 400, 400};
  auto bande = [](PorteeHandle s, int32_t kind) {
    return static_cast<int16_t>((*s)->frame.top + OrigineLigneTexte(s, kind) + DocToScreen(2));
  };
  const int16_t paroles = bande(staff, 1);
  const struct {
    int32_t kind;
    Point pt;
    PorteeHandle expected;
  } cas[] = {
      {1, {static_cast<int16_t>(paroles + 1), 50}, staff},
      {1, {static_cast<int16_t>(paroles + 39), 50}, staff},   // the second row
      {1, {static_cast<int16_t>(paroles + 41), 50}, nullptr},  // below the two rows
      {1, {static_cast<int16_t>(paroles + 1), 5}, nullptr},    // left of the staff
      {1, {static_cast<int16_t>(bande(autre, 1) + 5), 50}, autre},
      {2, {static_cast<int16_t>(bande(autre, 2) + 5), 50}, autre},
      {2, {static_cast<int16_t>(paroles + 1), 50}, nullptr},  // the first staff has no chord line shown
  };
  for (const auto& c : cas) {
    PorteeHandle found = nullptr;
    Rect frame{};
    EXPECT_EQ(TrouveLigneTexteAuPoint(&doc, c.kind, &found, c.pt, nullptr, &frame), c.expected != nullptr)
        << c.kind << " at " << c.pt.v << "," << c.pt.h;
    EXPECT_EQ(found, c.expected) << c.kind << " at " << c.pt.v;
    if (c.expected != nullptr) {
      EXPECT_EQ(frame.top, (*c.expected)->frame.top);
    }
  }
  const Point dessus{static_cast<int16_t>(paroles + 1), 50};
  PorteeHandle found = nullptr;
  for (auto exclude : {+[](PorteeHandle s) { (*s)->displayMode = 1; }, +[](PorteeHandle s) { (*s)->hidden = 1; }}) {
    exclude(staff);
    EXPECT_FALSE(TrouveLigneTexteAuPoint(&doc, 1, &found, dessus, nullptr, nullptr));
    (*staff)->displayMode = 0;
    (*staff)->hidden = 0;
  }
  EXPECT_TRUE(TrouveLigneTexteAuPoint(&doc, 1, &found, dessus, nullptr, nullptr));
}

// On a page: the system under the point gives the staff whose lyrics band holds it (its
// placement copied); the lyrics header's button is its top-left 12 x 16 box, and only while
// the page shows its edit icons.
TEST_F(TextLineLayout, OnAPageTheLineAndTheHeaderButtonAreFoundThroughTheSystem) {
  LigneTextePortee* l = LyricsStaff(1, {{60, 80640}});
  l->nbLignes = 1;
  (*staff)->index = 0;
  SetVueMode(score, 1);
  const int32_t p = AjoutePageMiseEnPage(score, nullptr, nullptr);
  ASSERT_GE(p, 0);
  AjouteSysteme(p, 0, 1, Rect{200, 50, 400, 550}, Rect{220, 60, 300, 540});
  EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
  e->shown = 1;
  e->drawnPage = Rect{0, 0, 800, 600};
  const int16_t haut = static_cast<int16_t>(220 + OrigineLigneTexte(staff, 1) + DocToScreen(2));

  PorteeHandle found = nullptr;
  LignePorteeMiseEnPage copie{};
  EXPECT_TRUE(TrouveLigneTexteAuPoint(&doc, 1, &found, Point{static_cast<int16_t>(haut + 3), 300}, &copie, nullptr));
  EXPECT_EQ(found, staff);
  EXPECT_EQ(copie.displayArea.left, 60);
  for (Point off : {Point{static_cast<int16_t>(haut + 3), 545}, Point{static_cast<int16_t>(haut + 25), 300},
                    Point{static_cast<int16_t>(haut - 1), 300}})
    EXPECT_FALSE(TrouveLigneTexteAuPoint(&doc, 1, &found, off, nullptr, nullptr)) << off.v << "," << off.h;

  const struct {
    uint8_t icons;
    Point pt;
    bool found;
  } cas[] = {
      {1, {static_cast<int16_t>(haut + 15), 71}, true},
      {1, {static_cast<int16_t>(haut + 15), 72}, false},  // in the header, right of its button
      {1, {static_cast<int16_t>(haut + 16), 60}, false},
      {0, {static_cast<int16_t>(haut + 2), 62}, false},
  };
  for (const auto& c : cas) {
    doc.pageEditIcons = c.icons;
    PorteeHandle s = staff;
    EXPECT_EQ(ChercheBoutonEnteteParoles(&doc, &s, c.pt), c.found) << c.pt.v - haut << "," << c.pt.h;
  }
  SetVueMode(score, 0);
  doc.pageEditIcons = 1;
  PorteeHandle s = staff;
  EXPECT_FALSE(ChercheBoutonEnteteParoles(&doc, &s, Point{static_cast<int16_t>(haut + 2), 62}));
  LibereMiseEnPage(score);
}

// On a page each system places the lyrics line by its own layout entry, whichever system was
// drawn last: the band of the second system is found where that system draws it, and a point
// there moves onto the staff's own line so that the row lookup reads its first row.
TEST_F(TextLineLayout, OnAPageEachSystemsLineStandsWhereThatSystemPlacesIt) {
  LigneTextePortee* l = LyricsStaff(2, {{60, 80640}});
  l->nbLignes = 1;
  (*staff)->index = 0;
  (*staff)->frame = Rect{20, 60, 100, 540};
  SetVueMode(score, 1);
  const int32_t p = AjoutePageMiseEnPage(score, nullptr, nullptr);
  ASSERT_GE(p, 0);
  const int16_t parolesPremier = 40, parolesSecond = 70;
  AjouteSysteme(p, 0, 1, Rect{100, 50, 280, 550}, Rect{110, 60, 270, 540}, parolesPremier);
  AjouteSysteme(p, 1, 2, Rect{300, 50, 480, 550}, Rect{310, 60, 470, 540}, parolesSecond);
  EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, p);
  e->shown = 1;
  e->drawnPage = Rect{0, 0, 800, 600};
  // The first system was drawn last.
  (*staff)->formesBande.yParolesEcran = static_cast<int16_t>(DocToScreen(parolesPremier));
  const int16_t second = static_cast<int16_t>(310 + DocToScreen(parolesSecond) + DocToScreen(2));
  PorteeHandle found = nullptr;
  EXPECT_TRUE(TrouveLigneTexteAuPoint(&doc, 1, &found, Point{static_cast<int16_t>(second + 3), 300}, nullptr, nullptr));
  EXPECT_EQ(found, staff);
  const int16_t ailleurs = static_cast<int16_t>(310 + DocToScreen(parolesPremier) + DocToScreen(2));
  EXPECT_FALSE(TrouveLigneTexteAuPoint(&doc, 1, &found, Point{static_cast<int16_t>(ailleurs + 3), 300}, nullptr,
                                       nullptr));
  Point pt{static_cast<int16_t>(second + 3), 300};
  ASSERT_TRUE(AjustePointLigneTexte(&doc, 'P', &pt));
  int16_t mesure = -1, rang = -1;
  LigneRangAuPoint(&doc, staff, 1, pt.v, 0, &mesure, &rang);
  EXPECT_EQ(rang, 0);
  Point dehors{5, 300};
  EXPECT_FALSE(AjustePointLigneTexte(&doc, 'P', &dehors));
  EXPECT_EQ(dehors.v, 5);
  SetVueMode(score, 0);
  LibereMiseEnPage(score);
}

}  // namespace

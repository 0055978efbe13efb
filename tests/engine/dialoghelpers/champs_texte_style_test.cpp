/*
 * Exercises styled text fields laid over a dialog's user items: how Tab moves between them, which
 * keys they take, how text becomes numbers, and which fields go when a dialog closes. Each test
 * starts from a new three-item dialog without fields, creates the ones it needs, sends keys
 * through the field handler and reads the result back as plain text.
 */
#include <gtest/gtest.h>

#include <string>

#include "DialogFixture.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/language/Messages.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/text/TexteStyle.h"
#include "toolkit/text/IxelTextEdit.h"

using testsupport::DialogOfItems;

namespace {

class Champs : public ::testing::Test {
 protected:
  DialogPtr d = nullptr;
  void SetUp() override {
    d = DialogOfItems({{kUserDialogItem, {10, 10, 30, 110}, nullptr},
                       {kUserDialogItem, {40, 10, 60, 110}, nullptr},
                       {kUserDialogItem, {70, 10, 90, 110}, nullptr}});
    ASSERT_NE(d, nullptr);
  }
  void TearDown() override {
    // The fields are looked up by their dialog, so they go while it still exists.
    LibereTextesStyleDialogue(d);
    DisposeDialog(d);
  }
  bool Cle(char c, uint16_t modifiers = 0) {
    EventRecord e{};
    e.what = keyDown;
    // Going through uint8_t keeps a character above 127 from sign-extending into the message's
    // upper bits.
    e.message = static_cast<uint8_t>(c);
    e.modifiers = modifiers;
    int16_t item = 0;
    return GereEvenementTexteStyle(d, &item, &e);
  }
  std::string Texte(int16_t item) {
    char t[255];
    GetTexteStyleItem255(d, item, t);
    return t;
  }
};

TEST_F(Champs, TabCyclesTheVisibleFields) {
  CreeTexteStyleItemVide(d, 1, 0, 0);
  CreeTexteStyleItemVide(d, 2, 0, 0);
  CreeTexteStyleItemVide(d, 3, 0, 0);
  EXPECT_EQ(GetTexteStyleActif(d), TrouveTexteStyleItem(d, 1));
  EXPECT_TRUE(Cle('\t'));
  EXPECT_EQ(GetTexteStyleActif(d), TrouveTexteStyleItem(d, 2));
  // With item 3 hidden, Tab from item 2 wraps straight to item 1.
  MontreItem(d, 3, false);
  EXPECT_TRUE(Cle('\t'));
  EXPECT_EQ(GetTexteStyleActif(d), TrouveTexteStyleItem(d, 1));
  // Item 1 is now the only field left to visit: Tab is still taken and lands where it began.
  ValideTexteStyleItem(d, 2, false);
  EXPECT_TRUE(Cle('\t'));
  EXPECT_EQ(GetTexteStyleActif(d), TrouveTexteStyleItem(d, 1));
}

TEST_F(Champs, KeysTypeIntoTheActiveFieldAndEscapeIsLeft) {
  CreeTexteStyleItemVide(d, 1, 0, 0);
  const StyleChampTexte style{3, 10};
  CreeTexteStyleItem(d, 2, "", &style, 0, false, false, 0, 0);
  for (char c : std::string("3,5")) EXPECT_TRUE(Cle(c));
  // Escape (27) and Enter (3) come back untaken, so a filter such as FiltreTextesStyle can pass
  // them to the standard one.
  EXPECT_FALSE(Cle(27));
  EXPECT_FALSE(Cle(3));
  EXPECT_EQ(Texte(1), "3,5");
  EXPECT_FLOAT_EQ(GetFloatTexteStyleItem(d, 1), 3.5f);
  EXPECT_EQ(Texte(2), "");
  // Command-A selects the whole text, offsets 0 to 3 of "3,5".
  EXPECT_TRUE(Cle('a', cmdKey));
  TEHandle te = TrouveTexteStyleItem(d, 1);
  EXPECT_EQ((*te)->selStart, 0);
  EXPECT_EQ((*te)->selEnd, 3);
}

TEST_F(Champs, NumberTexts) {
  // The language is a global that decides the decimal sign, so it is put back at the end for later
  // tests.
  const int16_t langue = LangueProgramme;
  LangueProgramme = 0;
  CreeTexteStyleItemFloat(d, 1, 2.5f);
  EXPECT_EQ(Texte(1), "2,5");
  CreeTexteStyleItemNombre(d, 2, 12);
  SetTexteStyleItem(d, 2, "12a");
  EXPECT_EQ(GetValTexteStyleItem(d, 2), 12);
  SetTexteStyleItem(d, 2, "");
  EXPECT_EQ(GetValTexteStyleItem(d, 2), 0);
  EXPECT_EQ(GetValTexteStyleItem(d, 3), 0);  // no field
  // Four bytes hold three characters and the terminating zero.
  char t[4];
  SetTexteStyleItem(d, 2, "abcdef");
  GetTexteStyleItemBrut(d, 2, t, sizeof t);
  EXPECT_STREQ(t, "abc");
  LangueProgramme = langue;
}

TEST_F(Champs, StyledTextsKeepTheirRunsAndPlainOnesTakeTheFieldsStyle) {
  CreeTexteStyleItemVide(d, 1, 0, 0);
  TextStyleRecord plain{}, bold{};
  plain.size = bold.size = 12;
  bold.face = 1;
  char* ab = ReconstruitTexteStyle("ab", &plain);
  char* cd = ReconstruitTexteStyle("cd", &bold);
  char* abcd = InsereTexteStyle(cd, -1, ab, 9999, -1);
  SetTexteStyleItem(d, 1, abcd);
  EXPECT_EQ(Texte(1), "abcd");
  auto style = [&](int32_t offset) {
    TextStyle s{};
    TEGetStyle(offset, &s, nullptr, nullptr, TrouveTexteStyleItem(d, 1));
    return s;
  };
  EXPECT_EQ(style(0).face, 0);
  EXPECT_EQ(style(3).face, 1);
  // Text without runs drops the earlier 12-point styles and takes the field's own size 10.
  SetTexteStyleItem(d, 1, "xy");
  EXPECT_EQ(Texte(1), "xy");
  EXPECT_EQ(style(1).face, 0);
  EXPECT_EQ(style(1).size, 10);
  for (char* p : {ab, cd, abcd}) DisposeTextPtr(p);
}

TEST_F(Champs, ClosingADialogRemovesOnlyItsFields) {
  DialogPtr autre = DialogOfItems({{kUserDialogItem, {10, 10, 30, 110}, nullptr}});
  // The count spans all dialogs, hence the comparison with a starting value.
  const int32_t avant = NbChampsTexteStyle();
  CreeTexteStyleItemVide(autre, 1, 0, 0);
  for (int16_t i = 1; i <= 3; i++) CreeTexteStyleItemVide(d, i, 0, 0);
  // A second field on the same item counts separately: 1 + 3 + 1 makes 5, and 2 remain once d's
  // three are gone.
  CreeTexteStyleItemVide(autre, 1, 0, 0);
  EXPECT_EQ(NbChampsTexteStyle(), avant + 5);
  LibereTextesStyleDialogue(d);
  EXPECT_EQ(NbChampsTexteStyle(), avant + 2);
  EXPECT_NE(TrouveTexteStyleItem(autre, 1), nullptr);
  EXPECT_EQ(TrouveTexteStyleItem(d, 1), nullptr);
  FermeDialog(autre);
  EXPECT_EQ(NbChampsTexteStyle(), avant);
}

}  // namespace

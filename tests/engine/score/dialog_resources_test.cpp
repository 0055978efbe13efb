/*
 * Opens dialogs from the application's resources and compares item counts, kinds, rectangles and
 * control titles with fixed values, then reads one message from a string list. Changing a dialog's
 * layout or wording means changing the table here.
 */
#include <gtest/gtest.h>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "support/ScoreHelpers.h"

TEST(DialogResources, ItemListsOfTheEditingDialogs) {
  // Opens the resources the dialogs and messages below are read from, so it must come first.
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  struct Cas {
    int16_t id, items, item;
    uint8_t type;
    Rect rect;
    const char* texte;
  } cas[] = {{1020, 10, 10, 5, {130, 16, 148, 320}, "Keep start delays in proportion"},
             {1113, 20, 14, 5, {252, 16, 270, 400}, "Apply to all staves"},
             {1140, 17, 3, 0, {10, 10, 250, 510}, ""},
             {1140, 17, 15, 6, {300, 340, 318, 500}, "Beams: none"}};
  for (const Cas& c : cas) {
    DialogPtr d = OuvreDialog(c.id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(CountDialogItems(d), c.items) << c.id;
    const DialogItemEntry* it = GetDialogItemEntry(d, c.item);
    ASSERT_NE(it, nullptr);
    // The kind also carries the disabled bit, so this equality fails for an item that has become
    // disabled.
    EXPECT_EQ(it->kind, c.type) << c.id << " " << c.item;
    EXPECT_EQ(it->rect.top, c.rect.top);
    EXPECT_EQ(it->rect.left, c.rect.left);
    EXPECT_EQ(it->rect.bottom, c.rect.bottom);
    EXPECT_EQ(it->rect.right, c.rect.right);
    char title[256];
    GetControlTitle(it->control, title);
    EXPECT_STREQ(title, c.texte);
    FermeDialog(d);
  }
  DialogPtr d = OuvreDialog(1113);
  EXPECT_EQ(GetDialogItemEntry(d, 17)->kind & kDisabledDialogItem, kDisabledDialogItem);  // a label
  FermeDialog(d);
  EXPECT_STREQ(GetChaineListe(1000, 203), "The recording input could not be opened.");
}

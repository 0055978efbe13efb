/*
 * Tests the list of graphic objects a score holds: editing it, finding an object's page, and
 * saving it to bytes and back. The fixture sets up a bare score, one registered font, a zoom of 72
 * and file versions of 0. Written turns the current list into bytes, and ReadFrom feeds bytes to
 * the reader, which replaces the list. Versions and the damage flag are set through free
 * functions, so they must be in place before the call that depends on them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/text/TexteStyle.h"
#include "engine/score/Document.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/score/Partition.h"
#include "support/FluxBytes.h"
#include "support/ScoreRecords.h"
#include "engine/layout/PageLayout.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Written(const std::function<void()>& write) { return testsupport::BytesEcrits(write, GetWriteVersion()); }

// Returns what read returned and puts the number of unread bytes in left. The damage flag is
// cleared before, so an earlier failure cannot affect this read, and after, so this failure does
// not reach the next one.
bool ReadFrom(const Bytes& bytes, const std::function<bool()>& read, int32_t* left = nullptr) {
  SetLectureEndommagee(false);
  bool ok = false;
  int32_t reste = testsupport::LitOctets(bytes, [&] { ok = read(); });
  if (left) *left = reste;
  SetLectureEndommagee(false);
  return ok;
}

// Takes the length from the handle, so a terminating 0 counts as a character in comparisons.
std::string Contenu(Handle h) { return std::string(*h, static_cast<size_t>(IxelGetHandleSize(h))); }

class ObjetsPage : public ::testing::Test {
 protected:
  DocumentPartition doc{};
  PartitionHandle score = nullptr;
  void SetUp() override {
    score = testsupport::NewBareScore();
    doc.currentScore = score;
    FontEntry sans{5, "Sans", 0};
    AddFontEntry(&sans);
    SetZoomResolution(72);
    SetReadVersion(0);
    SetWriteVersion(0);
  }
  void TearDown() override {
    LibereObjetsGraphiques(score);
    IxelDisposeHandle(reinterpret_cast<Handle>(score));
    DisposeFontTable();
  }
  // A text object holding the bytes (not terminated).
  void Texte(const std::string& text) {
    int32_t n = AjouteObjetGraphique(&doc, ObjetTexte);
    ASSERT_GE(n, 0);
    Handle h = GetObjetGraphique(score, n)->data;
    // A new text object starts with one byte of data; the handle is cut or grown to the exact
    // text, down to zero bytes for an empty one.
    IxelSetHandleSize(h, static_cast<int32_t>(text.size()));
    if (!text.empty()) std::memcpy(*h, text.data(), text.size());
  }
};

}  // namespace

TEST_F(ObjetsPage, ListOperations) {
  EXPECT_EQ(AjouteObjetGraphique(&doc, ObjetTexte), 0);
  const ObjetGraphiquePage* o = GetObjetGraphique(score, 0);
  EXPECT_EQ(o->frame.left, 100);
  EXPECT_EQ(o->frame.bottom, 200);
  EXPECT_EQ(o->textStyle.face, 0x80);
  EXPECT_EQ(o->excerptView, -1);
  EXPECT_EQ(IxelGetHandleSize(o->data), 1);
  EXPECT_EQ(AjouteObjetGraphique(&doc, 5), 1);
  EXPECT_EQ(AjouteObjetGraphique(&doc, ObjetImage), 2);
  EXPECT_EQ(DupliqueObjetGraphique(score, 1), 3);
  // Fetched after the duplication, since these point into the list and adding an entry can move
  // it.
  const ObjetGraphiquePage* a = GetObjetGraphique(score, 1);
  const ObjetGraphiquePage* b = GetObjetGraphique(score, 3);
  EXPECT_EQ(b->kind, 5);
  EXPECT_EQ(b->frame.left, a->frame.left + 20);
  EXPECT_EQ(b->frame.top, a->frame.top + 20);
  EXPECT_NE(b->data, a->data);
  EXPECT_LT(DupliqueObjetGraphique(score, 9), 0);

  // A deep copy: the entries have their own data handles, so those are disposed first and the list
  // handle last.
  Handle copie = DupliqueObjetsGraphiques(score);
  ASSERT_NE(copie, nullptr);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(reinterpret_cast<ObjetGraphiquePage*>(*copie)[i].data, GetObjetGraphique(score, i)->data);
    IxelDisposeHandle(reinterpret_cast<ObjetGraphiquePage*>(*copie)[i].data);
  }
  IxelDisposeHandle(copie);

  SelectionneObjetGraphique(score, 2);
  SelectionneObjetGraphique(score, 1);
  EXPECT_EQ(GetObjetGraphique(score, 1)->selected, 1);
  EXPECT_EQ(GetObjetGraphique(score, 2)->selected, 0);

  // Kinds text, 5, image, 5 become text, image, 5; index 7 is outside the list and changes
  // nothing.
  SupprimeObjetGraphique(score, 1);
  SupprimeObjetGraphique(score, 7);
  ASSERT_EQ(NbObjetsGraphiques(score), 3);
  EXPECT_EQ(GetObjetGraphique(score, 0)->kind, ObjetTexte);
  EXPECT_EQ(GetObjetGraphique(score, 1)->kind, ObjetImage);
  EXPECT_EQ(GetObjetGraphique(score, 2)->kind, 5);
  EXPECT_TRUE(EstTexteOuImage(GetObjetGraphique(score, 1)));
  EXPECT_FALSE(EstTexteOuImage(GetObjetGraphique(score, 2)));
  // Later entries shift down, so deleting index 0 three times empties the list, and the last
  // deletion also clears the score's handle.
  for (int i = 0; i < 3; ++i) SupprimeObjetGraphique(score, 0);
  EXPECT_EQ((*score)->graphicObjects, nullptr);
}

// Mode 0 takes the number as it is; mode 1 counts back from the last of 10 pages, so 3 gives 10 -
// 1 - 3 = 6. Negative results become 0, as for 12 in mode 1 (-3). Mode 7 with 1 gives 10 + 1 = 11,
// past the last page.
TEST_F(ObjetsPage, PagesOfThePageModes) {
  struct Cas {
    int32_t mode;
    int16_t number;
    int32_t page;
  } cas[] = {{0, 2, 2}, {1, 0, 9}, {1, 3, 6}, {1, 12, 0}, {7, 1, 11}, {0, -4, 0}};
  for (const Cas& c : cas) {
    AjouteObjetGraphique(&doc, ObjetTexte);
    ObjetGraphiquePage* o = GetObjetGraphique(score, 0);
    o->pageMode = c.mode;
    o->pageNumber = c.number;
    EXPECT_EQ(GetPageObjetGraphique(score, 10, 0), c.page) << c.mode << " " << c.number;
    SupprimeObjetGraphique(score, 0);
  }
}

TEST_F(ObjetsPage, FileBlockCountsAndTexts) {
  // An empty list is just a two-byte count of 0; reading it leaves the following 9 alone and
  // creates no list.
  EXPECT_EQ(Written([&] { WriteObjetsGraphiques(score); }), (Bytes{0, 0}));
  int32_t left = -1;
  EXPECT_TRUE(ReadFrom({0, 0, 9}, [&] { return ReadObjetsGraphiques(score); }, &left));
  EXPECT_EQ(left, 1);
  EXPECT_EQ((*score)->graphicObjects, nullptr);

  // Three characters without their 0, an empty text, and an excerpt view of -1.
  Texte("abc");
  Texte("");
  AjouteObjetGraphique(&doc, ObjetExtrait);
  GetObjetGraphique(score, 2)->excerptView = -1;
  for (int i = 0; i < 3; ++i) GetObjetGraphique(score, i)->textStyle.size = 12;  // a stored 0 reads as 12
  std::strcpy(GetObjetGraphique(score, 2)->name, "logo");
  Bytes b = Written([&] { WriteObjetsGraphiques(score); });
  ASSERT_TRUE(ReadFrom(b, [&] { return ReadObjetsGraphiques(score); }, &left));
  EXPECT_EQ(left, 0);
  ASSERT_EQ(NbObjetsGraphiques(score), 3);
  // The round trip ends a text with a 0: three bytes come back as four, none as one.
  EXPECT_EQ(Contenu(GetObjetGraphique(score, 0)->data), std::string("abc", 4));
  EXPECT_EQ(Contenu(GetObjetGraphique(score, 1)->data), std::string("", 1));
  EXPECT_EQ(GetObjetGraphique(score, 2)->excerptView, -1);
  EXPECT_STREQ(GetObjetGraphique(score, 2)->name, "logo");
  // The texts now carry their 0, yet the bytes match the first save, so the terminator does not
  // alter the block.
  EXPECT_EQ(Written([&] { WriteObjetsGraphiques(score); }), b);

  // The block of an old file (before 1920) is absent.
  SetReadVersion(1900);
  EXPECT_TRUE(ReadFrom({}, [&] { return ReadObjetsGraphiques(score); }));
  EXPECT_EQ(NbObjetsGraphiques(score), 3);
  SetReadVersion(0);
}

// 32766 is 0x7FFE and fits the two-byte count. 32767 is 0x7FFF, which serves as the escape, so the
// real count follows in four bytes, high byte first.
TEST_F(ObjetsPage, CountEscapeAbove32766) {
  for (int32_t count : {32766, 32767}) {
    LibereObjetsGraphiques(score);
    (*score)->graphicObjects =
        IxelNewHandleClear(count * static_cast<int32_t>(sizeof(ObjetGraphiquePage)), FourCC("objl"));
    ASSERT_NE((*score)->graphicObjects, nullptr);
    Bytes b = Written([&] { WriteObjetsGraphiques(score); });
    if (count == 32766) {
      EXPECT_EQ((Bytes{b[0], b[1], b[2]}), (Bytes{0x7F, 0xFE, 0}));
    } else {
      EXPECT_EQ((Bytes{b[0], b[1], b[2], b[3], b[4], b[5]}), (Bytes{0x7F, 0xFF, 0, 0, 0x7F, 0xFF}));
      LibereObjetsGraphiques(score);
      ASSERT_TRUE(ReadFrom(b, [&] { return ReadObjetsGraphiques(score); }));
      EXPECT_EQ(NbObjetsGraphiques(score), 32767);
    }
  }
}

TEST_F(ObjetsPage, StyledTextKeepsItsFontsWhenSaved) {
  // "Hi" in Sans 12, the second letter bold, with a line spacing of 3.
  const std::string hi = std::string("\x01" "A2\x03" "2\x03" "\x85" "12.000\x03" "14.000\x03" "11.000\x03" "Sans\x03"
                                     "\x82" "1\x03" "0\x03" "0\x03" "1\x03" "1\x03" "3\x03" "-1\x03" "\x02" "Hi");
  Texte(hi + std::string(1, '\0'));
  Bytes b = Written([&] { WriteObjetsGraphiques(score); });
  ASSERT_TRUE(ReadFrom(b, [&] { return ReadObjetsGraphiques(score); }));
  Handle data = GetObjetGraphique(score, 0)->data;
  ASSERT_TRUE(IsStyledText(*data));
  std::string text = Contenu(data);
  TEStyleRecordHandle record = CvtTextDataToStyleHandle(text.data());
  ASSERT_NE(record, nullptr);
  ASSERT_EQ((*record)->nStyles, 2);
  // 5 is the number SetUp gave to Sans; the saved text names the font, so the conversion has to
  // find it in the table.
  EXPECT_EQ(TEStyleEntries(record)[0].font, 5);
  EXPECT_EQ(TEStyleEntries(record)[1].font, 5);
  EXPECT_EQ(TEStyleEntries(record)[1].face, 1);
  EXPECT_EQ(std::string(StyledTextPlainPart(text.c_str())), "Hi");
  TEDisposeStyle(record);
}

TEST_F(ObjetsPage, DamagedBlocksFail) {
  struct Cas {
    const char* what;
    Bytes bytes;
  } cas[] = {
      {"count past the data", {0x00, 0x05, 0, 0, 0}},
      {"escaped count past the data", {0x7F, 0xFF, 0x10, 0, 0, 0}},
      {"data longer than the file", {0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF,
                                     1, 2, 3}},
  };
  for (const Cas& c : cas) {
    Bytes b = c.bytes;
    // Zeros up to 60 bytes make the first case fail because 5 objects do not fit in the remaining
    // 58 bytes, not because the block stops right after its count.
    b.resize(std::max<size_t>(b.size(), 60), 0);
    EXPECT_FALSE(ReadFrom(b, [&] { return ReadObjetsGraphiques(score); })) << c.what;
  }
}

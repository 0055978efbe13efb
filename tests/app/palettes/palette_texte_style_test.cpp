// The text style palette: the recent styles and FontStylesv102.cfg, the layout of its items,
// moving it off the edited text, the editors that share it and the styled field that takes
// its style.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteTexteStyle.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/dialoghelpers/DialogFixture.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTEStyle.h"

namespace {

// Builds a black style from the three parts these tests vary.
TextStyle Style(int16_t font, uint8_t face, int16_t size) { return TextStyle{font, face, size, {0, 0, 0}, 0}; }

// Bytes of one record of the file.
void Enregistrement(std::vector<uint8_t>& o, int16_t mask, const std::string& name, uint8_t face, float size,
                    uint16_t r, uint16_t g, uint16_t b) {
  // Writes the low byte first whatever the machine's own order: 0x1234 goes out as 34 12.
  auto i16 = [&](int32_t v) {
    o.push_back(static_cast<uint8_t>(v & 0xFF));
    o.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  // A record is the mask, the name's length, the name without a terminator, one byte of face, four
  // of size and three colour components of two bytes: 15 bytes plus the name.
  i16(mask);
  i16(static_cast<int32_t>(name.size()));
  o.insert(o.end(), name.begin(), name.end());
  o.push_back(face);
  uint32_t bits = 0;
  // The size is stored as the bits of a float, copied out and then written low byte first: 14.0 is
  // 0x41600000 and goes out as 00 00 60 41.
  std::memcpy(&bits, &size, 4);
  for (int k = 0; k < 4; ++k) o.push_back(static_cast<uint8_t>(bits >> (8 * k)));
  i16(r);
  i16(g);
  i16(b);
}

// The first installed font that is no alias and whose name does not start with "~".
const FontEntry* UnePolice(int skip = 0) {
  for (int16_t i = 0; i < CountFonts(); ++i) {
    const FontEntry* f = GetFontEntryByIndex(i);
    if (f == nullptr || f->name[0] == 0 || f->name[0] == '~') continue;
    // Only usable fonts count towards skip, so 0 gives the first and 1 the second. With too few
    // fonts the result is null, which the callers check before using it.
    if (skip-- == 0) return f;
  }
  return nullptr;
}

// Opens no palette itself: the tests do so as users of it. The recent styles outlive a test, so
// SetUp empties them.
class PaletteTexteStyleTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    EnregistrePalettes();
    VideStylesRecents();
  }
  // A test that stops early can leave users registered, so they are released until the count is 0
  // before the windows and the resource file go.
  void TearDown() override {
    while (GetUtilisateursPaletteTexte() > 0) FermePaletteStylesTexte();
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
};

// The list runs from newest to oldest, and an entry is identified by its style together with its
// mask.
TEST_F(PaletteTexteStyleTest, ARecentStyleIsKeptOncePerMaskAndTheThirtyThirdDropsTheOldest) {
  const FontEntry* f = UnePolice();
  ASSERT_NE(f, nullptr);
  const TextStyle gras = Style(f->number, 1, 12);
  AppliqueStylePalette(&gras, 0x07);
  AppliqueStylePalette(&gras, 0x07);
  ASSERT_EQ(NbStylesRecents(), 1);
  // The same style under another mask is a separate entry and goes to the front.
  AppliqueStylePalette(&gras, 0x02);
  ASSERT_EQ(NbStylesRecents(), 2);
  EXPECT_EQ(GetStylesRecents()[0].masque, 0x02);
  EXPECT_EQ(GetStylesRecents()[1].masque, 0x07);
  // Bit 7 of the face does not tell two styles apart; an older copy moves to the front.
  const TextStyle grasCache = Style(f->number, 0x81, 12);
  // Without bit 7, 0x81 is the same bold as 1. The count therefore stays at 2, and the 0x07 entry
  // comes back from second place to first.
  AppliqueStylePalette(&grasCache, 0x07);
  ASSERT_EQ(NbStylesRecents(), 2);
  EXPECT_EQ(GetStylesRecents()[0].masque, 0x07);

  VideStylesRecents();
  // One style more than the list holds. Sizes stand for age: 33 is the newest, at index 0, and
  // size 2 ends up last, at index 31.
  for (int16_t size = 1; size <= 33; ++size) {
    const TextStyle s = Style(f->number, 0, size);
    AppliqueStylePalette(&s, 0x04);
  }
  ASSERT_EQ(NbStylesRecents(), kNbStylesRecents);
  EXPECT_EQ(GetStylesRecents()[0].style.size, 33);
  EXPECT_EQ(GetStylesRecents()[31].style.size, 2) << "size 1, the oldest, is dropped";
}

TEST_F(PaletteTexteStyleTest, TheFileRoundTripsLittleEndianAndCutsLongNames) {
  const FontEntry* f = UnePolice();
  ASSERT_NE(f, nullptr);
  TextStyle s = Style(f->number, 0x03, 14);
  // The two bytes of each component differ, so a swapped byte order can't go unnoticed.
  s.color = RGBColor{0x1234, 0x5678, 0x9ABC};
  AppliqueStylePalette(&s, 0x0F);
  const std::vector<uint8_t> octets = EcritStylesRecentsOctets();
  std::vector<uint8_t> attendu;
  // The expected bytes are built separately from the writer. Being equal to them also shows that
  // nothing, neither a header nor a count, surrounds the record.
  Enregistrement(attendu, 0x0F, f->name, 0x03, 14.0f, 0x1234, 0x5678, 0x9ABC);
  EXPECT_EQ(octets, attendu);

  VideStylesRecents();
  ASSERT_EQ(LitStylesRecentsOctets(octets.data(), octets.size()), 1);
  const StyleRecentTexte& e = GetStylesRecents()[0];
  EXPECT_EQ(e.masque, 0x0F);
  EXPECT_EQ(e.style.font, f->number);
  EXPECT_EQ(e.style.face, 0x03);
  EXPECT_EQ(e.style.size, 14);
  EXPECT_EQ(e.style.color.blue, 0x9ABC);

  // A 300-byte name is read as its first 254 bytes, the rest skipped: the next record follows.
  std::vector<uint8_t> long_;
  // The stored length is the full 300, but only 254 bytes are kept. The reader must still step
  // over the other 46, or the second record would be read from the middle of the name.
  const std::string nom(300, 'Q');
  Enregistrement(long_, 0x01, nom, 0, 10.7f, 0, 0, 0);
  Enregistrement(long_, 0x04, f->name, 0, 24.0f, 0, 0, 0);
  ASSERT_EQ(LitStylesRecentsOctets(long_.data(), long_.size()), 2);
  int16_t inconnue = 0;
  // Asks the look-up for the same shortened name as the reader, so the check holds whatever number
  // an unknown font gets.
  GetIDFontSelonNom(std::string(254, 'Q').c_str(), &inconnue, nullptr);
  EXPECT_EQ(GetStylesRecents()[0].style.font, inconnue) << "an unknown font takes the look-up's answer";
  // The 10.7 written becomes 10 and is not rounded to 11.
  EXPECT_EQ(GetStylesRecents()[0].style.size, 10) << "the size is truncated";
  EXPECT_EQ(GetStylesRecents()[1].style.size, 24);
  EXPECT_EQ(GetStylesRecents()[1].style.font, f->number);
}

TEST_F(PaletteTexteStyleTest, ABadLengthEndsTheReadingWithTheRecordsReadAndThirtyTwoAtMost) {
  const FontEntry* f = UnePolice();
  ASSERT_NE(f, nullptr);
  struct Cas {
    const char* nom;
    int16_t longueur;  // the second record's name length as written
    int32_t lus;
  };
  // Written as two bytes, -1 is FF FF, and 200 is C8 00 with only 20 bytes after it. Neither
  // length can be followed.
  for (const Cas& c : {Cas{"negative", -1, 1}, Cas{"beyond the bytes left", 200, 1}}) {
    SCOPED_TRACE(c.nom);
    std::vector<uint8_t> o;
    Enregistrement(o, 0x01, f->name, 0, 12.0f, 0, 0, 0);
    // The second record is written by hand, since Enregistrement always stores the name's true
    // length: mask 1, the false length, then filler.
    o.push_back(0x01);
    o.push_back(0);
    o.push_back(static_cast<uint8_t>(c.longueur & 0xFF));
    o.push_back(static_cast<uint8_t>((c.longueur >> 8) & 0xFF));
    o.insert(o.end(), 20, 'x');
    // A bad record ends the reading but does not cancel it: the good record before it stays in the
    // list.
    EXPECT_EQ(LitStylesRecentsOctets(o.data(), o.size()), c.lus);
    EXPECT_EQ(NbStylesRecents(), c.lus);
  }
  // A record cut short is not read; the list stays well formed.
  std::vector<uint8_t> court;
  Enregistrement(court, 0x01, f->name, 0, 12.0f, 0, 0, 0);
  // Taking off three bytes removes the blue component and half of the green one, so the record is
  // nearly whole and must still be refused.
  court.resize(court.size() - 3);
  EXPECT_EQ(LitStylesRecentsOctets(court.data(), court.size()), 0);
  std::vector<uint8_t> beaucoup;
  for (int i = 0; i < 40; ++i) Enregistrement(beaucoup, 0x04, f->name, 0, static_cast<float>(i + 1), 0, 0, 0);
  // Reading keeps the order of the file and stops when the list is full, so sizes 1 to 32 stay and
  // 33 to 40 are left out. Applying styles does the opposite and drops the oldest.
  EXPECT_EQ(LitStylesRecentsOctets(beaucoup.data(), beaucoup.size()), 32);
  EXPECT_EQ(GetStylesRecents()[31].style.size, 32);
}

TEST_F(PaletteTexteStyleTest, TheLayoutWidensToTheMinimumAndHidesItemsByHeight) {
  // The arguments begin with the width and height asked for; the first flag folds the palette and
  // the second asks for the spacing buttons. Here 200 is below the minimum width, so the layout is
  // worked out for 248.
  const DispositionTexteStyle etroite = CalculeDispositionTexteStyle(200, 260, false, true, false, nullptr);
  EXPECT_EQ(etroite.largeur, 248);
  EXPECT_EQ(etroite.items[2].right, 240);
  // At this height the font list ends 123 short of the right edge, at 125, which leaves room for
  // the items beside it.
  EXPECT_EQ(etroite.items[3].right, 248 - 123);
  EXPECT_EQ(etroite.items[6].right, 244);
  for (int16_t i : {3, 4, 5, 6, 7, 8, 12, 13}) EXPECT_TRUE(etroite.visible[i]) << i;
  // The lower items are stacked with gaps of 4, each placed from the one above it, while the two
  // spacing buttons touch each other.
  EXPECT_EQ(etroite.items[7].top, etroite.items[6].bottom + 4);
  EXPECT_EQ(etroite.items[8].left, etroite.items[7].right + 4);
  EXPECT_EQ(etroite.items[12].top, etroite.items[8].bottom + 4);
  EXPECT_EQ(etroite.items[13].left, etroite.items[12].right);

  // A height of 41 is one short of what the lists need: the palette shrinks to a single row 24
  // high with only item 2 showing. At 42 the font list appears.
  const DispositionTexteStyle ligne = CalculeDispositionTexteStyle(300, 41, false, true, false, nullptr);
  EXPECT_EQ(ligne.hauteur, 24);
  EXPECT_TRUE(ligne.visible[2]);
  for (int16_t i : {3, 4, 5, 6, 7, 8, 12, 13}) EXPECT_FALSE(ligne.visible[i]) << i;
  EXPECT_TRUE(CalculeDispositionTexteStyle(300, 42, false, true, false, nullptr).visible[3]);

  // At 110 the face and size lists still fit, but the swatch, the size steps and the spacing
  // buttons do not.
  const DispositionTexteStyle basse = CalculeDispositionTexteStyle(300, 110, false, true, false, nullptr);
  for (int16_t i : {5, 7, 8, 12, 13}) EXPECT_FALSE(basse.visible[i]) << i;
  EXPECT_TRUE(basse.visible[4] && basse.visible[6]);
  EXPECT_FALSE(CalculeDispositionTexteStyle(300, 260, false, false, false, nullptr).visible[12])
      << "the spacing buttons only when the editor asks for them";

  // Tall enough: the sizes go under the colour swatch, the fonts take more of the width.
  const DispositionTexteStyle haute = CalculeDispositionTexteStyle(300, 400, false, true, false, nullptr);
  // The font list now stops 79 from the edge, at 221, where the lower layout of the same width
  // would stop at 177.
  EXPECT_EQ(haute.items[3].right, 300 - 79);
  EXPECT_EQ(haute.items[6].top, haute.items[5].bottom + 4);
  EXPECT_EQ(haute.items[6].left, haute.items[4].left + 12);

  // Folded, the palette has a fixed size of 24 by 12, whatever was asked for.
  const DispositionTexteStyle reduite = CalculeDispositionTexteStyle(300, 400, true, true, true, nullptr);
  EXPECT_EQ(reduite.largeur, 24);
  EXPECT_EQ(reduite.hauteur, 12);
  EXPECT_FALSE(reduite.visible[3]);
}

TEST_F(PaletteTexteStyleTest, MovingAsideTriesBelowLeftRightAboveThenTheCorner) {
  // Rectangles are given as top, left, bottom, right. The usable screen starts at 20, so the
  // last-resort corner is (20, 0).
  const Rect ecran{20, 0, 1000, 1600};
  const Rect cadre{300, 300, 560, 548};  // 248 x 260
  struct Cas {
    const char* nom;
    Rect texte;
    // When false, the place below is not tried even if it is free: the case placed on the left has
    // 500 + 260 = 760 on a screen that reaches 1000.
    bool dessous;
    Point coin;  // v, h
    Rect cadre;
  };
  // Below: the text's bottom, 500, and its middle, 600, less half of 248 give (500, 476). Left:
  // 400 - 248 = 152, and 375 - 130 = 245 down. Above: 400 - 260 = 140. In the last case the
  // centred 1376 would end at 1624, so it is pulled back to 1600 - 248 = 1352.
  const Cas cas[] = {
      {"apart: not moved", Rect{600, 600, 700, 900}, true, Point{300, 300}, cadre},
      {"below, centred", Rect{250, 400, 500, 800}, true, Point{500, 476}, cadre},
      {"left, centred", Rect{250, 400, 500, 800}, false, Point{245, 152}, cadre},
      {"right when the left lacks room", Rect{250, 100, 500, 800}, false, Point{245, 800}, cadre},
      {"above when no side has room", Rect{400, 100, 900, 1500}, false, Point{140, 676}, cadre},
      {"the corner when nothing has room", Rect{30, 100, 990, 1500}, false, Point{20, 0}, cadre},
      {"kept on the screen", Rect{250, 1400, 500, 1600}, true, Point{500, 1352}, Rect{300, 1300, 560, 1548}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const Point p = PlaceEcarteeTexteStyle(c.cadre, c.texte, ecran, c.dessous);
    EXPECT_EQ(p.v, c.coin.v);
    EXPECT_EQ(p.h, c.coin.h);
  }
}

TEST_F(PaletteTexteStyleTest, TheSpacingMenuMarksTheCurrentFactor) {
  EXPECT_EQ(ItemInterligneMarque(0), 3) << "factor 1";
  EXPECT_EQ(ItemInterligneMarque(-50), 1);
  EXPECT_EQ(ItemInterligneMarque(100), 7);
  // A factor that the menu does not offer gives 0, which is no item's number, so nothing is
  // marked.
  EXPECT_EQ(ItemInterligneMarque(7), 0);
}

// The palette is shared by counting its users: opening it returns true only to the first, and it
// closes when the count is back to 0.
TEST_F(PaletteTexteStyleTest, TwoEditorsKeepThePaletteOpenUntilBothReleaseIt) {
  EXPECT_TRUE(OuvrePaletteStylesTexte(nullptr, true)) << "the first user";
  ASSERT_TRUE(IsPaletteOuverte(kPalTexteStyle));
  EXPECT_FALSE(OuvrePaletteStylesTexte(nullptr, true));
  EXPECT_EQ(GetUtilisateursPaletteTexte(), 2);
  FermePaletteStylesTexte();
  EXPECT_TRUE(IsPaletteOuverte(kPalTexteStyle));
  FermePaletteStylesTexte();
  EXPECT_FALSE(IsPaletteOuverte(kPalTexteStyle));
  // One release too many leaves the count at 0. A negative count would make the next editor's
  // opening look like something other than the first.
  FermePaletteStylesTexte();
  EXPECT_EQ(GetUtilisateursPaletteTexte(), 0);
}

TEST_F(PaletteTexteStyleTest, TheOpenPaletteListsFontsFacesAndSizesAndShowsAStyle) {
  ASSERT_TRUE(OuvrePaletteStylesTexte(nullptr, true));
  PaletteRecord* p = TrouvePalette(kPalTexteStyle);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->Fenetre, nullptr);
  const std::vector<PoliceTexteStyle>& polices = GetTablePolices();
  ASSERT_FALSE(polices.empty());
  // The fonts are sorted without regard to case, and equal neighbours are allowed.
  for (size_t i = 1; i < polices.size(); ++i) EXPECT_LE(strcasecmp(polices[i - 1].nom, polices[i].nom), 0) << i;
  for (const PoliceTexteStyle& x : polices) EXPECT_NE(x.nom[0], '~');
  EXPECT_EQ(NbLignesFaces(), 8);
  Rect contenu = p->Fenetre->window.port.portRect;
  EXPECT_GE(contenu.right - contenu.left, 248);

  // Takes the second usable font, so that a palette which merely stayed on the first one would
  // fail.
  const FontEntry* f = UnePolice(1);
  ASSERT_NE(f, nullptr);
  TextStyle s = Style(f->number, 0x05, 24);
  // The face 0x05 is bold (1) plus underline (4), and the mask 79 has to come back unchanged.
  UpdateTextStylePalette(&s, 79);
  TextStyle lu{};
  int16_t masque = 0;
  GetStylePaletteTexte(&lu, &masque, nullptr);
  EXPECT_EQ(masque, 79);
  EXPECT_EQ(lu.font, f->number);
  EXPECT_EQ(lu.face, 0x05);
  EXPECT_EQ(lu.size, 24);
  char texte[512] = "";
  // SetUp emptied the recent styles, so the entry described here was put in by showing the style.
  DecritStyleRecent(GetStylesRecents()[0], texte, sizeof texte);
  EXPECT_EQ(std::string(texte), std::string(f->name) + ", 24, Bold Underline");
  // Each list draws its rows; the shown style's rows are selected.
  struct Liste {
    int16_t item, lignes, choisie;
  };
  // Each entry is an item, its number of rows and the first selected row, where -1 leaves the
  // selection unchecked. Bold is row 1 of the faces, and size 24 is row 8 of the 13 sizes.
  for (const Liste& x : {Liste{3, static_cast<int16_t>(polices.size()), -1}, Liste{4, 8, 1}, Liste{6, 13, 8}}) {
    SCOPED_TRACE(x.item);
    ListHandle l = GetListePaletteTexteStyle(x.item);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(NbLignesListe(l), x.lignes);
    EXPECT_NE((*l)->drawingOn, 0);
    if (x.choisie >= 0) {
      EXPECT_EQ(GetListeSelection(l), x.choisie);
    }
  }
  // Row 0 is plain, so face bit n sits on row n + 1: underline, bit 2, is on row 3. Row 2, for bit
  // 1, must stay unselected between the two that are set.
  Cell c{3, 0};
  EXPECT_TRUE(LGetSelect(false, &c, GetListePaletteTexteStyle(4))) << "underline, the third face bit";
  c = Cell{2, 0};
  EXPECT_FALSE(LGetSelect(false, &c, GetListePaletteTexteStyle(4)));
  // Without the extended styles the face list goes from 8 rows to 4.
  RetireStylesEtendus();
  EXPECT_EQ(NbLignesFaces(), 4);
}

TEST_F(PaletteTexteStyleTest, AFaceRowClickedSetsTheFaceAndPlainTakesTheOthersOff) {
  ASSERT_TRUE(OuvrePaletteStylesTexte(nullptr, true));
  DialogPtr p = TrouvePalette(kPalTexteStyle)->Fenetre;
  ListHandle faces = GetListePaletteTexteStyle(4);
  ASSERT_NE(faces, nullptr);
  // Gives a point three pixels inside a row, in the window's own coordinates, taken from where the
  // list really draws it.
  auto ligne = [&](int16_t row) {
    Rect r{};
    LRect(&r, PackCell(Cell{row, 0}), faces);
    return Point{static_cast<int16_t>(r.top + 3), static_cast<int16_t>(r.left + 3)};
  };
  ClicPaletteTextStyleAuPoint(p, 4, ligne(1));
  TextStyle s{};
  int16_t masque = 0;
  GetStylePaletteTexte(&s, &masque, nullptr);
  EXPECT_EQ(s.face, 1) << "bold";
  // A click also marks the face as a part of the style that counts, through bit 0x02 of the mask.
  // Other bits may be set too, so only this one is compared.
  EXPECT_EQ(masque & 0x02, 0x02);
  ClicPaletteTextStyleAuPoint(p, 4, ligne(0));
  GetStylePaletteTexte(&s, &masque, nullptr);
  // Plain replaces the bold chosen before instead of adding to it, and the list's selection
  // follows to row 0.
  EXPECT_EQ(s.face, 0);
  EXPECT_EQ(GetListeSelection(faces), 0);
}

TEST_F(PaletteTexteStyleTest, AStyledFieldTakesThePaletteAndAClickOnItGrowsTheSelection) {
  DialogPtr d = testsupport::DialogOfItems({{kUserDialogItem, {10, 10, 40, 300}, nullptr}});
  ASSERT_NE(d, nullptr);
  const FontEntry* f = UnePolice();
  ASSERT_NE(f, nullptr);
  const StyleChampTexte style{f->number, 12};
  // Creating the field is enough to open the palette and register one user; the test never opens
  // it itself.
  CreeTexteStyleItem(d, 1, "Hi", &style, 0, true, true, 0, 0);
  EXPECT_EQ(GetUtilisateursPaletteTexte(), 1);
  PaletteRecord* p = TrouvePalette(kPalTexteStyle);
  ASSERT_TRUE(p != nullptr && p->Ouverte != 0);
  TEHandle te = TrouveTexteStyleItem(d, 1);
  ASSERT_NE(te, nullptr);
  // The whole text is selected so that the size step has characters to act on.
  TESetSelect(0, (*te)->length, te);

  // A click on the size step of the palette, as the editor's loop hands it over.
  Rect plus{};
  GetDialogItemRect(p->Fenetre, 7, &plus);
  Point ou{static_cast<int16_t>((plus.top + plus.bottom) / 2), static_cast<int16_t>((plus.left + plus.right) / 2)};
  PortRecord* avant = CurrentPort();
  // An event carries global coordinates. LocalToGlobal converts from the current port, so the
  // palette's port is set just for the call and the former one put back.
  SetPort(&p->Fenetre->window.port);
  LocalToGlobal(&ou);
  SetPort(avant);
  EventRecord e{};
  e.what = mouseDown;
  e.where = ou;
  int16_t item = 0;
  // The event is given to the field's dialog although the click falls in the palette's window, and
  // it must be reported as handled.
  EXPECT_TRUE(GereEvenementTexteStyle(d, &item, &e));
  TextStyle lu{};
  TEGetStyle(0, &lu, nullptr, nullptr, te);
  // One step up from the 12 the field was created with.
  EXPECT_EQ(lu.size, 13);
  TextStyle applique{};
  int16_t mode = 0;
  EXPECT_TRUE(PrendStylePaletteApplique(d, &applique, &mode));
  // The step is reported as an addition to the size, not as a size to set, so text of mixed sizes
  // could keep its differences.
  EXPECT_EQ(mode, kTEStyleAddSize);
  EXPECT_FALSE(PrendStylePaletteApplique(d, &applique, &mode)) << "read once";

  // Freeing the dialog's styled fields gives back their use of the palette, which closes with its
  // last user. This comes before the dialog itself is disposed of.
  LibereTextesStyleDialogue(d);
  EXPECT_EQ(GetUtilisateursPaletteTexte(), 0);
  EXPECT_FALSE(IsPaletteOuverte(kPalTexteStyle));
  DisposeDialog(d);
}

}  // namespace

/*
 * Tests the document file format by building files as byte buffers or saving documents made in
 * memory, loading them back, and comparing fields, alerts and raw bytes. The fixture's Nouveau,
 * Sauve, Charge and FichierMinimal carry the data from document to bytes and back, while the lists
 * gAlertes, gQuestions and gAvertissements collect what the engine would have told or asked the
 * user. Several tests depend on process-wide state such as the read version, the fixed date, the
 * damaged-read flag and the answer in gReponse, so they set it before a load or put it back
 * afterwards. Numbers in the files are stored high byte first, which is why tests can patch single
 * bytes at known offsets.
 */
#include <gtest/gtest.h>

#include "engine/instruments/Instruments.h"

#include "engine/files/PackedStream.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/FichiersTemporaires.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/files/ProtectionDocument.h"
#include "engine/drawing/ObjetGraphique.h"
#include "engine/files/Chargement.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/GraphicSetupFichier.h"
#include "engine/files/MotifsFichier.h"
#include "engine/files/PartitionFichier.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/files/Sauvegarde.h"
#include "engine/playback/TableTempo.h"
#include "engine/files/VuesFichier.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Vues.h"
#include "engine/links/Plages.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "engine/text/OSTTEXT.h"
#include "engine/links/OstLiaison.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/FinPortee.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/score/EvenementRecord.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/audio/Flux.h"
#include "engine/audio/Marqueurs.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/utils/MetriquesLocales.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesMesures.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/windows/IxelWindows.h"
#include "support/Bytes.h"
#include "support/FluxBytes.h"
#include "support/Mutator.h"
#include "support/TempFolder.h"

#include "engine/files/DocumentFichierFixture.h"

namespace {

using namespace documentfichier;

}  // namespace

// The version word 0x9960 is 39264. A load adds one to the stored open count, as the round trip
// further down shows with 3 becoming 4, so the 6 expected here already includes this opening.
TEST_F(DocumentFichier, MinimalFileLoadsIntoOneScore) {
  DocumentPartition* d = Charge(FichierMinimal(0x9960));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->scoreCount, 1);
  EXPECT_EQ((*d->currentScore)->staffCount, 0);
  EXPECT_STREQ(d->fichier.titles[0].text, "Menuet");
  EXPECT_EQ(d->fichier.openCount, 6);
  EXPECT_EQ(d->fichier.timeSpentMs, 7000);
  EXPECT_EQ(d->fichier.generalList[10], 11);
  EXPECT_EQ(d->fichier.postTraitement.Volume, 90);
  EXPECT_EQ(d->writerVersion, 2405);
  EXPECT_EQ(d->fichier.damaged, 0);
  EXPECT_TRUE(gAlertes.empty());
  EXPECT_TRUE(gQuestions.empty());
}

// Page setups are stored in five slots but asked for by kind. Kinds 0 to 3 use the slot of the
// same number and kind 5 uses slot 4, so its margin is 10 + 4 = 14. Kind 4 has no slot and is
// refused like the out-of-range 6 and -1.
TEST_F(DocumentFichier, StoredPageSetupsAnswerByKind) {
  DocumentPartition* d = Nouveau();
  for (int i = 0; i < kNbReglagesPage; ++i) GetReglagesPageDocument(d)[i].LeftMargin = static_cast<int16_t>(10 + i);
  struct Cas {
    int32_t kind;
    bool found;
    int16_t margin;
  } cases[] = {{0, true, 10}, {1, true, 11}, {2, true, 12}, {3, true, 13}, {5, true, 14},
               {4, false, 0}, {6, false, 0}, {-1, false, 0}};
  for (const Cas& c : cases) {
    PageSetup p{};
    EXPECT_EQ(GetPageSetupDocument(d, c.kind, &p), c.found) << c.kind;
    if (!c.found) continue;
    EXPECT_EQ(p.LeftMargin, c.margin) << c.kind;
    // The answer is stamped with the kind that was asked for, not the slot number: slot 4 comes
    // back as kind 5.
    EXPECT_EQ(p.kind, static_cast<uint32_t>(c.kind));
  }
}

TEST_F(DocumentFichier, NewDocumentsGetThePageAndTitleDefaults) {
  DocumentPartition* d = Nouveau();
  // These values differ from the defaults on purpose: a reset that skipped the margin or the title
  // size would leave 7 or 40 behind and fail the checks below.
  GetReglagesPageDocument(d)[0].LeftMargin = 7;
  GetReglagesPageDocument(d)[4].NumberOfColumns = 3;  // a field the defaults leave alone
  d->fichier.titles[1].style.size = 40;
  InitReglagesPageDocument(d);
  for (int32_t kind : {0, 1, 2, 3, 5}) {
    PageSetup p{};
    ASSERT_TRUE(GetPageSetupDocument(d, kind, &p)) << kind;
    // Kind 2 alone gets full scale; the other four start at 0.7. The remaining defaults are shared
    // by the five kinds.
    EXPECT_FLOAT_EQ(p.Scale, kind == 2 ? 1.0f : 0.7f) << kind;
    EXPECT_EQ(p.LeftMargin, 100) << kind;
    EXPECT_EQ(p.TopMargin, 150) << kind;
    EXPECT_EQ(p.RightMargin, 100) << kind;
    EXPECT_EQ(p.BottomMargin, 150) << kind;
    EXPECT_EQ(p.FirstGroupOffset, 100) << kind;
    EXPECT_EQ(p.FirstBar, 1) << kind;
    EXPECT_EQ(p.LastBar, 9999) << kind;
    EXPECT_EQ(p.JustifyBars, 1) << kind;
    EXPECT_EQ(p.DontCutStaffGroup, 1) << kind;
    EXPECT_EQ(p.BottomPageHeader.MiddleTextStyle.face, 1) << kind;
    // The footer carries the copyright line and the page number.
    EXPECT_EQ(std::string(p.BottomPageHeader.MiddleTextString).rfind("\xC2\xA9 $Y", 0), 0u) << kind;
    EXPECT_STREQ(p.BottomPageHeader.RightTextString, "$Q") << kind;
  }
  // Slot 4 is the one behind kind 5, so this proves the reset changes individual fields and does
  // not clear the whole slot first.
  EXPECT_EQ(GetReglagesPageDocument(d)[4].NumberOfColumns, 3);
  struct Cas {
    int16_t size;
    int8_t placement;
    int16_t y;
  } titres[] = {{24, 1, 80}, {16, -1, 180}, {16, 0, 180}};
  for (int i = 0; i < 3; ++i) {
    const TitreDocument& t = d->fichier.titles[i];
    EXPECT_EQ(t.style.font, 20) << i;
    EXPECT_EQ(t.style.size, titres[i].size) << i;
    EXPECT_EQ(t.placement, titres[i].placement) << i;
    EXPECT_EQ(t.layout[0], 0) << i;
    EXPECT_EQ(t.layout[1], titres[i].y) << i;
    EXPECT_EQ(t.layout[2], 0) << i;
    EXPECT_EQ(t.layout[3], titres[i].y) << i;
  }
}

// The stored word is turned into a version in three ways. 0 stands for 39264, 0x9960 is 39264
// taken as it is, and 0x9400 loses its last hex digit to give 0x940, which is 2368.
TEST_F(DocumentFichier, VersionWords) {
  struct Cas {
    uint16_t word;
    int32_t version;
  } cas[] = {{0, 39264}, {0x9960, 39264}, {0x9400, 2368}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.word);
    Bytes b = FichierMinimal(c.word);
    DocumentPartition* d = Charge(b);
    // Checked before the document pointer, because the read version is set from the header and
    // keeps its value even when the rest of the file cannot be loaded.
    EXPECT_EQ(GetReadVersion(), c.version);
    if (c.word == 0x9400) continue;  // the fixture's score record has the current layout
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->fichier.versionRead, c.version);
    EXPECT_EQ(GetReadVersion(), c.version);
  }
}

// Each case spoils one header field of an otherwise valid file. The header starts with four
// signature bytes, then the version word in bytes 4 and 5, then the identification string from
// byte 6, so byte 8 falls inside that string.
TEST_F(DocumentFichier, RefusedFiles) {
  Bytes newer = FichierMinimal(0x9960);
  // The low byte goes from 0x60 to 0x61, one version above the newest the engine reads, so this
  // pins the exact limit.
  newer[5] = 0x61;  // 39265
  Bytes sig = FichierMinimal(0);
  sig[8] = 'X';
  Bytes marker = FichierMinimal(0);
  marker[16] = 0x63;  // 0x1563
  Bytes kind = FichierMinimal(0);
  kind[0] = 'X';
  struct Cas {
    const char* what;
    Bytes bytes;
    std::vector<int16_t> alerts;
  } cas[] = {{"newer", newer, {261}}, {"signature string", sig, {331}}, {"preview marker", marker, {}},
             {"file signature", kind, {443}}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    // The list is emptied before each load because the comparison is with the whole list, not its
    // last entry.
    gAlertes.clear();
    EXPECT_EQ(Charge(c.bytes), nullptr);
    EXPECT_EQ(gAlertes, c.alerts);
    gAlertes.clear();
    // With false as second argument the same refusal must be silent: the result is still null but
    // no alert is recorded.
    EXPECT_EQ(Charge(c.bytes, false), nullptr);
    EXPECT_TRUE(gAlertes.empty());
  }
}

// A file without its end mark is refused with message 276 naming the file, whatever a
// question would have been answered: no half-read score is opened.
TEST_F(DocumentFichier, MissingEndSignatureIsRefusedWith276) {
  Bytes b = FichierMinimal(0, false);
  std::vector<std::string> noms;
  RappelsFichiers r = Rappels();
  // The hook is a lambda without captures, so it cannot reach a local vector directly. A static
  // pointer gives it access, and it is aimed at this run's noms before the hook is installed.
  static std::vector<std::string>* sNoms = nullptr;
  sNoms = &noms;
  r.alerte = [](int16_t n, const char* nom) {
    gAlertes.push_back(n);
    // A null name is recorded as text, since building a std::string from a null pointer is
    // undefined behaviour.
    sNoms->push_back(nom != nullptr ? nom : "(null)");
  };
  InstalleRappelsFichiers(r);
  for (bool reponse : {false, true}) {
    gReponse = reponse;
    EXPECT_EQ(Charge(b), nullptr);
  }
  EXPECT_TRUE(gQuestions.empty());
  // One alert for each of the two answers tried. Together with the empty question list this shows
  // that the answer is never consulted.
  EXPECT_EQ(gAlertes, (std::vector<int16_t>{276, 276}));
  EXPECT_EQ(noms, (std::vector<std::string>{"lu.mus", "lu.mus"}));
  gAlertes.clear();
  EXPECT_EQ(Charge(b, false), nullptr);
  EXPECT_TRUE(gAlertes.empty());
}

// The count and index are two 16-bit values in front of the score record, the count 4 bytes before
// it and the index 2 bytes before it. With a count of 1 the only valid index is 0, so both 1 and
// -1 must be refused.
TEST_F(DocumentFichier, CountsAreChecked) {
  struct Cas {
    const char* what;
    size_t offset;  // of the 16-bit value changed, from the end of the first part
    int16_t value;
  } cas[] = {{"no score", 4, 0}, {"too many scores", 4, 30000}, {"index = count", 2, 1}, {"negative index", 2, -1}};
  Bytes base = FichierMinimal(0);
  Bytes score = PartitionVide();
  // The score count and index sit just before the score record.
  size_t fin = base.size() - score.size();
  Bytes rest(base.begin() + static_cast<long>(fin), base.end());
  size_t apres = 0;
  // The record's position is found by searching the file for the bytes of an empty score. The loop
  // does not stop at a match, so the last one wins.
  for (size_t i = 0; i + score.size() <= base.size(); ++i)
    if (std::equal(score.begin(), score.end(), base.begin() + static_cast<long>(i))) apres = i;
  // The patches below write up to 4 bytes in front of the record, so a failed search, which leaves
  // 0, must end the test here.
  ASSERT_GT(apres, 4u);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    Bytes b = base;
    // High byte first: 30000 is 0x7530 and is written as 0x75, 0x30.
    b[apres - c.offset] = static_cast<uint8_t>(c.value >> 8);
    b[apres - c.offset + 1] = static_cast<uint8_t>(c.value);
    gAlertes.clear();
    EXPECT_EQ(Charge(b), nullptr);
    EXPECT_LE(gAlertes.size(), 1u) << "one message at most for one refused file";
  }
  gAlertes.clear();
  // A staff count beyond the bytes left: the score stops, the document is damaged.
  Bytes b = base;
  // The terms are the sizes of the fields that precede the staff count in the score record, 51
  // bytes in total. A field added to or resized in that stretch of the format must be reflected
  // here, or the patch lands on another value.
  const size_t staffCount = apres + 2 + 1 + 1 + 2 + 2 + 8 + 2 + 4 + 2 + 10 + 5 + 4 + 2 + 4 + 2;
  // Setting the high byte to 7 announces at least 0x0700 = 1792 staves, far more than the bytes
  // that follow can hold.
  b[staffCount] = 0x07;
  // A yes is prepared in advance so that the refusal cannot be put down to a negative answer.
  gReponse = true;
  EXPECT_EQ(Charge(b), nullptr);
  EXPECT_EQ(gAlertes, std::vector<int16_t>{276});
}

// Sizes and counts in a compact file are checked against what its coded data can still
// give: a huge collection item or a measure table whose times overflow is damage, found
// at once.
TEST_F(DocumentFichier, DamagedCompactFilesFailFast) {
  // Each suffix begins with a 32-bit count of collection items, followed by the items and then a
  // 16-bit count of measures. Here one item claims 0x7FFFFFF0 bytes and none of its data follows.
  Bytes enorme;
  Put32(enorme, 1);                  // one collection item of 2 GB
  Put32(enorme, static_cast<int32_t>(FourCC("abcd")));
  Put32(enorme, 1);
  Put32(enorme, 0x7FFFFFF0);
  Put32(enorme, 0);
  Put16(enorme, 0);
  Bytes longues;
  Put32(longues, 0);
  Put16(longues, 2);                 // two measures of 32767 wholes
  // Each pass lets the engine write a table of one record, so the bytes have its own layout.
  // Joined behind the count of 2, the two pieces read as one table of two measures.
  for (int i = 0; i < 2; ++i)
    Ajoute(longues, Ecrit([&] {
      MesureRecord m{};
      m.signature.ActualTimeSignatureNumerator = m.signature.DisplayedTimeSignatureNumerator = 32767;
      m.signature.ActualTimeSignatureDenominator = m.signature.DisplayedTimeSignatureDenominator = 1;
      Handle t = IxelNewHandle(sizeof m, FourCC("test"));
      std::memcpy(*t, &m, sizeof m);
      EcritTableMesures(t, 1);
      IxelDisposeHandle(t);
    }));
  Bytes nombreuses;
  Put32(nombreuses, 0);
  Put16(nombreuses, 7999);           // a full measure table, with no bytes for it
  struct Cas {
    const char* what;
    Bytes suite;
    bool damaged;
  } cas[] = {{"collection item of 2 GB", enorme, false},
             {"measure times overflow", longues, true},
             {"measures past the end", nombreuses, true}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    for (bool compact : {false, true}) {
      SCOPED_TRACE(compact);
      Bytes b = FichierMinimal(0, true, c.suite);
      // The compact variant is made from the very same bytes. A size must then be judged against
      // what the coded data can still produce, as the number of bytes left in the file says little
      // about it.
      if (compact) b = Compacte(b, dossier.File("compact.mus"));
      // The damaged-read flag is global and outlives a load, so it is cleared before each case,
      // and once more after the loops for the tests that follow.
      SetLectureEndommagee(false);
      gReponse = true;
      DocumentPartition* d = Charge(b);
      // Damage may end in two acceptable ways: the file is refused, or it opens with its damaged
      // field set. What must not happen is a document that opens and looks intact.
      if (c.damaged) {
        if (d != nullptr) {
          EXPECT_EQ(d->fichier.damaged, 1);
        }
      } else {
        ASSERT_NE(d, nullptr);  // the item is dropped, the rest reads on
        EXPECT_EQ(CountCollectionItems((*d->currentScore)->fichier.StorageArea), 0);
      }
      if (d != nullptr) {
        // A declared count must not reach the score unverified: the file that announces 7999
        // measures may leave at most 2 in the table.
        EXPECT_LE((*d->currentScore)->measureTableCount, 2);
      }
    }
  }
  SetLectureEndommagee(false);
}

// Saves a rich document, loads it and saves it again, expecting the same bytes. Fields that a load
// or the passing of time changes are put back by hand between the two saves, so any remaining
// difference is data lost or altered on the way.
TEST_F(DocumentFichier, SaveLoadSaveIsByteIdentical) {
  DocumentPartition* d = Nouveau();
  std::strcpy(d->fichier.titles[0].text, "Sonate");
  std::strcpy(d->fichier.AuthorEmail, "a@b.c");
  d->fichier.openCount = 3;
  PartitionHandle a = d->currentScore;
  PorteeHandle s1 = PorteeNotes(a, {60, 62, 62, 64});
  PorteeHandle s2 = PorteeNotes(a, {48, 50});
  // Ties the two notes of pitch 62, which are events 1 and 2 of the first staff.
  ASSERT_TRUE(RelieSymboles(s1, 1, s1, 2, JeuLiaisons));
  Texte(s1, "dolce");
  Texte(s2, "pizz.");
  AjouteObjetGraphique(d, ObjetTexte);
  PartitionHandle b = NouvellePartition(d);
  // The current score and its index are separate fields, so both are set, and index 1 names the
  // second score.
  d->currentScore = b;
  d->currentIndex = 1;
  PorteeNotes(b, {72});
  AjouteVues(d);
  AjouteAccompagnements(a);
  (*a)->engraverSettings.actif = 1;
  // A new staff holds text sizes of 0, which read back as 12: one pass through the file
  // first gives the staves the values every later load keeps.
  d = Charge(Sauve(d, false));
  ASSERT_NE(d, nullptr);
  // The loading pass just above raised the open count, so it goes back to 3 for the check on 4
  // below.
  d->fichier.openCount = 3;
  SetFixedDateTime(3786000000u);  // every save stamps the same second
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    // Each save stamps its second: both saves are redone when a second passed between them.
    Bytes premier, second;
    DocumentPartition* lu = nullptr;
    int32_t ouverturesLues = 0;
    // At most three attempts: the loop ends as soon as both saves carry the same modification
    // date, since a differing date alone would make the bytes unequal.
    for (int essai = 0; essai < 3; ++essai) {
      premier = Sauve(d, compact);
      lu = Charge(premier);
      ASSERT_NE(lu, nullptr);
      // Kept before the field is reset, because the later check needs the value the load produced.
      ouverturesLues = lu->fichier.openCount;
      const uint32_t date = lu->fichier.ModificationDate;
      lu->fichier.openCount = 3;     // the open count is the only field a load changes
      lu->fichier.usageClockMs = 0;  // and the usage clock it starts: the save adds no time
      second = Sauve(lu, compact);
      if (lu->fichier.ModificationDate == date) break;
    }
    ASSERT_GT(premier.size(), 20u);
    // Byte 15 tells a compact file from a plain one. It follows the 4 signature bytes, the 2
    // version bytes and the 9 identification bytes.
    EXPECT_EQ(premier[10 + 5], compact ? 1 : 0);
    ASSERT_EQ(lu->scoreCount, 2);
    EXPECT_EQ(lu->currentIndex, 1);
    EXPECT_EQ((*lu->scores[0])->staffCount, 2);
    EXPECT_EQ((*(*lu->scores[0])->staves[0])->eventCount, 4);
    EXPECT_EQ((*(*lu->scores[0])->staves[0])->textBlockCount, 1);
    EXPECT_STREQ(lu->fichier.titles[0].text, "Sonate");
    EXPECT_EQ(ouverturesLues, 4);
    EXPECT_EQ(lu->fichier.damaged, 0);
    ASSERT_EQ(CountViews(lu), 2);
    const VueRecord* vues = reinterpret_cast<VueRecord*>(*lu->views);
    EXPECT_STREQ(vues[0].name, "Violon");
    ASSERT_EQ(NbEntreesPorteesVue(&vues[0]), 1);  // the missing staff's entry went
    const EntreePorteeVue& e = reinterpret_cast<EntreePorteeVue*>(*vues[0].staffEntries)[0];
    ASSERT_NE(e.finePositions, nullptr);
    EXPECT_EQ(reinterpret_cast<PositionFineVue*>(*e.finePositions)[0].c, 70000);
    EXPECT_EQ(reinterpret_cast<ReglagesPageDocument*>(*vues[0].pageSetup)->Scale, 0.5f);
    EXPECT_EQ(vues[0].barCount, 2);
    EXPECT_EQ(vues[0].engraver.quadrupleCroche, 30);
    EXPECT_EQ(vues[0].concertMode, 1);
    EXPECT_STREQ(vues[0].titles[0].text, "Partie de violon");
    ASSERT_NE(vues[0].staffGroups, nullptr);
    EXPECT_STREQ(reinterpret_cast<GroupePortees*>(*vues[0].staffGroups)->Title, "Cordes");
    ASSERT_NE(vues[1].staffEntries, nullptr);  // an empty list, not none
    EXPECT_EQ(NbEntreesPorteesVue(&vues[1]), 0);
    EXPECT_EQ(lu->currentView, -1);  // a scroll view shows the general view
    // The scroll view is not shown, yet its index is kept apart from currentView, so the choice
    // survives the round trip.
    EXPECT_EQ(lu->rememberedView, 1);
    EXPECT_EQ((*lu->scores[0])->engraverSettings.actif, 1);
    EXPECT_EQ((*lu->scores[1])->engraverSettings.actif, 0);
    Handle acc = (*lu->scores[0])->accompaniments;
    ASSERT_NE(acc, nullptr);
    ASSERT_EQ((*lu->scores[0])->accompanimentCount, 2);
    // The block must hold exactly two records, so that its size agrees with accompanimentCount.
    ASSERT_EQ(IxelGetHandleSize(acc), 2 * static_cast<int32_t>(sizeof(AccompagnementRecord)));
    const AccompagnementRecord& a0 = reinterpret_cast<AccompagnementRecord*>(*acc)[0];
    const AccompagnementRecord& a1 = reinterpret_cast<AccompagnementRecord*>(*acc)[1];
    EXPECT_STREQ(a0.name, "Valse");
    EXPECT_EQ(std::vector<int>({a0.staff, a0.instrument, a0.generatedStaff, a0.mode, a0.optionValue, a0.lowest,
                                a0.highest}),
              std::vector<int>({1, 2, -1, 3, 4, 3, 9}));
    ASSERT_NE(a0.pattern, nullptr);
    EXPECT_STREQ(a0.pattern->name, "basse");
    EXPECT_EQ(a0.pattern->measureDuration, 40320);
    EXPECT_EQ(a0.pattern->denominator, 5);
    ASSERT_NE(a0.pattern->staff, nullptr);
    EXPECT_EQ((*a0.pattern->staff)->eventCount, 2);
    EXPECT_STREQ(a1.name, "Marche");
    EXPECT_EQ(a1.optionFlag, 1);
    // An accompaniment saved without a pattern must come back with a null pointer and not with an
    // empty pattern.
    EXPECT_EQ(a1.pattern, nullptr);
    // Compared first so that a difference in length shows as two plain numbers ahead of the dump
    // of both buffers.
    EXPECT_EQ(second.size(), premier.size());
    EXPECT_EQ(second, premier);
  }
}

// A tempo staff's notes that old files flagged (velocity 1) are read back as rests.
TEST_F(DocumentFichier, FlaggedNotesOfAnOldTempoStaffReadBackAsRests) {
  DocumentPartition* d = Nouveau();
  PorteeNotes(d->currentScore, {60});
  PorteeHandle tempo = CreePorteeAvecClef(d->currentScore, TypePorteeTempo, 0, false);
  ASSERT_NE(tempo, nullptr);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(InsereEvenement(tempo, i));
    // The record's address is taken from the handle again after each insertion, because growing
    // the event list may move its block. The pitches become 62, 63 and 64.
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*tempo)->events) + i, static_cast<int8_t>(62 + i), 40320);
  }
  reinterpret_cast<EvenementRecord*>(*(*tempo)->events)[1].velocity = 1;
  DocumentPartition* lu = Charge(Sauve(d, false));
  ASSERT_NE(lu, nullptr);
  PorteeHandle t = GetPorteeTempo(lu->currentScore);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ((*t)->eventCount, 3);
  const EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*t)->events);
  EXPECT_EQ(ev[0].pitch, 62);
  // A negative pitch marks a rest. The velocity of 1 served as the flag and is replaced by 64,
  // while the neighbours keep their pitches.
  EXPECT_LT(ev[1].pitch, 0);
  EXPECT_EQ(ev[1].velocity, 64);
  EXPECT_EQ(ev[2].pitch, 64);
}

// Each score's graphic setup goes into the file and comes back over the user's default.
TEST_F(DocumentFichier, ScoresKeepTheirGraphicSetup) {
  DocumentPartition* d = Nouveau();
  PartitionHandle a = d->currentScore;
  PorteeNotes(a, {60});
  PartitionHandle b = NouvellePartition(d);
  PorteeNotes(b, {72});
  GraphicSetup& ga = (*a)->graphicSetup;
  ga.DotScale = 140;
  ga.StaffLineThickNess = 5;
  ga.AmbitusLineStyle = 2;
  ga.VoiceColors[3] = 201;
  ga.MultiBarTextStyle = TextStyleRecord{20, 1, 18, 0, 0, 0, 0};
  (*b)->graphicSetup.HorizontalMirror = 1;
  // A style size of 0 reads back as 12.
  ga.ChordDiagramFont.size = (*b)->graphicSetup.ChordDiagramFont.size = 12;
  // Turns a setup into the engine's own serialised bytes, so one comparison covers what the writer
  // emits and ignores padding in the struct. The returned handle belongs to the caller and is
  // disposed of once its bytes are copied.
  const auto octets = [](const GraphicSetup& g) {
    Handle h = OctetsGraphicSetupCfg(&g);
    const Bytes v(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + IxelGetHandleSize(h));
    IxelDisposeHandle(h);
    return v;
  };
  // Taken before the first save, so that a save which altered the open document could not change
  // the expected bytes too.
  const Bytes attenduA = octets((*a)->graphicSetup), attenduB = octets((*b)->graphicSetup);
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact);
    const Bytes fichier = Sauve(d, compact);
    // The user's default is made different from the stored value. If the load ignored the file's
    // setup, the score would show 77 where 140 is expected.
    GetGraphicSetupDefaut()->DotScale = 77;
    DocumentPartition* lu = Charge(fichier);
    // Restored right after the load and ahead of the assertions, which could leave the test with
    // the altered default still in place.
    ResetGraphicSetupDefaut();
    ASSERT_NE(lu, nullptr);
    ASSERT_EQ(lu->scoreCount, 2);
    EXPECT_EQ((*lu->scores[0])->graphicSetup.DotScale, 140);
    EXPECT_EQ(octets((*lu->scores[0])->graphicSetup), attenduA);
    EXPECT_EQ(octets((*lu->scores[1])->graphicSetup), attenduB);
  }
}

// The metronome settings a score plays with are those its file stores, both ways.
TEST_F(DocumentFichier, TheMetronomeSettingsGoIntoTheFileAndComeBackToTheScore) {
  DocumentPartition* d = Nouveau();
  PartitionHandle a = d->currentScore;
  PorteeNotes(a, {60});
  (*a)->metronomeActif = 1;
  (*a)->metronomeMode = 2;
  (*a)->instrumentClic = 3;
  (*a)->noteClic = 76;
  (*a)->instrumentCloche = 4;
  (*a)->noteCloche = 81;
  DocumentPartition* lu = Charge(Sauve(d, false));
  ASSERT_NE(lu, nullptr);
  const PartitionRecord& r = **lu->currentScore;
  EXPECT_EQ(r.metronomeActif, 1);
  EXPECT_EQ(r.metronomeMode, 2);
  EXPECT_EQ(r.instrumentClic, 3);
  EXPECT_EQ(r.noteClic, 76);
  EXPECT_EQ(r.instrumentCloche, 4);
  EXPECT_EQ(r.noteCloche, 81);
  // Switched off in the score, it is off in the file.
  (*lu->currentScore)->metronomeActif = 0;
  // Saved from the loaded document, not the first one, which shows that a setting read from a file
  // can still be changed. The mode stays at 2 although the metronome is off.
  DocumentPartition* encore = Charge(Sauve(lu, false));
  ASSERT_NE(encore, nullptr);
  EXPECT_EQ((*encore->currentScore)->metronomeActif, 0);
  EXPECT_EQ((*encore->currentScore)->metronomeMode, 2);
}

// The transport's loop, rhythm and accompaniment switches are the file's play switches.
TEST_F(DocumentFichier, ThePlaySwitchesGoIntoTheFileAndComeBackToTheScore) {
  DocumentPartition* d = Nouveau();
  PartitionHandle a = d->currentScore;
  PorteeNotes(a, {60});
  (*a)->playbackOptions[OptionBoucleLecture] = 1;
  (*a)->playbackOptions[OptionRythmesActifs] = 1;
  DocumentPartition* lu = Charge(Sauve(d, false));
  ASSERT_NE(lu, nullptr);
  const PartitionRecord& r = **lu->currentScore;
  EXPECT_EQ(r.playbackOptions[OptionBoucleLecture], 1);
  EXPECT_EQ(r.playbackOptions[OptionRythmesActifs], 1);
  EXPECT_EQ(r.playbackOptions[OptionAccompagnementsActifs], 0);
  // The loop switch is also visible in the score's file record, the form in which it is stored.
  EXPECT_EQ(r.fichier.IsLoopPlayActive, 1);
  (*lu->currentScore)->playbackOptions[OptionBoucleLecture] = 0;
  (*lu->currentScore)->playbackOptions[OptionAccompagnementsActifs] = 1;
  // The second pass moves two switches in opposite directions and leaves the rhythms alone, so a
  // writer that only ever sets switches, or that clears them together, would fail.
  DocumentPartition* encore = Charge(Sauve(lu, false));
  ASSERT_NE(encore, nullptr);
  EXPECT_EQ((*encore->currentScore)->playbackOptions[OptionBoucleLecture], 0);
  EXPECT_EQ((*encore->currentScore)->playbackOptions[OptionAccompagnementsActifs], 1);
  EXPECT_EQ((*encore->currentScore)->playbackOptions[OptionRythmesActifs], 1);
}

// The third argument of Sauve selects the export form, which has its own opening and closing
// signatures. The reader must accept it just like a normal document.
TEST_F(DocumentFichier, ExportVariantEndsWithOsti) {
  DocumentPartition* d = Nouveau();
  Bytes b = Sauve(d, false, true);
  ASSERT_GT(b.size(), 8u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "EXPO");
  EXPECT_EQ(std::string(b.end() - 4, b.end()), "OSTI");
  DocumentPartition* lu = Charge(b);
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->scoreCount, 1);
}

TEST_F(DocumentFichier, ADamagedStaffRefusesTheFileAndLeavesIt) {
  DocumentPartition* d = Nouveau();
  PorteeNotes(d->currentScore, {60, 62});
  PorteeNotes(d->currentScore, {60});
  Bytes b = Sauve(d, false);
  // Cut inside the second staff's events: the first staff stays.
  size_t at = b.size();
  // Picks the cut: the first byte from offset 40 on that is a 'V', or failing that the first one
  // past the middle of the file. The end of the data is thus lost whichever test succeeds.
  for (size_t i = 40; i < b.size(); ++i)
    if (b[i] == 'V' || i > b.size() / 2) {
      at = i;
      break;
    }
  b.resize(at);
  gReponse = true;
  EXPECT_EQ(Charge(b), nullptr);
  EXPECT_EQ(gAlertes, std::vector<int16_t>{276});
  // One message names the file and gives the staff reader's report.
  ASSERT_EQ(gAvertissements.size(), 1u);
  EXPECT_NE(gAvertissements[0].find("\"lu.mus\" is damaged"), std::string::npos) << gAvertissements[0];
  EXPECT_NE(gAvertissements[0].find("unexpected end of file on ReadPortee"), std::string::npos) << gAvertissements[0];
  EXPECT_TRUE(gQuestions.empty());
  // Reads the file back from disk after the refusal: it must hold the same truncated bytes,
  // neither repaired, rewritten nor removed.
  std::ifstream still(dossier.File("lu.mus"), std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(still), {}), b);
}

// Damaged and random files: every load ends cleanly, with no alert, question or file.
TEST_F(DocumentFichier, MutatedFilesFailCleanly) {
  DocumentPartition* d = Nouveau();
  PorteeHandle s = PorteeNotes(d->currentScore, {60, 62, 62});
  ASSERT_TRUE(RelieSymboles(s, 1, s, 2, JeuLiaisons));
  Texte(s, "dolce");
  std::vector<Bytes> seeds = {FichierMinimal(0), Sauve(d, false), Sauve(d, false, true)};
  // The fixed seed makes the 3000 mutations the same on each run, so a failure can be reproduced.
  testsupport::Mutator m(20261217);
  for (int i = 0; i < 3000; ++i) {
    Bytes v = m.Mutate(seeds[m.Next() % seeds.size()]);
    // The reader is called directly here and not through Charge, so the test supplies the
    // document, with one score in it, that the reader fills.
    DocumentPartition* lu = NouvelEnregistrementDocument();
    NouvellePartition(lu);
    OuvreFluxTampon(v.data(), static_cast<int32_t>(v.size()));
    if (LitFichierPartition(lu, true, false, false)) {
      EXPECT_GE(lu->scoreCount, 1);
    }
    // Ends the use of the buffer stream before v, the memory behind it, goes out of scope at the
    // end of the iteration.
    RestaureFlux();
    while (lu->scoreCount > 0) SupprimePartitionDuDocument(lu, lu->scores[0]);
    // Teardown runs from the inside out: scores first, then what the file fields own, then the
    // record. Those fields are part of the record, so releasing it earlier would leave this call
    // working on freed memory.
    LibereChampsFichierDocument(&lu->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(lu));
  }
  EXPECT_TRUE(gAlertes.empty());
  EXPECT_TRUE(gQuestions.empty());
}

TEST_F(DocumentFichier, StaffFileIsWrittenFromACopy) {
  DocumentPartition* d = Nouveau();
  std::strcpy(d->fichier.titles[0].text, "Etude");
  PorteeHandle s = PorteeNotes(d->currentScore, {60, 62});
  PorteeNotes(d->currentScore, {48});
  (*s)->fichier.chordStyle.size = 9;
  // This slot is reserved but given to no staff, so it is what a purge of unused instruments would
  // drop. It must still be in service in the open score afterwards.
  const int16_t inutilise = AllocInstrumentSlot(d->currentScore);
  ASSERT_GT(inutilise, 0);
  const Bytes b = Ecrit([&] { EXPECT_TRUE(EcritFichierPortees(d)); });
  ASSERT_GT(b.size(), 14u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "Staf");
  // Bytes 4 and 5 hold the version, 0x9960, high byte first. The title starts at byte 8 and its
  // five letters end in a zero at byte 13.
  EXPECT_EQ(b[4], 0x99);
  EXPECT_EQ(b[5], 0x60);
  EXPECT_EQ(b[6], 0);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 13), "Etude");
  EXPECT_EQ(b[13], 0);
  EXPECT_EQ(b[14], 2);
  // The open document keeps its staves and sizes.
  EXPECT_EQ((*d->currentScore)->staffCount, 2);
  EXPECT_EQ((*s)->fichier.chordStyle.size, 9);
  EXPECT_TRUE((*d->currentScore)->instruments[inutilise].enService) << "only the copy is purged";
}

TEST_F(DocumentFichier, PreviewBlock) {
  Bytes b = FichierMinimal(0);
  // Offset 18, where the 32-bit preview length starts: signature, version, identification,
  // compression byte and marker come before it. Writing 3 to its last byte, 21, declares three
  // bytes of preview, which are then inserted at 22.
  const size_t longueur = 4 + 2 + 9 + 1 + 2;
  b[longueur + 3] = 3;
  b.insert(b.begin() + static_cast<long>(longueur + 4), {7, 8, 9});
  auto ecrit = [&](const char* name, const Bytes& bytes) {
    std::string p = dossier.File(name);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p;
  };
  Handle h = ReadNativePreview(ecrit("avec.mus", b).c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Bytes(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + 3), (Bytes{7, 8, 9}));
  IxelDisposeHandle(h);
  // The document reader skips the preview.
  DocumentPartition* d = Charge(b);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->scoreCount, 1);
  // A preview length of zero gives a null handle, not an empty one.
  EXPECT_EQ(ReadNativePreview(ecrit("sans.mus", FichierMinimal(0)).c_str()), nullptr);
  Bytes ancien = b;
  // One version below 39264, the same preview bytes are not offered: the block is recognised from
  // the version and not from its contents.
  ancien[5] = 0x5F;  // 39263
  EXPECT_EQ(ReadNativePreview(ecrit("ancien.mus", ancien).c_str()), nullptr);
}

TEST_F(DocumentFichier, AccompanimentRecordsByVersion) {
  // name "A", two values, no definition, third value, a byte, b [and its second byte], last value
  auto record = [](std::initializer_list<uint8_t> b) {
    Bytes r;
    Put16(r, 1);
    r.insert(r.end(), {1, 'A'});
    Put16(r, 1);
    Put16(r, 2);
    Put16(r, 0);
    Put16(r, 3);
    r.push_back(0);
    r.insert(r.end(), b);
    Put16(r, 4);
    return r;
  };
  struct Cas {
    int32_t version;
    Bytes bytes;
    uint8_t b, b2;
  } cas[] = {
      {39264, record({0}), 0, 0},
      {39264, record({3, 7}), 3, 7},
      {39000, record({3}), 0, 0},  // before 39232 b is taken as 0 and has no second byte
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.version);
    // The reader chooses the record layout from this global, so it must be set before the bytes
    // are read.
    SetReadVersion(c.version);
    int16_t n = 0;
    Handle h = nullptr;
    EXPECT_EQ(testsupport::LitOctets(c.bytes, [&] { h = LitListeAccompagnements(nullptr, &n); }), 0);
    ASSERT_NE(h, nullptr);
    // A copy, so the fields can still be compared without going through the handle.
    const AccompagnementRecord a = reinterpret_cast<AccompagnementRecord*>(*h)[0];
    EXPECT_EQ(a.lowest, c.b);
    EXPECT_EQ(a.highest, c.b2);
    EXPECT_EQ(a.optionValue, 4);
    SetWriteVersion(0);
    // The writer produces the 39264 layout. The older record is one byte shorter and its b value
    // is dropped on reading, so it cannot come back identical.
    if (c.version == 39264) {
      EXPECT_EQ(Ecrit([&] { EcritListeAccompagnements(h); }), c.bytes);
    }
    LibereListeAccompagnements(h);
  }

  // The old form plays or mutes its row and gives its measure pairs to the matrix.
  DocumentPartition* d = Nouveau();
  // In this form the byte after the name tells whether the row plays: 0 is expected to come back
  // as rowMuted[0] equal to 1. The values 5, 6 and 8 end up as staff, mode and option value.
  Bytes old;
  Put16(old, 1);
  old.insert(old.end(), {1, 'B', 0});  // name, row muted
  Put16(old, 5);
  Put16(old, 0);                       // no definition
  Put16(old, 6);
  old.insert(old.end(), {1, 0});
  old.insert(old.end(), 6 + 2, 0);
  Put16(old, 8);
  old.insert(old.end(), 10, 0);
  // Announces two pairs. The pair 2, 9000 becomes the range 2 to 7998, while 5, 3 runs backwards
  // and is dropped, which leaves the single range expected below.
  Put16(old, 2);
  for (int16_t x : {2, 9000, 5, 3}) Put16(old, x);  // the last capped at 7998; a reversed pair
  old.insert(old.end(), 6, 0);
  SetReadVersion(700);
  int16_t n = 0;
  Handle h = nullptr;
  // The score is passed this time, where the newer records were read with null, because the old
  // form stores its mute state and ranges in the score's rangeList0.
  EXPECT_EQ(testsupport::LitOctets(old, [&] { h = LitListeAccompagnements(d->currentScore, &n); }), 0);
  ASSERT_EQ(n, 1);
  const AccompagnementRecord a = reinterpret_cast<AccompagnementRecord*>(*h)[0];
  EXPECT_EQ(a.staff, 5);
  EXPECT_EQ(a.mode, 6);
  EXPECT_EQ(a.optionValue, 8);
  LibereListeAccompagnements(h);
  Handle plages = (*d->currentScore)->rangeList0;
  ASSERT_NE(plages, nullptr);
  EXPECT_EQ(reinterpret_cast<ListePlages*>(*plages)->rowMuted[0], 1);
  ASSERT_EQ(NbPlages(plages), 1);
  EXPECT_EQ(PlagesDe(plages)[0].first, 2);
  EXPECT_EQ(PlagesDe(plages)[0].last, 7998);
  EXPECT_EQ(PlagesDe(plages)[0].key, 0);
}

namespace documentfichier {

// A save draws the document's own first page into the preview: the bytes after the
// preview block are those of a save without one, the views keep their measure tables and
// staff entries, and the preview shows a framed page with the music on it.
TEST_F(DocumentFichier, ThePreviewShowsTheFirstPageAndLeavesTheDocumentAsItWas) {
  IxelInitGraphics(nullptr, 0);  // the preview's shapes are drawn for real
  DocumentPartition* d = Nouveau();
  PartitionHandle score = d->currentScore;
  PorteeNotes(score, {60, 62, 64, 65, 67, 69, 71, 72});
  PorteeNotes(score, {48, 50});
  AjouteVues(d);
  RecalculePartition(score, 7);
  d->fichier.PaperMode = 1;  // the document's own A4 paper
  // A4 in points, given as top, left, bottom, right: 842 high and 595 wide.
  d->fichier.paper[0] = d->fichier.paper[1] = Rect{0, 0, 842, 595};
  SetFixedDateTime(3786000000u);
  // A frozen usage clock adds no editing time between saves. With the fixed date as well, the
  // three saves can be compared byte for byte.
  SetHorlogeUtilisation([]() -> int64_t { return 1000; });
  struct EtatVues {
    std::vector<int32_t> champs;
    bool operator==(const EtatVues&) const = default;
  };
  auto etat = [&] {
    // Gathers the view state that drawing a page could disturb. The scale is kept in thousandths
    // so that it fits a list of integers.
    EtatVues e{{d->currentView, d->rememberedView, (*score)->viewKind, (*score)->measureTableCount,
                (*score)->resolutionV, static_cast<int32_t>((*score)->viewScale * 1000)}};
    // Starts at -1, the index of the general view, so that its measures and staff entries are
    // compared along with those of the stored views.
    for (int16_t i = -1; i < CountViews(d); ++i) {
      const VueRecord* v = GetViewRecord(d, i);
      e.champs.push_back(v->barCount);
      e.champs.push_back(NbEntreesPorteesVue(v));
    }
    return e;
  };
  // The preview block follows the signature, version, identification and compression bytes.
  auto sauve = [&](bool apercu, int32_t* longueur) {
    const bool avant = SetApercuNatif(apercu);
    const Bytes b = Sauve(d, false);
    SetApercuNatif(avant);
    *longueur = b.size() > 22 ? (b[18] << 24 | b[19] << 16 | b[20] << 8 | b[21]) : -1;
    return Bytes(b.begin() + std::min<size_t>(b.size(), 22 + static_cast<size_t>(std::max(*longueur, 0))), b.end());
  };
  int32_t sans = -1, avec = -1, ensuite = -1;
  const EtatVues avant = etat();
  const Bytes a = sauve(false, &sans);
  const Bytes b = sauve(true, &avec);
  // Read before the next save, which writes a file without a preview.
  PortRecord* image = ReadScorePreviewPicture(dossier.File("ecrit.mus").c_str());
  EXPECT_TRUE(etat() == avant);
  // The third save repeats the first. Equality of a and b shows that the preview changes nothing
  // outside its block, and equality of a and c that drawing it left no trace in the document.
  const Bytes c = sauve(false, &ensuite);
  // The date and the clock go back to normal ahead of the assertion on image, which may end the
  // test early.
  SetFixedDateTime(0);
  SetHorlogeUtilisation(nullptr);
  EXPECT_EQ(sans, 0);
  EXPECT_GT(avec, 0);
  EXPECT_TRUE(a == b) << a.size() << " " << b.size();
  EXPECT_TRUE(a == c) << a.size() << " " << c.size();
  ASSERT_NE(image, nullptr);
  // An upright page: transparent beside it, grey at its frame, ink in its top half.
  auto pixel = [&](int16_t h, int16_t v) {
    uint8_t r = 0, g = 0, bl = 0, alpha = 0;
    GetPortPixel(image, h, v, &r, &g, &bl, &alpha);
    return std::array<int, 4>{r, g, bl, alpha};
  };
  // An A4 page 256 pixels high is about 256 * 595 / 842 = 181 wide, so a point 2 pixels from the
  // left edge lies beside the page and must have zero alpha.
  EXPECT_EQ(pixel(2, 128)[3], 0);
  int encre = 0, cadre = 0;
  for (int16_t v = 0; v < 256; ++v)
    for (int16_t h = 0; h < 256; ++h) {
      const auto p = pixel(h, v);
      // Ink is an opaque pixel darker than the paper, leaving out the exact grey 0x80 of the
      // frame, which is counted separately. The search stops at the upper half, where the music of
      // so short a score begins.
      if (p[3] == 255 && p[0] < 240 && p[0] != 0x80 && v < 128) encre++;
      if (p[3] == 255 && p[0] == 0x80 && p[1] == 0x80) cadre++;
    }
  EXPECT_GT(encre, 10);
  EXPECT_GT(cadre, 400);
  // The picture belongs to the caller of ReadScorePreviewPicture, so the test releases it.
  DisposePort(image);
}

}  // namespace documentfichier

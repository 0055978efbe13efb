/*
 * A document's views are written to bytes, read back into a second document and compared, first as
 * the block of a saved file and then as the bare list kept for undo. EcritBloc and LitBloc bracket
 * the calls the way a save and a load do, and Relit supplies the receiving document. Damaged input
 * is made by overwriting single 16-bit fields at known offsets in a good block. The read version
 * and the damage flag are global, so they are reset around each read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/files/DocumentFichier.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/VuesFichier.h"
#include "engine/layout/Vues.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "support/FluxBytes.h"

using testsupport::BytesEcrits;
using testsupport::LitOctets;
using Octets = std::vector<unsigned char>;

namespace {

// A document whose score has two staves (ids 1 and 2).
DocumentPartition* DocumentDeuxPortees() {
  DocumentPartition* d = NouvelEnregistrementDocument();
  PartitionHandle score = NouvellePartition(d);
  // View entries name staves by id. Fixed ids let a block written from one of these documents find
  // its staves in another.
  for (int32_t i = 1; i <= 2; ++i) (*CreePortee(score, 0))->id = i;
  d->idCounter = 2;
  GetReglagesPageDocument(d);
  InitVueGenerale(d);
  return d;
}

void Libere(DocumentPartition* d) {
  while (d->scoreCount > 0) SupprimePartitionDuDocument(d, d->scores[0]);
  LibereChampsFichierDocument(&d->fichier);
  LibereVuesDocument(d);
  // The record goes last, because the calls above still reach the scores, file fields and views
  // through it.
  IxelDisposePtr(reinterpret_cast<Ptr>(d));
}

// The views block as a save writes it.
Octets EcritBloc(DocumentPartition* d) {
  return BytesEcrits([&] {
    // The value returned here has to reach FinEcritureVues, which closes the write; afterwards the
    // document shows the same view as before.
    const int16_t vue = DebutEcritureVues(d);
    EcritVuesDocument(d);
    FinEcritureVues(d, vue);
  });
}

// Reads the block into d as a load does; false when the block is refused.
bool LitBloc(DocumentPartition* d, const Octets& bloc, int32_t version = 0) {
  // The version in force is kept and restored below. Version 0 lets the views be read, while a
  // number such as 2367 makes the reader skip them.
  const int32_t avant = SetReadVersion(version);
  bool ok = false;
  LitOctets(bloc, [&] { ok = LitVuesDocument(d); });
  SetReadVersion(avant);
  // A refused block must not leave the damage flag set for the next read.
  SetLectureEndommagee(false);
  // This pass over the views runs only after a successful read; a refused block leaves the
  // document as the reader left it.
  if (ok) EntretientVuesApresLecture(d);
  return ok;
}

// High byte first: the bytes 0x75 0x30 give 30000. The cast brings back negative values, so 0xFF
// 0xFE gives -2.
int16_t Lit16(const Octets& b, size_t at) { return static_cast<int16_t>(b[at] << 8 | b[at + 1]); }
void Pose16(Octets& b, size_t at, int16_t v) {
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}

// Block offsets: the view index, the view count, and in a first view named "A" its staff
// entry count and its first entry's fine-position count.
constexpr size_t kIndex = 4, kNbVues = 26, kNbEntrees = 61, kNbPositions = 67;

class VuesFichier : public ::testing::Test {
 protected:
  DocumentPartition* d = DocumentDeuxPortees();
  // Documents made for reading back. They are listed as soon as they are created, so TearDown
  // frees them even if an assertion ends the test early.
  std::vector<DocumentPartition*> lus;
  void TearDown() override {
    Libere(d);
    for (DocumentPartition* l : lus) Libere(l);
  }
  DocumentPartition* Relit(const Octets& bloc) {
    DocumentPartition* l = DocumentDeuxPortees();
    lus.push_back(l);
    (*l->currentScore)->fichier.viewMode = (*d->currentScore)->fichier.viewMode;
    EXPECT_TRUE(LitBloc(l, bloc));
    return l;
  }
  // A view named name listing the first staff when entries is set.
  int16_t Vue(const char* name, bool entries) {
    // The returned index is the view's position in the list. It can be used in another document
    // too, because the views come back in the same order.
    const int16_t n = NouvelleVue(d);
    std::strcpy(GetViewRecord(d, n)->name, name);
    if (entries) AjouteEntreePorteeVue(d, n, (*d->currentScore)->staves[0]);
    return n;
  }
};

TEST_F(VuesFichier, NoViewsWriteACountOfZero) {
  const Octets bloc = EcritBloc(d);
  // With no views the block is its 26 leading bytes and a two-byte count.
  ASSERT_EQ(bloc.size(), kNbVues + 2);
  EXPECT_EQ(Lit16(bloc, kNbVues), 0);
  DocumentPartition* l = Relit(bloc);
  EXPECT_EQ(l->views, nullptr);
  EXPECT_EQ(l->currentView, -1);
  EXPECT_EQ(l->generalView.id, d->generalView.id);
}

TEST_F(VuesFichier, ViewsComeBackWithWhatTheyKeep) {
  Vue("A", true);
  const int16_t vide = Vue("Sans portee", false);
  VueRecord* v = GetViewRecord(d, 0);
  v->SpecificPageSetup = v->ownTitles = 1;
  v->DisplayText = 0;
  std::strcpy(v->titles[1].text, "Compositeur");
  Handle fines = IxelNewHandle(static_cast<int32_t>(sizeof(PositionFineVue)), FourCC("apdv"));
  *reinterpret_cast<PositionFineVue*>(*fines) = {3, -4, 100000};
  EntreePorteeVue* e = reinterpret_cast<EntreePorteeVue*>(*v->staffEntries);
  // The entry owns its position handle, so the one it already has is disposed before the new one
  // takes its place. LibereVuesDocument frees the replacement along with the view.
  IxelDisposeHandle(e->finePositions);
  e->finePositions = fines;
  const Octets bloc = EcritBloc(d);
  DocumentPartition* l = Relit(bloc);
  ASSERT_EQ(CountViews(l), 2);
  const VueRecord* r = GetViewRecord(l, 0);
  EXPECT_STREQ(r->name, "A");
  EXPECT_EQ(r->id, GetViewRecord(d, 0)->id);
  EXPECT_EQ(r->SpecificPageSetup, 1);
  EXPECT_EQ(r->DisplayText, 0);
  EXPECT_STREQ(r->titles[1].text, "Compositeur");
  ASSERT_EQ(NbEntreesPorteesVue(r), 1);
  const EntreePorteeVue& le = reinterpret_cast<EntreePorteeVue*>(*r->staffEntries)[0];
  EXPECT_EQ(le.staffId, 1);
  ASSERT_NE(le.finePositions, nullptr);
  EXPECT_EQ(reinterpret_cast<PositionFineVue*>(*le.finePositions)->c, 100000);
  // The staff list of a view without one comes back empty, not missing.
  EXPECT_NE(GetViewRecord(l, vide)->staffEntries, nullptr);
  EXPECT_EQ(NbEntreesPorteesVue(GetViewRecord(l, vide)), 0);
  // What was read writes the same block again.
  EXPECT_EQ(EcritBloc(l), bloc);
}

TEST_F(VuesFichier, TheViewModeDecidesTheCurrentView) {
  struct Cas {
    const char* what;
    uint8_t pageView;
    int16_t current, remembered;          // when saved
    int16_t readCurrent, readRemembered;  // when read back
  } cas[] = {
      {"page view, a view current", 1, 1, -1, 1, -1},
      {"page view, the general view current", 1, -1, 0, -1, -1},
      {"scroll view, a view remembered", 0, -1, 1, -1, 1},
  };
  Vue("A", true);
  Vue("B", true);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    // Each row starts from the general view, so the mode is changed before the row's own view is
    // selected.
    OnViewChange(d, -1, 0);
    (*d->currentScore)->fichier.viewMode = c.pageView;
    (*d->currentScore)->viewKind = c.pageView;
    OnViewChange(d, c.current, 0);
    d->rememberedView = c.remembered;
    const Octets bloc = EcritBloc(d);
    EXPECT_EQ(d->currentView, c.current);  // the write shows the same view afterwards
    // Relit copies the view mode into the new score because the block does not carry it. In page
    // view the current view returns and the remembered one is dropped, even when 0 was stored; in
    // scroll view the remembered index returns and no view is current.
    DocumentPartition* l = Relit(bloc);
    EXPECT_EQ(l->currentView, c.readCurrent);
    EXPECT_EQ(l->rememberedView, c.readRemembered);
  }
}

TEST_F(VuesFichier, OlderFilesHaveTheGeneralViewOnly) {
  Vue("A", true);
  const Octets bloc = EcritBloc(d);
  DocumentPartition* l = DocumentDeuxPortees();
  lus.push_back(l);
  Vue("A", true);
  // The swap gives l the two views and leaves d with l's former pointer, so each list still has
  // one owner for TearDown to free.
  std::swap(l->views, d->views);  // the document held views before the load
  int32_t reste = 0;
  const int32_t avant = SetReadVersion(2367);
  LitOctets(bloc, [&] {
    EXPECT_TRUE(LitVuesDocument(l));
    // Bytes left after the read. A result equal to the whole size means the position never moved.
    reste = static_cast<int32_t>(bloc.size()) - GetPos();
  });
  SetReadVersion(avant);
  EXPECT_EQ(reste, static_cast<int32_t>(bloc.size()));  // nothing read
  EXPECT_EQ(l->views, nullptr);
  EXPECT_EQ(l->currentView, -1);
  EXPECT_EQ(l->rememberedView, -1);
}

// Counts are checked before anything is allocated; the view index is kept within the list.
TEST_F(VuesFichier, DamagedCountsAndIndexes) {
  Vue("A", true);
  Handle fines = IxelNewHandle(static_cast<int32_t>(sizeof(PositionFineVue)), FourCC("apdv"));
  EntreePorteeVue* e = reinterpret_cast<EntreePorteeVue*>(*GetViewRecord(d, 0)->staffEntries);
  IxelDisposeHandle(e->finePositions);
  e->finePositions = fines;
  const Octets bloc = EcritBloc(d);
  // The bar count follows the entry's fine position, its appearance block and the page setup.
  const ReglagesVue apparence = ReglagesVueVide();
  const ReglagesPageDocument* page = reinterpret_cast<ReglagesPageDocument*>(*GetViewRecord(d, 0)->pageSetup);
  // The sizes of the appearance and page setup blocks are measured by writing them, so this offset
  // follows their format. It stands on a first view named "A" with one entry and one fine
  // position.
  const size_t barres = kNbPositions + 2 + sizeof(PositionFineVue) +
                        BytesEcrits([&] { WriteReglagesVue(&apparence); }).size() +
                        BytesEcrits([&] { WritePageSetup(page); }).size();
  // These checks prove the offsets before anything is overwritten. With a wrong offset, another
  // field would be damaged and the refusals below would prove nothing about the counts.
  ASSERT_EQ(Lit16(bloc, barres), GetViewRecord(d, 0)->barCount);
  ASSERT_EQ(Lit16(bloc, kNbVues), 1);
  ASSERT_EQ(Lit16(bloc, kNbEntrees), 1);
  ASSERT_EQ(Lit16(bloc, kNbPositions), 1);
  struct Cas {
    const char* what;
    size_t at;
    int16_t value;
  } refuses[] = {
      {"negative view count", kNbVues, -1},       {"view count past the bytes", kNbVues, 30000},
      {"negative entry count", kNbEntrees, -2},   {"entry count past the bytes", kNbEntrees, 1999},
      {"negative fine positions", kNbPositions, -1}, {"fine positions past the bytes", kNbPositions, 32767},
      {"negative bar count", barres, -1},         {"bar count past the limit", barres, 8000},
  };
  for (const Cas& c : refuses) {
    SCOPED_TRACE(c.what);
    // Each row damages one field in a fresh copy, so a refusal has a single cause.
    Octets b = bloc;
    Pose16(b, c.at, c.value);
    DocumentPartition* l = DocumentDeuxPortees();
    lus.push_back(l);
    EXPECT_FALSE(LitBloc(l, b));
    EXPECT_EQ(l->views, nullptr);  // no view was read whole
  }
  struct Index {
    int16_t stored, remembered;
  } index[] = {{5, 0}, {1, 0}, {-7, -1}, {0, 0}};
  for (const Index& c : index) {
    SCOPED_TRACE(c.stored);
    Octets b = bloc;
    // One view leaves 0 as the sole valid index. Stored values 5 and 1 are past the end and become
    // 0, while -7 becomes -1, which stands for no view.
    Pose16(b, kIndex, c.stored);
    DocumentPartition* l = DocumentDeuxPortees();
    lus.push_back(l);
    ASSERT_TRUE(LitBloc(l, b));
    EXPECT_EQ(l->rememberedView, c.remembered);
  }
}

}  // namespace

namespace {

TEST_F(VuesFichier, AViewListComesBackForTheUndoHistory) {
  // A null list is written as a count of zero, with none of the leading fields that the file block
  // has.
  EXPECT_EQ(BytesEcrits([] { EcritListeVues(nullptr); }), (Octets{0, 0}));
  Handle vide = nullptr;
  LitOctets(Octets{0, 0}, [&] { vide = LitListeVues(); });
  // An empty list comes back as a handle of size 0. A null handle is kept for refused input, so
  // callers can tell the two apart.
  ASSERT_NE(vide, nullptr);
  EXPECT_EQ(IxelGetHandleSize(vide), 0);
  LibereListeVues(vide);

  Vue("A", true);
  const int16_t sans = Vue("Sans portee", false);
  GetViewRecord(d, 0)->concertMode = 1;
  // The list is written straight from the document's handle, without the begin and end calls that
  // the file block needs.
  const Octets liste = BytesEcrits([&] { EcritListeVues(d->views); });
  Handle lue = nullptr;
  LitOctets(liste, [&] { lue = LitListeVues(); });
  ASSERT_NE(lue, nullptr);
  ASSERT_EQ(IxelGetHandleSize(lue), 2 * static_cast<int32_t>(sizeof(VueRecord)));
  const VueRecord* r = reinterpret_cast<VueRecord*>(*lue);
  for (int16_t i = 0; i < 2; ++i) {
    EXPECT_EQ(r[i].id, GetViewRecord(d, i)->id);
    EXPECT_STREQ(r[i].name, GetViewRecord(d, i)->name);
  }
  EXPECT_EQ(r[0].concertMode, 1);
  ASSERT_EQ(NbEntreesPorteesVue(&r[0]), 1);
  EXPECT_EQ(reinterpret_cast<EntreePorteeVue*>(*r[0].staffEntries)[0].staffId, 1);
  // A view without staves gets an empty handle here too, as it does from the file block.
  EXPECT_NE(r[sans].staffEntries, nullptr);
  EXPECT_EQ(NbEntreesPorteesVue(&r[sans]), 0);
  // What was read writes the same list again.
  EXPECT_EQ(BytesEcrits([&] { EcritListeVues(lue); }), liste);
  LibereListeVues(lue);

  // A count beyond the bytes, a negative one, or a list cut short: no list.
  for (const Octets& abime : {Octets{0x7F, 0xFF}, Octets{0xFF, 0xFE}, Octets(liste.begin(), liste.begin() + 40)}) {
    // A non-null starting value, never dereferenced: the null found below can come only from
    // LitListeVues. The three inputs are a count of 32767, a count of -2 and the first 40 bytes of
    // the good list.
    Handle h = reinterpret_cast<Handle>(1);
    LitOctets(abime, [&] { h = LitListeVues(); });
    SetLectureEndommagee(false);
    EXPECT_EQ(h, nullptr) << abime.size();
  }
}

}  // namespace

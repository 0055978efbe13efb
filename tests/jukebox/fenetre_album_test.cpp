// The album window without a display: a copied selection of notes pasted as a music clip named
// by its measures, a text as a plain clip, Cut then Paste giving the clip back, playing a clip
// leaving the clipboard as it was, an emptied album leaving no file, a newer writer's album
// refusing every change, and the window's area kept in AlbumData.cfg.
#include "jukebox/FenetreAlbum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TimeModel.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/selection/PressePapiersSelection.h"
#include "jukebox/DescriptionAlbum.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/ProgrammeJukebox.h"
#include "jukebox/ReglagesJukebox.h"
#include "support/FilesAndPrograms.h"
#include "support/SortiesLecture.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/scrap/IxelScrap.h"

namespace fenetre_album_test {

namespace fs = std::filesystem;

// The clipboard's entries of the kinds a clip keeps, by type (their order aside).
std::vector<std::vector<uint8_t>> OctetsPressePapiers() {
  std::vector<std::vector<uint8_t>> v;
  // The fixed order of the kinds gives each one its own place in the result, so two snapshots
  // compare directly.
  for (OSType type : {FourCC("Albu"), FourCC("Selc"), FourCC("Note"), FourCC("TEXT"), FourCC("utxt"), FourCC("styl")}) {
    int32_t offset = 0;
    // Called without a handle, it only tells the size; the second call fills a handle of that
    // size. A kind that is missing gives 0 or less, and no handle is made.
    const int32_t n = GetScrap(nullptr, type, &offset);
    Handle h = n > 0 ? IxelNewHandle(n, type) : nullptr;
    if (h != nullptr) GetScrap(h, type, &offset);
    // A missing kind leaves an empty vector rather than no vector, so the later kinds keep their
    // places.
    v.push_back(h != nullptr ? std::vector<uint8_t>(*h, *h + n) : std::vector<uint8_t>{});
    if (h != nullptr) IxelDisposeHandle(h);
  }
  return v;
}

class FenetreAlbumTest : public jukeboxtest::ProgrammeJukebox {
 protected:
  void SetUp() override {
    ProgrammeJukebox::SetUp();
    testsupport::SortieSyntheMuette();
    const char* avant = std::getenv("HOME");
    // Copied into a string at once, because the setenv below may make the pointer from getenv
    // invalid.
    garde = avant != nullptr ? avant : "";
    setenv("HOME", home.path.c_str(), 1);
    // Must follow the change of HOME, so that the user folders, the albums' among them, are worked
    // out again inside the temporary home.
    InitDossiersUtilisateur();
    dossier = DossierAlbums();
    ASSERT_FALSE(dossier.empty());
    ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    ASSERT_GT(ref, 0);
    // The clipboard outlives a single test, so each one starts with it empty.
    ZeroScrap();
  }
  void TearDown() override {
    // The album closes first, while the temporary home and the resource file are still in place:
    // closing can still touch the album's files and settings.
    FermeAlbum();
    if (doc != nullptr) FermePartitionTemporaire(doc);
    ZeroScrap();
    CloseResFile(ref);
    setenv("HOME", garde.c_str(), 1);
    // Works the folders out once more, now that HOME has its former value.
    InitDossiersUtilisateur();
    ProgrammeJukebox::TearDown();
  }
  // The first staff's quarters of an ABC tune copied with their description.
  void CopieAbc(const char* nom, const char* texte, int32_t noires) {
    testsupport::WriteFileText(dir.File(nom), texte);
    JukeboxEntry e{};
    std::snprintf(e.fileName, sizeof e.fileName, "%s", nom);
    std::snprintf(e.folder, sizeof e.folder, "%s", dir.path.c_str());
    e.found = 1;
    // The fixture owns this document and TearDown closes it. A failed check returns from this
    // helper only, not from the test that called it.
    doc = ChargePartitionEntree(&e, true);
    ASSERT_NE(doc, nullptr);
    SelectionneToutePartition(doc);
    PartitionRecord& p = **doc->currentScore;
    // The selection of the whole score is narrowed to the first staff and to the wanted quarters.
    // A quarter lasts 40320 units, so 4 quarters end at 161280 and 6 at 241920.
    p.firstSelectedStaff = 0;
    p.lastSelectedStaff = 0;
    p.selectionStart = 0;
    p.selectionEnd = noires * 40320;
    p.selectionShown = 1;
    ASSERT_EQ(CopieSelectionPressePapiers(doc->currentScore), 1);
    // Adds the description to the notes just copied; the check after it makes sure that the notes
    // are still on the clipboard.
    ASSERT_TRUE(EcritAlbuPressePapiers(doc));
    ASSERT_TRUE(PressePapiersContientType(FourCC("Note")));
  }
  // Four quarter notes of one measure.
  void CopieNotes() { CopieAbc("Song.abc", "X:1\nT:Song\nM:4/4\nL:1/4\nQ:1/4=240\nK:C\nCDEF|\n", 4); }
  // Needs an open album, since the pointer is followed without a check.
  const FichierAlbum& Album() const { return *GetFichierAlbumOuvert(); }

  testsupport::TempFolder home;
  std::string garde, dossier;
  int16_t ref = 0;
  DocumentPartition* doc = nullptr;
};

// The pitches of a staff's notes in order.
std::vector<int> HauteursPortee(PorteeHandle staff) {
  std::vector<int> v;
  for (int32_t i = 0; i < acces_evenements::Nb(staff); ++i) {
    const EvenementRecord e = acces_evenements::Ev(staff, i);
    // Events with a negative pitch are not notes and are left out.
    if (e.pitch >= 0) v.push_back(e.pitch);
  }
  return v;
}

TEST_F(FenetreAlbumTest, PastedNotesMakeAMusicClipThatCutAndPasteGiveBack) {
  CopieNotes();
  ASSERT_TRUE(PressePapiersPourAlbum());
  ASSERT_TRUE(OuvreAlbum());
  EXPECT_TRUE(IsAlbumVide());
  ASSERT_TRUE(AjouteClipAlbum());
  ASSERT_EQ(Album().index.size(), 1u);
  // A copy, not a reference: Cut removes the clip from the index, and its name and size are
  // compared again after the paste.
  const EnteteClip clip = Album().index[0];
  EXPECT_EQ(clip.kind, 1);
  const std::string nom = clip.name;
  EXPECT_GE(nom.size(), 4u);
  // The last four characters name the measures copied, here the first one alone.
  EXPECT_EQ(nom.substr(nom.size() - 4), " [1]") << nom;
  EXPECT_GT(clip.pictureSize, 0);
  EXPECT_EQ(TexteControleAlbum(), "1/1");

  // Taken before Cut, which puts the clip back on the clipboard. Each kind must then match what
  // was first copied, byte for byte.
  const std::vector<std::vector<uint8_t>> avant = OctetsPressePapiers();
  ASSERT_TRUE(CoupeClipAlbum());
  EXPECT_TRUE(IsAlbumVide());
  EXPECT_EQ(OctetsPressePapiers(), avant);
  ASSERT_TRUE(AjouteClipAlbum());
  ASSERT_EQ(Album().index.size(), 1u);
  EXPECT_STREQ(Album().index[0].name, clip.name);
  EXPECT_EQ(Album().index[0].dataSize, clip.dataSize);

  // A plain text goes in front of it as a clip of kind 0 with its picture, without a name.
  ZeroScrap();
  // The length is in bytes: two lines of 9 and the line break make 19.
  PutScrapUTF8Text("Verse one\nVerse two", 19);
  ASSERT_TRUE(AjouteClipAlbum());
  ASSERT_EQ(Album().index.size(), 2u);
  EXPECT_EQ(Album().index[0].kind, 0);
  EXPECT_STREQ(Album().index[0].name, "");
  EXPECT_GT(Album().index[0].pictureSize, 0);
  // The new clip is the one shown, first of the two now in the album.
  EXPECT_EQ(TexteControleAlbum(), "1/2");
}

TEST_F(FenetreAlbumTest, PlayingAClipLeavesTheClipboardAsItWas) {
  CopieNotes();
  ASSERT_TRUE(OuvreAlbum());
  ASSERT_TRUE(AjouteClipAlbum());
  ZeroScrap();
  // The clipboard holds something other than the clip, so a play that went through it and did not
  // restore it would show in the comparison.
  PutScrapUTF8Text("kept", 4);
  const std::vector<std::vector<uint8_t>> avant = OctetsPressePapiers();
  ASSERT_TRUE(JoueClipAlbum());
  DocumentPartition* apercu = GetDocumentApercuAlbum();
  ASSERT_NE(apercu, nullptr);
  // While the clip plays, its preview document is the current score.
  EXPECT_EQ(GetPartitionCourante(), apercu);
  ASSERT_GT((*apercu->currentScore)->staffCount, 0);
  // C, D, E and F from middle C up.
  EXPECT_EQ(HauteursPortee((*apercu->currentScore)->staves[0]), (std::vector<int>{60, 62, 64, 65}));
  EXPECT_EQ(OctetsPressePapiers(), avant);
  EXPECT_EQ(Album().index[0].playing, 1);
  // Played again, it stops and the preview goes.
  EXPECT_FALSE(JoueClipAlbum());
  EXPECT_EQ(GetDocumentApercuAlbum(), nullptr);
  EXPECT_EQ(Album().index[0].playing, 0);
}

TEST_F(FenetreAlbumTest, AClipsScoreHoldsTheCopiedNotesInItsFrame) {
  CopieNotes();
  char nom[101];
  // Builds the score from the clipboard alone; no album is open in this test.
  DocumentPartition* clip = CreeDocumentDepuisAlbu(1, nom, sizeof nom);
  ASSERT_NE(clip, nullptr);
  PartitionHandle score = clip->currentScore;
  ASSERT_EQ((*score)->staffCount, 1);
  EXPECT_EQ(HauteursPortee((*score)->staves[0]), (std::vector<int>{60, 62, 64, 65}));
  // The tempo comes from the tune's Q field, 240 quarters a minute.
  EXPECT_EQ((*score)->tempo, 240);
  // This document is not the fixture's, so the test has to close it itself.
  FermePartitionTemporaire(clip);
}

TEST_F(FenetreAlbumTest, AClipKeepsItsMeasuresSignaturesKeysAndClefs) {
  // Three quarters and then one note lasting three fill two measures of 3/4, hence 6 quarters. The
  // D major key gives the comparison something other than a plain key.
  CopieAbc("Waltz.abc", "X:1\nT:Waltz\nM:3/4\nL:1/4\nK:D\nDEF|A3|\n", 6);
  PartitionHandle source = doc->currentScore;

  // The name is optional: a null buffer of size 0 is accepted.
  DocumentPartition* clip = CreeDocumentDepuisAlbu(1, nullptr, 0);
  ASSERT_NE(clip, nullptr);
  PartitionHandle score = clip->currentScore;
  ASSERT_EQ((*score)->staffCount, 1);
  EXPECT_EQ((*score)->measureCount, (*source)->measureCount);
  for (int32_t m = 0; m < 2; ++m) {
    SignatureMesure a{}, b{};
    GetSignatureMesure(source, m, &a);
    GetSignatureMesure(score, m, &b);
    // Compared with 3 itself and not with the source, so two scores that both lost the signature
    // would not pass.
    EXPECT_EQ(b.ActualTimeSignatureNumerator, 3) << m;
    EXPECT_EQ(b.ActualTimeSignatureDenominator, a.ActualTimeSignatureDenominator) << m;
  }
  ArmureRecord ka{}, kb{}, avant{};
  ClefRecord ca{}, cb{};
  Boolean t1 = false, t2 = false;
  // Reads the settings at the second measure, so a frame that only set up the first one would be
  // noticed.
  GetReglagesAtMesure((*source)->staves[0], 1, &ka, &avant, &t1, &ca, &t2);
  GetReglagesAtMesure((*score)->staves[0], 1, &kb, &avant, &t1, &cb, &t2);
  EXPECT_EQ(std::memcmp(ka.degres, kb.degres, sizeof ka.degres), 0);
  EXPECT_EQ(ca.type, cb.type);
  EXPECT_EQ(ca.baseNote, cb.baseNote);
  EXPECT_EQ(HauteursPortee((*score)->staves[0]), HauteursPortee((*source)->staves[0]));
  FermePartitionTemporaire(clip);
}

TEST(DescriptionAlbuTest, TheEntryReadsBackAndACutOneIsRefused) {
  DescriptionAlbu d{};
  d.version = kVersionAlbu;
  d.tempo = 90;
  d.staves = 1;
  d.instruments = 1;
  d.measures = 2;
  std::snprintf(d.name, sizeof d.name, "Song [1,2]");
  SignatureMesure sig{};
  sig.ActualTimeSignatureNumerator = 3;
  sig.ActualTimeSignatureDenominator = 4;
  // One signature for each of the two measures announced above; the staff frame is sized to two
  // for the same reason.
  d.signatures = {sig, sig};
  PorteeAlbu f{};
  f.kind = 2;
  f.instrument = 0;
  f.measures.resize(2);
  // The flags and the key go on the second measure and the clef on the first, so measures read
  // back in the wrong order would show.
  f.measures[1].flags = 2;
  f.measures[1].key.degres[3] = 1;
  f.measures[0].clef.type = 2;
  d.staffFrames = {f};
  d.instrumentValues = {{20001, 5}};
  const std::vector<uint8_t> octets = EncodeDescriptionAlbu(d);
  DescriptionAlbu lu{};
  ASSERT_TRUE(DecodeDescriptionAlbu(octets.data(), octets.size(), &lu));
  EXPECT_STREQ(lu.name, "Song [1,2]");
  ASSERT_EQ(lu.signatures.size(), 2u);
  EXPECT_EQ(lu.signatures[1].ActualTimeSignatureNumerator, 3);
  ASSERT_EQ(lu.staffFrames.size(), 1u);
  EXPECT_EQ(lu.staffFrames[0].kind, 2);
  ASSERT_EQ(lu.staffFrames[0].measures.size(), 2u);
  EXPECT_EQ(lu.staffFrames[0].measures[1].flags, 2);
  EXPECT_EQ(lu.staffFrames[0].measures[1].key.degres[3], 1);
  EXPECT_EQ(lu.staffFrames[0].measures[0].clef.type, 2);
  EXPECT_EQ(lu.instrumentValues, (std::vector<std::pair<int16_t, int16_t>>{{20001, 5}}));

  // An older writer's entry ends after the name; any other cut is refused.
  DescriptionAlbu ancien = d;
  ancien.signatures.clear();
  ancien.staffFrames.clear();
  ancien.instrumentValues.clear();
  // With the later parts emptied, the encoding ends after the name. Its size tells where to cut
  // the full entry to get an older writer's one.
  const size_t apresNom = EncodeDescriptionAlbu(ancien).size();
  ASSERT_TRUE(DecodeDescriptionAlbu(octets.data(), apresNom, &lu));
  // The structure still held a staff frame from the first reading, so decoding must clear what the
  // entry does not have.
  EXPECT_TRUE(lu.staffFrames.empty());
  EXPECT_EQ(lu.tempo, 90);
  for (size_t n : {apresNom + 1, apresNom + 20, octets.size() / 2, octets.size() - 1}) {
    // A cut at or before the end of the name would not test a broken later part, and one exactly
    // there is accepted.
    ASSERT_GT(n, apresNom);
    EXPECT_FALSE(DecodeDescriptionAlbu(octets.data(), n, &lu)) << n;
  }
  // A count of measures far beyond the bytes left.
  std::vector<uint8_t> grand = octets;
  // The length stays the same, so the refusal can only come from the count.
  grand[10] = 0x7F;
  EXPECT_FALSE(DecodeDescriptionAlbu(grand.data(), grand.size(), &lu));
}

TEST_F(FenetreAlbumTest, AnEmptiedAlbumLeavesNoFileAndTheAreaIsKept) {
  CopieNotes();
  ASSERT_TRUE(OuvreAlbum());
  ASSERT_TRUE(AjouteClipAlbum());
  // Changing albums writes the one being left. Files are numbered from 1 and albums from 0, so
  // album 0 is Album1.dat.
  ASSERT_TRUE(ChoisitAlbum(1));
  EXPECT_TRUE(fs::exists(dossier + "Album1.dat"));
  EXPECT_EQ(GetNumeroAlbum(), 1);
  ASSERT_TRUE(ChoisitAlbum(0));
  // The clip is back after the change of album.
  ASSERT_EQ(Album().index.size(), 1u);
  ASSERT_TRUE(EffaceClipAlbum());
  // An empty album reads "1/1" as well, so this text does not tell it from an album with one clip.
  EXPECT_EQ(TexteControleAlbum(), "1/1");
  FermeAlbum();
  EXPECT_FALSE(IsAlbumOuvert());
  EXPECT_FALSE(fs::exists(dossier + "Album1.dat"));
  EXPECT_FALSE(fs::exists(dossier + "Album2.dat"));
  std::string texte;
  // The window's area is read only after FermeAlbum, from the settings file it leaves behind.
  ASSERT_TRUE(LitFichierReglagesJukebox("AlbumData.cfg", &texte));
  Rect aire{};
  EXPECT_TRUE(LitTexteAlbumDataCfg(texte, &aire));
  EXPECT_GT(aire.right - aire.left, 0);
}

TEST_F(FenetreAlbumTest, ANewerWritersAlbumRefusesEveryChange) {
  // Header 5474, 256, version 39265, page 0, then one text clip.
  std::vector<uint8_t> octets{0x62, 0x15, 0x00, 0x01, 0x61, 0x99, 0x00, 0x00};
  EnteteClip h{};
  h.live = 1;
  std::snprintf(h.name, sizeof h.name, "old");
  const std::vector<uint8_t> donnees = DonneesClip({RecordClip{FourCC("TEXT"), {'h', 'i'}}});
  // The header must announce exactly the bytes of data that follow it in the file.
  h.dataSize = static_cast<int32_t>(donnees.size());
  // The header goes into the file as it lies in memory, so the structure's layout is also the
  // file's.
  const auto* p = reinterpret_cast<const uint8_t*>(&h);
  octets.insert(octets.end(), p, p + sizeof h);
  octets.insert(octets.end(), donnees.begin(), donnees.end());
  // The file must be there before OuvreAlbum, which reads it.
  testsupport::WriteFile(dossier + "Album1.dat", octets);
  ASSERT_TRUE(OuvreAlbum());
  ASSERT_TRUE(Album().readOnly);
  ASSERT_EQ(Album().index.size(), 1u);
  ZeroScrap();
  // Gives the paste something to add, so its refusal comes from the read-only album and not from
  // an empty clipboard.
  PutScrapUTF8Text("new", 3);
  EXPECT_FALSE(CopieClipAlbum());
  EXPECT_FALSE(CoupeClipAlbum());
  EXPECT_FALSE(EffaceClipAlbum());
  EXPECT_FALSE(AjouteClipAlbum());
  FermeAlbum();
  // Closing must not rewrite the file either: it has to be the same byte for byte.
  EXPECT_EQ(testsupport::ReadFile(dossier + "Album1.dat"), octets);
}

}  // namespace fenetre_album_test

// A script chosen by name in the Scripts menu edits the open score through its Score, Staff,
// Target, View and StorageArea objects: a staff added and three notes inserted show on the screen, and they,
// a target, a view and an item of the score's storage area are in the saved file. On a copy
// protected by its author the same kind of script is refused and the file stays as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/files/EcritureNative.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/layout/Vues.h"
#include "engine/score/CiblesSaut.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/score/Portee.h"
#include "engine/stream/FluxMemoire.h"
#include "support/DocumentsShell.h"

namespace acceptance {
namespace {

TEST_F(Acceptance, AScriptFromTheScriptsMenuAddsAStaffAndNotesThatAreSaved) {
  Seance s;
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(dossier);
  std::ofstream(dossier + "/vo1.vos") << "local s = FrontScore()\n"
                                          "local b = s.AddStaff(0, 1, \"Bass\", -1)\n"
                                          "local st = s.FirstStaff\n"
                                          "st.InsertNote(0, 40320, 60)\n"
                                          "st.InsertNote(40320, 40320, 64)\n"
                                          "st.InsertNote(80640, 40320, 67)\n"
                                          "s.InsertTarget(3)\n"
                                          "s.NewView(\"A\")\n"
                                          "s.StorageArea.StoreItem(\"vo1t\", 1, tostring(b.Index))\n";
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  // The window zoomed to the screen (its middle title-bar button), so that a third staff fits.
  s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, Point{32, static_cast<int16_t>(s.a.width - 15 - 18)}); });
  const Image vide = s.AttendStable();
  const size_t avant = Portees(vide).size();
  ASSERT_GE(avant, 1u) << "no staff in view";

  Point titre{}, point{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "vo1", &titre, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, point); })) << "the script changed nothing on the screen";
  // Out of the menu item's place over the staves, where a note preview would show.
  const Image ecran = s.Ecarte();
  const std::vector<PixelStaff> staves = Portees(ecran);
  if (staves.size() != avant + 1) s.Garde(ecran, "script-staff");
  ASSERT_EQ(staves.size(), avant + 1) << "the added staff is not shown\n" << s.p.TexteErreurs();
  // C4 below the treble staff on its ledger line, E4 on the bottom line, G4 on the second.
  const std::vector<PixelHead> tetes = TetesDe(NouvellesTetes(vide, ecran, staves), 0);
  if (tetes.size() != 3) s.Garde(ecran, "script-notes");
  ASSERT_EQ(tetes.size(), 3u) << "the inserted heads on the first staff";
  const int pas[3] = {PasSolUt('c', 4, false), PasSolUt('e', 4, false), PasSolUt('g', 4, false)};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tetes[i].step, pas[i]) << "head " << i;

  const std::string chemin = s.SauveSous("Script");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  std::vector<int> notes;
  for (const NoteLue& n : testsupport::NotesPortee(chemin, 0))
    if (n.pitch >= 0) notes.push_back(n.pitch);
  EXPECT_EQ(notes, (std::vector<int>{60, 64, 67}));
  std::string nom;
  int16_t portees = 0;
  std::vector<int> cibles;
  std::vector<std::string> vues;
  std::string stocke;
  int instrumentsBass = 0;
  testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    for (int32_t i = 0; i < NbCibles(d->currentScore); ++i) cibles.push_back(CiblesSaut(d->currentScore)[i].mesure + 1);
    for (int16_t i = 0; i < CountViews(d); ++i) vues.push_back(GetViewRecord(d, i)->name);
    portees = (*d->currentScore)->staffCount;
    Collection area = (*d->currentScore)->fichier.StorageArea;
    char texte[16] = "";
    int32_t taille = sizeof texte - 1;
    if (area != nullptr && GetCollectionItem(area, FourCC("vo1t"), 1, &taille, texte) == 0) stocke.assign(texte, taille);
    nom = (*(*d->currentScore)->staves[portees - 1])->name;
    for (int16_t i = 0; i < (*d->currentScore)->instrumentCount; ++i)
      if (std::string((*d->currentScore)->instruments[i].nom) == "Bass") ++instrumentsBass;
  });
  EXPECT_EQ(portees, static_cast<int16_t>(avant + 1));
  EXPECT_EQ(nom, "Bass");
  EXPECT_EQ(cibles, (std::vector<int>{3}));
  EXPECT_EQ(vues, (std::vector<std::string>{"A"}));
  EXPECT_EQ(stocke, std::to_string(avant + 1)) << "the stored index of the added staff";
  EXPECT_EQ(instrumentsBass, 0) << "AddStaff with the sound -1 made an instrument";

  // The saved score locked by its author: a script's InsertNote is refused, the log says why
  // and the file keeps its three notes.
  Seance t;
  const std::string copie = t.travail.path + "/Protected.vor";
  bool ecrit = false;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    if (!testsupport::ProtegeEdition(d) || !OuvreFichier(copie.c_str(), "wb")) return;
    ecrit = WriteNativeScore(d, false, 0, 0, false, false);
    CloseFile();
  }));
  ASSERT_TRUE(ecrit);
  bool protege = false;
  testsupport::AvecDocumentDuFichier(copie, [&](DocumentPartition* d) { protege = IsEditionProtegee(d, false); });
  ASSERT_TRUE(protege) << "the copy is not protected";
  const std::string scripts = t.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(scripts);
  std::ofstream(scripts + "/vo1p.vos") << "FrontScore().FirstStaff.InsertNote(0, 40320, 72)\n";
  ASSERT_FALSE(OuvreEtAgrandit(t, copie).pixels.empty()) << t.p.TexteErreurs();
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(t.a.width), "vo1p", &titre, &point));
  ASSERT_TRUE(t.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  ASSERT_TRUE(t.Change([&] { testsupport::CliqueEtAttendLeProgramme(t.w, point); })) << "the refused script showed nothing";
  const std::string journal = t.p.DossierUtilisateur() + "/TS-log.txt";
  std::string log;
  testsupport::AttendQue([&] { return (log = testsupport::ReadFileText(journal)).find("protected by its author") != std::string::npos; });
  EXPECT_NE(log.find("Can't access score '"), std::string::npos) << log;
  EXPECT_NE(log.find("because it is protected by its author."), std::string::npos) << log;
  t.Change([&] { t.Touche("Return"); });
  t.QuitteSansSauver();
  notes.clear();
  for (const NoteLue& n : testsupport::NotesPortee(copie, 0))
    if (n.pitch >= 0) notes.push_back(n.pitch);
  EXPECT_EQ(notes, (std::vector<int>{60, 64, 67})) << "the protected file changed";
}

// A script draws through a free object's GraphRecord between BeginRecord and EndRecord: the
// object becomes a picture of that drawing, and the saved file keeps it.
TEST_F(Acceptance, AScriptRecordsAFreeObjectsPictureThroughItsGraphRecord) {
  Seance s;
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(dossier);
  std::ofstream(dossier + "/vo1g.vos") << "local s = FrontScore()\n"
                                           "local f = s.NewFreeObject(0)\n"
                                           "local g = f.GraphRecord\n"
                                           "f.BeginRecord(120, 60)\n"
                                           "g.FrameRect(0, 0, 120, 60)\n"
                                           "g.PaintOval(20, 10, 100, 50)\n"
                                           "f.EndRecord()\n"
                                           "s.FirstStaff.InsertNote(0, 40320, 67)\n";
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.AttendStable();
  Point titre{}, point{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "vo1g", &titre, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, point); })) << "the script changed nothing on the screen";
  s.AttendStable();
  const std::string chemin = s.SauveSous("Graph");
  ASSERT_FALSE(chemin.empty()) << "Ctrl+S wrote no file";
  s.Quitte();
  int32_t objets = 0, kind = -1, taille = 0;
  testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    objets = NbObjetsGraphiques(d->currentScore);
    if (const ObjetGraphiquePage* o = objets > 0 ? GetObjetGraphique(d->currentScore, objets - 1) : nullptr) {
      kind = o->kind;
      taille = o->data != nullptr ? IxelGetHandleSize(o->data) : 0;
    }
  });
  ASSERT_GE(objets, 1) << s.p.TexteErreurs();
  EXPECT_EQ(kind, ObjetImage);
  // An empty recording is a few dozen bytes; the frame and the oval make it larger.
  EXPECT_GT(taille, 100);
}

}  // namespace
}  // namespace acceptance

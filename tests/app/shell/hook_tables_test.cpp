// The engine's hook tables after the shell's installation: the shell's own functions where it
// has one.
#include <gtest/gtest.h>
#include "engine/CablageMoteur.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "app/shell/Alertes.h"
#include "app/shell/Demarrage.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Shell.h"
#include "app/shell/ShellDialogs.h"
#include "app/shell/ShellServices.h"
#include "app/palettes/Dock.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/TexteAide.h"
#include "dialogs/DocumentWindow.h"
#include "engine/drawing/Accolades.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/PoliceMusicale.h"
#include "jukebox/ArchiveWeb.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/HookTables.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/devices/PiloteMidi.h"
#include "support/CouchesHooks.h"
#include "voice/ChantPortee.h"

namespace {

// Checks, by table name and member position, which functions stand in the engine's hook tables
// after the start-up calls. Each lookup goes through Table, which yields a record holding the
// table's current contents, its defaults and its size in bytes, and Slot brings functions of
// different signatures to one type so that they can be compared. The tables are shared by the
// whole program, so two tests hold a saved copy for their whole length, and the one on the
// document services resets them itself at both ends. Defaults must be put back before the
// installers run, or a function left by an earlier test could pass for a fresh installation.
template <typename F>
HookSlot Slot(F* f) {
  // The result serves for comparing addresses; a call through it would first need a cast back to
  // the function's real signature. F is deduced from the argument, so an overloaded name will not
  // compile here without a cast that picks one overload.
  return reinterpret_cast<HookSlot>(f);
}

// Searches the registered tables in order for an exact, case-sensitive match and points into the
// engine's own array, so the caller frees nothing. An unknown name gives nullptr, which is why
// callers assert on the result before they read through it.
const TableHooks* Table(const char* name) {
  const TableHooks* tables = nullptr;
  int32_t n = GetTablesHooks(&tables);
  for (int32_t i = 0; i < n; i++)
    if (std::strcmp(tables[i].nom, name) == 0) return &tables[i];
  return nullptr;
}

// From the defaults, the engine's start-up call and then the shell's put the shell's own
// functions in its members.
TEST(HookTables, DefaultsFirstThenTheShellsFunctions) {
  // Declared before the reset so that it captures the tables as the test found them; its
  // destructor puts them back even when an ASSERT leaves the test early.
  const testsupport::TablesHooksSauvees avant;
  testsupport::RemetDefautsHooks();
  InstalleHooksMoteur();
  InstallShellHooks();

  // The offset is in bytes and becomes a member index when divided by the slot size: with 8-byte
  // pointers, offset 16 is member 2. This holds as long as the members of a table are function
  // pointers of that one size.
  struct Case {
    const char* table;
    size_t offset;
    HookSlot shell;
  };
  // The name and the struct inside offsetof must agree in each row. The compiler cannot check it,
  // and a mismatch would read some other table's member. One function may serve several tables, as
  // ConfirmeMessage does for three of them here.
  const Case cases[] = {
      {"EngineHooks", offsetof(EngineHooks, bigBadError), Slot(BigBadError)},
      {"EngineHooks", offsetof(EngineHooks, markPartSungDirty), Slot(MarkPartSungDirty)},
      {"EngineHooks", offsetof(EngineHooks, rememberUndoStep), Slot(RememberUndoStep)},
      {"EngineHooks", offsetof(EngineHooks, limiteDerniereEtape), Slot(LimiteDerniereEtape)},
      {"EngineHooks", offsetof(EngineHooks, alerteRessource), Slot(AlerteRessourceTexte)},
      {"EngineHooks", offsetof(EngineHooks, activeDocument), Slot(ActiveDocument)},
      {"EngineHooks", offsetof(EngineHooks, messageStr), Slot(MessageStr)},
      {"EngineHooks", offsetof(EngineHooks, rememberUndoStepForPart), Slot(RememberUndoStepForPart)},
      {"EngineHooks", offsetof(EngineHooks, undoLastStep), Slot(UndoLastStep)},
      {"EngineHooks", offsetof(EngineHooks, metAJourPalettes), Slot(MetAJourPalettes)},
      {"EngineHooks", offsetof(EngineHooks, marqueVocalisesPortee), Slot(MarqueVocalisesPortee)},
      {"EngineHooks", offsetof(EngineHooks, rafraichitPaletteTemps), Slot(RafraichitPaletteTemps)},
      {"EngineHooks", offsetof(EngineHooks, aideMenuPalette), Slot(AideMenuPalette)},
      {"EngineHooks", offsetof(EngineHooks, poseHookAideMenu), Slot(SetHookAideMenu)},
      {"EngineHooks", offsetof(EngineHooks, isDockActive), Slot(IsDockActive)},
      {"EngineHooks", offsetof(EngineHooks, markAllPartsSungDirty), Slot(MarkAllPartsSungDirty)},
      {"EngineHooks", offsetof(EngineHooks, estArchiveWeb), Slot(IsVorWebFileName)},
      {"EngineHooks", offsetof(EngineHooks, invalideRegle), Slot(InvalideRegle)},
      {"RappelsAnnulation", offsetof(RappelsAnnulation, alerte), Slot(AvertissementStr)},
      {"ServicesDocuments", offsetof(ServicesDocuments, libelleAnnulationEvenement), Slot(LibelleEtapeEvenement)},
      {"RappelsProgression", offsetof(RappelsProgression, applicationActive), Slot(EstApplicationActive)},
      {"RappelsProgression", offsetof(RappelsProgression, confirmeMessage), Slot(ConfirmeMessage)},
      {"RappelsImport", offsetof(RappelsImport, confirme), Slot(ConfirmeMessage)},
      {"RappelsEditeurJeu", offsetof(RappelsEditeurJeu, avertissementStr), Slot(AvertissementStr)},
      {"RappelsFichiersDonnees", offsetof(RappelsFichiersDonnees, confirme), Slot(ConfirmeMessage)},
      {"ServicesDocuments", offsetof(ServicesDocuments, creeFenetreDocument), Slot(NouvelleFenetreDocument)},
      {"ServicesDocuments", offsetof(ServicesDocuments, creeDocumentCache), Slot(NouveauDocumentCache)},
      {"ServicesDocuments", offsetof(ServicesDocuments, fermeDocumentCache), Slot(LibereDocumentCache)},
      {"RappelsEditionMotif", offsetof(RappelsEditionMotif, tourDeBoucle), Slot(RunEventLoopOnce)},
      {"RappelsEditionMotif", offsetof(RappelsEditionMotif, fermeDocument), Slot(FermeDocument)},
      {"RappelsSymbolesPortee", offsetof(RappelsSymbolesPortee, choisitPolice), Slot(ChoisitPolice)},
      {"RappelsSymbolesPortee", offsetof(RappelsSymbolesPortee, dessineCaractere), Slot(DessineCaractereJeu)},
      {"RappelsSymbolesPortee", offsetof(RappelsSymbolesPortee, dessineSilenceCourt), Slot(DessineCrochetsCourts)},
      {"RappelsSymbolesPortee", offsetof(RappelsSymbolesPortee, offscreenPartage), Slot(GetOffscreenPartage)},
  };
  for (const Case& c : cases) {
    const TableHooks* table = Table(c.table);
    ASSERT_NE(table, nullptr) << c.table;
    // EXPECT rather than ASSERT, so one run reports every wrong member.
    EXPECT_EQ(GetMembreTableHooks(table->courante, c.offset / sizeof(HookSlot)), c.shell)
        << c.table << " at " << c.offset;
  }
  // The dialogs, warnings and confirmations are the shell's.
  const TableHooks* services = Table("ServicesDialogues");
  ASSERT_NE(services, nullptr);
  // These members are compared with their defaults and not with named functions, so the check
  // shows that something was installed, not which function.
  for (size_t offset : {offsetof(ServicesDialogues, ouvreDialog), offsetof(ServicesDialogues, dialogueModal),
                        offsetof(ServicesDialogues, fermeDialog), offsetof(ServicesDialogues, ajouteTexteAuTitre),
                        offsetof(ServicesDialogues, avertissement), offsetof(ServicesDialogues, confirmeMessage),
                        offsetof(ServicesDialogues, confirmeMessageFenetreDevant),
                        offsetof(ServicesDialogues, confirmeTexte)})
    EXPECT_NE(GetMembreTableHooks(services->courante, offset / sizeof(HookSlot)),
              GetMembreTableHooks(services->defauts, offset / sizeof(HookSlot)))
        << "ServicesDialogues at " << offset;
  // Whatever the shell leaves out keeps its default.
  const TableHooks* tables = nullptr;
  const int32_t n = GetTablesHooks(&tables);
  // Some defaults are null, such as enLecture in ServicesJeuMidi, so this sweep depends on the
  // engine's call above as well as the shell's.
  for (int32_t t = 0; t < n; t++)
    for (size_t i = 0; i < tables[t].taille / sizeof(HookSlot); i++)
      EXPECT_NE(GetMembreTableHooks(tables[t].courante, i), nullptr) << tables[t].nom << " member " << i;

  // An empty table gives the defaults back.
  InstallEngineHooks(EngineHooks{});
  const TableHooks* engine = Table("EngineHooks");
  ASSERT_NE(engine, nullptr);
  // Compares the whole table at once, so a single member still holding a shell function fails it.
  EXPECT_EQ(std::memcmp(engine->courante, engine->defauts, engine->taille), 0);
}

void DockDeTest(int16_t, int16_t) {}
void RecalculDeTest(DocumentPartition*) {}

// The document services come from several installers: each one's members stay when the
// next installs its own, until the reset.
TEST(HookTables, DocumentServicesOfSeveralInstallersAddUp) {
  ResetServicesDocuments();
  ServicesDocuments dock{};
  dock.rafraichitDock = DockDeTest;
  InstalleServicesDocuments(dock);
  // Here rafraichitDock is null, and installing a null member leaves the earlier installer's
  // function in place.
  ServicesDocuments recalcul{};
  recalcul.recalculeDocument = RecalculDeTest;
  InstalleServicesDocuments(recalcul);
  EXPECT_EQ(GetServicesDocuments().rafraichitDock, DockDeTest);
  EXPECT_EQ(GetServicesDocuments().recalculeDocument, RecalculDeTest);

  ResetServicesDocuments();
  const TableHooks* table = Table("ServicesDocuments");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(std::memcmp(table->courante, table->defauts, table->taille), 0);
}

// The registries the engine's start-up call fills are tables: a test that saves the tables
// and puts them back takes the engine's wiring away with them.
TEST(HookTables, TheEnginesWiringIsInTheTables) {
  const testsupport::TablesHooksSauvees avant;
  testsupport::RemetDefautsHooks();
  // Null beforehand, so the non-null value after the next call can only come from that call.
  EXPECT_EQ(GetServicesJeuMidi().enLecture, nullptr);
  InstalleHooksMoteur();
  EXPECT_NE(GetServicesJeuMidi().enLecture, nullptr);
  for (const char* nom : {"RappelsBandeAccompagnements", "RappelsAccompagnement", "RappelsPageEchantillons",
                          "RappelsDialoguesPageEchantillons", "RappelsDialogueInstrument", "RappelsListeInstruments",
                          "ServicesJeuMidi", "AttacheSortieEcoute", "EclatementLoisLecture",
                          "FinaliseDocumentEnregistre", "ImportPisteEnregistree", "EtatLectureAccords",
                          "ArretLectureWav"}) {
    const TableHooks* table = Table(nom);
    ASSERT_NE(table, nullptr) << nom;
    // One differing member is enough to pass; which one it is goes unchecked.
    EXPECT_NE(std::memcmp(table->courante, table->defauts, table->taille), 0) << nom << " is not installed";
  }
  // The reset works on the tables while the next line reads through the service's own getter,
  // which shows that both see the same storage.
  testsupport::RemetDefautsHooks();
  EXPECT_EQ(GetServicesJeuMidi().enLecture, nullptr);
}

}  // namespace


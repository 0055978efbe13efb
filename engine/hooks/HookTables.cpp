/*
 * Gathers the hook tables of many modules into one array, so that code can walk them without
 * knowing their record types. Each entry pairs the address of the members in force with that of
 * the defaults and their common size in bytes. A caller takes the array and its count from
 * GetTablesHooks, then reads single members of either record with GetMembreTableHooks, for
 * instance to compare an installed member with its default.
 */
#include "engine/hooks/HookTables.h"

#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsGestes.h"
#include "engine/hooks/RappelsGlisse.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/hooks/ServicesLecture.h"

// The array is built on the first call, by calling each module's function once, and later calls
// return the same storage. Only addresses and sizes are kept, so a record must stay at its address
// for the entry to remain valid.
int32_t GetTablesHooks(const TableHooks** tables) {
  // Stays across resets: never written.
  static const TableHooks kTables[] = {
      TableEngineHooks(),
      TableDialogHooks(),
      TableServicesDialogues(),
      TableServicesDocuments(),
      TableServicesLecture(),
      TableRappelsAnnulation(),
      TableRappelsProgression(),
      TableRappelsProgressionFlux(),
      TableRappelsProgressionDiagrammes(),
      TableRappelsDialoguesPartie(),
      TableRappelsLigneAccords(),
      TableRappelsLangue(),
      TableRappelsRapport(),
      TableRappelsClavierVirtuel(),
      TableRappelsAutoload(),
      TableRappelsImport(),
      TableRappelsImages(),
      TableRappelsEchantillonsPackes(),
      TableRappelsBaseSons(),
      TableRappelsEditeurJeu(),
      TableRappelsFichiersDonnees(),
      TableRappelsNombrePages(),
      TableRappelsImpression(),
      TableRappelsAjustementPages(),
      TableRappelsSauvegarde(),
      TableRappelsProtection(),
      TableRappelsPreferences(),
      TableRappelsVorWeb(),
      TableRappelsModesVue(),
      TableRappelsVues(),
      TableRappelsDialogueVues(),
      TableRappelsVoixChant(),
      TableRappelsFormatDate(),
      TableRappelsSymbolesPortee(),
      TableRappelsPorteeNotes(),
      TableRappelsMiroir(),
      TableRappelsLigatures(),
      TableRappelsDessinPortee(),
      TableRappelsDessinPage(),
      TableRappelsTypesPortee(),
      TableRappelsPorteesParticulieres(),
      TableRappelsApercu(),
      TableRappelsCurseurLecture(),
      TableRappelsRegle(),
      TableRappelsPianoRoll(),
      TableRappelsGregorien(),
      TableRappelsOutilsSouris(),
      TableRappelsGestes(),
      TableRappelsMiseEnPage(),
      TableRappelsEditionMotif(),
      TableRappelsMotifsRythme(),
      TableRappelsGlisseObjet(),
      TableRappelsPaletteStylesTexte(),
      TableRappelsBandeAccompagnements(),
      TableRappelsAccompagnement(),
      TableRappelsPageEchantillons(),
      TableRappelsDialoguesPageEchantillons(),
      TableRappelsDialogueInstrument(),
      TableRappelsListeInstruments(),
      TableServicesJeuMidi(),
      TableAttacheSortieEcoute(),
      TableEclatementLoisLecture(),
      TableFinaliseDocumentEnregistre(),
      TableImportPisteEnregistree(),
      TableEtatLectureAccords(),
      TableArretLectureWav(),
  };
  // A null argument asks for the count alone.
  if (tables != nullptr) *tables = kTables;
  return static_cast<int32_t>(sizeof(kTables) / sizeof(kTables[0]));
}

// Nothing checks i here: the caller keeps it below taille / sizeof(HookSlot).
HookSlot GetMembreTableHooks(const void* table, size_t i) {
  HookSlot slot;
  // The copy works on bytes because the record's real type is unknown here and its members have
  // differing function types. It relies on slots lying end to end: with 8-byte slots, member 3 is
  // read from bytes 24 to 31.
  std::memcpy(&slot, static_cast<const char*>(table) + i * sizeof(HookSlot), sizeof(HookSlot));
  return slot;
}

// The services the engine's modules ask of the shell, the palettes and playback, one
// table per module. Each member has a default, defined beside the module, that stands for
// a shell without the service; the shell installs what it has (InstallShellHooks).
#pragma once

#include <cstdint>

#include "engine/hooks/HookTables.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct ArmureRecord;
struct FenetreAutoload;
struct ItemMiseEnPage;
struct PageHeader;
struct PageSetup;
struct PortRecord;
struct ParamFx;

// ---- Undo steps (engine/editing/EtapesAnnulation)
// What the steps need of playback, singing, views and redrawing. Defaults do nothing
// (and answer false).
struct RappelsAnnulation {
  bool (*joue)(DocumentPartition* doc);            // the document is the one played
  bool (*chante)(PartitionHandle score);           // a staff is being sung
  void (*oublieSymbolesScript)(PartitionHandle score);  // the score's script symbols go stale
  void (*alerte)(int16_t message);                 // over the front window
  void (*prepare)(DocumentPartition* doc);         // ends typing, previews, link modes; defers updates
  void (*stoppeLecture)();
  void (*marqueModifie)(DocumentPartition* doc, bool modified);
  void (*choisitVue)(DocumentPartition* doc, int16_t view);
  void (*vuesChangees)(DocumentPartition* doc);    // "OnViewsChange"
  void (*relacheSons)(PartitionHandle score);
  // Recomputes from tick changedFrom (0: all), redraws, ends the deferred updates.
  void (*termine)(DocumentPartition* doc, int32_t changedFrom);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsAnnulation(const RappelsAnnulation& r);
TableHooks TableRappelsAnnulation();

// ---- View modes (engine/layout/ModesVue)
// What a change of a document's view mode asks of the shell, the drawing and the palettes.
// Defaults do nothing.
struct RappelsModesVue {
  void (*metAJourMenus)();
  void (*invalideZone)(DocumentPartition* doc, uint16_t parts);  // parts of the score area
  void (*invalideBarreEtat)(DocumentPartition* doc);              // the status bar
  void (*ajusteFenetre)(DocumentPartition* doc);                  // fitted to the content
  void (*replacePanneaux)(DocumentPartition* doc);                // panes at their proportions
  void (*majTitre)(DocumentPartition* doc);
  void (*montreSelection)(DocumentPartition* doc, int16_t staff, int32_t time);
  void (*palettesModePage)(DocumentPartition* doc);               // "ModePage" and "Edite"
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsModesVue(const RappelsModesVue& rappels);
TableHooks TableRappelsModesVue();

// ---- Named views (engine/layout/Vues)
// What switching, deleting and drawing views asks of the text, graphic-object, link and
// drawing layers and of the shell. Defaults do nothing.
struct RappelsVues {
  // Deletes the text blocks of every staff and the graphic objects whose view id is viewId.
  void (*supprimeContenuVue)(DocumentPartition* doc, int32_t viewId);
  // Draws on `staff` the text blocks of `hidden` that lie in first..last and show in the
  // current view (`window` the staff's window rectangle).
  void (*dessineTextesCaches)(DocumentPartition* doc, PorteeHandle hidden, PorteeHandle staff,
                              const Rect* window, int32_t xOrigin, int32_t first, int32_t last);
  void (*hauteursParoles)(PorteeHandle staff);           // heights of lyric lines 1 and 2
  void (*majTitreFenetre)(DocumentPartition* doc);
  // When ties and slurs are shaped automatically: recomputes and reshapes them.
  void (*reformeLiaisons)(DocumentPartition* doc);
  void (*dialogueVues)(DocumentPartition* doc);          // the views dialog
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsVues(const RappelsVues& rappels);
TableHooks TableRappelsVues();

// ---- The views dialog (engine/dialogs/tools/DialogueVues)
// What confirming the dialog asks of the shell and the scripts. Defaults do nothing.
struct RappelsDialogueVues {
  void (*vuesChangees)(DocumentPartition* doc);         // "OnViewsChange"
  void (*fermeAutresPanneaux)(DocumentPartition* doc);  // all panes of the window but the first
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsDialogueVues(const RappelsDialogueVues& rappels);
TableHooks TableRappelsDialogueVues();

// ---- The singing voice dialog (engine/dialogs/tools/DialogueVoixChant)
// The installed voices of the speech services and singing. Defaults: no voice, voice 1 for a
// look-up, nothing detected or spoken.
struct InfoVoix {
  char nom[64];          // UTF-8
  int16_t genre;         // 0, 1, 2
  char langue[32];
  char champ3[32];       // the third field of the voices list's rows
  char texteEssai[256];  // the sample text it speaks
};
struct RappelsVoixChant {
  bool (*infoVoix)(int16_t voice, InfoVoix* out);  // voice from 1; false past the last
  int16_t (*chercheVoix)(int16_t mode, const char* name, const char* language, int16_t gender);
  void (*detecteLangue)(PorteeHandle staff);       // the staff's lyrics language, once
  void (*prononce)(int16_t voice, int16_t value12, int16_t value14, const char* text);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsVoixChant(const RappelsVoixChant& rappels);
TableHooks TableRappelsVoixChant();

// ---- Dates (engine/prefs/FormatDate)
// The interface language in force (default -1: none, so the system's date text is never used).
struct RappelsFormatDate {
  int16_t (*langueInterface)();
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsFormatDate(const RappelsFormatDate& rappels);
TableHooks TableRappelsFormatDate();

// ---- The progress indicator (engine/dialoghelpers/Progression)
// Calls into the shell, the page display and playback.
struct RappelsProgression {
  uint32_t (*maintenant)();              // default TickCount
  // The two-level progress dialog (defaults: engine/dialoghelpers/DoubleProgression): open,
  // its lower bar's maximum, message and advance.
  bool (*exportOuvert)();
  void (*exportMaximum)(int32_t maximum);
  void (*exportTexte)(const char* text);
  bool (*exportAvance)(int32_t value);   // its answer to a stop request
  bool (*masquee)();                     // progress windows suppressed (default IsProgressionMasquee)
  bool (*chargementSilencieux)();        // default false
  bool (*abandonDemande)();              // the user's abort key (default false)
  bool (*applicationActive)();           // default true
  bool (*confirmeMessage)(int16_t message);  // default no
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsProgression(const RappelsProgression& rappels);
TableHooks TableRappelsProgression();

// ---- The progress of the sample streams' long operations (engine/audio/Flux)
// The progress indicator as the streams reach it (defaults: nothing shown, never stopped).
struct RappelsProgressionFlux {
  void (*debut)(int16_t message, int32_t maximum);
  bool (*avance)(int32_t value);  // true when the user asked to stop
  void (*fin)();
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsProgressionFlux(const RappelsProgressionFlux& rappels);
TableHooks TableRappelsProgressionFlux();

// ---- The progress of a neck's chord-diagram generation (engine/diagrams)
// The progress indicator (defaults: nothing shown, never cancelled).
struct RappelsProgressionDiagrammes {
  void (*debut)(int32_t maximum, int32_t owner);  // shown at once
  bool (*avance)(int32_t value, int32_t owner);   // true when the user cancelled
  void (*fin)(int32_t owner);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsProgressionDiagrammes(const RappelsProgressionDiagrammes& rappels);
TableHooks TableRappelsProgressionDiagrammes();

// ---- The settings dialogs of a fretted part (engine/dialogs/instruments): slot 15 of the
// fretted operations (engine/tablature) and the neck dialog's file dialogs
struct RappelsDialoguesPartie {
  // The dialog on the staff that holds the part, an undo step first with recordUndo; true
  // when it was closed with OK or with the tablature removed. Default: false.
  bool (*reglagesGuitare)(DocumentPartition* doc, PorteeHandle staff, bool recordUndo);
  // The shell's open dialog over the comma-separated extensions: the chosen name into name
  // (size bytes), its folder made current. Default: false.
  bool (*demandeFichierOuvrir)(char* name, int32_t size, const char* extensions, OSType kind);
  // The shell's save dialog: name holds the proposed name and receives the chosen one, its
  // folder made current. Default: false.
  bool (*demandeFichierEnregistrer)(char* name, int32_t size, OSType kind);
  // The chord-naming options dialog on the flags; the new flags on OK, else the old ones.
  // Default: the flags unchanged.
  int32_t (*optionsNomsAccords)(int32_t flags);
};
const RappelsDialoguesPartie& RappelsDialogues();
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsDialoguesPartie(const RappelsDialoguesPartie& rappels);
TableHooks TableRappelsDialoguesPartie();

// ---- The chord-name line of a staff (engine/chords)
// The builders the chord-name line's module (engine/chordlines) installs (defaults: nothing is generated,
// the cache stays empty, nothing is rewritten).
struct RappelsLigneAccords {
  void (*genere)(PartitionHandle score, PorteeHandle staff);
  void (*construit)(PorteeHandle staff);
  // Typed symbols of staves firstStaff..lastStaff in [from, to) moved by semitones.
  void (*transpose)(PartitionHandle score, int32_t from, int16_t firstStaff, int32_t to, int16_t lastStaff,
                    int16_t semitones, const ArmureRecord* key);
  void (*renomme)(PartitionHandle score);  // typed symbols renamed in the current naming
  // The voicings of syllables first..last - 1 chosen (keep: tags normalised, slash basses removed).
  void (*voicings)(PorteeHandle staff, int16_t keep, int32_t first, int32_t last);
  PorteeHandle (*jeu)(PorteeHandle staff, bool permanent);  // the staff playing the symbols
  void (*rafraichitJeu)(PorteeHandle staff);  // the playing score's symbol staves made again
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsLigneAccords(const RappelsLigneAccords& rappels);
TableHooks TableRappelsLigneAccords();

// ---- The interface language (engine/language/Langue)
// Calls into the application shell. Defaults do nothing unless said.
struct RappelsLangue {
  void (*installeMenus)();
  void (*ajustePolicesLangue)(int16_t ancienneLangue);
  void (*reinitBaseSons)();
  void (*rafraichitToutesFenetres)();
  void (*redessinePalette)(int16_t id);
  void (*rouvreRessourcesVoix)();
  void (*calculeLargeursIndicateurs)();
  void (*alerteTexte)(const char* text);  // default: the text on stderr
  // The first run's chooser was left: the program ends. Default: nothing.
  void (*quitte)();
  // The per-window procedure of the right-to-left switch. Default: nothing (true); the
  // engine installs RafraichitFenetreSensEcriture.
  Boolean (*fenetreSensEcriture)(WindowPtr window);
  // The first run's chooser: the language chosen, -1 to end the program. Default: the last
  // language present (DerniereLangueDisponible); the engine installs ChoisitLangueDialogue.
  int16_t (*choisitLangue)();
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsLangue(const RappelsLangue& rappels);
TableHooks TableRappelsLangue();

// ---- The on-screen piano keyboard (engine/drawing/ClavierVirtuel)
// The first character of the name of the computer key that plays the note in the keyboard
// shortcuts, 0 for none. Default: 0.
struct RappelsClavierVirtuel {
  char (*toucheNote)(int32_t note);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsClavierVirtuel(const RappelsClavierVirtuel& rappels);
TableHooks TableRappelsClavierVirtuel();

// ---- The diagnostic report (engine/dialoghelpers/Onglets)
// The diagnostic report of F2: the text to show, and the sending once the user agreed.
// Default: no report (no text).
struct RappelsRapport {
  const char* (*texte)();
  bool (*confirme)(const char* text);
  void (*envoie)(int16_t kind, const char* text);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsRapport(const RappelsRapport& rappels);
TableHooks TableRappelsRapport();

// ---- The windows reopened at start-up (engine/files/FenetresAutoload)
// The shell's side: the window list and the openers. Defaults: no windows; nothing opens.
struct RappelsAutoload {
  // Fills up to max windows, back-most first; returns how many.
  int32_t (*fenetres)(FenetreAutoload* out, int32_t max);
  // Creates a document window and opens the file into it; false leaves no window.
  bool (*ouvreDocument)(const char* path);
  void (*ouvreFenetre)(int16_t genre);  // jukebox, album, documentation or online search
  void (*ouvreScript)(const char* path, int16_t etat);
  void (*ouvreScriptFlottant)(const char* path, int16_t h, int16_t v);
  void (*transfertReconnaissance)();   // pending hand-off of the recognition program
  void (*actualiseMenus)();
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsAutoload(const RappelsAutoload& rappels);
TableHooks TableRappelsAutoload();

// ---- Importing instruments and staves (engine/files/ImportInstruments)
// The shell's part of an import. Defaults cancel (or do nothing); a name clash cancels.
struct RappelsImport {
  // A hidden document with the file the user picks loaded into it; null when none.
  DocumentPartition* (*chargeDocumentCache)();
  void (*fermeDocumentCache)(DocumentPartition* doc);
  // Dialog 1150 over the source's rows (TexteLigneInstrument): a 'tidx' handle of source
  // indexes ending with -1, null when cancelled.
  Handle (*choixInstruments)(PartitionHandle source, bool dragSelection);
  // Alert 200 with the clashing name: 1 cancel, 2 replace, 3 keep, 4 keep all, 5 replace all.
  int16_t (*alerteConflit)(const char* name);
  bool (*confirme)(int16_t message);
  // The staff chooser: marks[i] set for each staff of the source to take (default: the staves
  // dialog on the source's document).
  bool (*choixPortees)(PartitionHandle source, uint8_t* marks);
  void (*etapeAnnulation)(DocumentPartition* doc, uint32_t kind, int16_t code);
  // Recomputes and shows the new staves, activates the document, sets the cursor.
  void (*termine)(DocumentPartition* doc, bool newStaves);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsImport(const RappelsImport& r);
TableHooks TableRappelsImport();

// ---- The packed form of sample buffers (engine/samples/Echantillons)
// The packed bit-stream coder of the native files (engine/files), above the samples: a new
// handle of the packed or unpacked bytes, null on failure. Defaults: null (nothing packed).
struct RappelsEchantillonsPackes {
  Handle (*compresse)(const void* data, int32_t size);
  Handle (*decompresse)(const void* data, int32_t size);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsEchantillonsPackes(const RappelsEchantillonsPackes& rappels);
TableHooks TableRappelsEchantillonsPackes();

// ---- The sound base's calls above it (engine/samples)
// The program's progress indicator (engine/dialoghelpers) while a base is copied, and the
// reset and reader of an instrument's effect-processor block (engine/editing,
// engine/playback) while a sound is loaded. Defaults do nothing (no stop request; the block
// is cleared; the reader reads nothing).
struct RappelsBaseSons {
  void (*debutProgression)(int16_t message, int32_t maximum, int32_t owner);
  void (*afficheProgression)();
  bool (*avanceProgression)(int32_t value, int32_t owner);
  void (*finProgression)(int32_t owner);
  void (*initialiseBlocEffets)(ParamFx* block);
  void (*litParamFx)(Handle settings, ParamFx* block);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsBaseSons(const RappelsBaseSons& rappels);
TableHooks TableRappelsBaseSons();

// ---- Image export (engine/drawing/FichiersImages)
// The PNG encoder of the image export and the shell's services. Defaults: no encoder
// (nothing is written), themed palettes, palette mode 1.
struct RappelsImages {
  Handle (*portVersPNG)(PortRecord* port, bool alpha, bool grey, const char* const texts[4]);
  bool (*palettesThemees)();
  uint8_t (*modePalettes)();
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsImages(const RappelsImages& rappels);
TableHooks TableRappelsImages();

// ---- The character-set editor (engine/drawing/EditeurJeu)
// The shell's dialogs. Defaults: cancelled, no, nothing shown.
struct RappelsEditeurJeu {
  bool (*askText)(int16_t prompt, char* buffer, int32_t maxLength);
  void (*avertissement)(const char* text);
  void (*avertissementStr)(int16_t message);
  bool (*confirmeTexte)(const char* text);
  // The font chosen for item 7: -1 none, 0 the "no font" item, 1 the font name in out.
  // Default: a popup of message 257 and the installed fonts.
  int16_t (*choisitPolice)(DialogPtr dialog, char* out, int32_t size);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsEditeurJeu(const RappelsEditeurJeu& rappels);
TableHooks TableRappelsEditeurJeu();

// ---- Data files (engine/drawing/FichiersDonnees)
// The dialogs the edits need and the updates folder. Defaults answer no (and edit nothing).
struct RappelsFichiersDonnees {
  bool (*confirme)(int16_t message);
  // Runs the text editor on text (font "Geneva" 12, background "f2fdfb"); a new text
  // block (the caller frees it with IxelDisposePtr) when confirmed, else null.
  Ptr (*editeTexte)(const char* text, const char* font, int16_t size, const char* background);
  // Reports a file that could not be written.
  void (*echecEcriture)(const char* name);
  // Finds or makes the folder of updated data files: 0 with its volume and id, non-zero when
  // there is none. Default: none (-1).
  int16_t (*createPathUpdates)(int16_t* volume, int32_t* folderId);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsFichiersDonnees(const RappelsFichiersDonnees& r);
TableHooks TableRappelsFichiersDonnees();

// ---- The page-count dialog (engine/drawing/NombrePages)
// The page layout's services.
struct RappelsNombrePages {
  int32_t (*nbPages)(DocumentPartition* doc);        // default NbEntreesMiseEnPage
  float (*echelle)(DocumentPartition* doc);          // the page settings' scale; default 1
  // Searches and applies the scale giving the wanted page count. Default: nothing.
  void (*ajusteEchellePages)(DocumentPartition* doc, uint8_t option, int32_t wanted);
  // The measures the page settings record. Default: the score's measure count.
  int32_t (*nbMesuresReglages)(DocumentPartition* doc);
  // Re-applies the view mode. Default: nothing.
  void (*appliqueVue)(DocumentPartition* doc);
  void (*information)(DocumentPartition* doc, const char* text);  // default nothing
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsNombrePages(const RappelsNombrePages& rappels);
TableHooks TableRappelsNombrePages();

// ---- Printing (engine/layout/Impression)
struct InfoPapier;
struct PageSetup;
// One page into the current port: index and number from 1, count 0 when not known yet,
// `unused` is not read. Returns what DessinePage returns (the next page, or minus the page
// count after the last one; 0 when nothing was drawn).
typedef int32_t (*DessinePageImpression)(DocumentPartition* doc, PageSetup* setup, void* unused,
                                         int16_t index, int16_t number, int16_t count,
                                         const InfoPapier* paper);
// The page setup of page n (from 1).
typedef PageSetup* (*ReglagesPageImpression)(DocumentPartition* doc, int16_t page);
// What printing asks of the other layers.
struct RappelsImpression {
  // The document's protection forbids printing (ask: the user may unlock it). Default: no.
  bool (*protegee)(DocumentPartition* doc, bool ask);
  // The scripts' handler of "OnStartPrint" or "OnStopPrint"; false when it refuses.
  // Default: true.
  bool (*evenementScript)(DocumentPartition* doc, const char* name);
  // The page-options dialog 1042 on a page setup; false when cancelled. Default: true.
  bool (*optionsPage)(DocumentPartition* doc, PageSetup* setup);
  // The printing engine: prints (or previews) the pages the callbacks draw; true when
  // printed. Default: nothing printed (false).
  bool (*imprime)(DocumentPartition* doc, Handle picture, DessinePageImpression page,
                  ReglagesPageImpression setup, void* interaction, void* a, void* b, int32_t job);
  // Redraws the given parts of the score area. Default: nothing.
  void (*redessinePartition)(DocumentPartition* doc, uint16_t parts);
  // The print record's paper and page rectangles (points); false when there is no print
  // record. Default: none.
  bool (*papier)(Rect* paper, Rect* page);
  // The printer's page-setup dialog; true when confirmed. Default: not shown (false).
  bool (*formatImpression)();
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsImpression(const RappelsImpression& rappels);
TableHooks TableRappelsImpression();

// ---- Layout fitting (engine/layout/AjustementPages)
// What the fitting commands ask of the page objects, the score tools, the measure values and
// the group titles. Defaults: no page objects, staff heights and measure values left alone,
// no group titles.
struct RappelsAjustementPages {
  // Sets the page field of every graphic object of the score to 0; what they held, for
  // rattacheObjetsPages (null when there is nothing to put back).
  Handle (*detacheObjetsPages)(PartitionHandle score);
  void (*rattacheObjetsPages)(PartitionHandle score, Handle saved);
  // Fits a staff's height to its content (margin, preset flag, second flag).
  void (*ajusteHauteurPortee)(PorteeHandle staff, int16_t margin, bool preset, bool second);
  // Sets the staff's per-measure value of a letter ('G' the indent) over measures first..last.
  bool (*ecritValeurMesure)(PorteeHandle staff, int16_t letter, int16_t first, int16_t last, int32_t value);
  // The smallest left edge of the staves-group titles of a system; INT32_MAX when none.
  int32_t (*gaucheTitresGroupes)(DocumentPartition* doc, const struct ItemMiseEnPage* system);
  // Stores into the document's main page setup what the fitting commands change in it
  // (`Scale`, `DistanceBetweenGroup`, `DontCutStaffGroup`, `JustifyBars`). Default: nothing.
  void (*ecritReglagesPage)(DocumentPartition* doc, const struct PageSetup* setup);
  // Message string `message` formatted with the wanted and the obtained count, shown to the
  // user. Default: nothing.
  void (*rapporte)(DocumentPartition* doc, int16_t message, int32_t wanted, int32_t obtained);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsAjustementPages(const RappelsAjustementPages& rappels);
TableHooks TableRappelsAjustementPages();

// ---- Saving (engine/files/Sauvegarde)
// Native kinds 1, 2 and 3, into the current stream (the open temporary file).
typedef bool (*EcrivainNatif)(DocumentPartition* doc, bool exportVariant, int16_t audioCoding,
                              int32_t version, bool confirm, bool keepUndo);
// Audio kinds, rendered straight into the chosen file.
typedef bool (*RenduAudio)(DocumentPartition* doc, const char* path, void* options);
// The writers of the layers that own the formats.
struct RappelsSauvegarde {
  EcrivainNatif natif;  // default WriteNativeScore
  // The other kinds written into the current stream (MIDI, CMF, ABC, MusicXML, sml): 1
  // written, 0 failed, -1 no writer for the kind (the default).
  int32_t (*ecritFlux)(DocumentPartition* doc, int32_t kind);
  RenduAudio renduAudio;  // default: nothing written (failure)
  // A file was saved at that path (the jukebox reads its entries of it again). Default: nothing.
  void (*fichierSauve)(const char* path);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsSauvegarde(const RappelsSauvegarde& rappels);
TableHooks TableRappelsSauvegarde();

// ---- The preferences' files (engine/prefs/PrefsGenerales)
// The writer of SetupTheme.cfg, GENERAL.CFG and desktopbackground.dat: 0, or -1 when a file
// could not be written. Default: nothing written (0).
struct RappelsPreferences {
  int32_t (*ecrit)();
  // The settings blocks of the twelve MIDI output ports: copied into `sortie` (the size they
  // take; nothing copied when `taille` is smaller), put back, and set to the export defaults.
  int32_t (*copieReglagesPorts)(void* sortie, int32_t taille);
  void (*retablitReglagesPorts)(const void* entree, int32_t taille);
  void (*reinitialiseFiltresPorts)();
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsPreferences(const RappelsPreferences& rappels);
TableHooks TableRappelsPreferences();

// ---- Document protection (engine/files/ProtectionDocument)
// Calls into the shell's dialogs. Null members keep the defaults (cancelled, no, nothing).
struct RappelsProtection {
  // Password dialog (1093) with its prompt; the typed text is masked. True with the text
  // (at most 31 characters kept) on OK.
  bool (*motDePasse)(const char* prompt, char out[32]);
  // Protection dialog (1092): guards[6] in and out, the new password out (the field starts
  // empty: the old one is never shown); 0 cancel, 1 OK, 2 remove the protection.
  int32_t (*reglages)(DocumentPartition* doc, uint8_t guards[6], char* password, int32_t size);
  void (*alerte)(int16_t message);
  bool (*question)(int16_t message);
  // The too-long-password warning.
  void (*tropLong)();
  // Menus and palettes follow the lock.
  void (*metAJour)();
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsProtection(const RappelsProtection& rappels);
TableHooks TableRappelsProtection();

// ---- The web archive export (engine/files/ExportWeb)
struct ReglagesVorWeb;  // the export settings record of the VorWeb writer
// The VorWeb side, installed by the jukebox layer. Null members: no settings, the
// dialog cancels, nothing is written (failure).
struct RappelsVorWeb {
  ReglagesVorWeb* (*reglages)();
  bool (*litReglages)(ReglagesVorWeb* settings, const char* setupFile);
  // False when cancelled.
  bool (*dialogue)(ReglagesVorWeb* settings, const char* kindName, const char* setupFile,
                   DocumentPartition* doc, bool shift);
  // The page (kind 30) or the data file (kind 29) at path; every further file it makes is
  // named from path with a fixed suffix. False on failure.
  bool (*ecrit)(DocumentPartition* doc, int32_t kind, const ReglagesVorWeb* settings, const char* path);
  void (*libereTemporaire)(ReglagesVorWeb* settings);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsVorWeb(const RappelsVorWeb& rappels);
TableHooks TableRappelsVorWeb();

// ---- Music symbols of the staff drawing (engine/stafftypes)
// The music-font and shared-offscreen services of the score drawing primitives. Defaults:
// no font change, nothing drawn, width 0, no shared offscreen (null).
struct TextStyle;
struct RappelsSymbolesPortee {
  void (*choisitPolice)(PorteeHandle staff, int16_t size);  // the staff's set at size points
  void (*dessineCaractere)(int16_t code);                  // at the pen, which moves past it
  void (*dessineChaine)(const char* codes);
  float (*largeurCaractere)(int16_t code);                 // at the current font size
  void (*dessineSilenceCourt)(int32_t ticks);              // a rest below a sixty-fourth
  PortRecord* (*offscreenPartage)();                        // made current; the previous port
  // A styled text in the rectangle (justification 0 left, 1 centre, -1 right).
  void (*dessineTexteStyle)(const char* text, int32_t length, const Rect* r, int16_t justification,
                            const TextStyle* style);
  // The written diatonic step of a note at the time (C of octave 0 is 0) and the accidental
  // kind it shows. Default: the pitch spelt with sharps, no accidental shown (2).
  int16_t (*degreNoteEcrite)(PorteeHandle staff, const EvenementRecord* note, int32_t time, uint8_t* kind);
  // The marks of event n's object slot, x, y the head's left edge and centre. Default: none.
  void (*dessineMarques)(PorteeHandle staff, int32_t n, const EvenementRecord* event, bool onTablature,
                         int16_t slot, float x, float y);
  // The ties and slurs kept in event n's object slot, measureX the x of its measure's start
  // (-32768 unknown): drawn, or queued until the staves below are drawn. Default: none.
  void (*dessineLiaisons)(PorteeHandle staff, int32_t measureX, int32_t n, const EvenementRecord* event,
                          bool onTablature, int16_t slot);
  // A microtonal accidental kind at the pen, its strokes at size (points / 72). Default: nothing.
  void (*dessineAlteration)(int32_t kind, float size);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsSymbolesPortee(const RappelsSymbolesPortee& rappels);
TableHooks TableRappelsSymbolesPortee();

// ---- The plain staff (engine/stafftypes/PorteeStandard, CodesEdition)
// What the plain staff's positions, clicks, measure starts, edit codes and menus ask of the
// spelling, the tools, the editing commands and the shell. Defaults: spelling from the key
// alone, no click time (-1), nothing drawn, dialogs and menus cancelled, commands not handled.
struct ArmureRecord;
struct RappelsPorteeNotes {
  // The written diatonic step of the note (C of octave 0 is 0) and the accidental code it
  // shows (2 none) given the key and the accidentals in force (hint: the event index, negative
  // to work from the time alone). Without code, the step alone: the accidentals in force never
  // move it, so they need not be looked at.
  int16_t (*alterations)(PorteeHandle staff, const EvenementRecord* note, int32_t hint, int32_t time,
                         uint8_t* code);
  // Sets ev's pitch for the written step at time with the accidental kind, against key.
  void (*hauteurMidi)(PorteeHandle staff, int32_t step, int32_t time, int32_t kind, ArmureRecord* key,
                      EvenementRecord* ev);
  // The time a click at the view point designates; *late when it falls one tick later.
  int32_t (*tempsClic)(PorteeHandle staff, int32_t x, int32_t y, bool* late);
  void (*caseTablature)(PorteeHandle staff, int32_t pitch);  // the tablature palette's cell
  void (*numeroMesure)(PorteeHandle staff, int32_t x, int32_t measure);
  // The bar actions at the boundary before the measure at x (draw clear at a system start: only
  // the measure's own opening actions); true when one of them drew the bar line.
  bool (*barreMesure)(PorteeHandle staff, int32_t measure, int32_t x, bool draw);
  void (*separateursParoles)(PorteeHandle staff, int32_t x);
  // Edit codes: the ties and tablature of event n after a reshape, ties relinked, undo steps.
  void (*reformeSymbole)(PorteeHandle staff, int32_t n);
  void (*relieLiaisons)(PartitionHandle score);
  void (*etapeAnnulation)(PorteeHandle staff, int16_t label);
  void (*etapeAnnulationDocument)(PartitionHandle score, uint32_t flags, int16_t label);
  void (*choixAccord)(PorteeHandle staff, int32_t n);   // n < 0: the selection
  void (*reglagesGraphiques)(PorteeHandle staff, int32_t n);
  void (*enSilences)(PartitionHandle score);            // the selection becomes rests
  // Popup list id at the view point: the item chosen, 0 none.
  int16_t (*popup)(int16_t list, int32_t x, int32_t y);
  void (*deploieRepetition)(PorteeHandle staff, int32_t n);
  // Rules on a symbol: the rule chosen at time (0 none), then applied; the first mark's number.
  int16_t (*popupLois)(PorteeHandle staff, int32_t time, int32_t x, int32_t y);
  int32_t (*appliqueLoi)(PorteeHandle staff, int32_t time, int16_t rule);
  // The staff popup: the lyrics and chord-line items appended, and a command of the staff
  // menu the kind does not carry out itself (item counted from its first item).
  void (*ajouteItemsMenu)(PorteeHandle staff, void* menu);
  bool (*commandeMenu)(PorteeHandle staff, int32_t item);
  // An item of the lyrics items appended (counted from their first): true when taken, else the
  // item is left counted from after them.
  bool (*traiteMenuParoles)(PorteeHandle staff, int32_t* item);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsPorteeNotes(const RappelsPorteeNotes& rappels);
TableHooks TableRappelsPorteeNotes();
const RappelsPorteeNotes& RappelsNotes();

// ---- Mirrored drawing (engine/layout/Miroir)
// The link curves of the links subsystem. Default: the two straight pieces through the
// middle point in a square pen of the thickness.
struct RappelsMiroir {
  void (*dessineCourbeLiaison)(int16_t style, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cx,
                               float parametre, int32_t cy, int32_t epaisseur);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsMiroir(const RappelsMiroir& rappels);
TableHooks TableRappelsMiroir();

// ---- Beaming and stems (engine/stafftypes/Ligatures)
// What the automatic beams and stems ask of the links, and the tuplet signs of the drawing
// primitives. Defaults: no slurs, nothing reshaped, nothing drawn.
struct RappelsLigatures {
  // A legato slur (second link set) starts or ends on symbol n.
  bool (*liaisonLegato)(PorteeHandle staff, int32_t n);
  // Reshapes the ties and slurs of symbols first..end - 1.
  void (*ajusteLiaisonsPlage)(PorteeHandle staff, int32_t first, int32_t end);
  // The curve of a slur-shaped tuplet sign through three points, in `segments` steps, as
  // thick as `thickness` in its middle. Default: nothing drawn.
  void (*dessineCourbe)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                        int32_t segments, int32_t thickness);
  // The number of a tuplet (its ratio byte and display flags) at (x, y) in the music font:
  // the width drawn, rect (when given) the box. Default: nothing drawn, 0.
  float (*dessineNombreTuplet)(uint8_t ratio, uint8_t flags, Rect* rect, float x, float y);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsLigatures(const RappelsLigatures& rappels);
TableHooks TableRappelsLigatures();

// ---- Staff drawing (engine/stafftypes/DessinPortees)
// The layers of a staff drawn by the modules above the staff kinds, and the link ends the
// symbol walk asks for. Defaults: no link ends, nothing drawn.
enum : int16_t {
  CouchePorteeGraphiquesDessous = 0,  // graphic objects behind everything (layer -1)
  CouchePorteeGraphiques,             // graphic objects of layer 0
  CouchePorteeNuances,                // dynamics (value: view x to drawn x)
  CouchePorteeEffets,                 // effect objects
  CouchePorteeLignesGuide,            // guide lines of the lyric and chord-name bands
  CouchePorteeCrochetsReprise,        // volta brackets (value: the header width before the bars)
  CouchePorteeDiagrammes,             // chord diagrams
  CouchePorteeGraphiquesDessus,       // graphic objects of layer 1
};
struct RappelsDessinPortee {
  // The event (on *partner) where the link of the set (0 ties and slurs, 1 beam links) that
  // starts on event n ends; -1 when none. Links start from object slots: the drawing asks
  // only for events that have one.
  int32_t (*finLiaison)(PorteeHandle staff, int32_t n, int16_t set, PorteeHandle* partner);
  // The staff's text blocks over [from, to]: the lyric blocks, or the others; xOffset takes
  // the score positions of the view's bar table to drawn ones.
  void (*blocsTexte)(PorteeHandle staff, const Rect* clip, int32_t from, int32_t to, bool lyrics,
                     int32_t xOffset);
  // An audio-track staff's sound over [from, to], x offset from the view's measure table.
  void (*pisteAudio)(PartitionHandle score, PorteeHandle staff, int32_t xOffset, int32_t from, int32_t to);
  // One layer of the staff over [from, to] clipped to clip; x0 is the x of the range start.
  void (*couche)(PorteeHandle staff, int16_t layer, const Rect* clip, int32_t x0, int32_t from, int32_t to,
                 int32_t value);
  // The staff's performance display over its rectangle from the time on.
  void (*interpretation)(PartitionHandle score, PorteeHandle staff, const Rect* staffRect, int32_t offsetV,
                         int32_t from);
  // The curve the staff's lane shows over its rectangle, from one time to the other.
  void (*courbe)(PartitionHandle score, PorteeHandle staff, const Rect* staffRect, int32_t offsetV, int32_t from,
                 int32_t to);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsDessinPortee(const RappelsDessinPortee& rappels);
TableHooks TableRappelsDessinPortee();
// ---- Drum and plainchant staves (engine/stafftypes/Batterie, PlainChant)
// What the drum and plainchant kinds ask of the dialogs, the grid and editing tools and the
// lyrics (the spelling, menus and measure numbers come through RappelsPorteeNotes). Defaults:
// dialogs cancelled, the staff's own subdivision (0 as 1) from every measure, both grid
// questions accepted, no symbol under a point and no edit, the lyrics left as they are.
struct RappelsTypesPortee {
  // Knob dialog `id` opened at list position *index; false when cancelled.
  bool (*dialoguePotard)(int16_t id, int16_t* index);
  // The grid: the subdivision in force at measure m, and t snapped down to the grid.
  int16_t (*subdivisionMesure)(PorteeHandle staff, int32_t m);
  int32_t (*caleTempsGrille)(PorteeHandle staff, int32_t t);
  // 1 when the notes stay on the grid of value (else the refusal); 1 when value fits the time
  // signatures from measure m on, possibly lowered (else the refusal).
  int32_t (*verifieNotesSurGrille)(PorteeHandle staff, int16_t value);
  int32_t (*ajusteSubdivisionValide)(PorteeHandle staff, int16_t* value, int16_t m);
  // The symbol under a view point (-1 none); its deletion as an edit with undo; a note
  // inserted at the point as an edit; a per-measure subdivision setting stored at measure m
  // (true when stored); the document redrawn and made current.
  int32_t (*symboleAuPoint)(DocumentPartition* doc, PorteeHandle staff, Point p);
  void (*supprimeSymbole)(PorteeHandle staff, int32_t n);
  void (*insereNoteAuPoint)(DocumentPartition* doc, PorteeHandle staff, Point p, bool secondButton);
  bool (*subdivisionAuMesure)(PorteeHandle staff, int16_t m, int16_t value);
  void (*redessineDocument)(DocumentPartition* doc, PorteeHandle staff);
  // Line 1 of the lyrics restyled and its height recomputed.
  void (*prepareParoles)(PorteeHandle staff);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsTypesPortee(const RappelsTypesPortee& rappels);
TableHooks TableRappelsTypesPortee();
const RappelsTypesPortee& RappelsTypes();

// ---- Tablature, tempo, lyrics and audio-track staves, staff header icons and popups
// (engine/stafftypes/PorteesParticulieres, EntetesPortees)
// What these kinds and the header column ask of editing, the dialogs, the drawing, the mixer
// and the keyboard. Defaults: dialogs and choices cancelled (false, 0), menus tracked by the
// toolkit, no key held, nothing drawn or changed.
struct MenuRecord;
struct RappelsPorteesParticulieres {
  void (*guidesParoles)(PorteeHandle staff, const Rect* r);
  // The tablature kind chosen for the staff (> 0), 0 when cancelled.
  int16_t (*choisitTypeTablature)(DocumentPartition* doc, PorteeHandle staff);
  bool (*dialogueReglagesTablature)(DocumentPartition* doc, PorteeHandle staff);
  void (*exporteTablatureTexte)(PorteeHandle staff);
  void (*actualiseVoixPortee)(PorteeHandle staff);
  void (*dialogueChantPortee)(PorteeHandle staff);
  // The audio track's rate (Hz) and sample size (bits), its stream converted; 0 keeps one.
  void (*changeFormatPiste)(PorteeHandle staff, int32_t rate, int16_t bits);
  // The item chosen in a popup menu at a global point, 0 for none.
  int32_t (*suitMenu)(MenuRecord* menu, Point where);
  // Modifier keys held (the toolkit's shiftKey and cmdKey bits).
  uint16_t (*modificateurs)();
  void (*popupNomPortee)(DocumentPartition* doc, PorteeHandle staff, Point where);
  void (*redessineEntete)(DocumentPartition* doc, PorteeHandle staff);
  // The instrument selection dialog; true when confirmed.
  bool (*dialogueInstrument)(DocumentPartition* doc, PorteeHandle staff);
  void (*dialogueLois)(DocumentPartition* doc, PorteeHandle staff);
  void (*dialogueNomPortee)(DocumentPartition* doc, PorteeHandle staff);
  // The staff settings dialog; true when confirmed.
  bool (*editeReglagesPortee)(DocumentPartition* doc, PorteeHandle staff);
  void (*miseEnPage)(DocumentPartition* doc);
  void (*dialogueNumerotation)(DocumentPartition* doc, PorteeHandle staff);
  void (*dialogueTypePortee)(DocumentPartition* doc, PorteeHandle staff);
  void (*selectionnePortee)(PartitionHandle score, int16_t n);
  // Measure rests rewritten and the engraver spacing recomputed.
  void (*convertitSilencesMesure)(PorteeHandle staff);
  void (*ligatureAuto)(PorteeHandle staff);
  void (*changeAffichageTablature)(PorteeHandle staff, bool toTablature);
  // In a kind-1 document: the staff gains or loses its tablature and the views are redrawn.
  void (*basculeVueTablature)(DocumentPartition* doc, PorteeHandle staff);
  void (*invalideGrilleAccords)(DocumentPartition* doc);
  void (*rafraichitMixeur)(DocumentPartition* doc);
  void (*libereTamponsPortees)(PartitionHandle score);
  void (*invalideCaches11)(PartitionHandle score);
  void (*dialogueEffets)(PorteeHandle staff);               // dialog 1152
  void (*dialogueEffet)(PorteeHandle staff, OSType code);   // dialog 1153
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsPorteesParticulieres(const RappelsPorteesParticulieres& rappels);
TableHooks TableRappelsPorteesParticulieres();
const RappelsPorteesParticulieres& RappelsParticulieres();

// ---- Page drawing (engine/layout/DessinPages, VuePage)
// What drawing a page asks of the staff drawing, the texts, links, graphic objects and bands
// above the layout, and what the page view asks of the drawing primitives and the shell.
// Defaults draw nothing (the protection check answers "not protected").
struct RappelsDessinPage {
  // The staff in its drawing rectangle between two times: mode 0 its content from the
  // system's first measure, 1 a further staff of a linked group, 2 without its symbols.
  void (*portee)(PorteeHandle staff, const Rect* clip, int32_t start, int32_t end, int16_t firstMeasure,
                 bool firstSystem, int16_t mode);
  // The staff's text blocks only (a line kept for a '$' text).
  void (*blocsTexte)(PorteeHandle staff, const Rect* clip);
  // A multi-measure rest between x1 and x2 as a bar or as the rest symbol, showing count + 1.
  void (*silenceMultiMesures)(PorteeHandle staff, int32_t count, int16_t x1, int16_t x2, bool symbol);
  void (*liaisonsEnAttente)(PartitionHandle score);
  // The palette entry of the staff colour for place n of a group, 0 for none.
  int16_t (*couleurPortee)(PartitionHandle score, int16_t n);
  // A staff name in its box, with the staff's name style and the line's name attribute.
  void (*nomPortee)(PorteeHandle staff, const char* name, const Rect* box, bool nameChoice, int16_t attribute);
  // Page items above the layout: graphic objects, lyrics pages, chord grids, chord-diagram
  // pages, a staff's chord-grid page (the chord grid in its item's drawn area).
  void (*objetPage)(DocumentPartition* doc, int32_t page, const PageSetup* setup, const Rect* drawn, int16_t item);
  void (*pageParoles)(DocumentPartition* doc, PorteeHandle staff, int16_t page, const Rect* drawn);
  void (*grilleAccords)(DocumentPartition* doc, const Rect* drawn, const PageSetup* setup);
  void (*pageDiagrammes)(DocumentPartition* doc, PorteeHandle staff, int16_t page, int16_t count, const Rect* drawn);
  void (*grillePortee)(DocumentPartition* doc, PorteeHandle staff, const Rect* drawn, const PageSetup* setup);
  // One band of a system (1 ruler, 2 chord grid, 3 rhythms, 4 accompaniments) in its
  // rectangle; its height in points, 0 when the score has none.
  int16_t (*hauteurBande)(DocumentPartition* doc, int16_t band);
  void (*bande)(DocumentPartition* doc, int16_t band, const Rect* r, int32_t start, int32_t end);
  // A header or footer band in its box (first: the blank pages before the music; page and
  // count: the numbering values the page drawing was given; viewPage of viewCount: the page
  // drawn), and the staves groups' signs and titles of a system.
  void (*entetePied)(DocumentPartition* doc, const PageHeader* header, int16_t first, int16_t page, int16_t count,
                     int16_t viewPage, int16_t viewCount, const Rect* box);
  void (*groupesPortees)(DocumentPartition* doc, const ItemMiseEnPage* system);
  // The page view: the desk (picture id > 0 tiled from the origin, else the colour), the
  // document background on a page, the page's control handles and its dimension lines.
  void (*bureau)(int16_t pictureId, const RGBColor* colour, int16_t h, int16_t v, const Rect* r);
  void (*fondDocument)(DocumentPartition* doc, const Rect* r);
  void (*poigneesPage)(DocumentPartition* doc, int32_t page);
  void (*cotesPage)(DocumentPartition* doc, int32_t page);
  // The document refuses every output (printing, export); asks no password.
  bool (*impressionProtegee)(DocumentPartition* doc);
  // Makes the document's drawing port current (a layout measures its texts there); answers
  // the port it replaces. Default: the current port stays.
  PortRecord* (*portDocument)(DocumentPartition* doc);
  // The edit icon `id` of a system's band (115 chord grid, 117 matrices, 121 ruler) in r.
  void (*iconeBande)(int16_t id, const Rect* r);
  // The tag band of a bar laid out on a shown page and, when band is given, the same rows
  // across its system; false when the bar is not laid out there.
  bool (*rectMesure)(DocumentPartition* doc, int32_t bar, Rect* out, Rect* band);
  // Whether the header or footer drawn on a page (numbered as entetePied numbers it) reads
  // otherwise with page count `after` than with `before`. Default: true.
  bool (*enteteSelonNombrePages)(DocumentPartition* doc, const PageHeader* header, int16_t first, int16_t page,
                                 int16_t before, int16_t after);
  // Whether a text block of the document's score reads the page count. Default: true.
  bool (*blocsSelonNombrePages)(DocumentPartition* doc);
  // Whether graphic object n drawn on page `page` (1-based) reads otherwise with page count
  // `after` than with `before`. Default: true.
  bool (*objetSelonNombrePages)(DocumentPartition* doc, int32_t n, int16_t page, int16_t before, int16_t after);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsDessinPage(const RappelsDessinPage& rappels);
TableHooks TableRappelsDessinPage();
const RappelsDessinPage& RappelsPage();

// ---- Print preview interaction (engine/tools/page/InteractionApercu)
// What the preview's page interaction asks of the printing dialogs and the shell. Defaults:
// no paper factors, the preview shown unzoomed and unscrolled, dialogs cancelled.
struct RappelsApercu {
  // Factors of the document's custom paper kinds 1 and 2; false for any other kind.
  bool (*facteursPapier)(DocumentPartition* doc, float* x, float* y);
  // Preview page coordinates to the preview window (its zoom and scroll bars), and back.
  void (*apercuVersFenetre)(Rect* r);
  void (*apercuVersFenetrePoint)(Point* p);
  void (*fenetreVersApercu)(Point* p);
  // The page-options dialog on a page setup; false when cancelled.
  bool (*optionsPage)(DocumentPartition* doc, PageSetup* setup);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsApercu(const RappelsApercu& rappels);
TableHooks TableRappelsApercu();

// ---- Playback cursor and follow (engine/layout/CurseurLecture)
// What following the played time asks of playback, the staff kinds, the drawing and the
// window. Defaults: nothing plays, every staff can be prepared, nothing scrolls or redraws.
struct RappelsCurseurLecture {
  DocumentPartition* (*documentJoue)();          // the document being played, null when none
  int32_t (*tempsJeu)();                         // the mapped playing time (ticks)
  bool (*fenetreVisible)(DocumentPartition* doc);  // default: the document has a window
  // Makes the page system holding the measure current and gives its horizontal offset.
  bool (*preparePortee)(PorteeHandle staff, int32_t measure, int32_t* offset);
  void (*redessinePartition)(DocumentPartition* doc, uint16_t parts);
  // Draws the whole score view into the port.
  void (*dessineVue)(DocumentPartition* doc, PortRecord* port, const Rect* area);
  void (*resetDocFlag)(DocumentPartition* doc);
  // Scrolls the window by minus the amount (scroll-bar steps); the amount scrolled.
  int32_t (*defileHorizontalement)(DocumentPartition* doc, int32_t amount);
  void (*defileVerticalement)(DocumentPartition* doc, int32_t amount);
  // Changes the horizontal scroll bar's value only; the change applied.
  int32_t (*deplaceBarreH)(DocumentPartition* doc, int32_t delta);
  // The time the horizontal scroll bar holds, and setting it (scroll bar only).
  int32_t (*tempsDefilement)(DocumentPartition* doc);
  void (*placeTempsDefilement)(DocumentPartition* doc, int32_t time);
  // The maximum of the horizontal scroll bar is reached.
  bool (*defilementAuMaximum)(DocumentPartition* doc);
  // Page and measure indicators and the status bar.
  void (*indicateurs)(DocumentPartition* doc);
  bool (*vuePianoRoll)(DocumentPartition* doc);
  void (*grillesAccords)(DocumentPartition* doc, int32_t time);
  void (*palettesModePage)();
  bool (*joueDocumentDevant)();
  // The play-position counter: the play palette's mode (0 none), the score being played, the
  // bar played (-1 none), the latency-corrected play position, ticks to milliseconds through
  // the tempo map (in played order when asked), the score's end in play order.
  int16_t (*modeJoue)();
  PartitionHandle (*partitionJouee)();
  int32_t (*mesureJouee)();
  int32_t (*positionJeu)();
  int32_t (*ticksEnMs)(PartitionHandle score, int32_t ticks, int32_t playedOrder);
  int32_t (*tempsFin)(PartitionHandle score);
  // Invalidates a rectangle of the document's window.
  void (*invalideRect)(DocumentPartition* doc, const Rect* r);
  // How far (view units) its chord's accidental columns move event n's accidental left.
  int32_t (*decalageColonneAlteration)(PorteeHandle staff, int32_t n);
  // The layout x the staff drawing gives event n (default: its x in the score's own table).
  int32_t (*xEvenement)(PorteeHandle staff, int32_t n);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsCurseurLecture(const RappelsCurseurLecture& rappels);
TableHooks TableRappelsCurseurLecture();
const RappelsCurseurLecture& RappelsSuiviLecture();

// ---- The bar ruler (engine/layout/RegleMesures)
// A popup of the ruler: string list listId in the temporary menu menuId, the items whose
// bit (item - 1) is set in checked are checked, in disabled greyed. With passes > 0 item 1
// opens a submenu: message 541, then one item per pass (message 540), currentPass checked.
struct PopupRegle {
  int16_t menuId, listId;
  uint32_t checked, disabled;
  int16_t passes, currentPass;  // currentPass 0-based, -1 none
};
// The popup's answer for item k of the passes submenu.
constexpr int16_t kItemSousMenuRegle = 100;
// The values of the bar dialog (1133) in document units, and which of them apply.
struct ValeursMesureRegle {
  int16_t largeur, decalageNotes, espaceFin;
  bool actifs[3];
  bool espacementAuto;   // in: the engraver's automatic spacing is on
  bool arreteAuto;       // out: the user turned it off (message 459 answered yes)
};
// What the ruler's drawing, drags and popups ask of the shell, the utilities and the drawing
// layer. Defaults: the mouse is up, no key or second button is held, questions, popups and
// dialogs answer no, nothing is drawn, redrawn or selected.
struct RappelsRegle {
  // Waits until the mouse moves or is released; the point; false once it is released.
  bool (*suitSouris)(Point* where);
  bool (*shift)();
  bool (*commande)();
  bool (*confirme)(int16_t message);
  void (*etapeAnnulation)(DocumentPartition* doc, int16_t label);
  void (*redessine)(DocumentPartition* doc, uint16_t parts);
  void (*activeDocument)(DocumentPartition* doc);
  void (*dessineBouton)(const Rect* r, int16_t icon);
  void (*dessineFond)(const Rect* r);
  void (*dessineIcone)(int16_t icon, int16_t h, int16_t v);
  // The second or third mouse button is down.
  bool (*boutonSecondaire)();
  // The chosen item, 0 for none.
  int16_t (*popup)(DocumentPartition* doc, Point where, const PopupRegle* popup);
  // Dialog 1133 on the values; false when cancelled.
  bool (*dialogueMesure)(DocumentPartition* doc, ValeursMesureRegle* values);
  // Selects staves a to b from time a to time b (SetScoreSelection), redraws its highlight,
  // scrolls the window while the mouse is outside it.
  void (*selection)(DocumentPartition* doc, int32_t staffA, int32_t timeA, int32_t timeB, int32_t staffB);
  void (*surligneSelection)(DocumentPartition* doc);
  void (*defileAuto)(DocumentPartition* doc, Point where);
  // Bar commands of the bar popup: 6 inserts a bar there, 7 removes it, 11 the menus' bar
  // command, 17 adds or removes the bar's marker.
  void (*commandeMesure)(DocumentPartition* doc, int16_t item, int32_t bar);
  bool (*aMarqueur)(DocumentPartition* doc, int32_t bar);
  // The one-number question (AskShortValue); false when cancelled.
  bool (*demandeValeur)(int16_t message, int16_t* value);
  // Bar widths from their content, within the two limits (thousandths).
  void (*largeursContenu)(DocumentPartition* doc, int32_t first, int32_t last, int16_t minimum, int16_t maximum);
  // First and last printed bar (1-based) of the main page setup.
  void (*barresImprimees)(DocumentPartition* doc, int16_t first, int16_t last);
  // Redraws the ruler strip.
  void (*redessineRegle)(DocumentPartition* doc);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsRegle(const RappelsRegle& rappels);
TableHooks TableRappelsRegle();

// ---- Page setup dialog (engine/tools/page/DialogueMiseEnPage)
// What the page setup dialog asks of the printing dialogs, the palettes and the shell,
// and the page element clicks. Defaults: no page format dialog, no page-mode palette, nothing
// refreshed, printed or edited.
struct RappelsMiseEnPage {
  // The page format dialog (1137) with its apply flag; true when confirmed.
  bool (*formatPage)(DocumentPartition* doc, uint8_t apply);
  // Opens the page-mode palette (6027) in the rectangle (global): true when it exists, was not
  // open and has been opened.
  bool (*ouvrePaletteModePage)(const Rect* where);
  void (*fermePaletteModePage)();
  void (*majPaletteModePage)();
  // Redraws the document's other views and sets its window title back.
  void (*redessineVues)(DocumentPartition* doc);
  void (*titreVue)(DocumentPartition* doc);
  // The print command on the document.
  void (*imprime)(DocumentPartition* doc);
  // The staff text editor; true when the text changed.
  bool (*editeTextePortee)(DocumentPartition* doc, PorteeHandle staff);
  // The staff name dialog (1147) on the staff's full and short names.
  void (*dialogueNomPortee)(DocumentPartition* doc, PorteeHandle staff);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsMiseEnPage(const RappelsMiseEnPage& rappels);
TableHooks TableRappelsMiseEnPage();
const RappelsMiseEnPage& RappelsMiseEnPageInstalles();

// ---- The pattern editing window (engine/dialogs/patterns/DialogueAccompagnement)
// What the window asks of the shell. Defaults: the loop reports the window closed at once
// with code 0, a document is closed as a hidden one, no menus.
struct RappelsEditionMotif {
  // One turn of the main loop; false when the window's loop reported its close, the
  // closing code in *item.
  bool (*tourDeBoucle)(int16_t* item);
  void (*fermeDocument)(DocumentPartition* doc);  // without a question
  void (*metAJourMenus)();
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsEditionMotif(const RappelsEditionMotif& rappels);
TableHooks TableRappelsEditionMotif();

// ---- The rhythm pattern window and names (engine/tablature/MotifsRythme)
// What the window and the renaming ask of the shell. Defaults: the loop reports the window
// closed at once with code 0, a document is closed as a hidden one, no menus, no name asked.
struct RappelsMotifsRythme {
  // One turn of the main loop; false when the window's loop reported its close, the
  // closing code in *item.
  bool (*tourDeBoucle)(int16_t* item);
  void (*fermeDocument)(DocumentPartition* doc);  // without a question
  void (*metAJourMenus)();
  // The text dialog under the prompt on a text of `size` bytes; false when cancelled.
  bool (*demandeTexte)(const char* prompt, char* text, int32_t size);
  // The rhythm pattern dialog on the matrix's selected range; 1 when confirmed. Default: none, 0.
  int16_t (*dialogueMotif)(DocumentPartition* doc, Handle matrix);
  // A drum pattern file chosen in the drum bank's browser, its full path in `path` (size
  // bytes); false when cancelled. Default: none, false.
  bool (*choisitFichierBanque)(char* path, int32_t size);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsMotifsRythme(const RappelsMotifsRythme& rappels);
TableHooks TableRappelsMotifsRythme();
// The table in force, for an installer that changes some members and keeps the others.
const RappelsMotifsRythme& RappelsMotifsRythmeInstalles();

// ---- The text-style palette (engine/dialoghelpers/ChampsTexteStyle)
// What the styled fields and the text editor ask of the floating text-style palette.
// Defaults: no palette (never taken, no style read, nothing moved, no event taken).
struct RappelsPaletteStylesTexte {
  // Takes the palette for an editor (counted); true for the first one.
  bool (*ouvre)(WindowPtr reference, bool spacingButtons);
  void (*ferme)();
  void (*montreStyle)(const TextStyle* style, int16_t mask);
  // The style shown, the mask of the parts the user set last and the line spacing.
  void (*litStyle)(TextStyle* style, int16_t* mask, int16_t* lineSpacing);
  void (*ecarte)(const Rect* rect, bool preferBelow);
  // An event of a modal editor; true when the palette took a click.
  bool (*filtreEvenement)(EventRecord* event);
};
// Null members keep the default; an empty table restores the defaults.
void InstalleRappelsPaletteStylesTexte(const RappelsPaletteStylesTexte& rappels);
TableHooks TableRappelsPaletteStylesTexte();

// Tables whose records are declared by their own modules (named after them), and the single
// functions the engine's start-up wiring installs, each a table of one member.
TableHooks TableRappelsBandeAccompagnements();
TableHooks TableRappelsAccompagnement();
TableHooks TableRappelsPageEchantillons();
TableHooks TableRappelsDialoguesPageEchantillons();
TableHooks TableRappelsDialogueInstrument();
TableHooks TableRappelsListeInstruments();
TableHooks TableServicesJeuMidi();
TableHooks TableAttacheSortieEcoute();
TableHooks TableEclatementLoisLecture();
TableHooks TableFinaliseDocumentEnregistre();
TableHooks TableImportPisteEnregistree();
TableHooks TableEtatLectureAccords();
TableHooks TableArretLectureWav();

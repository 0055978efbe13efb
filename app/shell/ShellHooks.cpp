#include "engine/links/ScoreLinks.h"
#include "engine/tools/fit/AjustementContenu.h"
#include "app/shell/EditionAccordeon.h"
#include "app/shell/ServicesJukebox.h"
#include "app/shell/Commandes.h"
#include "app/shell/ImpressionDiagrammes.h"
#include "app/shell/ModeleHarmonica.h"
#include "app/shell/PagesAide.h"
#include "app/shell/VuesShell.h"
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/prefs/ReglagesGenerauxCfg.h"
#include "app/palettes/PalettesScripts.h"
#include "app/palettes/Dock.h"
#include "app/palettes/DockLayout.h"
#include "app/palettes/PaletteTablature.h"
#include "app/palettes/FenetresPalettes.h"
#include "engine/dialogs/symbol/ReglagesSymbole.h"
#include "engine/score/ReglagesGeneraux.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/PaletteClavier.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PaletteEnregistre.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/PaletteModePage.h"
#include "app/palettes/PaletteTexteStyle.h"
#include "app/palettes/ServicesDock.h"
#include "app/palettes/TexteAide.h"
#include "app/editing/CurseurClavier.h"
#include "app/editing/OutilsPartition.h"
#include "app/editing/ToucheSensitive.h"
#include "app/shell/CommandesMesures.h"
#include "app/shell/DialogueArmureSignature.h"
#include "app/shell/DialogueObjetLigne.h"
#include "app/shell/DialogueChoixPortee.h"
#include "app/shell/DialogueObjetsPage.h"
#include "app/shell/DialogueTexte.h"
#include "app/shell/HistoriqueFichiers.h"
#include "app/shell/BasseChiffree.h"
#include "app/shell/LigneAccords.h"
#include "engine/dialogs/editing/EditeurGrilleAccords.h"
#include "app/shell/Alertes.h"
#include "app/shell/Demarrage.h"
#include "app/shell/DialoguesApplication.h"
#include "app/shell/DialoguesProtection.h"
#include "app/shell/DispositionFenetres.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Evenements.h"
#include "workspace/Workspace.h"
#include "app/prefs/ChoixPredefinis.h"
#include "app/prefs/RaccourcisClavier.h"
#include "app/prefs/ReglagesMidiAvances.h"
#include "app/shell/Menus.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/menus/IxelMenuTracking.h"
#include "app/shell/Molette.h"
#include "app/shell/ObservateursShell.h"
#include "app/shell/DialogueOrgue.h"
#include "engine/dialogs/common/EditionNavigateur.h"
#include "online/userspace/ComptesDrel.h"
#include "online/web/CourrierWeb.h"
#include "online/web/TransfertWeb.h"
#include "online/index/RobotQuintle.h"
#include "app/shell/Shell.h"
#include "app/shell/CotesPage.h"
#include "app/shell/CourrierSupport.h"

#include "app/shell/CommandesFichier.h"
#include "app/shell/ShellDialogs.h"
#include "app/shell/ShellServices.h"
#include "script/objects/ScriptRecording.h"
#include "script/EvenementsScript.h"
#include "app/shell/ServicesPartitionScripts.h"
#include "dialogs/DocumentWindow.h"
#include "dialogs/printing/FormatPage.h"
#include "dialogs/printing/Impression.h"
#include "formats/vector/EPSWriter.h"
#include "formats/export/ExportGraphique.h"
#include "formats/export/ExportVideo.h"
#include "app/filedialogs/FileDialogs.h"
#include "dialogs/selector/FileSelector.h"
#include "engine/dialogs/links/EditeurLois.h"
#include "engine/selection/Selection.h"
#include "engine/drawing/Curseurs.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/files/ScoreFiles.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/events/IxelEvents.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "engine/editing/Editing.h"
#include "toolkit/drawing/IxelByteOrder.h"
#include "engine/tools/interpretation/Interpretation.h"
#include "engine/tools/pianoroll/DessinPianoRoll.h"
#include "engine/utils/EngineUtils.h"
#include "formats/archives/ArchivesZip.h"
#include "formats/audio/RenduAudio.h"
#include "formats/audio/ImportAudio.h"
#include "formats/abc/FichiersAbc.h"
#include "formats/modules/FichiersModules.h"
#include "formats/tablature/FichiersTablature.h"
#include "formats/msf/FichiersMsf.h"
#include "formats/midi/FichiersCmf.h"
#include "formats/style/FichiersStyle.h"
#include "online/index/IndexPartitions.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "app/shell/ChoixMorceauAbc.h"
#include "formats/midi/FichiersMidi.h"
#include "formats/musicxml/ImportMusicXML.h"
#include "formats/musicxml/ExportMusicXML.h"
#include "formats/vector/SVGWriter.h"
#include "formats/export/PageImprimable.h"
#include "toolkit/images/IxelPngCodec.h"
#include "toolkit/images/IxelPortImages.h"
#include "jukebox/ArchiveWeb.h"
#include "jukebox/FenetreAlbum.h"
#include "jukebox/FenetreJukebox.h"
#include "jukebox/VuePartitionJukebox.h"
#include "jukebox/staff/NomsPortees.h"
#include "engine/hooks/DialogHooks.h"
#include "jukebox/FenetreKaraoke.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/SuiviParoles.h"
#include "jukebox/CommandesJukebox.h"
#include "jukebox/LectureJukebox.h"
#include "jukebox/ServicesScriptJukebox.h"
#include "engine/rhythmband/BandeRythmes.h"
#include "engine/editing/EnregistrementMidi.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/Zoom.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/playback/KitLecture.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/PorteeQueries.h"
#include "engine/utils/Accompagnements.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "online/search/TelechargementRecherche.h"
#include "online/updates/MiseAJour.h"
#include "app/shell/Sortie.h"
#include "script/EtatScript.h"
#include "script/engine/ScriptEngine.h"
#include "script/SymbolesScript.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptMidi.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/memory/IxelMemory.h"
#include "player/EmbeddedPlayer.h"
#include "player/IndexTutoriels.h"
#include "voice/ChantPortee.h"
#include "voice/Voice.h"
#include "voice/VoixInstallees.h"
#include "toolkit/prefs/IxelPrefs.h"

// The staff menu's tablature export: the file name asked, the staff written as text.
void InstalleExportTablaturePortee() {
  const TableHooks table = TableRappelsPorteesParticulieres();
  RappelsPorteesParticulieres r = *static_cast<const RappelsPorteesParticulieres*>(table.courante);
  r.exporteTablatureTexte = [](PorteeHandle staff) {
    DocumentPartition* doc = GetDocumentOfWindow(FrontNonFloatingWindow());
    if (doc == nullptr || staff == nullptr || doc->currentScore != (*staff)->score || IsExportProtege(doc, true)) return;
    StandardFileReply reply{};
    const std::string invite = std::string(GetChaineMessage(378)) + "|" + GetNomPortee(staff) + ".tab";
    if (!StandardPutFileDialog(Point{-1, -1}, invite.c_str(), &reply, false, nullptr, nullptr)) return;
    char chemin[1024];
    if (CheminReponse(reply, chemin, sizeof chemin)) ExporteTablatureAscii(doc, staff, chemin, 0);
  };
  r.dialogueNomPortee = [](DocumentPartition* doc, PorteeHandle staff) { StaffNamesDialog(doc, staff); };
  InstalleRappelsPorteesParticulieres(r);
  // The page view's group titles open the group's name dialog.
  DialogHooks dialogues = GetDialogHooks();
  dialogues.titresGroupe = GroupNamesDialog;
  // The graphic settings of a symbol (a mark, grace note or link row shown first) and of a
  // staff-settings entry.
  dialogues.reglagesGraphiques = [](DocumentPartition* doc, int16_t staffIndex, int16_t symbol, int16_t tab,
                                    int16_t row) {
    return DialogueReglagesGraphiques(doc, staffIndex, symbol, false, tab, row, false, nullptr);
  };
  dialogues.reglagesGraphiquesEntree = [](DocumentPartition* doc, int16_t staffIndex, int16_t entry, int16_t tab,
                                          int16_t mark) {
    if (doc == nullptr || doc->currentScore == nullptr || staffIndex < 0 ||
        staffIndex >= (*doc->currentScore)->staffCount)
      return false;
    PorteeHandle staff = (*doc->currentScore)->staves[staffIndex];
    if (entry < 0 || entry >= (*staff)->settingsCount || (*staff)->settings == nullptr) return false;
    const PorteeDescription* table = reinterpret_cast<const PorteeDescription*>(*(*staff)->settings);
    return DialogueReglagesGraphiques(doc, staffIndex, -1, false, tab, mark, false, &table[entry]);
  };
  InstallDialogHooks(dialogues);
}

void InstalleRappelsPorteesParticulieresShell() {
  InstalleRappelsVoixChant(RappelsVoixChant{
      .infoVoix = [](int16_t voice, InfoVoix* out) { return GetInfoVoix(voice, out) == 0; },
      .chercheVoix = ChercheVoix,
      .detecteLangue = DetecteLangueParoles,
      .prononce = PrononceTexteVoix});
  InstalleRappelsFormatDate(RappelsFormatDate{.langueInterface = [] { return LangueProgramme; }});
}

namespace {

// The help palette (6007), opened first when asked.
bool PaletteAideVisible(bool open) {
  if (open && !IsPaletteOuverte(6007)) OuvrePaletteId(6007);
  return IsPaletteOuverte(6007);
}

// A file chosen in the selector, its whole path; false when cancelled.
bool CheminChoisi(char* path, size_t size, const char* extensions, OSType type) {
  char nom[1024] = "";
  if (!AskOpenFileName(nom, sizeof nom, extensions, nullptr, type)) return false;
  char dossier[1024] = "";
  GetCurrentDirPath(dossier, sizeof dossier);
  std::snprintf(path, size, "%s%s%s", nom[0] == '/' ? "" : dossier, nom[0] == '/' ? "" : "/", nom);
  return true;
}
bool ChoisitApplication(char* path, size_t size) { return CheminChoisi(path, size, "", FourCC("APPL")); }
bool ChoisitReglagesVideo(char* path, size_t size) { return CheminChoisi(path, size, "export_video_cfg", FourCC("CfEV")); }
bool ChoisitImageFond(char* path, size_t size) {
  return CheminChoisi(path, size, "bmp,png,jpg,gif,tif,tiff", FourCC("PICT"));
}
// The score window sized for a movie and laid out; its content size before in the outs.
bool RetailleFenetreFilm(DocumentPartition* doc, int16_t width, int16_t height, int16_t* oldWidth, int16_t* oldHeight) {
  if (doc == nullptr || doc->window == nullptr) return false;
  Rect port{};
  GetWindowPortBounds(&doc->window->window, &port);
  if (oldWidth != nullptr) *oldWidth = static_cast<int16_t>(port.right - port.left);
  if (oldHeight != nullptr) *oldHeight = static_cast<int16_t>(port.bottom - port.top);
  RedimensionneFenetreDocument(doc->window, width, height);
  RedessineZoomEdite();
  return true;
}
void RestaureFenetreFilm(DocumentPartition* doc, int16_t width, int16_t height, float zoom) {
  if (doc == nullptr || doc->window == nullptr) return;
  RedimensionneFenetreDocument(doc->window, width, height);
  if (doc->currentScore != nullptr) SetViewZoom(doc->currentScore, zoom);
  RedessineZoomEdite();
}

// The print record's paper and page, made with its defaults when there is none yet.
bool PapierEnregistrementImpression(Rect* paper, Rect* page) {
  const EnregistrementImpression* r = GetEnregistrementImpression();
  if (paper != nullptr) *paper = r->paper;
  if (page != nullptr) *page = r->page;
  return true;
}

// The file selector is a document-class window: the floating palettes are hidden while it runs.
int16_t SelecteurOuverture(Point where, const char* prompt, const OSType* types, int16_t typeCount,
                           StandardFileReply* reply, FileFilterProc filter, void* data) {
  MontrePalettes(false);
  const int16_t r = RunPlatformFileSelector(where, prompt, types, typeCount, reply, filter, data);
  MontrePalettes(true);
  return r;
}

int16_t SelecteurEnregistrement(Point where, const char* prompt, const char* defaultName, StandardFileReply* reply,
                                FileFilterProc hook, void* data) {
  MontrePalettes(false);
  const int16_t r = FileSelectorSave(where, prompt, defaultName, reply, hook, data);
  MontrePalettes(true);
  return r;
}

int16_t SelecteurDossier(Point where, const char* prompt, StandardFileReply* reply, FileFilterProc hook, void* data) {
  MontrePalettes(false);
  const int16_t r = FileSelectorChooseFolder(where, prompt, reply, hook, data);
  MontrePalettes(true);
  return r;
}

// The toolkit's hooks and the file, settings and score-tool services.
void InstalleHooksFichiersShell() {
  IxelAppHooks hooks{};
  hooks.collapse = ShowCollapse;
  hooks.debugTrace = TraceDeveloppeur;
  hooks.fillPrintablePage = FillPrintablePage;
  // PNG files through the program's codec; the forms it refuses (16-bit, 2-bit, interlaced)
  // still open through the general image decoder.
  hooks.decodeImage = [](Handle data) { return IsPNGHandle(data) ? PortFromImageData(data) : nullptr; };
  hooks.virtualMemory = MemoireVirtuelle;
  hooks.openFileDialog = SelecteurOuverture;
  hooks.saveFileDialog = SelecteurEnregistrement;
  hooks.chooseFolderDialog = SelecteurDossier;
  hooks.openFileTyped = FileSelectorOpenTyped;
  hooks.openFilesTyped = SelectorOpenFiles;
  hooks.saveFileTyped = SelectorSaveFile;
  hooks.chooseFolderTyped = SelectorChooseFolder;
  hooks.epsBegin = [](EPSSink body, EPSSink head, void* ref) {
    return static_cast<void*>(BeginEPSStream(body, head, ref, nullptr));
  };
  hooks.epsAddPage = [](void* doc, Handle picture, const Rect* paper, const Rect* target, int16_t resolution,
                        bool portrait) {
    return AddEPSStreamPage(static_cast<EPSStream*>(doc), picture, paper, target, resolution, portrait) != 0;
  };
  hooks.epsEnd = [](void* doc, bool write) { return EndEPSStream(static_cast<EPSStream*>(doc), write); };
  InstallIxelHooks(hooks);

  RappelsImages images{};
  images.portVersPNG = [](PortRecord* port, bool alpha, bool fullColour, const char* const texts[4]) {
    return PNGHandleFromPort(port, alpha, fullColour, texts[0], texts[1], texts[2], texts[3]);
  };
  // Old-style palette buttons only with their option on and the palettes out of mode 1.
  images.palettesThemees = [] { return ReglagesGeneraux().PaletteAncienStyle == 0 || GetModePalettes() == 1; };
  images.modePalettes = GetModePalettes;
  InstalleRappelsImages(images);

  RappelsFichiers fichiers{};
  fichiers.avertissement = [](const char* text) { Avertissement(nullptr, 0, text); };
  fichiers.modeKiosque = IsKioskModeOn;
  fichiers.confirmeTexte = [](const char* text) { return ConfirmeTexte(nullptr, 0, text) != 0; };
  fichiers.placeFenetre = PlaceFenetreDocument;
  fichiers.papierImprimante = PapierEnregistrementImpression;
  InstalleRappelsFichiers(fichiers);
  InstalleRappelsHistoriqueFichiers();
  InstalleRappelsReglages();
  InstalleOutilsPartition();
}

// Printing, the print preview, page setup and the fitting of pages.
void InstalleHooksPagesShell() {

  RappelsImpression impression = MembresInstalles<RappelsImpression>(TableRappelsImpression());
  impression.imprime = DoPrint;
  impression.papier = PapierEnregistrementImpression;
  impression.formatImpression = DialogueFormatImpression;
  // "OnStartPrint" and "OnStopPrint" run the document's scripts, which may refuse the print.
  impression.evenementScript = [](DocumentPartition* doc, const char* name) {
    return ScriptEventAllows(CallScriptEvent(doc, name, 0, 0, 0, 0, 0, 0, 0, 0));
  };
  // The page-options dialog 1042 on the page setup, before printing and from the preview.
  impression.optionsPage = [](DocumentPartition* doc, PageSetup* setup) { return DialogueMiseEnPage(doc, setup, 0, 1); };
  InstalleRappelsImpression(impression);

  RappelsApercu apercu{};
  apercu.facteursPapier = GetEchellePageVue;
  apercu.apercuVersFenetre = ApercuVersFenetre;
  apercu.apercuVersFenetrePoint = ApercuVersFenetrePoint;
  apercu.fenetreVersApercu = FenetreVersApercu;
  apercu.optionsPage = [](DocumentPartition* doc, PageSetup* setup) { return ApplyToWholeScore(doc, setup, 0, 1); };
  InstalleRappelsApercu(apercu);
  // The preview's exports ask for a kind and a file as File > Export's graphic export does.
  InstalleExportApercu([](DocumentPartition* doc, int16_t first, int16_t last) {
    char chemin[kTailleCheminExport] = "";
    int32_t kind = 0;
    int16_t qualite = 90;
    if (ChoisitFichierExportGraphique(doc, chemin, &kind, &qualite) == 0) return false;
    const ReglagesExportGraphique& r = GetReglagesExportGraphique();
    // The save dialog has asked before replacing a file.
    return DoExportGraphiqueCustom(doc, kind, r.largeur, r.hauteur, r.dpi, chemin, first, last, qualite, false) == 1;
  });

  RappelsMiseEnPage miseEnPage{};
  miseEnPage.formatPage = DialogueFormatPage;
  miseEnPage.redessineVues = RedessineVues;
  miseEnPage.titreVue = MajTitreFenetre;
  miseEnPage.ouvrePaletteModePage = OuvrePaletteModePageDans;
  miseEnPage.fermePaletteModePage = [] { GetPaletteOuverte(kPalModePage, 1); };
  miseEnPage.majPaletteModePage = UpdateModePagePalette;
  miseEnPage.dialogueNomPortee = [](DocumentPartition* doc, PorteeHandle staff) { StaffNamesDialog(doc, staff); };
  // The chord grid's print item prints as the grid editor's print button; a staff's chord-grid
  // page edits that staff's chord line.
  miseEnPage.imprime = [](DocumentPartition* doc) { CommandeImprimer(doc); };
  miseEnPage.editeTextePortee = [](DocumentPartition*, PorteeHandle staff) { return EditeLigneAccords(staff) != 0; };
  InstalleRappelsMiseEnPage(miseEnPage);
}

// The engine's calls to the shell: reports, undo, windows, palettes, dialogs and the
// model's notifications.
void InstalleEngineHooksShell() {

  EngineHooks engine = MembresInstalles<EngineHooks>(TableEngineHooks());
  engine.bigBadError = BigBadError;
  engine.markPartSungDirty = MarkPartSungDirty;
  engine.alerteRessource = AlerteRessourceTexte;
  engine.activeDocument = ActiveDocument;
  engine.messageStr = MessageStr;
  engine.metAJourPalettes = MetAJourPalettes;
  engine.redessinePalettes = RedessinePalettes;
  engine.marqueVocalisesPortee = MarqueVocalisesPortee;
  engine.rafraichitPaletteTemps = RafraichitPaletteTemps;
  engine.rafraichitPaletteTransport = RafraichitPaletteTransport;
  engine.rafraichitMixeur = RafraichitMixeurDocument;
  engine.rafraichitPaletteTablature = RafraichitPaletteTablature;
  engine.rafraichitToutesFenetres = RafraichitToutesFenetres;
  engine.aideMenuPalette = AideMenuPalette;
  engine.poseHookAideMenu = SetHookAideMenu;
  engine.isDockActive = IsDockActive;
  engine.retireDocks = DockExcludeFromRect;
  engine.ligneAide = AfficheAideBrute;
  engine.voyantEnregistrement = DessineVoyantEnregistrement;
  engine.aideItem = AfficheAideItem;
  engine.aideItemEtendue = AfficheAideItemEtendue;
  engine.aideVue = AfficheAideVue;
  engine.fermeBulleAide = FermeBulleAide;
  engine.paletteAideVisible = PaletteAideVisible;
  engine.markAllPartsSungDirty = MarkAllPartsSungDirty;
  engine.estArchiveWeb = IsVorWebFileName;
  engine.extraitPartitionArchiveWeb = ExtraitPartitionArchiveWeb;
  engine.invalideRegle = InvalideRegle;
  engine.signaleIndexSymbolesChanges = SignaleIndexSymbolesChanges;
  engine.idleJukeBox = IdleFenetreJukebox;
  engine.idleAlbum = IdleAlbum;
  // The play command's karaoke: the window runs while the score plays.
  engine.ouvreFenetreKaraoke = [](DocumentPartition* doc) {
    if (!APorteeParolesKaraoke(doc)) return false;
    FenetreKaraoke(doc, true, true, true);
    return true;
  };
  InstalleServicesPartitionScripts();
  InstallePalettesScripts();
  engine.copieParamVoixCourante = CopieParamVoixCourante;
  engine.isVoixParDefautChargee = IsVoixParDefautChargee;
  engine.chargeParamVoix = ChargeParamVoix;
  engine.ecritParamVoix = WriteVoicePreset;
  engine.elargitRectInsertion = ElargitRectCurseur;
  engine.dessineMarqueInsertion = DessineCurseurHauteur;
  engine.ouvrePageAide = [](const char* page) { OuvrePageAide(page); };
  engine.serviceAudioInterface = [] {
    FinSignalPalette();
    ServiceEnregistrementMidi();
    ServiceAffichagePortees(GetDocumentOfWindow(FrontNonFloatingWindow()));
    // The sensitive keyboard's held notes: once a turn, from the playback idle's pass.
    DessineNotesTenues();
    // The notes the play's threads queued for the jukebox's and the player's keyboards.
    AppliqueTouchesJouees();
  };
  // Called from the play's threads: the windows' keyboards get the notes through the queue.
  engine.noteOnClavierVirtuel = [](int16_t instrument, int16_t canal, int16_t pitch, int16_t velocity) {
    NoteOnClavierJoue(instrument, canal, pitch, velocity);
    // The player's keyboard strip lights the notes of the score it plays (the jukebox's shown
    // keyboard has them from the virtual keyboard).
    NoteOnClavierLecteur(instrument, canal, pitch, velocity);
  };
  engine.relacheClavierVirtuel = [](PorteeHandle, int16_t instrument) { RelacheClavierJoue(instrument); };
  engine.noteOffClavierVirtuel = [](int16_t instrument, int16_t canal, int16_t pitch) {
    NoteOffClavierJoue(instrument, canal, pitch);
    NoteOffClavierLecteur(instrument, canal, pitch);
  };
  // The notes and pedal changes the score plays reach the scripts' MIDI recording.
  engine.signaleEvenementMidiScript = MidiRecordPlayedEvent;
  engine.messageMidiPermis = [](int16_t port, int16_t channel, int16_t kind) {
    const ReglagesMidiAvances* r = GetReglagesMidiAvances(port);
    if (r == nullptr || channel < 0 || channel > 15) return true;
    const uint8_t* permis = kind == 0 ? r->programChangeOk : kind == 1 ? r->bankChangeOk : r->pitchBendChangeOk;
    return permis[channel] != 0;
  };
  RemplitHooksLigneAccords(&engine);
  RemplitHooksScripts(&engine);
  InstallEngineHooks(engine);
  // A script in the background lets one pending event through at each pass of its hook.
  SetScriptEventPump([] {
    EventRecord event{};
    if (!GetNextEvent(everyEvent, &event, 0)) return;
    int16_t item = 0;
    uint8_t finished = 0;
    DispatchEvent(&event, &item, &finished);
    UpdateCurseurSouris(1);
  });
  ServicesDialogues services = MembresInstalles<ServicesDialogues>(TableServicesDialogues());
  RemplitServicesDialogues(&services);
  RemplitServicesAlertes(&services);
  services.ajouteItemMenu = AjouteItemMenuApplication;
  services.moletteDialogue = MoletteDialogue;
  InstalleServicesDialogues(services);
  InstalleRappelsRapportShell();
  InstalleObservateursModele();
}

// The web layer's transfer window, messages, downloads and mail; the update; the keyboard's
// labels; the menus' help.
void InstalleRappelsWebEtClavier() {
  // Every web request shows its transfer window and polls its Stop button.
  InstalleHooksTransfert();
  SetMessageWeb([](const char* text) { Message(nullptr, false, "%s", text); });
  // The tutorial index and videos come through the web layer's downloads.
  SetTelechargeurTutoriels([](const char* host, const char* path, const char* file) {
    return TelechargeVersFichier(host, path, file, nullptr, nullptr);
  });
  // The mail of other modules opens the support form when it cannot go at once.
  RappelsCourrierWeb courrier{};
  courrier.formulaire = [](const char* forced, const char* subject, const char* text, const uint8_t options[5],
                           char* reply) {
    DemandeCourrier d;
    d.attachScore = options[0] != 0;
    d.attachCapture = options[1] != 0;
    d.addReport = options[2] != 0;
    d.attachmentsAllowed = options[3] != 0;
    d.checkBase = options[4] != 0;
    d.recipient = forced;
    d.forced = true;
    d.subject = subject;
    d.text = text;
    d.reply = reply;
    DialogueCourrierSupport(d);
  };
  courrier.adresseUtilisateur = GetAdresseCourrier;
  InstalleRappelsCourrierWeb(courrier);
  // A model published from a browser goes as the support form's attachment.
  RappelsNavigateur navigateur{};
  navigateur.publie = [](const char* subject, const char* text, const char* folder, const char* fileName) {
    DemandeCourrier d;
    d.subject = subject;
    d.text = text;
    d.extraFolder = folder;
    d.extraName = fileName;
    d.attachmentsAllowed = true;
    DialogueCourrierSupport(d);
  };
  InstalleRappelsNavigateur(navigateur);
  // A score fetched by the search that does not open closes its window again.
  SetFermetureDocumentRecherche(FermeDocument);
  // A newer version: every window closed, the download page opened, the program ends.
  RappelsMiseAJour maj{};
  maj.quitteVersTelechargement = [] {
    if (!QuitRequest()) return false;
    QuitterPourMiseAJour();
  };
  InstalleRappelsMiseAJour(maj);
  // The piano keyboard's labels: the first letter of the key that plays each note.
  RappelsClavierVirtuel clavier{};
  clavier.toucheNote = [](int32_t note) -> char {
    for (int16_t i = 0; i < NbRaccourcis(); ++i) {
      const ToucheClavier* t = GetRaccourci(i);
      if (t == nullptr || t->commande != note || t->clavier == 0) continue;
      char nom[32] = "";
      GetKeyName(t->clavier, nom);
      return nom[0];
    }
    return 0;
  };
  InstalleRappelsClavierVirtuel(clavier);
  // The menus' help: the item under the mouse while a menu is tracked.
  SetMenuHelpHook(AideMenuPalette);
  SetRenvoiAideMenu(RenvoiAideMenusRemplis);
}

}  // namespace

void InstallShellHooks() {
  // Every way in runs a command through the workspace, which calls the shell's handlers.
  InstalleExecuteursCommandes();
  InstalleHooksFichiersShell();
  InstalleHooksPagesShell();
  InstalleEngineHooksShell();
  InstalleServicesJukeboxShell();
  InstalleServicesScriptJukebox();
  // Scripts record through the recording palette.
  ScriptRecordingServices recording;
  recording.isRecording = IsEnregistrementEnCours;
  recording.start = LanceEnregistrement;
  recording.stop = [](bool) {
    if (IsEnregistrementEnCours()) BasculeEnregistrement();
  };
  InstallScriptRecordingServices(recording);
  InstalleRappelsWebEtClavier();

  // The modules' tables: what the shell has of each.
  NotificationsHistorique historique;
  historique.marqueModifie = MarqueEtatModifie;
  historique.vuesChangees = AppelleOnViewsChange;
  InstalleHistoriqueAnnulation(historique);
  SetRescaleHook(AjusteFenetreEcran);
  RappelsAccompagnement accompagnement = MembresInstalles<RappelsAccompagnement>(TableRappelsAccompagnement());
  accompagnement.disponible = AccompagnementDisponible;
  InstalleRappelsAccompagnement(accompagnement);
  // A step recorded with its forget flag marks the score's script symbols stale first.
  RappelsAnnulation annulation = MembresInstalles<RappelsAnnulation>(TableRappelsAnnulation());
  annulation.oublieSymbolesScript = ForgetScoreScriptSymbols;
  InstalleRappelsAnnulation(annulation);
  RappelsFichiersDonnees donnees = MembresInstalles<RappelsFichiersDonnees>(TableRappelsFichiersDonnees());
  donnees.createPathUpdates = [](int16_t* volume, int32_t* id) { return CreatePathUpdates(volume, id); };
  InstalleRappelsFichiersDonnees(donnees);
  RappelsModesVue modesVue = MembresInstalles<RappelsModesVue>(TableRappelsModesVue());
  modesVue.metAJourMenus = MetAJourMenus;
  // The toggle of the view fits the window's size; its corner stays where the user left it.
  modesVue.ajusteFenetre = AjusteTailleFenetreAuContenu;
  // The panes laid out again in the window as it is (its size and zoom kept).
  modesVue.replacePanneaux = [](DocumentPartition* doc) {
    if (doc == nullptr || doc->window == nullptr) return;
    Rect port{};
    GetWindowPortBounds(&doc->window->window, &port);
    PlaceElementsFenetreDocument(doc, &port, false);
  };
  modesVue.majTitre = MajTitreFenetre;
  modesVue.palettesModePage = [](DocumentPartition*) { UpdateModePagePalette(); };
  InstalleRappelsModesVue(modesVue);
  RappelsCurseurLecture curseur = MembresInstalles<RappelsCurseurLecture>(TableRappelsCurseurLecture());
  curseur.palettesModePage = UpdateModePagePalette;
  InstalleRappelsCurseurLecture(curseur);
  InstalleRappelsTexteStyle();
  RappelsDialoguesPartie partie = MembresInstalles<RappelsDialoguesPartie>(TableRappelsDialoguesPartie());
  partie.demandeFichierOuvrir = [](char* name, int32_t size, const char* extensions, OSType kind) {
    return AskOpenFileName(name, static_cast<size_t>(size), extensions, nullptr, kind);
  };
  partie.demandeFichierEnregistrer = [](char* name, int32_t size, OSType kind) {
    return AskSaveFileName(name, static_cast<size_t>(size), kind);
  };
  // The option word keeps the bits the dialog does not edit.
  partie.optionsNomsAccords = [](int32_t flags) {
    const int16_t mot = DialogueOptionsMidi(static_cast<int16_t>(flags & 0xFFFF));
    return static_cast<int32_t>((flags & ~0x35) | (mot & 0x35));
  };
  InstalleRappelsDialoguesPartie(partie);
  RappelsVues vues = MembresInstalles<RappelsVues>(TableRappelsVues());
  vues.majTitreFenetre = MajTitreFenetre;
  InstalleRappelsVues(vues);
  InstalleVuesShell();
  InstalleRappelsPorteesParticulieresShell();
  // A press on the transport's play button stops a long generation.
  SetTestBoutonLectureGeneration(SourisSurBoutonLecture);
  // The page dimensions are the shell's; the rest of the page drawing is the engine's.
  RappelsDessinPage page = RappelsPage();
  page.cotesPage = DessineCotesPage;
  InstalleRappelsDessinPage(page);
  InstalleRappelsEditionMotif(
      RappelsEditionMotif{.tourDeBoucle = RunEventLoopOnce, .fermeDocument = FermeDocument, .metAJourMenus = MetAJourMenus});
  // The engine gave the name question; the shell adds the pattern window's loop.
  RappelsMotifsRythme motifs = RappelsMotifsRythmeInstalles();
  motifs.choisitFichierBanque = ChoisitPatternBatterie;
  motifs.tourDeBoucle = RunEventLoopOnce;
  motifs.fermeDocument = FermeDocument;
  motifs.metAJourMenus = MetAJourMenus;
  InstalleRappelsMotifsRythme(motifs);
  InstalleEditionAccordeon();

  // The document services come from several parts of the shell, each adding its members to the
  // engine's (the microtonal copies made at the end of update blocks).
  InstalleServicesFenetresDocuments();
  InstalleServicesEvenements();
  InstalleServicesLigneAccords();
  InstalleServicesDock();
  InstalleServicesBasseChiffree();
  InstalleDialoguesProtection();
  InstalleArchivesZip();
  InstalleFichiersMidi();
  InstalleLecteursMusicXML();
  InstalleEcrivainMusicXML();
  InstalleFichiersAbc();
  InstalleChoixMorceauAbc();
  InstalleFichiersModules();
  InstalleFichiersTablature();
  InstalleFichiersMsf();
  InstalleFichiersCmf();
  InstalleFichiersStyle();
  InstalleCommandesOrgue();
  InstalleRobotQuintle();
  InstalleIndexPartitions();
  InstalleExportTablaturePortee();
  InstalleRenduAudio();
  // After the formats' writers, which it keeps: a saved file's jukebox entries are read again.
  RappelsSauvegarde sauvegarde = MembresInstalles<RappelsSauvegarde>(TableRappelsSauvegarde());
  sauvegarde.fichierSauve = ActualiseFichierDansJukebox;
  InstalleRappelsSauvegarde(sauvegarde);
  InstalleDemandeFichierAudio(AskAudioExportFile);
  InstalleImportAudio();
  InstalleDocumentSVG();
  InstalleComptesDrel();
  InstalleRappelsExportGraphique(RappelsExportGraphique{AskFileNameSaveTyped, nullptr, MontrePalettes});
  InstalleExportVorWeb();
  InstalleSuiviParolesPlayer();
  InstalleRappelsExportVideo(RappelsExportVideo{
      [](char* name, size_t size) { return AskSaveFileName(name, size, FourCC("DIGI")); },
      ChoisitApplication,
      [](const char* pathOrUrl) { return static_cast<bool>(IxelLaunchDocument(pathOrUrl)); },
      [](const char*, const char* text) { Avertissement(nullptr, 0, text); },
      ChoisitReglagesVideo,
      [](char* name, size_t size) { return AskSaveFileName(name, size, FourCC("CfEV")); },
      ChoisitImageFond,
      nullptr,
      RetailleFenetreFilm,
      RestaureFenetreFilm});
  InstalleRappelsDemarrage();
  InstalleRappelsCommandesFichier();
  InstalleDialogueNombre();
  InstalleDialogueTexte();
  InstalleDialogueArmureSignature();
  InstalleDialogueObjetLigne();
  InstalleDialogueObjetsPage();
  InstalleDialogueChoixPortee();
  InstalleChoixPredefinis();
  InstalleModeleHarmonica();
  InstalleImpressionDiagrammes();
  InstalleDialogueChoixCarte(ChoisitMidiMap);
}

/*
 * Fills the three service tables through which scripts reach the shell: document operations, file
 * dialogs and mail. Functions whose signature already fits are stored directly, while lambdas and
 * the helpers above the installer adapt the rest, mostly by turning a script's settings into the
 * records that printing and exporting expect. Printing and music export work through settings that
 * outlive the call, so they save the earlier values, set their own, run, and put the earlier ones
 * back. Any new return added between those steps must restore them too.
 */
#include "app/shell/ServicesPartitionScripts.h"

#include <cstdio>
#include <cstring>

#include "app/filedialogs/FileDialogs.h"
#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/shell/CommandesFichier.h"
#include "app/shell/CommandesMesures.h"
#include "app/shell/CourrierSupport.h"
#include "app/shell/DialogueMateriel.h"
#include "app/shell/DialogueTitres.h"
#include "app/shell/DispositionFenetres.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/MessageCourrier.h"
#include "dialogs/printing/FormatPage.h"
#include "dialogs/printing/Impression.h"
#include "engine/dialogs/tools/DialogueVues.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Document.h"
#include "engine/score/ReglagesGeneraux.h"
#include "formats/audio/RenduAudio.h"
#include "formats/export/ExportGraphique.h"
#include "formats/export/ExportVideo.h"
#include "engine/files/ExportWeb.h"
#include "jukebox/VorWebSettings.h"
#include "script/objects/ScoreAccess.h"
#include "script/objects/ScriptFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/printing/IxelPrinting.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// The export's default size: the document's own page at 300 dpi, else the printer's page at
// its resolution.
void TailleExportParDefaut(DocumentPartition* doc, int16_t* width, int16_t* height, int16_t* dpi) {
  // The document's page counts only in these two paper modes and when its first paper rectangle
  // has a positive width and height. Otherwise the printer's page below is used. The rectangle is
  // in points, hence the 72 given to the conversion.
  if (doc != nullptr && (doc->fichier.PaperMode == 1 || doc->fichier.PaperMode == 2)) {
    const Rect& p = doc->fichier.paper[0];
    if (p.right > p.left && p.bottom > p.top) {
      *width = PointsVersDixiemesMm(static_cast<int16_t>(p.right - p.left), 72);
      *height = PointsVersDixiemesMm(static_cast<int16_t>(p.bottom - p.top), 72);
      *dpi = 300;
      return;
    }
  }
  const EnregistrementImpression* r = GetEnregistrementImpression();
  // A record with no resolution is taken at 72, so neither the conversion nor the resulting dpi
  // gets zero.
  const int16_t res = r->info.resolutionH > 0 ? r->info.resolutionH : 72;
  *width = PointsVersDixiemesMm(static_cast<int16_t>(r->info.paper.right - r->info.paper.left), res);
  *height = PointsVersDixiemesMm(static_cast<int16_t>(r->info.paper.bottom - r->info.paper.top), res);
  *dpi = res;
}

// Prints with the preview mode, the record's range and the layout choice of the call, all put
// back afterwards.
bool ImprimePourScript(DocumentPartition* doc, bool preview, bool settings, int32_t option, int16_t first,
                       int16_t last, bool printerLayout) {
  EnregistrementImpression* r = GetEnregistrementImpression();
  const uint8_t apercu = ReglagesGeneraux().ModeAppercu;
  char plage[kPrintTextSize] = "";
  // When the record has no range, an empty text is kept, and that is what the restore writes back.
  if (!GetPrintOption(&r->destination, "page-range", plage)) plage[0] = 0;
  int32_t job = option;
  if (first > 0 || last > 0) {
    char voulue[32];
    // An open end is filled in: first 3 and last 0 give "3-9999", first 0 and last 5 give "1-5".
    // With both at zero this block is skipped and the record's own range applies.
    std::snprintf(voulue, sizeof voulue, "%d-%d", first > 0 ? first : 1, last > 0 ? last : 9999);
    SetPrintOption(&r->destination, "page-range", voulue);
    // The script chose the pages: no job dialog asks for them again.
    job = 0;
  }
  // Must follow the change of the option text, as it takes the range from the record. The same
  // pair of calls is repeated after printing to bring the earlier range back.
  LitPlageEtCopies(r);
  ReglagesGeneraux().ModeAppercu = preview ? 1 : 0;
  RedessineDocument(doc);
  RecalculeDocument(doc);
  // The setter returns the former choice, which is handed back to it once printing is over.
  const bool imprimante = SetMiseEnPageImprimante(printerLayout);
  // A preview never asks for the settings dialog, even when the script wants it.
  const bool ok = ImprimeDocument(doc, preview, !preview && settings, job, false);
  SetMiseEnPageImprimante(imprimante);
  ReglagesGeneraux().ModeAppercu = apercu;
  // The record is fetched again instead of trusting the pointer taken before the print, so the
  // restore acts on the record now in use.
  r = GetEnregistrementImpression();
  SetPrintOption(&r->destination, "page-range", plage);
  LitPlageEtCopies(r);
  return ok;
}

// The page number travels through the untyped pointer as a local structure, so the callback may
// only run before this function returns. ImprimePageTravail reports success as zero, which the
// callback turns into true.
bool ImprimePagePourScript(DocumentPartition* doc, int16_t page) {
  struct Page {
    int16_t numero;
  } p{page};
  return RenduPagesGarde(doc, [](DocumentPartition* d, void* c) {
    return ImprimePageTravail(d, DessinePageVueImprimee, ReglagesPrincipaux, static_cast<Page*>(c)->numero) == 0;
  }, &p);
}

bool ExporteMusiquePourScript(DocumentPartition* doc, int32_t kind, bool ask, const ScriptAudioSettings* audio,
                              char* outPath) {
  OptionsRendu options{};
  options.SampleRate = audio != nullptr ? audio->rateCode : 0;
  options.NbBits = audio != nullptr ? audio->bits : 16;
  options.Stereo = audio != nullptr ? audio->stereo : 1;
  options.VolumeRendu = audio != nullptr ? audio->volume : 128;
  options.NormaliseVolume = audio != nullptr ? audio->option : 0;
  options.TailleStricte = audio != nullptr ? audio->value : 0;
  options.QualiteExport = audio != nullptr ? audio->quality : 2;
  // Silent rendering is set for this one export and its former state restored after it. Without
  // audio settings it is turned off, and SauveDocument receives a null pointer in place of the
  // options.
  const bool silencieux = SetRenduSilencieux(audio != nullptr && audio->quiet);
  const bool ok = SauveDocument(doc, ask, false, kind, audio != nullptr ? &options : nullptr, false, true, outPath, false);
  SetRenduSilencieux(silencieux);
  return ok;
}

// The scripts' settings file first, then the fields the script gave.
bool ExporteWebPourScript(DocumentPartition* doc, int32_t kind, const ScriptWebSettings* w, char* path, int32_t size) {
  ReglagesVorWeb r{};
  // The file is read first so that it supplies each field the script left out. The two assignments
  // that follow hold whatever the file says.
  LitReglagesVorWeb("VorWebVorScript.setup", &r);
  r.charge = true;
  r.quiet = 1;
  // Each bit of the mask tells that the script gave one field, so the numbers below must match
  // those used where the mask is filled. For example, a mask of 0x11 has bits 0 and 4 set:
  // commands and exportMp3 come from the script, the other fields stay as read.
  auto donne = [w](int bit) { return (w->given & (1u << bit)) != 0; };
  if (donne(0)) std::snprintf(r.commands, sizeof r.commands, "%s", w->commands);
  if (donne(1)) r.displayScore = w->displayScore;
  if (donne(2)) r.embedAllViews = w->embedAllViews;
  if (donne(3)) r.displayLyrics = w->displayLyrics;
  if (donne(4)) r.exportMp3 = w->exportMp3;
  if (donne(5)) r.seeKeyboard = w->seeKeyboard;
  if (donne(6)) r.metronome = w->metronome;
  if (donne(7)) r.exportQuality = w->exportQuality;
  if (donne(8)) r.embedOriginal = w->embedOriginal;
  if (donne(9)) r.compressData = w->compressData;
  if (donne(10)) r.autoGroups = w->autoGroups;
  const bool ok = ExporteFormatWeb(doc, kind, &r, path, size);
  // The picture handle held by the settings is released here, whether the export succeeded or not,
  // and only after the exporter has finished with it.
  if (r.setAsidePicture != nullptr) IxelDisposeHandle(r.setAsidePicture);
  return ok;
}

}  // namespace

namespace {

// A script's mail from the user's configured address: to the support (the default recipient, or
// an address of its domain) with the diagnostic block, else forwarded to the outside address.
int16_t EnvoieCourrierScript(const char* recipient, const char* subject, const char* text, const char* attachFolder,
                             const char* attachName, bool copyToSelf, const char* information) {
  char destinataire[256], domaine[256];
  GetDestinataireSupport(destinataire, sizeof destinataire);
  GetDomaineSupport(domaine, sizeof domaine);
  // The support address loaded above stays in place unless the script names a recipient. The
  // recipient may be empty but not null, since its first character is read.
  if (recipient[0] != 0) std::snprintf(destinataire, sizeof destinataire, "%s", recipient);
  // The domain may stand anywhere in the recipient. An empty domain is ruled out first, because
  // strstr finds an empty text in every string and would make every recipient count as support.
  const bool support = recipient[0] == 0 || (domaine[0] != 0 && std::strstr(recipient, domaine) != nullptr);
  const Rect cadre{0, 0, 3000, 3000};
  // The mail call takes its text as an edit record, so one is made just to carry it. Failure to
  // make it returns 1 before anything is sent, and it is disposed of once the call is over.
  TEHandle te = TENew(&cadre, &cadre);
  if (te == nullptr) return 1;
  TESetText(text, static_cast<int32_t>(std::strlen(text)), te);
  // The settings are read before GetAdresseCourrier supplies the sender's address.
  LitReglagesInternet();
  const int16_t r = EnvoieCourrierSupport(GetAdresseCourrier(), destinataire, subject, te, attachFolder, attachName,
                                          copyToSelf, !support, false, support, false, true, nullptr, information);
  TEDispose(te);
  return r;
}

}  // namespace

void InstalleServicesPartitionScripts() {
  ScriptDocumentServices s;
  s.show = AfficheNouveauDocument;
  s.close = FermeDocument;
  s.newFromTemplate = NouveauDocumentDepuisModele;
  s.titles = DialogueTitresDocument;
  s.closeAsking = [](DocumentPartition* doc) { DemandeFermeture(doc); };
  s.markSaved = MarqueDocumentSauve;
  s.retitle = MajTitreFenetre;
  s.musicExport = ExporteMusiquePourScript;
  // A document without a window is passed over silently, here and in the resize service.
  s.bringToFront = [](DocumentPartition* doc) {
    if (doc->window != nullptr) SelectFenetreEtPalettes(&doc->window->window);
  };
  s.autoSize = AjusteFenetreAuContenu;
  s.layOut = AjusteFenetreDocument;
  s.resize = [](DocumentPartition* doc, int16_t width, int16_t height) {
    if (doc->window != nullptr) RedimensionneFenetreDocument(doc->window, width, height);
  };
  s.editViews = DialogueVues;
  s.pageFormat = [](DocumentPartition* doc) {
    // A refused dialog returns false with the document neither redrawn nor marked modified.
    if (!DialogueFormatPage(doc, 1)) return false;
    RedessineDocument(doc);
    doc->modified = 1;
    RecalculeDocument(doc);
    return true;
  };
  s.graphicExport = DoExportGraphiqueCustom;
  s.graphicExportDialog = [](DocumentPartition* doc) { DialogueExportGraphique(doc); };
  s.graphicExportSize = TailleExportParDefaut;
  s.print = ImprimePourScript;
  s.printerJob = DialogueTravailImpression;
  s.printPage = ImprimePagePourScript;
  s.printPending = [] { PrCloseDoc(); };
  s.webExport = ExporteWebPourScript;
  s.movieExport = [](DocumentPartition* doc, ReglagesExportVideo* settings, const char* path) {
    // The encoder check comes first: any result but 1 returns false without starting the export.
    return VerifieEncodeurVideo(true) == 1 && ExporteVideoDocument(doc, settings, path, -1);
  };
  s.movieSound = [](DocumentPartition* doc, MovieRecord* movie, int32_t track) {
    return AjoutePisteSonVideo(doc, movie, track, -1, 0);
  };
  s.hardwareSetup = DialogueConfigHard;
  s.bandShown = IsBandeAffichee;
  s.showBand = SetBandeAffichee;
  s.zoom = [](DocumentPartition* doc, int16_t dpi) {
    // The zoom is made around the middle of the view: with left at 100 and right at 500, the point
    // is at 300.
    const Rect& r = doc->rectVue;
    SetZoomAutourPoint(doc, dpi, static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
  };
  s.playRange = SetModeSelectionLecture;
  s.loop = [](DocumentPartition* doc, bool on) { SetBoucleLectureDocument(doc, on ? 1 : 0); };
  s.redrawPlayItem = [](int16_t item) {
    if (item == 13) RedessineBoutonRythmes();
    else RedessineBoutonAccompagnements();
  };
  s.generalVolume = [](DocumentPartition* doc, int16_t value) {
    UpdateMixerStrips(doc->currentScore, nullptr, 0, value);
  };
  s.applyNotePalettes = [](PorteeHandle staff, int32_t n, MarqueRecord* marks) {
    // The index must be that of an existing event of the staff, as the event's address is formed
    // from it directly.
    AppliqueReglagesPaletteNote(staff, &acces_evenements::Evts(staff)[n], n, marks);
  };
  InstallScriptDocumentServices(s);
  // The scripts' file dialogs.
  ScriptFileDialogServices f;
  f.musicLoad = [](char* name, size_t size) { return AskScoreFileName(name, size, FourCC("DREL")); };
  f.load = [](const char* extensions, char* name, size_t size) {
    return AskOpenFileName(name, size, extensions, nullptr, kFileKindCurrentFolder);
  };
  f.save = [](char* name, size_t size, bool currentFolder) {
    return AskSaveFileName(name, size, currentFolder ? kFileKindCurrentFolder : FourCC("NONE"));
  };
  f.folder = AskFolderName;
  InstallScriptFileDialogServices(f);
  ScriptMailServices m;
  m.send = EnvoieCourrierScript;
  // The same function fills in an empty recipient when mail is sent, so the default a script reads
  // is the address used.
  m.defaultRecipient = GetDestinataireSupport;
  InstallScriptMailServices(m);
}

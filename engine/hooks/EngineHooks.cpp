/*
 * Gives the engine one global table of function pointers through which it reaches the palettes,
 * dialogs, undo, voice and script layers above it. The table starts as a copy of a constant table
 * of defaults, so a call made before any installation finds a callable function.
 * InstallEngineHooks merges the application's table with those defaults, and the free functions
 * below forward to whatever the table holds at that moment. They test no member for null, so they
 * count on every member being filled. A few check their document, score or rectangle first; the
 * rest pass their arguments on as received, null included.
 */
#include "engine/hooks/EngineHooks.h"

#include <cstdio>

#include "engine/hooks/DialogHooks.h"
#include "engine/score/Portee.h"
#include "engine/score/Document.h"

namespace {

// The source may be null: it is printed as "?", because a null pointer given to %s is undefined
// behaviour. The cast makes the argument match %d whatever type int32_t stands for. The function
// returns normally, so the engine code that reported the error carries on after it.
void BigBadErrorDefaut(const char* source, int32_t number) {
  std::fprintf(stderr, "BigBadError: %s, line %d\n", source ? source : "?", static_cast<int>(number));
}

// Serves two members with the same signature, markPartSungDirty and marqueVocalisesPortee. Giving
// it a body would change both.
void SansRendu(PorteeHandle) {}

// Answers null unless the flag that belongs to the kind is set on the staff. With kind 2 on a
// staff that has only lyricsFlag, both negated tests are true and the result is null; with kind 1
// on the same staff the first test fails and the line record is returned. Any kind other than 1 or
// 2 gives null. The null test on the handle has to come first, since the next line dereferences
// it.
SousRecordPortee* SousRecordDefaut(PorteeHandle staff, int32_t kind) {
  if (staff == nullptr) return nullptr;
  if (!(kind == 1 && (*staff)->lyricsFlag) && !(kind == 2 && (*staff)->secondTextLine)) return nullptr;
  return PrepareLigneTexte(staff, kind);
}

// Answers true although nothing is written, so a save does not take the absence of an installed
// writer for a failure. The reader below does the same. The two belong together: a real writer
// paired with this kind of reader would leave the stream positioned before a block that nobody
// consumed.
bool SansPisteEcrite(PorteeHandle, int32_t) { return true; }
bool SansPisteLue(PorteeHandle, bool) { return true; }
void SansVoixParlee(PorteeHandle, bool) {}
bool SansAnnulationPortee(PorteeHandle, int16_t) { return false; }
// False tells the caller that no undo step was kept, not that the change is refused.
bool SansAnnulation(DocumentPartition*, uint32_t, int16_t, int16_t) { return false; }
// 0 is the answer of a cancelled alert, so a caller waiting for a particular item number sees none
// chosen.
int16_t SansAlerte(int16_t, const char*) { return 0; }
void SansActivation(DocumentPartition*, PorteeHandle) {}
void SansMessage(int16_t) {}

void SansRetour(DocumentPartition*, int16_t) {}
// Shared by every default that takes no argument and has nothing to do with its name: the two
// palette calls, the jukebox and album idle steps, and the closing of the help balloon.
void SansPalettes() {}
void SansDetail(DocumentPartition*, const char*) {}
void SansScript() {}

void SansEvenementMidiScript(int16_t, int16_t, int16_t, int16_t) {}
// The permissive default: with no settings layer installed, program changes, bank selects and
// pitch bends all go out. Answering false here would silence them.
bool ToutMessageMidi(int16_t, int16_t, int16_t) { return true; }
void SansDocks(Rect*) {}
void SansLigneAide(const char*) {}
bool SansPaletteAide(bool) { return false; }
void SansAideItem(int16_t) {}
void SansAideVue(DocumentPartition*, int16_t, int16_t, bool) {}
void SansDefilement(DocumentPartition*, int32_t) {}

// Ignores the flags and gives the whole view rectangle. A null document yields an empty rectangle
// (all zeros) rather than leaving the caller's untouched, and a null output is ignored.
void ZoneVue(DocumentPartition* doc, uint16_t, Rect* out) {
  if (out != nullptr) *out = doc != nullptr ? doc->rectVue : Rect{};
}

// Each member of EngineHooks has an entry here, in the order of the struct, as designated
// initialisers require. A member added to the struct without an entry would be null in this table
// too, leaving nothing to fall back on. The lambdas capture nothing, which is what lets them
// convert to plain function pointers; their return type is spelled out where a bare 0 might deduce
// another type than the member's. The table stays above gHooks, which is copied from it.
const EngineHooks kDefauts = {
    .bigBadError = BigBadErrorDefaut,
    .markPartSungDirty = SansRendu,
    .sousRecordPortee = SousRecordDefaut,
    .ecritDataPiste = SansPisteEcrite,
    .litDataPiste = SansPisteLue,
    .prepareVoixParlee = SansVoixParlee,
    .rememberUndoStepForPart = SansAnnulationPortee,
    .rememberUndoStep = SansAnnulation,
    .limiteDerniereEtape = [](DocumentPartition*, int32_t) {},
    .alerteRessource = SansAlerte,
    .activeDocument = SansActivation,
    .messageStr = SansMessage,
    .undoLastStep = SansRetour,
    .metAJourPalettes = SansPalettes,
    .redessinePalettes = SansPalettes,
    .idleJukeBox = SansPalettes,
    .idleAlbum = SansPalettes,
    .setDetailEtape = SansDetail,
    .killScriptOnScoreChange = SansScript,
    .marqueVocalisesPortee = SansRendu,
    .signaleEvenementMidiScript = SansEvenementMidiScript,
    .messageMidiPermis = ToutMessageMidi,
    .retireDocks = SansDocks,
    .ligneAide = SansLigneAide,
    .aideItem = SansAideItem,
    .aideItemEtendue = SansAideItem,
    .aideVue = SansAideVue,
    .fermeBulleAide = SansPalettes,
    .paletteAideVisible = SansPaletteAide,
    .defileHorizontal = SansDefilement,
    .defileVertical = SansDefilement,
    .rafraichitPaletteTemps = [] {},
    .rafraichitPaletteTransport = [](void*) {},
    .rafraichitMixeur = [](void*) {},
    .rafraichitPaletteTablature = [] {},
    .rafraichitToutesFenetres = [] {},
    .aideMenuPalette = [](int32_t) {},
    .poseHookAideMenu = [](void (*)(int16_t*, int16_t*)) {},
    .isDockActive = [] { return false; },
    .markAllPartsSungDirty = [](PartitionHandle) {},
    .estArchiveWeb = [](const char*) { return false; },
    .extraitPartitionArchiveWeb = [](const char*, FILE*) -> int32_t { return 0; },
    .invalideRegle = [](DocumentPartition*) {},
    .signaleIndexSymbolesChanges = [](PorteeHandle) {},
    .copieParamVoixCourante = [](Handle) {},
    .isVoixParDefautChargee = [] { return false; },
    .chargeParamVoix = [](const char*, Handle) { return false; },
    .ecritParamVoix = [](const char*, Handle) { return false; },
    .choisitPoliceMusique = [](int16_t, int16_t) { return false; },
    .xDefilement = [](DocumentPartition*) -> int32_t { return 0; },
    .hauteurBandeaux = [](DocumentPartition*) -> int16_t { return 0; },
    .zonePartition = ZoneVue,
    .commandeLigneAccords = [](PorteeHandle, int32_t) {},
    .majLigneAccordsPortee = [](PorteeHandle) {},
    .elargitRectInsertion = [](Rect*) {},
    .dessineMarqueInsertion = [](PartitionHandle, const Rect*) {},
    .dessineSelection = [](DocumentPartition*) {},
    .dessineBandes = [](DocumentPartition*, const Rect*, int32_t, int32_t) {},
    .coupeMesureAuTemps = [](DocumentPartition*, PorteeHandle, int32_t, int16_t*) { return false; },
    .ouvrePageAide = [](const char*) {},
    .supprimeChangementsSelection = [](PartitionHandle) {},
    .copieReglagesSelection = [](PartitionHandle) {},
    .colleReglages = [](PartitionHandle) -> int32_t { return 0; },
    .copieNuances = [](PartitionHandle) {},
    .colleNuances = [](PartitionHandle) -> int32_t { return 0; },
    .supprimeNuancesSelection = [](PartitionHandle) {},
    .copieRythmesMesures = [](PartitionHandle, int32_t, int32_t) { return true; },
    .colleRythmes = [](PartitionHandle, int32_t, int32_t, bool) { return false; },
    .loiNote = [](PorteeHandle, const EvenementRecord*, int32_t, char*, int32_t, int16_t*) { return false; },
    .ajouteRappelsNuances = [](PartitionHandle) {},
    .dialogueEffetPlage = [](PartitionHandle score, Handle list, int32_t n) {
      // The dialog table is looked up at each call, so a dialog routine installed after this table
      // still takes effect.
      return GetDialogHooks().effetFX(score, list, n);
    },
    .idleLecture = [] {},
    .serviceAudioInterface = [] {},
    .ouvreFenetreKaraoke = [](DocumentPartition*) { return false; },
    .dialogueSoloPortees = [](DocumentPartition*) {},
    .noteOnClavierVirtuel = [](int16_t, int16_t, int16_t, int16_t) {},
    .noteOffClavierVirtuel = [](int16_t, int16_t, int16_t) {},
    .relacheClavierVirtuel = [](PorteeHandle, int16_t) {},
    .voyantEnregistrement = [](uint8_t) {},
};

// Stays across resets: installed once by the shell.
EngineHooks gHooks = kDefauts;

}  // namespace

// Works on the table as a whole, not member by member: installing a table that holds only
// ligneAide puts the other members at their defaults, even those an earlier installation had
// filled. An installer therefore supplies all its routines in one table.
void InstallEngineHooks(const EngineHooks& hooks) { InstalleTableHooks(gHooks, hooks, kDefauts); }

// Describes the live table by address beside its defaults, with the size they share. Since it is
// no copy, what is read through it follows later installations.
TableHooks TableEngineHooks() { return {"EngineHooks", &gHooks, &kDefauts, sizeof(EngineHooks)}; }

void EngineBigBadError(const char* source, int32_t number) { gHooks.bigBadError(source, number); }

void EngineMarkPartSungDirty(PorteeHandle staff) { gHooks.markPartSungDirty(staff); }
void EngineMarqueVocalisesPortee(PorteeHandle staff) { gHooks.marqueVocalisesPortee(staff); }

// Null is an ordinary answer here, for a staff without that line, so the result needs a test
// before use.
SousRecordPortee* GetSousRecordPortee(PorteeHandle staff, int32_t kind) {
  return gHooks.sousRecordPortee(staff, kind);
}
void EngineCommandeLigneAccords(PorteeHandle staff, int32_t n) { gHooks.commandeLigneAccords(staff, n); }
void EngineMajLigneAccordsPortee(PorteeHandle staff) { gHooks.majLigneAccordsPortee(staff); }

// The audio-track block: the engine installs its own at start-up.
bool EcritDataPiste(PorteeHandle staff, int32_t mode) { return gHooks.ecritDataPiste(staff, mode); }
// True does not prove that sound was loaded: the default also answers true after reading nothing.
bool LitDataPiste(PorteeHandle staff, bool preview) { return gHooks.litDataPiste(staff, preview); }
// Least form: by default no voice block is written or read (the score file writes the single byte 2
//   in its place and skips one byte) and no spoken voice is prepared.
// Least form: by default no voice block is written or read (the score file writes the single byte 2
//   in its place and skips one byte) and no spoken voice is prepared.
void PrepareVoixParleePortee(PorteeHandle staff, bool withDocument) { gHooks.prepareVoixParlee(staff, withDocument); }

bool EngineRememberUndoStepForPart(PorteeHandle staff, int16_t label) {
  return gHooks.rememberUndoStepForPart(staff, label);
}
// Comes before the change it covers. EngineLimiteDerniereEtape and EngineSetDetailEtape then act
// on the latest step, so calling them first would touch an older one.
bool EngineRememberUndoStep(DocumentPartition* doc, uint32_t scope, int16_t label, int16_t flag) {
  return gHooks.rememberUndoStep(doc, scope, label, flag);
}
void EngineLimiteDerniereEtape(DocumentPartition* doc, int32_t time) { gHooks.limiteDerniereEtape(doc, time); }
int16_t EngineAlerteRessource(int16_t alertId, const char* text) { return gHooks.alerteRessource(alertId, text); }
void EngineActiveDocument(DocumentPartition* doc, PorteeHandle staff) { gHooks.activeDocument(doc, staff); }
void EngineMessageStr(int16_t n) { gHooks.messageStr(n); }
void EngineUndoLastStep(DocumentPartition* doc, int16_t flag) { gHooks.undoLastStep(doc, flag); }
void EngineMetAJourPalettes() { gHooks.metAJourPalettes(); }
void EngineRedessinePalettes() { gHooks.redessinePalettes(); }
void EngineIdleJukeBox() { gHooks.idleJukeBox(); }
void EngineIdleAlbum() { gHooks.idleAlbum(); }
// The null test here spares each installed routine from making it. The default leaves the
// rectangle as it is.
void EngineElargitRectInsertion(Rect* r) {
  if (r != nullptr) gHooks.elargitRectInsertion(r);
}
// Unlike its neighbours it tests nothing, so an installed routine must cope with whatever score
// and selection the caller holds.
void EngineDessineMarqueInsertion(PartitionHandle score, const Rect* selection) {
  gHooks.dessineMarqueInsertion(score, selection);
}
void EngineDessineSelection(DocumentPartition* doc) {
  if (doc != nullptr) gHooks.dessineSelection(doc);
}
// Both pointers are required; with either one null nothing is drawn. The times are passed on
// unchecked, in the order given.
void EngineDessineBandes(DocumentPartition* doc, const Rect* update, int32_t from, int32_t to) {
  if (doc != nullptr && update != nullptr) gHooks.dessineBandes(doc, update, from, to);
}
// With the defaults the call crosses two tables: this one, then the dialog table's effetFX.
// Installing dialogueEffetPlage here bypasses the second.
bool EngineDialogueEffetPlage(PartitionHandle score, Handle list, int32_t n) {
  return gHooks.dialogueEffetPlage(score, list, n);
}

void EngineAjouteRappelsNuances(PartitionHandle score) {
  if (score != nullptr) gHooks.ajouteRappelsNuances(score);
}
void EngineIdleLecture() { gHooks.idleLecture(); }
void EngineServiceAudioInterface() { gHooks.serviceAudioInterface(); }
// The karaoke window the shell installs; without it nothing opens and the answer is false.
bool EngineOuvreFenetreKaraoke(DocumentPartition* doc) { return doc != nullptr && gHooks.ouvreFenetreKaraoke(doc); }
void EngineDialogueSoloPortees(DocumentPartition* doc) {
  if (doc != nullptr) gHooks.dialogueSoloPortees(doc);
}
// Reached from the playback timer task, so an installed routine runs in that context and should
// not assume it is in the interface's own loop.
void EngineNoteOnClavierVirtuel(int16_t instrument, int16_t channel, int16_t pitch, int16_t velocity) {
  gHooks.noteOnClavierVirtuel(instrument, channel, pitch, velocity);
}
void EngineNoteOffClavierVirtuel(int16_t instrument, int16_t channel, int16_t pitch) {
  gHooks.noteOffClavierVirtuel(instrument, channel, pitch);
}
// When the answer is false by default, *mesure keeps the caller's value: an index of 3 passed in
// is still 3 afterwards. The caller sets it beforehand or reads it only after true.
bool EngineCoupeMesureAuTemps(DocumentPartition* doc, PorteeHandle staff, int32_t time, int16_t* mesure) {
  return gHooks.coupeMesureAuTemps(doc, staff, time, mesure);
}
void EngineOuvrePageAide(const char* page) { gHooks.ouvrePageAide(page); }
void EngineSupprimeChangementsSelection(PartitionHandle score) { gHooks.supprimeChangementsSelection(score); }
void EngineCopieReglagesSelection(PartitionHandle score) { gHooks.copieReglagesSelection(score); }
int32_t EngineColleReglages(PartitionHandle score) { return gHooks.colleReglages(score); }
void EngineCopieNuances(PartitionHandle score) { gHooks.copieNuances(score); }
int32_t EngineColleNuances(PartitionHandle score) { return gHooks.colleNuances(score); }
// The default answers true without touching the clipboard, as false is kept for a copy that
// failed. True alone is thus no proof that there is something for EngineColleRythmes to paste.
bool EngineCopieRythmesMesures(PartitionHandle score, int32_t first, int32_t last) {
  return gHooks.copieRythmesMesures(score, first, last);
}
bool EngineColleRythmes(PartitionHandle score, int32_t a, int32_t b, bool add) {
  return gHooks.colleRythmes(score, a, b, add);
}
// The default writes neither title nor instrument, so both are meaningful only after true, unless
// the caller initialised them.
bool EngineLoiNote(PorteeHandle staff, const EvenementRecord* note, int32_t time, char* title, int32_t size,
                   int16_t* instrument) {
  return gHooks.loiNote(staff, note, time, title, size, instrument);
}
void EngineSupprimeNuancesSelection(PartitionHandle score) { gHooks.supprimeNuancesSelection(score); }
void EngineSetDetailEtape(DocumentPartition* doc, const char* detail) { gHooks.setDetailEtape(doc, detail); }
// Least form: through the engine hooks, which the script layer does not fill yet (no script is
//   stopped).
void KillScriptOnScoreChange() { gHooks.killScriptOnScoreChange(); }
bool EngineMessageMidiPermis(int16_t port, int16_t channel, int16_t kind) {
  return gHooks.messageMidiPermis(port, channel, kind);
}
// The tick is dropped and the rest goes to the same hook as SignaleEvenementMidiScript, with note
// and velocity as its two data values: (480, 1, 0, 60, 100) arrives as kind 1, channel 0, data 60
// and 100. An installed routine cannot tell which of the two functions called it.
void EchoNoteMidiScript(int32_t, int16_t kind, int16_t channel, int16_t note, int16_t velocity) {
  gHooks.signaleEvenementMidiScript(kind, channel, note, velocity);
}
void SignaleEvenementMidiScript(int16_t kind, int16_t channel, int16_t data1, int16_t data2) {
  gHooks.signaleEvenementMidiScript(kind, channel, data1, data2);
}
void EngineRetireDocks(Rect* r) { gHooks.retireDocks(r); }
void EngineLigneAide(const char* text) { gHooks.ligneAide(text); }
void EngineVoyantEnregistrement(uint8_t on) { gHooks.voyantEnregistrement(on); }
void EngineRelacheClavierVirtuel(PorteeHandle staff, int16_t instrument) {
  gHooks.relacheClavierVirtuel(staff, instrument);
}
// Asking to open does not guarantee a palette: by default the answer stays false even with open
// set, so the result decides, not the request.
bool EnginePaletteAideVisible(bool open) { return gHooks.paletteAideVisible(open); }
void EngineAideItem(int16_t n) { gHooks.aideItem(n); }
void EngineAideItemEtendue(int16_t n) { gHooks.aideItemEtendue(n); }
void EngineFermeBulleAide() { gHooks.fermeBulleAide(); }
void EngineAideVue(DocumentPartition* doc, int16_t option, int16_t n, bool withHint) {
  gHooks.aideVue(doc, option, n, withHint);
}
void EngineDefileHorizontal(DocumentPartition* doc, int32_t step) { gHooks.defileHorizontal(doc, step); }
void EngineDefileVertical(DocumentPartition* doc, int32_t step) { gHooks.defileVertical(doc, step); }
void EngineRafraichitPaletteTemps() { gHooks.rafraichitPaletteTemps(); }
// The document travels as void*, here and for the mixer, so the compiler checks no type: the
// installed routine must cast back to exactly the type its callers pass.
void EngineRafraichitPaletteTransport(void* doc) { gHooks.rafraichitPaletteTransport(doc); }
void EngineRafraichitMixeur(void* doc) { gHooks.rafraichitMixeur(doc); }
void EngineRafraichitPaletteTablature() { gHooks.rafraichitPaletteTablature(); }
void EngineRafraichitToutesFenetres() { gHooks.rafraichitToutesFenetres(); }
void EngineAideMenuPalette(int32_t code) { gHooks.aideMenuPalette(code); }
// Hands over a function that the receiver may call later, so it must stay valid until null is
// passed to take it off.
void EnginePoseHookAideMenu(void (*hook)(int16_t*, int16_t*)) { gHooks.poseHookAideMenu(hook); }
bool EngineIsDockActive() { return gHooks.isDockActive(); }
void EngineMarkAllPartsSungDirty(PartitionHandle score) { gHooks.markAllPartsSungDirty(score); }
bool EngineEstArchiveWeb(const char* path) { return gHooks.estArchiveWeb(path); }
// The stream belongs to the caller: nothing here opens or closes it. 0 means that nothing was
// written.
int32_t EngineExtraitPartitionArchiveWeb(const char* path, FILE* out) {
  return gHooks.extraitPartitionArchiveWeb(path, out);
}
void EngineInvalideRegle(DocumentPartition* doc) { gHooks.invalideRegle(doc); }
void EngineSignaleIndexSymbolesChanges(PorteeHandle staff) { gHooks.signaleIndexSymbolesChanges(staff); }
// By default the record is left as it was, and no result reports this;
// EngineIsVoixParDefautChargee is the call that answers about the default voice.
void EngineCopieParamVoixCourante(Handle params) { gHooks.copieParamVoixCourante(params); }
bool EngineIsVoixParDefautChargee() { return gHooks.isVoixParDefautChargee(); }
bool EngineChargeParamVoix(const char* path, Handle params) { return gHooks.chargeParamVoix(path, params); }
bool EngineEcritParamVoix(const char* path, Handle params) { return gHooks.ecritParamVoix(path, params); }
bool EngineChoisitPoliceMusique(int16_t font, int16_t size) { return gHooks.choisitPoliceMusique(font, size); }
int32_t EngineXDefilement(DocumentPartition* doc) { return gHooks.xDefilement(doc); }
// Agrees with its neighbours by default: no scroll, no bands, and a score area equal to the full
// view. An application that installs bands must supply zonePartition too, or the area would still
// cover them.
int16_t EngineHauteurBandeaux(DocumentPartition* doc) { return gHooks.hauteurBandeaux(doc); }
void EngineZonePartition(DocumentPartition* doc, uint16_t flags, Rect* out) { gHooks.zonePartition(doc, flags, out); }

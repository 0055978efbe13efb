// Pages 13 (MIDI import), 14 (MIDI export), 15 (ABC), 16 (imports), 17 (digital tracks),
// 22 (folders) and 25 (external modules) of the preferences dialog.
#include <cstdio>
#include <cstring>

#include "app/filedialogs/FileDialogs.h"
#include "app/prefs/DialoguePreferences.h"
#include "app/prefs/LiaisonsPreferences.h"
#include "app/prefs/ReglagesMidiAvances.h"
#include "app/prefs/ValeursPagesPreferences.h"
#include "app/shell/Alertes.h"
#include "app/shell/InfosDocument.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/FichiersTemporaires.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

// Keeps a copy of the sound folder from before the user paths are written and taken up again,
// since the comparison below needs both the old and the new value. Called on a committed
// validation of page 22 and directly by that page's reset button.
void AppliqueChemins() {
  const std::string avant = CheminDossierDigitUser();
  EcritCheminDigitUser();
  EcritPathUser();
  InitCheminDigitUser();
  // The base is opened again from its new folder; an unchanged folder keeps the base as it is
  // (a missing base is not announced again on every validation), and a program that has not
  // set up its sound folder yet does not open the base here.
  if (!avant.empty() && CheminDossierDigitUser() != avant) {
    // The old base is closed before the new one is opened, and the instrument dialog is refreshed
    // last, once the new base is in place.
    FermeBaseDeSon();
    ReinitialiseBaseDeSon();
    RafraichitDialogueInstrument();
  }
  // Runs on every call, even when the sound folder did not change, because the documents path may
  // have changed on its own.
  InitDossiersUtilisateur();
}

namespace {

using R = ReglagesGenerauxRecord;

// Valid code pages are 0 to 53. The value also sizes the popup text arrays of pages 13 and 14.
constexpr int16_t kNbCodesPages = 54;
constexpr int16_t kMessageCodePageAuto = 568;
constexpr int16_t kMessageAutorisations = 653;
constexpr int16_t kMessageReinitChemins = 494;
constexpr int16_t kListeAutorisationsImport = 1146;
// The order here is the order of the popup on page 15: entry k of the menu stands for element k -
// 1.
constexpr int32_t kInstrumentsAbc[] = {0,    600,  1600, 2400, 3200, 4000, 4600, 5600,  6500,
                                       6800, 7100, 7300, 7400, 7500, 7900, 10400, 10500, 10900};

// Copies the text when it fits whole; false (dst unchanged) otherwise.
bool CopieSiTient(char* dst, size_t size, const char* src) {
  const size_t n = std::strlen(src);
  // The terminator needs a byte too, so an 8-byte buffer takes at most 7 characters; a text of
  // exactly `size` characters is refused.
  if (n >= size) return false;
  std::memcpy(dst, src, n + 1);
  return true;
}

// The map chooser on a settings triple; true (the triple updated, mode 1) when a map was chosen.
bool ChoisitCarteReglage(int32_t* ask, uint8_t* user, char* nom, size_t size) {
  ChoixCarteMidi choix{};
  choix.kind = 2;
  choix.inUserFolder = *user;
  // The record starts zeroed, so a current name that does not fit leaves the chooser with an empty
  // name, not a cut one.
  CopieSiTient(choix.name, sizeof choix.name, nom);
  Handle carte = ChoisitMidiMap(&choix);
  if (carte == nullptr) return false;
  // The page keeps the map's name and place only, so the returned handle is released at once.
  IxelDisposeHandle(carte);
  // The name is stored before the two flags. If it does not fit, the function leaves here with
  // name, folder flag and mode all as they were.
  if (!CopieSiTient(nom, size, choix.name)) return false;
  *user = choix.inUserFolder;
  *ask = 1;
  return true;
}

// A popup at the mouse with the texts, entry `coche` marked; the entry chosen, 0 for none.
int16_t PopupTextes(const char* const* textes, int16_t n, int16_t coche) {
  // The menu exists only for this call. The choice comes back as a plain 1-based number, so the
  // menu can be disposed before returning; a menu that cannot be made gives 0, just like no
  // choice.
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return 0;
  // Inserting after the current last item keeps the entries in array order, which callers rely on
  // to turn the chosen number back into an index.
  for (int16_t i = 0; i < n; ++i) InsertMenuItemText(menu, textes[i], CountMenuItems(menu));
  if (coche >= 1 && coche <= n) CheckItem(menu, coche, true);
  const int16_t choix = TrackPopupTemp(menu, coche);
  DisposePopupTemp(menu);
  return choix;
}

// Checks the range before the lookup and replaces a null name, so the draw functions and menus can
// use the result without testing it.
const char* NomCodePage(int16_t code) {
  const char* nom = code >= 0 && code < kNbCodesPages ? CodePageName(code) : nullptr;
  return nom != nullptr ? nom : "<unknown>";
}

// ---- Page 13: MIDI import ------------------------------------------------------------------

constexpr CasePreference kCasesImportMidi[] = {
    {6, &R::MidiEffets},
    {7, &R::MidiBatterieStandard},
    {8, &R::MidiVelociteMidi},
    {9, &R::ProcesseursEffetsMidi},
    {24, &R::MidiInstrumentsTranspositeurs},
    {25, &R::MIDIImportTraiteVolumeCommeCourbe},
    {26, &R::MIDIImportTraiteStereoCommeCourbe},
    {27, &R::MIDIImportTraitePitchBendCommeCourbe},
    {28, &R::MIDIImportTraiteReverbCommeCourbe},
    {29, &R::MIDIImportTraiteChorusCommeCourbe},
    {31, &R::isCustomMidiSounds},
    {32, &R::MIDIImportConserveNomPortee},
    {34, &R::MIDIImportMergeMultiVoix},
    {35, &R::IsCreatePianoRollMidiImport},
    {36, &R::MIDIImportSplitStaves},
    {37, &R::MIDIImportComputeOrnaments},
};
// The position in the list is the stored value, not the item number: value 0 is item 13, value 1
// is item 12, value 2 is item 14. Reordering the list would change the meaning of saved settings.
constexpr std::initializer_list<int16_t> kRadioQuantification = {13, 12, 14};
constexpr std::initializer_list<int16_t> kRadioCarteImport = {18, 19, 22};

// A negative code means automatic detection and shows the message text; NomCodePage handles the
// rest, including codes past the end of the table.
void DessineCodePageImport(DialogPtr d, int16_t item) {
  const int16_t code = ReglagesGeneraux().MidiImportCodePage;
  DessinePopupTexte(d, item, code < 0 ? GetChaineMessage(kMessageCodePageAuto) : NomCodePage(code));
}

// The radio moves to item 19, which is mode 1, only when a map was chosen. The name is shown again
// either way; after a cancel it is simply the old one.
void ChoisitCarteImport(DialogPtr d) {
  R& r = ReglagesGeneraux();
  if (ChoisitCarteReglage(&r.MidMapLoadAsk, &r.MidMapLoadUser, r.MidMapLoadNom, sizeof r.MidMapLoadNom)) ChoisitRadioPreferences(d, kRadioCarteImport, 19);
  SetTexteItem(d, 20, r.MidMapLoadNom);
}

void InitImportMidi(DialogPtr d, int16_t) {
  const R& r = ReglagesGeneraux();
  MontreCasesPreferences(d, kCasesImportMidi);
  SetValTexteItem(d, 10, r.EchelleMidiMin);
  SetValTexteItem(d, 11, r.EchelleMidiMax);
  SetValTexteItem(d, 16, r.CanalMIDIBatterie);
  SetValTexteItem(d, 17, r.NbMesuresMetronomeMidi);
  MontreRadioPreferences(d, kRadioQuantification, r.IsOpenMIDIQuantizeBox);
  MontreRadioPreferences(d, kRadioCarteImport, r.MidMapLoadAsk);
  SetTexteItem(d, 20, r.MidMapLoadNom);
  // The popup item is painted by a callback that reads the setting, so a change needs just a
  // redraw of item 33.
  DefAfficheItem(d, 33, DessineCodePageImport);
}

// Reads back what the dialog items hold. The code page and the map's name and folder are not read
// here, because the click handler has already put them in the settings.
void ValideImportMidi(DialogPtr d, int16_t, bool) {
  R& r = ReglagesGeneraux();
  r.CanalMIDIBatterie = BorneCanalBatterie(GetValTexteItemLong(d, 16));
  r.IsOpenMIDIQuantizeBox = LitRadioPreferences(d, kRadioQuantification);
  LitCasesPreferences(d, kCasesImportMidi);
  // Both limits go through locals because they are bounded as a pair; the settings receive them
  // only after that, so they do not hold the raw typed values.
  int16_t minimum = GetValTexteItem(d, 10), maximum = GetValTexteItem(d, 11);
  BorneEchellesMidi(&minimum, &maximum);
  r.EchelleMidiMin = minimum;
  r.EchelleMidiMax = maximum;
  r.NbMesuresMetronomeMidi = BorneMesuresMetronomeMidi(GetValTexteItemLong(d, 17));
  r.MidMapLoadAsk = LitRadioPreferences(d, kRadioCarteImport);
}

// Menu and map choices are stored at the click, while radio buttons and check boxes change only on
// screen until ValideImportMidi reads them. That is why a click on the quantization group needs no
// further action.
void ClicImportMidi(DialogPtr d, int16_t, int16_t item, Point) {
  R& r = ReglagesGeneraux();
  if (item == 33) {
    const char* textes[kNbCodesPages + 1];
    char automatique[256];
    // The message is copied locally, so the first entry does not depend on the returned text
    // staying unchanged while the other names are fetched.
    std::snprintf(automatique, sizeof automatique, "%s", GetChaineMessage(kMessageCodePageAuto));
    textes[0] = automatique;
    for (int16_t i = 0; i < kNbCodesPages; ++i) textes[i + 1] = NomCodePage(i);
    // Entry 1 is automatic (code -1) and entry 2 is code 0, hence the shift of 2: code 5 marks
    // entry 7, and choosing entry 7 gives 5 again. A result of 0 leaves the setting alone.
    const int16_t choix = PopupTextes(textes, kNbCodesPages + 1, static_cast<int16_t>(r.MidiImportCodePage + 2));
    if (choix > 0) r.MidiImportCodePage = static_cast<int16_t>(choix - 2);
    RedessineItem(d, 33);
  } else if (ChoisitRadioPreferences(d, kRadioQuantification, item)) {
  } else if (ChoisitRadioPreferences(d, kRadioCarteImport, item)) {
    // Mode 1 needs a map, so selecting it while no name is stored opens the chooser immediately.
    if (item == 19 && r.MidMapLoadNom[0] == 0) ChoisitCarteImport(d);
  } else if (item == 20 || item == 21) {
    ChoisitCarteImport(d);
  } else {
    BasculeCasePreferences(d, kCasesImportMidi, item);
  }
}

// ---- Page 14: MIDI export ------------------------------------------------------------------

constexpr CasePreference kCasesExportMidi[] = {
    {7, &R::ConserveParoleMidi}, {8, &R::PurgeRetourChariotMidi}, {9, &R::ResoudConflitsMidi},
    {16, &R::MIDIExportMergeMultiVoix}};
// As on page 13, position is value: item 11, second in the list, is mode 1, the one that uses the
// chosen map.
constexpr std::initializer_list<int16_t> kRadioCarteExport = {10, 11, 14};

void DessineCodePageExport(DialogPtr d, int16_t item) {
  DessinePopupTexte(d, item, NomCodePage(ReglagesGeneraux().MidiExportCodePage));
}

// Differs from the import chooser when no map is chosen: the radio group goes through
// EteintRadioPreferences and the displayed name is not touched.
void ChoisitCarteExport(DialogPtr d) {
  R& r = ReglagesGeneraux();
  if (ChoisitCarteReglage(&r.MidMapSavedAsk, &r.MidMapSaveUser, r.MidMapSaveNom, sizeof r.MidMapSaveNom)) {
    SetTexteItem(d, 12, r.MidMapSaveNom);
    ChoisitRadioPreferences(d, kRadioCarteExport, 11);
  } else {
    EteintRadioPreferences(d, kRadioCarteExport);
  }
}

void InitExportMidi(DialogPtr d, int16_t) {
  const R& r = ReglagesGeneraux();
  MontreCasesPreferences(d, kCasesExportMidi);
  // Item 8 is usable only while item 7 is checked. This reads the state of item 7 on screen, so it
  // has to come after the boxes are shown.
  ActiveItem(d, 8, GetValItem(d, 7) > 0 ? 1 : 0);
  MontreRadioPreferences(d, kRadioCarteExport, r.MidMapSavedAsk);
  SetTexteItem(d, 12, r.MidMapSaveNom);
  DefAfficheItem(d, 6, DessineCodePageExport);
}

void ValideExportMidi(DialogPtr d, int16_t, bool) {
  LitCasesPreferences(d, kCasesExportMidi);
  ReglagesGeneraux().MidMapSavedAsk = LitRadioPreferences(d, kRadioCarteExport);
}

void ClicExportMidi(DialogPtr d, int16_t, int16_t item, Point) {
  R& r = ReglagesGeneraux();
  if (item == 6) {
    const char* textes[kNbCodesPages];
    for (int16_t i = 0; i < kNbCodesPages; ++i) textes[i] = NomCodePage(i);
    // There is no automatic entry here, so the shift is 1 where the import page uses 2: code 5 is
    // entry 6.
    const int16_t choix = PopupTextes(textes, kNbCodesPages, static_cast<int16_t>(r.MidiExportCodePage + 1));
    if (choix > 0) r.MidiExportCodePage = static_cast<int16_t>(choix - 1);
    RedessineItem(d, 6);
  } else if (BasculeCasePreferences(d, kCasesExportMidi, item)) {
    // Recomputed after a click on any box of the table, which keeps item 8 in step with item 7
    // without testing which one was clicked.
    ActiveItem(d, 8, GetValItem(d, 7) > 0 ? 1 : 0);
  } else if (ChoisitRadioPreferences(d, kRadioCarteExport, item)) {
    if (item == 11 && r.MidMapSaveNom[0] == 0) ChoisitCarteExport(d);
  } else if (item == 12 || item == 13) {
    ChoisitCarteExport(d);
  }
}

// ---- Page 15: ABC, page 16: imports --------------------------------------------------------

void DessineInstrumentAbc(DialogPtr d, int16_t item) {
  // Starts empty so that the popup shows a blank text if the lookup writes no name.
  char nom[256] = "";
  FindNearestSoundBaseEntry(ReglagesGeneraux().idInstrumentAbc, nom);
  DessinePopupTexte(d, item, nom);
}

void InitAbc(DialogPtr d, int16_t) {
  const R& r = ReglagesGeneraux();
  DefAfficheItem(d, 6, DessineInstrumentAbc);
  SetValItem(d, 7, r.AfficheErreursAbc);
  SetValItem(d, 8, r.IsABCEncodedUTF8);
}

// Covers the two check boxes alone; the instrument was stored when it was picked in the popup.
void ValideAbc(DialogPtr d, int16_t, bool) {
  R& r = ReglagesGeneraux();
  r.AfficheErreursAbc = GetValItem(d, 7) > 0 ? 1 : 0;
  r.IsABCEncodedUTF8 = GetValItem(d, 8) > 0 ? 1 : 0;
}

void ClicAbc(DialogPtr d, int16_t, int16_t item, Point) {
  constexpr int16_t n = sizeof kInstrumentsAbc / sizeof kInstrumentsAbc[0];
  if (item == 7 || item == 8) {
    InverseValItem(d, item);
  } else if (item == 6) {
    R& r = ReglagesGeneraux();
    // The menu texts are pointers into this array, so each name needs its own 256-byte row that
    // stays alive until the popup has closed.
    char noms[n][256];
    const char* textes[n];
    // Stays 0 when the stored instrument is not one of the listed ids, and the menu then opens
    // with no entry marked.
    int16_t coche = 0;
    for (int16_t i = 0; i < n; ++i) {
      noms[i][0] = 0;
      FindNearestSoundBaseEntry(kInstrumentsAbc[i], noms[i]);
      textes[i] = noms[i];
      if (kInstrumentsAbc[i] == r.idInstrumentAbc) coche = static_cast<int16_t>(i + 1);
    }
    const int16_t choix = PopupTextes(textes, n, coche);
    // Entry 3, for instance, is element 2 of the table, instrument 1600.
    if (choix > 0) r.idInstrumentAbc = kInstrumentsAbc[choix - 1];
    RedessineItem(d, 6);
  }
}

// Shows a fixed title instead of a current value, since several authorizations can be checked at
// once; the menu itself shows which.
void DessineAutorisations(DialogPtr d, int16_t item) {
  DessinePopupTexte(d, item, GetChaineMessage(kMessageAutorisations));
}

void InitImports(DialogPtr d, int16_t) {
  DefAfficheItem(d, 7, DessineAutorisations);
  SetValItem(d, 8, ReglagesGeneraux().ShowChordsOnTab != 0 ? 1 : 0);
}

void ValideImports(DialogPtr d, int16_t, bool) { ReglagesGeneraux().ShowChordsOnTab = GetValItem(d, 8) > 0 ? 1 : 0; }

// Items 6 and 7 act on the authorizations at once, without waiting for validation; only the box of
// item 8 is read by ValideImports.
void ClicImports(DialogPtr d, int16_t, int16_t item, Point) {
  if (item == 6) {
    ResetAutorisationsImport();
  } else if (item == 7) {
    const int16_t choix = PopupListeChainesCoches(kListeAutorisationsImport, MasqueAutorisationsImport());
    if (choix > 0) ChoisitAutorisationImport(choix);
  } else if (item == 8) {
    InverseValItem(d, 8);
  }
}

// ---- Page 17: digital tracks ---------------------------------------------------------------

// The diagnostics report: the temporary folder's speed test with the buffer just stored and
// the sample streams' speed test, shown in the text viewer.
void TestVitesseDisque() { DialogueDiagnostics(); }

void InitNumerique(DialogPtr d, int16_t) {
  const R& r = ReglagesGeneraux();
  // The setting is in bytes and the field in units of 1024: 262144 is shown as 256. The typed
  // figure goes back through TailleBufferNumerique.
  SetValTexteItemLong(d, 6, r.tailleBufferNumerique / 1024);
  SetValItem(d, 7, r.memoireVirtuelle);
}

void ValideNumerique(DialogPtr d, int16_t, bool) {
  R& r = ReglagesGeneraux();
  r.memoireVirtuelle = GetValItem(d, 7) > 0 ? 1 : 0;
  r.tailleBufferNumerique = TailleBufferNumerique(GetValTexteItemLong(d, 6));
}

void ClicNumerique(DialogPtr d, int16_t, int16_t item, Point) {
  if (item == 7) {
    // The switch is applied as soon as the box is clicked, with its new state; validation then
    // records that state in the settings.
    SetMemoireVirtuelle(InverseValItem(d, 7) != 0);
  } else if (item == 8) {
    // The typed size is stored ahead of validation so that the test runs with it and not with the
    // previous size.
    ReglagesGeneraux().tailleBufferNumerique = TailleBufferNumerique(GetValTexteItemLong(d, 6));
    TestVitesseDisque();
  }
}

// ---- Page 22: folders ------------------------------------------------------------------------

constexpr std::initializer_list<int16_t> kRadioTemporaire = {13, 14};

// Rewrites the whole panel from the settings and path buffers, so any handler can change those and
// then call this once.
void RemplitPanneauDossiers(DialogPtr d) {
  const R& r = ReglagesGeneraux();
  char chemin[kIxelPathBufferSize] = "";
  const char* utilisateur = CheminDocumentsUtilisateur();
  // A path chosen by the user comes first. Otherwise the documents folder is made current and its
  // path read back, which changes the working directory as a side effect.
  if (utilisateur != nullptr && utilisateur[0] != 0) {
    std::snprintf(chemin, sizeof chemin, "%s", utilisateur);
  } else if (VaDossierDocuments() == noErr) {
    GetCurrentDirPath(chemin, sizeof chemin);
  }
  SetTexteItem(d, 7, chemin);
  // An empty user path means the folder in use is shown. Both branches are made std::string, so
  // the text outlives the expression and can be passed on below.
  const std::string sons = CheminDigitUser()[0] != 0 ? std::string(CheminDigitUser()) : CheminDossierDigitUser();
  SetTexteItem(d, 9, sons.c_str());
  SetTexteItem(d, 11, r.PathToFfmpeg);
  // The flag and the radio positions run opposite ways: flag 1 is position 0 (item 13), flag 0 is
  // position 1 (item 14).
  MontreRadioPreferences(d, kRadioTemporaire, r.dossierTmpStd != 0 ? 0 : 1);
  SetTexteItem(d, 15, r.nomDossierTemp);
}

// The standard temporary folder of the system; false when it cannot be made.
bool DossierTemporaireStandard() {
  int16_t volume = 0;
  int32_t id = 0;
  char chemin[kIxelPathBufferSize];
  // The path is asked for only if the folder was found, as the volume and id are meaningless
  // otherwise.
  if (FindFolder(kOnSystemDisk, FourCC("temp"), 1, &volume, &id) != noErr ||
      GetFolderPathByID(volume, id, chemin) == nullptr)
    return false;
  DeplaceFichiersTemporaires(chemin);
  return true;
}

// The flag is raised before the temporary files are moved and lowered again if the folder cannot
// be had; in that case the radio buttons are not changed.
void ChoisitTemporaireStandard(DialogPtr d) {
  R& r = ReglagesGeneraux();
  r.dossierTmpStd = 1;
  if (DossierTemporaireStandard()) ChoisitRadioPreferences(d, kRadioTemporaire, 13);
  else r.dossierTmpStd = 0;
}

void InitChemins(DialogPtr d, int16_t) { RemplitPanneauDossiers(d); }

void ValideChemins(DialogPtr d, int16_t, bool committing) {
  // Without a commit nothing on this page is written or reopened, so the sound base is not
  // switched for a page that is merely being left.
  if (!committing) return;
  AppliqueChemins();
  ReglagesGeneraux().dossierTmpStd = GetValItem(d, 13) > 0 ? 1 : 0;
}

void ChoisitCheminFfmpeg() {
  R& r = ReglagesGeneraux();
  char dossier[kIxelPathBufferSize] = "";
  std::snprintf(dossier, sizeof dossier, "%s", r.PathToFfmpeg);
  // Cuts the stored path after its last slash, so that /usr/bin/ffmpeg opens the chooser in
  // /usr/bin/. A path without a slash gives an empty folder and the current directory is kept.
  if (char* fin = std::strrchr(dossier, '/')) fin[1] = 0;
  else dossier[0] = 0;
  if (dossier[0] != 0) ChdirPath(dossier);
  char nom[kIxelPathBufferSize] = "";
  if (!AskOpenFileName(nom, sizeof nom, "", nullptr, kFileKindCurrentFolder)) return;
  // Twice the path size is exactly enough: folder and name take at most size - 1 characters each,
  // plus one slash and the terminator.
  char chemin[kIxelPathBufferSize * 2] = "";
  if (nom[0] == '/') {
    std::snprintf(chemin, sizeof chemin, "%s", nom);
  } else {
    char courant[kIxelPathBufferSize] = "";
    GetCurrentDirPath(courant, sizeof courant);
    const size_t n = std::strlen(courant);
    // The slash is added only when the folder does not already end with one, so the root folder
    // does not give a double slash.
    std::snprintf(chemin, sizeof chemin, "%s%s%s", courant, n > 0 && courant[n - 1] == '/' ? "" : "/", nom);
  }
  // A path the program will later run: only an executable regular file that fits is taken.
  if (IsCheminFfmpegValide(chemin)) CopieSiTient(r.PathToFfmpeg, sizeof r.PathToFfmpeg, chemin);
}

// Cases that may have changed something break out and end in the refresh at the bottom; a refused
// reset or an unrelated item returns before it.
void ClicChemins(DialogPtr d, int16_t, int16_t item, Point) {
  R& r = ReglagesGeneraux();
  switch (item) {
    case 6:
      if (AlerteQuestion(GetChaineMessage(kMessageReinitChemins)) != 1) return;
      // Emptying the two buffers is what restores the defaults: an empty path stands for "not
      // chosen" wherever this page reads them.
      CheminDocumentsUtilisateur()[0] = 0;
      CheminDigitUser()[0] = 0;
      ChoisitTemporaireStandard(d);
      // The reset takes effect at once and does not wait for the dialog to be validated.
      AppliqueChemins();
      r.dossierTmpStd = GetValItem(d, 13) > 0 ? 1 : 0;
      break;
    case 8: {
      char chemin[kIxelPathBufferSize] = "";
      std::snprintf(chemin, sizeof chemin, "%s", CheminDocumentsUtilisateur());
      // The chosen folder goes to memory only and is written by AppliqueChemins at validation. One
      // too long for the buffer leaves the former path whole.
      if (AskFolderName(chemin, sizeof chemin)) CopieSiTient(CheminDocumentsUtilisateur(), kTaillePathUser, chemin);
      break;
    }
    case 10: {
      char chemin[kIxelPathBufferSize] = "";
      // The temporary string returned by CheminDossierDigitUser lives until the end of this
      // statement, long enough for snprintf to copy it.
      std::snprintf(chemin, sizeof chemin, "%s", CheminDigitUser()[0] != 0 ? CheminDigitUser() : CheminDossierDigitUser().c_str());
      if (AskFolderName(chemin, sizeof chemin)) CopieSiTient(CheminDigitUser(), kTailleCheminDigitUser, chemin);
      break;
    }
    case 12:
      ChoisitCheminFfmpeg();
      break;
    case 13:
      ChoisitTemporaireStandard(d);
      break;
    case 14:
      r.dossierTmpStd = 0;
      // The remembered folder is tried first; the chooser opens only if there is none or the move
      // to it fails. Items 15 and 16 skip this and always ask.
      if ((r.nomDossierTemp[0] != 0 && DeplaceFichiersTemporaires(r.nomDossierTemp)) || ChoisitDossierTemporaire())
        ChoisitRadioPreferences(d, kRadioTemporaire, 14);
      break;
    case 15:
    case 16:
      if (ChoisitDossierTemporaire()) ChoisitRadioPreferences(d, kRadioTemporaire, 14);
      break;
    default:
      return;
  }
  RemplitPanneauDossiers(d);
}

}  // namespace

// The index is the page number, and each entry holds the handlers in the order init, validate,
// click. Page 25 gets an empty entry, so it has no handler at all.
void AjoutePagesEchanges(PagePreferences* pages) {
  pages[13] = {InitImportMidi, ValideImportMidi, ClicImportMidi, nullptr};
  pages[14] = {InitExportMidi, ValideExportMidi, ClicExportMidi, nullptr};
  pages[15] = {InitAbc, ValideAbc, ClicAbc, nullptr};
  pages[16] = {InitImports, ValideImports, ClicImports, nullptr};
  pages[17] = {InitNumerique, ValideNumerique, ClicNumerique, nullptr};
  pages[22] = {InitChemins, ValideChemins, ClicChemins, nullptr};
  pages[25] = {};
}

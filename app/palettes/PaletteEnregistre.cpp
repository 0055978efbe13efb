// The recording palette ("Enregistre", 6023): what to record (audio input, MIDI input, the
// computer keyboard), MIDI input on or off, and one button that starts and stops a recording.
#include "app/palettes/PaletteEnregistre.h"

#include <cstring>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/Alertes.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/utils/EngineUtils.h"
#include "engine/devices/Recording.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/ModesVue.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/playback/EnregistrementAudio.h"
#include "engine/playback/EnregistrementMidi.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"
#include "workspace/Workspace.h"

namespace {

// State of the recording palette for the session. The first three bytes are the choices that
// SauveEtatEnregistre and LitEtatEnregistre exchange with the configuration; the other fields are
// not saved and go back to these defaults with ResetEnregistre. At first audio and the keyboard
// are chosen and MIDI is not.
struct EtatEnregistre {
  uint8_t numerique = 1, midi = 0, clavier = 1;
  // Loop flag read by PrepareDocumentEnregistrement just before it switches the loop off.
  uint8_t boucleAvant = 0;
  // The keyboard choice handed to the latest Lance call. It can differ from clavier, because a
  // caller of LanceEnregistrement brings its own choices.
  uint8_t clavierEnCours = 0;
  // True while the pair in paireA and paireB waits for an audio start. DemarreAudio clears it when
  // it takes the pair, so later starts pass (-1, -1).
  bool paireAudio = false;
  int16_t paireA = -1;
  int32_t paireB = -1;
  int32_t sansImport = 0;
};
EtatEnregistre gEnregistre;
void ResetEnregistre() { gEnregistre = EtatEnregistre{}; }
// The initializer registers the reset while the program's static objects are set up; the constant
// itself is not read, hence the attribute.
[[maybe_unused]] const bool kEnregistreReset = RegisterStateReset(StateLayer::kUpper, ResetEnregistre);

// Null when the palette has no record or no window. The drawing functions below return early on
// that, so callers need not test whether the window exists.
DialogPtr FenetreEnregistre() {
  PaletteRecord* p = TrouvePalette(kPalEnregistre);
  return p != nullptr ? p->Fenetre : nullptr;
}

Rect ItemRect(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  return r;
}

// The picture of an item and whether it shows pressed.
void ImageItem(int16_t item, int16_t* image, bool* enfonce) {
  *image = 0;
  *enfonce = false;
  // An item without a case keeps picture 0, which DessineItemEnregistreRect takes as nothing to
  // draw. The switches keep one picture and differ only in the pressed state, while the record
  // button changes its picture too.
  switch (item) {
    case kPalEnregistreMIDIInputOnOrOff: *image = 208; *enfonce = ReglagesGeneraux().EvtOrginAutorise != 0; break;
    case kPalEnregistreRecordAudio: *image = 200; *enfonce = gEnregistre.numerique != 0; break;
    case kPalEnregistreRecordMIDI: *image = 202; *enfonce = gEnregistre.midi != 0; break;
    case kPalEnregistreRecordTheKeyboard: *image = 204; *enfonce = gEnregistre.clavier != 0; break;
    // The pressed state must be set first, because the picture is chosen from it.
    case kPalEnregistreRecord: *enfonce = IsEnregistrementEnCours(); *image = *enfonce ? 206 : 207; break;
    default: break;
  }
}

// Draws into whatever port is current. RedessineItemEnregistre wraps it for callers that may have
// another port set.
void DessineItemEnregistre(DialogPtr d, int16_t item) {
  if (d == nullptr) return;
  const Rect r = ItemRect(d, item);
  DessineItemEnregistreRect(item, &r);
}

// Hooks the drawing function to the items, leaving out numbers beyond the dialog's item count.
void InstallePaletteEnregistreItems(DialogPtr d) {
  if (d == nullptr) return;
  for (int16_t item : {3, 4, 2, 5, 6})
    if (item <= CountDialogItems(d)) DefAfficheItemClic(d, item, DessineItemEnregistre);
}

// Redraws one item outside the window's own update. The palette's port is set for the drawing and
// the caller's port put back, since clicks and the recorder can arrive with any port current.
void RedessineItemEnregistre(DialogPtr d, int16_t item) {
  if (d == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  DessineItemEnregistre(d, item);
  SetPort(saved);
}

// This switch lives in the general settings, not in gEnregistre, so it goes out through
// WriteSetupTheme at once instead of waiting for SauveEtatEnregistre.
void BasculeEntreeMidi() {
  ReglagesGeneraux().EvtOrginAutorise = ReglagesGeneraux().EvtOrginAutorise != 0 ? 0 : 1;
  RedessineItemEnregistre(FenetreEnregistre(), 2);
  WriteSetupTheme();
}

void ClicPaletteEnregistre(DialogPtr d, int16_t item) {
  if (item == kPalEnregistreMIDIInputOnOrOff) {
    BasculeEntreeMidi();
    return;
  }
  if (item >= 3 && item <= 5) {
    // The choices are not changed under a running recording: it is stopped before the choice is
    // inverted.
    if (IsEnregistrementEnCours()) StoppeLecture(1, 0);
    // The range test above leaves three items, so whatever is neither audio nor MIDI is the
    // keyboard.
    uint8_t& choix = item == kPalEnregistreRecordAudio  ? gEnregistre.numerique
                     : item == kPalEnregistreRecordMIDI ? gEnregistre.midi
                                                        : gEnregistre.clavier;
    choix = choix != 0 ? 0 : 1;
    RedessineItemEnregistre(d, item);
    return;
  }
  if (item != 6) return;
  // With Shift or the second button the record button sets the number of metronome measures and
  // starts nothing. Menu rows count from 1 and measures from 0: 2 measures pass row 3, and
  // choosing row 1 stores 0. An answer below 1 leaves the setting alone.
  if (IsShiftDown() || IsSecondButtonDown()) {
    const int16_t n = PopupListeChaines(1149, static_cast<int16_t>(ReglagesGeneraux().NbMesuresMetronomeMidi + 1));
    if (n >= 1) {
      ReglagesGeneraux().NbMesuresMetronomeMidi = static_cast<int16_t>(n - 1);
      WriteSetupTheme();
    }
    return;
  }
  BasculeEnregistrement();
  // Drawn after the start or stop, because the picture follows IsEnregistrementEnCours at the time
  // of drawing.
  RedessineItemEnregistre(d, 6);
}

void AideItemEnregistre(DialogPtr, int16_t item) {
  const int16_t aide = item == kPalEnregistreMIDIInputOnOrOff    ? 267
                       : item == kPalEnregistreRecordAudio       ? 182
                       : item == kPalEnregistreRecordMIDI        ? 44
                       : item == kPalEnregistreRecordTheKeyboard ? 261
                       : item == kPalEnregistreRecord            ? 183
                                                                 : 0;
  if (aide > 0) AfficheAideItem(aide);
}

// The keys must stay the same as those compared in LitEtatEnregistre, or a saved choice is no
// longer found.
void SauveEtatEnregistre() {
  CfgEcritEntier("EnregistreMidi", gEnregistre.midi);
  CfgEcritEntier("EnregistreNumerique", gEnregistre.numerique);
  CfgEcritEntier("EnregistreClavier", gEnregistre.clavier);
}

// Called with the key that was met. The value is read only for one of the palette's own keys, and
// any nonzero number becomes 1, so the choices stay 0 or 1.
void LitEtatEnregistre(const char* key) {
  uint8_t* cible = std::strcmp(key, "EnregistreMidi") == 0        ? &gEnregistre.midi
                   : std::strcmp(key, "EnregistreNumerique") == 0 ? &gEnregistre.numerique
                   : std::strcmp(key, "EnregistreClavier") == 0   ? &gEnregistre.clavier
                                                                   : nullptr;
  if (cible != nullptr) *cible = CfgLitShort() != 0 ? 1 : 0;
}

int16_t EtatItemEnregistre(int16_t item) {
  switch (item) {
    case kPalEnregistreMIDIInputOnOrOff: return ReglagesGeneraux().EvtOrginAutorise != 0;
    case kPalEnregistreRecordAudio: return gEnregistre.numerique != 0;
    case kPalEnregistreRecordMIDI: return gEnregistre.midi != 0;
    case kPalEnregistreRecordTheKeyboard: return gEnregistre.clavier != 0;
    case kPalEnregistreRecord: return IsEnregistrementEnCours();
    default: return 0;
  }
}

// The recording subsystem's starts.
bool DemarreMidi(DocumentPartition* doc, bool midi, bool) { return DemarreEnregistrementMidi(doc, midi, IsMidiThruActif()); }

// The audio start with the preset pair once, else (-1, -1).
void DemarreAudio(DocumentPartition* doc) {
  int16_t a = -1;
  int32_t b = -1;
  if (gEnregistre.paireAudio) {
    a = gEnregistre.paireA;
    b = gEnregistre.paireB;
    gEnregistre.paireAudio = false;
  }
  DemarreEnregistrementAudio(doc, a, b);
}

// Common path of the button and of callers with their own choices. While a recording runs it only
// stops it, whatever the choices passed. True means that the request was taken, not that a
// recorder is known to run.
bool Lance(DocumentPartition* doc, uint8_t audio, uint8_t midi, uint8_t clavier) {
  gEnregistre.clavierEnCours = clavier;
  if (IsEnregistrementEnCours()) {
    if (DocumentPartition* joue = GetPartitionCourante()) SetBoucleLectureDocument(joue, gEnregistre.boucleAvant);
    StoppeLecture(1, 0);
    return true;
  }
  // Tested after the stop above, so a running recording can be stopped even when nothing is
  // chosen.
  if (audio == 0 && midi == 0 && clavier == 0) {
    AvertissementStrSimple(411);
    return false;
  }
  // Audio goes only into a document of kind 0; for another kind this part is passed over and the
  // MIDI part below still gets its turn.
  if (audio != 0) {
    DocumentPartition* d = PrepareDocumentEnregistrement(doc);
    if (d != nullptr && d->kind == 0) DemarreAudio(d);
  }
  // MIDI input and the computer keyboard share one recorder start. With the keyboard alone it is
  // started with midi false, and ClavierVersEnregistrement then lets the typed notes in.
  if (clavier != 0 || midi != 0) {
    DocumentPartition* d = PrepareDocumentEnregistrement(doc);
    if (d != nullptr) DemarreMidi(d, midi != 0, clavier != 0);
  }
  RedessineBoutonBoucle();
  SetEtatDefilement(GetPartitionCourante(), ReglagesGeneraux().DefileNote);
  return true;
}

}  // namespace

// The null arguments are callbacks this palette does without. Save and read come as a pair here,
// so the choices outlast the session.
void InstallePaletteEnregistre() {
  CreePalette(kPalEnregistre, "Enregistre", 1, 1, 0, 1, 1, InstallePaletteEnregistreItems, nullptr, nullptr, nullptr,
              ClicPaletteEnregistre, AideItemEnregistre, SauveEtatEnregistre, LitEtatEnregistre, nullptr,
              EtatItemEnregistre);
}

// The audio start of the recording subsystem (a second start while recording stops).
void DemarreEnregistrementAudio(DocumentPartition* doc, int16_t a, int32_t b) { LanceEnregistrementAudio(doc, a, b); }

// Asks the two recorders themselves instead of keeping a flag, so a recording that ends elsewhere
// is seen at the next call.
bool IsEnregistrementEnCours() { return IsMidiRecording() || IsAudioRecording(); }

bool BasculeEnregistrement() {
  return Lance(nullptr, gEnregistre.numerique, gEnregistre.midi, gEnregistre.clavier);
}

bool LanceEnregistrement(DocumentPartition* doc, uint8_t audio, uint8_t midi, uint8_t clavier) {
  return Lance(doc, audio, midi, clavier);
}

// Goes straight to the audio start without looking at the palette's choices or at a running
// recording. A pair set by PrepareZoneEnregistrementAudio is used up here too.
void LanceEnregistrementNumerique(DocumentPartition* doc) {
  DocumentPartition* d = PrepareDocumentEnregistrement(doc);
  if (d != nullptr && d->kind == 0) DemarreAudio(d);
}

// More than a lookup: it can create a document, and it clears the loop of the one it returns. Call
// it only when a recording is about to start.
DocumentPartition* PrepareDocumentEnregistrement(DocumentPartition* doc) {
  if (doc == nullptr) doc = GetPartitionCourante();
  if (doc == nullptr) doc = DocumentDevant();
  if (doc == nullptr) {
    doc = CreeFenetreDocument(0);
    if (doc == nullptr) return nullptr;
    PartitionHandle score = doc->currentScore;
    // Only a document created here gets this setup; one that was given, playing or in front keeps
    // its measures, tempo and staves.
    if (score != nullptr) {
      InsereMesures(score, 0, 1, false, nullptr, true, true, InsertionTout, true);
      SetVueMode(score, 0);
      (*score)->tempo = 120;
      SupprimeToutesPortees(score);
      AddMetronomeInstrument(score);
      AppliqueInstruments(doc, true);
    }
  }
  GrafPtr saved = nullptr;
  GetPort(&saved);
  if (DialogPtr d = FenetreEnregistre()) SetPort(&d->window.port);
  // The flag has to be read before the next call clears it.
  gEnregistre.boucleAvant = GetBoucleLectureDocument(doc);
  SetBoucleLectureDocument(doc, 0);
  RedessineBoutonBoucle();
  SetPort(saved);
  return doc;
}

// Clears the three choices but neither stops a running recording nor touches the MIDI input
// switch. The state changes even when the palette has no window; only the redraw is skipped.
void EffaceChoixEnregistrement() {
  gEnregistre.numerique = gEnregistre.midi = gEnregistre.clavier = 0;
  if (DialogPtr d = FenetreEnregistre()) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(&d->window.port);
    for (int16_t item = 2; item <= 6; ++item) DessineItemEnregistre(d, item);
    SetPort(saved);
  }
}

void DessineItemEnregistreRect(int16_t item, const Rect* r) {
  if (r == nullptr || r->right <= r->left) return;
  int16_t image = 0;
  bool enfonce = false;
  ImageItem(item, &image, &enfonce);
  if (image == 0) return;
  DessineBouton(r, image, enfonce, true);
  // Painted last, so that the grey lies over the finished button.
  if (GetModePalettes() == 0) GriseRect(r);
}

// The record button for a rectangle outside the palette; unlike DessineItemEnregistreRect it is
// not greyed when the palettes are off.
void DessineBoutonEnregistre(const Rect* r) {
  if (r == nullptr) return;
  const bool en = IsEnregistrementEnCours();
  DessineBouton(r, en ? 206 : 207, en, true);
}

void RedessineBoutonEnregistre() { RedessineItemEnregistre(FenetreEnregistre(), 6); }

// Draws the light as an 8 by 8 picture near the lower left corner of the record button. An item
// with left 100 and bottom 40 gives top 26, left 112, bottom 34, right 120.
void DessineVoyantEnregistrement(uint8_t on) {
  DialogPtr d = FenetreEnregistre();
  if (d == nullptr) return;
  const Rect b = ItemRect(d, 6);
  const Rect r{static_cast<int16_t>(b.bottom - 14), static_cast<int16_t>(b.left + 12), static_cast<int16_t>(b.bottom - 6),
               static_cast<int16_t>(b.left + 20)};
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  DessinePicture(&r, on != 0 ? 267 : 268, true);
  SetPort(saved);
}

void DessineVoyantSaisie(uint8_t on) { DessineVoyantEnregistrement(on); }

// Returns the frame and, when vert is not null, the filled part. For an item from (0, 0) to (40,
// 40) the frame runs from 2 to 26 and its inside from 3 to 25, 22 high. Level 16384 gives 24 - 11
// = 13, so the green covers 13 to 25. Level 0 still leaves one row of green.
Rect BarreNiveauEntree(const Rect* item, int16_t level, Rect* vert) {
  const Rect cadre{static_cast<int16_t>(item->top + 2), static_cast<int16_t>(item->right - 6), static_cast<int16_t>(item->bottom - 14),
                   static_cast<int16_t>(item->right - 2)};
  Rect dedans = cadre;
  InsetRect(&dedans, 1, 1);
  const int32_t hauteur = dedans.bottom - dedans.top;
  // Widened before the sign is changed, because 32768, the size of the lowest level, does not fit
  // in 16 bits.
  const int32_t a = level < 0 ? -static_cast<int32_t>(level) : level;
  const int16_t haut = static_cast<int16_t>((dedans.bottom - 1) - a * hauteur / 32768);
  if (vert != nullptr) *vert = Rect{haut, dedans.left, dedans.bottom, dedans.right};
  return cadre;
}

void DessineNiveauEntree(int16_t level) {
  DialogPtr d = FenetreEnregistre();
  if (d == nullptr) return;
  const Rect item = ItemRect(d, 3);
  Rect vert{};
  const Rect cadre = BarreNiveauEntree(&item, level, &vert);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  ForeColor(kBlackColor);
  FrameRect(&cadre);
  Rect dedans = cadre;
  InsetRect(&dedans, 1, 1);
  const RGBColor g{0, 0xffff, 0};
  RGBForeColor(&g);
  PaintRect(&vert);
  // The rest of the inside is painted white, which wipes out a higher level drawn before without
  // redrawing the whole button.
  const Rect blanc{dedans.top, dedans.left, vert.top, dedans.right};
  ForeColor(kWhiteColor);
  // At full level nothing is left above the green, and the empty rectangle is skipped.
  if (blanc.bottom > blanc.top) PaintRect(&blanc);
  ForeColor(kBlackColor);
  SetPort(saved);
}

void PrepareZoneEnregistrementAudio(int16_t a, int32_t b) {
  gEnregistre.paireA = a;
  gEnregistre.paireB = b;
  gEnregistre.paireAudio = true;
}

// Takes the choice the recording was started with, not the one the palette shows now.
bool ClavierVersEnregistrement() { return IsMidiRecording() && gEnregistre.clavierEnCours != 0; }

void SetSansImportEnregistrement(int32_t v) { gEnregistre.sansImport = v; }
int32_t GetSansImportEnregistrement() { return gEnregistre.sansImport; }

// Any number other than 0 and 1 answers for the keyboard.
uint8_t GetChoixEnregistrement(int16_t which) {
  return which == 0 ? gEnregistre.numerique : which == 1 ? gEnregistre.midi : gEnregistre.clavier;
}

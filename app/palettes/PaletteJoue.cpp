/*
 * Runs the playback palette: it draws the buttons from a document's score, turns clicks into calls
 * to the player, and handles pause and wind. Drawing uses the document kept in gJoue, which
 * MetAJourPaletteJoue replaces when another comes to the front, while clicks look up the front
 * document afresh. A nonzero positionLectureTenue marks a held position: pausing and winding set
 * it, and TogglePlayPause, the pause picture and the blinking read it. Setters write the score or
 * document first and redraw or notify the player afterwards, because both work from the stored
 * value.
 */
#include "app/palettes/PaletteJoue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/palettes/Dock.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDock.h"
#include "app/palettes/TexteAide.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/editing/Editing.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/StylesTexte.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/TempsLecture.h"
#include "engine/devices/Recording.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/editing/CurseurTemps.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/Panes.h"
#include "engine/language/Messages.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/playback/EnregistrementAudio.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/SortiesSon.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "jukebox/FenetreJukebox.h"
#include "jukebox/FenetreKaraoke.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"
#include "workspace/Workspace.h"

namespace {

// State of the palette itself; the playback settings are stored in the document and its score, not
// here.
struct EtatJoue {
  // The document the buttons show. It can lag behind the front one while that one is loading.
  DocumentPartition* document = nullptr;
  // Which of the two pause pictures is shown while a position is held.
  uint8_t phasePause = 0;
  // Clock value after which the pause picture changes again; 0 lets the next idle call change it.
  uint32_t prochainePause = 0;
  int16_t picturePause = 0;
  // Replacement for TickCount, null in normal use. A reset drops it.
  uint32_t (*horloge)() = nullptr;
  DocumentPartition* enPause = nullptr;  // the document whose play the pause holds
  bool defilement = false;  // a wind runs: item 4 shows its pressed half
  bool defilementAvant = false;
  char texteDock[64] = "";
};
EtatJoue gJoue;
void ResetEtatJoue() { gJoue = EtatJoue{}; }
[[maybe_unused]] const bool kEtatJoueReset = RegisterStateReset(StateLayer::kUpper, ResetEtatJoue);

// The blinking and the wind take their time from here, so a clock set by SetHorlogePaletteJoue
// governs both.
uint32_t HeureJoue() { return gJoue.horloge != nullptr ? gJoue.horloge() : TickCount(); }

// Accepts a null document, and the result can be null for a document without a score; callers test
// the score alone.
PartitionHandle ScoreDe(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }

bool PalettesActives() { return GetModePalettes() != 0; }

// The window is redrawn only when open, but the shortcut copies in any case, since they can be
// visible without it.
void RedessineJoue(int16_t item) {
  if (IsPaletteOuverte(kPalJoue)) RedessineItemPalette(kPalJoue, item);
  RedessineRaccourcisItem(kPalJoue, item);
}

// For changes that come from outside a click. ClicJoue calls RedessineJoue instead and updates the
// user palettes once at its end.
void RedessineJouePuisCopies(int16_t item) {
  RedessineJoue(item);
  UpdateUserPaletteItems(kPalJoue);
}

// The user's play preferences handed to the player.
bool LanceAvecPreferences(DocumentPartition* doc) {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // The player answers 0 when it did not start; the callers then call StoppeLecture to leave the
  // play mode.
  return LanceLecture(doc, r.AutoKaraoke, r.DefileNote, r.SuiviAutomatique, r.nbMesuresMetronome, r.CouleurNoteJouee) !=
         0;
}

void JoueDepuisPositionTenue(DocumentPartition* doc) { JoueDepuisPositionPause(doc); }

// Clamped in 32 bits before the narrowing: 40000 with bounds 0 and 127 gives 127, where a plain
// cast would turn it negative.
int16_t ValeurBornee(int32_t v, int32_t lo, int32_t hi) { return static_cast<int16_t>(std::clamp(v, lo, hi)); }

// The knob item: background, knob, label in the bottom 10 pixels, value above the centre.
void DessineBoutonValeur(const Rect* r, int32_t value, int32_t lo, int32_t hi, const char* label, bool number) {
  DessineFondBouton(r, false);
  Rect bouton = *r;
  bouton.bottom = static_cast<int16_t>(r->bottom - 10);
  DessineImageRotatif(&bouton, value, lo, hi, PalettesActives());
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(8);
  ForeColor(kBlackColor);
  // Centred by taking half of what the label leaves free: from 0 to 50 with a label 30 wide, the
  // text starts at 10.
  MoveToDrawCString(static_cast<int16_t>((r->left + r->right - CStringWidth(label)) / 2),
                    static_cast<int16_t>(r->bottom - 2), label);
  // Without a score the caller passes -1 as the value and false here, so the -1 does not show as a
  // number.
  if (number) {
    char texte[16];
    std::snprintf(texte, sizeof texte, "%d", static_cast<int>(value));
    const int16_t centre = static_cast<int16_t>((bouton.top + bouton.bottom) / 2);
    ForeColor(kWhiteColor);
    MoveToDrawCString(static_cast<int16_t>((r->left + r->right - CStringWidth(texte)) / 2),
                      static_cast<int16_t>(centre + 3), texte);
    ForeColor(kBlackColor);
  }
}

void DessineItemJoueFenetre(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineItemJoue(item, &r);
}

void OuvreJoue(DialogPtr d) {
  // The knob pictures are made ready before the items that draw them are hooked up.
  PrepareImagesRotatifs();
  InstalleDessinItemsPalette(d, 2, 14, DessineItemJoueFenetre);
}

void IdleJoue(DialogPtr) { IdlePaletteJoue(); }
void MetAJourJoue(DialogPtr) { MetAJourPaletteJoue(); }

// Play and play view work on the root of the front document; the other buttons take the front
// document itself.
DocumentPartition* DocumentVue() { return GetDocumentRacine(DocumentDevant()); }

// Keeps a wind going for as long as the mouse button is held; the context is not needed.
bool SuiviBouton(void*) { return Button(); }

// The knob tracker hands back the context it was given, here the document whose value is turned.
void RappelVolume(void* context, int32_t value) { AppliqueVolumeBouton(static_cast<DocumentPartition*>(context), value); }
void RappelTempo(void* context, int32_t value) { AppliqueTempoBouton(static_cast<DocumentPartition*>(context), value); }

// The second button sets the volume of the metronome's two instruments by dragging; a plain click
// inverts the metronome. The score must not be null, which ClicJoue has checked.
void ClicMetronome(DialogPtr d, int16_t item, DocumentPartition* doc) {
  PartitionHandle score = ScoreDe(doc);
  ActiveDocument(doc, nullptr);
  if (IsSecondButtonDown()) {
    (*score)->metronomeActif = 1;
    InstrumentRecord* inst = (*score)->instruments;
    const int16_t mesure = (*score)->instrumentCloche, temps = (*score)->instrumentClic;
    // The instrument numbers stored in the score may point to no instrument, for example when
    // negative; such a one is passed over for reading and writing.
    auto valide = [&](int16_t i) { return inst != nullptr && i >= 0 && i < (*score)->instrumentCount; };
    // The drag starts from the volume of instrumentCloche, or from 64 when there is none, and both
    // instruments then receive the same value.
    int16_t v = valide(mesure) ? ValeurBornee(inst[mesure].Volume, 0, 127) : int16_t{64};
    auto ecrit = [&] {
      for (int16_t i : {mesure, temps})
        if (valide(i)) EcritMixageInstrument(&inst[i], 0, v);
    };
    // Written once before any movement, so a short click with the second button already brings
    // both instruments to one volume.
    ecrit();
    Point avant{};
    GetMouse(&avant);
    while (IsSecondButtonDown()) {
      if (d != nullptr) DessineJaugeItem(d, item, v);
      Point p = avant;
      TrackUntilRelease(&p);
      // Vertical positions grow downwards, so a smaller v is a move up. Each move counts 5
      // whatever its distance: 64 becomes 69 after one move up, and 125 stops at 127.
      if (p.v < avant.v) v = ValeurBornee(v + 5, 0, 127);
      else if (p.v > avant.v) v = ValeurBornee(v - 5, 0, 127);
      avant = p;
      ecrit();
    }
    return;
  }
  const int16_t choix = AskChoiceOrDefault(1);
  (*score)->metronomeActif = (*score)->metronomeActif != 0 ? 0 : 1;
  if (choix == 1) DialogueMetronome(doc);
  RedessineJoue(kPalJoueMetronome);
  // The player is told only when a score is playing; otherwise the stored flag is enough for the
  // next start.
  if (GetPartitionJouee() != nullptr) ActualiseMetronomeEnLecture(GetPartitionJouee());
}

// The cases that return leave the copies in the user palettes alone, because nothing they show was
// changed; those that break reach the update at the end.
void ClicJoue(DialogPtr d, int16_t item) {
  if (item < kPalJoueForward || item > 14) return;
  DocumentPartition* doc = GetDocumentDevant();
  PartitionHandle score = ScoreDe(doc);
  switch (item) {
    case kPalJouePlay: {
      DocumentPartition* racine = DocumentVue();
      if (racine == nullptr || racine->currentScore == nullptr) return;
      // Play has three uses: a drag with the second button sets the general volume, a click during
      // play stops it, and a click at rest starts it.
      if (IsSecondButtonDown()) {
        RegleValeurBoutonDroit(d, 2, racine, nullptr);
      } else if (GetModeJoue() != 0) {
        StoppeLecture(1, 0);
      } else {
        // Mode 1 is what DessineItemJoue draws as pressed; it is set before the wait for the mouse
        // and taken back through StoppeLecture if the start fails.
        SetModeJoue(1);
        WaitMouseRelease();
        // Play does not continue from a pause. TogglePlayPause is the path that uses the held
        // position.
        racine->positionLectureTenue = 0;
        if (!LanceAvecPreferences(racine)) StoppeLecture(1, 0);
      }
      racine->positionLectureTenue = 0;
      gJoue.enPause = nullptr;
      RedessineJoue(kPalJouePlay);
      RedessineJoue(kPalJouePause);
      break;
    }
    case kPalJouePause: TogglePlayPause(nullptr); break;
    case kPalJoueWind: {
      if (score == nullptr) return;
      Rect r{};
      if (d != nullptr) GetDialogItemRect(d, kPalJoueWind, &r);
      Point souris{};
      GetMouse(&souris);
      // A click in the top 16 pixels of the item winds forward, one below winds backward. With the
      // dock active this item only winds backward, and the forward item does the rest.
      const bool avant = !IsDockActive() && souris.v <= r.top + 16;
      // Places the position window 16 pixels above the item and centres its width of 160 on it,
      // hence the 80.
      Point p{static_cast<int16_t>(r.top - 16), static_cast<int16_t>((r.left + r.right) / 2 - 80)};
      // The item is in the palette's coordinates, while a new window needs those of the screen.
      LocalToGlobal(&p);
      // Returns only when the mouse button is released, by which time the play has been taken up
      // again.
      DefileLecture(doc, p, avant, SuiviBouton, nullptr);
      RedessineJoue(kPalJoueWind);
      RedessineJoue(kPalJouePlay);
      RedessineJoue(kPalJouePause);
      break;
    }
    case kPalJouePlayView: {
      DocumentPartition* racine = DocumentVue();
      if (racine == nullptr || racine->currentScore == nullptr) return;
      auto& vue = (*racine->currentScore)->fichier.IsPlayViewActive;
      vue = vue != 0 ? 0 : 1;
      RedessineJoue(kPalJouePlayView);
      ActualiseLectureSelection(racine->currentScore);
      break;
    }
    case kPalJouePlayRange: {
      if (score == nullptr) return;
      const int16_t mode = (*score)->playbackOptions[OptionModePlageLecture];
      // The modes go round 0, 1, 2, 0. Mode 2 needs more than one score in the document; with a
      // single one the round is 0, 1, 0.
      const int16_t suivant = mode == 0 ? 1 : mode == 1 && doc->scoreCount > 1 ? 2 : 0;
      (*score)->playbackOptions[OptionModePlageLecture] = static_cast<uint8_t>(suivant);
      RedessineJoue(kPalJouePlayRange);
      ActualiseLectureSelection(score);
      break;
    }
    case kPalJoueLoop:
      // While recording the loop stays as the recording palette set it; DessineItemJoue draws the
      // button inactive under the same condition.
      if (score == nullptr || IsMidiRecording() || IsAudioRecording()) return;
      (*score)->playbackOptions[OptionBoucleLecture] = (*score)->playbackOptions[OptionBoucleLecture] != 0 ? 0 : 1;
      RedessineJoue(kPalJoueLoop);
      MajBoucleLecture(score);
      break;
    case kPalJoueMetronome:
      if (score == nullptr) return;
      ClicMetronome(d, item, doc);
      break;
    case kPalJoueGeneralVolume: {
      if (score == nullptr) return;
      if (IsDockActive() || GetExtraClicks() == 1) return;  // the output dialog is not built
      Rect r{};
      if (d != nullptr) GetDialogItemRect(d, kPalJoueGeneralVolume, &r);
      if (SuitSourisRotatif(&r, 0, 127, doc, RappelVolume)) ActiveDocument(doc, nullptr);
      break;
    }
    case kPalJoueTempo: {
      if (score == nullptr) return;
      Rect r{};
      if (d != nullptr) GetDialogItemRect(d, kPalJoueTempo, &r);
      // The range 10 to 300 appears again where the knob is drawn and in AppliqueTempoBouton. The
      // three must agree, or the knob shows a value that is not the one stored.
      if (SuitSourisRotatif(&r, 10, 300, doc, RappelTempo)) ActiveDocument(doc, nullptr);
      break;
    }
    case kPalJoueKaraoke:
      if (score == nullptr || !APorteeParolesKaraoke(doc)) return;
      FenetreKaraoke(doc, false, true, true);
      break;
    case kPalJoueJukebox:
      if (IsJukeboxOuvert()) FermeJukeBox(); else DoOuvreJukeBox("", false);
      if (d != nullptr) InvalItem(d, kPalJoueJukebox);
      break;
    case kPalJoueRhythms:
    case kPalJoueAccompaniments: {
      if (score == nullptr) return;
      // One reference stands for either option, so both buttons share the toggle. The flag is
      // inverted before RelanceLecture gets the score.
      uint8_t& flag =
          (*score)->playbackOptions[item == kPalJoueRhythms ? OptionRythmesActifs : OptionAccompagnementsActifs];
      flag = flag != 0 ? 0 : 1;
      RedessineJoue(item);
      RelanceLecture(score);
      break;
    }
    case kPalJoueForward:
      // The point matters only without the dock; RectFenetreDefilement then moves the window from
      // the corner into the screen.
      if (score != nullptr) DefileLecture(doc, Point{0, 0}, true, SuiviBouton, nullptr);
      break;
    default: break;
  }
  UpdateUserPaletteItems(kPalJoue);
}

// Indexed by the item number itself; the two zeros fill the places of 0 and 1, which AideJoue does
// not ask for.
constexpr int16_t kAidesJoue[15] = {0, 0, 38, 124, 125, 280, 39, 40, 41, 46, 321, 186, 109, 43, 42};

void AideJoue(DialogPtr, int16_t item) {
  if (item >= 2 && item <= 14) AfficheAideItem(kAidesJoue[item]);
}

// The position window of the wind: moved inside the screen that holds its point.
Rect RectFenetreDefilement(Point where) {
  // Starts 160 wide and 16 high at the point, then is pushed inside each edge in turn.
  Rect r{where.v, where.h, static_cast<int16_t>(where.v + 16), static_cast<int16_t>(where.h + 160)};
  Rect ecran{};
  EcranDuPoint(&r, &ecran);
  // An empty screen rectangle means no limits are known, and the window stays at the point.
  if (ecran.right > ecran.left) {
    // With a screen ending at 1024 and a point at 1000, the right edge is 1160 and moves by -140
    // to 1020. The left edge is tested afterwards and so wins when both cannot fit.
    if (r.right >= ecran.right - 3) OffsetRect(&r, static_cast<int16_t>(ecran.right - 4 - r.right), 0);
    if (r.left <= ecran.left + 3) OffsetRect(&r, static_cast<int16_t>(ecran.left + 4 - r.left), 0);
    if (r.bottom >= ecran.bottom - 3) OffsetRect(&r, 0, static_cast<int16_t>(ecran.bottom - 4 - r.bottom));
    if (r.top <= ecran.top + 18) OffsetRect(&r, 0, static_cast<int16_t>(ecran.top + 19 - r.top));
  }
  return r;
}

// The whole window is erased for each text, so a shorter one leaves nothing of the longer one
// before it.
void DessineTexteDefilement(WindowPtr fenetre, const char* texte) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&fenetre->port);
  const RGBColor fond{0xFFFF, 0xF96D, 0xC7AC}, encre{0, 0x8000, 0};
  RGBBackColor(&fond);
  Rect r = fenetre->port.portRect;
  EraseRect(&r);
  RGBForeColor(&encre);
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(9);
  MoveToDrawCString(static_cast<int16_t>((r.left + r.right - CStringWidth(texte)) / 2), static_cast<int16_t>(r.bottom - 4),
                    texte);
  // Black on white is put back while the window's port is still current, because colours belong to
  // the port.
  ForeColor(kBlackColor);
  BackColor(kWhiteColor);
  SetPort(saved);
}

// The wind's text in the dock's message area (kept for the palette's next look).
void TexteDockDefilement(const char* texte) {
  std::snprintf(gJoue.texteDock, sizeof gJoue.texteDock, "%s", texte);
  TexteDock(GetDockWindow(), texte);
}

}  // namespace

void InstallePaletteJoue() {
  CreePalette(kPalJoue, "Joue", 1, 1, 0, 1, 1, OuvreJoue, IdleJoue, nullptr, MetAJourJoue, ClicJoue, AideJoue, nullptr,
              nullptr, nullptr, EtatItemJoue);
  // The new mode is not used: DessineItemJoue asks GetModeJoue itself. This keeps play and pause
  // right when the player starts or stops on its own.
  SetRappelModeJoue([](int16_t) {
    RedessineJoue(kPalJouePlay);
    RedessineJoue(kPalJouePause);
    UpdateUserPaletteItems(kPalJoue);
  });
}

void DessineItemJoue(int16_t item, const Rect* r) {
  if (r == nullptr) return;
  // The document taken by MetAJourPaletteJoue, not the front one, so all buttons show the same
  // document even while the front one is loading.
  DocumentPartition* doc = gJoue.document;
  PartitionHandle score = ScoreDe(doc);
  const bool actives = PalettesActives();
  const bool montre = score != nullptr;
  // Most buttons are active only with the palettes enabled and a score to act on; the jukebox
  // needs just the first.
  const bool ok = actives && montre;
  const int16_t mode = GetModeJoue();
  switch (item) {
    case kPalJouePlay: DessineBouton(r, mode == 1 ? 134 : 135, mode == 1, ok); break;
    case kPalJouePause: {
      // A held position overrides the play mode: the picture then alternates between 139 and 137
      // with phasePause. Otherwise 139 stands for playing and 136 for rest.
      int16_t pict = mode == 1 ? 139 : 136;
      if (montre && doc->positionLectureTenue != 0) pict = gJoue.phasePause != 0 ? 139 : 137;
      gJoue.picturePause = pict;
      DessineBouton(r, pict, false, ok);
      break;
    }
    case kPalJoueWind: {
      const int16_t milieu = static_cast<int16_t>((r->top + r->bottom) / 2);
      const Rect haut{r->top, r->left, milieu, r->right}, bas{milieu, r->left, r->bottom, r->right};
      // The two halves are drawn as separate buttons, and only the half of the running direction
      // changes its picture.
      DessineBouton(&haut, gJoue.defilement && gJoue.defilementAvant ? 341 : 140, false, ok);
      DessineBouton(&bas, gJoue.defilement && !gJoue.defilementAvant ? 342 : 141, false, ok);
      break;
    }
    case kPalJouePlayView: {
      DocumentPartition* racine = DocumentVue();
      PartitionHandle s = ScoreDe(racine);
      const bool vue = s != nullptr && racine->currentView >= -1 && (*s)->fichier.IsPlayViewActive != 0;
      DessineBouton(r, vue ? 158 : 157, false, actives && s != nullptr);
      break;
    }
    case kPalJouePlayRange: {
      const int16_t m = montre ? (*score)->playbackOptions[OptionModePlageLecture] : 0;
      // Modes 0 to 2 give pictures 142 to 144; any other stored value draws nothing.
      if (m <= 2) DessineBouton(r, static_cast<int16_t>(142 + m), false, ok);
      break;
    }
    case kPalJoueLoop: {
      const bool boucle = montre && (*score)->playbackOptions[OptionBoucleLecture] != 0;
      DessineBouton(r, boucle ? 146 : 145, false, ok && !IsMidiRecording() && !IsAudioRecording());
      break;
    }
    case kPalJoueMetronome: {
      // Without a score the button shows the picture for on, but neither pressed nor active.
      const bool on = !montre || (*score)->metronomeActif != 0;
      DessineBouton(r, on ? 147 : 148, montre && on, ok);
      break;
    }
    case kPalJoueGeneralVolume:
      DessineBoutonValeur(r, montre ? GetVolumeGeneral(doc) : -1, 0, 127, GetChaineListeBrute(1140, 1), montre);
      break;
    case kPalJoueTempo: DessineBoutonValeur(r, montre ? (*score)->tempo : -1, 10, 300, "Tempo", montre); break;
    case kPalJoueKaraoke: {
      // The staves are counted only once the document has finished loading; until then the button
      // shows the plain picture.
      const bool karaoke = montre && doc->loading == 0 && CountSelectedStaves(score) > 0;
      DessineBouton(r, karaoke ? 150 : 151, false, ok);
      break;
    }
    case kPalJoueJukebox: DessineBouton(r, 152, IsJukeboxOuvert(), actives); break;
    case kPalJoueRhythms:
    case kPalJoueAccompaniments: {
      const int index = item == kPalJoueRhythms ? OptionRythmesActifs : OptionAccompagnementsActifs;
      const bool on = !montre || (*score)->playbackOptions[index] != 0;
      const int16_t base = item == kPalJoueRhythms ? 153 : 155;
      // The picture for off follows the one for on: 153 and 154 for the rhythms, 155 and 156 for
      // the accompaniments.
      DessineBouton(r, on ? base : static_cast<int16_t>(base + 1), montre && on, ok);
      break;
    }
    default: break;
  }
}

// Chooses by the document's state: a held position goes on, a playing document pauses, and one at
// rest starts with the user's preferences.
void TogglePlayPause(DocumentPartition* doc) {
  if (doc == nullptr) doc = GetDocumentDevant();
  if (doc == nullptr || doc->currentScore == nullptr) return;
  if (doc->positionLectureTenue != 0) {
    // All three must hold for a true resume: the pause was made here, the document is still
    // current, and the change bracket is still open. If one fails, the player no longer stands
    // waiting and play has to be started from the position.
    if (gJoue.enPause == doc && EstPartitionCourante(doc) && GetNiveauBlocageMaj() > 0) {
      // Resume: the held notes sound again and the player goes on from where it stood.
      gJoue.enPause = nullptr;
      RelanceNotesEnCours();
      // Closes the bracket opened by the pause below; the two calls must stay paired for the
      // player to move again.
      FinBlocageMaj(doc->currentScore);
      doc->positionLectureTenue = 0;
    } else {
      // A position held after a wind or a seek: play from there.
      gJoue.enPause = nullptr;
      JoueDepuisPositionTenue(doc);
    }
  } else if (EstPartitionCourante(doc)) {
    // Pause: the player stands still at the position (the change bracket holds it) and the
    // sounding notes are cut.
    doc->positionLectureTenue = std::max<int32_t>(1, GetPositionLecture());
    // Opened after the position has been read and before the notes are cut, so the player does not
    // move on in between.
    DebutBlocageMaj(doc->currentScore);
    CoupeNotesEnCours();
    CoupeNotesMidi(doc->currentScore);
    gJoue.enPause = doc;
    gJoue.phasePause = 1;
    gJoue.prochainePause = 0;
  } else if (!LanceAvecPreferences(doc)) {
    StoppeLecture(1, 0);
  }
  RedessineJoue(kPalJouePlay);
  RedessineJoue(kPalJouePause);
  UpdateUserPaletteItems(kPalJoue);
}

// Moves the held position by one step and lengthens the step for the next call, which makes the
// wind faster. From 10000 forward with step 4000 the position becomes 14000, the step 4008, and
// the next position 18008. The step stops growing once it reaches 20000.
int32_t PasDefilementLecture(DocumentPartition* doc, bool forward, int32_t* step) {
  const int64_t p = static_cast<int64_t>(doc->positionLectureTenue) + (forward ? *step : -*step);
  // The sum is made in 64 bits and then limited, so a wind stops at 0 or at the largest 32-bit
  // position instead of wrapping round.
  const int32_t position = static_cast<int32_t>(std::clamp<int64_t>(p, 0, INT32_MAX));
  doc->positionLectureTenue = position;
  if (*step < 20000) *step += 8;
  return position;
}

void TexteDefilementLecture(DocumentPartition* doc, int32_t position, char* out, int32_t size) {
  PartitionHandle score = ScoreDe(doc);
  if (score == nullptr || size <= 0) {
    // The buffer gets an empty text when there is no score; with a size of 0 or less it is not
    // touched at all.
    if (size > 0) out[0] = 0;
    return;
  }
  // Negative times and measures are shown as 0. Measures count from 0 inside: index 4 of 32 at
  // 83500 ms reads "5/32 (1 mn 23 sec)".
  const int32_t ms = std::max(0, TicksEnMillisecondes(score, position, 1));
  const int32_t mesure = std::max(0, GetMesureAtTemps(score, MapTemps(score, position)));
  std::snprintf(out, static_cast<size_t>(size), "%d/%d (%d mn %d sec)", mesure + 1, (*score)->measureCount, ms / 60000,
                (ms % 60000) / 1000);
}

// Winds until suivi answers false, then plays from the position reached. It keeps control the
// whole time, polling events itself, and needs a document with a score and a callback.
void DefileLecture(DocumentPartition* doc, Point where, bool forward, SuiviDefilement suivi, void* argument) {
  if (doc == nullptr || doc->currentScore == nullptr || suivi == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // Read before the stop, while the player still has a position. At least 1, because 0 means that
  // no position is held. A document that is not playing winds from the position it already holds.
  if (EstPartitionCourante(doc)) doc->positionLectureTenue = std::max<int32_t>(1, GetPositionLecture());
  StoppeLecture(1, 0);
  gJoue.enPause = nullptr;
  const bool dock = IsDockActive();
  WindowPtr fenetre = nullptr;
  // With the dock no window is made; the position goes to the dock's message area.
  if (!dock) {
    const Rect bornes = RectFenetreDefilement(where);
    fenetre = CreateNewWindow(&bornes, 2, false, 0);
    if (fenetre != nullptr) IxelShowWindow(fenetre);
  }
  int32_t pas = 0;
  bool premier = true;
  char dernier[64] = "";
  for (;;) {
    const uint32_t debut = HeureJoue();
    if (!dock && premier) {
      gJoue.defilement = true;
      gJoue.defilementAvant = forward;
      RedessineJoue(kPalJoueWind);
      pas = 4000;
    }
    premier = false;
    const int32_t position = PasDefilementLecture(doc, forward, &pas);
    char texte[64];
    TexteDefilementLecture(doc, position, texte, sizeof texte);
    // The text is drawn only when it differs from the last one, since many steps fall within the
    // same second and measure.
    if (std::strcmp(texte, dernier) != 0) {
      if (dock) {
        TexteDockDefilement(texte);
      } else if (fenetre != nullptr) {
        DessineTexteDefilement(fenetre, texte);
      }
      std::snprintf(dernier, sizeof dernier, "%s", texte);
    }
    // The shown position follows the wind as long as no score is playing.
    if (GetPartitionJouee() == nullptr) DeplacePositionLecture(doc, 0, position);
    PollPendingEvent();
    // Holds each round until the clock has moved, which sets the speed of the wind. With a
    // replaced clock there is no wait, since such a clock need not advance by itself and the loop
    // could then hang.
    if (gJoue.horloge == nullptr)
      while (HeureJoue() == debut) PollEventsAndDelay(1);
    // Asked at the end of the round, so even a very short click moves by one step.
    if (!suivi(argument)) break;
  }
  if (fenetre != nullptr) DisposeWindow(fenetre);
  // Cleared before the redraw below, or the wind button would keep its pressed half.
  gJoue.defilement = false;
  JoueDepuisPositionTenue(doc);
  if (!dock) {
    RedessineJoue(kPalJoueWind);
    RedessineJoue(kPalJouePlay);
    RedessineJoue(kPalJouePause);
  }
  SetPort(saved);
}

// Shows another play picture for a moment, then lets RedessineJoue bring back the one for the
// current mode. Does nothing unless the palette is open.
void FlashBoutonLecture() {
  PaletteRecord* p = TrouvePalette(kPalJoue);
  if (p == nullptr || p->Fenetre == nullptr || !IsPaletteOuverte(kPalJoue)) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&p->Fenetre->window.port);
  Rect r{};
  GetDialogItemRect(p->Fenetre, 2, &r);
  DessineBouton(&r, 133, true, true);
  // Put back before the events are polled, because what they trigger may draw in other windows.
  SetPort(saved);
  PollEventsAndDelay(10);
  RedessineJoue(kPalJouePlay);
}

DocumentPartition* GetDocumentPaletteJoue() { return gJoue.document; }

void MetAJourPaletteJoue() {
  DocumentPartition* doc = GetDocumentDevant();
  // A loading document is not taken yet, and the former one stays shown; IdlePaletteJoue comes
  // back to it. The document already shown needs no redraw.
  if (doc != nullptr && (doc->loading != 0 || doc == gJoue.document)) return;
  if (doc == nullptr && gJoue.document == nullptr) return;
  gJoue.document = doc;
  // The jukebox button, item 12, is not in the list: its picture does not depend on the document.
  if (IsPaletteOuverte(kPalJoue))
    for (int16_t item : {2, 3, 4, 6, 7, 8, 9, 10, 11, 5, 13, 14}) RedessineItemPalette(kPalJoue, item);
  UpdateUserPaletteItems(kPalJoue);
}

void IdlePaletteJoue() {
  // A document that was busy when it came to the front is taken once it is ready.
  if (GetDocumentDevant() != gJoue.document) MetAJourPaletteJoue();
  DocumentPartition* doc = gJoue.document;
  if (doc == nullptr || doc->positionLectureTenue == 0) return;
  const uint32_t maintenant = HeureJoue();
  // The picture changes about once a second with TickCount: a change at 1000 sets 1060, and the
  // next comes at 1061 at the earliest.
  if (gJoue.prochainePause >= maintenant) return;
  gJoue.phasePause = gJoue.phasePause != 0 ? 0 : 1;
  gJoue.prochainePause = maintenant + 60;
  RedessineJoue(kPalJouePause);
}

// Answers for the front document directly, unlike the drawing, which uses the one kept in gJoue.
int16_t EtatItemJoue(int16_t item) {
  DocumentPartition* doc = GetDocumentDevant();
  PartitionHandle score = ScoreDe(doc);
  if (score == nullptr) return 0;
  switch (item) {
    case kPalJouePlay: return GetModeJoue() == 1 ? 1 : 0;
    case kPalJouePause: return doc->positionLectureTenue > 0 ? 1 : 0;
    case kPalJouePlayRange: {
      const int16_t m = (*score)->playbackOptions[OptionModePlageLecture];
      // Range modes 0, 1 and 2 give the states 0, 2 and 3; 1 is not used for this item.
      return m <= 0 ? 0 : static_cast<int16_t>(m + 1);
    }
    case kPalJoueLoop: return (*score)->playbackOptions[OptionBoucleLecture] != 0 ? 1 : 0;
    case kPalJoueMetronome: return (*score)->metronomeActif != 0 ? 1 : 0;
    case kPalJoueRhythms: return (*score)->playbackOptions[OptionRythmesActifs] != 0 ? 1 : 0;
    case kPalJoueAccompaniments: return (*score)->playbackOptions[OptionAccompagnementsActifs] != 0 ? 1 : 0;
    default: return 0;
  }
}

bool SourisSurBoutonLecture() {
  PaletteRecord* p = TrouvePalette(kPalJoue);
  if (p == nullptr || p->Fenetre == nullptr || !IsPaletteOuverte(kPalJoue)) return false;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // GetMouse answers in the coordinates of the current port, so the palette's port must be set for
  // the point to be comparable with the item's rectangle.
  SetPort(&p->Fenetre->window.port);
  Point souris{};
  GetMouse(&souris);
  Rect r{};
  GetDialogItemRect(p->Fenetre, 2, &r);
  SetPort(saved);
  return PtInRect(souris, &r);
}

uint8_t GetMetronomeActif(DocumentPartition* doc) {
  PartitionHandle s = ScoreDe(doc);
  return s != nullptr ? (*s)->metronomeActif : 0;
}

// Does the same as the click but with a given value, and hands the player the score once the flag
// is stored.
void SetMetronomeActif(DocumentPartition* doc, uint8_t on) {
  PartitionHandle s = ScoreDe(doc);
  if (s == nullptr) return;
  (*s)->metronomeActif = on;
  RedessineJoue(kPalJoueMetronome);
  ActualiseMetronomeEnLecture(s);
  UpdateUserPaletteItems(kPalJoue);
}

int16_t GetModeSelectionLecture(DocumentPartition* doc) {
  PartitionHandle s = ScoreDe(doc);
  return s != nullptr ? (*s)->playbackOptions[OptionModePlageLecture] : 0;
}

// The mode is limited to what the button can draw: 5 becomes 2 and -1 becomes 0.
void SetModeSelectionLecture(DocumentPartition* doc, int16_t mode) {
  PartitionHandle s = ScoreDe(doc);
  if (s == nullptr) return;
  (*s)->playbackOptions[OptionModePlageLecture] = static_cast<uint8_t>(std::clamp<int16_t>(mode, 0, 2));
  RedessineJouePuisCopies(6);
  ActualiseLectureSelection(s);
}

// A document without a score answers 0, the same as a loop that is off.
uint8_t GetBoucleLectureDocument(DocumentPartition* doc) {
  PartitionHandle s = ScoreDe(doc);
  return s != nullptr ? (*s)->playbackOptions[OptionBoucleLecture] : 0;
}

// Any nonzero value is stored as 1. The button and its copies are redrawn before the player is
// told through MajBoucleLecture.
void SetBoucleLectureDocument(DocumentPartition* doc, uint8_t on) {
  PartitionHandle s = ScoreDe(doc);
  if (s == nullptr) return;
  (*s)->playbackOptions[OptionBoucleLecture] = on != 0 ? 1 : 0;
  RedessineJouePuisCopies(7);
  MajBoucleLecture(s);
}

namespace {
// Only switches an option on. When it is already on nothing is redrawn, and unlike a click this
// does not call RelanceLecture.
void ActiveOption(DocumentPartition* doc, int index, int16_t item) {
  PartitionHandle s = ScoreDe(doc);
  if (s == nullptr || (*s)->playbackOptions[index] != 0) return;
  (*s)->playbackOptions[index] = 1;
  RedessineJouePuisCopies(item);
}
}  // namespace

void ActiveAccompagnements(DocumentPartition* doc) { ActiveOption(doc, OptionAccompagnementsActifs, 14); }
void ActiveRythmes(DocumentPartition* doc) { ActiveOption(doc, OptionRythmesActifs, 13); }
void RedessineBoutonBoucle() { RedessineJouePuisCopies(7); }
void RedessineBoutonPause() { RedessineJouePuisCopies(3); }
void RedessineBoutonJoueVue() { RedessineJouePuisCopies(5); }
void RedessineBoutonRythmes() { RedessineJouePuisCopies(13); }
void RedessineBoutonAccompagnements() { RedessineJouePuisCopies(14); }
void RedessineBoutonJukebox() { RedessineJouePuisCopies(12); }

// The general volume belongs to the document, not to the score. It is limited on reading too, so
// an odd stored value cannot reach the knob.
int16_t GetVolumeGeneral(DocumentPartition* doc) {
  return doc != nullptr ? ValeurBornee(doc->fichier.postTraitement.Volume, 0, 127) : int16_t{0};
}

// A change in a document the palette does not show needs no redraw.
void VolumeGeneralModifie(DocumentPartition* doc) {
  if (doc != nullptr && doc == gJoue.document) RedessineJoue(kPalJoueGeneralVolume);
}

void AppliqueVolumeBouton(DocumentPartition* doc, int32_t value) {
  if (doc == nullptr) return;
  doc->fichier.postTraitement.Volume = ValeurBornee(value, 0, 127);
  VolumeGeneralModifie(doc);
}

void AppliqueTempoBouton(DocumentPartition* doc, int32_t value) {
  PartitionHandle s = ScoreDe(doc);
  if (s == nullptr) return;
  // The old tempo has to be read before it is overwritten, because the tempo marks are adjusted
  // from it.
  const float ancien = GetTempoPartition(s);
  (*s)->tempo = ValeurBornee(value, 10, 300);
  AjusteMarquesTempo(s, ancien);
  TempoPartitionModifie(s);
}

void TempoAffiche(DocumentPartition* doc) {
  if (doc != nullptr && doc == gJoue.document) RedessineJoue(kPalJoueTempo);
}

// Adjusts a value while the second button is held, 5 for each move up or down. Without value it
// starts from the document's general volume; with value it starts there and writes back after each
// move. The document may be null, and then only the value is changed.
void RegleValeurBoutonDroit(DialogPtr dialog, int16_t item, DocumentPartition* doc, int16_t* value) {
  int16_t v = value != nullptr ? *value : GetVolumeGeneral(doc);
  Point avant{};
  GetMouse(&avant);
  while (IsSecondButtonDown()) {
    if (dialog != nullptr) DessineJaugeItem(dialog, item, v);
    Point p = avant;
    TrackUntilRelease(&p);
    if (p.v < avant.v) v = ValeurBornee(v + 5, 0, 127);
    else if (p.v > avant.v) v = ValeurBornee(v - 5, 0, 127);
    avant = p;
    if (value != nullptr) *value = v;
    if (doc != nullptr) AppliqueVolumeBouton(doc, v);
  }
  // Removes the gauge that the loop left on the button.
  if (dialog != nullptr) RedessineItem(dialog, item);
}

void DessineJaugeItem(DialogPtr dialog, int16_t item, int16_t value) {
  if (dialog == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&dialog->window.port);
  PenNormal();
  // The button is drawn again under the gauge, so nothing of the previous bar remains.
  RedessineItem(dialog, item);
  Rect r{};
  GetDialogItemRect(dialog, item, &r);
  Rect barre{static_cast<int16_t>(r.top + 4), static_cast<int16_t>(r.right - 8), static_cast<int16_t>(r.bottom - 4),
             static_cast<int16_t>(r.right - 2)};
  EraseRect(&barre);
  Rect plein = barre;
  // The height is multiplied before the division by 127 to keep whole-number precision. For a bar
  // from 4 to 68 the value 64 gives 64 * 64 / 127 = 32, so the fill starts at 36; 127 fills the
  // bar up to 4.
  plein.top = static_cast<int16_t>(barre.bottom - (barre.bottom - barre.top) * std::clamp<int16_t>(value, 0, 127) / 127);
  const RGBColor vert{0, 0xC000, 0};
  RGBForeColor(&vert);
  PaintRect(&plein);
  ForeColor(kBlackColor);
  FrameRect(&barre);
  SetPort(saved);
}

// Null goes back to TickCount. Any other clock also removes the wait between the steps of
// DefileLecture.
void SetHorlogePaletteJoue(uint32_t (*clock)()) { gJoue.horloge = clock; }
int16_t GetDernierePicturePause() { return gJoue.picturePause; }


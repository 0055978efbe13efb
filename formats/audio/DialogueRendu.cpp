/*
 * Asks for the options of an audio render, then keeps the same window open as the render's
 * progress display. DemandeOptionsRendu builds the dialog through DialogueRenduAudio, runs its
 * loop on a copy of the options and hands that copy back on OK. During the render MontreBoutonStop
 * turns the window into a display, SetTotalRendu gives the bar its full value, ProgressionRendu is
 * called repeatedly and answers whether to go on, and FermeDialogueRendu ends it. The functions
 * share gDlg, so one such dialog exists at a time.
 */
#include "formats/audio/DialogueRendu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/editing/Editing.h"
#include "engine/synth/Synthe.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/EcrituresAudio.h"
#include "engine/devices/SortiePcm.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/editing/LignesParoles.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/prefs/Interruption.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/dialogs/samples/ImportFichiersSon.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kDialogueRendu = 1071;
constexpr int16_t kMenuExport = 136;
constexpr int16_t kRenduListeFrequences = 108;
constexpr int16_t kRenduListeDispositions = 1147;
constexpr int16_t kListeQualites = 6200;
constexpr int16_t kListeID3 = 6206;
// The window's full size, from which Raccourcit takes off the rows that a kind does not use.
constexpr int16_t kLargeur = 460, kHauteur = 464;
constexpr int32_t kDureeMax = 100000;

enum : int16_t {
  kRenOK = 1, kRenAnnuler = 2, kRenEtiqFrequence = 3, kRenFrequence = 4, kRenEtiqTaille = 5, kRenUniteTaille = 6,
  kRenTaille = 7, kRenEtiqDisposition = 8, kRenEtiqQualite = 9, kRenDisposition = 10, kRenEtiqEcrit = 11,
  kRenEcrit = 12, kRenEstimation = 13, kRenVolume = 16, kRenBarre = 17, kRenQualite = 18, kRenStricte = 19,
  kRenNormalise = 20, kRenAvant = 21, kRenApres = 22, kRenDecompte = 23, kRenEtiqID3 = 24, kRenID3 = 25,
  kRenParoles = 26, kRenParolesSync = 27, kRenMontreFichier = 28, kRenLibelleDecompte = 31,
};
// The top of the quality row, and the height of the three format rows above it.
constexpr int16_t kHautQualite = 98, kRangsFormat = 84;

struct EtatDialogueRendu {
  DialogPtr dialogue = nullptr;
  // What the value given to ProgressionRendu counts up to; the bar stays empty while this is 1024
  // or less.
  int64_t total = 0;
  int32_t kind = 0;
  PartitionHandle score = nullptr;
  ReglagesDigit format{};  // what the format pop-ups edit
  // The working copy: the caller's record receives it on OK and is untouched on Cancel.
  OptionsRendu options{};
  // Stays set once Stop was clicked, so later progress calls keep answering false; the next
  // opening clears it.
  bool stop = false;
  bool paroles = false;  // an MP3 of a score with a staff that can sing lyrics
};
EtatDialogueRendu gDlg;
// The window is closed before its pointer is dropped, as nothing else here keeps it.
void ResetDialogueRendu() {
  if (gDlg.dialogue != nullptr) FermeDialog(gDlg.dialogue);
  gDlg = EtatDialogueRendu{};
}
[[maybe_unused]] const bool kDialogueRenduReset = RegisterStateReset(StateLayer::kUpper, ResetDialogueRendu);

// The entry of menu 136 that names the kind.
int16_t ItemMenuType(int32_t kind) {
  switch (kind) {
    case kTypeAudioAiff: return 19;
    case kTypeAudioWav: return 18;
    case 17: return 21;
    case kTypeAudioBrut: return 17;
    case kTypeAudioMp3: return 20;
    case kTypeAudioOgg: return 22;
    default: return 0;
  }
}

// "%ld.%ld": the KiB, then the hundreds of the bytes left over.
void TexteTaille(int64_t n, char* out, size_t size) {
  std::snprintf(out, size, "%lld.%lld", static_cast<long long>(n / 1024), static_cast<long long>((n % 1024) / 100));
}

int16_t EntreeFrequenceRendu(uint32_t code) {
  static const int32_t kHz[] = {11025, 22050, 44100, 48000, 96000};
  const int32_t hz = FrequenceDepuisCode(code);
  for (int16_t i = 0; i < 5; ++i)
    if (kHz[i] == hz) return static_cast<int16_t>(i + 1);
  // A rate outside the table shows as entry 3, 44100.
  return 3;
}

void DessineFrequenceRendu(DialogPtr d, int16_t item) {
  DessineItemPopup(d, item, GetChaineListe(kRenduListeFrequences, EntreeFrequenceRendu(gDlg.format.sampleRate)));
}
void DessineTailleRendu(DialogPtr d, int16_t item) {
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", gDlg.format.bits);
  DessineItemPopup(d, item, texte);
}
void DessineDispositionRendu(DialogPtr d, int16_t item) {
  DessineItemPopup(d, item, GetChaineListe(kRenduListeDispositions, IndexDispositionHP(gDlg.format.SpeakerMask) + 1));
}
void DessineQualite(DialogPtr d, int16_t item) {
  DessineItemPopup(d, item, GetChaineListe(kListeQualites, static_cast<int16_t>(gDlg.options.QualiteExport + 1)));
}
void DessineID3(DialogPtr d, int16_t item) {
  // The setting runs from -1 to 3 and the list from 1 to 5, so entry = value + 2; a value out of
  // range counts as -1 and shows entry 1.
  const int32_t e = ReglagesGeneraux().id3Data;
  DessineItemPopup(d, item, GetChaineListe(kListeID3, static_cast<int16_t>((e >= 0 && e <= 3 ? e : -1) + 2)));
}

void DessineBarre(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  DessineCadreCreux(&r);
}

// Computed from the working options, so LitDurees has to run first for typed durations to count.
void MontreEstimation(DialogPtr d) {
  char texte[64];
  TexteTaille(EstimeOctetsRendu(gDlg.score, gDlg.options, gDlg.kind), texte, sizeof texte);
  SetTexteItem(d, kRenEstimation, texte);
}

// The durations typed so far, each kept within 0 to 100000.
void LitDurees(DialogPtr d, OptionsRendu* o) {
  o->DureeAvant = std::clamp(GetValTexteItemLong(d, kRenAvant), 0, kDureeMax);
  o->DureeApres = std::clamp(GetValTexteItemLong(d, kRenApres), 0, kDureeMax);
  // The limit of 999 also keeps the value within int16_t.
  o->NbMesuresMetronome = static_cast<int16_t>(std::clamp(GetValTexteItemLong(d, kRenDecompte), 0, 999));
}

// The window shrinks by dv pixels and its buttons move up with its bottom.
void Raccourcit(DialogPtr d, int16_t dv) {
  if (dv <= 0) return;
  DecaleItem(d, kRenOK, 0, static_cast<int16_t>(-dv));
  DecaleItem(d, kRenAnnuler, 0, static_cast<int16_t>(-dv));
  // The height is counted from the full size, not from the present one, so a second call would not
  // add to the first.
  IxelSizeWindow(&d->window, kLargeur, static_cast<int16_t>(kHauteur - dv), true);
}

// The lyrics check boxes show for an MP3 of a score with lyrics and a tag.
void MontreOptionsParoles(DialogPtr d) {
  const int32_t e = ReglagesGeneraux().id3Data;
  const bool montre = gDlg.paroles && e >= 0 && e <= 3;
  MontreItem(d, kRenParoles, montre);
  MontreItem(d, kRenParolesSync, montre);
}

bool PeutChanter(PorteeHandle staff) { return EstPorteeChantable(staff); }

// Redraws at once, outside the event loop, and leaves the current port as it was.
void Dessine(DialogPtr d) {
  GrafPtr avant = GetPort(nullptr);
  SetPort(reinterpret_cast<GrafPtr>(&d->window));
  UpdateDialog(d, nullptr);
  SetPort(avant);
}

}  // namespace

// Least form: the dialog is built for a document only (the sample-stream export does not use it
//   yet).
DialogPtr DialogueRenduAudio(DocumentPartition* doc, int32_t kind, OptionsRendu* options, int64_t estimate) {
  // A dialog left from an earlier render is closed first, since gDlg can hold just one.
  if (gDlg.dialogue != nullptr) FermeDialogueRendu();
  DialogPtr d = OuvreDialog(kDialogueRendu);
  if (d == nullptr) return nullptr;
  gDlg.dialogue = d;
  gDlg.kind = kind;
  gDlg.score = doc != nullptr ? doc->currentScore : nullptr;
  gDlg.stop = false;
  // With null options the dialog starts from what gDlg.options still holds.
  if (options != nullptr) gDlg.options = *options;
  const OptionsRendu& o = gDlg.options;
  // The live output settings fill the fields that the options lack; the rate, width and layout
  // then come from the options. It is a copy, so the pop-ups here do not touch the sound output.
  gDlg.format = *GetReglagesDigit();
  gDlg.format.sampleRate = o.SampleRate;
  gDlg.format.bits = o.NbBits;
  gDlg.format.SpeakerMask = MasqueSelonCanaux(o.Stereo);
  // Derives the channel fields from the mask just set.
  CanauxSelonMasque(&gDlg.format);
  SetDialogDefaultItem(d, kRenOK);
  SetDialogCancelItem(d, kRenAnnuler);
  if (MenuRef menu = GetMenuHandle(kMenuExport); menu != nullptr && ItemMenuType(kind) > 0) {
    char nom[256] = "";
    GetMenuItemTextUTF8(menu, ItemMenuType(kind), nom, sizeof nom);
    const size_t n = std::strlen(nom);
    // The menu entry's closing dots are dropped, so "Name..." adds "Name" to the window title.
    if (n >= 3 && std::strcmp(nom + n - 3, "...") == 0) nom[n - 3] = 0;
    SetWTitleUTF8(&d->window, (std::string(d->window.title) + nom).c_str());
  }
  DefAfficheItem(d, kRenFrequence, DessineFrequenceRendu);
  DefAfficheItem(d, kRenTaille, DessineTailleRendu);
  DefAfficheItem(d, kRenDisposition, DessineDispositionRendu);
  DefAfficheItem(d, kRenQualite, DessineQualite);
  DefAfficheItem(d, kRenID3, DessineID3);
  DefAfficheItem(d, kRenBarre, DessineBarre);
  const ReglagesGenerauxRecord& p = ReglagesGeneraux();
  // A negative volume means that the knob is not offered: it is created at 0, within its bounds,
  // and then hidden. A negative TailleStricte hides its check box in the same way.
  CreePotardItemBornes(d, kRenVolume, std::clamp<int32_t>(o.VolumeRendu, 0, 255), 0, 255);
  MontreItem(d, kRenVolume, o.VolumeRendu >= 0);
  SetValItem(d, kRenStricte, (o.TailleStricte & 0xFF) != 0 ? 1 : 0);
  MontreItem(d, kRenStricte, o.TailleStricte >= 0);
  SetValItem(d, kRenNormalise, o.NormaliseVolume ? 1 : 0);
  SetValItem(d, kRenMontreFichier, p.ShowResultFile ? 1 : 0);
  SetValTexteItemLong(d, kRenAvant, o.DureeAvant);
  SetValTexteItemLong(d, kRenApres, o.DureeApres);
  SetValTexteItemLong(d, kRenDecompte, o.NbMesuresMetronome);
  bool synchro = true, brutes = true;
  // The synchronised lyrics come first in this call, though their check box is the second one.
  GetOptionsParolesRendu(&synchro, &brutes);
  SetValItem(d, kRenParoles, brutes ? 1 : 0);
  SetValItem(d, kRenParolesSync, synchro ? 1 : 0);
  const bool mp3 = kind == kTypeAudioMp3;
  gDlg.paroles = mp3 && PartitionAParoles(doc);
  for (int16_t item : {kRenEtiqFrequence, kRenFrequence, kRenEtiqTaille, kRenUniteTaille, kRenTaille,
                       kRenEtiqDisposition, kRenDisposition})
    MontreItem(d, item, !mp3);
  // The quality pop-up serves the two compressed kinds. An MP3 hides the format rows, while an Ogg
  // file keeps both.
  MontreItem(d, kRenEtiqQualite, mp3 || kind == kTypeAudioOgg);
  MontreItem(d, kRenQualite, mp3 || kind == kTypeAudioOgg);
  MontreItem(d, kRenEtiqID3, mp3);
  MontreItem(d, kRenID3, mp3);
  MontreOptionsParoles(d);
  // An MP3 window loses 84 pixels for the format rows, and 60 more when there are no lyrics to
  // offer, so 144 in all. The other kinds lose 80.
  if (mp3) {
    // The rows of the hidden format pop-ups close up.
    for (int16_t i = kRenEtiqQualite; i <= kRenLibelleDecompte; ++i) {
      Rect r{};
      GetItemRect(d, i, &r);
      // Item numbers do not follow the positions in the window, so the top decides: an item at 98
      // or lower moves up by 84, and one above that stays.
      if (r.top >= kHautQualite) DecaleItem(d, i, 0, static_cast<int16_t>(-kRangsFormat));
    }
  }
  // The lyrics rows keep their room when the score has lyrics to offer.
  Raccourcit(d, static_cast<int16_t>(mp3 ? (gDlg.paroles ? 0 : 60) + kRangsFormat : 80));
  char texte[64];
  TexteTaille(estimate, texte, sizeof texte);
  SetTexteItem(d, kRenEstimation, texte);
  SetTexteItem(d, kRenEcrit, "0.0");
  return d;
}

DialogPtr GetDialogueRendu() { return gDlg.dialogue; }

void SetTotalRendu(int64_t total) { gDlg.total = total; }

// To be called once the options are settled. Cancel keeps its item number under the new text,
// which is how ProgressionRendu recognises a click on Stop.
void MontreBoutonStop() {
  DialogPtr d = gDlg.dialogue;
  if (d == nullptr) return;
  MontreItem(d, kRenOK, false);
  SetTexteItem(d, kRenAnnuler, "Stop!");
  // The bar and the two sizes stay active because they go on changing; the other controls are
  // dimmed, since the options are no longer read.
  for (int16_t item = 3; item <= kRenMontreFichier; ++item)
    if (item != kRenBarre && item != kRenEcrit && item != kRenEstimation) ActiveItem(d, item, 0);
  // The modal loop is not running during the render, so the change is drawn here and now.
  Dessine(d);
}

// Harmless when no dialog is open. With the pointer cleared, later progress calls do nothing and
// answer true.
void FermeDialogueRendu() {
  if (gDlg.dialogue != nullptr) FermeDialog(gDlg.dialogue);
  gDlg.dialogue = nullptr;
  gDlg.total = 0;
}

// False asks the render to stop. Without a dialog the answer is true, so a render that shows no
// window runs to its end.
bool ProgressionRendu(int16_t colour, int64_t value, int64_t bytes) {
  DialogPtr d = gDlg.dialogue;
  if (d == nullptr) return true;
  if (gDlg.stop || UserAbortRequested()) return false;
  // A click on Stop, or a key, is taken by one turn of the dialog.
  EventRecord e{};
  while (EventAvail(EventKindMask(mouseDown) | EventKindMask(keyDown), &e)) {
    const int16_t item = EtapeDialogue(d);
    if (item == kRenAnnuler) gDlg.stop = true;
    // An event that hits no item ends the loop, so that it does not hold up the render.
    if (item <= 0) break;
  }
  if (gDlg.stop) return false;
  GrafPtr avant = GetPort(nullptr);
  SetPort(reinterpret_cast<GrafPtr>(&d->window));
  Rect r{};
  GetItemRect(d, kRenBarre, &r);
  InsetRect(&r, 2, 2);
  // The test keeps the divisor total / 1024 at 1 or more. Both values are counted in KiB: with an
  // inside width of 200, a total of 1048576 and a value of 524288, the bar is 200 * 512 / 1024 =
  // 100 pixels wide. The minimum keeps a value beyond the total inside the frame.
  if (gDlg.total > 1024) {
    const int64_t largeur = r.right - r.left;
    const int64_t x = r.left + largeur * std::min(value / 1024, gDlg.total / 1024) / (gDlg.total / 1024);
    Rect plein = r;
    plein.right = static_cast<int16_t>(x);
    // The normalising pass in green, the writing pass in blue.
    const RGBColor vert{0x0000, 0xB000, 0x2000}, bleu{0x1000, 0x3800, 0xE000}, noir{0, 0, 0};
    RGBForeColor(colour == kCouleurRenduNormalisation ? &vert : &bleu);
    PaintRect(&plein);
    // The drawing colour goes back to black before the port is given back, or the next texts of
    // the dialog would take the bar's colour.
    RGBForeColor(&noir);
  }
  SetPort(avant);
  char texte[64];
  TexteTaille(bytes, texte, sizeof texte);
  SetTexteItem(d, kRenEcrit, texte);
  e = EventRecord{};
  // Looks at the queue without taking anything from it, so a waiting click is still there for the
  // next call.
  EventAvail(everyEvent, &e);
  return true;
}

bool DemandeOptionsRendu(DocumentPartition* doc, int32_t kind, OptionsRendu* options) {
  if (doc == nullptr || options == nullptr) return false;
  DialogPtr d = DialogueRenduAudio(doc, kind, options, EstimeOctetsRendu(doc->currentScore, *options, kind));
  if (d == nullptr) return false;
  // An alias of gDlg.options, which the drawing procedures and the estimate read; the caller's
  // record waits for OK.
  OptionsRendu& o = gDlg.options;
  ReglagesGenerauxRecord& p = ReglagesGeneraux();
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // Handled before the loop can end, since the staff choice may refuse the OK. With no tag to
    // hold the lyrics (-1) no staff is asked for, even if a box is checked.
    if (item == kRenOK && gDlg.paroles && ReglagesGeneraux().id3Data >= 0 &&
        (GetValItem(d, kRenParoles) != 0 || GetValItem(d, kRenParolesSync) != 0)) {
      // The lyrics staff is chosen first; no choice returns to the dialog.
      PorteeHandle choisie = nullptr;
      if (!ChooseStavesDialog(doc, false, PeutChanter, nullptr, &choisie) || choisie == nullptr) continue;
      SetPorteeParolesRendu(choisie);
    }
    if (item <= 0 || item == kRenOK || item == kRenAnnuler) break;
    switch (item) {
      case kRenFrequence:
      case kRenTaille:
      case kRenDisposition:
        if (item == kRenFrequence) ChoisitFrequence(&gDlg.format);
        else if (item == kRenTaille) ChoisitNbBits(&gDlg.format);
        else ChoisitDispositionHP(&gDlg.format);
        // The chooser has changed gDlg.format alone; the options must follow, because the estimate
        // and the render use them.
        o.SampleRate = gDlg.format.sampleRate;
        o.NbBits = gDlg.format.bits;
        o.Stereo = gDlg.format.stereo;
        InvalItem(d, item);
        break;
      case kRenVolume: o.VolumeRendu = std::clamp<int16_t>(GetShortPotardItem(d, item), 0, 255); break;
      case kRenQualite:
        // The release of the click that opened the pop-up is dropped first, as it would close it
        // again. The tag pop-up needs the same.
        FlushEvents(EventKindMask(mouseUp), 0);
        o.QualiteExport = ChoisitPopupListe6200(d, item, static_cast<int16_t>(o.QualiteExport), 4);
        break;
      case kRenStricte: o.TailleStricte = static_cast<int16_t>(InverseValItem(d, item) ? 1 : 0); break;
      case kRenNormalise:
        o.NormaliseVolume = static_cast<uint8_t>(InverseValItem(d, item) ? 1 : 0);
        // This choice is written to the preferences at once, as are the tag and the result file
        // boxes, so it remains after a Cancel. The durations are kept on OK alone.
        p.NormaliseVolume = o.NormaliseVolume;
        WriteSetupTheme();
        break;
      case kRenID3: {
        const int32_t e = p.id3Data >= 0 && p.id3Data <= 3 ? p.id3Data : -1;
        FlushEvents(EventKindMask(mouseUp), 0);
        const int16_t choix = PopupListeChaines(kListeID3, static_cast<int16_t>(e + 2));
        if (choix >= 1 && choix <= 5) {
          // The reverse of the entry above: entry 1 stores -1, no tag, and entry 5 stores 3.
          p.id3Data = choix - 2;
          WriteSetupTheme();
          InvalItem(d, item);
          // The lyrics boxes depend on the tag and appear or vanish with it.
          MontreOptionsParoles(d);
        }
        break;
      }
      case kRenParoles:
      case kRenParolesSync:
        InverseValItem(d, item);
        // Both flags are passed whichever box changed, as the call sets the pair.
        SetOptionsParolesRendu(GetValItem(d, kRenParolesSync) != 0, GetValItem(d, kRenParoles) != 0);
        break;
      case kRenMontreFichier:
        p.ShowResultFile = static_cast<uint8_t>(InverseValItem(d, item) ? 1 : 0);
        WriteSetupTheme();
        break;
      default: break;
    }
    // Done after any item, typed durations included, so that the estimate follows what the fields
    // show.
    LitDurees(d, &o);
    MontreEstimation(d);
  }
  if (item != kRenOK) {
    FermeDialogueRendu();
    return false;
  }
  // The loop ends before its own reading, so a duration typed just before OK is picked up here.
  LitDurees(d, &o);
  p.dureeAvantExportNumerique = o.DureeAvant;
  p.dureeApresExportNumerique = o.DureeApres;
  p.nbMesuresMetronomeExportNumerique = o.NbMesuresMetronome;
  p.TailleStricte = static_cast<uint8_t>(o.TailleStricte & 0xFF ? 1 : 0);
  WriteSetupTheme();
  *options = o;
  // The dialog is left open on purpose; FermeDialogueRendu closes it after the render.
  return true;
}

/*
 * Shows a score's lyrics in a dialog while the score plays, marking the sung syllable, with
 * controls for tempo, volume, transposition and text size. FenetreKaraoke fills the one shared
 * state gKar, opens the dialog and runs its loop until it is closed. Each turn MajKaraoke passes
 * the play position to the staves, and changed items are invalidated for redrawing. Clicks are
 * handled in the loop and keys in ToucheKaraoke, both through the same setters. Tempo and volumes
 * are changed in the score itself, so the opening values are kept and put back before gKar is
 * cleared.
 */
#include "engine/utils/DialoguesUtilitaires.h"
#include "jukebox/FenetreKaraoke.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/editing/LignesParoles.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "jukebox/PortJukebox.h"
#include "jukebox/ReglagesKaraoke.h"
#include "jukebox/SuiviKaraoke.h"
#include "jukebox/SuiviParoles.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// These values are passed as item numbers to GetItemRect, SetRectItem and the click switch, so
// they have to agree with the items of dialog kDialogueKaraoke.
enum : int16_t {
  kItemKarFermer = 1,
  kItemKarZone = 2,
  kItemKarParoles = 3,
  kItemKarDebut = 4,
  kItemKarTempo = 5,
  kItemKarBandePortee = 7,
  kItemKarTailleCar = 8,
  kItemKarPoigneeLigne = 9,
  kItemKarPoigneePortee = 10,
  kItemKarTransposition = 11,
  kItemKarVolume = 12,
  kItemKarSuivante = 13,
  kItemKarJoue = 14,
  kItemKarEnregistre = 15,
  kItemKarArret = 16,
  kItemKarEchelle = 17,
};

// A staff of the window: its following, and whether its lyrics are centred in the box.
struct PorteeKaraoke : KaraokePortee {
  // Kept for each staff, so the C key changes the current staff alone and a switch to another
  // staff brings back that one's own setting.
  bool centre = true;
};

// The state of the one window. It goes back to its defaults at each opening, on failure and at the
// close; the Handles in portees are not freed by that assignment, so LibereKaraoke has to run
// first whenever the list holds any.
struct EtatKaraoke {
  DialogPtr dialog = nullptr;
  DocumentPartition* doc = nullptr;
  std::vector<PorteeKaraoke> portees;
  // Index into portees. It is valid only while the list is not empty, which is why the functions
  // that use it test for that first.
  int16_t courante = 0;
  ReglagesKaraoke reglages{};
  int16_t tempo = 0;  // at opening
  int16_t transposition = 0;
  // Set by Escape or the stop button. It ends the loop and becomes the result of FenetreKaraoke.
  bool arret = false;
  Rect bandePortee{};  // the staff strip, empty when not shown
};
// The drawing procedures and the key filter are plain function pointers without a context
// argument, so they reach the window's data through this global.
EtatKaraoke gKar;
// The staff strip's scale (72 = 100 %), kept from window to window in memory only.
constexpr int16_t kEchelleBandeMin = 36, kEchelleBandeMax = 144;
// Not part of EtatKaraoke, so clearing gKar leaves it alone; ResetKaraoke sets it back by hand.
int16_t gEchelleBande = 72;

// The syllable tables belong to the entries of gKar.portees and are disposed here. The list is
// emptied at once, so a second call finds nothing to free.
void LibereKaraoke() {
  for (PorteeKaraoke& p : gKar.portees)
    if (p.syllables != nullptr) IxelDisposeHandle(p.syllables);
  gKar.portees.clear();
}

// The dialog is closed while the staves still exist, then the tables are freed, and only then is
// the state overwritten; overwriting first would lose both the dialog pointer and the Handles.
void ResetKaraoke() {
  if (gKar.dialog != nullptr) FermeDialog(gKar.dialog);
  LibereKaraoke();
  gKar = EtatKaraoke{};
  gEchelleBande = 72;
}
// The variable exists for its initializer, which registers the reset during static initialization;
// nothing reads its value.
[[maybe_unused]] const bool kKaraokeReset = RegisterStateReset(StateLayer::kUpper, ResetKaraoke);

// Read through the document at each call, so a pointer to the score is not kept here; null when no
// document is set.
PartitionHandle PartitionKar() { return gKar.doc != nullptr ? gKar.doc->currentScore : nullptr; }

// The staff's first lyrics line as one text, with its syllable map; false without lyrics.
bool PrepareParolesKar(PorteeHandle staff, PorteeKaraoke* p) {
  // Starts empty and is handed to AnalyseParoles. On success it passes to p and the caller has to
  // dispose it; on each false return after this point it is already disposed or was not obtained.
  Handle table = IxelNewHandle(0, FourCC("T228"));
  if (table == nullptr) return false;
  TEHandle te = AnalyseParoles(staff, 1, false, false, table, 0, 0, 0, false);
  std::string texte;
  if (te != nullptr) {
    Handle h = TEGetText(te);
    // The length is taken from the text record and a negative one counts as zero, since the
    // conversion to size_t would otherwise make it huge.
    if (h != nullptr) texte.assign(*h, static_cast<size_t>(std::max<int32_t>(0, (*te)->length)));
    TEDispose(te);
  }
  // Also true for an empty text, so a failed analysis and lyrics made of nothing but spaces and
  // line ends are treated alike: the staff counts as having none.
  if (texte.find_first_not_of(" \r\n\t") == std::string::npos) {
    IxelDisposeHandle(table);
    return false;
  }
  p->staff = staff;
  p->syllables = table;
  p->lyrics = texte;
  // Taken before the volume control can touch the staff; FenetreKaraoke writes it back at the
  // close.
  p->savedVolume = (*staff)->volume;
  return true;
}

// The selected staves with lyrics, else every staff with lyrics; one when asked among several.
// The staves the window may show, as the staff chooser offers them.
bool PorteeOfferteKar(PorteeHandle staff) {
  // A filter without context, so it consults gKar. It depends on ChoisitPorteesKar having filled
  // portees before the chooser opens.
  if (staff == nullptr || gKar.doc == nullptr || gKar.doc->currentScore == nullptr) return false;
  PartitionHandle score = gKar.doc->currentScore;
  for (const PorteeKaraoke& p : gKar.portees)
    if (p.index < (*score)->staffCount && (*score)->staves[p.index] == staff) return true;
  return false;
}

// The sung staves; asked for one among several, the user's choice in the staff chooser (none
// when it is cancelled).
void ChoisitPorteesKar(PartitionHandle score, bool askStaff) {
  // Pass 0 looks at the selected staves and pass 1 at all of them, the second running only if the
  // first found no lyrics. With staff 3 selected but without lyrics and staves 0 and 1 with
  // lyrics, pass 0 gives nothing and pass 1 takes 0 and 1.
  for (int pass = 0; pass < 2 && gKar.portees.empty(); ++pass) {
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle s = (*score)->staves[i];
      if (pass == 0 && !(*s)->selected) continue;
      PorteeKaraoke p;
      p.index = i;
      // The copy in the list shares the Handle with the local p, which has no part in freeing it;
      // from here the list is the owner.
      if (PrepareParolesKar(s, &p)) gKar.portees.push_back(p);
    }
  }
  // With one staff there is nothing to choose, so the chooser is left out even when asked for.
  if (!askStaff || gKar.portees.size() <= 1) return;
  PorteeHandle choisie = nullptr;
  if (ChoisitPorteesDialogue(gKar.doc, false, false, false, PorteeOfferteKar, 0)) choisie = GetPremierePorteeChoisie(gKar.doc);
  std::vector<PorteeKaraoke> gardees;
  // Each staff is either kept or has its table disposed, so no Handle is lost at the swap. When
  // the chooser is cancelled choisie stays null, all are disposed and the empty list makes
  // FenetreKaraoke return false.
  for (PorteeKaraoke& p : gKar.portees) {
    if (choisie != nullptr && gardees.empty() && (*score)->staves[p.index] == choisie) gardees.push_back(p);
    else IxelDisposeHandle(p.syllables);
  }
  gKar.portees.swap(gardees);
}

// The number replaces "%d" by text search, so the translated string is not used as a printf
// format. A string "X %d" with 120 gives "X 120"; one without the mark gets the number added after
// a space.
std::string TexteValeurKar(int16_t n, int32_t value) {
  std::string f = GetChaineListe(kChainesKaraoke, n);
  const size_t at = f.find("%d");
  if (at == std::string::npos) return f + " " + std::to_string(value);
  return f.replace(at, 2, std::to_string(value));
}

// Draws any of the five value controls, reading the value afresh each time. It serves both as the
// items' drawing procedure and as a direct call while the mouse turns a control.
void DessineValeurKar(DialogPtr d, int16_t item) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  EraseRect(&r);
  ForeColorRGB24(0x808080);
  FrameRoundRect(&r, 8, 8);
  ForeColorRGB24(0x000000);
  PartitionHandle score = PartitionKar();
  const PorteeKaraoke* p = gKar.portees.empty() ? nullptr : &gKar.portees[static_cast<size_t>(gKar.courante)];
  std::string t;
  switch (item) {
    case kItemKarTempo: t = TexteValeurKar(1, score != nullptr ? (*score)->tempo : 0); break;
    case kItemKarTailleCar: t = TexteValeurKar(2, TailleCarKaraoke(gKar.reglages.tailleCar)); break;
    case kItemKarTransposition: t = TexteValeurKar(3, gKar.transposition); break;
    case kItemKarVolume: t = TexteValeurKar(4, p != nullptr ? (*p->staff)->volume : 0); break;
    // The scale is stored with 72 as full size and shown as a percentage: 36 gives 50, 72 gives
    // 100 and 144 gives 200.
    default: t = TexteValeurKar(5, gEchelleBande * 100 / 72); break;
  }
  // Centres the text in the item. For an item from 45 to 123 and a text 30 wide, x is (45 + 123 -
  // 30) / 2 = 69, which leaves 24 pixels on each side.
  const int16_t w = CStringWidth(t.c_str());
  MoveToDrawCString(static_cast<int16_t>((r.left + r.right - w) / 2), static_cast<int16_t>((r.top + r.bottom) / 2 + 4), t.c_str());
  RestaurePoliceInterface(&police);
}

void DessineBoutonKar(DialogPtr d, int16_t item) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  if (item == kItemKarJoue) {
    DessinePicture(&r, GetModeJoue() == 1 ? 134 : 135, true);
    return;
  }
  // Back to the start: a bar and a triangle pointing to it; close and stop: a square.
  Rect f = r;
  InsetRect(&f, 7, 7);
  ForeColorRGB24(0x404040);
  if (item == kItemKarArret) {
    PaintRect(&f);
  } else {
    const Rect barre{f.top, f.left, f.bottom, static_cast<int16_t>(f.left + 3)};
    PaintRect(&barre);
    const int16_t mi = static_cast<int16_t>((f.top + f.bottom) / 2);
    // The triangle is drawn as vertical lines that grow from its tip on the left. In a 28 by 28
    // button the inset leaves 14 by 14, so x runs over 10 columns and d goes from 0 at the tip to
    // 9 * 14 / 2 / 9 = 7, half the height. The max keeps a very narrow item from dividing by zero.
    for (int16_t x = static_cast<int16_t>(f.left + 5); x <= f.right; ++x) {
      const int16_t d = static_cast<int16_t>((x - f.left - 5) * (f.bottom - f.top) / 2 / std::max(1, f.right - f.left - 5));
      MoveTo(x, static_cast<int16_t>(mi - d));
      LineTo(x, static_cast<int16_t>(mi + d));
    }
  }
  ForeColorRGB24(0x000000);
}

// The lyrics line by line, the sung syllable on a coloured band; centred or from the left.
void DessineParolesKar(DialogPtr d, int16_t item) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  FrameRect(&r);
  if (gKar.portees.empty()) return;
  const PorteeKaraoke& p = gKar.portees[static_cast<size_t>(gKar.courante)];
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  const int16_t taille = TailleCarKaraoke(gKar.reglages.tailleCar);
  TextSize(taille);
  // Line spacing is the text size plus a third and 2 pixels: a size of 24 gives 24 + 8 + 2 = 34.
  const int16_t hauteur = static_cast<int16_t>(taille + taille / 3 + 2);
  int16_t y = static_cast<int16_t>(r.top + 4 + taille);
  size_t debut = 0;
  // selStart and selEnd are byte offsets into the whole lyrics text. An empty selection gives -1,
  // which lies in no line, so no band is painted.
  const int32_t syllabe = p.selEnd > p.selStart ? p.selStart : -1;
  const int32_t longueur = p.selEnd - p.selStart;
  // The <= lets an empty last line through, and debut = fin + 1 then ends the loop after the final
  // line. The extra text height on the bottom limit lets a line that is partly cut off still be
  // drawn.
  while (debut <= p.lyrics.size() && y < r.bottom + taille) {
    size_t fin = p.lyrics.find_first_of("\r\n", debut);
    if (fin == std::string::npos) fin = p.lyrics.size();
    const std::string ligne = p.lyrics.substr(debut, fin - debut);
    const int16_t largeur = CStringWidth(ligne.c_str());
    const int16_t x = p.centre ? static_cast<int16_t>((r.left + r.right - largeur) / 2) : static_cast<int16_t>(r.left + 6);
    // The offset is made relative to this line, and the widths of the text before and of the
    // syllable give the band's edges. substr stops at the line's end, so a selection running past
    // it colours just the part on this line. The band is painted before the text, which would
    // otherwise be covered.
    if (syllabe >= static_cast<int32_t>(debut) && syllabe < static_cast<int32_t>(fin)) {
      const size_t dans = static_cast<size_t>(syllabe) - debut;
      const int16_t x0 = static_cast<int16_t>(x + CStringWidth(ligne.substr(0, dans).c_str()));
      const int16_t x1 = static_cast<int16_t>(x0 + CStringWidth(ligne.substr(dans, static_cast<size_t>(longueur)).c_str()));
      const Rect band{static_cast<int16_t>(y - taille), x0, static_cast<int16_t>(y + taille / 4 + 1), x1};
      ForeColorRGB24(0xFFD040);
      PaintRect(&band);
    }
    ForeColorRGB24(0x000000);
    MoveToDrawCString(x, y, ligne.c_str());
    y = static_cast<int16_t>(y + hauteur);
    debut = fin + 1;
  }
  RestaurePoliceInterface(&police);
}

// Does nothing without a dialog, so the setters can call it without testing for the window.
void InvalKar(int16_t item) {
  if (gKar.dialog != nullptr) InvalItem(gKar.dialog, item);
}

void PorteeSuivanteKar() {
  if (gKar.portees.size() < 2) return;
  // The index wraps, so with three staves it goes 0, 1, 2, 0. The volume control is redrawn too
  // because it shows the current staff's value.
  gKar.courante = static_cast<int16_t>((gKar.courante + 1) % static_cast<int16_t>(gKar.portees.size()));
  InvalKar(kItemKarParoles);
  InvalKar(kItemKarVolume);
}

// The ranges of the four value controls.
constexpr int16_t kTempoKarMin = 10, kTempoKarMax = 400, kTailleCarKarMax = 8, kTranspositionKarMax = 24,
                  kVolumeKarMax = 127;

// The score's tempo set, its tempo marks rescaled and the change passed to the play.
void RegleTempoPartitionKar(PartitionHandle score, int32_t value) {
  // Clamped here, so the keys and the mouse can both pass an unchecked value: 400 + 1 becomes 400,
  // equals the present tempo and changes nothing.
  const auto tempo = static_cast<int16_t>(std::clamp<int32_t>(value, kTempoKarMin, kTempoKarMax));
  if (score == nullptr || (*score)->tempo == tempo) return;
  // The old tempo has to be read before the new one is stored, as AjusteMarquesTempo needs it to
  // rescale the marks.
  const float ancien = GetTempoPartition(score);
  (*score)->tempo = tempo;
  AjusteMarquesTempo(score, ancien);
  TempoPartitionModifie(score);
}

void RegleTempoKar(int32_t value) {
  RegleTempoPartitionKar(PartitionKar(), value);
  InvalKar(kItemKarTempo);
}

void RegleTranspositionKar(int32_t value) {
  // The value is kept in gKar as well as passed to the play, so that it can be shown, stepped by
  // the keys and applied again after a restart.
  gKar.transposition = static_cast<int16_t>(std::clamp<int32_t>(value, -kTranspositionKarMax, kTranspositionKarMax));
  SetTranspositionLecture(gKar.transposition);
  InvalKar(kItemKarTransposition);
}

void RegleVolumeKar(int32_t value) {
  if (gKar.portees.empty()) return;
  // The volume is that of the score's own staff, not a copy in the window; savedVolume holds what
  // to put back.
  PorteeHandle s = gKar.portees[static_cast<size_t>(gKar.courante)].staff;
  (*s)->volume = static_cast<int16_t>(std::clamp<int32_t>(value, 0, kVolumeKarMax));
  InvalKar(kItemKarVolume);
}

void RegleTailleKar(int32_t value) {
  // tailleCar is a setting that TailleCarKaraoke turns into the drawn text size, so a step of 1 is
  // one step of the setting and not one point.
  gKar.reglages.tailleCar = BorneTailleCarKaraoke(static_cast<int16_t>(value));
  InvalKar(kItemKarParoles);
  InvalKar(kItemKarTailleCar);
}

void ChangeTempoKar(int16_t delta) {
  if (PartitionKar() != nullptr) RegleTempoKar((*PartitionKar())->tempo + delta);
}

void ChangeTranspositionKar(int16_t delta) { RegleTranspositionKar(gKar.transposition + delta); }

void ChangeVolumeKar(int16_t delta) {
  if (!gKar.portees.empty()) RegleVolumeKar((*gKar.portees[static_cast<size_t>(gKar.courante)].staff)->volume + delta);
}

void ChangeTailleKar(int16_t delta) { RegleTailleKar(gKar.reglages.tailleCar + delta); }

void DessineValeurKar(DialogPtr d, int16_t item);
void DessineParolesKar(DialogPtr d, int16_t item);

// A value control turned with the mouse: each new value applied and drawn at once.
void TourneValeurKar(DialogPtr d, int16_t item) {
  struct Suivi {
    DialogPtr d;
    int16_t item;
    void (*regle)(int32_t);
  };
  // Starts as the volume control; the switch replaces range and setter for the other three. The
  // struct is on the stack and passed by address, so it is good only for the duration of the
  // tracking call.
  Suivi suivi{d, item, RegleVolumeKar};
  int32_t minimum = 0, maximum = kVolumeKarMax;
  switch (item) {
    case kItemKarTempo: minimum = kTempoKarMin, maximum = kTempoKarMax, suivi.regle = RegleTempoKar; break;
    case kItemKarTailleCar: maximum = kTailleCarKarMax, suivi.regle = RegleTailleKar; break;
    case kItemKarTransposition:
      minimum = -kTranspositionKarMax, maximum = kTranspositionKarMax, suivi.regle = RegleTranspositionKar;
      break;
    default: break;
  }
  Rect r{};
  GetItemRect(d, item, &r);
  // The setters merely invalidate, so the value is drawn directly to follow the mouse. A new text
  // size changes the lyrics as well, and they are drawn the same way.
  SuitSourisRotatif(&r, minimum, maximum, &suivi, [](void* q, int32_t value) {
    const Suivi* s = static_cast<const Suivi*>(q);
    s->regle(value);
    DessineValeurKar(s->d, s->item);
    if (s->item == kItemKarTailleCar) DessineParolesKar(s->d, kItemKarParoles);
  });
}

// Play stopped: every staff starts again, its selection and line cleared.
void OublieSuiviKar() {
  // Puts the following back to "nothing sung yet": -1 for the time and the current syllable, and
  // an empty selection, which removes the coloured band from the lyrics. The tables, texts and
  // saved volumes stay.
  for (PorteeKaraoke& p : gKar.portees) {
    p.followTime = -1;
    p.current = -1;
    p.history.clear();
    p.bandSyllable.clear();
    p.bandRest.clear();
    p.bandHistory.clear();
    p.selStart = p.selEnd = 0;
  }
  InvalKar(kItemKarParoles);
  InvalKar(kItemKarZone);
}

// The current staff's strip at a play time, in the window's port.
void DessineBandePorteeKar(int32_t time) {
  // An empty rectangle means the strip is hidden, so callers need not test the setting themselves.
  if (gKar.dialog == nullptr || EmptyRect(&gKar.bandePortee) || gKar.portees.empty()) return;
  PortDialogueJukebox port(gKar.dialog);
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  DessinePorteeDefilante(PartitionKar(), gKar.portees[static_cast<size_t>(gKar.courante)].staff, gEchelleBande,
                         gKar.bandePortee, std::max(0, time), blanc, 240);
}

// The scale control turned with the mouse: the value and the strip follow.
void TourneEchelleKar(DialogPtr d) {
  Rect r{};
  GetItemRect(d, kItemKarEchelle, &r);
  SuitSourisRotatif(&r, kEchelleBandeMin, kEchelleBandeMax, d, [](void* q, int32_t value) {
    const auto v = static_cast<int16_t>(std::clamp<int32_t>(value, kEchelleBandeMin, kEchelleBandeMax));
    // Mouse movement that gives the same scale again is ignored, which spares redrawing the strip.
    if (v == gEchelleBande) return;
    gEchelleBande = v;
    DessineValeurKar(static_cast<DialogPtr>(q), kItemKarEchelle);
    DessineBandePorteeKar(GetPositionJeuPartition());
  });
}

void PlaceItemsKar(DialogPtr d);

// A handle: a small grey grip.
void DessinePoigneeKar(DialogPtr d, int16_t item) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  ForeColorRGB24(0x808080);
  PaintRect(&r);
  ForeColorRGB24(0xFFFFFF);
  for (int16_t y = static_cast<int16_t>(r.top + 2); y < r.bottom - 1; y = static_cast<int16_t>(y + 2)) {
    MoveTo(static_cast<int16_t>(r.left + 1), y);
    LineTo(static_cast<int16_t>(r.right - 2), y);
  }
  ForeColorRGB24(0x000000);
}

// While the button is down the strip's (or the line's) height follows the mouse: the strip at
// least 32 pixels, the line at least 12.
void GlissePoigneeKar(DialogPtr d, bool portee) {
  Point souris{};
  // No height can equal -1, since both minimums are above it, so the first turn of the loop lays
  // out the window in any case.
  int16_t avant = -1;
  PortDialogueJukebox port(d);
  while (StillDownWait(&souris)) {
    // The edge follows the mouse: the strip starts at 4, the line under the strip (PlaceItemsKar).
    const int16_t haut = portee ? static_cast<int16_t>(std::max(32, souris.v - 4))
                                : static_cast<int16_t>(std::max(12, souris.v - (EmptyRect(&gKar.bandePortee) ? 4 : gKar.bandePortee.bottom + 2)));
    if (haut == avant) continue;
    avant = haut;
    (portee ? gKar.reglages.hauteurPortee : gKar.reglages.hauteurLigne) = haut;
    // Moving one edge shifts the items below it, so the whole content is erased and drawn again at
    // once instead of waiting for the next dialog step.
    PlaceItemsKar(d);
    EraseRect(&d->window.port.portRect);
    UpdateDialog(d, nullptr);
  }
}

// The scrolling line: one band for each staff.
void DessineZoneKar(DialogPtr d, int16_t item) {
  PortDialogueJukebox port(d);
  Rect r{};
  GetItemRect(d, item, &r);
  // Erased first, as this item covers both the strip and the line; each of the two is then drawn
  // into its own part.
  EraseRect(&r);
  DessineBandePorteeKar(GetPositionJeuPartition());
  for (const PorteeKaraoke& p : gKar.portees) DessineBandeKaraoke(p);
}

Boolean FiltreKaraoke(DialogPtr, EventRecord* event, int16_t*) {
  // Other events are left to the dialog. Keys go to ToucheKaraoke, whose answer is passed on
  // unchanged.
  if (event == nullptr || (event->what != keyDown && event->what != autoKey)) return false;
  return ToucheKaraoke(event);
}

void JoueOuArreteKar() {
  // Stops only when this document is the one playing. In the other case whatever still plays is
  // stopped first, then this document is started.
  if (EstPartitionCourante(gKar.doc) && GetModeJoue() != 0) {
    StoppeLecture(0, 0);
  } else {
    StoppeLecture(0, 0);
    DemarreLecture(gKar.doc);
  }
  InvalKar(kItemKarJoue);
}

// The staff strip shown or hidden, the zones laid out again.
void BasculeBandePorteeKar() {
  gKar.reglages.affichePositionNote = gKar.reglages.affichePositionNote ? 0 : 1;
  if (gKar.dialog != nullptr) PlaceItemsKar(gKar.dialog);
}

// Computes the whole layout from the content size and the settings, so it has to run again after a
// change of size, of strip visibility or of either height. It also fills gKar.bandePortee and each
// staff's line rectangle, which the drawing relies on.
void PlaceItemsKar(DialogPtr d) {
  Rect c{};
  GetWindowContentBounds(&d->window, &c);
  const int16_t w = static_cast<int16_t>(c.right - c.left), h = static_cast<int16_t>(c.bottom - c.top);
  auto place = [d](int16_t item, int16_t left, int16_t top, int16_t width, int16_t height) {
    Rect r{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
    SetRectItem(d, item, &r);
  };
  place(kItemKarFermer, static_cast<int16_t>(w - 110), static_cast<int16_t>(h - 23), 100, 20);
  const int16_t yr = static_cast<int16_t>(h - 92);
  place(kItemKarTempo, 45, yr, 78, 32);
  place(kItemKarTailleCar, 127, yr, 78, 32);
  place(kItemKarTransposition, 208, yr, 78, 32);
  place(kItemKarVolume, 289, yr, 78, 32);
  place(kItemKarEchelle, 372, yr, 78, 32);
  place(kItemKarSuivante, 454, static_cast<int16_t>(yr + 6), 100, 20);
  MontreItem(d, kItemKarSuivante, gKar.portees.size() > 1);
  const int16_t yb = static_cast<int16_t>(h - 32);
  place(kItemKarDebut, 16, yb, 28, 28);
  place(kItemKarJoue, 51, yb, 28, 28);
  place(kItemKarArret, 86, yb, 28, 28);
  MontreItem(d, kItemKarEnregistre, false);
  const int16_t ligne = std::max<int16_t>(12, gKar.reglages.hauteurLigne);
  // The staff strip above the scrolling line, when shown.
  const bool bande = gKar.reglages.affichePositionNote != 0;
  const int16_t hautBande = bande ? std::max<int16_t>(32, gKar.reglages.hauteurPortee) : 0;
  gKar.bandePortee = bande ? Rect{4, 4, static_cast<int16_t>(4 + hautBande), static_cast<int16_t>(w - 14)} : Rect{};
  // The check mark is set here from the setting, so it is right whether the strip was switched by
  // a click, by the N key or by the stored settings.
  SetValItem(d, kItemKarBandePortee, bande ? 1 : 0);
  const int16_t y0 = static_cast<int16_t>(bande ? hautBande + 6 : 4);
  // Covers strip and line together, its bottom at y0 + ligne: with a strip of 96 and a line of 30,
  // y0 is 102, the height 128 and the bottom 132.
  place(kItemKarZone, 4, 4, static_cast<int16_t>(w - 18), static_cast<int16_t>(y0 - 4 + ligne));
  // At least 1, as it is a divisor below.
  const int16_t n = static_cast<int16_t>(std::max<size_t>(1, gKar.portees.size()));
  for (size_t i = 0; i < gKar.portees.size(); ++i) {
    const int16_t haut = static_cast<int16_t>(y0 + ligne * static_cast<int16_t>(i) / n);
    // Multiplying before dividing makes each band end where the next begins, so no pixel is lost:
    // 31 pixels for two staves from 102 give 102 to 117 and 117 to 133.
    gKar.portees[i].line = Rect{haut, 4, static_cast<int16_t>(y0 + ligne * static_cast<int16_t>(i + 1) / n),
                                static_cast<int16_t>(w - 14)};
  }
  // The handles left of the strip's and the line's lower edges.
  place(kItemKarPoigneePortee, 0, static_cast<int16_t>(4 + hautBande - 4), 8, 8);
  MontreItem(d, kItemKarPoigneePortee, bande);
  place(kItemKarPoigneeLigne, 0, static_cast<int16_t>(y0 + ligne - 4), 8, 8);
  const int16_t hautParoles = static_cast<int16_t>(y0 + ligne + 6);
  // The lyrics fill the room down to h - 96, 4 pixels above the row of value controls; in a low
  // window they keep at least 40 pixels.
  place(kItemKarParoles, 4, hautParoles, static_cast<int16_t>(w - 18),
        static_cast<int16_t>(std::max(40, h - 96 - hautParoles)));
  InvalRect(&d->window.port.portRect);
}

}  // namespace

bool IsKaraokeOuvert() { return gKar.dialog != nullptr; }

void MajKaraoke(DialogPtr window, int32_t time) {
  // A negative time is no play position, so the following is left as it was.
  if (time < 0) return;
  for (size_t i = 0; i < gKar.portees.size(); ++i) {
    PorteeKaraoke& p = gKar.portees[i];
    // All staves are followed, not just the one in the lyrics box, so a switch of staff finds its
    // syllable up to date. inBox has to be set before the call, because the current staff may have
    // changed since the last step.
    p.inBox = static_cast<int16_t>(i) == gKar.courante;
    SuitLectureKaraoke(window, PartitionKar(), &p, time);
    if (p.changed && p.inBox) InvalKar(kItemKarParoles);
    p.changed = false;
  }
  if (window != nullptr && window == gKar.dialog) DessineBandePorteeKar(time);
}

bool APorteeParolesKaraoke(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  for (int16_t i = 0; score != nullptr && i < (*score)->staffCount; ++i) {
    PorteeKaraoke p;
    if (!PrepareParolesKar((*score)->staves[i], &p)) continue;
    // The lyrics were prepared only as a test, so the table is freed here; the search ends at the
    // first staff that has some.
    IxelDisposeHandle(p.syllables);
    return true;
  }
  return false;
}

// Some keys act and still answer false, so false does not mean that nothing happened.
bool ToucheKaraoke(const EventRecord* event) {
  if (gKar.dialog == nullptr || event == nullptr) return false;
  // The low byte of the message is the character. Small letters are raised to capitals, so c and C
  // do the same.
  uint8_t c = static_cast<uint8_t>(event->message & 0xFF);
  if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
  switch (c) {
    case 1:
    case 4:
      gKar.reglages.hauteurLigne = static_cast<int16_t>(std::max(12, gKar.reglages.hauteurLigne + (c == 1 ? 4 : -4)));
      PlaceItemsKar(gKar.dialog);
      return false;
    case 9: PorteeSuivanteKar(); return false;
    case 11: ChangeTailleKar(1); return true;
    case 12: ChangeTailleKar(-1); return true;
    case 27: gKar.arret = true; return true;
    // 28 to 31 are the arrow characters: left and right step the tempo, up and down the
    // transposition.
    case 28: ChangeTempoKar(-1); return true;
    case 29: ChangeTempoKar(1); return true;
    case 30: ChangeTranspositionKar(1); return true;
    case 31: ChangeTranspositionKar(-1); return true;
    case ' ':
      StoppeLecture(0, 0);
      DemarreLecture(gKar.doc);
      // Applied after the start so that the new play uses the window's transposition; the
      // following is then cleared to begin from the first syllable.
      SetTranspositionLecture(gKar.transposition);
      OublieSuiviKar();
      return true;
    case '+': ChangeVolumeKar(4); return true;
    case '-': ChangeVolumeKar(-4); return true;
    case 'C':
      if (!gKar.portees.empty()) {
        PorteeKaraoke& p = gKar.portees[static_cast<size_t>(gKar.courante)];
        p.centre = !p.centre;
        InvalKar(kItemKarParoles);
      }
      return false;
    case 'N': BasculeBandePorteeKar(); return false;
    default: return false;
  }
}

int16_t NbPorteesKaraoke() { return static_cast<int16_t>(gKar.portees.size()); }
bool BoutonPorteeSuivanteKaraoke() { return gKar.dialog != nullptr && IsItemVisible(gKar.dialog, kItemKarSuivante); }
int16_t PorteeCouranteKaraoke() { return gKar.courante; }
int16_t TailleCarCouranteKaraoke() { return TailleCarKaraoke(gKar.reglages.tailleCar); }
bool ParolesCentreesKaraoke() { return !gKar.portees.empty() && gKar.portees[static_cast<size_t>(gKar.courante)].centre; }

std::string TexteParolesKaraoke() { return gKar.portees.empty() ? "" : gKar.portees[static_cast<size_t>(gKar.courante)].lyrics; }

int32_t SyllabeKaraoke(int16_t* length) {
  if (gKar.portees.empty()) return -1;
  const PorteeKaraoke& p = gKar.portees[static_cast<size_t>(gKar.courante)];
  // length and result agree: without a current syllable they are 0 and -1. With no staves at all,
  // length is left untouched.
  if (length != nullptr) *length = static_cast<int16_t>(p.current >= 0 ? p.selEnd - p.selStart : 0);
  return p.current >= 0 ? p.selStart : -1;
}

// Least form: the text style edit, recording while singing and the enlarged state are left out;
//   the lyrics box does not scroll to the syllable.
bool FenetreKaraoke(DocumentPartition* doc, bool stopWithPlayback, bool offerRecording, bool askStaff) {
  (void)offerRecording;  // recording while singing is not offered
  // One window at a time: a second call while it is open is refused before gKar is touched.
  if (doc == nullptr || doc->currentScore == nullptr || gKar.dialog != nullptr) return false;
  PartitionHandle score = doc->currentScore;
  gKar = EtatKaraoke{};
  ReglagesKaraokeDefaut(&gKar.reglages);
  LitKaraokeCfg(&gKar.reglages);
  gKar.doc = doc;
  // Noted before any stop, so that a score already playing goes on from where it is instead of
  // being started again.
  const bool jouait = EstPartitionCourante(doc) && GetModeJoue() != 0;
  if (!EstPartitionCourante(doc)) StoppeLecture(0, 0);
  ChoisitPorteesKar(score, askStaff);
  if (gKar.portees.empty()) {
    // No tables to free here, since the list is empty; after a failed OuvreDialog it is not, and
    // LibereKaraoke comes first.
    gKar = EtatKaraoke{};
    return false;
  }
  DialogPtr d = OuvreDialog(kDialogueKaraoke);
  if (d == nullptr) {
    LibereKaraoke();
    gKar = EtatKaraoke{};
    return false;
  }
  gKar.dialog = d;
  // Has to be read before the loop, where the controls begin to change the score's tempo.
  gKar.tempo = (*score)->tempo;
  if (doc->path[0] != 0) {
    const char* nom = std::strrchr(doc->path, '/');
    SetWTitle(&d->window, nom != nullptr ? nom + 1 : doc->path);
  }
  DefFiltreTouchesDialogue(d, FiltreKaraoke);
  DefAfficheItem(d, kItemKarParoles, DessineParolesKar);
  DefAfficheItem(d, kItemKarZone, DessineZoneKar);
  for (int16_t item : {kItemKarTempo, kItemKarTailleCar, kItemKarTransposition, kItemKarVolume, kItemKarEchelle})
    DefAfficheItem(d, item, DessineValeurKar);
  for (int16_t item : {kItemKarDebut, kItemKarJoue, kItemKarArret}) DefAfficheItem(d, item, DessineBoutonKar);
  for (int16_t item : {kItemKarPoigneeLigne, kItemKarPoigneePortee}) DefAfficheItem(d, item, DessinePoigneeKar);
  // The stored area is applied before PlaceItemsKar, which measures the window.
  if (!EmptyRect(&gKar.reglages.aire)) SetWindowContentBounds(&d->window, &gKar.reglages.aire);
  PlaceItemsKar(d);
  if (!jouait) DemarreLecture(doc);
  ShowWindow(&d->window);
  // Stays true once play has been seen. Without it stopWithPlayback would close the window on a
  // first turn where play is not yet running.
  bool aJoue = false;
  for (;;) {
    const bool joue = EstPartitionCourante(doc) && GetModeJoue() != 0 && !EstFinLectureEcoulee();
    aJoue = aJoue || joue;
    if (joue) MajKaraoke(d, GetPositionJeuPartition());
    else if (aJoue) OublieSuiviKar();
    // Any end of play counts, be it the score's end or a stop by the user.
    if (stopWithPlayback && aJoue && !joue) break;
    const int16_t item = EtapeDialogue(d);
    // Escape sets arret inside EtapeDialogue through the key filter, so it is tested here before
    // the item; the stop button sets it in the switch, which the test after it catches.
    if (item == 0 || item == kItemKarFermer || gKar.arret) break;
    switch (item) {
      case kItemKarDebut:
        StoppeLecture(0, 0);
        OublieSuiviKar();
        InvalKar(kItemKarJoue);
        break;
      case kItemKarJoue: JoueOuArreteKar(); break;
      case kItemKarSuivante: PorteeSuivanteKar(); break;
      case kItemKarArret: gKar.arret = true; break;
      case kItemKarBandePortee: BasculeBandePorteeKar(); break;
      case kItemKarPoigneeLigne: GlissePoigneeKar(d, false); break;
      case kItemKarPoigneePortee: GlissePoigneeKar(d, true); break;
      case kItemKarEchelle: TourneEchelleKar(d); break;
      case kItemKarTempo:
      case kItemKarTailleCar:
      case kItemKarTransposition:
      case kItemKarVolume: TourneValeurKar(d, item); break;
      default: break;
    }
    if (gKar.arret) break;
  }
  // What the window changed goes back as it was.
  RegleTempoPartitionKar(score, gKar.tempo);
  // Has to come before LibereKaraoke, which empties the list holding the saved volumes.
  for (const PorteeKaraoke& p : gKar.portees) (*p.staff)->volume = p.savedVolume;
  SetTranspositionLecture(0);
  // The window's place can be read only while the dialog exists; it is saved with the other
  // settings for the next opening.
  GetWindowContentBounds(&d->window, &gKar.reglages.aire);
  EcritKaraokeCfg(gKar.reglages);
  // Copied out because clearing gKar resets it. The result is true only after Escape or the stop
  // button; closing, the end of play and a failed opening give false.
  const bool arret = gKar.arret;
  // Cleared before the dialog goes, so that IsKaraokeOuvert already answers false and InvalKar
  // does nothing while it closes.
  gKar.dialog = nullptr;
  FermeDialog(d);
  LibereKaraoke();
  gKar = EtatKaraoke{};
  // What the play drew over the score meanwhile (its counter) goes with a redraw.
  EngineMetAJourPalettes();
  InvalideZonePartition(doc, 15);
  return arret;
}

/*
 * Runs the on-screen piano keyboard palette: window layout, settings file, playing with the mouse,
 * and lighting keys for notes heard elsewhere. Note calls take a slot in the keyboard's etats
 * through NoteOnClavier; RafraichitClavierVirtuel then moves the slots through their states with
 * AvanceTouchesClavier and paints them. Slots hold keys counted from the first octave, so a change
 * of octave clears them. gVerrouClavier guards slots and regions and is not recursive:
 * NoteOnClavier and the key drawing expect it held, while the layout takes it itself. The followed
 * document supplies the target instrument and first octave.
 */
#include "app/palettes/PaletteClavier.h"

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/editing/SaisieNotes.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PlacementPalettes.h"
#include "app/palettes/ServicesDock.h"
#include "app/palettes/TexteAide.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/Potards.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"
#include "workspace/Workspace.h"

using acces_evenements::Ev;

namespace {

constexpr const char* kNomFichierClavier = "VirtualKeyboardv2.cfg";
// The largest 32-bit value. As a slot's fin it means that no end is known yet; as the refresh
// position while nothing plays it lies at or after any start, so no slot waits.
constexpr int32_t kTenuClavier = 2147483647;

// The cursor place whose chord was last shown.
struct CurseurClavier {
  DocumentPartition* doc;
  PorteeHandle portee;
  int32_t temps;
};

struct EtatPaletteClavier {
  Clavier clavier{};
  DocumentPartition* suivi = nullptr;  // the document followed
  CurseurClavier curseur{};
  std::atomic<bool> voyant{false};
  std::atomic<bool> voyantARedessiner{false};
  // Main thread only: the play's threads hand their notes through the played-keys queue.
  int16_t cible = -1;
  bool ouverte = false;
  // While set, note calls, lamp changes and the cursor's chord are ignored; slots already lit
  // still run out in the refresh.
  bool suspendu = false;
};
EtatPaletteClavier gPaletteClavier;
// The key slots: the main thread's refresh, clicks and note calls, and the scripts' keyboards.
std::mutex gVerrouClavier;

void DefautsClavier(Clavier* c) {
  // Saved over the wipe, which would otherwise lose the pointer that LibereRegionsClavier needs.
  // The other fields go back to their start values and each slot becomes free, which touche -1
  // marks.
  RgnHandle* garde = c->regions;
  *c = Clavier{};
  c->regions = garde;
  c->premiereOctave = 3;
  c->nbOctaves = 5;
  c->etiquettesTouches = 1;
  c->nomsNotes = 1;
  c->couleursVelocite = 0;
  c->couleurDouce = 0xFF0000;
  c->couleurForte = 0x0000FF;
  for (EtatToucheClavier& e : c->etats) e.touche = -1;
}

void ResetPaletteClavier() {
  // The palette list's reset has disposed the window (without its closing procedure).
  std::lock_guard<std::mutex> l(gVerrouClavier);
  LibereRegionsClavier(&gPaletteClavier.clavier);
  DefautsClavier(&gPaletteClavier.clavier);
  gPaletteClavier.cible = -1;
  gPaletteClavier.ouverte = false;
  gPaletteClavier.suspendu = false;
  gPaletteClavier.suivi = nullptr;
  gPaletteClavier.curseur = CurseurClavier{};
  gPaletteClavier.voyant = false;
  gPaletteClavier.voyantARedessiner = false;
}
[[maybe_unused]] const bool kPaletteClavierReset = RegisterStateReset(StateLayer::kUpper, ResetPaletteClavier);

Rect RectItemClavier(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  return r;
}

void LitReglagesClavier() {
  // Any failure, from the folder to the decoding, leaves the values as they are;
  // OuvrePaletteClavier has set the defaults just before.
  if (VaDossierUtilisateur() != noErr) return;
  FILE* f = OpenFileExact(kNomFichierClavier, "rb");
  if (f == nullptr) return;
  uint8_t octets[kTailleFichierClavier + 1];
  const size_t n = std::fread(octets, 1, sizeof octets, f);
  std::fclose(f);
  ReglagesClavier r{};
  if (!DecodeReglagesClavier(octets, n, &r)) return;
  Clavier& c = gPaletteClavier.clavier;
  c.premiereOctave = r.premiereOctave;
  c.nbOctaves = r.nbOctaves;
  c.etiquettesTouches = r.etiquettes;
  c.couleursVelocite = r.couleursPropres != 0 ? 1 : 0;
  c.couleurDouce = r.couleur1;
  c.couleurForte = r.couleur2;
}

void EcritReglagesClavier() {
  if (VaDossierUtilisateur() != noErr) return;
  const Clavier& c = gPaletteClavier.clavier;
  const ReglagesClavier r{c.premiereOctave, c.nbOctaves, c.etiquettesTouches, c.couleursVelocite, c.couleurDouce,
                          c.couleurForte};
  uint8_t octets[kTailleFichierClavier];
  CodeReglagesClavier(r, octets);
  SafeReplace s{};
  if (!BeginSafeReplace(&s, kNomFichierClavier)) return;
  const bool ok = std::fwrite(octets, 1, sizeof octets, s.file) == sizeof octets;
  FinishSafeReplace(&s, ok);
}

// A key of a keyboard drawn in its slot's state, or at rest; with the own colours, the first
// for an instrument panned left of centre, the second for the others.
void DessineToucheDe(const Clavier& c, const Rect& r, const EtatToucheClavier& e, int16_t pan) {
  DessineClavierVirtuel(c.regions, c.etiquettes, c.couleursVelocite != 0, &r, &e, c.couleurDouce, c.couleurForte, pan,
                        0, 0, false, "");
}

void DessineToucheClavier(const Rect& r, const EtatToucheClavier& e) {
  DocumentPartition* doc = gPaletteClavier.suivi;
  // The slot's portee holds an instrument number, put there by NoteOnClavier. Without a document,
  // or with a negative number, the pan is 64, the centre. The callers hold gVerrouClavier.
  const int16_t pan = doc != nullptr && e.portee >= 0 ? GetPanInstrument(doc, e.portee) : 64;
  DessineToucheDe(gPaletteClavier.clavier, r, e, pan);
}

void DessineCouleursClavier(DialogPtr d, int16_t item);

void DessineClavierItem(DialogPtr d, int16_t item) {
  const Rect r = RectItemClavier(d, item);
  const RGBColor fond{8192, 8192, 8192};
  RGBForeColor(&fond);
  PaintRect(&r);
  ForeColor(kBlackColor);
  std::lock_guard<std::mutex> l(gVerrouClavier);
  const Clavier& c = gPaletteClavier.clavier;
  if (c.regions == nullptr) return;
  // The keys are drawn at rest here; the next refresh paints the occupied slots over them.
  for (int16_t i = 0; i < c.nbTouches; ++i) {
    EtatToucheClavier repos{};
    repos.touche = i;
    DessineToucheClavier(r, repos);
  }
}

// Lays out the window for the wanted rectangle r, but the window takes the size
// DisposeClavierRects allows. Callers that know the palette therefore read the real rectangle back
// into Position afterwards. Call it without gVerrouClavier, which it takes itself.
void DisposeFenetreClavier(DialogPtr d, Rect r) {
  DispositionClavier place{};
  DisposeClavierRects(&r, IsItemVisible(d, 1), &place);
  for (int16_t i = 2; i <= 8 && i <= CountDialogItems(d); ++i) {
    int16_t kind = 0;
    Handle h = nullptr;
    Rect ancien{};
    GetDialogItem(d, i, &kind, &h, &ancien);
    SetDialogItem(d, i, kind, h, &place.items[i]);
    if (i >= 6) {
      if (place.options)
        ShowDialogItem(d, i);
      else
        HideDialogItem(d, i);
    }
  }
  {
    // The old regions go and the new ones come under one lock, so no drawing finds them half
    // replaced. decalageOctave is read at this moment: a later change shows only after another
    // layout.
    std::lock_guard<std::mutex> l(gVerrouClavier);
    LibereRegionsClavier(&gPaletteClavier.clavier);
    CreeRegionsClavier(&place.items[2], EtatSaisieCourant().decalageOctave, &gPaletteClavier.clavier);
  }
  IxelSizeWindow(&d->window, place.largeur, place.hauteur, true);
  IxelMoveWindow(&d->window, r.left, r.top, false);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  InvalRect(&d->window.port.portRect);
  SetPort(saved);
}

// Null for a missing dialog, an item past the end of the template or one that is not a control;
// MetCaseClavier and the click code pass over such items.
ControlHandle ControleClavier(DialogPtr d, int16_t item) {
  ControlHandle c = nullptr;
  if (d == nullptr || item > CountDialogItems(d) || GetDialogItemAsControl(d, item, &c) != noErr) return nullptr;
  return c;
}

void MetCaseClavier(DialogPtr d, int16_t item, int16_t value) {
  if (ControlHandle c = ControleClavier(d, item)) SetControlValue(c, value != 0 ? 1 : 0);
}

// The name of the instrument shown: "All", the target's, or nothing while no document is followed.
void DessineNomCibleClavier(DialogPtr d, int16_t item) {
  const Rect r = RectItemClavier(d, item);
  // On the palette's own background, whatever the port's was: the name is drawn over it.
  RGBColor fond{};
  // The port's background is kept and put back, since the theme background is set only for the
  // erase. Erasing comes before the tests below, so an old name disappears even when no new one is
  // drawn.
  GetBackColor(&fond);
  IxelSetThemeBackground(1, 32, true);
  EraseRect(&r);
  RGBBackColor(&fond);
  DocumentPartition* doc = gPaletteClavier.suivi;
  if (doc == nullptr) return;
  const int16_t cible = gPaletteClavier.cible;
  const char* nom = cible < 0 ? GetChaineListe(1028, 8) : GetNomInstrument(doc->currentScore, cible);
  if (nom == nullptr) return;
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  IxelTextSizeF(11);
  ForeColor(kBlackColor);
  MoveToDrawCString(static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.bottom - 4), nom);
}

// The order matters: slots and defaults first, the settings file over them, then the controls,
// which show the values read, and the layout last, since it builds the regions. Items are tested
// against the count, so a shorter template opens with what it has.
void OuvrePaletteClavier(DialogPtr d) {
  {
    std::lock_guard<std::mutex> l(gVerrouClavier);
    RazTouchesClavier(&gPaletteClavier.clavier);
    DefautsClavier(&gPaletteClavier.clavier);
    gPaletteClavier.cible = -1;
  }
  // Forgetting the document makes the next refresh take it up as new, with its target and first
  // octave.
  gPaletteClavier.suivi = nullptr;
  gPaletteClavier.curseur = CurseurClavier{};
  LitReglagesClavier();
  gPaletteClavier.ouverte = true;
  const Clavier& c = gPaletteClavier.clavier;
  if (CountDialogItems(d) >= 2) DefAfficheItemClic(d, 2, DessineClavierItem);
  if (CountDialogItems(d) >= 4) {
    CreePotardItemBornes(d, 3, c.premiereOctave, 0, 9);
    CreePotardItemBornes(d, 4, c.nbOctaves, 1, 10);
  }
  if (CountDialogItems(d) >= 5) DefAfficheItemClic(d, 5, DessineNomCibleClavier);
  MetCaseClavier(d, 6, c.etiquettesTouches);
  MetCaseClavier(d, 7, c.couleursVelocite);
  if (CountDialogItems(d) >= 8) DefAfficheItemClic(d, 8, DessineCouleursClavier);
  PaletteRecord* p = GetPaletteDeFenetre(&d->window);
  if (p == nullptr) return;
  Rect r = p->Position;
  if (r.right <= r.left || r.bottom <= r.top) {
    Rect contenu{};
    GetWindowContentRect(&d->window, &contenu);
    r = Rect{200, 200, static_cast<int16_t>(200 + contenu.bottom - contenu.top),
             static_cast<int16_t>(200 + contenu.right - contenu.left)};
  }
  DisposeFenetreClavier(d, r);
  GetWindowContentRect(&d->window, &p->Position);
}

void FermePaletteClavier(DialogPtr) {
  // With ouverte false CorrespondClavier matches nothing, so later notes take no slot. The
  // settings are written here, at closing, not at each change.
  gPaletteClavier.ouverte = false;
  gPaletteClavier.suivi = nullptr;
  EcritReglagesClavier();
  std::lock_guard<std::mutex> l(gVerrouClavier);
  LibereRegionsClavier(&gPaletteClavier.clavier);
}

// The layout again for the window's own place (after a range or label change).
void RedisposeFenetreClavier(DialogPtr d) {
  PaletteRecord* p = GetPaletteDeFenetre(&d->window);
  Rect r{};
  GetWindowContentRect(&d->window, &r);
  DisposeFenetreClavier(d, p != nullptr ? p->Position : r);
  if (p != nullptr) GetWindowContentRect(&d->window, &p->Position);
}

// The document followed: the one being played, else the front one. A new one gives its
// target and first octave to the keyboard.
void SuitDocumentClavier(DialogPtr d) {
  DocumentPartition* doc = GetPartitionCourante();
  if (doc == nullptr) doc = GetDocumentDevant();
  if (doc == gPaletteClavier.suivi) return;
  gPaletteClavier.suivi = doc;
  gPaletteClavier.curseur = CurseurClavier{};
  int16_t octave = gPaletteClavier.clavier.premiereOctave;
  if (doc != nullptr) {
    const int16_t nb = doc->currentScore != nullptr ? (*doc->currentScore)->instrumentCount : 0;
    const int16_t cible = doc->fichier.clavierCible;
    // A saved target outside the score's instruments falls back to -1, which shows all of them: 5
    // in a score of 3 gives -1.
    gPaletteClavier.cible = cible >= 0 && cible < nb ? cible : -1;
    octave = std::clamp<int16_t>(doc->fichier.clavierPremiereOctave, 0, 9);
  }
  const bool change = octave != gPaletteClavier.clavier.premiereOctave;
  {
    // Keys lit under the old octave would mark other pitches under the new one, so the octave and
    // the slots change under one lock.
    std::lock_guard<std::mutex> l(gVerrouClavier);
    gPaletteClavier.clavier.premiereOctave = octave;
    RazTouchesClavier(&gPaletteClavier.clavier);
  }
  SetValeurControleItem(d, 3, octave);
  if (change) RedisposeFenetreClavier(d);
  RedessineItem(d, 5);
}

// While nothing plays, the chord sounding just before a one-tick cursor is shown (once per
// cursor place).
void MontreAccordCurseur() {
  DocumentPartition* doc = gPaletteClavier.suivi;
  if (doc == nullptr || gPaletteClavier.suspendu || !IsSelectionOneUnit(doc)) return;
  PartitionHandle score = doc->currentScore;
  const int16_t n = (*score)->firstSelectedStaff;
  if (n < 0 || n >= (*score)->staffCount || (*score)->staves == nullptr) return;
  PorteeHandle staff = (*score)->staves[n];
  const CurseurClavier ici{doc, staff, static_cast<int32_t>((*score)->selectionStart)};
  if (ici.doc == gPaletteClavier.curseur.doc && ici.portee == gPaletteClavier.curseur.portee &&
      ici.temps == gPaletteClavier.curseur.temps)
    return;
  // Noted before the search, so a place without a chord is not searched again at each refresh.
  gPaletteClavier.curseur = ici;
  int16_t hauteurs[kEtatsClavier];
  const int16_t nb = HauteursAccordAvant(staff, ici.temps - 2519, hauteurs, kEtatsClavier);
  if (nb <= 0) return;
  {
    // The new chord replaces the keys lit before. Its start of -1 is due at once, and its deadline
    // is the current tick, so the keys go out without a note off.
    std::lock_guard<std::mutex> l(gVerrouClavier);
    RazTouchesClavier(&gPaletteClavier.clavier);
    for (int16_t i = 0; i < nb; ++i)
      NoteOnClavier(&gPaletteClavier.clavier, hauteurs[i], gPaletteClavier.cible, 255, 0, -1,
                    static_cast<int32_t>(TickCount()));
  }
  for (int16_t i = 0; i < nb; ++i) NoteOnClavierJukebox(gPaletteClavier.cible, hauteurs[i], 127);
}

// Follows the document, advances the slots, paints them and then the lamp. Advancing comes before
// painting, so a note that is already due is drawn lit in the same call.
void RafraichitClavierVirtuel(DialogPtr d) {
  if (d == nullptr) return;
  SuitDocumentClavier(d);
  const bool joue = GetPartitionJouee() != nullptr;
  const int32_t position = joue ? GetPositionJeuPartition() : kTenuClavier;
  if (!joue) MontreAccordCurseur();
  const Rect r = RectItemClavier(d, 2);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  {
    std::lock_guard<std::mutex> l(gVerrouClavier);
    AvanceTouchesClavier(&gPaletteClavier.clavier, position, static_cast<int32_t>(TickCount()));
    if (gPaletteClavier.clavier.regions != nullptr)
      for (EtatToucheClavier& e : gPaletteClavier.clavier.etats) {
        if (e.touche < 0 || e.touche >= gPaletteClavier.clavier.nbTouches) continue;
        DessineToucheClavier(r, e);
        // State 0 with debut -1 means that the release is over: the key has just been painted at
        // rest, so the slot can be freed. A note waiting for a later start is also in state 0 but
        // keeps its own debut and its slot.
        if (e.etat == 0 && e.debut == -1) e.touche = -1;
      }
  }
  // Read and cleared in one step, so a request made by another thread during the drawing stays for
  // the next refresh.
  if (gPaletteClavier.voyantARedessiner.exchange(false)) {
    const Rect v{static_cast<int16_t>(r.top - 10), static_cast<int16_t>(r.right - 10), static_cast<int16_t>(r.top - 2),
                 static_cast<int16_t>(r.right - 2)};
    if (gPaletteClavier.voyant)
      ForeColor(kGreenColor);
    else
      ForeColor(kWhiteColor);
    PaintOval(&v);
    ForeColor(kBlackColor);
    FrameOval(&v);
  }
  SetPort(saved);
}

// The note entry draws in the front document's window, not in the palette's.
template <typename F>
void SurDocument(F entree) {
  // The port is not put back: JoueClavier sets the palette's port again before it reads the mouse
  // and when it ends.
  if (WindowPtr w = FrontNonFloatingWindow()) SetPort(&w->port);
  entree();
}

// The two colours of the lit keys side by side (white and black while the own colours are off).
void DessineCouleursClavier(DialogPtr d, int16_t item) {
  const Rect r = RectItemClavier(d, item);
  const Clavier& c = gPaletteClavier.clavier;
  const int32_t gauche = c.couleursVelocite != 0 ? c.couleurDouce : 0xFFFFFF;
  const int32_t droite = c.couleursVelocite != 0 ? c.couleurForte : 0x000000;
  const int16_t milieu = static_cast<int16_t>((r.left + r.right) / 2);
  const Rect a{r.top, r.left, r.bottom, milieu}, b{r.top, milieu, r.bottom, r.right};
  auto peint = [](const Rect& x, int32_t v) {
    // Times 257 spreads a byte over 16 bits: 255 gives 65535 and 128 gives 32896.
    const RGBColor col{static_cast<uint16_t>(((v >> 16) & 0xFF) * 257), static_cast<uint16_t>(((v >> 8) & 0xFF) * 257),
                       static_cast<uint16_t>((v & 0xFF) * 257)};
    RGBForeColor(&col);
    PaintRect(&x);
  };
  peint(a, gauche);
  peint(b, droite);
  const RGBColor gris{0x8000, 0x8000, 0x8000};
  RGBForeColor(&gris);
  FrameRect(&r);
  ForeColor(kBlackColor);
}

// The grow box: the palette's rectangle follows the mouse, the layout limits the size.
void RedimensionneClavier(DialogPtr d) {
  SuitPoigneePalette(d, 0, 0, [](DialogPtr dialog, PaletteRecord* p) {
    DisposeFenetreClavier(dialog, p->Position);
    GetWindowContentRect(&dialog->window, &p->Position);
  });
}

}  // namespace

// The staff plays the score's instrument n (both play switches on).
bool JoueInstrument(PartitionHandle score, PorteeHandle staff, int16_t n) {
  return staff != nullptr && (*staff)->playbackSwitch1 != 0 && (*staff)->playbackSwitch2 != 0 &&
         UtiliseInstrument(score, staff, n);
}

bool UtiliseInstrument(PartitionHandle score, PorteeHandle staff, int16_t n) {
  if (staff == nullptr) return false;
  // Where both the staff and the score have instrument records, the staff's pointer must be the
  // address of entry n; otherwise the index decides. n is not checked, so it must lie inside the
  // table.
  const InstrumentRecord* i = (*staff)->instrument;
  if (i != nullptr && (*score)->instruments != nullptr) return i == &(*score)->instruments[n];
  return (*staff)->instrumentIndex == n;
}

namespace {

// The staff a pressed key is heard on: the first playing the target, else the front playable
// score's first playable staff.
PorteeHandle PorteeEcouteClavier() {
  DocumentPartition* doc = gPaletteClavier.suivi;
  const int16_t cible = gPaletteClavier.cible;
  if (doc != nullptr && doc->currentScore != nullptr && cible >= 0) {
    PartitionHandle score = doc->currentScore;
    for (int16_t i = 0; i < (*score)->staffCount && (*score)->staves != nullptr; ++i) {
      PorteeHandle p = (*score)->staves[i];
      if (p != nullptr && JoueInstrument(score, p, cible)) return p;
    }
  }
  PartitionHandle devant = GetPartitionJouableDevant();
  return devant != nullptr ? GetPremierePorteeJouable(devant) : nullptr;
}

int16_t CanalClavier(PorteeHandle staff) {
  if (gPaletteClavier.cible < 0 || staff == nullptr || (*staff)->instrument == nullptr) return 0;
  return (*staff)->instrument->canal;
}

// Playing: each new key under the pressed mouse ends the previous note and enters, previews
// and sends the new one; off the keys the note goes on.
void JoueClavier(DialogPtr d) {
  PorteeHandle ecoute = PorteeEcouteClavier();
  const int16_t canal = CanalClavier(ecoute);
  const uint8_t echo = ReglagesGeneraux().EchoNotePosee;
  // Off for the whole drag and put back after the loop; a return added in between would leave it
  // off.
  ReglagesGeneraux().EchoNotePosee = 0;
  int16_t note = -1;
  do {
    // SurDocument leaves the document's port set, and the mouse is wanted in the palette's
    // coordinates.
    SetPort(&d->window.port);
    Point ou{};
    GetMouse(&ou);
    int16_t touche = -1;
    {
      // The lock covers the lookup alone, because NoteOnClavierVirtuel and the refresh below take
      // it again.
      std::lock_guard<std::mutex> l(gVerrouClavier);
      touche = ChercheToucheClavier(&gPaletteClavier.clavier, ou);
    }
    if (touche >= 0) {
      // The reverse of the sum in NoteOnClavier: key 4 with first octave 3 is pitch 40. A pitch
      // equal to the last one means that the mouse is still on the same key, so nothing is struck
      // again.
      const int16_t n = static_cast<int16_t>(touche + 12 * gPaletteClavier.clavier.premiereOctave);
      if (n != note) {
        if (note >= 0) {
          SurDocument([note] { RelacheNoteClavierVirtuel(note); });
          NoteOffClavierVirtuel(-1, nullptr, canal, note, false, 0);
        }
        SurDocument([n] { InsereNoteClavierVirtuel(n); });
        if (ecoute != nullptr) {
          EvenementRecord e{};
          InitSymbole(&e, n, 161280);
          EcouteSymbole(ecoute, -1, &e, nullptr);
        }
        if (note >= 0) TraiteEvenementMidiEntrant(static_cast<uint8_t>(0x80 | canal), static_cast<uint8_t>(note), 0, 2);
        // The channel fills the low four bits of the status byte: channel 2 sends 0x92 to strike
        // and 0x82 to release. The release of the previous pitch goes just before, so this input
        // holds one note at a time.
        TraiteEvenementMidiEntrant(static_cast<uint8_t>(0x90 | canal), static_cast<uint8_t>(n), 64, 2);
        note = n;
        NoteOnClavierVirtuel(gPaletteClavier.cible, ecoute, canal, n, 64, 255, 0, true);
        RafraichitClavierVirtuel(d);
      }
    }
    IdleEcouteNotes();
  } while (Button());
  if (note >= 0) {
    TraiteEvenementMidiEntrant(static_cast<uint8_t>(0x80 | canal), static_cast<uint8_t>(note), 0, 2);
    NoteOffClavierVirtuel(-1, ecoute, canal, note, false, 0);
  }
  StoppeEcouteNotes(false);
  ReglagesGeneraux().EchoNotePosee = echo;
  if (note >= 0) SurDocument([note] { RelacheNoteClavierVirtuel(note); });
  SetPort(&d->window.port);
  RafraichitClavierVirtuel(d);
}

// The slider of item (3 first octave, 4 octave count) followed with the mouse; its value.
int16_t SuitCurseurClavier(DialogPtr d, int16_t item) {
  ControlHandle c = ControleClavier(d, item);
  if (c == nullptr) return -1;
  Point ou{};
  GetMouse(&ou);
  IxelTrackControl(c, ou, nullptr);
  return GetShortPotardItem(d, item);
}

// The popup of the instruments shown: "All" and every played instrument of the score.
void ChoisitCibleClavier(DialogPtr d) {
  DocumentPartition* doc = gPaletteClavier.suivi;
  if (doc == nullptr || doc->currentScore == nullptr) return;
  int16_t instruments[256];
  const int16_t nb = InstrumentsJouesClavier(doc->currentScore, instruments, 256);
  MenuRef menu = NewMenu(kMenuCibleClavier, "");
  if (menu == nullptr) return;
  AppendMenuItemTextUTF8(menu, GetChaineListe(1028, 8));
  // Row 1 stands for all instruments and entry i of the list is row i + 2: with the list 0, 3 and
  // target 3 the mark goes to row 3. A target that is not in the list leaves the mark on row 1.
  int16_t coche = 1;
  for (int16_t i = 0; i < nb; ++i) {
    char nom[96];
    NomMenuInstrumentClavier(GetNomInstrument(doc->currentScore, instruments[i]), nom, sizeof nom);
    AppendMenuItemTextUTF8(menu, nom);
    if (instruments[i] == gPaletteClavier.cible) coche = static_cast<int16_t>(i + 2);
  }
  CheckItem(menu, coche, true);
  Rect r = RectItemClavier(d, 5);
  r.right = static_cast<int16_t>(r.right + 96);
  Point haut{r.top, r.left};
  LocalToGlobal(&haut);
  // With -1 the menu is inserted as a pop-up, outside the menu bar; it leaves the menu list again
  // before it is disposed.
  InsertMenu(menu, -1);
  const int32_t choix = PopUpMenuSelect(menu, haut.v, haut.h, coche);
  DeleteMenu(kMenuCibleClavier);
  DisposeMenu(menu);
  const int16_t ligne = static_cast<int16_t>(choix & 0xFFFF);
  if (choix == 0 || ligne < 1 || ligne > nb + 1) return;
  const int16_t cible = ligne == 1 ? int16_t{-1} : instruments[ligne - 2];
  gPaletteClavier.cible = cible;
  // Kept in the document too, where SuitDocumentClavier finds it when that document is next taken
  // up.
  doc->fichier.clavierCible = cible;
  RedessineItem(d, 5);
  std::lock_guard<std::mutex> l(gVerrouClavier);
  RazTouchesClavier(&gPaletteClavier.clavier);
}

void ClicClavier(DialogPtr d, int16_t item) {
  if (d == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  Clavier& c = gPaletteClavier.clavier;
  switch (item) {
    case kPalItemSizeBox: RedimensionneClavier(d); break;
    case kPalClavierKeys: JoueClavier(d); break;
    case kPalClavierFirstOctaveSlider:
    case kPalClavierOctaveCountSlider: {
      const int16_t v = SuitCurseurClavier(d, item);
      // The first octave is stored in the document as well as in the keyboard, the octave count in
      // the keyboard only. The test on v keeps the -1 of a missing control from being stored as
      // octave 0.
      if (item == kPalClavierFirstOctaveSlider && gPaletteClavier.suivi != nullptr && v >= 0)
        gPaletteClavier.suivi->fichier.clavierPremiereOctave = static_cast<uint8_t>(std::clamp<int16_t>(v, 0, 9));
      int16_t& champ = item == kPalClavierFirstOctaveSlider ? c.premiereOctave : c.nbOctaves;
      const int16_t borne = item == kPalClavierFirstOctaveSlider ? std::clamp<int16_t>(v, 0, 9) : std::clamp<int16_t>(v, 1, 10);
      if (v >= 0 && borne != champ) {
        {
          std::lock_guard<std::mutex> l(gVerrouClavier);
          champ = borne;
          RazTouchesClavier(&c);
        }
        RedisposeFenetreClavier(d);
      }
      break;
    }
    case kPalClavierInstrumentShown: ChoisitCibleClavier(d); break;
    case kPalClavierKeyLettersCheckBox:
    case kPalClavierOwnColoursCheckBox: {
      ControlHandle h = ControleClavier(d, item);
      if (h == nullptr) break;
      Point ou{};
      GetMouse(&ou);
      // An answer of 0 means that the mouse was released off the box, so the value stays;
      // otherwise it is flipped here.
      if (IxelTrackControl(h, ou, nullptr) == 0) break;
      const int16_t v = GetControlValue(h) != 0 ? 0 : 1;
      SetControlValue(h, v);
      if (item == kPalClavierKeyLettersCheckBox) {
        c.etiquettesTouches = v;
        RedisposeFenetreClavier(d);
      } else {
        c.couleursVelocite = v;
        RedessineItem(d, 8);
      }
      break;
    }
    case kPalClavierTheTwoColours: {
      // Set before the chooser opens, so the own colours stay on even if no colour is picked.
      c.couleursVelocite = 1;
      MetCaseClavier(d, 7, 1);
      Point ou{};
      GetMouse(&ou);
      const Rect r = RectItemClavier(d, 8);
      const bool droite = ou.h > (r.left + r.right) / 2;
      uint32_t couleur = static_cast<uint32_t>(droite ? c.couleurForte : c.couleurDouce);
      if (ChoisitCouleurPaletteCompacte(&couleur)) {
        std::lock_guard<std::mutex> l(gVerrouClavier);
        (droite ? c.couleurForte : c.couleurDouce) = static_cast<int32_t>(couleur & 0xFFFFFF);
      }
      SetPort(&d->window.port);
      RedisposeFenetreClavier(d);
      DessineCouleursClavier(d, 8);
      break;
    }
    default: DeplacePalette(GetPaletteDeFenetre(&d->window)); break;
  }
  SetPort(saved);
}

void AideClavier(DialogPtr, int16_t item) {
  if (item >= 2 && item <= 8) AfficheAideTexte(GetChaineListe(1028, static_cast<int16_t>(item - 1)), true, false);
}

bool CorrespondClavier(int16_t instrument) {
  const int16_t cible = gPaletteClavier.cible;
  return gPaletteClavier.ouverte && (cible == -1 || instrument == cible);
}

}  // namespace

void InstallePaletteClavier() {
  // The last four callbacks are null: the settings go through the keyboard's own file, on opening
  // and closing.
  CreePalette(kPalClavier, "Clavier", 0, 0, 1, 0, 0, OuvrePaletteClavier, RafraichitClavierVirtuel, FermePaletteClavier, nullptr,
              ClicClavier, AideClavier, nullptr, nullptr, nullptr, nullptr);
}

void CodeReglagesClavier(const ReglagesClavier& r, uint8_t out[kTailleFichierClavier]) {
  // Low byte first, whatever the machine: 0x1234 over 2 bytes is written 34, 12.
  // DecodeReglagesClavier reads the same offsets, so the two must change together.
  auto mot = [&](size_t o, int32_t v, size_t n) {
    for (size_t i = 0; i < n; ++i) out[o + i] = static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  mot(0, kMagicFichierClavier, 2);
  mot(2, 1, 2);
  mot(4, r.premiereOctave, 2);
  mot(6, r.nbOctaves, 2);
  mot(8, r.etiquettes, 2);
  mot(10, r.couleursPropres, 2);
  mot(12, r.couleur1, 4);
  mot(16, r.couleur2, 4);
}

bool DecodeReglagesClavier(const uint8_t* data, size_t size, ReglagesClavier* out) {
  // out stays untouched whenever the answer is false, as the checks come before the first write. A
  // longer block is accepted and its extra bytes are ignored.
  if (data == nullptr || out == nullptr || size < kTailleFichierClavier) return false;
  auto lit = [&](size_t o, size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(data[o + i]) << (8 * i);
    return v;
  };
  if (lit(0, 2) != kMagicFichierClavier || static_cast<int16_t>(lit(2, 2)) > 1) return false;
  // Held to the ranges that leave the keyboard at least one key.
  out->premiereOctave = std::clamp<int16_t>(static_cast<int16_t>(lit(4, 2)), 0, 9);
  out->nbOctaves = std::clamp<int16_t>(static_cast<int16_t>(lit(6, 2)), 1, 10);
  out->etiquettes = lit(8, 2) != 0 ? 1 : 0;
  out->couleursPropres = lit(10, 2) != 0 ? 1 : 0;
  out->couleur1 = static_cast<int32_t>(lit(12, 4) & 0xFFFFFF);
  out->couleur2 = static_cast<int32_t>(lit(16, 4) & 0xFFFFFF);
  return true;
}

void DisposeClavierRects(const Rect* r, bool strip, DispositionClavier* out) {
  *out = DispositionClavier{};
  // The height is held to 70 to 180 and the width to at least 380, so the result can differ from
  // r. Only the size of r counts: the items are placed in the window's own coordinates.
  const int16_t hauteur = static_cast<int16_t>(std::clamp(r->bottom - r->top, 70, 180));
  const int16_t largeur = static_cast<int16_t>(std::max(r->right - r->left, 380));
  const int16_t x0 = strip ? 10 : 0;
  out->largeur = largeur;
  out->hauteur = hauteur;
  out->options = largeur >= 500;
  Rect* it = out->items;
  it[2] = Rect{45, x0, hauteur, static_cast<int16_t>(largeur - x0)};
  it[3] = Rect{2, static_cast<int16_t>(it[2].left + 8), 40, static_cast<int16_t>(it[2].left + 8 + 120)};
  const int16_t milieu = static_cast<int16_t>(largeur / 2);
  it[4] = Rect{2, static_cast<int16_t>(milieu - 60), 40, static_cast<int16_t>(milieu + 60)};
  int16_t dernier = it[4].right;
  // From a width of 500 the options stand right of the second slider: at 500 that slider ends at
  // 310, item 6 runs from 326 to 386 and the name starts at 394. In a narrower window the name
  // starts 8 pixels after the slider.
  if (out->options) {
    it[6] = Rect{static_cast<int16_t>(it[4].top + 4), static_cast<int16_t>(it[4].right + 16),
                 static_cast<int16_t>(it[4].top + 18), static_cast<int16_t>(it[4].right + 76)};
    it[7] = Rect{static_cast<int16_t>(it[4].top + 24), static_cast<int16_t>(it[4].right + 16),
                 static_cast<int16_t>(it[4].top + 38), static_cast<int16_t>(it[4].right + 32)};
    it[8] = Rect{static_cast<int16_t>(it[4].top + 24), static_cast<int16_t>(it[4].right + 36),
                 static_cast<int16_t>(it[4].top + 38), static_cast<int16_t>(it[4].right + 68)};
    dernier = it[6].right;
  }
  it[5] = Rect{14, static_cast<int16_t>(dernier + 8), 30, static_cast<int16_t>(std::max<int32_t>(dernier + 8, it[2].right - 8))};
}

// Moves a due slot on by at most one state per call: 0 waiting, 1 just struck, 2 lit, 3 releasing,
// then 0 again. position is in score time while phases and deadlines are in clock ticks, so the
// two must not be mixed.
void AvanceTouchesClavier(Clavier* c, int32_t position, int32_t maintenant) {
  for (EtatToucheClavier& e : c->etats) {
    if (e.touche < 0 || e.debut > position) continue;
    switch (e.etat) {
      case 0:
        // A key struck again takes over from the slot still lit for it, so one key is not painted
        // from two slots in different states. Slots in state 0 are spared, as they may wait for a
        // later start.
        for (EtatToucheClavier& autre : c->etats)
          if (&autre != &e && autre.touche == e.touche && autre.etat != 0) autre.touche = -1;
        e.etat = 1;
        e.debutPhase = maintenant;
        e.dureePhase = 1;
        break;
      case 1:
        e.etat = 2;
        e.debutPhase = maintenant;
        e.dureePhase = 30;
        break;
      case 2:
        // Two ways to end: the end in score time is reached, or a deadline in ticks has passed. An
        // echeance of 0 means no deadline.
        if (e.fin <= position || (e.echeance != 0 && maintenant > e.echeance)) {
          e.etat = 3;
          e.debutPhase = maintenant;
          e.dureePhase = 30;
        }
        break;
      default:
        // A release begun at tick 1000 with a length of 30 ends at the first call from 1031 on.
        // debut -1 then tells the refresh to paint the key at rest and free the slot; left
        // occupied, it would be struck again at the next pass.
        if (maintenant > e.debutPhase + e.dureePhase) {
          e.etat = 0;
          e.debut = -1;
        }
        break;
    }
  }
}

// Pitch 60 with first octave 3 is key 60 - 36 = 24. The result is the slot's index, -1 for a pitch
// off the keyboard, or kEtatsClavier when no slot is free, so test it against both before using it
// as an index. Callers hold gVerrouClavier.
int16_t NoteOnClavier(Clavier* c, int16_t pitch, int16_t instrument, uint8_t fingering, int32_t colour, int32_t start,
                      int32_t timedEnd) {
  const int16_t touche = static_cast<int16_t>(pitch - 12 * c->premiereOctave);
  if (touche < 0 || touche >= c->nbTouches) return -1;
  for (int16_t i = 0; i < kEtatsClavier; ++i) {
    EtatToucheClavier& e = c->etats[i];
    if (e.touche >= 0) continue;
    e = EtatToucheClavier{};
    e.touche = touche;
    e.debut = start;
    e.fin = kTenuClavier;
    e.echeance = timedEnd;
    e.doigt = static_cast<int8_t>(fingering == 255 ? -1 : fingering);
    e.couleur = colour;
    e.portee = instrument;
    return i;
  }
  std::printf("SetNoteOnClavierVirtuel : sturation\n");
  std::fflush(stdout);
  return kEtatsClavier;
}

// False only while suspended. It is true even when the key is not shown here, because
// NoteOnClavierVirtuel uses the answer to decide whether the jukebox and the piano roll get the
// note.
bool ToucheEnfonceePalette(int16_t instrument, int16_t pitch, uint8_t fingering, int32_t colour, bool flash) {
  if (gPaletteClavier.suspendu) return false;
  if (CorrespondClavier(instrument)) {
    std::lock_guard<std::mutex> l(gVerrouClavier);
    NoteOnClavier(&gPaletteClavier.clavier, pitch, instrument, fingering, colour, -1,
                  flash ? static_cast<int32_t>(TickCount()) : 0);
  }
  return true;
}

bool ToucheRelacheePalette(int16_t instrument, int16_t pitch, bool immediate) {
  if (gPaletteClavier.suspendu) return false;
  if (CorrespondClavier(instrument)) {
    std::lock_guard<std::mutex> l(gVerrouClavier);
    const int16_t touche = static_cast<int16_t>(pitch - 12 * gPaletteClavier.clavier.premiereOctave);
    for (EtatToucheClavier& e : gPaletteClavier.clavier.etats) {
      if (e.touche != touche) continue;
      if (immediate) {
        e.etat = 3;
        e.fin = -1;
      } else if (e.fin == kTenuClavier) {
        // An end of -1 is already past, so the slot passes to its release once it is in state 2; a
        // key let go at once is still seen lit.
        e.fin = -1;
      }
    }
  }
  return true;
}

bool TouchesRelacheesPalette(int16_t instrument) {
  // A negative instrument releases the keys whatever the target. The answer tells
  // RelacheToutesTouchesClavier whether to clear the jukebox as well.
  if (!gPaletteClavier.ouverte || (instrument >= 0 && !CorrespondClavier(instrument))) return false;
  {
    std::lock_guard<std::mutex> l(gVerrouClavier);
    RazTouchesClavier(&gPaletteClavier.clavier);
  }
  gPaletteClavier.voyant = false;
  gPaletteClavier.voyantARedessiner = true;
  return true;
}

// The unnamed argument, a channel in JoueClavier's calls, is not used. velocity goes to the
// jukebox alone, and staff must be a PorteeHandle or null, as it is cast back from void.
void NoteOnClavierVirtuel(int16_t instrument, void* staff, int16_t, int16_t pitch, int16_t velocity, uint8_t fingering,
                          int32_t colour, bool flash) {
  if (!ToucheEnfonceePalette(instrument, pitch, fingering, colour, flash)) return;
  NoteOnClavierJukebox(instrument, pitch, velocity);
  if (staff != nullptr) PianoRollNoteOn(static_cast<PorteeHandle>(staff), pitch);
}

void NoteOffClavierVirtuel(int16_t instrument, void* staff, int16_t, int16_t pitch, bool immediate, int32_t) {
  if (!ToucheRelacheePalette(instrument, pitch, immediate)) return;
  NoteOffClavierJukebox(instrument, pitch);
  if (staff != nullptr) SignaleNoteOffPianoRoll(static_cast<PorteeHandle>(staff), pitch);
}

void SetVoyantClavierVirtuel(int16_t instrument, void*, bool on) {
  if (gPaletteClavier.suspendu) return;
  const int16_t cible = gPaletteClavier.cible;
  if (gPaletteClavier.ouverte && (instrument < 0 || cible == -1 || instrument == cible)) {
    // The state is stored before the request, so a refresh that sees the request reads the new
    // state.
    gPaletteClavier.voyant = on;
    gPaletteClavier.voyantARedessiner = true;
  }
}

void RelacheToutesTouchesClavier(void*, int16_t instrument) {
  if (TouchesRelacheesPalette(instrument)) RazClavierJukebox();
}

void SuspendClavierVirtuel() { gPaletteClavier.suspendu = true; }
void RepriseClavierVirtuel() { gPaletteClavier.suspendu = false; }

// Gives out the live keyboard, not a copy. SetNoteOnClavier, SetNoteOffClavier and IsNoteOnClavier
// take the lock themselves, so reach the slots through them.
Clavier* GetClavierPalette() { return &gPaletteClavier.clavier; }

int16_t HauteursAccordAvant(PorteeHandle staff, int32_t time, int16_t* pitches, int16_t max) {
  if (staff == nullptr || (*staff)->events == nullptr || time < 0) return 0;
  const int32_t nb = (*staff)->eventCount;
  // The last event started at or before the time that still sounds there.
  int32_t i = -1;
  // Relies on the events being in order of start, so the scan can stop at the first later one. An
  // event that ends exactly at time is not kept: start 0 with duration 100 does not sound at 100.
  for (int32_t k = 0; k < nb; ++k) {
    const int32_t debut = GetDebutEvenement(staff, k);
    if (debut > time) break;
    if (debut + Ev(staff, k).duration > time) i = k;
  }
  if (i < 0) return 0;
  while (i > 0 && !EvtAvanceTemps(Ev(staff, i - 1))) --i;
  int16_t n = 0;
  // A chord is a run of events in which only the last one advances time. The line above went back
  // to its first event; this loop gathers the pitches up to the one that advances time, or until
  // max, and skips negative pitches.
  for (; i < nb && n < max; ++i) {
    const EvenementRecord e = Ev(staff, i);
    if (e.pitch >= 0) pitches[n++] = e.pitch;
    if (EvtAvanceTemps(e)) break;
  }
  return n;
}

int16_t InstrumentsJouesClavier(PartitionHandle score, int16_t* out, int16_t max) {
  if (score == nullptr || (*score)->instruments == nullptr) return 0;
  int16_t n = 0;
  for (int16_t i = 0; i < (*score)->instrumentCount && n < max; ++i) {
    // Instruments with batterie set are left out; the others are listed once if some staff uses
    // them. The playback switches do not count here, unlike in JoueInstrument.
    if ((*score)->instruments[i].batterie != 0) continue;
    bool joue = false;
    for (int16_t k = 0; k < (*score)->staffCount && (*score)->staves != nullptr && !joue; ++k) {
      PorteeHandle p = (*score)->staves[k];
      joue = p != nullptr && UtiliseInstrument(score, p, i);
    }
    if (joue) out[n++] = i;
  }
  return n;
}

void NomMenuInstrumentClavier(const char* name, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  std::snprintf(out, size, "%s", name != nullptr && name[0] != 0 ? name : "???");
  for (char* c = out; *c != 0; ++c)
    if (std::strchr("!(-/;<>", *c) != nullptr) *c = ' ';
}

int16_t GetCibleClavier() { return gPaletteClavier.cible; }

void RedisposeClavierVirtuel() {
  if (!gPaletteClavier.ouverte) return;
  DialogPtr d = GetFenetrePalette(TrouvePalette(kPalClavier));
  if (d == nullptr) return;
  {
    std::lock_guard<std::mutex> l(gVerrouClavier);
    LibereRegionsClavier(&gPaletteClavier.clavier);
  }
  RedisposeFenetreClavier(d);
}

int16_t SetNoteOnClavier(Clavier* keyboard, int16_t instrument, int16_t pitch, int16_t, uint8_t fingering,
                         int32_t colour, bool fromPlayPosition, int32_t duration, int32_t state) {
  if (keyboard == nullptr) return -1;
  // One before the play position, so the note is already due at the next pass; -1 likewise starts
  // it at once.
  const int32_t debut = fromPlayPosition ? GetPositionJeuPartition() - 1 : -1;
  const int32_t echeance = duration >= 0 ? static_cast<int32_t>(TickCount()) + duration : 0;
  std::lock_guard<std::mutex> l(gVerrouClavier);
  const int16_t n = NoteOnClavier(keyboard, pitch, instrument, fingering, colour, debut, echeance);
  // NoteOnClavier may answer -1 or kEtatsClavier, and neither is a slot. The given state replaces
  // the initial 0 under the same lock, so no refresh sees the slot in between.
  if (n >= 0 && n < kEtatsClavier) keyboard->etats[n].etat = state;
  return n;
}

bool IsNoteOnClavier(const Clavier* keyboard, int16_t pitch) {
  if (keyboard == nullptr) return false;
  const int16_t touche = static_cast<int16_t>(pitch - 12 * keyboard->premiereOctave);
  std::lock_guard<std::mutex> l(gVerrouClavier);
  // The test for 0 or more matters: pitch 35 with first octave 3 gives key -1, the mark of a free
  // slot, and would otherwise match one.
  for (const EtatToucheClavier& e : keyboard->etats)
    if (e.touche >= 0 && e.touche == touche) return true;
  return false;
}

// Ends the slots that hold the key and returns the last one changed, or -1 if none was. Without
// immediate, a slot whose end is already set is not touched.
int16_t SetNoteOffClavier(Clavier* keyboard, int16_t pitch, bool immediate) {
  if (keyboard == nullptr) return -1;
  const int16_t touche = static_cast<int16_t>(pitch - 12 * keyboard->premiereOctave);
  std::lock_guard<std::mutex> l(gVerrouClavier);
  int16_t dernier = -1;
  for (int16_t i = 0; i < kEtatsClavier; ++i) {
    EtatToucheClavier& e = keyboard->etats[i];
    if (e.touche < 0 || e.touche != touche) continue;
    if (immediate) {
      e.etat = 3;
      e.fin = -1;
      dernier = i;
    } else if (e.fin == kTenuClavier) {
      e.fin = -1;
      dernier = i;
    }
  }
  return dernier;
}

void DessineClavierDansRect(const Rect* rect, const Clavier* keyboard) {
  if (rect == nullptr || keyboard == nullptr) return;
  const RGBColor fond{8192, 8192, 8192};
  RGBForeColor(&fond);
  PaintRect(rect);
  ForeColor(kBlackColor);
  std::lock_guard<std::mutex> l(gVerrouClavier);
  if (keyboard->regions == nullptr) return;
  for (int16_t i = 0; i < keyboard->nbTouches; ++i) {
    EtatToucheClavier repos{};
    repos.touche = i;
    DessineToucheDe(*keyboard, *rect, repos, 64);
  }
}

void OublieDocumentClavier(DocumentPartition* doc) {
  // With the pointer cleared, the next refresh chooses a document again, and taking one up also
  // resets the remembered cursor place.
  if (doc != nullptr && gPaletteClavier.suivi == doc) gPaletteClavier.suivi = nullptr;
}

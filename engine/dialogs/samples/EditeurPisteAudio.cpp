/*
 * Edits a stretch of mono or stereo sound in a dialog, or takes it through a one-shot import that
 * skips the dialog, and writes the result into a score's audio track. PrepareEditeurPiste loads
 * the shared state gEp; commands, mouse and keys then change the streams or the selection and ask
 * for a redraw, and EcritEditeurDansPiste does the final write. Selection, marker and cursor count
 * frames from the start of the stretch, while gEp.offset is where the stretch lands in the track.
 * The caller owns the streams before and after, but their numbers may have changed.
 */
#include "engine/dialogs/samples/EditeurPisteAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/dialogs/samples/EcritureSonPistes.h"
#include "engine/dialogs/samples/EditionFlux.h"
#include "engine/dialogs/samples/InsertionAudio.h"
#include "engine/selection/Selection.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/audio/EcrituresAudio.h"
#include "engine/audio/ExportFlux.h"
#include "engine/audio/Flux.h"
#include "engine/audio/Marqueurs.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/audio/TempsLecture.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/files/Sauvegarde.h"
#include "engine/files/SonsTemporaires.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/playback/EnregistrementAudio.h"
#include "engine/playback/Lecteur.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/PorteeQueries.h"
#include "engine/selection/ScrapSon.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/score/Partition.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

enum : int16_t {
  kEpOK = 1,
  kEpAnnuler = 2,
  kEpVue = 3,
  kEpDefilement = 4,
  kEpLongueur = 5,
  kEpDebut = 6,
  kEpFin = 7,
  kEpEcoute = 8,
  kEpOutilSelection = 9,
  kEpOutilZoom = 10,
  kEpOutilCrayon = 11,
  kEpExport = 16,
  kEpImport = 17,
  kEpStereo = 12,
  kEpMono = 13,
  kEpDifference = 14,
  kEpListe = 18,
  kEpLongueurTemps = 20,
  kEpPosition = 21,
  kEpDebutTemps = 22,
  kEpFinTemps = 23,
  kEpMarqueur = 24,
  kEpFacon0 = 25,
  kEpFacon1 = 26,
  kEpFacon2 = 27,
  kEpMenu = 29,
};
constexpr int16_t kEpListeMenu = 1062, kEpMessageNouvellePiste = 409, kEpMessageEdition = 216;
constexpr int16_t kEpMessageExport = 347, kEpMessageImport1 = 361, kEpMessageImport2 = 362;
constexpr int32_t kEpBloc = 4096;

EtatEditeurPiste gEp;
int32_t gEpCurseur = -1;  // the preview's frame in the view, -1 none

// The next import written without the dialog (PrepareImportPisteAudio).
struct ImportArme {
  bool arme = false;
  int32_t debut = 0;
  PorteeHandle piste = nullptr, seconde = nullptr;
  int16_t mode = 0, facon = 0, option = 0;
};
// Used up by the next ImportePisteAudio call, even one that fails.
ImportArme gArme;
int32_t gDernierImport = 0;

// The preview's hidden document and the frame (from base) its score starts at.
struct Apercu {
  DocumentPartition* doc = nullptr;
  int32_t debut = 0, fin = 0;  // the frames (from base) it plays
  int32_t rate = 0;
};
Apercu gApercu;

// Stays across resets: installed by the audio-file layer.
LectureFichierAudioEditeur gLecture = nullptr;

void LibereFlux0(int16_t* s) {
  if (*s != 0) LibereFlux(*s);
  *s = 0;
}

void LibereAnnulation() {
  LibereFlux0(&gEp.annulGauche);
  LibereFlux0(&gEp.annulDroite);
  gEp.annulation = false;
}

// Keeps a full copy of the streams with the bounds and selection, replacing the previous one, so
// there is a single undo level. It must run before the samples change, and it counts as available
// only if the left stream could be copied.
void FaitAnnulation() {
  LibereAnnulation();
  gEp.annulGauche = gEp.gauche != 0 ? DupliqueFlux(gEp.gauche, 0, 0) : 0;
  gEp.annulDroite = gEp.droite != 0 ? DupliqueFlux(gEp.droite, 0, 0) : 0;
  gEp.annulBase = gEp.base;
  gEp.annulFin = gEp.fin;
  gEp.annulSelDebut = gEp.selDebut;
  gEp.annulSelFin = gEp.selFin;
  gEp.annulation = gEp.annulGauche != 0;
}

int32_t Longueur() { return std::max(gEp.fin - gEp.base, 0); }

// Each stream edited: the left one, then the right one.
template <typename F>
void PourChaqueFlux(F f) {
  // The list holds copies of the two numbers, so f works on the streams but cannot replace the
  // numbers in gEp.
  for (int16_t s : {gEp.gauche, gEp.droite})
    if (s != 0) f(s);
}

// To be called after the samples or the channel mode change: the mix and the difference are cached
// copies, and would go on showing and playing the old sound if they were kept.
void Change() {
  LibereFluxDerivesEditeurPiste();
  gEp.redessine = true;
}

// A derived stream of the stretch's frames from 0: the mean of both, or right - left.
int16_t Derive(bool difference) {
  // Covers the left stream's whole length, not just the stretch, so gEp.base indexes the derived
  // stream the same way as the originals.
  const int32_t n = LongueurFlux(gEp.gauche);
  const int16_t d = CreeFlux(difference ? "difference" : "mix", n, 1, FrequenceFlux(gEp.gauche), BitsFlux(gEp.gauche));
  if (d == 0) return 0;
  std::vector<int32_t> a(kEpBloc), b(kEpBloc), c(kEpBloc);
  for (int32_t p = 0; p < n; p += kEpBloc) {
    const int32_t k = std::min(kEpBloc, n - p);
    // Cleared for each block so that frames a read does not fill, as when the right stream is
    // shorter, count as silence and not as the previous block's samples.
    std::fill(a.begin(), a.end(), 0);
    std::fill(b.begin(), b.end(), 0);
    ReadFlux32Pos(gEp.gauche, p, a.data(), k);
    ReadFlux32Pos(gEp.droite, p, b.data(), k);
    for (int32_t i = 0; i < k; ++i) {
      // The sum and the difference are taken in 64 bits: two samples of 2000000000 add up to
      // 4000000000 and average to 2000000000, and 2000000000 taken from -2000000000 is clamped to
      // INT32_MIN.
      const int64_t v = difference ? static_cast<int64_t>(b[i]) - a[i] : (static_cast<int64_t>(a[i]) + b[i]) / 2;
      c[i] = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    }
    WriteFlux32bPos(d, p, c.data(), k);
  }
  return d;
}

void TexteTemps(int32_t frames, const char* format, char* out, size_t size, bool centiemes) {
  const int32_t rate = std::max<int32_t>(FrequenceFlux(gEp.gauche), 1);
  // Hundredths of a second: 66150 frames at 44100 give 150, shown as 0 minutes, 1 second and 50
  // hundredths. The format must take three numbers with centiemes and two without.
  const int64_t cs = static_cast<int64_t>(frames) * 100 / rate;
  if (centiemes)
    std::snprintf(out, size, format, static_cast<long>(cs / 6000), static_cast<long>((cs / 100) % 60), static_cast<int>(cs % 100));
  else
    std::snprintf(out, size, format, static_cast<long>(cs / 6000), static_cast<long>((cs / 100) % 60));
}

}  // namespace

EtatEditeurPiste& GetEtatEditeurPiste() { return gEp; }

// Draws a straight line of samples between two points of the view. The band, left above and right
// below, is chosen from the first point given, before the points are ordered by x, so a segment
// that crosses the middle stays in the channel of its starting point.
void TraitCrayonEditeurPiste(Point a, Point b) {
  const Rect& v = gEp.vue;
  if (gEp.gauche == 0 || v.bottom <= v.top || Longueur() <= 0) return;
  const bool deux = gEp.droite != 0;
  const int32_t moitie = (v.bottom - v.top) / 2;
  const int bande = deux && a.v >= v.top + moitie ? 1 : 0;
  const int32_t haut = deux ? v.top + bande * moitie : v.top;
  const int32_t bas = deux ? haut + moitie : v.bottom;
  const double milieu = (haut + bas) / 2.0, demi = std::max((bas - haut) / 2.0, 1.0);
  auto valeur = [&](int16_t y) {
    // The band's middle is 0 and its edges are full scale: in a band from 0 to 200, y 50 is half
    // way up and gives 1073741824. The clamp holds the top edge, and points outside the band,
    // within int32_t.
    return std::clamp((milieu - y) * 2147483648.0 / demi, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
  };
  if (b.h < a.h) std::swap(a, b);
  const int32_t fa = TrameDeXEditeurPiste(a.h), fb = TrameDeXEditeurPiste(b.h);
  // Only frames inside the stretch are written, but the slope still uses fa and fb, so a line that
  // starts left of the stretch's first frame enters it at the right height.
  const int32_t premier = std::max(fa, 0), dernier = std::min(fb, Longueur() - 1);
  if (dernier < premier) return;
  const double va = valeur(a.v), vb = valeur(b.v);
  std::vector<int32_t> trait(static_cast<size_t>(dernier - premier + 1));
  for (int32_t f = premier; f <= dernier; ++f) {
    const double t = fb > fa ? static_cast<double>(f - fa) / (fb - fa) : 0.0;
    trait[static_cast<size_t>(f - premier)] = static_cast<int32_t>(std::lround(va + (vb - va) * t));
  }
  WriteFlux32bPos(bande == 1 ? gEp.droite : gEp.gauche, gEp.base + premier, trait.data(),
                  static_cast<int32_t>(trait.size()));
  LibereFluxDerivesEditeurPiste();
  gEp.redessine = true;
}

void LibereFluxDerivesEditeurPiste() {
  LibereFlux0(&gEp.mix);
  LibereFlux0(&gEp.difference);
}

// Stops the preview first, while gApercu still names its hidden document. The derived and undo
// streams belong to the editor and are freed; left and right belong to the caller and are only
// forgotten.
void ResetEditeurPiste() {
  StoppeApercuEditeurPiste();
  LibereFluxDerivesEditeurPiste();
  LibereAnnulation();
  gEp = EtatEditeurPiste{};
  gEpCurseur = -1;
  gArme = ImportArme{};
  gDernierImport = 0;
}
[[maybe_unused]] const bool kEditeurPisteReset = RegisterStateReset(StateLayer::kEngine, ResetEditeurPiste);

// A right stream of 0 means mono and passes. Both streams need one rate and depth because they are
// later read frame by frame together and share one time scale.
bool FormatsEditeurPisteCompatibles(int16_t left, int16_t right) {
  if (left == 0) return false;
  if (right == 0) return true;
  if (FrequenceFlux(left) == FrequenceFlux(right) && BitsFlux(left) == BitsFlux(right)) return true;
  IxelCollapse("Impossible to edit stereo when different format on each channel.");
  return false;
}

// Takes start as the stretch's first frame in the streams, and the distance from start to
// endArgument as its place in the track: start 0 and endArgument 5000 edit from frame 0 and write
// at 5000. The mode is forced to 0 for mono. A null view keeps the earlier rectangle.
void PrepareEditeurPiste(int16_t left, int16_t right, int32_t start, int32_t endArgument, int16_t mode, const Rect* view) {
  LibereFluxDerivesEditeurPiste();
  LibereAnnulation();
  gEp.gauche = left;
  gEp.droite = right;
  gEp.mode = right != 0 ? mode : 0;
  gEp.base = std::max(start, 0);
  gEp.fin = LongueurFlux(left);
  gEp.offset = std::max(endArgument - start, 0);
  gEp.marqueur = -1;
  gEp.outil = 0;
  if (view != nullptr) gEp.vue = *view;
  ReinitialiseVueEditeurPiste();
}

void ReinitialiseVueEditeurPiste() {
  gEp.selDebut = gEp.selFin = 0;
  // The scroll bar runs from 0 to 32000, so each unit stands for this many frames: 3200000 frames
  // give 100. Below 32000 frames it is 0 and scrolling does not move the view.
  gEp.tramesParUnite = Longueur() / 32000;
  gEp.defilement = 0;
  const int32_t rate = FrequenceFlux(gEp.gauche);
  // At most 240 seconds are fitted to the view's width. A view 600 pixels wide on one second at
  // 44100 gets 600 / 44100, about 0.0136 pixels a frame. An empty stretch counts as one second so
  // the division stays defined.
  int64_t n = std::min<int64_t>(static_cast<int64_t>(240) * rate, Longueur());
  if (n <= 0) n = std::max(rate, 1);
  gEp.echelle = static_cast<double>(gEp.vue.right - gEp.vue.left) / static_cast<double>(n);
  gEp.redessine = true;
}

// Bounds are relative to gEp.base, held to the stretch and put in order, so callers may pass them
// reversed or outside: with 1000 frames, 1500 and -20 become 0 and 1000.
void DefinitSelectionPiste(int32_t a, int32_t b) {
  a = std::clamp(a, 0, Longueur());
  b = std::clamp(b, 0, Longueur());
  if (a > b) std::swap(a, b);
  if (a != gEp.selDebut || b != gEp.selFin) gEp.redessine = true;
  gEp.selDebut = a;
  gEp.selFin = b;
}

// The stream to show, play, export or write for the current channel mode. Mix and difference are
// built on first use and kept until an edit releases them; 0 comes back when one could not be
// created, so a caller about to write must check for it.
int16_t FluxAfficheEditeurPiste() {
  if (gEp.droite == 0 || gEp.mode == 1) return gEp.gauche;
  if (gEp.mode == 2) {
    if (gEp.difference == 0) gEp.difference = Derive(true);
    return gEp.difference;
  }
  if (gEp.mix == 0) gEp.mix = Derive(false);
  return gEp.mix;
}

// Indices are menu positions, the same numbers CommandeEditeurPiste takes. Commands that need a
// selection are switched off by the list below, command 9 is off when the stretch is already the
// whole stream, and undo and the two pastes need something to bring back.
void EtatMenuEditeurPiste(bool enabled[19]) {
  for (int i = 0; i <= 18; ++i) enabled[i] = i >= 1 && i != 11 && i != 18;
  const bool selection = gEp.selFin > gEp.selDebut;
  if (!selection)
    for (int i : {2, 3, 6, 7, 8, 12, 13, 14, 15, 16, 17}) enabled[i] = false;
  if (gEp.base == 0 && gEp.fin == LongueurFlux(gEp.gauche)) enabled[9] = false;
  if (!gEp.annulation) enabled[1] = false;
  if (!HasScrapSound()) enabled[4] = enabled[5] = false;
}

void CommandeEditeurPiste(DialogPtr, int16_t n) {
  // Streams are addressed from their own first frame, so the selection is shifted by gEp.base
  // here: base 1000 with a selection from 200 to 500 gives a 1200, b 1500 and compte 300.
  const int32_t a = gEp.base + gEp.selDebut, b = gEp.base + gEp.selFin, compte = b - a;
  switch (n) {
    case 1: {
      if (!gEp.annulation) return;
      LibereFlux0(&gEp.gauche);
      LibereFlux0(&gEp.droite);
      // The saved streams become the edited ones. Zeroing the saved numbers hands them over, so a
      // later LibereAnnulation cannot free streams in use; it also means that an undo cannot
      // itself be undone.
      gEp.gauche = gEp.annulGauche;
      gEp.droite = gEp.annulDroite;
      gEp.annulGauche = gEp.annulDroite = 0;
      gEp.annulation = false;
      gEp.base = gEp.annulBase;
      gEp.fin = gEp.annulFin;
      gEp.selDebut = gEp.annulSelDebut;
      gEp.selFin = gEp.annulSelFin;
      break;
    }
    case 2:
    case 3:
      if (compte <= 0 || !NouveauScrapSon()) return;
      PourChaqueFlux([&](int16_t s) { EcritBlocScrapSon(s, a, b); });
      // Cut is copy followed by the delete command, which takes the undo copy and marks the
      // change; a plain copy alters no sample and so skips Change.
      if (n == 3) CommandeEditeurPiste(nullptr, 6);
      return;
    case 4: {
      if (!HasScrapSound()) return;
      int32_t ajoute = 0;
      RembobineScrapSon();
      PourChaqueFlux([&](int16_t s) {
        if (compte > 0) SupprimeBlocFlux(s, a, compte);
        ajoute = InsereDataScrapPisteNumerique(s, a);
      });
      // The clip replaces the selection, so the stretch changes by the difference: 250 frames over
      // a selection of 100 add 150. The caret ends after the pasted frames.
      gEp.fin += ajoute - compte;
      gEp.selDebut = gEp.selFin = gEp.selDebut + ajoute;
      break;
    }
    case 5:
      if (!HasScrapSound()) return;
      FaitAnnulation();
      RembobineScrapSon();
      PourChaqueFlux([&](int16_t s) { AjouteDataScrapPisteNumerique(s, a, b); });
      break;
    case 6:
      if (compte <= 0) return;
      FaitAnnulation();
      PourChaqueFlux([&](int16_t s) { SupprimeBlocFlux(s, a, compte); });
      gEp.fin -= compte;
      gEp.selFin = gEp.selDebut;
      break;
    case 7:
      if (compte <= 0) return;
      FaitAnnulation();
      PourChaqueFlux([&](int16_t s) { EcritSilenceFluxPos(s, a, compte); });
      break;
    case 8:
      if (compte <= 0) return;
      FaitAnnulation();
      // Cropping only moves the bounds; the samples outside stay in the streams, which is why
      // command 9 can show the whole stream again.
      gEp.base = a;
      gEp.fin = b;
      ReinitialiseVueEditeurPiste();
      break;
    case 9:
      gEp.base = 0;
      gEp.fin = LongueurFlux(gEp.gauche);
      ReinitialiseVueEditeurPiste();
      break;
    case 10: DefinitSelectionPiste(0, Longueur()); break;
    case 12: {
      if (compte <= 0) return;
      // Zero crossings are looked for in the left stream alone, and both channels take the bounds
      // found there. The positions count from the stream's start and are brought back to the
      // stretch before being set.
      const int32_t za = CherchePassageZero(gEp.gauche, a), zb = CherchePassageZero(gEp.gauche, b);
      DefinitSelectionPiste(za - gEp.base, zb - gEp.base);
      break;
    }
    case 13:
    case 14:
      if (compte <= 0) return;
      FaitAnnulation();
      PourChaqueFlux([&](int16_t s) { n == 13 ? InversePhaseFlux(s, a, b) : InverseTempsFlux(s, a, b); });
      break;
    case 15:
    case 16: {
      // The settings are asked for before the undo copy is made, so cancelling the dialog keeps
      // the earlier copy.
      if (compte <= 0 || !(n == 15 ? DialogueVolumeFlux() : DialogueFonduFlux())) return;
      FaitAnnulation();
      bool suite = true;
      PourChaqueFlux([&](int16_t s) {
        if (suite) suite = (n == 15 ? VolumeFlux(s, a, b) : FonduFlux(s, a, b)) != 0;
      });
      break;
    }
    case 17:
      if (compte <= 0) return;
      PourChaqueFlux([&](int16_t s) { SupprimeOffsetFlux(s, a, b); });
      break;
    default: return;
  }
  Change();
}

int32_t XDeTrameEditeurPiste(int32_t frame) {
  // Each frame is gEp.echelle pixels wide, counted from the scrolled start: unscrolled, with left
  // 10 and scale 0.01, frame 5000 is at 60, and TrameDeXEditeurPiste takes 60 back to 5000.
  return static_cast<int32_t>(std::lround((frame - static_cast<double>(gEp.defilement) * gEp.tramesParUnite) * gEp.echelle)) +
         gEp.vue.left;
}

int32_t TrameDeXEditeurPiste(int32_t x) {
  // May answer frames before 0 or past the end, so callers clamp. The floor on the scale avoids a
  // division by zero.
  return static_cast<int32_t>(static_cast<double>(gEp.defilement) * gEp.tramesParUnite +
                              (x - gEp.vue.left) / std::max(gEp.echelle, 1e-9));
}

namespace {

// Paint order matters: inverting the selection and the cursor flips what is already drawn, so the
// ruler and the wave come first.
void DessineDansVueEditeurPiste() {
  const Rect& v = gEp.vue;
  RGBColor fond{0, 0, 25000}, regle{0, 0, 55000}, texte{0, 35000, 65535}, vert{0, 65535, 0}, rouge{65535, 0, 0};
  RGBForeColor(&fond);
  PaintRect(&v);
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  // Ruler: whole seconds after t0, the step doubling until marks are 64 pixels apart.
  const int32_t rate = std::max<int32_t>(FrequenceFlux(gEp.gauche), 1);
  const int64_t t0 = gEp.offset + static_cast<int64_t>(gEp.defilement) * gEp.tramesParUnite;
  int32_t pas = 1;
  while (pas < 1 << 20 && static_cast<double>(pas) * rate * gEp.echelle < 64.0) pas *= 2;
  // Starts at the first whole second after the left edge. At 44100 and 0.0005 pixels a frame a
  // second is about 22 pixels wide, so the step goes 1, 2, 4 and marks stand 88 pixels apart.
  for (int64_t s = t0 / rate + 1;; s += pas) {
    const int32_t x = static_cast<int32_t>((s * rate - t0) * gEp.echelle) + v.left;
    if (x >= v.right) break;
    RGBForeColor(&regle);
    MoveTo(static_cast<int16_t>(x), v.top);
    LineTo(static_cast<int16_t>(x), static_cast<int16_t>(v.bottom - 1));
    char t[16];
    std::snprintf(t, sizeof t, "%02d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60));
    RGBForeColor(&texte);
    MoveTo(static_cast<int16_t>(x + 4), static_cast<int16_t>(v.top + 9));
    IxelDrawText(t, 0, static_cast<int16_t>(std::strlen(t)));
  }
  // The wave: each column's minimum and maximum, in one band or two (stereo).
  const bool deux = gEp.droite != 0 && gEp.mode == 1;
  // In stereo mode FluxAfficheEditeurPiste answers the left stream, so the two entries are left
  // and right; in the other modes only the first entry is drawn.
  const int16_t flux[2] = {FluxAfficheEditeurPiste(), gEp.droite};
  RGBForeColor(&vert);
  std::vector<int32_t> tampon;
  for (int bande = 0; bande < (deux ? 2 : 1); ++bande) {
    const int32_t haut = deux ? v.top + bande * (v.bottom - v.top) / 2 : v.top;
    const int32_t bas = deux ? haut + (v.bottom - v.top) / 2 : v.bottom;
    const double milieu = (haut + bas) / 2.0, demi = (bas - haut) / 2.0;
    for (int32_t x = v.left; x < v.right; ++x) {
      const int32_t f0 = std::max(TrameDeXEditeurPiste(x), 0), f1 = std::min(TrameDeXEditeurPiste(x + 1), Longueur());
      if (f0 >= Longueur()) break;
      // At least one frame a column, so that when zoomed in past one pixel a frame, neighbouring
      // columns repeat the same frame instead of leaving gaps.
      const int32_t k = std::max(f1 - f0, 1);
      tampon.assign(static_cast<size_t>(k), 0);
      ReadFlux32Pos(flux[bande], gEp.base + f0, tampon.data(), k);
      const auto [mn, mx] = std::minmax_element(tampon.begin(), tampon.end());
      const int32_t y0 = static_cast<int32_t>(milieu - *mx * demi / 2147483648.0);
      const int32_t y1 = static_cast<int32_t>(milieu - *mn * demi / 2147483648.0);
      MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y0));
      LineTo(static_cast<int16_t>(x), static_cast<int16_t>(y1));
    }
  }
  ForeColor(33);
  FrameRect(&v);
  if (gEp.selFin > gEp.selDebut) {
    Rect s{static_cast<int16_t>(v.top + 1), static_cast<int16_t>(std::max<int32_t>(XDeTrameEditeurPiste(gEp.selDebut), v.left + 1)),
           static_cast<int16_t>(v.bottom - 1),
           static_cast<int16_t>(std::min<int32_t>(XDeTrameEditeurPiste(gEp.selFin) + 1, v.right - 1))};
    if (s.right > s.left) InvertRect(&s);
  }
  if (gEp.marqueur >= 0) {
    const int32_t x = XDeTrameEditeurPiste(gEp.marqueur);
    if (gEp.marqueurCoche && x + 1 < v.right - 1) {
      // What follows the marker is dimmed.
      const Rect apres{static_cast<int16_t>(v.top + 1), static_cast<int16_t>(std::max<int32_t>(x + 1, v.left + 1)),
                       static_cast<int16_t>(v.bottom - 1), static_cast<int16_t>(v.right - 1)};
      GriseRect(&apres);
    }
    RGBForeColor(&rouge);
    PenSize(2, 1);
    MoveTo(static_cast<int16_t>(x), v.top);
    LineTo(static_cast<int16_t>(x), static_cast<int16_t>(v.bottom - 1));
    PenSize(1, 1);
    ForeColor(33);
  }
  if (gEpCurseur >= 0) {
    // The preview's play cursor, inverted across the view.
    const int32_t x = XDeTrameEditeurPiste(gEpCurseur);
    if (x > v.left && x < v.right - 1) {
      const Rect c{static_cast<int16_t>(v.top + 1), static_cast<int16_t>(x), static_cast<int16_t>(v.bottom - 1),
                   static_cast<int16_t>(x + 1)};
      InvertRect(&c);
    }
  }
}

}  // namespace

// The ruler's texts near the right edge stay inside the view.
void DessineVueEditeurPiste() {
  const Rect& v = gEp.vue;
  if (EmptyRect(&v)) return;
  // The view is cut with the current clip, so drawing stays inside both, and the old clip is put
  // back afterwards. If a region cannot be made, the view is drawn without the extra clip.
  RgnHandle garde = NewRgn(), vue = NewRgn();
  if (garde == nullptr || vue == nullptr) {
    if (garde != nullptr) DisposeRgn(garde);
    if (vue != nullptr) DisposeRgn(vue);
    DessineDansVueEditeurPiste();
    return;
  }
  GetClip(garde);
  RectRgn(vue, &v);
  SectRgn(garde, vue, vue);
  SetClip(vue);
  DessineDansVueEditeurPiste();
  SetClip(garde);
  DisposeRgn(vue);
  DisposeRgn(garde);
}

// The target is set even when the answer is false, which then says only that no marker falls in
// the stretch; a null track is valid and means that a new one will be made on writing.
bool ChoisitCibleEditeurPiste(PorteeHandle track) {
  gEp.cible = track;
  gEp.marqueur = -1;
  if (track == nullptr || (*track)->kind != TypePorteeAudio || (*track)->streamNumber == 0) return false;
  const int32_t fin = LongueurFlux((*track)->streamNumber);
  int32_t m = -1;
  // Searches every marker, so they need not be sorted, for the nearest at or after the stretch's
  // place in the track. With offset 1000, markers 500, 1800 and 1300 and a stretch of 2000 frames,
  // 1300 is chosen and kept as 300, counted from the stretch's start.
  for (int32_t i = 0; i < NombreMarqueurs(track); ++i) {
    const int32_t p = GetMarqueur(track, i);
    if (p >= gEp.offset && (m < 0 || p < m)) m = p;
  }
  if (m < 0 || m >= fin || m >= gEp.offset + LongueurFlux(gEp.gauche)) return false;
  gEp.marqueur = m - gEp.offset;
  gEp.redessine = true;
  return true;
}

bool EcritEditeurDansPiste(PartitionHandle score, int16_t way, int16_t option) {
  if (score == nullptr || gEp.gauche == 0) return false;
  const bool paire = gEp.droite != 0 && gEp.mode == 1;
  // Mono (the left stream alone), a stereo pair, or the mix or difference as their own stream.
  EtatEditeurEchantillon& e = GetEtatEditeurEchantillon();
  e = EtatEditeurEchantillon{};
  e.mode = paire || gEp.droite == 0 ? 1 : gEp.mode;
  e.principal = gEp.gauche;
  e.droite = paire ? gEp.droite : 0;
  if (e.mode != 1) {
    e.fluxMode0 = e.fluxMode2 = FluxAfficheEditeurPiste();
    if (e.fluxMode0 == 0) return false;
  }
  e.rate = FrequenceFlux(gEp.gauche);
  e.bits = BitsFlux(gEp.gauche);
  e.debut = gEp.base;
  e.fin = gEp.base + Longueur();
  PorteeHandle seconde = gEp.cibleDroite;
  if (gEp.cible != nullptr && seconde == nullptr && paire) {
    // Without a chosen right track, the staff just after the target takes the right channel. When
    // the target is the last staff, seconde stays null and a new track is made; a staff that is
    // not an audio track is refused by EcritFluxDansPiste.
    const int32_t i = (*gEp.cible)->index + 1;
    if (i < (*score)->staffCount) seconde = (*score)->staves[i];
  }
  return EcritSonDansPartition(score, gEp.cible, seconde, gEp.offset, way, option);
}

void SetCurseurEditeurPiste(int32_t frame) { gEpCurseur = frame; }

PartitionHandle GetPartitionApercuEditeurPiste() {
  return gApercu.doc != nullptr ? gApercu.doc->currentScore : nullptr;
}

bool ApercuEditeurPisteJoue() {
  return gApercu.doc != nullptr && GetPartitionJouee() != nullptr && GetPartitionJouee() == gApercu.doc->currentScore;
}

int32_t TrameApercuEditeurPiste() {
  if (!ApercuEditeurPisteJoue()) return -1;
  // The hidden score's last measure runs on past the sound: the preview ends with it.
  const int32_t t = std::max(GetTempsJeuMappe(), 0);
  // Played milliseconds become frames from where the preview began: from 44100, 500 ms at 44100
  // gives 66150. The -1 at the end of the range tells the dialog to close the preview.
  const int64_t ms = TicksEnMillisecondes(gApercu.doc->currentScore, t, 1);
  const int64_t f = gApercu.debut + ms * gApercu.rate / 1000;
  return f >= gApercu.fin ? -1 : static_cast<int32_t>(f);
}

void StoppeApercuEditeurPiste() {
  if (gApercu.doc == nullptr) return;
  // Playback ends before the hidden document is closed, as the player is still using its score.
  if (ApercuEditeurPisteJoue()) StoppeLecture(0, 0);
  FermeDocumentCache(gApercu.doc);
  gApercu = Apercu{};
  gEpCurseur = -1;
}

// Plays through the ordinary player by copying the selection, or the whole stretch when it is
// empty, into audio tracks of a hidden document, two tracks panned 0 and 127 in stereo. gApercu is
// filled only once playback has started, so a document there means a preview to stop; a failure
// before that closes the document itself.
bool DemarreApercuEditeurPiste() {
  StoppeApercuEditeurPiste();
  if (gEp.gauche == 0 || Longueur() <= 0) return false;
  if (GetPartitionJouee() != nullptr) StoppeLecture(0, 0);
  int32_t a = gEp.selDebut, b = gEp.selFin;
  if (b <= a) {
    a = 0;
    b = Longueur();
  }
  const bool deux = gEp.droite != 0 && gEp.mode == 1;
  const int16_t sources[2] = {deux ? gEp.gauche : FluxAfficheEditeurPiste(), deux ? gEp.droite : int16_t{0}};
  DocumentPartition* doc = CreeDocumentCache();
  if (doc == nullptr || doc->currentScore == nullptr || sources[0] == 0) {
    if (doc != nullptr) FermeDocumentCache(doc);
    return false;
  }
  PartitionHandle score = doc->currentScore;
  (*score)->document = doc;
  bool ok = true;
  std::vector<int32_t> t(kEpBloc);
  for (int c = 0; ok && c < (deux ? 2 : 1); ++c) {
    const int16_t source = sources[c];
    PorteeHandle p = NouvellePisteAudio(score, FrequenceFlux(source), BitsFlux(source),
                                        static_cast<int16_t>(deux ? (c == 0 ? 0 : 127) : 64));
    ok = p != nullptr;
    if (!ok) break;
    (*p)->volume = 64;
    const int16_t dest = (*p)->streamNumber;
    for (int32_t at = a; ok && at < b; at += kEpBloc) {
      const int32_t k = std::min(kEpBloc, b - at);
      ReadFlux32Pos(source, gEp.base + at, t.data(), k);
      ok = WriteFlux32bPos(dest, at - a, t.data(), k) == k;
    }
  }
  if (ok) {
    FinaliseAjoutPistes(doc);
    ok = DemarreLecture(doc);
  }
  if (!ok) {
    FermeDocumentCache(doc);
    return false;
  }
  SetPartitionJouee(score, doc);
  gApercu.doc = doc;
  gApercu.debut = a;
  gApercu.fin = b;
  gApercu.rate = std::max<int32_t>(FrequenceFlux(sources[0]), 1);
  return true;
}

bool ExporteEditeurPiste(const char* path) {
  if (path == nullptr || gEp.gauche == 0 || Longueur() <= 0) return false;
  const bool paire = gEp.droite != 0 && gEp.mode == 1;
  const int16_t gauche = paire ? gEp.gauche : FluxAfficheEditeurPiste();
  int32_t kind = TypeSelonExtension(path, kTypeAudioWav);
  if (kind != kTypeAudioAiff && kind != kTypeAudioBrut && kind != kTypeAudioMp3 && kind != kTypeAudioOgg)
    kind = kTypeAudioWav;
  return ExporteFluxAudio(gauche, paire ? gEp.droite : int16_t{0}, gEp.base, gEp.fin, path, kind, nullptr);
}

void SetLectureFichierAudioEditeur(LectureFichierAudioEditeur lecture) { gLecture = lecture; }

bool ImporteFichierEditeurPiste(const char* path) {
  if (path == nullptr || gLecture == nullptr || gEp.gauche == 0) return false;
  int32_t rate = 0;
  bool stereo = false, isSigned = true;
  int16_t bits = 0;
  const int16_t slot = gLecture(path, &rate, &stereo, &bits, &isSigned);
  if (slot <= 0) return false;
  int16_t gauche = 0, droite = 0;
  bool separe = false;
  // Converted to the current left stream's rate and depth while the old streams are still there,
  // so a failure leaves the edited sound in place.
  if (!ConvertitSonTemporaire(slot, rate, stereo, bits, isSigned, FrequenceFlux(gEp.gauche), BitsFlux(gEp.gauche),
                              &gauche, &droite, &separe) ||
      gauche == 0) {
    LibereFlux0(&gauche);
    LibereFlux0(&droite);
    return false;
  }
  StoppeApercuEditeurPiste();
  // The undo copy is made before the old streams are freed, which lets undo bring back the sound
  // from before the import.
  FaitAnnulation();
  LibereFluxDerivesEditeurPiste();
  LibereFlux0(&gEp.gauche);
  LibereFlux0(&gEp.droite);
  gEp.gauche = gauche;
  gEp.droite = droite;
  gEp.mode = droite != 0 ? 1 : 0;
  gEp.base = 0;
  gEp.fin = LongueurFlux(gauche);
  ReinitialiseVueEditeurPiste();
  gEp.redessine = true;
  return true;
}

void PrepareImportPisteAudio(int32_t start, PorteeHandle track, PorteeHandle second, int16_t mode, int16_t way,
                             int16_t option) {
  gArme.arme = true;
  gArme.debut = start;
  gArme.piste = track;
  gArme.seconde = second;
  gArme.mode = mode;
  gArme.facon = way;
  gArme.option = option;
}

int32_t LongueurDernierImport() { return gDernierImport; }

bool ImportePisteAudio(DocumentPartition* doc, const char* title, PorteeHandle track, int16_t slot, int32_t start,
                       int32_t end, int32_t rate, int16_t bits, bool stereo, bool isSigned) {
  const ImportArme arme = gArme;
  // Disarmed at once, so the settings serve one import only, even if it fails below.
  gArme = ImportArme{};
  if (doc == nullptr || doc->currentScore == nullptr || slot <= 0) {
    if (slot > 0) TempDispose(slot);
    return false;
  }
  if (arme.arme) track = arme.piste;
  int32_t versRate = rate;
  int16_t versBits = bits;
  if (track != nullptr && (*track)->kind == TypePorteeAudio && (*track)->streamNumber != 0) {
    // The sound takes the target track's own rate and depth, because a track's stream has one
    // format; without an audio track it keeps its own.
    versRate = FrequencePisteNumerique(track);
    versBits = BitsPisteNumerique(track);
  }
  int16_t gauche = 0, droite = 0;
  bool separe = false;
  if (!ConvertitSonTemporaire(slot, rate, stereo, bits, isSigned, versRate, versBits, &gauche, &droite, &separe) ||
      gauche == 0) {
    LibereFlux0(&gauche);
    LibereFlux0(&droite);
    return false;
  }
  bool ecrit = false;
  if (arme.arme) {
    // Written directly at the armed settings.
    PrepareEditeurPiste(gauche, droite, arme.debut, end, arme.mode, nullptr);
    gDernierImport = Longueur();
    ChoisitCibleEditeurPiste(track);
    gEp.cibleDroite = arme.seconde;
    ecrit = EcritEditeurDansPiste(doc->currentScore, arme.facon, arme.option);
    gEp.cibleDroite = nullptr;
    gEp.cible = nullptr;
    LibereFluxDerivesEditeurPiste();
    // The streams are taken back from the shared state and cleared there, so that the releases
    // below are the only ones.
    gauche = gEp.gauche;
    droite = gEp.droite;
    gEp.gauche = gEp.droite = 0;
  } else {
    ecrit = EditePisteAudio(doc, title, track, &gauche, &droite, start, end, droite != 0 ? 1 : 0, 1);
  }
  // EditePisteAudio may have put other streams in these variables, after an import or an undo in
  // the dialog, so what is freed is what came back.
  LibereFlux0(&gauche);
  LibereFlux0(&droite);
  return ecrit;
}

namespace {

// The staff when it is an audio track of the score, else null.
PorteeHandle PisteDeLaPartition(PartitionHandle score, PorteeHandle staff) {
  if (staff == nullptr) return nullptr;
  // The staff is looked up by address before it is read, so one deleted since the recording was
  // set up is never dereferenced; null then means a new track.
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*score)->staves[i] == staff) return (*staff)->kind == TypePorteeAudio ? staff : nullptr;
  return nullptr;
}

}  // namespace

bool ImportePisteEnregistree(DocumentPartition* doc, PorteeHandle track, int16_t slot, int32_t position, int32_t,
                             int32_t rate, int16_t bits, bool stereo) {
  const OptionsEnregistrementAudio o = PrendOptionsEnregistrementAudio();
  if (o.arme && doc != nullptr && doc->currentScore != nullptr) {
    // Channel modes 0 and 2 put one stream on one staff (the two channels' mix), 1 a pair.
    PrepareImportPisteAudio(0, PisteDeLaPartition(doc->currentScore, o.portee1),
                            PisteDeLaPartition(doc->currentScore, o.portee2), static_cast<int16_t>(o.mode == 1 ? 1 : 0),
                            o.facon, o.option);
  }
  return ImportePisteAudio(doc, "", track, slot, 0, position, rate, bits, stereo, true);
}

namespace {

// In list order, so a row number indexes it directly; the row just past the last entry is the
// new-track row.
std::vector<PorteeHandle> gEpPistes;
ListHandle gEpListe = nullptr;
ControlHandle gEpBarre = nullptr;
[[maybe_unused]] const bool kEditeurPisteAudioEpBarreReset = RegisterStateReset(StateLayer::kEngine, [] {
  gEpPistes.clear();
  gEpListe = nullptr;
  gEpBarre = nullptr;
});

void EpDessineVue(DialogPtr, int16_t) { DessineVueEditeurPiste(); }

void EpDessineListe(DialogPtr d, int16_t) {
  if (gEpListe != nullptr) DessineListe(d, gEpListe);
}

// The target chosen in the list: check box 24 shows when a marker of it lies in the stretch.
void EpCible(DialogPtr d, PorteeHandle track) {
  MontreItem(d, kEpMarqueur, ChoisitCibleEditeurPiste(track));
  gEp.redessine = true;
}
void EpDessineMenu(DialogPtr d, int16_t item) { DessineItemPopup(d, item, GetChaineMessage(kEpMessageEdition)); }

void EpTextes(DialogPtr d) {
  char t[64];
  SetValTexteItemLong(d, kEpLongueur, Longueur());
  SetValTexteItemLong(d, kEpDebut, gEp.selDebut);
  SetValTexteItemLong(d, kEpFin, gEp.selFin);
  TexteTemps(Longueur(), "%ldmn %02lds %02d", t, sizeof t, true);
  SetTexteItem(d, kEpLongueurTemps, t);
  TexteTemps(gEp.offset + gEp.selDebut, "(%ldmn %02lds %02d)", t, sizeof t, true);
  SetTexteItem(d, kEpDebutTemps, t);
  TexteTemps(gEp.offset + gEp.selFin, "(%ldmn %02lds %02d)", t, sizeof t, true);
  SetTexteItem(d, kEpFinTemps, t);
}

void EpMenu(DialogPtr d) {
  Rect r{};
  GetItemRect(d, kEpMenu, &r);
  LocalToGlobalRect(&r);
  MenuRef m = NewPopupTemp(&r, 320);
  if (m == nullptr) return;
  AjouteListeChainesMenu(m, kEpListeMenu, 0);
  bool actif[19];
  EtatMenuEditeurPiste(actif);
  for (int16_t i = 1; i <= 18 && i <= CountMenuItems(m); ++i)
    if (!actif[i]) DisableMenuItem(m, i);
  const int16_t choix = TrackPopupTemp(m, 0);
  DisposePopupTemp(m);
  if (choix > 0) CommandeEditeurPiste(d, choix);
}

// Select, zoom or draw with the mouse in the view.
void EpSouris(DialogPtr d, Point ou, bool shift) {
  if (gEp.outil == 2) {
    FaitAnnulation();
    Point avant = ou, p = ou;
    TraitCrayonEditeurPiste(ou, ou);
    DessineVueEditeurPiste();
    while (MouseButtonStillDown()) {
      GetMouse(&p);
      if (p.h == avant.h && p.v == avant.v) continue;
      // Joining each position to the last one keeps the line unbroken when the mouse moves faster
      // than it is read.
      TraitCrayonEditeurPiste(avant, p);
      avant = p;
      DessineVueEditeurPiste();
    }
    return;
  }
  if (gEp.outil == 1) {
    do {
      // Zooms one step each pass while the button is held, at least once for a click; the lower
      // limit keeps the scale above zero.
      gEp.echelle = shift ? std::max(gEp.echelle - 0.001, 0.000001) : gEp.echelle + 0.001;
      gEp.redessine = true;
      DessineVueEditeurPiste();
    } while (MouseButtonStillDown());
    return;
  }
  // Shift keeps the selection's start as the fixed end; otherwise the pressed point is fixed and
  // the drag may go either way.
  const int32_t ancre = shift ? gEp.selDebut : TrameDeXEditeurPiste(ou.h);
  Point p = ou;
  for (;;) {
    const int32_t f = TrameDeXEditeurPiste(p.h);
    DefinitSelectionPiste(std::min(ancre, f), std::max(ancre, f));
    DessineVueEditeurPiste();
    EpTextes(d);
    if (!MouseButtonStillDown()) break;
    GetMouse(&p);
  }
}

void EpTouches(DialogPtr d, int16_t choix) {
  if (choix > 0) CommandeEditeurPiste(d, choix);
}

// Space starts or stops the preview; Command keys run their commands.
Boolean EpFiltre(DialogPtr d, EventRecord* e, int16_t* item) {
  if (e->what != keyDown && e->what != autoKey) return false;
  if ((e->modifiers & cmdKey) == 0) {
    if ((e->message & 0xFF) != ' ') return false;
    *item = kEpEcoute;
    return true;
  }
  // Upper case first, so Shift makes no difference; 8 is backspace and stays as it is. The cases
  // give the command numbers of the edit menu.
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(e->message & 0xFF)));
  int16_t n = 0;
  switch (c) {
    case 8: n = 6; break;
    case 'A': n = 10; break;
    case 'C': n = 2; break;
    case 'E': n = 7; break;
    case 'R': n = 8; break;
    case 'T': n = 9; break;
    case 'V': n = 4; break;
    case 'X': n = 3; break;
    case 'Z': n = 1; break;
    default: return false;
  }
  EpTouches(d, n);
  *item = kEpVue;
  return true;
}

}  // namespace

// Least form: the stretch goes into the track over it (way 0), inserted (1) or mixed (2)
//   without the insertion of the audio-file layer, which the marker check box (24) is not passed
//   to.
bool EditePisteAudio(DocumentPartition* doc, const char* title, PorteeHandle track, int16_t* left, int16_t* right,
                     int32_t start, int32_t end, int16_t mode, int16_t choices) {
  if (doc == nullptr || doc->currentScore == nullptr || left == nullptr || *left == 0) return false;
  const int16_t droite = right != nullptr ? *right : 0;
  if (!FormatsEditeurPisteCompatibles(*left, droite)) return false;
  if (LongueurFlux(*left) < start) return false;
  PartitionHandle score = doc->currentScore;
  DialogPtr d = OuvreDialog(kDialogueEditeurPiste);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kEpOK);
  SetDialogCancelItem(d, kEpAnnuler);
  if (title != nullptr && title[0] != 0) AjouteTexteAuTitre(d, title);
  Rect vue{};
  GetItemRect(d, kEpVue, &vue);
  PrepareEditeurPiste(*left, droite, start, end, mode, &vue);
  DefAfficheItem(d, kEpVue, EpDessineVue);
  DefAfficheItem(d, kEpMenu, EpDessineMenu);
  gEpBarre = CreateScrollBarInItem(d, kEpDefilement, 0, 0, 32000);
  SetRadioGroupe(d, kEpFacon0, kEpFacon2, kEpFacon0);
  SetRadioGroupe(d, kEpStereo, kEpDifference, droite != 0 ? kEpStereo : kEpMono);
  if (droite == 0) MontreItemsPlage(d, false, kEpStereo, kEpDifference + 2);
  // With the buttons hidden the way stays on the first one, so the write goes over what is there.
  if (choices == 0) MontreItemsPlage(d, false, kEpFacon0, kEpFacon2 + 2);
  // The score's audio tracks, then the new-track row.
  gEpPistes.clear();
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*(*score)->staves[i])->kind == TypePorteeAudio) gEpPistes.push_back((*score)->staves[i]);
  gEpListe = CreeListeItem(d, kEpListe, EpDessineListe, nullptr, nullptr, nullptr, nullptr);
  // Row 0 when track is not in the list: the first audio track, or the new-track row if the score
  // has none.
  int16_t ligne = 0;
  for (size_t i = 0; i < gEpPistes.size(); ++i) {
    const char* nom = GetNomPortee(gEpPistes[i]);
    AjouteListeLigne(gEpListe, nom != nullptr && nom[0] != 0 ? nom : "<...>");
    if (gEpPistes[i] == track) ligne = static_cast<int16_t>(i);
  }
  AjouteListeLigne(gEpListe, GetChaineMessage(kEpMessageNouvellePiste));
  LSetDrawingMode(true, gEpListe);
  if (gEpPistes.empty()) MontreItemsPlage(d, false, kEpListe, kEpListe + 2);
  SetListeSelection(gEpListe, ligne);
  gEp.marqueurCoche = false;
  SetValItem(d, kEpMarqueur, 0);
  EpCible(d, ligne < static_cast<int16_t>(gEpPistes.size()) ? gEpPistes[static_cast<size_t>(ligne)] : nullptr);
  DefFiltreTouchesDialogue(d, EpFiltre);
  EpTextes(d);
  int16_t item = 0;
  for (;;) {
    if (gEp.redessine) {
      gEp.redessine = false;
      InvalItem(d, kEpVue);
      EpTextes(d);
    }
    if (gApercu.doc != nullptr) {
      // While the preview plays: one step at a time, the cursor and item 21 following it.
      item = EtapeDialogue(d);
      const int32_t f = TrameApercuEditeurPiste();
      if (f < 0) {
        StoppeApercuEditeurPiste();
        gEp.redessine = true;
      } else if (f != gEpCurseur) {
        char t[32];
        TexteTemps(gEp.offset + f, "%02ld:%02ld", t, sizeof t, false);
        SetTexteItem(d, kEpPosition, t);
        gEpCurseur = f;
        InvalItem(d, kEpVue);
      }
      if (item < 0) continue;
    } else {
      item = DialogueModal(d);
    }
    if (item <= 0 || item == kEpOK || item == kEpAnnuler) break;
    Point ou{};
    GetMouse(&ou);
    switch (item) {
      case kEpVue: EpSouris(d, ou, IsShiftDown()); break;
      case kEpDefilement:
        if (gEpBarre != nullptr) gEp.defilement = GetControlValue(gEpBarre);
        gEp.redessine = true;
        break;
      case kEpDebut:
      case kEpFin:
        DefinitSelectionPiste(GetValTexteItemLong(d, kEpDebut), GetValTexteItemLong(d, kEpFin));
        break;
      case kEpOutilSelection:
      case kEpOutilZoom:
      case kEpOutilCrayon: gEp.outil = static_cast<int16_t>(item - kEpOutilSelection); break;
      case kEpStereo:
      case kEpMono:
      case kEpDifference:
        SetRadioGroupe(d, kEpStereo, kEpDifference, item);
        gEp.mode = item == kEpStereo ? 1 : item == kEpMono ? 0 : 2;
        Change();
        break;
      case kEpListe:
        // When ClicListe answers true the click also confirms; the target is still set below
        // before the loop ends.
        if (gEpListe != nullptr && ClicListe(gEpListe, kEpListe, false, ou)) item = kEpOK;
        if (gEpListe != nullptr) {
          const int16_t l = GetListeSelection(gEpListe);
          EpCible(d, l >= 0 && l < static_cast<int16_t>(gEpPistes.size()) ? gEpPistes[static_cast<size_t>(l)] : nullptr);
        }
        break;
      case kEpMarqueur:
        gEp.marqueurCoche = !gEp.marqueurCoche;
        SetValItem(d, kEpMarqueur, gEp.marqueurCoche ? 1 : 0);
        gEp.redessine = true;
        break;
      case kEpFacon0:
      case kEpFacon1:
      case kEpFacon2: SetRadioGroupe(d, kEpFacon0, kEpFacon2, item); break;
      case kEpMenu: EpMenu(d); break;
      case kEpEcoute:
        if (gApercu.doc != nullptr) {
          StoppeApercuEditeurPiste();
          gEp.redessine = true;
        } else {
          DemarreApercuEditeurPiste();
        }
        break;
      case kEpExport: {
        StoppeApercuEditeurPiste();
        StandardFileReply reply{};
        const std::string invite = std::string(GetChaineMessage(kEpMessageExport)) + "|Audio range.wav";
        char chemin[1024];
        if (StandardPutFileDialog(Point{-1, -1}, invite.c_str(), &reply, false, nullptr, nullptr) &&
            CheminReponse(reply, chemin, sizeof chemin))
          ExporteEditeurPiste(chemin);
        break;
      }
      case kEpImport: {
        StoppeApercuEditeurPiste();
        // One message at a time: both come through one shared buffer.
        std::string invite = GetChaineMessage(kEpMessageImport1);
        invite += std::string(" ") + GetChaineMessage(kEpMessageImport2);
        char** chemins = StandardOpenFiles(Point{}, invite.c_str(), "", 0, nullptr, nullptr, nullptr, 0);
        if (chemins == nullptr) break;
        if (chemins[0] != nullptr && ImporteFichierEditeurPiste(chemins[0])) {
          MontreItemsPlage(d, gEp.droite != 0, kEpStereo, kEpDifference + 2);
          if (gEp.droite != 0) SetRadioGroupe(d, kEpStereo, kEpDifference, kEpStereo);
          const char* nom = std::strrchr(chemins[0], '/');
          SetWTitleText(&d->window, nom != nullptr ? nom + 1 : chemins[0]);
        }
        DisposeStandardPaths(chemins);
        break;
      }
      default: break;
    }
    if (item == kEpOK) break;
  }
  StoppeApercuEditeurPiste();
  bool ecrit = false;
  if (item == kEpOK) {
    // The document's undo step must be remembered before the write; it is separate from the
    // editor's own undo, which ends with the dialog.
    EngineRememberUndoStep(doc, 0xFFFFFFFFu & ~(8u | 262144u), 0, 1);
    const int16_t facon = GetValItem(d, kEpFacon2) ? 2 : GetValItem(d, kEpFacon1) ? 1 : 0;
    ecrit = EcritEditeurDansPiste(score, facon, 0);
    if (ecrit) InvalideZonePartition(doc, 15);
  }
  *left = gEp.gauche;
  if (right != nullptr) *right = gEp.droite;
  // The numbers now belong to the caller again, whether confirmed or cancelled; after an import or
  // an undo they can differ from those passed in.
  gEp.gauche = gEp.droite = 0;
  LibereFluxDerivesEditeurPiste();
  LibereAnnulation();
  if (gEpListe != nullptr) DisposeListe(&gEpListe);
  gEpListe = nullptr;
  gEpBarre = nullptr;
  gEpPistes.clear();
  FermeDialog(d);
  EngineMetAJourPalettes();
  return ecrit;
}

bool EditeSelectionPisteAudio(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  PorteeHandle piste = nullptr;
  int32_t a = 0, b = 0;
  if (score == nullptr || !GetSelectedAudioRange(score, &piste, &a, &b) || (*piste)->streamNumber == 0) return false;
  const int16_t source = (*piste)->streamNumber;
  const int32_t rate = std::max<int32_t>(FrequenceFlux(source), 1);
  // The range is in hundred-thousandths of a second: 150000 at 44100 gives frame 66150.
  int32_t debut = static_cast<int32_t>(static_cast<int64_t>(a) * rate / 100000);
  int32_t fin = static_cast<int32_t>(static_cast<int64_t>(b) * rate / 100000);
  debut = std::clamp(debut, 0, LongueurFlux(source));
  fin = std::clamp(fin, debut, LongueurFlux(source));
  if (fin == debut) {
    debut = 0;
    fin = LongueurFlux(source);
  }
  // Copies are edited, so cancelling leaves the track untouched; they are freed at the end under
  // whatever numbers the dialog gave back.
  int16_t gauche = CopieExtraitFlux(source, debut, fin - debut), droite = 0;
  if (gauche == 0) return false;
  const int32_t i = (*piste)->index + 1;
  // The next staff joins as the right channel only if the selection reaches past the first and
  // both streams share rate and depth, since the editor refuses mismatched pairs.
  if ((*score)->lastSelectedStaff > (*piste)->index && i < (*score)->staffCount) {
    PorteeHandle suivante = (*score)->staves[i];
    if ((*suivante)->kind == TypePorteeAudio && (*suivante)->streamNumber != 0 &&
        FrequenceFlux((*suivante)->streamNumber) == FrequenceFlux(source) &&
        BitsFlux((*suivante)->streamNumber) == BitsFlux(source))
      droite = CopieExtraitFlux((*suivante)->streamNumber, debut, fin - debut);
  }
  // The copies start at frame 0 while debut is passed as the end argument, so gEp.offset becomes
  // debut and the result goes back where it was taken from.
  const bool ecrit = EditePisteAudio(doc, "", piste, &gauche, &droite, 0, debut, droite != 0 ? 1 : 0, 0);
  if (gauche != 0) LibereFlux(gauche);
  if (droite != 0) LibereFlux(droite);
  return ecrit;
}

/*
 * Runs the recording dialog and returns the recorded sample as a handle holding a header followed
 * by the sample data, or null. The state sits in gEtat, which the drawing, start and stop helpers
 * share with the buffer functions. The buffer is allocated before the dialog opens; the event loop
 * then switches between the level meter and a capture, which do not run at the same time, and
 * follows the capture's fill level. On OK the buffer is cut to the recorded size and passes to the
 * caller; otherwise it is freed.
 */
#include "engine/dialogs/common/EnregistrementSample.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/devices/CapturePcm.h"
#include "engine/devices/EntreeAudio.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/samples/Echantillons.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
namespace enregistrementsample {

enum : int16_t {
  kOK = 1, kAnnuler = 2, kBouton = 3, kProgression = 4, kTaille = 5, kEnregistre = 6, kVuMetre = 7, kTaux = 8,
  kBits = 9, kControle = 10, kNiveau = 11, kGain = 12, kLongueur = 13,
};
constexpr int16_t kDialogue = 1067;
constexpr int16_t kListeTaux = 108, kListeTailles = 1167;
constexpr int16_t kMessageDemarrage = 197, kMessageTaille = 198, kMessageMemoire = 200;
constexpr int16_t kPictureEnregistre = 626, kPictureStop = 139;
constexpr int16_t kCurseurAttente = 39;
constexpr int32_t kLongueurDepart = 524288;
constexpr int32_t kLongueurMin = 4096;
// The sample data starts right after the header, so this is added to each buffer size.
constexpr int32_t kEntete = static_cast<int32_t>(sizeof(EnteteEchantillon));
// Rate codes carry the Hertz in their upper 16 bits.
constexpr uint32_t kCode44100 = 44100u << 16;
// In the order of the rate list, whose entries count from 1: entry 3 is 44100.
constexpr int32_t kTauxHz[] = {11025, 22050, 44100, 48000, 96000};

// The length and the recorded amount are both in bytes without the header. The buffer belongs to
// this state until a finished recording is handed out.
struct Etat {
  Handle tampon = nullptr;
  int32_t longueur = kLongueurDepart;
  uint32_t taux = kCode44100;
  int16_t bits = 16;
  bool enregistre = false;
  int32_t octets = 0;
  bool force16 = false;
};
Etat gEtat;

void Reset() {
  // The buffer has to go first, since the assignment below overwrites the one reference to it.
  if (gEtat.tampon != nullptr) IxelDisposeHandle(gEtat.tampon);
  gEtat = Etat{};
}
[[maybe_unused]] const bool kReset = RegisterStateReset(StateLayer::kEngine, Reset);

// Leaves 64 bytes free under the 32-bit limit, because the header size is added to the length when
// allocating.
int32_t LongueurMax() { return static_cast<int32_t>(std::min<int64_t>(kCaptureMaxOctets, 0x7FFFFFFF - 64)); }

// Needs an allocated buffer. The address is taken anew at each call, as resizing the handle may
// move the block.
EnteteEchantillon* Entete() { return reinterpret_cast<EnteteEchantillon*>(*gEtat.tampon); }
uint8_t* Donnees() { return reinterpret_cast<uint8_t*>(*gEtat.tampon) + kEntete; }

// Two forms of code: above 0xF0000000 the lower 28 bits are the Hertz, so 0xF000BB80 is 48000;
// otherwise the upper 16 bits are, which cannot hold 96000.
uint32_t HertzDuCode(uint32_t code) { return code > 0xF0000000u ? (code & 0x0FFFFFFFu) : (code >> 16); }

// The rate's entry in list 108, 0 for a rate the list does not name (a sample's own rate).
int16_t IndexTaux(uint32_t code) {
  const int32_t hz = static_cast<int32_t>(HertzDuCode(code));
  for (int16_t i = 0; i < 5; ++i)
    if (kTauxHz[i] == hz) return static_cast<int16_t>(i + 1);
  return 0;
}

// The rate as the pop-up shows it: the list's name, else its own number of Hertz.
void TexteTaux(uint32_t code, char* texte, size_t taille) {
  const int16_t index = IndexTaux(code);
  if (index > 0) std::snprintf(texte, taille, "%s", GetChaineListe(kListeTaux, index));
  else std::snprintf(texte, taille, "%u Hz", static_cast<unsigned>(HertzDuCode(code)));
}

// Message 198 with the KB and the seconds put where the text has its two "%s".
void TexteTaille(DialogPtr d, int16_t item, int32_t octets) {
  char ko[32], secondes[32];
  std::snprintf(ko, sizeof ko, "%d", static_cast<int>(octets / 1024));
  // Bytes per second of one channel. At 16 bits and 44100 Hz that is 88200, so 524288 bytes show
  // as 512 KB and 5.9 seconds.
  const double parSeconde = static_cast<double>(gEtat.bits) * HertzDuCode(gEtat.taux) / 8.0;
  std::snprintf(secondes, sizeof secondes, "%.1f", parSeconde > 0 ? octets / parSeconde : 0.0);
  const char* format = GetChaineMessage(kMessageTaille);
  char texte[256];
  int32_t o = 0, n = 0;
  // Filled in by hand rather than by printf, so other percent signs in the message stay as text.
  // The text is cut at 255 bytes.
  for (const char* p = format; *p != 0 && o < static_cast<int32_t>(sizeof texte) - 1; ++p) {
    if (p[0] == '%' && p[1] == 's' && n < 2) {
      for (const char* q = n++ == 0 ? ko : secondes; *q != 0 && o < static_cast<int32_t>(sizeof texte) - 1; ++q)
        texte[o++] = *q;
      ++p;
    } else {
      texte[o++] = *p;
    }
  }
  texte[o] = 0;
  SetTexteItemUTF(d, item, texte);
}

void DessineProgression(DialogPtr d) {
  Rect r{};
  GetItemRect(d, kProgression, &r);
  ForeColor(33);
  FrameRect(&r);
  InsetRect(&r, 1, 1);
  const int32_t largeur = std::max(r.right - r.left, 0);
  // Multiplied in 64 bits: a bar 200 pixels wide and 16 MB recorded already exceed 32 bits. Half a
  // buffer fills 100 of those pixels.
  const int32_t plein = gEtat.longueur > 0 ? static_cast<int32_t>(static_cast<int64_t>(largeur) * gEtat.octets / gEtat.longueur) : 0;
  Rect fait = r, reste = r;
  fait.right = static_cast<int16_t>(r.left + std::clamp(plein, 0, largeur));
  reste.left = fait.right;
  ForeColor(409);
  if (fait.right > fait.left) PaintRect(&fait);
  ForeColor(33);
  // The rest is erased explicitly, so the bar can also shrink after a new start.
  if (reste.right > reste.left) EraseRect(&reste);
}

// Drawing routine for the dialog's own items; the event loop also calls it directly after a
// change.
void Dessine(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  switch (item) {
    case kBouton: DessineBouton(&r, gEtat.enregistre ? kPictureStop : kPictureEnregistre, false, true); break;
    case kProgression: DessineProgression(d); break;
    case kVuMetre: DessineVuMetre(d, item, 0); break;
    case kTaux: {
      char texte[64];
      TexteTaux(gEtat.taux, texte, sizeof texte);
      DessineItemPopup(d, item, texte);
      break;
    }
    case kBits: DessineItemPopup(d, item, GetChaineListe(kListeTailles, gEtat.bits == 8 ? 1 : 2)); break;
    default: break;
  }
}

void ArreteVuMetre() {
  // Acts only while the input is in meter mode, so a running capture is not disturbed.
  if (GetEtatEntreeAudio() == kEntreeVuMetre) StopVuMetre();
}

bool Demarre(DialogPtr d) {
  EnteteEchantillon* e = Entete();
  // Rate and size may have been changed in the pop-ups since the buffer was allocated, so the
  // header is written again.
  e->rate = gEtat.taux;
  e->bits = static_cast<uint16_t>(gEtat.bits);
  ActiveItem(d, kOK, 1);
  // The meter uses the same input and must stop before the capture starts. The capture is then
  // asked for frames, not bytes: 524288 bytes at 16 bits are 262144.
  ArreteVuMetre();
  // The whole buffer: as many frames as its bytes hold.
  if (!StartGetSample(gEtat.longueur / (gEtat.bits / 8), gEtat.bits, gEtat.taux)) {
    // The meter goes on; the device's own reason first, then the format that could not start.
    StartVuMetre();
    SignaleErreurCapture();
    char texte[256];
    std::snprintf(texte, sizeof texte, "%s (%d Hz, %d bits)", GetChaineMessage(kMessageDemarrage),
                  static_cast<int>(HertzDuCode(gEtat.taux)), static_cast<int>(gEtat.bits));
    Avertissement(nullptr, 1, texte);
    return false;
  }
  gEtat.enregistre = true;
  gEtat.octets = 0;
  return true;
}

void Arrete(DialogPtr d) {
  // The capture is delivered into the buffer here, after the header. The count is held to the
  // buffer's length.
  gEtat.octets = std::min(StopGetSample(Donnees()), gEtat.longueur);
  gEtat.enregistre = false;
  // The meter resumes once the capture has ended, so a caller that closes the dialog must stop it
  // again.
  StartVuMetre();
  Dessine(d, kBouton);
}

}  // namespace enregistrementsample
}  // namespace

using namespace enregistrementsample;

// Changes the wanted length alone; AlloueTamponSample must follow before a recording, so that the
// buffer has that size.
void SetLongueurTamponSample(int32_t bytes) { gEtat.longueur = std::clamp(bytes, kLongueurMin, LongueurMax()); }
int32_t GetLongueurTamponSample() { return gEtat.longueur; }
Handle GetTamponSample() { return gEtat.tampon; }
void LibereTamponSample() {
  if (gEtat.tampon != nullptr) gEtat.tampon = IxelDisposeHandle(gEtat.tampon);
}

// On success the length may be smaller than asked, so callers read it back. False leaves no buffer
// at all.
bool AlloueTamponSample(uint32_t rateCode, int16_t bits, int8_t recordedPitch, int8_t highestPitch) {
  const int16_t avant = SetCurseurNum(kCurseurAttente);
  // The old buffer is given back before the new one is requested, so both need not fit in memory;
  // its recording is lost.
  if (gEtat.tampon != nullptr) gEtat.tampon = IxelDisposeHandle(gEtat.tampon);
  gEtat.longueur = std::clamp(gEtat.longueur, kLongueurMin, LongueurMax());
  for (;;) {
    gEtat.tampon = IxelNewHandleClear(gEtat.longueur + kEntete, FourCC("Sam1"));
    // Halves the length until an allocation succeeds, and gives up once half would fall below 4096
    // bytes: after 8192, 4096 is still tried, 2048 is not.
    if (gEtat.tampon != nullptr || gEtat.longueur / 2 < kLongueurMin) break;
    gEtat.longueur /= 2;
  }
  SetCurseurNum(avant);
  if (gEtat.tampon == nullptr) return false;
  EnteteEchantillon* e = Entete();
  e->bits = static_cast<uint16_t>(bits);
  e->rate = rateCode;
  e->octetA = recordedPitch;
  e->octetB = highestPitch;
  // 8-bit samples are silent at 128.
  if (bits == 8) std::memset(Donnees(), 0x80, static_cast<size_t>(gEtat.longueur));
  return true;
}

Handle DialogueEnregistrementSample(Handle sample, bool force16Bits) {
  // Defaults for a missing sample, or for a handle too small to hold a header.
  EnteteEchantillon source{};
  source.bits = 16;
  source.rate = kCode44100;
  source.octetA = 60;
  source.octetB = 127;
  if (sample != nullptr && IxelGetHandleSize(sample) >= kEntete) std::memcpy(&source, *sample, sizeof source);
  // Compared as codes: a higher rate is lowered to 44100 Hz to begin with, and zero counts as not
  // set.
  gEtat.taux = source.rate == 0 ? kCode44100 : std::min(source.rate, kCode44100);
  // Any size other than 8 is recorded as 16 bits.
  gEtat.bits = force16Bits || source.bits != 8 ? 16 : 8;
  gEtat.force16 = force16Bits;
  gEtat.enregistre = false;
  gEtat.octets = 0;
  if (!AlloueTamponSample(gEtat.taux, gEtat.bits, source.octetA, source.octetB)) {
    AvertissementStr(kMessageMemoire);
    return nullptr;
  }
  DialogPtr d = OuvreDialog(kDialogue);
  if (d == nullptr) {
    LibereTamponSample();
    return nullptr;
  }
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  for (int16_t item : {kBouton, kProgression, kVuMetre, kTaux, kBits}) DefAfficheItem(d, item, Dessine);
  TexteTaille(d, kTaille, gEtat.longueur);
  TexteTaille(d, kEnregistre, 0);
  if (force16Bits) HideDialogItem(d, kBits);
  // The input has neither level nor gain control.
  if (!EstFormatSimple(0x80) || !EstFormatSimple(0x100))
    for (int16_t item : {kControle, kNiveau, kGain}) HideDialogItem(d, item);
  CreeRotatif(d, kLongueur, gEtat.longueur / 1024, "KB", kLongueurMin / 1024, 16384, false, false, "", "");
  // OK stays off until a recording has been started.
  ActiveItem(d, kOK, 0);
  StartVuMetre();
  int16_t item = 0;
  for (;;) {
    item = EtapeDialogue(d);
    if (item == 0 || item == kOK || item == kAnnuler) break;
    // Drops a pending mouse release, so that it does not reach the pop-up opened below.
    if (item == kTaux || item == kBits) FlushEvents(1u << mouseUp, 0);
    switch (item) {
      case kBouton:
        if (gEtat.enregistre) Arrete(d);
        else if (Demarre(d)) Dessine(d, kBouton);
        break;
      case kTaux: {
        // Rate, size and length are fixed during a capture, which was started with them.
        if (gEtat.enregistre) break;
        const int16_t choix = PopupListeChaines(kListeTaux, IndexTaux(gEtat.taux));
        // Turns the chosen entry into a rate code. The buffer keeps its bytes; what changes is the
        // number of seconds shown.
        if (choix >= 1 && choix <= 5) gEtat.taux = EncodeSoundRef(kTauxHz[choix - 1]);
        Dessine(d, kTaux);
        TexteTaille(d, kTaille, gEtat.longueur);
        break;
      }
      case kBits: {
        if (gEtat.enregistre) break;
        // Samples hold 8 or 16 bits.
        const int16_t choix = PopupListeChainesMasque(kListeTailles, gEtat.bits == 8 ? 1 : 2, 0x3);
        if (choix == 1 || choix == 2) gEtat.bits = choix == 1 ? 8 : 16;
        Dessine(d, kBits);
        TexteTaille(d, kTaille, gEtat.longueur);
        break;
      }
      case kLongueur: {
        if (gEtat.enregistre) break;
        SetLongueurTamponSample(GetShortRotatif(d, kLongueur) * 1024);
        // The new buffer holds no recording, so the byte count and the OK button are reset below.
        if (!AlloueTamponSample(gEtat.taux, gEtat.bits, source.octetA, source.octetB)) {
          AvertissementStr(kMessageMemoire);
          // Without a buffer nothing can be recorded; the dialog ends as if cancelled, once the
          // switch is left.
          item = kAnnuler;
        }
        // Shows the length really obtained, which may have been halved.
        SetShortRotatif(d, kLongueur, static_cast<int16_t>(gEtat.longueur / 1024));
        gEtat.octets = 0;
        ActiveItem(d, kOK, 0);
        TexteTaille(d, kTaille, gEtat.longueur);
        break;
      }
      default: break;
    }
    if (item == kAnnuler) break;
    SignaleErreurCapture();
    if (gEtat.enregistre) {
      IdleGetSample();
      const TamponCapture* t = GetTamponCapture(0);
      // The capture counts in frames, converted here to bytes. A full capture buffer ends the
      // recording by itself.
      gEtat.octets = t != nullptr ? std::min(t->rempli * t->octetsParTrame, gEtat.longueur) : 0;
      if (t != nullptr && t->plein) Arrete(d);
    }
    DessineProgression(d);
    DessineVuMetre(d, kVuMetre, gEtat.enregistre ? 0 : NiveauVuMetre());
    TexteTaille(d, kEnregistre, gEtat.octets);
  }
  // Closing during a recording first fetches what was captured, so OK keeps it. This redraws the
  // button and so must come before the dialog is closed.
  if (gEtat.enregistre) Arrete(d);
  ArreteVuMetre();
  FermeDialog(d);
  Handle resultat = nullptr;
  if (item == kOK && gEtat.octets > 0 && gEtat.tampon != nullptr) {
    // Cuts off the unused part of the buffer. The header address is fetched after this, since the
    // block may have moved.
    IxelSetHandleSize(gEtat.tampon, gEtat.octets + kEntete);
    EnteteEchantillon* e = Entete();
    e->rate = gEtat.taux;
    e->bits = static_cast<uint16_t>(gEtat.bits);
    // The length in samples: 88200 bytes at 16 bits are 44100.
    e->valeurs[2] = gEtat.octets * 8 / gEtat.bits;
    resultat = gEtat.tampon;
    // Ownership passes to the caller; without this, LibereTamponSample below would free the
    // returned handle.
    gEtat.tampon = nullptr;
  }
  LibereTamponSample();
  return resultat;
}

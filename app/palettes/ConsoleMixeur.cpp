#include "app/palettes/ConsoleMixeur.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/TranchesMixeur.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Drawing.h"
#include "engine/paths/Paths.h"
#include "engine/playback/Playback.h"
#include "engine/prefs/Prefs.h"
#include "engine/score/Document.h"
#include "engine/score/Score.h"
#include "engine/score/StylesTexte.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kIdConsole = 6022;
constexpr char kFichierFond[] = "fondmixer.img";
constexpr int16_t kLargeurTranche = 44;

struct EtatConsole {
  uint8_t modeScene = 0, modeAireFixe = 0, modeLive = 0;
  int16_t portesVues = -1;  // staff count at the last rebuild; -1 rebuilds
  int32_t echecsFond = 0;
  bool echecSignale = false;
};
EtatConsole gConsole;
void ResetConsole() { gConsole = EtatConsole{}; }
[[maybe_unused]] const bool kConsoleReset = RegisterStateReset(StateLayer::kUpper, ResetConsole);

int16_t Borne127(int32_t v) { return static_cast<int16_t>(std::clamp(v, 0, 127)); }

InstrumentRecord* InstrumentDe(PorteeHandle staff) {
  if (staff == nullptr) return nullptr;
  PartitionHandle score = (*staff)->score;
  const int16_t i = (*staff)->instrumentIndex;
  if (score == nullptr || (*score)->instruments == nullptr || i < 0 || i >= (*score)->instrumentCount) return nullptr;
  return &(*score)->instruments[i];
}

bool CopiePropre(PorteeHandle staff) { return staff != nullptr && (*staff)->kind == 10; }

ConsoleMixeur* ConsoleOuverte() {
  TableMixeurs* t = TableMixeursOuverts();
  return t->nb > 0 ? &t->consoles[0] : nullptr;
}

ConsoleMixeur* ConsoleDeFenetre(WindowPtr w) {
  TableMixeurs* t = TableMixeursOuverts();
  for (int16_t i = 0; i < t->nb && i < kMaxConsolesMixeur; ++i)
    if (t->consoles[i].fenetre == w) return &t->consoles[i];
  return nullptr;
}

void LibereTranches(ConsoleMixeur* c) {
  delete[] c->tranches;
  c->tranches = nullptr;
  c->nbTranches = 0;
}

// The strips: the mixer staves of the document's current score in staff order.
void ReconstruitConsole(ConsoleMixeur* c, DocumentPartition* doc) {
  LibereTranches(c);
  c->doc = doc;
  gConsole.portesVues = -1;
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  gConsole.portesVues = (*score)->staffCount;
  int16_t n = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*score)->staves[i] != nullptr && EstPorteeDansMixeur((*score)->staves[i])) ++n;
  if (n == 0) return;
  c->tranches = new (std::nothrow) TrancheMixeur[n]{};
  if (c->tranches == nullptr) return;
  for (int16_t i = 0, k = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle p = (*score)->staves[i];
    if (p != nullptr && EstPorteeDansMixeur(p)) c->tranches[k++] = TrancheMixeur{p, 1};
  }
  c->nbTranches = n;
}

// Rebuilds when the front document or its staff count changed (not for a busy document).
bool SuitDocument(ConsoleMixeur* c) {
  DocumentPartition* doc = GetDocumentDevant();
  if (doc != nullptr && doc->loading != 0) return false;
  const int16_t nb = doc != nullptr && doc->currentScore != nullptr ? (*doc->currentScore)->staffCount : -1;
  if (doc == c->doc && nb == gConsole.portesVues) return false;
  ReconstruitConsole(c, doc);
  return true;
}

// Strip s (0 the master) in the area, empty without rows.
Rect RectTranche(const Rect* zone, int16_t s, int16_t rangees, int16_t total, int16_t defile) {
  if (rangees <= 0) return Rect{};
  const int16_t h = static_cast<int16_t>((zone->bottom - zone->top) / rangees);
  const int16_t p = static_cast<int16_t>((rangees + total - 1) / rangees);
  const int16_t m = static_cast<int16_t>(s - defile * rangees);
  const int16_t left = static_cast<int16_t>(zone->left + (p > 0 ? m % p : 0) * kLargeurTranche);
  const int16_t top = static_cast<int16_t>(zone->top + (p > 0 ? m / p : 0) * h);
  return Rect{top, left, static_cast<int16_t>(top + h - 14), static_cast<int16_t>(left + kLargeurTranche)};
}

Rect RectKnob(const Rect* tranche, int16_t kind) {
  const int16_t x = tranche->left, y = tranche->bottom;
  return kind == kMixagePan ? Rect{static_cast<int16_t>(y - 112), static_cast<int16_t>(x + 4), static_cast<int16_t>(y - 76),
                                   static_cast<int16_t>(x + 40)}
                            : Rect{static_cast<int16_t>(y - 72), static_cast<int16_t>(x + 4), static_cast<int16_t>(y - 36),
                                   static_cast<int16_t>(x + 40)};
}

struct PlaceConsole {
  Rect zone;
  DispositionTranches d;
};

PlaceConsole PlaceDe(DialogPtr w, const ConsoleMixeur* c) {
  PlaceConsole p{};
  GetDialogItemRect(w, 3, &p.zone);
  p.d = DisposeTranches(static_cast<int16_t>(c->nbTranches + 1), static_cast<int16_t>(p.zone.right - p.zone.left),
                        static_cast<int16_t>(p.zone.bottom - p.zone.top));
  return p;
}

int16_t ValeurKnob(const ConsoleMixeur* c, PorteeHandle staff, int16_t kind) {
  if (staff == nullptr) return c->doc != nullptr ? GetVolumeGeneral(c->doc) : 0;
  return kind == kMixagePan ? GetPanMixage(staff) : GetVolumeMixage(staff);
}

void DessineTranche(const ConsoleMixeur* c, const Rect* r, PorteeHandle staff) {
  if (r->right <= r->left) return;
  const RGBColor panneau{staff == nullptr ? uint16_t{0x5000} : uint16_t{0x3800}, 0x3800, 0x4000};
  RGBForeColor(&panneau);
  PaintRect(r);
  // The meters, dark until levels come.
  const RGBColor sombre{0, 0, 30000};
  RGBForeColor(&sombre);
  for (int16_t k = 0; k < 8; ++k) {
    const int16_t b = static_cast<int16_t>(r->bottom - 122 - 5 * k);
    if (b - 3 < r->top) break;
    const Rect g{static_cast<int16_t>(b - 3), static_cast<int16_t>(r->left + 4), b, static_cast<int16_t>(r->left + 18)};
    const Rect d{static_cast<int16_t>(b - 3), static_cast<int16_t>(r->left + 22), b, static_cast<int16_t>(r->left + 36)};
    PaintRect(&g);
    PaintRect(&d);
  }
  const bool sansInstruments = c->doc != nullptr && c->doc->currentScore != nullptr &&
                               (*c->doc->currentScore)->instruments == nullptr && staff != nullptr;
  const Rect vol = RectKnob(r, kMixageVolume);
  DessineImageRotatif(&vol, sansInstruments ? 64 : ValeurKnob(c, staff, kMixageVolume), 0, 128, true);
  if (staff != nullptr) {
    const Rect pan = RectKnob(r, kMixagePan);
    DessineImageRotatif(&pan, ValeurKnob(c, staff, kMixagePan), 0, 128, true);
  }
  char nom[64] = "";
  if (staff == nullptr)
    std::snprintf(nom, sizeof nom, "%s", "Master");
  else
    std::snprintf(nom, sizeof nom, "%d", (*staff)->index + 1);
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(9);
  ForeColor(kWhiteColor);
  MoveToDrawCString(static_cast<int16_t>((r->left + r->right - CStringWidth(nom)) / 2), static_cast<int16_t>(r->bottom - 20),
                    nom);
  ForeColor(kBlackColor);
}

void DessineZoneConsole(DialogPtr w, int16_t) {
  ConsoleMixeur* c = ConsoleDeFenetre(&w->window);
  if (c == nullptr) return;
  SuitDocument(c);
  const PlaceConsole p = PlaceDe(w, c);
  ForeColor(kBlackColor);
  PaintRect(&p.zone);
  if (c->doc == nullptr) return;
  const int16_t total = static_cast<int16_t>(c->nbTranches + 1);
  for (int16_t s = 0; s < total; ++s) {
    const Rect r = RectTranche(&p.zone, s, p.d.rangees, total, 0);
    DessineTranche(c, &r, s == 0 ? nullptr : c->tranches[s - 1].portee);
  }
}

void RedessineConsole() {
  ConsoleMixeur* c = ConsoleOuverte();
  if (c == nullptr || !IsPaletteOuverte(kIdConsole)) return;
  RedessineItemPalette(kIdConsole, 3);
}

void OuvreMixeur(DialogPtr d) {
  if (d == nullptr) return;
  PrepareImagesRotatifs();
  TableMixeurs* t = TableMixeursOuverts();
  if (t->nb >= kMaxConsolesMixeur) return;
  ConsoleMixeur& c = t->consoles[t->nb++];
  c = ConsoleMixeur{&d->window, nullptr, 0, nullptr};
  InstalleDessinItemsPalette(d, 3, 3, DessineZoneConsole);
  if (PaletteRecord* p = GetPaletteDeFenetre(&d->window))
    if (p->Position.right <= p->Position.left) p->Position = Rect{32, 0, 342, 466};
  SuitDocument(&c);
}

void FermeMixeur(DialogPtr d) {
  if (d == nullptr) return;
  TableMixeurs* t = TableMixeursOuverts();
  for (int16_t i = 0; i < t->nb; ++i)
    if (t->consoles[i].fenetre == &d->window) {
      LibereTranches(&t->consoles[i]);
      for (int16_t k = i; k + 1 < t->nb; ++k) t->consoles[k] = t->consoles[k + 1];
      t->consoles[--t->nb] = ConsoleMixeur{};
      break;
    }
}

void MetAJourMixeur(DialogPtr d) {
  if (d == nullptr) return;
  ConsoleMixeur* c = ConsoleDeFenetre(&d->window);
  if (c != nullptr && SuitDocument(c)) RedessineItemPalette(kIdConsole, 3);
}

void RafraichitConsole(DialogPtr d) { MetAJourMixeur(d); }

}  // namespace

void SelectionneTranche(DialogPtr d, int16_t n, bool shift) {
  if (d == nullptr) return;
  WindowPtr w = &d->window;
  const uint8_t avant = IsTrancheMixeurSelectionnee(w, n);
  if (!shift) DeselectionneTranchesMixeur(w);
  SetSelectionTrancheMixeur(w, n, avant != 0 ? 0 : 1);
  RedessineItemPalette(kIdConsole, 3);
  if (ConsoleMixeur* c = ConsoleDeFenetre(w)) ActiveDocument(c->doc, GetPorteeTrancheMixeur(w, n));
}

namespace {

struct SuiviKnob {
  WindowPtr fenetre;
  PorteeHandle portee;
  int16_t kind;
};

void RappelKnob(void* context, int32_t value) {
  const SuiviKnob* s = static_cast<const SuiviKnob*>(context);
  if (s->portee != nullptr)
    SetParametreTranche(s->fenetre, s->kind, s->portee, Borne127(value), true);
  else
    SetValeurMixage(s->fenetre, s->kind, nullptr, Borne127(value), true);
}

void ClicMixeur(DialogPtr d, int16_t item) {
  if (d == nullptr) return;
  ConsoleMixeur* c = ConsoleDeFenetre(&d->window);
  if (c == nullptr) return;
  if (item == 1000 || item == 1001) {
    SetModeScene(item == 1000 ? 1 : 0);
    return;
  }
  if (item != 3 || c->doc == nullptr) return;
  Point souris{};
  GetMouse(&souris);
  const PlaceConsole p = PlaceDe(d, c);
  const int16_t total = static_cast<int16_t>(c->nbTranches + 1);
  for (int16_t s = 0; s < total; ++s) {
    const Rect r = RectTranche(&p.zone, s, p.d.rangees, total, 0);
    if (!PtInRect(souris, &r)) continue;
    PorteeHandle staff = s == 0 ? nullptr : c->tranches[s - 1].portee;
    for (int16_t kind : {kMixageVolume, kMixagePan}) {
      if (staff == nullptr && kind == kMixagePan) continue;
      const Rect k = RectKnob(&r, kind);
      if (!PtInRect(souris, &k)) continue;
      SuiviKnob suivi{&d->window, staff, kind};
      SuitSourisRotatif(&k, 0, 128, &suivi, RappelKnob);
      ActiveDocument(c->doc, staff);
      return;
    }
    if (staff != nullptr) SelectionneTranche(d, static_cast<int16_t>(s - 1), IsShiftDown());
    return;
  }
}

void SauveEtatMixeur() {
  CfgEcritEntier("ModeScene", gConsole.modeScene);
  CfgEcritEntier("ModeAireFixe", gConsole.modeAireFixe);
  CfgEcritEntier("ModeLive", gConsole.modeLive);
}

void LitEtatMixeur(const char* key) {
  uint8_t* cible = std::strcmp(key, "ModeScene") == 0      ? &gConsole.modeScene
                   : std::strcmp(key, "ModeAireFixe") == 0 ? &gConsole.modeAireFixe
                   : std::strcmp(key, "ModeLive") == 0     ? &gConsole.modeLive
                                                            : nullptr;
  if (cible != nullptr) *cible = CfgLitShort() != 0 ? 1 : 0;
}

void SignaleEchecFond() {
  gConsole.echecsFond++;
  if (gConsole.echecSignale) return;
  gConsole.echecSignale = true;
  std::fprintf(stderr, "The mixer's background could not be written to %s.\n", kFichierFond);
}

}  // namespace

void InstallePaletteMixageComplete() {
  CreePalette(kIdConsole, "MixageComplete", 0, 0, 1, 0, 0, OuvreMixeur, RafraichitConsole, FermeMixeur, MetAJourMixeur,
              ClicMixeur, nullptr, SauveEtatMixeur, LitEtatMixeur, nullptr, nullptr);
}

int16_t GetVolumeMixage(PorteeHandle staff) {
  if (CopiePropre(staff)) return Borne127((*staff)->volume);
  const InstrumentRecord* i = InstrumentDe(staff);
  return i != nullptr && i->IsVolume ? Borne127(i->Volume) : int16_t{127};
}

int16_t GetPanMixage(PorteeHandle staff) {
  if (CopiePropre(staff)) return Borne127((*staff)->pan);
  const InstrumentRecord* i = InstrumentDe(staff);
  return i != nullptr && i->IsPanning ? Borne127(i->Panning) : int16_t{64};
}

int16_t GetFaderMixage(PorteeHandle staff) {
  const InstrumentRecord* i = InstrumentDe(staff);
  return i != nullptr ? Borne127(i->Fading) : int16_t{0};
}

void SetValeurMixage(WindowPtr window, int16_t kind, PorteeHandle staff, int16_t value, bool redraw) {
  value = Borne127(value);
  if (staff == nullptr) {
    ConsoleMixeur* c = ConsoleDeFenetre(window);
    DocumentPartition* doc = c != nullptr && c->doc != nullptr ? c->doc : GetDocumentDevant();
    if (doc == nullptr || kind != kMixageVolume) return;
    AppliqueVolumeBouton(doc, value);
    if (redraw) RedessineConsole();
    return;
  }
  if (CopiePropre(staff)) {
    if (kind == kMixageVolume) (*staff)->volume = value;
    if (kind == kMixagePan) (*staff)->pan = value;
  }
  PartitionHandle score = (*staff)->score;
  auto ecrit = [&](PorteeHandle p) {
    InstrumentRecord* i = InstrumentDe(p);
    if (i == nullptr) return;
    if (kind == kMixageVolume) {
      i->IsVolume = 1;
      i->Volume = value;
    } else if (kind == kMixagePan) {
      i->IsPanning = 1;
      i->Panning = value;
    } else if (kind == kMixageFader) {
      i->IsFading = 1;
      i->Fading = value;
    }
  };
  ecrit(staff);
  if (score != nullptr)
    for (int16_t k = 0; k < (*score)->staffCount; ++k) {
      PorteeHandle p = (*score)->staves[k];
      if (p == nullptr || p == staff || (*p)->sourceIndex != (*staff)->index) continue;
      const int32_t o = (*p)->origin;
      if (o == 6 || o == 8 || o == 4) ecrit(p);
    }
  if (redraw) RedessineConsole();
}

void UpdateMixerStrips(PartitionHandle score, PorteeHandle, int16_t, int16_t) {
  ConsoleMixeur* c = ConsoleOuverte();
  if (c != nullptr && c->doc != nullptr && c->doc->currentScore == score) RedessineConsole();
}

void ForceReconstructionMixeur(DocumentPartition* doc) {
  ConsoleMixeur* c = ConsoleOuverte();
  if (c != nullptr && IsPaletteOuverte(kIdConsole) && c->doc == doc) gConsole.portesVues = -1;
}

bool IsMixeurActif() { return IsPaletteOuverte(kIdConsole) && GetPartitionJouee() != nullptr; }

uint8_t GetModeScene() { return gConsole.modeScene; }
void SetModeScene(uint8_t on) {
  gConsole.modeScene = on != 0 ? 1 : 0;
  gConsole.portesVues = -1;
}
uint8_t GetModeAireFixe() { return gConsole.modeAireFixe; }
uint8_t GetModeLive() { return gConsole.modeLive; }

// Least form: the choice of a background picture is not offered (the picture chooser of the
//   console is not built); the mixer menu toggles the two palettes and removes the background.
void CommandeMenuMixage(int16_t item) {
  if (item == 1) BasculePalette(6008);
  if (item == 2) BasculePalette(kIdConsole);
  if (item == 5) {
    SupprimeFondMixeur();
    RedessineConsole();
  }
}

bool LitFondMixeur(const uint8_t* bytes, int64_t size, FondMixeur* out) {
  *out = FondMixeur{};
  if (bytes == nullptr || size < 5) return false;
  uint32_t longueur = 0;
  std::memcpy(&longueur, bytes + 1, 4);
  if (static_cast<int64_t>(longueur) > size - 5) return false;
  out->present = static_cast<int8_t>(bytes[0]);
  out->donnees.assign(bytes + 5, bytes + 5 + longueur);
  return true;
}

std::vector<uint8_t> OctetsFondMixeur(const FondMixeur& fond) {
  std::vector<uint8_t> v(5 + fond.donnees.size());
  v[0] = static_cast<uint8_t>(fond.present);
  const uint32_t longueur = static_cast<uint32_t>(fond.donnees.size());
  std::memcpy(v.data() + 1, &longueur, 4);
  if (!fond.donnees.empty()) std::memcpy(v.data() + 5, fond.donnees.data(), fond.donnees.size());
  return v;
}

bool ChargeFondMixeur(FondMixeur* out) {
  *out = FondMixeur{};
  if (VaDossierUtilisateur() != noErr) return false;
  Handle h = ReadFileToHandle(kFichierFond);
  if (h == nullptr) return false;
  const bool ok = LitFondMixeur(reinterpret_cast<const uint8_t*>(*h), IxelGetHandleSize(h), out);
  IxelDisposeHandle(h);
  return ok;
}

bool EcritFondMixeur(const FondMixeur& fond) {
  const std::vector<uint8_t> v = OctetsFondMixeur(fond);
  SafeReplace r{};
  bool ok = VaDossierUtilisateur() == noErr && BeginSafeReplace(&r, kFichierFond);
  if (ok) ok = FinishSafeReplace(&r, std::fwrite(v.data(), 1, v.size(), r.file) == v.size());
  if (!ok) SignaleEchecFond();
  return ok;
}

void SupprimeFondMixeur() {
  if (VaDossierUtilisateur() == noErr) std::remove(kFichierFond);
}

int32_t GetNbEchecsFondMixeur() { return gConsole.echecsFond; }

DispositionTranches DisposeTranches(int16_t n, int16_t width, int16_t height) {
  DispositionTranches d{1, 1, 0, n};
  const int16_t ha = height;
  if (width >= kLargeurTranche * n) {
    d.parRangee = n;
    return d;
  }
  const int16_t v = static_cast<int16_t>((width - 45) / kLargeurTranche + 1);
  d.visibles = v;
  if (ha > 468) {
    d.rangees = 2;
    if (width < kLargeurTranche * (n / 2) && ha > 702) d.rangees = 3;
  }
  d.parRangee = static_cast<int16_t>(n / d.rangees);
  d.defilementMax = static_cast<int16_t>(std::max(0, n / d.rangees - v));
  return d;
}

// The print manager layer: its error code, its opening and closing, the record's named
// options, and the page-setup dialog built in code.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <new>

#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/printing/IxelPrinting.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

int16_t gErreurImpression = 0;
char gNomTravail[255] = "";
// Where the user left the page-setup dialog (its top-left on the screen); h < 0 before.
Point gPlaceDialogue{-1, -1};

void ResetPrintManager() {
  gErreurImpression = 0;
  gNomTravail[0] = 0;
  gPlaceDialogue = Point{-1, -1};
}

// The dialog's texts in the interface's language.
const char* Texte(const char* english, const char* french) {
  return IxelGetLanguage() == kLanguageFrench ? french : english;
}
[[maybe_unused]] const bool kPrintManagerReset = RegisterStateReset(StateLayer::kToolkit, ResetPrintManager);

const char* SansTilde(const char* name) { return name != nullptr && name[0] == '~' ? name + 1 : name; }

PrintJobOption* TrouveOption(const PrintRecord* record, const char* name) {
  if (record == nullptr || record->options == nullptr || name == nullptr) return nullptr;
  const int32_t n = IxelGetHandleSize(record->options) / static_cast<int32_t>(sizeof(PrintJobOption));
  PrintJobOption* o = reinterpret_cast<PrintJobOption*>(*record->options);
  for (int32_t i = 0; i < n; i++)
    if (std::strcmp(SansTilde(o[i].name), SansTilde(name)) == 0) return &o[i];
  return nullptr;
}

struct ChoixPapier {
  std::string value;
  std::string label;
};

// The sizes offered when the record's printer lists no paper of its own.
// Stays across resets: a constant table, filled once.
const ChoixPapier kPapiersCourants[] = {
    {"A4|210 297", "A4"},       {"A3|297 420", "A3"},
    {"A5|148 210", "A5"},       {"Letter|215.90 279.40", "Letter"},
    {"Legal|215.90 355.60", "Legal"},
};

// The papers of the record's printer ("media"), else the common sizes.
std::vector<ChoixPapier> PapiersOfferts(const PrintRecord* record) {
  std::vector<ChoixPapier> choix;
  EnsurePrinterList();
  for (int32_t i = 0; i < GetPrinterCount() && choix.empty(); i++) {
    PrinterRecord* p = GetPrinterRecord(i);
    if (p == nullptr || std::strcmp(p->name, record->printerName) != 0) continue;
    if (!p->optionsLoaded) LoadPrinterOptions(p);
    for (int32_t k = 0; k < CountPrinterOptions(p); k++) {
      const PrinterOption* o = GetPrinterOption(p, k);
      if (o == nullptr || std::strcmp(SansTilde(o->key), "media") != 0 || CountPrinterOptionChoices(o) < 2) continue;
      for (int32_t c = 0; c < CountPrinterOptionChoices(o); c++)
        if (const PrinterOptionChoice* v = GetPrinterOptionChoice(o, c))
          choix.push_back({v->value, v->label[0] != 0 ? v->label : v->value});
      break;
    }
  }
  if (choix.empty())
    for (const ChoixPapier& p : kPapiersCourants) choix.push_back(p);
  return choix;
}

// The page-setup dialog's items.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemPapier = 3,
  kItemPortrait = 4,
  kItemPaysage = 5,
  kItemTextePapier = 6,
  kItemTexteOrientation = 7,
  kItemMargeGauche = 8,  // then top, right, bottom
  kItemEchelle = 12,
  kItemImprimante = 17,  // after the four labels of the margins and the scale
};

struct DialoguePage {
  DialogPtr dialog = nullptr;
  ControlHandle controls[24]{};
  std::vector<CFStringRef> textes;
};

void AjouteItem(DialoguePage& p, int16_t item, const Rect& r, const char* title, int16_t proc, uint8_t kind) {
  WindowPtr w = &p.dialog->window;
  ControlHandle c = NewControl(w, &r, proc == kStaticTextProc ? "" : title, true, 0, 0, 1, proc, 0);
  if (c == nullptr) return;
  if (proc == kStaticTextProc) {
    CFStringRef s = CFStringCreateWithUTF8(title);
    SetControlData(c, 0, FourCC("cfst"), sizeof s, &s);
    p.textes.push_back(s);
  }
  InsertDialogItem(p.dialog, CountDialogItems(p.dialog), kind, c, &r);
  (*c)->origin = FourCC("ditl");
  (*c)->originId = item;
  p.controls[item] = c;
}

std::string TexteChamp(ControlHandle c) {
  char texte[256] = "";
  if (c != nullptr) GetDialogItemTextUTF8(reinterpret_cast<Handle>(c), texte);
  return texte;
}

// The dialog shown in front with its default and cancel buttons.
void MontreDialogue(DialoguePage& p, int16_t ok, int16_t annuler) {
  SetDialogDefaultItem(p.dialog, ok);
  SetDialogCancelItem(p.dialog, annuler);
  WindowPtr w = &p.dialog->window;
  IxelShowWindow(w);
  IxelSelectWindow(w);
  DrawControls(w);
}

// The printer's name shown on its pop-up button ("---" without one).
void TitreImprimante(ControlHandle bouton, const PrintRecord& r) {
  const char* nom = r.printerName[0] != 0 ? r.printerName : "---";
  EnsurePrinterList();
  for (int32_t i = 0; i < GetPrinterCount(); i++)
    if (const PrinterRecord* pr = GetPrinterRecord(i); pr != nullptr && std::strcmp(pr->name, r.printerName) == 0)
      nom = pr->displayName;
  if (bouton != nullptr) SetControlTitle(bouton, nom);
}

// The printer pop-up: the chosen printer becomes the record's; false when none was chosen.
bool ChoisitImprimante(ControlHandle bouton, PrintRecord& r) {
  EnsurePrinterList();
  const int32_t n = GetPrinterCount();
  if (n < 1) return false;
  int32_t courante = 0;
  PopupMenuBegin();
  for (int32_t i = 0; i < n; i++) {
    const PrinterRecord* pr = GetPrinterRecord(i);
    if (std::strcmp(pr->name, r.printerName) == 0) courante = i;
    PopupMenuAppend(pr->displayName, std::strcmp(pr->name, r.printerName) == 0);
  }
  const int32_t choix = PopupMenuTrackAndEnd(static_cast<int16_t>(courante + 1));
  if (choix < 1 || choix > n) return false;
  std::snprintf(r.printerName, sizeof r.printerName, "%s", GetPrinterRecord(choix - 1)->name);
  TitreImprimante(bouton, r);
  return true;
}

void MontreOrientation(DialoguePage& p, bool paysage) {
  if (p.controls[kItemPortrait] != nullptr) SetControlValue(p.controls[kItemPortrait], paysage ? 0 : 1);
  if (p.controls[kItemPaysage] != nullptr) SetControlValue(p.controls[kItemPaysage], paysage ? 1 : 0);
}

}  // namespace

void IxelPrOpen() { gErreurImpression = 0; }
void IxelPrClose() { gErreurImpression = 0; }
int16_t IxelPrError() { return gErreurImpression; }
void IxelPrSetError(int16_t code) { gErreurImpression = code; }

namespace {

int16_t Borne16Impression(double v) { return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); }

// An option that is there and not empty.
bool OptionPresente(const PrintRecord* r, const char* name, char* out) { return GetPrintOption(r, name, out) && out[0] != 0; }

// The width and height of a "media" value "name|width height" in millimetres; false without both.
bool TailleMediaImpression(const char* value, double* w, double* h) {
  const char* barre = std::strchr(value, '|');
  if (barre == nullptr) return false;
  char* fin = nullptr;
  *w = std::strtod(barre + 1, &fin);
  *h = std::strtod(fin, nullptr);
  return *w != 0 && *h != 0;
}

// The catalogue's entry for a record that names none: the system's default from the second
// entry on, else the first; null with an empty catalogue.
PrinterRecord* ImprimanteParDefaut() {
  EnsurePrinterList();
  for (int32_t i = 1; i < GetPrinterCount(); i++)
    if (PrinterRecord* p = GetPrinterRecord(i); p != nullptr && p->isDefault) return p;
  return GetPrinterRecord(0);
}

}  // namespace

void ApplyPrintOptions(PrintRecord* r) {
  if (r == nullptr) return;
  char v[kPrintTextSize];
  if (OptionPresente(r, "media", v)) {
    double w = 210, h = 297, lw = 0, lh = 0;
    char pw[kPrintTextSize], ph[kPrintTextSize];
    if (TailleMediaImpression(v, &lw, &lh)) {
      w = lw, h = lh;
    } else if (std::strchr(v, '|') != nullptr && OptionPresente(r, "page-width", pw) &&
               OptionPresente(r, "page-height", ph) && std::atof(pw) != 0 && std::atof(ph) != 0) {
      w = std::atof(pw), h = std::atof(ph);
    }
    char texte[64];
    std::snprintf(texte, sizeof texte, "%.2f", w);
    SetPrintOption(r, "~page-width", texte);
    std::snprintf(texte, sizeof texte, "%.2f", h);
    SetPrintOption(r, "~page-height", texte);
  }
  double diviseur = 2540;
  if (OptionPresente(r, "scale", v) && std::atof(v) > 0) diviseur = std::atof(v) * 25.4;
  const double k = r->resolutionH * 100.0 / diviseur;
  double marges[4] = {5, 5, 5, 5};  // left, top, right, bottom
  if (OptionPresente(r, "page-margins", v))
    std::sscanf(v, "%lf %lf %lf %lf", &marges[0], &marges[1], &marges[2], &marges[3]);
  const double largeur = OptionPresente(r, "page-width", v) ? std::atof(v) : 210;
  const double hauteur = OptionPresente(r, "page-height", v) ? std::atof(v) : 297;
  const bool paysage = OptionPresente(r, "landscape", v) && v[0] == '1';
  double m[4];
  for (int i = 0; i < 4; i++) m[i] = std::trunc(k * marges[i] + 0.5);
  Rect& paper = r->paper;
  Rect& page = r->page;
  if (!paysage) {
    paper = Rect{Borne16Impression(-m[1]), Borne16Impression(-m[0]), Borne16Impression(std::trunc(k * hauteur - m[1] + 0.5)),
                 Borne16Impression(std::trunc(k * largeur - m[0] + 0.5))};
    page = Rect{0, 0, Borne16Impression(paper.bottom - m[3]), Borne16Impression(paper.right - m[2])};
  } else {
    // The sheet turned a quarter.
    paper = Rect{Borne16Impression(-m[2]), Borne16Impression(-m[1]), Borne16Impression(std::trunc(k * largeur - m[2] + 0.5)),
                 Borne16Impression(std::trunc(k * hauteur - m[1] + 0.5))};
    page = Rect{0, 0, Borne16Impression(paper.bottom - m[0]), Borne16Impression(paper.right - m[3])};
  }
  int32_t first = 1, last = 9999;
  GetPageRangeBounds(r, &first, &last);
  r->firstPage = static_cast<int16_t>(std::clamp<int32_t>(first, 1, 9999));
  r->lastPage = static_cast<int16_t>(std::clamp<int32_t>(last, 1, 9999));
}

void IxelPrintDefault(PrintRecord* record) {
  IxelPrSetError(0);
  if (record == nullptr) return;
  PrinterRecord* p = ImprimanteParDefaut();
  DisposePrintRecordOptions(record);
  *record = PrintRecord{};
  record->copies = 1;
  record->mark = kPrintRecordMark;
  record->resolutionV = record->resolutionH = 300;
  std::snprintf(record->printerName, sizeof record->printerName, "%s", p != nullptr ? p->name : "---");
  std::snprintf(record->description, sizeof record->description, "%s", p != nullptr ? p->displayName : "---");
  ApplyPrintOptions(record);
}

Boolean IxelPrValidate(PrintRecord* record) {
  EnsurePrinterList();
  IxelPrSetError(0);
  if (record == nullptr) return true;
  if (record->mark == kPrintRecordMark && record->resolutionH > 0)
    for (int32_t i = 0; i < GetPrinterCount(); i++)
      if (const PrinterRecord* p = GetPrinterRecord(i); p != nullptr && std::strcmp(p->name, record->printerName) == 0) {
        ApplyPrintOptions(record);
        return false;
      }
  IxelPrintDefault(record);
  return true;
}

int16_t IxelPrSetResolution(PrintRecord* record, double resolution) {
  const double cible = std::round(resolution);
  if (record == nullptr || cible < 1 || cible > 32767 || record->resolutionH <= 0) return 1;
  const double k = cible / record->resolutionH;
  auto e = [k](int16_t x) { return Borne16Impression(std::round(x * k)); };
  for (Rect* r : {&record->page, &record->paper}) *r = Rect{e(r->top), e(r->left), e(r->bottom), e(r->right)};
  record->resolutionV = record->resolutionH = static_cast<int16_t>(cible);
  return 0;
}

void IxelPrGeneral(void* block) {
  if (block == nullptr) return;
  const int16_t code = *static_cast<const int16_t*>(block);
  if (code == kPrGetResolutions) {
    auto* b = static_cast<PrGetResolutionsBlock*>(block);
    b->error = 0;
    b->rangeKind = 1;
    b->hMin = b->vMin = 15;
    b->hMax = b->vMax = 1540;
    b->count = 1;
    b->records[0] = PrResolutionPair{600, 600};
  } else if (code == kPrSetResolution) {
    auto* b = static_cast<PrSetResolutionBlock*>(block);
    PrintRecord* r = b->record;
    const bool valide = b->h >= 15 && b->h <= 1540 && b->v >= 15 && b->v <= 1540;
    // The ratios come from the old words; a record holding none is refused.
    if (!valide || r == nullptr || r->resolutionV <= 0 || r->resolutionH <= 0) {
      b->h = b->v = 72;
      b->error = 1;
      return;
    }
    const double kv = static_cast<double>(b->v) / r->resolutionV, kh = static_cast<double>(b->h) / r->resolutionH;
    for (Rect* x : {&r->page, &r->paper})
      *x = Rect{Borne16Impression(std::round(x->top * kv)), Borne16Impression(std::round(x->left * kh)),
                Borne16Impression(std::round(x->bottom * kv)), Borne16Impression(std::round(x->right * kh))};
    r->resolutionV = b->v;
    r->resolutionH = b->h;
    b->error = 0;
  } else if (code >= 6 && code <= 8) {
    IxelPrSetError(2);
  }
}

void SetPrintOption(PrintRecord* record, const char* name, const char* value) {
  if (record == nullptr || name == nullptr) return;
  if (PrintJobOption* o = TrouveOption(record, name)) {
    std::snprintf(o->value, sizeof o->value, "%s", value != nullptr ? value : "");
    return;
  }
  AddPrintJobOption(record, name, value != nullptr ? value : "");
}

// Least form: the dialog shows the printer (a pop-up of the printer list), the paper (that
//   printer's "media" choices, else five common sizes), the orientation, the margins and the scale,
//   with OK and Cancel; the geometry is left to the caller (`ApplyPrintOptions`).
Boolean IxelPrStlDialog(PrintRecord* record) {
  IxelPrSetError(0);
  if (record == nullptr) return false;
  // The printer chosen here; its papers are offered.
  PrintRecord imprimante = *record;
  std::vector<ChoixPapier> papiers = PapiersOfferts(&imprimante);
  char valeur[kPrintTextSize] = "";
  std::string media = GetPrintOption(record, "media", valeur) ? valeur : "";
  bool paysage = GetPrintOption(record, "landscape", valeur) && valeur[0] == '1';
  // A record that names no paper is on A4, the first common size.
  int32_t choisi = -1;
  for (size_t i = 0; i < papiers.size(); i++)
    if (papiers[i].value == media || (media.empty() && papiers[i].label == "A4")) choisi = static_cast<int32_t>(i);
  if (media.empty() && choisi < 0) choisi = 0;

  // The margins (left, top, right, bottom, in millimetres) and the scale as the record holds them.
  double marges[4] = {5, 5, 5, 5};
  if (GetPrintOption(record, "page-margins", valeur))
    std::sscanf(valeur, "%lf %lf %lf %lf", &marges[0], &marges[1], &marges[2], &marges[3]);
  double echelle = GetPrintOption(record, "scale", valeur) && std::atof(valeur) > 0 ? std::atof(valeur) : 100;

  GrafPtr garde = nullptr;
  GetPort(&garde);
  Rect bounds{0, 0, 252, 300};
  PlaceDialogRect(3, &bounds, 0x300A);
  // It opens again where the user left it, kept clear of the menu bar.
  if (gPlaceDialogue.h >= 0)
    OffsetRect(&bounds, static_cast<int16_t>(gPlaceDialogue.h - bounds.left),
               static_cast<int16_t>(std::max<int>(gPlaceDialogue.v, bounds.top) - bounds.top));
  DialoguePage p;
  p.dialog = NewDialog(nullptr, &bounds, Texte("Page setup", "Mise en page"), false, 5, kInFront, false, nullptr,
                       nullptr);
  if (p.dialog == nullptr) {
    SetPort(garde);
    return false;
  }
  SetPort(&p.dialog->window.port);
  auto titrePapier = [&] { return choisi >= 0 ? papiers[static_cast<size_t>(choisi)].label : std::string("?"); };
  AjouteItem(p, kItemOK, Rect{216, 210, 236, 286}, "OK", kThemePushButtonProc, kButtonDialogItem);
  AjouteItem(p, kItemAnnuler, Rect{216, 120, 236, 196}, Texte("Cancel", "Annuler"), kThemePushButtonProc,
             kButtonDialogItem);
  AjouteItem(p, kItemPapier, Rect{46, 110, 66, 286}, titrePapier().c_str(), kThemePushButtonProc, kButtonDialogItem);
  AjouteItem(p, kItemPortrait, Rect{80, 110, 98, 286}, Texte("Portrait", "Portrait"), kThemeRadioButtonProc, kRadioButtonDialogItem);
  AjouteItem(p, kItemPaysage, Rect{104, 110, 122, 286}, Texte("Landscape", "Paysage"), kThemeRadioButtonProc, kRadioButtonDialogItem);
  AjouteItem(p, kItemTextePapier, Rect{49, 16, 65, 104}, Texte("Paper:", "Papier :"), kStaticTextProc,
             kStaticTextDialogItem | kDisabledDialogItem);
  AjouteItem(p, kItemTexteOrientation, Rect{81, 16, 97, 104}, Texte("Orientation:", "Orientation :"), kStaticTextProc,
             kStaticTextDialogItem | kDisabledDialogItem);
  for (int16_t i = 0; i < 4; i++) {
    const int16_t gauche = static_cast<int16_t>(110 + 46 * i);
    AjouteItem(p, static_cast<int16_t>(kItemMargeGauche + i), Rect{150, gauche, 166, static_cast<int16_t>(gauche + 40)},
               "", kEditTextProc, kEditTextDialogItem);
  }
  AjouteItem(p, kItemEchelle, Rect{182, 110, 198, 170}, "", kEditTextProc, kEditTextDialogItem);
  for (int16_t i = 0; i < 5; i++) {
    char texte[32];
    std::snprintf(texte, sizeof texte, i < 4 ? "%.01f" : "%.02f", i < 4 ? marges[i] : echelle);
    SetDialogItemText(reinterpret_cast<Handle>(p.controls[kItemMargeGauche + i]), texte);
  }
  AjouteItem(p, 0, Rect{151, 16, 167, 104}, Texte("Margins:", "Marges :"), kStaticTextProc,
             kStaticTextDialogItem | kDisabledDialogItem);
  AjouteItem(p, 0, Rect{130, 110, 146, 296}, Texte("mm: left, top, right, bottom", "mm : gauche, haut, droite, bas"),
             kStaticTextProc, kStaticTextDialogItem | kDisabledDialogItem);
  AjouteItem(p, 0, Rect{183, 16, 199, 104}, Texte("Scale:", "Echelle :"), kStaticTextProc,
             kStaticTextDialogItem | kDisabledDialogItem);
  AjouteItem(p, 0, Rect{183, 176, 199, 196}, "%", kStaticTextProc, kStaticTextDialogItem | kDisabledDialogItem);
  AjouteItem(p, kItemImprimante, Rect{16, 110, 36, 286}, "", kThemePushButtonProc, kButtonDialogItem);
  AjouteItem(p, 0, Rect{19, 16, 35, 104}, Texte("Printer:", "Imprimante :"), kStaticTextProc,
             kStaticTextDialogItem | kDisabledDialogItem);
  TitreImprimante(p.controls[kItemImprimante], imprimante);
  MontreOrientation(p, paysage);
  MontreDialogue(p, kItemOK, kItemAnnuler);

  int16_t item = 0;
  for (;;) {
    ModalDialog(nullptr, &item);
    // Nothing can answer the dialog: as Cancel.
    if (item <= 0 || item == kItemAnnuler || item == kItemOK) break;
    if (item == kItemPortrait || item == kItemPaysage) {
      paysage = item == kItemPaysage;
      MontreOrientation(p, paysage);
    } else if (item == kItemImprimante) {
      if (ChoisitImprimante(p.controls[kItemImprimante], imprimante)) {
        // The paper kept when the new printer offers it, else its A4 or its first.
        const std::string garde = choisi >= 0 ? papiers[static_cast<size_t>(choisi)].value : std::string();
        papiers = PapiersOfferts(&imprimante);
        choisi = -1;
        for (size_t i = 0; i < papiers.size() && choisi < 0; i++)
          if (papiers[i].value == garde) choisi = static_cast<int32_t>(i);
        for (size_t i = 0; i < papiers.size() && choisi < 0; i++)
          if (papiers[i].label == "A4") choisi = static_cast<int32_t>(i);
        if (choisi < 0) choisi = 0;
        SetControlTitle(p.controls[kItemPapier], titrePapier().c_str());
      }
    } else if (item == kItemPapier) {
      PopupMenuBegin();
      for (size_t i = 0; i < papiers.size(); i++)
        PopupMenuAppend(papiers[i].label.c_str(), static_cast<int32_t>(i) == choisi);
      const int32_t choix = PopupMenuTrackAndEnd(static_cast<int16_t>(choisi >= 0 ? choisi + 1 : 1));
      if (choix >= 1 && choix <= static_cast<int32_t>(papiers.size())) {
        choisi = choix - 1;
        SetControlTitle(p.controls[kItemPapier], titrePapier().c_str());
      }
    }
  }
  const bool accepte = item == kItemOK;
  if (accepte) {
    // Unreadable margins are 0 and an unreadable scale 100; the scale is kept within 1 to 1000.
    for (int i = 0; i < 4; i++) marges[i] = std::atof(TexteChamp(p.controls[kItemMargeGauche + i]).c_str());
    const std::string e = TexteChamp(p.controls[kItemEchelle]);
    char* fin = nullptr;
    echelle = std::strtod(e.c_str(), &fin);
    if (fin == e.c_str()) echelle = 100;
    echelle = std::clamp(echelle, 1.0, 1000.0);
  }
  gPlaceDialogue = p.dialog->window.port.globalOrigin;
  DisposeDialog(p.dialog);
  for (CFStringRef s : p.textes) CFRelease(s);
  SetPort(garde);
  if (!accepte) return false;
  std::snprintf(record->printerName, sizeof record->printerName, "%s", imprimante.printerName);
  if (choisi >= 0) SetPrintOption(record, "~media", papiers[static_cast<size_t>(choisi)].value.c_str());
  SetPrintOption(record, "~landscape", paysage ? "1" : "0");
  std::snprintf(valeur, sizeof valeur, "%.2f %.2f %.2f %.2f", marges[0], marges[1], marges[2], marges[3]);
  SetPrintOption(record, "~page-margins", valeur);
  std::snprintf(valeur, sizeof valeur, "%.2f", echelle);
  SetPrintOption(record, "~scale", valeur);
  return true;
}

void IxelPrSetJobName(const char* name) { std::snprintf(gNomTravail, sizeof gNomTravail, "%s", name ? name : ""); }

const char* IxelPrGetJobName() { return gNomTravail; }

struct IxelPrintJob {
  PrintRecord record;  // the copy the job prints with
  PostScriptJob* file;  // made with the first page
  void* pages;          // the EPS writer's document
  int32_t count;
  // The page being drawn (IxelPrOpenPage): its port, the caller's port and the picture.
  PortRecord* port;
  GrafPtr garde;
  PicHandle image;
  int32_t closed;  // pages closed, selected or not
};

namespace {

// The writer's pages go to the job file's spool, its head to the file itself.
bool IxelPrBodySink(void* ref, const char* bytes, size_t count) {
  PostScriptJob* file = static_cast<IxelPrintJob*>(ref)->file;
  return count <= INT32_MAX && SpoolPostScriptJob(file, bytes, static_cast<int32_t>(count));
}

bool IxelPrHeadSink(void* ref, const char* bytes, size_t count) {
  PostScriptJob* file = static_cast<IxelPrintJob*>(ref)->file;
  return count <= INT32_MAX && WritePostScriptJob(file, bytes, static_cast<int32_t>(count));
}

}  // namespace

IxelPrintJob* IxelPrOpenDoc(const PrintRecord* record) {
  IxelPrSetError(0);
  if (record == nullptr) return nullptr;
  auto* job = new (std::nothrow) IxelPrintJob{*record, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0};
  if (job == nullptr) {
    IxelPrSetError(kIxelPrNoMemory);
    return nullptr;
  }
  job->record.options = nullptr;
  if (record->options != nullptr && (job->record.options = IxelHandToHand(record->options, FourCC("ipo3"))) == nullptr) {
    delete job;
    IxelPrSetError(kIxelPrNoMemory);
    return nullptr;
  }
  return job;
}

Boolean IxelPrAddPage(IxelPrintJob* job, Handle picture, const Rect* paper, const Rect* target, int16_t resolution,
                      Boolean portrait) {
  IxelPrSetError(0);
  if (job == nullptr || picture == nullptr || paper == nullptr || target == nullptr) return false;
  if (job->pages == nullptr) {
    // The writer first: without one no file is made (nor a save dialog shown).
    job->pages = IxelHooks().epsBegin(IxelPrBodySink, IxelPrHeadSink, job);
    if (job->pages == nullptr) {
      IxelPrSetError(kIxelPrNoEPSWriter);
      IxelErreur("Impossible to print %s: no EPS document", gNomTravail);
      return false;
    }
  }
  if (job->file == nullptr && (job->file = BeginPostScriptJob(&job->record, gNomTravail)) == nullptr) {
    IxelPrSetError(kIxelPrNotStarted);
    return false;
  }
  // An EPS file keeps its landscape pages as drawn; the printer gets them turned.
  const bool upright = portrait || job->record.printToFile;
  if (!IxelHooks().epsAddPage(job->pages, picture, paper, target, resolution, upright)) {
    IxelPrSetError(kIxelPrSpoolFailed);
    return false;
  }
  job->count++;
  return true;
}

int32_t IxelPrJobPageCount(const IxelPrintJob* job) { return job != nullptr ? job->count : 0; }

namespace {

// Ends the recording of the open page; its picture, or null.
PicHandle FinPageOuverte(IxelPrintJob* job) {
  if (job->port == nullptr) return nullptr;
  if (job->image != nullptr) ClosePicture();
  SetOrigin(0, 0);
  SetPort(job->garde);
  DisposeCreatedPort(job->port);
  PicHandle image = job->image;
  job->port = nullptr;
  job->image = nullptr;
  return image;
}

}  // namespace

const PrintRecord* IxelPrJobRecord(const IxelPrintJob* job) { return job != nullptr ? &job->record : nullptr; }

int16_t IxelPrSetOrientation(IxelPrintJob* job, PrintRecord* record, int16_t wanted, int16_t* current) {
  if (job == nullptr) return 0;
  char v[kPrintTextSize] = "";
  const int16_t sens = GetPrintOption(&job->record, "landscape", v) && v[0] == '1' ? 2 : 1;
  if (current != nullptr) *current = sens;
  if (wanted != 0 && wanted != sens) {
    SetPrintOption(&job->record, "~landscape", wanted == 2 ? "1" : "0");
    ApplyPrintOptions(&job->record);
  }
  if (record != nullptr && record != &job->record) {
    DisposePrintRecordOptions(record);
    *record = job->record;
    record->options = job->record.options != nullptr ? IxelHandToHand(job->record.options, FourCC("ipo3")) : nullptr;
  }
  return 0;
}

void IxelPrOpenPage(IxelPrintJob* job, const Rect* frame) {
  IxelPrSetError(0);
  if (job == nullptr) return;
  // A page left open is dropped.
  if (PicHandle image = FinPageOuverte(job)) KillPicture(image);
  job->port = CreateNewPort();
  if (job->port == nullptr) {
    IxelPrSetError(kIxelPrNoMemory);
    return;
  }
  GetPort(&job->garde);
  SetPort(job->port);
  SetPortClassicDrawing(0);
  Rect cadre = frame != nullptr ? *frame : job->record.page;
  job->image = OpenPicture(&cadre);
  if (job->image == nullptr) {
    FinPageOuverte(job);
    IxelPrSetError(kIxelPrNoMemory);
  }
}

void IxelPrClosePage(IxelPrintJob* job) {
  IxelPrSetError(0);
  if (job == nullptr || job->port == nullptr) return;
  PicHandle image = FinPageOuverte(job);
  job->closed++;
  if (image == nullptr) return;
  const PrintRecord& r = job->record;
  if (IsPageSelected(&r, r.firstPage + job->closed - 1)) {
    Rect page = r.page, papier = r.paper;
    char v[kPrintTextSize];
    const double echelle = GetPrintOption(&r, "scale", v) ? std::atof(v) : 100;
    if (echelle > 0 && std::fabs(echelle - 100) > 0.001) {
      const double k = echelle / 100;
      auto e = [k](int16_t x) { return Borne16Impression(std::trunc(x * k + 0.5)); };
      page = Rect{e(page.top), e(page.left), e(page.bottom), e(page.right)};
      papier = Rect{e(papier.top), e(papier.left), e(papier.bottom), e(papier.right)};
    }
    IxelPrAddPage(job, reinterpret_cast<Handle>(image), &papier, &page, r.resolutionH, papier.bottom > papier.right);
  }
  KillPicture(image);
}

void IxelPrAbortDoc(IxelPrintJob* job) {
  if (job == nullptr) return;
  if (PicHandle image = FinPageOuverte(job)) KillPicture(image);
  if (job->pages != nullptr) IxelHooks().epsEnd(job->pages, false);
  if (job->file != nullptr) EndPostScriptJob(job->file, false);
  DisposePrintRecordOptions(&job->record);
  delete job;
}

Boolean IxelPrCloseDoc(IxelPrintJob* job) {
  IxelPrSetError(0);
  if (job == nullptr) return false;
  bool ok = false;
  if (job->count > 0) {
    const bool written = IxelHooks().epsEnd(job->pages, true);
    job->pages = nullptr;
    ok = EndPostScriptJob(job->file, written);
    job->file = nullptr;
    if (!written) IxelErreur("Impossible to print %s: the print file cannot be written", gNomTravail);
    if (!ok) IxelPrSetError(kIxelPrSpoolFailed);
  }
  IxelPrAbortDoc(job);
  return ok;
}

void IxelPrPicFile() {}

namespace {

// The job dialog's items.
enum : int16_t {
  kJobOK = 1,
  kJobAnnuler = 2,
  kJobEPS = 3,
  kJobReglages = 4,
  kJobImprimante = 5,
  kJobCopies = 6,
  kJobPlage = 7,
  kJobRectoVerso = 8,
  kJobOrdre = 9,
  kJobParFeuille = 10,
};

int OptionEntiere(const PrintRecord& r, const char* nom, int defaut) {
  char v[kPrintTextSize];
  return GetPrintOption(&r, nom, v) && v[0] != 0 ? std::atoi(v) : defaut;
}

void PoseOptionEntiere(PrintRecord& r, const char* nom, int valeur) {
  char v[32];
  std::snprintf(v, sizeof v, "%d", valeur);
  SetPrintOption(&r, nom, v);
}

// The titles of the two-sided, order and pages-per-sheet buttons from the copy's options.
void TitresOptionsJob(DialoguePage& p, const PrintRecord& r) {
  const bool deuxFaces = OptionEntiere(r, "bothsides", 0) == 1;
  if (p.controls[kJobRectoVerso] != nullptr)
    SetControlTitle(p.controls[kJobRectoVerso], deuxFaces ? Texte("Two-sided", "Recto verso") : Texte("One side", "Recto"));
  const int jeu = std::clamp(OptionEntiere(r, "page-set", 0), 0, 2);
  const char* jeux[3][2] = {{"All pages", "Toutes"}, {"Odd pages", "Impaires"}, {"Even pages", "Paires"}};
  char titre[64];
  std::snprintf(titre, sizeof titre, "%s%s", Texte(jeux[jeu][0], jeux[jeu][1]),
                OptionEntiere(r, "reverse-order", 0) == 1 ? Texte(", reversed", ", inverse") : "");
  if (p.controls[kJobOrdre] != nullptr) SetControlTitle(p.controls[kJobOrdre], titre);
  const std::string parFeuille = std::to_string(OptionEntiere(r, "number-up", 1)) + Texte(" per sheet", " par feuille");
  if (p.controls[kJobParFeuille] != nullptr) SetControlTitle(p.controls[kJobParFeuille], parFeuille.c_str());
}

// A click on one of those buttons: two-sided on and off; the order flips, and each return to the
// normal order passes to the next page set (all, odd, even); 1, 2, 4 then 16 pages a sheet.
void ChangeOptionJob(PrintRecord& r, int16_t item) {
  if (item == kJobRectoVerso) {
    PoseOptionEntiere(r, "bothsides", OptionEntiere(r, "bothsides", 0) == 1 ? 0 : 1);
  } else if (item == kJobOrdre) {
    const int ordre = OptionEntiere(r, "reverse-order", 0) == 1 ? 0 : 1;
    if (ordre == 0) PoseOptionEntiere(r, "page-set", (std::clamp(OptionEntiere(r, "page-set", 0), 0, 2) + 1) % 3);
    PoseOptionEntiere(r, "reverse-order", ordre);
  } else if (item == kJobParFeuille) {
    const int n = OptionEntiere(r, "number-up", 1);
    PoseOptionEntiere(r, "number-up", n == 1 ? 2 : n == 2 ? 4 : n == 4 ? 16 : 1);
  }
}

// A copy of the record that owns its options.
PrintRecord CopieEnregistrement(const PrintRecord* record) {
  PrintRecord copie = *record;
  copie.options = record->options != nullptr ? IxelHandToHand(record->options, FourCC("ipo3")) : nullptr;
  return copie;
}

}  // namespace

// Least form: the dialog shows the printer (a pop-up), the copies and the page range, the two-sided,
//   order and pages-per-sheet buttons (with texts, not pictures), Setup, "=> EPS", OK and Cancel;
//   the printer's further options are missing.
Boolean IxelPrJobDialog(PrintRecord* record) {
  IxelPrSetError(0);
  if (record == nullptr) return false;
  record->printToFile = 0;
  PrintRecord copie = CopieEnregistrement(record);
  char valeur[kPrintTextSize] = "";
  const std::string copies = GetPrintOption(&copie, "copies", valeur) && valeur[0] != 0 ? valeur : "1";
  const std::string plage = GetPrintOption(&copie, "page-range", valeur) ? valeur : "";

  GrafPtr garde = nullptr;
  GetPort(&garde);
  Rect bounds{0, 0, 212, 320};
  PlaceDialogRect(3, &bounds, 0x300A);
  DialoguePage p;
  p.dialog = NewDialog(nullptr, &bounds, Texte("Print", "Imprimer"), false, 5, kInFront, false, nullptr, nullptr);
  if (p.dialog == nullptr) {
    DisposePrintRecordOptions(&copie);
    SetPort(garde);
    return false;
  }
  SetPort(&p.dialog->window.port);
  AjouteItem(p, kJobOK, Rect{176, 232, 196, 306}, "OK", kThemePushButtonProc, kButtonDialogItem);
  AjouteItem(p, kJobAnnuler, Rect{176, 148, 196, 222}, Texte("Cancel", "Annuler"), kThemePushButtonProc,
             kButtonDialogItem);
  AjouteItem(p, kJobEPS, Rect{176, 14, 196, 100}, "=> EPS", kThemePushButtonProc, kButtonDialogItem);
  AjouteItem(p, kJobReglages, Rect{14, 232, 34, 306}, Texte("Setup...", "Format..."), kThemePushButtonProc,
             kButtonDialogItem);
  AjouteItem(p, kJobImprimante, Rect{14, 96, 34, 222}, "", kThemePushButtonProc, kButtonDialogItem);
  AjouteItem(p, kJobCopies, Rect{56, 96, 72, 150}, copies.c_str(), kEditTextProc, kEditTextDialogItem);
  AjouteItem(p, kJobPlage, Rect{92, 96, 108, 306}, plage.c_str(), kEditTextProc, kEditTextDialogItem);
  AjouteItem(p, kJobRectoVerso, Rect{126, 14, 146, 100}, "", kThemePushButtonProc, kButtonDialogItem);
  AjouteItem(p, kJobOrdre, Rect{126, 106, 146, 222}, "", kThemePushButtonProc, kButtonDialogItem);
  AjouteItem(p, kJobParFeuille, Rect{126, 228, 146, 306}, "", kThemePushButtonProc, kButtonDialogItem);
  TitresOptionsJob(p, copie);
  // Labels, after the numbered items.
  const Rect etiquettes[] = {{17, 14, 33, 90}, {56, 14, 72, 90}, {92, 14, 108, 90}};
  const char* textes[] = {Texte("Printer:", "Imprimante :"), Texte("Copies:", "Copies :"), Texte("Pages:", "Pages :")};
  for (int i = 0; i < 3; i++)
    AjouteItem(p, 0, etiquettes[i], textes[i], kStaticTextProc, kStaticTextDialogItem | kDisabledDialogItem);
  TitreImprimante(p.controls[kJobImprimante], copie);
  if (p.controls[kJobCopies] != nullptr) SetDialogItemText(reinterpret_cast<Handle>(p.controls[kJobCopies]), copies.c_str());
  if (p.controls[kJobPlage] != nullptr) SetDialogItemText(reinterpret_cast<Handle>(p.controls[kJobPlage]), plage.c_str());
  SelectDialogItemText(p.dialog, kJobCopies, 0, 32767);
  MontreDialogue(p, kJobOK, kJobAnnuler);

  int16_t item = 0;
  for (;;) {
    ModalDialog(nullptr, &item);
    if (item <= 0 || item == kJobAnnuler || item == kJobOK || item == kJobEPS) break;
    if (item == kJobImprimante) {
      ChoisitImprimante(p.controls[kJobImprimante], copie);
    } else if (item == kJobReglages) {
      IxelPrStlDialog(&copie);
    } else if (item == kJobRectoVerso || item == kJobOrdre || item == kJobParFeuille) {
      ChangeOptionJob(copie, item);
      TitresOptionsJob(p, copie);
    }
  }
  const bool accepte = item == kJobOK || item == kJobEPS;
  if (accepte) {
    // The copies and the range as typed: an empty range prints every page.
    const int n = std::atoi(TexteChamp(p.controls[kJobCopies]).c_str());
    std::snprintf(valeur, sizeof valeur, "%d", n < 1 ? 1 : n > 999 ? 999 : n);
    SetPrintOption(&copie, "copies", valeur);
    SetPrintOption(&copie, "page-range", TexteChamp(p.controls[kJobPlage]).c_str());
  }
  DisposeDialog(p.dialog);
  for (CFStringRef t : p.textes) CFRelease(t);
  SetPort(garde);
  if (!accepte) {
    DisposePrintRecordOptions(&copie);
    return false;
  }
  DisposePrintRecordOptions(record);
  *record = copie;
  record->printToFile = item == kJobEPS ? 1 : 0;
  return true;
}

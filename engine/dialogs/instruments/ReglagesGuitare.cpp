// The settings dialogs of a fretted part: the full dialog (1022) and the short one (1078), both
// on a copy of the staff's part record, the list of the neck table's instruments, and the
// user's default part.
#include "engine/dialogs/instruments/DialogueInstrument.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/editing/Editing.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/editing/PartieTablature.h"
#include "engine/editing/SonsReels.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Groupes.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/score/Partition.h"
#include "engine/diagrams/Diagrammes.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/diagrams/Manches.h"
#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemListe = 3,
  kItemNom = 4,
  kItemManches = 5,
  kItemSans = 6,
  kItemCapo = 7,
  kItemEcartMax = 8,    // 8 to 13: the six fingering parameters in the record's order
  kItemProfondeur = 13,
  kItemArpege = 14,
  kItemTablature = 15,
  kItemPorteeTab = 16,
  kItemEtiquettes = 17,  // 17 to 23: the labels of 7 to 13
  kItemNotes = 24,
  kItemNomsAccord = 25,
  kItemTAB = 26,
  kItemDefaut = 27,
  kItemGroupe = 28,        // the record serves every staff of the group
  kItemNuances = 29,       // dynamics spans of kinds 18-21 clear the fingering
  kItemHarmoniques = 30,   // natural harmonics labelled
};

constexpr int16_t kDialogueComplet = 1022;
constexpr int16_t kDialogueCourt = 1078;
constexpr int16_t kMessageDefaut = 570;

// The instrument the copy names: a neck of the table, none (1000) or a neck described string
// by string by the neck dialog (1001).
enum ChoixInstrument { kChoixNeck, kChoixAucun, kChoixPersonnalise };

struct Plage {
  int16_t item, min, max;
};
// Items 8 to 13 with their ranges, in the record's order, then the capo.
constexpr Plage kPlages[7] = {{8, 1, 8},      {9, -100, 200}, {10, -100, 200}, {11, -100, 200},
                              {12, 0, 500},   {13, 2, 128},   {kItemCapo, 0, 128}};

struct EtatGuitare {
  ListHandle liste = nullptr;
  TablatureRecord** copie = nullptr;
  ChoixInstrument choix = kChoixNeck;
  int32_t neck = 0;       // the neck's ID with kChoixNeck
  bool complet = false;   // dialog 1022: the value fields exist
};
EtatGuitare gG;
// The list belongs to its dialog, the copy to the caller: only forgotten.
void ResetEtatGuitare() { gG = EtatGuitare{}; }
[[maybe_unused]] const bool kEtatGuitareReset = RegisterStateReset(StateLayer::kEngine, ResetEtatGuitare);

DonneesFrettees* Copie() { return gG.copie != nullptr ? DonneesFretteesPartie(*gG.copie) : nullptr; }

void DessineListeGuitare(DialogPtr d, int16_t) { DessineListe(d, gG.liste); }

int16_t LigneChoisie() {
  if (gG.choix != kChoixNeck) return 0;
  const int32_t i = GetIndexNeck(gG.neck);
  return static_cast<int16_t>(i >= 0 ? i + 1 : 0);
}

// Row 0 opens the neck library (item 5's text and "..."), then one row per neck.
void RemplitListeDiagrammes(DialogPtr d) {
  if (gG.liste == nullptr) return;
  LSetDrawingMode(false, gG.liste);
  LDelRow(0, 0, gG.liste);
  char texte[256] = {};
  GetTexteItem(d, kItemManches, texte, sizeof texte - 4);
  std::strncat(texte, "...", sizeof texte - std::strlen(texte) - 1);
  AjouteListeLigne(gG.liste, texte);
  for (int32_t i = 0, n = GetNbNecks(); i < n; ++i) {
    char nom[160];
    GetNomNeck(i, nom, sizeof nom);
    AjouteListeLigneConv(gG.liste, nom);
  }
  SetListeSelection(gG.liste, LigneChoisie());
  LSetDrawingMode(true, gG.liste);
  InvalItem(d, kItemListe);
}

void DessineNomDiagramme(DialogPtr d, int16_t item) {
  Rect r;
  GetItemRect(d, item, &r);
  PenNormal();
  FrameRect(&r);
  const int32_t i = gG.choix == kChoixNeck ? GetIndexNeck(gG.neck) : -1;
  if (i < 0) return;
  char nom[160];
  GetNomNeck(i, nom, sizeof nom);
  TextFont(GetInterfaceFontNum());
  TextSize(12);
  TextFace(0);
  DessineTexteCentre(nom, &r);
}

void MontreValeurs(DialogPtr d, bool montre) {
  if (!gG.complet) return;
  MontreItemsPlage(d, montre, kItemEcartMax, kItemArpege + 1);
  MontreItemsPlage(d, montre, kItemEtiquettes + 1, kItemNotes);
}

void RemplitCases(DialogPtr d, PorteeHandle staff) {
  const DonneesFrettees* c = Copie();
  if (c == nullptr || !gG.complet) return;
  const TablatureRecord& r = **gG.copie;
  for (int k = 0; k < 6; ++k) SetValTexteItem(d, kPlages[k].item, c->fingering[k]);
  SetValTexteItem(d, kItemCapo, c->capo);
  SetValItem(d, kItemArpege, c->arpeggio != 0);
  const bool tab = (*staff)->kind == TypePorteeTablature;
  SetValItem(d, kItemPorteeTab, tab);
  SetValItem(d, kItemNotes, (r.flags & DrapeauTablatureNotation) != 0);
  ActiveItem(d, kItemNotes, tab ? 1 : 0);
  SetValItem(d, kItemNomsAccord, c->showTuningNames != 0);
  SetValItem(d, kItemTAB, c->showTAB != 0);
  SetValItem(d, kItemGroupe, r.servesGroup != 0);
  SetValItem(d, kItemNuances, c->spanFingering != 0);
  SetValItem(d, kItemHarmoniques, c->harmonicsPresent != 0);
  MontreValeurs(d, tab);
}

// The first value field out of its range, 0 when all are in range.
int16_t VerifieValeurs(DialogPtr d) {
  for (const Plage& p : kPlages) {
    int16_t v = 0, mauvais = 0;
    if (!GetValTexteItemBorne(d, p.item, &v, &mauvais, p.min, p.max)) return p.item;
  }
  return 0;
}

// The dialog's values into the copy (the ranges checked first); false with the bad item out.
bool LitValeursGuitare(DialogPtr d, PorteeHandle staff, int16_t* badItem) {
  DonneesFrettees* c = Copie();
  if (c == nullptr) return false;
  if (!gG.complet) return true;
  const int16_t mauvais = VerifieValeurs(d);
  if (badItem != nullptr) *badItem = mauvais;
  if (mauvais != 0) return false;
  for (int k = 0; k < 6; ++k) c->fingering[k] = GetValTexteItem(d, kPlages[k].item);
  c->capo = GetValTexteItem(d, kItemCapo);
  c->arpeggio = GetValItem(d, kItemArpege) ? 1 : 0;
  TablatureRecord& r = **gG.copie;
  uint8_t flags = static_cast<uint8_t>(r.flags & ~(DrapeauTablatureNotation | DrapeauTablatureEtaitPianoRoll));
  if (GetValItem(d, kItemNotes)) flags |= DrapeauTablatureNotation;
  if ((*staff)->kind == TypePorteePianoRoll || (r.flags & DrapeauTablatureEtaitPianoRoll)) flags |= DrapeauTablatureEtaitPianoRoll;
  r.flags = flags;
  c->showTuningNames = GetValItem(d, kItemNomsAccord) ? 1 : 0;
  c->showTAB = GetValItem(d, kItemTAB) ? 1 : 0;
  // A staff that is not the first of its group keeps its record's group switch.
  if (IsItemVisible(d, kItemGroupe)) r.servesGroup = GetValItem(d, kItemGroupe) ? 1 : 0;
  c->spanFingering = GetValItem(d, kItemNuances) ? 1 : 0;
  c->harmonicsPresent = GetValItem(d, kItemHarmoniques) ? 1 : 0;
  c->fingeringDone = 0;
  return true;
}

// The row's neck into the copy; row 0 changes nothing.
void AppliqueLigne(DialogPtr d, int16_t row) {
  if (row < 1 || !CopieMancheTablature(row - 1, gG.copie)) return;
  const NeckRecord* n = GetNeck(row - 1);
  gG.choix = kChoixNeck;
  gG.neck = n->ID;
  if (gG.complet && (*gG.copie)->notationKind == ModeTabDiatonique) {
    SetValTexteItem(d, 9, 20);
    SetValTexteItem(d, 10, -20);
    SetValTexteItem(d, 11, 0);
  }
}

void OuvreBibliotheque(DialogPtr d) {
  if (gG.liste != nullptr) AppliqueLigne(d, GetListeSelection(gG.liste));
  if (DialogueManche(gG.copie)) {
    gG.choix = kChoixPersonnalise;
    gG.neck = 0;
  }
  RemplitListeDiagrammes(d);
  DessineItemDialogue(d, kItemNom);
}

// The items both dialogs share; true when the item ends the dialog.
bool ClicReglagesGuitare(DialogPtr d, int16_t item, PorteeHandle staff) {
  switch (item) {
    case kItemListe: {
      if (gG.liste == nullptr) return false;
      Point ou{};
      GetMouse(&ou);
      if (ClicListe(gG.liste, kItemListe, true, ou)) {
        OuvreBibliotheque(d);
        return false;
      }
      AppliqueLigne(d, GetListeSelection(gG.liste));
      DessineItemDialogue(d, kItemNom);
      return false;
    }
    case kItemManches:
      OuvreBibliotheque(d);
      return false;
    case kItemSans:
      gG.choix = kChoixAucun;
      if (gG.liste != nullptr) SetListeSelection(gG.liste, 0);
      return true;
    case kItemTablature:
      DialogueTablature(staff, gG.copie);
      return false;
    case kItemPorteeTab: {
      if (!gG.complet) return false;
      const bool on = InverseValItem(d, item) != 0;
      ActiveItem(d, kItemNotes, on ? 1 : 0);
      MontreValeurs(d, on);
      return false;
    }
    case kItemArpege: case kItemNotes: case kItemNomsAccord: case kItemTAB: case kItemGroupe:
    case kItemNuances: case kItemHarmoniques:
      if (gG.complet) InverseValItem(d, item);
      return false;
    default:
      return false;
  }
}

// Opens the dialog on a copy of the part; null when it cannot.
DialogPtr OuvreReglages(int16_t id, PorteeHandle staff, TablatureRecord** part) {
  DialogPtr d = OuvreDialog(id);
  if (d == nullptr) return nullptr;
  Handle copie = IxelNewHandle(sizeof(TablatureRecord), FourCC("vbat"));
  if (copie == nullptr) {
    FermeDialog(d);
    return nullptr;
  }
  std::memcpy(*copie, *part, sizeof(TablatureRecord));
  gG = EtatGuitare{};
  gG.copie = reinterpret_cast<TablatureRecord**>(copie);
  gG.complet = id == kDialogueComplet;
  const DonneesFrettees* c = Copie();
  // A part whose tuning is no neck of the table shows the neck of its open strings.
  gG.neck = c->tuningId;
  if (GetIndexNeck(gG.neck) < 0) {
    int16_t hauteurs[kCordesFretteesMax];
    const int32_t n = std::clamp<int32_t>((*part)->stringCount, 0, kCordesFretteesMax);
    for (int32_t i = 0; i < n; ++i) hauteurs[i] = c->strings[i].pitch;
    gG.neck = n > 0 ? TrouveNeckAccordage(n, hauteurs) : (*staff)->fichier.ChordDiagramNeck;
    // The lookup answers the default neck when none matches.
    const NeckRecord* trouve = GetNeck(GetIndexNeck(gG.neck));
    bool accorde = trouve != nullptr && trouve->stringCount == n;
    for (int32_t i = 0; accorde && i < n; ++i) accorde = (trouve->strings[i].Pch - hauteurs[i]) % 12 == 0;
    if (n > 0 && !accorde) gG.neck = 0;
  }
  SetDialogCancelItem(d, kItemAnnuler);
  SetDialogDefaultItem(d, kItemOK);
  gG.liste = CreeListeItem(d, kItemListe, DessineListeGuitare, nullptr, nullptr, nullptr, nullptr);
  RemplitListeDiagrammes(d);
  DefAfficheItem(d, kItemNom, DessineNomDiagramme);
  return d;
}

void FermeReglages(DialogPtr d) {
  if (gG.liste != nullptr) DisposeListe(&gG.liste);
  IxelDisposeHandle(reinterpret_cast<Handle>(gG.copie));
  gG = EtatGuitare{};
  FermeDialog(d);
}

// The copy written into the part, its operations and the tab's place under the staff kept (the
// tablature switch has just set it); a chosen neck becomes the staff's chord-diagram
// instrument with its diagrams loaded; the fretted operations reinstalled.
void EcritCopie(PorteeHandle holder, TablatureRecord** part) {
  const TablatureOps ops = (*part)->ops;
  const int16_t marge = (*part)->extraSpace, margeEcran = (*part)->screenExtra, margeVue = (*part)->pointExtra;
  std::memcpy(*part, *gG.copie, sizeof(TablatureRecord));
  (*part)->ops = ops;
  (*part)->extraSpace = marge;
  (*part)->screenExtra = margeEcran;
  (*part)->pointExtra = margeVue;
  if (gG.choix == kChoixNeck && GetIndexNeck(gG.neck) >= 0) {
    (*holder)->fichier.ChordDiagramNeck = gG.neck;
    Handle liste = GetListeAccords();
    if (liste != nullptr) VerifieDiagrammesNeck(&liste, gG.neck);
  } else if (gG.choix == kChoixPersonnalise) {
    // Strings of the user's own: no neck of the table.
    if (DonneesFrettees* d = DonneesFretteesPartie(*part)) d->tuningId = 0;
  }
  InstallePartiePortee(holder, (*part)->partKind);
  InitTablatureFrettee(holder);
  UpdatePartStaffRecord(holder);
}

}  // namespace

int16_t DialogueReglagesGuitare(DocumentPartition* doc, PorteeHandle staff, bool recordUndo) {
  (void)doc;
  if (staff == nullptr || (*staff)->score == nullptr) return 0;
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr || DonneesFretteesPartie(*part) == nullptr) return 0;
  DialogPtr d = OuvreReglages(kDialogueComplet, staff, part);
  if (d == nullptr) return 0;
  AjouteTexteAuTitre(d, GetNomPortee(staff));
  PartitionHandle score = (*staff)->score;
  const int16_t index = (*staff)->index;
  if (index >= 0 && index < (*score)->staffCount && GetIndexTeteGroupe(score, index) != index)
    MontreItem(d, kItemGroupe, false);
  RemplitCases(d, staff);
  const uint8_t transpositionAvant = DonneesFretteesPartie(*part)->transposition;

  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kItemAnnuler) break;
    if (item == kItemOK) {
      int16_t mauvais = VerifieValeurs(d);
      if (mauvais == 0) break;
      SelectTexteItem(d, mauvais);
      continue;
    }
    if (item == kItemDefaut) {
      int16_t mauvais = VerifieValeurs(d);
      if (mauvais != 0) {
        SelectTexteItem(d, mauvais);
        continue;
      }
      if (!ConfirmeMessage(kMessageDefaut)) continue;
      LitValeursGuitare(d, staff, nullptr);
      EcritDefGuitare(*gG.copie);
      continue;
    }
    if (ClicReglagesGuitare(d, item, staff)) break;
  }

  const bool ok = item == kItemOK;
  const bool retire = item == kItemSans;
  if (ok || retire) {
    if (recordUndo) EngineRememberUndoStepForPart(staff, 106);
    PorteeHandle holder = GetPorteeDePartie(score, part);
    if (gG.choix != kChoixAucun && holder != nullptr) {
      const bool tab = GetValItem(d, kItemPorteeTab) != 0;
      LitValeursGuitare(d, staff, nullptr);
      ChangeAffichageTablature(staff, tab);
      part = GetPartStaffRecord(staff);
      holder = part != nullptr ? GetPorteeDePartie(score, part) : nullptr;
      if (holder != nullptr) EcritCopie(holder, part);
    } else if (holder != nullptr) {
      UpdatePartStaffRecord(holder);
    }
    if (ok) {
      // Only a transposition the dialog changed moves the staff's written notes.
      TablatureRecord** p = GetPartStaffRecord(staff);
      const DonneesFrettees* f = p != nullptr ? DonneesFretteesPartie(*p) : nullptr;
      if (f != nullptr && holder != nullptr && f->transposition != transpositionAvant)
        ChangeTranspositionPortee(score, holder, static_cast<int8_t>(f->transposition), 1);
    } else {
      const int16_t hauteur = (*part)->heightBefore;
      SupprimeTablatureGroupe(staff);
      if (RetablitHauteurPortee(staff, hauteur) != 0) InvalideCalculsPartition(score, RecalculHorizontal);
    }
  }
  AjusteHauteurPortee(staff);
  FermeReglages(d);
  return ok ? 1 : retire ? 2 : 0;
}

bool DialogueGuitareCourt(DocumentPartition* doc, PorteeHandle staff) {
  (void)doc;
  if (staff == nullptr || (*staff)->score == nullptr) return false;
  TablatureRecord** part = GetPartStaffRecord(staff);
  if (part == nullptr || DonneesFretteesPartie(*part) == nullptr) return false;
  DialogPtr d = OuvreReglages(kDialogueCourt, staff, part);
  if (d == nullptr) return false;
  AjouteTexteAuTitre(d, GetNomPortee(staff));
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kItemOK || item == kItemAnnuler) break;
    if (ClicReglagesGuitare(d, item, staff)) break;
  }
  const bool ok = item == kItemOK || item == kItemSans;
  if (ok) {
    PorteeHandle holder = GetPorteeDePartie((*staff)->score, part);
    if (holder != nullptr) EcritCopie(holder, part);
  }
  AjusteHauteurPortee(staff);
  FermeReglages(d);
  return ok;
}

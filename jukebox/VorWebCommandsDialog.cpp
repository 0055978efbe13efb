#include "jukebox/VorWebCommandsDialog.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "jukebox/VorWebCommands.h"
#include "jukebox/VorWebExport.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/strings/StringLists.h"

namespace {

constexpr int16_t kVpcDialogue = 6201;
constexpr int16_t kVpcTextes = 6204;
constexpr const char* kVpcModele = "vorweb_template.html";
enum : int16_t { kVpcOK = 1, kVpcAnnuler = 2, kVpcRemet = 3, kVpcListe = 4, kVpcEditeModele = 5, kVpcModeleStandard = 6 };
constexpr int16_t kVpcGras = 1;
constexpr int16_t kVpcColValeur = 160, kVpcLargeurValeur = 48, kVpcColTexte = 208;

// The open dialog's rows and working text: the row drawer reads them.
struct VpcEtat {
  std::vector<std::string> lignes;
  std::string travail;
  int32_t limite = 0;
  ListHandle liste = nullptr;
};
VpcEtat gVpc;
void ResetVorWebCommandsDialog() { gVpc = VpcEtat{}; }
[[maybe_unused]] const bool kVorWebCommandsDialogReset =
    RegisterStateReset(StateLayer::kUpper, ResetVorWebCommandsDialog);

bool VpcLitTexte(const std::string& path, std::string* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  *out = s.str();
  return true;
}

// The user data folder's own copy of a support file ("" when the folder is unknown).
std::string VpcCopieUtilisateur(const char* name) {
  PushPath("vorweb commands");
  char cwd[4096] = {};
  const bool ok = VaDossierUtilisateur() == noErr && GetCurrentFolderPath(cwd) != 0 && cwd[0];
  PopPath("vorweb commands");
  return ok ? std::string(cwd) + "/" + name : std::string();
}

bool VpcModeleUtilisateur() {
  const std::string p = VpcCopieUtilisateur(kVpcModele);
  return !p.empty() && FileExists(p.c_str());
}

void VpcTexte(const Rect* rect, int16_t x, const std::string& text) {
  MoveTo(static_cast<int16_t>(rect->left + x), static_cast<int16_t>(rect->bottom - 4));
  IxelDrawText(text.c_str(), 0, static_cast<int16_t>(text.size()));
}

// The default of a row: field 2 for the three "$" types, field 1 for a choice list.
std::string VpcDefaut(const std::vector<std::string>& lines, int32_t row, const std::string& type) {
  std::string d;
  GetCommandChoice(lines, row, type.size() > 1 && type[0] == '$' ? 2 : 1, &d);
  return d;
}

void VpcDessineLigne(int16_t message, Boolean, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle) {
  if (message != kListDraw || rect == nullptr) return;
  DrawCommandRow(gVpc.lignes, static_cast<int32_t>(cell & 0xFFFF), gVpc.travail.c_str(), rect, LangueProgramme);
}

void VpcDessineListe(DialogPtr d, int16_t) { DessineListe(d, gVpc.liste); }

char* VpcTampon(std::vector<char>* buf) {
  buf->assign(static_cast<size_t>(gVpc.limite) + 1, 0);
  std::memcpy(buf->data(), gVpc.travail.c_str(), std::min(gVpc.travail.size(), static_cast<size_t>(gVpc.limite)));
  return buf->data();
}

void VpcRafraichit(DialogPtr d) {
  ActiveItem(d, kVpcRemet, !gVpc.travail.empty());
  ActiveItem(d, kVpcModeleStandard, VpcModeleUtilisateur());
  InvalItem(d, kVpcListe);
}

// The page template edited as text; a confirmed edit becomes the user's own copy.
void VpcEditeModele() {
  if ((ConfirmeTexte(nullptr, 0, GetChaineListe(kVpcTextes, 9)) & 0xFF) == 0) return;
  std::string texte;
  const std::string source = LocaliseFichierSupportVorWeb(kVpcModele, true);
  if (source.empty() || !VpcLitTexte(source, &texte)) return;
  OptionsTexteDialogue o{};
  char* edite = EditeTexteDialogue(kVpcModele, nullptr, texte.c_str(), &o);
  if (edite == nullptr) return;
  const std::string cible = VpcCopieUtilisateur(kVpcModele);
  const std::string temp = cible + ".tmp";
  bool ok = !cible.empty();
  if (ok) {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f << edite;
    f.close();
    ok = f.good() && RenameFileByPath(temp.c_str(), cible.c_str()) == 0;
    if (!ok) DeleteFileByPath(temp.c_str());
  }
  IxelDisposePtr(edite);
  if (!ok) Avertissement(nullptr, 0, GetChaineListe(kVpcTextes, 11));
}

void VpcModeleStandard() {
  if ((ConfirmeTexte(nullptr, 0, GetChaineListe(kVpcTextes, 10)) & 0xFF) == 0) return;
  const std::string p = VpcCopieUtilisateur(kVpcModele);
  if (!p.empty()) DeleteFileByPath(p.c_str());
}

void VpcClicListe() {
  Point ou{};
  GetMouse(&ou);
  uint32_t cell = 0;
  if (gVpc.liste == nullptr || !TrouveCelluleListe(gVpc.liste, ou, &cell)) return;
  const int16_t row = static_cast<int16_t>(cell & 0xFFFF);
  Rect r{};
  GetListeLigneRect(gVpc.liste, row, &r);
  Rect valeur{r.top, static_cast<int16_t>(r.left + kVpcColValeur), r.bottom,
              static_cast<int16_t>(r.left + kVpcColValeur + kVpcLargeurValeur)};
  FlushEvents(1u << mouseUp, 0);
  std::vector<char> buf;
  char* texte = VpcTampon(&buf);
  if (EditeValeurCommandeVorWeb(gVpc.lignes, row, texte, gVpc.limite, &valeur)) gVpc.travail = texte;
}

}  // namespace

void DrawCommandRow(const std::vector<std::string>& lines, int32_t row, const char* commands, const Rect* rect,
                    int32_t language) {
  if (rect == nullptr || row < 0 || static_cast<size_t>(row) >= lines.size()) return;
  const std::string& ligne = lines[static_cast<size_t>(row)];
  std::string nom, type, valeur;
  GetCommandName(lines, row, &nom);
  GetCommandType(lines, row, &type);
  const RGBColor noir{0, 0, 0}, bleu{0, 0, 0xFFFF}, gris{0x5000, 0x5000, 0x5000};
  EraseRect(rect);
  TextFace(0);
  if (!nom.empty() && nom[0] == '!') {
    const RGBColor fond{0, 0x8000, 0xF000}, clair{0xF000, 0xF000, 0xF000};
    RGBForeColor(&fond);
    PaintRect(rect);
    RGBForeColor(&clair);
    TextFace(kVpcGras);
    VpcTexte(rect, 2, LibelleCommandeVorWeb(ligne, language));
  } else {
    RGBForeColor(&noir);
    VpcTexte(rect, 2, nom);
    const bool pose = GetCommandValue(commands, nom.c_str(), &valeur);
    if (!pose) valeur = VpcDefaut(lines, row, type);
    if (strcasecmp(type.c_str(), "$COLOR") == 0) {
      RGBColor c{};
      ParseHexRGB(valeur.c_str(), &c);
      Rect swatch{static_cast<int16_t>(rect->top + 2), static_cast<int16_t>(rect->left + kVpcColValeur),
                  static_cast<int16_t>(rect->bottom - 2), static_cast<int16_t>(rect->left + kVpcColValeur + kVpcLargeurValeur - 4)};
      RGBForeColor(&c);
      PaintRect(&swatch);
      RGBForeColor(&noir);
      FrameRect(&swatch);
    } else {
      RGBForeColor(pose ? &bleu : &noir);
      TextFace(pose ? kVpcGras : 0);
      // The value stays in its column.
      while (!valeur.empty() && TextWidth(valeur.c_str(), 0, static_cast<int16_t>(valeur.size())) > kVpcLargeurValeur - 2) {
        while (valeur.size() > 1 && (static_cast<unsigned char>(valeur.back()) & 0xC0) == 0x80) valeur.pop_back();
        valeur.pop_back();
      }
      VpcTexte(rect, kVpcColValeur, valeur);
      TextFace(0);
    }
    RGBForeColor(&gris);
    const std::string libelle = strcasecmp(type.c_str(), "$NUMBER") == 0
                                    ? TexteNombreCommandeVorWeb(lines, row, GetChaineListe(kVpcTextes, 6), language)
                                    : LibelleCommandeVorWeb(ligne, language);
    VpcTexte(rect, kVpcColTexte, libelle);
  }
  TextFace(0);
  RGBForeColor(&noir);
}

bool EditeValeurCommandeVorWeb(const std::vector<std::string>& lines, int32_t row, char* commands, int32_t limit,
                               const Rect* valueRect) {
  std::string nom, type, valeur;
  if (!GetCommandName(lines, row, &nom) || nom.empty() || nom[0] == '!') return false;
  GetCommandType(lines, row, &type);
  const bool pose = GetCommandValue(commands, nom.c_str(), &valeur);
  if (!pose) valeur = VpcDefaut(lines, row, type);
  if (strcasecmp(type.c_str(), "$STRING") == 0 || strcasecmp(type.c_str(), "$NUMBER") == 0) {
    char champ[256];
    std::snprintf(champ, sizeof champ, "%s", valeur.c_str());
    Point clic{};
    const int16_t fin = RunEditFieldDialog(valueRect, true, champ, &clic, 255, true,
                                           type[1] == 'N' || type[1] == 'n' ? kFiltreDecimaux : 0);
    if (fin == 27) return false;
    if (type[1] == 'S' || type[1] == 's' || champ[0] == 0) {
      SetCommandValue(commands, limit, nom.c_str(), champ);
    } else {
      EntreNombreCommandeVorWeb(lines, row, champ, commands, limit);
    }
    return true;
  }
  if (strcasecmp(type.c_str(), "$COLOR") == 0) {
    RGBColor c{};
    ParseHexRGB(valeur.c_str(), &c);
    uint8_t aucune = 0;
    if (!ChoisitCouleurPalette(&c, &aucune)) return false;
    char hex[16] = "";
    if (aucune) SetCommandValue(commands, limit, nom.c_str(), "");
    else SetCommandValue(commands, limit, nom.c_str(), RGBToHexString(&c, hex));
    return true;
  }
  // A choice list: the default first, then the choices.
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) return false;
  AppendMenuItemTextUTF8(menu, GetChaineListe(kVpcTextes, 6));
  std::vector<std::string> choix;
  std::string c;
  for (int32_t n = 1; GetCommandChoice(lines, row, n, &c); ++n) {
    choix.push_back(c);
    AppendMenuItemTextUTF8(menu, c.c_str());
  }
  int16_t courant = 1;
  for (size_t k = 0; pose && k < choix.size(); ++k)
    if (strcasecmp(choix[k].c_str(), valeur.c_str()) == 0) courant = static_cast<int16_t>(k + 2);
  if (!pose) CheckItem(menu, 1, true);
  const int16_t pris = TrackPopupTemp(menu, courant);
  DisposePopupTemp(menu);
  if (pris <= 0) return false;
  SetCommandValue(commands, limit, nom.c_str(), pris == 1 ? "" : choix[static_cast<size_t>(pris - 2)].c_str());
  return true;
}

bool EditPlayerCommands(const char* descriptionFile, char* commands, int32_t limit) {
  if (commands == nullptr || limit <= 0) return false;
  gVpc = VpcEtat{};
  gVpc.limite = limit;
  gVpc.travail.assign(commands, strnlen(commands, static_cast<size_t>(limit)));
  std::string description;
  const std::string chemin = LocaliseFichierSupportVorWeb(descriptionFile ? descriptionFile : "", true);
  // A missing file gives an empty list.
  if (!chemin.empty() && VpcLitTexte(chemin, &description)) gVpc.lignes = LitDescriptionCommandesVorWeb(description);
  DialogPtr d = OuvreDialog(kVpcDialogue);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kVpcOK);
  SetDialogCancelItem(d, kVpcAnnuler);
  gVpc.liste = CreeListeItem(d, kVpcListe, VpcDessineListe, VpcDessineLigne, nullptr, nullptr, nullptr);
  if (gVpc.liste != nullptr) {
    for (size_t i = 0; i < gVpc.lignes.size(); ++i) AjouteListeLigne(gVpc.liste, "");
    LSetDrawingMode(true, gVpc.liste);
  }
  VpcRafraichit(d);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kVpcOK || item == kVpcAnnuler) break;
    if (item == kVpcRemet) {
      if ((ConfirmeTexte(nullptr, 0, GetChaineListe(kVpcTextes, 5)) & 0xFF) != 0) gVpc.travail.clear();
    } else if (item == kVpcListe) {
      VpcClicListe();
    } else if (item == kVpcEditeModele) {
      VpcEditeModele();
    } else if (item == kVpcModeleStandard) {
      VpcModeleStandard();
    }
    VpcRafraichit(d);
  }
  const bool ok = item == kVpcOK;
  if (ok) std::memcpy(commands, gVpc.travail.c_str(), gVpc.travail.size() + 1);
  if (gVpc.liste != nullptr) DisposeListe(&gVpc.liste);
  FermeDialog(d);
  gVpc = VpcEtat{};
  return ok;
}

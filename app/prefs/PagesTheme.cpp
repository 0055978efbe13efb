// Pages 0 (themes), 1 (interface) and 2 (icon sets) of the preferences dialog.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "app/filedialogs/FileDialogs.h"
#include "app/prefs/DialoguePreferences.h"
#include "app/prefs/PagesPreferences.h"
#include "app/prefs/SetupTheme.h"
#include "app/shell/Menus.h"
#include "engine/editing/Editing.h"
#include "engine/dialoghelpers/JetonsAlertes.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/drawing/Potards.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/language/Messages.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/colorpicker/IxelColorPicker.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringLists.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/themes/IxelLanguage.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/themes/IxelThemeSetup.h"
#include "toolkit/windows/IxelWindowSettings.h"

namespace {

// Item numbers are local to a page, so the same value names different controls on pages 0, 1 and
// 2. Several are used as ranges: the three items from kChaine2, kLienAuteur to kLienWeb2 and
// kPolice0 to kPolice6 must stay consecutive, since the code derives array indexes by subtraction.
enum : int16_t {
  kListeThemes = 6, kApercuFond = 7, kChoixFond = 8, kFscr = 9, kChaine2 = 10, kLienAuteur = 13, kLienWeb2 = 15,
  kPolice0 = 16, kPolice6 = 22, kLibelleCouleur = 24, kCouleurTexte = 25, kAfnt = 26, kModeSombre = 27,
};
// kTrpp to kTrpa are looped over as a group that leaves out kTrsp, and the three items after
// kSelecteurs are reached as kSelecteurs + 1 to + 3.
enum : int16_t { kTrpp = 6, kTrpm = 7, kTrpa = 8, kTrsp = 9, kLeger = 10, kOpaque = 11, kJetons = 12, kSelecteurs = 13,
                 kSelecteurDuree = 16 };
enum : int16_t { kJeu = 6, kLisezMoiJeu = 7, kApercu = 8, kBarreApercu = 9, kFond = 10, kLisezMoiFond = 11, kPageWeb = 12 };

constexpr int16_t kListeRolesPolices = 1083;
constexpr int16_t kMessageAucun = 39, kMessageFondStandard = 528, kMessageSansJeu = 529;
// Parallel to the poli and japf rows of the setup record: entry k belongs to dialog item kPolice0
// + k.
constexpr int16_t kIdsPolices[kNbPolicesTheme] = {5, 100, 101, 104, 105, 150, 106};
// Indexed by IxelGetLanguage(); gives the high byte of a localized theme string id. Language 2 has
// code 4, so its string 5 is item 4 * 256 + 5 = 1029.
constexpr int16_t kCodesLangues[9] = {1, 0, 4, 2, 3, 5, 6, 7, 8};
constexpr int16_t kEchantillons[] = {135, 135, 135, 135, 136, 138, 139, 140, 141, 142, 143, 144, 145, 146,
                                     147, 149, 150, 152, 153, 155, 157, 169, 170, 171, 172, 173, 174};
constexpr const char* kPageJeuxFr = "https://www.tessaro.app/fr/resources/iconsets.htm";
constexpr const char* kPageJeuxEn = "https://www.tessaro.app/en/resources/iconsets.htm";

// Shared by the page handlers. The list lives from InitThemes to ValideThemes; the scroll position
// is kept when page 2 is rebuilt.
struct EtatPagesTheme {
  ListHandle liste = nullptr;
  char liens[3][256] = {};  // theme strings 5, 6 and 7
  int16_t defilement = 0;   // first sample shown on page 2
};
EtatPagesTheme gEtat;
void ResetEtatPagesTheme() { gEtat = EtatPagesTheme{}; }
// The constant exists only so that its initializer registers the reset at start-up.
[[maybe_unused]] const bool kEtatPagesThemeReset = RegisterStateReset(StateLayer::kUpper, ResetEtatPagesTheme);

bool Japonais() { return IxelGetLanguage() == 5; }
// Returns the setup record's own buffer, not a copy: ChoisitPolice writes through it. Japanese has
// separate overrides, and an empty string means that the theme's font applies.
char* TextePolice(int16_t k) { return Japonais() ? ThemeSetup().japf[k] : ThemeSetup().poli[k]; }

}  // namespace

// Parses "name,size,styles". "Foo,12.75,bolditalic" gives Foo, size 12 (the fraction is dropped)
// and style 1 + 2 = 3. On false the output parameters are left untouched, so a caller needs its
// own fallback.
bool LitDescriptionPolice(const char* texte, char* nom, size_t taille, int16_t* corps, int16_t* style) {
  const char* v1 = std::strchr(texte, ',');
  if (texte[0] == 0 || v1 == nullptr) return false;
  std::snprintf(nom, taille, "%.*s", static_cast<int>(v1 - texte), texte);
  *corps = static_cast<int16_t>(std::atof(v1 + 1));
  // Styles are looked for only after the second comma, so a font whose name contains "bold" does
  // not become bold. The field may be absent, which means plain.
  const char* v2 = std::strchr(v1 + 1, ',');
  *style = 0;
  if (v2 != nullptr) {
    if (std::strstr(v2, "bold")) *style |= 1;
    if (std::strstr(v2, "italic")) *style |= 2;
    if (std::strstr(v2, "underline")) *style |= 4;
  }
  return true;
}

// Inverse of LitDescriptionPolice. Style 3 at size 12 is written as "Foo,12.00,bolditalic"; the
// words need no separator because the reader searches for substrings.
void EcritDescriptionPolice(char* texte, size_t taille, const char* nom, int16_t corps, int16_t style) {
  std::string mot;
  if (style & 1) mot += "bold";
  if (style & 2) mot += "italic";
  if (style & 4) mot += "underline";
  // "std" matches none of the style words, so it reads back as style 0.
  if (mot.empty()) mot = "std";
  std::snprintf(texte, taille, "%s,%.02f,%s", nom, static_cast<double>(corps), mot.c_str());
}

namespace {

// ---- Page 0 ------------------------------------------------------------------------------

// A theme read from its setup file alone (not made current); null when it cannot be read.
Collection OuvreTheme(const char* nom) {
  if (nom == nullptr || nom[0] == 0) return nullptr;
  Collection theme = nullptr;
  // SetThemeDir works between this push and the pop below, and success and failure both go through
  // the pop.
  PushPath("OuvreTheme");
  if (SetThemeDir()) {
    theme = NewCollection();
    // A collection that could not be filled is freed here; one that is returned belongs to the
    // caller, who must dispose of it.
    if (theme != nullptr && !ReadThemeConfigFile(nom, theme)) {
      DisposeCollection(theme);
      theme = nullptr;
    }
  }
  PopPath("OuvreTheme");
  return theme;
}

// String n of the theme in the interface language, else the language-free one.
void ChaineTheme(Collection theme, int16_t n, char* out, int32_t size) {
  // Emptied first, so a string the theme lacks comes out as "" and not as the caller's previous
  // text.
  out[0] = 0;
  const uint16_t langue = IxelGetLanguage();
  std::vector<int32_t> ids;
  // The localized id goes first because the loop stops at the first non-empty item. A language
  // outside the table tries only the plain id.
  if (langue < 9) ids.push_back(kCodesLangues[langue] * 256 + n);
  ids.push_back(n);
  for (int32_t id : ids) {
    int32_t taille = 0;
    // A first call without a buffer only asks for the size; an empty item counts as missing and
    // lets the next id be tried.
    if (GetCollectionItem(theme, FourCC("thst"), id, &taille, nullptr) != noErr || taille <= 0) continue;
    // One extra zero byte ends the text even if the stored item has no terminator.
    std::vector<char> texte(static_cast<size_t>(taille) + 1, 0);
    GetCollectionItem(theme, FourCC("thst"), id, &taille, texte.data());
    std::snprintf(out, static_cast<size_t>(size), "%s", texte.data());
    return;
  }
}

// A theme value may be stored in one or two bytes. When it is missing or has another size, the
// result is false and *v keeps its value.
bool ValeurTheme(Collection theme, int32_t id, int16_t* v) {
  int32_t taille = 0;
  if (GetCollectionItem(theme, FourCC("tval"), id, &taille, nullptr) != noErr || taille < 1 || taille > 2) return false;
  int16_t mot = 0;
  uint8_t octet = 0;
  // The destination must match the stored size. The one-byte form is unsigned, so 0xFF reads as
  // 255 and not -1.
  GetCollectionItem(theme, FourCC("tval"), id, &taille, taille == 1 ? static_cast<void*>(&octet) : &mot);
  *v = taille == 1 ? octet : mot;
  return true;
}

// Does more than display: the theme's fscr, afnt and text colour are copied into the shared setup
// record when present. It works on its own collection read from t.nom, so the name must be set
// before the call.
void AfficheInfosTheme(DialogPtr d) {
  ThemeSetupRecord& t = ThemeSetup();
  Collection theme = OuvreTheme(t.nom);
  if (theme == nullptr) {
    SetTexteItem(d, kChaine2, "Invalid theme");
    return;
  }
  char texte[256];
  for (int16_t n = 2; n <= 4; n++) {
    ChaineTheme(theme, n, texte, sizeof texte);
    SetTexteItemUTF(d, static_cast<int16_t>(kChaine2 + n - 2), texte);
  }
  // The links are kept in gEtat because they are needed after the collection is gone, by
  // DessineLien when drawing and by ClicThemes when opening them.
  for (int16_t n = 0; n < 3; n++) ChaineTheme(theme, static_cast<int16_t>(5 + n), gEtat.liens[n], sizeof gEtat.liens[n]);
  for (int16_t i = kLienAuteur; i <= kLienWeb2; i++) InvalItem(d, i);
  int16_t v = 0;
  if (ValeurTheme(theme, 0, &v)) {
    // Any value other than 1 counts as off.
    t.fscr = v == 1 ? 1 : 0;
    SetValItem(d, kFscr, t.fscr);
  }
  if (ValeurTheme(theme, 4, &v)) {
    t.afnt = v;
    SetValItem(d, kAfnt, t.afnt != 0);
  }
  SetValItem(d, kModeSombre, IsDarkMode() ? 1 : 0);
  ActiveItem(d, kModeSombre, ThemeSupportsDarkMode() != 0);
  // The colour controls show only if the theme has value 1 and it differs from 33. The test order
  // matters: v is fresh only when ValeurTheme succeeds.
  const bool couleur = ValeurTheme(theme, 1, &v) && v != 33;
  MontreItem(d, kLibelleCouleur, couleur);
  MontreItem(d, kCouleurTexte, couleur);
  if (couleur) {
    RGBColor c{};
    int32_t taille = sizeof c;
    // A missing colour becomes black, which DessineCouleurTexte shows as "Std".
    if (GetCollectionItem(theme, FourCC("rgbc"), 0, &taille, &c) != noErr) c = RGBColor{};
    t.clrt[0] = c.red, t.clrt[1] = c.green, t.clrt[2] = c.blue;
    InvalItem(d, kCouleurTexte);
  }
  DisposeCollection(theme);
}

// Iteration callback; data is the vector supplied by RemplitListeThemes. Names are cut at 199
// bytes.
Boolean AjouteNomTheme(const char* nom, int16_t, Collection, void* data) {
  static_cast<std::vector<std::string>*>(data)->emplace_back(nom, std::min<size_t>(std::strlen(nom), 199));
  return true;
}

void DessineListeThemes(DialogPtr d, int16_t) { DessineListe(d, gEtat.liste); }

void RemplitListeThemes(DialogPtr d) {
  // Frees the list of an earlier call before its handle is replaced.
  DisposeListe(&gEtat.liste);
  gEtat.liste = CreeListeItem(d, kListeThemes, DessineListeThemes, nullptr, nullptr, nullptr, nullptr);
  if (gEtat.liste == nullptr) return;
  std::vector<std::string> noms;
  IxelIterateThemes(AjouteNomTheme, &noms);
  // Sorting comes before the rows are added, so that index i in the vector is also the row number
  // used for the selection. The order is by byte value, with capitals before lower case.
  std::sort(noms.begin(), noms.end());
  int16_t choisi = -1;
  for (size_t i = 0; i < noms.size(); i++) {
    AjouteListeLigneConv(gEtat.liste, noms[i].c_str());
    // Case is ignored here, so a stored name that differs from the listed one only in case still
    // gets its row selected.
    if (strcasecmp(noms[i].c_str(), ThemeSetup().nom) == 0) choisi = static_cast<int16_t>(i);
  }
  if (choisi >= 0) SetListeSelection(gEtat.liste, choisi);
  LSetDrawingMode(true, gEtat.liste);
}

// An empty result stands for both no list and no selected row.
std::string LigneChoisie() {
  char texte[256] = "";
  const int16_t ligne = gEtat.liste != nullptr ? GetListeSelection(gEtat.liste) : -1;
  if (ligne >= 0) GetListeLigneTexte(gEtat.liste, ligne, texte);
  return texte;
}

// Drops the user's changes to the previous theme so that they do not carry over to the next one.
// The -1 in fscr is neither on nor off; AfficheInfosTheme replaces it if the theme has a value of
// its own.
void EffaceSurcharges(ThemeSetupRecord& t) {
  t.clrt[0] = t.clrt[1] = t.clrt[2] = 0;
  t.dsfi[0] = 0;
  t.fscr = -1;
  t.afnt = 1;
  for (int16_t k = 0; k < kNbPolicesTheme; k++) t.poli[k][0] = t.japf[k][0] = 0;
}

void ChoisitTheme(DialogPtr d, bool doubleClic) {
  ThemeSetupRecord& t = ThemeSetup();
  // Clearing the name makes the comparison below fail, so a double click reloads the theme already
  // in use and drops its overrides, while a single click on it does nothing.
  if (doubleClic) t.nom[0] = 0;
  const std::string ligne = LigneChoisie();
  if (ligne.empty() || ligne == t.nom) return;
  EffaceSurcharges(t);
  std::snprintf(t.nom, sizeof t.nom, "%s", ligne.c_str());
  // The overrides and the name must be in the record before it is applied, and the information is
  // refreshed last because it reads the new name.
  AppliqueThemeSetup(GetCurrentTheme());
  RechargeTheme();
  AfficheInfosTheme(d);
}

void DessineLien(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  const RGBColor bleu = IsDarkMode() ? RGBColor{0, 0xFFFF, 0xFFFF} : RGBColor{0, 0, 0xFFFF};
  RGBForeColor(&bleu);
  TextFont(GetInterfaceFontNum());
  // Face 4 is underline. Face and colour are put back below so that later drawing does not inherit
  // them; font and size are not.
  TextFace(4);
  TextSize(10);
  MoveToDrawCString(r.left, static_cast<int16_t>(r.bottom - 2), gEtat.liens[item - kLienAuteur]);
  TextFace(0);
  const RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
}

// Effective font of slot k: the user's override if it can be parsed, otherwise what the theme
// gives for kIdsPolices[k].
void PoliceCourante(int16_t k, char* nom, size_t taille, int16_t* corps, int16_t* style) {
  if (!LitDescriptionPolice(TextePolice(k), nom, taille, corps, style)) {
    char n[256] = "";
    uint8_t s = 0;
    IxelGetThemeFontInfo(GetCurrentTheme(), kIdsPolices[k], n, corps, &s);
    *style = s;
    std::snprintf(nom, taille, "%s", n);
  }
  // Drops a leading '~'. Moving strlen(nom) bytes from nom + 1 includes the terminator: for "~Foo"
  // the 4 bytes moved are "Foo" and its zero.
  if (nom[0] == '~') std::memmove(nom, nom + 1, std::strlen(nom));
}

void DessinePolice(DialogPtr d, int16_t item) {
  const int16_t k = static_cast<int16_t>(item - kPolice0);
  Rect r{};
  GetItemRect(d, item, &r);
  char role[256] = "";
  // Indexed strings start at 1, so item 16 (kPolice0) takes string 1.
  GetIndString(role, kListeRolesPolices, static_cast<int16_t>(item - 15));
  char nom[256];
  int16_t corps = 12, style = 0, numero = 0;
  PoliceCourante(k, nom, sizeof nom, &corps, &style);
  const bool installee = GetFNumExact(nom, &numero);
  // Red marks a font that is not installed, black a user override, blue the theme's own choice.
  // The missing-font test goes first and so hides the other two states.
  const RGBColor couleur = !installee ? RGBColor{0xFFFF, 0, 0}
                           : TextePolice(k)[0] != 0 ? RGBColor{0, 0, 0} : RGBColor{0, 0, 0xFFFF};
  RGBForeColor(&couleur);
  // The role name is its own sample, drawn in the font it describes; a missing font falls back to
  // the interface font, plain, at size 9.
  TextFont(installee ? numero : GetInterfaceFontNum());
  TextFace(installee ? style : 0);
  TextSize(installee ? corps : 9);
  MoveToDrawCString(r.left, static_cast<int16_t>(r.bottom - 4), role);
  TextFace(0);
  const RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
}

void DessineCouleurTexte(DialogPtr d, int16_t item) {
  const ThemeSetupRecord& t = ThemeSetup();
  const RGBColor c{t.clrt[0], t.clrt[1], t.clrt[2]};
  // Pure black means that no colour is set, so the box shows "Std" in place of a swatch.
  if (c.red || c.green || c.blue) {
    DessineCaseChoix(d, item, &c);
    return;
  }
  Rect r{};
  GetItemRect(d, item, &r);
  FrameRect(&r);
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  MoveToDrawCString(static_cast<int16_t>((r.left + r.right - CStringWidth("Std")) / 2),
                    static_cast<int16_t>(r.bottom - 4), "Std");
}

// Least form: only the sunken frame is drawn (no picture preview of DSFI or of the theme's
//   'tpct' 0); a DSFI file that is missing is emptied.
void DessineFondTheme(DialogPtr d, int16_t item) {
  ThemeSetupRecord& t = ThemeSetup();
  if (t.dsfi[0] != 0 && !FileExists(t.dsfi)) t.dsfi[0] = 0;
  Rect r{};
  GetItemRect(d, item, &r);
  DessineCadreCreux(&r);
}

void ChoisitPolice(DialogPtr d, int16_t item) {
  const int16_t k = static_cast<int16_t>(item - kPolice0);
  char nom[256];
  int16_t corps = 12, style = 0;
  // The font dialog opens on the effective font, so choosing from a theme default turns that
  // default into an explicit override.
  PoliceCourante(k, nom, sizeof nom, &corps, &style);
  if (!ChooseFontDialog(nom, &corps, &style) || nom[0] == 0) return;
  // The size of poli[k] is also used when TextePolice returns a japf row, so the rows of both
  // arrays must have the same length.
  EcritDescriptionPolice(TextePolice(k), sizeof ThemeSetup().poli[k], nom, corps, style);
  RechargeTheme();
  InvalItem(d, item);
}

void ChoisitImageFond() {
  char dossier[1024] = "";
  PushPath("ChoisitImageFond");
  char nom[256] = "";
  // The dialog gives only a file name; its folder is read from the current folder straight after,
  // before PopPath. On cancel the && skips that read and dsfi stays as it was.
  if (AskOpenFileName(nom, sizeof nom, "bmp,png,jpg,gif,tif,tiff", nullptr, FourCC("NONE")) &&
      GetCurrentFolderPath(dossier)) {
    std::string chemin = dossier;
    // Adds the separator only when needed, so a folder that already ends in '/' does not give
    // "//".
    if (!chemin.empty() && chemin.back() != '/') chemin += '/';
    chemin += nom;
    std::snprintf(ThemeSetup().dsfi, sizeof ThemeSetup().dsfi, "%s", chemin.c_str());
  }
  PopPath("ChoisitImageFond");
  RechargeTheme();
}

void InitThemes(DialogPtr d, int16_t) {
  RemplitListeThemes(d);
  DefAfficheItem(d, kApercuFond, DessineFondTheme);
  for (int16_t i = kLienAuteur; i <= kLienWeb2; i++) DefAfficheItem(d, i, DessineLien);
  for (int16_t i = kPolice0; i <= kPolice6; i++) DefAfficheItem(d, i, DessinePolice);
  DefAfficheItem(d, kCouleurTexte, DessineCouleurTexte);
  // Starting values from the setup record. AfficheInfosTheme, called last, replaces them with the
  // theme's own where it has any; they remain if the theme cannot be read.
  SetValItem(d, kFscr, ThemeSetup().fscr == 1);
  SetValItem(d, kAfnt, ThemeSetup().afnt != 0);
  AfficheInfosTheme(d);
}

void ClicThemes(DialogPtr d, int16_t, int16_t item, Point where) {
  ThemeSetupRecord& t = ThemeSetup();
  switch (item) {
    case kListeThemes:
      // The result of ClicListe serves as the double-click flag of ChoisitTheme.
      if (gEtat.liste != nullptr) ChoisitTheme(d, ClicListe(gEtat.liste, item, false, where));
      return;
    case kApercuFond:
      // A click on the preview removes the background picture; kChoixFond is the item that picks
      // one.
      t.dsfi[0] = 0;
      RechargeTheme();
      InvalItem(d, item);
      return;
    case kChoixFond:
      ChoisitImageFond();
      InvalItem(d, kApercuFond);
      return;
    case kFscr:
      // The unset value -1 turns into 1 on the first click.
      t.fscr = t.fscr == 1 ? 0 : 1;
      SetValItem(d, kFscr, t.fscr);
      RechargeTheme();
      return;
    case kAfnt:
      t.afnt = t.afnt != 0 ? 0 : 1;
      SetValItem(d, kAfnt, t.afnt);
      RechargeTheme();
      return;
    case kLienAuteur:
      EnvoieCourrier(gEtat.liens[0], "About your skin");
      return;
    case kLienAuteur + 1:
    case kLienAuteur + 2:
      // Items 14 and 15 open links 1 and 2; link 0 is the mail address handled above.
      OuvreAdresseWeb(gEtat.liens[item - kLienAuteur]);
      return;
    case kCouleurTexte: {
      RGBColor c{t.clrt[0], t.clrt[1], t.clrt[2]};
      // Leaving the picker without OK keeps the old colour and avoids a reload.
      if (ChoisitCouleurRGB(&c) != kColorPickerOK) return;
      t.clrt[0] = c.red, t.clrt[1] = c.green, t.clrt[2] = c.blue;
      RechargeTheme();
      InvalItem(d, item);
      return;
    }
    case kModeSombre:
      SetDarkModeActive(IsDarkMode() ? 0 : 1);
      // The box follows the mode read back after the change, not the one that was asked for.
      SetValItem(d, kModeSombre, IsDarkMode() ? 1 : 0);
      InvalItem(d, kListeThemes);
      RechargeTheme();
      return;
    default:
      if (item >= kPolice0 && item <= kPolice6) ChoisitPolice(d, item);
      return;
  }
}

// The list is freed on both paths, after the selected row has been read. Clicks have already
// changed the setup record, and nothing here puts the old values back when committing is false.
void ValideThemes(DialogPtr, int16_t, bool committing) {
  if (committing) {
    const std::string ligne = LigneChoisie();
    if (!ligne.empty()) {
      std::snprintf(ThemeSetup().nom, sizeof ThemeSetup().nom, "%s", ligne.c_str());
      RechargeTheme();
    }
  }
  DisposeListe(&gEtat.liste);
}

// ---- Page 1 ------------------------------------------------------------------------------

void ActiveSelecteurs(DialogPtr d) {
  // With the system's file selectors in use, the three options of the built-in one are greyed but
  // keep their values.
  const bool systeme = GetValItem(d, kSelecteurs) != 0;
  for (int16_t i = kSelecteurs + 1; i <= kSelecteurDuree; i++) ActiveItem(d, i, !systeme);
}

void PrendTransparences(DialogPtr d);
// Gives PrendTransparences the callback signature the dials expect, hence the forward declaration
// above.
void TourneTransparence(DialogPtr d, int16_t) { PrendTransparences(d); }

void InitInterface(DialogPtr d, int16_t) {
  const ThemeSetupRecord& t = ThemeSetup();
  CreeRotatifPreferences(d, kTrpp, t.trpp, 0, 100, TourneTransparence);
  CreeRotatifPreferences(d, kTrpm, t.trpm, 0, 100, TourneTransparence);
  // The only dial without a callback: trpa has no effect while it is turned and is read only in
  // ValideInterface.
  CreeRotatifPreferences(d, kTrpa, t.trpa, 0, 100, nullptr);
  CreeRotatifPreferences(d, kTrsp, t.trsp, 0, 100, TourneTransparence);
  ActiveItem(d, kJetons, FichierJetonsExiste());
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  SetValItem(d, kSelecteurs, r.UseSystemFileSelectors);
  SetValItem(d, kSelecteurs + 1, r.FileSelectorUsePreview);
  SetValItem(d, kSelecteurs + 2, r.FileSelectorComputeForeignIcons);
  SetValItem(d, kSelecteurs + 3, r.FileSelectorComputeDuration);
  ActiveSelecteurs(d);
}

// Live update from the dials, followed by a theme reload. trpa is left out and waits for
// validation.
void PrendTransparences(DialogPtr d) {
  ThemeSetupRecord& t = ThemeSetup();
  t.trpp = ValeurRotatifPreferences(d, kTrpp);
  t.trpm = ValeurRotatifPreferences(d, kTrpm);
  t.trsp = ValeurRotatifPreferences(d, kTrsp);
  RechargeTheme();
}

void ClicInterface(DialogPtr d, int16_t, int16_t item, Point) {
  switch (item) {
    case kTrpp:
    case kTrpm:
    case kTrsp:
      PrendTransparences(d);
      return;
    case kLeger:
    case kOpaque: {
      // Presets: kLeger sets the first three dials to 10 and kTrsp to 50, kOpaque sets them to 0
      // and 100. kTrsp lies outside the loop because it takes a different value.
      const int16_t v = item == kLeger ? 10 : 0;
      for (int16_t k = kTrpp; k <= kTrpa; k++) SetValeurRotatifPreferences(d, k, v);
      SetValeurRotatifPreferences(d, kTrsp, item == kLeger ? 50 : 100);
      PrendTransparences(d);
      return;
    }
    case kJetons:
      EffaceFichierJetons();
      // Once the file is erased there is nothing left to erase, so the button is disabled.
      ActiveItem(d, kJetons, false);
      return;
    default:
      if (item >= kSelecteurs && item <= kSelecteurDuree) {
        // The new value must be in place before ActiveSelecteurs, which reads it to enable or grey
        // the other boxes.
        InverseValItem(d, item);
        ActiveSelecteurs(d);
      }
      return;
  }
}

void ValideInterface(DialogPtr d, int16_t, bool committing) {
  if (!committing) return;
  ThemeSetupRecord& t = ThemeSetup();
  t.trpp = ValeurRotatifPreferences(d, kTrpp);
  t.trpm = ValeurRotatifPreferences(d, kTrpm);
  t.trpa = ValeurRotatifPreferences(d, kTrpa);
  t.trsp = ValeurRotatifPreferences(d, kTrsp);
  // Applied after all four dials are stored, so that trpa, which the live updates skip, is
  // included.
  AppliqueThemeSetup(GetCurrentTheme());
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.UseSystemFileSelectors = GetValItem(d, kSelecteurs) != 0;
  r.FileSelectorUsePreview = GetValItem(d, kSelecteurs + 1) != 0;
  r.FileSelectorComputeForeignIcons = GetValItem(d, kSelecteurs + 2) != 0;
  r.FileSelectorComputeDuration = GetValItem(d, kSelecteurs + 3) != 0;
}

// ---- Page 2 ------------------------------------------------------------------------------

// The first 255 bytes of "readme.txt" in the folder; empty when there is none.
std::string LisezMoi(const char* dossier) {
  std::string texte;
  if (dossier == nullptr || dossier[0] == 0) return texte;
  std::string chemin = dossier;
  if (chemin.back() != '/') chemin += '/';
  chemin += "readme.txt";
  Handle h = ReadWholeFile(chemin.c_str());
  if (h == nullptr) return texte;
  // The length is passed explicitly to assign, so the file's bytes need no terminator. The handle
  // belongs to this function and is freed once the text is copied.
  const size_t n = std::min<size_t>(static_cast<size_t>(IxelGetHandleSize(h)), 255);
  texte.assign(*h, n);
  IxelDisposeHandle(h);
  return texte;
}

// The folder's last component (a trailing separator ignored).
std::string DernierComposant(const char* chemin) {
  // "/a/b/" gives "b", a name without a separator is returned whole, and "/" gives an empty
  // string.
  std::string s = chemin;
  while (!s.empty() && s.back() == '/') s.pop_back();
  const size_t p = s.rfind('/');
  return p == std::string::npos ? s : s.substr(p + 1);
}

int16_t MaximumDefilement(DialogPtr d) {
  Rect r{};
  GetItemRect(d, kApercu, &r);
  // One sample takes 40 pixels. A preview 200 wide shows 5, so the maximum is 10 - 5 = 5; from 400
  // pixels on it is 0 and the bar cannot scroll.
  const int16_t m = static_cast<int16_t>(10 - (r.right - r.left) / 40);
  return m > 0 ? m : 0;
}

void AfficheJeuIcones(DialogPtr d) {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  std::string jeu = r.PathJeuIcones[0] ? LisezMoi(r.PathJeuIcones) : GetChaineMessage(kMessageSansJeu);
  char texte[512];
  // The text is copied into a local buffer before conversion. The same buffer serves both readmes,
  // so the first must reach its item before the second is written.
  std::snprintf(texte, sizeof texte, "%s", jeu.c_str());
  SetTexteItem(d, kLisezMoiJeu, ConvertitChaineInterface(texte));
  std::snprintf(texte, sizeof texte, "%s", LisezMoi(r.PathJeuIconesFond).c_str());
  SetTexteItem(d, kLisezMoiFond, ConvertitChaineInterface(texte));
  // The pictures are reloaded before the preview is invalidated, so that its redraw uses the newly
  // chosen set.
  RechargeJeuPictures();
  Rect barre{};
  GetItemRect(d, kBarreApercu, &barre);
  // The scroll bar is created anew on each refresh, starting from the saved position, and then
  // handed to its dialog item.
  ControlHandle c = NewControl(&d->window, &barre, "", true, gEtat.defilement, 0, MaximumDefilement(d), 16, 0);
  if (c != nullptr) RemplaceControleItem(d, kBarreApercu, c);
  InvalItem(d, kApercu);
}

void DessineNomJeu(DialogPtr d, int16_t item) {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  const char* chemin = item == kJeu ? r.PathJeuIcones : r.PathJeuIconesFond;
  // An empty path has two meanings for the background: the standard one if UtiliseFondJeuIcone is
  // set, none otherwise. For kJeu it means none.
  std::string texte = chemin[0] ? DernierComposant(chemin)
                      : item == kFond && r.UtiliseFondJeuIcone ? GetChaineMessage(kMessageFondStandard)
                                                               : GetChaineMessage(kMessageAucun);
  Rect rect{};
  GetItemRect(d, item, &rect);
  // Clears the old name first, since the new one may be shorter.
  EraseRect(&rect);
  FrameRect(&rect);
  TextFont(GetInterfaceFontNum());
  TextSize(10);
  MoveToDrawCString(static_cast<int16_t>(rect.left + 4), static_cast<int16_t>(rect.bottom - 4), texte.c_str());
}

void DessineApercuJeu(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  const int16_t n = static_cast<int16_t>(sizeof kEchantillons / sizeof kEchantillons[0]);
  // Draws only icons that fit whole: 32 pixels wide, every 40, from an 8-pixel margin. In a width
  // of 200 they start at 8, 48, 88, 128 and 168, the last ending exactly at 200.
  for (int16_t i = gEtat.defilement, x = static_cast<int16_t>(r.left + 8); i < n && x + 32 <= r.right; i++, x += 40)
    DessineIcone32(kEchantillons[i], x, static_cast<int16_t>(r.top + 8));
  DessineCadreCreux(&r);
}

void PopupJeuIcones(DialogPtr d, int16_t item) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  const bool fond = item == kFond;
  char* chemin = fond ? r.PathJeuIconesFond : r.PathJeuIcones;
  // This folder list must be released on every way out, including when no menu can be made.
  Handle liste = ListeDossiersPictures(fond ? 1 : 0);
  MenuRef menu = NewPopupTempSouris();
  if (menu == nullptr) {
    LibereListeDossiers(liste);
    return;
  }
  AppendMenuItemTextUTF8(menu, GetChaineMessage(kMessageAucun));
  if (fond) AppendMenuItemTextUTF8(menu, GetChaineMessage(kMessageFondStandard));
  // Menu items count from 1. Item 1 is "none" and the background menu adds the standard choice as
  // item 2, so folder i is at 3 + i there and at 2 + i for the main set.
  const int16_t premier = fond ? 3 : 2;
  int16_t coche = fond && chemin[0] == 0 && r.UtiliseFondJeuIcone ? 2 : 1;
  const int32_t nb = NbDossiersListe(liste);
  for (int32_t i = 0; i < nb; i++) {
    AppendMenuItemTextUTF8(menu, DernierComposant(GetDossierListe(liste, i)).c_str());
    if (strcasecmp(GetDossierListe(liste, i), chemin) == 0) coche = static_cast<int16_t>(premier + i);
  }
  CheckItem(menu, coche, true);
  const int16_t choix = TrackPopupTemp(menu, coche);
  DisposePopupTemp(menu);
  if (choix == 1) {
    chemin[0] = 0;
    if (fond) r.UtiliseFondJeuIcone = 0;
  } else if (fond && choix == 2) {
    chemin[0] = 0;
    r.UtiliseFondJeuIcone = 1;
  } else if (choix >= premier && choix < premier + nb) {
    // chemin is a plain pointer, so the size comes from PathJeuIcones; PathJeuIconesFond must be
    // the same length. The copy is made before the list is released.
    std::snprintf(chemin, sizeof r.PathJeuIcones, "%s", GetDossierListe(liste, choix - premier));
    if (fond) r.UtiliseFondJeuIcone = 1;
  }
  LibereListeDossiers(liste);
  // Zero or less means nothing was picked. This test follows the release so that a dismissed menu
  // frees the list too.
  if (choix <= 0) return;
  InvalItem(d, item);
  AfficheJeuIcones(d);
}

void InitIcones(DialogPtr d, int16_t) {
  DefAfficheItem(d, kJeu, DessineNomJeu);
  DefAfficheItem(d, kFond, DessineNomJeu);
  // The drawing procedures are installed before AfficheJeuIcones fills the items and asks for a
  // redraw.
  DefAfficheItem(d, kApercu, DessineApercuJeu);
  AfficheJeuIcones(d);
}

void ClicIcones(DialogPtr d, int16_t, int16_t item, Point) {
  if (item == kJeu || item == kFond) {
    PopupJeuIcones(d, item);
  } else if (item == kBarreApercu) {
    ControlHandle c = nullptr;
    if (GetDialogItemAsControl(d, item, &c) == noErr && c != nullptr)
      gEtat.defilement = static_cast<int16_t>(GetControlValue(c));
    // The preview is redrawn from the saved position, which stays unchanged if the control cannot
    // be obtained.
    InvalItem(d, kApercu);
  } else if (item == kPageWeb) {
    // Language 0 opens the French page; all the others open the English one.
    OuvreAdresseWeb(IxelGetLanguage() == 0 ? kPageJeuxFr : kPageJeuxEn);
  }
}

}  // namespace

// Each entry holds the initialize, validate and click handlers. Page 2 has no validate handler
// because PopupJeuIcones writes each choice straight into the general settings. The array must
// already be large enough for these three page indexes.
void AjoutePagesTheme(PagePreferences* pages) {
  pages[kPageThemes] = {InitThemes, ValideThemes, ClicThemes, nullptr};
  pages[kPageInterface] = {InitInterface, ValideInterface, ClicInterface, nullptr};
  pages[kPageIcones] = {InitIcones, nullptr, ClicIcones, nullptr};
}

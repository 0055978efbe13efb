/*
 * Searches the help for the words typed in a dialog and lists the hits, each with an excerpt and a
 * way to open its page or show its menu command. The whole state is the single gRA, shared by the
 * dialog handlers, the index reader and the drawing. A changed query or option sets
 * requeteChangee; IdleRechercheAide then calls Redemarre, which empties the rows and sets a start
 * time, and later runs TrancheRechercheAide in short slices. Each slice reads entries with
 * ChercheEntreeSuivante, and ChercheDansEntree turns their matches into rows. An index has to be
 * built or installed before a slice runs.
 */
#include "app/shell/RechercheAide.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/palettes/PlacementPalettes.h"
#include "app/shell/DialoguesApplication.h"
#include "app/shell/IndexAide.h"
#include "app/shell/Menus.h"
#include "app/shell/PagesAide.h"
#include "engine/files/ScoreFiles.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialoghelpers/Onglets.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Ecrans.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/score/StylesTexte.h"
#include "engine/utils/FichiersTemporaires.h"
#include "player/FenetreTutoriels.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelStartup.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/strings/StringUtilities.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRegions.h"

namespace {

// These are the item numbers inside the dialog, so they have to follow its item order.
enum : int16_t {
  kItemOuvrir = 1,
  kItemMontrer = 2,
  kItemFermer = 3,
  kItemRequete = 4,
  kItemTousMots = 5,
  kItemUnMot = 6,
  kItemTrait = 7,
  kItemMotsEntiers = 8,
  kItemUnParPage = 9,
  kItemCompte = 10,
  kItemListe = 11,
  kItemProgression = 12,
  kItemExtrait = 13,
  kItemManuel = 14,
  kItemInterface = 15,
};

// The buffer for one entry. A longer entry is cut: the rest is read by the next call as an entry
// of its own, still under the same page and title.
constexpr int32_t kTailleEntree = 32768;
constexpr int32_t kAvantExtrait = 400;
// Counted in bytes of the index text, before the conversion to UTF-8, which can make the excerpt
// longer.
constexpr int32_t kTailleExtrait = 800;
// In ticks, counted again from each restart, so a word typed quickly is searched once and not
// after each letter.
constexpr uint32_t kDelaiFrappe = 30;
// Each idle slice stays under one tick, in front or behind, so that typing never waits on
// the search (30 ticks in front made every key wait up to half a second).
constexpr uint64_t kTrancheMs = 12;
constexpr char kFichierCfg[] = "search.cfg";

// One hit. The columns are the title shown in the list, the page, the anchor in that page and the
// command text; the last three may be empty. Row i of the list on screen is element i of
// gRA.lignes.
struct LigneResultat {
  char colonnes[4][256];
  std::string extrait;  // UTF-8
};

struct EtatRechercheAide {
  OptionsRechercheAide options{1, 1, 0, 1};
  Rect aire{0, 0, 0, 0};
  char requete[256] = "";
  bool ouverte = false;
  bool enCours = false;
  // A request to start again, set by the key and item handlers and cleared by Redemarre, so
  // several changes between two idle calls cost one restart.
  bool requeteChangee = false;
  int32_t derniereSelection = -1;
  // The tick from which slices may run.
  uint32_t depart = 0;
  int16_t slot = 0;
  int32_t tailleIndex = 0;
  char* bloc = nullptr;
  int32_t posBloc = 0;
  // Valid bytes in bloc, counting the zero that is added after the end of the index.
  int32_t tailleBloc = 0;
  bool blocLu = false;
  int32_t nbLus = 0;
  bool finIndex = false;
  // The last title, page, anchor and command tags met in the index. They carry over from one entry
  // to the next until a new tag, a hit or a reset changes them.
  char titre[256] = "";
  char page[256] = "";
  char ancre[256] = "";
  char commande[256] = "";
  std::vector<LigneResultat> lignes;
  int32_t selection = -1;  // without a list
  char compte[16] = "----";
  ContexteDialogue ctx{};
  DialogPtr dialog = nullptr;
  ListHandle liste = nullptr;
  ControlHandle progression = nullptr;
};
EtatRechercheAide gRA;

// Bytes up to '/' and from ':' to '@' separate words. Digits, letters and every byte from 91 up
// belong to a word, so '_' and accented letters do not cut one.
bool CarMot(unsigned char c) { return !(c <= 47 || (c >= 58 && c <= 64)); }

// The query's words of three characters or more.
std::vector<std::string> MotsRequete(const char* query) {
  // Cuts the query at separators and drops the short pieces: "le do-diese mineur" gives "diese"
  // and "mineur". Lengths are in bytes. An empty result means that there is nothing to search for.
  std::vector<std::string> mots;
  const auto* p = reinterpret_cast<const unsigned char*>(query);
  while (*p) {
    while (*p && !CarMot(*p)) ++p;
    const unsigned char* debut = p;
    while (*p && CarMot(*p)) ++p;
    if (p - debut >= 3) mots.emplace_back(reinterpret_cast<const char*>(debut), static_cast<size_t>(p - debut));
  }
  return mots;
}

// The selection is reset with the rows because it is an index into them.
void LibereExtraits() {
  gRA.lignes.clear();
  gRA.selection = -1;
}

// Puts the reader back before its first byte: with blocLu false, the next LitCarIndexAide goes to
// position 0 of the file and allocates a new block. The index file itself stays.
void LibereBloc() {
  if (gRA.bloc != nullptr) IxelDisposePtr(gRA.bloc);
  gRA.bloc = nullptr;
  gRA.posBloc = gRA.tailleBloc = 0;
  gRA.blocLu = false;
  gRA.nbLus = 0;
  gRA.finIndex = false;
}

// Empties the rows and the list on screen together, since a list row is used as an index into
// gRA.lignes.
void VideLignes() {
  LibereExtraits();
  if (gRA.liste != nullptr) {
    LSetDrawingMode(false, gRA.liste);
    // A count of 0 removes all rows. Drawing is off meanwhile so that the list does not redraw
    // during the change.
    LDelRow(0, 0, gRA.liste);
    LSetDrawingMode(true, gRA.liste);
  }
}

// With a list, the list holds the selection and gRA.selection is not read. The result may be
// negative, and callers also compare it with the number of rows.
int32_t Selection() {
  if (gRA.liste != nullptr) return GetListeSelection(gRA.liste);
  return gRA.selection;
}

// One character of the index; 0 while there is none and at its end.
unsigned char LitCarIndexAide() {
  if (gRA.slot == 0 || gRA.finIndex) return 0;
  // The index is read block by block; a new block is fetched when none was read yet or the current
  // one is used up.
  if (!gRA.blocLu || gRA.posBloc >= gRA.tailleBloc) {
    if (!gRA.blocLu) {
      // Done for the first block alone; later blocks follow on from the file's own position.
      SetPosFichierTemporaire(gRA.slot, 0);
      // One byte more than a block, kept for the closing zero.
      gRA.bloc = IxelNewPtr(kTailleBlocIndexAide + 1, FourCC("hblk"));
      gRA.blocLu = true;
      if (gRA.bloc == nullptr) {
        gRA.finIndex = true;
        return 0;
      }
    }
    const int32_t lu = LitFichierTemporaire(gRA.bloc, 1, kTailleBlocIndexAide, gRA.slot);
    gRA.tailleBloc = lu > 0 ? lu : 0;
    gRA.posBloc = 0;
    // A short read means the end of the file, so a zero is added to mark it. A file that fills its
    // last block exactly gets the zero from the next read, which returns nothing.
    if (gRA.tailleBloc < kTailleBlocIndexAide) gRA.bloc[gRA.tailleBloc++] = 0;
  }
  const unsigned char c = static_cast<unsigned char>(gRA.bloc[gRA.posBloc++]);
  gRA.nbLus++;
  // The zero ends the reading for good until LibereBloc; a zero byte inside the index would do the
  // same.
  if (c == 0) gRA.finIndex = true;
  return c;
}

// Up to 498 rows the number is shown as it is; from 499 on the text is ">499".
void AfficheCompte() {
  const size_t n = gRA.lignes.size();
  if (n > 498)
    std::snprintf(gRA.compte, sizeof gRA.compte, ">%d", 499);
  else
    std::snprintf(gRA.compte, sizeof gRA.compte, "%d", static_cast<int>(n));
  if (gRA.dialog != nullptr) SetTexteItem(gRA.dialog, kItemCompte, gRA.compte);
}

void DessineExtrait(DialogPtr dialog, int16_t item);

std::string VersUTF8(const char* text, int32_t length) {
  // Language 5 is Japanese, whose help text is in Shift-JIS; the others use Mac Roman.
  const TextEncodingCode code = LangueProgramme == 5 ? kCharsetShiftJIS : kCharsetMacRoman;
  int32_t n = 0;
  char* utf8 = static_cast<char*>(ConvertTextEncoding(text, 0, length, code, kCharsetUTF8, &n));
  // When the conversion fails, the bytes are kept as they are so that the row still has a text.
  if (utf8 == nullptr) return std::string(text, static_cast<size_t>(length));
  std::string s(utf8, static_cast<size_t>(n));
  // The converted buffer belongs to the converter and is released once copied into the string.
  ReleaseConvertedString(utf8);
  return s;
}

// Makes a row from the given title and excerpt, with the page, anchor and command taken from gRA,
// so those must be set before the call. Texts longer than 255 bytes are cut.
void AjouteLigne(const char* titre, const std::string& extrait) {
  LigneResultat l{};
  std::string t = VersUTF8(titre, static_cast<int32_t>(std::strlen(titre)));
  // The index writes the blanks of a title as underscores.
  for (char& c : t)
    if (c == '_') c = ' ';
  std::snprintf(l.colonnes[0], 256, "%s", t.c_str());
  std::snprintf(l.colonnes[1], 256, "%s", gRA.page);
  std::snprintf(l.colonnes[2], 256, "%s", gRA.ancre);
  std::snprintf(l.colonnes[3], 256, "%s", gRA.commande);
  l.extrait = extrait;
  gRA.lignes.push_back(l);
  if (gRA.liste != nullptr) {
    // Drawing is off while the row is inserted so that the whole list is not redrawn; just the new
    // cell is drawn below.
    LSetDrawingMode(false, gRA.liste);
    AjouteListeLigne(gRA.liste, l.colonnes[0]);
    LSetDrawingMode(true, gRA.liste);
    // The row is drawn as it comes: each hit counted is a row seen.
    LDraw(PackCell(Cell{static_cast<int16_t>(gRA.lignes.size() - 1), 0}), gRA.liste);
  }
  // The first hit is selected at once so that an excerpt shows without a click.
  if (gRA.lignes.size() == 1) {
    if (gRA.liste != nullptr)
      SetListeSelection(gRA.liste, 0);
    else
      gRA.selection = 0;
    if (gRA.dialog != nullptr) DessineExtrait(gRA.dialog, kItemExtrait);
  }
  AfficheCompte();
}

// The hits of one entry's text.
void ChercheDansEntree(const char* texte, int32_t longueur) {
  // Walks the entry from position s. The query is cut again for each entry, so a new query needs
  // no other preparation.
  const std::vector<std::string> mots = MotsRequete(gRA.requete);
  if (mots.empty()) return;
  const bool documentation = gRA.options.dansDocumentation != 0;
  int32_t s = 0;
  while (s < longueur) {
    int32_t g = -1;
    bool echec = false;
    // With "all words", g becomes the leftmost match and each further word must lie within
    // kFenetreMotsAide bytes of it. With "one word", the first query word found in the rest of the
    // text decides, even if another word occurs earlier.
    for (const std::string& mot : mots) {
      const int32_t p = TrouveMotDansTexte(texte + s, mot.c_str());
      if (!gRA.options.rechercheEt) {
        if (p >= 0) {
          g = p;
          break;
        }
        continue;
      }
      // One missing or distant word rejects this attempt as a whole.
      if (p < 0 || (g >= 0 && std::abs(p - g) > kFenetreMotsAide)) {
        echec = true;
        break;
      }
      g = g < 0 ? p : (p < g ? p : g);
    }
    if (echec || g < 0) {
      // The start moves on by one window and the words are looked for again, since later
      // occurrences may lie closer together.
      s += kFenetreMotsAide;
      continue;
    }
    const int32_t h = s + g;
    int32_t debut = s - kAvantExtrait > 0 ? s - kAvantExtrait : 0;
    // In the manual the excerpt starts after the last full stop or carriage return before the hit:
    // with debut 0, a stop at 120 and a hit at 150, it starts at 121. If there is none, debut
    // stays.
    if (documentation) {
      for (int32_t k = h - 1; k >= debut; --k)
        if (texte[k] == '.' || texte[k] == '\r') {
          debut = k + 1;
          break;
        }
    }
    // Fewer bytes near the end of the entry, so the excerpt never runs past the text.
    const int32_t n = longueur - debut < kTailleExtrait ? longueur - debut : kTailleExtrait;
    std::string extrait = VersUTF8(texte + debut, n);
    for (char& c : extrait)
      if (c == '_') c = ' ';
    // One page can be spread over several entries, so all earlier rows are compared and not just
    // the last one.
    bool dejaVue = false;
    if (documentation && gRA.options.unResultatParPage)
      for (const LigneResultat& l : gRA.lignes)
        if (std::strcmp(l.colonnes[1], gRA.page) == 0) dejaVue = true;
    if (!dejaVue) AjouteLigne(gRA.titre, extrait);
    // Anchor and command serve one hit. A later hit gets its own from a new tag or none at all,
    // instead of inheriting a place that is not its own.
    gRA.ancre[0] = 0;
    gRA.commande[0] = 0;
    if (documentation && gRA.options.unResultatParPage) return;
    // Skipping a window past the hit makes one row of matches that stand close together.
    s = s + g + kFenetreMotsAide;
  }
}

void MetAJourBoutons() {
  if (gRA.dialog == nullptr) return;
  const int32_t sel = Selection();
  const bool ligne = sel >= 0 && sel < static_cast<int32_t>(gRA.lignes.size());
  // A row without a page has nothing to open.
  ActiveItem(gRA.dialog, kItemOuvrir, ligne && gRA.lignes[static_cast<size_t>(sel)].colonnes[1][0] != 0);
  bool montrer = false;
  if (ligne) {
    // atoi stops at the first blank, so it reads just the leading number of the command text. Zero
    // or a negative number has no menu item to show.
    const int32_t cmd = std::atoi(gRA.lignes[static_cast<size_t>(sel)].colonnes[3]);
    if (cmd > 0) {
      // The menu number is in the high 16 bits and the item in the low ones: 8454147 is 129 *
      // 65536 + 3, menu 129, item 3. The button follows the present state of that item.
      MenuRef menu = GetMenuHandle(static_cast<int16_t>(static_cast<uint32_t>(cmd) >> 16));
      montrer = menu != nullptr && IsMenuItemEnabled(menu, static_cast<int16_t>(cmd & 0xFFFF));
    }
  }
  ActiveItem(gRA.dialog, kItemMontrer, montrer);
}

// The excerpt of a row in the item: the interface font, size 12, wrapped at word ends, the
// query's words in bold blue.
void DessineTexteExtrait(const std::string& texte, const Rect& zone) {
  // One mark for each byte of the text; measuring and drawing below cut words into runs of equal
  // marks.
  std::vector<uint8_t> marque(texte.size(), 0);
  for (const std::string& mot : MotsRequete(gRA.requete)) {
    size_t depuis = 0;
    for (;;) {
      const int32_t p = TrouveMotDansTexte(texte.c_str() + depuis, mot.c_str());
      if (p < 0) break;
      for (size_t k = 0; k < mot.size() && depuis + static_cast<size_t>(p) + k < marque.size(); ++k)
        marque[depuis + static_cast<size_t>(p) + k] = 1;
      // Goes on after the match. A word has at least three bytes, so the position always advances
      // and the loop ends.
      depuis += static_cast<size_t>(p) + mot.size();
    }
  }
  TextFont(GetInterfaceFontNum());
  TextSize(12);
  const RGBColor noir{0, 0, 0}, bleu{0, 0, 65535};
  constexpr int16_t kInterligne = 15;
  // y is the baseline of the line, hence 12 pixels below the top edge for a 12-point text.
  int32_t x = zone.left, y = zone.top + 12;
  size_t i = 0;
  while (i < texte.size() && y <= zone.bottom) {
    if (texte[i] == '\r' || texte[i] == '\n') {
      x = zone.left;
      y += kInterligne;
      ++i;
      continue;
    }
    // One word, or one blank.
    size_t fin = i + 1;
    // A blank is handled alone, a word up to the next blank or line end.
    if (texte[i] != ' ')
      while (fin < texte.size() && texte[fin] != ' ' && texte[fin] != '\r' && texte[fin] != '\n') ++fin;
    // The width is summed run by run because bold letters are wider; measured in one face, a
    // highlighted word could cross the right edge.
    float largeur = 0;
    for (size_t k = i; k < fin;) {
      size_t l = k;
      while (l < fin && marque[l] == marque[k]) ++l;
      TextFace(marque[k] ? 1 : 0);
      largeur += MeasureUTF8TextWidth(texte.c_str(), static_cast<int32_t>(k), static_cast<int32_t>(l - k));
      k = l;
    }
    // A word that does not fit goes to the next line, except at the left edge: there a word wider
    // than the zone is drawn as it is, since a new line would give it no more room.
    if (x + largeur > zone.right && x > zone.left) {
      x = zone.left;
      y += kInterligne;
      // A blank that falls on the break is dropped, so that the new line starts with its word.
      if (texte[i] == ' ') {
        ++i;
        continue;
      }
      if (y > zone.bottom) break;
    }
    MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
    for (size_t k = i; k < fin;) {
      size_t l = k;
      while (l < fin && marque[l] == marque[k]) ++l;
      TextFace(marque[k] ? 1 : 0);
      RGBForeColor(marque[k] ? &bleu : &noir);
      IxelDrawUTF8Text(texte.c_str(), static_cast<uint32_t>(k), static_cast<uint32_t>(l - k));
      k = l;
    }
    // Rounded to the nearest pixel: 10.6 moves the pen by 11.
    x += static_cast<int32_t>(largeur + 0.5f);
    i = fin;
  }
  // Face and colour belong to the port, so they are put back for whatever is drawn next.
  TextFace(0);
  RGBForeColor(&noir);
}

void DessineExtrait(DialogPtr dialog, int16_t item) {
  // Called from the idle step too: the dialog's port is made current for the drawing.
  PortRecord* saved = CurrentPort();
  SetPort(&dialog->window.port);
  Rect r{0, 0, 0, 0};
  GetItemRect(dialog, item, &r);
  RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBColor fond{0, 0, 0};
  // The background colour is kept and restored because EraseRect fills with it, and the item needs
  // white.
  GetBackColor(&fond);
  RGBBackColor(&blanc);
  EraseRect(&r);
  FrameRect(&r);
  const int32_t sel = Selection();
  if (sel >= 0 && sel < static_cast<int32_t>(gRA.lignes.size())) {
    Rect dedans = r;
    // Keeps the text off the frame, with 8 pixels more at the right.
    InsetRect(&dedans, 4, 3);
    dedans.right = static_cast<int16_t>(dedans.right - 8);
    RgnHandle clip = NewRgn();
    if (clip != nullptr) GetClip(clip);
    // The last line may reach below its baseline limit, so drawing is confined to the item; the
    // former clip comes back afterwards.
    ClipRect(&r);
    DessineTexteExtrait(gRA.lignes[static_cast<size_t>(sel)].extrait, dedans);
    if (clip != nullptr) {
      SetClip(clip);
      DisposeRgn(clip);
    }
  }
  RGBBackColor(&fond);
  SetPort(saved);
}

void DessineListeItem(DialogPtr dialog, int16_t) {
  if (gRA.liste != nullptr) DessineListe(dialog, gRA.liste);
}

void DessineTrait(DialogPtr dialog, int16_t item) { ProcItemLigne(dialog, item); }

// Picks an icon from the command text: a number, a tab name, a dialog number and an item number. A
// positive number gives 861 if a dialog is named and 862 if not; three negative codes have icons
// of their own. 0 means no icon.
int16_t IconeCommande(const char* commande) {
  int cmd = 0;
  char onglet[64] = "";
  int dialogue = 0, item = 0;
  const int lus = std::sscanf(commande, "%d %63s %d %d", &cmd, onglet, &dialogue, &item);
  if (lus < 1) return 0;
  if (cmd > 0) return lus >= 3 && dialogue != 0 ? 861 : 862;
  if (cmd == -9999) return 863;
  if (cmd == -9998) return 864;
  if (cmd == -9997) return 1847;
  return 0;
}

void DessineLigneResultat(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t dataOffset,
                          int16_t dataLength, ListHandle list) {
  const bool interface = gRA.options.dansDocumentation == 0;
  Rect texte = *rect;
  // Room for the icon; rows of the manual have none and use the full width.
  if (interface) texte.left = static_cast<int16_t>(texte.left + 18);
  DessineLigneListeStd(message, selected, &texte, cell, dataOffset, dataLength, list);
  if (!interface) return;
  // The standard drawing was given the narrowed rectangle, so the strip at its left is cleared
  // here before the icon is drawn.
  Rect marge = *rect;
  marge.right = texte.left;
  EraseRect(&marge);
  // The low 16 bits of the packed cell are the row.
  const size_t row = cell & 0xFFFF;
  if (row < gRA.lignes.size() && gRA.lignes[row].colonnes[3][0] != 0) {
    const int16_t icone = IconeCommande(gRA.lignes[row].colonnes[3]);
    if (icone != 0)
      DessineIcone32(icone, static_cast<int16_t>(rect->left + 2), static_cast<int16_t>(rect->top - (icone == 1847 ? 4 : 0)));
  }
}

// Called for each key of the settings file. An unknown key changes nothing, and options absent
// from the file keep their present value.
bool LitCleRechercheCfg(const char* key) {
  OptionsRechercheAide& o = gRA.options;
  if (std::strcmp(key, "unResultatParPage") == 0) o.unResultatParPage = CfgLitShort();
  else if (std::strcmp(key, "rechercheEt") == 0) o.rechercheEt = CfgLitShort();
  else if (std::strcmp(key, "rechercheMotEntiers") == 0) o.rechercheMotEntiers = CfgLitShort();
  else if (std::strcmp(key, "dansDocumentation") == 0) o.dansDocumentation = CfgLitShort();
  else if (std::strcmp(key, "Aire") == 0) CfgLitShorts(&gRA.aire);
  return true;
}

// Each radio pair is set from one option and its negation, so exactly one button of the pair is
// on.
void PoseOptions() {
  DialogPtr d = gRA.dialog;
  const OptionsRechercheAide& o = gRA.options;
  SetValItem(d, kItemUnParPage, o.unResultatParPage);
  SetValItem(d, kItemTousMots, o.rechercheEt);
  SetValItem(d, kItemUnMot, !o.rechercheEt);
  SetValItem(d, kItemMotsEntiers, o.rechercheMotEntiers);
  SetValItem(d, kItemManuel, o.dansDocumentation);
  SetValItem(d, kItemInterface, !o.dansDocumentation);
}

void DisposeIndex() {
  const FichierTemporaire* f = gRA.slot != 0 ? GetSlotTemporaire(gRA.slot) : nullptr;
  // The slot may have been given back elsewhere, so it is disposed of just if it is still in use.
  // Clearing gRA.slot afterwards prevents a second release.
  if (f != nullptr && f->enService) TempDispose(gRA.slot);
  gRA.slot = 0;
  gRA.tailleIndex = 0;
}

void RemetLecture() {
  LibereBloc();
  // Without this, the first hits of a new search could take the page or anchor where the last one
  // stopped.
  gRA.titre[0] = gRA.page[0] = gRA.ancre[0] = gRA.commande[0] = 0;
}

// The search from the start on the current query.
void Redemarre() {
  VideLignes();
  RemetLecture();
  // -1 differs from row 0, so the idle step notices the first hit of the new search and refreshes
  // the excerpt.
  gRA.derniereSelection = -1;
  gRA.requeteChangee = false;
  gRA.enCours = true;
  gRA.depart = TickCount() + kDelaiFrappe;
  std::snprintf(gRA.compte, sizeof gRA.compte, "0");
  if (gRA.dialog != nullptr) {
    DessineExtrait(gRA.dialog, kItemExtrait);
    SetTexteItem(gRA.dialog, kItemCompte, gRA.compte);
    if (gRA.liste != nullptr) DessineListe(gRA.dialog, gRA.liste);
  }
}

}  // namespace

// Returns the byte position of the word in the text, or -1. The ranking of hits and the bold marks
// both use it, so they follow the same whole-word option. A word under two bytes is never found,
// as the quick test below needs its first two letters.
int32_t TrouveMotDansTexte(const char* text, const char* word) {
  const int32_t m = static_cast<int32_t>(std::strlen(word));
  if (m < 2) return -1;
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  const int32_t n = static_cast<int32_t>(std::strlen(text));
  if (!gRA.options.rechercheMotEntiers) {
    // Comparing two letters without case or accent first spares the full comparison at most
    // positions.
    const unsigned char a = CharToUpperNoAccent(static_cast<unsigned char>(word[0]));
    const unsigned char b = CharToUpperNoAccent(static_cast<unsigned char>(word[1]));
    int32_t i = 0;
    // The bound keeps both the two-letter test and the comparison of the rest inside the text.
    while (i + m <= n) {
      if (CharToUpperNoAccent(t[i]) == a && CharToUpperNoAccent(t[i + 1]) == b) {
        if (m == 2 || StrCompareNoCaseNoAccent(text + i + 2, word + 2, m - 2) == 0) return i;
        i += 2;
      } else {
        i += 1;
      }
    }
    return -1;
  }
  int32_t i = 0;
  // Whole words: each run of word characters is isolated and compared when its length is equal.
  while (i < n) {
    while (i < n && !CarMot(t[i])) ++i;
    const int32_t debut = i;
    while (i < n && CarMot(t[i]) && i - debut < 255) ++i;
    const int32_t longueur = i - debut;
    if (longueur == m) {
      bool egal = true;
      for (int32_t k = 0; k < m && egal; ++k) {
        unsigned char x = t[debut + k], y = static_cast<unsigned char>(word[k]);
        // Just a to z are folded here, so accented letters have to match exactly, unlike in the
        // search above.
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        egal = x == y;
      }
      if (egal) return debut;
    }
    if (longueur == 0) ++i;
  }
  return -1;
}

// Reads one entry, up to its E tag, and adds its hits. False tells the slice to stop: the row
// limit is reached, memory is short or the index has ended.
bool ChercheEntreeSuivante(DialogPtr, ListHandle) {
  if (gRA.lignes.size() >= static_cast<size_t>(kMaxLignesRechercheAide)) return false;
  char* texte = IxelNewPtr(kTailleEntree, FourCC("hent"));
  if (texte == nullptr) return false;
  int32_t n = 0;
  bool finEntree = false;
  // Leaves room for one more character and the closing zero.
  while (!finEntree && n <= kTailleEntree - 2) {
    const unsigned char c = LitCarIndexAide();
    if (c == '{') {
      // A tag is a brace, one letter and a value: "{Tgammes}" sets the title to "gammes". Tags are
      // not part of the searched text.
      const unsigned char lettre = LitCarIndexAide();
      char valeur[256];
      int32_t k = 0;
      // Also stops at the zero, so a tag cut off by the end of the index does not loop. A value
      // over 255 bytes is cut but still read up to its brace.
      for (unsigned char x = LitCarIndexAide(); x != '}' && x != 0; x = LitCarIndexAide())
        if (k < 255) valeur[k++] = static_cast<char>(x);
      valeur[k] = 0;
      switch (lettre) {
        case 'N':
          std::memcpy(gRA.page, valeur, static_cast<size_t>(k) + 1);
          // An anchor belongs to the page before, so a new page clears it.
          gRA.ancre[0] = 0;
          break;
        case 'T': std::memcpy(gRA.titre, valeur, static_cast<size_t>(k) + 1); break;
        case 'M': std::memcpy(gRA.ancre, valeur, static_cast<size_t>(k) + 1); break;
        case 'A': std::memcpy(gRA.commande, valeur, static_cast<size_t>(k) + 1); break;
        case 'E': finEntree = true; break;
        default: break;
      }
      if (gRA.finIndex) break;
      continue;
    }
    const char precedent = n > 0 ? texte[n - 1] : 0;
    if (c == '\r' || c == '\n') {
      // The line feed of a CR LF pair is dropped, as is a second carriage return.
      if (precedent != '\r') texte[n++] = static_cast<char>(c);
    } else if (c < 32) {
      // A run of other control characters becomes one space, so a phrase is not broken by tabs.
      if (precedent != ' ') texte[n++] = ' ';
    } else {
      texte[n++] = static_cast<char>(c);
    }
    if (gRA.finIndex) break;
  }
  texte[n] = 0;
  // Done even when the index has just ended, so a last entry without its E tag is searched too.
  if (n > 0) ChercheDansEntree(texte, n);
  IxelDisposePtr(texte);
  return !gRA.finIndex;
}

// The periodic step, in a needed order: buttons, restart, slice, excerpt. Restarting before the
// slice keeps it from adding hits of the old query to the rows.
void IdleRechercheAide() {
  if (!gRA.ouverte) return;
  const int32_t sel = Selection();
  if (gRA.enCours || sel != gRA.derniereSelection) MetAJourBoutons();
  if (gRA.requeteChangee) Redemarre();
  if (gRA.enCours && TickCount() >= gRA.depart) TrancheRechercheAide();
  // The selection is read again because the slice may have added and selected the first row.
  if (Selection() != gRA.derniereSelection) {
    gRA.derniereSelection = Selection();
    if (gRA.dialog != nullptr) {
      PortRecord* saved = CurrentPort();
      SetPort(&gRA.dialog->window.port);
      DessineExtrait(gRA.dialog, kItemExtrait);
      SetPort(saved);
    }
  }
}

bool TrancheRechercheAide() {
  // With two characters or fewer nothing is read, and the search stays pending for a longer query.
  if (!gRA.enCours || std::strlen(gRA.requete) <= 2) return gRA.enCours;
  const uint64_t debut = ElapsedMilliseconds();
  for (;;) {
    // The clock is checked after an entry, so a slice handles at least one entry and may pass its
    // limit by the time that entry takes.
    if (!ChercheEntreeSuivante(gRA.dialog, gRA.liste)) {
      gRA.enCours = false;
      gRA.page[0] = 0;
      MetAJourBoutons();
      break;
    }
    if (ElapsedMilliseconds() - debut >= kTrancheMs) break;
  }
  if (gRA.progression != nullptr) SetControlValue(gRA.progression, gRA.nbLus);
  return gRA.enCours;
}

// Replaces the index by that of the interface or of the manual. The block being read is not reset
// here, so a caller that changes index calls RemetLecture first, as ItemRechercheAide does.
int32_t ConstruitIndexAide(bool interface) {
  SetCurseurNum(39);
  DisposeIndex();
  int32_t taille = 0;
  gRA.slot = interface ? ConstruitIndexInterface(&taille) : ConstruitIndexManuel(&taille);
  // Stays 0 when no index was made, so the progress bar has a zero maximum.
  gRA.tailleIndex = gRA.slot != 0 && taille > 0 ? taille : 0;
  if (gRA.dialog != nullptr) {
    if (gRA.progression != nullptr) SetControl32BitMaximum(gRA.progression, gRA.tailleIndex);
    // One result for each page makes sense for the manual alone.
    MontreItem(gRA.dialog, kItemUnParPage, !interface);
  }
  SetCurseurNum(40);
  return gRA.tailleIndex;
}

void LitRechercheCfgDe(FILE* file) {
  if (file == nullptr) return;
  // The settings reader works on one current file. The former one is kept and put back after
  // closing, so this can run while another settings file is being read.
  FILE* avant = CfgOuvreFichier(file);
  while (CfgChercheCle("Debut", nullptr)) CfgChercheCle("Fin", LitCleRechercheCfg);
  CfgFermeFichier();
  CfgOuvreFichier(avant);
}

// If the file cannot be opened, the null is ignored and the options stay as they are.
void LitRechercheCfg() { LitRechercheCfgDe(OuvreFichierApplication(kFichierCfg, "r")); }

// The key names must match those in LitCleRechercheCfg, or the setting is lost at the next
// opening.
void EcritRechercheCfg() {
  FILE* f = OuvreFichierApplication(kFichierCfg, "w");
  if (f == nullptr) return;
  FILE* avant = CfgOuvreFichier(f);
  const OptionsRechercheAide& o = gRA.options;
  CfgEcritCle("Debut");
  CfgEcritRect("Aire", &gRA.aire);
  CfgEcritEntier("unResultatParPage", o.unResultatParPage ? 1 : 0);
  CfgEcritEntier("rechercheEt", o.rechercheEt ? 1 : 0);
  CfgEcritEntier("rechercheMotEntiers", o.rechercheMotEntiers ? 1 : 0);
  CfgEcritEntier("dansDocumentation", o.dansDocumentation ? 1 : 0);
  CfgEcritCle("Fin");
  CfgFermeFichier();
  CfgOuvreFichier(avant);
}

// Points at the live options. Changing them through it does not restart the search.
OptionsRechercheAide* GetOptionsRechercheAide() { return &gRA.options; }
Rect* GetAireRechercheAide() { return &gRA.aire; }

// The saved place is used if it has a positive size and its top left corner is on a screen; the
// rest may lie outside.
bool AireRechercheAideValide(const Rect* r) {
  if (r == nullptr || r->bottom <= r->top || r->right <= r->left) return false;
  // Left goes in the high 16 bits, top in the low ones: left 100 and top 50 give 0x00640032. The
  // 16-bit casts keep a negative top from overwriting left.
  const int32_t coin = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(r->left)) << 16) |
                                            static_cast<uint16_t>(r->top));
  return PointSurEcran(coin);
}

// Recomputes all positions from the window's present size, so it has to run after each change of
// size.
void DisposeItemsRechercheAide(DialogPtr dialog) {
  if (dialog == nullptr) return;
  const Rect& port = dialog->window.port.portRect;
  const int16_t w = static_cast<int16_t>(port.right - port.left), h = static_cast<int16_t>(port.bottom - port.top);
  Rect r{0, 0, 0, 0};
  GetItemRect(dialog, kItemRequete, &r);
  r.right = static_cast<int16_t>(w - 4);
  SetRectItem(dialog, kItemRequete, &r);
  GetItemRect(dialog, kItemListe, &r);
  const int16_t t = r.top;
  // The list takes half of the height that is left after 70 pixels. With h 470 and the top at 100
  // it ends at 250, the progress bar spans 252 to 268 and the excerpt 270 to 420.
  Rect liste{t, 4, static_cast<int16_t>(t + (h - t - 70) / 2), static_cast<int16_t>(w - 4)};
  SetRectItem(dialog, kItemListe, &liste);
  if (gRA.liste != nullptr) {
    const int16_t lw = static_cast<int16_t>(liste.right - liste.left - 16), lh = static_cast<int16_t>(liste.bottom - liste.top);
    (*gRA.liste)->viewRect = Rect{liste.top, liste.left, static_cast<int16_t>(liste.top + lh), static_cast<int16_t>(liste.left + lw)};
    LSize(lw, lh, gRA.liste);
    // The cell is as wide as the view, so the list stays a single column.
    LCellSize(Point{16, lw}, gRA.liste);
  }
  Rect progres{static_cast<int16_t>(liste.bottom + 2), 4, static_cast<int16_t>(liste.bottom + 18), static_cast<int16_t>(w - 4)};
  SetRectItem(dialog, kItemProgression, &progres);
  // The bar is made anew at its new place, so its maximum and value must be set again.
  if (gRA.progression != nullptr) DisposeControl(gRA.progression);
  gRA.progression = NewControl(&dialog->window, &progres, "", true, 0, 0, 0, kProgressBarProc, 0);
  if (gRA.progression != nullptr) {
    // NewControl takes 16-bit limits, which an index over 32767 bytes would exceed.
    SetControl32BitMaximum(gRA.progression, gRA.tailleIndex);
    SetControlValue(gRA.progression, gRA.nbLus);
  }
  Rect extrait{static_cast<int16_t>(progres.bottom + 2), 4, static_cast<int16_t>(h - 50), static_cast<int16_t>(w - 4)};
  SetRectItem(dialog, kItemExtrait, &extrait);
  DeplaceItem(dialog, kItemOuvrir, static_cast<int16_t>(w / 2 + 65), static_cast<int16_t>(h - 28));
  DeplaceItem(dialog, kItemMontrer, static_cast<int16_t>(w / 2 - 45), static_cast<int16_t>(h - 28));
  DeplaceItem(dialog, kItemFermer, static_cast<int16_t>(w / 2 - 155), static_cast<int16_t>(h - 28));
  PortRecord* saved = CurrentPort();
  SetPort(&dialog->window.port);
  // Items have moved, so the whole window is cleared and redrawn rather than leaving traces at the
  // old places.
  EraseRect(&port);
  InvalRect(&port);
  SetPort(saved);
}

namespace {

// True when the window lies in zone, or was moved and sized into it; a room that leaves it less
// than minWidth x minHeight takes nothing.
bool PlaceDansZone(DialogPtr d, const Rect& zone, int32_t minWidth, int32_t minHeight) {
  // cadre holds the frame's width on each of the four sides, not a rectangle on the screen.
  Rect cadre{}, contenu{};
  GetWindowStructureWidths(&d->window, &cadre);
  GetWindowContentBounds(&d->window, &contenu);
  const bool dedans = contenu.left - cadre.left >= zone.left && contenu.top - cadre.top >= zone.top &&
                      contenu.right + cadre.right <= zone.right && contenu.bottom + cadre.bottom <= zone.bottom;
  if (dedans) return true;
  const int32_t gauche = zone.left + cadre.left + 8, haut = zone.top + cadre.top + 8;
  // The size shrinks to the room less a gap of 8 pixels, and never grows.
  const int32_t largeur = std::min<int32_t>(contenu.right - contenu.left, zone.right - cadre.right - 8 - gauche);
  const int32_t hauteur = std::min<int32_t>(contenu.bottom - contenu.top, zone.bottom - cadre.bottom - 8 - haut);
  // Tested before the move, so a refusal leaves the window untouched and the caller can try
  // another zone.
  if (largeur < minWidth || hauteur < minHeight) return false;
  MoveWindow(&d->window, static_cast<int16_t>(gauche), static_cast<int16_t>(haut), false);
  SizeWindow(&d->window, static_cast<int16_t>(largeur), static_cast<int16_t>(hauteur), true);
  return true;
}

// A first opening moves clear of every floating palette, those opened across the desk's middle
// too, where such a room shows all its options; else into the room the palettes along the
// edges leave; a room too small for it leaves it where its resource puts it.
void PlaceHorsPalettes(DialogPtr d) {
  Rect cadre{}, contenu{}, zone{};
  GetWindowStructureWidths(&d->window, &cadre);
  GetWindowContentBounds(&d->window, &contenu);
  // The options' row: the rightmost item but the list and the excerpt, which follow the width.
  int32_t options = 0;
  // Finds the width needed to show all the options, with a margin of 4 pixels.
  for (int16_t item = 1; item <= CountDialogItems(d); ++item) {
    if (item == kItemListe || item == kItemExtrait || item == kItemRequete || item == kItemProgression) continue;
    Rect r{};
    GetItemRect(d, item, &r);
    options = std::max<int32_t>(options, r.right + 4);
  }
  // Asks for room for the window with its frame and 8 pixels on either side, hence the 16.
  CalculeZoneLibrePalettes(&d->window, static_cast<int16_t>(contenu.right - contenu.left + cadre.left + cadre.right + 16),
                           static_cast<int16_t>(contenu.bottom - contenu.top + cadre.top + cadre.bottom + 16), &zone);
  // The first zone is taken if the options fit in width and 240 pixels remain in height; the
  // second try accepts less.
  if (PlaceDansZone(d, zone, options, 240)) return;
  CalculeZoneSansPalettes(&d->window, &zone);
  PlaceDansZone(d, zone, 200, 150);
}

}  // namespace

void OuvreRechercheAide(WindowPtr window) {
  // One window at most: a second call brings the open one to the front and keeps its query.
  if (gRA.ouverte && gRA.dialog != nullptr) {
    MontreRechercheAide();
    RedessineRechercheAide();
    return;
  }
  DialogPtr d = OuvreDialogOnFrontWindow(window, kDialogueRechercheAide, 0, 1, 1, 0, &gRA.ctx);
  if (d == nullptr) return;
  // Set before the list and the index are made, because the drawing procedures and
  // ConstruitIndexAide read it.
  gRA.dialog = d;
  gRA.requete[0] = 0;
  gRA.requeteChangee = false;
  gRA.enCours = false;
  gRA.ouverte = true;
  gRA.liste = CreeListeItem(d, kItemListe, DessineListeItem, DessineLigneResultat, nullptr, nullptr, nullptr);
  DefAfficheItem(d, kItemExtrait, DessineExtrait);
  DefAfficheItem(d, kItemTrait, DessineTrait);
  SetTexteItem(d, kItemRequete, gRA.requete);
  std::snprintf(gRA.compte, sizeof gRA.compte, "----");
  SetTexteItem(d, kItemCompte, gRA.compte);
  // Read before the index is built, since the options decide which of the two indexes is needed.
  LitRechercheCfg();
  PoseOptions();
  ConstruitIndexAide(gRA.options.dansDocumentation == 0);
  if (AireRechercheAideValide(&gRA.aire)) {
    MoveWindow(&d->window, gRA.aire.left, gRA.aire.top, false);
    SizeWindow(&d->window, static_cast<int16_t>(gRA.aire.right - gRA.aire.left),
               static_cast<int16_t>(gRA.aire.bottom - gRA.aire.top), true);
  } else {
    PlaceHorsPalettes(d);
  }
  // Placed after the final size is known and before the window shows.
  DisposeItemsRechercheAide(d);
  ShowWindow(&d->window);
  SelectWindow(&d->window);
  SelectTexteItem(d, kItemRequete);
  RedessineRechercheAide();
}

void FermeRechercheAide() {
  if (!gRA.ouverte) return;
  // The bounds are taken while the window still exists, then written with the options.
  if (gRA.dialog != nullptr) GetWindowContentBounds(&gRA.dialog->window, &gRA.aire);
  EcritRechercheCfg();
  LibereExtraits();
  LibereBloc();
  DisposeIndex();
  if (gRA.liste != nullptr) DisposeListe(&gRA.liste);
  gRA.liste = nullptr;
  gRA.progression = nullptr;  // disposed with the dialog
  FermeDialog(&gRA.ctx);
  gRA.dialog = nullptr;
  gRA.ouverte = false;
  gRA.enCours = false;
}

// Closes and opens the window again, carrying over just the query. The text is copied first
// because closing destroys its item; the options pass through gRA and the settings file, and the
// hits are searched again.
void RouvreRechercheAide() {
  if (!gRA.ouverte || gRA.dialog == nullptr) return;
  char requete[256];
  GetTexteItem(gRA.dialog, kItemRequete, requete, sizeof requete);
  FermeRechercheAide();
  OuvreRechercheAide(FrontNonFloatingWindow());
  if (gRA.dialog == nullptr) return;
  SetTexteItem(gRA.dialog, kItemRequete, requete);
  std::snprintf(gRA.requete, sizeof gRA.requete, "%s", requete);
  gRA.requeteChangee = true;
}

void ItemRechercheAide(int16_t item, Point where) {
  DialogPtr d = gRA.dialog;
  if (d == nullptr) return;
  switch (item) {
    case kItemListe:
      // When ClicListe reports true, the row's menu command is shown if that button is active, and
      // its page is opened otherwise.
      if (ClicListe(gRA.liste, item, true, where)) {
        if (IsItemActif(d, kItemMontrer))
          MontreElementAide();
        else
          OuvreResultatAide();
      }
      break;
    case kItemOuvrir:
    case kItemExtrait: OuvreResultatAide(); break;
    case kItemMontrer: MontreElementAide(); break;
    // Returns at once, as d no longer points to an open dialog.
    case kItemFermer: FermeRechercheAide(); return;
    case kItemTousMots:
    case kItemUnMot:
      SetRadioGroupe(d, kItemTousMots, kItemUnMot, item);
      gRA.options.rechercheEt = item == kItemTousMots ? 1 : 0;
      gRA.requeteChangee = true;
      break;
    case kItemMotsEntiers:
      gRA.options.rechercheMotEntiers = static_cast<int16_t>(InverseValItem(d, item));
      gRA.requeteChangee = true;
      break;
    case kItemUnParPage:
      gRA.options.unResultatParPage = static_cast<int16_t>(InverseValItem(d, item));
      gRA.requeteChangee = true;
      break;
    case kItemManuel:
    case kItemInterface: {
      const bool manuel = item == kItemManuel;
      // A click on the button already chosen must not rebuild the index.
      if (manuel == (gRA.options.dansDocumentation != 0)) break;
      SetRadioGroupe(d, kItemManuel, kItemInterface, item);
      // Rows and reading position belong to the old index, so they go before it is replaced.
      VideLignes();
      RemetLecture();
      gRA.options.dansDocumentation = manuel ? 1 : 0;
      ConstruitIndexAide(!manuel);
      gRA.requeteChangee = true;
      break;
    }
    default: break;
  }
}

// True when the key was dealt with here. Keys that may edit the query fall through to the end,
// where the text is read back and compared.
bool ToucheRechercheAide(EventRecord* event) {
  DialogPtr d = gRA.dialog;
  if (d == nullptr || event == nullptr) return false;
  const uint8_t c = static_cast<uint8_t>(event->message & 0xFF);
  if (c == 16) return false;
  if (event->modifiers & cmdKey) {
    // Setting bit 0x20 makes the letter lower case, so the shortcuts also work with Shift or Caps
    // Lock.
    switch (c | 0x20) {
      case 'v': DialogPaste(d); break;
      case 'x': DialogCut(d); break;
      // Copying leaves the query as it is, so there is nothing to read back.
      case 'c': DialogCopy(d); return true;
      default: return false;
    }
  } else if (c == 3 || c == 10 || c == 13) {
    if (IsItemActif(d, kItemMontrer))
      MontreElementAide();
    else
      OuvreResultatAide();
    return true;
  } else if (c == 0x1E || c == 0x1F) {
    if (gRA.liste != nullptr) GereFlechesListe(gRA.liste, event);
    return true;
  } else if (c == 27) {
    // Escape closes the window, as it leaves a dialog.
    FermeRechercheAide();
    MetAJourMenus();
    return true;
  } else {
    DialogPtr hit = nullptr;
    int16_t n = -1;
    DialogSelect(event, &hit, &n);
  }
  char texte[256];
  GetTexteItem(d, kItemRequete, texte, sizeof texte);
  // Restarts the search just if the text has changed, so moving the insertion point costs nothing.
  SetRequeteRechercheAide(texte);
  return true;
}

void AgranditRechercheAide(Point where) {
  if (gRA.dialog == nullptr) return;
  Rect ecran{0, 0, 0, 0};
  RectEcranPrincipalUtile(&ecran);
  // For GrowWindow, top and left are the smallest height and width, bottom and right the largest.
  const Rect limites{400, 400, static_cast<int16_t>(ecran.bottom - ecran.top), static_cast<int16_t>(ecran.right - ecran.left)};
  const int32_t taille = GrowWindow(&gRA.dialog->window, where, &limites);
  // Zero means that the size did not change.
  if (taille == 0) return;
  // The height is in the high 16 bits, the width in the low ones: 0x01F40258 is 600 wide and 500
  // high.
  SizeWindow(&gRA.dialog->window, static_cast<int16_t>(taille & 0xFFFF), static_cast<int16_t>(taille >> 16), true);
  DisposeItemsRechercheAide(gRA.dialog);
}

void RedessineRechercheAide() {
  if (gRA.dialog == nullptr) return;
  PortRecord* saved = CurrentPort();
  SetPort(&gRA.dialog->window.port);
  DrawControls(&gRA.dialog->window);
  SetPort(saved);
}

void MontreRechercheAide() {
  if (gRA.dialog != nullptr) SelectWindow(&gRA.dialog->window);
}

bool IsRechercheAideOuverte() { return gRA.ouverte; }
bool IsFenetreRechercheAide(WindowPtr window) {
  return window != nullptr && gRA.ouverte && gRA.dialog != nullptr && window == &gRA.dialog->window;
}
DialogPtr GetDialogueRechercheAide() { return gRA.ouverte ? gRA.dialog : nullptr; }
bool IsRechercheAideEnCours() {
  // The pause after a key is waited out as any other wait.
  return gRA.ouverte && (gRA.requeteChangee || (gRA.enCours && TickCount() >= gRA.depart));
}

// Opens the page of the selected row, at its anchor if it has one. A row without a page, or no
// selection, does nothing.
void OuvreResultatAide() {
  const int32_t sel = Selection();
  if (sel < 0 || sel >= static_cast<int32_t>(gRA.lignes.size())) return;
  const LigneResultat& l = gRA.lignes[static_cast<size_t>(sel)];
  if (l.colonnes[1][0] == 0) return;
  const char* point = std::strrchr(l.colonnes[1], '.');
  if (point != nullptr && std::strcmp(point, ".vot") == 0) {
    // A tutorial plays in the video-tutorials window.
    OuvreTutorielParNom(l.colonnes[1]);
    return;
  }
  // Holds two texts of 255 bytes, the '#' and the zero: 512 bytes.
  char page[520];
  if (l.colonnes[2][0] != 0)
    std::snprintf(page, sizeof page, "%s#%s", l.colonnes[1], l.colonnes[2]);
  else
    std::snprintf(page, sizeof page, "%s", l.colonnes[1]);
  OuvrePageAide(page);
}

// Passed to ProgrammeActionDialogue by MontreElementAide to point out an item. It draws a growing
// red arc around the item, waits and erases it, and blocks the program meanwhile.
void EntoureItemDialogue(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return;
  PortRecord* saved = CurrentPort();
  SetPort(&dialog->window.port);
  DrawControls(&dialog->window);
  Rect r{0, 0, 0, 0};
  GetItemRect(dialog, item, &r);
  // Negative insets enlarge the rectangle, so that the circle runs outside the item.
  InsetRect(&r, -8, -8);
  PenSize(4, 4);
  RGBColor rouge{0xDDDD, 0, 0};
  RGBForeColor(&rouge);
  // From 0 to 352 degrees by 8 makes 45 steps of one tick each, before the pause of 100 ticks.
  for (int16_t angle = 0; angle <= 352; angle = static_cast<int16_t>(angle + 8)) {
    FrameArc(&r, 0, angle);
    Delay(1, nullptr);
  }
  Delay(100, nullptr);
  PenSize(1, 1);
  EraseRect(&r);
  // Erasing also removes the item beneath, so the area is marked to be drawn again.
  InvalRect(&r);
  RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
  SetPort(saved);
}

void MontreElementAide() {
  const int32_t sel = Selection();
  if (sel < 0 || sel >= static_cast<int32_t>(gRA.lignes.size())) return;
  const LigneResultat& l = gRA.lignes[static_cast<size_t>(sel)];
  if (l.colonnes[3][0] == 0) return;
  // Fields that the command text lacks keep their zero, which reads as "no dialog" below.
  int cmd = 0, dialogue = 0, item = 0, reponse = 0, itemReponse = 0;
  char onglet[64] = "";
  const int lus = std::sscanf(l.colonnes[3], "%d %63s %d %d %d %d", &cmd, onglet, &dialogue, &item, &reponse, &itemReponse);
  if (lus < 1 || cmd <= 0) return;
  // The scan stops at a blank, so tab names are stored with underscores and get their blanks back
  // here.
  for (char& c : onglet)
    if (c == '_') c = ' ';
  if (lus >= 2 && std::strcmp(onglet, "?") != 0 && std::strcmp(onglet, "????") != 0) SetOngletSuivantNom(onglet);
  // Set before the menu command is run, because the dialog to act on is opened by that command.
  if (dialogue > 0)
    ProgrammeActionDialogue(EntoureItemDialogue, static_cast<int16_t>(reponse), static_cast<int16_t>(itemReponse),
                            static_cast<int16_t>(dialogue), static_cast<int16_t>(item));
  RappelMenu(cmd);
  // Cleared afterwards, so that the action does not wait for some later dialog if the command
  // opened none.
  ProgrammeActionDialogue(nullptr, 0, 0, 0, 0);
}

// Takes over a ready index: the slot will be released by DisposeIndex like one built here. Passing
// the current slot again keeps it and starts the search over.
void InstalleIndexRechercheAide(int16_t slot, int32_t size) {
  if (slot != gRA.slot) DisposeIndex();
  gRA.slot = slot;
  gRA.tailleIndex = size;
  RedemarreRechercheAide();
}

// Returns true when the text differs by more than letter case, which requests a restart. A null
// query counts as empty, and text past 255 bytes is cut.
bool SetRequeteRechercheAide(const char* query) {
  char q[256];
  std::snprintf(q, sizeof q, "%s", query != nullptr ? query : "");
  // Only a change of letter case keeps the search going.
  bool memeTexte = std::strlen(q) == std::strlen(gRA.requete);
  for (size_t i = 0; q[i] && memeTexte; ++i)
    memeTexte = std::tolower(static_cast<unsigned char>(q[i])) == std::tolower(static_cast<unsigned char>(gRA.requete[i]));
  // Stored even when just the case differs, so gRA.requete matches what is typed.
  std::memcpy(gRA.requete, q, sizeof q);
  if (memeTexte) return false;
  gRA.requeteChangee = true;
  return true;
}

void RedemarreRechercheAide() {
  Redemarre();
  // Cancels the typing delay, so the next slice can start at once.
  gRA.depart = 0;
}

int32_t NbLignesRechercheAide() { return static_cast<int32_t>(gRA.lignes.size()); }

// A row or column out of range gives an empty text. The pointer leads into the rows and is valid
// until they change.
const char* ColonneRechercheAide(int32_t row, int16_t column) {
  if (row < 0 || row >= static_cast<int32_t>(gRA.lignes.size()) || column < 0 || column > 3) return "";
  return gRA.lignes[static_cast<size_t>(row)].colonnes[column];
}

std::string ExtraitRechercheAide(int32_t row) {
  if (row < 0 || row >= static_cast<int32_t>(gRA.lignes.size())) return "";
  return gRA.lignes[static_cast<size_t>(row)].extrait;
}

const char* CompteRechercheAide() { return gRA.compte; }
// Counts the bytes taken from the index, tags and closing zero included; the progress bar uses the
// same number.
int32_t CaracteresLusRechercheAide() { return gRA.nbLus; }

void AjouteLigneRechercheAide(const char* title, const char* page) {
  // AjouteLigne takes the page from gRA, so it is put there first; the anchor and command are
  // those of the moment.
  std::snprintf(gRA.page, sizeof gRA.page, "%s", page != nullptr ? page : "");
  AjouteLigne(title != nullptr ? title : "", "");
}

// The row is not checked here; the functions that use the selection compare it with the number of
// rows.
void SelectLigneRechercheAide(int32_t row) {
  if (gRA.liste != nullptr)
    SetListeSelection(gRA.liste, static_cast<int16_t>(row));
  else
    gRA.selection = row;
}

// Block and index slot are released before the state is overwritten, since the assignment would
// lose the pointer and the slot number.
void ResetRechercheAide() {
  LibereExtraits();
  LibereBloc();
  DisposeIndex();
  gRA = EtatRechercheAide{};
}

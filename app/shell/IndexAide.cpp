/*
 * Builds two help indexes as tagged text in temporary files, one of the program's interface and
 * one of its printable manual. In both, {T} carries a title, {N} a page name and {E} closes an
 * entry; {A} adds command and dialog numbers in the interface index. ConstruitIndexInterface
 * shares its labels and commands through gIndex, and it walks the menus before the dialogs because
 * ContexteDialogueAide looks up the paths that IndexeMenu recorded. ConstruitIndexManuelDe turns
 * each HTML page into MacRoman text through a block buffer. Both builders return the temporary
 * file's slot, 0 on failure, and end the text with a zero byte.
 */
#include "app/shell/IndexAide.h"

#include "app/shell/TableCommandes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/prefs/RaccourcisClavier.h"
#include "app/shell/Menus.h"
#include "app/shell/PagesAide.h"
#include "engine/files/ScoreFiles.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/samples/BaseSons.h"
#include "engine/utils/FichiersTemporaires.h"
#include "formats/export/PageImprimable.h"
#include "player/IndexTutoriels.h"
#include "toolkit/encodings/IxelHtmlText.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

constexpr int16_t kMenuFenetres = 1006;
constexpr int16_t kTitreMenuSpecial = 20;

// One command met while the menus are written: its menu path and shortcut.
struct CommandeIndexee {
  int32_t commande;
  char chemin[256];
  char raccourci[64];
};

// What one build of the interface index keeps.
struct EtatIndexInterface {
  // Labels are numbered from 1, so row 0 stays unused and rows 1 to 10 hold labels 1 to 10.
  char etiquettes[11][256];
  std::vector<CommandeIndexee> commandes;
};
// Points to a local variable of ConstruitIndexInterface, so it is set only while that build runs
// and has to be cleared before the function returns.
EtatIndexInterface* gIndex = nullptr;
// The record is the running build's: only forgotten.
void ResetIndexInterface() { gIndex = nullptr; }
[[maybe_unused]] const bool kIndexInterfaceReset = RegisterStateReset(StateLayer::kUpper, ResetIndexInterface);

// String i of a list as stored (MacRoman) into out (256 bytes).
void ChaineBrute(int16_t list, int16_t i, char* out) { std::snprintf(out, 256, "%s", GetChaineListeBrute(list, i)); }

// A label of list 1104; outside a build from a small ring of copies, the list's getter
// sharing one buffer.
const char* Etiquette(int16_t n) {
  if (gIndex != nullptr && n >= 1 && n <= 10) return gIndex->etiquettes[n];
  // Stays across resets: scratch copies, each filled when handed out.
  static char copies[8][256];
  // Eight copies let one format call take several labels at once: the list entries pass up to
  // five, and during a build those above 10 come from here. A label has to be used before eight
  // more are handed out.
  static int tour = 0;
  char* out = copies[tour++ & 7];
  ChaineBrute(kListeEtiquettesAide, n, out);
  return out;
}

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

int16_t IdRessource(Handle h) {
  int16_t id = 0;
  ResType type = 0;
  char nom[256];
  GetResInfo(h, &id, &type, nom);
  return id;
}

// snprintf that cuts quietly: the entry texts are bounded on purpose.
void Formate(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Formate(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(out, size, format, args);
  va_end(args);
}

// Null text gives an empty string. Text and out must not overlap, which is why callers that
// rewrite a buffer in place go through a std::string first.
void Copie(char* out, size_t size, const char* text) { Formate(out, size, "%s", text != nullptr ? text : ""); }

// Null outside a build, or for a command that the menu walk did not record. The pointer goes into
// the vector, so a later push_back may invalidate it.
const CommandeIndexee* CommandeDe(int32_t commande) {
  if (gIndex == nullptr) return nullptr;
  for (const CommandeIndexee& c : gIndex->commandes)
    if (c.commande == commande) return &c;
  return nullptr;
}

// The dialogs that no menu command of the table opens: a palette's (menu 0, the palette's
// item of the windows menu) and those of items the menus do not hold yet.
struct CommandeDialogues {
  int16_t menu, item;
  // Unused places are zero, and LigneDialogue skips them, so dialog 0 can never match here.
  int16_t ids[10];
};
constexpr CommandeDialogues kAutresDialogues[] = {
    {1000, 9, {8000}},  {148, 1, {1163}}, {0, 12, {1012, 1067, 1126}}, {0, 17, {1043}}, {0, 28, {1099}},
    {0, 29, {1110}},    {0, 30, {1040, 1072, 1169}},
    {0, 41, {10001, 10002, 10007, 10008, 10010, 10100, 10101, 10102, 10103}},
};

// The command that opens the dialog: the table's row, else one of the other dialogs.
bool LigneDialogue(int16_t id, ItemMenu* out) {
  if (const LigneCommande* l = LigneDeDialogue(id)) {
    *out = l->commande;
    return true;
  }
  for (const CommandeDialogues& l : kAutresDialogues)
    for (int16_t v : l.ids)
      if (v != 0 && v == id) {
        *out = ItemMenu{l.menu, l.item};
        return true;
      }
  return false;
}

// The tab set's dialog for the titles of the tabs it lists.
int16_t DialogueDuJeuOnglets(int16_t tong) {
  switch (tong) {
    case 1000: return 5000;
    case 1001: return 1100;
    case 1002: return 7000;
    case 1003: return 2010;
    case 1004: return 8100;
    case 1005: return 5100;
    case 1006: return 5200;
    case 1007: return 1180;
    case 10010: return 10010;
    default: return -1;
  }
}

// The text of item n of a DITL (MacRoman), empty when it has none.
void TexteItemDitl(int16_t ditlId, int16_t n, char* out, size_t size) {
  out[0] = 0;
  Handle h = GetResource(FourCC("DITL"), ditlId);
  if (h == nullptr) return;
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  const int32_t taille = IxelGetHandleSize(h);
  if (taille >= 2) {
    // A DITL stores its item count less one, then for each item 4 reserved bytes, an 8-byte
    // rectangle, a type byte, a length byte and the text, padded to an even size. A text of 5
    // bytes makes an item of 14 + 5 + 1 = 20 bytes. The size checks end the walk early when the
    // count promises more than the block holds.
    const int32_t nb = Be16(p) + 1;
    int32_t o = 2;
    for (int32_t i = 1; i <= nb && o + 14 <= taille; ++i) {
      const int32_t longueur = p[o + 13];
      if (o + 14 + longueur > taille) break;
      if (i == n) {
        std::string texte(reinterpret_cast<const char*>(p + o + 14), static_cast<size_t>(longueur));
        Copie(out, size, texte.c_str());
        break;
      }
      o += 14 + longueur + (longueur & 1);
    }
  }
  ReleaseResource(h);
}

// The 'Htmh' page name of a dialog into out (256 bytes).
void PageDialogue(int16_t id, char* out) {
  out[0] = 0;
  Handle h = GetResource(FourCC("Htmh"), id);
  if (h == nullptr) return;
  const int32_t taille = IxelGetHandleSize(h);
  const char* nom = reinterpret_cast<const char*>(*h);
  // The name ends at a zero, at the end of the resource or at 255 bytes, whichever comes first,
  // leaving room for the terminator.
  int32_t n = 0;
  while (n < taille && n < 255 && nom[n] != 0) ++n;
  std::memcpy(out, nom, static_cast<size_t>(n));
  out[n] = 0;
  ReleaseResource(h);
}

// The name of a knob resource ('POTA' or 'ROTA' id), a length-prefixed string; false when
// the resource is missing.
bool NomPotard(OSType type, int16_t id, char* out, size_t size) {
  Handle h = GetResource(type, id);
  if (h == nullptr) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  const int32_t taille = IxelGetHandleSize(h);
  if (taille >= 1) {
    // The length byte is cut to what the resource holds: a length of 200 in a 10-byte resource
    // reads 9 bytes.
    const int32_t n = p[0] < taille ? p[0] : taille - 1;
    std::string texte(reinterpret_cast<const char*>(p + 1), static_cast<size_t>(n));
    Copie(out, size, texte.c_str());
  }
  ReleaseResource(h);
  return true;
}

// A DITL text (MacRoman, or UTF-8 behind its mark) in MacRoman.
void TexteMacRoman(const char* text, char* out, size_t size) {
  // The bytes are tested in order, so a shorter text stops at its terminator and nothing is read
  // past it. When the conversion gives null, the text is copied as it stands, mark included.
  if (static_cast<uint8_t>(text[0]) == 0xEF && static_cast<uint8_t>(text[1]) == 0xBB &&
      static_cast<uint8_t>(text[2]) == 0xBF) {
    int32_t n = 0;
    char* mac = UTF8TextToMacRoman(text + 3, 0, static_cast<int32_t>(std::strlen(text + 3)), &n);
    if (mac != nullptr) {
      std::string s(mac, static_cast<size_t>(n));
      ReleaseConvertedString(mac);
      Copie(out, size, s.c_str());
      return;
    }
  }
  Copie(out, size, text);
}

void IndexeDitl(int16_t slot, int16_t id, Handle ditl) {
  ContexteAide contexte;
  // The context belongs to the dialog, not to the item, so it is worked out once and serves every
  // entry below.
  ContexteDialogueAide(id, &contexte);
  Handle aidm = GetResource(FourCC("Aidm"), id);
  char page[256];
  PageDialogue(id, page);
  EcritIndexAide(slot, "{N%s}", page);
  // A private copy: the resources read below may move the DITL's block.
  const int32_t taille = IxelGetHandleSize(ditl);
  std::string octets(static_cast<const char*>(*ditl), static_cast<size_t>(taille));
  const auto* p = reinterpret_cast<const uint8_t*>(octets.data());
  if (taille < 2) return;
  const int32_t nb = Be16(p) + 1;
  int32_t o = 2;
  for (int16_t j = 1; j <= nb && o + 14 <= taille; ++j) {
    // The rectangle starts 4 bytes into the item in the order top, left, bottom, right, so the top
    // is at 4 and the bottom at 8.
    const int16_t haut = static_cast<int16_t>(Be16(p + o + 4)), bas = static_cast<int16_t>(Be16(p + o + 8));
    const uint8_t genre = p[o + 12];
    const int32_t longueur = p[o + 13];
    if (o + 14 + longueur > taille) break;
    std::string brut(reinterpret_cast<const char*>(p + o + 14), static_cast<size_t>(longueur));
    // The offset moves on before any test can skip the item, so the continue below cannot stall
    // the walk.
    o += 14 + longueur + (longueur & 1);
    // The high bit of a DITL type marks a disabled item: 0x88 is a disabled static text and counts
    // as 8.
    const uint8_t sorte = genre & 0x7F;
    // Only buttons, boxes, texts and fields hold a text; the others hold resource ids.
    const bool texteItem = sorte == 4 || sorte == 5 || sorte == 6 || sorte == 8 || sorte == 16;
    char texte[256];
    if (texteItem)
      TexteMacRoman(brut.c_str(), texte, sizeof texte);
    else
      texte[0] = 0;
    const int16_t hauteur = static_cast<int16_t>(bas - haut);
    // A tall text that starts with a digit is the number of a knob resource: "128" in an item 40
    // high takes the name of 'POTA' 128, and in one 80 high that of 'ROTA' 128. If the resource is
    // missing the number stays in the buffer, and the digit test after TrimSpaces then blanks it.
    if ((genre & 8) && hauteur > 16 && texte[0] >= '0' && texte[0] <= '9') {
      const int16_t potard = static_cast<int16_t>(std::atoi(texte));
      NomPotard(hauteur <= 60 ? FourCC("POTA") : FourCC("ROTA"), potard, texte, sizeof texte);
    }
    TrimSpaces(texte);
    if (texte[0] >= '0' && texte[0] <= '9') texte[0] = 0;
    const char* aide = AideItem(aidm, j);
    // Without a help text, items whose type has none of these bits are left out: a plain button
    // (4), an icon (32) or a picture (64). A check box (5 = 4 + 1) and a radio button (6 = 4 + 2)
    // pass.
    if (aide == nullptr && (genre & (1 | 2 | 8 | 16)) == 0) continue;
    EcritIndexAide(slot, "{A%d %s %d %d %d %d}", static_cast<int>(contexte.commande), contexte.onglet, id, j,
                   contexte.dialogueReponse, contexte.itemReponse);
    EcritIndexAide(slot, "{T%s>%s}", contexte.chemin, texte);
    if (texte[0] != 0) EcritIndexAide(slot, "%s \r%s \"%s\" ", contexte.description, Etiquette(3), texte);
    if (aide != nullptr) EcritIndexAide(slot, "\r%s: %s", Etiquette(5), aide);
    EcritIndexAide(slot, "{E}\r");
  }
  if (aidm != nullptr) ReleaseResource(aidm);
}

// The entries of a string list; with a help base, the help string of each entry (string
// i + 1 of list base + 10000) closes its text.
void IndexeListeAvecAide(int16_t slot, int16_t list, int16_t base, int16_t a, int16_t b) {
  const int16_t nb = NbChainesListe(list);
  for (int16_t i = 1; i <= nb; ++i) {
    char s[256];
    ChaineBrute(list, i, s);
    // Strings under 4 bytes get no entry, but they still count in i, so the help string of the
    // following entries keeps its number.
    if (std::strlen(s) < 4) continue;
    EcritIndexAide(slot, "{A}{T%s>%s}", Etiquette(a), s);
    EcritIndexAide(slot, "%s\r%s\r%s: \"%s\"\r%s: %s", Etiquette(a), Etiquette(9), Etiquette(3), s, Etiquette(5),
                   Etiquette(b));
    char aide[256] = "";
    // List 1006 has base 301, so the help of its entry 3 is string 4 of list 10301.
    if (base != 0) ChaineBrute(static_cast<int16_t>(base + 10000), static_cast<int16_t>(i + 1), aide);
    if (aide[0] != 0) EcritIndexAide(slot, "\r%s", aide);
    EcritIndexAide(slot, "{E}\r");
  }
}

void IndexeListeSimple(int16_t slot, int16_t list, int16_t a, int16_t b) {
  IndexeListeAvecAide(slot, list, 0, a, b);
}

void IndexeListePopup(int16_t slot, int16_t list, int16_t dialog, int16_t item, int16_t e) {
  ContexteAide c;
  // The strings are choices of one item of this dialog: all the entries share its context and item
  // number and differ only in the string.
  ContexteDialogueAide(dialog, &c);
  const int16_t nb = NbChainesListe(list);
  for (int16_t i = 1; i <= nb; ++i) {
    char s[256];
    ChaineBrute(list, i, s);
    if (std::strlen(s) < 4) continue;
    EcritIndexAide(slot, "{A%d %s %d %d %d %d}", static_cast<int>(c.commande), c.onglet, dialog, item,
                   c.dialogueReponse, c.itemReponse);
    EcritIndexAide(slot, "{T%s>%s}", c.chemin, s);
    EcritIndexAide(slot, "%s\r%s\r%s: \"%s\"\r%s: %s", c.description, Etiquette(9), Etiquette(3), s, Etiquette(5),
                   Etiquette(e));
    EcritIndexAide(slot, "{E}\r");
  }
}

// The popup and plain string lists of the interface index, in writing order.
struct ListeIndexee {
  char forme;  // 's' simple, 'p' popup, 'a' with help
  // The meaning follows forme. For 's', a and b are labels; for 'p', a is the dialog, b its item
  // and c a label; for 'a', a is the help base and b and c are labels.
  int16_t liste, a, b, c;
};
constexpr ListeIndexee kListes[] = {
    {'s', 1071, 11, 12, 0},    {'p', 1047, 1005, 24, 13}, {'p', 1041, 1005, 5, 14},  {'p', 1041, 1015, 4, 14},
    {'p', 1041, 1025, 4, 14},  {'p', 1041, 1036, 7, 14},  {'p', 1102, 1005, 43, 15}, {'s', 10002, 16, 17, 0},
    {'s', 1048, 18, 19, 0},    {'s', 1049, 20, 21, 0},    {'s', 1088, 22, 23, 0},    {'s', 1090, 24, 25, 0},
    {'p', 1098, 5209, 10, 26}, {'p', 1084, 1159, 3, 27},  {'s', 1024, 28, 29, 0},    {'s', 1025, 30, 31, 0},
    {'s', 1103, 32, 33, 0},    {'s', 1099, 34, 35, 0},    {'p', 1079, 1096, 11, 36}, {'p', 1066, 1132, 23, 37},
    {'p', 1067, 1132, 25, 38}, {'p', 1063, 1111, 6, 39},  {'p', 1070, 1137, 6, 40},  {'p', 1094, 1169, 6, 41},
    {'p', 1095, 1169, 8, 42},  {'p', 1072, 1145, 10, 43}, {'p', 1073, 1145, 16, 44}, {'p', 1075, 1145, 17, 45},
    {'p', 1074, 1145, 22, 46}, {'s', 1100, 47, 48, 0},    {'s', 1091, 49, 50, 0},    {'p', 1060, 1025, 6, 51},
    {'p', 1053, 2011, 9, 52},  {'p', 1053, 2012, 9, 52},  {'p', 1054, 2011, 10, 53}, {'p', 1054, 2012, 10, 53},
    {'p', 1050, 2010, 17, 54}, {'p', 1051, 2010, 19, 55}, {'p', 1052, 2010, 21, 56}, {'p', 1055, 2010, 21, 57},
    {'s', 1022, 58, 59, 0},    {'a', 1006, 301, 60, 61},  {'a', 1040, 305, 62, 63},  {'a', 1036, 306, 64, 65},
};

void EcritPieceTutorielAide(void* context, const char* piece) {
  // The piece goes through "%s" so that a percent sign in it is not read as a format. The context
  // is the address of IndexeTutoriels's own parameter and is valid only during that call.
  EcritIndexAide(*static_cast<const int16_t*>(context), "%s", piece);
}

// The videos of the interface language, with labels a and b.
void IndexeTutoriels(int16_t slot, const char* a, const char* b) { ListeTutorielsTexte(EcritPieceTutorielAide, &slot, a, b); }

// The shortcut-able commands with their keys (or the no-key text) and the menu shortcuts.
void IndexeRaccourcis(int16_t slot, const char* label, const char* noKey) {
  Handle h = IxelNewHandle(0, FourCC("irac"));
  if (h == nullptr) return;
  DecritRaccourcis(h, label, noKey);
  // The handle starts empty, so its size after DecritRaccourcis is the number of bytes to write.
  const int32_t n = IxelGetHandleSize(h);
  if (n > 0) EcritFichierTemporaire(*h, 1, n, slot);
  DisposeHandle(h);
}

// One entry per sound of the loaded base (`ListeSonsBase`): its name, the word "Sound", its
// program family or drum-kit category.
void IndexeSonsBanque(int16_t slot) {
  // Held as a copy, since the loop calls GetChaineListe again for the family names.
  const std::string mot = GetChaineListe(1082, 13);
  for (int32_t i = 0; i < GetNbSonsBase(); ++i) {
    const SoundBaseEntry* e = GetEntreeIndex(i);
    std::string categorie;
    // Below 20000 each family spans 800 numbers: 2450 / 800 + 1 = 4 reads string 4 of list 1033.
    // From 20000 up the name comes from the sound's category, and stays empty when there is none.
    if (e->number < 20000) {
      categorie = GetChaineListe(1033, static_cast<int16_t>(e->number / 800 + 1));
    } else if (const SoundCategory* c = GetCategorie(SoundIdToBaseIndex(e->number))) {
      categorie = c->name;
    }
    EcritIndexAide(slot, "{A-9997}{T%s}%s %s:%s{E}\r", e->name, mot.c_str(), categorie.c_str(), e->name);
  }
}

}  // namespace

const char* AideItem(Handle aidm, int16_t n) {
  if (aidm == nullptr) return nullptr;
  const auto* p = reinterpret_cast<const uint8_t*>(*aidm);
  const int32_t taille = IxelGetHandleSize(aidm);
  if (taille < 2) return nullptr;
  const int32_t nb = Be16(p);
  // After the count, each record is a two-byte item number and a zero-terminated text, without
  // padding: the text "Play" makes a record of 2 + 4 + 1 = 7 bytes. A text with no terminator
  // inside the block ends the search with null. The result points into the handle's block, so it
  // has to be used before aidm is released or its block moves.
  int32_t o = 2;
  for (int32_t i = 0; i < nb && o + 2 < taille; ++i) {
    const int16_t item = static_cast<int16_t>(Be16(p + o));
    const char* texte = reinterpret_cast<const char*>(p + o + 2);
    const void* zero = std::memchr(texte, 0, static_cast<size_t>(taille - o - 2));
    if (zero == nullptr) return nullptr;
    if (item == n) return texte;
    o = static_cast<int32_t>(static_cast<const char*>(zero) - reinterpret_cast<const char*>(p)) + 1;
  }
  return nullptr;
}

void EcritIndexAide(int16_t slot, const char* format, ...) {
  if (slot == 0) return;
  char local[2048];
  va_list args;
  va_start(args, format);
  // vsnprintf returns the full length even when it cuts the text. A result of 2048 or more
  // therefore takes the second pass with a buffer of the exact size, and the arguments are
  // restarted because the first pass used them up. The terminator is not written to the file.
  const int n = std::vsnprintf(local, sizeof local, format, args);
  va_end(args);
  if (n < 0) return;
  if (n < static_cast<int>(sizeof local)) {
    EcritFichierTemporaire(local, 1, n, slot);
    return;
  }
  std::string grand(static_cast<size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(grand.data(), grand.size(), format, args);
  va_end(args);
  EcritFichierTemporaire(grand.data(), 1, n, slot);
}

void IndexeMenu(int16_t slot, const char* parentPath, int16_t menuId) {
  MenuRef menu = GetMenuHandle(menuId);
  if (menu == nullptr) return;
  const char* parent = parentPath != nullptr ? parentPath : "";
  char titre[256] = "";
  // Only a top menu adds its own title. A submenu is called with its parent's path, which already
  // ends with the item that opens it, as in "File>Export".
  if (parent[0] == 0) {
    TitreMenu(menuId, titre);
    if (titre[0] == kTitreMenuSpecial) Copie(titre, sizeof titre, Etiquette(7));
  }
  const int16_t nb = CountMenuItems(menu);
  for (int16_t i = 1; i <= nb; ++i) {
    char texte[256];
    GetMenuItemText(menu, i, texte, sizeof texte);
    size_t n = std::strlen(texte);
    while (n > 0 && texte[n - 1] == '.') texte[--n] = 0;
    // The length is tested after the trailing dots are gone: "Open..." becomes "Open" and is kept,
    // while anything of 3 bytes or fewer is skipped.
    if (n <= 3) continue;
    char chemin[256];
    Formate(chemin, sizeof chemin, "%s%s%s%s%s", parent, parent[0] ? ">" : "", titre, titre[0] ? ">" : "", texte);
    // Script items have no help of their own until scripts exist.
    char aide[256] = "";
    if (!((menuId == kMenuScripts && i >= 3) || (menuId >= 20000 && menuId <= 20099)))
      ChaineBrute(static_cast<int16_t>(menuId + 10000), static_cast<int16_t>(i + 1), aide);
    const MenuItemRecord* rec = GetMenuItemRecord(menu, i);
    // Command character 27 marks an item that opens a submenu; its mark then holds the submenu's
    // id instead of a check mark.
    const bool sousMenu = rec != nullptr && rec->itemCmd == 27;
    char raccourci[64] = "";
    // Bit 1 of the modifiers adds Shift and bit 2 adds Alt: character S with modifiers 1 gives
    // "Ctrl+Shift+S".
    if (rec != nullptr && rec->itemCmd != 0 && rec->itemCmd != 27 && rec->itemCmd >= 32)
      Formate(raccourci, sizeof raccourci, "Ctrl%s%s+%c", (rec->itemModifiers & 1) ? "+Shift" : "",
                    (rec->itemModifiers & 2) ? "+Alt" : "", rec->itemCmd);
    // The menu goes in the high 16 bits and the item in the low 16: menu 1000, item 9 gives 1000 *
    // 65536 + 9 = 65536009. ContexteDialogueAide packs its command the same way, which is what
    // lets CommandeDe match them.
    const int32_t commande = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(menuId)) << 16) |
                                                  static_cast<uint16_t>(i));
    if (!sousMenu) EcritIndexAide(slot, "{A%d}", static_cast<int>(commande));
    EcritIndexAide(slot, "{T%s}%s \"%s\"", chemin, Etiquette(1), chemin);
    if (raccourci[0] != 0) EcritIndexAide(slot, "\r%s: %s", Etiquette(8), raccourci);
    if (aide[0] != 0) EcritIndexAide(slot, "\r%s: %s", Etiquette(5), aide);
    EcritIndexAide(slot, "{E}\r");
    if (gIndex != nullptr) {
      CommandeIndexee c{};
      c.commande = commande;
      Copie(c.chemin, sizeof c.chemin, chemin);
      Copie(c.raccourci, sizeof c.raccourci, raccourci);
      gIndex->commandes.push_back(c);
    }
    // The recursion ends at items without a submenu, so the menus have to form a tree.
    if (sousMenu && rec->itemMark > 0) IndexeMenu(slot, chemin, rec->itemMark);
  }
}

void ContexteDialogueAide(int16_t dialogId, ContexteAide* out) {
  *out = ContexteAide{};
  out->commande = -1;
  // The palette tab that shows the dialog, and the tab set that lists that tab.
  int16_t titreId = dialogId, cle = dialogId;
  const int16_t nbOnglets = CountResources(FourCC("Ongl"));
  for (int16_t i = 1; i <= nbOnglets; ++i) {
    Handle h = GetIndResource(FourCC("Ongl"), i);
    if (h == nullptr) continue;
    const int16_t ongletId = IdRessource(h);
    const char* data = static_cast<const char*>(*h);
    const int32_t taille = IxelGetHandleSize(h);
    const void* zero = std::memchr(data, 0, static_cast<size_t>(taille));
    const int32_t fin = zero != nullptr ? static_cast<int32_t>(static_cast<const char*>(zero) - data) : taille;
    // An 'Ongl' holds a zero-terminated name and then a two-byte dialog id. For the name "Mix" the
    // zero is at 3 and the id at 4 and 5, so 6 bytes are needed.
    const bool montre = fin + 3 <= taille && static_cast<int16_t>(Be16(reinterpret_cast<const uint8_t*>(data + fin + 1))) == dialogId;
    std::string nom(data, static_cast<size_t>(fin));
    ReleaseResource(h);
    if (!montre) continue;
    // The "?" stays when no tab set lists the tab; both ids are then -1, so no title or command is
    // taken from the bare dialog.
    Copie(out->onglet, sizeof out->onglet, "?");
    titreId = cle = -1;
    const int16_t nbJeux = CountResources(FourCC("Tong"));
    for (int16_t k = 1; k <= nbJeux; ++k) {
      Handle t = GetIndResource(FourCC("Tong"), k);
      if (t == nullptr) continue;
      const int16_t tongId = IdRessource(t);
      const auto* p = reinterpret_cast<const uint8_t*>(*t);
      const int32_t tt = IxelGetHandleSize(t);
      bool liste = false;
      if (tt >= 2)
        for (int32_t n = 0; n < Be16(p) && 2 + 2 * n + 2 <= tt; ++n)
          if (static_cast<int16_t>(Be16(p + 2 + 2 * n)) == ongletId) liste = true;
      ReleaseResource(t);
      if (!liste) continue;
      // The tab name is one field of the blank-separated {A} tag, so its blanks become
      // underscores.
      for (char& c : nom)
        if (c == ' ') c = '_';
      Copie(out->onglet, sizeof out->onglet, nom.c_str());
      titreId = cle = DialogueDuJeuOnglets(tongId);
      break;
    }
    break;
  }
  char titre[256] = "???";
  if (Handle dlog = GetResource(FourCC("DLOG"), titreId)) {
    const auto* p = reinterpret_cast<const uint8_t*>(*dlog);
    const int32_t taille = IxelGetHandleSize(dlog);
    // A DLOG has 20 bytes of fixed fields before its title, whose length byte is at 20 and whose
    // text starts at 21.
    if (taille > 20 && 21 + p[20] <= taille) {
      std::string t(reinterpret_cast<const char*>(p + 21), p[20]);
      TexteMacRoman(t.c_str(), titre, sizeof titre);
    }
    ReleaseResource(dlog);
  }
  ItemMenu commande{};
  const bool trouvee = LigneDialogue(cle, &commande);
  const ItemMenu* ligne = trouvee ? &commande : nullptr;
  // Menu 0 means a palette: the item is read from the windows menu for its name, and the command
  // stays -1.
  if (ligne != nullptr && ligne->menu == 0) {
    char palette[256] = "";
    if (MenuRef m = GetMenuHandle(kMenuFenetres)) GetMenuItemText(m, ligne->item, palette, sizeof palette);
    Formate(out->chemin, sizeof out->chemin, "Palette \"%s\">%s", palette, titre);
    Formate(out->description, sizeof out->description, "%s \r%s \"%s\"\r", palette, Etiquette(2), titre);
  } else if (ligne != nullptr) {
    out->commande = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(ligne->menu)) << 16) |
                                         static_cast<uint16_t>(ligne->item));
    if (const CommandeIndexee* c = CommandeDe(out->commande)) {
      Copie(out->chemin, sizeof out->chemin, c->chemin);
      Formate(out->description, sizeof out->description, "%s \"%s\"\r", Etiquette(1), c->chemin);
      const size_t n = std::strlen(out->description);
      if (c->raccourci[0] != 0)
        Formate(out->description + n, sizeof out->description - n, "%s: \"%s\"\r", Etiquette(8), c->raccourci);
    }
  } else {
    Copie(out->chemin, sizeof out->chemin, titre);
    Formate(out->description, sizeof out->description, "%s \"%s\"\r", Etiquette(2), titre);
  }
  if (out->onglet[0] != 0) {
    const size_t n = std::strlen(out->chemin);
    Formate(out->chemin + n, sizeof out->chemin - n, ">%s", out->onglet);
    const size_t d = std::strlen(out->description);
    Formate(out->description + d, sizeof out->description - d, "%s \"%s\" ", Etiquette(4), out->onglet);
  } else {
    // Filled only after the path and description are done, so that the {A} tag keeps its number of
    // fields without the placeholder showing in the text.
    Copie(out->onglet, sizeof out->onglet, "????");
  }
  int16_t reponseDialogue = 0, reponseItem = 0;
  // These two dialogs refer to an item of another dialog: its text closes the path and
  // description, and its numbers fill the last two fields of the {A} tag.
  if (cle == 1130) reponseDialogue = 1065, reponseItem = 16;
  if (cle == 1140) reponseDialogue = 1005, reponseItem = 25;
  if (reponseDialogue != 0) {
    char texte[256];
    TexteItemDitl(reponseDialogue, reponseItem, texte, sizeof texte);
    const size_t n = std::strlen(out->chemin);
    Formate(out->chemin + n, sizeof out->chemin - n, ">%s", texte);
    const size_t d = std::strlen(out->description);
    Formate(out->description + d, sizeof out->description - d, "%s: %s", Etiquette(3), texte);
    out->dialogueReponse = reponseDialogue;
    out->itemReponse = reponseItem;
  }
}

int16_t ConstruitIndexInterface(int32_t* size) {
  if (size != nullptr) *size = 0;
  EtatIndexInterface etat;
  for (int16_t i = 1; i <= 10; ++i) ChaineBrute(kListeEtiquettesAide, i, etat.etiquettes[i]);
  const int16_t slot = CreeFichierTemporaire("Interface", 0);
  if (slot == 0) return 0;
  // Set once the labels are loaded and the slot exists, so the early return above leaves no
  // pointer behind.
  gIndex = &etat;
  IndexeTutoriels(slot, etat.etiquettes[6], etat.etiquettes[5]);
  EcritIndexAide(slot, "{N}");
  for (int16_t menu : {1000, 1001, 1002, 1004, 1003, 1012, 1007, 1005, 1009, 1006, 1010, 1011})
    IndexeMenu(slot, "", menu);
  EcritIndexAide(slot, "{N}{A}");
  const int16_t nbDitl = CountResources(FourCC("DITL"));
  for (int16_t i = 1; i <= nbDitl; ++i) {
    Handle ditl = GetIndResource(FourCC("DITL"), i);
    if (ditl == nullptr) continue;
    IndexeDitl(slot, IdRessource(ditl), ditl);
  }
  for (const ListeIndexee& l : kListes) {
    if (l.forme == 's') IndexeListeSimple(slot, l.liste, l.a, l.b);
    if (l.forme == 'p') IndexeListePopup(slot, l.liste, l.a, l.b, l.c);
    if (l.forme == 'a') IndexeListeAvecAide(slot, l.liste, l.a, l.b, l.c);
  }
  IndexeRaccourcis(slot, etat.etiquettes[8], etat.etiquettes[10]);
  IndexeSonsBanque(slot);
  const char zero = 0;
  // The closing zero counts in the size returned.
  EcritFichierTemporaire(&zero, 1, 1, slot);
  gIndex = nullptr;
  if (size != nullptr) *size = TailleFichierTemporaire(slot);
  return slot;
}

unsigned char LitCarHTML(CurseurHTML* c) {
  if (c == nullptr || c->p >= c->fin) return 0;
  const unsigned char b = static_cast<unsigned char>(*c->p++);
  if (b == '&') {
    char nom[256];
    int32_t n = 0;
    const char* q = c->p;
    // The name is read up to the semicolon: "&eacute;" hands "eacute" to the decoder. If the text
    // ends or 254 bytes pass first, what was read is decoded. When a blank comes first the cursor
    // has moved past the ampersand only, so the next calls return the letters after it.
    while (q < c->fin && n < 254) {
      const unsigned char x = static_cast<unsigned char>(*q);
      if (x == ';') {
        nom[n] = 0;
        c->p = q + 1;
        return DecodeEntiteHTML(nom);
      }
      if (x <= ' ') return '&';  // a blank first: the ampersand stands for itself
      nom[n++] = static_cast<char>(x);
      ++q;
    }
    nom[n] = 0;
    c->p = q;
    return DecodeEntiteHTML(nom);
  }
  // In the Windows character set 0x84, 0x93 and 0x94 are curly double quotes, flattened here to
  // the plain one, and 0x95 is the bullet, which is 0xA5 in MacRoman.
  if (b == 0x84 || b == 0x93 || b == 0x94) return '"';
  if (b == 0x95) return 0xA5;
  if (b >= 0x80) return UnicharToMacRoman(WindowsCharToUnichar(b));
  return b;
}

void ConvertitCorpsHTML(const char* body, char* out, int32_t size, int32_t* length) {
  // length works both ways: it gives the position where writing starts, so text can be appended,
  // and receives the position after the last character, terminator not counted.
  int32_t n = length != nullptr ? *length : 0;
  CurseurHTML c{body, body + std::strlen(body)};
  unsigned char precedent = 0;
  auto ecrit = [&](unsigned char x) {
    // One place is kept for the terminator; characters beyond that are dropped while the reading
    // goes on.
    if (n < size - 1) out[n++] = static_cast<char>(x);
  };
  while (c.p < c.fin) {
    unsigned char x = LitCarHTML(&c);
    if (x == 0) break;
    if (x == '<') {
      char balise[254];
      int32_t k = 0;
      while (c.p < c.fin && *c.p != '>') {
        const char t = *c.p++;
        if (k < 253) balise[k++] = t;
      }
      if (c.p < c.fin) ++c.p;
      balise[k] = 0;
      // Only tags starting with BR leave something, a carriage return; the others vanish.
      if (k >= 2 && CharToUpperNoAccent(static_cast<unsigned char>(balise[0])) == 'B' &&
          CharToUpperNoAccent(static_cast<unsigned char>(balise[1])) == 'R')
        ecrit('\r');
      continue;
    }
    if (x < 32) x = ' ';
    // Runs of blanks shrink to one. A break does not touch precedent, so "a <br> b" becomes "a ",
    // a return and "b", without the blank after the break.
    if (x == ' ' && precedent == ' ') continue;
    precedent = x;
    ecrit(x);
  }
  if (n < size) out[n] = 0;
  if (length != nullptr) *length = n;
}

int16_t ConstruitIndexManuelDe(const char* path, int32_t* size) {
  if (size != nullptr) *size = 0;
  FILE* f = OpenFileByPath(path, "rb");
  if (f == nullptr) return 0;
  const int16_t slot = CreeFichierTemporaire("Manuel", 0);
  // The buffer is asked for only when the slot exists, so the one null test covers both failures.
  char* tampon = slot != 0 ? IxelNewPtr(kTailleBlocIndexAide, FourCC("hidx")) : nullptr;
  if (tampon == nullptr) {
    std::fclose(f);
    if (slot != 0) TempDispose(slot);
    return 0;
  }
  int32_t plein = 0;
  auto ecrit = [&](const char* data, int32_t n) {
    while (n > 0) {
      // A piece that does not fit flushes the block first. After that either the whole piece fits
      // or the block is empty and takes one full block of it, so the copy never passes the end;
      // longer pieces go round again.
      if (plein + n > kTailleBlocIndexAide) {
        EcritFichierTemporaire(tampon, 1, plein, slot);
        plein = 0;
      }
      const int32_t part = n < kTailleBlocIndexAide ? n : kTailleBlocIndexAide;
      std::memcpy(tampon + plein, data, static_cast<size_t>(part));
      plein += part;
      data += part;
      n -= part;
    }
  };
  char titre[kTailleTitrePageImprimable];
  char nom[kTailleNomPageImprimable];
  while (char* corps = LitPageImprimable(f, titre, nom)) {
    TrimSpaces(nom);
    const char* point = std::strrchr(nom, '.');
    // Pages named .txt are left out of the index, yet their body still has to be freed.
    if (point != nullptr && StrCompareNoCaseNoAccent(point, ".txt", 5) == 0) {
      IxelDisposePtr(corps);
      continue;
    }
    int32_t n = 0;
    char* mac = static_cast<char*>(ConvertTextEncoding(titre, 0, static_cast<int32_t>(std::strlen(titre)),
                                                       kCharsetHTML, kCharsetMacRoman, &n));
    // If the conversion fails, the title goes in as it was read.
    std::string t = mac != nullptr ? std::string(mac, static_cast<size_t>(n)) : std::string(titre);
    if (mac != nullptr) ReleaseConvertedString(mac);
    std::string enTete = "{T" + t + "}{N" + nom + "}";
    ecrit(enTete.data(), static_cast<int32_t>(enTete.size()));
    const int32_t longueur = static_cast<int32_t>(std::strlen(corps));
    // Every character written uses up at least one byte of the body, so the body's length plus the
    // terminator is always enough room.
    std::string texte(static_cast<size_t>(longueur) + 1, '\0');
    int32_t pris = 0;
    ConvertitCorpsHTML(corps, texte.data(), longueur + 1, &pris);
    ecrit(texte.data(), pris);
    ecrit("{E}", 3);
    IxelDisposePtr(corps);
  }
  ecrit("", 1);
  // The last partial block has to be written before the size is taken.
  if (plein > 0) EcritFichierTemporaire(tampon, 1, plein, slot);
  IxelDisposePtr(tampon);
  std::fclose(f);
  if (size != nullptr) *size = TailleFichierTemporaire(slot);
  return slot;
}

int16_t ConstruitIndexManuel(int32_t* size) {
  char chemin[kTailleCheminAide];
  CheminPageAide(LangueProgramme, "printable.htm", chemin);
  int16_t slot = ConstruitIndexManuelDe(chemin, size);
  if (slot != 0) return slot;
  // The second try takes another page file in language 1 whatever the program's language, and the
  // warning names this last path only.
  CheminPageAide(1, "xmlprintable.htm", chemin);
  slot = ConstruitIndexManuelDe(chemin, size);
  if (slot != 0) return slot;
  char texte[kTailleCheminAide + 32];
  Formate(texte, sizeof texte, "File '%s' not found", chemin);
  Avertissement(nullptr, 0, texte);
  if (size != nullptr) *size = 0;
  return 0;
}

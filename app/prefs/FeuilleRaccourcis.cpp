// The shortcut listings: the help-search section and the printed reference sheet.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/prefs/RaccourcisClavier.h"
#include "app/shell/Menus.h"
#include "dialogs/printing/Impression.h"
#include "engine/chords/Chords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/language/Messages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "toolkit/drawing/IxelByteOrder.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringLists.h"

namespace {

constexpr int16_t kMessageTitre = 300;
constexpr int16_t kTaillePolice = 10;         // points

struct EtatFeuille {
  PageSetup setup{};
};

EtatFeuille gFeuille;
EtatFeuille& Feuille() { return gFeuille; }

// A command can have several entries; the one with the lowest index wins, and null means that no
// entry holds the command.
const ToucheClavier* PremiereEntree(int32_t command) {
  for (int16_t i = 0; i < NbRaccourcis(); ++i)
    if (GetRaccourci(i)->commande == command) return GetRaccourci(i);
  return nullptr;
}

void Ajoute(Handle target, const std::string& text) {
  const int32_t n = IxelGetHandleSize(target);
  IxelSetHandleSize(target, n + static_cast<int32_t>(text.size()));
  // Growing the handle can fail, so its size is read again and the text is dropped when there is
  // no room. The block may also move, so *target is read only after the resize.
  if (IxelGetHandleSize(target) == n + static_cast<int32_t>(text.size()))
    std::memcpy(*target + n, text.data(), text.size());
}

// One line of the sheet: the title, a heading, a "MENUS" heading that starts a page, or a
// name with its key text.
struct Ligne {
  enum Genre : uint8_t { kTitre, kEntete, kEntetePage, kCommande } genre;
  std::string nom, touche;
};

std::vector<Ligne> LignesFeuille() {
  std::vector<Ligne> lignes;
  lignes.push_back({Ligne::kTitre, GetChaineMessage(kMessageTitre), ""});
  int16_t n = 0;
  const int16_t* liste = ListeCommandesRaccourcis(&n);
  std::string entete;
  for (int16_t i = 0; i < n; ++i) {
    char nom[256], touche[64];
    NomCommandeTouche(liste[i], nom, touche);
    if (nom[0] == '@') {
      // Held back for now: a second heading before any command with a key replaces this one, and
      // one still pending after the loop is never listed.
      entete = nom + 1;
      continue;
    }
    if (touche[0] == 0) continue;
    // A heading shows only above a command it heads.
    if (!entete.empty()) lignes.push_back({Ligne::kEntete, entete, ""});
    entete.clear();
    lignes.push_back({Ligne::kCommande, nom, touche});
  }
  // Commands 12 to 119 (108 + 11) are tried as notes, lowest first, and those without a shortcut
  // are skipped.
  for (int32_t octave = 12; octave <= 108; octave += 12)
    for (int32_t note = 0; note < 12; ++note) {
      const ToucheClavier* t = PremiereEntree(octave + note);
      if (t == nullptr) continue;
      char nom[64] = "", touche[64];
      NomDeNote(octave + note, 0, -1, nom);
      TexteToucheRaccourci(*t, touche);
      lignes.push_back({Ligne::kCommande, nom, touche});
    }
  bool menus = false;
  char touche[32], item[256];
  for (int16_t r = 0; r < kNbRaccourcis; ++r) {
    if (!DecritRaccourciMenu(r, touche, item) || item[0] == 0) continue;
    if (!menus) lignes.push_back({Ligne::kEntetePage, "MENUS", ""});
    menus = true;
    lignes.push_back({Ligne::kCommande, item, touche});
  }
  return lignes;
}

// Where each line goes: its page (from 1), column (0 or 1) and row.
struct Place {
  int16_t page, colonne, rang;
};

// Moves to the next column only when a line needs it, so a column that ends exactly full adds no
// empty page. With rangs = 3, a title and a command take rows 0 and 1; a heading would then get
// row 2, the last, so it opens column 1 at row 0.
std::vector<Place> PlaceLignes(const std::vector<Ligne>& lignes, int32_t rangs) {
  std::vector<Place> places(lignes.size());
  int16_t page = 1, colonne = 0, rang = 0;
  const auto suivante = [&] {
    rang = 0;
    if (++colonne == 2) colonne = 0, ++page;
  };
  for (size_t i = 0; i < lignes.size(); ++i) {
    // When the position is already the top of a page's left column, no page is added, which avoids
    // a blank one.
    if (lignes[i].genre == Ligne::kEntetePage && (rang > 0 || colonne > 0)) {
      rang = 0, colonne = 0, ++page;
    }
    // A heading is not left alone at the foot of a column.
    const bool entete = lignes[i].genre != Ligne::kCommande && i + 1 < lignes.size();
    // Without the rang > 0 test, a heading in a one-row column would skip an empty column and gain
    // nothing.
    if (rang >= rangs || (entete && rang + 1 >= rangs && rang > 0)) suivante();
    places[i] = {page, colonne, rang++};
  }
  return places;
}

// The printed part of the page in output dots: the paper less the setup's margins (tenths
// of a millimetre).
Rect RectanglePage(const PageSetup* setup, const InfoPapier* paper) {
  Rect r = paper->paper;
  const int32_t rh = paper->resolutionH > 0 ? paper->resolutionH : 72;
  const int32_t rv = paper->resolutionV > 0 ? paper->resolutionV : 72;
  if (setup != nullptr) {
    // 254 tenths of a millimetre make an inch: a margin of 127 at 300 dots per inch moves the edge
    // by 127 * 300 / 254 = 150 dots.
    r.left = static_cast<int16_t>(r.left + setup->LeftMargin * rh / 254);
    r.right = static_cast<int16_t>(r.right - setup->RightMargin * rh / 254);
    r.top = static_cast<int16_t>(r.top + setup->TopMargin * rv / 254);
    r.bottom = static_cast<int16_t>(r.bottom - setup->BottomMargin * rv / 254);
  }
  return r;
}

// Draws whole dashes only, 8 dots long and 16 apart. From 100 to 130 they start at 100 and 116;
// one at 132 would end at 140, past the limit. Nothing is drawn when fewer than 8 dots are free.
void Tirets(int16_t de, int16_t a, int16_t v) {
  for (int16_t h = de; h + 8 <= a; h = static_cast<int16_t>(h + 16)) {
    MoveTo(h, v);
    LineTo(static_cast<int16_t>(h + 8), v);
  }
}

}  // namespace

// keyText needs room for 64 bytes. A negative clavier means there is no computer key: the MIDI
// number is shown instead, or the text stays empty when that is 0 too.
void TexteToucheRaccourci(const ToucheClavier& t, char* keyText) {
  keyText[0] = 0;
  if (t.clavier < 0) {
    if (t.midi != 0) std::snprintf(keyText, 64, "MIDI %d", t.midi);
    return;
  }
  char nom[32] = "";
  GetKeyName(t.clavier, nom);
  std::snprintf(keyText, 64, "%s%s%s%s", (t.modifiers & cmdKey) ? "Ctrl+" : "",
                (t.modifiers & shiftKey) ? "Shift+" : "", (t.modifiers & optionKey) ? "Alt+" : "", nom);
}

// Appends to what target already holds. Unlike the printed sheet, it also lists commands without a
// key, using noKey as their text.
void DecritRaccourcis(Handle target, const char* label, const char* noKey) {
  if (target == nullptr) return;
  Ajoute(target, "{N}");
  int16_t n = 0;
  const int16_t* liste = ListeCommandesRaccourcis(&n);
  char entete[256] = "";
  char texte[2048];
  for (int16_t i = 0; i < n; ++i) {
    char nom[256], touche[64];
    NomCommandeTouche(liste[i], nom, touche);
    ConvertitChaineExterne(nom);
    ConvertitChaineExterne(touche);
    if (nom[0] == '@') {
      // A heading makes no record of its own; it is repeated in the record of each command that
      // follows, until the next heading.
      std::snprintf(entete, sizeof entete, "%s", nom + 1);
      continue;
    }
    if (touche[0] != 0)
      std::snprintf(texte, sizeof texte, "{A-9998}{T%s}%s\r\"%s\"\r%s: '%s'{E}", nom, entete, nom, label, touche);
    else
      std::snprintf(texte, sizeof texte, "{A-9998}{T%s}%s\r\"%s\"\r%s{E}", nom, entete, nom, noKey);
    Ajoute(target, texte);
  }
  char touche[32], item[256];
  for (int16_t r = 0; r < kNbRaccourcis; ++r) {
    if (!DecritRaccourciMenu(r, touche, item) || item[0] == 0) continue;
    ConvertitChaineExterne(item);
    std::snprintf(texte, sizeof texte, "{A-9998}{T%s}\"%s\"\r%s: '%s'{E}", item, item, label, touche);
    Ajoute(target, texte);
  }
}

// The sheet's page setup is asked for in the page options dialog first, unless the preview
// shows before printing; Cancel there prints nothing.
bool ImprimeRaccourcis() {
  PageSetup* setup = &Feuille().setup;
  // The negated comparison is also true for a NaN Scale, so that is initialised as well.
  if (!(setup->Scale >= 0.1f)) InitReglagesPage(setup, 5);
  if (!ReglagesGeneraux().ModeAppercu && !DialogueMiseEnPage(nullptr, setup, 1, 0)) return false;
  return DoPrint(nullptr, nullptr, DessinePageRaccourcis, GetPageSetupRaccourcis, nullptr, nullptr, nullptr, 0);
}

// Returns the next page number while pages remain, and minus the page count after the last: a
// three-page sheet gives 2, 3, then -3. Index 9999 only counts and draws nothing; 0 means no page
// could be drawn. Lines and places are rebuilt at each call, so page breaks agree only while the
// shortcuts, setup and paper stay the same.
int32_t DessinePageRaccourcis(DocumentPartition*, PageSetup* setup, void*, int16_t index, int16_t, int16_t,
                              const InfoPapier* paper) {
  if (paper == nullptr) return 0;
  const Rect page = RectanglePage(setup, paper);
  const int32_t resolution = paper->resolutionV > 0 ? paper->resolutionV : 72;
  // At 300 dots per inch, 10 points give 41 dots, and the line spacing below becomes 61.
  const int16_t taille = static_cast<int16_t>(kTaillePolice * resolution / 72);
  const int16_t interligne = static_cast<int16_t>(taille * 3 / 2);
  const int32_t rangs = interligne > 0 ? (page.bottom - page.top) / interligne : 0;
  if (rangs <= 0 || page.right - page.left < 4 * taille) return 0;
  const std::vector<Ligne> lignes = LignesFeuille();
  const std::vector<Place> places = PlaceLignes(lignes, rangs);
  // Pages only grow along the list, so the last line's page is the page count.
  const int16_t pages = places.empty() ? 1 : places.back().page;
  if (index == 9999) return -pages;
  if (index < 1 || index > pages) return 0;
  const int16_t gouttiere = taille * 2;
  const int16_t largeur = static_cast<int16_t>((page.right - page.left - gouttiere) / 2);
  TextFont(0);
  TextSize(taille);
  ForeColor(33);
  PenNormal();
  for (size_t i = 0; i < lignes.size(); ++i) {
    const Place& p = places[i];
    if (p.page != index) continue;
    const Ligne& l = lignes[i];
    const int16_t gauche = static_cast<int16_t>(page.left + p.colonne * (largeur + gouttiere));
    const int16_t droite = static_cast<int16_t>(gauche + largeur);
    // This is the baseline, one spacing below the top of the row, so the last row's baseline still
    // falls within the page.
    const int16_t v = static_cast<int16_t>(page.top + (p.rang + 1) * interligne);
    TextFace(l.genre == Ligne::kCommande ? 0 : 1);
    const bool dessin = l.genre == Ligne::kCommande && l.nom.size() == 3 && l.nom[0] == '%' &&
                        (l.nom[1] == 'F' || l.nom[1] == 'C');
    int16_t finNom = 0;
    if (dessin) {
      // A drum symbol or a colour box in place of the name.
      const Rect cellule{static_cast<int16_t>(v - interligne + taille / 4), gauche, static_cast<int16_t>(v + taille / 4),
                         static_cast<int16_t>(gauche + 3 * taille)};
      DessineNomCommande(l.nom.c_str(), &cellule, 0);
      // Set again so that the key text and later lines don't depend on what DessineNomCommande
      // leaves behind.
      TextFont(0);
      TextSize(taille);
      ForeColor(33);
      finNom = static_cast<int16_t>(gauche + 3 * taille + taille / 2);
    } else {
      MoveToDrawCString(gauche, v, l.nom.c_str());
      finNom = static_cast<int16_t>(gauche + CStringWidth(l.nom.c_str()) + taille / 2);
    }
    if (l.genre != Ligne::kCommande) continue;
    // The key text is right-aligned by its measured width, so font, size and face must be set
    // before this point.
    const int16_t debutTouche = static_cast<int16_t>(droite - CStringWidth(l.touche.c_str()));
    MoveToDrawCString(debutTouche, v, l.touche.c_str());
    Tirets(finNom, static_cast<int16_t>(debutTouche - taille / 2), static_cast<int16_t>(v - taille / 4));
  }
  TextFace(0);
  return index < pages ? index + 1 : -pages;
}

// Drops any setup changes made since the program started.
void ResetFeuilleRaccourcis() { Feuille() = EtatFeuille{}; }

// Checks Scale itself, so the setup is usable even if ImprimeRaccourcis has not run. The caller
// gets the shared record, not a copy.
PageSetup* GetPageSetupRaccourcis(DocumentPartition*, int16_t) {
  PageSetup* setup = &Feuille().setup;
  if (!(setup->Scale >= 0.1f)) InitReglagesPage(setup, 5);
  return setup;
}

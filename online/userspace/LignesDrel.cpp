/*
 * Builds the texts shown after a name in the browser's rows, and draws the list and text boxes
 * around them. InstalleLignesDrel stores the browser and the page kind in gLignesDrel and sets the
 * row callbacks, which read that state back when a row is drawn. Each row's texts come from one
 * function as a vector of parts, either drawn piece by piece or joined into one string, so both
 * forms have the same content. The comment must stay the last part, since its position decides the
 * grey colour.
 */
#include "online/userspace/LignesDrel.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/Fonds.h"
#include "engine/language/Messages.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/text/BalisesTexte.h"
#include "engine/utils/Formatage.h"
#include "online/userspace/Drel.h"
#include "online/web/TransfertWeb.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

constexpr int16_t kMsgNombreMessages = 623, kMsgEspaceVide = 613, kMsgPasDeTexteDrel = 618;

// The row callbacks receive just a row and a rectangle, so the browser and page kind they need are
// kept here. The pointer is borrowed: nothing here disposes the browser.
struct EtatLignesDrel {
  const NavigateurFichiers* navigateur = nullptr;
  bool messages = false;
};
EtatLignesDrel gLignesDrel;

void ResetLignesDrel() { gLignesDrel = {}; }
[[maybe_unused]] const bool kLignesDrelReset = RegisterStateReset(StateLayer::kUpper, ResetLignesDrel);

void CouleurGriseDrel() {
  const RGBColor gris{32768, 32768, 32768};
  RGBForeColor(&gris);
}

// Draws a part 8 pixels after the previous one; the rectangle's left moves past it.
void PartieLigneDrel(Rect* r, const std::string& texte, bool gris) {
  // An empty part takes no room, not even the 8 pixel gap, and drawing stops once the row's width
  // is used up.
  if (texte.empty() || r->left >= r->right) return;
  r->left = static_cast<int16_t>(r->left + 8);
  if (gris) CouleurGriseDrel();
  DessineTexteAjuste(0, texte.c_str(), r, true);
  r->left = static_cast<int16_t>(r->left + LargeurTexteInterface(texte.c_str()));
  ForeColor(kBlackColor);
}

std::string TexteTailleDrel(int64_t octets) {
  char valeur[64], unite[32];
  FormatByteSize(valeur, sizeof valeur, unite, sizeof unite, static_cast<float>(octets));
  return unite[0] ? std::string(valeur) + " " + unite : std::string(valeur);
}

// The shown name already holds the extension.
void SansSuffixeDrel(const Rect*, const char*) {}

// Local time, month first for language 1 and day first otherwise. tm_mon counts from 0 and tm_year
// from 1900, hence the additions: tm_mon 0 on the 9th at 7:05 begins "1/9" or "9/1" and ends
// "7:05".
std::string DateMessageDrel(int64_t unix, int16_t langue) {
  const std::time_t t = static_cast<std::time_t>(unix);
  std::tm j{};
  localtime_r(&t, &j);
  char s[64];
  if (langue == 1)
    std::snprintf(s, sizeof s, "%d/%d/%d %d:%02d", j.tm_mon + 1, j.tm_mday, j.tm_year + 1900, j.tm_hour, j.tm_min);
  else
    std::snprintf(s, sizeof s, "%d/%d/%d %d:%02d", j.tm_mday, j.tm_mon + 1, j.tm_year + 1900, j.tm_hour, j.tm_min);
  return s;
}

int32_t NombreMessagesDrel(const NavigateurFichiers* b, int16_t folderId) {
  int32_t n = 0;
  for (int16_t i = 0; i < b->nbEntrees; i++)
    n += (reinterpret_cast<const EntreeNavigateur*>(*b->entrees) + i)->dossier == folderId ? 1 : 0;
  return n;
}

// The parts after a row's name; the last is the comment (drawn grey).
std::vector<std::string> PartiesEntreeDrel(const EntreeNavigateur* e, bool messages, int16_t langue) {
  std::vector<std::string> p;
  if (messages) {
    // A message without a name shows the current user in brackets. The empty string in the other
    // case keeps the part's place in the vector.
    p.push_back(e->nom[0] == 0 ? std::string("[") + DrelCurrentUser() + "]" : std::string());
    p.push_back(DateMessageDrel(e->date, langue));
  } else {
    char date[128] = "";
    FormatDateTime(static_cast<uint32_t>(e->date), date, sizeof date, langue);
    p.push_back(TexteTailleDrel(e->taille));
    p.push_back(date);
  }
  p.push_back(CommentaireLigneDrel(e->bloc));
  return p;
}

std::vector<std::string> PartiesDossierDrel(const NavigateurFichiers* b, const DossierNavigateur* d, bool messages) {
  std::vector<std::string> p;
  if (messages) {
    const int32_t n = NombreMessagesDrel(b, d->id);
    p.push_back(n > 0 ? RemplitTexteRessource(GetChaineMessage(kMsgNombreMessages), {std::to_string(n)}) : "");
  } else {
    int32_t n = 0;
    int64_t taille = 0;
    CompteFichiersDossierNavigateur(b, d, &n, &taille);
    char compte[128];
    FormatCountFirstKind(n, compte, sizeof compte);
    // A folder without files shows just a zero size between the parentheses, without a count.
    const std::string dedans = n > 0 ? std::string(compte) + " " + TexteTailleDrel(taille) : TexteTailleDrel(0);
    p.push_back("(" + dedans + ")");
  }
  p.push_back(CommentaireLigneDrel(d->bloc));
  return p;
}

std::string JointPartiesDrel(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& s : parts) {
    if (s.empty()) continue;
    if (!out.empty()) out += ' ';
    out += s;
  }
  return out;
}

void DessinePartiesDrel(const std::vector<std::string>& parts, const Rect* row, bool premiereGrasse) {
  Rect r = *row;
  for (size_t i = 0; i < parts.size(); i++) {
    TextFace(i == 0 && premiereGrasse ? 1 : 0);
    // The comment is recognised by being last, so an empty one must stay in the vector; if it were
    // dropped, the date or count before it would turn grey.
    PartieLigneDrel(&r, parts[i], i + 1 == parts.size());
  }
  TextFace(0);
}

void LigneEntreeDrel(const EntreeNavigateur* e, const Rect* row) {
  TextSize(8);
  DessinePartiesDrel(PartiesEntreeDrel(e, gLignesDrel.messages, LangueProgramme), row, gLignesDrel.messages);
}

void LigneDossierDrel(const DossierNavigateur* d, const Rect* row) {
  if (gLignesDrel.navigateur == nullptr) return;
  DessinePartiesDrel(PartiesDossierDrel(gLignesDrel.navigateur, d, gLignesDrel.messages), row, false);
}

// A message of the pages in its box, dark grey (light grey in dark mode).
}  // namespace

void DessineListeDrel(DialogPtr d, int16_t item) {
  const NavigateurFichiers* b = gLignesDrel.navigateur;
  if (b == nullptr || b->liste == nullptr) return;
  DessineListe(d, b->liste);
  if (gLignesDrel.messages || NbLignesListe(b->liste) > 0) return;
  // An empty space: message 613 in a box inset into the list, 80 pixels lower.
  Rect r{};
  GetItemRect(d, item, &r);
  InsetRect(&r, 8, 8);
  r.top = static_cast<int16_t>(r.top + 80);
  DessineMessageBoiteDrel(kMsgEspaceVide, &r, 1);
}

void DessineBoiteTexteDrel(DialogPtr d, int16_t item) {
  const NavigateurFichiers* b = gLignesDrel.navigateur;
  Rect r{};
  GetItemRect(d, item, &r);
  EraseRect(&r);
  FrameRect(&r);
  // Without a browser, -1 fails both tests below and the box shows message 618.
  const int16_t id = b ? GetSelectionNavigateur(b) : static_cast<int16_t>(-1);
  const char* texte = nullptr;
  EntreeNavigateur e{};
  DossierNavigateur f{};
  // Row ids from kIdLigneDossier up are folders: the id minus that base is a folder id, which
  // still has to be turned into an index. Ids from 0 up to that base are entries.
  if (id >= kIdLigneDossier && GetDossierNavigateur(b, IndexDossierNavigateur(b, static_cast<int16_t>(id - kIdLigneDossier)), &f))
    texte = f.bloc;
  else if (id >= 0 && id < kIdLigneDossier && GetEntreeNavigateur(b, id, &e))
    texte = e.bloc;
  InsetRect(&r, 4, 4);
  if (texte != nullptr && texte[0] != 0) {
    DessineTexteBalise(texte, &r);
    return;
  }
  DessineMessageBoiteDrel(kMsgPasDeTexteDrel, &r, 0);
}

void DessineMessageBoiteDrel(int16_t message, const Rect* r, int16_t just) {
  MetFondDialogue();
  // The factor 257 repeats an 8-bit grey in both bytes of a 16-bit channel: 208 gives 53456
  // (0xD0D0) and 16 gives 4112 (0x1010).
  const uint16_t c = IsDarkMode() ? 208 * 257 : 16 * 257;
  const RGBColor couleur{c, c, c};
  RGBForeColor(&couleur);
  const char* texte = GetChaineMessage(message);
  TETextBoxUTF8(texte, static_cast<int32_t>(std::strlen(texte)), r, just);
  ForeColor(kBlackColor);
}

// Null forgets the browser, after which the list and the folder texts draw nothing.
void InstalleLignesDrel(NavigateurFichiers* b, bool messages) {
  gLignesDrel.navigateur = b;
  gLignesDrel.messages = messages;
  if (b == nullptr) return;
  b->extraEntree = LigneEntreeDrel;
  b->extraDossier = LigneDossierDrel;
  if (!messages) b->nomEntree = SansSuffixeDrel;
}

// Copies what stands outside the brackets and counts their nesting, so "[b]Valse[/b] lente" gives
// "Valse lente". A "]" with no open bracket is kept as text, while an unclosed "[" drops
// everything after it. Line ends become spaces because a row is a single line; null gives "".
std::string CommentaireLigneDrel(const char* markup) {
  std::string out;
  int profondeur = 0;
  for (const char* c = markup ? markup : ""; *c && out.size() < 127; ++c) {
    if (*c == '[') {
      profondeur++;
    } else if (*c == ']' && profondeur > 0) {
      profondeur--;
    } else if (profondeur == 0) {
      out += (*c == '\r' || *c == '\n') ? ' ' : *c;
    }
  }
  return out;
}

std::string TexteLigneDossierDrel(const NavigateurFichiers* b, const DossierNavigateur* d, bool messages) {
  return JointPartiesDrel(PartiesDossierDrel(b, d, messages));
}

std::string TexteLigneEntreeDrel(const EntreeNavigateur* e, bool messages, int16_t langue) {
  return JointPartiesDrel(PartiesEntreeDrel(e, messages, langue));
}

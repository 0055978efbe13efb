// The instrument dialog's sound browser: the categories and sounds of the sound base (bank
// mode), and the folders and sound files of the user's sounds (file mode).
#include "engine/dialogs/instruments/DialogueInstrument.h"
#include "engine/dialogs/instruments/DialogueInstrumentInterne.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/drawing/Drawing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/hooks/Hooks.h"
#include "engine/instruments/Instruments.h"
#include "engine/language/Language.h"
#include "engine/paths/Paths.h"
#include "engine/samples/Samples.h"
#include "engine/score/Score.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/files/FichierSonInstrument.h"
#include "engine/paths/Dossiers.h"
#include "engine/samples/BaseSons.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace dialogueinstrument {

// ---- The sound browser (bank mode) ------------------------------------------------------

bool ThemeSombre() { return IsDarkMode(); }

// A row partly below the view is not drawn over the items under the list.
bool DansVue(ListHandle list, const Rect* rect) {
  const Rect& vue = (*list)->viewRect;
  return rect->top >= vue.top && rect->bottom <= vue.bottom;
}

// Widens each 8-bit channel of 0xRRGGBB to 16 bits. Multiplying by 257 repeats the byte, so 0x80
// becomes 0x8080 and 0xFF reaches the full 0xFFFF, which a shift by 8 would miss.
RGBColor Couleur24(uint32_t v) {
  return RGBColor{static_cast<uint16_t>(((v >> 16) & 0xFF) * 257), static_cast<uint16_t>(((v >> 8) & 0xFF) * 257),
                  static_cast<uint16_t>((v & 0xFF) * 257)};
}

int16_t TypeBaseCourante() { return TypeBase(GetSoundBaseName()); }

// Rows of the sound list: the entry kind's colour, 388 for a large sound set, 389 with a base
// of kind 7 for pitched entries and entries with a bank name.
void DessineLigneSon(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle list) {
  if ((message != kListDraw && message != kListHilite) || list == nullptr || rect == nullptr) return;
  if (!DansVue(list, rect)) return;
  // Both early returns come before this save, so each saved font state meets its restore at the
  // end. A return added further down must restore it too.
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  DessineCelluleListe(list, cell, selected);
  const int16_t row = static_cast<int16_t>(cell & 0xFFFF);
  const SoundBaseEntry* entree = GetEntreeIndex(EntreeLigneSon(row));
  StyleLigne style = entree != nullptr ? StyleLigneSon(*entree, ThemeSombre(), TypeBaseCourante()) : StyleLigne{};
  char brut[256] = "";
  GetListeCelluleTexte(list, cell, brut);
  const char* texte = brut;
  // A sound file's row: "?", its description flag, its layers flag, its name.
  if (entree == nullptr && brut[0] == '?' && brut[1] != 0 && brut[2] != 0) {
    // For "?10Flute", brut[1] is '1' and brut[2] is '0': the info icon shows with a base of kind
    // 7, the large-set icon does not, and the text starts at offset 3 with "Flute".
    style.couleur = ThemeSombre() ? 0xFFFFFFu : 0u;
    style.info = brut[1] == '1' && TypeBaseCourante() == 7;
    style.grandJeu = brut[2] == '1';
    texte = brut + 3;
  }
  const RGBColor c = Couleur24(style.couleur);
  RGBForeColor(&c);
  Rect r = *rect;
  OffsetRect(&r, 4, 0);
  r.right = static_cast<int16_t>(r.right - 2 * 14);
  DessineTexteCoupe(texte, &r);
  Rect icone{static_cast<int16_t>(rect->top + (rect->bottom - rect->top - 12) / 2), static_cast<int16_t>(rect->right - 14), 0, 0};
  icone.bottom = static_cast<int16_t>(icone.top + 12);
  icone.right = static_cast<int16_t>(icone.left + 12);
  if (style.info) DessinePicture(&icone, kIconeInfo, true);
  // The second icon slot is fixed, so the large-set icon keeps its column even when no info icon
  // was drawn.
  OffsetRect(&icone, -14, 0);
  if (style.grandJeu) DessinePicture(&icone, kIconeGrandJeu, true);
  RestaurePoliceInterface(&police);
}

// Category rows: bank-declared kit categories in the second colour while the instrument is a
// drum instrument; with a base of kind 7 and a drum instrument, icon 389.
void DessineLigneCategorie(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t,
                           ListHandle list) {
  if ((message != kListDraw && message != kListHilite) || list == nullptr || rect == nullptr) return;
  if (!DansVue(list, rect)) return;
  PoliceSauvee police{};
  SauvePoliceInterface(&police);
  DessineCelluleListe(list, cell, selected);
  // modeListe is 1 only while the rows are drum categories. For the instrument families (0) and
  // the folders of file mode (-1), a row number is no category index, so no category is looked up.
  const bool batterie = E().modeListe == 1;
  const SoundCategory* cat = batterie ? GetCategorie(static_cast<int16_t>(cell & 0xFFFF)) : nullptr;
  const StyleLigne style = StyleLigneCategorie(cat, batterie, ThemeSombre(), TypeBaseCourante());
  const RGBColor c = Couleur24(style.couleur);
  RGBForeColor(&c);
  char texte[256] = "";
  GetListeCelluleTexte(list, cell, texte);
  Rect r = *rect;
  OffsetRect(&r, 4, 0);
  r.right = static_cast<int16_t>(r.right - 14);
  DessineTexteCoupe(texte, &r);
  if (style.info) {
    Rect icone{static_cast<int16_t>(rect->top + (rect->bottom - rect->top - 12) / 2), static_cast<int16_t>(rect->right - 14), 0, 0};
    icone.bottom = static_cast<int16_t>(icone.top + 12);
    icone.right = static_cast<int16_t>(icone.left + 12);
    DessinePicture(&icone, kIconeInfo, true);
  }
  RestaurePoliceInterface(&police);
}

void DessineCadreListe(DialogPtr d, int16_t item) {
  if (item == kCategories && E().categories != nullptr) DessineListe(d, E().categories);
  if (item == kSons && E().sons != nullptr) DessineListe(d, E().sons);
}

// Turns the list's drawing off and leaves it off while rows are added. Each fill must end with
// MontreListe, or the list stays undrawn. A count of 0 in LDelRow removes all the rows.
void VideListe(ListHandle l) {
  LSetDrawingMode(false, l);
  LDelRow(0, 0, l);
}

// Drawing is turned back on before the page test, so a list filled without a page still works
// later. The port is switched only for the erase, which clears what earlier rows left below a
// shorter list.
void MontreListe(ListHandle l) {
  DialogPtr d = E().page;
  LSetDrawingMode(true, l);
  if (d == nullptr) return;
  PortRecord* port = CurrentPort();
  SetPort(&d->window.port);
  BackColor(kWhiteColor);
  EraseRect(&(*l)->viewRect);
  SetPort(port);
  DessineListe(d, l);
}

// The sound the lists show: the instrument's when the index has it, else the one the bank
// offers for it.
int32_t SonCourant(const InstrumentRecord& r) {
  if (FindSoundBaseEntry(r.numero) >= 0) return r.numero;
  // The clamp keeps the narrowing to int16_t from wrapping: 40000 is asked for as 32767, and a
  // negative number as 0.
  const int16_t s = ChoisitSonBase(static_cast<int16_t>(std::clamp<int32_t>(r.numero, 0, 32767)), !EstBatterie(r));
  // A positive answer is taken as it is. Zero or less counts only when the index has it; otherwise
  // the instrument keeps its own number.
  return s > 0 || FindSoundBaseEntry(s) >= 0 ? s : r.numero;
}

// Valid only from kPremierSonBanque up. Division truncates toward zero, so a number just below it
// would also give kit 0; RemplitListeSons tests the bound before calling.
int32_t KitDuSon(int32_t sound) { return (sound - kPremierSonBanque) / kSonsParEntree; }

void RemplitListeCategories() {
  Etat& e = E();
  if (e.categories == nullptr) return;
  const int16_t mode = EstBatterie(e.travail) ? 1 : 0;
  // The rows are rebuilt only when the kind of instrument changes, while the selection below is
  // renewed at each call. File mode leaves -1 in modeListe, which forces a rebuild on the return
  // to bank mode.
  if (mode != e.modeListe) {
    e.modeListe = mode;
    VideListe(e.categories);
    if (mode == 0) {
      // The family strings are numbered from 1 and the rows from 0, so string 1 lands on row 0.
      for (int16_t i = 1; i <= 16; ++i) AjouteListeLigne(e.categories, GetChaineListe(kListeFamilles, i));
    } else {
      for (int16_t i = 0; i < GetNbCategories(); ++i) AjouteListeLigne(e.categories, GetCategorie(i)->name);
    }
  }
  const int16_t row = SoundIdToBaseIndex(SonCourant(e.travail));
  DeselectTouteListe(e.categories);
  if (row >= 0 && row < NbLignesListe(e.categories)) {
    SetListeSelection(e.categories, row);
    AutoScrollListe(e.categories);
  }
  MontreListe(e.categories);
}

void RemplitListeSons() {
  Etat& e = E();
  if (e.sons == nullptr) return;
  const int32_t courant = SonCourant(e.travail);
  // The sound number alone decides whether the list is current. To refill it for the same sound,
  // sonListe must be reset first, as RemplitFichiersSons does.
  if (courant == e.sonListe) return;
  e.sonListe = courant;
  VideListe(e.sons);
  e.lignes.clear();
  const bool batterie = courant >= kPremierSonBanque;
  int16_t choisie = -1;
  for (int32_t i = 0; i < GetNbSonsBase(); ++i) {
    const SoundBaseEntry* s = GetEntreeIndex(i);
    if (batterie) {
      if (s->number < kPremierSonBanque || KitDuSon(s->number) != KitDuSon(courant)) continue;
      // Within one kit, equal remainders mean the same number, so this selects the current sound.
      // The first match wins if numbers repeat.
      if (choisie < 0 && s->number % kSonsParEntree == courant % kSonsParEntree) choisie = static_cast<int16_t>(e.lignes.size());
    } else {
      // Pitched sounds are grouped by blocks of 800: with 850 current, only entries from 800 to
      // 1599 below kPremierSonBanque pass. Negative numbers are dropped first because -5 / 800 is
      // 0 and would join the first block.
      if (s->number < 0 || s->number >= kPremierSonBanque || s->number / 800 != courant / 800) continue;
      if (choisie < 0 && s->number == courant) choisie = static_cast<int16_t>(e.lignes.size());
    }
    // lignes gives the base index of each row, so it must grow in step with the list's rows.
    e.lignes.push_back(i);
    AjouteListeLigne(e.sons, s->name);
  }
  if (choisie >= 0) {
    SetListeSelection(e.sons, choisie);
    AutoScrollListe(e.sons);
  }
  MontreListe(e.sons);
}

void RafraichitListes() {
  if (EstModeFichier(E().travail)) {
    RemplitDossiersSons();
    RemplitFichiersSons();
    return;
  }
  RemplitListeCategories();
  RemplitListeSons();
}

// ---- The sound browser (file mode) ------------------------------------------------------

constexpr int16_t kMessageSonPropre = 258;

std::string DossierSonsUtilisateur() {
  char chemin[kIxelPathBufferSize] = "";
  // VaDossierSons changes the current folder, so the path is copied before PopPath brings back the
  // previous one. A failure gives an empty string, which callers test.
  PushPath("ChercheFichierSon");
  const bool ok = VaDossierSons() == noErr && GetCurrentDirPath(chemin, sizeof chemin) != nullptr;
  PopPath("ChercheFichierSon");
  return ok ? std::string(chemin) : std::string();
}

std::string Joint(const std::string& dossier, const std::string& nom) {
  return !dossier.empty() && dossier.back() == '/' ? dossier + nom : dossier + "/" + nom;
}

bool FinitPar(const std::string& s, const char* fin) {
  const size_t n = std::strlen(fin);
  // The length test comes first, so the pointer never starts before the string. Case is ignored:
  // "Flute.MUI" ends with ".mui".
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, fin) == 0;
}

// The entries of a folder, sorted: its subfolders with folders, else its plain files.
std::vector<std::string> Entrees(const std::string& dossier, bool folders) {
  std::vector<std::string> noms;
  PushPath("EntreesSons");
  if (ChangeToFolderPath(dossier.c_str())) {
    FindFileRec rec{};
    rec.recordSize = kFindFileRecSize;
    rec.attributeMask = folders ? kFindAttrFolder : 0;
    if (IxelFindFirstFile("*", &rec)) {
      do {
        // In a do-while, continue goes to the condition, so the search still moves on to the next
        // entry.
        if (rec.name[0] == '.') continue;
        if ((rec.attribute == kFindAttrFolder) == folders) noms.emplace_back(rec.name);
      } while (IxelFindNextFile(&rec));
      IxelFindClose(&rec);
    }
  }
  PopPath("EntreesSons");
  // The order is by byte, so "Zither" comes before "accordion". RemplitFichiersSons takes the
  // first name as its default choice.
  std::sort(noms.begin(), noms.end());
  return noms;
}

// The sound file of the folder holding that digest; false when none.
bool ChercheDansDossier(const std::string& dossier, const uint32_t digest[4], std::string* fichier) {
  for (const std::string& nom : Entrees(dossier, false))
    if (FinitPar(nom, ".mui") && MemeSonQueFichier(Joint(dossier, nom).c_str(), digest)) {
      *fichier = nom;
      return true;
    }
  return false;
}


void RemplitDossiersSons() {
  Etat& e = E();
  if (e.categories == nullptr) return;
  const std::string racine = DossierSonsUtilisateur();
  const bool batterie = EstBatterie(e.travail);
  // The list now holds folders, so neither bank mode may match and RemplitListeCategories must
  // refill it.
  e.modeListe = -1;
  e.dossiers.clear();
  VideListe(e.categories);
  auto ajoute = [&](const std::string& chemin, const std::string& nom) {
    e.dossiers.push_back(chemin);
    AjouteListeLigne(e.categories, (std::string(GetChaineMessage(kMessageSonPropre)) + " " + nom).c_str());
  };
  if (!racine.empty()) {
    std::string nom = racine;
    while (nom.size() > 1 && nom.back() == '/') nom.pop_back();
    const size_t barre = nom.find_last_of('/');
    // The root folder is offered to pitched instruments only. Its subfolders are split by name:
    // "Jazz set" is listed for a drum instrument, "Brass" for the others.
    if (!batterie) ajoute(racine, barre == std::string::npos ? nom : nom.substr(barre + 1));
    for (const std::string& sous : Entrees(racine, true))
      if (FinitPar(sous, " set") == batterie) ajoute(Joint(racine, sous), sous);
  }
  for (size_t i = 0; i < e.dossiers.size(); ++i)
    if (e.dossiers[i] == e.dossier) SetListeSelection(e.categories, static_cast<int16_t>(i));
  MontreListe(e.categories);
}

void ChargeFichierSonChoisi() {
  Etat& e = E();
  const int16_t row = e.sons != nullptr ? GetListeSelection(e.sons) : int16_t{-1};
  if (row < 0 || static_cast<size_t>(row) >= e.fichiers.size()) return;
  std::string nom = e.fichiers[static_cast<size_t>(row)];
  if (!FinitPar(nom, ".mui")) nom += ".mui";
  const std::string chemin = Joint(e.dossier, nom);
  // A failed read stops here, before the custom mark, the file name and the digest are updated,
  // and nothing is applied to the staff.
  if (!LitFichierSon(chemin.c_str(), &e.travail, nullptr)) {
    char texte[1200];
    std::snprintf(texte, sizeof texte, "File '%s' not found.", nom.c_str());
    Avertissement(nullptr, 1, texte);
    return;
  }
  e.travail.IsCustomInstrument = 1;
  e.fichier = nom;
  MetAJourEmpreinteFichier(chemin.c_str(), &e.travail);
  MarqueModifie();
  if (e.portee != nullptr) AppliqueInstrumentPortee(&e.travail);
}

void RemplitFichiersSons() {
  Etat& e = E();
  if (e.sons == nullptr) return;
  // Forgets the bank sound so that RemplitListeSons refills the list after file mode.
  e.sonListe = -1;
  e.fichiers.clear();
  e.lignes.clear();
  VideListe(e.sons);
  int16_t choisie = -1;
  for (const std::string& nom : Entrees(e.dossier, false)) {
    if (!FinitPar(nom, ".mui")) continue;
    bool description = false;
    int16_t couches = 0;
    InfosFichierSon(Joint(e.dossier, nom).c_str(), &description, &couches);
    // Taken before the push, when the size of fichiers is still this file's row.
    if (nom == e.fichier) choisie = static_cast<int16_t>(e.fichiers.size());
    e.fichiers.push_back(nom);
    // "Flute.mui" with a description and one layer becomes "?10Flute", the form DessineLigneSon
    // decodes. The suffix test above guarantees the four characters cut off.
    const std::string ligne = std::string("?") + (description ? "1" : "0") + (couches > 1 ? "1" : "0") + nom.substr(0, nom.size() - 4);
    AjouteListeLigne(e.sons, ligne.c_str());
  }
  // When the remembered file is not in the folder, the first one is selected and loaded. Filling
  // the list can thus replace the working instrument, mark it modified and apply it to the staff.
  const bool charge = choisie < 0 && !e.fichiers.empty();
  if (charge) choisie = 0;
  if (choisie >= 0) SetListeSelection(e.sons, choisie);
  MontreListe(e.sons);
  // Must come after the selection, since the file to load is found from the list's selected row.
  if (charge) ChargeFichierSonChoisi();
}

}  // namespace dialogueinstrument

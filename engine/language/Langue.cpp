/*
 * Chooses, opens and switches the program's language, and translates texts through a dictionary.
 * LangueProgramme holds the current language number, or -1 when unknown; it is read from
 * Langue.cfg or chosen through a callback, and OuvreKit then opens the matching resource files and
 * keeps their references in globals. A switch replaces these files only after the new ones pass
 * their checks, then refreshes the interface through callbacks. The global dictionary is loaded on
 * first use and dropped when the language has changed. Translations share one buffer, so a result
 * must be used or copied before the next call.
 */
#include "engine/language/Langue.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/language/Messages.h"
#include "engine/language/DictionnaireInterface.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/paths/RessourcesApplication.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelLanguage.h"

// Stays across resets: the language files, opened once at start.
int16_t RefLangueFichier1 = 0;
// The main file of the kit, without which OuvreKit fails; zero means that it is not open.
int16_t RefLangueFichier2 = 0;
// The additional file, entry 8 of the language's list. A kit without it still opens, but is
// reported as incomplete.
int16_t RefLangueFichier8 = 0;
// Per language: 0 not tested yet, 1 available, 255 not available.
uint8_t DisponibiliteLangues[kNbLangues] = {};
char TamponTraduction[kTailleTamponTraduction] = "";

namespace {

constexpr uint16_t kFormatLangue = 258;
// Shortest time between two alerts about an incomplete kit, in TickCount units.
constexpr uint32_t kDelaiAlerteKit = 1200;
// Longest line in bytes; what exceeds it is handled as a further line.
constexpr int32_t kLigneMax = 2047;

// Defaults that let the language code run without the shell: most do nothing, alerts go to stderr,
// and the choice falls on the last language available.
const RappelsLangue kDefauts = {
    .installeMenus = [] {},
    .ajustePolicesLangue = [](int16_t) {},
    .reinitBaseSons = [] {},
    .rafraichitToutesFenetres = [] {},
    .redessinePalette = [](int16_t) {},
    .rouvreRessourcesVoix = [] {},
    .calculeLargeursIndicateurs = [] {},
    .alerteTexte = [](const char* text) { std::fprintf(stderr, "%s\n", text); },
    .quitte = [] {},
    .fenetreSensEcriture = [](WindowPtr) -> Boolean { return true; },
    .choisitLangue = [] { return DerniereLangueDisponible(nullptr); },
};
// Stays across resets: installed once by the shell.
RappelsLangue gRappels = kDefauts;
// Time before which the alert stays silent; zero when none is pending.
uint32_t DateAlerteKitLangue = 0;
Dictionnaire DictionnaireGlobal = nullptr;
// The language the global dictionary was loaded for. A difference from LangueProgramme makes
// TraduitTexteDico load it again.
int16_t LangueDictionnaire = -1;

// Section headings of the dictionary files, in French and in English. The row is the language
// number, so the order must not change.
const char* const kSections[kNbLangues][2] = {
    {"FRANCAIS", "FRENCH"},   {"ANGLAIS", "ENGLISH"},         {"ITALIEN", "ITALIAN"},
    {"ALLEMAND", "GERMAN"},   {"ESPAGNOL", "SPANISH"},        {"JAPONAIS", "JAPANESE"},
    {"PORTUGAIS", "PORTUGUESE"}, {"NEERLANDAIS", "DUTCH"},    {"ARABE", "ARABIC"}};

void FermeRef(int16_t* ref) {
  if (*ref > 0) CloseResFile(*ref);
  *ref = 0;
}

void CalculeLargeurs() {
  gRappels.calculeLargeursIndicateurs();
}

// Entry n of the language's own list, as stored.
std::string NomKit(int16_t langue, int16_t entree) {
  if (langue < 0 || langue >= kNbLangues) return "";
  return GetChaineListeBrute(langue, entree);
}

// An empty name is reported like a missing file unless quiet is set, and gives -1.
int16_t TrouveKit(const std::string& nom, bool quiet) {
  if (nom.empty()) {
    if (!quiet) SignaleFichierRessourceManquant("");
    return -1;
  }
  return TrouveFichierRessourceSignale(nom.c_str(), quiet);
}

// The kit's main and first files can both be opened (each is closed again unless it was
// open before).
bool KitPresent(int16_t langue) {
  for (int16_t entree : {2, 1}) {
    std::string nom = NomKit(langue, entree);
    if (nom.empty()) return false;
    // The current resource file is noted so that the test leaves it as it was.
    int16_t avant = CurResFile();
    // A file some other code holds open stays open.
    const bool ouvert = FindResFileByName(nom.c_str()) != -1 || FindResFileByName((nom + ".rsr").c_str()) != -1;
    int16_t ref = TrouveFichierRessource(nom.c_str());
    if (ref <= 0) return false;
    if (!ouvert && ref != avant) CloseResFile(ref);
    UseResFile(avant);
  }
  return true;
}

// Opens the kit of `langue`; the files of the kit open before are closed only once the
// new kit is usable, so that a failed switch keeps the old one.
bool OuvreKit(int16_t langue) {
  // Callers set LangueProgramme to this language beforehand, because the incomplete kit alert
  // takes its text from LangueProgramme.
  int16_t principal = TrouveKit(NomKit(langue, 2), false);
  if (principal <= 0) {
    CalculeLargeurs();
    return false;
  }
  // A file found for the new kit may already belong to the old one. Closing it after a failed
  // check would break the kit that has to stay in use.
  auto fermeNouveau = [&](int16_t ref) {
    if (ref > 0 && ref != RefLangueFichier1 && ref != RefLangueFichier2 && ref != RefLangueFichier8)
      CloseResFile(ref);
  };
  // A file made for another version of the resources is refused.
  if (GetVersionFichierRessource(principal) != VersionRessourcesApplication) {
    fermeNouveau(principal);
    CalculeLargeurs();
    return false;
  }
  // The first file is optional: an absent one leaves -1 and the opening goes on, whereas one with
  // the wrong version makes it fail.
  int16_t premier = -1;
  std::string nomPremier = NomKit(langue, 1);
  if (!nomPremier.empty()) premier = TrouveFichierRessource(nomPremier.c_str());
  if (premier > 0 && GetVersionFichierRessource(premier) != VersionRessourcesApplication) {
    fermeNouveau(premier);
    fermeNouveau(principal);
    CalculeLargeurs();
    return false;
  }
  int16_t plus = TrouveKit(NomKit(langue, 8), false);
  bool incomplet = plus <= 0;
  // Files that both kits share are kept open, since closing them would invalidate the references
  // stored just below.
  for (int16_t* ancien : {&RefLangueFichier1, &RefLangueFichier2, &RefLangueFichier8})
    if (*ancien > 0 && *ancien != principal && *ancien != premier && *ancien != plus) CloseResFile(*ancien);
  RefLangueFichier2 = principal;
  RefLangueFichier1 = premier > 0 ? premier : 0;
  RefLangueFichier8 = plus > 0 ? plus : 0;
  if (incomplet) SignaleKitLangueIncomplet();
  IxelSetLanguage(static_cast<uint16_t>(langue));
  CalculeLargeurs();
  return true;
}

// The ASCII characters other than digits, letters and "@". Zero and bytes from 128 up are not
// separators.
bool EstSeparateurGauche(unsigned char c) {
  return (c >= 1 && c <= 47) || (c >= 58 && c <= 63) || (c >= 91 && c <= 96) || (c >= 123 && c <= 127);
}

// Accepts the same characters as EstSeparateurGauche, written as exclusions.
bool GardeCaractereDroit(unsigned char c) {
  return c >= 1 && c <= 127 && !(c >= '0' && c <= '9') && !(c >= 64 && c <= 90) && !(c >= 'a' && c <= 'z');
}

// The target of the entry whose source (column) equals the text; score: the source's length.
bool ChercheMot(Dictionnaire d, const std::string& texte, int colonne, std::string* cible, size_t* score) {
  int32_t n = d ? IxelGetHandleSize(d) / static_cast<int32_t>(sizeof(EntreeDictionnaire)) : 0;
  // The first match wins, ignoring case; an entry lacking a text in this column is skipped.
  for (int32_t i = 0; i < n; i++) {
    const EntreeDictionnaire& e = HandleData<EntreeDictionnaire>(d)[i];
    if (e.source[colonne] == nullptr || e.cible[colonne] == nullptr) continue;
    if (strcasecmp(e.source[colonne], texte.c_str()) != 0) continue;
    *cible = e.cible[colonne];
    *score = std::strlen(e.source[colonne]);
    return true;
  }
  return false;
}

// A text with dashes is cut at the first one and both sides are translated separately. The left
// side holds no dash any more, while the right side may be cut again by the recursion.
std::string Traduit(const std::string& texte, Dictionnaire d) {
  size_t tiret = texte.find('-');
  if (tiret == std::string::npos) {
    // Very short texts stay as they are: "A1" is returned unchanged because "1" sorts before "A",
    // while "OK" is looked up.
    if (texte.size() <= 2 && (texte.size() < 2 || static_cast<unsigned char>(texte[1]) < 'A')) return texte;
    std::string c0, c1;
    size_t s0 = 0, s1 = 0;
    bool t0 = ChercheMot(d, texte, 0, &c0, &s0);
    bool t1 = ChercheMot(d, texte, 1, &c1, &s1);
    if (t0 && t1) return s1 > s0 ? c1 : c0;
    if (t0) return c0;
    if (t1) return c1;
    return texte;
  }
  std::string gauche = texte.substr(0, tiret);
  std::string droite = texte.substr(tiret + 1);
  std::string resultat;
  // One separator next to the dash is set aside, so that in "Open - Save" the words "Open" and
  // "Save" are looked up without their blanks, which are then put back.
  if (!gauche.empty() && EstSeparateurGauche(static_cast<unsigned char>(gauche.back()))) {
    char garde = gauche.back();
    gauche.pop_back();
    resultat = Traduit(gauche, d) + garde;
  } else {
    resultat = Traduit(gauche, d);
  }
  resultat += '-';
  if (!droite.empty() && GardeCaractereDroit(static_cast<unsigned char>(droite[0]))) {
    resultat += droite[0];
    droite.erase(0, 1);
  }
  return resultat + Traduit(droite, d);
}

std::string DevelopeChoix(const std::string& texte) {
  // An empty group anywhere selects the plural for the whole text: "{}page{/s}" gives "pages",
  // while "page{/s}" gives "page". A group without a bar appears only in the plural.
  bool pluriel = texte.find("{}") != std::string::npos;
  std::string sortie;
  for (size_t i = 0; i < texte.size(); i++) {
    if (texte[i] != '{') {
      sortie += texte[i];
      continue;
    }
    size_t fin = texte.find('}', i + 1);
    // An unclosed group extends to the end of the text.
    if (fin == std::string::npos) fin = texte.size();
    std::string groupe = texte.substr(i + 1, fin - i - 1);
    size_t barre = groupe.find('/');
    if (pluriel) sortie += barre == std::string::npos ? groupe : groupe.substr(barre + 1);
    else if (barre != std::string::npos) sortie += groupe.substr(0, barre);
    i = fin;
  }
  return sortie;
}

// A text longer than the buffer is cut.
void CopieTampon(const std::string& s) {
  std::snprintf(TamponTraduction, sizeof TamponTraduction, "%s", s.c_str());
}

void AjouteLigne(const std::string& ligne, int16_t* section, Dictionnaire* d) {
  // Empty lines also arise between the two characters of a CR LF pair.
  if (ligne.empty()) return;
  for (int16_t l = 0; l < kNbLangues; l++)
    if (ligne == kSections[l][0] || ligne == kSections[l][1]) {
      *section = l;
      return;
    }
  // Lines before the first heading are ignored, as the section is still -1. The second test keeps
  // them out when LangueProgramme is -1 too.
  if (*section == LangueProgramme && *section >= 0) AjouteEntreeDictionnaire(d, ligne.c_str());
}

Ptr CopiePtr(Ptr p) {
  if (p == nullptr) return nullptr;
  size_t n = std::strlen(p) + 1;
  Ptr q = IxelNewPtr(static_cast<int32_t>(n), FourCC("Ntd1"));
  if (q) std::memcpy(q, p, n);
  return q;
}

}  // namespace

void InstalleRappelsLangue(const RappelsLangue& table) { InstalleTableHooks(gRappels, table, kDefauts); }
TableHooks TableRappelsLangue() { return {"RappelsLangue", &gRappels, &kDefauts, sizeof(RappelsLangue)}; }

int16_t DecodeFichierLangue(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 4) return -1;
  // Two big-endian numbers, the format and then the language: bytes 1, 2, 0, 3 decode to language
  // 3.
  if (((data[0] << 8) | data[1]) != kFormatLangue) return -1;
  const auto langue = static_cast<int16_t>((data[2] << 8) | data[3]);
  // A number no kit has is unknown, like a damaged file.
  return langue >= 0 && langue < kNbLangues ? langue : -1;
}

int16_t LitFichierLangue() {
  PushPath("Langue");
  uint8_t octets[4] = {};
  // Stays zero when the folder or the file cannot be opened, which DecodeFichierLangue turns into
  // -1.
  size_t lus = 0;
  if (VaDossierUtilisateur() == noErr) {
    if (FILE* f = OpenFileByPath("Langue.cfg", "rb")) {
      lus = std::fread(octets, 1, sizeof octets, f);
      std::fclose(f);
    }
  }
  PopPath("Langue");
  LangueProgramme = DecodeFichierLangue(octets, lus);
  return LangueProgramme;
}

void EcritFichierLangue() {
  PushPath("Langue");
  if (VaDossierUtilisateur() == noErr) {
    if (FILE* f = OpenFileByPath("Langue.cfg", "wb")) {
      // Same byte order as DecodeFichierLangue. A language of -1 is written as two bytes of 255
      // and reads back as unknown.
      const uint8_t octets[4] = {kFormatLangue >> 8, kFormatLangue & 0xFF,
                                 static_cast<uint8_t>(static_cast<uint16_t>(LangueProgramme) >> 8),
                                 static_cast<uint8_t>(LangueProgramme & 0xFF)};
      if (std::fwrite(octets, 1, sizeof octets, f) != sizeof octets) IxelCollapse("Write error on : Langue.cfg");
      std::fclose(f);
    }
  }
  PopPath("Langue");
}

bool OuvreRessourcesLangue() {
  // A language already set skips both the file and the choice.
  if (LangueProgramme == -1) {
    LitFichierLangue();
    SetLayoutRightToLeftRedraw(IsLangueArabe(LangueProgramme), nullptr);
    if (LangueProgramme == -1) {
      int16_t choix = gRappels.choisitLangue();
      // A negative choice means that no language was selected: the quit callback runs and nothing
      // is saved.
      if (choix < 0) {
        gRappels.quitte();
        return false;
      }
      LangueProgramme = choix;
      EcritFichierLangue();
    }
  }
  return OuvreKit(LangueProgramme);
}

bool OuvreRessourcesLangueDemarrage() {
  auto alerte = [](const char* texte) {
    gRappels.alerteTexte(texte);
  };
  bool ok = OuvreRessourcesLangue();
  if (!ok) {
    // The unusable choice is erased on disk before the search, so if no kit opens the next start
    // does not come back to it.
    LangueProgramme = -1;
    EcritFichierLangue();
    alerte("Previous language kit not found, locating valid language kit.");
    // Tries the languages in number order and keeps the first whose kit opens.
    for (int16_t l = 0; l < kNbLangues && !ok; l++) {
      LangueProgramme = l;
      ok = OuvreKit(l);
    }
    if (!ok) {
      LangueProgramme = -1;
      alerte("No language kit found, please reinstall the program or download it again from our web site.");
      return false;
    }
    EcritFichierLangue();
  }
  UseRessourcesLangue();
  SetLayoutRightToLeftRedraw(IsLangueArabe(LangueProgramme), nullptr);
  return true;
}

void SwitchLanguage(int16_t langue) {
  if (langue < 0 || langue >= kNbLangues) return;
  int16_t ancienne = LangueProgramme;
  // The same language again: its files are opened anew (a newer copy may have come).
  if (langue == ancienne) FermeRessourcesLangue();
  LangueProgramme = langue;
  // The old kit stays open until the new one is usable, so a failed switch never leaves the
  // program without its strings (and never ends it with documents unsaved).
  if (!OuvreKit(langue)) {
    LangueProgramme = ancienne;
    // The main reference is zero here when the same language was asked for and its files were
    // closed above. Only then must the old kit be opened again, and a second failure ends the
    // program.
    if (RefLangueFichier2 <= 0 && !OuvreKit(ancienne)) IxelCollapse("Language resource error !");
  }
  // Also runs after a refused switch, with the old language back in LangueProgramme.
  gRappels.installeMenus();
  gRappels.ajustePolicesLangue(ancienne);
  gRappels.reinitBaseSons();
  SetLayoutRightToLeftRedraw(IsLangueArabe(LangueProgramme), gRappels.fenetreSensEcriture);
  gRappels.rafraichitToutesFenetres();
  gRappels.redessinePalette(6001);
  EcritFichierLangue();
  gRappels.rouvreRessourcesVoix();
}

bool IsLangueDisponible(int16_t langue) {
  if (langue < 0 || langue >= kNbLangues) return false;
  if (DisponibiliteLangues[langue] == 0) {
    // The current language counts as available without opening its files. Other languages are
    // tested once, and the answer is kept until OublieDisponibiliteLangues.
    if (langue == LangueProgramme) DisponibiliteLangues[langue] = 1;
    else DisponibiliteLangues[langue] = KitPresent(langue) ? 1 : 255;
  }
  return DisponibiliteLangues[langue] == 1;
}

// Returns the highest available number, or -1 when there is none; the count is optional.
int16_t DerniereLangueDisponible(int16_t* count) {
  int16_t nb = 0, derniere = -1;
  for (int16_t l = 0; l < kNbLangues; l++)
    if (IsLangueDisponible(l)) {
      nb++;
      derniere = l;
    }
  if (count != nullptr) *count = nb;
  return derniere;
}

void UseRessourcesLangue() {
  if (RefLangueFichier1 > 0) UseResFile(RefLangueFichier1);
}

bool IsLangueArabe(int16_t langue) { return langue == kLangueArabe; }

void SignaleKitLangueIncomplet() {
  uint32_t maintenant = TickCount();
  // Within the delay the call does nothing, so repeated openings show one alert.
  if (DateAlerteKitLangue != 0 && maintenant < DateAlerteKitLangue) return;
  DateAlerteKitLangue = maintenant + kDelaiAlerteKit;
  gRappels.alerteTexte(GetChaineListe(LangueProgramme, 6));
}

// The references become zero, so a second call closes nothing.
void FermeRessourcesLangue() {
  FermeRef(&RefLangueFichier8);
  FermeRef(&RefLangueFichier1);
  FermeRef(&RefLangueFichier2);
}

// Makes the next queries test the kits again and allows the next alert at once.
void OublieDisponibiliteLangues() {
  std::memset(DisponibiliteLangues, 0, sizeof DisponibiliteLangues);
  DateAlerteKitLangue = 0;
}

const char* TraduitTexteDictionnaire(const char* text, Dictionnaire dictionary, bool expand) {
  std::string resultat = Traduit(text ? text : "", dictionary);
  if (expand) resultat = DevelopeChoix(resultat);
  CopieTampon(resultat);
  return TamponTraduction;
}

const char* TraduitTexteDico(const char* text) {
  // Entries are filtered by language while loading, so a dictionary read for another language is
  // of no use.
  if (LangueDictionnaire != LangueProgramme) {
    OublieDictionnaireGlobal();
    LangueDictionnaire = LangueProgramme;
  }
  if (DictionnaireGlobal == nullptr) {
    // The handle is made even if the file is absent. An empty dictionary then stands for "already
    // tried", and later calls do not look for the file again.
    DictionnaireGlobal = IxelNewHandle(0, FourCC("trdc"));
    PushPath("Dico");
    if (VaDossierData() == noErr) {
      if (FILE* f = OpenFileByPath("DICT_Global.txt", "rb")) {
        LitDictionnaire(f, &DictionnaireGlobal);
        std::fclose(f);
      }
    }
    PopPath("Dico");
  }
  return TraduitTexteDictionnaire(text, DictionnaireGlobal, true);
}

void OublieDictionnaireGlobal() {
  if (DictionnaireGlobal) LibereDictionnaire(DictionnaireGlobal);
  DictionnaireGlobal = nullptr;
  LangueDictionnaire = LangueProgramme;
}

// With copy set and a global dictionary loaded, gives a full duplicate; otherwise an empty
// dictionary. The caller owns the result.
Dictionnaire DupliqueDictionnaire(bool copy) {
  if (copy && DictionnaireGlobal != nullptr) {
    // Called for its side effect of loading the current language's dictionary; it also empties the
    // translation buffer.
    if (LangueDictionnaire != LangueProgramme) TraduitTexteDico("");
    int32_t n = IxelGetHandleSize(DictionnaireGlobal) / static_cast<int32_t>(sizeof(EntreeDictionnaire));
    Handle copie = IxelNewHandle(0, FourCC("Ntd1"));
    if (copie == nullptr) return nullptr;
    for (int32_t i = 0; i < n; i++) {
      EntreeDictionnaire e = HandleData<EntreeDictionnaire>(DictionnaireGlobal)[i];
      // Each text is duplicated because LibereDictionnaire frees the texts of the dictionary it is
      // given; shared blocks would be freed twice.
      for (Ptr* p : {&e.source[0], &e.source[1], &e.cible[0], &e.cible[1]}) *p = CopiePtr(*p);
      IxelPtrAndHand(&e, copie, sizeof e);
    }
    return copie;
  }
  return IxelNewHandle(0, FourCC("trdc"));
}

void LitDictionnaireTexte(const char* text, int32_t length, Dictionnaire* dictionary) {
  if (text == nullptr || dictionary == nullptr || length <= 0) return;
  int16_t section = -1;
  std::string ligne;
  for (int32_t i = 0; i < length; i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0) break;
    // Codes up to 13 end a line, which includes the tab as well as CR and LF.
    if (c <= 13) {
      AjouteLigne(ligne, &section, dictionary);
      ligne.clear();
      continue;
    }
    ligne += static_cast<char>(c);
    if (static_cast<int32_t>(ligne.size()) == kLigneMax) {
      AjouteLigne(ligne, &section, dictionary);
      ligne.clear();
    }
  }
  // The last line may have no line break after it.
  AjouteLigne(ligne, &section, dictionary);
}

void LitDictionnaire(FILE* file, Dictionnaire* dictionary) {
  int32_t longueur = 0;
  void* texte = ReadTextFileConverted(file, -1, kCharsetUTF8, &longueur);
  if (texte == nullptr) return;
  LitDictionnaireTexte(static_cast<const char*>(texte), longueur, dictionary);
  // The converted text can go now, since the entries hold their own copies.
  ReleaseConvertedString(texte);
}

bool IsNomFichierDico(const char* name) {
  if (name == nullptr) return false;
  size_t n = std::strlen(name);
  // Nine is the length of "DICT_" plus ".TXT", so the two tests cannot overlap. Case is ignored:
  // "dict_global.txt" qualifies.
  return n >= 9 && strncasecmp(name, "DICT_", 5) == 0 && strcasecmp(name + n - 4, ".TXT") == 0;
}

namespace {
// Folder links can loop: the walk stops this deep.
constexpr int kProfondeurDictionnaires = 32;

void LitDictionnairesDossierA(Dictionnaire* dictionary, int profondeur) {
  // Names are collected first, so the search is closed before files are read and before the
  // current folder changes.
  std::vector<std::string> fichiers, dossiers;
  FindFileRec rec{};
  rec.recordSize = kFindFileRecSize;
  rec.attributeMask = kFindAttrFolder;
  if (IxelFindFirstFile("*", &rec)) {
    do {
      const std::string nom = rec.name;
      if (rec.attribute == kFindAttrFolder) {
        // Following "." or ".." would walk the same folder again or leave the tree.
        if (nom != "." && nom != "..") dossiers.push_back(nom);
      } else if (IsNomFichierDico(nom.c_str())) {
        fichiers.push_back(nom);
      }
    } while (IxelFindNextFile(&rec));
    IxelFindClose(&rec);
  }
  // This folder's entries are added before those of its subfolders, and ChercheMot keeps the first
  // match, so the files nearer the top prevail there.
  for (const std::string& nom : fichiers)
    if (FILE* f = OpenFileByPath(nom.c_str(), "rb")) {
      LitDictionnaire(f, dictionary);
      std::fclose(f);
    }
  if (profondeur >= kProfondeurDictionnaires) return;
  for (const std::string& nom : dossiers) {
    // The saved path brings the walk back to this folder before the next name, which is relative
    // to it.
    PushPath("");
    if (ChangeToFolderPath(nom.c_str())) LitDictionnairesDossierA(dictionary, profondeur + 1);
    PopPath("");
  }
}
}  // namespace

// The walk starts in the current folder, which the caller must have set.
void LitDictionnairesDossier(Dictionnaire* dictionary) {
  if (dictionary != nullptr) LitDictionnairesDossierA(dictionary, 0);
}

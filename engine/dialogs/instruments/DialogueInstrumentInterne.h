// The instrument dialog's items, its state and the pieces its page and its sound browser
// (NavigateurSons.cpp) share. Internal to engine/dialogs/instruments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dialogs/instruments/DialogueInstrument.h"

namespace dialogueinstrument {

// Items of every page.
enum : int16_t {
  kOK = 1, kAnnuler = 2, kEcoute = 3, kNouveau = 4, kNom = 5, kMenu = 6, kSortie = 7, kBatterie = 8,
  kSonPropre = 9, kVolume = 10, kPan = 11, kReverb = 12, kChorus = 13, kCanal = 14, kCanalLibre = 15,
  kVelocite = 16, kProfondeur = 17, kTransposition = 18, kVibrato = 19, kTremolo = 20, kEffets = 21,
  kAide = 22, kEtiquetteCanal = 23, kEtiquetteTransposition = 26,
};
// Page 2000.
enum : int16_t {
  kCategories = 27, kSons = 28, kJeuSons = 29, kPort = 30, kTitreCategories = 36, kTitreSons = 37,
  kImage = 39,
};
// Page 2001.
enum : int16_t {
  kProgramme = 27, kBanqueMsb = 28, kBanqueLsb = 29, kNoteBatterie = 30, kChangeBanque = 31, kPortMidi = 32,
};
constexpr int16_t kDernierItemCommun = 26;
constexpr int16_t kDialogueNom = 46;
constexpr int16_t kMessageTitre = 207, kMessageGarder = 208, kMessageNouveau = 210, kMessageNomVide = 281;
constexpr int16_t kMessageNomPris = 145, kMessagePartage = 321, kMessageSansNom = 60;
constexpr int16_t kMessageGrandJeu = 547, kMessageSonBanque = 548, kMessageFamilles = 639, kMessageSons = 640;
constexpr int16_t kListeFamilles = 1033, kListeMenu = 1034, kMenuInstruments = 310;
constexpr int16_t kIconeGrandJeu = 388, kIconeInfo = 389;
constexpr int16_t kLibelleAnnulation = 78;
constexpr int16_t kCanalBatterie = 9;
constexpr int16_t kLargeurInfo = 15;
constexpr int32_t kDureeEcoute = 40320;
constexpr const char* kHoteDefaut = "www.tessaro.app";
constexpr const char* kCheminInfo = "cgi-bin/instrumentinfo/instrumentinfo.pl";

struct Etat {
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle portee = nullptr;
  DialogPtr page = nullptr;
  int16_t type = 0;
  int32_t versionBase = 0;
  InstrumentRecord travail{};
  InstrumentRecord reference{};
  bool copies = false;
  bool modifie = false;
  ListHandle categories = nullptr;
  ListHandle sons = nullptr;
  std::vector<int32_t> lignes;  // row -> sound index entry
  int32_t sonListe = -1;         // the sound the sound list was built for
  int16_t modeListe = -1;        // 0 pitched, 1 percussion: what the category list shows
  char aide[256] = "";
  // File mode: the folders of the category list, the files of the sound list, the folder and
  // file in use.
  std::vector<std::string> dossiers, fichiers;
  std::string dossier, fichier;
  // The page's item rectangles and content size as its resource gives them.
  std::vector<Rect> rectsPage;
  Point taillePage{0, 0};
};

// The open dialog's state, or an empty one while none is open.
Etat& E();
bool EstBatterie(const InstrumentRecord& r);
bool EstModeFichier(const InstrumentRecord& r);
bool AppliqueInstrumentPortee(const InstrumentRecord* instrument);
void MarqueModifie();
bool RafraichitPageSon();
void Ecoute(int32_t duration);

// The sound browser (NavigateurSons.cpp).
int16_t TypeBaseCourante();
void DessineLigneSon(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle list);
void DessineLigneCategorie(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t,
                           ListHandle list);
void DessineCadreListe(DialogPtr d, int16_t item);
int32_t SonCourant(const InstrumentRecord& r);
void RafraichitListes();
void RemplitDossiersSons();
void RemplitFichiersSons();
void ChargeFichierSonChoisi();
std::string DossierSonsUtilisateur();
std::string Joint(const std::string& dossier, const std::string& nom);
std::vector<std::string> Entrees(const std::string& dossier, bool folders);
bool ChercheDansDossier(const std::string& dossier, const uint32_t digest[4], std::string* fichier);

}  // namespace dialogueinstrument

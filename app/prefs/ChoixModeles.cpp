#include "app/prefs/ChoixModeles.h"
#include "app/shell/Alertes.h"
#include "app/shell/DialogueTitres.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/prefs/DialogueModelesPortees.h"
#include "dialogs/printing/FormatPage.h"
#include "engine/files/DocumentFichier.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "toolkit/controls/IxelControls.h"
#include "app/prefs/ModelesPortees.h"
#include "app/prefs/Reglages.h"
#include "engine/files/ScoreFiles.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/files/DescriptionModele.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ListesPlages.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

enum : int16_t {
  kOK = 1, kAnnuler = 2, kListe = 3, kApercu = 4, kDefileurPages = 5, kPortees = 6, kTempo = 7, kArmure = 8,
  kSignature = 9, kTitres = 10, kMiseEnPage = 12, kFormatPage = 13, kMesures = 15, kNumeroPage = 19,
  kNbMesures = 20, kSauveModele = 21
};
// Alert 214: staves edited for the previous model that are not model staves. 1 goes back to
// that model, 2 carries them over to the new one, 3 drops them.
enum : int16_t { kAlertePorteesEditees = 214, kRetourModele = 1, kReportePortees = 2, kAbandonnePortees = 3 };
enum : int16_t { kMessageArmure = 390, kMessageSignature = 393 };
enum : int16_t { kPremierReglage = 5, kDernierReglage = 24 };  // the new-score settings
enum : int16_t { kMessageNbMesures = 553, kMessageMesuresParSysteme = 480 };
enum : int16_t { kMessageDernierModele = 555, kMessageNomModele = 656, kMessageRemplaceModele = 659 };
constexpr int16_t kTextesModeles = 1170;  // 1: no model found, 2 and 3: the measure count, 4: tempo
constexpr int16_t kTempoMinModele = 10, kTempoMaxModele = 999;
constexpr const char* kIndexModeles = "Modeles.cfg";
constexpr const char* kPrefixeDernier = "LastDefinedModel";
constexpr uint32_t kVersionNative = 0x9960;  // the native file format written now

struct EtatChoixModele {
  bool nouvellePartition = true;
  NavigateurFichiers navigateur{};
  bool navigateurPret = false;
  DocumentPartition* apercu = nullptr;  // the selected model read into a hidden document
  int16_t apercuDe = -1;                // the entry it was read from
  std::string description;              // the preview's own description (its remarks emptied)
  bool reporte = false;                 // the edited staves go over to the next preview
  int16_t page = 0;                     // the preview's page shown (0-based) and its page count
  int16_t nbPages = 0;
  ControlHandle defileur = nullptr;     // item 5: the page shown
};
EtatChoixModele gChoix;

void FermeApercu() {
  if (gChoix.apercu != nullptr) FermeModeleCache(gChoix.apercu);
  gChoix.apercu = nullptr;
  gChoix.apercuDe = -1;
}

void Ferme() {
  FermeApercu();
  if (gChoix.defileur != nullptr) DisposeControl(gChoix.defileur);
  if (gChoix.navigateurPret) LibereNavigateur(&gChoix.navigateur);
  gChoix = EtatChoixModele{};
}
[[maybe_unused]] const bool kChoixModeleReset = RegisterStateReset(StateLayer::kUpper, Ferme);

std::string Extension(const std::string& nom) {
  const size_t point = nom.find_last_of('.');
  if (point == std::string::npos || point == 0) return "";
  std::string e = nom.substr(point + 1);
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

std::string SansExtension(const std::string& nom) {
  const size_t point = nom.find_last_of('.');
  return point == std::string::npos || point == 0 ? nom : nom.substr(0, point);
}

std::string NomDernierModele() {
  char nom[64];
  std::snprintf(nom, sizeof nom, "%s%03lx%s", kPrefixeDernier, static_cast<unsigned long>(kVersionNative), ".vor");
  return nom;
}

void DessineListe(DialogPtr d, int16_t) {
  if (gChoix.navigateur.liste != nullptr) DessineListe(d, gChoix.navigateur.liste);
}

bool CheminChoisi(char* path) {
  if (!gChoix.navigateurPret) return false;
  const int16_t n = GetSelectionNavigateur(&gChoix.navigateur);
  return n >= 0 && n < kIdLigneDossier && CheminEntreeNavigateur(&gChoix.navigateur, n, path, nullptr);
}

// A staff that came from a model: it carries the name property of model staves.
bool EstPorteeModele(PorteeHandle staff) {
  char nom[256];
  return GetProprieteNomPortee(staff, FourCC("Name"), nom);
}

// The selected model in the hidden preview document, read again when the selection changed.
void ChargeApercu() {
  const int16_t n = GetSelectionNavigateur(&gChoix.navigateur);
  if (n == gChoix.apercuDe && gChoix.apercu != nullptr) return;
  FermeApercu();
  char chemin[1024];
  if (!CheminChoisi(chemin)) return;
  gChoix.apercu = ChargeApercuModele(chemin, &gChoix.description);
  if (gChoix.apercu == nullptr) {
    char texte[1200];
    std::snprintf(texte, sizeof texte, "Le modele '%s' est introuvable.", chemin);
    Avertissement(nullptr, 0, texte);
    return;
  }
  gChoix.apercuDe = n;
  // Staves edited for another model go over to this one only when alert 214 said so: those that
  // are not model staves, appended with their groups; the copy is then this preview's.
  ReglagesNouveauModele& reglages = GetReglagesNouveauModele();
  if (reglages.portees != nullptr) {
    if (gChoix.reporte) {
      for (int16_t i = static_cast<int16_t>((*reglages.portees)->staffCount - 1); i >= 0; --i)
        if (EstPorteeModele((*reglages.portees)->staves[i])) SupprimePortee(reglages.portees, i, 0);
      if ((*reglages.portees)->staffCount > 0)
        AjouteModelePortees(gChoix.apercu->currentScore, reglages.portees, "", -1, 0);
    }
    LiberePartition(reglages.portees);
    reglages.portees = nullptr;
    if (gChoix.reporte) {
      PartitionHandle copie = DupliquePartition(gChoix.apercu->currentScore, ContenuTout);
      if (copie != nullptr) (*copie)->document = nullptr;
      reglages.portees = copie;
    }
  }
  gChoix.reporte = false;
  // Titles and pages chosen already replace the model's.
  const ReglagesNouveauModele& r = GetReglagesNouveauModele();
  if (r.titresChoisis)
    for (int k = 0; k < 3; ++k) gChoix.apercu->fichier.titles[k] = r.titres[k];
  AppliquePagesModele(gChoix.apercu, r);
  gChoix.page = 0;
  RecalculeDocument(gChoix.apercu);
}

// Another entry is selected while staves edited for the previous model exist: alert 214 when
// some of them are not model staves. False when the selection went back to that model.
bool QuitteModele(DialogPtr d, int16_t avant) {
  const int16_t n = GetSelectionNavigateur(&gChoix.navigateur);
  ReglagesNouveauModele& r = GetReglagesNouveauModele();
  if (n == avant || avant < 0 || r.portees == nullptr) return true;
  bool autres = false;
  for (int16_t i = 0; i < (*r.portees)->staffCount && !autres; ++i) autres = !EstPorteeModele((*r.portees)->staves[i]);
  if (!autres) return true;
  const int16_t reponse = AlerteRessourceAttention(kAlertePorteesEditees);
  if (reponse == kRetourModele || reponse <= 0) {
    EntreeNavigateur e{};
    if (GetEntreeNavigateur(&gChoix.navigateur, avant, &e)) SelectionneEntreeNavigateur(&gChoix.navigateur, &e);
    InvalItem(d, kListe);
    return false;
  }
  gChoix.reporte = reponse == kReportePortees;
  return true;
}

// Item 21: the preview, with the settings chosen so far, saved as a new model in the user's
// models folder after its description (dialog 1112) and its name (message 656); the browser then
// lists it, selected.
void SauveNouveauModele(DialogPtr d) {
  ChargeApercu();
  DocumentPartition* doc = gChoix.apercu;
  if (doc == nullptr) return;
  char* remarques = doc->fichier.titles[2].text;
  const int32_t taille = static_cast<int32_t>(sizeof doc->fichier.titles[2].text);
  StrCopyN(remarques, gChoix.description.c_str(), taille);
  bool ok = DialogueDescriptionModele(doc);
  gChoix.description = remarques;
  if (remarques[0] == '$') remarques[0] = 0;
  if (!ok) return;
  // The name proposed is the title of the interface's language; a name keeps to one file of the
  // folder (no separators, no leading dot).
  DescriptionModele lue{};
  LitDescriptionModele(gChoix.description.c_str(), gChoix.description.size(), LangueProgramme, &lue);
  char nom[256];
  StrCopyN(nom, lue.titre[0] != 0 ? lue.titre : "Model", static_cast<int32_t>(sizeof nom));
  if (!AskTextById(kMessageNomModele, nom, static_cast<int32_t>(sizeof nom))) return;
  std::string fichier;
  for (const char* c = nom; *c != 0; ++c) fichier += *c == '/' || *c == '\\' || static_cast<unsigned char>(*c) < 32 ? '-' : *c;
  while (!fichier.empty() && (fichier[0] == '.' || fichier[0] == ' ')) fichier.erase(0, 1);
  if (fichier.empty()) return;
  if (Extension(fichier) != "vor") fichier += ".vor";
  const std::string sauve = doc->fichier.titles[2].text;
  StrCopyN(remarques, gChoix.description.c_str(), taille);
  PushPath("SauveNouveauModele");
  ok = VaDossierModelesUtilisateur() == noErr;
  if (ok && FileExists(fichier.c_str()) && !ConfirmeMessage(kMessageRemplaceModele)) ok = false;
  if (ok) ok = OuvreFichier(fichier.c_str(), "wb");
  if (ok) {
    ok = GetEcrivainNatif()(doc, false, 0, 0, false, true);
    if (CloseFile() != 0) ok = false;
  }
  PopPath("SauveNouveauModele");
  StrCopyN(remarques, sauve.c_str(), taille);
  if (!ok) return;
  RescanneNavigateur(&gChoix.navigateur);
  RemplitListeNavigateur(&gChoix.navigateur, 0, false);
  if (LigneEntreeParNomNavigateur(&gChoix.navigateur, fichier.c_str()) >= 0) {
    SelectionneEntreeParNomNavigateur(&gChoix.navigateur, fichier.c_str());
    // The preview is the saved file now.
    gChoix.apercuDe = GetSelectionNavigateur(&gChoix.navigateur);
  }
  InvalItem(d, kListe);
  InvalItem(d, kApercu);
}

// Item 20: the measure count the new score gets (the chosen one, else the model's).
void MontreNbMesures(DialogPtr d) {
  const ReglagesNouveauModele& r = GetReglagesNouveauModele();
  int16_t n = r.nbMesures;
  if (n <= 0 && gChoix.apercu != nullptr && gChoix.apercu->currentScore != nullptr)
    n = (*gChoix.apercu->currentScore)->measureCount;
  char texte[256] = "";
  if (n > 0 && r.mesuresParSysteme > 0)
    std::snprintf(texte, sizeof texte, GetChaineListe(kTextesModeles, 2), n, r.mesuresParSysteme);
  else if (n > 0)
    std::snprintf(texte, sizeof texte, GetChaineListe(kTextesModeles, 3), n);
  SetTexteItem(d, kNbMesures, texte);
}

// Item 19 and the scroll bar: the page shown of the page count (outside the preview's drawing,
// whose update would not show them).
void MontrePage(DialogPtr d) {
  if (!gChoix.nouvellePartition) return;
  char texte[64] = "";
  if (gChoix.nbPages > 0) std::snprintf(texte, sizeof texte, "%d/%d", gChoix.page + 1, gChoix.nbPages);
  char avant[64] = "";
  GetTexteItem(d, kNumeroPage, avant);
  if (std::strcmp(avant, texte) != 0) SetTexteItem(d, kNumeroPage, texte);
  if (gChoix.defileur == nullptr) return;
  SetControl32BitMaximum(gChoix.defileur, std::max<int32_t>(0, gChoix.nbPages - 1));
  SetControlValue(gChoix.defileur, gChoix.page);
  HiliteControl(gChoix.defileur, gChoix.nbPages > 1 ? 0 : 255);
}

void DessineApercu(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  const DocumentPartition* avant = gChoix.apercu;
  ChargeApercu();
  int16_t pages = 0;
  DessineApercuDocument(r, gChoix.apercu, -1, nullptr, gChoix.page, &pages);
  gChoix.nbPages = pages;
  gChoix.page = std::clamp<int16_t>(gChoix.page, 0, std::max<int16_t>(0, static_cast<int16_t>(pages - 1)));
  if (gChoix.apercu != avant && gChoix.nouvellePartition) {
    MontreNbMesures(d);
    // A model with accompaniments or rhythm patterns keeps its time signatures.
    DescriptionModele m{};
    MarquesContenuModele(gChoix.apercu, &m);
    ActiveItem(d, kSignature, gChoix.apercu != nullptr && !m.accompagnements && !m.rythmes ? 1 : 0);
  }
}

// Items 8 and 9: the key (from the model's first measure until one is chosen) and the time
// signature, in the measure settings dialog.
void DemandeArmureSignature(bool signature) {
  ReglagesNouveauModele& r = GetReglagesNouveauModele();
  PartitionHandle score = gChoix.apercu != nullptr ? gChoix.apercu->currentScore : nullptr;
  ParamsReglageMesure p;
  p.score = score;
  ArmureRecord cle = r.armure;
  SignatureMesure s = r.signature;
  if (signature) {
    if (!r.signatureChoisie && score != nullptr && (*score)->measureTables[0] != nullptr)
      s = reinterpret_cast<const MesureRecord*>(*(*score)->measureTables[0])[0].signature;
    p.signature = &s;
    p.title = kMessageSignature;
  } else {
    if (!r.armureChoisie && score != nullptr) GetArmureConcertMesure(score, 0, &cle);
    p.key = &cle;
    p.title = kMessageArmure;
  }
  if (!DialogueReglageMesure(&p)) return;
  if (signature) {
    r.signature = s;
    r.signatureChoisie = true;
  } else {
    r.armure = cle;
    r.armureChoisie = true;
  }
}

// Item 7: the new score's base tempo (quarter notes per minute), from the model's until chosen.
void DemandeTempo() {
  ReglagesNouveauModele& r = GetReglagesNouveauModele();
  int16_t tempo = r.tempo;
  if (tempo <= 0 && gChoix.apercu != nullptr && gChoix.apercu->currentScore != nullptr)
    tempo = (*gChoix.apercu->currentScore)->tempo;
  if (tempo <= 0) tempo = kTempoNouvellePartition;
  if (!AskShortValueText(GetChaineListe(kTextesModeles, 4), &tempo)) return;
  r.tempo = std::clamp<int16_t>(tempo, kTempoMinModele, kTempoMaxModele);
}

// Item 10: the title, composer and remarks texts of the preview, kept for the new score.
void DemandeTitres(DialogPtr d) {
  ChargeApercu();
  if (gChoix.apercu == nullptr || !DialogueTitresDocument(gChoix.apercu, true)) return;
  ReglagesNouveauModele& r = GetReglagesNouveauModele();
  for (int k = 0; k < 3; ++k) r.titres[k] = gChoix.apercu->fichier.titles[k];
  r.titresChoisis = true;
  RecalculeDocument(gChoix.apercu);
  InvalItem(d, kApercu);
}

// Item 6: the preview's staves in the staff models dialog; a copy of the edited score is kept
// for the new score.
void DemandePortees(DialogPtr d) {
  ChargeApercu();
  if (gChoix.apercu == nullptr || gChoix.apercu->currentScore == nullptr) return;
  if (!DialogueModelesPortees(gChoix.apercu, 1)) return;
  PartitionHandle copie = DupliquePartition(gChoix.apercu->currentScore, ContenuTout);
  if (copie == nullptr) return;
  // The copy outlives the preview document.
  (*copie)->document = nullptr;
  ReglagesNouveauModele& r = GetReglagesNouveauModele();
  if (r.portees != nullptr) LiberePartition(r.portees);
  r.portees = copie;
  RecalculeDocument(gChoix.apercu);
  MontreNbMesures(d);
  InvalItem(d, kApercu);
}

// The next item hit, the page number and scroll bar kept up to date meanwhile; 0 when nothing
// can answer the dialog.
int16_t AttendItem(DialogPtr d) {
  for (;;) {
    const int16_t item = EtapeDialogue(d);
    if (item >= 0) return item;
    MontrePage(d);
  }
}

// The arrows and the page parts of item 5 step the page shown.
void PasDefileurPages(ControlHandle c, int16_t part) {
  int32_t v = GetControlValue(c);
  if (part == kControlUpButtonPart || part == kControlPageUpPart) --v;
  else if (part == kControlDownButtonPart || part == kControlPageDownPart) ++v;
  else return;
  SetControlValue(c, static_cast<int16_t>(std::clamp<int32_t>(v, 0, GetControl32BitMaximum(c))));
}

void ClicDefileurPages(DialogPtr d) {
  if (gChoix.defileur == nullptr) return;
  Point ou{};
  GetMouse(&ou);
  IxelTrackControl(gChoix.defileur, ou, PasDefileurPages);
  const auto page = static_cast<int16_t>(GetControlValue(gChoix.defileur));
  if (page == gChoix.page) return;
  gChoix.page = page;
  InvalItem(d, kApercu);
}

// Items 12 and 13: the preview's page setup and page format, kept for the new score.
void DemandePages(DialogPtr d, bool format) {
  ChargeApercu();
  DocumentPartition* doc = gChoix.apercu;
  if (doc == nullptr) return;
  ReglagesNouveauModele& r = GetReglagesNouveauModele();
  if (format) {
    if (!DialogueFormatPage(doc, 0)) return;
    const ChampsFichierDocument& f = doc->fichier;
    r.formatChoisi = true;
    r.format = FormatPageModele{f.PaperMode, {f.paper[0], f.paper[1]}, f.IsKeepFirstPageAside, f.IsRelatePageTwoByTwo};
  } else {
    if (!DialogueMiseEnPageDocument(doc, 0) || !GetPageSetupDocument(doc, 0, &r.miseEnPage)) return;
    r.miseEnPageChoisie = true;
  }
  InvalideMiseEnPage(doc);
  RecalculeDocument(doc);
  InvalItem(d, kApercu);
}

// Item 15: the measure count, then the measures per system (0 stored as -1: free).
void DemandeMesures(DialogPtr d) {
  ReglagesNouveauModele& r = GetReglagesNouveauModele();
  int16_t n = r.nbMesures;
  if (n <= 0 && gChoix.apercu != nullptr && gChoix.apercu->currentScore != nullptr)
    n = (*gChoix.apercu->currentScore)->measureCount;
  if (!AskShortValue(kMessageNbMesures, &n)) return;
  r.nbMesures = std::clamp<int16_t>(n, 1, kMaxMesuresPartition);
  int16_t m = r.mesuresParSysteme > 0 ? r.mesuresParSysteme : 0;
  if (AskShortValue(kMessageMesuresParSysteme, &m)) r.mesuresParSysteme = m <= 0 ? -1 : m;
  MontreNbMesures(d);
}

// The preview (the chosen model with its edits) kept in the user's models folder as the
// last-defined model; no backup is made.
bool SauveDernierModele() {
  ChargeApercu();
  DocumentPartition* doc = gChoix.apercu;
  if (doc == nullptr) return false;
  const std::string description = std::string("$P") + std::to_string(kPrioriteDernierModele) + "\r$M\r";
  StrCopyN(doc->fichier.titles[2].text, description.c_str(), static_cast<int32_t>(sizeof doc->fichier.titles[2].text));
  PushPath("SauveDernierModele");
  bool ok = VaDossierModelesUtilisateur() == noErr;
  const std::string nom = NomDernierModele(), temporaire = nom + ".tmp";
  if (ok) ok = OuvreFichier(temporaire.c_str(), "wb");
  if (ok) {
    ok = GetEcrivainNatif()(doc, false, 0, 0, false, true);
    if (CloseFile() != 0) ok = false;
    if (ok) ok = RenameFileByPath(temporaire.c_str(), nom.c_str()) == 0;
    if (!ok) DeleteFileByPath(temporaire.c_str());
  }
  PopPath("SauveDernierModele");
  return ok;
}

// The arrows move the list's selection; Return or Enter on a folder opens or closes it.
Boolean FiltreTouchesChoix(DialogPtr d, EventRecord* event, int16_t*) {
  if (event == nullptr || gChoix.navigateur.liste == nullptr) return false;
  const char c = static_cast<char>(event->message & 0xFF);
  const int16_t n = GetSelectionNavigateur(&gChoix.navigateur);
  bool pris = false;
  if ((c == '\r' || c == 3) && n >= kIdLigneDossier) {
    BasculeDossierSelectionNavigateur(&gChoix.navigateur);
    pris = true;
  } else if (c != '\r' && c != 3) {
    pris = GereFlechesListe(gChoix.navigateur.liste, event);
    if (pris) QuitteModele(d, n);
  }
  if (pris) {
    // The rows are drawn again: the browser paints the selection its own way.
    InvalItem(d, kListe);
    InvalItem(d, kApercu);
    char chemin[1024];
    ActiveItem(d, kOK, CheminChoisi(chemin) ? 1 : 0);
  }
  return pris;
}

// The install folder's models and the user's models folder.
void RacinesModeles(int16_t* volume, int32_t* dossier, int16_t* volumeUtilisateur, int32_t* dossierUtilisateur) {
  *dossier = *dossierUtilisateur = 0;
  PushPath("RacinesModeles");
  if (VaDossierModeles() == noErr) GetCurrentVolAndDir(volume, dossier);
  if (VaDossierModelesUtilisateur() == noErr) GetCurrentVolAndDir(volumeUtilisateur, dossierUtilisateur);
  // One folder for both: scanned once.
  if (*dossierUtilisateur == *dossier && *volumeUtilisateur == *volume) *dossierUtilisateur = 0;
  PopPath("RacinesModeles");
}

}  // namespace

DocumentPartition* ChargeApercuModele(const char* path, std::string* description) {
  DocumentPartition* doc = ChargeModeleCache(path);
  if (doc == nullptr) return nullptr;
  PrepareDocumentModele(doc);
  // The description is not drawn as the page's remarks.
  char* remarques = doc->fichier.titles[2].text;
  if (description != nullptr) *description = std::string(remarques, strnlen(remarques, sizeof doc->fichier.titles[2].text));
  if (remarques[0] == '$') remarques[0] = 0;
  return doc;
}

void SetChoixModeleNouvellePartition(bool newScore) { gChoix.nouvellePartition = newScore; }

bool FiltreModele(const char* fileName, EntreeNavigateur* entry, char* title) {
  if (title != nullptr) title[0] = 0;
  if (fileName == nullptr) return false;
  std::string nom = fileName;
  if (const size_t barre = nom.find_last_of('/'); barre != std::string::npos) nom.erase(0, barre + 1);
  const std::string e = Extension(nom);
  if (e != "mus" && e != "vor" && e != "mu3") return false;
  DocumentPartition* doc = nullptr;
  const bool dernier = nom == NomDernierModele();
  if (!dernier && nom.rfind(kPrefixeDernier, 0) == 0) return false;
  doc = ChargeModeleCache(fileName);
  if (doc == nullptr) return false;
  const char* texte = doc->fichier.titles[2].text;
  DescriptionModele d;
  LitDescriptionModele(texte, strnlen(texte, sizeof doc->fichier.titles[2].text), LangueProgramme, &d);
  FermeModeleCache(doc);
  if (entry != nullptr) {
    entry->drapeaux[0] = d.optionK ? 1 : 0;
    entry->ordre = d.priorite;
  }
  if (dernier) {
    // Offered for an existing score, and for a new one only without its "$M".
    if (gChoix.nouvellePartition && d.marqueM) return false;
    if (title != nullptr) StrCopyN(title, GetChaineMessage(kMessageDernierModele), 256);
    return true;
  }
  if (d.marqueM && !gChoix.nouvellePartition) return false;
  if (title != nullptr) StrCopyN(title, d.titre[0] != 0 ? d.titre : SansExtension(nom).c_str(), 256);
  return true;
}

// Least form: of the new-score settings (items 5 to 24) the chord grid (14), the music-symbol
//   font set (23), the chord settings (24), the first measure's length (11), the measure layout
//   (16), the staves' copy (17) and the program-wide option (18) are not offered; the base tempo
//   (7) sets no pickup measure nor the first staff's tempo curve. The title messages of
//   `AppliqueModele` are not applied. The description is the document's remarks text (the third
//   title).
bool DialogueNouveauModele(char* path, bool newScore) {
  if (path == nullptr) return false;
  path[0] = 0;
  DialogPtr d = OuvreDialog(kDialogueNouveauModele);
  if (d == nullptr) return false;
  Ferme();
  gChoix.nouvellePartition = newScore;
  SetDialogDefaultItem(d, kOK);
  SetDialogCancelItem(d, kAnnuler);
  OublieReglagesModele();
  int16_t volume = 0, volumeUtilisateur = 0;
  int32_t dossier = 0, dossierUtilisateur = 0;
  RacinesModeles(&volume, &dossier, &volumeUtilisateur, &dossierUtilisateur);
  InitNavigateurFichiers(d, kListe, &gChoix.navigateur, DessineListe, volume, dossier, volumeUtilisateur,
                         dossierUtilisateur, FiltreModele, nullptr, nullptr, false, true, false, false);
  gChoix.navigateurPret = true;
  if (NombreEntreesNavigateur(&gChoix.navigateur) == 0) Avertissement(nullptr, 0, GetChaineListe(kTextesModeles, 1));
  LitIndexNavigateur(&gChoix.navigateur, kIndexModeles);
  RemplitListeNavigateur(&gChoix.navigateur, 0, false);
  if (gChoix.navigateur.liste != nullptr && NbLignesListe(gChoix.navigateur.liste) > 0)
    SetListeSelection(gChoix.navigateur.liste, 0);
  // The last-defined model is selected when it is listed.
  if (LigneEntreeParNomNavigateur(&gChoix.navigateur, NomDernierModele().c_str()) >= 0)
    SelectionneEntreeParNomNavigateur(&gChoix.navigateur, NomDernierModele().c_str());
  if (!newScore)
    for (int16_t i = kPremierReglage; i <= kDernierReglage; ++i) MontreItem(d, i, false);
  DefAfficheItem(d, kApercu, DessineApercu);
  if (newScore) {
    Rect barre{};
    GetItemRect(d, kDefileurPages, &barre);
    gChoix.defileur = NewControl(&d->window, &barre, "", true, 0, 0, 0, kScrollBarProc, 0);
  }
  DefFiltreTouchesDialogue(d, FiltreTouchesChoix);
  char choisi[1024];
  ActiveItem(d, kOK, CheminChoisi(choisi) ? 1 : 0);

  int16_t item = 0;
  bool accepte = false;
  for (;;) {
    const int16_t avant = GetSelectionNavigateur(&gChoix.navigateur);
    item = AttendItem(d);
    MontrePage(d);
    if (item == kAnnuler || item <= 0) break;
    if (item == kMesures) DemandeMesures(d);
    if (item == kArmure || item == kSignature) DemandeArmureSignature(item == kSignature);
    if (item == kTitres) DemandeTitres(d);
    if (item == kTempo) DemandeTempo();
    if (item == kPortees) DemandePortees(d);
    if (item == kSauveModele) SauveNouveauModele(d);
    if (item == kMiseEnPage || item == kFormatPage) DemandePages(d, item == kFormatPage);
    if (item == kDefileurPages) ClicDefileurPages(d);
    if (item == kOK && CheminChoisi(choisi)) {
      accepte = true;
      break;
    }
    if (item == kListe) {
      Point ou{};
      GetMouse(&ou);
      bool double_ = false;
      ClicNavigateur(&gChoix.navigateur, kListe, ou, &double_);
      if (!QuitteModele(d, avant)) double_ = false;
      if (double_ && CheminChoisi(choisi)) {
        accepte = true;
        break;
      }
    }
    if (GetSelectionNavigateur(&gChoix.navigateur) != avant) InvalItem(d, kApercu);
    ActiveItem(d, kOK, CheminChoisi(choisi) ? 1 : 0);
  }
  if (accepte) {
    StrCopyN(path, choisi, 1024);
    SauveDernierModele();
  } else {
    OublieReglagesModele();
  }
  EcritIndexNavigateur(&gChoix.navigateur, &d->window, kIndexModeles);
  Ferme();
  FermeDialog(d);
  return accepte;
}

namespace {

enum : int16_t {
  kDescOK = 1,
  kDescAnnuler = 2,
  kDescTitre0 = 3,  // titles of languages 0 to 6 in items 3 to 9
  kDescPriorite = 11,
  kDescOptionK = 12,
  kDescMarqueM = 13,
};
constexpr int16_t kDialogueDescription = 1112;
constexpr int16_t kMessagePasModele = 397;

bool PorteeAvecEvenements(PorteeHandle staff) { return (*staff)->events != nullptr && (*staff)->eventCount > 0; }

}  // namespace

void MarquesContenuModele(DocumentPartition* doc, DescriptionModele* d) {
  if (doc == nullptr || d == nullptr) return;
  d->notes = d->batterie = d->accompagnements = d->rythmes = false;
  PartitionHandle score = doc->currentScore;
  if (score == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle p = (*score)->staves[i];
    if (p == nullptr || !PorteeAvecEvenements(p)) continue;
    const int32_t k = (*p)->kind;
    if (k == TypePorteeBatterie || k == TypePorteeSansArmure) d->batterie = true;
    if (k != TypePorteeBatterie && k != TypePorteeTempo && k != TypePorteeSansArmure) d->notes = true;
  }
  d->accompagnements = NbPlages((*score)->rangeList0) > 0;
  d->rythmes = NbPlages((*score)->rangeList1) > 0;
}

bool DialogueDescriptionModele(DocumentPartition* doc) {
  if (doc == nullptr) return false;
  char* remarques = doc->fichier.titles[2].text;
  const size_t taille = sizeof doc->fichier.titles[2].text;
  // A document without a description is not a model yet: the user confirms first.
  if (remarques[0] != '$' && !ConfirmeMessage(kMessagePasModele)) return false;
  DescriptionModele d;
  LitDescriptionModele(remarques, strnlen(remarques, taille), LangueProgramme, &d);
  DialogPtr dlg = OuvreDialog(kDialogueDescription);
  if (dlg == nullptr) return false;
  SetDialogCancelItem(dlg, kDescAnnuler);
  for (int16_t l = 0; l < kNbLanguesModele; ++l) SetTexteItemUTF(dlg, static_cast<int16_t>(kDescTitre0 + l), d.titres[l]);
  SetValTexteItem(dlg, kDescPriorite, d.priorite);
  SetValItem(dlg, kDescOptionK, d.optionK ? 1 : 0);
  MontreItem(dlg, kDescOptionK, false);
  SetValItem(dlg, kDescMarqueM, d.marqueM ? 1 : 0);
  SelectTexteItem(dlg, kDescTitre0);
  int16_t item = 0;
  do {
    item = DialogueModal(dlg);
    if (item == kDescMarqueM) InverseValItem(dlg, item);
  } while (item != kDescOK && item != kDescAnnuler && item > 0);
  const bool ok = item == kDescOK;
  if (ok) {
    for (int16_t l = 0; l < kNbLanguesModele; ++l) {
      char titre[1024] = "";
      GetTexteItemUTF8(dlg, static_cast<int16_t>(kDescTitre0 + l), titre);
      StrCopyN(d.titres[l], titre, static_cast<int32_t>(sizeof d.titres[l]));
    }
    d.priorite = GetValTexteItem(dlg, kDescPriorite);
    d.optionK = GetValItem(dlg, kDescOptionK) > 0;
    d.marqueM = GetValItem(dlg, kDescMarqueM) > 0;
    MarquesContenuModele(doc, &d);
    const std::string texte = EcritDescriptionModele(d);
    StrCopyN(remarques, texte.c_str(), static_cast<int32_t>(taille));
  }
  FermeDialog(dlg);
  return ok;
}

#include "engine/playback/Lecteur.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/EffetsCanaux.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/JeuPrepare.h"
#include "engine/playback/Playback.h"
#include "engine/playback/PostProcess.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/TempsLecture.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/devices/CartesMidi.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/devices/Recording.h"
#include "engine/devices/SortiePcm.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/layout/CompteurLecture.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/RepetitionsMesures.h"
#include "engine/playback/Anticipation.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/EnregistrementAudio.h"
#include "engine/playback/EnregistrementMidi.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/SortieDigitLecture.h"
#include "engine/playback/SortiesSon.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/playback/TableTempo.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Ornements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/Accompagnements.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/utils/MetronomeDecompte.h"
#include "engine/score/Document.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

namespace {
// The played score and its document are the document's: a reset only forgets them.
struct EtatLecteur {
  int32_t positionRendu = 0;
  bool boucle = false;
  bool demarrageReussit = true;
  // The play made the metronome staves; the stop takes them off.
  bool metronomePrepare = false;
  std::string journal;
};
EtatLecteur gLecteur;
// Installed by the wiring, like the other layers' services: a reset keeps it.
bool SansEclatement(PartitionHandle) { return false; }
const EclatementLoisLecture kDefautEclatement = SansEclatement;
// Stays across resets: installed once by the shell.
EclatementLoisLecture gEclatementLois = kDefautEclatement;
// Read by the timer thread.
std::atomic<PartitionHandle> gJouee{nullptr};
std::atomic<DocumentPartition*> gDocumentJoue{nullptr};
// The play palette's mode and options.
struct PaletteJeu {
  int16_t mode = 0;
  int16_t optionA = 0, optionB = 0;
  RappelModeJoue rappel = nullptr;
};
PaletteJeu gPaletteJeu;
void ResetEtatLecteur() {
  gLecteur = EtatLecteur{};
  gJouee = nullptr;
  gDocumentJoue = nullptr;
}
[[maybe_unused]] const bool kEtatLecteurReset = RegisterStateReset(StateLayer::kEngine, ResetEtatLecteur);

std::string& Journal() { return gLecteur.journal; }

void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Note(const char* format, ...) {
  char ligne[128];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(ligne, sizeof ligne, format, ap);
  va_end(ap);
  if (Journal().size() < (1u << 16)) Journal() += std::string(ligne) + "\n";
}

int16_t Index(PorteeHandle staff) { return staff ? (*staff)->index : -1; }

// Origin tag of the other staves made for one playback.
constexpr int32_t kOriginePorteeLecture = 4;
constexpr int16_t kMessageVoixEpuisees = 495;

PorteeHandle Portee(PartitionHandle score, int16_t i) {
  return (*score)->staves == nullptr ? nullptr : (*score)->staves[i];
}

// The cursor and the follow draw into the played document's window, whatever port the
// caller left current; the caller's port comes back after.
struct PortDocument {
  GrafPtr avant = nullptr;
  explicit PortDocument(DocumentPartition* doc) {
    GetPort(&avant);
    SetPortDocument(doc);
  }
  ~PortDocument() { SetPort(avant); }
  PortDocument(const PortDocument&) = delete;
  PortDocument& operator=(const PortDocument&) = delete;
};

// The staff's text name for a message.
void AvertitPortee(int16_t message, PorteeHandle staff) {
  // An unnamed staff is shown as the lists show it.
  const char* n = GetNomPortee(staff);
  const std::string nom = n != nullptr && n[0] != 0 ? n : "<...>";
  const char* format = GetChaineMessage(message);
  char texte[512];
  // The message text takes the name as its one "%s" argument, and nothing else from it.
  const std::string modele = format != nullptr ? format : "";
  const size_t place = modele.find("%s");
  const std::string fait =
      place == std::string::npos ? modele + " " + nom : modele.substr(0, place) + nom + modele.substr(place + 2);
  std::snprintf(texte, sizeof texte, "%s", fait.c_str());
  Avertissement(nullptr, 0, texte);
}

// The staff's output: the instrument choice installs it; a staff without an instrument (a
// made-up staff of a tool) gets the silent output.
bool ChoisitSortieLecture(PartitionHandle score, PorteeHandle staff) {
  PorteeRecord* p = *staff;
  if (p->kind != TypePorteeTempo && p->instrumentIndex < 0) {
    p->instrument = nullptr;
    return InstalleSortieMuette(p);
  }
  return ChoisitSortiePortee(score, staff);
}

}  // namespace

void LibereSonsPartition(PartitionHandle score) {
  for (int16_t i = 0; score != nullptr && i < (*score)->staffCount; ++i) {
    PorteeHandle staff = Portee(score, i);
    if (staff == nullptr || !(*staff)->sortieOuverte) continue;
    auto ferme = SlotSortie<SlotFermeSortie>(*staff, kSlotFerme);
    if (ferme != nullptr && (*staff)->instrument != nullptr) ferme(staff, *staff);
    (*staff)->sortieOuverte = 0;
  }
}

namespace {

// The snapshots of the measures a jump of the play order reaches, each once.
void ConstruitEtatsMesures(PartitionHandle score) {
  (*score)->etatsMesures = IxelDisposeHandle((*score)->etatsMesures);
  (*score)->nbEtatsMesures = 0;
  (*score)->nbPorteesEtats = (*score)->staffCount;
  (*score)->etatsMesures = IxelNewHandle(0, FourCC("T042"));
  if ((*score)->etatsMesures == nullptr) return;
  std::vector<bool> fait(static_cast<size_t>(std::max<int16_t>((*score)->measureCount, 0)), false);
  for (int32_t i = 1; i < (*score)->playOrderCount; ++i) {
    const int32_t m = GetMesureOrdreJeu(score, i);
    if (m < 0 || m >= static_cast<int32_t>(fait.size()) || m == GetMesureOrdreJeu(score, i - 1) + 1 || fait[m]) continue;
    fait[m] = true;
    AjouteEtatMesure(score, static_cast<int16_t>(m));
  }
}

namespace {
bool AUnePisteAudio(PartitionHandle score) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = Portee(score, i);
    if (staff != nullptr && (*staff)->kind == TypePorteeAudio && (*staff)->streamNumber != 0) return true;
  }
  return false;
}
}  // namespace

// A failed start gives back what staves 0 to `dernier` took: their open outputs and the use
// count each one's instrument took (never below 0).
void RelacheSonsJusque(PartitionHandle score, int16_t dernier) {
  LibereSonsPartition(score);
  for (int16_t i = 0; i <= dernier && i < (*score)->staffCount; ++i) {
    PorteeHandle staff = Portee(score, i);
    // The metronome's staff keeps the instrument its own setup took.
    if (staff == nullptr || (*staff)->sortieKind == kSortieMetronome) continue;
    InstrumentRecord* r = (*staff)->instrument;
    if (r != nullptr && r->nbUtilisations > 0) --r->nbUtilisations;
  }
}

}  // namespace

bool ChargeSonsPartition(PartitionHandle score) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = Portee(score, i);
    if (staff == nullptr) continue;
    if (!OpenStaffOutput(score, staff)) {
      RelacheSonsJusque(score, i);
      return false;
    }
  }
  // Audio tracks are heard through the digital output even when no staff plays on the synthesizer
  // (the synthesizer's staves open it themselves; one that fell back to another output needs none).
  // Without the device they stay silent and the play goes on.
  if (AUnePisteAudio(score) && !OuvreSortieDigitPartition(score) && !IsEchecPeripheriqueSortie()) {
    RelacheSonsJusque(score, static_cast<int16_t>((*score)->staffCount - 1));
    return false;
  }
  // A silent play keeps its clock on the MIDI task.
  GetEtatLecture().sortieDigitUtilisee = BesoinSortieDigit(score) && IsSortieDigitOuverte();
  return true;
}

namespace {

bool PrepareLecture(PartitionHandle score, int16_t mode) {
  EtatLecture& e = GetEtatLecture();
  e.horloge = 0.0;
  e.horlogeExacte = 0.0;
  e.horlogePas = 0.0;
  InitAnneauxPositions();
  if (mode != 2 && !PrepareLecturePartition(score)) return false;
  if (!ChargeSonsPartition(score)) {
    SetModeJoue(0);
    gJouee = nullptr;
    gDocumentJoue = nullptr;
    NettoiePorteesLecture(score);
    return false;
  }
  SetPartitionJouee(score, (*score)->document);
  // The document's post-processing is what the mix hears.
  ActualisePostTraitement((*score)->document);
  // The dynamics levels too (making them may rebuild the tempo maps).
  PrepareNuancesLecture(score);
  // Both tempo maps are made here, before the timer thread reads them.
  TicksEnMillisecondes(score, 0, 0);
  TicksEnMillisecondes(score, 0, 1);
  SetScoreTimeScale(score, CalculeAvanceMax(score, std::max(0, GetTempsDepartLecture(score))));
  ConstruitEtatsMesures(score);
  ReinitMessagesCourbes(score);
  return true;
}

// The start shared by every start operation; the outputs are not started here.
bool DemarreScore(PartitionHandle score, uint32_t mode) {
  EtatLecture& e = GetEtatLecture();
  const uint32_t bas = mode & 7;
  if ((*score)->playStartMeasure >= (*score)->measureCount) (*score)->playStartMeasure = -1;
  e.demarrageEnCours = true;
  // A bracket an interrupted command left open is gone.
  SetNiveauBlocageMaj(0);
  StoppeEcouteNotes(true);
  // A caller's mode 0 is an ordinary start.
  SetModeJoue(static_cast<int16_t>(mode != 0 ? mode : 1));
  SetTranspositionLecture(0);
  e.finAtteinte = false;
  SetTypeLecture(static_cast<int8_t>((*score)->playbackOptions[OptionModePlageLecture]));
  e.alerteVoix = false;
  e.msCumulees = 0;
  e.ticksCumules = 0;
  e.boucle = bas == 2 ? false : (gLecteur.boucle || (*score)->playbackOptions[OptionBoucleLecture] != 0);
  if (!PrepareLecture(score, bas == 2 ? 2 : 1)) {
    e.demarrageEnCours = false;
    return false;
  }
  if (!InitEtatLecture(score)) {
    SetModeJoue(0);
    LibereSonsPartition(score);
    gJouee = nullptr;
    gDocumentJoue = nullptr;
    NettoiePorteesLecture(score);
    e.demarrageEnCours = false;
    return false;
  }
  if (GetTypeLecture() == 1) {
    CoupeNotesPortees(score);
    CalculePlageLecture(score);
    SetPositionLecture(e.debutPlage.load());
    const double t = GetTempoAtTemps(score, e.debutPlage.load());
    e.tempoPrecedent = t;
    e.tempoCourant = t;
    SetFinPlageLecture(e.finPlage.load() - e.debutPlage.load() + static_cast<int32_t>(e.horlogePas.load()));
    e.finAtteinte = false;
  } else if (GetTypeLecture() == 0 && ((*score)->playStartMeasure > 0 || (*score)->playStartPass > 0)) {
    const int32_t depart = GetTempsDepartLecture(score);
    if (depart > 0) {
      e.debutPlage = depart;
      SetPositionLecture(depart);
    }
  }
  // What the start left pending is recomputed here: the steps read the score as it stands.
  RecalculePartition(score, RecalculTemps);
  // The steps strike the events prepared here, before the first of them runs (the dynamics and
  // played pitches made above).
  PrepareJeu(score, true);
  if (bas != 2) e.enLecture = true;
  e.demarrageEnCours = false;
  return true;
}

// The full stop: the outputs closed, the globals null, the rings freed.
void TermineLecture(int16_t, int16_t) {
  EtatLecture& e = GetEtatLecture();
  SetModeJoue(0);
  if (DocumentPartition* doc = gDocumentJoue.load()) {
    const PortDocument port(doc);
    SetEtatDefilement(doc, 0);
    EffaceCurseurLecture(doc);
    if (gJouee.load() != nullptr) AfficheCompteurLecture(gJouee.load(), -1, -1, true);
  }
  e.enLecture = false;
  ArreteQueuesMidi(true);
  // The maps' initialisation bytes go again at the next play.
  ReinitEnvoiCartesMidi();
  e.horloge = -1.0;
  e.horlogePas = -1.0;
  PartitionHandle score = gJouee.load();
  if (score != nullptr) {
    e.finAtteinte = false;
    SetTypeLecture(0);
    CoupeNotesPortees(score);
    LibereSonsPartition(score);
    gJouee = nullptr;
    gDocumentJoue = nullptr;
    NettoiePorteesLecture(score);
  }
  ArreteSortieSonDirect(true);
  LibereNuancesLecture();
  OublieJeuPrepare();
  // The stop of play ends a recording, once the play has stopped: its import may keep a dialog
  // open.
  TermineEnregistrementAudio();
  TermineEnregistrementMidi();
  // A play that ran out of voices offers the digital output settings (not after a render).
  const ReglagesDigit* r = GetReglagesDigit();
  if (e.alerteVoix.load() && r->OverflowVoix != 0 && r->NbVoix <= 127 && !IsRenduFichierEnCours()) {
    e.alerteVoix = false;
    e.demarrageEnCours = true;
    const bool oui = ConfirmeMessage(kMessageVoixEpuisees);
    e.demarrageEnCours = false;
    if (oui) GetServicesLecture().dialogueReglagesDigit();
  }
  LibereAnneauxPositions();
}

// The synthesizer had to take a sounding voice: the stop will offer the settings.
void NoteVoixEpuisees() {
  if (GetReglagesDigit()->OverflowVoix == 0) return;
  // The render task sets the flag under the sound lock.
  VerrouilleSon();
  EtatSynthe& s = GetEtatSynthe();
  const bool epuisees = s.voixEpuisees;
  s.voixEpuisees = false;
  DeverrouilleSon();
  if (epuisees) GetEtatLecture().alerteVoix = true;
}
}  // namespace

bool EstPartitionJouee(PartitionHandle score) {
  return score != nullptr && score == gJouee.load() && gDocumentJoue.load() != nullptr &&
         (*score)->document == gDocumentJoue.load();
}

void StoppeLecture(int16_t a, int16_t b) {
  Note("StoppeLecture %d %d", a, b);
  SetProgressCount(0);
  if (GetModeJoue() != 0) TermineLecture(a, b);
}

void SetEclatementLoisLecture(EclatementLoisLecture split) { gEclatementLois = split != nullptr ? split : kDefautEclatement; }
TableHooks TableEclatementLoisLecture() {
  return {"EclatementLoisLecture", &gEclatementLois, &kDefautEclatement, sizeof(EclatementLoisLecture)};
}

// Least form: the bar repeat symbols are written out into play copies, the staves are split by
//   their rules' instruments, and the metronome staves are made when the metronome or a count-in
//   plays; the instruments are not set up.
bool PrepareLecturePartition(PartitionHandle score) {
  if (score == nullptr) return false;
  // A score not edited since it was read has no microtonal copies yet.
  ActualisePorteesMicrotonalesFinBlocage(score);
  if (!DeveloppeRepetitionsPartition(score)) return false;
  // A failed split leaves the staves to play as they are.
  if (gEclatementLois != nullptr) gEclatementLois(score);
  // The accompaniment lines play through hidden staves made for this play.
  SupprimePorteesAccompagnement(score);
  if ((*score)->playbackOptions[OptionAccompagnementsActifs] && (*score)->accompanimentCount > 0)
    GenereAccompagnement(score, 0, 1);
  // The staves that play the chord-name lines of the staves that play their chords.
  SupprimePorteesDiagrammes(score);
  ConstruitPorteesJeuAccords(score);
  CalculeExclusionsJeu(score);
  // The ornaments sound from their pitches in the key at their place (a trill's upper note).
  ActualiseOrnementsPartition(score);
  // The stop takes off the metronome staves, also those that switching it on while the score
  // plays makes.
  gLecteur.metronomePrepare = true;
  if ((*score)->metronomeActif != 0 || IsCountInPending()) {
    // Without its staves the metronome stays silent; the music plays all the same.
    if (!PrepareMetronome(score)) SetProgressCount(0);
  }
  return true;
}

void NettoiePorteesLecture(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  // A written-out copy muted its source while it played: the source plays again. A staff split
  // by its rules gets back the play switch its staves copied from it.
  for (int16_t i = 0; i < (*score)->staffCount; ++i) (*(*score)->staves[i])->nonJoue = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    const PorteeRecord& p = **(*score)->staves[i];
    if (p.origin == kOriginePorteeLecture && p.sourceIndex >= 0 && p.sourceIndex < (*score)->staffCount)
      (*(*score)->staves[p.sourceIndex])->playbackSwitch2 = p.playbackSwitch2;
  }
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    const PorteeRecord& p = **(*score)->staves[i];
    if (p.origin != OriginePorteeDeveloppee || p.sourceIndex < 0 || p.sourceIndex >= (*score)->staffCount) continue;
    (*(*score)->staves[p.sourceIndex])->playbackSwitch2 = 1;
  }
  SupprimePorteesDeveloppees(score);
  SupprimePorteesParOrigine(score, kOriginePorteeLecture);
  SupprimePorteesAccompagnement(score);
  SupprimePorteesDiagrammes(score);
  if (gLecteur.metronomePrepare) {
    gLecteur.metronomePrepare = false;
    SetMetronomeActive(score, false);
    ResetMetronome();
    SupprimePorteesMetronome(score);
  }
}

PartitionHandle GetPartitionJouee() { return gJouee.load(); }
DocumentPartition* GetPartitionCourante() { return gDocumentJoue.load(); }
bool IsPartitionJouee() { return gJouee.load() != nullptr; }
bool EstPartitionCourante(DocumentPartition* doc) { return doc != nullptr && doc == gDocumentJoue.load(); }
// Least form: the played document's use time is not counted (the usage counter is a score-file
//   service, above the player).
void SetDocumentJoue(DocumentPartition* doc) { gDocumentJoue = doc; }
bool EstEnLecture() { return GetEtatLecture().finAtteinte.load(); }
void OublieAlerteVoix() { GetEtatLecture().alerteVoix = false; }
int32_t GetMsCumulees() { return GetEtatLecture().msCumulees.load(); }
int32_t GetTicksCumules() { return GetEtatLecture().ticksCumules.load(); }
int32_t GetDebutPlage() { return GetEtatLecture().debutPlage.load(); }

void SetOptionLecture(PartitionHandle score, int16_t option) {
  if (score == nullptr) return;
  const uint8_t octet = static_cast<uint8_t>(option);
  if ((*score)->playbackOptions[OptionModePlageLecture] == octet) return;
  (*score)->playbackOptions[OptionModePlageLecture] = octet;
  EngineMarkAllPartsSungDirty(score);
}

void SetPartitionJouee(PartitionHandle score, DocumentPartition* doc) {
  gJouee = score;
  gDocumentJoue = score != nullptr ? doc : nullptr;
}

bool DemarreLecturePartition(PartitionHandle score, int16_t mode) {
  Note("DemarreLecturePartition %d", mode);
  if (score == nullptr || !gLecteur.demarrageReussit) return false;
  return DemarreScore(score, static_cast<uint16_t>(mode));
}

bool DemarreLecture(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr || !gLecteur.demarrageReussit) return false;
  if (!DemarreScore(doc->currentScore, 1)) return false;
  ServiceAudio(false);
  StoppeLectureAuCurseur();
  return true;
}

bool DemarreLectureDocument(DocumentPartition* pane) {
  DocumentPartition* doc = GetDocumentOfWindow(pane);
  if (doc == nullptr || doc->currentScore == nullptr || !gLecteur.demarrageReussit) return false;
  if (!DemarreScore(doc->currentScore, 1)) return false;
  if (gJouee.load() != nullptr) {
    // The play goes on from where the document held it.
    if (doc->positionLectureTenue > 0) {
      SetPositionLecture(doc->positionLectureTenue);
      AvanceJeuPrepare();
    }
    doc->positionLectureTenue = 0;
    const PortDocument port(doc);
    SetEtatDefilement(doc, DefileNote() ? 1 : 0);
  }
  StoppeLectureAuCurseur();
  return true;
}

namespace {
// The cursors of a play start: the watch while it prepares, the arrow after.
constexpr int16_t kCurseurLancement = 39;
constexpr int16_t kCurseurApresLancement = 40;
}  // namespace

int16_t LanceLecture(DocumentPartition* doc, int16_t karaoke, int16_t optionA, int16_t optionB,
                     int16_t mesuresDecompte, int16_t couleurJouee) {
  Note("LanceLecture %d %d %d %d %d", karaoke, optionA, optionB, mesuresDecompte, couleurJouee);
  SetCouleurNotesJouees(couleurJouee);
  SetCurseurNum(kCurseurLancement);
  // The play going on stops (a transport that set its play mode first has nothing playing yet).
  if (GetPartitionJouee() != nullptr) StoppeLecture(1, 0);
  SetProgressCount(mesuresDecompte);
  SetReglageDecompte(mesuresDecompte);
  if (doc == nullptr || !DemarreLecturePartition(doc->currentScore, 1)) {
    SetProgressCount(0);
    SetCurseurNum(kCurseurApresLancement);
    return 0;
  }
  SetPartitionJouee(doc->currentScore, doc);
  SetCurseurNum(kCurseurApresLancement);
  // Karaoke needs a selected staff; without one, or without its window, the play goes on plain.
  const bool sansKaraoke = karaoke == 0 || CountSelectedStaves(doc->currentScore) <= 0 || !EngineOuvreFenetreKaraoke(doc);
  if (sansKaraoke) {
    const PortDocument port(doc);
    SetEtatDefilement(doc, optionA != 0 ? 1 : 0);
  }
  // The outputs start last: the music's time runs from here.
  ServiceAudio(false);
  StoppeLectureAuCurseur();
  // The solo dialog runs while the score plays.
  if (sansKaraoke && optionB != 0) EngineDialogueSoloPortees(doc);
  return 1;
}

namespace {
// The document of the first visible score window from the front non-floating window.
DocumentPartition* DocumentPartitionDevant() {
  WindowPtr w = GetWindowListHead();
  while (w != nullptr && w->windowClass == kFloatingClass) w = w->nextWindow;
  for (; w != nullptr; w = w->nextWindow)
    if (w->visible)
      if (DocumentPartition* doc = GetDocumentOfWindow(static_cast<void*>(w))) return doc;
  return nullptr;
}
}  // namespace

bool JoueDocumentDevant() {
  DocumentPartition* doc = DocumentPartitionDevant();
  if (doc == nullptr) {
    EngineBigBadError("OstPlayKit", 1);
    return false;
  }
  if (doc == GetPartitionCourante() && GetPartitionJouee() != nullptr) return true;
  StoppeLecture(1, 0);
  SetCurseurNum(kCurseurLancement);
  bool ok = false;
  {
    const PortDocument port(doc);
    ok = DemarreLecture(doc);
  }
  SetCurseurNum(kCurseurApresLancement);
  return ok;
}

int16_t GetModeJoue() { return gPaletteJeu.mode; }
void SetModeJoue(int16_t mode) {
  gPaletteJeu.mode = mode;
  if (gPaletteJeu.rappel != nullptr) gPaletteJeu.rappel(mode);
}
void SetRappelModeJoue(RappelModeJoue hook) { gPaletteJeu.rappel = hook; }
// Least form: the two play options as set (0 at start); the transport passes the user's
//   preferences to LanceLecture itself.
void GetOptionsPaletteJeu(int16_t* a, int16_t* b) {
  if (a) *a = gPaletteJeu.optionA;
  if (b) *b = gPaletteJeu.optionB;
}
// Least form: the two play options as set (0 at start); the transport passes the user's
//   preferences to LanceLecture itself.
void SetOptionsPaletteJeu(int16_t a, int16_t b) {
  gPaletteJeu.optionA = a;
  gPaletteJeu.optionB = b;
}
void ResetPaletteJeu() { gPaletteJeu = PaletteJeu{}; }

int32_t GetPositionLecture() { return static_cast<int32_t>(GetEtatLecture().horlogePas.load()); }

// Least form: rendering plays only the metronome: each step is the next quarter note (or the
//   next bar start when nearer), and the first metronome staff (output kind 3, or origin 3 and
//   kind -1) whose sounds byte is set gets that tick through its play-event slot (one tick a
//   step); nothing else is rendered.
bool DemarreLectureRendu(PartitionHandle score, int16_t mode) {
  Note("DemarreLectureRendu %d", mode);
  if (score == nullptr || !gLecteur.demarrageReussit) return false;
  SetPartitionJouee(score, (*score)->document);
  SetModeJoue(static_cast<int16_t>(mode != 0 ? mode : 1));
  gLecteur.positionRendu = 0;
  GetEtatLecture().horloge = 0.0;
  GetEtatLecture().horlogePas = 0.0;
  return true;
}

namespace {
// A staff of output kind 3, or one of the staves the metronome makes (origin 3, kind -1).
bool EstPorteeMetronomeRendu(PorteeHandle staff) {
  return staff != nullptr && ((*staff)->sortieKind == kSortieMetronome || ((*staff)->origin == 3 && (*staff)->kind == -1));
}
}  // namespace

// Least form: rendering plays only the metronome: each step is the next quarter note (or the
//   next bar start when nearer), and the first metronome staff (output kind 3, or origin 3 and
//   kind -1) whose sounds byte is set gets that tick through its play-event slot (one tick a
//   step); nothing else is rendered.
bool EtapeRenduLecture() {
  PartitionHandle score = gJouee.load();
  if (score == nullptr) return false;
  const int32_t fin = GetTempsDebutMesure(score, (*score)->measureCount);
  if (gLecteur.positionRendu >= fin) {
    StoppeLecture(0, 0);
    return false;
  }
  const int32_t mesure = GetMesureAtTemps(score, gLecteur.positionRendu);
  const int32_t debut = GetTempsDebutMesure(score, mesure);
  const uint8_t cloche = debut == gLecteur.positionRendu ? 1 : 0;
  const int32_t position = gLecteur.positionRendu;
  for (int16_t i = 0; i < (*score)->staffCount; i++) {
    PorteeHandle staff = (*score)->staves[i];
    if (!EstPorteeMetronomeRendu(staff) || !(*staff)->sounds) continue;
    auto joue = reinterpret_cast<JoueBattementProc>((*staff)->sortieSon.ops[kSlotJoueEvenement]);
    if (joue == nullptr) continue;
    joue(staff, position, cloche);
    break;
  }
  const int32_t suivante = GetTempsDebutMesure(score, mesure + 1);
  const int32_t pas = position + kTicksNoire;
  gLecteur.positionRendu = suivante > position && suivante < pas ? suivante : pas;
  GetEtatLecture().horloge = gLecteur.positionRendu;
  GetEtatLecture().horlogePas = gLecteur.positionRendu;
  return true;
}

void SetPositionSiLecture(int32_t position) {
  Note("SetPositionSiLecture %d", position);
  if (gJouee.load() == nullptr) return;
  SetPositionLecture(position);
  // The events at the new place prepared before the steps reach them.
  AvanceJeuPrepare();
}

void StoppeLectureAuCurseur() {
  Note("StoppeLectureAuCurseur");
  StartMidiQueues();
  DemarreSortieDigit();
}

void PauseSortiesSon() { PauseQueuesMidi(); }

void ReprendSortiesSon() {
  Note("ReprendSortiesSon");
  ReprendQueuesMidi();
  DemarreSortieDigit();
}

void FlushMisesAJour(PorteeHandle staff) {
  Note("FlushMisesAJour %d", Index(staff));
  if (staff == nullptr) return;
  PorteeRecord* p = *staff;
  auto arrete = SlotSortie<SlotArreteNote>(p, kSlotArreteNote);
  EvenementRecord* ev = p->events == nullptr ? nullptr : reinterpret_cast<EvenementRecord*>(*p->events);
  if (arrete != nullptr) {
    arrete(nullptr, nullptr, nullptr, -1, 1, 0);
    for (int32_t i = 0; i < p->nbNotesJouees; ++i) {
      const NoteJouee& n = p->notesJouees[i];
      if (n.sonne && ev != nullptr && n.evenement >= 0 && n.evenement < p->eventCount)
        arrete(staff, p, &ev[n.evenement], n.code, 1, n.fin);
    }
  }
  for (int32_t i = 0; i < p->nbNotesJouees; ++i)
    if (p->notesJouees[i].sonne) SignaleToucheJouee(staff, p->notesJouees[i], false);
  for (int32_t i = 0; i < p->nbNotesJouees; ++i) p->notesJouees[i] = NoteJouee{-1, -1, 0, 0, -1, -1, 0, 0};
  p->nbNotesJouees = 0;
}
bool OpenStaffOutput(PartitionHandle score, PorteeHandle staff) {
  Note("OpenStaffOutput %d", Index(staff));
  if (score == nullptr || staff == nullptr) return false;
  PorteeRecord* p = *staff;
  if (p->sortieKind == kSortieMetronome) return true;
  // A failure that has already shown why (the device, the sound base) shows nothing more: one
  // failure, one alert.
  const int32_t alertes = GetNbAvertissements();
  if (!ChoisitSortieLecture(score, staff)) {
    if (GetNbAvertissements() == alertes) AvertitPortee(193, staff);
    return false;
  }
  p = *staff;
  if (p->instrument != nullptr) {
    auto ouvre = SlotSortie<SlotOuvreSortie>(p, kSlotOuvre);
    EvenementRecord* ev = p->events == nullptr ? nullptr : reinterpret_cast<EvenementRecord*>(*p->events);
    if (ouvre != nullptr && !ouvre(staff, p, ev, p->eventCount)) {
      if (GetNbAvertissements() == alertes) AvertitPortee(194, staff);
      return false;
    }
  }
  for (NoteJouee& n : p->notesJouees) n = NoteJouee{-1, -1, 0, 0, -1, -1, 0, 0};
  p->nbNotesJouees = 0;
  InitValeursEffets(&p->valeursEffets);
  p->sortieOuverte = 1;
  return true;
}
// Least form: a record of the calls (`GetJournalLecteur`); nothing more.
void LibereSonInstrumentPortee(PorteeHandle staff) { Note("LibereSonInstrument %d", Index(staff)); }

// Least form: a record of the calls (`GetJournalLecteur`); nothing more.
void RejoueEvenementsPorteeDepuis(PorteeHandle staff, int32_t time) {
  Note("RejoueEvenements %d %d", Index(staff), time);
}

int16_t GetModePlageLecteur() { return GetTypeLecture(); }

void CalculePlageLectureSelection(PartitionHandle score) {
  if (score == nullptr) return;
  Note("CalculePlageLectureSelection %d %d", (*score)->selectionStart, (*score)->selectionEnd);
  CalculePlageLecture(score);
}

void CalculePlageLecture(PartitionHandle score) {
  EtatLecture& e = GetEtatLecture();
  const int32_t lo = std::min((*score)->selectionStart, (*score)->selectionEnd);
  const int32_t hi = std::max((*score)->selectionStart, (*score)->selectionEnd) - 1;
  e.debutPlage = std::max(lo, 0);
  e.finPlage = hi;
  if (hi < 0 || std::max(lo, 0) + 10079 >= hi) e.finPlage = GetTempsDebutMesure(score, (*score)->measureCount) - 1;
}

void GetPlageLecture(int32_t* start, int32_t* end) {
  if (start) *start = GetEtatLecture().debutPlage.load();
  if (end) *end = GetEtatLecture().finPlage.load();
}

void SauteDebutPlageLecture() {
  Note("SauteDebutPlageLecture");
  if (gJouee.load() == nullptr) return;
  SetPositionLecture(GetEtatLecture().debutPlage.load());
  AvanceJeuPrepare();
}

// The player's loop switch; the score's own is copied in by MajBoucleLecture and at play start.
void SetBoucleLecture(bool on) { gLecteur.boucle = on; }
bool GetBoucleLecture() { return gLecteur.boucle; }

const char* GetJournalLecteur() { return Journal().c_str(); }
void VideJournalLecteur() { Journal().clear(); }
void SetDemarrageLectureReussit(bool succeeds) { gLecteur.demarrageReussit = succeeds; }

namespace {
// The clock runs the lead span ahead of what is heard.
int32_t MoinsAvance(PartitionHandle score, int32_t t) {
  return t < 0 ? t : t - TempoScaledDuration(score, t, false);
}
}  // namespace

int32_t GetTempsJeuMappe() {
  PartitionHandle score = gJouee.load();
  if (score == nullptr) return 0;
  const int32_t t = GetTypeLecture() == 1 ? GetPositionEntendue() : MapTemps(score, GetPositionEntendue());
  const int32_t h = MoinsAvance(score, t);
  return h < 0 ? -1 : h;
}
int32_t GetPositionJeuPartition() {
  PartitionHandle score = gJouee.load();
  return score != nullptr ? std::max(0, MoinsAvance(score, GetPositionEntendue())) : 0;
}
int32_t GetTempsJeuCourant() {
  int32_t x[4];
  if (!LitAnneauPositions(TickCount(), x)) return GetPositionLectureAbsolue();
  PartitionHandle score = gJouee.load();
  return score != nullptr ? MoinsAvance(score, MapTemps(score, x[1])) : x[1];
}
int32_t GetMesureSousLecture() {
  const int32_t t = GetTempsJeuMappe();
  return gJouee.load() == nullptr || t < 0 ? -1 : GetMesureAtTemps(gJouee.load(), t);
}

namespace {
// Stays across resets: installed once at start-up.
void (*gTacheIdle)() = nullptr;
}  // namespace

// Least form: the idle tasks of the other subsystems (palettes, scripts, batch conversion) are left
//   out: the jukebox's and the album's steps (`EngineIdleJukeBox`, `EngineIdleAlbum`) and the
//   online search's indexing robot (through `SetTacheIdleLecture`) run; the audio input's delay
//   counts as 0.
namespace {
// The end is heard once the largest output delay has passed, and on the synthesizer the tails
// of its shared delays and reverbs.
bool DelaiFinEcoule(PartitionHandle score) {
  int32_t retard = std::max(0, GetRetardMidiLecture() * 5);
  if (IsSortieDigitOuverte()) {
    // The channels' units change on the render task: read under its lock.
    VerrouilleSon();
    retard = std::max(retard, GetDureeQueueReverb());
    DeverrouilleSon();
  }
  const uint32_t l = static_cast<uint32_t>(retard + std::max(0, GetScoreTimeScale(score)) * 5);
  return TickCount() > GetEtatLecture().heureFin.load() + l * 60 / 1000;
}
}  // namespace

bool EstFinLectureEcoulee() { return GetEtatLecture().finAtteinte.load() && DelaiFinEcoule(gJouee.load()); }

// Least form: the idle tasks of the other subsystems (palettes, scripts, batch conversion) are left
//   out: the jukebox's and the album's steps (`EngineIdleJukeBox`, `EngineIdleAlbum`) and the
//   online search's indexing robot (through `SetTacheIdleLecture`) run; the audio input's delay
//   counts as 0.
void IdleLecture() {
  EtatLecture& e = GetEtatLecture();
  if (e.demarrageEnCours.load()) return;
  PartitionHandle score = gJouee.load();
  // Before the end's stop, so that a shortage in the last moments is offered too.
  if (score != nullptr) NoteVoixEpuisees();
  if (e.erreurSortie.load() || e.finAtteinte.load()) {
    bool fini = e.erreurSortie.load();
    if (!fini) fini = DelaiFinEcoule(score) && (GetTypeLecture() == 1 || !IsMidiRecording()) && score != nullptr;
    if (fini) {
      if (DocumentPartition* doc = gDocumentJoue.load()) {
        const PortDocument port(doc);
        EffaceCurseurLecture(doc);
      }
      e.finAtteinte = false;
      StoppeLecture(0, 0);
      e.erreurSortie = false;
    }
  } else if (score != nullptr && gDocumentJoue.load() != nullptr) {
    SignaleModelesCourbes(score);
    const PortDocument port(gDocumentJoue.load());
    MetAJourCurseurLecture(gDocumentJoue.load());
    SuitLecture();
    IdleCompteurLecture();
  }
  // The events the play reaches next prepared ahead of it.
  AvanceJeuPrepare();
  IdleEcouteNotes();
  ServiceAudio(true);
  // The jukebox moves on to its next score.
  EngineIdleJukeBox();
  EngineIdleAlbum();
  if (gTacheIdle != nullptr) gTacheIdle();
}

void SetTacheIdleLecture(void (*task)()) { gTacheIdle = task; }

namespace {
bool gChargementSilencieux = false;
}  // namespace

bool IsChargementSilencieux() { return gChargementSilencieux; }

bool SetChargementSilencieux(bool on) {
  const bool avant = gChargementSilencieux;
  gChargementSilencieux = on;
  return avant;
}

void GetPositionJeuCourante(PorteeHandle staff, int32_t out[4]) {
  if (out == nullptr) return;
  out[0] = out[1] = out[2] = out[3] = 0;
  PartitionHandle score = GetPartitionJouee();
  if (score == nullptr || GetNiveauBlocageMaj() > 0) return;
  const int32_t index = staff != nullptr ? GetIndexPortee(score, staff) : -1;
  if (staff != nullptr && index < 0) return;
  if (LitAnneauNiveaux(index, TickCount(), out)) return;
  if (!GetNiveauxSortie(score, staff, &out[0], &out[1], &out[2], &out[3]) && staff != nullptr)
    GetNiveauxMidiPortee(staff, &out[0], &out[1]);
}

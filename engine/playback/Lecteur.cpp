#include "engine/playback/Lecteur.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/layout/Layout.h"
#include "engine/playback/Playback.h"
#include "engine/score/Score.h"
#include "toolkit/core/StateResets.h"

namespace {
// The played score and its document are the document's: a reset only forgets them.
struct EtatLecteur {
  PartitionHandle jouee = nullptr;
  DocumentPartition* document = nullptr;
  int32_t position = 0;
  int16_t mode = 0;
  int32_t debutPlage = 0, finPlage = 0;
  bool boucle = false;
  bool demarrageReussit = true;
  std::string journal;
};
EtatLecteur gLecteur;
// The play palette's mode and options.
struct PaletteJeu {
  int16_t mode = 0;
  int16_t optionA = 0, optionB = 0;
};
PaletteJeu gPaletteJeu;
void ResetEtatLecteur() { gLecteur = EtatLecteur{}; }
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
}  // namespace

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
bool EstPartitionJouee(PartitionHandle score) { return score != nullptr && score == gLecteur.jouee; }

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
void StoppeLecture(int16_t a, int16_t b) {
  Note("StoppeLecture %d %d", a, b);
  if (gLecteur.jouee != nullptr) NettoiePorteesLecture(gLecteur.jouee);
  gLecteur.jouee = nullptr;
}

// Least form: the bar repeat symbols are written out into play copies; the instruments are not
//   set up.
bool PrepareLecturePartition(PartitionHandle score) {
  if (score == nullptr) return false;
  return DeveloppeRepetitionsPartition(score);
}

void NettoiePorteesLecture(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  // A written-out copy muted its source while it played: the source plays again.
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    const PorteeRecord& p = **(*score)->staves[i];
    if (p.origin != OriginePorteeDeveloppee || p.sourceIndex < 0 || p.sourceIndex >= (*score)->staffCount) continue;
    (*(*score)->staves[p.sourceIndex])->playbackSwitch2 = 1;
  }
  SupprimePorteesDeveloppees(score);
  SupprimePorteesParOrigine(score, kOriginePorteeLecture);
}

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
PartitionHandle GetPartitionJouee() { return gLecteur.jouee; }
// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
DocumentPartition* GetDocumentJoue() { return gLecteur.document; }
// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
bool EstPartitionCourante(DocumentPartition* doc) { return doc != nullptr && doc == gLecteur.document; }

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
void SetPartitionJouee(PartitionHandle score, DocumentPartition* doc) {
  gLecteur.jouee = score;
  gLecteur.document = doc;
}

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
bool DemarreLecturePartition(PartitionHandle score, int16_t mode) {
  Note("DemarreLecturePartition %d", mode);
  if (score == nullptr || !gLecteur.demarrageReussit) return false;
  if (!PrepareLecturePartition(score)) {
    NettoiePorteesLecture(score);
    return false;
  }
  gLecteur.jouee = score;
  gLecteur.mode = (*score)->playbackOptions[2];
  return true;
}

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
int16_t LanceLecture(DocumentPartition* doc, int16_t karaoke, int16_t optionA, int16_t optionB,
                     int16_t mesuresDecompte, int16_t couleurJouee) {
  Note("LanceLecture %d %d %d %d %d", karaoke, optionA, optionB, mesuresDecompte, couleurJouee);
  if (doc == nullptr || !DemarreLecturePartition(doc->currentScore, 0)) return 0;
  gLecteur.document = doc;
  return 1;
}

// Least form: the play palette's mode and options as set (0 at start); the play palette is not
//   written.
int16_t GetModeJoue() { return gPaletteJeu.mode; }
// Least form: the play palette's mode and options as set (0 at start); the play palette is not
//   written.
void SetModeJoue(int16_t mode) { gPaletteJeu.mode = mode; }
// Least form: the play palette's mode and options as set (0 at start); the play palette is not
//   written.
void GetOptionsPaletteJeu(int16_t* a, int16_t* b) {
  if (a) *a = gPaletteJeu.optionA;
  if (b) *b = gPaletteJeu.optionB;
}
// Least form: the play palette's mode and options as set (0 at start); the play palette is not
//   written.
void SetOptionsPaletteJeu(int16_t a, int16_t b) {
  gPaletteJeu.optionA = a;
  gPaletteJeu.optionB = b;
}
void ResetPaletteJeu() { gPaletteJeu = PaletteJeu{}; }

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
int32_t GetPositionLecture() { return gLecteur.position; }

// Least form: rendering plays only the metronome: each step is the next quarter note (or the
//   next bar start when nearer), and a staff of output kind 3 whose sounds byte is set gets
//   that tick through its play-event slot; nothing else is rendered.
bool DemarreLectureRendu(PartitionHandle score, int16_t mode) {
  Note("DemarreLectureRendu %d", mode);
  if (score == nullptr || !gLecteur.demarrageReussit) return false;
  gLecteur.jouee = score;
  gLecteur.position = 0;
  return true;
}

// Least form: rendering plays only the metronome: each step is the next quarter note (or the
//   next bar start when nearer), and a staff of output kind 3 whose sounds byte is set gets
//   that tick through its play-event slot; nothing else is rendered.
bool EtapeRenduLecture() {
  PartitionHandle score = gLecteur.jouee;
  if (score == nullptr) return false;
  const int32_t fin = GetTempsDebutMesure(score, (*score)->measureCount);
  if (gLecteur.position >= fin) {
    StoppeLecture(0, 0);
    return false;
  }
  const int32_t mesure = GetMesureAtTemps(score, gLecteur.position);
  const int32_t debut = GetTempsDebutMesure(score, mesure);
  const uint8_t cloche = debut == gLecteur.position ? 1 : 0;
  const int32_t position = gLecteur.position;
  for (int16_t i = 0; i < (*score)->staffCount; i++) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr || (*staff)->sortieKind != kSortieMetronome || !(*staff)->sounds) continue;
    auto joue = reinterpret_cast<JoueBattementProc>((*staff)->sortieSon.ops[kSlotJoueEvenement]);
    if (joue != nullptr) joue(staff, position, cloche);
  }
  const int32_t suivante = GetTempsDebutMesure(score, mesure + 1);
  const int32_t pas = position + kTicksNoire;
  gLecteur.position = suivante > position && suivante < pas ? suivante : pas;
  return true;
}

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
void SetPositionSiLecture(int32_t position) {
  Note("SetPositionSiLecture %d", position);
  if (gLecteur.jouee != nullptr) gLecteur.position = position;
}

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
void StoppeLectureAuCurseur() { Note("StoppeLectureAuCurseur"); }
// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
void FlushMisesAJour(PorteeHandle staff) { Note("FlushMisesAJour %d", Index(staff)); }
// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
void OpenStaffOutput(PorteeHandle staff) { Note("OpenStaffOutput %d", Index(staff)); }
// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
void LibereSonInstrumentPortee(PorteeHandle staff) { Note("LibereSonInstrument %d", Index(staff)); }

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
void RejoueEvenementsPorteeDepuis(PorteeHandle staff, int32_t time) {
  Note("RejoueEvenements %d %d", Index(staff), time);
}

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
int16_t GetModePlageLecteur() { return gLecteur.mode; }

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
void CalculePlageLectureSelection(PartitionHandle score) {
  if (score == nullptr) return;
  gLecteur.debutPlage = (*score)->selectionStart;
  gLecteur.finPlage = (*score)->selectionEnd;
  Note("CalculePlageLectureSelection %d %d", gLecteur.debutPlage, gLecteur.finPlage);
}

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
void GetPlageLecture(int32_t* start, int32_t* end) {
  if (start) *start = gLecteur.debutPlage;
  if (end) *end = gLecteur.finPlage;
}

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
void SauteDebutPlageLecture() {
  Note("SauteDebutPlageLecture");
  gLecteur.position = gLecteur.debutPlage;
}

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
void SetFinPlageLecture(int32_t end) {
  Note("SetFinPlageLecture %d", end);
  gLecteur.finPlage = end;
}

// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
void SetBoucleLecture(bool on) { gLecteur.boucle = on; }
// Least form: the player's globals and a record of the calls (`GetJournalLecteur`); nothing sounds.
bool GetBoucleLecture() { return gLecteur.boucle; }

const char* GetJournalLecteur() { return Journal().c_str(); }
void VideJournalLecteur() { Journal().clear(); }
void SetDemarrageLectureReussit(bool succeeds) { gLecteur.demarrageReussit = succeeds; }

// Least form: the position the player was given (`SetPositionSiLecture`) mapped to score time;
//   no clock advances it and no output latency is taken off.
int32_t GetTempsJeuMappe() {
  if (gLecteur.jouee == nullptr) return 0;
  const int32_t t = MapTemps(gLecteur.jouee, gLecteur.position);
  return t < 0 ? -1 : t;
}
// Least form: the position the player was given (`SetPositionSiLecture`) mapped to score time;
//   no clock advances it and no output latency is taken off.
int32_t GetPositionJeuPartition() { return gLecteur.jouee != nullptr ? gLecteur.position : 0; }
// Least form: the position the player was given (`SetPositionSiLecture`) mapped to score time;
//   no clock advances it and no output latency is taken off.
int32_t GetMesureJouee() {
  const int32_t t = GetTempsJeuMappe();
  return gLecteur.jouee == nullptr || t < 0 ? -1 : GetMesureAtTemps(gLecteur.jouee, t);
}

// Least form: ends nothing (the player does not run yet); while a score plays it moves the
//   cursor, follows the position and refreshes the play-position counter.
void IdleLecture() {
  if (gLecteur.jouee == nullptr || gLecteur.document == nullptr) return;
  MetAJourCurseurLecture(gLecteur.document);
  SuitLecture();
  IdleCompteurLecture();
}

namespace {
bool gChargementSilencieux = false;
}  // namespace

// Least form: a stored switch, off; the file preview handler sets it around its loads and the
//   shell's alerts keep quiet while it is on; the progress display is not told.
bool IsChargementSilencieux() { return gChargementSilencieux; }
// Least form: a stored switch, off; the file preview handler sets it around its loads and the
//   shell's alerts keep quiet while it is on; the progress display is not told.
void SetChargementSilencieux(bool on) { gChargementSilencieux = on; }

// Least form: the event the playback highlights stands for the position (first value its
// index + 1); no latency correction.
void GetPositionJeuCourante(PorteeHandle staff, int32_t out[4]) {
  if (out == nullptr) return;
  out[0] = out[1] = out[2] = out[3] = 0;
  if (staff != nullptr && (*staff)->evenementSurligne >= 0) out[0] = (*staff)->evenementSurligne + 1;
}

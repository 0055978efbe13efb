// Organ definitions and their files (big-endian, through the stream's typed fields).
#include "formats/organ/FichiersOrgue.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/paths/Dossiers.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

constexpr const char* kFichierStandard = "OrgStd.prf";
// Ascending note numbers for the first 27 pipes, with gaps in the scale: 48 is followed by 50, and
// 67 by 69. The length has to stay in step with the 27 tested in InitDefinitionOrgue.
constexpr uint8_t kGamme27[27] = {48, 50, 53, 55, 60, 62, 64, 65, 66, 67, 69, 70, 71, 72,
                                  73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 86};

// The definition that EcritFichierOrgue saves and ChargeOrgueStandard replaces. Callers reach it
// through DefinitionOrgueCourante and can change it in place.
DefinitionOrgue gCourante;
DefinitionOrgue gImpression;

void Reset() {
  InitDefinitionOrgue(&gCourante, true);
  InitDefinitionOrgue(&gImpression, true);
}
[[maybe_unused]] const bool kReset = RegisterStateReset(StateLayer::kUpper, Reset);

// Hundredths, rounded half away from zero as the value's decimal text reads (5.555 gives 556:
// its float lies a hair below).
int32_t Centiemes(float v) {
  // NaN and infinities are stored as 0, since rounding them to an integer has no defined result.
  if (!std::isfinite(v)) return 0;
  const double x = static_cast<double>(v) * 100.0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483647.0) return -INT32_MAX;
  // The nudge is a thousandth of a hundredth, applied away from zero: 5.555f gives about
  // 555.49998, becomes 555.50098 and rounds to 556.
  return static_cast<int32_t>(std::lround(x + (x >= 0 ? 1e-3 : -1e-3)));
}

float DeCentiemes(int32_t v) { return static_cast<float>(v * 0.01); }

// NaN and both infinities also fall back to the floor, not just values below it.
float AuMoins(float v, float bas) { return std::isfinite(v) && v >= bas ? v : bas; }

// The file's fields over the defaults; false when the version is newer or the data ran out.
bool LitChamps(DefinitionOrgue* d) {
  // Defaults go in first because older versions lack some fields: before 4099 only the pipe notes
  // are stored, so positions, widths and regulier keep the values set here.
  InitDefinitionOrgue(d, true);
  EffaceLectureCourte();
  // As an unsigned value, a version with its top bit set compares as 32768 or more; a negative
  // number would pass the test for newer versions.
  const auto version = static_cast<uint16_t>(ReadShort());
  if (EstLectureCourte() || version > kVersionFichierOrgue) return false;
  ReadString(d->nom, sizeof d->nom);
  ReadString(d->commentaire, 255);
  if (version >= 4099) {
    d->regulier = static_cast<uint8_t>(ReadShort() != 0);
    for (TuyauOrgue& t : d->tuyaux) {
      t.note = static_cast<uint8_t>(ReadCar());
      t.position = ReadFloat();
      t.largeur = ReadFloat();
      t.trousRonds = static_cast<uint8_t>(ReadCar());
    }
  } else {
    for (TuyauOrgue& t : d->tuyaux) t.note = static_cast<uint8_t>(ReadCar());
  }
  // The order of this table is the file's order and must match the list in EcritDefinitionOrgue.
  // Each value is a long in hundredths, so 675 reads back as 6.75.
  float* longueurs[8] = {&d->longueurPli,  &d->largeurCarton, &d->vitesse,      &d->premierePiste,
                         &d->ecartPistes, &d->largeurTrou,   &d->longueurNote, &d->pontMinimum};
  for (float* v : longueurs) *v = DeCentiemes(ReadLong());
  uint8_t* octets[8] = {&d->bords,        &d->reperes,     &d->nomsTuyaux,     &d->remplissage,
                        &d->barresMesure, &d->orientation, &d->notesSansTuyau, &d->trousRonds};
  for (uint8_t* o : octets) *o = static_cast<uint8_t>(ReadCar());
  // The tail grew with the versions: 4096 ends before this field and keeps 200, 4097 adds it, and
  // 4098 adds the note colour too.
  if (version > 4096) d->avanceParoles = DeCentiemes(ReadLong());
  if (version >= 4098) d->couleurNotes = static_cast<uint8_t>(ReadCar());
  // A failure here leaves the definition partly filled, which is why callers read into a local and
  // copy it only on success.
  return !EstLectureCourte();
}

}  // namespace

void InitDefinitionOrgue(DefinitionOrgue* d, bool avecGamme) {
  if (d == nullptr) return;
  // Clears the pipes too, so with avecGamme false they stay entirely zero.
  std::memset(d, 0, sizeof *d);
  std::snprintf(d->nom, sizeof d->nom, "%s", "Orgue 27 touches");
  std::snprintf(d->commentaire, sizeof d->commentaire, "%s", "Tessaro organ definition, file version 4099");
  d->longueurPli = 0;
  d->largeurCarton = 154;
  d->vitesse = 60;
  d->regulier = 1;
  d->premierePiste = 6.75f;
  d->ecartPistes = 5.5f;
  d->largeurTrou = 2;
  d->longueurNote = 100;
  d->pontMinimum = 2;
  d->bords = 1;
  d->reperes = 1;
  d->nomsTuyaux = 1;
  d->remplissage = 1;
  d->barresMesure = 0;
  d->couleurNotes = 1;
  d->orientation = 2;
  d->notesSansTuyau = 1;
  d->trousRonds = 0;
  d->avanceParoles = 200;
  if (!avecGamme) return;
  for (int32_t i = 0; i < kNbTuyauxOrgue; ++i) {
    TuyauOrgue& t = d->tuyaux[i];
    t.note = i < 27 ? kGamme27[i] : 0;
    // Evenly spaced from the same 6.75 and 5.5 as the general fields: pipe 0 sits at 6.75 and pipe
    // 26 at 149.75, inside the default width of 154. Pipes beyond 27 continue the spacing with
    // note 0.
    t.position = 6.75f + 5.5f * static_cast<float>(i);
    t.largeur = 2;
    t.trousRonds = d->trousRonds;
  }
}

void BorneDefinitionOrgue(DefinitionOrgue* d) {
  if (d == nullptr) return;
  d->nom[sizeof d->nom - 1] = 0;
  d->commentaire[sizeof d->commentaire - 1] = 0;
  d->premierePiste = AuMoins(d->premierePiste, 0);
  d->ecartPistes = AuMoins(d->ecartPistes, 0);
  d->largeurTrou = AuMoins(d->largeurTrou, 0);
  d->vitesse = AuMoins(d->vitesse, 1);
  d->largeurCarton = AuMoins(d->largeurCarton, 10);
  d->longueurNote = AuMoins(d->longueurNote, 1);
  d->pontMinimum = AuMoins(d->pontMinimum, 0);
  // Only finiteness is checked for this field and avanceParoles; negative values are kept.
  if (!std::isfinite(d->longueurPli)) d->longueurPli = 0;
  if (!std::isfinite(d->avanceParoles)) d->avanceParoles = 200;
  // Wraps instead of clamping: 5 becomes 1.
  d->orientation &= 3;
  for (int32_t i = 0; i < kNbTuyauxOrgue; ++i) {
    TuyauOrgue& t = d->tuyaux[i];
    if (!std::isfinite(t.position)) t.position = 6.75f + 5.5f * static_cast<float>(i);
    // A pipe width of 0 is kept; only negative or non-finite widths return to 2.
    if (!std::isfinite(t.largeur) || t.largeur < 0) t.largeur = 2;
    if (t.note > 127) t.note = 0;
  }
}

DefinitionOrgue* DefinitionOrgueCourante() { return &gCourante; }
DefinitionOrgue* DefinitionOrgueImpression() { return &gImpression; }

// Reads from the stream already open. On failure it returns 0 and leaves the caller's definition
// untouched.
int16_t LitFichierOrgue(DefinitionOrgue* d) {
  DefinitionOrgue lue;
  const bool ok = d != nullptr && LitChamps(&lue);
  // Runs whether or not the reading succeeded, even for a null destination; a memory stream is
  // left open for its owner.
  if (!EstFluxMemoire()) CloseFile();
  // The punch grid divides by the hole width: a file without one is refused.
  if (!ok || !(lue.largeurTrou > 0)) return 0;
  BorneDefinitionOrgue(&lue);
  *d = lue;
  return 1;
}

// Writes to the current stream in the order LitChamps reads the newest version. It reports nothing
// itself, so the caller has to query the stream's error state.
void EcritDefinitionOrgue(const DefinitionOrgue& d) {
  WriteShort(kVersionFichierOrgue);
  WriteString(d.nom);
  WriteString(d.commentaire);
  WriteShort(d.regulier);
  for (const TuyauOrgue& t : d.tuyaux) {
    WriteCar(t.note);
    // Pipe positions and widths go out as floats, unlike the general measurements below, which are
    // rounded to hundredths.
    WriteFloat(t.position);
    WriteFloat(t.largeur);
    WriteCar(t.trousRonds);
  }
  for (float v : {d.longueurPli, d.largeurCarton, d.vitesse, d.premierePiste, d.ecartPistes, d.largeurTrou,
                  d.longueurNote, d.pontMinimum})
    WriteLong(Centiemes(v));
  for (uint8_t o : {d.bords, d.reperes, d.nomsTuyaux, d.remplissage, d.barresMesure, d.orientation,
                    d.notesSansTuyau, d.trousRonds})
    WriteCar(o);
  WriteLong(Centiemes(d.avanceParoles));
  WriteCar(d.couleurNotes);
}

bool EcritFichierOrgue(const char* path) {
  if (path == nullptr || path[0] == 0) return false;
  // The stream state is shared, so the caller's is set aside and a blank one installed while this
  // file is written, then put back on success and failure alike.
  EtatFlux garde;
  CopieEtatFlux(&garde);
  EtatFlux vide{};
  RetablitEtatFlux(&vide);
  bool ok = OuvreFichier(path, "wb");
  if (ok) {
    EcritDefinitionOrgue(gCourante);
    ok = !GetErreurFlux();
    // CloseFile stands left of the && so that it runs even after a write error; a failed close
    // also makes the save fail.
    ok = CloseFile() == 0 && ok;
  }
  RetablitEtatFlux(&garde);
  return ok;
}

namespace {

// "OrgStd.prf" in the user data folder; empty when the folder cannot be found.
std::string CheminStandard() {
  char dossier[kIxelPathBufferSize] = "";
  PushPath("CheminOrgueStandard");
  const bool trouve = VaDossierUtilisateur() == noErr && GetCurrentFolderPath(dossier);
  // Popped whether or not the folder was found, to balance the push above.
  PopPath("CheminOrgueStandard");
  if (!trouve || dossier[0] == 0) return {};
  std::string chemin = dossier;
  if (chemin.back() != '/') chemin += '/';
  return chemin + kFichierStandard;
}

}  // namespace

// Any failure, including a missing folder, puts the built-in defaults in the current definition,
// so the previous one never survives this call.
bool ChargeOrgueStandard() {
  const std::string chemin = CheminStandard();
  DefinitionOrgue lue;
  const bool ok = !chemin.empty() && LitFichierAPart(chemin.c_str(), [&] {
    DefinitionOrgue d;
    if (!LitChamps(&d) || !(d.largeurTrou > 0)) return false;
    BorneDefinitionOrgue(&d);
    lue = d;
    return true;
  });
  if (ok) gCourante = lue;
  else InitDefinitionOrgue(&gCourante, true);
  return ok;
}

// Unlike ChargeOrgueStandard, a failure leaves the destination as it was.
bool LitFichierOrgueChemin(const char* path, DefinitionOrgue* d) {
  if (path == nullptr || path[0] == 0 || d == nullptr) return false;
  DefinitionOrgue lue;
  const bool ok = LitFichierAPart(path, [&] {
    DefinitionOrgue l;
    if (!LitChamps(&l) || !(l.largeurTrou > 0)) return false;
    BorneDefinitionOrgue(&l);
    lue = l;
    return true;
  });
  if (ok) *d = lue;
  return ok;
}

bool EnregistreOrgueStandard() {
  const std::string chemin = CheminStandard();
  return !chemin.empty() && EcritFichierOrgue(chemin.c_str());
}

// The buffer must hold at least 12 bytes.
void NomTuyauOrgue(uint8_t note, char* text) {
  if (text == nullptr) return;
  // Maps each semitone to a scale step from 0 to 6; a sharp shares the step of the natural below
  // it, and kDiese tells them apart.
  static constexpr int16_t kLettre[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  static constexpr bool kDiese[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
  char lettre[8] = "";
  GetNomNoteDiatonique(lettre, kLettre[note % 12]);
  // Note 60 gives step 0 and octave 4; note 70 gives step 5, a sharp and octave 4; notes below 12
  // show octave -1.
  std::snprintf(text, 12, "%.3s%s%d", lettre, kDiese[note % 12] ? "#" : "", note / 12 - 1);
}

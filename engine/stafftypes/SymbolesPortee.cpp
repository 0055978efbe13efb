/*
 * Gives the staff drawing code one place to reach the music-font services and keeps the extents of
 * what has been drawn. Most drawing functions forward to gRappels, a table of callbacks that
 * starts out as kDefauts, so calls made before installation draw nothing but still return usable
 * values. The two extents are process-wide: they grow through ElargitEtendue and go back to empty
 * in ResetDessinSymboles.
 */
#include "engine/stafftypes/SymbolesPortee.h"

#include <algorithm>

#include "engine/stafftypes/AccordsPortee.h"
#include "engine/stafftypes/LigaturesDessin.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/MetriquesVue.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"

namespace {

// The entries are matched by position, so their order must follow the field order of
// RappelsSymbolesPortee.
const RappelsSymbolesPortee kDefauts = {
    [](PorteeHandle, int16_t) {},
    [](int16_t) {},
    [](const char*) {},
    [](int16_t) { return 0.0f; },
    [](int32_t) {},
    []() -> PortRecord* { return nullptr; },
    [](const char*, int32_t, const Rect*, int16_t, const TextStyle*) {},
    [](PorteeHandle, const EvenementRecord* note, int32_t, uint8_t* kind) -> int16_t {
      // Maps each semitone to its diatonic step with sharps, so 60 and 61 both give 5 * 7 + 0 =
      // 35. A null note or a negative pitch counts as pitch 0.
      constexpr int8_t kDieses[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
      if (kind != nullptr) *kind = 2;
      const int32_t p = note != nullptr && note->pitch >= 0 ? note->pitch : 0;
      return static_cast<int16_t>(p / 12 * 7 + kDieses[p % 12]);
    },
    [](PorteeHandle, int32_t, const EvenementRecord*, bool, int16_t, float, float) {},
    [](PorteeHandle, int32_t, int32_t, const EvenementRecord*, bool, int16_t) {},
    [](int32_t, float) {},
};
// Stays across resets: installed once by the shell.
RappelsSymbolesPortee gRappels = kDefauts;

// The minima start above the maxima, so the first point added sets all four sides: (10, 20) gives
// x 10 to 10 and y 20 to 20.
constexpr EtendueDessin kEtendueVide = {32767.0f, -32767.0f, 32767.0f, -32767.0f};
EtendueDessin gSymboles = kEtendueVide;
EtendueDessin gHampes = kEtendueVide;

}  // namespace

void InstalleRappelsSymbolesPortee(const RappelsSymbolesPortee& rappels) {
  InstalleTableHooks(gRappels, rappels, kDefauts);
}
TableHooks TableRappelsSymbolesPortee() {
  return {"RappelsSymbolesPortee", &gRappels, &kDefauts, sizeof(RappelsSymbolesPortee)};
}

void PoliceSymboles(PorteeHandle staff, int16_t size) { gRappels.choisitPolice(staff, size); }
void CaractereSymbole(int16_t code) { gRappels.dessineCaractere(code); }
void AlterationSymbole(int32_t kind, float size) { gRappels.dessineAlteration(kind, size); }
void ChaineSymboles(const char* codes) {
  // A null string stops here, so the callback need not handle one.
  if (codes != nullptr) gRappels.dessineChaine(codes);
}
float LargeurSymbole(int16_t code) { return gRappels.largeurCaractere(code); }
void TexteStylePortee(const char* text, int32_t length, const Rect* r, int16_t justification,
                      const TextStyle* style) {
  gRappels.dessineTexteStyle(text, length, r, justification, style);
}
int16_t DegreNoteEcrite(PorteeHandle staff, const EvenementRecord* note, int32_t time, uint8_t* kind) {
  return gRappels.degreNoteEcrite(staff, note, time, kind);
}
void LiaisonsSymbole(PorteeHandle staff, int32_t measureX, int32_t n, const EvenementRecord* event, bool onTablature,
                     int16_t slot) {
  // An event without a slot still goes through when EstTenueLibre holds for it. With a valid slot
  // the event may be null, and the callback receives it as it is.
  if (slot < 0 && (event == nullptr || !EstTenueLibre(*event))) return;
  // Pen and colour are saved around the callback, so the symbol being drawn continues with its own
  // settings whatever the callback changes.
  PenState plume{};
  GetPenState(&plume);
  RGBColor couleur{};
  GetForeColor(&couleur);
  gRappels.dessineLiaisons(staff, measureX, n, event, onTablature, slot);
  SetPenState(&plume);
  RGBForeColor(&couleur);
}
void MarquesSymbole(PorteeHandle staff, int32_t n, const EvenementRecord* event, bool onTablature, int16_t slot,
                    float x, float y) {
  // Unlike ties, marks have no case that is drawn without a slot.
  if (slot < 0) return;
  PenState plume{};
  GetPenState(&plume);
  RGBColor couleur{};
  GetForeColor(&couleur);
  gRappels.dessineMarques(staff, n, event, onTablature, slot, x, y);
  SetPenState(&plume);
  RGBForeColor(&couleur);
}
void SilenceCourtSymbole(int32_t ticks) { gRappels.dessineSilenceCourt(ticks); }
PortRecord* OffscreenSymboles() { return gRappels.offscreenPartage(); }

int16_t TailleMusiquePortee(PorteeHandle staff) {
  return staff == nullptr || *staff == nullptr ? int16_t{72} : TailleDiviseurPortee(staff);
}

int16_t LigneHautPortee(PorteeHandle staff) {
  return staff != nullptr && *staff != nullptr && (*staff)->kind == TypePorteePlainChant ? 3 : 4;
}

bool LigneDessineePortee(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || *staff == nullptr || n < -5 || n > 10) return false;
  return (*staff)->lineVisible[n + 5] != 0;
}

EtendueDessin* GetEtendueSymboles() { return &gSymboles; }
EtendueDessin* GetEtendueHampes() { return &gHampes; }

void ElargitEtendue(EtendueDessin* e, float x, float y) {
  e->xMin = std::min(e->xMin, x);
  e->xMax = std::max(e->xMax, x);
  e->yMin = std::min(e->yMin, y);
  e->yMax = std::max(e->yMax, y);
}

// Clears the two extents held here, then the lists and pictures kept by other drawing modules. Any
// new process-wide drawing state needs its reset added here, or it carries over into the next use.
void ResetDessinSymboles() {
  gSymboles = kEtendueVide;
  gHampes = kEtendueVide;
  ResetListeHampes();
  ResetSubdivisionLigatures();
  ResetPicturesRepetition();
  ResetLigaturesDessin();
  VideTetesAccord();
}

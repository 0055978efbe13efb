/*
 * Supplies the template for new graphic objects, places objects on a staff, and carries selected
 * ones through the clipboard as a stream of type 'IMAG'. Copying writes a header and then one
 * record per object, with edges as times counted from the selection's start. Reading is a session
 * held in gLecture: opening it checks the header and leaves the stream open, the next calls take
 * one object at a time, and closing puts the reader's version, damage flag and stream back.
 * Pasting and counting are built on that session, so starting either one ends a reading already in
 * progress.
 */
#include "engine/selection/OutilsGraphiques.h"

#include <algorithm>
#include <cmath>

#include "engine/links/ScoreLinks.h"
#include "engine/selection/Selection.h"
#include "engine/layout/BarGeometry.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/PressePapiersFlux.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

constexpr OSType kTypeGraphiques = 0x494D4147;  // 'IMAG'
// Object count, marker and version word, in the order they are written and read.
constexpr int32_t kEnteteImag = 4 + 4 + 2;
// The smallest object: staff offset, the oldest record form (empty string, resource,
// four edges) and the selected byte.
constexpr int32_t kPlusPetitObjet = 2 + 1 + 2 + 16 + 1;

ObjetGraphique* gModele = nullptr;

// The one open reading. It owns scrap, the handle whose bytes the stream reads, so the handle must
// live until the stream is restored.
struct LectureGraphiques {
  Handle scrap;      // 'T143'
  int32_t count;
  int32_t read;
  // The reader's version before the session; the clipboard's own version is in force while it
  // lasts.
  int32_t savedVersion;
  bool wasDamaged;  // load state before reading: clipboard faults are not a file load's
  bool open;
};
LectureGraphiques gLecture{};

// The model is made again when next asked; the stream of an unfinished read is reset on its own.
void ResetOutilsGraphiques() {
  if (gModele != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>(gModele));
  gModele = nullptr;
  if (gLecture.scrap != nullptr) IxelDisposeHandle(gLecture.scrap);
  gLecture = {};
}
[[maybe_unused]] const bool kOutilsGraphiquesReset = RegisterStateReset(StateLayer::kEngine, ResetOutilsGraphiques);

// A fixed-scale edge, in 1/32 point, as a time. The division comes after the conversion to view
// units so that part points count: at two view units a point, edge 48 (1.5 points) gives 96 / 32 =
// 3, where dividing first would give 2.
int32_t VersTicks(PartitionHandle score, int32_t edge) {
  return PixelToTime(score, PointsToViewUnits(score, edge) / 32);
}

// The way back gives whole points times 32, so an edge that has gone through both conversions may
// lose its part point. The product is made in 64 bits and held to the 32-bit range.
int32_t VersPoints32(PartitionHandle score, int32_t tick) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(static_cast<int64_t>(ViewUnitsToPoints(score, TimeToPixel(score, tick))) * 32,
                          INT32_MIN, INT32_MAX));
}

// Shifts an edge and stops at the 32-bit limits instead of wrapping, since edges read from the
// clipboard can hold any value.
int32_t Decale(int32_t v, int64_t d) {
  return static_cast<int32_t>(std::clamp<int64_t>(v + d, INT32_MIN, INT32_MAX));
}

}  // namespace

// Null when the memory cannot be had, so callers must test the result.
ObjetGraphique* GetModeleGraphique() {
  if (gModele == nullptr) {
    gModele = reinterpret_cast<ObjetGraphique*>(
        IxelNewPtrClear(static_cast<int32_t>(sizeof(ObjetGraphique)), FourCC("T146")));
    if (gModele != nullptr) gModele->fixedScale = 1;
  }
  return gModele;
}

void SetModeleGraphique(const ObjetGraphique* object) {
  ObjetGraphique* m = GetModeleGraphique();
  if (m == nullptr || object == nullptr) return;
  *m = *object;
  // The plain copy brought the source's handles along. They are cleared so that the template does
  // not share data or a cache that the source object may dispose of.
  m->donnees = nullptr;
  m->dessinCache = nullptr;
}

int16_t NormaliseRotationGraphique(int16_t angle) {
  // The remainder keeps the sign of the angle: -90 stays -90 and becomes 270 below, while 725
  // gives 5.
  int32_t a = angle % 360;
  if (a < 0) a += 360;
  return static_cast<int16_t>(a);
}

int32_t PlaceNouveauGraphique(PorteeHandle staff, const ObjetGraphique* model, int32_t x, int32_t y,
                              int32_t naturalWidth, int32_t naturalHeight, int32_t hScale,
                              int32_t vScale) {
  if (staff == nullptr || model == nullptr) return -1;
  PartitionHandle score = (*staff)->score;
  // Width and height are limited separately, so a large picture can lose its proportions: 400 x
  // 100 at 100 % becomes 200 x 100.
  const int32_t w = std::min<int32_t>(200, static_cast<int32_t>(std::lround(naturalWidth * hScale / 100.0)));
  const int32_t h = std::min<int32_t>(100, static_cast<int32_t>(std::lround(naturalHeight * vScale / 100.0)));
  // The slot is taken before anything is copied. On -1 the model's data handle has gone nowhere
  // and is still the caller's.
  int16_t k = AjouteGraphiquePortee(staff);
  if (k < 0) return -1;
  ObjetGraphique o = *model;
  o.dessinCache = nullptr;
  if (o.fixedScale) {
    // Fixed-scale edges are kept in 1/32 point: left at 70 points with a width of 50 gives 2240
    // and 3840. Otherwise the edges are times and follow the bars.
    const int32_t p = ViewUnitsToPoints(score, x);
    o.left = p * 32;
    o.right = (p + w) * 32;
  } else {
    // The full width, as every later resize of the object uses.
    o.left = PixelToTime(score, x);
    o.right = PixelToTime(score, x + PointsToViewUnits(score, w));
  }
  // Centres the object on y, measured from the top of the staff's frame.
  int32_t top = ViewUnitsToPoints(score, y - (*staff)->frame.top - PointsToViewUnits(score, h) / 2);
  const int32_t lowest = (*staff)->staffHeight - h;
  top = std::min(top, lowest);
  // The upper limit is applied last and so wins: for an object of 100 on a staff of 80, lowest is
  // -20 and top ends at 0.
  top = std::max(top, 0);
  o.top = top;
  o.bottom = top + h;
  *GetGraphiquePortee(staff, k) = o;
  return k;
}

// ---- Clipboard ----

void CopieGraphiquesPressePapiers(PartitionHandle score) {
  if (score == nullptr) return;
  int16_t first = 0;
  int32_t start = 0;
  GetDebutSelectionObjets(score, &first, &start);
  const bool plage = (*score)->selectionStart < (*score)->selectionEnd && (*score)->firstSelectedStaff >= 0;
  // A range of a single time unit copies nothing and leaves the clipboard as it was.
  if (plage && (*score)->selectionEnd <= (*score)->selectionStart + 1) return;
  Handle h = IxelNewHandle(0, FourCC("T142"));
  if (h == nullptr) return;
  OuvreFluxMemoire(h);
  // Holds the place of the count, which is known only after the walk and is then written over
  // offset 0.
  WriteLong(0);
  WriteLong(static_cast<int32_t>(kMagicGraphiques));
  WriteShort(static_cast<int16_t>(GetWriteVersion()));
  int32_t n = 0;
  for (int16_t p = 0; p < (*score)->staffCount; ++p) {
    PorteeHandle staff = (*score)->staves[p];
    for (int16_t i = 0; i < NbGraphiquesPortee(staff); ++i) {
      ObjetGraphique o = *GetGraphiquePortee(staff, i);
      // An object a note's mark names goes with the note.
      if (o.linkId != 0 || !GraphiqueDansSelection(score, p, &o)) continue;
      WriteShort(NbPorteesAffichees(score, first, p));
      // Positions in points become times before the start is taken off, so both kinds of object
      // travel in the same unit; pasting undoes the two steps in reverse order.
      if (o.fixedScale) {
        o.left = VersTicks(score, o.left);
        o.right = VersTicks(score, o.right);
      }
      o.left = Decale(o.left, -static_cast<int64_t>(start));
      o.right = Decale(o.right, -static_cast<int64_t>(start));
      WriteObjetGraphique(&o);
      WriteCar(o.selected);
      ++n;
    }
  }
  const bool erreur = ErreurFlux();
  FermeFluxMemoire();
  // With no object taken, or after a write error, the previous clipboard content stays.
  if (n > 0 && !erreur) {
    presse_papiers_flux::EcritLongEn(h, 0, n);
    PoseScrapData(h, kTypeGraphiques);
  }
  IxelDisposeHandle(h);
}

void FinLectureGraphiquesPressePapiers(bool restoreStream) {
  // Makes a second call harmless, so the other methods can end the reading without knowing whether
  // one is open.
  if (!gLecture.open) return;
  SetReadVersion(gLecture.savedVersion);
  SetLectureEndommagee(gLecture.wasDamaged);
  // The stream is put back before the handle is disposed of, because it was opened on that
  // handle's bytes.
  if (restoreStream) RestaureFlux();
  gLecture.scrap = IxelDisposeHandle(gLecture.scrap);
  gLecture = {};
}

// On a count above 0 the stream stays open at the first record, and the caller must read to the
// end or close the session. On 0 nothing is left open.
int32_t DebutLectureGraphiquesPressePapiers() {
  FinLectureGraphiquesPressePapiers(true);
  int32_t size = 0;
  Handle h = presse_papiers_flux::LitPressePapiers(kTypeGraphiques, &size);
  if (h == nullptr) return 0;
  if (size < kEnteteImag) {
    IxelDisposeHandle(h);
    return 0;
  }
  OuvreFluxTampon(*h, size);
  const int32_t announced = ReadLong();
  const auto magic = static_cast<uint32_t>(ReadLong());
  // The word is widened unsigned: 0x8001 is version 32769, not a negative number.
  const int32_t version = static_cast<uint16_t>(ReadShort());
  if (magic != kMagicGraphiques) {
    RestaureFlux();
    IxelDisposeHandle(h);
    return 0;
  }
  // The count comes from outside: no more objects than the bytes can hold.
  const int32_t n = presse_papiers_flux::BorneEntrees(announced, size, kEnteteImag, kPlusPetitObjet);
  if (n <= 0) {
    RestaureFlux();
    IxelDisposeHandle(h);
    return 0;
  }
  // The reader's state is saved here, before SetReadVersion replaces it, and the handle now
  // belongs to the session.
  gLecture = {h, n, 0, GetReadVersion(), EstLectureEndommagee(), true};
  SetReadVersion(version);
  return n;
}

int32_t LitGraphiquePressePapiers(int16_t* staffOffset, ObjetGraphique* out) {
  if (!gLecture.open) return 0;
  if (gLecture.read >= gLecture.count || OctetsRestantsFlux() <= 0) {
    FinLectureGraphiquesPressePapiers(true);
    return 0;
  }
  ++gLecture.read;
  *staffOffset = ReadShort();
  if (!ReadObjetGraphique(out)) {
    // A record that failed halfway may already hold data, which is released here because the
    // caller gets 0 and no object.
    out->donnees = IxelDisposeHandle(out->donnees);
    FinLectureGraphiquesPressePapiers(true);
    return 0;
  }
  const int c = ReadCar();
  out->selected = c > 0 ? static_cast<uint8_t>(c) : 0;
  return 1;
}

int32_t NbGraphiquesPressePapiers() {
  int32_t n = DebutLectureGraphiquesPressePapiers();
  FinLectureGraphiquesPressePapiers(true);
  return n;
}

// The result is 1 in all cases, also when there was nothing to paste.
int32_t CollePressePapiersGraphiques(PartitionHandle score) {
  if (score == nullptr) return 1;
  if (DebutLectureGraphiquesPressePapiers() == 0) return 1;
  int16_t first = 0;
  int32_t start = 0;
  GetPositionDepart(score, &first, &start);
  int16_t offset = 0;
  ObjetGraphique o;
  while (LitGraphiquePressePapiers(&offset, &o)) {
    const int16_t target = offset < 0 ? -1 : GetIndexNiemePorteeAffichee(score, first, offset);
    if (target < 0) {
      // Once read, the object's data belongs to this loop; an object that finds no staff must give
      // it up here.
      o.donnees = IxelDisposeHandle(o.donnees);
      continue;
    }
    // The shift is done in time and the conversion to points follows, so a fixed-scale object
    // takes its position from the bars where it lands.
    o.left = Decale(o.left, start);
    o.right = Decale(o.right, start);
    if (o.fixedScale) {
      o.left = VersPoints32(score, o.left);
      o.right = VersPoints32(score, o.right);
    }
    PorteeHandle staff = (*score)->staves[target];
    int16_t k = AjouteGraphiquePortee(staff);
    if (k < 0) {
      o.donnees = IxelDisposeHandle(o.donnees);
      continue;
    }
    *GetGraphiquePortee(staff, k) = o;
  }
  FinLectureGraphiquesPressePapiers(true);
  return 1;
}

#include "engine/stream/Courbes.h"

#include <algorithm>
#include <cstring>

#include "engine/stream/Stream.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTaille = static_cast<int32_t>(sizeof(ParamEffetRecord));
constexpr int32_t kOctetsPoint = 7;

int32_t NbCourbes(Handle h) { return h ? IxelGetHandleSize(h) / kTaille : 0; }
ParamEffetRecord* Courbes(Handle h) { return reinterpret_cast<ParamEffetRecord*>(*h); }

}  // namespace

void WriteCourbesPortee(Handle curves) {
  for (int32_t i = 0; i < NbCourbes(curves); ++i) {
    const ParamEffetRecord c = Courbes(curves)[i];
    const int32_t n = c.points ? std::min<int32_t>(c.nbPoints, IxelGetHandleSize(c.points) /
                                                                   static_cast<int32_t>(sizeof(PointCourbe)))
                               : 0;
    if (n <= 0 || c.code == 0) continue;
    WriteLong(static_cast<int32_t>(c.code));
    for (int16_t v : c.valeurs) WriteShort(v);
    WriteCar(c.drapeaux);
    WriteCar(c.octet);
    WriteString(c.nom);
    WriteLong(n);
    for (int32_t k = 0; k < n; ++k) {
      const PointCourbe p = reinterpret_cast<const PointCourbe*>(*c.points)[k];
      WriteLong(p.temps);
      WriteShort(p.valeur);
      WriteCar(p.forme);
    }
    WriteZeros(16);
  }
  WriteLong(0);
}

Handle ReadCourbesPortee() {
  Handle list = nullptr;
  for (;;) {
    const auto code = static_cast<OSType>(ReadLong());
    if (code == 0 || EstFinFlux()) return list;
    ParamEffetRecord c{};
    c.code = code;
    for (int16_t& v : c.valeurs) v = ReadShort();
    c.drapeaux = static_cast<uint8_t>(ReadCar());
    c.octet = static_cast<uint8_t>(ReadCar());
    ReadString(c.nom, sizeof c.nom);
    const int32_t n = ReadLong();
    // A count past the data that is left is damage: the list ends there.
    if (n < 0 || n > OctetsRestantsFlux() / kOctetsPoint) return list;
    c.points = IxelNewHandle(n * static_cast<int32_t>(sizeof(PointCourbe)), FourCC("cpts"));
    if (c.points == nullptr) return list;
    for (int32_t k = 0; k < n; ++k) {
      PointCourbe p;
      p.temps = ReadLong();
      p.valeur = ReadShort();
      p.forme = static_cast<uint8_t>(ReadCar());
      reinterpret_cast<PointCourbe*>(*c.points)[k] = p;
    }
    c.nbPoints = n;
    SkipBytes(16);
    if (list == nullptr) list = IxelNewHandle(0, FourCC("cour"));
    if (list == nullptr || IxelPtrAndHand(&c, list, kTaille) != noErr) {
      IxelDisposeHandle(c.points);
      return list;
    }
  }
}

Handle DupliqueCourbes(Handle curves) {
  if (curves == nullptr) return nullptr;
  Handle copie = IxelHandToHand(curves, FourCC("dcfx"));
  if (copie == nullptr) return nullptr;
  for (int32_t i = 0; i < NbCourbes(copie); ++i) {
    Handle points = Courbes(copie)[i].points;
    Courbes(copie)[i].points = points ? IxelHandToHand(points, FourCC("cpts")) : nullptr;
  }
  return copie;
}

void LibereCourbes(Handle curves) {
  for (int32_t i = 0; i < NbCourbes(curves); ++i) IxelDisposeHandle(Courbes(curves)[i].points);
  IxelDisposeHandle(curves);
}

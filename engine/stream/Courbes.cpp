/*
 * Stores the effect curves of a staff, reads them back, and copies or frees them, next to a fixed
 * table of effect parameters. A curve list is one handle of ParamEffetRecord laid end to end, and
 * each record owns a second handle with its points; an empty list may be a null handle. In the
 * stream, curves follow one another until a zero code, so the writer and reader must agree field
 * by field. Because of the nested handles, a list must be copied with DupliqueCourbes and released
 * with LibereCourbes.
 */
#include "engine/stream/Courbes.h"
#include "engine/stream/FluxMemoire.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTaille = static_cast<int32_t>(sizeof(ParamEffetRecord));
// The stored size of a point: four bytes of time, two of value and one of rupture. It is
// independent of the structure's size in memory.
constexpr int32_t kOctetsPoint = 7;

int32_t NbCourbes(Handle h) { return h ? IxelGetHandleSize(h) / kTaille : 0; }
// The pointer holds only while the handle does not move, so callers fetch it again at each use.
ParamEffetRecord* Courbes(Handle h) { return reinterpret_cast<ParamEffetRecord*>(*h); }

int32_t NbPoints(const ParamEffetRecord& c) {
  if (c.points == nullptr) return 0;
  // The record's count is limited to the points its handle really holds, and a negative one
  // becomes 0.
  return std::clamp<int32_t>(c.NumberOfValues, 0, IxelGetHandleSize(c.points) / static_cast<int32_t>(sizeof(PointCourbe)));
}

// A code already in the list.
bool Present(Handle list, OSType code) {
  for (int32_t i = 0; i < NbCourbes(list); ++i)
    if (Courbes(list)[i].Type == code) return true;
  return false;
}

// The first character takes the top byte, so "Volu" gives 0x566F6C75. The array type accepts
// literals of four characters only, and the unsigned casts keep high characters from spreading
// sign bits.
constexpr OSType Code(const char (&c)[5]) {
  return (static_cast<OSType>(static_cast<uint8_t>(c[0])) << 24) | (static_cast<OSType>(static_cast<uint8_t>(c[1])) << 16) |
         (static_cast<OSType>(static_cast<uint8_t>(c[2])) << 8) | static_cast<OSType>(static_cast<uint8_t>(c[3]));
}

// GetCodeParamEffet numbers the entries by position, starting with 0 for Volu, so moving or
// inserting an entry changes the code a number gives. The order does not follow the codes
// throughout: VI05 stands before VI04.
constexpr EntreeParamEffet kTable[] = {
    {Code("Volu"), 0, 200, 0, 35, 1140, 1},       {Code("Ster"), -200, 200, 0, 225, 1140, 2},
    {Code("Freq"), -2400, 2400, 0, 235, 1140, 3}, {Code("Flap"), 0, 100, 0, 225, 1140, 4},
    {Code("Revp"), 0, 100, 0, 35, 1140, 5},       {Code("Resr"), 0, 100, 0, 225, 1140, 6},
    {Code("Resf"), 50, 4000, 0, 229, 1140, 7},    {Code("Ovep"), 0, 100, 0, 225, 1140, 8},
    {Code("Ovet"), 0, 100, 0, 229, 1140, 9},      {Code("Equa"), 0, 100, 0, 225, 1140, 10},
    {Code("Equg"), 0, 100, 0, 229, 1140, 11},     {Code("Mid1"), 0, 16383, 0, 235, 1141, 1},
    {Code("Mid2"), 0, 16383, 0, 239, 1141, 2},    {Code("Mid3"), 0, 16383, 0, 235, 1141, 3},
    {Code("Mid4"), 0, 16383, 0, 239, 1141, 4},    {Code("Mid5"), 0, 16383, 0, 235, 1141, 5},
    {Code("VI01"), 0, 1000, 0, 235, 1142, 1},     {Code("VI02"), 0, 1000, 0, 235, 1142, 2},
    {Code("VI03"), 0, 1000, 0, 235, 1142, 3},     {Code("VI05"), 0, 1000, 0, 235, 1142, 4},
    {Code("VI04"), 0, 1000, 0, 235, 1142, 5},     {Code("VI06"), 0, 1000, 0, 235, 1142, 6},
    {Code("VI07"), 0, 1000, 0, 235, 1142, 7},     {Code("VI08"), 0, 1000, 0, 235, 1142, 8},
    {Code("VI09"), 0, 1000, 0, 235, 1142, 9},     {Code("VI0A"), 0, 1000, 0, 235, 1142, 10},
    {Code("VI0B"), 0, 1000, 0, 235, 1142, 11},    {Code("VI0C"), 0, 1000, 0, 235, 1142, 12},
    {Code("VI0D"), 0, 1000, 0, 235, 1142, 13},    {Code("VI0E"), 0, 1000, 0, 235, 1142, 14},
    {Code("VI0F"), 0, 1000, 0, 235, 1142, 15},    {Code("VI10"), 0, 1000, 0, 235, 1142, 16},
    {Code("VI11"), 0, 1000, 0, 235, 1142, 17},    {Code("VI12"), 0, 2, 1, 235, 1142, 18},
    {Code("VI13"), 0, 100, 0, 235, 1142, 19},     {Code("VI14"), 0, 2, 1, 235, 1142, 20},
    {Code("VI15"), 0, 100, 0, 235, 1142, 21},     {Code("VI16"), 0, 2, 1, 235, 1142, 22},
    {Code("VI17"), 0, 1, 1, 235, 1142, 23},
};
// The entry returned for a code the table lacks. Its own code is 0, by which a caller can
// recognise it.
constexpr EntreeParamEffet kFin = {0, 0, 16383, 0, 254, 0, 0};
static_assert(sizeof kTable / sizeof kTable[0] == 39);

}  // namespace

int32_t NbParamsEffets() { return static_cast<int32_t>(sizeof kTable / sizeof kTable[0]); }

const EntreeParamEffet& EntreeParamEffetDe(OSType code) {
  for (const EntreeParamEffet& e : kTable)
    if (e.code == code) return e;
  return kFin;
}

OSType GetCodeParamEffet(int32_t n) { return n >= 0 && n < NbParamsEffets() ? kTable[n].code : 0; }

void WriteCourbesPortee(Handle curves) {
  for (int32_t i = 0; i < NbCourbes(curves); ++i) {
    const ParamEffetRecord c = Courbes(curves)[i];
    const int32_t n = NbPoints(c);
    // A code of 0 must not be written, because the reader would take it for the end of the list.
    // Curves without points are left out as well.
    if (n <= 0 || c.Type == 0) continue;
    WriteLong(static_cast<int32_t>(c.Type));
    WriteShort(c.MinValue);
    WriteShort(c.MaxValue);
    WriteShort(c.Color);
    // Bit 0 is the global flag and bit 7 the discrete one: a curve with both gives 0x81.
    WriteCar(static_cast<uint8_t>((c.IsGlobal ? 0x01 : 0) | (c.IsDiscrete ? 0x80 : 0)));
    WriteCar(c.desactive);
    char modele[kTailleMaxModeleMidi + 1];
    // The precision limits how many characters are read, so a command that fills its field without
    // a final zero is still copied within bounds.
    std::snprintf(modele, sizeof modele, "%.*s", kTailleMaxModeleMidi, c.MidiCommand);
    WriteString(modele);
    WriteLong(n);
    for (int32_t k = 0; k < n; ++k) {
      const PointCourbe p = reinterpret_cast<const PointCourbe*>(*c.points)[k];
      WriteLong(p.temps);
      WriteShort(p.valeur);
      WriteCar(p.rupture);
    }
    // Sixteen filler bytes close each curve; ReadCourbesPortee skips the same number.
    WriteZeros(16);
  }
  WriteLong(0);
}

Handle ReadCourbesPortee() {
  Handle list = nullptr;
  for (;;) {
    // A stream that ends without the zero code is accepted: the curves read so far are returned.
    if (OctetsRestantsFlux() < 4) return list;
    const auto code = static_cast<OSType>(ReadLong());
    if (code == 0 || EstFinFlux()) return list;
    ParamEffetRecord c{};
    c.Type = code;
    c.MinValue = ReadShort();
    c.MaxValue = ReadShort();
    c.Color = ReadShort();
    const auto drapeaux = static_cast<uint8_t>(ReadCar());
    c.IsGlobal = drapeaux & 0x01;
    c.IsDiscrete = (drapeaux & 0x80) != 0;
    c.desactive = static_cast<uint8_t>(ReadCar());
    ReadString(c.MidiCommand, sizeof c.MidiCommand);
    c.MidiCommand[kTailleMaxModeleMidi] = 0;
    c.valeurFixe = kSansValeurCourbe;
    const int32_t n = ReadLong();
    // A count past the data that is left is damage: the list ends there.
    if (EstFinFlux() || n < 0 || n > OctetsRestantsFlux() / kOctetsPoint) return list;
    std::vector<PointCourbe> points(static_cast<size_t>(n));
    for (PointCourbe& p : points) {
      p.temps = ReadLong();
      p.valeur = ReadShort();
      p.rupture = static_cast<uint8_t>(ReadCar());
    }
    SkipBytes(16);
    // Sorted by time; of equal times the last read stays.
    std::stable_sort(points.begin(), points.end(),
                     [](const PointCourbe& a, const PointCourbe& b) { return a.temps < b.temps; });
    // The stable sort keeps reading order among equal times, which makes the last one read the one
    // that stays. Times 10, 5, 10 with values 1, 2, 3 leave 5 with 2 and 10 with 3.
    std::vector<PointCourbe> uniques;
    for (const PointCourbe& p : points) {
      if (!uniques.empty() && uniques.back().temps == p.temps) uniques.back() = p;
      else uniques.push_back(p);
    }
    // The first curve of a code wins. The test waits until the points and filler are consumed, so
    // the stream already stands at the next curve.
    if (Present(list, code)) continue;
    if (!uniques.empty()) {
      c.points = IxelNewHandleClear(static_cast<int32_t>(uniques.size() * sizeof(PointCourbe)), FourCC("rpdo"));
      if (c.points == nullptr) return list;
      std::memcpy(*c.points, uniques.data(), uniques.size() * sizeof(PointCourbe));
    }
    // The count after duplicates are removed, not the stored n, so that it matches the handle.
    c.NumberOfValues = static_cast<int32_t>(uniques.size());
    // Created with the first curve kept, so a stream without curves gives null.
    if (list == nullptr) list = IxelNewHandle(0, FourCC("cour"));
    if (list == nullptr || IxelPtrAndHand(&c, list, kTaille) != noErr) {
      // The list did not take the record, so its points are still owned here and would otherwise
      // leak.
      IxelDisposeHandle(c.points);
      return list;
    }
  }
}

Handle DupliqueCourbes(Handle curves) {
  if (curves == nullptr || NbCourbes(curves) == 0) return nullptr;
  // This copies the records with their point handles, which still belong to the source. The loop
  // then gives each record its own copy; without it, freeing one list would break the other.
  Handle copie = IxelHandToHand(curves, FourCC("dcv1"));
  if (copie == nullptr) return nullptr;
  for (int32_t i = 0; i < NbCourbes(copie); ++i) {
    Handle points = Courbes(copie)[i].points;
    // If a copy fails, the curve keeps a null handle, and NbPoints counts it as having no points.
    Courbes(copie)[i].points = points ? IxelHandToHand(points, FourCC("dcv2")) : nullptr;
  }
  return copie;
}

void LibereCourbes(Handle curves) {
  // The points go first, since their handles can be reached only through the list.
  for (int32_t i = 0; i < NbCourbes(curves); ++i) IxelDisposeHandle(Courbes(curves)[i].points);
  IxelDisposeHandle(curves);
}

/*
 * Moves the typed fields of a record to and from the current stream one byte at a time: numbers
 * are built from single bytes, and rectangles, strings and collections are built from those
 * numbers. The readers and writers share one state, gChamps, which holds the format versions, the
 * conversion status and one remembered position. The versions must be set before strings pass,
 * because ReadString filters old control bytes by the read version and WriteString picks the
 * styled form by the write version. Most readers consume the full stored length even when the
 * caller wants less, so that the next field starts in the right place.
 */
#include "engine/stream/ChampsFlux.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/stream/FluxMemoire.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/stream/CodecTexteStyle.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The largest value of a signed 16-bit length. From 0x8000 on, ReadShort gives a negative number
// and ReadString refuses the string.
constexpr int32_t kLongueurMaxChaine = 32767;

// The versions and status of the stream being read or written.
struct EtatChamps {
  int32_t versionLecture = kVersionCourante;
  int32_t versionEcriture = kVersionCourante;
  int32_t statutConversion = 0;
  bool ecrivainAncien = false;
  int32_t positionMemorisee = 0;
};
EtatChamps gChamps;

// The mask turns the -1 of an ended stream into 0xFF, so a number alone cannot show that data ran
// out. ReadCollection tests EstFinFlux for that.
uint32_t Octet() { return static_cast<uint32_t>(ReadCar()) & 0xFF; }

uint32_t Lit32() {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | Octet();
  return v;
}

void Ecrit32(uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) WriteCar(static_cast<int16_t>((v >> s) & 0xFF));
}

}  // namespace

int32_t SetReadVersion(int32_t version) {
  int32_t avant = gChamps.versionLecture;
  // Other versions keep their low 16 bits only: 0x10920 is stored as 0x0920.
  gChamps.versionLecture = version == 0 ? kVersionCourante : (version & 0xFFFF);
  return avant;
}

int32_t SetWriteVersion(int32_t version) {
  int32_t avant = gChamps.versionEcriture;
  gChamps.versionEcriture = version == 0 ? kVersionCourante : (version & 0xFFFF);
  return avant;
}

void ResetEtatChamps() { gChamps = EtatChamps{}; }

int32_t GetReadVersion() { return gChamps.versionLecture; }
int32_t GetWriteVersion() { return gChamps.versionEcriture; }

void SetStatutConversion(int32_t n) {
  // A lower n changes nothing, so the highest status met during a load stays until a 0 clears it.
  if (n == 0)
    gChamps.statutConversion = 0;
  else if (n > gChamps.statutConversion)
    gChamps.statutConversion = n;
}

int32_t GetStatutConversion() { return gChamps.statutConversion; }

void VerifieConversionTexte(const char* text, int32_t value) {
  bool unicode = IsUnicodeTextMode();
  // A styled text shows its plain part: its style block's flag bytes are no characters.
  if (text) text = StyledTextPlainPart(text);
  // The interface's text mode picks the level: 1 in Unicode mode, 3 otherwise. Level 2 below comes
  // from value's low 16 bits and only outside Unicode mode; it never lowers a 3.
  if (text && !TexteAffichableInterface(text, static_cast<int32_t>(std::strlen(text)), unicode))
    SetStatutConversion(unicode ? 1 : 3);
  if (!unicode && (value & 0xFFFF) != 0 && gChamps.statutConversion <= 1) SetStatutConversion(2);
}

void SetEcrivainAncien(bool on) { gChamps.ecrivainAncien = on; }
bool EstEcrivainAncien() { return gChamps.ecrivainAncien; }

int16_t ReadShort() {
  // The first byte is read in its own statement because C++ does not fix the order in which the
  // two sides of | are evaluated.
  uint32_t hi = Octet();
  return static_cast<int16_t>((hi << 8) | Octet());
}

void WriteShort(int16_t v) {
  // Unsigned, so that the shift brings in no sign bits: -2 becomes 0xFFFE and is written FF FE.
  auto u = static_cast<uint16_t>(v);
  WriteCar(static_cast<int16_t>(u >> 8));
  WriteCar(static_cast<int16_t>(u & 0xFF));
}

int32_t ReadLong() { return static_cast<int32_t>(Lit32()); }
int32_t LitLong() { return ReadLong(); }
int32_t ReadLong2() { return ReadLong(); }
void WriteLong(int32_t v) { Ecrit32(static_cast<uint32_t>(v)); }
void WriteLong2(int32_t v) { WriteLong(v); }

float ReadFloat() {
  uint32_t u = Lit32();
  float f;
  // Copies the bit pattern and converts nothing: the bytes 3F 80 00 00 give 1.0.
  std::memcpy(&f, &u, sizeof f);
  return f;
}

void WriteFloat(float v) {
  uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  Ecrit32(u);
}

int16_t ReadShortLE() {
  uint32_t lo = Octet();
  return static_cast<int16_t>(lo | (Octet() << 8));
}

void WriteShortLE(int16_t v) {
  auto u = static_cast<uint16_t>(v);
  WriteCar(static_cast<int16_t>(u & 0xFF));
  WriteCar(static_cast<int16_t>(u >> 8));
}

bool ReadBooleen() { return ReadCar() != 0; }

void ReadRect(Rect* r) {
  // Read into a local first, so that a null r still consumes the eight bytes and the next field
  // stays aligned.
  Rect v;
  v.left = ReadShort();
  v.top = ReadShort();
  v.right = ReadShort();
  v.bottom = ReadShort();
  if (r) *r = v;
}

void WriteRect(const Rect* r) {
  // A null r is written as an empty rectangle, which keeps the record's length the same.
  Rect v = r ? *r : Rect{0, 0, 0, 0};
  WriteShort(v.left);
  WriteShort(v.top);
  WriteShort(v.right);
  WriteShort(v.bottom);
}

void ReadRectLong(LongRect* r) {
  LongRect v;
  v.left = ReadLong();
  v.top = ReadLong();
  v.right = ReadLong();
  v.bottom = ReadLong();
  if (r) *r = v;
}

void WriteRectLong(const LongRect* r) {
  LongRect v = r ? *r : LongRect{0, 0, 0, 0};
  WriteLong(v.left);
  WriteLong(v.top);
  WriteLong(v.right);
  WriteLong(v.bottom);
}

void ReadQuatreLongs(int32_t v[4]) {
  for (int i = 0; i < 4; ++i) v[i] = ReadLong();
}

void WriteQuatreLongs(const int32_t v[4]) {
  for (int i = 0; i < 4; ++i) WriteLong(v[i]);
}

bool ReadString(char* buffer, int32_t size) {
  int32_t n = ReadCar();
  // 255 announces the long form: FF 01 2C is a length of 300. A -1 from an ended stream is not 255
  // and falls through as a negative length.
  if (n == 255) n = ReadShort();
  if (buffer == nullptr || size <= 0) {
    // Without a buffer the string is passed over. A negative n skips nothing.
    SkipBytes(n);
    return n >= 0;
  }
  buffer[0] = 0;
  if (n < 0) return false;
  // Leaves room for the final zero: with size 64 and a stored length of 100, 63 bytes are read
  // here and the other 37 are skipped at the end.
  int32_t garde = n < size ? n : size - 1;
  bool filtre = gChamps.versionLecture < kVersionSansControles;
  int32_t k = 0;
  for (int32_t i = 0; i < garde; ++i) {
    int c = ReadCar();
    if (c < 0) break;
    // A dropped byte still counts as read but does not advance k, so the result may be shorter
    // than the stored length.
    if (filtre && c >= 1 && c <= 8) continue;
    buffer[k++] = static_cast<char>(c);
  }
  buffer[k] = 0;
  SkipBytes(n - garde);
  return true;
}

bool WriteString(const char* text) {
  if (text == nullptr) text = "";
  if (IsStyledText(text) && gChamps.versionEcriture <= kVersionCourante) {
    // Mask 64 is the 0x40 bit, which resets the line spacing. No terminator is asked for, since
    // the length written ahead bounds the bytes. This form uses the 255 marker even for a short
    // text.
    Handle h = AdapteTexteStyleVersion(text, 64, false);
    if (h == nullptr) return false;
    int32_t n = IxelGetHandleSize(h);
    bool ok = n <= kLongueurMaxChaine;
    if (ok) {
      WriteCar(255);
      WriteShort(static_cast<int16_t>(n));
      ReserveFlux(n);
      for (int32_t i = 0; i < n && ok; ++i) ok = WriteCar(static_cast<uint8_t>((*h)[i]));
    }
    IxelDisposeHandle(h);
    return ok;
  }
  size_t l = std::strlen(text);
  // The long form holds a 15-bit length: a longer text is cut to it (and false returned)
  // so that the record stays readable.
  bool entier = l <= static_cast<size_t>(kLongueurMaxChaine);
  if (!entier) l = kLongueurMaxChaine;
  // 254 is the longest short form, because a length byte of 255 is the marker. A text of 255 bytes
  // starts FF 00 FF.
  if (l > 254) {
    WriteCar(255);
    WriteShort(static_cast<int16_t>(l));
  } else {
    WriteCar(static_cast<int16_t>(l));
  }
  WriteBlock(text, static_cast<int32_t>(l));
  return entier;
}

void WriteTexteBrut(const char* text) {
  if (text) WriteBlock(text, static_cast<int32_t>(std::strlen(text)));
  WriteCar(0);
}

// Stops after size - 1 bytes if no zero came, and leaves the rest of the string in the stream. The
// next field is aligned only when size covers the stored text and its zero.
void ReadChaineZero(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  int32_t k = 0;
  while (k < size - 1) {
    int c = ReadCar();
    if (c < 0) break;
    buffer[k++] = static_cast<char>(c);
    if (c == 0) return;
  }
  buffer[k] = 0;
}

bool ReadBlock(void* buffer, int32_t n) {
  if (n <= 0) return true;
  // Without a buffer the n bytes are read and dropped, and the result still tells whether they
  // were all there.
  if (buffer != nullptr) return LitBlocFlux(buffer, n) == n;
  bool ok = true;
  for (int32_t i = 0; i < n; ++i)
    if (ReadCar() < 0) ok = false;
  return ok;
}

bool WriteBlock(const void* buffer, int32_t n) {
  if (n <= 0) return true;
  if (buffer == nullptr) return false;
  ReserveFlux(n);
  return EcritBlocFlux(buffer, n);
}

void SkipBytes(int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (ReadCar() < 0 && EstFinFlux()) return;
}

void WriteZeros(int32_t n) {
  ReserveFlux(n);
  for (int32_t i = 0; i < n; ++i) WriteCar(0);
}

void WriteZerosCourt(int16_t n) { WriteZeros(n); }

Collection ReadCollection() {
  // The largest item a stored collection holds; a larger one is damage.
  constexpr int32_t kMaxCollectionItemSize = 16 << 20;
  int32_t count = ReadLong();
  if (count <= 0) return nullptr;
  // Each item takes 16 bytes before its data.
  if (count > OctetsRestantsFlux() / 16) return nullptr;
  Collection c = NewCollection();
  if (c == nullptr) return nullptr;
  // A damaged block is refused whole: no item of it is kept.
  bool damaged = false;
  // Declared outside the loop because its final value tells whether all items were read or the
  // stream ended first.
  int32_t i = 0;
  for (; i < count && !EstFinFlux() && !damaged; ++i) {
    auto tag = static_cast<OSType>(ReadLong());
    int32_t id = ReadLong();
    int32_t size = ReadLong();
    // Read to reach the item's data; the value is not passed on to the collection.
    ReadLong();  // attributes
    // A size past the data that is left, or past the largest item, is damage: nothing more is read.
    if (size < 0 || size > kMaxCollectionItemSize || size > OctetsRestantsFlux()) {
      damaged = true;
      break;
    }
    if (size == 0) {
      AddCollectionItem(c, tag, id, 0, nullptr);
      continue;
    }
    Ptr data = IxelNewPtr(size, FourCC("rcol"));
    if (data == nullptr) {
      DisposeCollection(c);
      return nullptr;
    }
    damaged = !ReadBlock(data, size);
    if (!damaged) AddCollectionItem(c, tag, id, size, data);
    IxelDisposePtr(data);
  }
  if (!damaged && i == count) return c;
  DisposeCollection(c);
  return nullptr;
}

bool WriteCollection(Collection collection) {
  int32_t count = CountCollectionItems(collection);
  WriteLong(count);
  for (int32_t i = 1; i <= count; ++i) {
    OSType tag = 0;
    int32_t id = 0, size = 0;
    uint32_t attributes = 0;
    // An item that cannot be looked up is written as sixteen zero bytes, so that the count already
    // written still matches the items.
    if (GetIndexedCollectionItemInfo(collection, i, &tag, &id, &size, &attributes) != noErr)
      tag = 0, id = 0, size = 0, attributes = 0;
    WriteLong(static_cast<int32_t>(tag));
    WriteLong(id);
    WriteLong(size);
    WriteLong(static_cast<int32_t>(attributes));
    if (size <= 0) continue;
    Ptr data = IxelNewPtr(size, FourCC("wcol"));
    if (data == nullptr) return false;
    int32_t n = size;
    bool ok = GetIndexedCollectionItem(collection, i, &n, data) == noErr;
    if (ok) WriteBlock(data, size);
    IxelDisposePtr(data);
    if (!ok) return false;
  }
  return true;
}

// There is one slot: a second call replaces the first position, so these pairs do not nest.
void MemorisePos() { gChamps.positionMemorisee = GetPos(); }
void RevientPos() { SetPos(gChamps.positionMemorisee); }

void EchangeShort(int16_t* a, int16_t* b) {
  int16_t t = *a;
  *a = *b;
  *b = t;
}

void EchangeLong(int32_t* a, int32_t* b) {
  int32_t t = *a;
  *a = *b;
  *b = t;
}

void LectureEcritureStub(int16_t) {}

// Bits 0, 1 and 3 of the byte replace the low three bits of flags[0], bit 2 goes to bit 1 of
// flags[1], and the high half fills flags[2]. 0xAD sets the low bits of flags[0] to 5, sets bit 1
// of flags[1] and makes flags[2] 0x0A. The other bits of flags[0] and flags[1] are kept, so both
// need a value before the call.
void ReadOctetDrapeaux(uint8_t flags[3]) {
  auto b = static_cast<uint8_t>(ReadCar());
  flags[0] = static_cast<uint8_t>((flags[0] & ~0x07) | (b & 0x03) | ((b & 0x08) >> 1));
  flags[1] = static_cast<uint8_t>((flags[1] & ~0x02) | ((b & 0x04) >> 1));
  flags[2] = static_cast<uint8_t>(b >> 4);
}

int16_t NombreEntreesListePref() { return 9; }

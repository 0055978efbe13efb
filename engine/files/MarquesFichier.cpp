// Mark lists of object slots and chord parts in the native score file.
#include <cstring>

#include "engine/files/ChainesFichier.h"
#include "engine/chords/Chords.h"
#include "engine/marks/Marks.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/diagrams/Manches.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

using namespace enregistrements;

namespace {

constexpr int32_t kMarquesCompteur = 1936;  // the list has a count; marks have fonts and texts
constexpr int32_t kMarquesAnciennes = 10;   // marks of a list without a count

bool PorteTexte(int16_t kind) { return kind == 99 || kind == 100 || kind == 112; }
bool PorteZone(int16_t kind) { return PorteTexte(kind) || kind == 106 || kind == 110; }

// Maps the old kind numbers 77 to 82 to their present ones and leaves the others alone. Only
// reading uses it; EcritMarque writes the kind as it is.
int16_t Renumerote(int16_t kind) {
  switch (kind) {
    case 77: return 1353;
    case 78: return 1354;
    case 79: return 1355;
    case 80: return 1351;
    case 81: return 1350;
    case 82: return 1357;
    default: return kind;
  }
}

void EcritTexteMarque(const char* text, int32_t v) {
  // Up to version 0x962F a text of 128 bytes or more is reduced to its plain part and cut to fit
  // the buffer; one of 127 bytes is still written whole, styles included.
  if (v <= 0x962F && std::strlen(text) > 127) {
    char coupe[128];
    CopieTexte(coupe, sizeof coupe, StyledTextPlainPart(text));
    WriteString(coupe);
    EcritJournal("File format vers %08lx : Overflow in string related to mark, the result will be truncated.",
                 static_cast<unsigned long>(v));
    return;
  }
  WriteString(text);
}

void EcritMarque(const MarqueRecord* source, int32_t v) {
  // A copy is taken because the zone may be cleared below, and the caller's mark must stay as it
  // is.
  MarqueRecord m = *source;
  if (!PorteZone(m.Type)) std::memset(&m.zone, 0, sizeof m.zone);
  // The zone holds 511 text bytes at most and may lack its zero.
  char texte[sizeof m.zone.texte + 1] = {};
  if (PorteTexte(m.Type)) std::memcpy(texte, m.zone.texte, sizeof m.zone.texte);
  // The kind takes two bytes from 0x9940 and one byte before; LitMarque makes the same choice, and
  // the two tests must stay alike or all later fields shift.
  if (v >= 0x9940)
    WriteShort(m.Type);
  else
    EcritOctet(m.Type);
  EcritOctet(m.Origin);
  EcritOctet(m.XOffset);
  EcritOctet(m.YOffset);
  EcritOctet(m.IsPlayed);
  EcritOctet(m.IsInvisible);
  if (v < kMarquesCompteur) return;
  WriteShort(m.police);
  // The name goes out only with a non-zero font number. The reader needs both, as it looks the
  // font up again by name.
  if (m.police != 0) {
    char nom[256] = {};
    GetFontName(m.police, nom);
    WriteString(nom);
  }
  EcritOctet(0);
  EcritOctet(m.Size);
  EcritOctet(0);
  EcritOctet(m.Face);
  WriteShort(m.Color);
  // Up to 0x9804 each mark has a text field. For kinds that carry no text it is an empty string,
  // since the buffer was left zeroed.
  if (v <= 0x9804 || m.Type == 99 || m.Type == 100) EcritTexteMarque(texte, v);
  if (v > 0x9900 && m.Type == 112) EcritTexteMarque(texte, v);
  WriteShort(m.Rotation);
  EcritOctet(m.AlongStemDirection);
  if (m.Type == 106) {
    WriteLong(m.zone.p.idObjet);
    // The scale is stored as its raw four bytes in a long, without conversion; LitMarque copies
    // them back the same way.
    int32_t bits;
    std::memcpy(&bits, &m.zone.p.GraphicScale, 4);
    WriteLong(bits);
  } else if (m.Type == 110) {
    // Kind 110 stores this value in 16 bits, while kind 106 above uses 32.
    WriteShort(static_cast<int16_t>(m.zone.p.idObjet));
    WriteShort(m.zone.p.paire[0]);
    WriteShort(m.zone.p.paire[1]);
    WriteShort(m.zone.p.SlideThickness);
    WriteShort(m.zone.p.SlideTension);
    WriteShort(m.zone.p.valeurs[0]);
    WriteShort(m.zone.p.valeurs[1]);
  }
  if (v > 0x962F) EcritChaine(m.Tag);
  if (v > 0x9930) {
    EcritOctet(m.LockedPosition);
    EcritOctet(m.XOffsetTablature);
    EcritOctet(m.YOffsetTablature);
  }
}

void LitMarque(MarqueRecord* m, int32_t v) {
  // The older the version, the earlier the function returns; this clearing gives zero to the
  // fields that were not read.
  std::memset(m, 0, sizeof *m);
  m->Type = Renumerote(v >= 0x9940 ? ReadShort() : Octet());
  m->Origin = Octet();
  if (v > 1297) m->XOffset = OctetSigne();
  m->YOffset = OctetSigne();
  m->IsPlayed = Octet();
  m->IsInvisible = Octet();
  if (v < 1298) {
    // Versions up to 1297 have no horizontal offset, and the origin read from them gives way to
    // the default for the kind, unless that default is negative.
    int16_t origine = ValeurDefautMarque(m->Type);
    if (origine >= 0) m->Origin = static_cast<uint8_t>(origine);
  }
  if (v < kMarquesCompteur) return;
  m->police = ReadShort();
  if (m->police != 0) {
    char nom[254];
    ReadString(nom, sizeof nom);
    m->police = PoliceSelonNom(m->police, nom);
  }
  Octet();
  m->Size = Octet();
  Octet();
  m->Face = OctetSigne();
  m->Color = ReadShort();
  // The text must be read even for kinds that do not keep it, so that the stream stands at the
  // next field; only the kinds of PorteTexte store it.
  bool texteLu = v <= 0x9804 || PorteTexte(m->Type);
  char texte[512] = {};
  if (texteLu) {
    ReadStringNormalisee(texte, sizeof texte);
    if (PorteTexte(m->Type)) CopieTexte(m->zone.texte, sizeof m->zone.texte, texte);
    if (v < 2336) return;
  }
  m->Rotation = ReadShort();
  m->AlongStemDirection = Octet();
  VerifieConversionTexte(texte, m->Rotation);
  if (v < 2400) return;
  if (m->Type == 106) {
    m->zone.p.idObjet = ReadLong();
    int32_t bits = ReadLong();
    std::memcpy(&m->zone.p.GraphicScale, &bits, 4);
  } else if (m->Type == 110) {
    m->zone.p.idObjet = ReadShort();
    m->zone.p.paire[0] = ReadShort();
    m->zone.p.paire[1] = ReadShort();
    m->zone.p.SlideThickness = ReadShort();
    m->zone.p.SlideTension = ReadShort();
    m->zone.p.valeurs[0] = ReadShort();
    m->zone.p.valeurs[1] = ReadShort();
  }
  if (v > 2402) ReadStringNormalisee(m->Tag, 128);
  if (v > 0x9930) {
    m->LockedPosition = Octet();
    m->XOffsetTablature = OctetSigne();
    m->YOffsetTablature = OctetSigne();
  }
}

}  // namespace

bool WriteListeMarques(const MarqueRecord* marks, int16_t count) {
  int32_t v = GetWriteVersion();
  // A null list or a negative count is written as an empty list.
  if (marks == nullptr || count < 0) count = 0;
  if (v < kMarquesCompteur) {
    // Such lists always hold ten marks and no count.
    MarqueRecord vide = {};
    // With three marks, entries 3 to 9 are written from the blank mark, whose kind is 0;
    // ReadListeMarques drops them again.
    for (int i = 0; i < kMarquesAnciennes; ++i) EcritMarque(i < count ? &marks[i] : &vide, v);
    return true;
  }
  WriteShort(count);
  for (int16_t i = 0; i < count; ++i) EcritMarque(&marks[i], v);
  return true;
}

// The caller supplies the count, which is not read here. The result is null when no mark is kept;
// otherwise the handle's size divided by the record size gives the number kept, which can be below
// count.
Handle ReadListeMarques(int16_t count) {
  int32_t v = GetReadVersion();
  if (count <= 0) return nullptr;
  // The last figures are the fewest bytes a mark can take: five one-byte fields in the oldest
  // form, and from 1936 six bytes, a two-byte font, four bytes and a two-byte color, so 14.
  if (!CompteAccepte(count, 32767, v < kMarquesCompteur ? 5 : 14, "ReadListeMarques")) return nullptr;
  Handle h = nullptr;
  int32_t n = 0;
  for (int16_t i = 0; i < count && !EstFinFlux(); ++i) {
    MarqueRecord m;
    LitMarque(&m, v);
    // Marks of kind 0 are read but not kept, so n, not i, gives the place in the handle.
    if (m.Type == 0) continue;
    if (h == nullptr) {
      h = IxelNewHandle(0, FourCC("mark"));
      // After a failed allocation the loop goes on, so that the remaining marks are still taken
      // off the stream.
      if (h == nullptr) continue;
    }
    IxelSetHandleSize(h, (n + 1) * static_cast<int32_t>(sizeof m));
    if (MemError() != noErr) continue;
    std::memcpy(*h + n * static_cast<int32_t>(sizeof m), &m, sizeof m);
    ++n;
  }
  return h;
}

void WritePartieAccord(const PartieAccord* p) {
  EcritNeck(p->neck);
  EcritOctet(p->RootNote);
  EcritOctet(p->Accidental);
  EcritOctet(p->Third);
  EcritOctet(p->Seventh);
  EcritOctet(p->Fifth);
  EcritOctet(p->Ninth);
  // Bit 0 holds User and the bits above it the inversion: User 1 with inversion 2 gives 5, which
  // ReadPartieAccord splits back into 1 and 2.
  EcritOctet((p->User & 1) + 2 * p->Inversion);
  EcritOctet(p->Octave);
  EcritChaine(p->name);
}

void ReadPartieAccord(PartieAccord* p) {
  int32_t r = GetReadVersion();
  std::memset(p, 0, sizeof *p);
  // The neck has its own record from 2336, is a plain short from 1297, and before that is absent
  // and stays zero.
  if (r >= 2336) {
    p->neck = LitNeck();
  } else if (r >= 1297) {
    p->neck = ReadShort();
  }
  p->RootNote = Octet();
  p->Accidental = Octet();
  p->Third = OctetSigne();
  p->Seventh = OctetSigne();
  p->Fifth = OctetSigne();
  p->Ninth = OctetSigne();
  uint8_t b = Octet();
  p->User = b & 1;
  p->Inversion = b >> 1;
  p->Octave = Octet();
  // A stored octave of 0 is replaced by 4.
  if (p->Octave == 0) p->Octave = 4;
  ReadString(p->name, sizeof p->name);
}

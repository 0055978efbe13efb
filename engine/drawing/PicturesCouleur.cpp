#include "engine/drawing/PicturesCouleur.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/layout/NumeroPoliceMusicale.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPictures.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct Recopie {
  std::vector<uint8_t> sortie;
  bool force = false;
  RGBColor couleur{};
  int16_t mode = 0;
  bool natif = false;  // operand words little-endian (the toolkit's native form)
  // Float pictures: the source text and where the last element ended.
  const char* texte = nullptr;
  int32_t fin = -1;
  bool flottant = false;
};

void Mot(Recopie& r, uint16_t v, bool natif) {
  if (natif) {
    r.sortie.push_back(static_cast<uint8_t>(v & 0xFF));
    r.sortie.push_back(static_cast<uint8_t>(v >> 8));
  } else {
    r.sortie.push_back(static_cast<uint8_t>(v >> 8));
    r.sortie.push_back(static_cast<uint8_t>(v & 0xFF));
  }
}

uint16_t LitMot(const uint8_t* p, bool natif) {
  return natif ? static_cast<uint16_t>(p[0] | p[1] << 8) : static_cast<uint16_t>(p[0] << 8 | p[1]);
}

void Pair(Recopie& r) {
  if (r.sortie.size() & 1) r.sortie.push_back(0);
}

// The transfer-mode word of a copied pixel opcode at `offset` into its operand, when inside.
void ModeA(Recopie& r, size_t operande, int32_t length, int64_t offset) {
  if (offset < 0 || offset + 2 > length) return;
  const size_t at = operande + static_cast<size_t>(offset);
  const uint16_t m = static_cast<uint16_t>(r.mode);
  if (r.natif) {
    r.sortie[at] = static_cast<uint8_t>(m & 0xFF);
    r.sortie[at + 1] = static_cast<uint8_t>(m >> 8);
  } else {
    r.sortie[at] = static_cast<uint8_t>(m >> 8);
    r.sortie[at + 1] = static_cast<uint8_t>(m & 0xFF);
  }
}

// Classic opcodes: written as two-byte opcodes at even offsets, their operands as the source
// holds them.
void RecopieOpcode(void* ref, int16_t opcode, uint8_t, const PictPlayState*, const PictPlayState*,
                   const uint8_t* operands, int32_t length) {
  Recopie& r = *static_cast<Recopie*>(ref);
  const uint16_t op = static_cast<uint16_t>(opcode);
  if (op == 0x000E || op == 0x000F) return;
  if ((op == 0x001A || op == 0x001B) && r.force) return;
  Pair(r);
  Mot(r, op, false);
  const size_t operande = r.sortie.size();
  if (length > 0 && operands != nullptr) r.sortie.insert(r.sortie.end(), operands, operands + length);
  if (op == 0x0003 && length >= 2) {
    // The music-symbol font, under any of its numbers, becomes the one found at start-up.
    const uint16_t police = LitMot(operands, r.natif);
    if (PoliceMusicaleTrouvee != 0 && EstPoliceMusicale(static_cast<int16_t>(police))) {
      r.sortie.resize(operande);
      Mot(r, static_cast<uint16_t>(PoliceMusicale), r.natif);
    }
  } else if (op == 0x0090 || op == 0x0098) {
    if (length < 2) return;
    const uint16_t rowBytes = LitMot(operands, r.natif);
    if ((rowBytes & 0x8000) == 0) {
      ModeA(r, operande, length, 26);
    } else if (length >= 54) {
      const int64_t entrees = LitMot(operands + 52, r.natif);
      ModeA(r, operande, length, 62 + 8 * entrees + 16);
    }
  } else if (op == 0x009A || op == 0x009B) {
    ModeA(r, operande, length, 66);
  }
}

// Float picture elements: each copied from the end of the one before, changed where needed.
void RecopieElementFlottant(void* ref, int16_t kind, const uint8_t* data) {
  Recopie& r = *static_cast<Recopie*>(ref);
  const auto* el = reinterpret_cast<const FloatPictElement*>(data);
  if (el == nullptr || el->text == nullptr) return;
  if (r.fin < 0) {
    // The first element: the head of the source before its name.
    const std::string debut(el->text, static_cast<size_t>(el->start));
    const size_t nom = debut.rfind(el->name);
    r.fin = nom == std::string::npos ? el->start : static_cast<int32_t>(nom);
    r.sortie.insert(r.sortie.end(), el->text, el->text + r.fin);
  }
  const int32_t debut = r.fin;
  r.fin = el->end;
  if ((kind == kFpBrush || kind == kFpBackBrush) && r.force) return;
  r.sortie.insert(r.sortie.end(), el->text + debut, el->text + el->end);
  if (kind == kFpBBox && r.force) {
    // A brush line of its own (the frame's line end then closes it): the player's foreground.
    char ligne[80];
    std::snprintf(ligne, sizeof ligne, "\r\nBRUSH 5 \t%u %u %u 255 \"\"", unsigned{r.couleur.red},
                  unsigned{r.couleur.green}, unsigned{r.couleur.blue});
    r.sortie.insert(r.sortie.end(), ligne, ligne + std::strlen(ligne));
  }
}

Handle VersHandle(const std::vector<uint8_t>& bytes, OSType tag) {
  Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), tag);
  if (h != nullptr && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

bool EstSVG(const uint8_t* p, int32_t n) {
  int32_t i = 0;
  if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) i = 3;
  while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\r' || p[i] == '\n')) i++;
  return (n - i >= 5 && std::memcmp(p + i, "<?xml", 5) == 0) || (n - i >= 4 && std::memcmp(p + i, "<svg", 4) == 0);
}

}  // namespace

void RecopieElementPicture(void* ref, int16_t kind, uint8_t flags, const PictPlayState* before,
                           const PictPlayState* after, const uint8_t* data, int32_t length) {
  if (static_cast<Recopie*>(ref)->flottant) RecopieElementFlottant(ref, kind, data);
  else RecopieOpcode(ref, kind, flags, before, after, data, length);
}

// Least form: operand words stay in the source's byte order (a native picture keeps its native
//   operands, so that the copy still plays); an OFFSCREEN element of a float picture keeps its
//   transfer mode.
Handle CopiePictureCouleur(Handle picture, int16_t mode, const RGBColor* forced) {
  if (picture == nullptr || *picture == nullptr) return nullptr;
  const int32_t taille = IxelGetHandleSize(picture);
  if (taille <= 0) return nullptr;
  const auto* p = reinterpret_cast<const uint8_t*>(*picture);
  if (EstSVG(p, taille)) return VersHandle(std::vector<uint8_t>(p, p + taille), FourCC("SVGd"));
  Recopie r;
  r.force = forced != nullptr;
  if (forced != nullptr) r.couleur = *forced;
  r.mode = mode;
  PictCallbacks rappels{};
  if (taille >= 4 && std::memcmp(p, "FPCT", 4) == 0) {
    RectF cadre{};
    if (!GetFloatPictureFrame(picture, &cadre) || !(cadre.right > cadre.left && cadre.bottom > cadre.top))
      return nullptr;
    r.flottant = true;
    rappels.opcode = RecopieElementPicture;
    // The player keeps its state on a port: a private one, so that no port of the caller changes.
    GrafPtr garde = nullptr;
    GetPort(&garde);
    PortRecord* port = NewOffscreenPort(1, 1, 32, 1);
    if (port == nullptr) return nullptr;
    SetPort(port);
    IxelPlayPicture(picture, &cadre, &r, &rappels, 0);
    SetPort(garde);
    DisposeOffscreenPort(port);
    if (r.fin < 0) return nullptr;
    if (r.fin < taille) r.sortie.insert(r.sortie.end(), p + r.fin, p + taille);
    return VersHandle(r.sortie, FourCC("T055"));
  }
  if (taille < 12) return nullptr;
  const auto be = [&](int32_t at) { return static_cast<int16_t>(p[at] << 8 | p[at + 1]); };
  const Rect cadreBE{be(2), be(4), be(6), be(8)};
  if (cadreBE.bottom <= cadreBE.top || cadreBE.right <= cadreBE.left) {
    // A native picture's frame is little-endian: it is read as stored.
    const bool natif = taille >= 14 && p[10] == 0x00 && p[11] == 0x11 && p[12] == 0xCA && p[13] == 0xFE;
    if (!natif) return nullptr;
  }
  // Room for the whole copy first: the header inserts below then never reallocate.
  r.sortie.reserve(static_cast<size_t>(taille) + 64);
  r.sortie.assign(p, p + 10);
  int32_t suite = 0;
  if (!(p[10] == 0x00 && p[11] == 0x11)) {
    // Version 1: the version 2 header, 72 dpi, over the same frame.
    const uint8_t entete[] = {0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00, 0xFF, 0xFE, 0x00, 0x00,
                              0x00, 0x48, 0x00, 0x00, 0x00, 0x48, 0x00, 0x00};
    r.sortie.insert(r.sortie.end(), entete, entete + sizeof entete);
    r.sortie.insert(r.sortie.end(), p + 2, p + 10);
    r.sortie.insert(r.sortie.end(), 4, 0);
  } else {
    if (taille < 40) return nullptr;
    const uint16_t version = static_cast<uint16_t>(p[12] << 8 | p[13]);
    if (version != 0x02FF && version != 0xCAFE) {
      IxelCollapse("PICT 2: Bad version");
      return nullptr;
    }
    r.natif = version == 0xCAFE;
    r.sortie.insert(r.sortie.end(), p + 10, p + 40);
    suite = 40;
  }
  (void)suite;
  if (r.force) {
    Pair(r);
    Mot(r, 0x001A, false);
    Mot(r, r.couleur.red, r.natif);
    Mot(r, r.couleur.green, r.natif);
    Mot(r, r.couleur.blue, r.natif);
  }
  rappels.opcode = RecopieElementPicture;
  const size_t entete = r.sortie.size();
  IxelBrowsePicture(picture, nullptr, &r, &rappels);
  // Opcodes the player reports after the header: the header opcode comes again for version 2.
  (void)entete;
  if (r.sortie.size() < 2 || r.sortie[r.sortie.size() - 2] != 0x00 || r.sortie.back() != 0xFF) {
    Pair(r);
    Mot(r, 0x00FF, false);
  }
  const uint16_t longueur = static_cast<uint16_t>(r.sortie.size() & 0xFFFF);
  if (r.natif) {
    r.sortie[0] = static_cast<uint8_t>(longueur & 0xFF);
    r.sortie[1] = static_cast<uint8_t>(longueur >> 8);
  } else {
    r.sortie[0] = static_cast<uint8_t>(longueur >> 8);
    r.sortie[1] = static_cast<uint8_t>(longueur & 0xFF);
  }
  return VersHandle(r.sortie, FourCC("T055"));
}

namespace {

void DessineCopieCouleur(Handle picture, const Rect* r, const RGBColor* forced, float angle) {
  if (picture == nullptr || r == nullptr) return;
  Handle copie = CopiePictureCouleur(picture, 0, forced);
  if (copie == nullptr) return;
  const auto* p = reinterpret_cast<const uint8_t*>(*copie);
  if (!EstSVG(p, IxelGetHandleSize(copie)) && IsClassicPicture(copie))
    DrawPicture(copie, r);
  else
    DrawPictureRotated(copie, r, angle);
  IxelDisposeHandle(copie);
}

}  // namespace

// Least form: a classic picture's texts go through the port's own text procedures (no
//   `PreparePictureText`).
void DessinePictureCouleur(Handle picture, const Rect* r, const RGBColor* colour, float angle) {
  RGBColor c{};
  if (colour != nullptr) c = *colour;
  else GetForeColor(&c);
  DessineCopieCouleur(picture, r, &c, angle);
}

void DessinePictureIndexCouleur(Handle picture, const Rect* r, int32_t colourConstant, float angle) {
  if (colourConstant == 0) {
    DessineCopieCouleur(picture, r, nullptr, angle);
    return;
  }
  RGBColor avant{}, c{};
  GetForeColor(&avant);
  ForeColor(colourConstant);
  GetForeColor(&c);
  RGBForeColor(&avant);
  DessineCopieCouleur(picture, r, &c, angle);
}

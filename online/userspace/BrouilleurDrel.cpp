/*
 * Encodes and decodes message bodies by shifting each character along a 92-character alphabet, by
 * amounts drawn from a small generator. ScelleDrel adds two check digits computed from the plain
 * text, and OuvreDrel undoes the shift before it can verify them. Both ends must use the same
 * alphabet, constants and direction.
 */
#include "online/userspace/BrouilleurDrel.h"

#include <array>
#include <cstring>

namespace {

// The service's alphabet: printable ASCII but the space, the double quote and the backslash,
// in the service's order (no scrambled byte is below "!", which a reply may start with).
constexpr char kAlphabetDrel[] = "M^_9e*a'T(?VA),{.[58IC2+7]@zSZhl`fxRLK%m:NQ}1yF;v&/#J3nEX0pskBP!g>iUOYt$6bW|c=4u-~<HGwqdojrD";
constexpr int32_t kTailleAlphabetDrel = sizeof kAlphabetDrel - 1;
static_assert(kTailleAlphabetDrel == 92);

// The state wraps modulo 2^32 by unsigned arithmetic. The low 11 bits are dropped before the value
// is reduced to a shift from 0 to 91.
struct GenerateurDrel {
  uint32_t etat;
  uint32_t multiplicateur;
  uint32_t increment;
  int32_t Suivant() {
    etat = etat * multiplicateur + increment;
    return static_cast<int32_t>((etat >> 11) % static_cast<uint32_t>(kTailleAlphabetDrel));
  }
};

// The length works as seed because the substitution never changes it, so the receiver finds the
// same one once the check digits are removed.
GenerateurDrel GenerateurPour(size_t length, SensDrel sens) {
  const uint32_t graine = static_cast<uint32_t>(length) ^ (sens == SensDrel::kRequete ? 0x5EEDu : 0xD1CEu);
  if (sens == SensDrel::kRequete) return {graine, 1103515245u, 12345u};
  return {graine, 69069u, 1013904223u};
}

const std::array<int16_t, 256>& PositionsDrel() {
  static const std::array<int16_t, 256> positions = [] {
    std::array<int16_t, 256> p{};
    p.fill(-1);
    for (int32_t i = 0; i < kTailleAlphabetDrel; i++) p[static_cast<unsigned char>(kAlphabetDrel[i])] = static_cast<int16_t>(i);
    return p;
  }();
  return positions;
}

std::string SubstitueDrel(const std::string& text, SensDrel sens, int32_t signe) {
  const auto& positions = PositionsDrel();
  GenerateurDrel g = GenerateurPour(text.size(), sens);
  std::string out = text;
  for (char& c : out) {
    // A shift is drawn even for a character that stays as it is, so each shift depends on the
    // position alone.
    const int32_t decalage = g.Suivant();
    const int16_t p = positions[static_cast<unsigned char>(c)];
    if (p < 0) continue;
    // The remainder can be negative when decoding: position 3 with shift 10 gives -7, and adding
    // 92 makes it 85.
    const int32_t q = ((p + signe * decalage) % kTailleAlphabetDrel + kTailleAlphabetDrel) % kTailleAlphabetDrel;
    c = kAlphabetDrel[q];
  }
  return out;
}

}  // namespace

int32_t SommeControleDrel(const std::string& plain) {
  int32_t sum = 0;
  for (unsigned char c : plain) sum = (sum + c) % 97;
  return sum;
}

std::string BrouilleDrel(const std::string& plain, SensDrel sens) { return SubstitueDrel(plain, sens, 1); }
std::string DebrouilleDrel(const std::string& scrambled, SensDrel sens) { return SubstitueDrel(scrambled, sens, -1); }

std::string ScelleDrel(const std::string& plain, SensDrel sens) {
  const int32_t sum = SommeControleDrel(plain);
  std::string out = BrouilleDrel(plain, sens);
  // The sum is at most 96, so two digits suffice; 7 is written "07".
  out += static_cast<char>('0' + sum / 10);
  out += static_cast<char>('0' + sum % 10);
  return out;
}

bool OuvreDrel(const char* bytes, size_t size, SensDrel sens, std::string* plain) {
  plain->clear();
  size_t debut = 0;
  while (debut < size && static_cast<unsigned char>(bytes[debut]) < '!') debut++;
  const size_t n = size - debut;
  const char* texte = bytes + debut;
  if (n < 3) return n == 2 && texte[0] == '0' && texte[1] == '0';
  const char dizaines = texte[n - 2], unites = texte[n - 1];
  if (dizaines < '0' || dizaines > '9' || unites < '0' || unites > '9') return false;
  std::string clair = DebrouilleDrel(std::string(texte, n - 2), sens);
  if (SommeControleDrel(clair) != (dizaines - '0') * 10 + (unites - '0')) return false;
  *plain = std::move(clair);
  return true;
}

// The FM instrument data files from the register table: make_adlib <AdlibGM.txt> <ADLIBGM.DAT>
// <adlibgm.dat>. The first holds 128 records of 16 bytes (program k: its eleven register bytes,
// three zeros, the twelfth byte, a zero); the second records of 24 bytes searched by key
// (program x 256 for the programs, 0x8000 + key x 256 for the drum keys of kit 0).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One instrument's register bytes; the first eleven are written as a block, the twelfth apart from
// them in both outputs.
struct Jeu {
  uint8_t octets[12];
};

bool LitJeu(std::istringstream& in, Jeu* out) {
  for (uint8_t& o : out->octets) {
    unsigned v = 0;
    // Reads through an unsigned because extracting into a uint8_t would take a single character. A
    // missing, non-hexadecimal or too large value fails the whole set.
    if (!(in >> std::hex >> v) || v > 255) return false;
    o = static_cast<uint8_t>(v);
  }
  return true;
}

bool Ecrit(const char* path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closes the file even after a short write, and counts a failed close as an error since buffered
  // bytes may only reach the disk then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_adlib <AdlibGM.txt> <ADLIBGM.DAT> <adlibgm.dat>\n");
    return 2;
  }
  std::ifstream table(argv[1]);
  Jeu familles[16];
  bool lues[16] = {};
  Jeu batterie{};
  bool batterieLue = false;
  // Lines starting with another word are skipped, and a repeated family or drum line replaces the
  // earlier one.
  for (std::string ligne; std::getline(table, ligne);) {
    if (ligne.empty() || ligne[0] == '#') continue;
    std::istringstream in(ligne);
    std::string mot;
    in >> mot;
    if (mot == "family") {
      int f = -1;
      in >> std::dec >> f;
      if (f < 0 || f > 15 || !LitJeu(in, &familles[f])) {
        std::fprintf(stderr, "make_adlib: bad line: %s\n", ligne.c_str());
        return 1;
      }
      lues[f] = true;
    } else if (mot == "drum") {
      if (!LitJeu(in, &batterie)) {
        std::fprintf(stderr, "make_adlib: bad line: %s\n", ligne.c_str());
        return 1;
      }
      batterieLue = true;
    }
  }
  for (bool l : lues)
    if (!l || !batterieLue) {
      std::fprintf(stderr, "make_adlib: the table lacks a family or the drum set\n");
      return 1;
    }
  std::vector<uint8_t> import, export_;
  // Appends 8 + 11 + 5 = 24 bytes, with the key's high byte first: program 1 has key 256, stored
  // as 1, 0.
  auto ajouteExport = [&](uint16_t key, const Jeu& j) {
    const uint8_t tete[8] = {static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key), 0, 0, 0, j.octets[11], 0, 0};
    export_.insert(export_.end(), tete, tete + 8);
    export_.insert(export_.end(), j.octets, j.octets + 11);
    export_.insert(export_.end(), 5, 0);
  };
  for (int p = 0; p < 128; ++p) {
    // Eight consecutive programs share a family: program 10 is family 1, variant 2.
    Jeu j = familles[p / 8];
    // Shifts the low six bits by the variant and keeps the top two, wrapping within 64: 0x7F with
    // variant 2 becomes 0x41.
    j.octets[2] = static_cast<uint8_t>((j.octets[2] & 0xC0) | ((j.octets[2] + p % 8) & 0x3F));
    import.insert(import.end(), j.octets, j.octets + 11);
    const uint8_t fin[5] = {0, 0, 0, j.octets[11], 0};
    import.insert(import.end(), fin, fin + 5);
    ajouteExport(static_cast<uint16_t>(p * 256), j);
  }
  // Key 27 gets the drum set unchanged, and later keys shift its fourth byte. The keys run from
  // 0x9B00 to 0xD700, above the last program's 0x7F00, so the records stay in ascending key order.
  for (int k = 27; k <= 87; ++k) {
    Jeu j = batterie;
    j.octets[3] = static_cast<uint8_t>((j.octets[3] & 0xC0) | ((j.octets[3] + (k - 27)) & 0x3F));
    ajouteExport(static_cast<uint16_t>(0x8000 + k * 256), j);
  }
  if (!Ecrit(argv[2], import) || !Ecrit(argv[3], export_)) {
    std::fprintf(stderr, "make_adlib: can't write the data files\n");
    return 1;
  }
  return 0;
}

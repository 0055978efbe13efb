
#include "engine/diagrams/FichiersAccords.h"
#include "engine/diagrams/Manches.h"
// Writes the chord files the program installs, through the engine's own generation and
// chord-file writer: make_chords <necks folder> <accguit.dat> <Bass.chd>. The factory library
// holds the guitar's generated diagrams, Bass.chd the bass's.
#include <cstdio>
#include <string>

namespace {

bool ChargeNeck(const std::string& folder, const char* file) {
  NeckRecord n{};
  const std::string chemin = folder + "/" + file;
  return LitFichierNeck(chemin.c_str(), file, &n) && AjouteNeck(&n);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_chords <necks folder> <accguit.dat> <Bass.chd>\n");
    return 2;
  }
  if (!ChargeNeck(argv[1], "Guitar.nck") || !ChargeNeck(argv[1], "Bass.nck")) {
    std::fprintf(stderr, "make_chords: can't read the necks of %s\n", argv[1]);
    return 1;
  }
  if (!EcritBibliothequeUsine(argv[2], kNeckDefaut)) {
    std::fprintf(stderr, "make_chords: can't write %s\n", argv[2]);
    return 1;
  }
  if (!EcritBibliothequeUsine(argv[3], 1002)) {
    std::fprintf(stderr, "make_chords: can't write %s\n", argv[3]);
    return 1;
  }
  return 0;
}

// Writes the factory chord library the program installs in its "Data/" folder, through the
// engine's chord-file writer: make_chords <accguit.dat>.
#include <cstdio>

#include "engine/diagrams/Diagrams.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_chords <accguit.dat>\n");
    return 2;
  }
  if (!EcritBibliothequeUsine(argv[1])) {
    std::fprintf(stderr, "make_chords: can't write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

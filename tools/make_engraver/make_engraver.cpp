// Writes the engraver files the program installs in its "Engraver/" folder, through the
// engine's engraver file writer: make_engraver <Default.eng>. "Default" holds the built-in
// settings with the engraver on, as a file saved from the engraver dialog does.
#include <cstdio>

#include "engine/files/ScoreFiles.h"
#include "engine/files/FichiersGraveur.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_engraver <Default.eng>\n");
    return 2;
  }
  ReglagesGraveur r;
  InitReglagesGraveurEtat(&r, true);
  if (!EcritFichierGraveur(argv[1], &r)) {
    std::fprintf(stderr, "make_engraver: can't write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

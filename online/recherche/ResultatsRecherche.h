// The online score search's list of results, newest first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ResultatTraite {
  std::string nom, titre;
  int16_t genre = -1;     // the source file's kind
  int16_t qualite = 0;    // 0 to 1000
  int32_t secondes = 0;   // the score's length
  int32_t taille = 0;     // bytes of the file, -1 unknown
  std::vector<uint8_t> vignette;  // one byte per pixel
  int32_t largeurVignette = 0, hauteurVignette = 0;
  int64_t quand = 0;      // seconds since 1970
};

// Puts the result at the front of the list.
void AjouteResultatRecherche(const ResultatTraite& r);
const std::vector<ResultatTraite>& GetResultatsRecherche();

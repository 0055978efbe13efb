// The user-space body format on the command line, for the loopback peer of the tests:
// drel_brouilleur seal-request|open-request|seal-reply|open-reply, standard input to standard
// output; exit 1 when a text fails its check.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "online/userspace/BrouilleurDrel.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: drel_brouilleur seal-request|open-request|seal-reply|open-reply\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::string in((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  const SensDrel sens = mode.find("request") != std::string::npos ? SensDrel::kRequete : SensDrel::kReponse;
  std::string out;
  if (mode == "seal-request" || mode == "seal-reply") {
    out = ScelleDrel(in, sens);
  } else if (mode == "open-request" || mode == "open-reply") {
    if (!OuvreDrel(in.data(), in.size(), sens, &out)) return 1;
  } else {
    return 2;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

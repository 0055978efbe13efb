#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::setlocale(LC_ALL, "");
  std::printf("Tessaro\n");
  return 0;
}

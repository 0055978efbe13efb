// Picture-set folders: files of any names and bytes are read into a set or skipped; every
// id is kept once and drawing each entry stays inside its image.
#include "FuzzSupport.h"

#include <filesystem>
#include <set>
#include <string>

#include "engine/drawing/JeuPictures.h"
#include "toolkit/images/IxelPngCodec.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"

// Input: up to 8 files, each a name up to a 0 byte, a length byte (x 16) and the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PortRecord* port = [] {
    IxelInitGraphics(nullptr, 0);
    IxelAppHooks hooks{};
    hooks.decodeImage = PortFromPNGHandle;
    InstallIxelHooks(hooks);
    return NewOffscreenPort(32, 32, 32, 1);
  }();
  std::string dossier = fuzzsupport::HomeFile("jeu/");
  std::error_code ec;
  std::filesystem::remove_all(dossier, ec);
  std::filesystem::create_directories(dossier, ec);
  fuzzsupport::Input in{data, size};
  for (int n = 0; n < 8 && in.size > 0; n++) {
    std::string nom = in.Part(0);
    size_t longueur = static_cast<size_t>(in.Byte()) * 16;
    if (longueur > in.size) longueur = in.size;
    if (nom.empty() || nom.find('/') != std::string::npos || nom[0] == '.') continue;
    fuzzsupport::WriteFile(dossier + nom, in.data, longueur);
    in.data += longueur;
    in.size -= longueur;
  }
  InstallePictures(ChargeDossierPictures(dossier.c_str(), nullptr, true, true));
  std::set<int16_t> ids;
  SetPort(port);
  for (int32_t i = 0; i < NbPictures(); i++) {
    int16_t id = GetIdPicture(i);
    FUZZ_CHECK(id > 0);
    FUZZ_CHECK(ids.insert(id).second);
    Rect r{0, 0, 32, 32};
    DessinePicture(&r, id, true);
  }
  LiberePictures();
  return 0;
}

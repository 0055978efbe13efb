// The build tree's picture set (its Icons folders, the PNG files read by the shell's decoder)
// installed for the scope of a test; the previous set and hooks put back.
#pragma once

#include "toolkit/images/IxelPngCodec.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/core/IxelHooks.h"

namespace testsupport {

class PicturesInstallees {
 public:
  PicturesInstallees() : hooks_(IxelHooks()) {
    IxelAppHooks hooks = hooks_;
    hooks.decodeImage = PortFromPNGHandle;
    InstallIxelHooks(hooks);
    pret_ = InitDossiersInstallation(nullptr, 0) == 0;
    ancien_ = InstallePictures(ChargeJeuPictures("", ""));
    pret_ = pret_ && IndexPicture(500, 1) >= 0;
  }
  ~PicturesInstallees() {
    LiberePictures();
    InstallePictures(ancien_);
    InstallIxelHooks(hooks_);
  }
  PicturesInstallees(const PicturesInstallees&) = delete;
  PicturesInstallees& operator=(const PicturesInstallees&) = delete;
  // The set holds the header pictures.
  bool pret() const { return pret_; }

 private:
  IxelAppHooks hooks_;
  JeuPictures ancien_ = nullptr;
  bool pret_ = false;
};

}  // namespace testsupport

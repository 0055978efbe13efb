// The player's tests: the program's hooks and installation folders, an offscreen port made
// current, and the player initialised as the preview does with its area on the whole port.
#pragma once

#include <gtest/gtest.h>

#include "app/shell/Shell.h"
#include "engine/CablageMoteur.h"
#include "engine/paths/Dossiers.h"
#include "player/GluePlayer.h"
#include "support/TempFolder.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"

namespace playertest {

class PortJoueur : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  PortRecord* port = nullptr;
  GrafPtr avant = nullptr;
  PlayerInstance* p = nullptr;

  // The hooks, folders and graphics, then (after what the caller loads in between) the port.
  void Installe() {
    InstalleHooksMoteur();
    InstallShellHooks();
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
    IxelInitGraphics(nullptr, 0);
    // Documents are dated at load: a fixed day keeps the footers' year the same in every run.
    DateTimeRec jour{};
    jour.year = 2000;
    jour.month = 1;
    jour.day = 1;
    uint32_t secondes = 0;
    DateToSeconds(&jour, &secondes);
    SetFixedDateTime(secondes);
  }
  void Ouvre(int16_t largeur, int16_t hauteur) {
    GetPort(&avant);
    port = NewOffscreenPort(largeur, hauteur, 32, 1);
    ASSERT_NE(port, nullptr);
    SetPort(port);
    InitEmbeddedPlayer(nullptr);
    p = GetEmbeddedPlayer();
    const Rect area{0, 0, hauteur, largeur};
    SetPlayerArea(&area);
  }
  void TearDown() override {
    ClosePlayerDocument();
    SetPort(avant);
    if (port != nullptr) DisposePort(port);
    SetFixedDateTime(0);
  }
};

}  // namespace playertest

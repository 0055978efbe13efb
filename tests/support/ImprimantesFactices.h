// Printers that lpstat lists for the scope (the default one named), with an empty PPD folder and
// a fresh print record; the printer list is dropped again at the end.
#pragma once

#include <string>

#include "dialogs/printing/Impression.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"
#include "toolkit/printing/IxelPrinting.h"

namespace testsupport {

struct ImprimantesFactices {
  FakePrograms fake;
  TempFolder ppd;
  // `accepting`: lpstat -a lines, "Name accepting" each.
  ImprimantesFactices(const std::string& accepting, const std::string& defaut) {
    SetPPDFolder(ppd.path.c_str());
    fake.Add("lpstat", "case \"$1\" in\n -a) printf '" + accepting + "';;\n -d) printf 'system default destination: " +
                           defaut + "\\n';;\nesac\n");
    fake.Add("lpoptions", "exit 0\n");
    DisposePrinterList();
    DefautsEnregistrementImpression(GetEnregistrementImpression());
  }
  ~ImprimantesFactices() {
    DisposePrinterList();
    SetPPDFolder(nullptr);
  }
  ImprimantesFactices(const ImprimantesFactices&) = delete;
  ImprimantesFactices& operator=(const ImprimantesFactices&) = delete;
};

}  // namespace testsupport

// Fuzz entry point of the printer catalogue: the input's parts (split at zero bytes) are the
// output of "lpstat -a", of "lpstat -d", of "lpoptions -p NAME -l" and each printer's PPD file,
// printed by stand-in commands first on the PATH. Every printer's options are loaded, each
// option is set to each of its choices and shown as text, the geometry is computed from them,
// and no argument lp would get holds a control character.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "dialogs/printing/Impression.h"
#include "toolkit/printing/IxelPrinting.h"

namespace {

const std::string& Commandes() {
  static const std::string dossier = [] {
    const std::string bin = fuzzsupport::HomeFile("fakecups");
    mkdir(bin.c_str(), 0700);
    mkdir(fuzzsupport::HomeFile("ppd").c_str(), 0700);
    const std::string a = fuzzsupport::HomeFile("lpstat-a"), d = fuzzsupport::HomeFile("lpstat-d"),
                      o = fuzzsupport::HomeFile("lpoptions-l");
    const std::string lpstat = "#!/bin/sh\ncase \"$1\" in\n -a) cat '" + a + "';;\n -d) cat '" + d + "';;\nesac\n";
    const std::string lpoptions = "#!/bin/sh\ncat '" + o + "'\n";
    fuzzsupport::WriteFile(bin + "/lpstat", reinterpret_cast<const uint8_t*>(lpstat.data()), lpstat.size());
    fuzzsupport::WriteFile(bin + "/lpoptions", reinterpret_cast<const uint8_t*>(lpoptions.data()), lpoptions.size());
    chmod((bin + "/lpstat").c_str(), 0700);
    chmod((bin + "/lpoptions").c_str(), 0700);
    const char* path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    return bin;
  }();
  return dossier;
}

void Ecrit(const char* nom, const std::string& texte) {
  fuzzsupport::WriteFile(fuzzsupport::HomeFile(nom), reinterpret_cast<const uint8_t*>(texte.data()), texte.size());
}

bool SansControle(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  Commandes();
  fuzzsupport::Input in{data, size};
  Ecrit("lpstat-a", in.Part());
  Ecrit("lpstat-d", in.Part());
  Ecrit("lpoptions-l", in.Part());
  const std::string ppd = in.Part();
  const std::string dossierPPD = fuzzsupport::HomeFile("ppd") + "/";
  SetPPDFolder(dossierPPD.c_str());
  ListPrinters();
  const int32_t n = GetPrinterCount() < 3 ? GetPrinterCount() : 3;
  for (int32_t i = 0; i < n; i++) {
    PrinterRecord* printer = GetPrinterRecord(i);
    FUZZ_CHECK(printer != nullptr);
    const std::string nom = printer->name;
    if (!nom.empty() && nom.find('/') == std::string::npos && nom.find("..") == std::string::npos)
      fuzzsupport::WriteFile(dossierPPD + nom + ".ppd", reinterpret_cast<const uint8_t*>(ppd.data()), ppd.size());
    LoadPrinterOptions(printer);
    EnregistrementImpression* r = GetEnregistrementImpression();
    DefautsEnregistrementImpression(r);
    std::snprintf(r->destination.printerName, sizeof r->destination.printerName, "%s", printer->name);
    char texte[kPrintTextSize];
    for (int32_t k = 0; k < CountPrinterOptions(printer) && k < 64; k++) {
      const PrinterOption* option = GetPrinterOption(printer, k);
      FUZZ_CHECK(option != nullptr);
      const std::string cle = option->key;
      for (int32_t c = 0; c < CountPrinterOptionChoices(option) && c < 16; c++) {
        SetPrintOptionChoice(&r->destination, cle.c_str(), c);
        GetPrintOptionText(&r->destination, cle.c_str(), texte);
        FUZZ_CHECK(std::memchr(texte, 0, sizeof texte) != nullptr);
      }
    }
    ApplyPrintOptions(r);
    for (const std::string& a : LpArguments(&r->destination, "T", "/f")) FUZZ_CHECK(SansControle(a));
    DefautsEnregistrementImpression(r);
  }
  DisposePrinterList();
  SetPPDFolder(nullptr);
  return 0;
}

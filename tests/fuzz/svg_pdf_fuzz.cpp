// SVG text of any bytes converted to PDF in memory, as printing into a PDF file does: the
// old layout's markers added first; every cross-reference entry points at its object.
#include "FuzzSupport.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/vector/PDFExport.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

void SvgPdfCheckXRef(const std::string& pdf) {
  const size_t sx = pdf.rfind("startxref\n");
  FUZZ_CHECK(sx != std::string::npos);
  const size_t table = std::strtoul(pdf.c_str() + sx + 10, nullptr, 10);
  FUZZ_CHECK(table < pdf.size() && pdf.compare(table, 5, "xref\n") == 0);
  const size_t count = std::strtoul(pdf.c_str() + table + 7, nullptr, 10);
  const size_t first = pdf.find('\n', table + 5) + 1;
  FUZZ_CHECK(first + 20 * count <= pdf.size());
  for (size_t i = 1; i < count; ++i) {
    const std::string entry = pdf.substr(first + 20 * i, 20);
    if (entry.compare(10, 10, " 00000 n \n") != 0) continue;
    const size_t off = std::strtoul(entry.c_str(), nullptr, 10);
    const std::string head = std::to_string(i) + " 0 obj\n";
    FUZZ_CHECK(pdf.compare(off, head.size(), head) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Handle svg = fuzzsupport::HandleOf(reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
  IxelConvertOldSVGFormat(svg);
  Handle pdf = SVGToPDF(svg, "fuzz", "", "", "", nullptr);
  if (pdf != nullptr) {
    SvgPdfCheckXRef(std::string(*pdf, static_cast<size_t>(IxelGetHandleSize(pdf))));
    IxelDisposeHandle(pdf);
  }
  IxelDisposeHandle(svg);
  return 0;
}

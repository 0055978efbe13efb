// The MusicXML 4.0 schema check of a written file, through xmllint and the local catalog.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"

namespace testsupport {

// xmllint's complaints about the file against the schema and against the DTD of its DOCTYPE
// (both through the local catalog), one line each; `scratch` receives xmllint's output.
inline std::vector<std::string> MusicXmlSchemaErrors(const std::string& path, const std::string& scratch) {
  const std::string data = "/work/shared/data/musicxml-4.0/";
  RunProgram({"sh", "-c",
              "XML_CATALOG_FILES=\"$0catalog.xml\" xmllint --noout --nonet --schema \"$0musicxml.xsd\" \"$1\" 2>\"$2\"; "
              "XML_CATALOG_FILES=\"$0catalog.xml\" xmllint --noout --nonet --valid \"$1\" 2>>\"$2\"",
              data, path, scratch});
  std::vector<std::string> errors;
  std::istringstream in(ReadFileText(scratch));
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line.find("validates") == std::string::npos) errors.push_back(line);
  return errors;
}

}  // namespace testsupport

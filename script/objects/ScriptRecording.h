// What the Application's recording methods ask of the recording palette, which lies above the
// scripts. The shell installs the table at start; with none installed nothing records.
#pragma once

#include <cstdint>

struct DocumentPartition;

struct ScriptRecordingServices {
  bool (*isRecording)() = nullptr;
  // Starts into the document (null: the palette's choice of document); false when refused
  // (every choice 0: the palette's alert).
  bool (*start)(DocumentPartition* doc, uint8_t audio, uint8_t midi, uint8_t keyboard) = nullptr;
  // Stops the running recording; with discard its audio is thrown away.
  void (*stop)(bool discard) = nullptr;
};
void InstallScriptRecordingServices(const ScriptRecordingServices& services);

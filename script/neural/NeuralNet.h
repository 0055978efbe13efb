// The neural-network facade: one record for a network of the project's kit (kind 0) or of FANN
// (kind 1), the scaling between the script's ranges and the sigmoid's 0..1, a training counter
// and the "1.0.0" text form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct NeuralNetRecord {
  int32_t kind;  // 0 the kit, 1 FANN, another: no network
  int32_t inputs, hiddenLayers, hiddenNeurons, outputs;
  double inputLow, inputHigh;
  double* inputBuffer;  // inputs values
  double outputLow, outputHigh;
  double* outputBuffer;  // outputs values
  int32_t counter;
  void* network;  // null for no network
};

// A new record; null when the sizes are beyond the maxima, a range is empty, or a network of
// kind 0 or 1 cannot be made.
NeuralNetRecord* NewNeuralNet(int32_t kind, int32_t inputs, int32_t hiddenLayers, int32_t hiddenNeurons,
                              int32_t outputs, double inputLow, double inputHigh, double outputLow, double outputHigh);
// One training step (nothing without a network but the counter).
void TrainNeuralNet(NeuralNetRecord* record, const double* inputs, const double* targets, int32_t period, double rate);
// The outputs scaled to the output range; null without a network.
const double* RunNeuralNet(NeuralNetRecord* record, const double* inputs);
// Writes the text form (kind 0 with its network); false when a write fails or the record has
// no network of kind 0 to write.
bool SaveNeuralNet(const NeuralNetRecord* record, FILE* out);
// A record from the text form (zero-terminated) with its network; null when the text is not
// one or gives no network.
NeuralNetRecord* LoadNeuralNet(const char* text);
void DisposeNeuralNet(NeuralNetRecord* record);

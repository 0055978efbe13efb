// The user-space service's body format: a substitution over the service's alphabet driven by
// a small generator, and two check digits (the plain characters' sum modulo 97). The format
// hides nothing: the transport is HTTPS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The two directions: requests (client to service) and replies (service to client) use
// generators of their own.
enum class SensDrel : uint8_t { kRequete = 0, kReponse = 1 };

// The plain characters' codes summed modulo 97.
int32_t SommeControleDrel(const std::string& plain);
// Every character in place through the substitution, the generator seeded from the text's
// length; characters outside the alphabet (line ends among them) stay as they are.
std::string BrouilleDrel(const std::string& plain, SensDrel sens);
std::string DebrouilleDrel(const std::string& scrambled, SensDrel sens);
// The scrambled text and its two check digits ("00" for an empty text).
std::string ScelleDrel(const std::string& plain, SensDrel sens);
// The reverse: bytes below "!" at the start skipped, the last two characters read as the
// check digits. False (plain emptied) when the check fails; a text of fewer than three
// characters passes only as "00".
bool OuvreDrel(const char* bytes, size_t size, SensDrel sens, std::string* plain);

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// SDL's WAV reader, for sounds handed over as complete WAV images.
namespace SdlWav {

// The samples of a 16-bit mono image at the given rate, and how many frames they are; nullptr
// with the reason for an image that cannot be read, holds another format or holds no samples.
std::shared_ptr<const int16_t[]> read16BitMono(const uint8_t* image, size_t size, int rate, int32_t& frames,
                                               std::string& error);

} // namespace SdlWav

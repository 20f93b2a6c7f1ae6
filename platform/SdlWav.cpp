#include "SdlWav.h"

#include <SDL.h>

#include <climits>

std::shared_ptr<const int16_t[]> SdlWav::read16BitMono(const uint8_t* image, size_t size, int rate, int32_t& frames,
                                                       std::string& error)
{
    if (!image || size > INT_MAX) {
        error = "The sound image is too large to play";
        return nullptr;
    }
    SDL_AudioSpec format{};
    Uint8* pcm = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(image, static_cast<int>(size)), 1, &format, &pcm, &length)) {
        error = std::string("Cannot read the sound: ") + SDL_GetError();
        return nullptr;
    }
    std::shared_ptr<const int16_t[]> samples(reinterpret_cast<const int16_t*>(pcm), [](const int16_t* data) {
        SDL_FreeWAV(reinterpret_cast<Uint8*>(const_cast<int16_t*>(data)));
    });
    // The loader accepts these, but the caller plays only 16-bit mono at its own rate.
    if (format.format != AUDIO_S16LSB || format.channels != 1 || format.freq != rate) {
        error = "The sound is not 16-bit mono at " + std::to_string(rate) + " Hz";
        return nullptr;
    }
    if (length < sizeof(int16_t)) {
        error = "The sound holds no samples";
        return nullptr;
    }
    frames = static_cast<int32_t>(length / sizeof(int16_t));
    return samples;
}

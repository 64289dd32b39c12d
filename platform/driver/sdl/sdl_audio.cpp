// The SDL2 host: alarms as tones through SDL audio, opened on the first
// alarm and never waited for.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/sdl/sdl_driver.h"
#include "os2.h"

namespace pm::driver {

namespace {

// Turns alarms into short sine tones that SDL plays from its own queue. Alarm hands frequency and
// length to PlayTone, which first has OpenAudio make sure of a device and then queues the finished
// samples, so the caller does not wait for the sound. The device is tried once and the result kept
// until Shutdown resets it.
constexpr int kMaxQueuedMs = 2000;

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Without a sound server or device, SDL's ALSA backend fails noisily on
// stderr; stay silent instead. An explicit SDL_AUDIODRIVER is always tried.
bool SoundMayWork() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && *driver) return true;
    if (std::getenv("PULSE_SERVER")) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        std::string dir = runtime;
        if (Exists(dir + "/pulse/native") || Exists(dir + "/pipewire-0")) return true;
    }
    return Exists("/dev/snd");
}

}  // namespace

bool SdlDriver::OpenAudio() {
    if (audioTried_) return audio_ != 0;
    // Set before the attempt, so a failure is remembered too and later alarms return at once.
    audioTried_ = true;
    if (!up_ || !SoundMayWork() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have;
    // The last 0 permits no change of format: SDL converts for the hardware itself, and PlayTone
    // can count on mono 16-bit samples.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    audioRate_ = have.freq;
    // SDL opens devices paused; without this the queue would fill and stay silent.
    SDL_PauseAudioDevice(audio_, 0);
    return true;
}

void SdlDriver::PlayTone(int frequencyHz, int durationMs) {
    if (!OpenAudio()) return;
    frequencyHz = std::clamp(frequencyHz, 20, 20000);
    durationMs = std::clamp(durationMs, 1, 2000);
    Uint32 queued = SDL_GetQueuedAudioSize(audio_);
    // Two bytes make a sample, so at 44100 Hz a tone is dropped once more than 88200 samples are
    // waiting.
    if (queued / 2 > static_cast<Uint32>(audioRate_) * kMaxQueuedMs / 1000) return;
    int count = audioRate_ * durationMs / 1000;
    // At 44100 Hz the fade is 220 samples; a 1 ms tone has 44 and fades over 11, so the two ramps
    // never overlap.
    int fade = std::min(count / 4, audioRate_ / 200);  // 5 ms against clicks
    std::vector<Sint16> samples(static_cast<std::size_t>(count));
    const double step = 2.0 * M_PI * frequencyHz / audioRate_;
    for (int i = 0; i < count; ++i) {
        double gain = 0.25;
        if (fade > 0 && i < fade) gain *= static_cast<double>(i) / fade;
        if (fade > 0 && count - i < fade) gain *= static_cast<double>(count - i) / fade;
        samples[i] = static_cast<Sint16>(32767.0 * gain * std::sin(step * i));
    }
    SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(Sint16)));
}

void SdlDriver::Alarm(unsigned, int frequencyHz, int durationMs) {
    PlayTone(frequencyHz, durationMs);
}

}  // namespace pm::driver

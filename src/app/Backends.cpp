/*
 * Chooses the game's sound output, extra accelerometer and store, and hands each over as an owned
 * interface pointer. Missing sound or an empty data folder gets a working substitute, while a
 * missing sensor gives null, which the caller has to expect.
 */
#include "app/Backends.h"

#include <string>

#include "headless/HeadlessBackends.h"
#include "linux/IioAccelerometer.h"
#include "openal/OpenAlAudio.h"
#include "platform/Debug.h"
#include "platform/MemoryStore.h"
#include "sqlite/SqliteStore.h"

namespace app {

std::unique_ptr<engine::AudioBackend> OpenAudioOutput(std::string_view deviceName) {
    std::string error;
    // A null result means the open failed, and `error` then supplies the reason in the log line
    // below.
    if (auto audio = engine::OpenAlAudio::Open(error, deviceName)) {
        engine::Debug::Log("sound plays on \"{}\"", audio->DeviceName());
        return audio;
    }
    engine::Debug::Log("no audio device found, so the game runs silently ({})", error);
    return std::make_unique<engine::HeadlessAudio>();
}

std::unique_ptr<engine::AccelerometerDevice> FindExtraAccelerometer() {
    auto found = engine::IioAccelerometer::Find();
    if (!found) return nullptr;
    return std::make_unique<engine::IioAccelerometer>(std::move(*found));
}

// Only an empty path selects the memory store; the folder itself is not examined here.
std::unique_ptr<engine::KeyValueStore> OpenStore(const std::filesystem::path& dataDir) {
    if (dataDir.empty()) return std::make_unique<engine::MemoryStore>();
    return engine::SqliteStore::Open(dataDir / engine::KeyValueStore::kFileName);
}

}  // namespace app

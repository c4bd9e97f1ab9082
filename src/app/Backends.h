// The one place that decides what the game runs on: which backend is the default and which
// one takes over when a device is missing (no sound card, no data folder).
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/AccelerometerDevice.h"
#include "platform/Audio.h"
#include "platform/KeyValueStore.h"

namespace app {

// The output device if there is one, else silent headless audio with one log line saying
// so; never null.
std::unique_ptr<engine::AudioBackend> OpenAudioOutput(std::string_view deviceName = {});

// The accelerometer SDL has no driver for, if the machine has one: a Linux industrial-I/O
// sensor (tablets, convertibles).
std::unique_ptr<engine::AccelerometerDevice> FindExtraAccelerometer();

// The store file in `dataDir`, or a store in memory only when there is no folder to keep it.
std::unique_ptr<engine::KeyValueStore> OpenStore(const std::filesystem::path& dataDir);

}  // namespace app

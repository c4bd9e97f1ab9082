// A Linux industrial-I/O accelerometer read through sysfs, for tablets and convertibles
// that SDL has no sensor driver for. Reads are a few small files, and at most one per
// kReadInterval; anything missing or unreadable gives no reading rather than a wrong one.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/AccelerometerDevice.h"
#include "platform/Math.h"

namespace engine {

class IioAccelerometer final : public AccelerometerDevice {
public:
    static constexpr const char* kDefaultRoot = "/sys/bus/iio/devices";
    static constexpr double kReadInterval = 1.0 / 60;

    // The first iio:device* under `root` (in name order) with in_accel_{x,y,z}_raw and a
    // scale for each axis (in_accel_scale, or in_accel_<axis>_scale which wins); nullopt
    // when there is none.
    static std::optional<IioAccelerometer> Find(const std::filesystem::path& root = kDefaultRoot);

    const std::filesystem::path& Directory() const { return _dir; }

    // In units of g, in the kernel's axes: x to the right of the screen, y to its top, z
    // out of it, reading upwards, so a device lying face up reads (0, 0, 1). `now` is in
    // seconds; within kReadInterval of the last read this returns that read again.
    std::optional<Vector3> Read(double now) override;
    std::string Describe() const override;
    // Reads the files now: (raw + offset) * scale per axis, offsets optional.
    std::optional<Vector3> ReadNow();

private:
    explicit IioAccelerometer(std::filesystem::path dir) : _dir(std::move(dir)) {}
    bool LoadCalibration();

    std::filesystem::path _dir;
    bool _calibrated = false;
    double _scale[3] = {0, 0, 0};
    double _offset[3] = {0, 0, 0};
    std::optional<Vector3> _last;
    double _lastRead = 0;
    bool _everRead = false;
};

}  // namespace engine

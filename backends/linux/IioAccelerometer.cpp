/*
 * Finds an accelerometer among the device directories under a root and turns its sysfs text files
 * into a reading in g. Find picks a directory by which files it holds, without reading them. Read
 * limits how often the files are touched and passes on to ReadNow, which first needs
 * LoadCalibration to succeed once and then reads the three raw values afresh. A failure at any
 * step gives nullopt for the whole reading, never a partial vector.
 */
#include "linux/IioAccelerometer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/NumberText.h"

namespace engine {

namespace {

// The kernel's scale yields metres per second squared; dividing by this gives g.
constexpr double kStandardGravity = 9.80665;
constexpr const char* kAxes[3] = {"x", "y", "z"};

// One number from a sysfs attribute; nullopt when the file is missing or holds anything else.
std::optional<double> ReadNumber(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buffer[64];
    ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    // Covers both a failed read and an empty file.
    if (n <= 0) return std::nullopt;
    std::string_view text(buffer, static_cast<std::size_t>(n));
    auto space = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::optional<double> value = ParseDouble(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// An error while looking, such as a missing directory, counts as not there.
bool Exists(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

// Axis "x" and what "raw" give in_accel_x_raw.
std::filesystem::path Attribute(const std::filesystem::path& dir, const char* axis, const char* what) {
    return dir / (std::string("in_accel_") + axis + "_" + what);
}

}  // namespace

std::optional<IioAccelerometer> IioAccelerometer::Find(const std::filesystem::path& root) {
    std::error_code ec;
    std::vector<std::filesystem::path> devices;
    // With the error code a root that is missing or cannot be opened ends the loop at once instead
    // of throwing, and Find returns nullopt.
    for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code dirError;
        if (name.starts_with("iio:device") && it->is_directory(dirError)) devices.push_back(it->path());
    }
    // Directory order is unspecified, so sorting makes the choice repeatable. It compares text:
    // iio:device10 comes before iio:device2.
    std::sort(devices.begin(), devices.end());
    for (const auto& dir : devices) {
        bool raw = std::all_of(std::begin(kAxes), std::end(kAxes),
                               [&](const char* axis) { return Exists(Attribute(dir, axis, "raw")); });
        bool scaled = Exists(dir / "in_accel_scale") ||
                      std::all_of(std::begin(kAxes), std::end(kAxes),
                                  [&](const char* axis) { return Exists(Attribute(dir, axis, "scale")); });
        if (raw && scaled) return IioAccelerometer(dir);
    }
    return std::nullopt;
}

bool IioAccelerometer::LoadCalibration() {
    // A value that is there but unreadable spoils the reading; an absent one falls back.
    auto optional = [](const std::filesystem::path& file, std::optional<double>& value) {
        value = ReadNumber(file);
        // False only when the file exists but gave no number.
        return value || !Exists(file);
    };
    std::optional<double> sharedScale, sharedOffset;
    if (!optional(_dir / "in_accel_scale", sharedScale) || !optional(_dir / "in_accel_offset", sharedOffset))
        return false;
    for (int i = 0; i < 3; ++i) {
        std::optional<double> scale, offset;
        if (!optional(Attribute(_dir, kAxes[i], "scale"), scale) ||
            !optional(Attribute(_dir, kAxes[i], "offset"), offset))
            return false;
        if (!scale) scale = sharedScale;
        // A zero scale would turn every raw value into 0, which would pass for a real reading.
        if (!scale || *scale == 0) return false;
        _scale[i] = *scale;
        _offset[i] = offset ? *offset : sharedOffset.value_or(0);
    }
    // Set only after all three axes are filled in, so a failure part way leads to a fresh load at
    // the next reading.
    _calibrated = true;
    return true;
}

std::optional<Vector3> IioAccelerometer::ReadNow() {
    // Scales and offsets do not change while the device exists: read them until they parse.
    if (!_calibrated && !LoadCalibration()) return std::nullopt;
    double g[3];
    for (int i = 0; i < 3; ++i) {
        std::optional<double> raw = ReadNumber(Attribute(_dir, kAxes[i], "raw"));
        if (!raw) return std::nullopt;
        // The offset is in raw units, so it is added before scaling: raw 990, offset 10 and scale
        // 0.00980665 give 9.80665, which is 1 g.
        g[i] = (*raw + _offset[i]) * _scale[i] / kStandardGravity;
        if (!std::isfinite(g[i])) return std::nullopt;
    }
    return Vector3{static_cast<float>(g[0]), static_cast<float>(g[1]), static_cast<float>(g[2])};
}

std::string IioAccelerometer::Describe() const { return "industrial-I/O accelerometer at " + _dir.string(); }

std::optional<Vector3> IioAccelerometer::Read(double now) {
    // A read at 10.000 s answers a call at 10.010 s too, while one at 10.020 s reads again. Failed
    // readings are repeated the same way, and a clock that went backwards forces a new read.
    if (_everRead && now - _lastRead < kReadInterval && now >= _lastRead) return _last;
    _everRead = true;
    _lastRead = now;
    _last = ReadNow();
    return _last;
}

}  // namespace engine

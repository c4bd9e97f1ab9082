// A throwaway directory tree standing in for /sys/bus/iio/devices.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace enginetest {

class FakeSysfs {
public:
    using Files = std::map<std::string, std::string>;

    FakeSysfs() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tiltmaze-iio-XXXXXX").string();
        if (mkdtemp(pattern.data())) root = pattern;
    }
    ~FakeSysfs() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    FakeSysfs(const FakeSysfs&) = delete;
    FakeSysfs& operator=(const FakeSysfs&) = delete;

    // Creates or overwrites these files of one device.
    void Write(const std::string& device, const Files& files) const {
        std::filesystem::create_directories(root / device);
        for (const auto& [name, text] : files) std::ofstream(root / device / name) << text;
    }

    std::filesystem::path root;
};

}  // namespace enginetest

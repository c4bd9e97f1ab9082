// An accelerometer that the input backend reads besides the devices of its own library (a
// Linux industrial-I/O sensor beside SDL's): the program finds it and hands it over.
#pragma once

#include <optional>
#include <string>

#include "platform/Math.h"

namespace engine {

class AccelerometerDevice {
public:
    virtual ~AccelerometerDevice() = default;
    // In units of g, in the screen's axes: x to its right, y to its top, z out of it,
    // reading upwards, so a device lying face up reads (0, 0, 1). `now` is in seconds;
    // nullopt when there is no reading.
    virtual std::optional<Vector3> Read(double now) = 0;
    // Where it is, for the log.
    virtual std::string Describe() const = 0;
};

}  // namespace engine

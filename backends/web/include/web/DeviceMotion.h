// The phone's accelerometer in the browser, from DeviceMotion events: turned from the
// device's axes into the screen's for the way the page is shown (portrait or landscape,
// either way up), with the sign conventions of both phone platforms made one.
#pragma once

#include <optional>
#include <string>

#include "platform/AccelerometerDevice.h"

namespace engine {

class DeviceMotion final : public AccelerometerDevice {
public:
    DeviceMotion();
    ~DeviceMotion() override;
    DeviceMotion(const DeviceMotion&) = delete;
    DeviceMotion& operator=(const DeviceMotion&) = delete;

    std::optional<Vector3> Read(double now) override;
    std::string Describe() const override { return "the browser's device motion"; }

    // A reading in m/s² as the browser gave it, in the device's axes, to g in the screen's,
    // reading upwards ((0, 0, 1) lying face up): `screenAngle` is the page's orientation
    // angle in degrees (0, 90, 180, 270, counter-clockwise), and `inverted` says the
    // platform reports the opposite sign to the standard (iOS reads -9.8 lying face up, the
    // standard +9.8). Nothing when a value is missing or not finite.
    static std::optional<Vector3> ToScreen(double x, double y, double z, int screenAngle, bool inverted);

    // Called by the browser's event handler.
    void Receive(double x, double y, double z);

private:
    std::optional<Vector3> _last;
    bool _inverted = false;
};

}  // namespace engine

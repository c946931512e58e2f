#pragma once

#include <thread>

namespace zykgen {

// Reads the system's font configuration on a thread of its own, so that the
// several milliseconds it takes pass while Qt connects to the display, not
// after it. Where Qt does not use fontconfig it does nothing.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    // Waits until the configuration is read. Call it before Qt first needs
    // a font: Qt would otherwise read it a second time beside the thread.
    void wait();

private:
    std::thread m_thread;
};

} // namespace zykgen

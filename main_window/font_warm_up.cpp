#include "font_warm_up.h"

#include <system_error>

#ifdef ZYK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace zykgen {

FontWarmUp::FontWarmUp()
{
#ifdef ZYK_HAVE_FONTCONFIG
    try {
        // fontconfig keeps one configuration for the process, made once,
        // safely from any thread; Qt's own FcInit then finds it ready.
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to be had: Qt reads the configuration itself, as always.
    }
#endif
}

FontWarmUp::~FontWarmUp()
{
    wait();
}

void FontWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace zykgen

/*
 * Copies the page geometry of a paint device into a plain struct, asking a Canvas that lives only
 * for the call.
 */
#include "platform/page_metrics.h"

#include "platform/canvas.h"

#include <algorithm>

namespace pf {

PageMetrics DeviceMetrics(QPaintDevice& device)
{
    const Canvas probe(&device);
    PageMetrics m;
    // A reported resolution of 0 or less becomes 1, so that it can serve as a divisor.
    m.LogPixelsX = std::max(1, probe.deviceCaps(DeviceCap::LogPixelsX));
    m.LogPixelsY = std::max(1, probe.deviceCaps(DeviceCap::LogPixelsY));
    m.PhysicalWidth = probe.deviceCaps(DeviceCap::PhysicalWidth);
    m.PhysicalHeight = probe.deviceCaps(DeviceCap::PhysicalHeight);
    m.PhysicalOffsetX = probe.deviceCaps(DeviceCap::PhysicalOffsetX);
    m.PhysicalOffsetY = probe.deviceCaps(DeviceCap::PhysicalOffsetY);
    m.HorzRes = probe.deviceCaps(DeviceCap::HorzRes);
    m.VertRes = probe.deviceCaps(DeviceCap::VertRes);
    return m;
}

}  // namespace pf

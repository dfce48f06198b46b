#pragma once
// The page of a printer or PDF writer as the device describes it (the
// device capabilities a print preview reads), in device pixels.
class QPaintDevice;

namespace pf {

struct PageMetrics {
    int LogPixelsX = 1200;
    int LogPixelsY = 1200;
    int PhysicalWidth = 0;  // the whole paper
    int PhysicalHeight = 0;
    int PhysicalOffsetX = 0;  // the printable area's top-left corner on the paper
    int PhysicalOffsetY = 0;
    int HorzRes = 0;  // the printable area
    int VertRes = 0;
};

// The metrics of the device as it is set up now; painting does not start.
PageMetrics DeviceMetrics(QPaintDevice& device);

}  // namespace pf

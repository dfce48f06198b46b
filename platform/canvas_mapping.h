#pragma once
// The logical-to-device mapping of a canvas, with GDI's mapping modes and its
// integer conversion:
//
//   device = (logical - windowOrg) * viewportExt / windowExt + viewportOrg
//
// evaluated exactly in integers and rounded half up (toward +infinity, so
// 2.5 -> 3 and -2.5 -> -2), as GDI's fixed-point transform does. The inverse
// (device to logical) rounds the same way. Text mode is the identity with
// movable origins; isotropic mode shrinks one viewport extent so that both
// axes get the same scale (in device pixels of the device's aspect).
#include <QPoint>

namespace pf {

enum class MapMode { Text = 1, Isotropic = 7, Anisotropic = 8 };

class Mapping {
public:
    MapMode mode() const { return mode_; }
    // Switching to text mode resets both extents to 1; switching from text to
    // an isotropic or anisotropic mode keeps 1:1 until the extents are set
    // (every caller sets them right after). Origins are kept.
    void setMode(MapMode mode);

    // Extents are ignored in text mode and when a component is 0 (returns
    // false, the old extent stays), as GDI does.
    bool setWindowExt(int cx, int cy);
    bool setViewportExt(int cx, int cy);
    void setWindowOrg(int x, int y) { windowOrg_ = QPoint(x, y); }
    void setViewportOrg(int x, int y) { viewportOrg_ = QPoint(x, y); }

    QPoint windowOrg() const { return windowOrg_; }
    QPoint viewportOrg() const { return viewportOrg_; }
    QPoint windowExt() const { return windowExt_; }
    QPoint viewportExt() const { return viewportExt_; }

    // Pixel aspect of the device (logical dots per inch), for the isotropic
    // adjustment. Screens and images are square.
    void setDeviceResolution(int dpiX, int dpiY);

    QPoint toDevice(QPoint logical) const;
    QPoint toLogical(QPoint device) const;
    // Device units per logical unit, signed (unrounded, for widths, radii and
    // font heights).
    double scaleX() const { return double(viewportExt_.x()) / windowExt_.x(); }
    double scaleY() const { return double(viewportExt_.y()) / windowExt_.y(); }

private:
    bool setExt(QPoint& ext, int cx, int cy);
    void fixIsotropic();

    MapMode mode_ = MapMode::Text;
    QPoint windowOrg_{0, 0};
    QPoint viewportOrg_{0, 0};
    QPoint windowExt_{1, 1};
    QPoint viewportExt_{1, 1};
    int dpiX_ = 96;
    int dpiY_ = 96;
};

}  // namespace pf

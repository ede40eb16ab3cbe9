// A few lines of SVG: enough for the manual's plots.
#pragma once

#include <string>
#include <vector>

namespace ostrel::manual {

struct Point {
    double x, y;
};

class SvgPlot {
public:
    SvgPlot(int width, int height);
    void rect(double x, double y, double w, double h, const std::string& fill, const std::string& stroke = "none");
    // A dash pattern such as "4 3" draws the line dashed.
    void line(double x1, double y1, double x2, double y2, const std::string& stroke, double width = 1.0,
              const std::string& dash = "");
    void polyline(const std::vector<Point>& points, const std::string& stroke, double width = 1.5);
    void text(double x, double y, const std::string& s, int size = 12, const std::string& anchor = "start",
              const std::string& fill = "#1a2a50");
    bool save(const std::string& path) const;

private:
    int width, height;
    std::string body;
};

}  // namespace ostrel::manual

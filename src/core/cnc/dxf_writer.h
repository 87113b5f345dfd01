// A small DXF writer for CNC routers: named layers, closed polylines, lines, circles and
// centred text, in inches, with the sheet's or part's lower-left corner at the origin. Two
// versions: R2000 (AC1015), which most CAM programs read and which states the units in its
// header, and R12 (AC1009), the oldest widely read, which cannot state them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bw::cnc {

enum class DxfVersion { R12, R2000 };

// "R2000" or "R12", as the settings and the index name them.
std::string DxfVersionName(DxfVersion version);

struct DxfPoint {
  double x = 0;
  double y = 0;
};

// AutoCAD colour numbers for the layers.
enum class DxfColour { Red = 1, Yellow = 2, Green = 3, Cyan = 4, Blue = 5, Magenta = 6, White = 7, Grey = 8 };

// Decimal inches as the files write them: up to seven places (exact for 1/128), trailing zeros
// dropped, never an exponent, whatever the locale: 23.25, 0.375, 96.
std::string DecimalInches(double inches);

class DxfDrawing {
 public:
  explicit DxfDrawing(DxfVersion version) : version_(version) {}

  // Layers are written in the order added; an entity names one of them. A name is written as
  // given (the caller makes names a version allows).
  void AddLayer(const std::string& name, DxfColour colour);
  void ClosedPolyline(const std::string& layer, std::vector<DxfPoint> points);
  void Line(const std::string& layer, DxfPoint from, DxfPoint to);
  void Circle(const std::string& layer, DxfPoint centre, double radius);
  // One line of text centred on `centre`, `height` tall, turned `degrees` anticlockwise.
  void Text(const std::string& layer, DxfPoint centre, double height, double degrees, std::string_view text);

  DxfVersion Version() const { return version_; }
  // The whole file, CR LF line ends.
  std::string Bytes() const;

 private:
  struct Entity {
    enum class Kind { Polyline, Line, Circle, Text } kind = Kind::Line;
    std::string layer;
    std::vector<DxfPoint> points;  // polyline: its corners; line: its ends; circle, text: centre
    double size = 0;               // circle: radius; text: height
    double degrees = 0;
    std::string text;
  };
  struct Layer {
    std::string name;
    DxfColour colour = DxfColour::White;
  };

  DxfVersion version_;
  std::vector<Layer> layers_;
  std::vector<Entity> entities_;
};

}  // namespace bw::cnc

/*
 * Builds a drawing in memory and writes it out as DXF text in R12 or R2000 form. AddLayer and the
 * entity calls only record layers and entities. Bytes then writes the whole file in one pass
 * through a Groups buffer. Before writing, it takes the extents from the entities' points and
 * numbers the handles, layers and entities after the fixed objects. An R2000 file also gets
 * handles, owner links, subclass markers, block records, blocks and the dictionaries and layouts
 * of OBJECTS, and an R12 file gets none of these. Numbers are printed through DecimalInches, and
 * text through TextValue.
 */
#include "cnc/dxf_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace bw::cnc {
namespace {

// Every group code and every value ends its own line with CR LF.
constexpr const char* kLineEnd = "\r\n";

// Gives upper-case hexadecimal without leading zeros, the form handles are written in, e.g. 42
// gives "2A"; 17 characters hold the 16 digits of any 64-bit value.
std::string Hex(std::uint64_t value) {
  char text[17];
  const auto result = std::to_chars(text, text + sizeof text, value, 16);
  std::string hex(text, result.ptr);
  std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
  return hex;
}

// Text as a DXF value: ASCII as it is, other characters as \U+XXXX, control characters as '?'.
std::string TextValue(std::string_view text) {
  std::string value;
  // Takes no more characters once the value has reached 240, which keeps a long label bounded.
  for (std::size_t i = 0; i < text.size() && value.size() < 240;) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      // Control characters and DEL become '?' so a value can never break its line.
      value += byte < 0x20 || byte == 0x7F ? '?' : static_cast<char>(byte);
      ++i;
      continue;
    }
    // One UTF-8 sequence; a broken one stands for U+FFFD.
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    std::uint32_t code = length == 4 ? byte & 0x07u : length == 3 ? byte & 0x0Fu : byte & 0x1Fu;
    // A sequence cut short by the end of the text is broken too.
    bool whole = length > 1 && i + static_cast<std::size_t>(length) <= text.size();
    for (int k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      whole = (next & 0xC0u) == 0x80u;
      code = (code << 6) | (next & 0x3Fu);
    }
    // Four hex digits cannot hold a character beyond U+FFFF, so such characters also become
    // U+FFFD; "é" (C3 A9) gives \U+00E9.
    if (!whole || code > 0xFFFF) code = 0xFFFD;
    std::string hex = Hex(code);
    value += "\\U+" + std::string(4 - std::min<std::size_t>(4, hex.size()), '0') + hex;
    // A broken sequence uses up only its lead byte, so the bytes after it are read again as
    // characters of their own.
    i += whole ? static_cast<std::size_t>(length) : 1;
  }
  return value;
}

// Group codes and values, one per line, the code right-aligned in three places as AutoCAD
// writes them.
class Groups {
 public:
  void Add(int code, std::string_view value) {
    std::string number = std::to_string(code);
    // Right-aligns the code in three places, so 0 is written "  0" and 330 is written "330".
    if (number.size() < 3) out_.append(3 - number.size(), ' ');
    out_ += number;
    out_ += kLineEnd;
    out_ += value;
    out_ += kLineEnd;
  }
  // Every real number goes through DecimalInches: at most seven decimals, with no trailing zeros.
  void Add(int code, double value) { Add(code, DecimalInches(value)); }
  void Add(int code, int value) { Add(code, std::to_string(value)); }
  void Handle(int code, std::uint64_t handle) { Add(code, Hex(handle)); }
  // Writes x, y and a zero z under code, code+10 and code+20 (10, 20, 30); Point2 leaves out the z
  // for groups that take only two values.
  void Point(int code, DxfPoint point) {
    Add(code, point.x);
    Add(code + 10, point.y);
    Add(code + 20, 0.0);
  }
  void Point2(int code, DxfPoint point) {
    Add(code, point.x);
    Add(code + 10, point.y);
  }
  // Moves the text out, which leaves the buffer unspecified, so Bytes calls it once at the end.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// The fixed objects of an R2000 file and their handles; layers and entities follow.
enum Fixed : std::uint64_t {
  kVportTable = 1, kLtypeTable, kLayerTable, kStyleTable, kViewTable, kUcsTable, kAppidTable,
  kDimstyleTable, kBlockRecordTable,
  kRootDictionary = 0x0A, kGroupDictionary, kLayoutDictionary, kPlotStyleDictionary, kPlotStyleNormal,
  kModelRecord = 0x10, kPaperRecord, kModelBlock, kModelEnd, kPaperBlock, kPaperEnd, kModelLayout,
  kPaperLayout, kActiveVport, kByBlock, kByLayer, kContinuous, kStandardStyle, kAcadAppid, kStandardDimstyle,
  kFirstFree = 0x20,
};

struct Extents {
  DxfPoint low{0, 0};
  DxfPoint high{0, 0};
};

}  // namespace

std::string DxfVersionName(DxfVersion version) { return version == DxfVersion::R12 ? "R12" : "R2000"; }

std::string DecimalInches(double inches) {
  if (!std::isfinite(inches)) return "0";
  // Rounds to seven decimals, prints fixed with seven and trims, so 0.25 prints "0.2500000" and
  // becomes "0.25", and 2.0 becomes "2".
  double rounded = std::round(inches * 1e7) / 1e7;
  if (rounded == 0) rounded = 0;  // no "-0"
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, 7);
  std::string value(text, result.ptr);
  if (value.find('.') != std::string::npos) {
    while (value.back() == '0') value.pop_back();
    if (value.back() == '.') value.pop_back();
  }
  return value;
}

void DxfDrawing::AddLayer(const std::string& name, DxfColour colour) {
  layers_.push_back(Layer{name, colour});
}

void DxfDrawing::ClosedPolyline(const std::string& layer, std::vector<DxfPoint> points) {
  entities_.push_back(Entity{Entity::Kind::Polyline, layer, std::move(points), 0, 0, {}});
}

void DxfDrawing::Line(const std::string& layer, DxfPoint from, DxfPoint to) {
  entities_.push_back(Entity{Entity::Kind::Line, layer, {from, to}, 0, 0, {}});
}

void DxfDrawing::Circle(const std::string& layer, DxfPoint centre, double radius) {
  entities_.push_back(Entity{Entity::Kind::Circle, layer, {centre}, radius, 0, {}});
}

// The text is turned into its DXF value when it is added, not when the file is written.
void DxfDrawing::Text(const std::string& layer, DxfPoint centre, double height, double degrees,
                      std::string_view text) {
  entities_.push_back(Entity{Entity::Kind::Text, layer, {centre}, height, degrees, TextValue(text)});
}

std::string DxfDrawing::Bytes() const {
  const bool r12 = version_ == DxfVersion::R12;
  // Starts inverted so the first point sets both corners; a circle reaches out by its radius,
  // while lines, outlines and text grow the box by their points alone.
  Extents box{{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
              {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()}};
  const auto grow = [&box](DxfPoint p, double reach) {
    box.low = {std::min(box.low.x, p.x - reach), std::min(box.low.y, p.y - reach)};
    box.high = {std::max(box.high.x, p.x + reach), std::max(box.high.y, p.y + reach)};
  };
  for (const Entity& e : entities_)
    for (const DxfPoint& p : e.points) grow(p, e.kind == Entity::Kind::Circle ? e.size : 0);
  // With no entities the box would stay inverted, so both corners become the origin.
  if (entities_.empty()) box = Extents{};

  // Handles: the fixed objects, then layer 0 and the layers, then the entities.
  const std::uint64_t firstLayer = kFirstFree;
  // Layer 0 takes kFirstFree and the added layers take the handles after it: with two layers,
  // layer 0 is 0x20, the others are 0x21 and 0x22, and the first entity is 0x23.
  const std::uint64_t firstEntity = firstLayer + 1 + layers_.size();
  std::uint64_t nextHandle = firstEntity;
  // Counts the handles the entities take so that $HANDSEED is the next free one; in R2000 each
  // entity takes one, so three entities after two layers make it 0x26.
  for (const Entity& e : entities_)
    nextHandle += e.kind == Entity::Kind::Polyline && r12 ? e.points.size() + 2 : 1;

  Groups g;
  // --- HEADER
  g.Add(0, "SECTION");
  g.Add(2, "HEADER");
  g.Add(9, "$ACADVER");
  // AC1009 marks an R12 file and AC1015 marks an R2000 file.
  g.Add(1, r12 ? "AC1009" : "AC1015");
  if (!r12) {
    g.Add(9, "$DWGCODEPAGE");
    g.Add(3, "ANSI_1252");
  }
  g.Add(9, "$INSBASE");
  g.Point(10, {0, 0});
  g.Add(9, "$EXTMIN");
  g.Point(10, box.low);
  g.Add(9, "$EXTMAX");
  g.Point(10, box.high);
  g.Add(9, "$LIMMIN");
  g.Point2(10, box.low);
  g.Add(9, "$LIMMAX");
  g.Point2(10, box.high);
  g.Add(9, "$LUNITS");
  g.Add(70, 2);  // decimal
  g.Add(9, "$LUPREC");
  g.Add(70, 6);
  if (!r12) {
    g.Add(9, "$INSUNITS");
    g.Add(70, 1);  // inches
    g.Add(9, "$MEASUREMENT");
    g.Add(70, 0);  // English units
    g.Add(9, "$HANDSEED");
    // Comes after the handle count above, which it needs.
    g.Handle(5, nextHandle);
  }
  g.Add(0, "ENDSEC");

  if (!r12) {
    g.Add(0, "SECTION");
    g.Add(2, "CLASSES");
    g.Add(0, "ENDSEC");
  }

  // --- TABLES
  g.Add(0, "SECTION");
  g.Add(2, "TABLES");
  // Opens a table with its record count; the handle, the owner (0 for a table) and the subclass
  // marker are written for R2000 only.
  const auto table = [&](const char* name, std::uint64_t handle, int count) {
    g.Add(0, "TABLE");
    g.Add(2, name);
    if (!r12) {
      g.Handle(5, handle);
      g.Handle(330, 0);
      g.Add(100, "AcDbSymbolTable");
    }
    g.Add(70, count);
  };
  const auto record = [&](const char* type, std::uint64_t handle, std::uint64_t owner, const char* subclass,
                          const std::string& name) {
    g.Add(0, type);
    if (!r12) {
      // A DIMSTYLE record carries its handle under code 105, not 5.
      g.Handle(std::string_view(type) == "DIMSTYLE" ? 105 : 5, handle);
      g.Handle(330, owner);
      g.Add(100, "AcDbSymbolTableRecord");
      g.Add(100, subclass);
    }
    g.Add(2, name);
    g.Add(70, 0);
  };
  // The active viewport is centred on the extents with a tenth added on each axis, and is never
  // less than 1 unit, so an empty drawing still gets a view.
  const DxfPoint middle{(box.low.x + box.high.x) / 2, (box.low.y + box.high.y) / 2};
  const double viewHeight = std::max(1.0, (box.high.y - box.low.y) * 1.1);
  const double viewWidth = std::max(1.0, (box.high.x - box.low.x) * 1.1);
  if (!r12) {
    table("VPORT", kVportTable, 1);
    record("VPORT", kActiveVport, kVportTable, "AcDbViewportTableRecord", "*Active");
    g.Point2(10, {0, 0});
    g.Point2(11, {1, 1});
    g.Point2(12, middle);
    g.Point2(13, {0, 0});
    g.Point2(14, {0.5, 0.5});
    g.Point2(15, {0.5, 0.5});
    g.Point(16, {0, 0});
    g.Add(36, 1.0);
    g.Point(17, {0, 0});
    g.Add(37, 0.0);
    g.Add(40, viewHeight);
    // Code 41 is the view's aspect ratio, its width over its height.
    g.Add(41, viewWidth / viewHeight);
    g.Add(42, 50.0);
    g.Add(43, 0.0);
    g.Add(44, 0.0);
    g.Add(50, 0.0);
    g.Add(51, 0.0);
    g.Add(71, 0);
    g.Add(72, 1000);
    g.Add(73, 1);
    g.Add(74, 3);
    g.Add(75, 0);
    g.Add(76, 0);
    g.Add(77, 0);
    g.Add(78, 0);
    g.Add(0, "ENDTAB");
  }

  // The count matches the records below: R2000 writes ByBlock and ByLayer ahead of Continuous.
  table("LTYPE", kLtypeTable, r12 ? 1 : 3);
  const auto lineType = [&](std::uint64_t handle, const char* name, const char* description) {
    record("LTYPE", handle, kLtypeTable, "AcDbLinetypeTableRecord", name);
    g.Add(3, description);
    g.Add(72, 65);
    g.Add(73, 0);
    g.Add(40, 0.0);
  };
  if (!r12) {
    lineType(kByBlock, "ByBlock", "");
    lineType(kByLayer, "ByLayer", "");
  }
  lineType(kContinuous, r12 ? "CONTINUOUS" : "Continuous", "Solid line");
  g.Add(0, "ENDTAB");

  // One more than the added layers, for layer "0", which the blocks also use.
  table("LAYER", kLayerTable, static_cast<int>(layers_.size()) + 1);
  const auto layer = [&](std::uint64_t handle, const std::string& name, DxfColour colour) {
    record("LAYER", handle, kLayerTable, "AcDbLayerTableRecord", name);
    g.Add(62, static_cast<int>(colour));
    g.Add(6, r12 ? "CONTINUOUS" : "Continuous");
    if (!r12) {
      g.Add(370, -3);
      // Each layer's plot style points at the Normal placeholder written in OBJECTS.
      g.Handle(390, kPlotStyleNormal);
    }
  };
  layer(firstLayer, "0", DxfColour::White);
  for (std::size_t i = 0; i < layers_.size(); ++i) layer(firstLayer + 1 + i, layers_[i].name, layers_[i].colour);
  g.Add(0, "ENDTAB");

  table("STYLE", kStyleTable, 1);
  record("STYLE", kStandardStyle, kStyleTable, "AcDbTextStyleTableRecord", r12 ? "STANDARD" : "Standard");
  g.Add(40, 0.0);
  g.Add(41, 1.0);
  g.Add(50, 0.0);
  g.Add(71, 0);
  g.Add(42, 0.2);
  g.Add(3, "txt");
  g.Add(4, "");
  g.Add(0, "ENDTAB");

  if (!r12) {
    table("VIEW", kViewTable, 0);
    g.Add(0, "ENDTAB");
    table("UCS", kUcsTable, 0);
    g.Add(0, "ENDTAB");
    table("APPID", kAppidTable, 1);
    record("APPID", kAcadAppid, kAppidTable, "AcDbRegAppTableRecord", "ACAD");
    g.Add(0, "ENDTAB");
    table("DIMSTYLE", kDimstyleTable, 1);
    g.Add(100, "AcDbDimStyleTable");
    record("DIMSTYLE", kStandardDimstyle, kDimstyleTable, "AcDbDimStyleTableRecord", "Standard");
    g.Add(0, "ENDTAB");
    // Each block record points at its layout in OBJECTS, and that layout points back at the record
    // at its end.
    table("BLOCK_RECORD", kBlockRecordTable, 2);
    record("BLOCK_RECORD", kModelRecord, kBlockRecordTable, "AcDbBlockTableRecord", "*Model_Space");
    g.Handle(340, kModelLayout);
    record("BLOCK_RECORD", kPaperRecord, kBlockRecordTable, "AcDbBlockTableRecord", "*Paper_Space");
    g.Handle(340, kPaperLayout);
    g.Add(0, "ENDTAB");
  }
  g.Add(0, "ENDSEC");

  // --- BLOCKS: the model and paper space blocks an R2000 file needs; R12 has none.
  g.Add(0, "SECTION");
  g.Add(2, "BLOCKS");
  if (!r12) {
    // Each block is a BLOCK and ENDBLK pair owned by its record; the paper space pair is marked
    // with 67 = 1.
    const auto block = [&](std::uint64_t begin, std::uint64_t end, std::uint64_t owner, const char* name, bool paper) {
      g.Add(0, "BLOCK");
      g.Handle(5, begin);
      g.Handle(330, owner);
      g.Add(100, "AcDbEntity");
      if (paper) g.Add(67, 1);
      g.Add(8, "0");
      g.Add(100, "AcDbBlockBegin");
      g.Add(2, name);
      g.Add(70, 0);
      g.Point(10, {0, 0});
      g.Add(3, name);
      g.Add(1, "");
      g.Add(0, "ENDBLK");
      g.Handle(5, end);
      g.Handle(330, owner);
      g.Add(100, "AcDbEntity");
      if (paper) g.Add(67, 1);
      g.Add(8, "0");
      g.Add(100, "AcDbBlockEnd");
    };
    block(kModelBlock, kModelEnd, kModelRecord, "*Model_Space", false);
    block(kPaperBlock, kPaperEnd, kPaperRecord, "*Paper_Space", true);
  }
  g.Add(0, "ENDSEC");

  // --- ENTITIES
  g.Add(0, "SECTION");
  g.Add(2, "ENTITIES");
  // Entities are numbered from firstEntity in drawing order, the same order the $HANDSEED count
  // used.
  std::uint64_t handle = firstEntity;
  const auto begin = [&](const char* type, const std::string& layerName, const char* subclass) {
    g.Add(0, type);
    if (!r12) {
      g.Handle(5, handle++);
      g.Handle(330, kModelRecord);
      g.Add(100, "AcDbEntity");
    }
    g.Add(8, layerName);
    if (!r12 && subclass != nullptr) g.Add(100, subclass);
  };
  for (const Entity& e : entities_) {
    switch (e.kind) {
      case Entity::Kind::Polyline:
        // For R12 a closed outline is a POLYLINE whose 66 = 1 says VERTEX entities follow, one per
        // point, ended by SEQEND, all on the entity's layer.
        if (r12) {
          begin("POLYLINE", e.layer, nullptr);
          g.Add(66, 1);
          g.Point(10, {0, 0});
          g.Add(70, 1);  // closed
          for (const DxfPoint& p : e.points) {
            begin("VERTEX", e.layer, nullptr);
            g.Point(10, p);
          }
          begin("SEQEND", e.layer, nullptr);
        } else {
          begin("LWPOLYLINE", e.layer, "AcDbPolyline");
          g.Add(90, static_cast<int>(e.points.size()));
          g.Add(70, 1);  // closed
          g.Add(43, 0.0);
          for (const DxfPoint& p : e.points) g.Point2(10, p);
        }
        break;
      case Entity::Kind::Line:
        begin("LINE", e.layer, "AcDbLine");
        g.Point(10, e.points[0]);
        g.Point(11, e.points[1]);
        break;
      case Entity::Kind::Circle:
        begin("CIRCLE", e.layer, "AcDbCircle");
        g.Point(10, e.points[0]);
        g.Add(40, e.size);
        break;
      case Entity::Kind::Text:
        // Text is centred across (72 = 1) and on the middle (73 = 2); with that alignment the
        // point under 11 places it, so both points are the centre.
        begin("TEXT", e.layer, "AcDbText");
        g.Point(10, e.points[0]);
        g.Add(40, e.size);
        g.Add(1, e.text);
        g.Add(50, e.degrees);
        g.Add(7, r12 ? "STANDARD" : "Standard");
        g.Add(72, 1);  // centred
        g.Point(11, e.points[0]);
        // R2000 repeats the AcDbText marker before the vertical alignment, as that entity's layout
        // has it.
        if (!r12) g.Add(100, "AcDbText");
        g.Add(73, 2);  // on the middle
        break;
    }
  }
  g.Add(0, "ENDSEC");

  // --- OBJECTS: the dictionaries and layouts an R2000 file is read with.
  if (!r12) {
    g.Add(0, "SECTION");
    g.Add(2, "OBJECTS");
    // A dictionary with an owner names it both as a reactor and as its owner; the root has owner 0
    // and gets no reactor group.
    const auto dictionary = [&](const char* type, std::uint64_t self, std::uint64_t owner,
                                const std::vector<std::pair<const char*, std::uint64_t>>& entries) {
      g.Add(0, type);
      g.Handle(5, self);
      if (owner != 0) {
        g.Add(102, "{ACAD_REACTORS");
        g.Handle(330, owner);
        g.Add(102, "}");
      }
      g.Handle(330, owner);
      g.Add(100, "AcDbDictionary");
      g.Add(281, 1);
      for (const auto& [name, entry] : entries) {
        g.Add(3, name);
        g.Handle(350, entry);
      }
    };
    dictionary("DICTIONARY", kRootDictionary, 0,
               {{"ACAD_GROUP", kGroupDictionary},
                {"ACAD_LAYOUT", kLayoutDictionary},
                {"ACAD_PLOTSTYLENAME", kPlotStyleDictionary}});
    dictionary("DICTIONARY", kGroupDictionary, kRootDictionary, {});
    dictionary("DICTIONARY", kLayoutDictionary, kRootDictionary, {{"Layout1", kPaperLayout}, {"Model", kModelLayout}});
    // The plot-style dictionary also has a default: its extra subclass and 340 point at Normal,
    // the placeholder written just after it.
    dictionary("ACDBDICTIONARYWDFLT", kPlotStyleDictionary, kRootDictionary, {{"Normal", kPlotStyleNormal}});
    g.Add(100, "AcDbDictionaryWithDefault");
    g.Handle(340, kPlotStyleNormal);
    g.Add(0, "ACDBPLACEHOLDER");
    g.Handle(5, kPlotStyleNormal);
    g.Add(102, "{ACAD_REACTORS");
    g.Handle(330, kPlotStyleDictionary);
    g.Add(102, "}");
    g.Handle(330, kPlotStyleDictionary);
    // Both layouts cover the drawing's extents under 14 and 15 and end with the handle of their
    // block record.
    const auto layout = [&](std::uint64_t self, const char* name, int tab, std::uint64_t blockRecord) {
      g.Add(0, "LAYOUT");
      g.Handle(5, self);
      g.Add(102, "{ACAD_REACTORS");
      g.Handle(330, kLayoutDictionary);
      g.Add(102, "}");
      g.Handle(330, kLayoutDictionary);
      g.Add(100, "AcDbPlotSettings");
      g.Add(1, "");
      g.Add(2, "none_device");
      g.Add(4, "");
      g.Add(6, "");
      for (const int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 140, 141}) g.Add(code, 0.0);
      g.Add(142, 1.0);
      g.Add(143, 1.0);
      g.Add(70, tab == 0 ? 1712 : 688);
      g.Add(72, 0);
      g.Add(73, 0);
      g.Add(74, 5);
      g.Add(7, "");
      g.Add(75, 16);
      g.Add(147, 1.0);
      g.Add(148, 0.0);
      g.Add(149, 0.0);
      g.Add(100, "AcDbLayout");
      g.Add(1, name);
      g.Add(70, 1);
      g.Add(71, tab);
      g.Point2(10, {0, 0});
      g.Point2(11, {12, 9});
      g.Point(12, {0, 0});
      g.Point(14, box.low);
      g.Point(15, box.high);
      g.Add(146, 0.0);
      g.Point(13, {0, 0});
      g.Point(16, {1, 0});
      g.Point(17, {0, 1});
      g.Add(76, 0);
      g.Handle(330, blockRecord);
    };
    layout(kPaperLayout, "Layout1", 1, kPaperRecord);
    layout(kModelLayout, "Model", 0, kModelRecord);
    g.Add(0, "ENDSEC");
  }
  // Both versions end with EOF after the last section.
  g.Add(0, "EOF");
  return g.Take();
}

}  // namespace bw::cnc

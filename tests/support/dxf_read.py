"""Reads every DXF file under a folder with ezdxf, an independent reader, and prints what a
test checks, one line per item, files in sorted order:

  FILE <path within the folder, '/' between names>
  VERSION <AC1009 | AC1015 ...>
  AUDIT <errors>              then one  ERROR <message>  line each
  UNITS <$INSUNITS or ->
  LAYER <name>                every layer of the layer table
  POLY <layer> <closed 0|1> <count> x y ...
  LINE <layer> x1 y1 x2 y2
  CIRCLE <layer> x y radius
  TEXT <layer> x y degrees height <text>

A file ezdxf cannot read prints  FILE <path>  and  UNREADABLE <reason>.
"""
import os
import sys

import ezdxf


def number(value):
    return repr(float(value))


def describe(path, relative):
    print("FILE", relative)
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:  # the test fails on this line
        print("UNREADABLE", str(error).replace("\n", " "))
        return
    print("VERSION", doc.dxfversion)
    auditor = doc.audit()
    print("AUDIT", len(auditor.errors))
    for error in auditor.errors:
        print("ERROR", str(error.message).replace("\n", " "))
    units = doc.header.get("$INSUNITS") if "$INSUNITS" in doc.header else None
    print("UNITS", "-" if units is None else units)
    for layer in doc.layers:
        print("LAYER", layer.dxf.name)
    for entity in doc.modelspace():
        kind = entity.dxftype()
        layer = entity.dxf.layer
        if kind == "LWPOLYLINE":
            points = [p[:2] for p in entity.get_points("xy")]
            closed = 1 if entity.closed else 0
            print("POLY", layer, closed, len(points), " ".join(number(c) for p in points for c in p))
        elif kind == "POLYLINE":
            points = [(v.dxf.location.x, v.dxf.location.y) for v in entity.vertices]
            closed = 1 if entity.is_closed else 0
            print("POLY", layer, closed, len(points), " ".join(number(c) for p in points for c in p))
        elif kind == "LINE":
            a, b = entity.dxf.start, entity.dxf.end
            print("LINE", layer, number(a.x), number(a.y), number(b.x), number(b.y))
        elif kind == "CIRCLE":
            c = entity.dxf.center
            print("CIRCLE", layer, number(c.x), number(c.y), number(entity.dxf.radius))
        elif kind == "TEXT":
            # Centred text is placed by its alignment point.
            at = entity.dxf.align_point if entity.dxf.halign != 0 else entity.dxf.insert
            print("TEXT", layer, number(at.x), number(at.y), number(entity.dxf.rotation),
                  number(entity.dxf.height), entity.dxf.text)
        else:
            print("OTHER", kind, layer)


def main():
    folder = sys.argv[1]
    found = []
    for top, _, names in os.walk(folder):
        for name in names:
            if name.lower().endswith(".dxf"):
                path = os.path.join(top, name)
                found.append((os.path.relpath(path, folder).replace(os.sep, "/"), path))
    for relative, path in sorted(found):
        describe(path, relative)


if __name__ == "__main__":
    main()

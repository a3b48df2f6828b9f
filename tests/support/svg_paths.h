// The paths of an SVG that cairo wrote, read back: a diagram's curves by their colour, and the
// height of a path at any x, so that a test compares what is drawn with the numbers it was drawn from.
#pragma once

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen.h"

struct Vertex {
    double x, y;
};

// Cairo keeps path coordinates to 1/256 of a unit; the zero line, the scale and the step's place
// read back from the path carry that rounding too.
inline constexpr double pathPrecision = 3.0 / 256;

// The text between open and the next close after start, moving start past it; empty at the end.
inline std::string between(const std::string& text, const std::string& open, const std::string& close, std::size_t& start) {
    const std::size_t begin = text.find(open, start);
    if (begin == std::string::npos) return start = std::string::npos, "";
    const std::size_t end = text.find(close, begin + open.size());
    start = end;
    return text.substr(begin + open.size(), end - begin - open.size());
}

// A stroke's colour in cairo's SVG form, rgb(R%,G%,B%).
inline Colour strokeColour(const std::string& style) {
    std::size_t at = 0;
    std::istringstream channels(between(style, "stroke:rgb(", ")", at));
    Colour colour = 0;
    for (std::string channel; std::getline(channels, channel, ',');)
        colour = colour << 8 | static_cast<Colour>(std::lround(std::stod(channel) * 255 / 100));
    return colour;
}

// Every stroked path of that colour in an SVG cairo wrote, in the order drawn, as its vertices.
inline std::vector<std::vector<Vertex>> svgCurves(const std::string& svg, Colour colour) {
    std::vector<std::vector<Vertex>> paths;
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::string style = between(svg, "<path style=\"", "\"", at);
        if (at == std::string::npos) break;
        std::istringstream words(between(svg, "d=\"", "\"", at));
        if (style.find("stroke:rgb(") == std::string::npos || strokeColour(style) != (colour & rgbMask)) continue;
        std::vector<Vertex> vertices;
        std::string op;
        for (Vertex v; words >> op >> v.x >> v.y;) vertices.push_back(v);
        paths.push_back(vertices);
    }
    return paths;
}

// The longest of them.
inline std::vector<Vertex> svgCurve(const std::string& svg, Colour colour) {
    std::vector<Vertex> longest;
    for (std::vector<Vertex>& path : svgCurves(svg, colour))
        if (path.size() > longest.size()) longest = std::move(path);
    return longest;
}

// The path's height at x, between the vertices around it: cairo leaves out the vertices that lie
// on a straight line between their neighbours, so every frame is on the drawn line, not on a vertex.
inline double heightAt(const std::vector<Vertex>& path, double x) {
    for (std::size_t i = 1; i < path.size(); ++i)
        if (x <= path[i].x + 1e-9) {
            const Vertex& a = path[i - 1];
            const Vertex& b = path[i];
            return b.x == a.x ? b.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
    return path.back().y;
}

// The plot's frame, the longest black stroked path of an SVG cairo wrote: its top and bottom.
inline std::pair<double, double> frameTopAndBottom(const std::string& svg) {
    const std::vector<Vertex> frame = svgCurve(svg, 0xFF000000);
    double top = 1e9, bottom = -1e9;
    for (const Vertex& v : frame) top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    return {top, bottom};
}

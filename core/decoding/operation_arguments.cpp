#include "core/decoding/operation_arguments.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

struct Point {
    double x;
    double y;
};

// Where a point of the upright picture (shares of its width and height) lies in the picture as
// stored under EXIF `orientation`.
Point StoredPoint(Point upright, int orientation)
{
    const double u = upright.x;
    const double v = upright.y;
    switch (orientation) {
    case 2: return {1 - u, v};
    case 3: return {1 - u, 1 - v};
    case 4: return {u, 1 - v};
    case 5: return {v, u};
    case 6: return {v, 1 - u};
    case 7: return {1 - v, 1 - u};
    case 8: return {1 - v, u};
    default: return upright;
    }
}

std::string SizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// A cut that keeps `keepW` and `keepH` percent of the picture at `gravity`.
void AddKeep(std::vector<std::string>& args, const char* gravity, double keepW, double keepH)
{
    args.insert(args.end(), {"-gravity", gravity, "-crop", PercentText(keepW) + "%x" + PercentText(keepH) + "%+0+0",
                             "+repage"});
}

struct Strength {
    Sharpen sharpen;
    const char* unsharp;  // radius x sigma + amount + threshold, in output pixels
};

// The table in bench/SHARPEN.md (bench/sharpen-table.py over the corpus): each strength the mask
// of the largest gain in high-frequency energy over the plain reduction whose overshoot on a sharp
// edge passes the resize filter's own by at most 5% of the step (light), 12% (medium), 25% (strong).
// A wider radius buys no more gain for the same halo.
constexpr Strength kStrengths[] = {
    {Sharpen::Light, "0x0.5+0.3+0.008"},
    {Sharpen::Medium, "0x0.5+0.8+0.008"},
    {Sharpen::Strong, "0x0.5+1.6+0.008"},
};

}  // namespace

const char* GravityOf(Anchor anchor)
{
    static constexpr std::array<const char*, 9> kGravities{"Center", "North", "NorthEast", "East", "SouthEast",
                                                           "South",  "SouthWest", "West", "NorthWest"};
    return kGravities[static_cast<std::size_t>(anchor)];
}

CutShares StoredCut(const CutShares& upright, int orientation)
{
    const Point a = StoredPoint({upright.left, upright.top}, orientation);
    const Point b = StoredPoint({1 - upright.right, 1 - upright.bottom}, orientation);
    return {std::min(a.x, b.x), std::min(a.y, b.y), 1 - std::max(a.x, b.x), 1 - std::max(a.y, b.y)};
}

void AddCut(std::vector<std::string>& args, const PicturePlan& plan, int orientation)
{
    if (!plan.cut.Any())
        return;
    const CutShares stored = StoredCut(plan.cut, orientation);
    // Left and top off first, keeping the far corner; then right and bottom off what is left.
    AddKeep(args, "SouthEast", 100 * (1 - stored.left), 100 * (1 - stored.top));
    const double restW = 1 - stored.left;
    const double restH = 1 - stored.top;
    AddKeep(args, "NorthWest", 100 * (1 - stored.right / restW), 100 * (1 - stored.bottom / restH));
    args.push_back("+gravity");
}

void AddFilter(std::vector<std::string>& args, ScalingFilter filter)
{
    static constexpr std::array<const char*, 6> kFilters{nullptr, "Lanczos", "Mitchell", "Catrom", "Triangle", "Point"};
    if (const char* name = kFilters[static_cast<std::size_t>(filter)])
        args.insert(args.end(), {"-filter", name});
}

void AddSharpen(std::vector<std::string>& args, const PicturePlan& plan, Sharpen strength)
{
    if (!plan.sharpen)
        return;
    for (const Strength& entry : kStrengths)
        if (entry.sharpen == strength)
            args.insert(args.end(), {"-unsharp", entry.unsharp});
}

void AddTurns(std::vector<std::string>& args, const PicturePlan& plan)
{
    if (plan.quarterTurns)
        args.insert(args.end(), {"-rotate", std::to_string(90 * plan.quarterTurns)});
    if (plan.flip)
        args.push_back("-flip");
    if (plan.flop)
        args.push_back("-flop");
}

void AddBoxFinish(std::vector<std::string>& args, const PicturePlan& plan, const std::string& padColour)
{
    if (plan.box == BoxMode::Fit)
        return;
    // The library's transverse turn (orientation 7) leaves a page offset behind, which the gravity
    // of the cut would count from.
    args.push_back("+repage");
    const std::string box = SizeText(plan.extent.cx, plan.extent.cy);
    if (plan.box == BoxMode::Fill)
        args.insert(args.end(), {"-gravity", GravityOf(plan.anchor), "-crop", box + "+0+0", "+repage", "+gravity"});
    else if (plan.box == BoxMode::Pad)
        args.insert(args.end(), {"-background", padColour == "transparent" ? "none" : padColour, "-gravity",
                                 "Center", "-extent", box, "+repage", "+gravity"});
}

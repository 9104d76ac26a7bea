#include "core/decoding/watermark_arguments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/decoding/operation_arguments.h"

namespace {

int ShareOf(int percent, SizeI shown)
{
    return static_cast<int>(std::lround(percent * std::min(shown.cx, shown.cy) / 100.0));
}

// The offset from the edges the anchor names; none along a side the mark is centred on.
std::string Offset(Anchor anchor, int margin)
{
    const bool sideways = anchor != Anchor::Centre && anchor != Anchor::North && anchor != Anchor::South;
    const bool upDown = anchor != Anchor::Centre && anchor != Anchor::East && anchor != Anchor::West;
    return "+" + std::to_string(sideways ? margin : 0) + "+" + std::to_string(upDown ? margin : 0);
}

void AddWords(std::vector<std::string>& args, const Watermark& mark, SizeI shown, const std::string& offset)
{
    char fill[16];
    const long alpha = std::lround(255 * mark.opacity / 100.0);
    std::snprintf(fill, sizeof fill, "%s%02lx", MarkColourHex(mark.colour).value_or("#ffffff").c_str(), alpha);
    args.insert(args.end(), {"-font", kMarkFont, "-pointsize", std::to_string(std::max(ShareOf(mark.size, shown), 1)),
                             "-fill", fill, "-gravity", GravityOf(mark.anchor), "-annotate", offset,
                             LiteralAnnotation(mark.text), "+gravity"});
}

// The logo fitted into a square of the mark's size, made as transparent as asked, and laid over
// each frame: the frames before the null image, the logo after it.
void AddLogo(std::vector<std::string>& args, const Watermark& mark, SizeI shown, const std::string& offset)
{
    const std::string side = std::to_string(std::max(ShareOf(mark.size, shown), 1));
    char opacity[16];
    std::snprintf(opacity, sizeof opacity, "%.2f", mark.opacity / 100.0);
    args.insert(args.end(), {"null:", "(", mark.image, "-colorspace", "sRGB", "-resize", side + "x" + side, "-alpha",
                             "set", "-channel", "A", "-evaluate", "multiply", opacity, "+channel", ")", "-gravity",
                             GravityOf(mark.anchor), "-geometry", offset, "-layers", "composite", "+geometry",
                             "+gravity"});
}

}  // namespace

void AddWatermark(std::vector<std::string>& args, const Watermark& mark, SizeI shown)
{
    const std::string offset = Offset(mark.anchor, ShareOf(mark.margin, shown));
    if (!mark.image.empty())
        AddLogo(args, mark, shown, offset);
    if (!mark.text.empty())
        AddWords(args, mark, shown, offset);
}

std::string LiteralAnnotation(std::string_view text)
{
    // The library skips leading blanks before it looks for the "@", and drops them; a backslash
    // keeps each character after it as it is.
    std::string literal;
    bool leading = true;
    for (const char c : text) {
        leading = leading && c == ' ';
        if (c == '%')
            literal += '%';
        else if (c == '\\' || c == '@' || leading)
            literal += '\\';
        literal += c;
    }
    return literal;
}

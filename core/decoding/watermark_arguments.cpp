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

// Lays the layer that `layer` makes over each frame: the frames before the null image, the layer
// after it, in the picture's colour space, which the library does not match by itself (sRGB
// samples on CMYK ones would come out as other colours).
void Lay(std::vector<std::string>& args, std::vector<std::string> layer, bool cmyk, Anchor anchor,
         const std::string& offset)
{
    if (cmyk)
        layer.insert(layer.end(), {"-colorspace", "CMYK"});
    args.insert(args.end(), {"null:", "("});
    args.insert(args.end(), layer.begin(), layer.end());
    args.insert(args.end(), {")", "-gravity", GravityOf(anchor), "-geometry", offset, "-layers", "composite",
                             "+geometry", "+gravity"});
}

// The words on a clear layer of the picture's size, where the anchor and margin put them.
void AddWords(std::vector<std::string>& args, const Watermark& mark, SizeI shown, bool cmyk, const std::string& offset)
{
    char fill[16];
    const long alpha = std::lround(255 * mark.opacity / 100.0);
    std::snprintf(fill, sizeof fill, "%s%02lx", MarkColourHex(mark.colour).value_or("#ffffff").c_str(), alpha);
    Lay(args,
        {"-size", std::to_string(shown.cx) + "x" + std::to_string(shown.cy), "xc:none", "-font", kMarkFont,
         "-pointsize", std::to_string(std::max(ShareOf(mark.size, shown), 1)), "-fill", fill, "-gravity",
         GravityOf(mark.anchor), "-annotate", offset, LiteralAnnotation(mark.text), "+gravity"},
        cmyk, Anchor::NorthWest, "+0+0");
}

// The logo fitted into a square of the mark's size and made as transparent as asked.
void AddLogo(std::vector<std::string>& args, const Watermark& mark, SizeI shown, bool cmyk, const std::string& offset)
{
    const std::string side = std::to_string(std::max(ShareOf(mark.size, shown), 1));
    char opacity[16];
    std::snprintf(opacity, sizeof opacity, "%.2f", mark.opacity / 100.0);
    Lay(args,
        {mark.image, "-colorspace", "sRGB", "-resize", side + "x" + side, "-alpha", "set", "-channel", "A",
         "-evaluate", "multiply", opacity, "+channel"},
        cmyk, mark.anchor, offset);
}

}  // namespace

void AddWatermark(std::vector<std::string>& args, const Watermark& mark, SizeI shown, bool cmyk)
{
    const std::string offset = Offset(mark.anchor, ShareOf(mark.margin, shown));
    if (!mark.image.empty())
        AddLogo(args, mark, shown, cmyk, offset);
    if (!mark.text.empty())
        AddWords(args, mark, shown, cmyk, offset);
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

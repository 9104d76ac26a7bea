#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/decoding/image_decoder.h"
#include "core/geometry/picture_plan.h"

// `size` as it shows under `orientation`, or back: quarter turns swap the sides.
SizeI Turned(SizeI size, int orientation);
// The size the picture shows at: the stored size, turned by the orientation.
SizeI UprightSize(const ImageHeader& header);
// The library stores later frames of a GIF or WebP animation as patches over the frames before.
bool IsAnimation(const ImageHeader& header);

// The plan of each page of unequal size (header.pageSizes), as the picture shows.
std::vector<PicturePlan> PagePlans(const ImageHeader& header, const ProjectConfig& record, const OutputOptions& options);

// The sizes ConvertArguments resizes the picture to, as it shows: one a page where pages of unequal
// size are planned one by one (`pages`), else the one of `plan`; each within what the output's
// writer holds, as the command asks for it.
std::vector<NewSize> ResultSizes(const std::string& outputName, const ImageHeader& header, const PicturePlan& plan,
                                 const std::vector<PicturePlan>& pages = {});

// The size the JPEG decoder of ConvertArguments is asked to scale the source towards while it
// decodes (the "-define jpeg:size=" hint), none when it decodes the picture whole.
std::optional<SizeI> DecodeSizeHint(const std::string& outputName, const ImageHeader& header, const PicturePlan& plan,
                                    const OutputOptions& options, const std::vector<PicturePlan>& pages = {});

// The convert command that turns the source `header` describes into the output as `plan` has it
// (PlanPicture of UprightSize: the cut, turns, resize and box of core/decoding/operation_arguments.h).
// Beyond those:
// - the pixels are turned upright by the header's orientation after the resize (exact for quarter
//   turns and mirrors, and far cheaper on the smaller picture), and the orientation tag then says
//   so;
// - the frames of an animation are made whole before the resize, so that every frame is the full
//   picture: the library stores later GIF and WebP frames as patches over the earlier ones; a GIF
//   output stores them as patches again;
// - pages of unequal size (header.pageSizes) are each read and resized to their own new size in
//   `pages`, as each would be alone; otherwise every frame gets the first frame's;
// - an icon fits 256 x 256, which is all the format holds, and no side is asked below 1 px;
// - colours go through the embedded profile (or a generic CMYK one when a CMYK source has none)
//   into sRGB where the output cannot hold CMYK or keep the profile;
// - transparency is laid over white for JPEG, which has none: the library would leave black;
// - `options` add what they ask: the output format's quality, progressive JPEG, colours to sRGB,
//   and metadata removed down to the colour profile (Remove; the copyright notice is written back
//   after, see SettleOutputMetadata) or entirely (RemoveAll, which takes colours to sRGB first).
// A JPEG source at least four times the new size on both sides first gets the library's JPEG size
// hint ("-define jpeg:size=" twice the new size, of the part the cut keeps; one and a half times,
// from three times up, for a JPEG output below quality 90), so that the decoder scales by a
// fraction of its DCT and the resize still filters from more pixels than it writes: the output has
// the same size, is visually the same, and costs a fraction of the time and memory.
// Where `resizedName` is given (a picture of one size, not paged), the picture right after its
// resize, before it is sharpened, turned, boxed or marked, is also written there (the image
// registry), for a smaller output to be resized from (ResizesFrom).
std::vector<std::string> ConvertArguments(const std::string& inputName, const std::string& outputName,
                                          const ImageHeader& header, const PicturePlan& plan,
                                          const std::vector<PicturePlan>& pages = {},
                                          const OutputOptions& options = {}, const std::string& resizedName = {});

// Whether an output planned `smaller` may be resized from what the output planned `larger` leaves
// at ConvertArguments' resizedName, instead of from the decoded source, its cut left out as that
// picture is already cut: both cut the picture alike and resize it, to `largerTarget` at least as
// large on both sides as `smallerTarget`, as the picture is stored.
bool ResizesFrom(const ImageHeader& header, const PicturePlan& larger, const NewSize& largerTarget,
                 const PicturePlan& smaller, const NewSize& smallerTarget);

// The convert command that only writes the converted picture `inputName` names to `outputName`,
// with the writer's settings of ConvertArguments at `quality` (1-100).
std::vector<std::string> EncodeArguments(const std::string& inputName, const std::string& outputName,
                                         const OutputOptions& options, int quality);

#pragma once

#include <memory>

#include <libheif/heif.h>

#include "core/platform/releaser.h"

// libheif's objects held by unique pointers that give each back through libheif's own release
// function.

using HeifContextPtr = std::unique_ptr<heif_context, Releaser<heif_context_free>>;
using HeifHandlePtr = std::unique_ptr<heif_image_handle, Releaser<heif_image_handle_release>>;
using HeifPicturePtr = std::unique_ptr<heif_image, Releaser<heif_image_release>>;
using HeifDecodingOptionsPtr = std::unique_ptr<heif_decoding_options, Releaser<heif_decoding_options_free>>;
using HeifNclxPtr = std::unique_ptr<heif_color_profile_nclx, Releaser<heif_nclx_color_profile_free>>;
using HeifEncoderPtr = std::unique_ptr<heif_encoder, Releaser<heif_encoder_release>>;
using HeifEncodingOptionsPtr = std::unique_ptr<heif_encoding_options, Releaser<heif_encoding_options_free>>;

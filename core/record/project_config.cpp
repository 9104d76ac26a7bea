/*
 * Fills the settings record with the defaults of a fresh configuration, 640 x 480 pixels with the
 * aspect kept.
 */
#include "core/record/project_config.h"

ProjectConfig& InitProjectConfig(ProjectConfig& config)
{
    // Has to precede the assignments, which it would wipe; fields not set below, such as texts and
    // histories, rely on it.
    std::memset(&config, 0, sizeof config);
    config.magic = kProjectConfigMagic;
    config.preview = 1;
    config.askBeforeOverwrite = 1;
    config.changeFormat = 1;
    config.changeFolder = 1;
    config.resize = 1;
    config.resizeMode = Pixels;
    config.newWidth = 640;
    config.newHeight = 480;
    config.keepAspect = 1;
    config.noEnlarge = 1;
    config.scale = 0.5f;
    config.sequenceStart = 1;
    config.side = Width;
    config.sidePixels = 640;
    return config;
}

ProjectConfig DefaultProjectConfig()
{
    ProjectConfig config;
    return InitProjectConfig(config);
}

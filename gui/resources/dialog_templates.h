#pragma once

#include "gui/platform/dialog_template.h"

// The dialog layouts, by template id. Each is defined in the source of the dialog that uses it.
extern const DialogTemplate kDlgAbout100;
extern const DialogTemplate kDlgMain102;
extern const DialogTemplate kDlgResizePixels134;
extern const DialogTemplate kDlgResizePercent135;
extern const DialogTemplate kDlgConvert136;
extern const DialogTemplate kDlgOverwrite137;
extern const DialogTemplate kDlgLoadFiles138;
extern const DialogTemplate kDlgRenameFmt141;
extern const DialogTemplate kDlgResizeSide142;
extern const DialogTemplate kDlgRunFailures143;
extern const DialogTemplate kDlgOutputOptions144;
extern const DialogTemplate kDlgPictureOptions146;
extern const DialogTemplate kDlgNotAdded145;
extern const DialogTemplate kDlgPresets148;

/*
 * Keeps the program's numbered texts in one hash from id to UTF-8 literal and hands out copies of
 * them. LoadStringUtf8 does the lookup and LoadString decodes its result, so both give the same
 * text for an id. The hash is built on the first lookup and does not change afterwards. Texts come
 * back raw: fields such as %s, %d and %1 are still in them, and lists joined with "/" are still
 * one string, so filling in and splitting are left to the caller.
 */
#include "core/resources/string_table.h"

#include <QHash>

namespace {

// Only describes the tokens; nothing here parses them, so a change to the pattern syntax needs a
// change to this text too. Each # stands for one digit, which is why ##### turns 32 into 00032 in
// the examples. Neighbouring literals are joined, so a line of the help ends only where \r\n is
// written: Example3 runs over two literals and shows as one line.
const char* const kRenameHelp =
    "# - One digit of the sequential number\r\n"
    "* - Original file name\r\n"
    "$P - Parent folder name\r\n"
    "$Y - Year\r\n"
    "$M - Month\r\n"
    "$D - Day\r\n"
    "$H - Hour\r\n"
    "$N - Minute\r\n"
    "$S - Second\r\n"
    "\r\n"
    "Example1: when using Image#####, the 32nd JPEG image will be renamed as Image00032.jpg\r\n"
    "Example2: when using $P_#####, the 32nd JPEG image in folder ABC will be renamed as ABC_00032.jpg\r\n"
    "Example3: when using $M-$D-$Y_#####, the 32nd JPEG image created on 09/30/2010 will be renamed as "
    "09-30-2010_00032.jpg\r\n"
    "Example4: when using *_tn, an image called John.jpg will be renamed as John_tn.jpg\r\n";

// The tokens of a pattern typed now, after the ones above (IDS_RENAME_HELP).
const char* const kRenameHelpPhoto =
    "$F - Original folder name, wherever the image goes\r\n"
    "$CY - Year the photo was taken\r\n"
    "$CM - Month the photo was taken\r\n"
    "$CD - Day the photo was taken\r\n"
    "$CH - Hour the photo was taken\r\n"
    "$CN - Minute the photo was taken\r\n"
    "$CS - Second the photo was taken\r\n"
    "The photo was taken when its EXIF date says, else when its file was last changed.\r\n"
    "\r\n"
    "Example5: when using $CY-$CM-$CD_*, a photo John.jpg taken on 09/30/2010 will be renamed as "
    "2010-09-30_John.jpg\r\n"
    "Example6: when using $F_*, an image John.jpg in folder ABC will be renamed as ABC_John.jpg, in any "
    "output folder\r\n";

// Both loaders read through this function rather than a global object, so the hash exists whenever
// it is first asked for, even from another file's static initialiser. It holds pointers, not
// copies of the texts, which works because string literals last as long as the program.
const QHash<int, const char*>& Table()
{
    static const QHash<int, const char*> table = {
        {IDS_ABOUTBOX, "&About tarn-eko Kestrova..."},
        {IDS_COLUMN_NAME, "Name"},
        {IDS_COLUMN_SIZE, "Size"},
        {IDS_COLUMN_MODIFIED, "Modified"},
        {IDS_COLUMN_ATTRIBUTES, "Attributes"},
        {IDS_OPEN_FILTER,
         "All Supported files/*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico;*.tif;*.tiff;*.tga;*.pcx;*.wbmp;*.wmf;"
         "*.emf;*.j2k;*.jp2;*.j2c;*.jpc;*.pgx;*.pnm;*.pgm;*.ppm;*.ras;*.mng;*.jng;*.ska;*.nef;*.crw;*.cr2;"
         "*.mrw;*.raf;*.erf;*.3fr;*.dcr;*.raw;*.dng;*.pef;*.x3f;*.arw;*.sr2;*.mef;*.orf;*.heic;*.heif;*.avif;*.webp;*.pbm/"
         "BMP (*.bmp)/*.bmp/"
         "GIF (*.gif)/*.gif/JPG (*.jpg;*.jpeg)/*.jpg;*.jpeg/PNG (*.png)/*.png/MNG (*.mng;*.jng;*.png)/"
         "*.mng;*.jng;*.png/ICO&CUR (*.ico;*.cur)/*.ico;*.cur/TIF (*.tif;*.tiff)/*.tif;*.tiff/"
         "TGA (*.tga)/*.tga/PCX (*.pcx)/*.pcx/WBMP (*.wbmp)/*.wbmp/WMF&EMF (*.wmf;*.emf)/*.wmf;*.emf/"
         "JP2 (*.j2k;*.jp2)/*.j2k;*.jp2/JPC (*.j2c;*.jpc)/*.j2c;*.jpc/PGX (*.pgx)/*.pgx/RAS (*.ras)/*.ras/"
         "PNM (*.pnm;*.pgm;*.ppm;*.pbm)/*.pnm;*.pgm;*.ppm;*.pbm/SKA (*.ska)/*.ska/"
         "RAW (*.nef;*.crw;*.cr2;*.mrw;*.raf;*.erf;*.3fr;*.dcr;*.raw;*.dng;*.pef;*.x3f;*.arw;*.sr2;*.mef;*.orf)/"
         "*.nef;*.crw;*.cr2;*.mrw;*.raf;*.erf;*.3fr;*.dcr;*.raw;*.dng;*.pef;*.x3f;*.arw;*.sr2;*.mef;*.orf/"
         "HEIC (*.heic;*.heif)/*.heic;*.heif/AVIF (*.avif)/*.avif/WEBP (*.webp)/*.webp//"},
        {IDS_OUTPUT_FORMATS,
         "JPEG Format (*.jpg)/BMP Format (*.bmp)/GIF Format (*.gif)/JPEG 2000 Format (*.jp2)/"
         "TIFF Format (*.tif)/PNG Format (*.png)/ICON Format (*.ico)//"},
        // The rows offered after those of 107, which the record's format index counts and must not grow.
        {IDS_EXTRA_OUTPUT_FORMATS, "WEBP Format (*.webp)/AVIF Format (*.avif)//"},
        {IDS_SELECT_OUTPUT_FOLDER, "Select Output Folder:"},
        {IDS_NO_FILES, "The image files you selected is empty."},
        {IDS_WIDTH_ZERO, "New Width must be greater than 0."},
        {IDS_PERCENT_ZERO, "New Percentage must be greater than 0."},
        {IDS_NO_OUTPUT_FOLDER, "Output folder has not been specified."},
        {IDS_HEIGHT_ZERO, "New Height must be greater than 0."},
        {IDS_CREATE_FOLDER_ASK, "Output folder \"%s\" does NOT exist.\r\n\r\nDo you want to create it?"},
        {IDS_CREATE_FOLDER_FAILED, "Failed to create the folder \"%s\"."},
        {IDS_OPF_FILTER, "OPF File (*.opf)/*.opf//"},
        {IDS_SAVE_FAILED, "Can NOT save the file \"%s\"."},
        {IDS_LOAD_FAILED, "Can NOT load the file \"%s\"."},
        {IDS_CANCEL, "Cancel"},
        {IDS_DONE, "Done"},
        {IDS_RENAME_HELP, kRenameHelp},
        {IDS_RENAME_HELP_PHOTO, kRenameHelpPhoto},
        {IDS_TOTALS, "Succeeds:%d, Fails:%d"},
        {IDS_RENAME_NEEDS_TOKEN, "At least one # or a * should be used in rename format string."},
        {IDS_SEQUENCE_TIP, "Sequential number starts from"},
        {IDS_SIDE_ZERO, "The number of pixels of side must be greater than 0."},
        {IDS_RENAME_HAS_SEPARATOR, "The rename format cannot contain \"/\"."},
        {IDS_RENAME_NAME_TOO_LONG, "The rename format \"%s\" makes file names longer than 255 bytes."},
        {IDS_QUALITY_RANGE, "The quality must be a whole number from 1 to 100."},
        {IDS_CROP_RATIO_FORM, "The crop ratio must be width:height (3:2), or width:height:anchor (3:2:north)."},
        {IDS_CROP_MARGINS_FORM,
         "The margins must be top,right,bottom,left in pixels (10,0,10,0), or in percent below 100 (5,0,5,0%)."},
        {IDS_PAD_COLOUR_FORM, "The padding colour must be white, black, grey, transparent, #rgb or #rrggbb."},
        {IDS_PREVIEW_UNREADABLE, "Cannot read this file"},
        {IDS_PREVIEW_TOO_LARGE, "Too large to preview"},
        {IDS_OPEN_FOLDER_FAILED, "No file manager could be started to open the folder \"%s\"."},
        {IDS_NOT_CONVERTED, "These files were not converted:"},
        {IDS_KEPT_FILES, "Kept, as their outputs exist:"},
        {IDS_STORE_NOT_USED, "The settings store \"%s\" is not used: this session starts from the defaults and stores nothing."},
        // %1 the factor as shown, %2 the same as a plain number, %3 x %4 the example's new size,
        // %5 the number as a percent, %6 the factor that percent is.
        {IDS_SCALE_LARGE_ASK,
         "%1 makes each side %2 times larger: 100 x 80 becomes %3 x %4.\r\n\r\n"
         "Did you mean %5 percent? Yes uses %6 instead, No keeps %1, Cancel converts nothing."},
        {IDS_NOT_ADDED, "These files were not added:"},
        // %1 the number of files inside the dropped or chosen folders that were left out.
        {IDS_FOLDER_FILES_NOT_ADDED, "%1 files inside the folders were not added."},
        {IDS_EMPTY_LIST_HINT, "Drop image files or folders here, or use Add Files... or Add Folder..."},
        {IDS_SELECT_INPUT_FOLDER, "Select a Folder of Images:"},
        {IDS_PRESET_NAME_EMPTY, "Give the preset a name."},
        {IDS_PRESET_NAME_LONG, "A preset's name can be at most 100 bytes long."},
        {IDS_PRESET_BUILT_IN, "\"%s\" is the name of a built-in preset: give another name."},
        {IDS_PRESET_NAME_TAKEN, "Another preset is named \"%s\"."},
        {IDS_PRESET_NOT_STORED, "The presets could not be stored."},
        {IDS_PRESET_REPLACE_ASK, "Replace the preset \"%s\" with the current choices?"},
        {IDS_WATERMARK_TEXT_FORM, "Type the watermark's text, one line of at most 500 bytes, or choose None."},
        {IDS_WATERMARK_IMAGE_FORM,
         "Choose the watermark image with Browse..., or type its full path (/folder/logo.png), or choose None."},
        {IDS_WATERMARK_NUMBER_RANGE, "The watermark's %1 must be a whole number from %2 to %3."},
        {IDS_WATERMARK_COLOUR_FORM, "The watermark's colour must be white, black, grey, #rgb or #rrggbb."},
        {IDS_WATERMARK_FILTER, "PNG, WebP and JPEG pictures/*.png;*.webp;*.jpg;*.jpeg//"},
        {IDS_MAX_BYTES_FORM,
         "The size must be a number of bytes, or one followed by K (1000 bytes) or M (1000000 bytes): 300K; "
         "empty for no limit."},
        {IDS_LARGER_FILES, "Written all the same, larger than the target size:"},
        {IDS_LARGER_FILES_TITLE, "Target Size Missed"},
        {IDS_APP_TITLE, "Kestrova"},
    };
    return table;
}

}  // namespace

// Copies the literal into a byte array that the caller owns. FormatWithText can then fill its
// field: IDS_CREATE_FOLDER_FAILED with /a/b becomes: Failed to create the folder "/a/b".
QByteArray LoadStringUtf8(int id)
{
    // An id without an entry, such as 121, gets the empty default instead of a null pointer, so
    // the result is an empty array and a caller cannot tell a missing entry from an empty text.
    return QByteArray(Table().value(id, ""));
}

// Goes through LoadStringUtf8, so there is one lookup and one rule for unknown ids: they give an
// empty string here too.
QString LoadString(int id)
{
    // The decoding has to match the bytes in the table: a text added with non-ASCII characters
    // must be stored as UTF-8, or it comes out garbled here.
    return QString::fromUtf8(LoadStringUtf8(id));
}

#include "core/run/plan_id.h"

#include <bit>
#include <cstdint>

#include <QByteArray>
#include <QCryptographicHash>

namespace {

// Hexadecimal digits of each half: 64 bits of SHA-256, far beyond what lists or settings that
// differ by accident could share.
constexpr qsizetype kHalfDigits = 16;

// Every piece goes in with its length before it, so that no two sequences of pieces give the same
// bytes (a name ending in "1" followed by "2" is not "12").
void AddPiece(QCryptographicHash& hash, std::string_view piece)
{
    const std::string length = std::to_string(piece.size()) + ":";
    hash.addData(QByteArrayView(length.data(), static_cast<qsizetype>(length.size())));
    hash.addData(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
}

void AddField(QCryptographicHash& hash, std::string_view name, const std::string& value)
{
    AddPiece(hash, name);
    AddPiece(hash, value);
}

std::string Digits(const QCryptographicHash& hash)
{
    return hash.result().toHex().left(kHalfDigits).toStdString();
}

// A list whose roots place its outputs is told apart by its first piece, so that each file's root
// can follow it and a list without them keeps the id it always had.
std::string ListDigits(const std::vector<std::string>& files, const std::vector<std::string>* roots)
{
    static const std::string kNoRoot;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    AddPiece(hash, roots ? "kestrova list 2" : "kestrova list 1");
    for (std::size_t i = 0; i < files.size(); ++i) {
        AddPiece(hash, files[i]);
        if (roots)
            AddPiece(hash, i < roots->size() ? (*roots)[i] : kNoRoot);
    }
    return Digits(hash);
}

bool RootsPlace(const ProjectConfig& record, const OutputOptions& options)
{
    return record.changeFolder && options.keepStructure && options.besideIn.empty();
}

// The fields a conversion reads, by name; the name, the file list's slot, the histories and the
// preview switch change no output.
void AddRecord(QCryptographicHash& hash, const ProjectConfig& r)
{
    const auto number = [](std::int64_t value) { return std::to_string(value); };
    AddField(hash, "keepDateTime", number(r.keepDateTime));
    AddField(hash, "askBeforeOverwrite", number(r.askBeforeOverwrite));
    AddField(hash, "changeFormat", number(r.changeFormat));
    AddField(hash, "formatIndex", number(r.formatIndex));
    AddField(hash, "outputFormat", FieldText(r.outputFormat.extension));
    AddField(hash, "changeFolder", number(r.changeFolder));
    AddField(hash, "outputFolder", FieldText(r.outputFolder));
    AddField(hash, "resize", number(r.resize));
    AddField(hash, "resizeMode", number(r.resizeMode));
    AddField(hash, "newWidth", number(r.newWidth));
    AddField(hash, "newHeight", number(r.newHeight));
    AddField(hash, "matchLongSides", number(r.matchLongSides));
    AddField(hash, "keepAspect", number(r.keepAspect));
    AddField(hash, "noEnlarge", number(r.noEnlarge));
    AddField(hash, "scale", number(std::bit_cast<std::uint32_t>(r.scale)));
    AddField(hash, "rename", number(r.rename));
    AddField(hash, "renamePattern", FieldText(r.renamePattern));
    AddField(hash, "sequenceStart", number(r.sequenceStart));
    AddField(hash, "side", number(r.side));
    AddField(hash, "sidePixels", number(r.sidePixels));
}

std::string SettingsDigits(const ProjectConfig& record, const OutputOptions& options)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    AddPiece(hash, "kestrova settings 1");
    AddRecord(hash, record);
    for (const auto& [key, value] : ToPairs(options))
        AddField(hash, key, value);
    return Digits(hash);
}

bool IsHalf(std::string_view text)
{
    return text.size() == kHalfDigits &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

PlanId PlanIdOf(const std::vector<std::string>& files, const ProjectConfig& record, const OutputOptions& options,
                const std::vector<std::string>& roots)
{
    return {ListDigits(files, RootsPlace(record, options) ? &roots : nullptr), SettingsDigits(record, options)};
}

bool IsPlanIdText(std::string_view text)
{
    const std::size_t dash = static_cast<std::size_t>(kHalfDigits);
    return text.size() == 2 * dash + 1 && text[dash] == '-' && IsHalf(text.substr(0, dash)) &&
           IsHalf(text.substr(dash + 1));
}

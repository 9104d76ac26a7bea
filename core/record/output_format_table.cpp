/*
 * Splits one string of labels into two parallel lists, the labels as shown and the rows parsed
 * from them.
 */
#include "core/record/output_format_table.h"

#include <algorithm>

#include "core/resources/string_table.h"

namespace {

OutputFormat RowFromLabel(const std::string& label)
{
    OutputFormat row{-1, {}};
    const auto dot = label.rfind('.');
    const auto paren = label.rfind(')');
    // A label without a dot followed by a closing bracket still gets its row, with an empty
    // extension, so both lists stay in step.
    if (dot != std::string::npos && paren != std::string::npos && paren > dot) {
        const std::string ext = label.substr(dot + 1, paren - dot - 1);
        // At most 7 characters are copied, so the zeroed array keeps its terminator; "JPEG
        // (*.jpg)" gives "jpg".
        std::copy_n(ext.begin(), std::min(ext.size(), sizeof row.extension - 1), row.extension);
    }
    return row;
}

}  // namespace

OutputFormatTable BuildOutputFormatTable(const std::string& labelList)
{
    OutputFormatTable table;
    std::string::size_type start = 0;
    while (start <= labelList.size()) {
        auto end = labelList.find('/', start);
        if (end == std::string::npos)
            end = labelList.size();
        const std::string label = labelList.substr(start, end - start);
        if (!label.empty()) {
            table.labels.push_back(label);
            table.rows.push_back(RowFromLabel(label));
        }
        start = end + 1;
    }
    return table;
}

OutputFormatTable BuildOutputFormatTable()
{
    return BuildOutputFormatTable(LoadStringUtf8(IDS_OUTPUT_FORMATS).toStdString());
}

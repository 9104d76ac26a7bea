#pragma once

#include <string>

#include <QString>

// The file dialogs' filters are kept in the string table in one "/"-separated text of
// (label, patterns) pairs closed by an empty entry: "OPF File (*.opf)/*.opf//".

// The same filter in Qt's form, "Label (*.a *.b)" entries joined by ";;". A label that already
// shows its patterns in parentheses shows them once, in Qt's spelling.
QString ToQtFileFilter(const QString& filterText);

// The default extension of a filter: the text from two characters after its first "/" to the
// next "/", in lower case (".opf" for the settings filter); empty when there is none.
std::string DefaultExtension(const QString& filterText);

// `path` with `extension` appended unless its lower-cased file name already contains it somewhere:
// "set" -> "set.opf", while "SET.OPF" and "a.opf.old" stay as they are, and "x.opf/set" gets it.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

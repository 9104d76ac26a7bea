#pragma once

#include <string_view>

#include <QCollator>

// Orders names as people read them: letter case ignored and runs of digits compared by their
// value, so img2 comes before img10. Names are byte strings shown as UTF-8. One object serves a
// whole sort; it is not meant to be shared between threads.
class NaturalOrder {
public:
    NaturalOrder();

    // Negative, 0 or positive as a sorts before, with or after b.
    int Compare(std::string_view a, std::string_view b) const;
    // A key whose comparison gives the same order, for sorting many names at once.
    QCollatorSortKey SortKey(std::string_view name) const;

private:
    QCollator m_collator;
};

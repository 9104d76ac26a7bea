#pragma once

#include <QAccessibleWidget>

class CXHeaderCtrl;

// What assistive tools see of the file list's hand-painted header: the column headers, named as
// such, described by the column the list is sorted by and its direction (the arrow people see).
class XHeaderAccessible : public QAccessibleWidget {
public:
    explicit XHeaderAccessible(CXHeaderCtrl* header);

    // Makes Qt hand out this interface for every CXHeaderCtrl; runs once however often it is called.
    static void Install();

    QString text(QAccessible::Text t) const override;

private:
    CXHeaderCtrl* Header() const;
};

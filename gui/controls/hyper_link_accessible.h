#pragma once

#include <QAccessibleWidget>

class CHyperLink;

// What assistive tools see of a CHyperLink: a link named by its text, described by its target,
// with a press action that follows it as a click does.
class HyperLinkAccessible : public QAccessibleWidget {
public:
    explicit HyperLinkAccessible(CHyperLink* link);

    // Makes Qt hand out this interface for every CHyperLink; runs once however often it is called.
    static void Install();

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    CHyperLink* Link() const;
};

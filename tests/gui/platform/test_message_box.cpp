/*
 * Shows an error box with a very long unbroken path and measures it while it is open, to prove
 * that the label stays inside the box and the box inside the screen's width.
 */
#include "gui/platform/message_box.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <gtest/gtest.h>

#include "support/dialog_driver.h"

namespace {

// A refused folder of one long name: the text has no space to wrap at, yet it must fit its box.
TEST(MessageBoxTest, TextWithoutSpacesWrapsInsideItsBox)
{
    const QString text = QStringLiteral("Output folder \"/%1/%2\" is too long.")
                             .arg(QString(200, QLatin1Char('f')), QString(90, QLatin1Char('g')));
    QRect box;
    QRect label;
    int labelNeeds = 0;
    // Set up before the call below, which returns only once the box is closed. The sizes are
    // copied out because the box is gone by then, and accept ends it.
    WhenModalAppears<QMessageBox>([&](QMessageBox& shown) {
        box = shown.rect();
        const auto* textLabel = shown.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (textLabel) {
            label = QRect(textLabel->mapTo(&shown, QPoint(0, 0)), textLabel->size());
            labelNeeds = textLabel->minimumSizeHint().width();
        }
        shown.accept();
    });
    EXPECT_EQ(ShowMessageBox(nullptr, text, MbIcon::Error), MbResult::Ok);
    // Still empty if the label was not found, in which case the checks below would prove nothing.
    ASSERT_FALSE(label.isEmpty());
    EXPECT_TRUE(box.contains(label)) << label.right() << " past " << box.right();
    EXPECT_LE(labelNeeds, label.width());
    EXPECT_LE(box.width(), QGuiApplication::primaryScreen()->availableGeometry().width());
}

}  // namespace

#pragma once

#include <memory>
#include <set>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "core/record/output_options.h"
#include "gui/platform/dialog_builder.h"
#include "support/dialog_driver.h"

// A dialog that edits the output options (Options, Picture), shown over options of the test's
// own, driven by its controls' ids, with every message box it puts up logged and answered.
template <typename Dialog>
class OptionsDialogTest : public ::testing::Test {
protected:
    // A new dialog over `options`; m_options is what it writes at OK.
    void Open(const OutputOptions& options)
    {
        m_options = options;
        m_dlg = std::make_unique<Dialog>(m_options);
        m_dlg->show();
    }

    template <typename T = QWidget>
    T* Item(int id) const { return DlgItem<T>(m_dlg.get(), id); }
    void Click(int id) const { Item<QAbstractButton>(id)->click(); }
    void Pick(int id, const char* word) const { Item<QComboBox>(id)->setCurrentText(QString::fromUtf8(word)); }
    // The field a user types into: an edit, or the edit of a list that takes typing.
    QLineEdit* Field(int id) const
    {
        auto* combo = qobject_cast<QComboBox*>(Item(id));
        return combo ? combo->lineEdit() : Item<QLineEdit>(id);
    }
    // Replaces the field's text key by key, as a user would.
    void Type(int id, const QString& text) const
    {
        Field(id)->clear();
        QTest::keyClicks(Field(id), text);
    }

    // Whether Tab, pressed `presses` times from the control `from`, reaches each of `wanted` (or a
    // field inside it, as a typed list's).
    void ExpectTabReaches(int from, const std::vector<int>& wanted, int presses) const
    {
        QApplication::setActiveWindow(m_dlg.get());
        Item(from)->setFocus();
        std::set<int> reached;
        for (int i = 0; i < presses; ++i) {
            for (const int id : wanted)
                if (QWidget* focus = m_dlg->focusWidget(); focus == Item(id) || focus->parentWidget() == Item(id))
                    reached.insert(id);
            QTest::keyClick(m_dlg->focusWidget(), Qt::Key_Tab);
        }
        for (const int id : wanted)
            EXPECT_TRUE(reached.count(id)) << id;
    }

    // For each case, a dialog over `shown` worked by `act` and closed by OK: it closes accepted,
    // puts up no message, and writes exactly `written`.
    template <typename Cases>
    void ExpectOkWrites(const Cases& cases)
    {
        for (const auto& c : cases) {
            Open(c.shown);
            c.act();
            Click(kOkButtonId);
            EXPECT_EQ(m_dlg->result(), QDialog::Accepted) << c.what;
            EXPECT_FALSE(m_dlg->isVisible()) << c.what;
            EXPECT_TRUE(m_options == c.written) << c.what;
            EXPECT_TRUE(m_messages.shown.empty()) << c.what << ": " << m_messages.shown.front().text.toStdString();
        }
    }

    OutputOptions m_options;
    std::unique_ptr<Dialog> m_dlg;
    MessageLog m_messages;
};

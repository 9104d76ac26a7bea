#pragma once

#include <memory>

#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "gui/main/dlg_main.h"
#include "gui/main/dlg_main_ids.h"
#include "gui/platform/dialog_builder.h"
#include "support/dialog_driver.h"
#include "support/fresh_settings.h"
#include "support/temp_dir.h"

// The main dialog, shown, over a fresh store, with every message box it puts up logged and
// answered.
class MainDialogTest : public ::testing::Test {
protected:
    MainDialogTest() { m_dlg->show(); }

    template <typename T = QWidget>
    T* Item(int id) const { return DlgItem<T>(m_dlg.get(), id); }

    // The option page of the given class, one of the dialog's direct children.
    QWidget* Page(const char* className) const
    {
        for (QWidget* child : m_dlg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->inherits(className))
                return child;
        return nullptr;
    }

    void Convert() const { QTest::mouseClick(Item<QPushButton>(IDC_CONVERT), Qt::LeftButton); }

    FreshSettings m_settings;
    TempDir m_dir;
    std::unique_ptr<CDlgMain> m_dlg = std::make_unique<CDlgMain>();
    MessageLog m_messages;
};

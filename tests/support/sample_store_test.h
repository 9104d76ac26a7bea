#pragma once

#include <gtest/gtest.h>

#include "core/record/project_config.h"
#include "core/settings/project_store.h"
#include "support/store_test_support.h"
#include "support/temp_dir.h"

// A store as the program has it after start-up: one current record, here a sample that differs
// from the defaults everywhere a test looks. Nothing stays stored after the test.
class SampleStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearStoredSettings();
        m_store.LoadFromRegistry();
        *m_store.GetCurrent() = SampleRecord("current", 321);
    }
    void TearDown() override { ClearStoredSettings(); }

    ProjectConfig& Current() { return *m_store.GetCurrent(); }

    ProjectStore m_store;
    TempDir m_dir;
};

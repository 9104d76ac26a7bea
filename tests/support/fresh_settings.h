#pragma once

#include "core/settings/project_store.h"
#include "support/store_test_support.h"

// Each main dialog reads the process-wide store at start and writes it when closed: a test that
// makes one starts from an empty store and no stored settings, whatever the tests before it did.
struct FreshSettings {
    FreshSettings()
    {
        ProjectStore::Instance().FreeAll();
        ClearStoredSettings();
    }
};

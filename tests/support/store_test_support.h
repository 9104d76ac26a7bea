#pragma once

#include <cstring>
#include <filesystem>
#include <string>

#include <sys/stat.h>

#include <QByteArray>
#include <QSettings>
#include <QString>

#include "core/record/project_config.h"
#include "core/settings/project_store.h"

// The stored form of the tests' records, read and written the way the program's store keeps them.

inline QString StoredKey(int n)
{
    return QString::asprintf("PROJECT_CONFIG/item_%04d", n);
}

inline void ClearStoredSettings()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

inline void WriteStoredItem(int n, const QByteArray& bytes)
{
    QSettings settings;
    settings.setValue(StoredKey(n), bytes);
    settings.sync();
}

// The value as stored, or a null array when there is none.
inline QByteArray ReadStoredItem(int n)
{
    QSettings settings;
    return settings.contains(StoredKey(n)) ? settings.value(StoredKey(n)).toByteArray() : QByteArray();
}

inline QByteArray BytesOf(const ProjectConfig& config)
{
    return QByteArray(reinterpret_cast<const char*>(&config), sizeof config);
}

inline std::string StringBytesOf(const ProjectConfig& config)
{
    return std::string(reinterpret_cast<const char*>(&config), sizeof config);
}

// A default record with a name and a few options that differ from the defaults, so that a record
// mixed up with another or with the defaults shows.
inline ProjectConfig SampleRecord(const std::string& name, int width)
{
    ProjectConfig config = DefaultProjectConfig();
    SetFieldText(config.name, name);
    SetFieldText(config.outputFolder, "/srv/out/" + name);
    SetFieldText(config.patternHistory[7], "*_" + name);
    config.newWidth = width;
    config.resizeMode = Percentage;
    config.scale = 1.25f;
    config.sidePixels = width * 2;
    return config;
}

// The record with 0 in the four bytes that stand for the file list, as every writer stores it.
inline ProjectConfig AsStored(ProjectConfig config)
{
    config.fileList = 0;
    return config;
}

// A named pipe where the store file lives, for the object's lifetime. Nothing may open it: a
// reader would wait for a writer for good. It is removed before anything reads the store again.
class StoreFileAsPipe {
public:
    StoreFileAsPipe()
    {
        std::filesystem::create_directories(std::filesystem::path(m_path).parent_path());
        std::filesystem::remove(m_path);
        made = mkfifo(m_path.c_str(), 0600) == 0;
    }
    ~StoreFileAsPipe() { Remove(); }
    StoreFileAsPipe(const StoreFileAsPipe&) = delete;
    StoreFileAsPipe& operator=(const StoreFileAsPipe&) = delete;

    bool StillThere() const { return std::filesystem::is_fifo(m_path); }
    void Remove() const { std::filesystem::remove(m_path); }

    bool made = false;

private:
    const std::string m_path = StoreFilePath();
};

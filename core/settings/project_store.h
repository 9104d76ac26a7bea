#pragma once

#include <list>
#include <string>
#include <vector>

#include "core/failures/failure.h"
#include "core/record/output_options.h"
#include "core/record/project_config.h"

// One settings record of the store with the list of input paths that belongs to it at run time
// and the output options kept beside it. The list lives beside the record, never in its bytes:
// those four bytes are written as 0 and never read.
struct ProjectRecord {
    ProjectConfig config;
    std::vector<std::string> fileList;
    OutputOptions options;
};

// The ordered settings records of the program, with one current record: the one the main dialog
// shows and edits. They are kept between runs in the application's QSettings (group
// "PROJECT_CONFIG", one 5036-byte value "item_%04d" per record, in order; the output options that
// differ from their defaults under "OUTPUT_OPTIONS/item_%04d", one text value per option); the
// organisation and application names set at start-up say where.
//
// The program uses the one process-wide store of Instance(); a store of its own (tests, the batch
// command) behaves the same.
class ProjectStore {
public:
    static ProjectStore& Instance();

    ProjectStore() = default;
    ProjectStore(const ProjectStore&) = delete;
    ProjectStore& operator=(const ProjectStore&) = delete;

    // Appends the stored records from item_0000 up to the first value that is missing or not
    // exactly 5036 bytes long, taking each as it stands, with its output options (the defaults
    // for those not stored); makes "__sys__" when none was read; the
    // first record becomes current. A store file that is refused (StoreFileRefusal) is not read:
    // the store holds "__sys__" only and Refusal() says why until the next load. Always true.
    // There is no registry here: the store is the QSettings file at StoreFilePath().
    bool LoadFromRegistry();
    // Why the last LoadFromRegistry refused the file the stored settings live in (something other
    // than a regular file there, or a planted link on the way); such a session stores nothing.
    const Failure& Refusal() const { return m_refusal; }
    bool Refused() const { return bool(m_refusal); }
    // Writes every record in order as item_0000, item_0001, ...; higher items already stored are
    // left alone. False when the settings could not be written to disk, and, writing nothing, when
    // the store file is refused now; `why`, where given, then says which (NotRegularFile,
    // PlantedLink, StoreNotWritten).
    bool SaveToRegistry(Failure* why = nullptr) const;
    // Removes every record with its file list; afterwards there is no current record.
    void FreeAll();
    // Appends a default record named `name` with an empty file list. Refuses (false, nothing
    // appended) a name of 260 bytes or more.
    bool AddProject(const std::string& name);

    // The current record, or null before the first LoadFromRegistry and after FreeAll.
    ProjectConfig* GetCurrent();
    // The input paths of the current record, or null when there is none.
    std::vector<std::string>* GetCurrentFileList();
    // The output options of the current record, or null when there is none.
    OutputOptions* GetCurrentOptions();
    const std::list<ProjectRecord>& Records() const { return m_records; }

    // The current record to and from a settings file (settings/settings_file.h, which tells what
    // `why` receives); without a current record, false with NoCurrentRecord.
    bool SaveToFile(const std::string& path, Failure* why = nullptr) const;
    bool LoadFromFile(const std::string& path, Failure* why = nullptr);

private:
    void ReadStoredRecords();

    std::list<ProjectRecord> m_records;  // a list: the current record's address stays valid as records are appended
    ProjectRecord* m_current = nullptr;
    Failure m_refusal;
};

// The file the stored settings live in: "<config folder>/<organisation>/<application>.conf", as
// the application's QSettings names it, in the file system's bytes.
std::string StoreFilePath();

// Why the file at StoreFilePath() is not to be used, or nothing. Something other than a regular
// file or a link to one (a named pipe, a device, a folder) is never opened: reading a pipe would
// block the program for good, and saving would replace whatever it is (NotRegularFile). Nor is a
// file reached through a link that the kernel's rule for shared sticky folders would not follow:
// saving would replace the file another user pointed it at (PlantedLink, naming the link).
Failure StoreFileRefusal();

// The record and options the desktop program would show at start: the current record of a store
// read from the stored settings, or the "__sys__" defaults when none are stored. Writes nothing.
ProjectRecord LoadStoredSettings();

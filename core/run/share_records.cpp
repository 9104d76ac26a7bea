/*
 * Keeps, for each output folder, what the manifests there say about which file left which name.
 * NamesOf, WriterOf and Record all go through Read, which caches a folder's state and has
 * ReadManifest and TakeRecords add new records to it. Record appends to this share's own manifest,
 * which OpenOwn opens or creates, and updates the cached state itself. Record needs the object to
 * be built with shares, as the manifest's name comes from them.
 */
#include "core/run/share_records.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/platform/path_text.h"
#include "core/platform/unique_file.h"

namespace {

constexpr std::string_view kMagic = "kestrova-share-manifest";
constexpr std::string_view kVersion = "1";
constexpr std::string_view kPrefix = ".kestrova-share-";
constexpr std::string_view kSuffix = ".manifest";

// Each field ends in a NUL, so the plan id ab gives 24 + 2 + 3 = 29 bytes. The closing NUL keeps
// an id from matching a longer one that begins with it.
std::string Header(const std::string& planId)
{
    std::string header;
    for (const std::string_view field : {kMagic, kVersion, std::string_view(planId)})
        header.append(field).push_back('\0');
    return header;
}

// Whether `name` is a manifest's: .kestrova-share-K-of-N.manifest.
bool IsManifestName(std::string_view name)
{
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return false;
    // The prefix and suffix cannot overlap, so the length does not go below zero. For
    // .kestrova-share-2-of-4.manifest this leaves 2-of-4.
    const std::string_view middle = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    const auto of = middle.find("-of-");
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return of != std::string_view::npos && digits(middle.substr(0, of)) && digits(middle.substr(of + 4));
}

std::vector<std::string> ManifestsIn(const std::string& folder)
{
    std::vector<std::string> paths;
    // A folder that cannot be opened counts as one without manifests; closedir is not called on a
    // null listing.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (!listing)
        return paths;
    while (const dirent* entry = readdir(listing.get()))
        if (IsManifestName(entry->d_name))
            paths.push_back(path_text::Join(folder, entry->d_name));
    return paths;
}

// The bytes of `fd` from `from` to its end.
std::string ReadFrom(int fd, off_t from, off_t end)
{
    std::string bytes(static_cast<std::size_t>(end - from), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A read may return less than asked, so the loop goes on from what it has. On an error or
        // an early end the result is cut to the bytes read.
        const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, from + static_cast<off_t>(done));
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes; the rest follows, and one interrupted by a
        // signal is tried again.
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::string Key(std::string_view folder)
{
    return path_text::SameFileKey(folder);
}

}  // namespace

ShareRecords::ShareRecords(std::string planId, std::optional<JobShare> shares)
    : m_planId(std::move(planId)), m_shares(shares)
{
}

ShareRecords::~ShareRecords() = default;

std::string ShareRecords::ManifestName(JobShare share)
{
    // The index counts from 0 and the name from 1: index 1 of 4 gives
    // .kestrova-share-2-of-4.manifest.
    return std::string(kPrefix) + std::to_string(share.index + 1) + "-of-" + std::to_string(share.count) +
           std::string(kSuffix);
}

// With shares, this share's own manifest is read once (what it adds later is taken as it is
// written) and the others' only when `everyShare`, then each time again for what they added.
ShareRecords::Folder& ShareRecords::Read(const std::string& folderPath, bool everyShare)
{
    // References to values of an unordered_map stay valid when other folders are added, so callers
    // can hold on to the result.
    Folder& folder = m_folders[Key(folderPath)];
    if (!m_shares) {
        if (!folder.listed)
            for (std::string& path : ManifestsIn(folderPath))
                ReadManifest(folder, folder.manifests.emplace_back(Manifest{std::move(path)}));
        folder.listed = true;
        return folder;
    }
    // This share's manifest must stay first: OpenOwn takes the front one, and the loop below
    // starts at 1 to pass over it. It is entered even when the file does not exist yet, so it is
    // not looked for again here.
    if (folder.manifests.empty())
        ReadManifest(folder, folder.manifests.emplace_back(Manifest{path_text::Join(folderPath, ManifestName(*m_shares))}));
    if (!everyShare)
        return folder;
    if (!folder.listed)
        for (int index = 0; index < m_shares->count; ++index)
            if (index != m_shares->index)
                folder.manifests.push_back({path_text::Join(folderPath, ManifestName({index, m_shares->count}))});
    folder.listed = true;
    for (std::size_t i = 1; i < folder.manifests.size(); ++i)
        ReadManifest(folder, folder.manifests[i]);
    return folder;
}

// What was added to `manifest` since it was last read; a manifest put in its place anew is read
// from its start.
void ShareRecords::ReadManifest(Folder& folder, Manifest& manifest)
{
    const FileHandle file(open(manifest.path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!file || fstat(file.Get(), &status) != 0)
        return;
    // Renaming a new manifest into place changes the inode. The reset clears the read offset and
    // both header flags, so that the new header is checked.
    if (status.st_ino != manifest.inode)
        manifest = {manifest.path, status.st_ino};
    // A manifest of another plan is not read again while its inode stays the same.
    if (status.st_size <= manifest.read || (manifest.known && !manifest.ours))
        return;
    const std::string bytes = ReadFrom(file.Get(), manifest.read, status.st_size);
    std::size_t from = 0;
    if (!manifest.known) {
        const std::string header = Header(m_planId);
        // The offset stays 0 and the header unknown, so the next call starts over from the first
        // byte.
        if (bytes.size() < header.size() && header.starts_with(bytes))
            return;  // its header is still being written
        manifest.known = true;
        manifest.ours = bytes.starts_with(header);
        if (!manifest.ours)
            return;
        from = header.size();
    }
    // The returned offset counts from the start of these bytes, header included on the first read.
    // After a header of 29 bytes and a complete record of 9, the next read starts at 38.
    manifest.read += static_cast<off_t>(TakeRecords(folder, bytes, from));
}

// Takes the complete records of `bytes` from `from`, and returns where the first one not complete
// starts (a torn record, or one still being written, read again with the rest of it).
std::size_t ShareRecords::TakeRecords(Folder& folder, const std::string& bytes, std::size_t from)
{
    while (from < bytes.size()) {
        std::vector<std::string_view> fields;
        std::size_t at = from;
        bool complete = false;
        while (!complete) {
            const std::size_t end = bytes.find('\0', at);
            if (end == std::string::npos)
                return from;
            // An empty field closes the record: the fields 3, a.jpg and an empty one say that the
            // file at index 2 left a.jpg.
            complete = end == at;
            if (!complete)
                fields.emplace_back(bytes.data() + at, end - at);
            at = end + 1;
        }
        int position = 0;
        // The whole field must be a number. One too large for an int leaves position at 0, which
        // the last test refuses.
        if (fields.empty() || std::from_chars(fields[0].begin(), fields[0].end(), position).ptr != fields[0].end() ||
            position < 1)
            return bytes.size();  // not a record of ours: nothing after it is taken either
        std::vector<std::string>& names = folder.names[position - 1];
        // A later record for the same position replaces the names of the earlier one. They are
        // copied, as the fields only point into the bytes.
        names.assign(fields.begin() + 1, fields.end());
        for (const std::string& name : names)
            folder.writers[name] = position - 1;
        from = at;
    }
    return from;
}

std::vector<std::string> ShareRecords::NamesOf(int index, const std::string& folderPath)
{
    Folder& folder = Read(folderPath, false);
    const auto found = folder.names.find(index);
    std::vector<std::string> paths;
    if (found != folder.names.end())
        for (const std::string& name : found->second)
            paths.push_back(path_text::Join(folderPath, name));
    return paths;
}

std::optional<int> ShareRecords::WriterOf(const std::string& name)
{
    // Reads the manifests of all shares, since the name may have been left by any of them.
    const Folder& folder = Read(path_text::Folder(name), true);
    const auto writer = folder.writers.find(path_text::FileName(name));
    if (writer == folder.writers.end())
        return std::nullopt;
    return writer->second;
}

void ShareRecords::Record(int index, const std::vector<std::string>& names)
{
    // Names are grouped so that each folder gets one record. Index 2 leaving /out/a.jpg and
    // /web/a.jpg puts a record with position 3 and a.jpg into each of the two folders.
    std::unordered_map<std::string, std::string> records;  // folder -> its record
    std::unordered_map<std::string, std::vector<std::string>> fileNames;
    for (const std::string& name : names) {
        const std::string folder = path_text::Folder(name);
        std::string& record = records[folder];
        if (record.empty())
            record = std::to_string(index + 1) + '\0';
        record.append(path_text::FileName(name)).push_back('\0');
        fileNames[folder].push_back(path_text::FileName(name));
    }
    for (auto& [folderPath, record] : records) {
        // This has to come before OpenOwn, which relies on the front manifest being entered and
        // its header checked.
        Folder& folder = Read(folderPath, false);
        record.push_back('\0');
        if (!(OpenOwn(folderPath, folder) && WriteAll(folder.own->Get(), record)) &&
            std::find(m_unwritten.begin(), m_unwritten.end(), folderPath) == m_unwritten.end())
            m_unwritten.push_back(folderPath);
        // This share's manifest is not read again, so the cached state is updated here, even when
        // the write failed.
        folder.names[index] = fileNames[folderPath];
        for (const std::string& name : fileNames[folderPath])
            folder.writers[name] = index;
    }
}

// This share's manifest in the folder, open to append: the one there when it is of this plan,
// else a new one put in its place whole, with its header.
bool ShareRecords::OpenOwn(const std::string& folderPath, Folder& folder)
{
    // A failed attempt leaves an empty handle here, so the folder is not tried again and each
    // later call returns false.
    if (folder.own)
        return static_cast<bool>(*folder.own);
    const std::string& path = folder.manifests.front().path;
    if (!folder.manifests.front().ours) {
        // The header is written and the file closed before the rename, so a reader opening the
        // final name does not meet half a header. The new file is made in the same folder, which
        // lets rename replace the old one in a single step.
        UniqueFile fresh = CreateUniqueFile(folderPath, ManifestName(*m_shares), ".new");
        const bool made = fresh.handle && WriteAll(fresh.handle.Get(), Header(m_planId)) && fresh.handle.Close() &&
                          rename(fresh.path.c_str(), path.c_str()) == 0;
        if (!made) {
            if (!fresh.path.empty())
                unlink(fresh.path.c_str());
            folder.own.emplace();
            return false;
        }
    }
    // O_APPEND puts each record at the current end, after those already in a manifest that is
    // carried on.
    folder.own.emplace(open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    return static_cast<bool>(*folder.own);
}

// Files: DosOpen, DosRead, DosWrite, DosClose, DosQueryFileInfo on POSIX
// file descriptors. An HFILE is the descriptor; only descriptors opened by
// DosOpen (and the standard handles 0-2 for reading and writing) are valid
// handles, so a stray handle never closes a descriptor of the host libraries.
//
// Only regular files are opened: a folder, FIFO, socket or device is
// refused before it is opened (opening some devices acts on them, and a
// FIFO's reader waits for a writer), and again after, for one that took
// the name meanwhile.
//
// Share modes (OPEN_SHARE_*) are accepted and checked for validity but not
// enforced: Linux has no mandatory share locks. A file created for
// exclusive use (OPEN_SHARE_DENYREADWRITE) is made for its owner alone
// (mode 0600), the nearest a new file comes to that share mode here.
// Extended attributes (peaop2) are not supported and ignored.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <unordered_map>

#include "dos/dos_internal.h"

namespace pm::dos {

namespace {

constexpr ULONG kAccessMask = 0x0007;
constexpr ULONG kShareMask = 0x0070;

struct OpenFile {
    ULONG access;      // OPEN_ACCESS_*
    std::string name;  // as given, for the hidden attribute
};

std::mutex filesLock;
std::unordered_map<HFILE, OpenFile>& Files() {
    static std::unordered_map<HFILE, OpenFile> files;
    return files;
}

bool Lookup(HFILE hf, OpenFile* out) {
    std::lock_guard<std::mutex> guard(filesLock);
    auto it = Files().find(hf);
    if (it == Files().end()) return false;
    *out = it->second;
    return true;
}

// The access of a handle for reading (write=false) or writing, or an error.
APIRET CheckHandle(HFILE hf, bool write) {
    OpenFile f;
    if (!Lookup(hf, &f)) {
        if (hf <= 2) return NO_ERROR;  // standard input, output and error
        return ERROR_INVALID_HANDLE;
    }
    if (write && f.access == OPEN_ACCESS_READONLY) return ERROR_ACCESS_DENIED;
    if (!write && f.access == OPEN_ACCESS_WRITEONLY) return ERROR_ACCESS_DENIED;
    return NO_ERROR;
}

std::string NameOf(HFILE hf) {
    OpenFile f;
    return Lookup(hf, &f) ? f.name : std::string();
}

bool ParentExists(const char* path) {
    std::string p(path);
    std::size_t slash = p.find_last_of('/');
    if (slash == std::string::npos) return true;  // the current folder
    p.resize(slash == 0 ? 1 : slash);
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void ToFDate(time_t t, FDATE* d, FTIME* tm) {
    struct tm local;
    if (!localtime_r(&t, &local)) std::memset(&local, 0, sizeof local);
    int year = local.tm_year + 1900;
    if (year < 1980) {  // FDATE starts in 1980
        year = 1980, local.tm_mon = 0, local.tm_mday = 1;
        local.tm_hour = local.tm_min = local.tm_sec = 0;
    } else if (year > 1980 + 127) {
        year = 1980 + 127, local.tm_mon = 11, local.tm_mday = 31;
        local.tm_hour = 23, local.tm_min = 59, local.tm_sec = 58;
    }
    d->year = static_cast<USHORT>(year - 1980);
    d->month = static_cast<USHORT>(local.tm_mon + 1);
    d->day = static_cast<USHORT>(local.tm_mday);
    tm->hours = static_cast<USHORT>(local.tm_hour);
    tm->minutes = static_cast<USHORT>(local.tm_min);
    tm->twosecs = static_cast<USHORT>(local.tm_sec / 2);
}

}  // namespace

APIRET ErrorFromErrno(int err, const char* path) {
    switch (err) {
        case ENOENT:
            return path && !ParentExists(path) ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
        case ELOOP:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EEXIST:
            return ERROR_OPEN_FAILED;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ERROR_DISK_FULL;
        case ETXTBSY:
        case EBUSY:
            return ERROR_SHARING_VIOLATION;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_OPEN_FAILED;
    }
}

}  // namespace pm::dos

using namespace pm::dos;

namespace {

// What DosOpen's flags and mode ask for, once they are known to be valid.
struct OpenRequest {
    ULONG ifExists;  // OPEN_ACTION_*_IF_EXISTS
    bool createIfNew;
    ULONG access;  // OPEN_ACCESS_*
    int flags;     // for open(2)
    mode_t mode;   // of a created file
};

APIRET ReadOpenRequest(ULONG fsOpenFlags, ULONG fsOpenMode, ULONG ulAttribute, OpenRequest* req) {
    ULONG ifExists = fsOpenFlags & 0x000F;
    ULONG ifNew = (fsOpenFlags >> 4) & 0x000F;
    ULONG access = fsOpenMode & kAccessMask;
    ULONG share = fsOpenMode & kShareMask;
    if (ifExists > OPEN_ACTION_REPLACE_IF_EXISTS || ifNew > 1 || (fsOpenFlags & ~0x00FFUL)) {
        return ERROR_INVALID_PARAMETER;
    }
    if (ifExists == OPEN_ACTION_FAIL_IF_EXISTS && ifNew == 0) return ERROR_INVALID_PARAMETER;
    if (access > OPEN_ACCESS_READWRITE) return ERROR_INVALID_ACCESS;
    if (share != 0 && (share < OPEN_SHARE_DENYREADWRITE || share > OPEN_SHARE_DENYNONE)) {
        return ERROR_INVALID_PARAMETER;
    }
    // Truncating a file needs the right to write it.
    if (ifExists == OPEN_ACTION_REPLACE_IF_EXISTS && access == OPEN_ACCESS_READONLY) {
        return ERROR_INVALID_ACCESS;
    }
    int accessFlags = access == OPEN_ACCESS_READONLY    ? O_RDONLY
                      : access == OPEN_ACCESS_WRITEONLY ? O_WRONLY
                                                        : O_RDWR;
    mode_t mode = (ulAttribute & FILE_READONLY) ? 0444 : 0666;
    if (share == OPEN_SHARE_DENYREADWRITE) mode &= 0700;
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused after it.
    *req = OpenRequest{ifExists, ifNew == 1, access, accessFlags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode};
    return NO_ERROR;
}

// The file opened or created as asked. An existing file is opened first; the
// create with O_EXCL tells a created file from one that appeared meanwhile,
// so the action is exact.
APIRET OpenOrCreate(PCSZ name, const OpenRequest& req, int* fd, ULONG* action) {
    struct stat st;
    if (::stat(name, &st) == 0 && !S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (req.ifExists != OPEN_ACTION_FAIL_IF_EXISTS) {
            *fd = ::open(name, req.flags);
            if (*fd >= 0) {
                *action = FILE_EXISTED;
                return NO_ERROR;
            }
            if (errno != ENOENT || !req.createIfNew) return ErrorFromErrno(errno, name);
        }
        *fd = ::open(name, req.flags | O_CREAT | O_EXCL, req.mode);
        if (*fd >= 0) {
            *action = FILE_CREATED;
            return NO_ERROR;
        }
        if (errno != EEXIST || req.ifExists == OPEN_ACTION_FAIL_IF_EXISTS) {
            *action = errno == EEXIST ? FILE_EXISTED : 0;
            return ErrorFromErrno(errno, name);
        }
    }
    return ERROR_OPEN_FAILED;
}

// What was opened is a regular file, read and written blocking from now on;
// a created or replaced file gets the size asked for (zero-filled).
APIRET Settle(PCSZ name, int fd, const OpenRequest& req, ULONG cbFile, ULONG* action) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    if (*action == FILE_EXISTED && req.ifExists == OPEN_ACTION_REPLACE_IF_EXISTS) *action = FILE_TRUNCATED;
    if (*action == FILE_TRUNCATED || (*action == FILE_CREATED && cbFile > 0)) {
        if (::ftruncate(fd, static_cast<off_t>(cbFile)) != 0) return ErrorFromErrno(errno, name);
    }
    return NO_ERROR;
}

}  // namespace

APIRET APIENTRY DosOpen(PCSZ pszFileName, PHFILE pHf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
                        ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 /*peaop2*/) {
    if (!pszFileName || !pHf || !pulAction) return ERROR_INVALID_PARAMETER;
    APIRET injected;
    if (InjectedFailure("DosOpen", &injected)) return injected;
    if (!*pszFileName) return ERROR_INVALID_NAME;
    OpenRequest req;
    if (APIRET rc = ReadOpenRequest(fsOpenFlags, fsOpenMode, ulAttribute, &req)) return rc;

    int fd = -1;
    ULONG action = 0;
    if (APIRET rc = OpenOrCreate(pszFileName, req, &fd, &action)) {
        *pulAction = action;
        return rc;
    }
    if (APIRET rc = Settle(pszFileName, fd, req, cbFile, &action)) {
        ::close(fd);
        if (action == FILE_CREATED) ::unlink(pszFileName);
        *pulAction = 0;
        return rc;
    }
    {
        std::lock_guard<std::mutex> guard(filesLock);
        Files()[static_cast<HFILE>(fd)] = OpenFile{req.access, pszFileName};
    }
    RecordCall("DosOpen", pszFileName);
    *pHf = static_cast<HFILE>(fd);
    *pulAction = action;
    return NO_ERROR;
}

APIRET APIENTRY DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual) {
    if (!pcbActual) return ERROR_INVALID_PARAMETER;
    *pcbActual = 0;
    if (!pBuffer && cbRead) return ERROR_INVALID_PARAMETER;
    if (APIRET rc = CheckHandle(hFile, false)) return rc;
    APIRET injected;
    if (InjectedFailure("DosRead", &injected)) return injected;

    auto* p = static_cast<char*>(pBuffer);
    ULONG done = 0;
    while (done < cbRead) {
        ssize_t n = ::read(static_cast<int>(hFile), p + done, cbRead - done);
        if (n > 0) {
            done += static_cast<ULONG>(n);
        } else if (n == 0) {
            break;  // end of file
        } else if (errno != EINTR) {
            *pcbActual = done;
            return errno == EBADF    ? ERROR_INVALID_HANDLE
                   : errno == EISDIR ? ERROR_ACCESS_DENIED
                                     : ERROR_READ_FAULT;
        }
    }
    *pcbActual = done;
    return NO_ERROR;
}

APIRET APIENTRY DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, PULONG pcbActual) {
    if (!pcbActual) return ERROR_INVALID_PARAMETER;
    *pcbActual = 0;
    if (!pBuffer && cbWrite) return ERROR_INVALID_PARAMETER;
    if (APIRET rc = CheckHandle(hFile, true)) return rc;
    APIRET injected;
    if (InjectedFailure("DosWrite", &injected)) return injected;

    RecordCall("DosWrite", NameOf(hFile).c_str());
    auto* p = static_cast<const char*>(pBuffer);
    ULONG done = 0;
    while (done < cbWrite) {
        ssize_t n = ::write(static_cast<int>(hFile), p + done, cbWrite - done);
        if (n > 0) {
            done += static_cast<ULONG>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A full disk is an error, not a short count that looks like success.
            *pcbActual = done;
            int err = n == 0 ? ENOSPC : errno;
            if (err == ENOSPC || err == EDQUOT || err == EFBIG) return ERROR_DISK_FULL;
            return err == EBADF ? ERROR_INVALID_HANDLE : ERROR_WRITE_FAULT;
        }
    }
    *pcbActual = done;
    return NO_ERROR;
}

APIRET APIENTRY DosClose(HFILE hFile) {
    RecordCall("DosClose", NameOf(hFile).c_str());
    {
        std::lock_guard<std::mutex> guard(filesLock);
        auto it = Files().find(hFile);
        if (it == Files().end()) return ERROR_INVALID_HANDLE;
        Files().erase(it);
    }
    APIRET injected;
    bool fail = InjectedFailure("DosClose", &injected);
    // The descriptor is released even when a failure is injected: a caller
    // cannot retry a close, and a leaked descriptor helps no test.
    int rc = ::close(static_cast<int>(hFile));
    if (fail) return injected;
    if (rc != 0 && errno != EINTR)
        return errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
    return NO_ERROR;
}

APIRET APIENTRY DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf) {
    OpenFile f;
    if (!Lookup(hf, &f)) return ERROR_INVALID_HANDLE;
    if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
    if (!pInfo) return ERROR_INVALID_PARAMETER;
    if (cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
    APIRET injected;
    if (InjectedFailure("DosQueryFileInfo", &injected)) return injected;

    struct stat st;
    if (::fstat(static_cast<int>(hf), &st) != 0) return ERROR_INVALID_HANDLE;
    // FILESTATUS3 counts in 32 bits; a larger file must not look small.
    unsigned long long size = static_cast<unsigned long long>(st.st_size);
    unsigned long long alloc = static_cast<unsigned long long>(st.st_blocks) * 512ULL;
    unsigned long long block = st.st_blksize > 0 ? static_cast<unsigned long long>(st.st_blksize) : 4096ULL;
    unsigned long long rounded = (size + block - 1) / block * block;
    if (alloc < rounded) alloc = rounded;
    if (size > UINT32_MAX) return ERROR_BUFFER_OVERFLOW;
    if (alloc > UINT32_MAX) alloc = UINT32_MAX;

    auto* fs = static_cast<FILESTATUS3*>(pInfo);
    std::memset(fs, 0, sizeof *fs);
    // Linux keeps no creation time in struct stat; the last change stands in.
    time_t created = st.st_mtime < st.st_ctime ? st.st_mtime : st.st_ctime;
    ToFDate(created, &fs->fdateCreation, &fs->ftimeCreation);
    ToFDate(st.st_atime, &fs->fdateLastAccess, &fs->ftimeLastAccess);
    ToFDate(st.st_mtime, &fs->fdateLastWrite, &fs->ftimeLastWrite);
    fs->cbFile = static_cast<ULONG>(size);
    fs->cbFileAlloc = static_cast<ULONG>(alloc);
    ULONG attr = FILE_NORMAL;
    if (!(st.st_mode & S_IWUSR)) attr |= FILE_READONLY;  // binds root too, as on OS/2
    if (S_ISDIR(st.st_mode)) attr |= FILE_DIRECTORY;
    std::size_t slash = f.name.find_last_of('/');
    const char* base = f.name.c_str() + (slash == std::string::npos ? 0 : slash + 1);
    if (base[0] == '.' && base[1] != '\0' && std::strcmp(base, "..") != 0) attr |= FILE_HIDDEN;
    fs->attrFile = attr;
    return NO_ERROR;
}

APIRET APIENTRY DosResetBuffer(HFILE hFile) {
    OpenFile f;
    if (!Lookup(hFile, &f)) return ERROR_INVALID_HANDLE;
    APIRET injected;
    if (InjectedFailure("DosResetBuffer", &injected)) return injected;
    RecordCall("DosResetBuffer", f.name.c_str());
    if (::fsync(static_cast<int>(hFile)) == 0) return NO_ERROR;
    return errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
}

APIRET APIENTRY DosSetFileSize(HFILE hFile, ULONG cbSize) {
    if (APIRET rc = CheckHandle(hFile, true)) return rc;
    APIRET injected;
    if (InjectedFailure("DosSetFileSize", &injected)) return injected;
    RecordCall("DosSetFileSize", (NameOf(hFile) + " " + std::to_string(cbSize)).c_str());
    int fd = static_cast<int>(hFile);
    struct stat st;
    if (::fstat(fd, &st) != 0) return ERROR_INVALID_HANDLE;
    off_t size = static_cast<off_t>(cbSize);
    if (size > st.st_size) {
        // Growing takes the disk blocks at once, so a full disk fails here
        // and not in a later write.
        int err = ::posix_fallocate(fd, st.st_size, size - st.st_size);
        if (err == 0) return NO_ERROR;
        if (err != EOPNOTSUPP && err != EINVAL) {
            // What was taken is given back; the old bytes were never touched.
            [[maybe_unused]] int restored = ::ftruncate(fd, st.st_size);
            return ErrorFromErrno(err, nullptr);
        }
    }
    return ::ftruncate(fd, size) == 0 ? NO_ERROR : ErrorFromErrno(errno, nullptr);
}

// Path services: file information by name, move, delete. A move is on the
// disk when it returns: the folder it changed is flushed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/dos_internal.h"
#include "os2.h"

namespace {

APIRET FromErrno(int error) {
    switch (error) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case ENAMETOOLONG:
            return ERROR_INVALID_NAME;
        case ENOSPC:
            return ERROR_DISK_FULL;
        default:
            return ERROR_OPEN_FAILED;
    }
}

// OS/2's read-only attribute binds every user, so a file without its
// owner's write bit counts as read-only for root too.
bool MayNotBeWritten(const char* path, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return false;
    return !(st.st_mode & S_IWUSR) || access(path, W_OK) != 0;
}

// The folder holding path, flushed so that a new or renamed entry in it
// survives a power loss.
APIRET FlushFolderOf(const char* path) {
    std::string folder(path);
    std::size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FromErrno(errno);
    pm::dos::RecordCall("flush", folder.c_str());
    int rc = fsync(fd);
    int err = errno;
    close(fd);
    // Some file systems cannot flush a folder; the rename stands all the same.
    return rc == 0 || err == EINVAL || err == EROFS ? NO_ERROR : FromErrno(err);
}

}  // namespace

APIRET APIENTRY DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf) {
    if (!pszPathName || !pInfoBuf) return ERROR_INVALID_PARAMETER;
    if (ulInfoLevel == FIL_QUERYFULLNAME) {
        char resolved[PATH_MAX];
        if (!realpath(pszPathName, resolved)) return FromErrno(errno);
        if (std::strlen(resolved) + 1 > cbInfoBuf) return ERROR_BUFFER_OVERFLOW;
        std::strcpy(static_cast<char*>(pInfoBuf), resolved);
        return NO_ERROR;
    }
    if (ulInfoLevel != FIL_STANDARD || cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_INVALID_PARAMETER;
    struct stat st;
    if (stat(pszPathName, &st) != 0) return FromErrno(errno);
    FILESTATUS3* info = static_cast<FILESTATUS3*>(pInfoBuf);
    std::memset(info, 0, sizeof *info);
    if (st.st_size > 0xffffffffLL) return ERROR_BUFFER_OVERFLOW;
    info->cbFile = static_cast<ULONG>(st.st_size);
    info->cbFileAlloc =
        static_cast<ULONG>(st.st_blocks * 512 > 0xffffffffLL ? 0xffffffffUL : st.st_blocks * 512);
    info->attrFile = S_ISDIR(st.st_mode) ? FILE_DIRECTORY : FILE_NORMAL;
    if (MayNotBeWritten(pszPathName, st)) info->attrFile |= FILE_READONLY;
    return NO_ERROR;
}

APIRET APIENTRY DosMove(PCSZ pszOld, PCSZ pszNew) {
    if (!pszOld || !pszNew) return ERROR_INVALID_PARAMETER;
    APIRET injected;
    if (pm::dos::InjectedFailure("DosMove", &injected)) return injected;
    if (std::rename(pszOld, pszNew) != 0) return FromErrno(errno);
    pm::dos::RecordCall("DosMove", (std::string(pszOld) + " " + pszNew).c_str());
    return FlushFolderOf(pszNew);
}

APIRET APIENTRY DosDelete(PCSZ pszFile) {
    if (!pszFile) return ERROR_INVALID_PARAMETER;
    APIRET injected;
    if (pm::dos::InjectedFailure("DosDelete", &injected)) return injected;
    if (unlink(pszFile) != 0) return FromErrno(errno);
    pm::dos::RecordCall("DosDelete", pszFile);
    return NO_ERROR;
}

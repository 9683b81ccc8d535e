/*
 * Maps an errno to one of the editor's causes through a single switch without state, where only
 * ENOENT depends on `creating` and unlisted values become the generic cause.
 */
#include "platform/FileException.h"

#include <cerrno>

FileExceptionCause FileExceptionCauseOf(int error, bool creating) {
  switch (error) {
    case 0: return kFileErrorNone;
    case ENOENT: return creating ? kFileErrorBadPath : kFileErrorNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL: return kFileErrorBadPath;
    case EMFILE:
    case ENFILE: return kFileErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    // OpenRegularFile reports EISDIR for FIFOs and devices too, so they also end up as access
    // denied.
    case EISDIR: return kFileErrorAccessDenied;
    case EBADF: return kFileErrorInvalidFile;
    case ESPIPE: return kFileErrorBadSeek;
    case EIO: return kFileErrorHardIo;
    case ETXTBSY: return kFileErrorSharingViolation;
    case ENOLCK: return kFileErrorLockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kFileErrorDiskFull;
    case ENODATA: return kFileErrorEndOfFile;
    default: return kFileErrorGeneric;
  }
}
